// Docking with an ship's airlock and what the pod carries: the pod snaps to a seat outside the
// airlock facing the ship, opens its outline in the ship's grids, becomes part of the ship with
// everything aboard it and takes the ship's speed; the pilot steps aboard at the seat. Things the
// pod picks up in space (and takes from a ship when it leaves) sleep in its contents meanwhile.
// An airlock facing no side is reported and not docked at.
#include "game/pod/pod.h"
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace docking_local {

constexpr double kGridStep = 32;
constexpr double kHalfWidth = 32;

// The pod's seat out from the airlock's point and its outline on the ship, by the way the airlock
// faces. Returns false (after the report) for an airlock facing none of the four sides: the
// outline is then left as it was, and docking is abandoned rather than opened on stale values.
bool PlaceSeatAndOutline(const Value& airlock) {
  Value distance = round(Self(iv::DockingOffset) + On(airlock, iv::DockingDistance));
  Value near = Self(iv::DockingOffset) - 1;
  Value far = kGridStep * Self(iv::GridLength) - near;
  Value facing = On(airlock, iv::MyImageAngle);
  if (facing == 180) {
    Self(iv::Fore) -= distance;
    Self(iv::AftMost) = Self(iv::Fore) - far;
    Self(iv::ForeMost) = Self(iv::Fore) + near;
    Self(iv::PortMost) = Self(iv::Starboard) - kHalfWidth;
    Self(iv::StarboardMost) = Self(iv::Starboard) + kHalfWidth;
  } else if (facing == 270) {
    Self(iv::Starboard) += distance;
    Self(iv::AftMost) = Self(iv::Fore) - kHalfWidth;
    Self(iv::ForeMost) = Self(iv::Fore) + kHalfWidth;
    Self(iv::PortMost) = Self(iv::Starboard) - near;
    Self(iv::StarboardMost) = Self(iv::Starboard) + far;
  } else if (facing == 0) {
    Self(iv::Fore) += distance;
    Self(iv::AftMost) = Self(iv::Fore) - near;
    Self(iv::ForeMost) = Self(iv::Fore) + far;
    Self(iv::PortMost) = Self(iv::Starboard) - kHalfWidth;
    Self(iv::StarboardMost) = Self(iv::Starboard) + kHalfWidth;
  } else if (facing == 90) {
    Self(iv::Starboard) -= distance;
    Self(iv::AftMost) = Self(iv::Fore) - kHalfWidth;
    Self(iv::ForeMost) = Self(iv::Fore) + kHalfWidth;
    Self(iv::PortMost) = Self(iv::Starboard) - far;
    Self(iv::StarboardMost) = Self(iv::Starboard) + near;
  } else {
    Crash("Airlock's angle doesn't seem valid - it's " + string(facing));
    return false;
  }
  return true;
}

Value TextOrEmpty(const Value& v) { return v.IsString() ? v : Value(""); }

}  // namespace docking_local

// An airlock facing no side of its ship is reported and the pod stays as it was (the pod is
// requested docked only once the seat and outline are known), so no stale outline is ever opened
// in the ship's grids or restored by undocking.
GAME_SCRIPT(DockWithAirlock) {
  using namespace docking_local;
  Value airlock = Arg(0);
  if (!Exists(airlock) || Self(iv::State) == kPodDocked || Self(iv::NewState) == kPodDocked) return {};
  Value ship = On(airlock, iv::Parent);
  Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
  Self(iv::Fore) = On(airlock, iv::Fore);
  Self(iv::Starboard) = On(airlock, iv::Starboard);
  if (!PlaceSeatAndOutline(airlock)) {
    Self(iv::Fore) = fore;
    Self(iv::Starboard) = starboard;
    return {};
  }
  Self(iv::MyAirlock) = airlock;
  ChangeStateTo(kPodDocked);
  Self(bv::depth) = Global(gv::PlayerShipDockedDepth);
  audio_play_sound(aRubberClamp, 1, false);
  CancelAutopilot();
  DebugLog("Cancel autopilot in dockwithship", "CancelAutopilot");
  EndManualZoom();
  DebugLog("Dock", "CatchLeftClick");
  CatchAllInputsFor(On(oControls, iv::Thrust));
  CatchAllInputsFor(On(oControls, iv::Brake));
  ZoomToInterior();
  ShowControlGroup(On(oControls, iv::OnBoardInteractionGroup));
  ShowControlGroup(On(oControls, iv::UseGroup));
  Self(iv::Parent) = ship;
  for (With w(ship); w.Next();) SetInteriorVisibilityTo(true);
  Self(iv::MyImageAngle) = Mod(On(airlock, iv::MyImageAngle) + 180, 360);
  Self(bv::image_angle) = On(ship, iv::MyImageAngle) + Self(iv::MyImageAngle);
  Self(iv::xReal) = GetX(Self(iv::Fore), Self(iv::Starboard), ship);
  Self(iv::yReal) = GetY(Self(iv::Fore), Self(iv::Starboard), ship);
  Self(bv::x) = Self(iv::xReal);
  Self(bv::y) = Self(iv::yReal);
  SetForeAndStarboardUnits(Self(bv::image_angle));
  Self(iv::AnchorX) = Self(iv::xReal);
  Self(iv::AnchorY) = Self(iv::yReal);
  Value pod = SelfId();
  for (Value i = 0; i < Count(Self(iv::ContentsCount)); i += 1) {
    Value thing = Self(iv::Contents)[i];
    Reactivate(thing);
    for (With w(thing); w.Next();) {
      DebugLog("Docking.", "Fore:", Self(iv::Fore), "Starboard:", Self(iv::Starboard), "DistanceFromAnchor:",
               point_distance(On(pod, iv::AnchorX), On(pod, iv::AnchorY), Self(bv::x), Self(bv::y)), "ForeStarPod");
      Self(iv::xReal) = GetX(Self(iv::Fore), Self(iv::Starboard), pod);
      Self(iv::yReal) = GetY(Self(iv::Fore), Self(iv::Starboard), pod);
      Self(iv::Parent) = ship;
      Self(iv::Fore) = GetFore(Self(iv::xReal), Self(iv::yReal), ship);
      Self(iv::Starboard) = GetStarboard(Self(iv::xReal), Self(iv::yReal), ship);
      AddToParentsContents(SelfId());
    }
  }
  Self(iv::ContentsCount) = 0;
  Self(iv::TurnToMake) = 0;
  Self(iv::Spin) = 0;
  Self(iv::Thrust) = 0;
  Self(iv::xThrust) = 0;
  Self(iv::yThrust) = 0;
  Self(iv::xSpeed) = On(ship, iv::xSpeed);
  Self(iv::ySpeed) = On(ship, iv::ySpeed);
  ChangeCollisionGrids(false, true, true, Self(iv::AftMost), Self(iv::PortMost), Self(iv::ForeMost),
                       Self(iv::StarboardMost), ship);
  Value inner = On(airlock, iv::InnerDoor);
  if (Exists(inner) && On(inner, iv::Open)) On(airlock, iv::Activate) = 1;
  AddToParentsContents(pod);
  Value player = Global(gv::Player);
  if (PlayerControlling() == pod) {
    CopyTheLattersParentAndPosition(player, pod);
    if (HasParent(pod)) {
      On(player, iv::Fore) = PlayerShipSeatFore();
      On(player, iv::Starboard) = PlayerShipSeatStarboard();
    }
    AddToParentsContents(player);
    for (With w(player); w.Next();) PlayerArrivesOnShip(ship);
    On(oCamera, iv::Object) = player;
  } else if (On(oCamera, iv::Object) == oPlayerShip) {
    SwitchControl();
  }
  DismissTip(On(oTips, iv::DockingTipIndex));
  if (On(ship, iv::Station)) DismissTip(On(oTips, iv::FriendlyStationTipIndex));
  else if (On(ship, iv::ObjectiveType) != "") DismissTip(On(oTips, iv::EnemyStationTipIndex));
  BlackBoxLog(TextOrEmpty(Self(iv::Name)) + " docked with " + TextOrEmpty(On(ship, iv::Name)));
  return {};
}

// The character never rides in the pod's contents; docking places it apart.
GAME_SCRIPT(AddToPlayerShipsContents) {
  Value pod = Global(gv::PlayerShip);
  for (With w(Arg(0)); w.Next();) {
    if (SelfId() == Global(gv::Player)) continue;
    Self(iv::Parent) = pod;
    Self(iv::Fore) = GetFore(Self(bv::x), Self(bv::y), pod);
    Self(iv::Starboard) = GetStarboard(Self(bv::x), Self(bv::y), pod);
    Value count = Count(On(pod, iv::ContentsCount));
    On(pod, iv::Contents)[count] = SelfId();
    On(pod, iv::ContentsCount) = count + 1;
    DeactivateThingThatMightHaveAUseHandle(SelfId());
  }
  return {};
}

}  // namespace game
