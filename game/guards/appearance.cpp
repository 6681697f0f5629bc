// How persons look and who they stand for: a guard dressed in its faction's look, the downed agent
// of a rescue, a seated station character finished off, and a name made of forename and surname.
// The rescue captive is loaded from the captured character's file.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace appearance_local {

Value TextOrEmpty(const Value& v) { return v.IsString() ? v : Value(""); }

}  // namespace appearance_local

// Armour replaces this look later, when the guard is equipped.
GAME_SCRIPT(MatchEnemyApperanceToFaction) {
  Value faction = Arg(1);
  for (With w(Arg(0)); w.Next();) {
    Self(iv::FactionObject) = faction;
    Self(iv::FactionIndex) = On(faction, iv::FactionIndex);
    Value look = Self(iv::FactionObject);
    if (Self(iv::Female) > 0.5) {
      InitialiseSpineAnimation(On(look, iv::FemaleSkin), GetRandomHead("Female", look), On(look, iv::Legs));
    } else {
      InitialiseSpineAnimation(On(look, iv::MaleSkin), GetRandomHead("Male", look), On(look, iv::Legs));
    }
  }
  return {};
}

// The captive of a rescue takes the looks, fields and items of the saved character its name
// names; without that character's file it stays the person it was generated as.
GAME_SCRIPT(ConfigureObjectiveEnemyFromPlayerSave) {
  for (With w(Arg(0)); w.Next();) {
    Value file = FilenameFromCharacterName(Self(iv::Name));
    if (file_exists(file)) LoadCharacterFromFile(file);
  }
  return {};
}

// The items are destroyed; their entries stay in the array, only the count falls.
GAME_SCRIPT(MakeRescueAgent) {
  for (With w(Arg(0)); w.Next();) {
    InitialiseStateMachine("Down");
    while (Self(iv::InventoryCount) > 0) {
      for (With item(Self(iv::Inventory)[Self(iv::InventoryCount) - 1]); item.Next();) DestroyInstance();
      Self(iv::InventoryCount) -= 1;
    }
    Self(iv::FactionIndex) = PlayerFaction();
    Self(iv::Value) = 3000;
  }
  return {};
}

GAME_SCRIPT(FinishSettingUpFactionCharacter) {
  On(Self(iv::UseHandle), iv::UseTip) = Value("Talk to ") + Self(iv::Name);
  On(Self(iv::UseHandle), iv::InteriorTip) = Self(iv::Name);
  SetTorsoAnim("Casual_Idle2");
  SetLegAnim("LegsIdleSat");
  return {};
}

// A part that is not text counts as empty, so the space is always there.
GAME_SCRIPT(SetNameFromForeAndSurname) {
  using namespace appearance_local;
  for (With w(Arg(0)); w.Next();)
    Self(iv::Name) = TextOrEmpty(Self(iv::Forename)) + " " + TextOrEmpty(Self(iv::Surname));
  return {};
}

}  // namespace game
