// A character file ("Characters/<name>.dat") over untrusted bytes, read by the game's character
// reader into a fresh oPlayer on the character files' test host kept across inputs (the item
// registry and tables the start builds, enemy factions with a station each, a live pod). Whatever
// the bytes, no run-time error is raised and the reader's clamps hold: money and the personal
// mission's cost from 0, the captor one of the enemy factions, the pod type 0 to 4, the bleed-out
// time 0 to 30, both ammunition counts 0 to the most a character carries, and every item and
// stashed item of a rarity 0 to 4 and a value from 0. Everything the read made is deleted before
// the next input, so one input's items, mission or ship never meet the next's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/save/character_fixture.h"
#include "game/script/script.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "tests/fuzz/game_fuzz_session.h"

namespace character_file_fuzz {

struct Read {
  double inventory = 0;  // the items read into the inventory
  double stash = 0;      // the items read into the stash
  double money = 0;
  bool mission = false;  // a personal mission came back with the character
  std::string broken;    // the first expectation that did not hold, empty when all did
};

class Session : public CharacterFileTest {
 public:
  void TestBody() override {}

  Read CharacterFile(const uint8_t* data, size_t size) {
    host_.Errors().Clear();
    host_.ClearScriptLines();
    host_.ClearCalls();
    ForgetCalls();
    // As a game's start leaves them: the reader itself changes the encoding flag from the header.
    game::Global(game::gv::EncodeSaves) = 1;
    game::Global(game::gv::DeveloperMode) = 0;
    game::Global(game::gv::DeveloperShortcut) = 0;
    game::On(galaxy_->id, game::iv::DeactivatedObjectCount) = 0;
    {
      std::ofstream out(host_.SaveArea() + "/Galaxy 1/Characters/Ada Fuzz.dat", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int32_t before = host_.LastId();
    CInstance* c = Load(PathOf("Ada Fuzz"));
    const game::Value id = c->id;
    Read read;
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    auto real = [](const game::Value& target, game::InstanceSlot slot) { return game::On(target, slot).Real(); };
    read.inventory = real(id, game::iv::InventoryCount);
    read.stash = real(id, game::iv::StashCount);
    read.money = real(id, game::iv::Money);
    const game::Value mission = game::On(id, game::iv::PersonalMission);
    CInstance* missionInstance = mission.IsNumber() ? InstanceTable_Lookup(static_cast<int32_t>(mission.Real())) : nullptr;
    read.mission = missionInstance != nullptr && missionInstance->IsLive() && missionInstance->object_index == game::oMission;
    check(read.money >= 0, "money from 0");
    check(real(id, game::iv::PersonalMissionCost) >= 0, "the mission's cost from 0");
    const double captor = real(id, game::iv::CapturedByFactionIndex);
    check(captor >= 0 && captor < game::Global(game::gv::EnemyFactionCount).Real(), "the captor an enemy faction");
    const double pod = real(id, game::iv::SpecialPodType);
    check(pod >= 0 && pod <= 4, "the pod type 0 to 4");
    const double bleed = real(id, game::iv::BleedOutTime);
    check(bleed >= 0 && bleed <= 30, "the bleed-out time 0 to 30");
    for (int a = 0; a < 2; ++a) {
      const double ammo = game::On(id, game::iv::Ammo)[a].Real();
      check(ammo >= 0 && ammo <= game::Global(game::gv::MaxAmmo).Real(), "ammunition 0 to the most carried");
    }
    auto items = [&](game::InstanceSlot list, double count) {
      for (int i = 0; i < count; ++i) {
        const game::Value item = game::On(id, list)[i];
        const double rarity = real(item, game::iv::Rarity);
        check(rarity >= 0 && rarity <= 4, "every item's rarity 0 to 4");
        check(real(item, game::iv::Value) >= 0, "every item's value from 0");
      }
    };
    items(game::iv::Inventory, read.inventory);
    items(game::iv::Stash, read.stash);
    if (!host_.Errors().Empty()) {
      check(false, "no run-time error");
      if (read.broken == "no run-time error") read.broken += ": " + host_.Errors().Last();
    }
    Forget(before);
    texts_.LetGo();
    return read;
  }

 // What the last input left to be seen: the live instances by object and the globals the reader
  // sets.
  std::string Seen() {
    std::string said = fuzz::LiveInstancesByObject(host_.LastId());
    for (game::GlobalSlot slot : {game::gv::EncodeSaves, game::gv::DeveloperMode, game::gv::MaxAmmo})
      said += std::to_string(game::Global(slot).Real()) + " ";
    return said;
  }

 private:
  // Deletes every instance made since `before`, live or destroyed, once the frame's lists have let
  // go of them, as the end of a step does.
  void Forget(int32_t before) {
    UpdateActiveLists();
    for (int32_t i = before + 1; i <= host_.LastId(); ++i)
      if (CInstance* in = InstanceTable_Lookup(i)) host_.Destroy(in);
  }

  fuzz::InputTexts texts_;
};

}  // namespace character_file_fuzz
