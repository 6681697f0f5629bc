// A friend's shared folder over untrusted bytes, read by the game's reader of installed folders on
// a game host kept across inputs, with the workshop manager it fills. The bytes are the folder's
// shared-data file and, as well, its first character file and its first item file. Whatever they
// hold, no run-time error is raised, every character listed has a name that can name a file and
// an owner that is a store id, every item listed is filed under a rarity from 0 to 4 with that
// owner, and nothing is written into the player's own workshop folder.
#pragma once
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/sharing/sharing.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "support/game_host.h"

namespace shared_data_fuzz {

struct Read {
  double characters = 0, items = 0;
  std::string broken;  // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oSteamWorkshopManager, "oSteamWorkshopManager", -1}}) {
    using namespace game;
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::MaxRarity) = 4;
    const char* names[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
    for (int r = 4; r >= 0; --r) Global(gv::RarityNames)[r] = names[r];
    Global(gv::SteamEnabled) = 0;
    manager_ = host_.Create(oSteamWorkshopManager);
    host_.Run(qsl_Object_oSteamWorkshopManager_Create_0, manager_);
  }
  ~Session() { host_.Destroy(manager_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read Folder(const uint8_t* data, size_t size) {
    using namespace game;
    host_.Errors().Clear();
    host_.ClearScriptLines();
    const std::string root = host_.SaveArea() + "/Friend";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* file : {"/SharedData.dat", "/Characters/Character0.dat", "/Items/Item0.dat"}) {
      std::filesystem::create_directories(std::filesystem::path(root + file).parent_path());
      std::ofstream(root + file, std::ios::binary | std::ios::trunc) << bytes;
    }
    On(manager_->id, iv::WorkshopCharacterCount) = 0;
    On(manager_->id, iv::WorkshopGameItemCount) = 0;
    for (Value r = 0; r <= 4; r += 1) ds_list_clear(Value(On(manager_->id, iv::RarityItemLists))[r]);
    ScriptValue folder;
    ScriptValue_InitString(&folder, "Friend");
    ScriptValue none = host_.Run(qsl_Script_LoadWorkshopFriendData, manager_, {folder});  // the run releases its argument
    ScriptValue_Release(&none);
    Read read;
    read.characters = On(manager_->id, iv::WorkshopCharacterCount).Real();
    read.items = On(manager_->id, iv::WorkshopGameItemCount).Real();
    if (read.characters > 1 || read.items > 1) read.broken = "one file of each kind";
    for (int row = 0; row < static_cast<int>(read.characters); ++row) {
      const Value table = On(manager_->id, iv::WorkshopCharacters);
      if (!IsSteamIdText(table.At(row, 0))) read.broken = "a character's owner a store id";
      if (!IsPlainSharedName(table.At(row, 1))) read.broken = "a character's name a plain name";
    }
    double listed = 0;
    for (int r = 0; r <= 4; ++r) {
      const Value list = Value(On(manager_->id, iv::RarityItemLists))[r];
      listed += ds_list_size(list).Real();
      for (Value i = 0; i < ds_list_size(list); i += 1)
        if (!IsSteamIdText(Value(ds_list_find_value(list, i))[0])) read.broken = "an item's owner a store id";
    }
    if (listed != read.items) read.broken = "every item counted filed under a rarity 0 to 4";
    if (std::filesystem::exists(host_.SaveArea() + "/Workshop")) read.broken = "nothing written to the workshop folder";
    if (!host_.Errors().Empty() && read.broken.empty()) read.broken = "no run-time error: " + host_.Errors().Last();
    return read;
  }

 private:
  GameHost host_;
  CInstance* manager_ = nullptr;
};

}  // namespace shared_data_fuzz
