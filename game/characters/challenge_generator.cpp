// The developer tool that writes the ordinary challenge files: 150 characters, each with a
// personal mission, bare hands and two or three items chosen against its mission ship's guard kit,
// and a mission description that names those items; each is written as a plain character file
// named by its three-digit number and gone again before the next is made.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace challenge_generator_local {

constexpr int kCharacters = 150;
constexpr double kDifficulty = 10;
constexpr double kTopRarity = 3;
constexpr double kShieldRemovedChance = 0.8;
// The guard roles and kits of the game's enumerations that the choice of items looks at.
constexpr double kRoleA = 0, kRoleBoss = 2, kFourthRole = 3;
constexpr double kShield = 4, kArmour = 5;
constexpr int kStepEvent = 3, kNormalStep = 0;

// Into the inventory, then one normal step as the instance the inventory gives back.
void Take(const Value& item) {
  Value taken = AddToInventory(item, SelfId());
  for (With w(taken); w.Next();) event_perform(kStepEvent, kNormalStep);
}

Value Article(const Value& name) { return string_lower(string_copy(name, 1, 1)) == "a" ? Value("an ") : Value("a "); }

}  // namespace challenge_generator_local

// The encoding stays off for the whole run and after it.
GAME_SCRIPT(GenerateChallengeCharacters) {
  using namespace challenge_generator_local;
  Global(gv::EncodeSaves) = 0;
  for (Value i = 0; i < kCharacters; i += 1) {
    DebugLog("i", i, "SaveSystem");
    Value id = string(i);
    while (string_length(id) < 3) id = "0" + id;
    Value path = FilenameFromChallengeName(id);
    Value character = instance_create(0, 0, oPlayer);
    for (With w(character); w.Next();) {
      DebugLog("with", "SaveSystem");
      Self(iv::PersonalMission) = SetUpMissionFor(SelfId(), kDifficulty);
      Value mission = Self(iv::PersonalMission);
      On(mission, iv::IsPersonalMission) = 1;
      Value hands = instance_create(Self(bv::x), Self(bv::y), oHands);
      AddToInventory(hands, SelfId());
      Value ship = On(mission, iv::Ship);
      for (Value role = 0; role <= 2; role += 1) {
        if (Value(On(ship, iv::GuardKit)).At(role, kShield) && RandomBoolean(kShieldRemovedChance))
          On(ship, iv::GuardKit)(role, kShield) = false;
      }
      On(ship, iv::GuardKit)(kFourthRole, kShield) = false;
      const Value kit = On(ship, iv::GuardKit);
      Value first;
      if (kit.At(kRoleA, kArmour) || kit.At(kRoleBoss, kArmour)) {
        first = CreateRandomItemOfRarity(kTopRarity, 1);
      } else {
        Value rarity = choose(0, 2, 3);
        first = CreateRandomItemOfRarity(rarity, 1);
      }
      Take(first);
      Value second;
      if (kit.At(kRoleA, kShield) || kit.At(kRoleBoss, kShield)) {
        Value object = choose(oSubverter, oFrazzler);
        second = CreateRandomItemOfRarity(kTopRarity, 0, object);
      } else {
        second = CreateRandomItemNotOfType(oGun, kTopRarity);
      }
      Take(second);
      if (choose(1, 0)) Take(CreateRandomItemNotOfType(oGun, kTopRarity));
      AssignAsSecondaryItem(Self(iv::Inventory)[2], SelfId());
      AssignAsPrimaryItem(Self(iv::Inventory)[1], SelfId());
      Self(iv::Ammo)[0] = 48;
      Self(iv::Ammo)[1] = 24;
      On(mission, iv::Description) += " with ";
      Value last = Self(iv::InventoryCount) - 1;
      for (Value k = 1; k <= last; k += 1) {
        Value name = On(Self(iv::Inventory)[k], iv::BaseName);
        On(mission, iv::Description) += Article(name) + name;
        if (k == last) On(mission, iv::Description) += ".";
        else if (k == last - 1) On(mission, iv::Description) += " and ";
        else On(mission, iv::Description) += ", ";
      }
      Self(iv::Save) = 1;
      SaveCharacter(SelfId(), path, false);
      DestroyInstance();
    }
  }
  return {};
}

}  // namespace game
