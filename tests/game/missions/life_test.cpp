// A running mission's life: tallies against its clause, the bonus lost once, lost objectives, the
// first result standing, cancelling, the war-zone countdown, parking for practice, and the set-up
// that finds no station.
#include <algorithm>
#include <string>

#include "missions_fixture.h"
#include "value/random.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class MissionLifeTest : public MissionsTest {
 protected:
  MissionLifeTest() {
    mission_ = Spawn(oMission)->id;
    // Ships as instance_create makes them: not generated, no station, no war zone, no modules.
    ship_ = Spawn(oShip)->id;
    otherShip_ = Spawn(oShip)->id;
    On(mission_, iv::Ship) = ship_;
    On(mission_, iv::Started) = 1;
    On(mission_, iv::Type) = "Steal";
    Global(gv::Mission) = mission_;
  }
  Value Guard(const Value& ship) {
    Value g = Make(oEnemy)->id;
    On(g, iv::OriginalShip) = ship;
    On(g, iv::Dead) = 0;
    return g;
  }
  Value Tally(InstanceSlot v) const { return On(mission_, v); }
  Value Career(InstanceSlot v) const { return On(player_->id, v); }
  std::string ScreenMessage() const {
    auto screens = ResultScreens();
    return screens.empty() ? "(none)" : On(screens[0]->id, iv::Message).Text();
  }
  void Check() { RunOn(mission_, qsl_Script_MissionCheckEarlyFailure); }

  Value mission_, ship_, otherShip_;
};

// A mission as instance_create makes it: for no ship, station or stronghold, not started, not over,
// paying nothing, every tally and clause at nothing and every text empty.
TEST_F(MissionLifeTest, ANewMissionStartsEmpty) {
  const Value fresh = Spawn(oMission)->id;
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::Highlighted, 0}, {iv::Ship, oNoone}, {iv::ObjectiveShip, oNoone}, {iv::Station, oNoone},
      {iv::IsPersonalMission, 0}, {iv::SpecialMissionType, 0}, {iv::Stronghold, oNoone}, {iv::Difficulty, 0},
      {iv::EnemyFactionIndex, 0}, {iv::LiberationProgress, 0}, {iv::ObjectiveObjectAnnotated, 0}, {iv::Over, 0},
      {iv::Started, 0}, {iv::Complications, 0}, {iv::Practice, 0}, {iv::DifficultyLogCount, 0},
      {iv::DetailsBoxWidth, 450}, {iv::Pay, 0}, {iv::Bonus, 0}, {iv::GuardDetailsSeen, 0}, {iv::BossDetailsSeen, 0},
      {iv::PlayerBoardedShip, 0}, {iv::WarzoneMission, 0}, {iv::SecondsUntilAttack, -1}, {iv::Kills, 0},
      {iv::NonTargetKills, 0}, {iv::NoKillsClause, 0}, {iv::NoKillsBonus, 0}, {iv::Knockouts, 0},
      {iv::NonTargetKnockouts, 0}, {iv::NoKnockoutsClause, 0}, {iv::NoKnockoutsBonus, 0}, {iv::Alarms, 0},
      {iv::NoAlarmsClause, 0}, {iv::NoAlarmsBonus, 0}, {iv::LivingWitnesses, 0}, {iv::NoLivingWitnessesClause, 0},
      {iv::NoLivingWitnessesBonus, 0}, {iv::TimesInjured, 0}, {iv::AssassinationCompleted, 0},
      {iv::PausedShips, oNoone}, {iv::PausedShipCount, 0}, {iv::Completed, 0},
  };
  // Each a number: a field the create left unset would read as no number at all.
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(fresh, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(fresh, slot).Real(), figure) << static_cast<int>(slot);
  }
  for (InstanceSlot slot : {iv::Context, iv::ElseText, iv::ClauseTitle, iv::Type, iv::Description,
                            iv::ProblemDescription, iv::Target, iv::LovedOne, iv::CrimeVerb}) {
    EXPECT_TRUE(Value(On(fresh, slot)).IsString()) << static_cast<int>(slot);
    EXPECT_EQ(On(fresh, slot).Text(), "") << static_cast<int>(slot);
  }
}

// With the no-kills clause's log channel read, a kill while a mission runs says so once, whatever
// ship it is on, and a kill with no mission says nothing.
TEST_F(MissionLifeTest, AKillDuringAMissionIsLoggedOnTheNoKillsChannel) {
  CInstance* debug = Make(oDebug);
  host_.Run(qsl_Object_oDebug_Create_0, debug);
  Global(gv::LogToDisk) = true;
  RemakeStartSet(gv::LogWhiteList);
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "NoKillClause"});
  const auto logged = [&] {
    int n = 0;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i)
      n += Global(gv::LogLines)[Value(i)].Text().find("[NoKillClause] Mission exists ") != std::string::npos;
    return n;
  };
  RunOn(Guard(otherShip_), qsl_Script_IncreaseMissionNonTargetKills);
  EXPECT_EQ(logged(), 1);
  const Value mission = Global(gv::Mission);
  Global(gv::Mission) = oNoone;
  RunOn(Guard(ship_), qsl_Script_IncreaseMissionNonTargetKills);
  EXPECT_EQ(logged(), 1);
  Global(gv::Mission) = mission;
}

TEST_F(MissionLifeTest, TalliesCountAboardTheMissionShipOnlyAndAlwaysOnTheCharacter) {
  Value ours = Guard(ship_), theirs = Guard(otherShip_);
  for (const Value& g : {ours, theirs}) {
    RunOn(g, qsl_Script_IncreaseMissionNonTargetKills);
    RunOn(g, qsl_Script_IncreaseMissionKills);
    RunOn(g, qsl_Script_IncreaseMissionNonTargetKnockouts);
    RunOn(g, qsl_Script_IncreaseMissionKnockouts);
    RunOn(g, qsl_Script_IncreaseMissionLivingWitnesses);
  }
  for (InstanceSlot v : {iv::Kills, iv::NonTargetKills, iv::Knockouts, iv::NonTargetKnockouts, iv::LivingWitnesses})
    EXPECT_EQ(Tally(v).Real(), 1);
  for (InstanceSlot v : {iv::Kills, iv::Knockouts, iv::LivingWitnesses}) EXPECT_EQ(Career(v).Real(), 2);
  // A knockout taken back for a guard of another ship changes only the character's count.
  RunOn(theirs, qsl_Script_DecreaseMissionKnockouts);
  EXPECT_EQ(Tally(iv::Knockouts).Real(), 1);
  EXPECT_EQ(Career(iv::Knockouts).Real(), 1);
  RunOn(ours, qsl_Script_DecreaseMissionLivingWitnesses);
  EXPECT_EQ(Tally(iv::LivingWitnesses).Real(), 0);
}

// With no character played (one died, none chosen yet) a witness still counts on the mission, and
// on no character: there is none to write to.
TEST_F(MissionLifeTest, AWitnessWithNoCharacterPlayedCountsOnTheMissionOnly) {
  Value ours = Guard(ship_);
  Global(gv::Player) = oNoone;
  RunOn(ours, qsl_Script_IncreaseMissionLivingWitnesses);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  EXPECT_EQ(Tally(iv::LivingWitnesses).Real(), 1);
  EXPECT_EQ(Career(iv::LivingWitnesses).Real(), 0);
}

TEST_F(MissionLifeTest, AlarmsOnAnotherShipCountOnTheCharacterOnlyAndOnlyWithAMission) {
  RunOn(otherShip_, qsl_Script_ShipIncreasesMissionAlarms);
  EXPECT_EQ(Tally(iv::Alarms).Real(), 0);
  EXPECT_EQ(Career(iv::Alarms).Real(), 1);
  RunOn(ship_, qsl_Script_ShipIncreasesMissionAlarms);
  EXPECT_EQ(Tally(iv::Alarms).Real(), 1);
  Global(gv::Mission) = oNoone;
  RunOn(ship_, qsl_Script_ShipIncreasesMissionAlarms);
  EXPECT_EQ(Career(iv::Alarms).Real(), 2);
}

// Each clause: the tally that breaks it, the message, and the bonus lost once.
TEST_F(MissionLifeTest, ABrokenClauseCostsTheBonusOnce) {
  struct Case { InstanceSlot clause, tally; const char* message; };
  const Case cases[] = {{iv::NoKillsClause, iv::NonTargetKills, "Clause failed: crew member killed"},
                        {iv::NoKnockoutsClause, iv::NonTargetKnockouts, "Clause failed: crew member injured"},
                        {iv::NoKnockoutsClause, iv::NonTargetKills, "Clause failed: crew member injured"},
                        {iv::NoAlarmsClause, iv::Alarms, "Clause failed: alarm triggered"}};
  On(mission_, iv::Type) = "Destroy";  // no objective check
  for (const Case& c : cases) {
    for (InstanceSlot v : {iv::NoKillsClause, iv::NoKnockoutsClause, iv::NoAlarmsClause, iv::NonTargetKills,
                           iv::NonTargetKnockouts, iv::Alarms})
      On(mission_, v) = 0;
    On(mission_, c.clause) = 1;
    On(mission_, iv::Bonus) = 12;
    Check();
    EXPECT_EQ(Tally(iv::Bonus).Real(), 12) << c.message;
    On(mission_, c.tally) = 1;
    Check();
    EXPECT_EQ(Tally(iv::Bonus).Real(), 0) << c.message;
    EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), c.message);
    On(oMenu, iv::UpdateText) = "";
    Check();
    EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), "") << "shown again: " << c.message;
  }
}

TEST_F(MissionLifeTest, AKillWithoutAClauseShowsNothing) {
  On(mission_, iv::Type) = "Destroy";
  On(mission_, iv::Bonus) = 12;
  On(mission_, iv::NonTargetKills) = 3;
  Check();
  EXPECT_EQ(Tally(iv::Bonus).Real(), 12);
}

TEST_F(MissionLifeTest, LostObjectivesByType) {
  struct Case { const char* type; bool objectiveExists, dead, assassinated; std::string message; };
  const Case cases[] = {
      {"Steal", false, false, false, "Objective lost"},
      {"Steal", true, false, false, "(none)"},
      {"Rescue", true, true, false, "Objective is dead"},
      {"Capture", false, false, false, "Objective lost"},
      {"Assassinate", false, false, false, "Objective lost"},
      {"Assassinate", false, false, true, "(none)"},
      {"Destroy", false, false, false, "(none)"},
      {"Hijack", true, false, false, "(none)"},  // the ship is not generated yet: no bridge is missed
  };
  for (const Case& c : cases) {
    for (CInstance* s : ResultScreens()) Kill(s);
    RemoveDestroyed();
    On(mission_, iv::Type) = c.type;
    On(mission_, iv::AssassinationCompleted) = c.assassinated;
    Value objective = oNoone;
    if (c.objectiveExists) {
      objective = Make(oEnemy)->id;
      On(objective, iv::Dead) = c.dead;
    }
    Global(gv::Objective) = objective;
    Check();
    EXPECT_EQ(ScreenMessage(), c.message) << c.type;
  }
}

// An assassination's target killed: the mission marks it done and drops the objective, and the
// player is told for ten seconds to go back; another mission is left alone.
TEST_F(MissionLifeTest, AKilledTargetMarksTheAssassinationAndSendsThePlayerBack) {
  const Value other = Spawn(oMission)->id;
  On(other, iv::AssassinationCompleted) = 0;
  On(mission_, iv::AssassinationCompleted) = 0;
  const Value target = Make(oEnemy)->id;
  Global(gv::Objective) = target;
  Run(qsl_Script_CompleteAssassination, {mission_});
  EXPECT_EQ(Tally(iv::AssassinationCompleted).Real(), 1);
  EXPECT_EQ(On(other, iv::AssassinationCompleted).Real(), 0);
  EXPECT_EQ(Value(Global(gv::Objective)).Real(), oNoone);
  EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), "Objective killed, return to station.");
  EXPECT_EQ(On(oMenu, iv::SecondsToShowUpdateFor).Real(), 10);
  // A mission that is gone changes nothing.
  Global(gv::Objective) = target;
  On(oMenu, iv::UpdateText) = "";
  Run(qsl_Script_CompleteAssassination, {oNoone});
  EXPECT_EQ(Value(Global(gv::Objective)).Real(), target.Real());
  EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), "");
}

// A defector's mission is done once the objective is in the character's keeping (carried or in
// the stash) or aboard with the character; only the player's own challenge character counts, and
// only for a mission neither completed nor failed whose objective is still there.
TEST_F(MissionLifeTest, ADefectorsMissionCompletesOnceTheObjectiveIsKeptOrAboardWithTheCharacter) {
  const Value objective = Make(oEverything)->id;
  const Value elsewhere = Spawn(oShip)->id;
  enum Where { kAboardWithTheCharacter, kCarried, kStashed, kElsewhere };
  const struct {
    const char* what;
    double challenge;
    bool isThePlayer;
    double completed;
    bool objectiveThere;
    Where where;
    bool done;
  } cases[] = {
      {"aboard with the character", 1, true, 0, true, kAboardWithTheCharacter, true},
      {"carried", 1, true, 0, true, kCarried, true},
      {"stashed", 1, true, 0, true, kStashed, true},
      {"elsewhere", 1, true, 0, true, kElsewhere, false},
      {"no challenge character", 0, true, 0, true, kAboardWithTheCharacter, false},
      {"another character", 1, false, 0, true, kAboardWithTheCharacter, false},
      {"already completed", 1, true, 1, true, kAboardWithTheCharacter, false},
      {"already failed", 1, true, -1, true, kAboardWithTheCharacter, false},
      {"no objective", 1, true, 0, false, kAboardWithTheCharacter, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* screen : ResultScreens()) Kill(screen);
    RemoveDestroyed();
    CInstance* character = c.isThePlayer ? player_ : Make(oPlayer);
    On(character->id, iv::IsChallengeCharacter) = c.challenge;
    On(character->id, iv::Parent) = ship_;
    On(character->id, iv::InventoryCount) = c.where == kCarried ? 1 : 0;
    On(character->id, iv::Inventory)[0.0] = c.where == kCarried ? objective : Value(oNoone);
    On(character->id, iv::StashCount) = c.where == kStashed ? 1 : 0;
    On(character->id, iv::Stash)[0.0] = c.where == kStashed ? objective : Value(oNoone);
    On(player_->id, iv::IsChallengeCharacter) = c.challenge;
    On(objective, iv::Parent) = c.where == kAboardWithTheCharacter ? ship_ : elsewhere;
    On(mission_, iv::Completed) = c.completed;
    Global(gv::Objective) = c.objectiveThere ? objective : Value(oNoone);
    RunOn(character->id, qsl_Script_CheckIfChallengeMissionCompleted);
    EXPECT_EQ(ScreenMessage(), c.done ? "Defector accepted." : "(none)");
    if (c.done) {
      EXPECT_EQ(On(mission_, iv::Completed).Real(), 1);
    }
  }
}

TEST_F(MissionLifeTest, AFailedPersonalRescueCannotBeRetried) {
  On(player_->id, iv::PersonalMission) = mission_;
  On(mission_, iv::Type) = "Rescue";
  Value objective = Make(oEnemy)->id;
  On(objective, iv::Dead) = 1;
  Global(gv::Objective) = objective;
  Check();
  EXPECT_EQ(ScreenMessage(),
            "Objective is dead. Personal mission permanently failed. Keep playing if you like, or retire.");
  EXPECT_EQ(Career(iv::PersonalMissionState).Real(), 3);
}

// A failed personal mission: the reason tells a challenge character the defection failed, else
// whether it may be tried again (the third argument, set when left out), and the state follows.
TEST_F(MissionLifeTest, AFailedPersonalMissionTellsWhetherItMayBeTriedAgain) {
  const struct {
    double challenge;
    int retry;  // -1 left out
    const char* suffix;
    double state;
  } cases[] = {
      {1, -1, ". Defection Failed.", 3},
      {1, 0, ". Defection Failed.", 3},
      {0, -1, ". This opportunity is blown but there'll be others - check the jobs board.", 2},
      {0, 1, ". This opportunity is blown but there'll be others - check the jobs board.", 2},
      {0, 0, ". Personal mission permanently failed. Keep playing if you like, or retire.", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.challenge << " " << c.retry);
    for (CInstance* s : ResultScreens()) Kill(s);
    RemoveDestroyed();
    On(player_->id, iv::PersonalMission) = mission_;
    On(player_->id, iv::IsChallengeCharacter) = c.challenge;
    On(player_->id, iv::PersonalMissionState) = 1;
    if (c.retry < 0) Run(qsl_Script_FailMission, {mission_, "Objective lost"});
    else Run(qsl_Script_FailMission, {mission_, "Objective lost", c.retry});
    EXPECT_EQ(ScreenMessage(), std::string("Objective lost") + c.suffix);
    EXPECT_EQ(Career(iv::PersonalMissionState).Real(), c.state);
  }
  // Another mission than the character's own keeps the reason bare.
  for (CInstance* s : ResultScreens()) Kill(s);
  RemoveDestroyed();
  On(player_->id, iv::PersonalMission) = oNoone;
  On(player_->id, iv::PersonalMissionState) = 1;
  Run(qsl_Script_FailMission, {mission_, "Objective lost", 0});
  EXPECT_EQ(ScreenMessage(), "Objective lost");
  EXPECT_EQ(Career(iv::PersonalMissionState).Real(), 1);
}

TEST_F(MissionLifeTest, TheFirstResultStands) {
  Run(qsl_Script_CompleteMission, {mission_, "Item delivered."});
  Run(qsl_Script_FailMission, {mission_, "Objective lost"});
  ASSERT_EQ(ResultScreens().size(), 1u);
  EXPECT_EQ(ScreenMessage(), "Item delivered.");
  EXPECT_EQ(Tally(iv::Completed).Real(), 1);
  EXPECT_EQ(On(ResultScreens()[0]->id, iv::Mission), mission_);
}

TEST_F(MissionLifeTest, CancellingEndsTheMissionAndItsUngeneratedShipNextStep) {
  Run(qsl_Script_CancelMission);
  EXPECT_EQ(Global(gv::Mission).Real(), oNoone);
  EXPECT_EQ(Global(gv::Objective).Real(), oNoone);
  EXPECT_EQ(Tally(iv::Over).Real(), 1);
  StepMissions();
  EXPECT_TRUE(Missions().empty());
  EXPECT_FALSE(InstanceTable_Lookup(static_cast<int32_t>(ship_.Int())) &&
               InstanceTable_Lookup(static_cast<int32_t>(ship_.Int()))->IsLive());
}

TEST_F(MissionLifeTest, AnOfferRunsNoMissionLogic) {
  On(mission_, iv::Started) = 0;
  Global(gv::Objective) = oNoone;  // a running theft would fail at once
  StepMissions();
  EXPECT_TRUE(ResultScreens().empty());
  ASSERT_EQ(Missions().size(), 1u);
}

TEST_F(MissionLifeTest, BoardingAWarZoneShipStartsTheCountdownOnce) {
  const Value modules = On(ship_, iv::ModuleCount);
  On(ship_, iv::Warzone) = 1;
  On(ship_, iv::ModuleCount) = 20;
  RunOn(mission_, qsl_Script_PlayerBoardedMissionShip);
  const double first = Tally(iv::SecondsUntilAttack).Real();
  EXPECT_GE(first, 8);
  EXPECT_LE(first, 12);
  EXPECT_EQ(Tally(iv::PlayerBoardedShip).Real(), 1);
  On(ship_, iv::ModuleCount) = 200;
  RunOn(mission_, qsl_Script_PlayerBoardedMissionShip);
  EXPECT_EQ(Tally(iv::SecondsUntilAttack).Real(), first);
  // The counts above are the mission's to read; the ship itself holds none of those modules, and
  // taking it apart at the end reads only the ones it has.
  On(ship_, iv::ModuleCount) = modules;
}

TEST_F(MissionLifeTest, TheCountdownFiresOnceAndStaysSpentWithoutAStation) {
  On(mission_, iv::Type) = "Destroy";
  Global(gv::Objective) = Make(oEnemy)->id;
  On(Global(gv::Objective), iv::Parent) = ship_;
  On(ship_, iv::ThrusterCount) = 2;
  On(mission_, iv::SecondsUntilAttack) = 1e-9;
  StepMissions();
  EXPECT_EQ(Tally(iv::SecondsUntilAttack).Real(), 0);
  EXPECT_EQ(Live(oShip).size(), 2u);  // no station of a third faction: no attacker
  Global(gv::TrailerMode) = 1;
  On(mission_, iv::SecondsUntilAttack) = 5;
  StepMissions();
  EXPECT_EQ(Tally(iv::SecondsUntilAttack).Real(), 5);  // frozen in trailer mode
}

// With a station of a third faction, the countdown's end sends one attacker from it: 80000 pixels
// out from the mission ship on the line towards that station, of its faction and sent from it, made
// to attack the mission ship.
TEST_F(MissionLifeTest, TheCountdownsEndSendsAnAttackerFromAThirdFactionsStationAtTheMissionShip) {
  On(mission_, iv::EnemyFactionIndex) = 1;
  const double third = 3;
  ASSERT_NE(Global(gv::PlayerFactionIndex).Real(), third);
  On(ship_, bv::x) = 1000;
  On(ship_, bv::y) = 2000;
  CInstance* station = Make(oStation, 1000 + 200000, 2000);
  On(station->id, iv::FactionIndex) = third;
  On(oGalaxy, iv::Stations)[0] = station->id;
  On(oGalaxy, iv::StationCount) = 1;
  const std::vector<CInstance*> before = Live(oShip);
  On(mission_, iv::SecondsUntilAttack) = 1e-9;
  StepMissions();
  std::vector<CInstance*> attackers;
  for (CInstance* s : Live(oShip))
    if (std::find(before.begin(), before.end(), s) == before.end()) attackers.push_back(s);
  ASSERT_EQ(attackers.size(), 1u);
  const Value attacker = attackers[0]->id;
  EXPECT_EQ(On(attacker, iv::Target), ship_);
  EXPECT_EQ(On(attacker, iv::Intent).Text(), "Attack");
  EXPECT_EQ(On(attacker, iv::FactionIndex).Real(), third);
  EXPECT_EQ(On(attacker, iv::SourceStation).Real(), station->id);
  EXPECT_NEAR(On(attacker, bv::x).Real(), 1000 + 80000, 1e-6);
  EXPECT_NEAR(On(attacker, bv::y).Real(), 2000, 1e-6);
}

TEST_F(MissionLifeTest, ADestroyMissionCompletesWhenItsTargetLosesItsLastThruster) {
  On(mission_, iv::Type) = "Destroy";
  On(mission_, iv::Target) = "The Vane";
  Value bridge = Make(oEnemy)->id;
  On(bridge, iv::Parent) = ship_;
  Global(gv::Objective) = bridge;
  On(ship_, iv::ThrusterCount) = 1;
  StepMissions();
  EXPECT_TRUE(ResultScreens().empty());
  On(ship_, iv::ThrusterCount) = 0;
  StepMissions();
  EXPECT_EQ(ScreenMessage(), "The Vane destroyed.");
}

TEST_F(MissionLifeTest, PausingParksTheMissionAndGeneratedShipsAndUnpausingBringsThemBack) {
  On(ship_, iv::Generated) = 1;
  Value building = Spawn(oShip)->id;
  On(building, iv::Generated) = 1;
  On(building, iv::Station) = 1;
  Value objective = Make(oEnemy)->id;
  Global(gv::Objective) = objective;

  Run(qsl_Script_PauseMission);
  EXPECT_EQ(Global(gv::Mission).Real(), oNoone);
  EXPECT_EQ(Global(gv::Objective).Real(), oNoone);
  EXPECT_EQ(Global(gv::PausedMission), mission_);
  EXPECT_EQ(Global(gv::PausedObjective), objective);
  EXPECT_FALSE(Exists(mission_));
  EXPECT_FALSE(Exists(ship_));
  EXPECT_TRUE(Exists(building));
  EXPECT_TRUE(Exists(otherShip_));  // never generated

  // Practice runs its own mission; pausing again or unpausing over it changes nothing.
  Value practice = Spawn(oMission)->id;
  Global(gv::Mission) = practice;
  Run(qsl_Script_PauseMission);
  EXPECT_EQ(Global(gv::PausedMission), mission_);
  EXPECT_TRUE(Exists(practice));
  Run(qsl_Script_UnpauseMission);
  EXPECT_EQ(Global(gv::Mission), practice);
  EXPECT_EQ(Global(gv::PausedMission), mission_);
  EXPECT_EQ(ScriptLinesWith("global.PausedMission already exists"), 1);
  EXPECT_EQ(ScriptLinesWith("would overwrite existing global.Mission"), 1);

  Run(qsl_Script_CancelMission);
  Run(qsl_Script_UnpauseMission);
  EXPECT_EQ(Global(gv::Mission), mission_);
  EXPECT_EQ(Global(gv::Objective), objective);
  EXPECT_EQ(Global(gv::PausedMission).Real(), oNoone);
  EXPECT_TRUE(Exists(mission_));
  EXPECT_TRUE(Exists(ship_));
  EXPECT_EQ(Tally(iv::PausedShipCount).Real(), 0);
}

TEST_F(MissionLifeTest, RestoringTheObjectiveFindsTheInventoryBeforeTheStash) {
  On(mission_, iv::Target) = "The Okafor Device";
  Value stashed = Make(oEverything)->id, carried = Make(oEverything)->id, other = Make(oEverything)->id;
  On(stashed, iv::Name) = "The Okafor Device";
  On(carried, iv::Name) = "The Okafor Device";
  On(other, iv::Name) = "Medkit";
  On(player_->id, iv::Inventory)[0] = other;
  On(player_->id, iv::Inventory)[1] = carried;
  On(player_->id, iv::InventoryCount) = 2;
  On(player_->id, iv::Stash)[0] = stashed;
  On(player_->id, iv::StashCount) = 1;
  Global(gv::PausedObjectiveInInventory) = 1;
  RunOn(player_->id, qsl_Script_RestorePausedObjectiveItem);
  EXPECT_EQ(Global(gv::Objective), carried);
  EXPECT_EQ(Global(gv::PausedObjectiveInInventory).Real(), 0);
}

// Accepting an offer whose ship is already generated: it becomes the running mission, its objective
// is bound to it, the other offers go (a personal mission stays), and the career counts it.
TEST_F(MissionLifeTest, AcceptingAnOfferBindsItsObjectiveAndClearsTheOtherOffers) {
  Global(gv::Mission) = oNoone;
  On(mission_, iv::Started) = 0;
  On(mission_, iv::SpecialMissionType) = 2;
  On(mission_, iv::Target) = "Cato Reyes";
  On(mission_, iv::Type) = "Assassinate";
  CInstance* station = Make(oStation, 5000, 0);
  On(mission_, iv::Station) = station->id;
  On(ship_, iv::Generated) = 1;
  On(ship_, iv::TimeLimit) = -1;
  On(ship_, iv::Warzone) = 1;
  On(ship_, iv::AngleOffset) = 0;
  Value target = Make(oEnemy)->id;
  On(ship_, iv::Objective) = target;
  Value other = Spawn(oMission)->id, personal = Spawn(oMission)->id;
  On(personal, iv::IsPersonalMission) = 1;

  Run(qsl_Script_AcceptMission, {mission_});
  EXPECT_EQ(Global(gv::Mission), mission_);
  EXPECT_EQ(Tally(iv::Started).Real(), 1);
  EXPECT_EQ(Tally(iv::WarzoneMission).Real(), 1);
  EXPECT_EQ(Global(gv::Objective), target);
  EXPECT_EQ(On(target, iv::Name).Text(), "Cato Reyes");
  EXPECT_EQ(On(target, iv::Mission), mission_);
  EXPECT_EQ(On(ship_, iv::Intent).Text(), "Patrol");
  EXPECT_EQ(On(ship_, iv::SourceStation), Value(station->id));
  EXPECT_EQ(On(ship_, iv::ObjectiveType).Text(), "Assassinate");
  EXPECT_EQ(Career(iv::MissionsTaken).Real(), 1);
  EXPECT_EQ(Career(iv::ClausesTaken).Real(), 1);
  EXPECT_EQ(Career(iv::LeavingSeat).Real(), 1);
  EXPECT_FALSE(Exists(other));
  EXPECT_TRUE(Exists(personal));

  // Accepting it again only counts it again.
  Global(gv::Objective) = oNoone;
  Run(qsl_Script_AcceptMission, {mission_});
  EXPECT_EQ(Global(gv::Objective).Real(), oNoone);
  EXPECT_EQ(Career(iv::MissionsTaken).Real(), 2);
}

// A generated ship that carries no objective: the report is made once and the mission does not
// run on half-started: it ends as a cancelled one, both globals cleared, with no run-time error.
TEST_F(MissionLifeTest, AcceptingAnOfferWhoseShipHasNoObjectiveReportsItAndEndsTheMission) {
  for (const char* type : {"Assassinate", "Rescue"}) {
    SCOPED_TRACE(type);
    Global(gv::Mission) = oNoone;
    Global(gv::Objective) = oNoone;
    On(mission_, iv::Started) = 0;
    On(mission_, iv::Over) = 0;
    On(mission_, iv::Type) = type;
    On(mission_, iv::Target) = "Cato Reyes";
    On(mission_, iv::Station) = Make(oStation, 5000, 0)->id;
    On(ship_, iv::Generated) = 1;
    On(ship_, iv::TimeLimit) = -1;
    On(ship_, iv::AngleOffset) = 0;
    On(ship_, iv::Objective) = oNoone;
    host_.ClearScriptLines();
    const size_t errors = host_.Errors().Messages().size();
    Run(qsl_Script_AcceptMission, {mission_});
    EXPECT_EQ(host_.Errors().Messages().size(), errors) << host_.Errors().Last();
    const std::string report = std::string("Crash: Failed to create objective object for type  ") + type;
    EXPECT_EQ(std::count_if(host_.ScriptLines().begin(), host_.ScriptLines().end(),
                            [&](const std::string& line) { return line.rfind(report, 0) == 0; }),
              1);
    EXPECT_EQ(Global(gv::Mission).Real(), oNoone);
    EXPECT_EQ(Global(gv::Objective).Real(), oNoone);
    EXPECT_EQ(Tally(iv::Over).Real(), 1);
    EXPECT_TRUE(Exists(ship_)) << "the generated ship stays in space";
  }
}

TEST_F(MissionLifeTest, ASetUpWithNoStationGivesNoMission) {
  const size_t before = Missions().size();
  Value made = Run(qsl_Script_SetUpMissionFor, {player_->id, 1});
  EXPECT_EQ(made.Real(), oNoone);
  EXPECT_EQ(MainLinesWith("A mission found no station of its faction"), 1);
  RemoveDestroyed();
  EXPECT_EQ(Missions().size(), before);
}

}  // namespace
