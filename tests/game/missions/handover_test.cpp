// The objective's hand-over when a ship or the pod docks at a station: handed over with the
// message of its mission's type, found dead, brought in for a player aboard the station, or left
// alone when it is not aboard.
#include "missions_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"

using namespace game;

namespace {

class HandOverTest : public MissionsTest {
 protected:
  // The mission, the station and the ships in the order the members hold them, made as they are.
  HandOverTest()
      : mission_(Spawn(oMission)->id),
        station_(Make(oStation, 4000, 0)->id),
        building_(Make(oShip, 4000, 0)->id),
        pod_(Make(oPlayerShip, 3900, 0)->id),
        ship_(Make(oShip, 3000, 0)->id) {
    On(mission_, iv::Started) = 1;
    On(mission_, iv::Over) = 0;
    On(mission_, iv::IsPersonalMission) = 0;
    On(mission_, iv::Type) = "Capture";
    Global(gv::Mission) = mission_;
    On(station_, iv::MyBuilding) = building_;
    On(station_, iv::CenterFore) = 300;
    On(station_, iv::CenterStarboard) = 120;
    On(building_, iv::ContentsCount) = 0;
    On(building_, iv::Station) = 1;
    On(pod_, iv::ContentsCount) = 0;
    On(ship_, iv::ContentsCount) = 0;
    objective_ = Guard("Cato Reyes");
    Global(gv::Objective) = objective_;
  }
  Value Guard(const char* name) {
    Value g = Make(oEnemy)->id;
    On(g, iv::Name) = name;
    On(g, iv::Dead) = 0;
    On(g, iv::State) = "Down";
    On(g, iv::Parent) = ship_;
    On(g, iv::Fore) = 10;
    On(g, iv::Starboard) = 20;
    return g;
  }
  void IntoPod(const Value& thing) {
    On(pod_, iv::Contents)[On(pod_, iv::ContentsCount)] = thing;
    On(pod_, iv::ContentsCount) += 1;
  }
  void Dock(const Value& ship) { Run(qsl_Script_HandleObjectiveOnShipDockedWithStation, {ship, station_}); }
  std::string Screen() const {
    auto screens = ResultScreens();
    if (screens.empty()) return "(none)";
    return On(screens[0]->id, iv::Message).Text() + (On(mission_, iv::Completed).Real() == 1 ? " [completed]" : " [failed]");
  }

  Value mission_, station_, building_, pod_, ship_, objective_;
};

TEST_F(HandOverTest, ThePodOrItsShipHandsTheObjectiveOverWithItsTypesMessage) {
  const struct {
    const char* what;
    std::function<void()> set;
    bool byPod;
    std::string screen;
  } cases[] = {
      {"a capture by pod", [] {}, true, "Objective delivered to medical. [completed]"},
      {"a rescue by its ship", [] {}, false, "Objective delivered to medical. [completed]"},
      {"a dead capture", [this] { On(objective_, iv::Dead) = 1; }, true, "Objective is dead [failed]"},
      {"an assassination alive",
       [this] { On(mission_, iv::Type) = "Assassinate"; }, true,
       "Objective seems to be alive, but we can fix that. [completed]"},
      {"an assassination dead",
       [this] {
         On(mission_, iv::Type) = "Assassinate";
         On(objective_, iv::Dead) = 1;
       },
       true, "Objective delivered. [completed]"},
      {"a theft", [this] { On(mission_, iv::Type) = "Steal"; }, true, "Item delivered. [completed]"},
      {"a personal capture names its target",
       [this] { On(mission_, iv::IsPersonalMission) = 1; }, false,
       "Cato Reyes delivered to medical. [completed]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* s : ResultScreens()) host_.Destroy(s);
    On(mission_, iv::Type) = std::string(c.what).find("rescue") != std::string::npos ? "Rescue" : "Capture";
    On(mission_, iv::IsPersonalMission) = 0;
    On(mission_, iv::Completed) = 0;
    On(objective_, iv::Dead) = 0;
    On(objective_, iv::Parent) = ship_;
    On(pod_, iv::ContentsCount) = 0;
    c.set();
    if (c.byPod) {
      IntoPod(Make(oGun)->id);  // the objective need not be first aboard
      IntoPod(objective_);
    }
    Dock(c.byPod ? pod_ : ship_);
    EXPECT_EQ(Screen(), c.screen);
  }
}

// An objective the player has put down beside a station's agent drop is delivered there by its
// mission's type: within 64 pixels of the drop, not at 64, never while it is still carried; a
// personal capture while the character liberates the station hands over its security codes.
TEST_F(HandOverTest, AnObjectivePutDownAtTheAgentDropIsDeliveredByItsType) {
  const Value drop = Make(oAgentDrop)->id;
  On(drop, iv::Parent) = building_;
  On(drop, bv::x) = 100;
  On(drop, bv::y) = 100;
  On(building_, iv::Contents)[0] = drop;
  On(building_, iv::ContentsCount) = 1;
  CInstance* player = Make(oPlayer);
  On(player->id, iv::IsChallengeCharacter) = 0;
  const struct {
    const char* type;
    double dead, distance;
    const char* state;
    bool personal, liberating;
    std::string screen;
  } cases[] = {
      {"Capture", 0, 10, "Down", false, false, "Objective delivered to medical. [completed]"},
      {"Capture", 0, 63.9, "Unconscious", false, false, "Objective delivered to medical. [completed]"},
      {"Capture", 0, 64, "Down", false, false, "(none)"},
      {"Capture", 0, 10, "Carried", false, false, "(none)"},
      {"Capture", 0, 10, "Idle", false, false, "(none)"},
      {"Capture", 1, 10, "Down", false, false, "Objective is dead [failed]"},
      {"Rescue", 0, 10, "Down", false, false, "Objective delivered to medical. [completed]"},
      {"Rescue", 1, 10, "Down", false, false, "Objective is dead [failed]"},
      {"Assassinate", 0, 10, "Down", false, false, "Objective seems to be alive, but we can fix that. [completed]"},
      {"Capture", 0, 10, "Down", true, false, "Cato Reyes delivered to medical. [completed]"},
      {"Capture", 0, 10, "Down", true, true, "Security codes acquired, station liberated! [completed]"},
      {"Capture", 0, 10, "Down", false, true, "Objective delivered to medical. [completed]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.dead << " " << c.distance << " " << c.state << " "
                                    << c.personal << " " << c.liberating);
    for (CInstance* s : ResultScreens()) host_.Destroy(s);
    const Value guard = Guard("Cato Reyes");
    On(guard, iv::InventoryCount) = 0;  // what its removal reads
    On(guard, iv::PassiveInventoryCount) = 0;
    On(guard, iv::MyLegs) = oNoone;
    On(guard, iv::UseHandle) = oNoone;
    Global(gv::Objective) = guard;
    Global(gv::Player) = c.personal || c.liberating ? Value(player->id) : Value(oNoone);
    On(player->id, iv::PersonalMission) = c.personal ? mission_ : Value(oNoone);
    On(player->id, iv::LiberatingStation) = c.liberating ? station_ : Value(oNoone);
    On(mission_, iv::Type) = c.type;
    On(mission_, iv::Completed) = 0;
    On(mission_, iv::Over) = 0;
    On(drop, bv::image_speed) = 0;
    On(guard, iv::ObjectiveType) = c.type;
    On(guard, iv::Mission) = mission_;
    On(guard, iv::Dead) = c.dead;
    On(guard, iv::State) = c.state;
    On(guard, iv::Parent) = building_;
    On(building_, iv::Contents)[1] = guard;
    On(building_, iv::ContentsCount) = 2;
    On(guard, bv::x) = 100 + c.distance;
    On(guard, bv::y) = 100;
    RunOn(guard, qsl_Script_EnemyCheckObjectiveDelivered);
    EXPECT_EQ(Screen(), c.screen);
    EXPECT_EQ(On(drop, bv::image_speed).Real(), c.screen == "(none)" ? 0 : 0.5);
  }
  Global(gv::Player) = oNoone;
}

// A rescue put down at the agent drop tells the log that it succeeded, and whether it was the
// character's own mission, on the rescue channel: written to the log only once that channel is
// white-listed (as a debugger may add it to the list) and the log goes to disk.
TEST_F(HandOverTest, ARescueAtTheAgentDropIsLoggedOnTheRescueChannel) {
  const Value drop = Make(oAgentDrop)->id;
  On(drop, iv::Parent) = building_;
  On(drop, bv::x) = 100;
  On(drop, bv::y) = 100;
  Make(oDebug);
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Global(gv::LogLineMaxCount) = 1000;
  Global(gv::LogLines)[999] = "";
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogToDisk) = 1;
  const auto logged = [] {
    int n = 0;
    for (int i = 0; i < Global(gv::LogLineCount).Int(); ++i)
      n += Value(Global(gv::LogLines)[i]).Text().find("[RescueBug] Rescue successful, is personal mission: 0") !=
           std::string::npos;
    return n;
  };
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    if (listed) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "RescueBug"});
    for (CInstance* s : ResultScreens()) host_.Destroy(s);
    const Value guard = Guard("Cato Reyes");
    On(guard, iv::InventoryCount) = 0;
    On(guard, iv::PassiveInventoryCount) = 0;
    On(guard, iv::MyLegs) = oNoone;
    On(guard, iv::UseHandle) = oNoone;
    Global(gv::Objective) = guard;
    Global(gv::Player) = oNoone;
    On(mission_, iv::Type) = "Rescue";
    On(mission_, iv::Completed) = 0;
    On(mission_, iv::Over) = 0;
    On(guard, iv::ObjectiveType) = "Rescue";
    On(guard, iv::Mission) = mission_;
    On(guard, iv::Parent) = building_;
    On(building_, iv::Contents)[0] = drop;
    On(building_, iv::Contents)[1] = guard;
    On(building_, iv::ContentsCount) = 2;
    On(guard, bv::x) = 110;
    On(guard, bv::y) = 100;
    const int before = logged();
    RunOn(guard, qsl_Script_EnemyCheckObjectiveDelivered);
    EXPECT_EQ(Screen(), "Objective delivered to medical. [completed]");
    EXPECT_EQ(logged() - before, listed ? 1 : 0);
  }
  Global(gv::LogToDisk) = 0;
}

// An assassination's target found dead away from any station: the character's own target (not a
// defector's, nor in the trailer) completes the mission by name at once; any other marks the
// assassination done for the way back and stops being the objective. Knocked out, the target's
// help message is shown once, for ten seconds.
TEST_F(HandOverTest, AnAssassinationsTargetDownAwayFromTheStationCountsByWhoseItIs) {
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  On(mission_, iv::Type) = "Assassinate";
  const struct {
    const char* what;
    bool personal, challenge, trailer, dead;
    double shownBefore;
    std::string screen, objectiveType, update;
    double assassinated, shownAfter;
  } cases[] = {
      {"the character's own, dead", true, false, false, true, 0, "Cato Reyes killed. [completed]", "Assassinate", "", 0, 0},
      {"another's, dead", false, false, false, true, 0, "(none)", "", "Objective killed, return to station.", 1, 0},
      {"a defector's own, dead", true, true, false, true, 0, "(none)", "", "Objective killed, return to station.", 1, 0},
      {"in the trailer, dead", true, false, true, true, 0, "(none)", "", "Objective killed, return to station.", 1, 0},
      {"knocked out", false, false, false, false, 0, "(none)", "Assassinate",
       "Objective unconscious. You can kill them from the pause screen.", 0, 1},
      {"knocked out, told before", false, false, false, false, 1, "(none)", "Assassinate", "", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* screen : ResultScreens()) host_.Destroy(screen);
    On(player->id, iv::PersonalMission) = c.personal ? mission_ : Value(oNoone);
    On(player->id, iv::IsChallengeCharacter) = c.challenge ? 1 : 0;
    Global(gv::TrailerMode) = c.trailer ? 1 : 0;
    On(mission_, iv::Completed) = 0;
    On(mission_, iv::AssassinationCompleted) = 0;
    On(oMenu, iv::UpdateText) = "";
    Global(gv::Objective) = objective_;
    On(objective_, iv::ObjectiveType) = "Assassinate";
    On(objective_, iv::Mission) = mission_;
    On(objective_, iv::Dead) = c.dead;
    On(objective_, iv::State) = "Down";
    On(objective_, iv::ShownAssassinationHelpMessage) = c.shownBefore;
    RunOn(objective_, qsl_Script_EnemyCheckObjectiveDelivered);
    EXPECT_EQ(Screen(), c.screen);
    EXPECT_EQ(On(objective_, iv::ObjectiveType).Text(), c.objectiveType);
    EXPECT_EQ(On(mission_, iv::AssassinationCompleted).Real(), c.assassinated);
    EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), c.update);
    EXPECT_EQ(On(objective_, iv::ShownAssassinationHelpMessage).Real(), c.shownAfter);
    if (!c.update.empty()) {
      EXPECT_EQ(On(oMenu, iv::SecondsToShowUpdateFor).Real(), 10);
    }
  }
  Global(gv::TrailerMode) = 0;
  Global(gv::Player) = oNoone;
}

TEST_F(HandOverTest, NothingIsHandedOverThatIsNotAboardOrWithoutAMission) {
  const struct {
    const char* what;
    std::function<void()> set;
    bool byPod;
  } cases[] = {
      {"a pod without it", [this] { IntoPod(Guard("Someone else")); }, true},
      {"another ship", [this] { On(objective_, iv::Parent) = Make(oShip)->id; }, false},
      {"a bridge to hijack",
       [this] {
         Global(gv::Objective) = Make(oBridgeModule)->id;
         On(Global(gv::Objective), iv::Parent) = ship_;
       },
       false},
      {"a paused mission", [this] {
         Global(gv::PausedObjective) = objective_;
         Global(gv::Objective) = oNoone;
         IntoPod(objective_);
       }, true},
      {"no mission", [this] {
         Global(gv::Mission) = oNoone;
         IntoPod(objective_);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Global(gv::Mission) = mission_;
    Global(gv::Objective) = objective_;
    Global(gv::PausedObjective) = oNoone;
    On(objective_, iv::Parent) = ship_;
    On(pod_, iv::ContentsCount) = 0;
    c.set();
    Dock(c.byPod ? pod_ : ship_);
    EXPECT_EQ(Screen(), "(none)");
  }
  // Anything else docking is reported and hands nothing over.
  host_.ClearScriptLines();
  Dock(Make(oMarker)->id);
  EXPECT_EQ(ScriptLinesWith("Called HandleObjectiveOnShipDockedWithStation with a non-ship:"), 1);
  EXPECT_EQ(Screen(), "(none)");
}

TEST_F(HandOverTest, APlayerAboardTheStationTakesTheObjectiveInsteadOfAHandOver) {
  const Value player = player_->id;
  On(player, iv::Parent) = building_;
  On(player, iv::CarriedObject) = oNoone;
  On(ship_, iv::Contents)[0] = objective_;
  On(ship_, iv::ContentsCount) = 1;
  IntoPod(objective_);
  Dock(pod_);
  EXPECT_EQ(Screen(), "(none)");  // finished inside the station, at the agent drop
  EXPECT_EQ(On(objective_, iv::Parent), building_);
  EXPECT_EQ(On(objective_, iv::Fore).Real(), 380);
  EXPECT_EQ(On(objective_, iv::Starboard).Real(), 120);
  EXPECT_EQ(On(building_, iv::ContentsCount).Real(), 1);
  EXPECT_EQ(On(building_, iv::Contents)[0], objective_);
  EXPECT_EQ(On(player, iv::CarriedObject), objective_);  // a knocked-out person is taken up
  EXPECT_EQ(On(objective_, iv::Carrier), player);
}

// An objective parked out of the world while the pod carries it is still there to bring in: it is
// woken and taken up as one that was awake.
TEST_F(HandOverTest, AParkedObjectiveInThePodIsBroughtInAsWell) {
  RemakeStartSet(gv::DeactivatedInstances);
  const Value player = player_->id;
  On(player, iv::Parent) = building_;
  On(player, iv::CarriedObject) = oNoone;
  IntoPod(objective_);
  Run(qsl_Script_Deactivate, {objective_});
  ASSERT_EQ(Run(qsl_Script_Exists, {objective_}).Real(), 0);
  Dock(pod_);
  EXPECT_EQ(Run(qsl_Script_Exists, {objective_}).Real(), 1);
  EXPECT_EQ(On(objective_, iv::Parent), building_);
  EXPECT_EQ(On(building_, iv::ContentsCount).Real(), 1);
  EXPECT_EQ(On(player, iv::CarriedObject), objective_);
}

// A ship's enemies are the guards aboard who are awake: one down, unconscious or carried, another
// kind of thing, or a ship that is gone, counts none.
TEST_F(HandOverTest, TheEnemiesAboardAreTheGuardsAwake) {
  On(ship_, iv::ContentsCount) = 0;
  EXPECT_EQ(Run(qsl_Script_EnemyCount, {ship_}).Real(), 0);
  const char* states[] = {"Patrolling", "Down", "Unconscious", "Carried", "Alerted"};
  for (const char* state : states) {
    const Value g = Guard(state);
    On(g, iv::State) = state;
    On(ship_, iv::Contents)[On(ship_, iv::ContentsCount)] = g;
    On(ship_, iv::ContentsCount) += 1;
  }
  On(ship_, iv::Contents)[On(ship_, iv::ContentsCount)] = Make(oMarker)->id;
  On(ship_, iv::ContentsCount) += 1;
  EXPECT_EQ(Run(qsl_Script_EnemyCount, {ship_}).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_EnemyCount, {oNoone}).Real(), 0);
}

}  // namespace
