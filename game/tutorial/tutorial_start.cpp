// The tutorial's start: the run in progress is cleared away and the first ship is built by hand,
// a small Foundry ship far beyond the home station with its bridge, two windows, a keycard, the
// tutorial character's hammer among three bodies, two guards and the markers the steps light up.
// A restart builds it all again from nothing.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace tutorial_start_local {

// How far beyond the station nearest the galaxy's top edge the ship lies, at the least.
constexpr double kBeyondTopStation = 1700000;

// The galaxy's station with the smallest galactic y; the first of equals.
Value TopStation() {
  Value best = oNoone;
  Value count = On(oGalaxy, iv::StationCount);
  for (Value i = 0; i < count; i += 1) {
    Value s = Value(On(oGalaxy, iv::Stations)[i]);
    if (best == oNoone || On(s, iv::GalacticY) < On(best, iv::GalacticY)) best = s;
  }
  return best;
}

// The module of the running ship at (row, column).
Value Cell(double row, double column) { return Self(iv::ModuleGrid)(row, column); }

// A closed door between two neighbouring modules, and a plain opening.
Value Door(const Value& a, const Value& b) { return JoinModules(a, b, 1); }
void Doorway(const Value& a, const Value& b) { JoinModules(a, b); }

// The rooms, doors and security levels of the fixed layout, run with the ship as self; the
// controller (other) keeps the parts the steps refer to.
void LayOutModules(const Value& controller) {
  On(controller, iv::BridgeModule) = ReplaceModule(Cell(3, 1), oBridgeModule);
  On(controller, iv::WindowModule) = ReplaceModule(Cell(4, 1), oWindowModule);
  ReplaceModule(Cell(4, 3), oWindowModule);
  ReplaceModule(Cell(2, 3), oThrusterModule);
  On(Cell(3, 2), iv::Security) = 1;
  On(controller, iv::Security1Door) = Door(Cell(3, 3), Cell(3, 2));
  Doorway(Cell(2, 2), Cell(1, 2));
  On(Cell(1, 1), iv::Security) = 2;
  On(controller, iv::LockedDoor) = Door(Cell(1, 2), Cell(1, 1));
  Doorway(Cell(2, 1), Cell(3, 1));
  Doorway(Cell(3, 1), Cell(4, 1));
  On(Cell(4, 2), iv::Security) = 3;
  Door(Cell(3, 2), Cell(4, 2));
  Doorway(Cell(4, 2), Cell(4, 3));
  CreateABigRoomSector(1, 3, 3, 3);
  CreateABigRoomSector(2, 2, 3, 2);
  CreateABigRoomSector(1, 1, 2, 1);
}

void Decorate() {
  Value faction = Self(iv::FactionObject);
  struct Deco {
    double row, column;
    InstanceSlot index;
  };
  static const Deco kDecos[] = {
      {1, 3, iv::DecoOtherSortingIndex}, {2, 2, iv::DecoOtherFanIndex},     {3, 2, iv::DecoLivingBunksIndex},
      {3, 3, iv::DecoOtherSortingIndex}, {1, 1, iv::DecoLivingMessIndex},   {2, 1, iv::DecoLivingBunksIndex},
      {4, 2, iv::DecoMedicalIndex},
  };
  for (const Deco& d : kDecos) SetModuleDecoSpriteFromIndex(Cell(d.row, d.column), On(faction, d.index), faction);
  On(Cell(1, 2), iv::DecoSprite) = On(faction, iv::ClusterPoint);
}

// The tutorial character, standing in the window module whose glass the first step bursts.
void MakeTutorialCharacter(const Value& cell) {
  Value character = CreateContentsOnTopOf(oPlayer, cell);
  for (With w(character); w.Next();) {
    Global(gv::Player) = SelfId();
    Self(iv::PersonalMissionState) = 3;
    Value hands = instance_create(Self(bv::x), Self(bv::y), oHands);
    AddToInventory(hands, SelfId());
    SetAgentStatus(SelfId(), "Active", 1);
    Self(iv::Resting) = 0;
    ChangeStateTo("Free");
    Self(iv::Forename) = "Devov";
    Self(iv::Surname) = "Rerodo";
    Self(iv::Name) = Self(iv::Forename) + " " + Self(iv::Surname);
    Self(iv::Ammo)[0] = 24;
    InitialiseSpineAnimation("Female_SkinD_1", "HeadFemale_HairB_1");
  }
}

// The previous guards of the hammer lie around it, each a little off on both axes, facing it.
void MakeBodies(const Value& controller, const Value& ship) {
  Value hammer = On(controller, iv::Hammer);
  Value fore = On(hammer, iv::Fore), starboard = On(hammer, iv::Starboard);
  for (Value i = 0; i < 3; i += 1) {
    Value body = CreateEnemyOnShip(ship, fore, starboard);
    On(controller, iv::Corpses)[i] = body;
    for (With w(body); w.Next();) {
      Self(iv::FactionIndex) = On(Self(iv::Parent), iv::FactionIndex);
      Self(iv::Conscious) = 0;
      Self(iv::HasEquipment) = 1;
      Self(iv::Fore) += choose(-1, 1) * random_range(20, 64);
      Self(iv::Starboard) += choose(-1, 1) * random_range(20, 64);
      Self(iv::MyImageAngle) = point_direction(Self(iv::Fore), Self(iv::Starboard), fore, starboard);
    }
  }
}

Value Marker(const Value& cell, const Value& text) {
  Value marker = CreateContentsOnTopOf(oTutorialMarker, cell);
  On(marker, iv::Text) = text;
  return marker;
}

void MakeGuardsAndMarkers(const Value& controller) {
  Value guard = CreateContentsOnTopOf(oEnemy, Cell(2, 2));
  On(controller, iv::FirstGuard) = guard;
  On(guard, iv::Fore) -= 96;
  On(guard, iv::MyImageAngle) = 180;
  On(guard, iv::DesiredImageAngle) = 180;
  On(controller, iv::FirstGuardsGun) = GivePersonAGunOfRarityAndAmmo(guard, 0, 0);
  On(guard, iv::HasEquipment) = 1;
  On(guard, iv::NewState) = "Static";

  Value hit = Marker(Cell(2, 2), "Stand about here");
  On(hit, iv::Fore) += 64;
  On(controller, iv::HitFirstGuardMarker) = hit;
  Value ambush = Marker(Cell(2, 2), "Stand about here");
  On(ambush, iv::Starboard) -= 70;
  On(controller, iv::AmbushMarker) = ambush;

  Value second = CreateContentsOnTopOf(oEnemy, Cell(1, 1));
  On(controller, iv::SecondGuard) = second;
  GivePersonAGunOfRarityAndAmmo(second, 0, 0);
  GiveThisPersonAKeycard(second, 2);
  On(second, iv::HasEquipment) = 1;
  On(second, iv::ReactionTime) = 1.5;
  On(second, iv::NewState) = "Static";

  Value exit = CreateContentsOnTopOf(oTutorialMarker, On(controller, iv::WindowModule));
  On(exit, iv::Fore) += 128;
  On(controller, iv::ExitWindow) = exit;
}

// Run with the controller as self.
void BuildShip() {
  using namespace tutorial_start_local;
  Value controller = SelfId();
  Value home = Global(gv::HomeStation);
  Value top = TopStation();
  Value ship = instance_create(On(oGalaxy, bv::x), On(oGalaxy, bv::y), oShip);
  Self(iv::TutorialShip) = ship;
  On(ship, iv::GalacticY) = On(top, iv::GalacticY) - kBeyondTopStation;
  On(ship, iv::GalacticY) = min(On(ship, iv::GalacticY), On(home, iv::GalacticY) - Self(iv::DistanceFromHomeStation));
  On(ship, iv::GalacticX) = On(home, iv::GalacticX);
  MoveToGalacticCoordinates(ship);

  for (With w(ship); w.Next();) {
    Self(iv::Tutorial) = 1;
    SetFaction(SelfId(), oFactionFoundry);
    SetShipDimensions(3, 4);
    PrepareToGenerateShip();
    CreateSegmentOfDimensions(1, 1, 4, 3);
    LayOutModules(controller);
    Decorate();
    On(controller, iv::Airlock) = CreateAirlock(Cell(1, 3), 180, 0);
    Value keycard = CreateContentsOnTopOf(oKeycard, Cell(3, 2));
    On(controller, iv::Keycard) = keycard;
    On(keycard, iv::Security) = 1;
    MakeTutorialCharacter(Cell(4, 3));
    On(controller, iv::BurstWindowModule) = Cell(4, 3);
    On(controller, iv::Hammer) = CreateContentsOnTopOf(oVeveresWeapon, Cell(4, 2));
    MakeBodies(controller, SelfId());
    MakeGuardsAndMarkers(controller);
    FinishGeneratingShip();
    Self(iv::Generated) = 1;
    ActivateMyContents();
  }
  ZoomToInterior();
  On(oCamera, iv::Object) = Global(gv::Player);
  On(oMenu, iv::Mode) = "Game";
}

}  // namespace tutorial_start_local

GAME_SCRIPT(StartTutorial) {
  CancelMission();
  ClearDefection();
  for (With w(oShip); w.Next();) DestroyShip(SelfId());
  for (With w(oPlayer); w.Next();) DestroyContents(SelfId());
  for (With w(oPlayerShip); w.Next();) DestroyContents(SelfId());
  ThingsToResetAtStartOfLife();
  for (With w(oTutorial); w.Next();) {
    ProgressTutorial(1);
    tutorial_start_local::BuildShip();
  }
  return {};
}

}  // namespace game
