// A ship that reaches the station it flew to ends its journey there, and everything the arrival
// means is settled in one fixed order: the outcome of the mission whose target it is, the sale of
// what is aboard at a station of the player's faction, the player stepping onto a friendly station
// or being captured at a hostile one, the pod docked to the ship, the hand-over of objectives, and
// last the ship with all still aboard is destroyed.
#include "game/ships/ships.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace docking_local {

// The mission whose target ship this is: a hijacked ship delivered, a siege ship flown into a
// stronghold, or a ship that should have been destroyed getting away.
void SettleMission(const Value& station) {
  Value mission = Global(gv::Mission), player = Global(gv::Player);
  Value type = On(mission, iv::Type);
  Value characterFaction = On(player, iv::FactionIndex);
  if (type == "Hijack") {
    if (Self(iv::Siege) == 1) {
      if (On(station, iv::Stronghold) == 1 && Self(iv::Intent) == "PlayerAutopilot") {
        CreateLiberationExplosionAt(Self(bv::x), Self(bv::y));
        LiberateStation(station);
        CompleteMission(mission, "Stronghold liberated!");
        if (On(player, iv::Parent) == Self(bv::id))
          KillPlayer(player, "Heroically obliterated liberating " + Value(On(station, iv::Name)));
      }
    } else if (On(station, iv::FactionIndex) == characterFaction) {
      CompleteMission(mission, "Ship delivered successfully!");
    }
  } else if (type == "Destroy") {
    if (On(station, iv::FactionIndex) != characterFaction) {
      Value target = On(mission, iv::Target);
      if (!target.IsString()) target = "";
      FailMission(mission, target + " escaped.", true);
    } else {
      CompleteMission(mission, "We wanted it destroyed but I guess stealing the whole thing works too.");
    }
  }
}

// The pod docked to the ship goes into the station with it, hidden.
void DockThePodToo(const Value& station) {
  Value pod = Global(gv::PlayerShip);
  if (Truth(PlayerShipIsDockedWithShip()) && On(pod, iv::Parent) == Self(bv::id)) {
    for (With w(pod); w.Next();) PlayerShipDockAtStation(station, true);
  }
}

// The player aboard: a friendly station takes the character in (and the pod docked to the ship);
// at any other the character is captured. A character the liberation of a stronghold has just
// killed aboard does neither: its file is deleted and its mission cancelled, and walking the body
// into the station, or capturing it (a second cancelling, a "Captured" file written back, a rescue
// offered for the dead), is not what happened. The body leaves the ship, which is destroyed, so
// that the death screen still has it.
void PlayerArrives(const Value& station) {
  Value player = Global(gv::Player);
  if (Truth(On(player, iv::Dead))) {
    RemoveFromParentsContents(player);
    DockThePodToo(station);
    return;
  }
  if (On(station, iv::FactionIndex) == PlayerFaction()) {
    if (!Exists(On(station, iv::MyBuilding))) CreateStationBuilding(station);
    RemoveFromParentsContents(player);
    PlayerArrivesOnStation(station);
    HandleObjectiveOnShipDockedWithStation(Self(bv::id), station);
    DockThePodToo(station);
    return;
  }
  if (On(player, iv::IsChallengeCharacter) == 0) {
    Global(gv::CapturedAgent) = player;
    On(player, iv::CapturedByFactionIndex) = On(station, iv::FactionIndex);
  }
  CancelMission();
  SetAgentStatus(player, "Captured", true);
  SaveCharacter(player);
  for (With w(player); w.Next();) {
    Self(iv::Resting) = 1;
    Self(iv::xSpeed) = 0;
    Self(iv::ySpeed) = 0;
    RemoveFromParentsContents(Self(bv::id));
  }
  StartDeathZoom();
}

}  // namespace docking_local

// The tutorial and practice mode restart their run when the ship carrying the player docks; the
// ship stays. A station of oNoone does nothing at all. The mission outcomes and the pod's fate
// compare the station with the character's faction, the sale and the arrival with the player's.
GAME_SCRIPT(DockAtStation) {
  using namespace docking_local;
  Value station = Arg(0);
  DebugLog("Dock at station called", "DockAtStation");
  Value me = Self(bv::id);
  if (Truth(InTutorial()) && PlayerParent() == me) {
    StartTutorial();
    return {};
  }
  if (Truth(PlayerInPracticeMode()) && PlayerParent() == me) {
    RestartPracticeMode();
    return {};
  }
  if (station == oNoone) return {};
  if (Truth(Exists(Self(iv::Bridge))) && Truth(PlayerExists()) && Truth(Exists(Global(gv::Mission))) &&
      Global(gv::Objective) == Self(iv::Bridge))
    SettleMission(station);
  Value playerFaction = PlayerFaction();
  if (On(station, iv::FactionIndex) == playerFaction) {
    StashAndSellMarkedItems();
    SellAllShipsContents(me);
  }
  if (PlayerParent() == me && Truth(PlayerExists())) {
    PlayerArrives(station);
  } else {
    Value pod = Global(gv::PlayerShip);
    if (Truth(PlayerShipIsDockedWithShip()) && On(pod, iv::Parent) == me &&
        On(station, iv::FactionIndex) == On(Global(gv::Player), iv::FactionIndex)) {
      for (With w(pod); w.Next();) {
        if (Truth(PlayerIsAboardStation(station))) PlayerShipDockAtStation(station, true);
        else UndockAtSpeedAndAngle(50, 0);
      }
    }
  }
  if (On(station, iv::FactionIndex) == playerFaction) HandleObjectiveOnShipDockedWithStation(me, station);
  DestroyShip(me);
  return {};
}

}  // namespace game
