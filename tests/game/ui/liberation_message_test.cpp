// The liberation report, the last-station warning and the new-client page: deaf while they slide
// in, closing on the menu's click or Escape, and giving back the mode from before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "instance_create_stand_in.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// Fixture with one station, one player and the menu in "Inventory". Nothing here runs by itself: a
// test makes a message, moves the clock with Wait or Press, then reads the menu, the instances or
// the drawn boxes. The creation hook sends instances made by the scripts through Spawn, so that a
// page opened by a closing report is a working one.
class LiberationMessageTest : public UiTest {
 public:
  // The page a report creates, with its create event run as the runtime runs it.
  double Spawn(int32_t object, double x, double y) {
    CInstance* made = Make(object, static_cast<float>(x), static_cast<float>(y));
    // Only the client page gets a create event here. Any other object the scripts create comes
    // back just as Make leaves it, so a test can't count on fields that its create event would
    // set.
    if (object == oClientUnlockMessage) Run(qsl_Object_oClientUnlockMessage_Create_0, {}, made);
    return made->id;
  }

 protected:
  LiberationMessageTest() {
    // This must be set before any message is created, because the create event keeps the current
    // mode and closing gives that one back.
    SetMenu(iv::Mode, "Inventory");
    RemakeStartSet(gv::DeactivatedInstances);
    Global(gv::TrailerMode) = 0;
    Global(gv::CurrencyMultiplier) = 10;
    // With the multiplier of 10 above, a station boost of 20 gives 20 x 10 = 200 for starting
    // funds and 200 x 5 = 1000 acquired, the two sums the report test expects.
    Global(gv::EconomyBoostWindfallMultiplier) = 5;
    station_ = Make(oStation);
    On(station_->id, iv::Name) = "Free Haven";
    On(station_->id, iv::FactionIndex) = 2;
    On(station_->id, iv::EconomyBoost) = 0;
    On(galaxy_->id, iv::LiberationStationsCount) = 0;
    player_ = Make(oPlayer);
    On(player_->id, iv::Name) = "Tessa Vale";
    Global(gv::Player) = player_->id;
    // No object to unlock, a boost of 0 and no liberation stations keep the optional boxes out of
    // the report, until a test turns them on.
    On(station_->id, iv::ObjectToUnlock) = oNoone;
    On(galaxy_->id, iv::StationCount) = 0;
    Run(qsl_Script_InitialiseEnums);
    // A fallback for when the script above leaves no number. HoldStations stamps this index on the
    // stations it makes, so it has to be a number by then.
    if (!Value(Global(gv::PlayerFactionIndex)).IsNumber()) Global(gv::PlayerFactionIndex) = 4;
  }
  // The player's faction holds this many stations of the galaxy's list.
  void HoldStations(int n) {
    // Starting again from zero makes each call replace the list: HoldStations(5) followed by
    // HoldStations(9) leaves nine entries, not fourteen.
    On(galaxy_->id, iv::StationCount) = 0;
    for (int i = 0; i < n; ++i) {
      CInstance* s = Make(oStation);
      On(s->id, iv::FactionIndex) = Global(gv::PlayerFactionIndex);
      On(galaxy_->id, iv::Stations)[i] = s->id;
      On(galaxy_->id, iv::StationCount) = i + 1;
    }
  }
  // The fields are filled after the create event, which would otherwise reset them to their first
  // values. An empty header means there is no client to announce, so closing goes straight back to
  // the earlier mode; any other header opens the client page.
  CInstance* Report(const char* unlockHeader = "") {
    CInstance* m = Make(oLiberationMessage);
    Run(qsl_Object_oLiberationMessage_Create_0, {}, m);
    On(m->id, iv::Station) = station_->id;
    On(m->id, iv::OldName) = "Iron Gate";
    On(m->id, iv::UnlockHeader) = unlockHeader;
    On(m->id, iv::UnlockText) = "Pays for quiet work";
    On(m->id, iv::UnlockColour) = 4321;
    return m;
  }
  bool Alive(CInstance* m) { return Run(qsl_Script_Exists, {m->id}).Real() == 1; }
  // Steps of the message with no input, as many as fit in the seconds given.
  void Wait(CInstance* m, double seconds, ScriptFunction step = qsl_Object_oLiberationMessage_Step_0) {
    // Sixty steps make a second: 0.3 gives 18 steps and 0.5 gives 30. The slide of 0.4 seconds
    // takes 24, so the first wait ends inside it and the second past it.
    for (int i = 0; i < seconds * 60; ++i) {
      Step();
      // Time goes on after the message has closed, but its step is no longer run on a dead
      // instance.
      if (Alive(m)) Run(step, {}, m);
    }
  }
  // A press of a menu control in a step of the message: the click or Escape.
  void Press(CInstance* m, bool click, ScriptFunction step = qsl_Object_oLiberationMessage_Step_0) {
    // A step before the press lets an earlier release be taken in, so that two presses in a row
    // count as two.
    Step();
    if (click) host_.MouseDown(1);
    else host_.KeyDown(27);
    Step();
    // The input goes up before the message's step runs, yet that step still sees the press, which
    // the Step above took in. The next Press then starts from a released button or key.
    if (click) host_.MouseUp(1);
    else host_.KeyUp(27);
    // There is no check for life here as there is in Wait, so the message must still exist when
    // Press is called.
    Run(step, {}, m);
  }
  // Asked after the message's step, this tells whether the message used up the click or left it
  // for other controls in the same step.
  bool ClickStillPressed() { return Run(qsl_Script_ControlPressed, {On(oControls, iv::MenuClick), 1}).Real() == 1; }
  std::vector<std::string> Texts(CInstance* m, ScriptFunction draw = qsl_Object_oLiberationMessage_Draw_64) {
    // Clearing the earlier drawing first means the result holds this draw alone, so one test can
    // call Texts again and again.
    ForgetDrawing();
    Run(draw, {}, m);
    return BoxTexts();
  }
  CInstance* station_ = nullptr;
  CInstance* player_ = nullptr;
  // Being declared last, it is built before the constructor body runs and destroyed before the
  // other members, so the captured pointer stays good for as long as it can be called.
  InstanceCreateStandIn creating_{[this](int32_t object, double x, double y) { return Spawn(object, x, y); }};
};

TEST_F(LiberationMessageTest, PressesWhileSlidingInAreIgnoredAndLeftForOthers) {
  CInstance* m = Report();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Liberation Message");
  // The 18 steps here and the three presses below make 21 runs of the message's step, still under
  // the 24 of the slide.
  Wait(m, 0.3);
  for (bool click : {true, false}) {
    Press(m, click);
    EXPECT_TRUE(Alive(m));
    EXPECT_EQ(Menu(iv::Mode).Text(), "Liberation Message");
  }
  Step();
  host_.MouseDown(1);
  Step();
  Run(qsl_Object_oLiberationMessage_Step_0, {}, m);
  EXPECT_TRUE(ClickStillPressed());
  host_.MouseUp(1);
}

TEST_F(LiberationMessageTest, AReportWithoutAClientClosesBackToTheEarlierMode) {
  for (bool click : {true, false}) {
    // Each round needs the mode set afresh, since the report made next takes it as the one to
    // return to.
    SetMenu(iv::Mode, "Inventory");
    CInstance* m = Report();
    Wait(m, 0.5);
    Press(m, click);
    EXPECT_FALSE(Alive(m)) << click;
    EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory") << click;
    // The closing click must be used up, or a control behind the message would react to it as
    // well.
    EXPECT_FALSE(ClickStillPressed()) << click;
  }
}

TEST_F(LiberationMessageTest, AReportWithAClientHandsOverToTheClientPageWhichClosesBackToTheEarlierMode) {
  CInstance* m = Report("Smugglers");
  Wait(m, 0.5);
  Press(m, true);
  EXPECT_FALSE(Alive(m));
  // The mode stays because the page takes the report's place, with no return to "Inventory" in
  // between.
  EXPECT_EQ(Menu(iv::Mode).Text(), "Liberation Message");
  // The report is gone: the page is the one client-unlock message.
  const Value page = On(oClientUnlockMessage, bv::id);
  EXPECT_EQ(On(page, bv::object_index).Real(), oClientUnlockMessage);
  EXPECT_EQ(On(page, iv::UnlockHeader).Text(), "Smugglers");
  EXPECT_EQ(On(page, iv::UnlockText).Text(), "Pays for quiet work");
  EXPECT_EQ(On(page, iv::UnlockColour).Real(), 4321);
  // The report has to hand its own kept mode on. The menu was already in "Liberation Message" when
  // the page was created, so a mode read from the menu then would lead back to the message itself.
  EXPECT_EQ(On(page, iv::PreviousMenuMode).Text(), "Inventory");
  // The page, with three clients still locked, then closes to the earlier mode.
  CInstance* p = InstanceTable_Lookup(static_cast<int32_t>(page.Real()));
  // An assertion that stops the test, as everything below uses the pointer.
  ASSERT_NE(p, nullptr);
  HoldStations(5);  // three clients still locked
  // The page slides in deaf as well.
  Press(p, false, qsl_Object_oClientUnlockMessage_Step_0);
  EXPECT_TRUE(Alive(p));
  Wait(p, 0.5, qsl_Object_oClientUnlockMessage_Step_0);
  EXPECT_EQ(Texts(p, qsl_Object_oClientUnlockMessage_Draw_64),
            (std::vector<std::string>{"New client secured!", "SMUGGLERS", "Pays for quiet work",
                                      "3 clients undiscovered"}));
  HoldStations(9);
  // The count is the last box. With a single client left the wording changes from a figure and a
  // plural to "One client".
  EXPECT_EQ(Texts(p, qsl_Object_oClientUnlockMessage_Draw_64).back(), "One client undiscovered");
  Press(p, false, qsl_Object_oClientUnlockMessage_Step_0);
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory");
}

TEST_F(LiberationMessageTest, TheReportShowsOnlyTheBoxesThatApply) {
  CInstance* m = Report();
  Wait(m, 0.5);
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"STATION LIBERATED: IRON GATE",
                                                "Renamed to FREE HAVEN in honour of Tessa Vale's help."}));
  On(station_->id, iv::ObjectToUnlock) = oGun;
  On(station_->id, iv::TraitToUnlock) = "Silenced";
  On(station_->id, iv::EconomyBoost) = 20;
  // The plain station goes first in the list and the stronghold second, so a look at the first
  // entry alone would miss the stronghold box.
  CInstance* stronghold = Make(oStation);
  On(stronghold->id, iv::Stronghold) = 1;
  CInstance* plain = Make(oStation);
  On(plain->id, iv::Stronghold) = 0;
  Value list;
  list.Set(0, plain->id);
  list.Set(1, stronghold->id);
  On(galaxy_->id, iv::LiberationStations) = list;
  On(galaxy_->id, iv::LiberationStationsCount) = 2;
  // The same report is drawn again without a step in between, so the draw event has to read the
  // station and the galaxy each time.
  EXPECT_EQ(Texts(m), (std::vector<std::string>{
                          "STATION LIBERATED: IRON GATE", "Renamed to FREE HAVEN in honour of Tessa Vale's help.",
                          "Silenced Guns added to shops",
                          "$1000 acquired. ##All future character's starting funds permanently increased by $200.",
                          "Stronghold liberation available! See missions board."}));
  // Out of its mode, or in a trailer, nothing is drawn.
  SetMenu(iv::Mode, "Game");
  EXPECT_TRUE(Texts(m).empty());
}

// Turns the message into a question asked before a liberation: a click confirms and Escape
// cancels. Three characters cover the cases: a mission against the station's faction, a mission
// against another, and none at all.
class LiberationWarningTest : public LiberationMessageTest {
 protected:
  LiberationWarningTest() {
    CInstance* faction = Make(oFactionSovereign);
    On(faction->id, iv::Name) = "Sovereign";
    Value factions;
    // Index 2 matches the station's faction index, which is how the warning comes to the name
    // "Sovereign".
    factions.Set(2, faction->id);
    Global(gv::Factions) = factions;
    // Two characters: one wants something from the station's faction, the other from another.
    against_ = Make(oMission);
    On(against_->id, iv::EnemyFactionIndex) = 2;
    On(against_->id, iv::Ship) = oNoone;
    On(player_->id, iv::PersonalMission) = against_->id;
    On(player_->id, iv::PersonalMissionState) = 1;
    other_ = Make(oPlayer);
    elsewhere_ = Make(oMission);
    On(elsewhere_->id, iv::EnemyFactionIndex) = 1;
    On(elsewhere_->id, iv::Ship) = oNoone;
    On(other_->id, iv::PersonalMission) = elsewhere_->id;
    On(other_->id, iv::PersonalMissionState) = 1;
    nobody_ = Make(oPlayer);
    // A character without a mission takes part too, so the confirming code must pass over oNoone
    // and leave the state at 0.
    On(nobody_->id, iv::PersonalMission) = oNoone;
    On(nobody_->id, iv::PersonalMissionState) = 0;
    // One liberation to spend, and a station of the player's to send the ship from.
    HoldStations(1);
    On(galaxy_->id, iv::LiberationsAvailable) = 1;
    Global(gv::ShipsNeededForLiberation) = 1;
  }
  CInstance* Warning(bool finalStation) {
    CInstance* m = Make(oLiberationMessage);
    Run(qsl_Object_oLiberationMessage_Create_0, {}, m);
    // The create event leaves this field at oNoone. Setting it is what makes the message a warning
    // rather than a report.
    On(m->id, iv::StationToLiberate) = station_->id;
    if (finalStation) On(m->id, iv::FinalStation) = true;
    return m;
  }
  // The liberation ships on their way to the station.
  int ShipsSent() {
    int n = 0;
    // Walks the ids upward from 100001 and gives up after 4096 empty ones in a row. Each hit
    // starts the count of misses again, so smaller gaps between instances don't end the search.
    for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      // Instances marked for removal don't count, and the destination is read only once the object
      // is known to be a liberation ship.
      n += in && !in->marked && in->object_index == oLiberationShip &&
           On(id, iv::DestinationStation).Real() == station_->id;
    }
    return n;
  }
  CInstance *against_ = nullptr, *other_ = nullptr, *elsewhere_ = nullptr, *nobody_ = nullptr;
};

TEST_F(LiberationWarningTest, ConfirmingEndsOnlyTheMissionsAgainstThatFactionAndSendsTheShip) {
  CInstance* m = Warning(false);
  Wait(m, 0.5);
  Press(m, true);
  EXPECT_EQ(ShipsSent(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 0);
  EXPECT_FALSE(Alive(against_));
  // The state goes from 1 to 3 for the character whose mission ended, while the other character's
  // stays at 1 and the character lives on.
  EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 3);
  EXPECT_TRUE(Alive(elsewhere_));
  EXPECT_EQ(On(other_->id, iv::PersonalMissionState).Real(), 1);
  EXPECT_EQ(On(nobody_->id, iv::PersonalMissionState).Real(), 0);
  EXPECT_TRUE(Alive(player_));
  EXPECT_FALSE(Alive(m));
  EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory");
}

TEST_F(LiberationWarningTest, CancellingSendsNothingAndLeavesEveryMissionAlone) {
  CInstance* m = Warning(false);
  Wait(m, 0.5);
  Press(m, false);
  EXPECT_EQ(ShipsSent(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationsAvailable).Real(), 1);
  EXPECT_TRUE(Alive(against_));
  EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 1);
  EXPECT_FALSE(Alive(m));
  EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory");
}

TEST_F(LiberationWarningTest, TheWarningNamesTheFactionOrTheWholeNebula) {
  CInstance* m = Warning(false);
  EXPECT_EQ(Texts(m).at(0),
            "WARNING: This is the last Sovereign station.##Any characters who still want something from Sovereign "
            "will lose it if you liberate this station, and their personal missions will be over.");
  // Changing the field on the same message is enough, as the text is chosen at each draw.
  On(m->id, iv::FinalStation) = true;
  EXPECT_EQ(Texts(m).at(0),
            "EXTRA WARNING: This is the last hostile station. Once it's liberated, the whole nebula will be united "
            "and there will be no more missions.");
}

// Both creations as they leave their fields, each read as a number or a text, the menu in the
// message's mode with the mode before kept by the report.
TEST_F(LiberationMessageTest, EachMessagesCreationGivesEveryFieldItsFirstValue) {
  CInstance* report = Make(oLiberationMessage);
  Run(qsl_Object_oLiberationMessage_Create_0, {}, report);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Liberation Message");
  EXPECT_EQ(On(report->id, iv::PreviousMenuMode).Text(), "Inventory");
  // Moving the menu away from the message's mode first shows that the client page sets the mode
  // itself, and doesn't just find it left there by the report.
  SetMenu(iv::Mode, "Game");
  CInstance* client = Make(oClientUnlockMessage);
  Run(qsl_Object_oClientUnlockMessage_Create_0, {}, client);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Liberation Message");
  const struct {
    CInstance* in;
    InstanceSlot slot;
    double value;
  } numbers[] = {
      {report, iv::SecondsShown, 0},     {report, iv::StationToLiberate, oNoone}, {report, iv::FinalStation, 0},
      {report, iv::SlideInTime, 0.4},    {report, iv::UnlockColour, 16777215},
      {client, iv::SecondsShown, 0},     {client, iv::SlideInTime, 0.4},          {client, iv::UnlockColour, 16777215},
  };
  for (const auto& n : numbers) {
    const Value v = On(n.in->id, n.slot);
    // The kind is checked apart from the value, so a field holding something other than a number
    // can't pass merely by reading as 0.
    EXPECT_TRUE(v.IsNumber()) << n.in->object_index << " slot " << static_cast<int>(n.slot);
    EXPECT_DOUBLE_EQ(v.Real(), n.value) << n.in->object_index << " slot " << static_cast<int>(n.slot);
  }
  for (const auto& [in, slot] : {std::pair{report, iv::UnlockHeader}, std::pair{report, iv::UnlockText},
                                 std::pair{client, iv::UnlockHeader}}) {
    EXPECT_TRUE(Value(On(in->id, slot)).IsString()) << in->object_index << " slot " << static_cast<int>(slot);
    EXPECT_EQ(On(in->id, slot).Text(), "") << in->object_index << " slot " << static_cast<int>(slot);
  }
}

}  // namespace
