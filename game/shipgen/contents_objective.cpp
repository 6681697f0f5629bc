// The mission's objective, put into the ship's most secure module: the person to assassinate,
// capture or rescue, the box to steal or ship, the practice terminal, or the bridge of a ship to
// hijack or destroy. The ship keeps it in Objective for the mission logic and its icon.
#include "game/shipgen/contents.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {
namespace contents_objective_local {

// Mission type words are compared as exact text: another case or a trailing blank is another word.
bool IsWord(const Value& type, const char* word) { return type.IsString() && type.Text() == word; }

}  // namespace contents_objective_local

GAME_SCRIPT(AddObjectiveToHighestSecurityModule) {
  using namespace contents_objective_local;
  Value module = Self(iv::HighestSecurityModule);
  if (module == oNoone) {
    Crash("Couldn't find any standard modules in highest sec segment");
    return {};
  }
  Value type = Self(iv::ObjectiveType);
  Value faction = Self(iv::FactionObject);
  if (IsWord(type, "Assassinate") || IsWord(type, "Capture")) {
    // The segment's boss, placed with the guards, is the target when there is one.
    Value segment = On(module, iv::Segment);
    if (segment != oNoone && On(segment, iv::TargetCandidate) != oNoone) {
      Self(iv::Objective) = On(segment, iv::TargetCandidate);
    } else {
      Self(iv::Objective) = CreateEnemyOnShip(SelfId(), On(module, iv::Fore), On(module, iv::Starboard));
      On(Self(iv::Objective), iv::Role) = Self(iv::TargetRole);
      On(module, iv::Corridor) = false;
    }
    On(Self(iv::Objective), iv::ObjectiveType) = type;
    On(Self(iv::Objective), iv::FactionIndex) = Self(iv::FactionIndex);
  } else if (IsWord(type, "Rescue")) {
    On(module, iv::DecoSprite) = On(faction, iv::BrigRoom);
    On(module, iv::DecoCollisionMask) = On(faction, iv::BrigRoomCollision);
    On(module, iv::Corridor) = false;
    Self(iv::Objective) = CreateContentsOnTopOf(oEnemy, module);
    Value prisoner = Self(iv::Objective);
    On(prisoner, iv::ObjectiveType) = type;
    On(prisoner, iv::FactionIndex) = Global(gv::IndependentFactionIndex);
    On(prisoner, iv::Conscious) = false;
    On(prisoner, iv::HasEquipment) = true;  // so it is never armed
  } else if (IsWord(type, "Steal")) {
    On(module, iv::DecoSprite) = On(faction, iv::LootRoom);
    On(module, iv::Corridor) = false;
    Self(iv::Objective) = CreateContentsOnTopOf(oLootBox, module);
    On(Self(iv::Objective), iv::ObjectiveText) = type;
    DebugLog("Highest security module at assignsec time", module, "HighestSecurityModule");
  } else if (IsWord(type, "Shipment")) {
    On(module, iv::DecoSprite) = On(faction, iv::LootRoom);
    On(module, iv::Corridor) = false;
    Self(iv::Objective) = CreateContentsOnTopOf(oLootBox, module);
    Value box = Self(iv::Objective);
    On(box, iv::IsRareShipment) = true;
    On(box, iv::Rarity) = 4;
    On(box, iv::ObjectiveText) = type;
  } else if (IsWord(type, "Hijack") || IsWord(type, "Destroy")) {
    Self(iv::Objective) = Self(iv::Bridge);
  } else if (IsWord(type, "Practice")) {
    Self(iv::Objective) = CreateContentsOnTopOf(oPracticeTerminal, module);
    On(Self(iv::Objective), iv::ObjectiveText) = "";
  } else if (IsWord(type, "") || (type.IsNumber() && type == oNoone)) {
    // A ship without a mission has no objective: a new ship's creation leaves the empty text, and
    // preparing it for generation the empty instance.
  } else {
    Crash("ObjectiveType", type, "is not one we recognise in assignShipSecuirtyLevels");
  }
  return {};
}

}  // namespace game
