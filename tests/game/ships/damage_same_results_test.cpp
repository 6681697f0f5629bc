// The damage scripts give the same results however their work is arranged: for seeded hand-built
// ships and seeded generated ships, a batch of losses, single losses and a contact between two
// ships leave the same ships, modules, fringes, vacuum marks, contents (forcefields, airlocks,
// joiners, doors), grids, contents grids, instance ids and next random draw as the scripts did
// when each removal cleared every vacuum mark, the fringes asked each direction word, the
// pathfinding grid was copied cell by cell and the contact test read every position for every
// pair. Each case's digest was taken from those scripts and is kept here (taken again when
// thrusters came to own an exhaust-trail instance, which takes ids, with every count unchanged,
// and for the generated ships again when their ship started at rest as its creation starts it: the
// pieces a split makes had taken no speed from a ship that had none, with every count unchanged);
// the counts beside it say in words what it covers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/shipgen/contents_generated.h"
#include "game/ships/damage_fixture.h"
#include "room/motion_grid.h"
#include "support/builtin_harness.h"
#include "value/value_convert.h"

using namespace game;

namespace {

// FNV-1a over the printed values.
class Digest {
 public:
  explicit Digest(int64_t base) : base_(base) {}
  void Add(const Value& v) {
    char text[64];
    if (v.IsString()) {
      Add(v.Text());
    } else if (v.IsNumber() && v.Real() >= 100000 && v.Real() == static_cast<double>(v.Int())) {
      // An instance id, counted from the case's first instance, so that earlier tests do not show.
      std::snprintf(text, sizeof text, "#%lld", static_cast<long long>(v.Int() - base_));
      Add(std::string(text));
    } else if (v.IsNumber()) {
      std::snprintf(text, sizeof text, "%.17g", v.Real());
      Add(std::string(text));
    } else {
      Add(std::string(v.IsArray() ? "[array]" : "[undefined]"));
    }
  }
  void Add(const std::string& text) {
    for (char c : text) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    hash_ = (hash_ ^ 0xff) * 1099511628211ull;
  }
  void AddGrid(const Value& id) {
    CGrid* grid = MotionGrid_Get(static_cast<int32_t>(id.Int()));
    if (!grid) return Add(std::string("[no grid]"));
    for (int32_t x = 0; x < grid->hcells; ++x)
      for (int32_t y = 0; y < grid->vcells; ++y) Add(std::to_string(grid->At(x, y)));
  }
  std::string Hex() const {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  int64_t base_;
  unsigned long long hash_ = 1469598103934665603ull;
};

// Everything the damage scripts write, over every live ship, then the next random draw: a short
// summary in words and the digest.
std::string Results(const std::vector<CInstance*>& ships, int32_t forcefields, int32_t airlocks, int32_t joiners,
                    const std::vector<CInstance*>& modules, const std::function<void(CInstance*)>& rebuildGrid,
                    int64_t base) {
  Digest d(base);
  std::string summary = "ships";
  for (CInstance* ship : ships) {
    const Value id = ship->id;
    rebuildGrid(ship);
    summary += " " + std::to_string(On(id, iv::ModuleCount).Int());
    for (InstanceSlot slot : {iv::ModuleCount, iv::ContentsCount, iv::TurretCount, iv::ThrusterCount, iv::Bridge,
                              iv::Dead, iv::OriginalID, iv::xSpeed, iv::ySpeed, iv::Spin, iv::ModulesLong,
                              iv::ModulesWide, iv::SpeedLimit, iv::FragmentSignificance, iv::DestroyModuleCount})
      d.Add(On(id, slot));
    d.Add(id);
    d.Add(On(id, bv::x));
    d.Add(On(id, bv::y));
    for (int64_t i = 0; i < On(id, iv::ModuleCount).Int(); ++i) {
      const Value m = On(id, iv::ModuleList)[i];
      d.Add(m);
      for (InstanceSlot slot : {iv::Row, iv::Column, iv::Index, iv::Parent, iv::VacuumChecked, iv::MyAirlock,
                                iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway, iv::ForeDoor,
                                iv::PortDoor, iv::AftDoor, iv::StarboardDoor, iv::TurretIndex, iv::BreakChecked})
        d.Add(On(m, slot));
      // A module whose neighbours or fringes were never worked out holds no table there: it is
      // entered as nothing, without asking a value that is no array for an element.
      const Value neighbour = On(m, iv::HasNeighbour), diagonal = On(m, iv::HasDiagonalNeighbour);
      const Value fringe = On(m, iv::FringeFixed), corner = On(m, iv::CornerFixed);
      for (int k = 0; k < 4; ++k) {
        d.Add(neighbour.IsArray() ? neighbour[k] : Value());
        d.Add(diagonal.IsArray() ? diagonal[k] : Value());
        for (int v = 0; v < 2; ++v) {
          d.Add(fringe.IsArray() ? fringe.At(k, v) : Value());
          d.Add(corner.IsArray() ? corner.At(k, v) : Value());
        }
      }
    }
    for (int64_t i = 0; i < On(id, iv::ContentsCount).Int(); ++i) {
      const Value thing = On(id, iv::Contents)[i];
      d.Add(thing);
      d.Add(On(id, iv::ContentsNames)[i]);
      d.Add(On(thing, bv::object_index));
      d.Add(On(thing, bv::sprite_index));
      for (InstanceSlot slot : {iv::ContentsIndex, iv::Parent, iv::Fore, iv::Starboard, iv::MyAirlock, iv::MyModule,
                                iv::MyImageAngle, iv::Breach, iv::Open})
        d.Add(On(thing, slot));
    }
    d.AddGrid(On(id, iv::CollisionGrid));
    d.AddGrid(On(id, iv::PathfindingGrid));
    const Value cells = On(id, iv::ContentsGrid);
    for (int32_t i = 0; i < cells.Length(); ++i) {
      // A list is entered by what it holds: list ids depend on the lists earlier tests left.
      const Value list = cells[i];
      if (CallBuiltin("ds_exists", {list.Real(), 2}).v.real < 0.5) {
        d.Add(list);
        continue;
      }
      d.Add(std::string("[list]"));
      const int size = static_cast<int>(CallBuiltin("ds_list_size", {list.Real()}).v.real);
      for (int n = 0; n < size; ++n) d.Add(Value(CallBuiltin("ds_list_find_value", {list.Real(), n}).v.real));
    }
  }
  // The case's own modules: earlier tests may leave theirs in the room.
  for (CInstance* m : modules)
    if (m->id >= base) d.Add(On(m->id, iv::VacuumChecked));
  d.Add(Value(CallBuiltin("random", {1000000}).v.real));
  return summary + "; forcefields " + std::to_string(forcefields) + ", airlocks " + std::to_string(airlocks) +
         ", joiners " + std::to_string(joiners) + "; " + d.Hex();
}

// The explosions' particles draw from the game's one random source, and the digests below were
// taken before explosions made any: here the bursts are configured but burst no particles.
class NoParticles {
 public:
  NoParticles() : saved_(BuiltinTable_Entry(BuiltinTable_Find("part_emitter_burst"))->body) {
    BuiltinTable_ReplaceBody("part_emitter_burst", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
      ScriptValue_SetReal(r, 0);
    });
  }
  ~NoParticles() { BuiltinTable_ReplaceBody("part_emitter_burst", saved_); }

 private:
  BuiltinFunction saved_;
};

class DamageSameResultsTest : public DamageTest {
 protected:
  DamageSameResultsTest() { Global(gv::TimeScale) = 1; }
  NoParticles noParticles_;
  int64_t base_ = 0;
  std::string Now() {
    return Results(LiveShips(), static_cast<int32_t>(LiveOf(oForcefield).size()),
                   static_cast<int32_t>(LiveOf(oAirlock).size()), static_cast<int32_t>(LiveOf(oForcefieldJoiner).size()),
                   LiveOf(oStandardModule), [this](CInstance* ship) { Run(qsl_Script_UpdateContentsGrid, {}, ship); },
                   base_);
  }
  // The ship's turn of the batch, which comes once every tenth of a second by its id.
  void ComeTurn(CInstance* ship) {
    for (int step = 0; step < 12; ++step) {
      On(oTime, iv::Step) = step;
      if (Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, ship->id}, ship).Real() > 0.5) break;
    }
  }
};

// A seeded layout of modules (standard, bridge, turret, thruster, freight) with a few gaps.
std::vector<std::string> Layout(int32_t seed, int rows, int columns) {
  std::mt19937 draw(static_cast<uint32_t>(seed));
  std::vector<std::string> text(rows, std::string(columns, 'M'));
  for (auto& row : text)
    for (char& c : row) {
      const uint32_t r = draw() % 20;
      c = r == 0 ? 'T' : r == 1 ? 'E' : r == 2 ? '.' : 'M';
    }
  text[draw() % rows][draw() % columns] = 'B';
  text[draw() % rows][draw() % columns] = 'F';
  return text;
}

// What the scripts gave before their work was rearranged, seed by seed.
const char* const kBatches[] = {
    "ships 51 2; forcefields 33, airlocks 33, joiners 0; 04d34b0581c193a8",
    "ships 68; forcefields 30, airlocks 30, joiners 0; 39e0e0f52f6d4f56",
    "ships 56; forcefields 28, airlocks 28, joiners 0; 8431b8a15b353c80",
    "ships 41 1; forcefields 34, airlocks 34, joiners 0; 12edd7a5590d0523",
    "ships 57 1; forcefields 42, airlocks 42, joiners 0; b537dc005a26534d",
    "ships 41 1 3; forcefields 36, airlocks 36, joiners 0; 98aefcb6edcef552",
};
const char* const kContacts[] = {
    "touched 1; ships 13 14; forcefields 9, airlocks 9, joiners 0; dfb2915ff88c5c33",
    "touched 1; ships 14 22; forcefields 0, airlocks 0, joiners 0; 50c7927b67048f35",
    "touched 1; ships 16 12; forcefields 9, airlocks 9, joiners 0; 805ecb48683aa457",
    "touched 1; ships 14 17; forcefields 0, airlocks 0, joiners 0; 4390c668fae64c8c",
};

// Batches of losses (some named twice) on seeded ships, each batch its own split.
TEST_F(DamageSameResultsTest, BatchesOnSeededShipsLeaveTheSameResults) {
  for (int32_t seed = 1; seed <= 6; ++seed) {
    CallBuiltin("random_set_seed", {seed});
    CInstance* ship = ShipFromText(Layout(seed, 6 + seed % 3, 9 + seed % 4));
    base_ = ship->id;
    // Its contents grid made, as a generated ship's is: a grid never made reads whatever list ids
    // earlier tests left.
    Run(qsl_Script_InitialiseContentsGrid, {}, ship);
    On(ship->id, bv::x) = 1000;
    On(ship->id, bv::y) = 1000;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    std::mt19937 draw(static_cast<uint32_t>(seed * 7));
    for (int batch = 0; batch < 2; ++batch) {
      std::vector<CInstance*> ships = LiveShips();
      CInstance* target = ships[draw() % ships.size()];
      const int64_t count = On(target->id, iv::ModuleCount).Int();
      if (count == 0) continue;
      const int n = 3 + static_cast<int>(draw() % 10);
      for (int k = 0; k < n; ++k) On(target->id, iv::DestroyedModules)[k] = On(target->id, iv::ModuleList)[static_cast<int>(draw() % count)];
      On(target->id, iv::DestroyModuleCount) = n;
      ComeTurn(target);
      Run(qsl_Script_DestroyMultipleModules, {"Collision"}, target);
      ASSERT_EQ(On(target->id, iv::DestroyModuleCount).Real(), 0) << "seed " << seed << ": the batch did not run";
    }
    for (CInstance* s : LiveShips()) ASSERT_EQ(DamageFaults(s->id), "") << "seed " << seed;
    EXPECT_EQ(Now(), kBatches[seed - 1]) << "seed " << seed;
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
  }
}

// Two seeded ships brought into contact, slow and fast, then the fast one's batches run.
TEST_F(DamageSameResultsTest, ContactsLeaveTheSameResults) {
  for (int32_t seed = 1; seed <= 4; ++seed) {
    const int rowsA = 3 + seed % 2;
    CallBuiltin("random_set_seed", {seed});
    CInstance* a = ShipFromText(Layout(seed, rowsA, 5));
    base_ = a->id;
    CInstance* b = ShipFromText(Layout(seed + 10, 4, 4 + seed % 3));
    for (CInstance* s : {a, b}) Run(qsl_Script_InitialiseContentsGrid, {}, s);
    On(a->id, bv::x) = 1000;
    On(a->id, bv::y) = 1000;
    // Facing ends about a module's depth into each other (modules of 256 pixels).
    On(b->id, bv::x) = 1000 + (rowsA + 4) * 128 - 100 - seed * 20;
    On(b->id, bv::y) = 1000 + seed * 30;
    for (CInstance* s : {a, b}) Run(qsl_Script_UpdateAnchor, {}, s);
    On(a->id, iv::xSpeed) = seed % 2 ? 5000 : 100;
    const double touched = Run(qsl_Script_CheckShipCollision, {a->id, b->id}).Real();
    for (CInstance* s : {a, b}) {
      ComeTurn(s);
      Run(qsl_Script_DestroyMultipleModules, {"Collision"}, s);
    }
    EXPECT_EQ("touched " + std::to_string(static_cast<int>(touched)) + "; " + Now(), kContacts[seed - 1]) << "seed " << seed;
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
  }
}

const char* const kGenerated[] = {
    "ships 2 5 12 5; forcefields 20, airlocks 21, joiners 13; 7d100b7c215f54f7",
    "ships 38 1; forcefields 19, airlocks 20, joiners 4; 3466706e5298f1a7",
    "ships 16 2 1; forcefields 19, airlocks 19, joiners 0; 6f1b34bc22b55c50",
    "ships 44 1; forcefields 23, airlocks 23, joiners 8; 270d7a8973b4c6fb",
};

class DamageSameResultsGeneratedTest : public ContentsGeneratedTest {
 protected:
  NoParticles noParticles_;
};

// Generated ships of every faction (big rooms with joiners, windows, doors, decorations) losing
// modules one by one until they break, each loss its own split.
TEST_F(DamageSameResultsGeneratedTest, LossesOnGeneratedShipsLeaveTheSameResults) {
  for (int32_t seed = 1; seed <= 4; ++seed) {
    CInstance* ship = MissionShip(seed % 4, 1 + seed % 3, seed);
    const Value id = ship->id;
    const int64_t base = ship->id;
    CallBuiltin("random_set_seed", {seed});
    for (int loss = 0; loss < 12; ++loss) {
      const double count = On(id, iv::ModuleCount).Real();
      if (!(count > 0) || !(Exists(id) > 0.5)) break;
      Run(qsl_Script_DestroyModule, {On(id, iv::ModuleList)[(seed * 31 + loss * 17) % static_cast<int>(count)], "Debug"});
    }
    const std::string got =
        Results(ShipgenTest::LiveOf(oShip), static_cast<int32_t>(ShipgenTest::LiveOf(oForcefield).size()),
                static_cast<int32_t>(ShipgenTest::LiveOf(oAirlock).size()),
                static_cast<int32_t>(ShipgenTest::LiveOf(oForcefieldJoiner).size()), ShipgenTest::LiveOf(oStandardModule),
                [this](CInstance* s) { Run(qsl_Script_UpdateContentsGrid, {}, s); }, base);
    EXPECT_EQ(got, kGenerated[seed - 1]) << "seed " << seed;
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
  }
}

}  // namespace
