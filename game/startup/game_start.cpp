// The start script: the game has no title screen, so entering its only room runs this once and,
// when it returns, the world exists, every singleton controller is alive, options and progress
// are loaded and the player is at a friendly station or in the tutorial. The order of the steps
// matters: nothing logs before the debug controller exists, defaults come before the options
// that override them, and each controller's create event may rely on the ones made before it.
// The steps in their order: globals, the debug controller, the singleton controllers, the factions,
// then options, progress and the galaxy.
#include "game/startup/startup.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/controls/controls.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

void ReadNameList(const char* fileName, GlobalSlot list, GlobalSlot count) {
  Value path = Self(bv::working_directory) + fileName;
  Global(count) = 0;
  if (!file_exists(path)) return;
  Value file = file_text_open_read(path);
  while (!file_text_eof(file)) {
    Global(list)[Global(count)] = file_text_read_string(file);
    Global(count) += 1;
    file_text_readln(file);
  }
  file_text_close(file);
}

namespace game_start_local {

// The singleton controllers in creation order: a create event may rely on the ones before it.
const int32_t kControllers[] = {
    oCamera,           oMenu,           oTips,         oTutorial,           oControls,
    oCursor,           oLoopingSounds,  oMusic,        oTime,               oBlackBox,
    oAlertBars,        oShipSpawner,    oCameraFocus,  oGalaxy,             oShipSurfaceManager,
    oSlowMotionEffect, oSaturationEffect, oTeleportationEffect, oUnconsciousGreyscale, oCrtEffect,
    oGlintEffect,      oSteamWorkshopManager, oCollisionMask,
};

}  // namespace game_start_local

GAME_SCRIPT(GameStart) {
  Global(gv::SteamEnabled) = true;
  Global(gv::GalaxyVersion) = 20170822;
  SetPatchNotes();
  LogFileInitialise();
  // An epsilon of 0 asks for the runtime's own, 1e-11.
  math_set_epsilon(0);
  Global(gv::Root2Over2) = sqrt(2) / 2;
  Global(gv::ScratchHeap) = ds_priority_create();
  Global(gv::PersonalMissionRescueAgent) = oNoone;
  Global(gv::CrashedOnce) = false;
  Global(gv::TrailerMode) = false;

  // The debug controller first: DebugLog works through it.
  instance_create(0, 0, oDebug);
  randomize();
  Global(gv::WindowedMode) = false;
  SetRes(GetDesiredGameWidth(), GetDesiredGameHeight());
  Global(gv::Player) = oNoone;
  DebugLog(display_get_width(), display_get_height(), "Resolution");
  DebugLog(Self(bv::view_wport)[0], Self(bv::view_hport)[0], "Resolution");

  Global(gv::DeactivatedInstances) = CreateSet();
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::EncodeSaves) = true;
  Global(gv::UnlockedAchievements) = CreateSet();
  Global(gv::HomeStationName) = "Coldrock Haven";
  Global(gv::NormalItemPickUpRange) = 64;
  Global(gv::SpecialItemDue) = false;
  Global(gv::SpecialChallengeFolder) = "Scenarios\\SpecialChallenges\\";
  Global(gv::NormalChallengeFolder) = "Scenarios\\Challenges\\";
  Global(gv::CurrentDefectorStation) = oNoone;
  Global(gv::CurrentDefectorFilename) = "";
  Global(gv::CurrentDefectorID) = "";

  SetLoadingTips();

  Global(gv::DeveloperMode) = false;
  Global(gv::Debug) = false;
  Global(gv::GuardDropsShiplocked) = false;
  Global(gv::StationOffsetScale) = 0.625;
  Global(gv::AutoZoomEnabled) = true;
  Global(gv::DeveloperShortcut) = false;
  Global(gv::GodMode) = false;
  Global(gv::GhostMode) = false;
  Global(gv::ShadersEnabled) = true;
  Global(gv::CollisionSensor) = false;

  SetTuningConstants();
  SetDepthConstants();
  InitialiseEnums();
  SetWordLists();
  ConfigureGunSprites();
  Global(gv::HomeStation) = oNoone;
  SetUpColours();
  SetItemTables();

  ReadNameList("Forenames.txt", gv::Forenames, gv::ForenameCount);
  ReadNameList("Surnames.txt", gv::Surnames, gv::SurnameCount);

  SetupItemIndexAndNameArrays();
  SetupSpriteArray();
  texture_set_interpolation(true);

  Global(gv::TimeScale) = 1;
  Global(gv::CenterX) = round(Self(bv::room_width) / 2);
  Global(gv::CenterY) = round(Self(bv::room_height) / 2);
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Player) = oNoone;
  for (int32_t controller : game_start_local::kControllers) instance_create(Global(gv::CenterX), Global(gv::CenterY), controller);
  // Without its controls the game has ended (said in one line): nothing is loaded or made for it.
  if (Controls_DefaultsUnusable()) return {};

  // The world: the factions (with their art), the station seats, no mission, difficulty 0.
  Global(gv::FactionSpriteMap) = ds_map_create();
  SetUpFactions();
  SetUpStationSeating();
  Global(gv::Objective) = oNoone;
  Global(gv::Mission) = oNoone;
  ResetDifficulty();
  Global(gv::ControlList) = false;
  Global(gv::EnableSharing) = true;
  // No conversation is open.
  Global(gv::DialogData) = -1;
  Global(gv::DialogHistory) = -1;
  Global(gv::DialogName) = "";
  Global(gv::DialogHeader) = "";
  Global(gv::LogToDisk) = false;

  // What the player kept: the options override the defaults above; the galaxy is loaded, or a new
  // one generated when none can be.
  LoadOptions();
  LoadProgress();
  for (With w(oGalaxy); w.Next();) LoadOrCreateGalaxy();
  ConfigureRareShipments();
  DisplayRareShipmentMessage();

  Global(gv::PausedMission) = oNoone;
  Global(gv::PausedObjective) = oNoone;
  Global(gv::PausedObjectiveInInventory) = false;
  // A saved "on" cannot switch shaders on where they are unsupported.
  Global(gv::ShadersEnabled) = Global(gv::ShadersEnabled) > 0.5 && Truth(shaders_are_supported());

  DebugLog("Initialization Complete", "SaveSystem");
  LogFileWrite();
  return {};
}

}  // namespace game
