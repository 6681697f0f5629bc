// Guards told by others: a loud noise sends the guards around it to its point (a guard at the bridge
// sounds the alarm instead), a quiet one distracts them, a responding guard recruits the calm guards
// in sight of it, and a guard that has noticed trouble counts up to raising its ship's alarm. Only
// the people in the ship's contents-grid cells around the point are looked at, and every radius is
// strict: a guard exactly at it is left alone.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace alerts_local {

bool StateIsOneOf(const Value& state, std::initializer_list<const char*> states) {
  if (!state.IsString()) return false;
  for (const char* s : states)
    if (state == s) return true;
  return false;
}

// The plain guards (not objective guards, not rescue agents) among the people near a point.
template <class Act>
void ForGuardsNear(const Value& fore, const Value& starboard, const Value& radius, const Value& ship, Act act) {
  Value list = ds_list_create();
  GetContentsInNearbyModules(fore, starboard, radius, ship, list);
  Value size = ds_list_size(list);
  for (Value i = 0; i < size; i += 1) {
    Value entry = ds_list_find_value(list, i);
    act(entry, size);
  }
  ds_list_destroy(list);
}

}  // namespace alerts_local

GAME_SCRIPT(EnemyIsAlertable) {
  Value result = 0;
  for (With w(Arg(0)); w.Next();)
    if (!alerts_local::StateIsOneOf(Self(iv::State), {"Down", "Floating", "Carried"})) result = 1;
  return result;
}

GAME_SCRIPT(EnemyIsDistractable) {
  Value result = 0;
  for (With w(Arg(0)); w.Next();)
    if (HasParent(SelfId()) && !alerts_local::StateIsOneOf(Self(iv::State), {"Down", "Floating", "Carried", "Controlling"}))
      result = 1;
  return result;
}

GAME_SCRIPT(EnemyIsRecruitable) {
  Value result = 0;
  for (With w(Arg(0)); w.Next();)
    if (alerts_local::StateIsOneOf(Self(iv::State), {"Patrolling", "Idle", "Sentry", "Errand", "Panicking"})) result = 1;
  return result;
}

GAME_SCRIPT(AlertAllGuardsInRadius) {
  Value x = Arg(0), y = Arg(1), radius = Arg(2), ship = Arg(3), show = Arg(4);
  AlertAllGuardsInShipwiseRadius(GetFore(x, y, ship), GetStarboard(x, y, ship), radius, ship, show);
  return {};
}

// Walls do not stop a noise.
GAME_SCRIPT(AlertAllGuardsInShipwiseRadius) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), ship = Arg(3), show = Arg(4);
  Value radius2 = sqr(radius);
  alerts_local::ForGuardsNear(fore, starboard, radius, ship, [&](const Value& guard, const Value&) {
    if (!Exists(guard) || On(guard, bv::object_index) != oEnemy || !EnemyIsAlertable(guard)) return;
    if (!(PointDistanceSquared(On(guard, iv::Fore), On(guard, iv::Starboard), fore, starboard) < radius2)) return;
    for (With w(guard); w.Next();) {
      if (Exists(Self(iv::Controlling)) && On(Self(iv::Controlling), bv::object_index) == oBridgeModule) {
        EnemySoundsAlarm();
      } else {
        SetRespondingSignal(fore, starboard, 0);
        Self(iv::RespondingText) = "AlertAllGuardsInShipwiseRadius";
      }
    }
  });
  if (show) VisualiseSoundInsideShip(fore, starboard, radius, ship, 1);
  return {};
}

// The ring is shown whether or not a guard heard it.
GAME_SCRIPT(DistractAllGuardsInRadius) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), ship = Arg(3), important = Arg(4);
  Value radius2 = sqr(radius);
  alerts_local::ForGuardsNear(fore, starboard, radius, ship, [&](const Value& guard, const Value&) {
    if (!Exists(guard) || On(guard, bv::object_index) != oEnemy || !EnemyIsDistractable(guard)) return;
    if (!(PointDistanceSquared(On(guard, iv::Fore), On(guard, iv::Starboard), fore, starboard) < radius2)) return;
    for (With w(guard); w.Next();) {
      DebugLog("Distracted Guard!", "Distractions");
      SetDistractionSignal(fore, starboard);
      Self(iv::RespondingText) = "DistractAllGuardsInRadius";
    }
  });
  VisualiseSoundInsideShip(fore, starboard, radius, ship, important);
  return {};
}

// A guard that sees the item goes to the item; one behind a wall goes to where it is now. An item
// aboard another ship than the one given makes no noise at all.
GAME_SCRIPT(DistractAllGuardsNearItem) {
  Value item = Arg(0), radius = Arg(1), ship = Arg(2), important = Arg(3);
  Value radius2 = sqr(radius);
  if (On(item, iv::Parent) != ship) return {};
  Value itemFore = On(item, iv::Fore), itemStarboard = On(item, iv::Starboard);
  alerts_local::ForGuardsNear(itemFore, itemStarboard, radius, ship, [&](const Value& guard, const Value&) {
    if (!Exists(guard) || !HasParent(guard) || On(guard, bv::object_index) != oEnemy || !EnemyIsDistractable(guard))
      return;
    if (!(DistanceBetweenSquared(guard, item) < radius2)) return;
    for (With w(guard); w.Next();) {
      DebugLog("Distracted Guard!", "Distractions");
      if (ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), itemFore, itemStarboard,
                                                 Self(iv::Parent), 2))
        SetDistractionSignalWithItem(item);
      else
        SetDistractionSignal(itemFore, itemStarboard);
      Self(iv::RespondingText) = "DistractAllGuardsNearItem";
    }
  });
  VisualiseSoundInsideShip(itemFore, itemStarboard, radius, ship, important);
  return {};
}

namespace alerts_local {

// Both noises of a noisy object are unimportant and take its bounce radius; only the switch differs.
void MakeNoise(const Value& onSwitch) {
  if (!(onSwitch > 0)) return;
  if (!HasParent(SelfId())) return;
  Value radius = Self(iv::BounceSoundRadius);
  if (IsInstanceOf(SelfId(), oInventoryItems))
    DistractAllGuardsNearItem(SelfId(), radius, Self(iv::Parent), 0);
  else
    DistractAllGuardsInRadius(Self(iv::Fore), Self(iv::Starboard), radius, Self(iv::Parent), 0);
}

}  // namespace alerts_local

GAME_SCRIPT(BounceSoundDistractNearbyGuards) {
  alerts_local::MakeNoise(Self(iv::BounceSoundRadius));
  return {};
}

GAME_SCRIPT(HumanHitSoundAlertNearbyGuards) {
  alerts_local::MakeNoise(Self(iv::HumanHitSoundRadius));
  return {};
}

// Centred on the recruiter, not on the point; guards already near the point are left to it. The
// logged count is of every instance nearby, guards or not.
GAME_SCRIPT(RecruitAllGuardsInRadius) {
  Value fore = Arg(0), starboard = Arg(1), recruiter = Arg(2), radius = Arg(3), ship = Arg(4);
  Value radius2 = sqr(radius);
  bool logged = false;
  alerts_local::ForGuardsNear(On(recruiter, iv::Fore), On(recruiter, iv::Starboard), radius, ship,
                              [&](const Value& guard, const Value& size) {
                                if (!logged) {
                                  DebugLog("Found", size, "guards in recruit radius", "Recruiting");
                                  logged = true;
                                }
                                if (guard == recruiter || !Exists(guard)) return;
                                if (On(guard, bv::object_index) != oEnemy || !EnemyIsRecruitable(guard)) return;
                                if (!(DistanceBetweenSquared(recruiter, guard) < radius2)) return;
                                if (!(PointDistanceSquared(On(guard, iv::Fore), On(guard, iv::Starboard), fore, starboard) >
                                      radius2))
                                  return;
                                if (!ClearLineBetweenShipWisePointsWithStep(On(guard, iv::Fore), On(guard, iv::Starboard),
                                                                            On(recruiter, iv::Fore),
                                                                            On(recruiter, iv::Starboard), ship, 2))
                                  return;
                                for (With w(guard); w.Next();) {
                                  Self(iv::SecondsSinceAlarmed) = Self(iv::SecondsToSoundAlarm) + 1;
                                  SetRespondingSignal(fore, starboard, 0);
                                  Self(iv::RespondingText) = "RecruitAllGuardsInRadius";
                                }
                              });
  if (!logged) DebugLog("Found", 0, "guards in recruit radius", "Recruiting");
  return {};
}

GAME_SCRIPT(EnemySoundsAlarm) {
  if (Self(iv::SecondsSinceAlarmed) == -1) Self(iv::SecondsSinceAlarmed) = 0;
  EnemyActivateEmergencyShield();
  return {};
}

// The count keeps running once done, so the ship is asked again each step; it raises its alarm once.
GAME_SCRIPT(CanTriggerAlarm) {
  if (Self(iv::SecondsSinceAlarmed) == -1) return {};
  Self(iv::SecondsSinceAlarmed) += GameSecondsPassed();
  if (Self(iv::SecondsSinceAlarmed) >= Self(iv::SecondsToSoundAlarm)) TriggerShipsAlarm(Self(iv::Parent));
  return {};
}

GAME_SCRIPT(EnemyFinishedSoundingAlarm) {
  if (Self(iv::SecondsSinceAlarmed) == -1) return 1;
  return Self(iv::SecondsSinceAlarmed) > Self(iv::SecondsToSoundAlarm);
}

}  // namespace game
