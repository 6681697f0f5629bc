// The teleporter gadget, one object for three kinds told apart by its Type: the Sidewinder jumps
// its owner along a walkable route of the ship, the Visitor jumps anywhere (out into space too) and
// leaves a return point that pulls the owner back, and the Swapper trades places with the guard
// nearest the cursor. Its kind and traits are rolled on its first step from its rarity; a use spends
// a charge only when someone moved.
// A route planned and not taken is released at once.
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/effects_scripts.h"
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

namespace game {

namespace teleporter_object_local {

constexpr double kBaseRange = 350;
constexpr double kVisitorReturnSeconds = 2;
constexpr double kSwappedSeconds = 2;
constexpr double kLightningSeconds = 0.5;
// The range ring sprite's ring has this radius at scale 1.
constexpr double kRingRadius = 245;
constexpr double kRingAlpha = 0.3;
constexpr double kNoRoute = 3;

bool Is(const Value& v, const char* text) { return v.IsString() && v == text; }

void RollTraits() {
  Value item = SelfId();
  Value rarity = Self(iv::Rarity);
  if (rarity == 0) {
    if (Is(Self(iv::Type), "")) AddOneOfTheseTraitsToItemIfUnlocked(item, "Sidewinder", 3, "Visitor", 1, "Swapper", 1);
  } else if (rarity == 1) {
    if (Is(Self(iv::Type), "")) AddOneOfTheseTraitsToItemIfUnlocked(item, "Sidewinder", 1, "Visitor", 1, "Swapper", 1);
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 2, "High Capacity", 1, "Long Range", 2, "Extreme Range", 1);
  } else if (rarity == 2) {
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Rechargeable", 1);
    if (Is(Self(iv::Type), "")) AddOneOfTheseTraitsToItemIfUnlocked(item, "Sidewinder", 1, "Visitor", 1, "Swapper", 1);
    if (Is(Self(iv::Type), "Sidewinder")) AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1);
    if (RandomBoolean(0.5))
      AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1, "High Capacity", 1, "Long Range", 1, "Extreme Range", 1);
  } else if (rarity >= 3) {
    AddOneOfTheseTraitsToItemIfUnlocked(item, "Self-Charging", 1);
    if (Is(Self(iv::Type), "")) AddOneOfTheseTraitsToItemIfUnlocked(item, "Sidewinder", 1, "Visitor", 1, "Swapper", 2);
    Value chance = 0.05;
    if (Is(Self(iv::Type), "Sidewinder")) chance = chance * 3;
    if (!Is(Self(iv::Type), "Visitor")) {
      if (RandomBoolean(chance * 2)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Medium Capacity", 1);
      else if (RandomBoolean(chance)) AddOneOfTheseTraitsToItemIfUnlocked(item, "High Capacity", 1);
    }
    if (RandomBoolean(chance * 3)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Long Range", 1);
    else if (RandomBoolean(chance * 1.5)) AddOneOfTheseTraitsToItemIfUnlocked(item, "Extreme Range", 1);
  }
  if (Is(Self(iv::Type), "Visitor")) Self(iv::SecondsBetweenUses) = Self(iv::VisitorReturnTime);
  Self(iv::Value) = Is(Self(iv::Type), "Sidewinder") ? 3 : 5;
  SetValueForChargesAndRange(Self(iv::Value));
  if (Is(Self(iv::Name), "Teleporter")) {
    Self(iv::Name) = Self(iv::Type);
    Self(iv::BaseName) = Self(iv::Name);
  }
  SetTeleporterSpritesAndVariables();
  ShiplockedIfLowRarity();
  InventoryItemNameReflectsCharge();
  SetUseHandleTextToName();
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

bool InRange(const Value& owner, const Value& x, const Value& y) {
  if (point_distance(On(owner, bv::x), On(owner, bv::y), x, y) < Self(iv::Range)) return true;
  Self(iv::RadiusAlpha) = 1;
  return false;
}

// Onto free floor the owner moves in the ship's frame; onto a blocked point with no module, out
// into space; into a wall, nowhere. Either move leaves a return point where the owner stood.
bool Visit(const Value& owner, const Value& aimX, const Value& aimY) {
  if (!InRange(owner, aimX, aimY)) return false;
  if (!HasParent(owner)) return false;
  Value startFore = On(owner, iv::Fore), startStarboard = On(owner, iv::Starboard), startShip = On(owner, iv::Parent);
  Value ship = On(owner, iv::Parent);
  Value fore = GetFore(aimX, aimY, ship), starboard = GetStarboard(aimX, aimY, ship);
  bool teleported = false;
  if (CollisionAtShipwisePoint(fore, starboard, ship) > 0.5) {
    if (ModuleAt(fore, starboard, ship) == oNoone) {
      PlayTeleportEffectOnShip(On(owner, iv::Fore), On(owner, iv::Starboard), fore, starboard, ship, 1, 1, 1, 0);
      RemoveFromParentsContents(owner);
      On(owner, iv::xReal) = aimX;
      On(owner, iv::yReal) = aimY;
      On(owner, bv::x) = On(owner, iv::xReal);
      On(owner, bv::y) = On(owner, iv::yReal);
      teleported = true;
    }
  } else {
    On(owner, iv::Fore) = fore;
    On(owner, iv::Starboard) = starboard;
    SetXYFromForeStarboard(owner);
    PlayTeleportEffectOnShip(startFore, startStarboard, On(owner, iv::Fore), On(owner, iv::Starboard), On(owner, iv::Parent),
                             1, 1, 1, 0);
    teleported = true;
  }
  if (!teleported) return false;
  if (AnyExistingTeleporterReturn(owner)) UnlockAchievement("ACH_DOUBLE_VISITOR");
  audio_play_sound(aTeleport, 1, false);
  Value beacon = instance_create(0, 0, oTeleporterReturn);
  On(beacon, iv::Parent) = startShip;
  AddToParentsContents(beacon);
  On(beacon, iv::Fore) = startFore;
  On(beacon, iv::Starboard) = startStarboard;
  On(beacon, iv::Owner) = owner;
  On(beacon, iv::InitialSecondsToReturn) = Self(iv::VisitorReturnTime);
  On(beacon, iv::SecondsUntilReturn) = Self(iv::VisitorReturnTime);
  TeleportedPersonChangesState(owner);
  return true;
}

// The guard nearest the cursor is taken, wherever it is; the range is measured from the owner to
// it. Each takes the other's ship (or none) and place.
bool Swap(const Value& owner, const Value& aimX, const Value& aimY) {
  Value target = instance_nearest(aimX, aimY, oEnemy);
  if (!Exists(target)) return false;
  if (!(DistanceBetween(owner, target) < Self(iv::Range))) {
    Self(iv::RadiusAlpha) = 1;
    return false;
  }
  for (With w(target); w.Next();) SetHorizontalAndVertical();
  for (With w(owner); w.Next();) SetHorizontalAndVertical();
  Value targetShip = HasParent(target) ? Value(On(target, iv::Parent)) : Value(oNoone);
  Value ownerShip = HasParent(owner) ? Value(On(owner, iv::Parent)) : Value(oNoone);
  Value effectShip = ownerShip;
  if (effectShip == oNoone) effectShip = targetShip;
  if (targetShip != ownerShip) {
    if (targetShip != oNoone) RemoveFromParentsContents(target);
    if (ownerShip != oNoone) RemoveFromParentsContents(owner);
    On(owner, iv::Parent) = targetShip;
    if (targetShip != oNoone) AddToParentsContents(owner);
    On(target, iv::Parent) = ownerShip;
    if (ownerShip != oNoone) AddToParentsContents(target);
  }
  if (On(target, iv::Parent) == oNoone) On(target, iv::Parent) = target;
  if (On(owner, iv::Parent) == oNoone) On(owner, iv::Parent) = owner;
  Value targetH = On(target, iv::Horizontal), targetV = On(target, iv::Vertical);
  On(target, iv::Horizontal) = On(owner, iv::Horizontal);
  On(target, iv::Vertical) = On(owner, iv::Vertical);
  On(owner, iv::Horizontal) = targetH;
  On(owner, iv::Vertical) = targetV;
  for (With w(target); w.Next();) RestoreFromHorizontalAndVertical();
  for (With w(owner); w.Next();) RestoreFromHorizontalAndVertical();
  TeleportedPersonChangesState(target);
  TeleportedPersonChangesState(owner);
  if (effectShip != oNoone)
    PlayTeleportEffectOnShip(On(target, iv::Fore), On(target, iv::Starboard), On(owner, iv::Fore), On(owner, iv::Starboard),
                             effectShip, 1, 1, 1, 0);
  audio_play_sound(aTeleport, 1, false);
  On(target, iv::SwappedTimer) = kSwappedSeconds;
  return true;
}

// The route of a jump goes to the snake that draws it; a route that was planned and not found is
// released at once, so failed jumps leave no paths behind.
bool Sidewind(const Value& owner, const Value& aimX, const Value& aimY) {
  DebugLog("Type is sidewinder", "Sidewinder");
  if (!InRange(owner, aimX, aimY)) return false;
  if (!HasParent(owner)) {
    On(owner, iv::xReal) = aimX;
    On(owner, iv::yReal) = aimY;
    On(owner, bv::x) = On(owner, iv::xReal);
    On(owner, bv::y) = On(owner, iv::yReal);
    audio_play_sound(aTeleport, 1, false);
    return false;
  }
  Value ship = On(owner, iv::Parent);
  Value fore = GetFore(aimX, aimY, ship), starboard = GetStarboard(aimX, aimY, ship);
  Value path = path_add();
  if (!mp_grid_path(On(ship, iv::CollisionGrid), path, On(owner, iv::Fore), On(owner, iv::Starboard), fore, starboard,
                    true)) {
    DeletePath(path);
    ShowUpdate("Sidewinder can't find an unblocked route to this location.", kNoRoute);
    return false;
  }
  Value startFore = On(owner, iv::Fore), startStarboard = On(owner, iv::Starboard);
  Value snake = CreateContentsOnTopOf(oTeleporterSnakePath, owner);
  On(snake, iv::MyPath) = path;
  TeleportedPersonChangesState(owner);
  On(owner, iv::Fore) = fore;
  On(owner, iv::Starboard) = starboard;
  SetXYFromForeStarboard(owner);
  audio_play_sound(aTeleport, 1, false);
  PlayTeleportEffectOnShip(startFore, startStarboard, On(owner, iv::Fore), On(owner, iv::Starboard), On(owner, iv::Parent), 1,
                           0, 1, 0);
  On(owner, iv::LightningTimeRemaining) = kLightningSeconds;
  return true;
}

void Use() {
  DebugLog("Activate is true and ready", "Sidewinder");
  Value owner = Self(iv::Owner);
  Value aimX = On(oCursor, bv::x), aimY = On(oCursor, bv::y);
  bool teleported = false;
  Value type = Self(iv::Type);
  if (Is(type, "Visitor")) teleported = Visit(owner, aimX, aimY);
  else if (Is(type, "Swapper")) teleported = Swap(owner, aimX, aimY);
  else if (Is(type, "Sidewinder")) teleported = Sidewind(owner, aimX, aimY);
  if (!teleported) return;
  Self(iv::SecondsUntilReady) = Self(iv::SecondsBetweenUses);
  Self(iv::TimesUsed) += 1;
  Self(iv::Uses) -= 1;
  if (Value(Self(iv::Uses)) <= 0 && Self(iv::Rechargeable) == 0) DestroyInventoryItem(SelfId());
}

}  // namespace teleporter_object_local

GAME_EVENT(oTeleporter, Create, 0) {
  using namespace teleporter_object_local;
  event_inherited();
  Self(iv::Name) = "Teleporter";
  Self(iv::BaseName) = Self(iv::Name);
  SetScale(0.3);
  Self(bv::depth) = Global(gv::LootDepth);
  SetInventoryItemCharges(1);
  SetInventoryItemBaseRange(kBaseRange);
  Self(iv::Description) = "Teleporters move you instantly, but each type has unique limitations.";
  Self(iv::Type) = "";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::RadiusAlpha) = 0;
  Self(iv::Rarity) = 1;
  Self(iv::AttachmentName) = "Weapons/Pistol_6";
  Self(iv::VisitorReturnTime) = kVisitorReturnSeconds;
  Self(iv::SecondsBetweenUses) = 0;
  return {};
}

// The teleporter steps before the people, so a use asked for in the owner's step happens in the
// next frame, and the mark it leaves is read in the person's step of that frame.
GAME_EVENT(oTeleporter, Step, 0) {
  using namespace teleporter_object_local;
  OpenGadgetStep(RollTraits);
  SelfChargeIfPossible();
  DebugLog("I'm awake", SelfId(), "Self-Charging");
  if (Value(Self(iv::Carried)) > 0.5) {
    if (Self(iv::Owner) == Global(gv::Player) && Is(On(oMenu, iv::Mode), "Inventory")) Self(iv::RadiusAlpha) = 1;
    if (Self(iv::Activate) == 1 && Value(Self(iv::Uses)) >= 1 && Value(Self(iv::SecondsUntilReady)) <= 0) {
      Value item = SelfId();
      Use();
      // A used-up teleporter is gone by now.
      if (!Exists(item)) return {};
    }
  }
  Self(iv::Activate) = 0;
  return {};
}

GAME_EVENT(oTeleporter, Draw, 0) {
  using namespace teleporter_object_local;
  event_inherited();
  if (!ItemIsEquipped(SelfId()) || !(Value(Self(iv::RadiusAlpha)) > 0) || !(Value(On(oMenu, iv::HUD)).Int() > 0))
    return {};
  Value owner = Self(iv::Owner);
  Value scale = Self(iv::Range) / kRingRadius;
  draw_sprite_ext(sRangeRing, 0, On(owner, bv::x), On(owner, bv::y), scale, scale, -Value(Self(bv::view_angle)[0]),
                  Self(iv::TextColour), kRingAlpha * Self(iv::RadiusAlpha));
  Self(iv::RadiusAlpha) -= RealSecondsPassed();
  return {};
}

}  // namespace game
