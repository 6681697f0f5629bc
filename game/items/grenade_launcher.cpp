// The grenade launcher (each use launches one grenade with all the launcher's traits, braking to a
// stop at the cursor) and the Everything Gun (pulls every loose item within range to its muzzle
// and fires them all out). Only the player fires them, and only aboard a ship; a use request is
// dropped in the step that sees it.
#include "game/items/items.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace grenade_launcher_local {

bool Is(const Value& v, const char* text) { return v.IsString() && v == text; }
// The fraction is cut off before the test, so 0.9 counts as zero and 1 passes; a value that is not
// a number never passes.
bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }
constexpr double kSpreadDegrees = 20;

// Both Create events call this after event_inherited, so these settings replace whatever the
// parent event gave the same fields. The use handle is built from the plain name, which is why
// each gun calls SetUseHandleTextToName again when its first step generates it.
void CommonCreate(const char* name, const char* type, const char* description, const Value& quote) {
  Self(iv::Name) = name;
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Type) = type;
  Self(iv::Description) = description;
  Self(iv::Quote) = quote;
  Self(iv::QuoteCredit) = "Foundry";
  Self(iv::Shop) = oShopGrenades;
  SetScale(0.35);
  Self(iv::AimMode) = 6;
  Self(iv::AttachmentName) = "Weapons/Rifle_1";
  Self(iv::TorsoIdleAnim) = "RifleIdle";
  Self(iv::TorsoRunAnim) = "RifleIdle";
  Self(iv::TorsoAimAnim) = "RifleIdle";
  Self(iv::TorsoAttackAnim) = "RifleShoot";
  Self(iv::TorsoThrowAnim) = "ThrowIdle";
  Self(iv::TorsoDashAnim) = "";
  Self(iv::TorsoRecoveryAnim) = "";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
}

// Runs once, as the launcher, in the first step that finds Generated at 0. The traits come first
// because the name, the value and the sprites below are all worked out from the fields that
// describe them.
void GenerateLauncher() {
  Value me = SelfId();
  GenerateGrenadeTraits();
  AddOneOfTheseTraitsToItemIfUnlocked(me, "Medium Capacity", 1);
  // At rarity 0 or below the test stops early and no random roll is made.
  if (Self(iv::Rarity) > 0 && Truth(RandomBoolean(0.2))) AddOneOfTheseTraitsToItemIfUnlocked(me, "High Capacity", 1);
  if (Self(iv::Rarity) == 2) AddOneOfTheseTraitsToItemIfUnlocked(me, "Restockable", 1);
  else if (Self(iv::Rarity) == 3) AddOneOfTheseTraitsToItemIfUnlocked(me, "Self-Charging", 1);
  // Each word goes in front of the name so far, so the last one added reads first, as in
  // "Restockable Remote Subverter Grenade Launcher". Explosive and Timed are left unsaid, and a
  // mysterious launcher keeps its plain name.
  if (!Truth(Self(iv::Mysterious))) {
    if (!Is(Self(iv::DamageType), "Explosive")) Self(iv::Name) = Value(Self(iv::DamageType)) + " " + Self(iv::Name);
    if (!Is(Self(iv::Trigger), "Timed")) Self(iv::Name) = Value(Self(iv::Trigger)) + " " + Self(iv::Name);
    if (Self(iv::ChargeRate) > 0) Self(iv::Name) = Value("Self-Charging ") + Self(iv::Name);
    else if (Truth(Self(iv::Rechargeable))) Self(iv::Name) = Value("Restockable ") + Self(iv::Name);
  }
  // Additions come before multiplications: a Remote, Concussive launcher with 3 uses that is
  // rechargeable gives (4 + 1 + 2) * 3 * 2 = 42 before the currency multiplier. Unlike the name,
  // the two recharge factors are not exclusive.
  Value value = 4;
  if (Is(Self(iv::Trigger), "Proximity")) value += 1;
  if (Is(Self(iv::Trigger), "Remote")) value += 1;
  if (Is(Self(iv::DamageType), "Concussive")) value += 2;
  if (Is(Self(iv::DamageType), "Subverter")) value += 2;
  value = value * Self(iv::Uses);
  if (Truth(Self(iv::Rechargeable))) value = value * 2;
  if (Self(iv::ChargeRate) > 0) value = value * 10;
  Self(iv::Value) = value * Global(gv::CurrencyMultiplier);
  // Must stay below the rarity tests that chose the traits, and above the text colour, which
  // follows the rarity.
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  SetUseHandleTextToName();
  // With the sprites unset, TriggerSprite stays sNull and DrawGrenade draws no trigger that would
  // give a mysterious launcher away.
  if (!Truth(Self(iv::Mysterious))) SetGrenadeSprites();
  Self(iv::Generated) = 1;
}

// The speed at which a grenade braking at its rate stops at the cursor, capped.
void Launch() {
  Value owner = Self(iv::Owner);
  Value grenade = CreateContentsOnTopOf(oGrenade, owner);
  Value count = Count(Self(iv::TraitCount));
  // The launcher's traits are copied one by one, then the grenade is marked generated so that a
  // step testing that flag does not roll others over them.
  for (Value i = 0; i < count; i += 1) AddTraitToItem(Self(iv::Traits)[i], grenade);
  On(grenade, iv::Generated) = 1;
  Value d = DistanceBetween(owner, On(oCursor, bv::id));
  // From v * v = 2 * a * d: at distance 400 and deceleration 800 the speed is sqrt(640000) = 800.
  // Where the cap applies, the grenade stops short of the cursor. The cursor sets only the
  // distance; the heading is the owner's facing angle.
  Value speed = min(sqrt(2 * d * On(grenade, iv::Deceleration)), Self(iv::MaxLaunchSpeed));
  On(grenade, iv::ForeSpeed) = lengthdir_x(speed, On(owner, iv::MyImageAngle));
  On(grenade, iv::StarboardSpeed) = lengthdir_y(speed, On(owner, iv::MyImageAngle));
  On(grenade, iv::Armed) = 1;
  Self(iv::Uses) = Self(iv::Uses) - 1;
  Self(iv::TimesUsed) = Self(iv::TimesUsed) + 1;
}

// Nothing loose in range: no sound, no cooldown.
void FireEverything() {
  Value player = Self(iv::Owner);
  Value ship = On(player, iv::Parent);
  Value angle = On(player, iv::MyImageAngle);
  // The muzzle lies one unit beyond the player's radius, along the facing angle: with radius 12
  // and angle 0 it is 13 further fore.
  Value reach = On(player, iv::Radius) + 1;
  Value muzzleFore = On(player, iv::Fore) + lengthdir_x(reach, angle);
  Value muzzleStarboard = On(player, iv::Starboard) + lengthdir_y(reach, angle);
  bool fired = false;
  Value count = Count(On(ship, iv::ContentsCount));
  for (Value i = 0; i < count; i += 1) {
    Value thing = On(ship, iv::Contents)[i];
    if (!Truth(IsLootOnTheGround(thing))) continue;
    // Measured before the thing is moved to the muzzle; exactly at the range still counts.
    if (!(DistanceBetween(thing, player) <= Self(iv::Range))) continue;
    fired = true;
    On(thing, iv::Fore) = muzzleFore;
    On(thing, iv::Starboard) = muzzleStarboard;
    // Whatever the item was stuck to is forgotten, so it flies off with no link to it.
    On(thing, iv::PersonImStuckIn) = oNoone;
    On(thing, iv::StuckTo) = oNoone;
    // Rolled afresh for each item: facing 90, they leave anywhere between 70 and 110 degrees.
    Value direction = angle + random_range(-kSpreadDegrees, kSpreadDegrees);
    On(thing, iv::ForeSpeed) = lengthdir_x(Self(iv::ShotSpeed), direction);
    On(thing, iv::StarboardSpeed) = lengthdir_y(Self(iv::ShotSpeed), direction);
    // Grenades lying loose go live as they are fired, so a Remote one then answers
    // DetonateRemoteGrenades.
    if (Truth(IsInstanceOf(thing, oGrenade))) On(thing, iv::Armed) = 1;
  }
  if (!fired) return;
  Self(iv::TimesUsed) = Self(iv::TimesUsed) + 1;
  PlaySound(aEverythingGun);
  // The Step event refuses another shot until this is back to 0 or below.
  Self(iv::SecondsUntilReady) = Self(iv::SecondsBetweenUses);
}

}  // namespace grenade_launcher_local

GAME_EVENT(oGrenadeLauncher, Create, 0) {
  event_inherited();
  grenade_launcher_local::CommonCreate("Grenade Launcher", "Grenade", "Hold the button to aim your shot. Grenade will come to rest at the cursor.",
               "What if grenades but faster?");
  SetInventoryItemCharges(1);
  Self(iv::MaxLaunchSpeed) = 5000;
  Self(iv::Trigger) = "";
  Self(iv::DamageType) = "";
  Self(iv::Sticky) = 0;
  Self(iv::TriggerSprite) = sNull;
  return {};
}

// JustPickedUp sets Carried, so it runs before the firing test and a launcher can fire in the very
// step it is picked up. GadgetIsUsedUp comes after Launch, so it sees the charge just spent.
GAME_EVENT(oGrenadeLauncher, Step, 0) {
  event_inherited();
  if (Self(iv::Generated) == 0) grenade_launcher_local::GenerateLauncher();
  SelfChargeIfPossible();
  Self(bv::depth) = Global(gv::LootDepth);
  JustPickedUp();
  if (Truth(Self(iv::Carried)) && grenade_launcher_local::IntPartAboveZero(Self(iv::Activate)) && Self(iv::Owner) == Global(gv::Player) &&
      Self(iv::Uses) >= 1 && Truth(HasParent(Self(iv::Owner))))
    grenade_launcher_local::Launch();
  Self(iv::Activate) = 0;
  GadgetIsUsedUp();
  return {};
}

GAME_EVENT(oGrenadeLauncher, Draw, 0) {
  if (Truth(Self(iv::Carried)) || Truth(Self(iv::ForSale))) return {};
  // HasParent is asked first because an item adrift in space has no ship to read; such an item is
  // drawn.
  if (Truth(HasParent(SelfId())) && !Truth(On(Self(iv::Parent), iv::InteriorRevealed))) return {};
  // DrawGrenade reads the alpha from the instance, so it is set to opaque for the call and put
  // back afterwards.
  Value alpha = Self(bv::image_alpha);
  Self(bv::image_alpha) = 1;
  DrawGrenade(SelfId(), Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_angle), true);
  Self(bv::image_alpha) = alpha;
  return {};
}

GAME_EVENT(oEverythingGun, Create, 0) {
  event_inherited();
  grenade_launcher_local::CommonCreate("The Everything Gun", "Unique",
               "Teleports every item in range to itself and then fires them out with violent force.",
               Value("Can you make a gun that fires everything?") + "\r\n" + "That doesn't even make sense! But yes.");
  Self(iv::Rarity) = 4;
  Self(iv::Range) = 512;
  Self(iv::NoiseRadius) = 512;
  Self(iv::ShotSpeed) = 2000;
  Self(iv::SecondsBetweenUses) = 0.25;
  return {};
}

// No charges are counted here: the cooldown alone limits how often the gun fires. The rarity fixed
// in Create must be in place before the text colour is matched to it.
GAME_EVENT(oEverythingGun, Step, 0) {
  event_inherited();
  if (Self(iv::Generated) == 0) {
    Self(iv::Value) = 50;
    MatchTextColourToRarity();
    SetUseHandleTextToName();
    Self(iv::Generated) = 1;
  }
  SelfChargeIfPossible();
  Self(bv::depth) = Global(gv::LootDepth);
  JustPickedUp();
  if (Truth(Self(iv::Carried)) && grenade_launcher_local::IntPartAboveZero(Self(iv::Activate)) && Self(iv::Owner) == Global(gv::Player) &&
      Self(iv::SecondsUntilReady) <= 0 && Truth(HasParent(Self(iv::Owner))))
    grenade_launcher_local::FireEverything();
  Self(iv::Activate) = 0;
  return {};
}

GAME_EVENT(oEverythingGun, Draw, 0) {
  event_inherited();
  return {};
}

}  // namespace game
