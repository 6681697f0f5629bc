// The special pods' abilities, worked by the use control while the pilot flies: the Sovereign
// Coldfire switches its drive, the Glitchers Tick jumps to the nearest dockable airlock within its
// sensors, and the Zadadedi Derud throws a shrinking field that pulls a drifting agent (or the
// mission's drifting objective person) to the pod.
#include "game/pod/pod.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace special_actions_local {

constexpr int kColdfire = 1, kTick = 2, kDerud = 3;

void Teleport() {
  ShowControlTip(On(oControls, iv::Use), "Teleport to nearest airlock");
  if (!ControlPressed(On(oControls, iv::Use))) return;
  Value airlock = NearestDockableAirlockToPlayerShip();
  if (!Exists(airlock) || DistanceBetween(SelfId(), airlock) > Self(iv::SensorRange)) return;
  Value fromX = Self(bv::x), fromY = Self(bv::y);
  Self(iv::MyAirlock) = airlock;
  Self(iv::Leaving) = 0;
  DockWithAirlock(airlock);
  PlayTeleportScreenEffect(point_direction(fromX, fromY, Self(bv::x), Self(bv::y)));
  audio_play_sound(aTeleport, 1, false);
  UnlockAchievement("ACH_POD_TICK");
}

void Coldfire() {
  ShowControlTip(On(oControls, iv::Use), "Toggle Coldfire drive");
  if (ControlPressed(On(oControls, iv::Use))) Self(iv::ColdfireThrust) = Self(iv::ColdfireThrust) <= 0.5 ? 1 : 0;
  if (Self(iv::ColdfireThrust)) SetTrailColour(16711680, 0);
  else SetTrailColour(255, 16711680);
}

// Pulls a drifting person within the field's reach onto the shrinking circle round the pod, at the
// pod's speed.
bool Pull(const Value& person, const Value& radius) {
  if (!(DistanceBetween(SelfId(), person) <= Self(iv::AngelPickupRange))) return false;
  PlaceObjectWithinDistance(SelfId(), person, radius);
  On(person, iv::xSpeed) = Self(iv::xSpeed);
  On(person, iv::ySpeed) = Self(iv::ySpeed);
  return true;
}

void RetrievalField() {
  ShowControlTip(On(oControls, iv::Use), "Personnel retrieval field");
  if (ControlPressed(On(oControls, iv::Use)) && Self(iv::AngelPickupTimeRemaining) == 0)
    Self(iv::AngelPickupTimeRemaining) = Self(iv::AngelPickupTime);
  if (!(Self(iv::AngelPickupTimeRemaining) > 0)) return;
  Self(iv::AngelPickupTimeRemaining) = DecreaseTimer(Self(iv::AngelPickupTimeRemaining));
  if (Self(iv::AngelPickupTimeRemaining) < 0) Self(iv::AngelPickupTimeRemaining) = 0;
  Value radius = Self(iv::AngelPickupTimeRemaining) / Self(iv::AngelPickupTime) * Self(iv::AngelPickupRange);
  bool pulled = false;
  Value player = Global(gv::Player);
  if (PlayerExists() && Value(On(player, iv::State)).IsString() && On(player, iv::State) == "Floating")
    pulled = Pull(player, radius) || pulled;
  Value objective = Global(gv::Objective);
  if (Exists(objective) && On(objective, bv::object_index) == oEnemy && !HasParent(objective))
    pulled = Pull(objective, radius) || pulled;
  if (pulled) UnlockAchievement("ACH_POD_ANGEL");
}

}  // namespace special_actions_local

GAME_SCRIPT(PlayerShipSpecialActions) {
  using namespace special_actions_local;
  Value type = Self(iv::SpecialPodType);
  if (type == kTick) Teleport();
  else if (type == kColdfire) Coldfire();
  else if (type == kDerud) RetrievalField();
  if (type != kColdfire) Self(iv::ColdfireThrust) = 0;
  return {};
}

}  // namespace game
