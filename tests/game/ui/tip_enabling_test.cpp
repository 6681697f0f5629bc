// Which tips the enabling pass lets be chosen, situation by situation, the rotation of its on-screen
// checks, the station rule, and the learning operations the rest of the game calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "ui_fixture.h"

using namespace game;

namespace {

struct NamedKey {
  const char* name;
  InstanceSlot key;
};

// Every tip with an entry of its own, in table order.
const NamedKey kKeys[] = {
    {"CharacterSelect", iv::CharacterSelectTipIndex},
    {"Thrust", iv::ThrustTipIndex},
    {"Scan", iv::ScanTipIndex},
    {"Stop", iv::StopTipIndex},
    {"HeatSensor", iv::HeatSensorTipIndex},
    {"EmptyPodDocking", iv::EmptyPodDockingTipIndex},
    {"Zoom", iv::ZoomTipIndex},
    {"Carried", iv::CarriedTipIndex},
    {"DoorComputerControl", iv::DoorComputerControlTipIndex},
    {"WalkControls", iv::WalkControlsTipIndex},
    {"AttackControls", iv::AttackControlsTipIndex},
    {"ThrowControls", iv::ThrowControlsTipIndex},
    {"Guard", iv::GuardTipIndex},
    {"SlowMo", iv::SlowMoTipIndex},
    {"FriendlyStation", iv::FriendlyStationTipIndex},
    {"EnemyStation", iv::EnemyStationTipIndex},
    {"ObjectiveLoot", iv::ObjectiveLootTipIndex},
    {"ObjectiveEnemy", iv::ObjectiveEnemyTipIndex},
    {"ObjectiveArrow", iv::ObjectiveArrowTipIndex},
    {"Autopilot", iv::AutopilotTipIndex},
    {"MissionComputerArrow", iv::MissionComputerArrowTipIndex},
    {"Pan", iv::PanTipIndex},
    {"MissionSelect", iv::MissionSelectTipIndex},
    {"MaxThrust", iv::MaxThrustTipIndex},
    {"Shooting", iv::ShootingTipIndex},
    {"Inventory", iv::InventoryTipIndex},
    {"DoorComputer", iv::DoorComputerTipIndex},
    {"KeycardLoot", iv::KeycardLootTipIndex},
    {"ThrusterUpgrade", iv::ThrusterUpgradeTipIndex},
    {"CoolantUpgrade", iv::CoolantUpgradeTipIndex},
    {"Eject", iv::EjectTipIndex},
    {"Floating", iv::FloatingTipIndex},
    {"FuelBarrel", iv::FuelBarrelTipIndex},
    {"RemoteControl", iv::RemoteControlTipIndex},
    {"FastMo", iv::FastMoTipIndex},
    {"ControlList", iv::ControlListTipIndex},
};

class TipEnablingTest : public UiTest {
 protected:
  TipEnablingTest() {
    Run(qsl_Object_oTips_Create_0, {}, tips_);
    Global(gv::Player) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Mission) = oNoone;
    Global(gv::PlayerFactionIndex) = 2;
    On(camera_->id, bv::x) = 720;
    On(camera_->id, bv::y) = 450;
    On(camera_->id, iv::Object) = oNoone;
    On(camera_->id, iv::MinimumNormalZoom) = 0.5;  // zoom 1 is not the map
    On(controls_->id, iv::GamepadMode) = 0;
  }
  double Key(InstanceSlot key) { return On(tips_->id, key).Real(); }
  bool Enabled(InstanceSlot key) { return On(tips_->id, iv::TipEnabled)[Key(key)].Real() == 1; }
  void Pass(int times = 1) {
    for (int i = 0; i < times; ++i) Run(qsl_Script_SetTipsEnabledStatus, {}, tips_);
  }
  // The tips the pass left enabled, by name; the four it never writes are left ou
  std::vector<std::string> EnabledTips() {
    std::vector<std::string> names;
    for (const NamedKey& k : kKeys) {
      const std::string name = k.name;
      if (name == "Pan" || name == "MissionSelect" || name == "ControlList") continue;
      if (Enabled(k.key)) names.push_back(name);
    }
    return names;
  }
  CInstance* Pod() {
    CInstance* pod = Make(oPlayerShip, 720, 450);
    Global(gv::PlayerShip) = pod->id;
    made_.push_back(pod);
    On(pod->id, iv::HeatSensorOnScreen) = 0;
    On(pod->id, iv::NearestStation) = oNoone;
    return pod;
  }
  // The player in a state, with the items given (the first held), aboard a ship unless adrif
  CInstance* Player(const char* state, std::vector<int32_t> items = {}, bool aboard = true) {
    CInstance* player = Make(oPlayer, 720, 450);
    Global(gv::Player) = player->id;
    made_.push_back(player);
    On(player->id, iv::State) = state;
    On(player->id, iv::Parent) = aboard ? Make(oShip)->id : player->id;
    On(player->id, iv::Controlling) = oNoone;
    On(player->id, iv::Bleeding) = 0;
    On(player->id, iv::InventorySelection) = 0;
    On(player->id, iv::InventoryCount) = static_cast<double>(items.size());
    On(player->id, iv::Inventory)[0] = oNoone;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) On(player->id, iv::Inventory)[i] = Make(items[i])->id;
    return player;
  }
  void Controlling(CInstance* player, CInstance* thing) { On(player->id, iv::Controlling) = thing->id; }
  void CameraOn(double followed) { On(camera_->id, iv::Object) = followed; }
  std::vector<CInstance*> made_;  // the players and pods, gone before the next case
};

TEST_F(TipEnablingTest, EachSituationEnablesItsTips) {
  using Names = std::vector<std::string>;
  const struct {
    const char* what;
    std::function<void()> set;
    Names enabled;
  } cases[] = {
      {"nothing to see", [] {}, {}},
      {"the pod in view", [this] { CameraOn(oPlayerShip); }, {"Zoom", "MaxThrust"}},
      {"a tall view without a gamepad",
       [this] {
         TheUiWorld().viewHeight = 3001;
         CameraOn(oPlayerShip);
       },
       {"Thrust", "Zoom", "MaxThrust"}},
      {"a tall view with a gamepad",
       [this] {
         TheUiWorld().viewHeight = 3001;
         On(controls_->id, iv::GamepadMode) = 1;
         CameraOn(oPlayerShip);
       },
       {"Zoom", "MaxThrust"}},
      {"piloting on a mission, long played",
       [this] {
         CInstance* pod = Pod();
         Controlling(Player("Controlling", {}, false), pod);
         Global(gv::Mission) = Make(oMission)->id;
         On(tips_->id, iv::SecondsPlayed) = 401;
         CameraOn(oPlayerShip);
       },
       {"Scan", "Stop", "Zoom", "ObjectiveArrow", "MaxThrust", "Eject"}},
      {"piloting in the map, bleeding",
       [this] {
         CInstance* pod = Pod();
         CInstance* player = Player("Controlling", {}, false);
         Controlling(player, pod);
         On(player->id, iv::Bleeding) = 1;
         On(camera_->id, iv::CurrentZoom) = 0.4;
         CameraOn(oPlayerShip);
       },
       {"Scan", "Stop", "FastMo"}},
      {"the pod in view in the map", [this] {
         On(camera_->id, iv::CurrentZoom) = 0.4;
         CameraOn(oPlayerShip);
       }, {"Zoom", "Autopilot", "MaxThrust"}},
      {"carried off", [this] { CameraOn(Player("Carried", {oGun, oGun, oGun})->id); },
       {"Carried"}},
      {"knocked out, the pod waiting",
       [this] {
         Pod();
         On(tips_->id, iv::SecondsPlayed) = 201;
         CameraOn(Player("Unconscious")->id);
       },
       {"Carried", "RemoteControl"}},
      {"on foot with three items, a gun in hand",
       [this] { CameraOn(Player("Free", {oGun, oWrench, oGrenade})->id); },
       {"WalkControls", "ThrowControls", "SlowMo", "Shooting", "Inventory"}},
      {"on foot with two items", [this] { CameraOn(Player("Free", {oWrench, oGun})->id); },
       {"WalkControls", "ThrowControls", "SlowMo"}},
      {"aboard but the camera elsewhere, a gun in hand", [this] { Player("Free", {oGun}); },
       {"Floating"}},
      {"floating with a gun, the pod out there",
       [this] {
         Pod();
         CameraOn(Player("Floating", {oGun}, false)->id);
       },
       {"Floating", "RemoteControl"}},
      {"at a door computer",
       [this] {
         CInstance* player = Player("Controlling");
         Controlling(player, Make(oComputerModule, 5000, 5000));
         CameraOn(player->id);
       },
       {"DoorComputerControl", "WalkControls"}},
      {"choosing a character", [this] { SetMenu(iv::Mode, "Character Select"); },
       {"CharacterSelect"}},
      {"a heat sensor in sight",
       [this] { On(Pod()->id, iv::HeatSensorOnScreen) = 1; }, {"HeatSensor"}},
      {"an empty pod trying to dock",
       [this] { On(tips_->id, iv::EmptyPodTryingToDock) = 1; }, {"EmptyPodDocking"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TheUiWorld().viewHeight = 900;
    c.set();
    Pass();
    EXPECT_EQ(EnabledTips(), c.enabled);
    // The three tips it never writes keep their set-up flag.
    EXPECT_TRUE(Enabled(iv::PanTipIndex) && Enabled(iv::MissionSelectTipIndex) && Enabled(iv::ControlListTipIndex));
    EXPECT_EQ(On(tips_->id, iv::EmptyPodTryingToDock).Real(), 0);  // asked once, then forgotten
    // The next case starts from nothing.
    for (CInstance* made : made_) host_.Destroy(made);
    made_.clear();
    Global(gv::Player) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    Global(gv::Mission) = oNoone;
    On(tips_->id, iv::SecondsPlayed) = 0;
    On(camera_->id, iv::CurrentZoom) = 1;
    On(controls_->id, iv::GamepadMode) = 0;
    SetMenu(iv::Mode, "Game");
    CameraOn(oNoone);
  }
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TipEnablingTest, OneOnScreenCheckRunsAStepInRotationAndTheOthersKeepTheirLastAnswer) {
  CInstance* player = Player("Free");
  CameraOn(player->id);
  CInstance* keycard = Make(oKeycard, 720 + 5000, 500);
  // On foot nine checks are asked for (guard twice, computer, two upgrades, keycard, objective
  // loot and guard, fuel barrel): ten steps a round, the first of which performs none.
  Pass();
  EXPECT_EQ(On(tips_->id, iv::CheckIndex).Real(), 10);
  EXPECT_EQ(On(tips_->id, iv::CheckToDoThisFrame).Real(), 1);
  EXPECT_TRUE(Enabled(iv::KeycardLootTipIndex));  // set-up's flag stands until the tip's turn
  Pass(9);
  EXPECT_FALSE(Enabled(iv::KeycardLootTipIndex));
  EXPECT_EQ(On(tips_->id, iv::CheckToDoThisFrame).Real(), 0);
  On(keycard->id, bv::x) = 800;  // now on screen
  Pass(6);
  EXPECT_FALSE(Enabled(iv::KeycardLootTipIndex));  // its check, the sixth, is not done yet
  Pass();
  EXPECT_TRUE(Enabled(iv::KeycardLootTipIndex));
  // Gone from the screen, the tip stays enabled until its turn comes round again.
  On(keycard->id, bv::x) = 720 + 5000;
  Pass(9);
  EXPECT_TRUE(Enabled(iv::KeycardLootTipIndex));
  EXPECT_EQ(On(tips_->id, iv::CheckToDoThisFrame).Real(), 6);
  Pass();
  EXPECT_FALSE(Enabled(iv::KeycardLootTipIndex));
  EXPECT_EQ(On(tips_->id, iv::CheckToDoThisFrame).Real(), 7);
  // Off foot the checks are not asked for: the rotation is shorter and wraps.
  On(player->id, iv::State) = "Carried";
  Pass();
  EXPECT_EQ(On(tips_->id, iv::CheckIndex).Real(), 1);
  EXPECT_EQ(On(tips_->id, iv::CheckToDoThisFrame).Real(), 0);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TipEnablingTest, OnlyTheNearestInstanceCountsAndAPriorityZeroCheckAnswersNo) {
  CameraOn(Player("Free")->id);
  Pass(10);  // a round: every check done once
  Make(oLootThruster, 720 + 3000, 450);  // nearest to the camera would be this one, but it is off screen
  Make(oLootThruster, 720 + 3500, 450);
  Pass(10);
  EXPECT_FALSE(Enabled(iv::ThrusterUpgradeTipIndex));
  Make(oLootThruster, 700, 450);
  Pass(10);
  EXPECT_TRUE(Enabled(iv::ThrusterUpgradeTipIndex));
  // A farther one on screen does not count when the nearest is off it.
  Make(oLootCoolant, 720 + 600, 450);
  Make(oLootCoolant, 720, 450 + 460);  // nearer, below the screen
  Pass(10);
  EXPECT_FALSE(Enabled(iv::CoolantUpgradeTipIndex));
  // With its priority 0 the tip's check answers no, whatever is on screen.
  On(tips_->id, iv::TipPriority)[Key(iv::ThrusterUpgradeTipIndex)] = 0;
  Pass(10);
  EXPECT_FALSE(Enabled(iv::ThrusterUpgradeTipIndex));
}

TEST_F(TipEnablingTest, TheNearestStationEnablesTheFriendlyOrTheEnemyTipNeverBoth) {
  CInstance* pod = Pod();
  CInstance* station = Make(oStation, 900, 450);
  CameraOn(oPlayerShip);
  const struct {
    const char* what;
    double faction;
    bool near;
    bool friendly, enemy;
  } cases[] = {
      {"the player's own", 2, true, true, false},
      {"another faction's", 4, true, false, true},
      {"no nearest station", 2, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    On(station->id, iv::FactionIndex) = c.faction;
    On(pod->id, iv::NearestStation) = c.near ? station->id : oNoone;
    for (int i = 0; i < 4; ++i) {  // a round of the rotation: the station's check and one more
      Pass();
      EXPECT_FALSE(Enabled(iv::FriendlyStationTipIndex) && Enabled(iv::EnemyStationTipIndex));
    }
    EXPECT_EQ(Enabled(iv::FriendlyStationTipIndex), c.friendly);
    EXPECT_EQ(Enabled(iv::EnemyStationTipIndex), c.enemy);
  }
  // Without the pod neither.
  host_.Destroy(pod);
  Pass();
  EXPECT_FALSE(Enabled(iv::FriendlyStationTipIndex) || Enabled(iv::EnemyStationTipIndex));
}

TEST_F(TipEnablingTest, LearningIsReportedFromAnywhereWithoutABound) {
  const double thrust = Key(iv::ThrustTipIndex);
  EXPECT_EQ(Run(qsl_Script_TipCompleted, {thrust}).Real(), 0);
  Run(qsl_Script_ProgressTip, {thrust, 99.9});  // from the runner's instance, not the tips
  EXPECT_NEAR(On(tips_->id, iv::TipProgress)[thrust].Real(), 99.9, 1e-12);
  EXPECT_EQ(Run(qsl_Script_TipCompleted, {thrust}).Real(), 0);
  Run(qsl_Script_ProgressTip, {thrust, 0.1 - 1e-12});  // within the tolerance of 100
  EXPECT_EQ(Run(qsl_Script_TipCompleted, {thrust}).Real(), 1);
  Run(qsl_Script_ProgressTip, {thrust, 850});
  EXPECT_NEAR(On(tips_->id, iv::TipProgress)[thrust].Real(), 950, 1e-9);  // nothing clamps it
  EXPECT_EQ(Run(qsl_Script_TipCompleted, {thrust}).Real(), 1);
  // Dismissing sets exactly 100, also over more.
  const double zoom = Key(iv::ZoomTipIndex);
  Run(qsl_Script_DismissTip, {zoom});
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[zoom].Real(), 100);
  Run(qsl_Script_DismissTip, {thrust});
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[thrust].Real(), 100);
  // A retired key names the no-tip entry: only that entry changes.
  Run(qsl_Script_DismissTip, {Key(iv::DockingTipIndex)});
  Run(qsl_Script_ProgressTip, {Key(iv::BridgeControlTipIndex), 30});
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[0].Real(), 130);
  for (int i = 1; i < 37; ++i)
    if (i != thrust && i != zoom) {
      EXPECT_EQ(On(tips_->id, iv::TipProgress)[i].Real(), 0) << i;
    }
}

}  // namespace
