// The mission object: one mission, offered or running. Its step completes a mission to destroy a
// ship, runs the early-failure check, launches the war-zone attack on the mission ship once its
// countdown runs out, and destroys the object once the mission is over; its destroy event takes an
// ungenerated ship with it.
#include "game/missions/missions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace mission_object_local {

constexpr double kAttackerDistance = 80000;
constexpr int kTrailerAttackKey = 49;  // the "1" key

// An attacker from the nearest station of a third faction, 80000 pixels out on the line towards
// that station, heading for the mission ship.
void LaunchWarzoneAttack() {
  // Read into locals before the With below: inside it Self is the new attacker, so the mission's
  // own Ship could no longer be reached through Self.
  Value ship = Self(iv::Ship);
  Value sx = On(ship, bv::x), sy = On(ship, bv::y);
  Value station = NearestStationNotOfFaction(sx, sy, Self(iv::EnemyFactionIndex), Global(gv::PlayerFactionIndex));
  // With no such station nothing is launched. A timed attack is then dropped for good, since the
  // step has already set the countdown to 0.
  if (station == oNoone) return;
  Value tx = On(station, bv::x), ty = On(station, bv::y);
  Value d = point_distance(sx, sy, tx, ty);
  // Scales the line from ship to station to a fixed length. With the ship at x 0 and the station
  // at x 200000 on the same y, d is 200000 and ax is 200000 * 80000 / 200000 = 80000. A station
  // only 40000 away gives 80000 too, so the attacker then starts beyond it.
  Value ax = sx + (tx - sx) * kAttackerDistance / d;
  Value ay = sy + (ty - sy) * kAttackerDistance / d;
  Value attacker = instance_create(ax, ay, oShip);
  // Runs the block as the attacker, so each Self below writes to the new ship and not to the
  // mission.
  for (With a(attacker); a.Next();) {
    SetVariablesForDifficulty(1);
    Self(iv::FactionIndex) = On(station, iv::FactionIndex);
    Self(iv::SourceStation) = station;
    Self(iv::Intent) = "Attack";
    InitializeShipAngle(SelfId(), DirectionFromAndTo(SelfId(), ship));
    GenerateShip();
    Self(iv::Target) = ship;
  }
}

}  // namespace mission_object_local

// A new mission starts inert: Started at 0 keeps the step out of its running block, and oNoone in
// the ship slots means no ship is attached yet.
GAME_EVENT(oMission, Create, 0) {
  event_inherited();
  Self(iv::Highlighted) = 0;
  Self(iv::Ship) = oNoone;
  Self(iv::ObjectiveShip) = oNoone;
  Self(iv::Station) = oNoone;
  Self(iv::Context) = "";
  Self(iv::IsPersonalMission) = 0;
  Self(iv::SpecialMissionType) = 0;
  Self(iv::Stronghold) = oNoone;
  Self(iv::Difficulty) = 0;
  Self(iv::EnemyFactionIndex) = 0;
  Self(iv::LiberationProgress) = 0;
  Self(iv::ObjectiveObjectAnnotated) = 0;
  Self(iv::Over) = 0;
  Self(iv::Started) = 0;
  Self(iv::Complications) = 0;
  Self(iv::Practice) = 0;
  Self(iv::ElseText) = "";
  Self(iv::DifficultyLogCount) = 0;
  Self(iv::DetailsBoxWidth) = 450;
  Self(iv::Pay) = 0;
  Self(iv::Bonus) = 0;
  Self(iv::ClauseTitle) = "";
  Self(iv::Type) = "";
  Self(iv::Description) = "";
  Self(iv::GuardDetailsSeen) = 0;
  Self(iv::BossDetailsSeen) = 0;
  Self(iv::ProblemDescription) = "";
  Self(iv::Target) = "";
  Self(iv::PlayerBoardedShip) = 0;
  Self(iv::WarzoneMission) = 0;
  // A value of -1 means no attack is scheduled, as the step counts down only from above 0.
  Self(iv::SecondsUntilAttack) = -1;
  // These fields need a real 0 rather than being left unset, because an unset value compares above
  // every number and would not pass for an empty tally.
  for (InstanceSlot tally : {iv::Kills, iv::NonTargetKills, iv::NoKillsClause, iv::NoKillsBonus, iv::Knockouts,
                             iv::NonTargetKnockouts, iv::NoKnockoutsClause, iv::NoKnockoutsBonus, iv::Alarms,
                             iv::NoAlarmsClause, iv::NoAlarmsBonus, iv::LivingWitnesses, iv::NoLivingWitnessesClause,
                             iv::NoLivingWitnessesBonus, iv::TimesInjured})
    Self(tally) = 0;
  Self(iv::LovedOne) = "";
  Self(iv::CrimeVerb) = "";
  Self(iv::AssassinationCompleted) = 0;
  Self(iv::PausedShips) = oNoone;
  Self(iv::PausedShipCount) = 0;
  Self(iv::Completed) = 0;
  return {};
}

// The running checks apply only between start and end, but the test of Over stands outside them. A
// mission that is over is therefore removed even if it never started, and one whose Over is set by
// the checks goes in the same step.
GAME_EVENT(oMission, Step, 0) {
  using namespace mission_object_local;
  event_inherited();
  DebugLog("Exists(Ship)", Exists(Self(iv::Ship)), "Ship", Self(iv::Ship), "ObjectiveMissionMissing");
  if (Value(Self(iv::Started)).Int() > 0 && Self(iv::Over) == 0 && Self(iv::Completed) == 0) {
    Value type = Self(iv::Type);
    if (type.IsString() && type == "Destroy" && Global(gv::Mission) == SelfId()) {
      Value objective = Global(gv::Objective);
      // The objective's parent is read only while the objective exists. A parent with one thruster
      // left keeps the mission going; at 0 the target counts as destroyed.
      bool destroyed = !Exists(objective) || On(On(objective, iv::Parent), iv::ThrusterCount) < 1;
      if (destroyed) CompleteMission(SelfId(), Self(iv::Target) + " destroyed.");
    }
    MissionCheckEarlyFailure();

    bool attack = false;
    // Trailer mode freezes the countdown; there the attack comes from the key below, once for each
    // press.
    if (Self(iv::SecondsUntilAttack) > 0 && !Global(gv::TrailerMode)) {
      Self(iv::SecondsUntilAttack) = DecreaseTimer(Self(iv::SecondsUntilAttack));
      if (Self(iv::SecondsUntilAttack) <= 0) {
        // Clamped so that the attack fires once: if the timer comes back as -0.01, 0 is stored,
        // and the test for a value above 0 fails from the next step on.
        Self(iv::SecondsUntilAttack) = 0;
        attack = true;
      }
    }
    if (Global(gv::TrailerMode) && keyboard_check_pressed(kTrailerAttackKey)) attack = true;
    // If the mission ship is gone when the countdown ends, the attack is lost, not postponed.
    if (attack && Exists(Self(iv::Ship))) LaunchWarzoneAttack();
  }
  if (Self(iv::Over)) {
    DebugLog("Mission over, destroying self", "ObjectiveMissionMissing");
    DebugLog("Mission over, destroying self", "AcceptingWhiteWhale");
    DestroyInstance();
  }
  return {};
}

// Only a ship whose Generated is still 0 goes with its mission. One that has been generated is
// left in the world.
GAME_EVENT(oMission, Destroy, 0) {
  Value ship = Self(iv::Ship);
  if (Exists(ship) && On(ship, iv::Generated) == 0) {
    DebugLog("Mission destroying ship before destroying self", "ObjectiveMissionMissing");
    DestroyShip(ship);
  }
  DebugLog("Mission destroyed", "AcceptingWhiteWhale");
  return {};
}

// Each mission object gets this event, offered ones included. The script itself returns at once
// unless this is the running mission, and it draws with the mission as Self because it uses the
// mission's x and y as its anchor.
GAME_EVENT(oMission, Draw, 64) {
  MissionObjectDrawGUI();
  return {};
}

}  // namespace game
