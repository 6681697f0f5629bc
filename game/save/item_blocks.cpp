// One item as a block of save lines: its section line, its key lines (encoded while EncodeSaves is
// on) and a plain empty line. Character files hold one block per carried and stashed item; a
// shared item file holds one. The reader creates the item where the loading instance stands,
// restores what the block carries and lets the item's own set-up redo the rest (a unique item
// keeps only its ownership, uses and slot, and sets itself up again in its next step).
// Every trait line goes to the trait rules, and a name they do not know at all is reported; a
// second type in one block is refused, so one block makes one item; rarity is clamped to 0-4, and
// negative values, uses and counts read as 0, each told as a damage of the file, as is a slot the
// game does not have.
#include "game/notices/notices.h"
#include "game/save/save.h"
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace item_blocks_local {

constexpr double kHighestRarity = 4;

}  // namespace item_blocks_local

GAME_SCRIPT(SaveItem) {
  Value item = Arg(0), file = Arg(1);
  Value owner = ArgCount() > 2 ? Arg(2) : Value(oNoone);
  Value stash = ArgCount() > 3 ? Arg(3) : Value(false);
  Reactivate(item);
  bool written = false;
  for (With w(item); w.Next();) {
    written = true;
    auto line = [&](const Value& text) { FileWriteEncryptedString(file, text); };
    line(stash ? "<Stash Item>" : "<Item>");
    line("Type = " + object_get_name(Self(bv::object_index)));
    line("Name = " + string(Self(iv::Name)));
    line("BaseName = " + string(Self(iv::BaseName)));
    line("TimesUsed = " + string(Self(iv::TimesUsed)));
    if (string(Self(iv::OriginalOwner)) != "-1") line("OriginalOwner = " + string(Self(iv::OriginalOwner)));
    Value character = Self(iv::OriginalCharacter);
    if (!(character.IsString() && character == "")) line("OriginalCharacter = " + string(character));
    if (Self(iv::Mysterious)) {
      line("Mysterious = 1");
      line("MysteriousImageIndex = " + string(Self(bv::image_index)));
    }
    if (Self(bv::object_index) == oGun) line("GunSprite = " + sprite_get_name(Self(bv::sprite_index)));
    line("Value = " + string(Self(iv::Value)));
    line("Rarity = " + string(Self(iv::Rarity)));
    line("TextColour = " + ColourToString(Self(iv::TextColour)));
    if (Self(iv::Capacity) != -1) line("Uses = " + string(Self(iv::Uses)));
    if (owner != oNoone) {
      if (On(owner, iv::PrimaryItem) == SelfId()) line("Slot = PrimaryItem");
      if (On(owner, iv::SecondaryItem) == SelfId()) line("Slot = SecondaryItem");
    }
    for (Value i = 0; i < Count(Self(iv::TraitCount)); i += 1) line("Trait = " + string(Self(iv::Traits)[i]));
  }
  if (written) file_text_writeln(file);
  return {};
}

// Values a file cannot be trusted with are brought into range: a rarity outside the five levels
// would index past the rarity colours, and negative uses, counts or prices mean nothing. A trait
// the game does not know is refused and reported; the rest of the block still loads.
GAME_SCRIPT(LoadItemFromFile) {
  using namespace item_blocks_local;
  Value file = Arg(0), addToInventory = Arg(1);
  Value loader = SelfId();
  bool done = false, unique = false;
  Value item = oNoone, usesRead = 1, gunSprite = "", mysteryFrame = 0;
  while (!file_text_eof(file) && !done) {
    Value line = FileReadEncryptedLine(file);
    if (LineSetsReadMode(line)) {
      done = true;
      continue;
    }
    Value key = Field(line);
    if (TextIs(key, "Type")) {
      // One block is one item: a second type would leave the first item unchecked in the
      // inventory (its rarity, value and uses never clamped).
      if (item != oNoone) {
        SaveNotice_Refused("an item block in it names a second item type (\"" + string(StringData(line)).Text() +
                           "\"), which is left out");
        continue;
      }
      Value object = GetItemObjectIndexFromText(StringData(line));
      if (object != oNoone) {
        item = instance_create(Self(bv::x), Self(bv::y), object);
        On(item, iv::Generated) = true;
        if (addToInventory) AddToInventory(item, loader);
        unique = IsUniqueItem(item) == 1;
      }
    }
    if (item == oNoone) continue;
    const bool exists = Exists(item) == 1;
    if (!unique && exists) {
      if (TextIs(key, "Name")) {
        On(item, iv::Name) = StringData(line);
        for (With w(item); w.Next();) SetUseHandleTextToName();
      } else if (TextIs(key, "BaseName")) {
        On(item, iv::BaseName) = StringData(line);
      } else if (TextIs(key, "Mysterious")) {
        On(item, iv::Mysterious) = NumberData(line);
      } else if (TextIs(key, "MysteriousImageIndex")) {
        mysteryFrame = NumberData(line);
      } else if (TextIs(key, "GunSprite")) {
        gunSprite = StringData(line);
      } else if (TextIs(key, "Value")) {
        On(item, iv::Value) = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "an item's value");
      } else if (TextIs(key, "Rarity")) {
        On(item, iv::Rarity) = ReadBoundTold(NumberData(line), 0, kHighestRarity, 0, "an item's rarity");
      } else if (TextIs(key, "Trait")) {
        // The trait rules decide, as for any new trait; a name they do not know at all is told to
        // the player as a damaged save is (it is no fault of the game's, so no crash report).
        Value trait = StringData(line);
        // A trait the game no longer gives is left out before the rules see it, as they would
        // report it as their own mistake.
        if (TextIs(trait, "Shiplocked"))
          SaveNotice_Refused("an item in it holds the trait \"Shiplocked\", which the game no longer gives, and is kept without it");
        else if (AddTraitToItem(trait, item) == 0 && !IsTraitName(trait))
          SaveNotice_TellOnce("A saved item holds a trait the game does not know (\"" + string(trait).Text() +
                              "\"): the item is kept without it.");
      }
    }
    if (!exists) continue;
    if (TextIs(key, "OriginalOwner")) {
      On(item, iv::OriginalOwner) = StringData(line);
    } else if (TextIs(key, "OriginalCharacter")) {
      On(item, iv::OriginalCharacter) = StringData(line);
    } else if (TextIs(key, "Uses")) {
      usesRead = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "an item's uses left");
    } else if (TextIs(key, "TimesUsed")) {
      On(item, iv::TimesUsed) = ReadBoundTold(NumberData(line), 0, kNoUpperBound, 0, "an item's count of uses");
    } else if (TextIs(key, "Slot") && addToInventory) {
      Value slot = StringData(line);
      if (TextIs(slot, "PrimaryItem")) {
        DebugLog("Primary item found", "AssignOnLoad");
        Self(iv::PrimaryItem) = item;
        DebugLog("PrimaryItem", Self(iv::PrimaryItem), "AssignOnLoad");
      } else if (TextIs(slot, "SecondaryItem")) {
        Self(iv::SecondaryItem) = item;
      } else {
        SaveNotice_Refused("an item in it names the slot \"" + string(slot).Text() +
                           "\", which the game does not have, and is carried unequipped");
      }
    }
  }
  if (item == oNoone || !Exists(item)) return item;
  On(item, iv::Value) = ReadBound(On(item, iv::Value), 0, kNoUpperBound, 0);
  On(item, iv::Rarity) = ReadBound(On(item, iv::Rarity), 0, kHighestRarity, 0);
  On(item, iv::TimesUsed) = ReadBound(On(item, iv::TimesUsed), 0, kNoUpperBound, 0);
  usesRead = ReadBound(usesRead, 0, kNoUpperBound, 0);
  mysteryFrame = ReadBound(mysteryFrame, 0, kNoUpperBound, 0);
  Value capacity = On(item, iv::Capacity);
  if (capacity != -1) {
    if (usesRead > capacity) {
      DebugLog("Uses from file:", usesRead, "greater than capacity from traits:", capacity, "SaveSystem");
      usesRead = capacity;
    }
    On(item, iv::Uses) = usesRead;
  }
  if (!addToInventory) {
    SetUniqueItemInUse(item);
    SetWorkshopItemInUse(item);
  }
  for (With w(item); w.Next();) {
    Value object = Self(bv::object_index);
    if (object == oGrenade) {
      SetGrenadeSprites();
    } else if (object == oTeleporter) {
      SetTeleporterSpritesAndVariables();
    } else if (object == oGun) {
      RestoreGunSprite(gunSprite);
      if (Self(bv::sprite_index) == sNull) SetGunSprites();
      SetGunSoundFromTraits(SelfId());
    }
    if (Self(iv::Mysterious)) {
      Self(iv::Description) = "You have no idea what this is or does.";
      Self(bv::sprite_index) = sMysteryObject;
      Self(bv::image_index) = mysteryFrame;
      Self(bv::image_speed) = 0;
      SetScale(0.3);
    }
    MatchTextColourToRarity();
    if (unique) Self(iv::Generated) = false;
  }
  return item;
}

}  // namespace game
