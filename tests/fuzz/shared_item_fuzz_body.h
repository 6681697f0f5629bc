// A friend's shared item file over untrusted bytes, read by the game's readers of shared content
// in play on the character files' test host kept across inputs (the item registry and tables the
// start builds), with a workshop manager: the item's metadata is read as the friend loader reads
// it, the item is listed under its rarity for its owner, and then drawn as a loot box draws a
// shared item and as a shared unique stands in for a fresh one; the file's time stamp is read as
// the search for a slot family's oldest file reads it.
// The first byte says whether the lines are written encoded (its low bit) and whether a leading
// header, up to its first empty line, is written plain all the same, as the game writes it (the
// next bit); the rest is the file's text, a line to each line break. Whatever the bytes, no run-time
// error is raised, an item drawn carries the friend as its owner, a rarity from 0 to 4 and a value
// from 0, and the time stamp is a text or -1. Everything the reads made is deleted before the next
// input.
#pragma once
#include <cmath>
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
#include "game/save/character_fixture.h"
#include "game/script/script.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "tests/fuzz/game_fuzz_session.h"

namespace shared_item_fuzz {

struct Read {
  double rarity = -1;    // the rarity the metadata gives
  bool drawn = false;    // an item came out of the rarity's list
  bool unique = false;   // a shared unique came out
  std::string broken;    // the first expectation that did not hold, empty when all did
};

constexpr const char* kOwner = "76561198000000001";
constexpr const char* kItemFile = "Friend\\Items\\Item0.dat";

class Session : public CharacterFileTest {
 public:
  Session() {
    using namespace game;
    Global(gv::MaxRarity) = 4;
    const char* names[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
    for (int r = 4; r >= 0; --r) Global(gv::RarityNames)[r] = names[r];
    Global(gv::SteamEnabled) = 0;
    manager_ = host_.Create(oSteamWorkshopManager);
    host_.Run(qsl_Object_oSteamWorkshopManager_Create_0, manager_);
    std::filesystem::create_directories(host_.SaveArea() + "/Friend/Items");
  }
  void TestBody() override {}

  Read ItemFile(const uint8_t* data, size_t size) {
    using namespace game;
    host_.Errors().Clear();
    host_.ClearScriptLines();
    host_.ClearCalls();
    ForgetCalls();
    Read read;
    if (size == 0) return read;
    const bool encoded = (data[0] & 1) != 0, plainHeader = (data[0] & 2) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t before = host_.LastId();
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    {
      Frame frame("SharedItemFuzz", manager_, manager_, 0, nullptr, __LINE__);
      WriteFile(text, encoded, plainHeader);
      const Value meta = GetMetaDataFromItemFile(kItemFile);
      read.rarity = meta[0].Real();
      const Value time = GetTimeFromFile(kItemFile);
      check(time.IsString() || (time.IsNumber() && time.Real() == -1), "the time stamp a text or -1");
      // Listed as the friend loader lists it: only a rarity of the five levels.
      if (read.rarity >= 0 && read.rarity <= 4) {
        const Value rarity = std::floor(read.rarity);
        ds_list_add(Value(On(manager_->id, iv::RarityItemLists))[rarity],
                    CreateItemInfo(kOwner, kItemFile, meta[1], meta[2], meta[3]));
        const Value item = GetRandomWorkshopItemForRarity(rarity);
        read.drawn = Exists(item);
        if (read.drawn) Drawn(item, check);
        if (rarity == 4) {
          const Value unique = GetUniqueWorkshopItem(meta[2]);
          read.unique = Exists(unique);
          if (read.unique) Drawn(unique, check);
        }
      }
    }
    if (!host_.Errors().Empty()) {
      check(false, "no run-time error");
      if (read.broken == "no run-time error") read.broken += ": " + host_.Errors().Last();
    }
    for (int r = 0; r <= 4; ++r) ds_list_clear(game::Value(game::On(manager_->id, game::iv::RarityItemLists))[r]);
    Forget(before);
    texts_.LetGo();
    return read;
  }

 private:
  static bool Exists(const game::Value& item) {
    if (!item.IsNumber() || item.Real() == game::oNoone) return false;
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(item.Real()));
    return in != nullptr && in->IsLive();
  }
  template <class Check>
  static void Drawn(const game::Value& item, Check& check) {
    using namespace game;
    check(string(On(item, iv::OriginalOwner)).Text() == kOwner, "an item drawn owned by the friend");
    const double rarity = On(item, iv::Rarity).Real();
    check(rarity >= 0 && rarity <= 4, "an item drawn of a rarity 0 to 4");
    check(On(item, iv::Value).Real() >= 0, "an item drawn of a value from 0");
  }
  // The text's lines, each encoded as the game writes them when asked (but for a plain header).
  void WriteFile(const std::string& text, bool encoded, bool plainHeader) {
    std::ofstream out(host_.SaveArea() + "/Friend/Items/Item0.dat", std::ios::binary | std::ios::trunc);
    if (!encoded) {
      out << text;
      return;
    }
    bool header = plainHeader && text.rfind("<Header>", 0) == 0;
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      if (header && line.empty()) header = false;
      out << (header || line.empty() ? line : game::base64_encode(line).Text()) << "\r\n";
      at = end + 1;
    }
  }
  // Deletes every instance made since `before`, live or destroyed, once the frame's lists have let
  // go of them, as the end of a step does.
  void Forget(int32_t before) {
    UpdateActiveLists();
    for (int32_t i = before + 1; i <= host_.LastId(); ++i)
      if (CInstance* in = InstanceTable_Lookup(i)) host_.Destroy(in);
  }

  CInstance* manager_ = nullptr;
  fuzz::InputTexts texts_;
};

}  // namespace shared_item_fuzz
