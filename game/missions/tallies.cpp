// What the player does aboard the mission ship, counted as it happens (kills, knockouts, living
// witnesses, alarms, boarding), on the mission and over the character's career; and the check a
// running mission makes every step: a broken clause costs the bonus once, a lost objective fails it.
#include "game/missions/missions.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {
namespace tallies_local {

// Whether self, a person, belongs to the running mission's ship.
bool AboardMissionShip(const Value& mission) { return Self(iv::OriginalShip) == On(mission, iv::Ship); }

bool CareerCounts() { return PlayerExists() && !PlayerInPracticeMode(); }

// Neither there nor parked far from the camera.
bool Gone(const Value& objective) { return !Exists(objective) && !ObjectIsDeactivated(objective); }

void BreakClause(const char* message) {
  ShowUpdate(message, 5);
  Self(iv::Bonus) = 0;
}

}  // namespace tallies_local

GAME_SCRIPT(IncreaseMissionKills) {
  using namespace tallies_local;
  Value mission = Global(gv::Mission);
  if (Exists(mission)) {
    DebugLog("Killing enemy - OriginalShip", Self(iv::OriginalShip), "global.Mission.Ship", On(mission, iv::Ship),
             "NoKillClause");
    if (AboardMissionShip(mission)) {
      DebugLog("Increasing kills", "NoKillClause");
      On(mission, iv::Kills) += 1;
    }
  }
  if (CareerCounts()) On(Global(gv::Player), iv::Kills) += 1;
  return {};
}

GAME_SCRIPT(IncreaseMissionKnockouts) {
  using namespace tallies_local;
  Value mission = Global(gv::Mission);
  if (Exists(mission) && AboardMissionShip(mission)) On(mission, iv::Knockouts) += 1;
  if (CareerCounts()) On(Global(gv::Player), iv::Knockouts) += 1;
  return {};
}

GAME_SCRIPT(IncreaseMissionLivingWitnesses) {
  using namespace tallies_local;
  Value mission = Global(gv::Mission);
  if (Exists(mission) && AboardMissionShip(mission)) On(mission, iv::LivingWitnesses) += 1;
  // Practice mode included; with no character played there is nobody's career to count on.
  if (PlayerExists()) On(Global(gv::Player), iv::LivingWitnesses) += 1;
  return {};
}

GAME_SCRIPT(IncreaseMissionNonTargetKills) {
  using namespace tallies_local;
  Value mission = Global(gv::Mission);
  if (Exists(mission)) {
    DebugLog("Mission exists", "NoKillClause");
    if (AboardMissionShip(mission)) On(mission, iv::NonTargetKills) += 1;
  }
  return {};
}

GAME_SCRIPT(IncreaseMissionNonTargetKnockouts) {
  using namespace tallies_local;
  Value mission = Global(gv::Mission);
  if (Exists(mission) && AboardMissionShip(mission)) On(mission, iv::NonTargetKnockouts) += 1;
  return {};
}

GAME_SCRIPT(ShipIncreasesMissionAlarms) {
  Value mission = Global(gv::Mission);
  if (!Exists(mission)) return {};
  if (SelfId() == On(mission, iv::Ship)) On(mission, iv::Alarms) += 1;
  On(Global(gv::Player), iv::Alarms) += 1;
  return {};
}

// The player code calls it as the player; the running mission is the one told.
GAME_SCRIPT(PlayerBoardedMissionShip) {
  for (With m(Global(gv::Mission)); m.Next();) {
    Self(iv::PlayerBoardedShip) = 1;
    Value ship = Self(iv::Ship);
    if (On(ship, iv::Warzone) && Self(iv::SecondsUntilAttack) == -1)
      Self(iv::SecondsUntilAttack) = On(ship, iv::ModuleCount) * random_range(0.4, 0.6);
  }
  return {};
}

GAME_SCRIPT(MissionCheckEarlyFailure) {
  using namespace tallies_local;
  if (Value(Self(iv::NoKillsClause)).Int() > 0 && Self(iv::Bonus) > 0 && Self(iv::NonTargetKills) > 0)
    BreakClause("Clause failed: crew member killed");
  if (Value(Self(iv::NoKnockoutsClause)).Int() > 0 && Self(iv::Bonus) > 0 &&
      (Self(iv::NonTargetKnockouts) > 0 || Self(iv::NonTargetKills) > 0))
    BreakClause("Clause failed: crew member injured");
  if (Value(Self(iv::NoAlarmsClause)).Int() > 0 && Self(iv::Bonus) > 0 && Self(iv::Alarms) > 0)
    BreakClause("Clause failed: alarm triggered");

  Value type = Self(iv::Type);
  if (!type.IsString()) return {};
  Value objective = Global(gv::Objective);
  Value ship = Self(iv::Ship);
  if (type == "Hijack") {
    if (!Exists(ship)) {
      FailMission(SelfId(), "Objective lost");
    } else if (On(ship, iv::Generated) && (!Exists(On(ship, iv::Bridge)) || On(ship, iv::ThrusterCount) < 1)) {
      FailMission(SelfId(), "Objective ship is too badly damaged");
    }
  } else if (type == "Steal") {
    if (Gone(objective)) FailMission(SelfId(), "Objective lost");
  } else if (type == "Rescue" || type == "Capture") {
    if (Exists(objective) && On(objective, iv::Dead)) FailMission(SelfId(), "Objective is dead", 0);
    else if (Gone(objective)) FailMission(SelfId(), "Objective lost");
  } else if (type == "Assassinate") {
    if (Self(iv::AssassinationCompleted) == 0 && Gone(objective)) FailMission(SelfId(), "Objective lost");
  }
  return {};
}

GAME_SCRIPT(HijackShipDestroyed) {
  Crash("HijackShipDestroyed is deprecated");
  return {};
}

}  // namespace game
