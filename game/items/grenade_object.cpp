// The grenade item: made with empty traits, generated on its first step (traits, name, value),
// thrown by the player, stuck to whatever it hit, and set off by its trigger: a timed fuse, a
// conscious guard close by with a clear line, an impact (or coming to rest), or the remote signal.
// Picked up again, it is disarmed.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace grenade_object_local {

// Step carries the whole life of a grenade: it generates it once, follows its holder or whatever
// it is stuck to, then, if Armed is set, asks the branch named by Trigger whether to go off. Other
// code talks to it through fields: Activate asks for a throw, while ImpactSignal and
// RemoteTriggerSignal are read and cleared by their own branches. A detonation costs one of Uses,
// and without a whole one there is no blast. Draw only reads this state.
bool Is(const Value& v, const char* text) { return v.IsString() && v == text; }
// The fraction is dropped before the test: 0.9 counts as 0 and fails, 1 passes. A value that is
// not a number fails too.
bool IntPartAboveZero(const Value& v) { return v.IsNumber() && std::trunc(v.Real()) > 0; }
constexpr double kFallOffPush = 120;
constexpr double kRestSpeed = 0.1;
constexpr double kWhite = 16777215;

// Traits come first because the name and value are built from them. A grenade launched by a gun
// arrives with Generated already 1 and skips all this, keeping its plain name.
void Generate() {
  GenerateGrenadeTraits();
  if (Self(iv::Mysterious) == 0) {
    // Each word goes in front of the last, so the order of these lines is the reverse of the
    // reading order: "Concussive Grenade", then "Proximity Concussive Grenade", then "Sticky
    // Proximity Concussive Grenade".
    if (!Is(Self(iv::DamageType), "Explosive")) Self(iv::Name) = Value(Self(iv::DamageType)) + " " + Self(iv::Name);
    if (!Is(Self(iv::Trigger), "Timed")) Self(iv::Name) = Value(Self(iv::Trigger)) + " " + Self(iv::Name);
    if (Self(iv::Sticky) > 0.5) Self(iv::Name) = Value("Sticky ") + Self(iv::Name);
  }
  // A timed explosive grenade stays at 4; a remote subverter one comes to 4 + 1 + 2 = 7, before
  // the currency multiplier.
  Value value = 4;
  if (Is(Self(iv::Trigger), "Proximity")) value += 1;
  if (Is(Self(iv::Trigger), "Remote")) value += 1;
  if (Is(Self(iv::DamageType), "Concussive")) value += 2;
  if (Is(Self(iv::DamageType), "Subverter")) value += 2;
  Self(iv::Value) = value * Global(gv::CurrencyMultiplier);
  Self(iv::Rarity) = 1;
  SetUseHandleTextToName();
  MatchTextColourToRarity();
  if (Self(iv::Mysterious) == 0) SetGrenadeSprites();
  Self(iv::Generated) = 1;
}

bool ProximityTriggered() {
  // Inside the loop Self means the guard, so the grenade's own figures must be copied out first.
  Value grenade = SelfId();
  Value radius = Self(iv::TriggerRadius);
  Value x = Self(bv::x), y = Self(bv::y), fore = Self(iv::Fore), starboard = Self(iv::Starboard);
  bool found = false;
  for (With w(oEnemy); w.Next();) {
    // The limit is exclusive: with a radius of 64, a guard at exactly 64 does not count.
    if (!(point_distance(Self(bv::x), Self(bv::y), x, y) < radius)) continue;
    if (!Truth(IsConscious(SelfId()))) continue;
    if (!Truth(CanInteract(SelfId(), grenade))) continue;
    if (!Truth(ClearLineBetweenShipWisePoints(Self(iv::Fore), Self(iv::Starboard), fore, starboard, Self(iv::Parent))))
      continue;
    found = true;
  }
  return found;
}

}  // namespace grenade_object_local

GAME_EVENT(oGrenade, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Grenade";
  Self(iv::BaseName) = Self(iv::Name);
  Self(iv::Armed) = 0;
  SetScale(0.35);
  Self(iv::Type) = "Grenade";
  Self(iv::Description) = "Hold the button to aim your throw.";
  Self(iv::Quote) = "They bring a knife, you bring a hand grenade. Skip the other steps.";
  Self(iv::QuoteCredit) = "Foundry";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  Self(iv::Shop) = oShopGrenades;
  Self(iv::AimMode) = 6;
  Self(iv::TorsoIdleAnim) = "ThrowIdle";
  Self(iv::TorsoRunAnim) = "ThrowIdle";
  Self(iv::TorsoAimAnim) = "ThrowIdle";
  Self(iv::TorsoThrowAnim) = "ThrowIdle";
  Self(iv::TorsoAttackAnim) = "ThrowShoot";
  Self(iv::TorsoDashAnim) = "";
  Self(iv::TorsoRecoveryAnim) = "";
  Self(iv::Trigger) = "";
  Self(iv::DamageType) = "";
  Self(iv::Sticky) = 0;
  Self(iv::Armed) = 0;
  Self(iv::RemoteTriggerSignal) = 0;
  Self(iv::ImpactSignal) = 0;
  Self(iv::TriggerSprite) = sNull;
  Self(iv::BlastRadius) = 128;
  Self(iv::TriggerRadius) = 64;
  Self(iv::NoiseRadius) = 614.4;
  Self(iv::TimerSeconds) = 1.5;
  Self(iv::StuckTo) = oNoone;
  // A copy taken now: changing TimerSeconds later does not alter this first countdown, only the
  // value it is rewound to.
  Self(iv::SecondsUntilDetonation) = Self(iv::TimerSeconds);
  return {};
}

GAME_EVENT(oGrenade, Step, 0) {
  event_inherited();
  if (Self(iv::Generated) == 0) grenade_object_local::Generate();
  SelfChargeIfPossible();
  Self(bv::depth) = Global(gv::LootDepth);
  JustPickedUp();
  if (Self(iv::Carried) > 0.5) {
    // Cleared before the throw below, so that any arming done during the throw is not wiped in the
    // same step.
    Self(iv::Armed) = 0;
    Self(iv::StuckTo) = oNoone;
    if (grenade_object_local::IntPartAboveZero(Self(iv::Activate)) && Self(iv::Owner) == Global(gv::Player)) {
      Value grenade = SelfId();
      Value idle = Self(iv::TorsoIdleAnim);
      Value cx = On(oCursor, bv::x), cy = On(oCursor, bv::y);
      for (With w(Global(gv::Player)); w.Next();) {
        PlayTorsoAnimOnce("ThrowShoot", idle);
        ThrowInventoryItem(grenade, cx, cy, 1);
      }
      // Done outside the loop, where Self is the grenade again; left set, the request would throw
      // it again the next time the player carried it.
      Self(iv::Activate) = 0;
    }
  } else if (Self(iv::StuckTo) != oNoone) {
    Value stuck = Self(iv::StuckTo);
    if (!Truth(Exists(stuck))) {
      Self(iv::StuckTo) = oNoone;
    } else {
      // Aboard a ship the position to follow is Fore and Starboard; in space it is x and y, and a
      // grenade still listed in a ship's contents is taken off that list first.
      if (Truth(HasParent(stuck))) {
        Self(iv::Fore) = On(stuck, iv::Fore);
        Self(iv::Starboard) = On(stuck, iv::Starboard);
      } else {
        if (Truth(HasParent(SelfId()))) RemoveFromParentsContents(SelfId());
        Self(bv::x) = On(stuck, bv::x);
        Self(bv::y) = On(stuck, bv::y);
      }
      // A grenade that is not sticky drops off a guard who is no longer conscious; a sticky one
      // stays on.
      if (Truth(IsEnemy(stuck)) && !Truth(IsConscious(stuck)) && Self(iv::Sticky) == 0) {
        if (Truth(HasParent(SelfId()))) {
          // Aboard, a tenth of the guard's speed is kept: at 200 the result lies between 20 - 120
          // = -100 and 20 + 120 = 140. In space the full velocity is kept before the push.
          Self(iv::ForeSpeed) = On(stuck, iv::ForeSpeed) * 0.1 + random_range(-grenade_object_local::kFallOffPush, grenade_object_local::kFallOffPush);
          Self(iv::StarboardSpeed) = On(stuck, iv::StarboardSpeed) * 0.1 + random_range(-grenade_object_local::kFallOffPush, grenade_object_local::kFallOffPush);
        } else {
          Self(iv::xSpeed) = On(stuck, iv::xSpeed) + random_range(-grenade_object_local::kFallOffPush, grenade_object_local::kFallOffPush);
          Self(iv::ySpeed) = On(stuck, iv::ySpeed) + random_range(-grenade_object_local::kFallOffPush, grenade_object_local::kFallOffPush);
        }
        Self(iv::StuckTo) = oNoone;
      }
    }
  }
  if (!(Self(iv::Armed) > 0.5)) return {};
  bool detonate = false;
  Value trigger = Self(iv::Trigger);
  if (grenade_object_local::Is(trigger, "Timed")) {
    // The blast comes on the step after the count runs out: with 0.03 left and steps of 0.02 it
    // goes 0.01, -0.01, then detonates. The tiny threshold keeps a rounding residue from costing
    // another step.
    if (Value(Self(iv::SecondsUntilDetonation)).Real() > 1e-10) {
      Self(iv::SecondsUntilDetonation) = Self(iv::SecondsUntilDetonation) - GameSecondsPassed();
    } else {
      detonate = true;
      // Rewound and disarmed, so a grenade that survives with charges left starts a full fuse when
      // next armed.
      Self(iv::SecondsUntilDetonation) = Self(iv::TimerSeconds);
      Self(iv::Armed) = 0;
    }
  } else if (grenade_object_local::Is(trigger, "Proximity")) {
    // Armed stays set here, as in the remote branch, so a grenade with charges left can go off
    // again without a new throw.
    detonate = grenade_object_local::ProximityTriggered();
  } else if (grenade_object_local::Is(trigger, "Impact")) {
    // Both speeds must be below the limit: 0.05 and -0.08 count as rest, 0.05 and 0.3 do not.
    if (Self(iv::ImpactSignal) == 1 ||
        (abs(Self(iv::ForeSpeed)) < grenade_object_local::kRestSpeed && abs(Self(iv::StarboardSpeed)) < grenade_object_local::kRestSpeed)) {
      detonate = true;
      Self(iv::Armed) = 0;
    }
    Self(iv::ImpactSignal) = 0;
  } else if (grenade_object_local::Is(trigger, "Remote")) {
    if (Self(iv::RemoteTriggerSignal) > 0.5) {
      detonate = true;
      Self(iv::RemoteTriggerSignal) = 0;
    }
  }
  // The branches above have already cleared their flags, so a trigger that fires without a whole
  // charge is used up with no explosion.
  if (!detonate || !(Self(iv::Uses) >= 1)) return {};
  Self(iv::TimesUsed) = Self(iv::TimesUsed) + 1;
  Self(iv::Uses) = Self(iv::Uses) - 1;
  Value breach = grenade_object_local::Is(Self(iv::DamageType), "Breach") ? 1 : 0;
  if (Truth(HasParent(SelfId())))
    ExplodeOnShip(Self(iv::Fore), Self(iv::Starboard), breach, Self(iv::GrenadeDamageMask), Self(iv::BlastRadius),
                  Self(iv::NoiseRadius), Self(iv::Parent));
  else
    ExplodeInSpace(Self(bv::x), Self(bv::y), Self(iv::xSpeed), Self(iv::ySpeed), breach, Self(iv::GrenadeDamageMask),
                   Self(iv::BlastRadius));
  // Kept last, since nothing may touch the grenade afterwards. A rechargeable one stays at zero
  // uses.
  if (Self(iv::Uses) <= 0 && Self(iv::Rechargeable) == 0) DestroyContents(SelfId());
  return {};
}

GAME_EVENT(oGrenade, Draw, 0) {
  if (Self(iv::Carried) != 0) return {};
  // Hidden only when aboard, not for sale and the interior is unrevealed. Parent is read only once
  // HasParent has passed. This governs the sprite alone, not the armed markers below.
  bool visible = !(Truth(HasParent(SelfId())) && Self(iv::ForSale) == 0 &&
                   !Truth(On(Self(iv::Parent), iv::InteriorRevealed)));
  if (visible) DrawGrenade(SelfId(), Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_angle));
  if (Self(iv::Armed) == 1 && Self(iv::Uses) >= 1) {
    if (grenade_object_local::Is(Self(iv::Trigger), "Timed") && Self(iv::SecondsUntilDetonation) > 0)
      DrawProgressRing(Self(bv::x), Self(bv::y),
                       FractionalProgress(Self(iv::SecondsUntilDetonation), Self(iv::TimerSeconds), 0, 1));
    draw_set_blend_mode(1);
    // Twice the radius over the sprite's width makes the circle span the blast: radius 128 on a
    // 512-wide sprite would give 0.5, or 256 across.
    Value scale = Self(iv::BlastRadius) / sprite_get_width(sHeatCircleWarning) * 2;
    draw_sprite_ext(sHeatCircleWarning, 0, Self(bv::x), Self(bv::y), scale, scale, -Value(Self(bv::view_angle)[0]),
                    grenade_object_local::kWhite, 1);
    // Blend mode is shared drawing state; left changed, it would affect whatever is drawn next.
    draw_set_blend_mode(0);
    if (grenade_object_local::Is(Self(iv::Trigger), "Proximity")) {
      draw_set_colour(grenade_object_local::kWhite);
      draw_circle(Self(bv::x), Self(bv::y), Self(iv::TriggerRadius), true);
    }
  }
  return {};
}

}  // namespace game
