// Sentry guns in the modules of a generated ship: a gun with one doorway never turns, one with
// more turns every 5 armed game seconds through its doorways in the order 0, 90, 180, 270; a gun
// in a module with no doorway is reported once and never turns; what each kind of damage does;
// and a hacked gun's targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/startup/crash.h"
#include "bursts_seen.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/startup_scripts.h"
#include "interior_fixture.h"
#include "recorded_drawing.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class SentryGunTest : public InteriorTest {
 protected:
  // The gun's turning and firing timers count the time controller's steps.
  SentryGunTest() { MakeTimeController(host_); }
  static int Doorways(const Value& module) {
    int n = 0;
    for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
      n += On(module, s) > 0.5;
    return n;
  }
  // The first module of the ship with `count` doorways (or, for 2, at least two).
  Value ModuleWith(CInstance* ship, int count) {
    const double modules = On(ship->id, iv::ModuleCount).Real();
    for (int i = 0; i < modules; ++i) {
      const Value m = On(ship->id, iv::ModuleList)[i];
      const int n = Doorways(m);
      if (count == 2 ? n >= 2 : n == count) return m;
    }
    return oNoone;
  }
  Value Gun(CInstance* ship, const Value& module, int32_t object = oSentryGun) {
    return PutAboard(ship, object, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
  }
  void StepGun(const Value& gun) {
    RunOn(qsl_Object_oSentryGun_Step_0, gun);
    On(gun, bv::image_angle) = On(gun, iv::MyImageAngle);
  }
  static std::string State(const Value& gun) { return Value(On(gun, iv::State)).Text(); }
  // Puts the instance at its ship-frame place in the room as well.
  void Place(const Value& id, CInstance* ship, double fore, double starboard) {
    On(id, iv::Fore) = fore;
    On(id, iv::Starboard) = starboard;
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    in->x = static_cast<float>(Run(qsl_Script_GetX, {fore, starboard, ship->id}).Real());
    in->y = static_cast<float>(Run(qsl_Script_GetY, {fore, starboard, ship->id}).Real());
  }
};

TEST_F(SentryGunTest, AGunWithOneDoorwayNeverTurns) {
  CInstance* ship = Ship(71);
  const Value module = ModuleWith(ship, 1);
  ASSERT_FALSE(module == oNoone);
  const Value gun = Gun(ship, module);
  StepGun(gun);
  ASSERT_EQ(On(gun, iv::DirectionCount).Real(), 1);
  const double angle = On(gun, iv::MyImageAngle).Real();
  EXPECT_EQ(angle, On(gun, iv::Directions)[0].Real());
  for (int i = 0; i < 60 * 20; ++i) {
    StepGun(gun);
    ASSERT_NE(State(gun), "Turning") << "step " << i;
  }
  EXPECT_EQ(State(gun), "Armed");
  EXPECT_EQ(On(gun, iv::MyImageAngle).Real(), angle);
}

TEST_F(SentryGunTest, AGunWithSeveralDoorwaysTurnsEveryFiveArmedSecondsInOrder) {
  CInstance* ship = Ship(72);
  const Value module = ModuleWith(ship, 2);
  ASSERT_FALSE(module == oNoone);
  const Value gun = Gun(ship, module);
  StepGun(gun);
  const int count = static_cast<int>(On(gun, iv::DirectionCount).Real());
  ASSERT_GE(count, 2);
  for (int i = 1; i < count; ++i) EXPECT_LT(On(gun, iv::Directions)[i - 1].Real(), On(gun, iv::Directions)[i].Real());
  double index = On(gun, iv::DirectionIndex).Real();
  int armedSteps = 0, turns = 0;
  std::string was = State(gun);
  for (int i = 0; i < 60 * 40; ++i) {
    StepGun(gun);
    const std::string now = State(gun);
    if (was == "Armed" && now == "Turning") {
      const double next = On(gun, iv::DirectionIndex).Real();
      EXPECT_EQ(next, static_cast<int>(index + 1) % count);
      index = next;
      if (turns > 0) {
        EXPECT_NEAR(armedSteps, 300, 1);
      }
      turns += 1;
      armedSteps = 0;
    }
    if (now == "Armed") armedSteps += 1;
    if (was == "Turning" && now == "Arming") {
      EXPECT_EQ(On(gun, iv::MyImageAngle).Real(), On(gun, iv::Directions)[index].Real());
    }
    was = now;
  }
  EXPECT_GE(turns, 4);
}

TEST_F(SentryGunTest, AGunInAModuleWithNoDoorwayIsReportedOnceAndNeverTurns) {
  CInstance* ship = Ship(73);
  const Value module = ModuleWith(ship, 2);
  ASSERT_FALSE(module == oNoone);
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) On(module, s) = 0;
  const Value gun = Gun(ship, module);
  On(gun, iv::MyImageAngle) = 90;
  const long long before = Crash_ReportCount();
  for (int i = 0; i < 60 * 12; ++i) StepGun(gun);
  EXPECT_EQ(Crash_ReportCount() - before, 1);
  EXPECT_EQ(ReportsNaming("Sentry Gun spawned in a room with seemingly no exits, what."), 1);
  EXPECT_EQ(On(gun, iv::DirectionCount).Real(), 0);
  EXPECT_EQ(On(gun, iv::MyImageAngle).Real(), 90);
}

TEST_F(SentryGunTest, EachKindOfDamageDoesItsOwnThing) {
  struct Case {
    const char* what;
    std::vector<int> flags;
    const char* state;
    double hacked;
  };
  const Case cases[] = {
      {"lethal alone", {0}, "Armed", 0},
      {"armour-piercing alone", {2}, "Armed", 0},
      {"lethal armour-piercing", {0, 2}, "Destroyed", 0},
      {"frazzler", {4}, "Off", 0},
      {"subverter", {5}, "Armed", 1},
  };
  CInstance* ship = Ship(74);
  const Value module = ModuleWith(ship, 1);
  ASSERT_FALSE(module == oNoone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value gun = Gun(ship, module);
    for (int i = 0; i < 60; ++i) StepGun(gun);
    ASSERT_EQ(State(gun), "Armed");
    Value mask = 0;
    for (int f : c.flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
    Run(qsl_Script_SetDamageSignal, {gun, mask});
    StepGun(gun);
    StepGun(gun);
    EXPECT_EQ(State(gun), c.state);
    EXPECT_EQ(On(gun, iv::Hacked).Real(), c.hacked);
    Run(qsl_Script_DestroyContents, {gun});
    EndFrame();
  }
}

// The hacked gun shoots its ship's conscious plain guards and nobody else; a shot re-arms it.
TEST_F(SentryGunTest, AHackedGunShootsOnlyConsciousPlainGuards) {
  WatchAchievements();
  struct Case {
    const char* what;
    int32_t object;  // -1: the player
    const char* state;
    bool shot;
  };
  const Case cases[] = {{"guard", oEnemy, "Idle", true},
                        {"guard out cold", oEnemy, "Down", false},
                        {"rescue agent", oRescueAgent, "Idle", false},
                        {"player", -1, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(75);
    const Value module = ModuleWith(ship, 1);
    ASSERT_FALSE(module == oNoone);
    const Value gun = Gun(ship, module);
    Place(gun, ship, On(module, iv::Fore).Real(), On(module, iv::Starboard).Real());
    On(gun, iv::Hacked) = 1;
    for (int i = 0; i < 60; ++i) StepGun(gun);
    ASSERT_EQ(State(gun), "Armed");
    // Clear the way: nobody generated aboard is a target of this test.
    const double count = On(ship->id, iv::ContentsCount).Real();
    for (int i = 0; i < count; ++i) {
      const Value thing = On(ship->id, iv::Contents)[i];
      if (On(thing, bv::object_index) == oEnemy) On(thing, iv::State) = "Down";
    }
    const double angle = On(gun, iv::MyImageAngle).Real();
    Value target = c.object < 0 ? PutPlayer(ship, 0, 0) : PutAboard(ship, c.object, 0, 0);
    if (c.object < 0) On(target, iv::SeenAsThreat) = 1;
    else On(target, iv::State) = c.state;
    const double rad = angle * M_PI / 180;
    Place(target, ship, On(gun, iv::Fore).Real() + 48 * std::cos(rad), On(gun, iv::Starboard).Real() - 48 * std::sin(rad));
    const int before = CallsOf("UnlockAchievement");
    StepGun(gun);
    EXPECT_EQ(On(gun, iv::SecondsUntilArmed).Real() > 0, c.shot);
    EXPECT_EQ(CallsOf("UnlockAchievement") - before, c.shot ? 1 : 0);
    Global(gv::Player) = oNoone;
    DiscardShip(ship);
  }
}

// A new gun of every kind read back: each figure its creation gives, its use prompt, and the
// damage and bullet the Offworld kind swaps in (its first prompt taken away).
TEST_F(SentryGunTest, EveryKindOfGunIsMadeWithItsFiguresAndPrompt) {
  Global(gv::LootDepth) = -17;
  CInstance* ship = Ship(73);
  const Value module = ModuleWith(ship, 1);
  ASSERT_FALSE(module == oNoone);
  const Value killing = Run(qsl_Script_DamageMaskFromFlags, {0, 2});
  const Value stunning = Run(qsl_Script_DamageMaskFromFlags, {1, 2});
  const struct {
    int32_t object;
    bool stuns;
  } kinds[] = {{oSentryGun, false},
               {oSentryFoundry, false},
               {oSentryGlitchers, false},
               {oSentrySovereign, false},
               {oSentryOffworld, true}};
  std::vector<double> waits;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.object);
    const Value gun = Gun(ship, module, kind.object);
    const struct {
      InstanceSlot slot;
      double value;
    } figures[] = {
        {iv::Setup, 0},           {iv::TargetModuleCount, 0}, {iv::Suckable, 0},      {iv::Hacked, 0},
        {iv::LaserUnits, 0},      {iv::ArmingTime, 0.65},     {iv::SecondsUntilArmed, 0.65},
        {iv::SecondsBetweenTurns, 5}, {iv::BulletKnockbackSpeed, 2000}, {iv::BulletSpeed, 9000},
        {iv::Radius, 12},         {iv::ModuleRange, 2},       {iv::BaseSprite, sNull}, {iv::OnSprite, sNull},
        {iv::OffSprite, sNull},   {iv::DamageSignal, 0},      {iv::Activate, 0},
        {iv::BulletSprite, static_cast<double>(kind.stuns ? sConcussiveBullet : sBullet)},
    };
    for (const auto& f : figures) EXPECT_DOUBLE_EQ(On(gun, f.slot).Real(), f.value) << static_cast<int>(f.slot);
    EXPECT_EQ(On(gun, bv::depth).Real(), -17);
    EXPECT_EQ(On(gun, bv::image_xscale).Real(), 0.5);
    EXPECT_EQ(On(gun, bv::image_yscale).Real(), 0.5);
    EXPECT_EQ(Value(On(gun, iv::Name)).Text(), "Sentry Gun");
    EXPECT_EQ(State(gun), "Arming");
    EXPECT_TRUE(Value(On(gun, iv::SentryDamageMask)) == (kind.stuns ? stunning : killing));
    const double wait = On(gun, iv::SecondsUntilTurn).Real();
    EXPECT_GE(wait, 0);
    EXPECT_LT(wait, 5);
    waits.push_back(wait);
    // One prompt, the gun's own.
    std::vector<CInstance*> handles;
    for (CInstance* h : LiveInstancesOf(oUseHandle))
      if (On(h->id, iv::MyObject) == gun) handles.push_back(h);
    ASSERT_EQ(handles.size(), 1u);
    const Value handle = handles[0]->id;
    EXPECT_TRUE(On(gun, iv::UseHandle) == handle);
    EXPECT_EQ(Value(On(handle, iv::InteriorTip)).Text(),
              std::string("Sentry Gun: ") +
                  (kind.stuns ? "instantly knocks you unconscious." : "instantly kills you.") +
                  " Can be blown up, crashed or hacked.");
    EXPECT_EQ(Value(On(handle, iv::ExteriorTip)).Text(), "");
    EXPECT_EQ(Value(On(handle, iv::UseTip)).Text(), Run(qsl_Script_UseText, {"Deactivate Sentry Gun"}).Text());
    EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
    EXPECT_EQ(On(handle, iv::Radius).Real(), 32);
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  }
  EXPECT_NE(waits.front(), waits.back()) << "each gun draws its own wait";
}

// A gun's changes of state and each step of its turn are told on its channel once it is read, each
// line the gun's id and its words: arming, armed, turning, the turn step by step (the amount left
// and the step's amount, then whether it turns on or arms), and arming again.
TEST_F(SentryGunTest, EachChangeOfStateAndEachTurningStepIsToldOnItsChannelOnceItIsRead) {
  // The game's one reader of the log, made here when the test world has none.
  if (Run(qsl_Script_Exists, {oDebug}).Real() < 0.5) Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogLineMaxCount) = 100000;
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "TurretTurning"});
  CInstance* ship = Ship(72);
  const Value module = ModuleWith(ship, 2);
  ASSERT_FALSE(module == oNoone);
  const Value gun = Gun(ship, module);
  int turned = 0;
  for (int i = 0; i < 60 * 12 && turned < 1; ++i) {
    const bool turning = State(gun) == "Turning";
    StepGun(gun);
    if (turning && State(gun) == "Arming") ++turned;
  }
  ASSERT_EQ(turned, 1) << "a turn made";
  std::vector<std::string> lines;
  for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
    const std::string line = Global(gv::LogLines)[Value(i)].Text();
    const size_t at = line.find("[TurretTurning] ");
    if (at != std::string::npos) lines.push_back(line.substr(at + 16));
  }
  const std::string id = std::to_string(gun.Int()) + " ";
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], id + "State = Arming ");
  EXPECT_EQ(lines[1], id + "State = Armed ");
  EXPECT_EQ(lines[2], id + "State = Turning ");
  // Then the turn, two lines a step, until it arms again.
  size_t i = 3;
  int steps = 0;
  while (i + 1 < lines.size()) {
    EXPECT_EQ(lines[i].rfind(id + "abs(TurnNeeded) ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(" TurnAmountThisFrame "), std::string::npos) << lines[i];
    ++steps;
    if (lines[i + 1] == id + "abs(TurnNeeded) < TurnAmountThisFrame, arming ") break;
    EXPECT_EQ(lines[i + 1], id + "abs(TurnNeeded) >= TurnAmountThisFrame, turning ");
    i += 2;
  }
  ASSERT_LT(i + 2, lines.size());
  EXPECT_EQ(lines[i + 2], id + "State = Arming ");
  EXPECT_GE(steps, 2) << "a turn of at least 90 degrees at 60 a second takes many steps";
}

}  // namespace

namespace {

// A use of the gun is one switch: whichever way it went, the next step leaves the gun as the use
// left it (the request is spent by the step that acted on it).
TEST_F(SentryGunTest, AUseSwitchesTheGunOnceAndTheNextStepKeepsIt) {
  CInstance* ship = Ship(72);
  const Value module = ModuleWith(ship, 2);
  ASSERT_FALSE(module == oNoone);
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"Off", "Turning"}, {"Arming", "Off"}, {"Armed", "Off"}, {"Turning", "Off"}};
  for (const auto& c : cases) {
    const Value gun = Gun(ship, module);
    StepGun(gun);  // its first step sets it up and starts it arming
    On(gun, iv::State) = c.from;
    On(gun, iv::Activate) = 1;
    StepGun(gun);
    EXPECT_EQ(State(gun), c.to) << c.from;
    EXPECT_EQ(On(gun, iv::Activate).Real(), 0) << c.from;
    StepGun(gun);
    if (std::string(c.to) == "Off") {
      EXPECT_EQ(State(gun), "Off") << c.from;
    } else {
      EXPECT_NE(State(gun), "Off") << c.from;
    }
  }
}

// The gun's drawing: added, while it arms or is armed, three lasers (the sides at 30 degrees either
// way, the targeting one as long as its laser reaches) blue while arming, else green when hacked,
// else red; then its base at the ship's angle and, unless destroyed, its head (off or on) at its
// own; and while arming, its progress ring. In debug each of its target modules that stands is
// crossed.
TEST_F(SentryGunTest, TheGunDrawsItsLasersInTheColourOfItsStateOverItsBaseAndHead) {
  CInstance* ship = Ship(71);
  const Value module = On(ship->id, iv::ModuleList)[0];
  const Value gun = Gun(ship, module);
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(gun.Int()));
  in->x = 500;
  in->y = 400;
  in->image_angle = 40;
  ship->image_angle = 10;
  On(gun, iv::LaserUnits) = 360;
  On(gun, iv::ArmingTime) = 2;
  On(gun, iv::TargetModules)[0] = module;
  On(gun, iv::TargetModules)[1] = oNoone;
  On(gun, iv::TargetModules)[2] = On(ship->id, iv::ModuleList)[1];
  On(gun, iv::TargetModuleCount) = 3;
  constexpr double kNone = -1, kRed = 255, kGreen = 32768, kBlue = 16711680;
  const struct {
    const char* state;
    double hacked, untilArmed, debug, lasers;
    bool head, ring;
  } cases[] = {
      {"Off", 0, 0, 0, kNone, true, false},          {"Turning", 0, 0, 0, kNone, true, false},
      {"Arming", 0, 1, 0, kBlue, true, true},        {"Arming", 1, 1, 0, kBlue, true, true},
      {"Arming", 0, 0, 0, kRed, true, false},        {"Armed", 0, 0, 0, kRed, true, false},
      {"Armed", 1, 0, 0, kGreen, true, false},       {"Armed", 1, 0.5, 0, kBlue, true, false},
      {"Destroyed", 0, 0, 0, kNone, false, false},   {"Armed", 0, 0, 1, kRed, true, false},
      {"Armed", 0, 0, 0.99, kRed, true, false},      {"Destroyed", 0, 0, 1, kNone, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " hacked " + std::to_string(c.hacked) + " until " +
                 std::to_string(c.untilArmed) + " debug " + std::to_string(c.debug));
    On(gun, iv::State) = c.state;
    On(gun, iv::Hacked) = c.hacked;
    On(gun, iv::SecondsUntilArmed) = c.untilArmed;
    Global(gv::Debug) = c.debug;
    host_.ClearCalls();
    std::vector<std::string> drawing;
    {
      RecordedDrawing recorded;
      RunOn(qsl_Object_oSentryGun_Draw_0, gun);
      drawing = RecordedDrawing::calls;
    }
    std::vector<std::vector<double>> draws;
    for (const HostCall& d : host_.Calls("draw_sprite_ext")) {
      std::vector<double> args;
      for (const std::string& a : d.args) args.push_back(std::stod(a));
      draws.push_back(args);
    }
    std::vector<std::vector<double>> want;
    if (c.lasers != kNone) {
      want.push_back({double(sSentrySideLaser), 0, 500, 400, 0.5, 1, 70, c.lasers, 0.75});
      want.push_back({double(sSentryTargetingLaser), 0, 500, 400, 2, 1, 40, c.lasers, 0.75});
      want.push_back({double(sSentrySideLaser), 0, 500, 400, 0.5, 1, 10, c.lasers, 0.75});
    }
    want.push_back({On(gun, iv::BaseSprite).Real(), 0, 500, 400, in->image_xscale, in->image_yscale, 10,
                    double(in->image_blend), in->image_alpha});
    if (c.head)
      want.push_back({std::string(c.state) == "Off" ? On(gun, iv::OffSprite).Real() : On(gun, iv::OnSprite).Real(), 0,
                      500, 400, in->image_xscale, in->image_yscale, 40, double(in->image_blend), in->image_alpha});
    if (c.ring) want.push_back({double(sProgressRing), -1, 500, 400, 1, 1, 90, 16777215, 0.5});
    ASSERT_EQ(draws.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
      for (size_t a = 0; a < want[k].size(); ++a) {
        if (want[k][a] == -1 && a == 1) continue;  // the ring's frame is the ring's own rule
        EXPECT_NEAR(draws[k][a], want[k][a], 0.006) << "draw " << k << " arg " << a;
      }
    std::vector<std::string> wantCalls;
    if (c.debug >= 1 && std::string(c.state) != "Destroyed")
      for (int k = 0; k < 2; ++k) wantCalls.push_back("sprite " + std::to_string(sRedCross));
    wantCalls.push_back("blend 1");
    wantCalls.push_back("blend 0");
    if (c.ring) {
      wantCalls.push_back("blend 1");
      wantCalls.push_back("blend 0");
    }
    EXPECT_EQ(drawing, wantCalls);
  }
  Global(gv::Debug) = 0;
  // Its destruction takes its prompt with it.
  const Value handle = On(gun, iv::UseHandle);
  ASSERT_TRUE(Stands(handle));
  RunOn(qsl_Object_oSentryGun_Destroy_0, gun);
  EXPECT_FALSE(Stands(handle));
}

}  // namespace
