// The small scripts through which a guard's state decides to leave it, and through which others set
// a guard's responding and distraction signals. A request names the next state by its text; none
// of these needs that state's script to exist.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

GAME_SCRIPT(IfSeeingPlayerChangeToConfrontingOrChasing) {
  if (Self(iv::SeeingPlayerThisStep)) {
    if (HasGun(SelfId())) ChangeStateTo("Confronting");
    else ChangeStateTo("Chasing");
  }
  return {};
}

// Only the first guard to see the body claims it; every guard that sees it becomes a witness.
GAME_SCRIPT(SeeingPlayersBody) {
  Value result = 0;
  if (!StayingInThisState() || !PlayerExists()) return 0;
  Value player = Global(gv::Player);
  Value state = On(player, iv::State);
  if (state != "Unconscious" && state != "Carried") return 0;
  if (Exists(On(player, iv::MySaviour)) && Self(iv::Witness) != 0) return 0;
  Value px = On(player, bv::x), py = On(player, bv::y);
  Value d = point_distance(Self(bv::x), Self(bv::y), px, py);
  Value toward = point_direction(Self(bv::x), Self(bv::y), px, py);
  if (!(abs(AngleBetween(Self(bv::image_angle), toward)) < Self(iv::FieldOfView) / 2)) return 0;
  if (!(d < Self(iv::VisionRange))) return 0;
  if (!ClearLineBetweenShipWisePoints(Self(iv::Fore), Self(iv::Starboard), On(player, iv::Fore),
                                      On(player, iv::Starboard), Self(iv::Parent)))
    return 0;
  if (!Exists(On(player, iv::MySaviour))) {
    On(player, iv::SecondsSinceSeen) = 0;
    On(player, iv::MySaviour) = SelfId();
    result = 1;
  }
  EnemyBecomeWitness();
  return result;
}

GAME_SCRIPT(NoPathToPlayer) {
  if (!StayingInThisState()) return 0;
  if (!PlayerExists()) return 1;
  return !path_exists(Self(iv::MyPath)) && !Self(iv::Arrived);
}

GAME_SCRIPT(ControllingExists) { return StayingInThisState() && Exists(Self(iv::Controlling)); }

GAME_SCRIPT(ChangeStateToResponding) {
  if (StayingInThisState()) {
    Self(iv::RespondingFore) = Arg(0);
    Self(iv::RespondingStarboard) = Arg(1);
    Self(iv::RespondingThenSearch) = Arg(2);
    ChangeStateTo("Responding");
  }
  return {};
}

GAME_SCRIPT(ChangeStateToInvestigating) {
  if (StayingInThisState()) {
    Self(iv::RespondingFore) = Arg(0);
    Self(iv::RespondingStarboard) = Arg(1);
    ChangeStateTo("Investigating");
  }
  return {};
}

// A panicking guard told again of the point it already holds ignores it.
GAME_SCRIPT(SetRespondingSignal) {
  Value fore = Arg(0), starboard = Arg(1), thenSearch = Arg(2);
  if (Self(iv::State) == "Panicking" && Self(iv::RespondingFore) == fore && Self(iv::RespondingStarboard) == starboard)
    return {};
  Self(iv::RespondingFore) = fore;
  Self(iv::RespondingStarboard) = starboard;
  Self(iv::RespondingThenSearch) = thenSearch;
  Self(iv::RespondingSignal) = 1;
  return {};
}

GAME_SCRIPT(SetDistractionSignal) {
  Self(iv::DistractionFore) = Arg(0);
  Self(iv::DistractionStarboard) = Arg(1);
  Self(iv::DistractionItem) = oNoone;
  Self(iv::DistractionSignal) = 1;
  return {};
}

GAME_SCRIPT(SetDistractionSignalWithItem) {
  Self(iv::DistractionFore) = -1;
  Self(iv::DistractionStarboard) = -1;
  Self(iv::DistractionItem) = Arg(0);
  Self(iv::DistractionSignal) = 1;
  return {};
}

// The heat sensor needs no line of sight and raises no alarm; with no player it senses nothing.
GAME_SCRIPT(CheckForNearbyDistractingItems) {
  if (!Self(iv::DistractionSignal) && RealSecondsHavePassedWithOffset(0.5, SelfId())) {
    DebugLog("Guard checking nearby items", "GuardItems");
    Value item = GetNearestMovingItemToGuard(10);
    if (Exists(item)) {
      DebugLog("Guard is distracted by the item");
      SetDistractionSignalWithItem(item);
    }
  }
  if (Self(iv::Kit)[kKitHeatSensor]) {
    Self(iv::HeatSensorOn) = 1;
    Value player = Global(gv::Player);
    if (PlayerExists() && CanInteract(player, SelfId()) && HasParent(SelfId()) && IsConscious(player) &&
        point_distance(On(player, bv::x), On(player, bv::y), Self(bv::x), Self(bv::y)) <= Self(iv::HeatSensorRange)) {
      Value fore = On(player, iv::Fore), starboard = On(player, iv::Starboard);
      if (ModuleAt(fore, starboard, Self(iv::Parent)) != oNoone && FindAPathTo(fore, starboard))
        ChangeStateToInvestigating(fore, starboard);
    }
  }
  return {};
}

// The frame every truth-valued transition test starts from; nothing calls it.
GAME_SCRIPT(TransitionScriptTemplate) { return StayingInThisState() ? 1 : 0; }

}  // namespace game
