// Faction art: each faction's sprites are PNG files in a folder named after it, read once per
// path for the whole run (the map of loaded paths turns every later request into a lookup), and
// its room decorations are every "Deco*.png" of the folder, typed and counted by their names.
// A sprite that fails to load is held as no sprite.
#include <algorithm>
#include <string>

#include "game/factions/factions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/notices/notices.h"

namespace game {

namespace faction_art_local {

// The runner's "no sprite".
constexpr int kNoSprite = -4;

// A sprite of the table that is loaded with its origin at the image centre.
void LoadCentred(InstanceSlot slot, const char* name) { Self(slot) = LoadSpriteFromFactionFolder(name); }

// A sprite of the table with a fixed origin and a single image.
void LoadAt(InstanceSlot slot, const char* name, int x, int y) {
  Self(slot) = LoadSpriteFromFactionFolder(name, 0, x, y);
}

// Origins that follow the sprite's size are set again on every run, also for a sprite reused
// from the map.
void OffsetBySize(const Value& sprite, const Value& x, const Value& y) { sprite_set_offset(sprite, x, y); }

}  // namespace faction_art_local

GAME_SCRIPT(LoadSpriteFromFactionFolder) {
  // The player's faction has no art of its own while it is being made.
  if (Self(iv::FactionFolder) == "Independent\\") return faction_art_local::kNoSprite;
  Value name = Arg(0);
  Value path = Self(iv::FactionFolder) + name + ".png";
  bool centre = true;
  Value images = 0;
  if (ArgCount() >= 2) images = Arg(1);
  if (ArgCount() > 2) centre = false;
  Value sprite = faction_art_local::kNoSprite;
  if (ds_map_exists(Global(gv::FactionSpriteMap), path)) {
    sprite = ds_map_find_value(Global(gv::FactionSpriteMap), path);
    if (is_undefined(sprite) || !sprite_exists(sprite)) {
      sprite = faction_art_local::kNoSprite;
    } else {
      DebugLog("Successfully found loaded sprite: ", path, "SpriteReuse");
      return sprite;
    }
  }
  if (sprite == faction_art_local::kNoSprite && file_exists(path)) {
    sprite = sprite_add(path, images, false, false, 0, 0);
    if (sprite_exists(sprite)) {
      DebugLog("Loaded new sprite: ", path, "SpriteReuse");
      ds_map_add(Global(gv::FactionSpriteMap), path, sprite);
      // One precise mask for all frames over the whole image.
      sprite_collision_mask(sprite, false, 1, 0, 0, 0, 0, 0, 0);
      if (centre) CenterSpritesOrigin(sprite);
      else sprite_set_offset(sprite, Arg(2), Arg(3));
    } else {
      // A sprite that failed to load is held as no sprite, never as the loader's -1, which
      // would read as a real sprite index to the code that draws with it.
      SaveNotice_Damaged(path, "it holds no picture the game can read, so it is drawn without it");
      sprite = faction_art_local::kNoSprite;
    }
  }
  return sprite;
}

GAME_SCRIPT(LoadArtForFaction) {
  for (With w(Arg(0)); w.Next();) {
    faction_art_local::LoadCentred(iv::StationInterior, "StationInterior");
    faction_art_local::LoadCentred(iv::StationInteriorMask, "StationInterior_c");
    faction_art_local::LoadCentred(iv::StationDockLift, "StationDockLift");
    faction_art_local::LoadCentred(iv::StationResidentialLift, "StationResidentialLift");
    faction_art_local::OffsetBySize(Self(iv::StationResidentialLift), sprite_get_width(Self(iv::StationResidentialLift)) / 2,
                 sprite_get_height(Self(iv::StationResidentialLift)) / 2 + 10);
    faction_art_local::LoadCentred(iv::ModuleRoofA, "ModuleRoofA");
    faction_art_local::LoadCentred(iv::ModuleRoofB, "ModuleRoofB");
    faction_art_local::LoadCentred(iv::ThrusterRoof, "ThrusterRoof");
    faction_art_local::LoadCentred(iv::ThrusterSprite, "ThrusterSprite");
    faction_art_local::LoadCentred(iv::TurretRoof, "TurretRoof");
    faction_art_local::LoadCentred(iv::TurretSprite, "TurretSprite");
    faction_art_local::LoadCentred(iv::SensorRoof, "SensorRoof");
    faction_art_local::LoadCentred(iv::BridgeRoof, "BridgeRoof");
    faction_art_local::LoadCentred(iv::CorridorSprite2, "CorridorSprite2");
    faction_art_local::LoadCentred(iv::CorridorSprite2Corner, "CorridorSprite2Corner");
    faction_art_local::LoadCentred(iv::CorridorSprite3, "CorridorSprite3");
    faction_art_local::LoadCentred(iv::CorridorSprite4, "CorridorSprite4");
    faction_art_local::LoadCentred(iv::RoomSprite1, "RoomSprite1");
    faction_art_local::LoadCentred(iv::RoomSprite2, "RoomSprite2");
    faction_art_local::LoadCentred(iv::RoomSprite2Corner, "RoomSprite2Corner");
    faction_art_local::LoadCentred(iv::RoomSprite3, "RoomSprite3");
    faction_art_local::LoadCentred(iv::RoomSprite4, "RoomSprite4");
    faction_art_local::LoadCentred(iv::BigRoomSprite1, "BigRoomSprite1");
    faction_art_local::LoadCentred(iv::BigRoomSprite2, "BigRoomSprite2");
    faction_art_local::LoadCentred(iv::BigRoomSprite2Corner, "BigRoomSprite2Corner");
    faction_art_local::LoadCentred(iv::BigRoomSprite3, "BigRoomSprite3");
    faction_art_local::LoadCentred(iv::BigRoomSprite4, "BigRoomSprite4");
    faction_art_local::LoadAt(iv::DoorwaySprite, "DoorwaySprite", -64, 64);
    Self(iv::DoorSprite) = LoadSpriteFromFactionFolder("DoorSprite", 18);
    faction_art_local::LoadCentred(iv::BridgeRoom, "BridgeRoom");
    faction_art_local::LoadCentred(iv::ThrusterRoom, "ThrusterRoom");
    faction_art_local::LoadCentred(iv::TurretRoom, "TurretRoom");
    faction_art_local::LoadCentred(iv::SensorRoom, "SensorRoom");
    faction_art_local::LoadCentred(iv::SensorRoomOff, "SensorRoomOff");
    faction_art_local::LoadAt(iv::WindowSprite, "WindowSprite", 256, 256);
    faction_art_local::LoadAt(iv::WindowSpriteBroken, "WindowSpriteBroken", 256, 256);
    faction_art_local::LoadCentred(iv::LootRoom, "LootRoom");
    faction_art_local::LoadCentred(iv::TerminalSprite, "TerminalSprite");
    // The brig is the first Brig decoration the scan below finds.
    Self(iv::BrigRoom) = sNull;
    Self(iv::BrigRoomCollision) = sNull;
    faction_art_local::LoadAt(iv::Airlock, "Airlock", -128, 128);
    faction_art_local::LoadAt(iv::AirlockRoof, "AirlockRoof", -128, 128);
    faction_art_local::LoadAt(iv::FringeStraight, "FringeStraight", -128, 128);
    faction_art_local::LoadAt(iv::FringeCorner, "FringeCorner", -128, -128);
    faction_art_local::LoadCentred(iv::FringeInnerCornerLeft, "FringeInnerCornerLeft");
    faction_art_local::OffsetBySize(Self(iv::FringeInnerCornerLeft), sprite_get_width(Self(iv::FringeInnerCornerLeft)) - 128, -128);
    faction_art_local::LoadCentred(iv::FringeInnerCornerRight, "FringeInnerCornerRight");
    faction_art_local::OffsetBySize(Self(iv::FringeInnerCornerRight), -128, sprite_get_height(Self(iv::FringeInnerCornerRight)) - 128);
    faction_art_local::LoadAt(iv::FringeStraightInterior, "FringeStraightInterior", -128, 128);
    faction_art_local::LoadAt(iv::FringeCornerInterior, "FringeCornerInterior", -128, -128);
    faction_art_local::LoadCentred(iv::FringeInnerCornerLeftInterior, "FringeInnerCornerLeftInterior");
    faction_art_local::OffsetBySize(Self(iv::FringeInnerCornerLeftInterior), sprite_get_width(Self(iv::FringeInnerCornerLeftInterior)) - 128,
                 -128);
    faction_art_local::LoadCentred(iv::FringeInnerCornerRightInterior, "FringeInnerCornerRightInterior");
    faction_art_local::OffsetBySize(Self(iv::FringeInnerCornerRightInterior), -128,
                 sprite_get_height(Self(iv::FringeInnerCornerRightInterior)) - 128);
    faction_art_local::LoadAt(iv::FringeWindow, "FringeWindow", -128, 128);
    faction_art_local::LoadAt(iv::FringeDestroyed, "FringeDestroyed", -128, 128);
    faction_art_local::LoadAt(iv::FringeInteriorDestroyed, "FringeInteriorDestroyed", -128, 128);
    faction_art_local::LoadAt(iv::FringeInteriorDestroyedBigRoom, "FringeInteriorDestroyedBigRoom", -128, 128);
    faction_art_local::LoadAt(iv::FringeInteriorDestroyedDoorway, "FringeInteriorDestroyedDoorway", -128, 128);
    faction_art_local::LoadCentred(iv::ClusterPoint, "ClusterPoint");
    Self(iv::SentryDeco) = Self(iv::ClusterPoint);
    faction_art_local::LoadCentred(iv::Sentry, "Sentry");
    faction_art_local::LoadCentred(iv::SentryOff, "SentryOff");
    faction_art_local::LoadCentred(iv::SentryBase, "SentryBase");

    // The decorations: every "Deco*.png" in the order the folder search returns them.
    Value file = file_find_first(Self(iv::FactionFolder) + "Deco*.png", 0);
    DebugLog("ThisDecoFilename", file, "DecoSpriteReading");
    Self(iv::DecoSpriteCount) = 0;
    while (file_exists(Self(iv::FactionFolder) + file)) {
      DebugLog("ThisDecoFilename in loop", file, "DecoSpriteReading");
      // The name is cut and read by its bytes: a file name need not be UTF-8, and a count of the
      // characters of one that is not cuts it elsewhere, so that its sprite is never found.
      const std::string name = file.Text();
      const std::string stem = name.substr(0, name.size() - std::min<size_t>(name.size(), 4));
      Value nameWithoutExtension = stem;
      DebugLog("NameWithoutExtension", nameWithoutExtension, "DecoSpriteReadingBig");
      // A "_c" file is the collision mask of the decoration of the same name.
      if (!(stem.size() >= 2 && stem.compare(stem.size() - 2, 2, "_c") == 0)) {
        Value i = Self(iv::DecoSpriteCount);
        Self(iv::DecoSprites)[i] = LoadSpriteFromFactionFolder(nameWithoutExtension);
        Self(iv::DecoCollisionMasks)[i] = LoadSpriteFromFactionFolder(nameWithoutExtension + "_c");
        if (nameWithoutExtension == "DecoBigCargo") Self(iv::CargoSprite) = Self(iv::DecoSprites)[i];
        Value typeString = string_copy(nameWithoutExtension, 5, 3);
        DebugLog("TypeString", typeString, "DecoSpriteReadingBig");
        if (typeString == "Liv") {
          Self(iv::DecoTypes)[i] = "Living";
        } else if (typeString == "Bri") {
          Self(iv::DecoTypes)[i] = "Brig";
          if (Self(iv::BrigRoom) == sNull) {
            Self(iv::BrigRoom) = Self(iv::DecoSprites)[i];
            Self(iv::BrigRoomCollision) = Self(iv::DecoCollisionMasks)[i];
          }
        } else if (typeString == "Med") {
          Self(iv::DecoTypes)[i] = "Medical";
        } else if (typeString == "Sec") {
          Self(iv::DecoTypes)[i] = "Security";
        } else if (typeString == "Big") {
          DebugLog("DecoTypes[DecoSpriteCount] = Big", "DecoSpriteReadingBig");
          Self(iv::DecoTypes)[i] = "Big";
        } else {
          Self(iv::DecoTypes)[i] = "Other";
        }
        DebugLog("DecoTypes[DecoSpriteCount] ", Self(iv::DecoTypes)[i], "DecoSpriteReading");
        if (nameWithoutExtension == "DecoMedical") Self(iv::DecoMedicalIndex) = i;
        else if (nameWithoutExtension == "DecoOtherFan") Self(iv::DecoOtherFanIndex) = i;
        else if (nameWithoutExtension == "DecoLivingBunks") Self(iv::DecoLivingBunksIndex) = i;
        else if (nameWithoutExtension == "DecoOtherSorting") Self(iv::DecoOtherSortingIndex) = i;
        else if (nameWithoutExtension == "DecoLivingMess") Self(iv::DecoLivingMessIndex) = i;
        // The last character is how many a ship may hold; a letter or 0 means no limit.
        Value lastCharacter = stem.substr(stem.size() - std::min<size_t>(stem.size(), 1));
        DebugLog("LastCharacter", lastCharacter, "DecoSpriteReading");
        Value howManyToAllow = real(lastCharacter);
        DebugLog("HowManyToAllow", howManyToAllow, "DecoSpriteReading");
        Self(iv::DecoCounts)[i] = howManyToAllow > 0 ? howManyToAllow : Value(999);
        DebugLog("DecoCounts[DecoSpriteCount]", Self(iv::DecoCounts)[i], "DecoSpriteReading");
        Self(iv::DecoSpriteCount) += 1;
      }
      file = file_find_next();
    }
    file_find_close();
    if (Self(iv::DecoSpriteCount) == 0) SetUpDecoSprites();
  }
  return {};
}

}  // namespace game
