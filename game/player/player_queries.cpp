// What the rest of the game asks about the character being played: what it operates, where it is
// aboard, whether it may fly its pod, whether a guard may stop treating it as a threat; and three
// routines: handing the camera (and so the controls) between character and pod, one step of the
// oxygen countdown, and forgetting the use handles offered. Every query answers oNoone or false
// while no character is played.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace player_queries_local {

// The pod's State numbers.
constexpr int kPodDockedAtStation = 2;
constexpr double kUpdateSeconds = 4;
constexpr int kAlertPriority = 2;
constexpr double kAlertAlpha = 0.3;

bool StateIs(const Value& state, const char* name) { return state.IsString() && state == name; }

}  // namespace player_queries_local

GAME_SCRIPT(PlayerControlling) {
  Value player = Global(gv::Player);
  if (Exists(player) && Exists(On(player, iv::Controlling))) return On(player, iv::Controlling);
  return oNoone;
}

GAME_SCRIPT(PlayerControllingObject) {
  Value player = Global(gv::Player);
  if (Exists(player) && Exists(On(player, iv::Controlling))) return On(On(player, iv::Controlling), bv::object_index);
  return oNoone;
}

GAME_SCRIPT(PlayerParent) {
  if (Exists(Global(gv::Player))) return On(Global(gv::Player), iv::Parent);
  return oNoone;
}

GAME_SCRIPT(PlayerCanControlPod) {
  using player_queries_local::StateIs;
  Value player = Global(gv::Player);
  if (!PlayerExists()) return false;
  if (PlayerInPracticeMode(player)) return false;
  Value state = On(player, iv::State);
  if (StateIs(state, "Free") || StateIs(state, "Floating")) return true;
  return StateIs(state, "Controlling") && On(player, iv::Controlling) == Global(gv::PlayerShip);
}

GAME_SCRIPT(PlayerIsNotAThreat) {
  Value result = false;
  if (StayingInThisState()) {
    if (PlayerExists()) result = !(On(Global(gv::Player), iv::SeenAsThreat) > 0.5);
    else result = true;
  }
  return result;
}

// A toggle: the camera on the pod comes back to the character; on the character it goes to the
// pod unless the pod is gone or docked at a station.
GAME_SCRIPT(SwitchControl) {
  using namespace player_queries_local;
  if (On(oCamera, iv::Object) != Global(gv::Player)) {
    EndManualZoom();
    ZoomToInterior();
    On(oCamera, iv::Object) = Global(gv::Player);
    DebugLog("Set to oPlayer by SwitchControl", "CameraObjectName");
    return {};
  }
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod)) {
    ShowUpdate("Pod destroyed. Hmm.", kUpdateSeconds);
  } else if (On(pod, iv::State) == kPodDockedAtStation) {
    ShowUpdate("Pod is in station docking bay. Unable to remote control.", kUpdateSeconds);
  } else {
    On(pod, iv::Leaving) = 1;
    On(oCamera, iv::Object) = oPlayerShip;
    EndManualZoom();
  }
  return {};
}

GAME_SCRIPT(PlayerCanLoseOxygen) {
  using namespace player_queries_local;
  if (InTutorial()) return {};
  Self(iv::SecondsOfOxygenLeft) = Self(iv::SecondsOfOxygenLeft) - GameSecondsPassed();
  AlertBar("OXYGEN", Self(iv::SecondsOfOxygenLeft) / Self(iv::InitialSecondsOfOxygen), c_white, 0, c_white,
           kAlertAlpha, kAlertPriority);
  if (Self(iv::SecondsOfOxygenLeft) <= 0) {
    Self(iv::SecondsOfOxygenLeft) = 0;
    KillPlayer(SelfId(), "Asphyxiated in space");
  }
  return {};
}

// The loot handles and their count stay as they are.
GAME_SCRIPT(PlayerClearUseHandles) {
  Self(iv::NearbyHandleCount) = 0;
  Self(iv::UseObject) = oNoone;
  Self(iv::ShowUsePrompt) = 0;
  return {};
}

}  // namespace game
