// The pod against ship hulls: the bounce off the face struck (speed, knock, spin, thrust lock-out),
// the face chosen by the direction from the module's centre, the push-back and its limit, a stuck
// pod, the Foundry Brick's smash, a pod lying inside a hull, ships out of reach, whether collisions
// stay off, and a sweep of approaches to generated ships after which the pod overlaps no module.
// Hand-built ships have square cells whose module masks fill them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/ships/hull_faces.h"
#include "object/instance.h"
#include "pod_fixture.h"
#include "pod_sprites.h"
#include "value/value_convert.h"

using namespace game;

namespace {

struct Heard {
  std::string what;
  double sound, value;
};
std::vector<Heard> g_Heard;
void PlaySound(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Heard.push_back({"play", ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1])});
  ScriptValue_SetReal(r, 9000);
}
void SoundGain(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Heard.push_back({"gain", ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1])});
  ScriptValue_SetReal(r, 0);
}
void StopSound(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Heard.push_back({"stop", ScriptValue_ToReal(&args[0]), 0});
  ScriptValue_SetReal(r, 0);
}

// The 64-pixel module mask scaled to fill a cell.
constexpr double kMaskSize = 64;

class PodHullTest : public PodTest {
 protected:
  PodHullTest() {
    // The ships here are made by their creation, whose generation defaults read the kit tables
    // the start fills before any controller exists.
    RunStartTables();
    g_Heard.clear();
    const std::pair<const char*, BuiltinFunction> sounds[] = {
        {"audio_play_sound", PlaySound}, {"audio_sound_gain", SoundGain}, {"audio_stop_sound", StopSound}};
    for (const auto& [name, body] : sounds) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, body);
    }
    FillPodSprites();
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    Global(gv::PlayerShip) = id_;
  }
  ~PodHullTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
    g_Heard.clear();
  }

  // A finished ship of rows (fore) by columns (starboard) cells at (x, y), heading 0: fore along x,
  // starboard along y, the grid's corner at the ship's position.
  CInstance* HullShip(int rows, int columns, double cell, double x, double y, double radius = 5000) {
    // Made by its creation, as instance_create makes a ship (its generation defaults among it),
    // then finished by hand to the shape asked for.
    CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
    RunEvent(ship, 0, 0);
    made_.push_back(ship->id);
    Value id = ship->id;
    On(id, iv::Generated) = 1;
    On(id, iv::Station) = 0;
    On(id, iv::Radius) = radius;
    On(id, iv::xSpeed) = 0;
    On(id, iv::ySpeed) = 0;
    On(id, iv::MyImageAngle) = 0;
    On(id, iv::AverageFore) = 0;
    On(id, iv::AverageStarboard) = 0;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    On(id, iv::ModuleLength) = cell;
    On(id, iv::ModuleWidth) = cell;
    On(id, iv::ModulesLong) = rows;
    On(id, iv::ModulesWide) = columns;
    On(id, iv::ModuleCount) = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) On(id, iv::ModuleGrid)(r, c) = oNoone;
    return ship;
  }
  CInstance* AddModule(CInstance* ship, int row, int column) {
    Value id = ship->id;
    const double cell = On(id, iv::ModuleLength).Real();
    const double fore = (row + 0.5) * cell, starboard = (column + 0.5) * cell;
    CInstance* module = Make(oStandardModule, static_cast<float>(ship->x + fore), static_cast<float>(ship->y + starboard));
    made_.push_back(module->id);
    Value m = module->id;
    On(m, iv::Parent) = id;
    RunEvent(module, 0, 0);
    On(m, bv::sprite_index) = sModuleBackground;
    On(m, bv::image_xscale) = cell / kMaskSize;
    On(m, bv::image_yscale) = cell / kMaskSize;
    On(m, bv::image_angle) = 0;
    On(m, iv::Parent) = id;
    On(m, iv::Fore) = fore;
    On(m, iv::Starboard) = starboard;
    // Its cell, as the generation places a module in the ship's grid, and its place in the list.
    On(m, iv::Row) = row;
    On(m, iv::Column) = column;
    const Value count = On(id, iv::ModuleCount);
    On(m, iv::Index) = count;
    On(id, iv::ModuleList)[count] = m;
    On(id, iv::ModuleCount) = count + 1;
    On(id, iv::ModuleGrid)(row, column) = m;
    return module;
  }
  // Every cell of the ship filled but those listed.
  void Fill(CInstance* ship, std::vector<std::pair<int, int>> gaps = {}) {
    const int rows = static_cast<int>(On(ship->id, iv::ModulesLong).Real());
    const int columns = static_cast<int>(On(ship->id, iv::ModulesWide).Real());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        bool gap = false;
        for (const auto& g : gaps) gap = gap || (g.first == r && g.second == c);
        if (!gap) AddModule(ship, r, c);
      }
  }
  void Place(double x, double y, double xSpeed, double ySpeed, double angle = 0) {
    On(id_, bv::x) = x;
    On(id_, bv::y) = y;
    On(id_, iv::xReal) = x;
    On(id_, iv::yReal) = y;
    On(id_, iv::xSpeed) = xSpeed;
    On(id_, iv::ySpeed) = ySpeed;
    On(id_, bv::image_angle) = angle;
  }
  void Collide() { Run(qsl_Script_PlayerShipCanCollideWithShips, {}, pod_); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  double Get(const BuiltinVar& slot) const { return On(id_, slot).Real(); }
  static double AsAngleOf(double a) { return std::fmod(std::fmod(a, 360) + 360, 360); }
  double ModuleTouched(const Value& ship) { return Run(qsl_Script_PlayerShipTouchingModule, {ship}).Real(); }
  // The gains the knocks were played at.
  std::vector<double> KnockGains() const {
    std::vector<double> gains;
    for (const Heard& h : g_Heard)
      if (h.what == "gain" && h.sound == aShipClang) gains.push_back(h.value);
    return gains;
  }

  // Takes away the hand-built ships and their modules.
  void Clear() {
    for (int32_t id : made_)
      if (CInstance* in = Lookup(id)) host_.Destroy(in);
    made_.clear();
  }

  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
  std::vector<int32_t> made_;
  CInstance* pod_;
  Value id_;
};

TEST_F(PodHullTest, TheFaceIsChosenByTheDirectionFromTheModulesCentre) {
  const struct {
    double relative, turn;
  } cases[] = {{0, 0},     {45, 0},     {45.001, 270}, {135, 270}, {135.001, 180}, {225, 180},
               {225.5, 90}, {315, 90},  {315.5, 0},    {359.9, 0}};
  for (const auto& c : cases) EXPECT_EQ(HullFaceTurn(c.relative).Real(), c.turn) << c.relative;
}

TEST_F(PodHullTest, TheSquaringTurnLiesWithinAQuarterTurn) {
  const struct {
    double heading, into, turn;
  } cases[] = {{0, 180, 0}, {30, 0, -30}, {30, 90, -30}, {80, 0, 10}, {-40, 270, 40}, {0, 45, 45}};
  for (const auto& c : cases) EXPECT_NEAR(HullSquaringTurn(c.heading, c.into).Real(), c.turn, 1e-9) << c.heading;
}

// Head-on into the fore face of a still ship: half the speed comes back out, and the speed that
// drives the spin is capped at 300.
TEST_F(PodHullTest, AHeadOnBounceSendsHalfTheSpeedBackOut) {
  CInstance* ship = HullShip(1, 1, 192, 0, 0);
  Value module = AddModule(ship, 0, 0)->id;
  const struct {
    double xSpeed, ySpeed, leave, gain;
  } cases[] = {
      {-1000, 0, 500, 0.16},
      {-100, 0, 450 - 100, 0.118},  // slower than 300: the bounce still uses 300
      {0, -300, 450, 0.118},        // along the face: pushed off all the same
  };
  for (const auto& c : cases) {
    g_Heard.clear();
    On(id_, iv::CollisionThrustDelayRemaining) = 0;
    On(id_, iv::Spin) = 7;
    // The pod's aft end just inside the module's fore face.
    Place(192 + 100, 96, c.xSpeed, c.ySpeed, 0);
    ASSERT_EQ(ModuleTouched(ship->id), module.Real()) << c.xSpeed;
    Collide();
    EXPECT_NEAR(Get(iv::xSpeed), c.leave, 1e-6) << c.xSpeed;
    EXPECT_NEAR(Get(iv::ySpeed), c.ySpeed, 1e-6);
    EXPECT_NEAR(Get(iv::BounceVectorX), -1, 1e-9);
    EXPECT_NEAR(Get(iv::BounceVectorY), 0, 1e-9);
    EXPECT_NEAR(Get(iv::PlayerSpeedInBouncewardDirection), 300, 1e-9);
    EXPECT_EQ(Get(iv::CollisionThrustDelayRemaining), 0.2);
    EXPECT_EQ(Get(iv::Spin), 0);  // square to the face
    EXPECT_EQ(Get(iv::CollidingWithShipAfterUndocking), 0);
    ASSERT_EQ(KnockGains().size(), 1u);
    EXPECT_NEAR(KnockGains()[0], c.gain, 1e-9) << c.xSpeed;
    ASSERT_GE(g_Heard.size(), 3u);
    EXPECT_EQ(g_Heard[0].what, "stop");
    EXPECT_EQ(g_Heard[1].what, "play");
    EXPECT_EQ(g_Heard[1].value, 2);  // priority
    // Pushed back out along the way it came, clear of the module.
    EXPECT_TRUE(Get(bv::x) > 292 || Get(bv::y) > 96);
    EXPECT_EQ(Get(iv::xReal), Get(bv::x));
    EXPECT_EQ(ModuleTouched(ship->id), oNoone);
  }
}

// A ship moving with the pod: the bounce works on the speed relative to the ship.
TEST_F(PodHullTest, TheBounceIsRelativeToTheShip) {
  CInstance* ship = HullShip(1, 1, 192, 0, 0);
  AddModule(ship, 0, 0);
  On(ship->id, iv::xSpeed) = 3000;
  On(ship->id, iv::ySpeed) = 500;
  Place(192 + 100, 96, 2000, 500, 0);  // 1000 towards the face, relative to the ship
  Collide();
  EXPECT_NEAR(Get(iv::xSpeed), 3500, 1e-6);
  EXPECT_NEAR(Get(iv::ySpeed), 500, 1e-6);
  ASSERT_EQ(KnockGains().size(), 1u);
  EXPECT_NEAR(KnockGains()[0], 0.16, 1e-9);
}

// Each side of a module faces its own way; the face is judged from the module's centre.
TEST_F(PodHullTest, EachFaceBouncesTheWayItFaces) {
  const struct {
    double x, y, angle, xSpeed, ySpeed, outX, outY;
  } cases[] = {
      {96 + 200, 96, 0, -1000, 0, 500, 0},     // fore face
      {96 - 200, 96, 0, 1000, 0, -500, 0},     // aft face
      {96, 96 + 150, 90, 0, -1000, 0, 500},    // starboard face (+y)
      {96, 96 - 150, 90, 0, 1000, 0, -500},    // port face (-y)
  };
  for (const auto& c : cases) {
    CInstance* ship = HullShip(1, 1, 192, 0, 0);
    AddModule(ship, 0, 0);
    Place(c.x, c.y, c.xSpeed, c.ySpeed, c.angle);
    Collide();
    // Positions are kept in single precision: a face's normal is off by a hair.
    EXPECT_NEAR(Get(iv::xSpeed), c.outX, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(Get(iv::ySpeed), c.outY, 1e-3) << c.x << "," << c.y;
    Clear();
  }
}

// A pod turned 30 degrees striking a face whose into angle is 0: spin angle -30, at the capped
// speed of 300 and 60 steps a second, -30 x 300 / 60 / 250.
TEST_F(PodHullTest, AnAskewPodSpinsSquareWithTheFace) {
  CInstance* ship = HullShip(1, 1, 192, 0, 0);
  AddModule(ship, 0, 0);
  const struct {
    double angle, spin;
  } cases[] = {{30, -0.6}, {0, 0}, {-20, 0.4}, {60, 0.6}};
  for (const auto& c : cases) {
    Place(-100, 96, 1000, 0, c.angle);
    Collide();
    EXPECT_NEAR(Get(iv::Spin), c.spin, 1e-9) << c.angle;
  }
}

// Deep in a solid block the pod cannot be freed within 384 pixels: it goes back where it was,
// its motion relative to the ship reversed and halved, and passes through until clear.
TEST_F(PodHullTest, APodThatCannotBeFreedIsPutBackAndPassesThrough) {
  CInstance* ship = HullShip(5, 5, 192, 0, 0);
  Fill(ship);
  On(ship->id, iv::xSpeed) = 100;
  Place(480, 480, 1100, 0, 0);
  Collide();
  EXPECT_EQ(Get(bv::x), 480);
  EXPECT_EQ(Get(bv::y), 480);
  EXPECT_EQ(Get(iv::xReal), 480);
  EXPECT_NEAR(Get(iv::xSpeed), 1100 - 1.5 * 1000, 1e-9);
  EXPECT_NEAR(Get(iv::ySpeed), 0, 1e-9);
  EXPECT_EQ(Get(iv::CollidingWithShipAfterUndocking), 1);
  EXPECT_EQ(Get(iv::CollisionThrustDelayRemaining), 0.2);
  ASSERT_EQ(KnockGains().size(), 1u);
  EXPECT_NEAR(KnockGains()[0], 0.1 + 0.9 * 1000 / 15000, 1e-9);
  // While suspended the pod is told collisions stay off as long as it touches the ship.
  EXPECT_EQ(Run(qsl_Script_PlayerShipShouldDisableCollision, {}, pod_).Real(), 1);
  Place(-2000, 480, 0, 0);
  EXPECT_EQ(Run(qsl_Script_PlayerShipShouldDisableCollision, {}, pod_).Real(), 0);
}

// A pod overlapping a module while leaving it is stepped back against its motion, through the
// module; a 192-pixel module and a 224-pixel pod take more than 384 pixels, so it is stuck.
TEST_F(PodHullTest, APodLeavingAModuleIsSteppedBackThroughIt) {
  CInstance* ship = HullShip(1, 1, 192, 0, 0);
  AddModule(ship, 0, 0);
  Place(192 + 100, 96, 200, 0, 0);
  Collide();
  EXPECT_EQ(Get(bv::x), 292);
  EXPECT_NEAR(Get(iv::xSpeed), -100, 1e-9);
  EXPECT_EQ(Get(iv::CollidingWithShipAfterUndocking), 1);
  ASSERT_EQ(KnockGains().size(), 1u);
  EXPECT_NEAR(KnockGains()[0], 0.1 + 0.9 * 200 / 15000, 1e-9);
}

// Near the edge of the block the push-back frees the pod within the limit, through more than one
// module: it leaves by the face it came in through.
TEST_F(PodHullTest, APodIsPushedOutThroughSeveralModules) {
  CInstance* ship = HullShip(5, 1, 192, 0, 0);
  Fill(ship);
  // Overlapping the last two modules: out of the one listed first, then out of the last.
  Place(800, 96, -1000, 0, 0);
  Collide();
  EXPECT_EQ(ModuleTouched(ship->id), oNoone);
  EXPECT_NEAR(Get(bv::x), 800 + 9 * 32, 1e-3);
  EXPECT_NEAR(Get(iv::xSpeed), 500, 1e-6);
  EXPECT_EQ(Get(iv::CollidingWithShipAfterUndocking), 0);
}

// The push-back alone never takes more than 12 steps of 32 pixels, even against a cell that
// never clears; with no motion relative to the ship it steps towards direction 180.
TEST_F(PodHullTest, ThePushBackStopsAtTheStuckDistance) {
  CInstance* ship = HullShip(1, 1, 192, 0, 0);
  CInstance* module = AddModule(ship, 0, 0);
  On(ship->id, iv::ModuleLength) = 192 * 500;
  On(ship->id, iv::ModuleWidth) = 192 * 500;
  Place(96, 96, 0, 0, 0);
  Run(qsl_Script_ReversePlayerShipOutOfCollision, {ship->id, module->id}, pod_);
  EXPECT_NEAR(Get(bv::x), 96 - 384, 1e-3);
  EXPECT_NEAR(Get(bv::y), 96, 1e-3);
  EXPECT_EQ(Get(iv::xReal), Get(bv::x));
  // A module the pod clears at once: one step, against the pod's motion.
  On(ship->id, iv::ModuleLength) = 192;
  On(ship->id, iv::ModuleWidth) = 192;
  Place(96 + 300, 96, 0, 700, 0);
  Run(qsl_Script_ReversePlayerShipOutOfCollision, {ship->id, module->id}, pod_);
  EXPECT_NEAR(Get(bv::x), 396, 1e-3);
  EXPECT_NEAR(Get(bv::y), 96 - 32, 1e-3);
}

// The Foundry Brick smashes the module above 4000, but knocks at exactly 4000; other pods knock.
TEST_F(PodHullTest, TheBrickSmashesAModuleAbove4000) {
  WatchAchievements();
  const struct {
    double type, approach;
    bool smash;
  } cases[] = {{4, 4000, false}, {4, 4001, true}, {0, 4001, false}, {2, 9000, false}};
  for (const auto& c : cases) {
    g_Heard.clear();
    ForgetCalls();
    CInstance* ship = HullShip(1, 1, 192, 0, 0);
    Value module = AddModule(ship, 0, 0)->id;
    On(id_, iv::SpecialPodType) = c.type;
    On(id_, iv::DamageSignal) = 0;
    On(id_, iv::DamageSpeedX) = 0;
    Place(192 + 100, 96, -c.approach, 0, 0);
    Collide();
    const double leave = -c.approach + 1.5 * c.approach;
    EXPECT_NEAR(Get(iv::xSpeed), leave, 1e-6);
    EXPECT_EQ(Get(iv::DamageSignal), c.smash ? 1 : 0) << c.type << " " << c.approach;
    ASSERT_EQ(CallsOf("UnlockAchievement").size(), c.smash ? 1u : 0u);
    EXPECT_EQ(KnockGains().size(), c.smash ? 0u : 1u);
    if (c.smash) {
      EXPECT_EQ(CallsOf("UnlockAchievement")[0].args[0].Text(), "ACH_POD_BRICK");
      EXPECT_NEAR(Get(iv::DamageSpeedX), leave, 1e-6);
      EXPECT_TRUE(Destroyed(module));
    }
    Clear();
  }
}

// In an empty cell enclosed by modules on all four sides, touching none: collisions are
// suspended, and nothing else changes.
TEST_F(PodHullTest, APodInsideTheHullSuspendsCollisions) {
  CInstance* ship = HullShip(3, 3, 256, 0, 0);
  Fill(ship, {{1, 1}});
  Place(384, 384, 250, -40, 0);
  Collide();
  EXPECT_EQ(Get(iv::CollidingWithShipAfterUndocking), 1);
  EXPECT_EQ(Get(iv::xSpeed), 250);
  EXPECT_EQ(Get(iv::ySpeed), -40);
  EXPECT_EQ(Get(bv::x), 384);
  EXPECT_TRUE(g_Heard.empty());
  EXPECT_EQ(Run(qsl_Script_PlayerShipShouldDisableCollision, {}, pod_).Real(), 1);
}

TEST_F(PodHullTest, OnlyACellEnclosedOnAllFourSidesIsInside) {
  const struct {
    std::vector<std::pair<int, int>> gaps;
    double x, y;
    bool inside;
  } cases[] = {
      {{{1, 1}}, 384, 384, true},
      {{{1, 1}, {0, 1}}, 384, 384, false},  // open aft
      {{{1, 1}, {1, 2}}, 384, 384, false},  // open to starboard
      {{{0, 0}}, 128, 128, false},          // an edge cell
      {{}, -300, 384, false},               // outside the grid
      {{}, 384, 900, false},
  };
  for (const auto& c : cases) {
    CInstance* ship = HullShip(3, 3, 256, 0, 0);
    Fill(ship, c.gaps);
    Place(c.x, c.y, 0, 0);
    EXPECT_EQ(Run(qsl_Script_PlayerShipOverInteriorModule, {ship->id}).Real(), c.inside ? 1 : 0) << c.x;
    Clear();
  }
}

// Ships whose radius does not hold the pod, and ships not yet generated, are never met.
TEST_F(PodHullTest, ShipsOutOfReachAreNotMet) {
  const struct {
    double radius, generated;
    bool met;
  } cases[] = {{5000, 1, true}, {200, 1, false}, {5000, 0, false}};
  for (const auto& c : cases) {
    CInstance* ship = HullShip(1, 1, 192, 0, 0, c.radius);
    On(ship->id, iv::Generated) = c.generated;
    AddModule(ship, 0, 0);
    Place(292, 96, -1000, 0, 0);
    EXPECT_EQ(Run(qsl_Script_PlayerShipShouldDisableCollision, {}, pod_).Real(), c.met ? 1 : 0);
    Collide();
    EXPECT_NEAR(Get(iv::xSpeed), c.met ? 500 : -1000, 1e-6) << c.radius;
    Clear();
  }
}

// Two ships both holding the pod: the one gathered last is searched first, and the other is not
// bounced off in the same step.
TEST_F(PodHullTest, TheShipGatheredLastIsSearchedFirst) {
  CInstance* first = HullShip(1, 1, 192, 0, 0);
  AddModule(first, 0, 0);
  CInstance* second = HullShip(1, 1, 192, 192 + 200, 0);
  AddModule(second, 0, 0);
  // Touching the first's fore face and the second's aft face at once.
  Place(192 + 100, 96, 0, -1000, 0);
  Collide();
  // Pushed back along +y; the face struck tells the ship: the first's fore face sends the pod
  // forward, the second's aft face back.
  const double searched = On(id_, iv::NearbyShips)[Value(1)].Real();
  EXPECT_NEAR(Get(iv::xSpeed), searched == second->id ? -450 : 450, 1e-6);
  EXPECT_EQ(ModuleTouched(searched), oNoone);
  ASSERT_EQ(KnockGains().size(), 1u);
}

// The search re-places every module it visits in the ship's frame as the ship stands now, those
// passed over as well, and stops at the module found: a ship turned and moved since its modules
// were last placed is met where it is, and the module after the one found keeps its old place.
TEST_F(PodHullTest, TheSearchPlacesEachModuleItVisitsWhereTheShipNowHasIt) {
  const double kCell = 600;
  CInstance* ship = HullShip(1, 4, kCell, 0, 0);
  Fill(ship);
  const Value id = ship->id;
  auto module = [&](int c) { return Value(On(id, iv::ModuleList)[Value(c)]); };
  for (double heading : {90.0, 180.0, -45.0, 33.3}) {
    SCOPED_TRACE(heading);
    On(id, iv::MyImageAngle) = heading;
    On(id, bv::x) = 5000 + heading;
    On(id, bv::y) = -3000;
    Run(qsl_Script_UpdateAnchor, {}, ship);
    for (int c = 0; c < 4; ++c) {
      const Value m = module(c);
      On(m, bv::x) = -99999;
      On(m, bv::y) = -99999;
      On(m, bv::image_angle) = AsAngleOf(heading);
    }
    const Value found = module(1);
    const double fore = kCell / 2, starboard = 1.5 * kCell;
    Place(Run(qsl_Script_GetX, {fore, starboard, id}).Real(), Run(qsl_Script_GetY, {fore, starboard, id}).Real(), 0, 0,
          AsAngleOf(heading));
    EXPECT_EQ(ModuleTouched(id), found.Real());
    for (int c = 0; c < 2; ++c) {
      const Value m = module(c);
      const Value x = Run(qsl_Script_GetX, {On(m, iv::Fore), On(m, iv::Starboard), id});
      const Value y = Run(qsl_Script_GetY, {On(m, iv::Fore), On(m, iv::Starboard), id});
      EXPECT_EQ(On(m, iv::xReal).Real(), x.Real()) << c;
      EXPECT_EQ(On(m, iv::yReal).Real(), y.Real()) << c;
      EXPECT_EQ(On(m, bv::x).Real(), static_cast<float>(x.Real())) << c;
      EXPECT_EQ(On(m, bv::y).Real(), static_cast<float>(y.Real())) << c;
    }
    for (int c = 2; c < 4; ++c) EXPECT_EQ(On(module(c), bv::x).Real(), -99999) << c;
  }
}

// A list whose modules are held as 32-bit integers (as a buffer or a file read gives ids) is read
// the general way, element by element: each module is still placed where the ship now has it and
// met there, not at the place it was left at.
TEST_F(PodHullTest, ModulesHeldAs32BitIdsArePlacedWhereTheShipNowHasThem) {
  const double kCell = 600;
  CInstance* ship = HullShip(1, 4, kCell, 0, 0);
  Fill(ship);
  const Value id = ship->id;
  for (int c = 0; c < 4; ++c) {
    const Value m = On(id, iv::ModuleList)[Value(c)];
    ScriptValue narrow;
    ScriptValue_InitInt32(&narrow, static_cast<int32_t>(m.Real()));
    On(id, iv::ModuleList)[Value(c)] = Value::Adopt(&narrow);
  }
  ASSERT_EQ(Value(On(id, iv::ModuleList)[Value(1)]).Raw()->Kind(), static_cast<uint32_t>(KIND_INT32));
  On(id, iv::MyImageAngle) = 90;
  On(id, bv::x) = 5090;
  On(id, bv::y) = -3000;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  for (int c = 0; c < 4; ++c) {
    const Value m = On(id, iv::ModuleList)[Value(c)];
    On(m, bv::x) = -99999;
    On(m, bv::y) = -99999;
    On(m, bv::image_angle) = 90;
  }
  const double fore = kCell / 2, starboard = 1.5 * kCell;
  Place(Run(qsl_Script_GetX, {fore, starboard, id}).Real(), Run(qsl_Script_GetY, {fore, starboard, id}).Real(), 0, 0, 90);
  const Value found = On(id, iv::ModuleList)[Value(1)];
  EXPECT_EQ(ModuleTouched(id), found.Real());
  EXPECT_EQ(On(found, iv::xReal).Real(), Run(qsl_Script_GetX, {fore, starboard, id}).Real());
}

// Generated ships of every faction, approached from twelve directions: after the collision step
// the pod overlaps no module, unless it was stuck and so passes through.
TEST_F(PodHullTest, AfterTheStepAFreedPodOverlapsNoModule) {
  int bounced = 0;
  // The four factions whose ships are generated (the player's own has stations only).
  for (int faction = 0; faction < 4; ++faction) {
    for (int32_t seed : {3, 17}) {
      CInstance* ship = Ship(faction, seed);
      On(ship->id, iv::xSpeed) = 0;
      On(ship->id, iv::ySpeed) = 0;
      const double radius = On(ship->id, iv::Radius).Real();
      for (int k = 0; k < 12; ++k) {
        const double a = k * 30 * M_PI / 180;
        // From the edge of the ship's radius straight at its centre, until a module is touched.
        double d = radius * 0.95;
        bool touched = false;
        while (d > 0 && !touched) {
          Place(ship->x + d * std::cos(a), ship->y - d * std::sin(a), -1500 * std::cos(a), 1500 * std::sin(a), k * 30);
          touched = ModuleTouched(ship->id) != oNoone;
          if (!touched) d -= 24;
        }
        if (!touched) continue;
        On(id_, iv::CollidingWithShipAfterUndocking) = 0;
        Collide();
        if (Get(iv::CollidingWithShipAfterUndocking) > 0.5) continue;
        ++bounced;
        EXPECT_EQ(ModuleTouched(ship->id), oNoone) << faction << " " << seed << " " << k * 30;
      }
    }
  }
  EXPECT_GT(bounced, 40);
}

// The seam between two neighbouring modules of a generated ship is hull: a pod lying across it, far
// from either module's centre, meets a module, and the push-back takes it off the seam. A module's
// sprite is far smaller than its cell, so a test of the sprite's own mask left the seam open.
TEST_F(PodHullTest, ThePodCannotSlipBetweenTheModulesOfAGeneratedShip) {
  int seams = 0;
  for (int faction = 0; faction < 4; ++faction) {
    CInstance* ship = Ship(faction, 3);
    const Value id = ship->id;
    On(id, iv::xSpeed) = 0;
    On(id, iv::ySpeed) = 0;
    const double width = On(id, iv::ModuleWidth).Real();
    // The first two modules side by side in the list.
    Value first = oNoone, second = oNoone;
    const int count = static_cast<int>(On(id, iv::ModuleCount).Real());
    for (int i = 0; i < count && second == oNoone; ++i)
      for (int j = 0; j < count && second == oNoone; ++j) {
        const Value a = On(id, iv::ModuleList)[Value(i)], b = On(id, iv::ModuleList)[Value(j)];
        if (std::fabs(On(a, iv::Fore).Real() - On(b, iv::Fore).Real()) < 1e-6 &&
            std::fabs(On(b, iv::Starboard).Real() - On(a, iv::Starboard).Real() - width) < 1e-6)
          first = a, second = b;
      }
    ASSERT_NE(second, oNoone) << faction;
    ++seams;
    const Value fore = On(first, iv::Fore), starboard = On(first, iv::Starboard).Real() + width / 2;
    const double x = Run(qsl_Script_GetX, {fore, starboard, id}).Real();
    const double y = Run(qsl_Script_GetY, {fore, starboard, id}).Real();
    // Moving along the seam, fore (the ship's heading): pushed back aft along it, not off it.
    const double heading = On(id, iv::MyImageAngle).Real() * M_PI / 180;
    Place(x, y, 300 * std::cos(heading), -300 * std::sin(heading));
    EXPECT_NE(ModuleTouched(id), oNoone) << faction;
    // Across the seam, starboard: pushed back out of both modules.
    Place(x, y, -300 * std::sin(heading), -300 * std::cos(heading));
    On(id_, iv::CollidingWithShipAfterUndocking) = 0;
    Collide();
    if (Get(iv::CollidingWithShipAfterUndocking) < 0.5) { EXPECT_EQ(ModuleTouched(id), oNoone) << faction; }
    const double moved = std::hypot(Get(bv::x) - x, Get(bv::y) - y);
    EXPECT_GT(moved, 0) << faction;
    // The next faction's ship is made in the same place: this one is out of the search.
    On(id, iv::Generated) = 0;
  }
  EXPECT_EQ(seams, 4);
}

}  // namespace

namespace {

// Only a module within the reach on both axes is woken and measured: a pod beside the ship, past
// the reach on one axis though level with a module on the other, wakes none; one within the reach
// of a module wakes it.
TEST_F(PodHullTest, TheSearchWakesOnlyModulesWithinTheReachOnBothAxes) {
  const double kCell = 600;
  CInstance* ship = HullShip(1, 4, kCell, 0, 0);
  Fill(ship);
  const Value id = ship->id;
  if (!Run(qsl_Script_SetExists, {Global(gv::DeactivatedInstances)}).Real())
    RemakeStartSet(gv::DeactivatedInstances);
  auto module = [&](int c) { return Value(On(id, iv::ModuleList)[Value(c)]); };
  const double reach = On(id_, iv::DockingOffset).Real() + 153.6;
  struct Case {
    const char* name;
    double fore, starboard;
    int woken;  // the module woken, or -1
  };
  const Case kCases[] = {
      {"past the reach fore, level with the second module", kCell / 2 + reach + 40, 1.5 * kCell, -1},
      {"past the reach starboard, level with the fore", kCell / 2, 4 * kCell + reach + 40, -1},
      {"within the reach of the second module", kCell / 2 + reach - 40, 1.5 * kCell, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int m = 0; m < 4; ++m) Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), module(m)});
    Place(Run(qsl_Script_GetX, {c.fore, c.starboard, id}).Real(), Run(qsl_Script_GetY, {c.fore, c.starboard, id}).Real(),
          0, 0);
    ModuleTouched(id);
    for (int m = 0; m < 4; ++m)
      EXPECT_EQ(Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), module(m)}).Real(), m == c.woken ? 0 : 1)
          << m;
  }
}

}  // namespace
