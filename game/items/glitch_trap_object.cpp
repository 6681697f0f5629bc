// The glitch trap: used aboard, it drops at its owner's feet and arms itself on a destination taken
// from the cursor and held in the ship's frame, so it turns with the ship. While armed, each guard
// of its ship that comes within reach is teleported there, a charge each, unless the destination is
// inside solid matter (open space is fine). Its range ring shows while the inventory is open.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace glitch_trap_object_local {

constexpr double kBaseRange = 450;
constexpr double kTraitWeight = 1.5;
// A guard this close to the trap, or closer, is caught.
constexpr double kReach = 32;
constexpr double kBlockedMessageSeconds = 3;
constexpr double kSpriteScale = 0.5;
constexpr double kWhite = 16777215;
constexpr double kRingRadius = 245;
constexpr double kRingAlpha = 0.3;

bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }

// The destination in the room, from the trap's place and the direction held relative to the ship.
void PlaceDestination() {
  Value angle = Self(iv::TeleportDirection) + On(Self(iv::Parent), iv::MyImageAngle);
  Self(iv::DestinationX) = Self(bv::x) + lengthdir_x(Self(iv::TeleportDistance), angle);
  Self(iv::DestinationY) = Self(bv::y) + lengthdir_y(Self(iv::TeleportDistance), angle);
}

struct Destination {
  Value fore, starboard;
  bool blocked;  // inside a module, on a cell nobody can stand on
};

Destination DestinationOn(const Value& ship, const Value& x, const Value& y) {
  Value fore = GetFore(x, y, ship), starboard = GetStarboard(x, y, ship);
  Value module = ModuleAt(fore, starboard, ship);
  const bool blocked = module != oNoone && Truth(CollisionAtShipwisePoint(fore, starboard, ship, 1));
  return {fore, starboard, blocked};
}

void Arm() {
  DebugLog("Glitchtrap activate code", "GlitchTrap");
  Value trap = SelfId();
  for (With w(Self(iv::Owner)); w.Next();) DropInventoryItem(trap);
  Self(iv::MyImageAngle) = 0;
  Self(iv::Armed) = 1;
  Self(iv::TeleportDirection) = DirectionFromAndTo(SelfId(), oCursor) - On(Self(iv::Parent), iv::MyImageAngle);
  Self(iv::TeleportDistance) =
      min(Self(iv::Range), point_distance(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y)));
  PlaceDestination();
  if (DestinationOn(Self(iv::Parent), Self(iv::DestinationX), Self(iv::DestinationY)).blocked) {
    ShowUpdate("Glitch Trap destination blocked, disarming.", kBlockedMessageSeconds);
    Self(iv::Armed) = 0;
  }
}

// Guards are visited in the runner's order; with the charges gone the rest of them stay.
void CatchGuards() {
  Value trap = SelfId();
  Value x = Self(bv::x), y = Self(bv::y), ship = Self(iv::Parent);
  Value destinationX = Self(iv::DestinationX), destinationY = Self(iv::DestinationY);
  for (With w(oEnemy); w.Next();) {
    if (!(Value(On(trap, iv::Uses)) >= 1) || Self(iv::Parent) != ship) continue;
    if (!(point_distance(Self(bv::x), Self(bv::y), x, y) <= kReach)) continue;
    Destination d = DestinationOn(Self(iv::Parent), destinationX, destinationY);
    if (d.blocked) continue;
    TeleportTo(d.fore, d.starboard);
    On(trap, iv::Uses) = On(trap, iv::Uses) - 1;
  }
}

}  // namespace glitch_trap_object_local

GAME_EVENT(oGlitchTrap, Create, 0) {
  using namespace glitch_trap_object_local;
  event_inherited();
  Self(iv::Name) = "Glitch Trap";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Armed) = 0;
  Self(iv::AimMode) = 4;
  SetScale(0.3);
  Self(iv::Description) =
      "Places a trap at your feet that teleports enemies to the location you clicked. Can't teleport people into solid "
      "matter, but can teleport them into space.";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::DestinationX) = -1;
  Self(iv::DestinationY) = -1;
  SetInventoryItemCharges(1);
  Self(iv::Generated) = 0;
  Self(iv::Rarity) = 1;
  Self(iv::RadiusAlpha) = 0;
  SetInventoryItemBaseRange(kBaseRange);
  return {};
}

// Using the trap in space, or with its owner gone, only logs the signal. A self-charging trap
// charges twice a step: once in the shared item step and once here.
GAME_EVENT(oGlitchTrap, Step, 0) {
  using namespace glitch_trap_object_local;
  event_inherited();
  if (Self(iv::Generated) == 0) {
    SetCapacityAndRangeFromRarity(kTraitWeight);
    SetValueForChargesAndRange(kTraitWeight);
    InventoryItemNameReflectsCharge();
    SetUseHandleTextToName();
    SetRarityFromChargeTraits();
    MatchTextColourToRarity();
    Self(iv::Generated) = 1;
  }
  JustPickedUp();
  if (Value(Self(iv::Activate)) > 0.5) DebugLog("Glitchtrap received activate signal", "GlitchTrap");
  if (IntPartAboveZero(Self(iv::Activate)) && Exists(Self(iv::Owner)) && HasParent(Self(iv::Owner))) Arm();
  Self(iv::Activate) = 0;
  if (Value(Self(iv::Carried)) > 0.5) Self(iv::Armed) = 0;
  if (Value(Self(iv::Armed)) > 0.5) {
    Self(bv::image_speed) = 1;
    Self(bv::image_index) += Self(bv::image_speed);
    PlaceDestination();
    CatchGuards();
  }
  DebugLog("image_index", Self(bv::image_index), "image_speed", Self(bv::image_speed), "GlitchTrapAnim");
  SelfChargeIfPossible();
  GadgetIsUsedUp();
  return {};
}

GAME_EVENT(oGlitchTrap, Draw, 0) {
  using namespace glitch_trap_object_local;
  if (Self(iv::Carried) == 0 && IntPartAboveZero(Self(iv::Armed)) && Value(Self(iv::Uses)) >= 1) {
    draw_set_blend_mode(1);
    draw_sprite_ext(sGlitchTrapArmed, Self(bv::image_index), Self(bv::x), Self(bv::y), kSpriteScale, kSpriteScale,
                    Self(bv::image_angle), kWhite, 1);
    draw_sprite_ext(sGlitchTrapExit, Self(bv::image_index), Self(iv::DestinationX), Self(iv::DestinationY), kSpriteScale,
                    kSpriteScale, Self(bv::image_angle), kWhite, 1);
    draw_set_blend_mode(0);
  }
  if (ItemIsEquipped(SelfId())) {
    if (Self(iv::Owner) == Global(gv::Player) && On(oMenu, iv::Mode) == "Inventory") Self(iv::RadiusAlpha) = 1;
    if (Value(Self(iv::RadiusAlpha)) > 0) {
      Value owner = Self(iv::Owner);
      Value scale = Self(iv::Range) / kRingRadius;
      draw_sprite_ext(sRangeRing, 0, On(owner, bv::x), On(owner, bv::y), scale, scale, -Value(Self(bv::view_angle)[0]),
                      Self(iv::TextColour), kRingAlpha * Self(iv::RadiusAlpha));
      Self(iv::RadiusAlpha) -= RealSecondsPassed();
    }
  }
  event_inherited();
  return {};
}

}  // namespace game
