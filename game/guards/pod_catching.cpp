// The pod scooping up a mission target adrift: the person is knocked out if it was not down
// already, joins the pod's contents inside its interior, and the catch is logged. The order that
// sends guards to the player's body is kept for the game's own use; nothing calls it.
#include "game/guards/guards.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace pod_catching_local {

// The pod's interior in its own frame.
constexpr double kInteriorAft = -16;
constexpr double kInteriorFore = 92;
constexpr double kInteriorHalfWidth = 16;

}  // namespace pod_catching_local

GAME_SCRIPT(CanBeCollectedInPlayerShip) {
  using namespace pod_catching_local;
  if (HasParent(SelfId()) || SelfId() != Global(gv::Objective)) return {};
  if (!Exists(instance_position(Self(bv::x), Self(bv::y), oPlayerShip))) return {};
  if (Self(iv::State) != "Down") {
    KnockEnemyOut(SelfId());
    ChangeStateTo("Down");
  }
  AddToPlayerShipsContents(SelfId());
  Self(iv::Fore) = clamp(Self(iv::Fore), kInteriorAft, kInteriorFore);
  Self(iv::Starboard) = clamp(Self(iv::Starboard), -kInteriorHalfWidth, kInteriorHalfWidth);
  Value text = Value(Self(iv::Name)) + " caught by pod.";
  BlackBoxLog(text);
  ShowLog(text, On(Global(gv::PlayerShip), bv::x), On(Global(gv::PlayerShip), bv::y));
  Value mission = Global(gv::Mission);
  if (Exists(mission) && On(mission, iv::Type) == "Rescue") UnlockAchievement("ACH_EXTRACTION");
  return {};
}

GAME_SCRIPT(CollectPlayersBody) {
  for (With w(Arg(0)); w.Next();) {
    Value player = Global(gv::Player);
    if (Exists(player)) SetPathToShipwisePoint(On(player, iv::Fore), On(player, iv::Starboard));
  }
  return {};
}

}  // namespace game
