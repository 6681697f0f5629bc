// The emergency shield (3 game seconds of the shield kit per charge) and the stealth shield (5
// game seconds in which observers within 90 degrees of the holder's facing cannot perceive him,
// with a fading arc drawn ahead of him). Both are timed gadgets: SecondsOn is -1 while off and
// counts game seconds while on; while on they set their signal on the holder every step, and
// only the player's step turns the signals into his state, so in a guard's hands they do nothing.
// The step in which SecondsOn first passes the duration still signals; a use while on is ignored.
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace shields_local {

enum class Kind { kEmergency, kStealth };

void GenerateEmergency() {
  Value me = SelfId();
  if (Self(iv::Rarity) == 2) AddOneOfTheseTraitsToItemIfUnlocked(me, "Rechargeable", 1);
  else if (Self(iv::Rarity) == 3) AddOneOfTheseTraitsToItemIfUnlocked(me, "Self-Charging", 1);
  if (Self(iv::ChargeRate) == 0) {
    AddTraitToItem("Medium Capacity", me);
    if (Value(Self(iv::Rarity)) > 0 && Truth(RandomBoolean(0.5))) AddOneOfTheseTraitsToItemIfUnlocked(me, "High Capacity", 1);
  }
  SetValueForChargesAndRange(4);
  ShiplockedIfLowRarity();
  if (Self(iv::Mysterious) == 0) InventoryItemNameReflectsCharge();
}

void GenerateStealth() {
  Value me = SelfId();
  AddTraitToItem("Medium Capacity", me);
  if (Value(Self(iv::Rarity)) > 0 && Value(Self(iv::Rarity)) < 3 && Truth(RandomBoolean(0.5)))
    AddOneOfTheseTraitsToItemIfUnlocked(me, "High Capacity", 1);
  if (Self(iv::Rarity) == 2) {
    AddOneOfTheseTraitsToItemIfUnlocked(me, "Rechargeable", 1);
  } else if (Self(iv::Rarity) == 3) {
    AddOneOfTheseTraitsToItemIfUnlocked(me, "Self-Charging", 1);
    if (Truth(RandomBoolean(0.5))) AddOneOfTheseTraitsToItemIfUnlocked(me, "Medium Capacity", 1);
  }
  Self(iv::Value) = Self(iv::Uses);
  if (Value(Self(iv::ChargeRate)) > 0) Self(iv::Value) = 40 * Value(Self(iv::Uses));
  else if (Truth(Self(iv::Rechargeable))) Self(iv::Value) = Value(Self(iv::Value)) * 3;
  Self(iv::Value) = Value(Self(iv::Value)) * Global(gv::CurrencyMultiplier);
  ShiplockedIfLowRarity();
  InventoryItemNameReflectsCharge();
}

void CommonCreate(const char* name) {
  Self(iv::Name) = name;
  Self(iv::BaseName) = Self(iv::Name);
}

void CreateTail() {
  Self(iv::On) = 0;
  SetScale(0.3);
  Self(iv::SecondsOn) = -1;
}

void UseHandle() {
  Self(iv::AttachmentName) = "Weapons/Pistol_9";
  CreateUseHandle(Self(iv::Name), "", UseText(Self(iv::Name)), 1, 25, 30);
}

// The shared timed-gadget step after its own generation.
void Step(Kind kind) {
  if (Self(iv::Generated) == 0) {
    if (kind == Kind::kEmergency) GenerateEmergency();
    else GenerateStealth();
    SetUseHandleTextToName();
    SetRarityFromChargeTraits();
    MatchTextColourToRarity();
    Self(iv::Generated) = 1;
  }
  JustPickedUp();
  if (Self(iv::SecondsOn) != -1) {
    if (kind == Kind::kStealth)
      DebugLog(Value("SecondsOn") + string(Self(iv::SecondsOn)) + "Duration" + string(Self(iv::Duration)), "StealthShield");
    Self(iv::SecondsOn) = Value(Self(iv::SecondsOn)) + GameSecondsPassed();
    // Nothing asks whether the holder exists: a shield on while lying loose signals to nobody.
    if (kind == Kind::kEmergency) On(Self(iv::Owner), iv::ShieldSignal) = 1;
    else On(Self(iv::Owner), iv::StealthArcSignal) = Self(iv::StealthArcAngle);
    if (Value(Self(iv::SecondsOn)) > Self(iv::Duration)) Self(iv::SecondsOn) = -1;
  }
  if (Value(Self(iv::Activate)) > 0.5 && Self(iv::SecondsOn) == -1) {
    if (Value(Self(iv::Uses)) >= 1) {
      Self(iv::SecondsOn) = 0;
      Self(iv::Uses) -= 1;
      Self(iv::TimesUsed) += 1;
    } else if (Truth(Exists(Self(iv::Owner)))) {
      ShowLog(Value(Self(iv::Name)) + " out of charge", On(Self(iv::Owner), bv::x), On(Self(iv::Owner), bv::y));
    }
  }
  Self(iv::Activate) = 0;
  GadgetIsUsedUp();
}

}  // namespace shields_local

GAME_EVENT(oEmergencyShield, Create, 0) {
  using namespace shields_local;
  event_inherited();
  CommonCreate("Emergency Shield");
  SetInventoryItemCharges(1);
  Self(iv::Duration) = 3;
  Self(iv::Description) = Value("Protects you from all damage for ") + string(Self(iv::Duration)) +
                          " seconds per use. Incoming projectiles are reflected.";
  Self(iv::Quote) = "Please don't murder yourselves on our shields while we're trying to save your lives.";
  Self(iv::QuoteCredit) = "Offworld";
  CreateTail();
  UseHandle();
  return {};
}

GAME_EVENT(oEmergencyShield, Step, 0) {
  event_inherited();
  shields_local::Step(shields_local::Kind::kEmergency);
  return {};
}

GAME_EVENT(oEmergencyShield, Draw, 0) {
  event_inherited();
  return {};
}

GAME_EVENT(oStealthShield, Create, 0) {
  using namespace shields_local;
  event_inherited();
  CommonCreate("Stealth Shield");
  Self(iv::StealthArcAngle) = 90;
  SetInventoryItemCharges(1);
  Self(iv::Description) =
      "Hides you from all enemies and sentries in the direction you're facing. Activating it consumes one charge and "
      "the shield stays on for 5 seconds.";
  Self(iv::Quote) = "Stealth Shields are cool because now any seemingly empty room could contain your murderer.";
  Self(iv::QuoteCredit) = "Sovereign";
  CreateTail();
  Self(iv::Duration) = 5;
  UseHandle();
  return {};
}

GAME_EVENT(oStealthShield, Step, 0) {
  event_inherited();
  shields_local::Step(shields_local::Kind::kStealth);
  return {};
}

// The arc fades from full at switch-on to nothing at the end; it is drawn only while the player
// holding it walks free, though it hides him in every state.
GAME_EVENT(oStealthShield, Draw, 0) {
  event_inherited();
  if (Self(iv::SecondsOn) == -1 || !Truth(PlayerExists()) || Self(iv::Owner) != Global(gv::Player)) return {};
  Value state = On(Global(gv::Player), iv::State);
  if (!(state.IsString() && state == "Free")) return {};
  DebugLog("On and drawing", "StealthShield");
  Value alpha = lerp(0, 1, FractionalProgress(Self(iv::SecondsOn), Self(iv::Duration), 0, true));
  Value owner = Self(iv::Owner);
  draw_sprite_ext(sStealthShieldArc, 0, On(owner, bv::x), On(owner, bv::y), 1, 1, On(owner, bv::image_angle), 16777215,
                  alpha);
  return {};
}

}  // namespace game
