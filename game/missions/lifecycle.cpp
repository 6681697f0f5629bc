// A mission's life from the outside: accepting an offer (its ship generated, the objective found
// aboard and bound to it), cancelling the running mission, completing and failing it (the first
// result opens the result screen and stands), an assassination recorded and then completed, a
// defection completed, knockouts and witnesses taken back, and a personal mission's accolade.
#include "game/missions/missions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {
namespace lifecycle_local {

constexpr int kPersonalMissionRetry = 2;
constexpr int kPersonalMissionOver = 3;

// The ship of a running mission: generated, pointed at the mission's station, and its objective
// bound to the mission. Runs with the mission as self.
void StartMission(bool fromScenario) {
  Global(gv::Mission) = SelfId();
  Self(iv::Started) = 1;
  Self(iv::WarzoneMission) = On(Self(iv::Ship), iv::Warzone);
  if (!fromScenario) {
    DestroyExtraMissions();
    On(Global(gv::Player), iv::LeavingSeat) = 1;
  }
  // As stated: the camera's Player; the camera itself follows its Object.
  On(oCamera, iv::Player) = Global(gv::Player);
  if (!Exists(Self(iv::Ship))) Self(iv::Ship) = instance_create(Self(bv::x), Self(bv::y), oShip);
  Value ship = Self(iv::Ship), station = Self(iv::Station);
  On(ship, iv::SourceStation) = station;
  On(ship, iv::ObjectiveType) = Self(iv::Type);
  On(ship, iv::Difficulty) = Self(iv::Difficulty);
  if (On(ship, iv::TimeLimit) == -1) {
    On(ship, iv::Intent) = "Patrol";
    InitializeShipAngle(ship, Mod(DirectionFromAndTo(station, ship) + 90, 360));
  } else {
    On(ship, iv::Intent) = "Deliver";
    InitializeShipAngle(ship, DirectionFromAndTo(ship, station));
  }
  for (With s(ship); s.Next();) {
    if (Self(iv::Generated) == 0) GenerateShip();
    if (Self(iv::Intent) == "Deliver") {
      DebugLog("Intent is deliver, setting course for station", Self(iv::SourceStation), "TimeLimit");
      SetCourseForStation(Self(iv::SourceStation));
      Self(iv::SpeedToUse) = Self(iv::PatrolSpeed);
    }
    Self(iv::FleeStation) = Self(iv::SourceStation);
  }
  Global(gv::Objective) = On(ship, iv::Objective);
  On(Global(gv::Objective), iv::Name) = Self(iv::Target);
  if (Self(iv::Type) == "Rescue") {
    ConfigureObjectiveEnemyFromPlayerSave(Global(gv::Objective));
  }
  // A ship generated without the objective gives a mission that nothing can complete or fail:
  // after the report the mission ends as a cancelled one does (it goes at its next step, its
  // generated ship stays in space) rather than running on half-started.
  if (Global(gv::Objective) == oNoone) {
    Crash("Failed to create objective object for type ", Self(iv::Type), " while creating ship");
    CancelMission();
    return;
  }
  DebugLog("Objective of type ", object_get_name(On(Global(gv::Objective), bv::object_index)),
           " found on ship and set to objective", "ObjectiveMissionMissing");
  On(Global(gv::Objective), iv::Mission) = SelfId();
  DebugLog("Set its mission to ", On(Global(gv::Objective), iv::Mission), "ObjectiveMissionMissing");
}

// The result screen of a mission, unless one is up already: the first result stands.
bool OpenResultScreen(const Value& mission, const Value& message, const Value& completed) {
  if (Exists(oMissionEndScreen)) return false;
  Value screen = instance_create(0, 0, oMissionEndScreen);
  On(screen, iv::Mission) = mission;
  On(screen, iv::Message) = message;
  On(mission, iv::Completed) = completed;
  return true;
}

}  // namespace lifecycle_local

GAME_SCRIPT(AcceptMission) {
  using namespace lifecycle_local;
  Value mission = Arg(0);
  bool fromScenario = ArgCount() > 1 && static_cast<bool>(Arg(1));
  if (!Exists(mission)) {
    DebugLog("mission doesn't seem to exist", "AcceptingWhiteWhale");
    Reactivate(mission);
    if (Exists(mission)) DebugLog("mission was woken up", "AcceptingWhiteWhale");
    else DebugLog("mission could not be woekn up, must be destroyed", "AcceptingWhiteWhale");
  }
  if (!fromScenario) {
    On(Global(gv::Player), iv::MissionsTaken) += 1;
    if (On(mission, iv::SpecialMissionType) != 0) On(Global(gv::Player), iv::ClausesTaken) += 1;
  }
  CatchAllInputsFor(On(oControls, iv::MenuClick));
  for (With w(mission); w.Next();) {
    if (Global(gv::Mission) == SelfId()) continue;
    StartMission(fromScenario);
  }
  return {};
}

GAME_SCRIPT(CancelMission) {
  if (Exists(Global(gv::Mission))) On(Global(gv::Mission), iv::Over) = 1;
  Global(gv::Mission) = oNoone;
  Global(gv::Objective) = oNoone;
  return {};
}

GAME_SCRIPT(CompleteMission) {
  lifecycle_local::OpenResultScreen(Arg(0), Arg(1), 1);
  return {};
}

GAME_SCRIPT(FailMission) {
  using namespace lifecycle_local;
  Value mission = Arg(0);
  if (!OpenResultScreen(mission, Arg(1), 0)) return {};
  Value canRetry = ArgCount() > 2 ? Arg(2) : Value(1);
  Value screen = On(oMissionEndScreen, bv::id);
  for (With p(Global(gv::Player)); p.Next();) {
    if (Self(iv::PersonalMission) != mission) continue;
    if (Self(iv::IsChallengeCharacter)) {
      On(screen, iv::Message) = On(screen, iv::Message) + ". Defection Failed.";
      Self(iv::PersonalMissionState) = kPersonalMissionOver;
    } else if (canRetry) {
      On(screen, iv::Message) =
          On(screen, iv::Message) + ". This opportunity is blown but there'll be others - check the jobs board.";
      Self(iv::PersonalMissionState) = kPersonalMissionRetry;
    } else {
      Self(iv::PersonalMissionState) = kPersonalMissionOver;
      On(screen, iv::Message) =
          On(screen, iv::Message) + ". Personal mission permanently failed. Keep playing if you like, or retire.";
    }
  }
  return {};
}

GAME_SCRIPT(CompleteAssassination) {
  for (With w(Arg(0)); w.Next();) {
    Self(iv::AssassinationCompleted) = 1;
    ShowUpdate("Objective killed, return to station.", 10);
    Global(gv::Objective) = oNoone;
  }
  return {};
}

GAME_SCRIPT(CheckIfAssassinationMissionCompleted) {
  for (With w(Global(gv::Mission)); w.Next();) {
    Value type = Self(iv::Type);
    if (type.IsString() && type == "Assassinate" && Self(iv::Started) && Self(iv::AssassinationCompleted))
      CompleteMission(SelfId(), "Objective killed.");
  }
  return {};
}

GAME_SCRIPT(CheckIfChallengeMissionCompleted) {
  if (!Self(iv::IsChallengeCharacter) || SelfId() != Global(gv::Player)) return {};
  Value character = SelfId();
  for (With w(Global(gv::Mission)); w.Next();) {
    if (Self(iv::Completed) != 0) continue;
    Value objective = Global(gv::Objective);
    if (!Exists(objective) && !ObjectIsDeactivated(objective)) continue;
    bool reached = false;
    for (With p(character); p.Next();) reached = static_cast<bool>(ObjectiveIsInPlayersInventory(true));
    if (!reached) reached = On(objective, iv::Parent) == On(character, iv::Parent);
    if (reached) CompleteMission(SelfId(), "Defector accepted.");
  }
  return {};
}

GAME_SCRIPT(DecreaseMissionKnockouts) {
  Value mission = Global(gv::Mission);
  if (Exists(mission) && Self(iv::OriginalShip) == On(mission, iv::Ship)) On(mission, iv::Knockouts) -= 1;
  if (PlayerExists() && !PlayerInPracticeMode()) On(Global(gv::Player), iv::Knockouts) -= 1;
  return {};
}

GAME_SCRIPT(DecreaseMissionLivingWitnesses) {
  Value mission = Global(gv::Mission);
  if (Exists(mission) && Exists(On(mission, iv::Ship)) && Self(iv::OriginalShip) == On(mission, iv::Ship))
    On(mission, iv::LivingWitnesses) -= 1;
  if (PlayerExists()) On(Global(gv::Player), iv::LivingWitnesses) -= 1;
  return {};
}

GAME_SCRIPT(AddPersonalMissionToAccolades) {
  Value mission = Arg(0);
  Value type = On(mission, iv::Type);
  Value verb = type == "Steal" ? Value("Stole the ") : type + "d ";
  On(Global(gv::Player), iv::Accolades) = On(Global(gv::Player), iv::Accolades) + verb + On(mission, iv::Target) + ".##";
  return {};
}

}  // namespace game
