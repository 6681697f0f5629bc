// The tutorial's start as a first start makes it: the whole start script run on a fresh save
// area generates a galaxy, which starts the tutorial on its hand-built first ship, far beyond the
// home station, with the tutorial character and what stands aboard; a second start leaves one
// ship, one character, no pod and the first step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/builtins.h"
#include "game/script/script.h"
#include "support/temp_folder.h"
#include "value/random.h"

using namespace game;

namespace {

void Supported(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 1); }

class TutorialStartTest : public GalaxyWorldTest {
 protected:
  TutorialStartTest() {
    // The room starts empty: the camera test's own controllers stay out of the way.
    for (CInstance* in : {time_, menu_, tips_, controls_, galaxy_, camera_}) in->deactivated = 1;
    for (const char* name : {"shaders_are_supported", "shader_is_compiled"}) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, Supported);
    }
    WriteTestFile(host_.SaveArea() + "/Options.txt", "ShadersEnabled = 1\r\n");
    Random_SetSeed(11);
    Run(qsl_Script_GameStart);
    tutorial_ = InstancesOf(oTutorial).at(0);
  }
  ~TutorialStartTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
  }
  Value T(InstanceSlot s) { return On(tutorial_->id, s); }
  void Start() { Run(qsl_Script_StartTutorial); }
  size_t Live(int32_t object) {
    size_t n = 0;
    for (CInstance* in : InstancesOf(object))
      if (in->IsLive()) ++n;
    return n;
  }
  std::vector<Value> Stations() {
    std::vector<Value> list;
    Value galaxy = InstancesOf(oGalaxy).at(0)->id;
    for (double i = 0; i < On(galaxy, iv::StationCount).Real(); ++i) list.push_back(Value(On(galaxy, iv::Stations)[i]));
    return list;
  }

  CInstance* tutorial_;
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};

// At least 3000000 above home and 1700000 above the topmost station; the first of equal tops.
TEST_F(TutorialStartTest, TheShipLiesBeyondTheHomeStation) {
  std::vector<Value> stations = Stations();
  ASSERT_GE(stations.size(), 3u);
  const Value home = Global(gv::HomeStation), top = stations[0], other = stations[1];
  Global(gv::HomeStation) = other;
  struct Case {
    double topY, otherY, homeY;  // the first two stations' galactic y, the home station's (the second)
    double shipY;
  };
  for (const Case& c : {Case{-9e6, 0, 0, -9e6 - 1700000},       // far above home: the top's less 1700000
                        Case{-1e6, 0, 0, -3000000},             // 1000000 above: home's less 3000000
                        Case{-50e6, -50e6, -50e6, -51700000}}) {  // equal tops: the first one found
    for (const Value& s : stations) On(s, iv::GalacticY) = 1e7;
    On(top, iv::GalacticY) = c.topY;
    On(other, iv::GalacticY) = c.otherY;
    Start();
    const Value ship = T(iv::TutorialShip);
    EXPECT_EQ(On(ship, iv::GalacticY).Real(), c.shipY) << c.topY;
    EXPECT_EQ(On(ship, iv::GalacticX).Real(), On(other, iv::GalacticX).Real());
    EXPECT_EQ(Live(oShip), 1u);
  }
  Global(gv::HomeStation) = home;
}

TEST_F(TutorialStartTest, TheHandBuiltShipAndItsCharacter) {
  const Value ship = T(iv::TutorialShip);
  ASSERT_EQ(Live(oShip), 1u);
  EXPECT_EQ(On(ship, iv::Tutorial).Real(), 1);
  EXPECT_EQ(On(ship, iv::Generated).Real(), 1);
  EXPECT_EQ(On(ship, iv::FactionIndex).Real(), 1);
  EXPECT_EQ(T(iv::State).Real(), 1);
  auto cell = [&](double r, double c) { return Value(On(ship, iv::ModuleGrid)(r, c)); };
  auto objectOf = [&](const Value& v) { return On(v, bv::object_index).Real(); };
  EXPECT_EQ(objectOf(cell(3, 1)), oBridgeModule);
  EXPECT_EQ(cell(3, 1).Real(), T(iv::BridgeModule).Real());
  EXPECT_EQ(objectOf(cell(4, 1)), oWindowModule);
  EXPECT_EQ(objectOf(cell(4, 3)), oWindowModule);
  EXPECT_EQ(cell(4, 3).Real(), T(iv::BurstWindowModule).Real());
  EXPECT_EQ(objectOf(cell(2, 3)), oThrusterModule);
  struct Sec {
    double r, c, security;
  };
  for (const Sec& s : {Sec{3, 2, 1}, Sec{1, 1, 2}, Sec{4, 2, 3}})
    EXPECT_EQ(On(cell(s.r, s.c), iv::Security).Real(), s.security) << s.r << "," << s.c;
  EXPECT_EQ(objectOf(T(iv::Security1Door)), oDoor);
  EXPECT_EQ(objectOf(T(iv::LockedDoor)), oDoor);
  EXPECT_EQ(On(T(iv::Keycard), iv::Security).Real(), 1);
  EXPECT_EQ(On(T(iv::Airlock), iv::Parent).Real(), ship.Real());

  // The character: named, active, with hands and 24 rounds, in the burst window's module.
  const Value player = Global(gv::Player);
  EXPECT_EQ(On(player, iv::Name).Text(), "Devov Rerodo");
  EXPECT_EQ(On(player, iv::Status).Text(), "Active");
  EXPECT_EQ(Value(On(player, iv::Ammo)[0]).Real(), 24);
  EXPECT_EQ(On(player, iv::InventoryCount).Real(), 1);
  EXPECT_EQ(On(player, iv::Parent).Real(), ship.Real());
  EXPECT_EQ(On(oCamera, iv::Object).Real(), player.Real());
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Game");

  // Three bodies around the hammer, each off on both axes and facing it.
  const Value hammer = T(iv::Hammer);
  for (double i = 0; i < 3; ++i) {
    const Value body = Value(T(iv::Corpses)[i]);
    EXPECT_EQ(On(body, iv::Conscious).Real(), 0);
    const double df = On(body, iv::Fore).Real() - On(hammer, iv::Fore).Real();
    const double ds = On(body, iv::Starboard).Real() - On(hammer, iv::Starboard).Real();
    EXPECT_GE(std::fabs(df), 20);
    EXPECT_LE(std::fabs(df), 64);
    EXPECT_GE(std::fabs(ds), 20);
    EXPECT_LE(std::fabs(ds), 64);
    double facing = std::atan2(ds, -df) * 180 / M_PI;
    if (facing < 0) facing += 360;
    EXPECT_NEAR(On(body, iv::MyImageAngle).Real(), facing, 1e-3);  // positions are kept as floats
  }
  EXPECT_EQ(On(T(iv::FirstGuard), iv::NewState).Text(), "Static");
  EXPECT_EQ(On(T(iv::SecondGuard), iv::ReactionTime).Real(), 1.5);
  EXPECT_EQ(On(T(iv::HitFirstGuardMarker), iv::Text).Text(), "Stand about here");
  EXPECT_EQ(On(T(iv::ExitWindow), iv::Text).Text(), "");
}

TEST_F(TutorialStartTest, ASecondStartLeavesOneShipOneCharacterNoPodAndStepOne) {
  EXPECT_EQ(T(iv::State).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_PlayerIsVevere).Real(), 1);
  const Value first = T(iv::TutorialShip);
  On(tutorial_->id, iv::State) = 12;
  Global(gv::PlayerShip) = instance_create(0, 0, oPlayerShip);
  Start();
  EXPECT_EQ(Live(oShip), 1u);
  EXPECT_EQ(Live(oPlayer), 1u);
  EXPECT_EQ(Live(oPlayerShip), 0u);
  EXPECT_EQ(T(iv::State).Real(), 1);
  EXPECT_NE(T(iv::TutorialShip).Real(), first.Real());
  EXPECT_EQ(Run(qsl_Script_Exists, {T(iv::TutorialShip)}).Real(), 1);
}

}  // namespace
