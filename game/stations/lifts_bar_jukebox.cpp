// Fittings of a station interior that do one thing each when used: the dock lift takes the player
// back to the pod docked here (saving the character first) or says why it cannot, the residential
// lift opens the legends of retired characters, the jukebox asks for the next track, and the bar
// starts a new life (no interior places a bar; the object is kept for what refers to it).
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace lifts_local {

constexpr double kFittingScale = 0.5;
constexpr double kLiftRadius = 92;
constexpr double kJukeboxRadius = 32;
constexpr double kBarRadius = 128;
// The tutorial keeps the dock lift locked until this step.
constexpr double kDockLiftUnlockedAtTutorialStep = 40;
constexpr double kLockedSeconds = 5;
constexpr double kNoPodSeconds = 8;

// The lift is drawn with its building's turn, and only while the interior shows.
void DrawLift() {
  Value building = Self(iv::Parent);
  if (On(building, iv::InteriorRevealed)) {
    Self(bv::depth) = Global(gv::StationLiftRoofDepth);
    Self(bv::image_angle) = On(building, iv::MyImageAngle);
    draw_self();
  }
}

}  // namespace lifts_local

GAME_EVENT(oStationDockLift, Create, 0) {
  using namespace lifts_local;
  event_inherited();
  Self(bv::depth) = Global(gv::StationLiftRoofDepth);
  SetScale(kFittingScale);
  CreateUseHandle("Elevator to docking bay", "", UseText("Return to pod"), 1, kLiftRadius, sCursorUse);
  return {};
}

// A pod docked here wins over every case but the tutorial's lock; without one the message says
// whether the pod can be fetched by remote control or a new one must be bought.
GAME_EVENT(oStationDockLift, Step, 0) {
  using namespace lifts_local;
  UpdateUseHandle();
  if (Self(iv::Activate)) {
    if (InTutorial() && On(oTutorial, iv::State) < kDockLiftUnlockedAtTutorialStep) {
      ShowUpdate("This is how you leave the station, but it's locked for this bit of the tutorial.", kLockedSeconds);
    } else if (PlayerShipIsDockedAtStation()) {
      SaveActivePlayer();
      DebugLog("Saved player", On(Global(gv::Player), iv::Name), "while exitting station", "SaveSystem");
      UndockFromStation();
    } else if (PlayerShipExists() && !On(Global(gv::PlayerShip), iv::EmergencyFuel)) {
      ShowUpdate("No pod here.#There's an option on the pause menu to remote control it.", kNoPodSeconds);
    } else {
      ShowUpdate("No pod here.#Replacement pods are available in our shops for weirdly reasonable prices!",
                 kNoPodSeconds);
    }
  }
  Self(iv::Activate) = 0;
  event_inherited();
  return {};
}

GAME_EVENT(oStationDockLift, Draw, 0) {
  lifts_local::DrawLift();
  event_inherited();
  return {};
}

GAME_EVENT(oStationDockLift, Destroy, 0) {
  DestroyUseHandle();
  event_inherited();
  return {};
}

GAME_EVENT(oStationResidentialLift, Create, 0) {
  using namespace lifts_local;
  event_inherited();
  Self(bv::depth) = Global(gv::StationLiftRoofDepth);
  SetScale(kFittingScale);
  Self(iv::Name) = "Legends and Retirement";
  CreateUseHandle(Self(iv::Name), "", UseText("Legends and Retirement"), 1, kLiftRadius, sCursorUse);
  return {};
}

GAME_EVENT(oStationResidentialLift, Step, 0) {
  using namespace lifts_local;
  event_inherited();
  UpdateUseHandle();
  if (Self(iv::Activate)) {
    if (InTutorial()) {
      ShowUpdate("This is where you'd normally go to retire a character, but it's disabled for the tutorial.",
                 kLockedSeconds);
    } else {
      // Only the retired characters stay loaded for the legends screen.
      LoadCharacters(1);
      On(oMenu, iv::Mode) = "Legends";
    }
  }
  Self(iv::Activate) = 0;
  return {};
}

GAME_EVENT(oStationResidentialLift, Draw, 0) {
  lifts_local::DrawLift();
  event_inherited();
  return {};
}

// The lift shows nothing on the GUI layer.
GAME_EVENT(oStationResidentialLift, Draw, 64) { return {}; }

GAME_EVENT(oStationResidentialLift, Destroy, 0) {
  DestroyUseHandle();
  event_inherited();
  return {};
}

GAME_EVENT(oJukebox, Create, 0) {
  using namespace lifts_local;
  event_inherited();
  Self(bv::depth) = Global(gv::LootDepth);
  SetScale(kFittingScale);
  Self(iv::Name) = "Music";
  CreateUseHandle(Self(iv::Name), "", "Change Music", 1, kJukeboxRadius, sCursorUse);
  // The first track asked for is a random one.
  On(oMusic, iv::PlaylistIndex) = -1;
  return {};
}

GAME_EVENT(oJukebox, Step, 0) {
  UpdateUseHandle();
  if (Self(iv::Activate)) On(oMusic, iv::ChangeTrackSignal) = 1;
  Self(iv::Activate) = 0;
  event_inherited();
  return {};
}

GAME_EVENT(oJukebox, Destroy, 0) {
  DestroyUseHandle();
  event_inherited();
  return {};
}

GAME_EVENT(oStationBar, Create, 0) {
  using namespace lifts_local;
  event_inherited();
  Self(iv::Name) = "Change Character";
  CreateUseHandle(Self(iv::Name), "", "Change Character", 1, kBarRadius, sCursorUse);
  return {};
}

GAME_EVENT(oStationBar, Step, 0) {
  UpdateUseHandle();
  if (Self(iv::Activate)) StartANewLife();
  Self(iv::Activate) = 0;
  return {};
}

GAME_EVENT(oStationBar, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

}  // namespace game
