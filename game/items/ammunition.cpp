// Ammunition: the player character's rounds per type, given with a message and capped, taken out of
// a gun lying still on the ground, and the label of an ammunition pickup.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace {

Value AmmoText(const Value& kind, const Value& amount) {
  return "Ammo: " + Value(Global(gv::AmmoNames)[kind]) + " (" + string(amount) + ")";
}

}  // namespace

// Rounds above the cap are lost; the message and sound come even when nothing was added.
GAME_SCRIPT(GivePlayerAmmo) {
  Value amount = Arg(0), kind = Arg(1);
  if (!(amount > 0)) return {};
  Value player = Global(gv::Player);
  Value text = AmmoText(kind, amount);
  Value name = On(player, iv::Name);
  BlackBoxLog((name.IsString() ? name : Value("")) + " picked up " + text);
  ShowLog("Picked up " + text, On(player, bv::x), On(player, bv::y));
  On(player, iv::Ammo)[kind] = min(On(player, iv::Ammo)[kind] + amount, Global(gv::MaxAmmo));
  audio_play_sound(aGunCockFinish, 3, false);
  return {};
}

// Only a gun lying still and not for sale is emptied; its rounds go even when the cap takes some.
GAME_SCRIPT(PickUpAmmoFromGun) {
  Value gun = Arg(0);
  if (On(gun, iv::ForSale) != 0 || !(Value(On(gun, iv::Ammo)) > 0)) return {};
  if (abs(On(gun, iv::ForeSpeed)) > 1 || abs(On(gun, iv::StarboardSpeed)) > 1) return {};
  for (With w(Global(gv::Player)); w.Next();) GivePlayerAmmo(On(gun, iv::Ammo), On(gun, iv::AmmoType));
  On(gun, iv::Ammo) = 0;
  return {};
}

GAME_SCRIPT(UpdateAmmoUseHandleAndSprite) {
  Value handle = Self(iv::UseHandle);
  On(handle, iv::DrawCircle) = 0;
  Self(iv::Name) = AmmoText(Self(iv::AmmoType), Self(iv::Ammo));
  On(handle, iv::InteriorTip) = Self(iv::Name);
  On(handle, iv::ExteriorTip) = "";
  On(handle, iv::UseTip) = Self(iv::Name);
  On(handle, iv::Interactive) = 0;
  On(handle, iv::Radius) = 25;
  On(handle, iv::CursorSprite) = sCursorUse;
  On(handle, bv::depth) = Global(gv::CursorTipCircleDepth);
  Self(bv::sprite_index) = Global(gv::AmmoSprites)[Self(iv::AmmoType)];
  return {};
}

}  // namespace game
