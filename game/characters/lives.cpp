// A life: starting one (end the running life, pick the friendly station it starts from, make sure
// its interior exists, open character select there), ending one (mission, HUD message, the player
// reference, pods and generated ships go; station interiors stay), and taking a chosen character
// into play with its pod as it was saved.
#include <vector>

#include "game/characters/characters.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/player/player.h"
#include "game/notices/notices.h"

namespace game {

namespace lives_local {

std::vector<Value> InstancesOf(int32_t object) {
  std::vector<Value> all;
  for (With w(object); w.Next();) all.push_back(SelfId());
  return all;
}

// Puts the chosen character's pod back as its file saved it: docked at the station the character
// sits on (a challenge character's stays where it was made), or stranded in space on emergency fuel.
void RebuildPod(const Value& character) {
  Value pod = instance_create(On(character, bv::x), On(character, bv::y), oPlayerShip);
  for (With w(pod); w.Next();) PlayerShipSetTypeAndSkin(On(character, iv::SpecialPodType), On(character, iv::PodSkin));
  if (On(character, iv::PodThrustColour) != -1) On(pod, iv::ThrustColour) = On(character, iv::PodThrustColour);
  On(pod, iv::MaxFuel) = On(character, iv::PodMaxFuel);
  On(pod, iv::FactionIndex) = On(character, iv::FactionIndex);
  Value station = On(On(character, iv::Parent), iv::MyStation);
  if (On(character, iv::PodSaveState) == 0) {
    if (!On(character, iv::IsChallengeCharacter))
      for (With w(pod); w.Next();) PlayerShipDockAtStation(station, true);
    return;
  }
  Value separation = On(oGalaxy, iv::StationSeparation);
  Value distance = random_range(separation * 1 / 4, separation * 3 / 4);
  Value direction = random_range(0, 359);
  On(pod, iv::xReal) = On(station, bv::x) + lengthdir_x(distance, direction);
  On(pod, bv::x) = On(pod, iv::xReal);
  On(pod, iv::yReal) = On(station, bv::y) + lengthdir_y(distance, direction);
  On(pod, bv::y) = On(pod, iv::yReal);
  On(pod, iv::EmergencyFuel) = 1;
  On(pod, iv::Fuel) = 0;
  DebugLog("Pod fuel set to 0 for" + On(character, iv::Name), "Fuel");
}

}  // namespace lives_local

GAME_SCRIPT(StartANewLife) {
  EndPracticeMode();
  EndLife();
  ActivateAllStations();
  Value station = StationWithPlayerOnboard();
  if (station == oNoone) station = Global(gv::HomeStation);
  if (station == oNoone)
    station = NearestStationOfFaction(On(oCamera, bv::x), On(oCamera, bv::y), Global(gv::PlayerFactionIndex));
  // The loader makes a friendly station for a galaxy that has none; a galaxy read only in part
  // may still have none, and then there is nowhere to seat the characters.
  if (!Exists(station)) {
    SaveNotice_TellOnce("The galaxy holds no station of yours to start a new life at.");
    return {};
  }
  On(oMissionComputer, iv::ResetListings) = 1;
  if (!Exists(On(station, iv::MyBuilding))) On(station, iv::MyBuilding) = CreateStationBuilding(station);
  for (With w(On(station, iv::MyBuilding)); w.Next();) SetInteriorVisibilityTo(true);
  On(station, iv::InRange) = 1;
  SwitchToCharacterSelect();
  Global(gv::CapturedAgent) = oNoone;
  return {};
}

GAME_SCRIPT(EndLife) {
  using namespace lives_local;
  CancelMission();
  On(oMenu, iv::SecondsToShowUpdateFor) = 0;
  if (Exists(Global(gv::Player))) {
    Value player = Global(gv::Player);
    DebugLog("Player status", On(player, iv::Status), CharacterIsChooseable(player), "RetireBug");
    Global(gv::Player) = oNoone;
  }
  for (const Value& pod : InstancesOf(oPlayerShip)) DestroyContents(pod);
  for (const Value& ship : InstancesOf(oShip))
    if (Value(On(ship, iv::Generated)).Int() > 0 && On(ship, iv::Station) == 0) DestroyShip(ship);
  return {};
}

GAME_SCRIPT(PlayAsCharacter) {
  using namespace lives_local;
  Value character = Arg(0);
  for (const Value& pod : InstancesOf(oPlayerShip)) DestroyContents(pod);
  Value rescue = "";
  if (On(character, iv::PodSaveState) != 2) RebuildPod(character);
  SetAgentStatus(character, "Active", true);
  On(character, iv::Resting) = 0;
  On(character, iv::CharSelectable) = 0;
  rescue = On(character, iv::PersonalMissionRescueAgent);

  for (const Value& other : InstancesOf(oPlayer)) {
    On(other, iv::Highlighted) = 0;
    if (other == character) continue;
    if (IsText(On(other, iv::Status), "Captured")) {
      if (On(other, iv::Name) != rescue) {
        SetAgentStatus(other, "PendingRescue", true);
        SaveCharacter(other);
      }
    } else if (On(other, iv::Save)) {
      SaveCharacter(other);
    }
    bool chooseable = CharacterIsChooseable(other) > 0.5;
    if (chooseable && On(other, iv::CharExtra) == 0) AddPlayerToCharacterSelect(other, false);
    if (!chooseable && !IsText(On(other, iv::Status), "Captured")) DestroyContents(other);
  }

  Global(gv::Player) = character;
  On(oMenu, iv::Mode) = "Game";
  On(oCamera, iv::Object) = character;
  ResetCameraPan();
  On(oCamera, iv::PanMode) = 0;
  On(oCamera, iv::AutoPan) = 0;
  if (On(character, iv::IsChallengeCharacter)) {
    Value station = oNoone;
    if (HasParent(character) && On(On(character, iv::Parent), iv::Station)) station = On(On(character, iv::Parent), iv::MyStation);
    CreateScenario(On(character, iv::ChallengeFilename));
    if (Exists(station)) {
      On(station, iv::InRange) = 0;
      DestroyShip(On(station, iv::MyBuilding));
    }
  }
  return {};
}

GAME_SCRIPT(ThingsToResetAtStartOfLife) {
  Self(bv::view_angle)[0] = 0;
  On(oCamera, iv::PanMode) = 0;
  DisableCrtEffect();
  StopAllSounds();
  return {};
}

}  // namespace game
