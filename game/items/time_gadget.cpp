// The Slipstream: a timed gadget that for 1 game second per charge signals its holder to move five
// times as fast and to ask for the time scale 0.1, so that the effect lasts about 10 real seconds,
// with the screen tinted orange. Its timer runs only while its holder exists: dropped while on, it
// keeps its time until someone holds it again. Only the player's step reads the signal.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace time_gadget_local {

constexpr double kTintAlpha = 0.3;

void Generate() {
  Value me = SelfId();
  AddTraitToItem("Medium Capacity", me);
  if (Value(Self(iv::Rarity)) > 0 && Truth(RandomBoolean(0.5))) AddOneOfTheseTraitsToItemIfUnlocked(me, "High Capacity", 1);
  if (Self(iv::Rarity) == 2) AddOneOfTheseTraitsToItemIfUnlocked(me, "Rechargeable", 1);
  else if (Self(iv::Rarity) == 3) AddOneOfTheseTraitsToItemIfUnlocked(me, "Self-Charging", 1);
  SetValueForChargesAndRange(4);
  ShiplockedIfLowRarity();
  if (Self(iv::Mysterious) == 0) InventoryItemNameReflectsCharge();
  SetUseHandleTextToName();
  SetRarityFromChargeTraits();
  MatchTextColourToRarity();
  Self(iv::Generated) = 1;
}

}  // namespace time_gadget_local

GAME_EVENT(oTimeGadget, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Slipstream";
  Self(iv::BaseName) = Self(iv::Name);
  SetInventoryItemCharges(1);
  Self(iv::Duration) = 1;
  Self(iv::Description) =
      "Time flows 10x slower and you move 5x faster for 10 seconds - which will feel like 1 to everyone else.";
  Self(iv::Quote) = "What the hell was that?";
  Self(iv::QuoteCredit) = "Everyone";
  Self(iv::On) = 0;
  SetScale(0.3);
  Self(iv::SecondsOn) = -1;
  Self(iv::AttachmentName) = "Weapons/Pistol_9";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
  return {};
}

GAME_EVENT(oTimeGadget, Step, 0) {
  event_inherited();
  if (Self(iv::Generated) == 0) time_gadget_local::Generate();
  JustPickedUp();
  Value owner = Self(iv::Owner);
  if (Self(iv::SecondsOn) != -1 && Truth(Exists(owner))) {
    Self(iv::SecondsOn) = Value(Self(iv::SecondsOn)) + GameSecondsPassed();
    On(owner, iv::SpeedSignal) = 1;
    if (Value(Self(iv::SecondsOn)) > Self(iv::Duration)) Self(iv::SecondsOn) = -1;
  }
  if (Value(Self(iv::Activate)) > 0.5 && Self(iv::SecondsOn) == -1) {
    if (Value(Self(iv::Uses)) >= 1) {
      Self(iv::SecondsOn) = 0;
      Self(iv::Uses) -= 1;
      Self(iv::TimesUsed) += 1;
    } else if (Truth(Exists(owner))) {
      ShowLog(Value(Self(iv::Name)) + " out of charge", On(owner, bv::x), On(owner, bv::y));
    }
  }
  Self(iv::Activate) = 0;
  GadgetIsUsedUp();
  return {};
}

GAME_EVENT(oTimeGadget, Draw, 0) {
  event_inherited();
  return {};
}

// The tint rises over the first real second of the effect, holds at 0.3, and falls over the last.
GAME_EVENT(oTimeGadget, Draw, 64) {
  if (Self(iv::SecondsOn) == -1 || Self(iv::Owner) != Global(gv::Player)) return {};
  Value t = min(Self(iv::SecondsOn), Value(Self(iv::Duration)) - Self(iv::SecondsOn)) / Global(gv::TimeScale);
  Value fade = FractionalProgress(t, 0, 1, true);
  DrawWhiteOut(time_gadget_local::kTintAlpha * fade, Global(gv::ExcitingOrange));
  return {};
}

}  // namespace game
