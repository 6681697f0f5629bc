// Ships that touch are thrown apart, the lighter one harder; ships that meet fast queue the
// touching modules for their batch removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

class DamageCollisionTest : public DamageTest {
 protected:
  // A ship of the drawn modules whose centre of mass stands at (x, y).
  CInstance* ShipAt(const std::vector<std::string>& text, double x, double y) {
    CInstance* ship = ShipFromText(text);
    On(ship->id, bv::x) = x;
    On(ship->id, bv::y) = y;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    return ship;
  }
  double Check(CInstance* a, CInstance* b) { return Run(qsl_Script_CheckShipCollision, {a->id, b->id}).Real(); }
  int Clangs() const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), aShipClang)); }
};

TEST_F(DamageCollisionTest, ModulesTouchBelowTheContactDistance) {
  struct Case {
    double apart;
    double touched;
  };
  const Case cases[] = {{307, 1}, {307.19, 1}, {308, 0}, {1000, 0}};
  for (const Case& c : cases) {
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    CInstance* a = ShipAt({"M"}, 1000, 1000);
    CInstance* b = ShipAt({"M"}, 1000 + c.apart, 1000);
    EXPECT_EQ(Check(a, b), c.touched) << c.apart;
    // B is thrown along the line of centres, A the other way, and both steer at their new speed.
    EXPECT_EQ(Real(b, iv::xSpeed), c.touched * 500) << c.apart;
    EXPECT_EQ(Real(a, iv::xSpeed), -c.touched * 500) << c.apart;
    EXPECT_EQ(Real(b, iv::xSpeedDesired), Real(b, iv::xSpeed));
    EXPECT_EQ(Real(a, iv::xSpeedDesired), Real(a, iv::xSpeed));
    EXPECT_EQ(Real(a, iv::DestroyModuleCount), 0);
  }
}

TEST_F(DamageCollisionTest, OnlyMeetingFasterThan4000QueuesTheTouchingModules) {
  struct Case {
    double speed;
    double queued;
  };
  const Case cases[] = {{4000, 0}, {4001, 1}};
  for (const Case& c : cases) {
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    CInstance* a = ShipAt({"M"}, 1000, 1000);
    CInstance* b = ShipAt({"M"}, 1200, 1000);
    On(a->id, iv::xSpeed) = c.speed;
    sounds.clear();
    EXPECT_EQ(Check(a, b), 1);
    EXPECT_EQ(Clangs(), 1);
    EXPECT_EQ(Real(a, iv::DestroyModuleCount), c.queued) << c.speed;
    EXPECT_EQ(Real(b, iv::DestroyModuleCount), c.queued) << c.speed;
    if (c.queued > 0) {
      EXPECT_EQ(On(a->id, iv::DestroyedModules)[0].Real(), On(a->id, iv::ModuleList)[0].Real());
      EXPECT_EQ(On(b->id, iv::DestroyedModules)[0].Real(), On(b->id, iv::ModuleList)[0].Real());
    }
  }
}

TEST_F(DamageCollisionTest, TheMassRatioIsClampedToATenth) {
  // A of one module, B of a hundred whose aft-port corner module lies 200 from A.
  CInstance* a = ShipAt({"M"}, 1000, 1000);
  std::vector<std::string> block(10, std::string(10, 'M'));
  const double bx = 1200 + 4.5 * 256, by = 1000 + 4.5 * 256;
  CInstance* b = ShipAt(block, bx, by);
  ASSERT_EQ(Real(b, iv::ModuleCount), 100);
  EXPECT_EQ(Check(a, b), 1);
  const double d = std::hypot(bx - 1000, by - 1000);
  EXPECT_NEAR(Real(b, iv::xSpeed), (bx - 1000) / d * 50, 1e-4);
  EXPECT_NEAR(Real(b, iv::ySpeed), (by - 1000) / d * 50, 1e-4);
  EXPECT_NEAR(std::hypot(Real(a, iv::xSpeed), Real(a, iv::ySpeed)), 5000, 1e-2);
}

// The same pair named the other way round: the heavy ship first, the ratio clamped to ten.
TEST_F(DamageCollisionTest, TheMassRatioIsClampedToTenWhenTheHeavyShipIsNamedFirst) {
  CInstance* a = ShipAt({"M"}, 1000, 1000);
  std::vector<std::string> block(10, std::string(10, 'M'));
  const double bx = 1200 + 4.5 * 256, by = 1000 + 4.5 * 256;
  CInstance* b = ShipAt(block, bx, by);
  ASSERT_EQ(Real(b, iv::ModuleCount), 100);
  EXPECT_EQ(Check(b, a), 1);
  const double d = std::hypot(bx - 1000, by - 1000);
  EXPECT_NEAR(Real(a, iv::xSpeed), -(bx - 1000) / d * 5000, 1e-2);
  EXPECT_NEAR(Real(a, iv::ySpeed), -(by - 1000) / d * 5000, 1e-2);
  EXPECT_NEAR(std::hypot(Real(b, iv::xSpeed), Real(b, iv::ySpeed)), 50, 1e-4);
}

// Ships already moving are pushed from the speeds they had, on each axis, and each then wants
// the speed it was pushed to: a diagonal contact of unequal ships, every speed different.
TEST_F(DamageCollisionTest, APushAddsToEachAxisAndIsTheSpeedWanted) {
  CInstance* a = ShipAt({"MM"}, 1000, 1000);
  const double bx = 1000 + 128 + 150, by = 1000 + 170;
  CInstance* b = ShipAt({"M"}, bx, by);
  const double start[2][2] = {{30, -70}, {-20, 45}};
  for (int s = 0; s < 2; ++s) {
    On((s ? b : a)->id, iv::xSpeed) = start[s][0];
    On((s ? b : a)->id, iv::ySpeed) = start[s][1];
  }
  ASSERT_EQ(Check(a, b), 1);
  const double d = std::hypot(bx - 1000, by - 1000), ratio = 2;
  const double push[2][2] = {{-(bx - 1000) / d * 500 / ratio, -(by - 1000) / d * 500 / ratio},
                             {(bx - 1000) / d * 500 * ratio, (by - 1000) / d * 500 * ratio}};
  for (int s = 0; s < 2; ++s) {
    CInstance* ship = s ? b : a;
    EXPECT_NEAR(Real(ship, iv::xSpeed), start[s][0] + push[s][0], 1e-3) << s;
    EXPECT_NEAR(Real(ship, iv::ySpeed), start[s][1] + push[s][1], 1e-3) << s;
    EXPECT_EQ(Real(ship, iv::xSpeedDesired), Real(ship, iv::xSpeed)) << s;
    EXPECT_EQ(Real(ship, iv::ySpeedDesired), Real(ship, iv::ySpeed)) << s;
  }
  EXPECT_EQ(Real(a, iv::DestroyModuleCount) + Real(b, iv::DestroyModuleCount), 0);
}

// A count that is not a whole number (or lies within the runtime epsilon of one) ends the search
// at the same module whether the modules are placed a run at a time (named by reals) or one by
// one (named by 64-bit integers): the same modules come out and every module stands where it
// stood, for counts inside the first run, at the end of a run, within the epsilon of a whole
// number (one of them the last place of the first run) or just past it, a fraction and a count
// below one.
TEST_F(DamageCollisionTest, ACountNotWholeEndsTheRunsWhereTheWalkEnds) {
  const int rows = 6, columns = 7, count = rows * columns;
  CInstance* ship = ShipAt(std::vector<std::string>(rows, std::string(columns, 'M')), 1000, 1000);
  ASSERT_EQ(Real(ship, iv::ModuleCount), count);
  CInstance* enemy = Make(oEnemy, 2500, 700);
  std::vector<CInstance*> modules;
  for (int i = 0; i < count; ++i)
    modules.push_back(InstanceTable_Lookup(static_cast<int32_t>(On(ship->id, iv::ModuleList)[i].Int())));
  int placed = 0;
  auto search = [&](bool integers) {
    for (CInstance* m : modules) {
      On(m->id, iv::xReal) = -7;
      On(m->id, iv::yReal) = -7;
    }
    for (int i = 0; i < count; ++i) {
      const Value id = On(ship->id, iv::ModuleList)[i];
      On(ship->id, iv::ModuleList)[i] = integers ? Value::Int64(id.Int()) : Value(static_cast<double>(id.Int()));
    }
    Value list = Run(qsl_Script_FindModulesNearestObject, {ship->id, enemy->id, 5});
    std::string seen;
    for (int j = 0; j < Value(ds_list_size(list)).Int(); ++j)
      seen += std::to_string(Value(ds_list_find_value(list, j)).Int()) + " ";
    ds_list_destroy(list);
    placed = 0;
    for (CInstance* m : modules) {
      placed += Real(m, iv::xReal) != -7;
      seen += " " + std::to_string(std::bit_cast<uint64_t>(Real(m, iv::xReal)));
    }
    return seen;
  };
  const double counts[] = {41.5,       42 - 1e-12, 41 + 1e-12, 33.5,  32,  32 + 1e-12,
                           31 + 1e-12, 31 + 1e-9,  31.999,     20.25, 0.5, 1e-12};
  const int placedExpected[] = {42, 42, 41, 34, 32, 32, 31, 32, 32, 21, 1, 0};
  for (size_t k = 0; k < std::size(counts); ++k) {
    On(ship->id, iv::ModuleCount) = counts[k];
    const std::string runs = search(false);
    EXPECT_EQ(placed, placedExpected[k]) << counts[k];
    EXPECT_EQ(runs, search(true)) << counts[k];
    EXPECT_EQ(placed, placedExpected[k]) << counts[k] << " one by one";
  }
}

// The search leaves a module's xReal and yReal as the writes of its position leave them, also
// where the record already holds the position's value: a zero of the other sign is written over
// a zero, each way round, and a 64-bit integer holding the position's very bits is replaced by
// the real.
TEST_F(DamageCollisionTest, APlacementWritesOverAZeroOfTheOtherSignAndAnIntegerOfTheSameBits) {
  CInstance* ship = ShipAt({"M"}, 1000, 1000);
  CInstance* module = Cell(0, 0);
  CInstance* enemy = Make(oEnemy, 3000, 1000);
  auto search = [&] { ds_list_destroy(Run(qsl_Script_FindModulesNearestObject, {ship->id, enemy->id, 5})); };
  auto bits = [this, module](InstanceSlot slot) { return std::bit_cast<uint64_t>(Real(module, slot)); };
  const double zero = 0.0, negativeZero = -0.0;
  On(ship->id, iv::AnchorX) = negativeZero;
  On(ship->id, iv::AnchorY) = negativeZero;
  On(ship->id, iv::ForeUnitX) = 1;
  On(ship->id, iv::ForeUnitY) = 0;
  On(ship->id, iv::StarboardUnitX) = 0;
  On(ship->id, iv::StarboardUnitY) = 1;
  // Fore and starboard of -0 place the module at (-0, -0); of +0 at (+0, +0).
  for (const double signed_ : {negativeZero, zero, negativeZero}) {
    const double before = signed_ == 0 && std::signbit(signed_) ? zero : negativeZero;
    On(module->id, iv::xReal) = before;
    On(module->id, iv::yReal) = before;
    On(module->id, iv::Fore) = signed_;
    On(module->id, iv::Starboard) = signed_;
    search();
    EXPECT_EQ(bits(iv::xReal), std::bit_cast<uint64_t>(signed_)) << std::signbit(signed_);
    EXPECT_EQ(bits(iv::yReal), std::bit_cast<uint64_t>(signed_)) << std::signbit(signed_);
  }
  On(module->id, iv::Fore) = 37.5;
  On(module->id, iv::Starboard) = -12.25;
  search();
  const uint64_t x = bits(iv::xReal), y = bits(iv::yReal);
  On(module->id, iv::xReal) = Value::Int64(static_cast<int64_t>(x));
  On(module->id, iv::yReal) = Value::Int64(static_cast<int64_t>(y));
  search();
  EXPECT_TRUE(Value(On(module->id, iv::xReal)).IsReal());
  EXPECT_TRUE(Value(On(module->id, iv::yReal)).IsReal());
  EXPECT_EQ(bits(iv::xReal), x);
  EXPECT_EQ(bits(iv::yReal), y);
}

TEST_F(DamageCollisionTest, CoincidentCentresTouchWithoutAPush) {
  CInstance* a = ShipAt({"M"}, 1000, 1000);
  CInstance* b = ShipAt({"M"}, 1000, 1000);
  EXPECT_EQ(Check(a, b), 1);
  EXPECT_EQ(Clangs(), 1);
  for (CInstance* s : {a, b}) {
    EXPECT_EQ(Real(s, iv::xSpeed), 0);
    EXPECT_EQ(Real(s, iv::ySpeed), 0);
  }
}

TEST_F(DamageCollisionTest, TheNearestModulesComeFarthestFirst) {
  CInstance* ship = ShipAt({"MMMM"}, 1000, 1000);
  CInstance* thing = Make(oEnemy, 3000, 1000 - 384);  // level with the port-most module
  Value list = Run(qsl_Script_FindModulesNearestObject, {ship->id, thing->id, 2});
  ASSERT_EQ(Value(ds_list_size(list)).Real(), 2);
  EXPECT_EQ(Value(ds_list_find_value(list, 0)).Real(), Cell(0, 1)->id);
  EXPECT_EQ(Value(ds_list_find_value(list, 1)).Real(), Cell(0, 0)->id);
  ds_list_destroy(list);
  list = Run(qsl_Script_FindModulesNearestObject, {ship->id, thing->id, 9});
  EXPECT_EQ(Value(ds_list_size(list)).Real(), 4);
  EXPECT_EQ(Value(ds_list_find_value(list, 0)).Real(), Cell(0, 3)->id);
  ds_list_destroy(list);
  list = Run(qsl_Script_FindModulesNearestObject, {ship->id, thing->id, 0});
  EXPECT_EQ(Value(ds_list_size(list)).Real(), 0);
  ds_list_destroy(list);
}


// The search keeps its short queue of module ids itself; a ship whose list names its modules by
// 64-bit integers (from some position on) goes through the data structure's queue instead. Both
// give the same modules in the same order: exact ties of symmetric modules (the lower place in the
// queue wins), near ties and chains of them under a coarse precision, every distance equal, a
// module at a NaN position (greater than anything either way round), bounds that keep none, a
// fraction, many (the kept queue handing over to the real one) or a text, and a list that starts
// with reals and then changes.
TEST_F(DamageCollisionTest, TheNearestModulesComeAsTheQueueGivesThem) {
  CInstance* ship = ShipAt({"MMMMMM", "MMMMMM", "MMMMMM"}, 1000, 1000);
  const int count = 18;
  ASSERT_EQ(Real(ship, iv::ModuleCount), count);
  // The module ids of the list, reals before `from` and 64-bit integers from there.
  auto nameModules = [&](int from) {
    for (int i = 0; i < count; ++i) {
      const int64_t id = On(ship->id, iv::ModuleList)[i].Int();
      On(ship->id, iv::ModuleList)[i] = i < from ? Value(static_cast<double>(id)) : Value::Int64(id);
    }
  };
  auto nearest = [&](CInstance* thing, const Value& bound) {
    Value list = Run(qsl_Script_FindModulesNearestObject, {ship->id, thing->id, bound});
    std::vector<int64_t> ids;
    for (int j = 0; j < Value(ds_list_size(list)).Int(); ++j) ids.push_back(Value(ds_list_find_value(list, j)).Int());
    ds_list_destroy(list);
    return ids;
  };
  const std::vector<std::vector<double>> things = {
      {1000, 1000}, {1000 + 128, 1000}, {1000 - 640, 1000 + 384}, {5000, 1000 - 256}, {1000, 3000}};
  const double precisions[] = {1e-8, 0, 40000, 1e12};
  const std::vector<Value> bounds = {0, 1, 2.5, 5, 16, 40, "3"};
  const int reals[] = {count, 7};
  CInstance* lost = Cell(1, 2);
  const Value fore = On(lost->id, iv::Fore);
  size_t kept = 0;
  for (const bool nan : {false, true}) {
    On(lost->id, iv::Fore) = nan ? Value(std::numeric_limits<double>::quiet_NaN()) : fore;
    for (const auto& at : things) {
      CInstance* thing = Make(oEnemy, static_cast<float>(at[0]), static_cast<float>(at[1]));
      for (const double precision : precisions) {
        CallBuiltin("ds_set_precision", {precision});
        for (const Value& bound : bounds) {
          nameModules(0);
          const std::vector<int64_t> queued = nearest(thing, bound);
          for (const int from : reals) {
            nameModules(from);
            const std::vector<int64_t> got = nearest(thing, bound);
            EXPECT_EQ(got, queued) << "nan " << nan << ", thing " << at[0] << "," << at[1] << ", precision "
                                   << precision << ", bound " << bound.Text() << ", reals before " << from;
          }
          kept += queued.size();
        }
      }
    }
  }
  CallBuiltin("ds_set_precision", {1e-8});
  On(lost->id, iv::Fore) = fore;
  nameModules(count);
  // Bounds of 0, 1, 2.5, 5, 16, 40 and a text keep 0, 1, 2, 5, 16, 18 and 18 modules.
  EXPECT_EQ(kept, 2u * 5 * 4 * (0 + 1 + 2 + 5 + 16 + 18 + 18));
}

// The search places a ship's modules a run at a time where it can and one by one where it cannot.
// Its modules named by reals (runs) or by 64-bit integers (one by one), a turned ship of 42
// modules (more than one run) leaves every module standing at the same bits (xReal, yReal, x, y,
// its box marked to be made again) and gives the same modules in the same order, with an oddity
// that a run must leave to the one-by-one way at the first module, inside a run, at a run's last
// and next module and at the last module: a module of another ship, one at a NaN fore, one whose
// fore is a 64-bit integer, one named
// twice, one whose xReal holds a text (let go when written over), the thing itself a module, a
// module destroyed that names the ship as its parent; for a bound
// the short queue keeps, one it hands over to the data structure's queue in the middle of a run, and
// one past the list's length, which lists every entry.
TEST_F(DamageCollisionTest, ModulesPlacedARunAtATimeStandAndComeOutAsPlacedOneByOne) {
  CInstance* other = ShipAt({"M"}, 9000, 9000);
  const int rows = 6, columns = 7, count = rows * columns;
  CInstance* ship = ShipAt(std::vector<std::string>(rows, std::string(columns, 'M')), 1000, 1000);
  ASSERT_EQ(Real(ship, iv::ModuleCount), count);
  On(ship->id, iv::MyImageAngle) = 30;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  CInstance* enemy = Make(oEnemy, 2500, 700);
  // A module that names the ship as its parent, destroyed.
  CInstance* wreck = ShipAt({"M"}, 5000, 5000);
  const Value gone = On(wreck->id, iv::ModuleList)[0];
  On(gone, iv::Parent) = ship->id;
  Run(qsl_Script_DestroyShip, {wreck->id});
  CInstance* goneModule = InstanceTable_Lookup(static_cast<int32_t>(gone.Int()));
  ASSERT_TRUE(goneModule->marked);
  // A text made while the test runs, so that its holders can be counted.
  const Value text = Value("te") + Value("xt");
  std::vector<CInstance*> modules;
  for (int i = 0; i < count; ++i)
    modules.push_back(InstanceTable_Lookup(static_cast<int32_t>(On(ship->id, iv::ModuleList)[i].Int())));
  auto bits = [](const Value& v) {
    return v.IsReal() ? std::to_string(std::bit_cast<uint64_t>(v.Real())) : v.Text();
  };
  // Every module's position, and the ids the search gave.
  int lastFound = -1;
  auto search = [&](CInstance* thing, const Value& bound, bool integers, int at, const std::string& oddity) {
    goneModule->x = goneModule->y = -7;
    for (CInstance* m : modules) {
      On(m->id, iv::xReal) = -7;
      On(m->id, iv::yReal) = -7;
      m->x = m->y = -7;
      m->bbox_dirty = 0;
    }
    if (oddity == "text") On(modules[at]->id, iv::xReal) = text;
    for (int i = 0; i < count; ++i) {
      const Value id = On(ship->id, iv::ModuleList)[i];
      On(ship->id, iv::ModuleList)[i] = integers ? Value::Int64(id.Int()) : Value(static_cast<double>(id.Int()));
    }
    Value list = Run(qsl_Script_FindModulesNearestObject, {ship->id, thing->id, bound});
    lastFound = Value(ds_list_size(list)).Int();
    std::string seen;
    for (int j = 0; j < Value(ds_list_size(list)).Int(); ++j) seen += std::to_string(Value(ds_list_find_value(list, j)).Int()) + " ";
    ds_list_destroy(list);
    // The text written over is let go: only the test holds it then.
    seen += "| text held " + std::to_string(text.Raw()->str->refCount) + ", destroyed at " +
            std::to_string(goneModule->x) + "," + std::to_string(goneModule->y) + " |";
    for (CInstance* m : modules)
      seen += " " + bits(On(m->id, iv::xReal)) + "," + bits(On(m->id, iv::yReal)) + "," +
              std::to_string(std::bit_cast<uint32_t>(m->x)) + "," + std::to_string(std::bit_cast<uint32_t>(m->y)) +
              "," + std::to_string(m->bbox_dirty);
    return seen;
  };
  const std::string oddities[] = {"none",  "other ship", "nan fore",  "integer fore",
                                  "named twice", "text", "thing", "destroyed"};
  const int places[] = {0, 20, 31, 32, count - 1};
  int differentFromPlain = 0;
  for (const std::string& oddity : oddities)
    for (const int at : places)
      for (const Value& bound : {Value(5), Value(40), Value(60)}) {
        CInstance* odd = modules[at];
        const Value fore = On(odd->id, iv::Fore);
        const Value listed = On(ship->id, iv::ModuleList)[at];
        if (oddity == "other ship") On(odd->id, iv::Parent) = other->id;
        if (oddity == "nan fore") On(odd->id, iv::Fore) = std::numeric_limits<double>::quiet_NaN();
        if (oddity == "integer fore") On(odd->id, iv::Fore) = Value::Int64(fore.Int());
        if (oddity == "named twice") On(ship->id, iv::ModuleList)[at] = On(ship->id, iv::ModuleList)[at == 0 ? 1 : at - 1];
        if (oddity == "destroyed") On(ship->id, iv::ModuleList)[at] = gone;
        CInstance* thing = oddity == "thing" ? odd : enemy;
        // Placing a destroyed entry reads a gone instance, an error each time, both ways alike.
        std::optional<ExpectRunErrors> readsGone;
        if (oddity == "destroyed") readsGone.emplace();
        const std::string runs = search(thing, bound, false, at, oddity);
        const std::string oneByOne = search(thing, bound, true, at, oddity);
        readsGone.reset();
        EXPECT_EQ(runs, oneByOne) << oddity << " at " << at << ", bound " << bound.Text();
        // Bound past the list's length, every entry is listed, however odd (each goes to the queue).
        if (bound.Int() > count) {
          EXPECT_EQ(lastFound, count) << oddity << " at " << at;
        }
        On(odd->id, iv::Parent) = ship->id;
        On(odd->id, iv::Fore) = fore;
        On(ship->id, iv::ModuleList)[at] = listed;
        if (oddity != "none" && runs != search(enemy, bound, false, at, "none")) ++differentFromPlain;
      }
  // Each oddity changed what came out, at each place and bound, but the text, which the placement
  // writes over.
  EXPECT_EQ(differentFromPlain, 6 * 5 * 3);
}

// A fast contact queues the same modules whether the ships' lists name their modules by reals
// (the search's own queue) or by 64-bit integers (the data structure's queue), corners touching
// so that several pairs touch.
TEST_F(DamageCollisionTest, AFastContactQueuesTheSameModulesEitherWay) {
  std::vector<std::vector<double>> queued[2];
  for (const bool integers : {false, true}) {
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    CInstance* a = ShipAt({"MMM", "MMM", "MMM"}, 1000, 1000);
    CInstance* b = ShipAt({"MMM", "MMM", "MMM"}, 1000 + 3 * 256 - 100, 1000 + 128);
    for (CInstance* s : {a, b})
      for (int i = 0; i < 9; ++i) {
        const int64_t id = On(s->id, iv::ModuleList)[i].Int();
        On(s->id, iv::ModuleList)[i] = integers ? Value::Int64(id) : Value(static_cast<double>(id));
      }
    On(a->id, iv::xSpeed) = 5000;
    EXPECT_EQ(Check(a, b), 1);
    for (CInstance* s : {a, b}) {
      std::vector<double> cells;
      for (int k = 0; k < Value(On(s->id, iv::DestroyModuleCount)).Int(); ++k) {
        CInstance* m = InstanceTable_Lookup(static_cast<int32_t>(On(s->id, iv::DestroyedModules)[k].Int()));
        cells.push_back(m ? Real(m, iv::Row) * 10 + Real(m, iv::Column) : -1);
      }
      queued[integers].push_back(cells);
    }
  }
  EXPECT_GT(queued[0][0].size(), 1u);
  EXPECT_EQ(queued[0], queued[1]);
}

}  // namespace
