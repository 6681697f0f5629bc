// What a guard notices with its eyes and its kit: the player in its view cone or touching it (and
// the stealth shield that hides him), the player's heat through walls, the bodies of its fellows
// and moving items, and the countdown that turns sightings into recognising the player.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/missions_scripts.h"

namespace game {

GAME_SCRIPT(EnemyCanSeePlayer) {
  Self(iv::SeeingPlayerThisStep) = 0;
  if (!HasParent(SelfId())) return {};
  if (Self(iv::State) == "Controlling" || Self(iv::State) == "Carried" || Self(iv::State) == "Down") return {};
  Self(iv::SeeingPlayerThisStep) = SeeingPlayer();
  return {};
}

// Cheapest tests first; the line through the grid only for a player in view or touching.
GAME_SCRIPT(SeeingPlayer) {
  if (!StayingInThisState()) return 0;
  if (!PlayerExists()) return 0;
  if (Global(gv::GhostMode)) return 0;
  Value player = Global(gv::Player);
  if (!CanInteract(SelfId(), player)) return 0;
  if (!On(player, iv::SeenAsThreat)) return 0;
  Value pf = On(player, iv::Fore), ps = On(player, iv::Starboard);
  Value d2 = PointDistanceSquared(Self(iv::Fore), Self(iv::Starboard), pf, ps);
  Value toward = point_direction(Self(iv::Fore), Self(iv::Starboard), pf, ps);
  bool inView = abs(AngleBetween(Self(iv::MyImageAngle), toward)) - Self(iv::FieldOfView) / 2 < 0 &&
                d2 < sqr(Self(iv::VisionRange));
  bool touching = !inView && d2 < sqr(Self(iv::Radius) + On(player, iv::Radius));
  if (!inView && !touching) return 0;
  DebugLog("Seeing or Touching", "Chasing");
  if (PersonIsHiddenFromMeByStealthShield(player, SelfId())) return 0;
  if (!ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), pf, ps, Self(iv::Parent), 2)) return 0;
  DebugLog("Clear Line of sight", "Chasing");
  On(player, iv::SecondsSinceSeen) = 0;
  Self(iv::LastKnownPlayerFore) = pf;
  Self(iv::LastKnownPlayerStarboard) = ps;
  Self(iv::DirectionToHunt) = point_direction(0, 0, On(player, iv::ForeSpeed), On(player, iv::StarboardSpeed));
  return 1;
}

// The edge of the arc counts as covered; an arc of 0 is no shield. Only the player is ever hidden.
GAME_SCRIPT(PersonIsHiddenFromMeByStealthShield) {
  Value person = Arg(0), viewer = Arg(1);
  Value player = Global(gv::Player);
  if (person != player || !Exists(player)) return 0;
  Value arc = On(player, iv::StealthArcState);
  if (!(arc > 0)) return 0;
  Value d = DirectionFromAndTo(person, viewer);
  return abs(angle_difference(d, On(player, bv::image_angle))) <= arc;
}

GAME_SCRIPT(TrackPlayer) {
  Value player = Global(gv::Player);
  Self(iv::MyImageAngle) =
      point_direction(Self(iv::Fore), Self(iv::Starboard), On(player, iv::Fore), On(player, iv::Starboard));
  return {};
}

GAME_SCRIPT(CollisionPathExistsToPlayer) {
  Value result = 0;
  for (With w(Arg(0)); w.Next();) {
    if (!PlayerExists() || !HasParent(SelfId())) continue;
    Value player = Global(gv::Player);
    Value path = path_add();
    if (mp_grid_path(On(Self(iv::Parent), iv::CollisionGrid), path, Self(iv::Fore), Self(iv::Starboard),
                     On(player, iv::Fore), On(player, iv::Starboard), 1))
      result = 1;
    DeletePath(path);
  }
  return result;
}

GAME_SCRIPT(EnemyInPlayerSegment) {
  Value playerSegment = -1, guardSegment = -1;
  Value player = Global(gv::Player);
  if (PlayerExists() && HasParent(player)) playerSegment = GetSegmentObjectIsIn(player);
  for (With w(Arg(0)); w.Next();)
    if (HasParent(SelfId())) guardSegment = GetSegmentObjectIsIn(SelfId());
  return playerSegment != -1 && playerSegment == guardSegment;
}

// Sensing is not seeing: the sight flag, the countdown and the witness stay as they are.
GAME_SCRIPT(EnemyUpdateHeatSensorTarget) {
  if (!Self(iv::Kit)[kKitHeatSensor]) return {};
  if (!PlayerExists()) return {};
  Value player = Global(gv::Player);
  if (!CanInteract(player, SelfId()) || !HasParent(SelfId())) return {};
  if (!(DistanceBetweenSquared(player, SelfId()) <= sqr(Self(iv::HeatSensorRange)))) return {};
  Value pf = On(player, iv::Fore), ps = On(player, iv::Starboard);
  if (!(PointDistanceSquared(Self(iv::RespondingFore), Self(iv::RespondingStarboard), pf, ps) > 1024)) return {};
  if (ModuleAt(pf, ps, Self(iv::Parent)) == oNoone) return {};
  if (!FindAPathTo(pf, ps)) return {};
  Self(iv::RespondingFore) = pf;
  Self(iv::RespondingStarboard) = ps;
  RushToLocation(Self(iv::RespondingFore), Self(iv::RespondingStarboard));
  return {};
}

// Kept only to say so when something calls it.
GAME_SCRIPT(TurnIfSensingHeat) {
  Crash("TurnIfSensingHeat is unused");
  return {};
}

// Only a body of the guard's own faction matters; it must lie inside the cone (no touching rule).
GAME_SCRIPT(ThisGuardCanSeeThisBody) {
  Value guard = Arg(0), body = Arg(1);
  Value d = DirectionFromAndTo(guard, body);
  Value d2 = PointDistanceSquared(On(guard, iv::Fore), On(guard, iv::Starboard), On(body, iv::Fore), On(body, iv::Starboard));
  if (!(d2 < sqr(On(guard, iv::VisionRange)))) return 0;
  if (!(abs(angle_difference(On(guard, bv::image_angle), d)) - On(guard, iv::FieldOfView) / 2 < 0)) return 0;
  if (!ClearLineBetweenShipWisePointsWithStep(On(guard, iv::Fore), On(guard, iv::Starboard), On(body, iv::Fore),
                                              On(body, iv::Starboard), On(guard, iv::Parent), 2))
    return 0;
  Value mine = On(guard, iv::FactionIndex), theirs = On(body, iv::FactionIndex);
  DebugLog(mine, "ThisGuard.FactionIndex", theirs, "ThisBody.FactionIndex", "BodyFactions");
  if (mine != theirs) {
    DebugLog("Don't care about this dead body", "BodyFactions");
    return 0;
  }
  DebugLog("I care about this dead body", "BodyFactions");
  return 1;
}

// The first body in the nearby list wins, not the nearest.
GAME_SCRIPT(ReactToBodies) {
  if (!RealSecondsHavePassedWithOffset(0.25, SelfId())) return {};
  if (!HasParent(SelfId())) return {};
  Value found = oNoone;
  Value list = ds_list_create();
  GetContentsInNearbyModules(Self(iv::Fore), Self(iv::Starboard), Self(iv::VisionRange), Self(iv::Parent), list);
  Value size = ds_list_size(list);
  for (Value i = 0; i < size; i += 1) {
    Value entry = ds_list_find_value(list, i);
    if (!Exists(entry)) continue;
    Value object = On(entry, bv::object_index);
    if (object != oEnemy && object != oObjectiveEnemy) continue;
    if (IsConscious(entry)) continue;
    if (!ThisGuardCanSeeThisBody(SelfId(), entry)) continue;
    found = entry;
    break;
  }
  ds_list_destroy(list);
  if (Exists(found)) {
    SetRespondingSignal(On(found, iv::Fore), On(found, iv::Starboard), 1);
    Self(iv::RespondingText) = "ReactToBodies";
    ChangeStateTo("Responding");
  }
  return {};
}

// On equal distances the item met first stays.
GAME_SCRIPT(GetNearestMovingItemToGuard) {
  Value result = oNoone;
  Value minimum2 = sqr(Arg(0));
  if (!HasParent(SelfId())) return result;
  Value best = sqr(Self(iv::VisionRange));
  Value guard = SelfId();
  Value fore = Self(iv::Fore), starboard = Self(iv::Starboard), parent = Self(iv::Parent);
  Value facing = Self(bv::image_angle), half = Self(iv::FieldOfView) / 2;
  for (With w(oInventoryItems); w.Next();) {
    if (Self(iv::Carried) || Self(iv::Parent) != parent) continue;
    Value d2 = PointDistanceSquared(fore, starboard, Self(iv::Fore), Self(iv::Starboard));
    if (!(d2 < best)) continue;
    if (!(abs(angle_difference(facing, DirectionFromAndTo(guard, SelfId()))) - half < 0)) continue;
    if (!(PointDistanceSquared(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed)) >= minimum2)) continue;
    if (!ClearLineBetweenShipWisePoints(Self(iv::Fore), Self(iv::Starboard), fore, starboard, Self(iv::Parent))) continue;
    result = SelfId();
    best = d2;
  }
  return result;
}

// The cap is taken before this step's change; the witness test sees the value before the clamp.
GAME_SCRIPT(UpdateRecognizingPlayer) {
  Value g = GameSecondsPassed();
  Value cap = Self(iv::ReactionTime);
  if (Self(iv::SecondsUntilReaction) <= Self(iv::AlertReactionTime)) cap = Self(iv::AlertReactionTime);
  if (Self(iv::SeeingPlayerThisStep)) {
    EnemyActivateEmergencyShield();
    Self(iv::SecondsUntilReaction) -= g;
  } else {
    Self(iv::SecondsUntilReaction) += g / 5;
  }
  if (Self(iv::Witness) == 0 && Self(iv::SecondsUntilReaction) <= 0) EnemyBecomeWitness();
  Self(iv::SecondsUntilReaction) = clamp(Self(iv::SecondsUntilReaction), 0, cap);
  if (Self(iv::Kit)[kKitEmergencyShield]) {
    if (Self(iv::SecondsUntilEmergencyShieldTurnsOn) != -1) {
      Self(iv::SecondsUntilEmergencyShieldTurnsOn) -= g;
      if (Self(iv::SecondsUntilEmergencyShieldTurnsOn) <= 0) {
        Self(iv::SecondsUntilEmergencyShieldTurnsOff) = Self(iv::EmergencyShieldDuration);
        Self(iv::SecondsUntilEmergencyShieldTurnsOn) = -1;
      }
    }
    if (Self(iv::SecondsUntilEmergencyShieldTurnsOff) > 0) {
      Self(iv::SecondsUntilEmergencyShieldTurnsOff) -= g;
      Self(iv::Kit)[kKitShield] = 1;
    } else {
      Self(iv::Kit)[kKitShield] = 0;
    }
  }
  return {};
}

GAME_SCRIPT(ResetRecognizingPlayer) {
  Self(iv::SecondsUntilReaction) = Self(iv::ReactionTime);
  return {};
}

GAME_SCRIPT(EnemyRecognizedPlayer) { return Self(iv::SecondsUntilReaction) <= 0; }

// A guard counts once; the mission's own objective never counts.
GAME_SCRIPT(EnemyBecomeWitness) {
  if (Self(iv::Witness) == 0) {
    Self(iv::Witness) = 1;
    if (!IsObjective(SelfId())) IncreaseMissionLivingWitnesses();
  }
  return {};
}

}  // namespace game
