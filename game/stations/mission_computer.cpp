// The two pieces of furniture a player chooses the next job at: the mission computer, the
// station's board (using it opens the listings, makes its station the home station, generates
// the offers once and widens the camera over them), and the strategy map, which opens the
// liberation screen.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace mission_computer_local {

// Runs both fittings from an Activate flag that their Step reads after UpdateUseHandle and clears
// in the same step. For the mission computer, activation ties the player to it through
// Controlling, picks or generates missions, then sizes the view from the oMission instances that
// exist by then. A separate ResetListings flag throws the offers away and makes new ones only if
// the player is still at that computer. The strategy map keeps no such state and hands over to
// liberation mode at a fixed view size.
constexpr double kHologramDegreesPerSecond = 10;
constexpr double kListingsZoomFactor = 3;
constexpr double kStrategyMapViewSize = 5000000;

// The camera is pulled out until every offer's position is on screen around the player.
void WidenOverMissions() {
  // Read before the loop, because inside it Self is each mission in turn.
  Value player = Global(gv::Player);
  Value px = On(player, bv::x), py = On(player, bv::y);
  Value farX = 0, farY = 0;
  for (With m(oMission); m.Next();) {
    farX = max(farX, abs(px - Self(bv::x)));
    farY = max(farY, abs(py - Self(bv::y)));
  }
  // The larger axis distance decides. With the furthest offer 4000 across and 1000 down, the size
  // is 12000, which reaches 6000 each way from the player. With no missions it is 0 and the view
  // stays as it is.
  Value size = Value(kListingsZoomFactor) * max(farX, farY);
  EndManualZoom();
  // The view is only ever widened here; one that is already tall enough is left alone.
  if (size > Value(Self(bv::view_hview)[0])) {
    ZoomToViewSize(size, On(oCamera, iv::MissionListingsZoomPriority));
    OverrideManualZoomSize(size);
  }
}

}  // namespace mission_computer_local

GAME_EVENT(oMissionComputer, Create, 0) {
  event_inherited();
  CreateUseHandle("Job Listings", "", UseText("Get a mission"), 1, 32, sCursorUse);
  Self(iv::Activate) = 0;
  Self(iv::MissionCount) = 0;
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::SelectedMission) = oNoone;
  Self(iv::ResetListings) = 0;
  SetScale(0.5);
  Self(iv::DetailsLineCount) = 0;
  Self(iv::GeneratedMissions) = 0;
  Self(iv::GuardA) = oNoone;
  Self(iv::GuardB) = oNoone;
  Self(iv::DetailsScrollY) = 0;
  Self(iv::HologramAngle) = random(360);
  Self(iv::Mode) = "Mission Details";
  return {};
}

GAME_EVENT(oMissionComputer, Step, 0) {
  using namespace mission_computer_local;
  event_inherited();
  UpdateUseHandle();
  Value computer = SelfId();
  // Above 0.5 is how GameMaker reads a number as true.
  if (Self(iv::Activate) > 0.5) {
    if (PlayerIsVevere()) {
      ShowUpdate("This is where you'll choose missions, but retire Rerodo first.", 5);
    } else {
      DebugLog("Mission cmoputer activated", "NoMissions");
      // Set before the liberation check, so the player is at the computer even when only the
      // closing message is shown.
      On(Global(gv::Player), iv::Controlling) = computer;
      if (AnyStationsLeftToLiberate()) {
        DebugLog("AnyStationsLeftToLiberate", "NoMissions");
        Global(gv::HomeStation) = On(Self(iv::Parent), iv::MyStation);
        // A running mission is preselected and no offers are generated on this path, though the
        // view is still widened.
        if (Exists(Global(gv::Mission))) {
          DebugLog(" Exists(global.Mission)", "NoMissions");
          Self(iv::SelectedMission) = Global(gv::Mission);
        } else {
          DebugLog(" Exists(global.Mission) = false", "NoMissions");
          Self(iv::SelectedMission) = oNoone;
          GenerateMissions();
        }
        WidenOverMissions();
      } else {
        ShowUpdate("Every hostile faction has left the nebula. Life is perfect for everyone now, there's nothing left to do.",
                   8);
      }
    }
  }
  // Cleared whichever branch ran, so one use is answered once.
  Self(iv::Activate) = 0;
  if (Self(iv::ResetListings) > 0.5) {
    DebugLog("ResetListings", "NoMissions");
    Self(iv::ResetListings) = 0;
    // Personal missions and the running mission survive a reset.
    for (With m(oMission); m.Next();) {
      // Self is the mission inside this loop, so SelfId() is compared with the running mission and
      // not with the computer.
      if (Self(iv::IsPersonalMission) != 0 || SelfId() == Global(gv::Mission)) continue;
      DebugLog("Destroying mission", "NoMissions");
      DestroyInstance();
    }
    // Cleared before the call below, so the new batch starts from an unset flag. If the player has
    // left, generating waits for a later use.
    Self(iv::GeneratedMissions) = 0;
    if (PlayerControlling() == computer) GenerateMissions();
  }
  // Scaled by elapsed game time, so the speed does not depend on the frame rate: 0.02 seconds adds
  // 0.2 degrees, and a full turn takes 36 seconds.
  Self(iv::HologramAngle) += Value(kHologramDegreesPerSecond) * GameSecondsPassed();
  return {};
}

GAME_EVENT(oMissionComputer, Draw, 0) {
  event_inherited();
  // Mode 1 is additive, so the turning copy brightens what is beneath it. The mode is global
  // drawing state and must go back to 0 afterwards, or later drawing would be additive too.
  draw_set_blend_mode(1);
  draw_sprite_ext(Self(bv::sprite_index), 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                  Self(iv::HologramAngle), Self(bv::image_blend), Self(bv::image_alpha));
  draw_set_blend_mode(0);
  return {};
}

// Runs on the GUI layer whether or not this computer is in use; no test is made here.
GAME_EVENT(oMissionComputer, Draw, 64) {
  DrawMissionListings();
  return {};
}

GAME_EVENT(oMissionComputer, Destroy, 0) {
  DestroyUseHandle();
  DestroyExtraMissions();
  return {};
}

GAME_EVENT(oStrategyMap, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::StationLiftRoofDepth);
  SetScale(0.5);
  Self(iv::Name) = "Strategy Map";
  // Name must be set first, as it is both the title and part of the prompt, "View Strategy Map".
  CreateUseHandle(Self(iv::Name), "", Value("View ") + Self(iv::Name), 1, 32, sCursorUse);
  return {};
}

GAME_EVENT(oStrategyMap, Step, 0) {
  using namespace mission_computer_local;
  UpdateUseHandle();
  if (Self(iv::Activate) > 0.5) {
    if (InTutorial()) {
      ShowUpdate("This is where you'll decide which station to liberate next, but it's disabled for the tutorial.", 5);
    } else {
      EnterLiberationMode(On(Self(iv::Parent), iv::MyStation));
      // Unlike the job listings, this size is asked for without comparing it with the current
      // view.
      ZoomToViewSize(kStrategyMapViewSize, On(oCamera, iv::MissionListingsZoomPriority));
      OverrideManualZoomSize(kStrategyMapViewSize);
    }
  }
  Self(iv::Activate) = 0;
  event_inherited();
  return {};
}

GAME_EVENT(oStrategyMap, Draw, 64) {
  // PlayerExists() comes before the test that takes the player, so that test is skipped when there
  // is none.
  if (EnoughShipsToLiberate() && ShouldShowCharacterAnnotations() && PlayerExists() &&
      !LiberatingAStation(Global(gv::Player))) {
    SetGUIxGUIy();
    Annotate(Self(iv::GUIx), Self(iv::GUIy), "Liberations available", Global(gv::LiberationColour));
  }
  return {};
}

GAME_EVENT(oStrategyMap, Destroy, 0) {
  DestroyUseHandle();
  event_inherited();
  return {};
}

}  // namespace game
