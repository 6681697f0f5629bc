// The inventory screen's right column below the mission area while nothing is browsed, on the
// played character aboard a generated ship: "Things you can do here" (the use and kill rows, the
// things in reach, practice mode's rows, remote control of the pod, remote grenades, the collision
// sensor and the header that goes in last), the lifetime statistics, the tip box, the column's
// scrolling and leaving the screen by a movement key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/missions/board_scene.h"
#include "game/support/station_interior_fixture.h"
#include "game/support/game_fixture.h"
#include "game/ui/inventory/inventory_panel.h"
#include "inventory_panel_fixture.h"
#include "object/instance_id_map.h"
#include "support/variable_override.h"

using namespace game;
using Painted = board_scene::Drawn;

namespace things_to_do_test {

// With nothing above the section: the column's top, its margin and the section's own margin give
// the header's y; the first row follows a header's height below it.
constexpr double kHeaderY = 40, kFirstRowY = 77, kPitch = 50;

class ThingsToDoTest : public InventoryPanelTest {
 protected:
  ThingsToDoTest() {
    Global(gv::Mission) = oNoone;
    On(id_, iv::PersonalMission) = oNoone;
    On(id_, iv::ShowUsePrompt) = 0;
    On(id_, iv::UseObject) = oNoone;
    On(id_, iv::NearbyHandleCount) = 0;
    // Not free to take the pod: no remote-control row unless a test asks for one.
    On(id_, iv::State) = "Hacking";
    Global(gv::PlayerShip) = oNoone;
    SetTutorialStep(host_, 0);
  }
  // A current mission with nothing counted yet.
  Value Mission(const char* type) {
    Value mission = Make(oMission)->id;
    On(mission, iv::Type) = type;
    On(mission, iv::Description) = "The job";
    On(mission, iv::Ship) = oNoone;
    for (InstanceSlot slot : {iv::Kills, iv::Knockouts, iv::LivingWitnesses, iv::Alarms, iv::TimesInjured, iv::Pay,
                              iv::Bonus, iv::NonTargetKills, iv::NonTargetKnockouts, iv::NoKillsClause,
                              iv::NoKnockoutsClause, iv::NoLivingWitnessesClause, iv::NoAlarmsClause})
      On(mission, slot) = 0;
    return mission;
  }
  Value Handle(const char* tip, const Value& owner) {
    Value handle = Make(oUseHandle)->id;
    On(handle, iv::UseTip) = tip;
    On(handle, iv::InteriorTip) = tip;
    On(handle, iv::MyObject) = owner;
    On(owner, iv::UseHandle) = handle;
    return handle;
  }
  // A usable thing aboard beside the character, with a handle of its own.
  Value Thing(const char* tip) {
    Value thing = Make(oLootBox)->id;
    On(thing, iv::Parent) = ship_->id;
    On(thing, iv::Fore) = Get(iv::Fore);
    On(thing, iv::Starboard) = Get(iv::Starboard);
    Handle(tip, thing);
    return thing;
  }
  void InReach(const Value& thing) {
    const int n = static_cast<int>(Get(iv::NearbyHandleCount));
    On(id_, iv::NearbyHandles)[n] = On(thing, iv::UseHandle);
    On(id_, iv::NearbyHandleCount) = n + 1;
  }
  void Prompt(const Value& thing) {
    On(id_, iv::UseObject) = thing;
    On(id_, iv::ShowUsePrompt) = 1;
  }
  // The y of each drawn text, in drawing order, of those given.
  static double YOf(const std::vector<Painted>& drawn, const std::string& text) {
    for (const Painted& d : drawn)
      if (d.kind == Painted::kText && d.text == text) return d.y1;
    return -1;
  }
  static int CountOf(const std::vector<Painted>& drawn, const std::string& text) {
    int n = 0;
    for (const Painted& d : drawn) n += d.kind == Painted::kText && d.text == text;
    return n;
  }
  std::vector<Painted> Open() {
    OpenScreen();
    return Draw();
  }
  double EndY() { return Get(iv::InteractiblesY); }
};

// The use row, the kill row beside it for a downed guard, and when the kill is held back.
TEST_F(ThingsToDoTest, AGuardUnderThePromptIsOfferedToBeKilledUnlessTheMissionNeedsItAlive) {
  struct Case {
    const char* what;
    const char* state;
    double dead;
    const char* missionType;  // nullptr: no mission
    bool objective;
    bool killRow;
  };
  const Case cases[] = {
      {"down, no mission", "Down", 0, nullptr, false, true},
      {"rescue target", "Down", 0, "Rescue", true, false},
      {"capture target", "Down", 0, "Capture", true, false},
      {"assassination target", "Down", 0, "Assassinate", true, true},
      {"steal, another guard", "Down", 0, "Rescue", false, true},
      {"dead", "Down", 1, nullptr, false, false},
      {"patrolling", "Patrol", 0, nullptr, false, false},
  };
  for (const Case& c : cases) {
    Value guard = GuardAt(Get(iv::Fore), Get(iv::Starboard), c.state);
    On(guard, iv::Name) = "Bob";
    On(guard, iv::Dead) = c.dead;
    Handle("Search Bob", guard);
    Prompt(guard);
    Global(gv::Mission) = c.missionType ? Mission(c.missionType) : Value(oNoone);
    Global(gv::Objective) = c.objective ? guard : Value(oNoone);
    const std::vector<Painted> drawn = Open();
    // Below a mission's ratings the rows start lower: measure from the use row.
    const double useY = YOf(drawn, "Search Bob");
    ASSERT_GT(useY, 0) << c.what;
    EXPECT_EQ(YOf(drawn, "Kill Bob") > 0, c.killRow) << c.what;
    if (c.killRow) { EXPECT_EQ(YOf(drawn, "Kill Bob"), useY + kPitch) << c.what; }
    // Neither row counts for the header.
    EXPECT_FALSE(Shows(drawn, "Things you can do here")) << c.what;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(ThingsToDoTest, AClickOnTheKillRowKillsTheGuardAndKeepsTheScreenOpen) {
  Value guard = GuardAt(Get(iv::Fore), Get(iv::Starboard), "Down");
  On(guard, iv::Name) = "Bob";
  On(guard, iv::Dead) = 0;
  Handle("Search Bob", guard);
  Prompt(guard);
  Open();
  PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY + kPitch);
  Draw({}, {kAttack});
  EXPECT_EQ(Value(On(guard, iv::Dead)).Real(), 1);
  EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Inventory");
  EXPECT_FALSE(Shows(Draw(), "Kill Bob"));
}

// A click on a thing in reach (not an item) uses it and leaves the screen for play.
TEST_F(ThingsToDoTest, AClickOnAThingInReachUsesItAndLeavesTheScreen) {
  Value terminal = Make(oPracticeTerminal)->id;
  On(terminal, iv::Parent) = ship_->id;
  On(terminal, iv::Fore) = Get(iv::Fore);
  On(terminal, iv::Starboard) = Get(iv::Starboard);
  On(terminal, iv::Activate) = false;
  Handle("Practice", terminal);
  InReach(terminal);
  Open();
  EXPECT_EQ(Value(On(terminal, iv::Activate)).Real(), 0);
  PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY);
  Draw({}, {kAttack});
  EXPECT_EQ(Value(On(terminal, iv::Activate)).Real(), 1);
  EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Game");
}

// The things in reach: one row each below the use row, skipping the prompted thing, what is gone
// or out of touch, and whatever would start below the column's lower limit.
TEST_F(ThingsToDoTest, ThingsInReachAreListedDownToTheLimitAndBringTheHeader) {
  Value prompted = Thing("Open door");
  Prompt(prompted);
  InReach(prompted);
  Value gone = Thing("Gone");
  InReach(gone);
  host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(Value(On(gone, iv::UseHandle)).Real())));
  Value elsewhere = Thing("Far side");
  On(elsewhere, iv::Parent) = elsewhere;
  InReach(elsewhere);
  std::vector<std::string> tips;
  for (int i = 0; i < 14; ++i) {
    tips.push_back("Thing " + std::to_string(i));
    InReach(Thing(tips.back().c_str()));
  }
  const std::vector<Painted> drawn = Open();
  EXPECT_EQ(YOf(drawn, "Open door"), kFirstRowY);
  EXPECT_EQ(CountOf(drawn, "Open door"), 1);
  EXPECT_FALSE(Shows(drawn, "Gone"));
  EXPECT_FALSE(Shows(drawn, "Far side"));
  // Rows start while above the port's height less a row (720 - 50): from 127, eleven fit.
  for (int i = 0; i < 14; ++i) {
    const double y = kFirstRowY + kPitch * (i + 1);
    if (y < 670) EXPECT_EQ(YOf(drawn, tips[i]), y) << tips[i];
    else EXPECT_FALSE(Shows(drawn, tips[i])) << tips[i];
  }
  EXPECT_EQ(YOf(drawn, "Things you can do here"), kHeaderY);
  // Without the prompt the door is one of the things in reach.
  On(id_, iv::ShowUsePrompt) = 0;
  const std::vector<Painted> unprompted = Draw();
  EXPECT_EQ(YOf(unprompted, "Open door"), kFirstRowY);
  EXPECT_EQ(YOf(unprompted, tips[0]), kFirstRowY + kPitch);
}

// The lower limit itself: a row that would start exactly on it (the port's height less a row,
// 670) is left out; one a pixel above it is listed. The column is scrolled to put the row there.
TEST_F(ThingsToDoTest, ARowStartingOnTheLowerLimitIsLeftOut) {
  std::vector<std::string> tips;
  for (int i = 0; i < 13; ++i) {
    tips.push_back("Thing " + std::to_string(i));
    InReach(Thing(tips.back().c_str()));
  }
  // Unscrolled, the last of the thirteen would start at 77 + 12 rows = 677.
  for (const auto& [scroll, listed] : {std::pair{-7.0, false}, {-8.0, true}}) {
    SCOPED_TRACE(scroll);
    OpenScreen();
    On(id_, iv::InventoryScrollY) = scroll;
    const std::vector<Painted> drawn = Draw();
    EXPECT_EQ(YOf(drawn, tips[11]), kFirstRowY + 11 * kPitch + scroll);
    EXPECT_EQ(Shows(drawn, tips[12]), listed);
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(ThingsToDoTest, NothingListedLeavesNoHeaderButKeepsItsRoom) {
  const std::vector<Painted> drawn = Open();
  EXPECT_FALSE(Shows(drawn, "Things you can do here"));
  // The lifetime statistics' header follows the kept room directly.
  EXPECT_EQ(YOf(drawn, "Lifetime stats"), kFirstRowY);
}

// Practice mode's rows, Restart above Leave; one click runs the row it lands on and no other: a
// restart puts a new practising player in the played one's place, leaving gives the played one
// back from its file, no longer practising, and the screen closes either way.
TEST_F(ThingsToDoTest, OneClickRunsOnePracticeRowAndLeavesTheScreen) {
  // A standard run begun at a station's terminal: the played character saved, its ship generated
  // from what the game's start leaves (the player's own faction last, the tables its guards' kit
  // is bought from).
  Global(gv::PlayerFactionIndex) = 4;
  RerunStartSteps(PrepareNewLives);
  PrepareEmptyRoster(Make(oGalaxy), host_.SaveArea());
  Global(gv::EncodeSaves) = 1;
  On(id_, iv::Status) = "Active";
  On(id_, iv::PersonalMissionState) = 3;  // its own mission over: the file holds none
  On(On(id_, iv::Inventory)[0], iv::TextColour) = c_white;
  Global(gv::Player) = id_;
  Run(qsl_Script_SaveActivePlayer);
  On(oBlackBox, iv::BlackBoxCount) = 0;  // the docking is logged
  Value station = Make(oStation)->id;
  On(ship_->id, iv::MyStation) = station;
  Value terminal = Make(oPracticeTerminal)->id;
  On(terminal, iv::Parent) = ship_->id;
  struct Case {
    const char* what;
    double pointY;
    bool restarts, ends;
  };
  // The boxes meet 25 below the Restart row's centre: that line is Restart's bottom edge.
  const Case cases[] = {{"restart", kFirstRowY, true, false},
                        {"the line between", kFirstRowY + kPitch / 2, true, false},
                        {"leave", kFirstRowY + kPitch, false, true},
                        {"below both", kFirstRowY + kPitch * 2 + 30, false, false}};
  for (const Case& c : cases) {
    Forget();
    // The played character back as it was, aboard with no mission, followed by the camera.
    Global(gv::Player) = id_;
    Global(gv::Mission) = oNoone;
    Global(gv::PausedMission) = oNoone;
    Global(gv::PlayerShip) = oNoone;
    On(oCamera, iv::Object) = id_;
    On(id_, iv::DestroyMe) = 0;
    On(id_, iv::PracticeTerminal) = terminal;
    SetPractising(id_.Real(), true);
    On(id_, iv::PracticeScenarioName) = "";
    On(id_, iv::PracticeOriginalPlayerName) = "";
    On(id_, iv::PracticeDifficulty) = 8;
    const std::vector<Painted> drawn = Open();
    EXPECT_EQ(YOf(drawn, "Restart practice mode"), kFirstRowY);
    EXPECT_EQ(YOf(drawn, "Leave practice mode"), kFirstRowY + kPitch);
    EXPECT_EQ(YOf(drawn, "Things you can do here"), kHeaderY);
    PointAtGui(Get(iv::RightPanelX) + 100, c.pointY);
    const std::vector<Painted> clicked = Draw({}, {kAttack});
    const Value now = Global(gv::Player);
    const bool replaced = !(now == id_);
    EXPECT_EQ(replaced, c.restarts || c.ends) << c.what;
    EXPECT_EQ(On(id_, iv::DestroyMe).Real() > 0.5, c.restarts || c.ends) << c.what;
    if (c.restarts) {
      EXPECT_TRUE(Run(qsl_Script_PlayerInPracticeMode, {now}).Real() > 0.5) << c.what;
      EXPECT_EQ(On(now, iv::PracticeDifficulty).Real(), 8) << c.what;
    }
    if (c.ends) { EXPECT_FALSE(Run(qsl_Script_PlayerInPracticeMode, {now}).Real() > 0.5) << c.what; }
    const bool closed = c.restarts || c.ends;
    EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), closed ? "Game" : "Inventory") << c.what;
    // The frame of the click still draws both rows.
    EXPECT_TRUE(Shows(clicked, "Leave practice mode")) << c.what;
    PointAtGui(-50, -50);
    Global(gv::Player) = id_;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// The remote-control row's text, by what the camera follows, whether the character may take the
// pod, the pod and its capacity.
TEST_F(ThingsToDoTest, TheRemoteControlRowSaysWhoTakesThePod) {
  Value pod = Make(oPlayerShip)->id;
  struct Case {
    const char* what;
    const char* state;
    bool cameraOnPod, pod;
    double maxFuel;
    const char* text;
  };
  const Case cases[] = {
      {"free, full pod", "Free", false, true, 100, "Remote control your pod"},
      {"floating, repaired pod", "Floating", false, true, 70, "Remote control your pod (70%)"},
      {"three repairs", "Free", false, true, 10, "Remote control your pod (10%)"},
      {"no pod", "Free", false, false, 100, "Pod destroyed"},
      {"busy", "Hacking", false, true, 100, ""},
      {"flying it from afar", "Hacking", true, true, 70, "Stop remote controlling your pod"},
      {"flying a pod that is gone", "Free", true, false, 100, "Stop remote controlling your [Pod Destroyed]"},
  };
  for (const Case& c : cases) {
    On(id_, iv::State) = c.state;
    On(id_, iv::Controlling) = oNoone;
    On(pod, iv::SpecialPodType) = 0;
    On(pod, iv::MaxFuel) = c.maxFuel;
    Global(gv::PlayerShip) = c.pod ? pod : Value(oNoone);
    On(oCamera, iv::Object) = c.cameraOnPod ? Value(oPlayerShip) : id_;
    EXPECT_EQ(Value(inventory_panel::RemoteControlText()).Text(), c.text) << c.what;
    const std::vector<Painted> drawn = Open();
    if (*c.text) {
      EXPECT_EQ(YOf(drawn, c.text), kFirstRowY) << c.what;
      EXPECT_EQ(YOf(drawn, "Things you can do here"), kHeaderY) << c.what;
    } else {
      EXPECT_FALSE(Shows(drawn, "Things you can do here")) << c.what;
    }
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(ThingsToDoTest, TheTutorialHoldsTheRemoteControlRowBackUntilItsStep) {
  On(id_, iv::State) = "Free";
  if (!instance_exists(oTutorial)) Make(oTutorial);
  struct Case {
    double tutorial, step;
    bool row;
  };
  const Case cases[] = {{1, 30, false}, {1, 31, true}, {1, 40, true}, {0, 0, true}};
  for (const Case& c : cases) {
    SetTutorialStep(host_, c.tutorial ? c.step : 0);
    On(oTutorial, iv::RemoteControlY) = -1;
    const std::vector<Painted> drawn = Open();
    EXPECT_EQ(Shows(drawn, "Pod destroyed"), c.row) << c.step;
    EXPECT_EQ(Value(On(oTutorial, iv::RemoteControlY)).Real(), c.row ? kFirstRowY : -1) << c.step;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(ThingsToDoTest, AClickOnTheRemoteControlRowSwitchesToThePodAndLeaves) {
  On(id_, iv::State) = "Free";
  Value pod = Make(oPlayerShip)->id;
  On(pod, iv::SpecialPodType) = 0;
  On(pod, iv::MaxFuel) = 100;
  Global(gv::PlayerShip) = pod;
  struct Case {
    double podState;
    double cameraAfter;
    const char* update;
  };
  const Case cases[] = {{0, oPlayerShip, ""}, {2, -1, "Pod is in station docking bay. Unable to remote control."}};
  for (const Case& c : cases) {
    On(pod, iv::State) = c.podState;
    On(oCamera, iv::Object) = id_;
    On(oMenu, iv::UpdateText) = "";
    Open();
    PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY);
    Draw({}, {kAttack});
    const double after = c.cameraAfter < 0 ? id_.Real() : c.cameraAfter;
    EXPECT_EQ(Value(On(oCamera, iv::Object)).Real(), after) << c.podState;
    EXPECT_EQ(Value(On(oMenu, iv::UpdateText)).Text(), c.update) << c.podState;
    EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Game") << c.podState;
    PointAtGui(-50, -50);
  }
}

// Armed remote grenades with a use left are counted; a click signals every armed remote one.
TEST_F(ThingsToDoTest, TheRemoteGrenadesRowCountsAndDetonatesThem) {
  struct Grenade {
    double armed, uses;
    const char* trigger;
    bool signalled;
  };
  const Grenade grenades[] = {
      {1, 1, "Remote", true}, {1, 2, "Remote", true}, {1, 0, "Remote", true}, {0, 1, "Remote", false},
      {1, 1, "Timed", false}};
  std::vector<Value> made;
  for (const Grenade& g : grenades) {
    Value grenade = Make(oGrenade)->id;
    On(grenade, iv::Armed) = g.armed;
    On(grenade, iv::Uses) = g.uses;
    On(grenade, iv::Trigger) = g.trigger;
    On(grenade, iv::RemoteTriggerSignal) = 0;
    made.push_back(grenade);
  }
  const std::vector<Painted> drawn = Open();
  EXPECT_EQ(YOf(drawn, "Detonate Remote Grenades (2)"), kFirstRowY);
  EXPECT_EQ(YOf(drawn, "Things you can do here"), kHeaderY);
  PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY);
  Draw({}, {kAttack});
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(Value(On(made[i], iv::RemoteTriggerSignal)).Real(), grenades[i].signalled ? 1 : 0) << i;
  EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Game");
}

// One armed remote grenade is enough for the row, and the row takes its own pitch: the lifetime
// statistics' header follows below it and the gap that closes a listed section, never over it.
TEST_F(ThingsToDoTest, OneRemoteGrenadeBringsTheRow) {
  Value grenade = Make(oGrenade)->id;
  On(grenade, iv::Armed) = 1;
  On(grenade, iv::Uses) = 1;
  On(grenade, iv::Trigger) = "Remote";
  On(grenade, iv::RemoteTriggerSignal) = 0;
  const std::vector<Painted> drawn = Open();
  EXPECT_EQ(YOf(drawn, "Detonate Remote Grenades (1)"), kFirstRowY);
  EXPECT_EQ(YOf(drawn, "Lifetime stats"), kFirstRowY + kPitch + kPitch);
}

// Resting on the collision sensor fades the ship's grid in, up to full; the row takes no click,
// keeps the cursor and brings no header. A station's building has none.
TEST_F(ThingsToDoTest, TheCollisionSensorShowsTheGridWhileHovered) {
  On(ship_->id, iv::Station) = 0;
  On(oCamera, iv::SecondsToShowCollisionGrid) = 0;
  std::vector<Painted> drawn = Open();
  EXPECT_EQ(YOf(drawn, "Collision Sensor"), kFirstRowY);
  EXPECT_FALSE(Shows(drawn, "Things you can do here"));
  // The cursor stays: the statistics' header takes the row's y.
  EXPECT_EQ(YOf(drawn, "Lifetime stats"), kFirstRowY);
  EXPECT_EQ(Value(On(oCamera, iv::SecondsToShowCollisionGrid)).Real(), 0);
  PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY);
  drawn = Draw();
  EXPECT_TRUE(Shows(drawn, "Collision Sensor: on"));
  EXPECT_NEAR(Value(On(oCamera, iv::SecondsToShowCollisionGrid)).Real(), 2.0 / 60, 1e-9);
  for (int i = 0; i < 40; ++i) Draw({}, {kAttack});
  EXPECT_EQ(Value(On(oCamera, iv::SecondsToShowCollisionGrid)).Real(), 1);
  EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Inventory");
  On(ship_->id, iv::Station) = 1;
  EXPECT_FALSE(Shows(Draw(), "Collision Sensor"));
  EXPECT_FALSE(Shows(Draw(), "Collision Sensor: on"));
}

TEST_F(ThingsToDoTest, TheLifetimeStatisticsSumUpTheCareer) {
  On(ship_->id, iv::Station) = 1;
  struct Case {
    InstanceSlot slot;
    double value;
    const char* text;
  };
  const Case cases[] = {{iv::Kills, 4, "Kills: 4"},
                        {iv::Knockouts, 0, "Knockouts: 0"},
                        {iv::TimesInjured, 2, "Injuries suffered: 2"},
                        {iv::Alarms, 1, "Alarms: 1"},
                        {iv::LivingWitnesses, 3, "Living Witnesses: 3"},
                        {iv::MissionsCompleted, 3, "Missions Completed: 3/5"},
                        {iv::ClausesCompleted, 0, "Clauses Completed: 0/0"},
                        {iv::AveragePay, 812.75, "Average Pay: $812"}};
  On(id_, iv::MissionsTaken) = 5;
  On(id_, iv::ClausesTaken) = 0;
  for (const Case& c : cases) On(id_, c.slot) = c.value;
  const std::vector<Painted> drawn = Open();
  EXPECT_EQ(YOf(drawn, "Lifetime stats"), kFirstRowY);
  double last = kFirstRowY;
  for (const Case& c : cases) {
    const double y = YOf(drawn, c.text);
    EXPECT_GT(y, last) << c.text;
    last = y;
  }
  // A current mission, or a browsed counter, puts the block away.
  Global(gv::Mission) = Mission("Steal");
  EXPECT_FALSE(Shows(Draw(), "Lifetime stats"));
  Global(gv::Mission) = oNoone;
  On(id_, iv::BrowsingShop) = Make(oStash)->id;
  EXPECT_FALSE(Shows(Draw(), "Lifetime stats"));
}

// The tip box sits on the screen's foot when the column ends above it; a click shows the next tip,
// wrapping; the tutorial has none.
TEST_F(ThingsToDoTest, TheTipBoxFitsAboveTheFootAndStepsOnByAClick) {
  On(ship_->id, iv::Station) = 1;
  // Opening the screen moves on to the last tip.
  Global(gv::TipIndex) = 11;
  std::vector<Painted> drawn = Open();
  ASSERT_EQ(Value(Global(gv::TipIndex)).Real(), 12);
  const double tipY = YOf(drawn, "Tip!");
  ASSERT_GT(tipY, 0);
  const Painted* text = board_scene::Recording::Text(Value(Global(gv::Tips)[12]).Text());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->y1, tipY + 20);
  // A click outside the box changes nothing; on it, the next tip (wrapping to the first).
  PointAtGui(Get(iv::RightPanelX) + 100, tipY - 40);
  Draw({}, {kAttack});
  EXPECT_EQ(Value(Global(gv::TipIndex)).Real(), 12);
  PointAtGui(Get(iv::RightPanelX) + 100, tipY + 25);
  Draw({}, {kAttack});
  EXPECT_EQ(Value(Global(gv::TipIndex)).Real(), 0);
  PointAtGui(-50, -50);
  // In the tutorial: no tip and no row of room for it.
  const double withTip = (Draw(), EndY());
  SetTutorialStep(host_, kTutorialChosenStep);
  drawn = Draw();
  EXPECT_FALSE(Shows(drawn, "Tip!"));
  EXPECT_EQ(EndY(), withTip - kPitch);
}

// The tip box shows while the column ends no lower than the box's top: ending on it still shows
// it, a pixel lower leaves it out. The column is scrolled to end there.
TEST_F(ThingsToDoTest, TheTipBoxShowsWhileTheColumnEndsNoLowerThanItsTop) {
  On(ship_->id, iv::Station) = 1;
  Global(gv::TipIndex) = 3;
  Open();
  const double columnEnd = EndY() - kPitch;  // before the tip box's row of room
  const std::string tip = Value(Global(gv::Tips)[Value(Global(gv::TipIndex)).Int()]).Text();
  draw_set_font(fInventory);
  const double boxTop = 720 - (string_height_ext(tip, 20, 330).Real() + 20) - 30;
  for (const auto& [extra, shown] : {std::pair{0.0, true}, {1.0, false}}) {
    SCOPED_TRACE(extra);
    On(id_, iv::InventoryScrollY) = boxTop - columnEnd + extra;
    const std::vector<Painted> drawn = Draw();
    EXPECT_EQ(Shows(drawn, "Tip!"), shown);
    // The box scrolls with the column: its heading stands the scroll away from its resting place.
    if (shown) {
      const double scroll = boxTop - columnEnd + extra;
      ASSERT_NE(scroll, 0);
      EXPECT_EQ(YOf(drawn, "Tip!"), boxTop + scroll);
    }
  }
}

// A column taller than the screen scrolls down to its foot and no further, and no higher than its
// top; over it the zoom keys are the column's.
TEST_F(ThingsToDoTest, TheColumnScrollsWithinItsLimitsAndLocksTheZoomOverIt) {
  On(ship_->id, iv::Station) = 1;
  Value stash = Make(oStash)->id;
  On(id_, iv::BrowsingShop) = stash;
  On(id_, iv::StashCount) = 0;
  struct Case {
    int stashed;
    double scrollBefore, pointX;
    double scrollAfter;  // < -1e6: the most the column can scroll
    double lock;
  };
  constexpr double kMost = -1e9;
  const Case cases[] = {{0, -200, 1100, 0, 0},       {20, -1e5, 1100, kMost, 1}, {20, 300, 1100, 0, 1},
                        {20, -100, 1100, -100, 1},   {20, -100, 500, -100, 0}};
  for (const Case& c : cases) {
    On(id_, iv::StashCount) = 0;
    for (int i = 0; i < c.stashed; ++i) {
      Value item = Make(oFrazzler)->id;
      Describe(item, "Ball");
      On(item, iv::Traits)[0] = "Quiet";
      On(id_, iv::Stash)[i] = item;
      On(id_, iv::StashCount) = i + 1;
    }
    OpenScreen();
    On(id_, iv::BrowsingShop) = stash;
    PointAtGui(c.pointX, 10);
    On(id_, iv::InventoryScrollY) = c.scrollBefore;
    const std::vector<Painted> drawn = Draw();
    // A column that reaches the tip box's place, as it is scrolled, leaves the tip out.
    EXPECT_EQ(Shows(drawn, "Tip!"), c.stashed == 0 || c.scrollBefore < -1000) << c.stashed << " " << c.scrollBefore;
    const double unscrolledEnd = EndY() - c.scrollBefore;
    const double most = unscrolledEnd - 720;
    const double expected = c.scrollAfter == kMost ? -most : c.scrollAfter;
    EXPECT_EQ(Get(iv::InventoryScrollY), expected) << c.stashed << " " << c.scrollBefore;
    EXPECT_EQ(Value(On(oMenu, iv::InventoryScrollLock)).Real(), c.lock) << c.stashed << " " << c.pointX;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// A column exactly as tall as the screen, or shorter, has nothing to scroll and leaves the zoom
// keys alone under the pointer; one pixel taller takes them.
TEST_F(ThingsToDoTest, AColumnAsTallAsTheScreenLeavesTheZoomKeysAlone) {
  On(ship_->id, iv::Station) = 1;
  Value stash = Make(oStash)->id;
  On(id_, iv::StashCount) = 0;
  for (int i = 0; i < 20; ++i) {
    Value item = Make(oFrazzler)->id;
    Describe(item, "Ball");
    On(id_, iv::Stash)[i] = item;
    On(id_, iv::StashCount) = i + 1;
  }
  OpenScreen();
  On(id_, iv::BrowsingShop) = stash;
  PointAtGui(1100, 10);
  On(id_, iv::InventoryScrollY) = 0;
  Draw();
  const double end = EndY();
  const struct {
    double port, lock;
  } cases[] = {{end, 0}, {end + 1, 0}, {end - 1, 1}};
  for (const auto& c : cases) {
    VariableOverride port("view_hport", c.port);
    On(id_, iv::InventoryScrollY) = 0;
    Draw();
    ASSERT_EQ(EndY(), end) << c.port;
    EXPECT_EQ(Value(On(oMenu, iv::InventoryScrollLock)).Real(), c.lock) << c.port - end;
  }
}

// A pod docked aboard a ship (state 1) is pushed off at 500 as the row hands it the controls,
// straight back from where it points; one flying (state 0) is not pushed.
TEST_F(ThingsToDoTest, TheRemoteControlRowUndocksADockedPodAt500) {
  On(id_, iv::State) = "Free";
  for (double state : {1.0, 0.0}) {
    SCOPED_TRACE(state);
    CInstance* made = Make(oPlayerShip);
    Value pod = made->id;
    On(pod, iv::SpecialPodType) = 0;
    On(pod, iv::MaxFuel) = 100;
    On(pod, iv::State) = state;
    On(pod, iv::Parent) = ship_->id;
    On(pod, iv::xSpeed) = 0;
    On(pod, iv::ySpeed) = 0;
    On(pod, iv::Leaving) = 0;
    // Its outline on the ship's grids, cleared as it leaves.
    On(pod, iv::AftMost) = -10;
    On(pod, iv::PortMost) = -10;
    On(pod, iv::ForeMost) = 10;
    On(pod, iv::StarboardMost) = 10;
    On(pod, iv::MyAirlock) = oNoone;
    On(pod, iv::Name) = "Pod";
    On(ship_->id, iv::xSpeed) = 0;
    On(ship_->id, iv::ySpeed) = 0;
    Do(qsl_Script_AddToParentsContents, {pod});
    made->image_angle = 30;
    Global(gv::PlayerShip) = pod;
    On(oCamera, iv::Object) = id_;
    Open();
    PointAtGui(Get(iv::RightPanelX) + 100, kFirstRowY);
    Draw({}, {kAttack});
    const double vx = Value(On(pod, iv::xSpeed)).Real(), vy = Value(On(pod, iv::ySpeed)).Real();
    if (state == 1) {
      EXPECT_NEAR(std::hypot(vx, vy), 500, 1e-3);
      EXPECT_NEAR(vx, 500 * std::cos((30 + 180) * M_PI / 180), 1e-3);
      EXPECT_EQ(Value(On(pod, iv::Leaving)).Real(), 1);
    } else {
      EXPECT_EQ(vx, 0);
      EXPECT_EQ(vy, 0);
    }
    PointAtGui(-50, -50);
    host_.Destroy(made);
  }
}

// A practice scenario's mission has no heading: the column leaves 300 pixels of room in its place.
TEST_F(ThingsToDoTest, APracticeScenariosMissionLeavesRoomInsteadOfItsHeading) {
  Practising(true);
  Global(gv::Mission) = Mission("Steal");
  On(id_, iv::PracticeScenarioName) = "Drill";
  const std::vector<Painted> drawn = Open();
  EXPECT_FALSE(Shows(drawn, "Mission"));
  EXPECT_EQ(YOf(drawn, "Restart practice mode"), kFirstRowY + 300);
  EXPECT_EQ(YOf(drawn, "Things you can do here"), kHeaderY + 300);
  Global(gv::Mission) = oNoone;
}

// Every text with the filled box drawn last before it: the rating rows and the tip box are a box
// and then their text.
struct BoxedText {
  double top = -1, bottom = -1, left = -1, right = -1, y = -1, width = -1, separation = -1;
};
BoxedText BoxedTextOf(const std::string& text) {
  BoxedText found, box;
  for (const Painted& d : board_scene::Recording::Calls()) {
    if (d.kind == Painted::kBox && !d.outline) box = {d.y1, d.y2, d.x1, d.x2};
    if (d.kind == Painted::kText && d.text == text && found.y < 0) {
      found = box;
      found.y = d.y1;
      found.width = d.width;
      found.separation = d.separation;
    }
  }
  return found;
}

// The statistics rows stand under their heading, half a row up: each row's box from the running
// y, its text on the box's rounded middle, the next box one pixel short of this one's foot; a row
// of room follows the block, and the tip box's row after it.
TEST_F(ThingsToDoTest, TheLifetimeStatisticsRowsFollowOneAnother) {
  On(ship_->id, iv::Station) = 1;
  On(id_, iv::Kills) = 4;
  On(id_, iv::Knockouts) = 0;
  On(id_, iv::TimesInjured) = 2;
  On(id_, iv::Alarms) = 1;
  On(id_, iv::LivingWitnesses) = 3;
  On(id_, iv::MissionsCompleted) = 3;
  On(id_, iv::MissionsTaken) = 5;
  On(id_, iv::ClausesCompleted) = 0;
  On(id_, iv::ClausesTaken) = 0;
  On(id_, iv::AveragePay) = 812.75;
  Open();
  const char* rows[] = {"Kills: 4",         "Knockouts: 0", "Injuries suffered: 2", "Alarms: 1", "Living Witnesses: 3",
                        "Missions Completed: 3/5", "Clauses Completed: 0/0", "Average Pay: $812"};
  double top = kFirstRowY + 37 - kPitch / 2;
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const BoxedText b = BoxedTextOf(row);
    const double half = std::round((b.bottom - b.top) / 2);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.left, Get(iv::RightPanelX));
    EXPECT_EQ(b.right, Get(iv::RightPanelX) + 350);
    EXPECT_EQ(b.y, top + half);
    top += 2 * half - 1;
  }
  EXPECT_EQ(EndY(), top + kPitch + kPitch);
}

// The tip box rests its foot 30 pixels (three margins) above the screen's bottom and 10 below the
// heading's line, as high as its text measured at the panel's width less two margins with lines
// 20 apart, and two margins more; the text one margin below the box's top.
TEST_F(ThingsToDoTest, TheTipBoxStandsThreeMarginsAboveTheFoot) {
  On(ship_->id, iv::Station) = 1;
  Global(gv::TipIndex) = 3;
  Open();
  const std::string tip = Value(Global(gv::Tips)[4]).Text();
  const double heading = YOf(board_scene::Recording::Calls(), "Tip!");
  const BoxedText text = BoxedTextOf(tip);
  const double height = text.bottom - text.top;
  EXPECT_EQ(text.width, 330);
  EXPECT_EQ(text.separation, 20);
  EXPECT_EQ(height, string_height_ext(tip, 20, 330).Real() + 20);
  EXPECT_EQ(heading, 720 - height - 30);
  EXPECT_EQ(text.top, heading + 10);
  EXPECT_EQ(text.bottom, 720 - 30 + 10);
  EXPECT_EQ(text.y, heading + 20);
  EXPECT_EQ(text.left, Get(iv::RightPanelX));
}

TEST_F(ThingsToDoTest, AMovementKeyLeavesTheScreen) {
  for (int32_t key : {kUp, kDown, kLeft, kRight}) {
    Open();
    Draw({key});
    EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Game") << key;
  }
}

}  // namespace things_to_do_test
