// The keycard item: a passive item that opens the doors of its level or lower on its one ship.
// Picking one up can raise its holder's level there; a second card for the same ship merges into
// the first, and a loose card the player already outranks goes away.
#include "game/items/items.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace keycard_object_local {

constexpr double kMinimumScreenWidth = 32;
constexpr double kSpriteWidth = 64;
constexpr double kScale = 0.15;
constexpr double kLargestScale = 5;

// Whether the player already holds a card for this card's ship of at least its level.
bool PlayerOutranksLooseCard() {
  if (Exists(Self(iv::Owner)) || !PlayerExists()) return false;
  Value player = Global(gv::Player);
  for (Value i = 0; i < On(player, iv::PassiveInventoryCount); i += 1) {
    Value item = On(player, iv::PassiveInventory)[i];
    if (On(item, bv::object_index) == oKeycard && On(item, iv::OriginalShip) == Self(iv::OriginalShip) &&
        On(item, iv::Security) >= Self(iv::Security))
      return true;
  }
  return false;
}

// Just taken: the owner's level may rise, and an older card of the same ship takes this one's
// level over. Whether this card is now redundant is the result.
bool TakeOver() {
  ProgressTip(On(oTips, iv::KeycardLootTipIndex), 100);
  DebugLog("JustPickedUp", "PassiveReplacement");
  Value owner = Self(iv::Owner);
  const bool byPlayer = owner == Global(gv::Player);
  if (byPlayer && Self(iv::Security) > On(owner, iv::Security)) {
    On(oTime, iv::SecurityLevelToPulse) = Self(iv::Security);
    On(oTime, iv::SecurityPulseSignal) = 1;
    if (AnyExistingTeleporterReturn(owner)) UnlockAchievement("ACH_VISITOR_PASS");
  }
  On(owner, iv::Security) = max(Self(iv::Security), On(owner, iv::Security));
  Value existing = oNoone;
  for (Value i = 0; i < On(owner, iv::PassiveInventoryCount); i += 1) {
    Value item = On(owner, iv::PassiveInventory)[i];
    if (On(item, bv::object_index) == oKeycard && On(item, iv::OriginalShip) == Self(iv::OriginalShip) &&
        item != SelfId())
      existing = item;
  }
  bool redundant = false;
  bool playSound = false;
  if (existing == oNoone) {
    playSound = true;
  } else {
    if (Self(iv::Security) > On(existing, iv::Security)) {
      On(existing, iv::Security) = Self(iv::Security);
      playSound = true;
    }
    RemoveFromOwnersPassiveInventory(SelfId());
    redundant = true;
  }
  if (playSound && byPlayer) PlaySound(aKeycardPickup);
  return redundant;
}

}  // namespace keycard_object_local

GAME_EVENT(oKeycard, Create, 0) {
  event_inherited();
  Self(iv::FactionIndex) = NeutralFactionIndex();
  Self(iv::Security) = 1;
  Self(iv::Name) = "Keycard";
  CreateUseHandle(Self(iv::Name), "", UseText("Take Keycard"), 1, 25, 30);
  UpdateKeycardUseHandle();
  SetScale(0.3);
  Self(bv::image_speed) = 0;
  Self(iv::Passive) = 1;
  Self(iv::OriginalShip) = oNoone;
  Self(iv::ReportedMissingShip) = 0;
  Self(iv::Description) = "Opens all doors of this level or lower, on this ship only.";
  Self(iv::Weight) = 0.01;
  Self(iv::Radius) = 32;
  Self(bv::depth) = Global(gv::KeycardDepth);
  return {};
}

// A card nobody gave a ship is its creator's mistake: reported once, not in every step.
GAME_EVENT(oKeycard, Step, 0) {
  using namespace keycard_object_local;
  event_inherited();
  Self(bv::depth) = Global(gv::ShipOverlayDepth);
  Self(bv::image_index) = Self(iv::Security) - 1;
  bool redundant = false;
  if (Self(iv::OriginalShip) == oNoone && !Truth(Self(iv::ReportedMissingShip))) {
    Crash("Keycard created but not given a Ship var");
    Self(iv::ReportedMissingShip) = 1;
  }
  if (RealSecondsHavePassedWithOffset(0.1, SelfId()) && PlayerOutranksLooseCard()) redundant = true;
  if (JustPickedUp()) redundant = TakeOver() || redundant;
  if (redundant) DestroyInstance();
  return {};
}

GAME_EVENT(oKeycard, Draw, 0) {
  using namespace keycard_object_local;
  if (Truth(Self(iv::Carried))) return {};
  const bool visible = !HasParent(SelfId()) || Truth(On(Self(iv::Parent), iv::InteriorRevealed));
  if (!visible) return {};
  Value scale = kScale;
  Value zoom = On(oCamera, iv::CurrentZoom);
  if (kSpriteWidth * scale * zoom < kMinimumScreenWidth) scale = min(kMinimumScreenWidth / kSpriteWidth / zoom, kLargestScale);
  SetScale(scale * ScaleMultiplierForSecurityLevel(Self(iv::Security)));
  draw_set_blend_mode(1);
  Self(bv::image_angle) = -Value(Self(bv::view_angle)[0]);
  draw_self();
  draw_set_blend_mode(0);
  return {};
}

}  // namespace game
