// The sharing's two small files of the save area over untrusted bytes, read by the game's readers
// on a game host kept across inputs, with the workshop manager they fill: the block list
// ("BlockList.txt": one "<store id> = <persona name>" line a friend) and the sharing info file
// ("SteamInfo.txt": "ModifiedTime = " and "UploadTime = " lines).
// Whatever the bytes, no run-time error is raised. The block list lists no more friends than the
// text has lines, every listed id is in the set the blocking asks, and every store id of the list
// is still listed once the game has written the list back and read it again. The info file's two times are numbers.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/script/script.h"
#include "game/sharing/sharing.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "support/game_host.h"
#include "tests/fuzz/game_fuzz_session.h"

namespace sharing_lists_fuzz {

struct Read {
  double listed = 0;     // friends on the block list
  std::string first;     // the first blocked id ("" for none)
  double modified = -1, upload = -1;  // the info file's times (-1 when it gives none)
  std::string broken;    // the first expectation that did not hold, empty when all did
};

class Session {
 public:
  Session() : host_(CompiledGame_FillLink, {{game::oSteamWorkshopManager, "oSteamWorkshopManager", -1}}) {
    using namespace game;
    // What the game's start sets before it makes the manager.
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::MaxRarity) = 4;
    const char* names[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
    for (int r = 4; r >= 0; --r) Global(gv::RarityNames)[r] = names[r];
    Global(gv::SteamEnabled) = 0;
    Global(gv::LogToDisk) = 0;
    manager_ = host_.Create(game::oSteamWorkshopManager);
    host_.Run(game::qsl_Object_oSteamWorkshopManager_Create_0, manager_);
  }
  ~Session() { host_.Destroy(manager_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read BlockList(const uint8_t* data, size_t size) {
    using namespace game;
    Start("BlockList.txt", data, size);
    // Each input starts from a manager that has met nobody.
    ds_map_clear(On(manager_->id, iv::PersonaNameCache));
    ds_queue_clear(On(manager_->id, iv::PersonaNameQueue));
    Read read;
    const std::vector<std::string> first = LoadedBlockList();
    read.listed = static_cast<double>(first.size());
    if (!first.empty()) read.first = first[0];
    if (read.listed > Lines(data, size)) read.broken = "no more friends than lines";
    {
      Frame frame("BlockListFuzz", manager_, manager_, 0, nullptr, __LINE__);
      for (const std::string& id : first)
        if (!Truth(BlockListContainsSteamID(id))) read.broken = "every listed friend blocked";
      SaveBlockList();
    }
    // No friend blocked by a store id is unblocked by writing the list back and reading it. Other
    // text, which no store gives, may read back otherwise: an id ending in " =" is written with a
    // second separator and may read back as a store id, and text that is no UTF-8 reads back as
    // the string builtins take it apart.
    const std::vector<std::string> again = LoadedBlockList();
    for (const std::string& id : first)
      if (IsSteamIdText(Value(id)) && std::find(again.begin(), again.end(), id) == again.end() && read.broken.empty())
        read.broken = "every store id blocked stays blocked once written back";
    Finish(&read);
    return read;
  }

  Read WorkshopInfo(const uint8_t* data, size_t size) {
    using namespace game;
    Start("SteamInfo.txt", data, size);
    On(manager_->id, iv::ModifiedTime) = -1;
    On(manager_->id, iv::UploadTime) = -1;
    {
      Frame frame("WorkshopInfoFuzz", manager_, manager_, 0, nullptr, __LINE__);
      LoadWorkshopInfo();
    }
    Read read;
    const Value modified = On(manager_->id, iv::ModifiedTime), upload = On(manager_->id, iv::UploadTime);
    if (!modified.IsNumber() || !upload.IsNumber()) {
      read.broken = "both times numbers";
    } else {
      read.modified = modified.Real();
      read.upload = upload.Real();
    }
    Finish(&read);
    return read;
  }

 private:
  std::vector<std::string> LoadedBlockList() {
    using namespace game;
    Frame frame("BlockListFuzz", manager_, manager_, 0, nullptr, __LINE__);
    LoadBlockList();
    std::vector<std::string> ids;
    const Value list = On(manager_->id, iv::FriendBlockList);
    for (Value i = 0; i < ds_list_size(list); i += 1) ids.push_back(string(ds_list_find_value(list, i)).Text());
    return ids;
  }
  void Start(const char* fileName, const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    std::ofstream out(host_.SaveArea() + "/" + fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void Finish(Read* read) {
    if (!host_.Errors().Empty() && read->broken.empty()) read->broken = "no run-time error: " + host_.Errors().Last();
    texts_.LetGo();
  }
  // The lines of a text as a reader may split it: one more than its line breaks.
  static double Lines(const uint8_t* data, size_t size) {
    return 1 + static_cast<double>(std::count(data, data + size, '\n') + std::count(data, data + size, '\r'));
  }

  GameHost host_;
  CInstance* manager_ = nullptr;
  fuzz::InputTexts texts_;
};

}  // namespace sharing_lists_fuzz
