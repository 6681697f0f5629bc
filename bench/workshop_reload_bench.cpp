// The workshop manager's reload of friends' shared content on the game test host: 20 friends'
// installed folders, each full (its shared-data file, 10 captured characters' files and 20 item
// files), read into the manager's tables as the reload does after clearing them (goal: under 8 ms
// on the main thread). The store's install queries that find the folders are left out: they answer
// from the store's own state, and here the folders lie in the save area. Times are the thread's
// processor time, each iteration on its own, with the median and 99th percentile as counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_samples.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/support/game_fixture.h"

namespace {

using namespace game;

std::string Encoded(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += base64_encode(l).Text() + "\r\n";
  return out;
}

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

const char kHeader[] = "<Header>\r\nTime = 2017-9-21 8:5:3\r\nTimeNumber = 570000000\r\nEncoded = 1\r\n\r\n";

class BenchReload : public GameTest {
 public:
  BenchReload() {
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::MaxRarity) = 4;
    const char* names[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
    for (int r = 4; r >= 0; --r) Global(gv::RarityNames)[r] = names[r];
    Global(gv::SteamEnabled) = 0;
    Global(gv::EnableSharing) = 1;
    Global(gv::EncodeSaves) = 1;
    manager_ = Make(oSteamWorkshopManager);
    Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, manager_);
    for (int f = 0; f < 20; ++f) {
      const std::string folder = "Friend" + std::to_string(f);
      const std::string root = host_.SaveArea() + "/" + folder;
      Write(root + "/SharedData.dat", Encoded({"SteamID = 765611980000001" + std::to_string(10 + f),
                                               "PersonaName = Friend " + std::to_string(f),
                                               "PublishTime = 2017-9-21 8:5:3"}));
      for (int k = 0; k < 10; ++k)
        Write(root + "/Characters/Character" + std::to_string(k) + ".dat",
              kHeader + Encoded({"<Character>", "Forename = Pilot" + std::to_string(k), "Surname = Of" + std::to_string(f),
                                 "Status = Captured", "Money = 300", "Lives = 2"}));
      for (int k = 0; k < 20; ++k)
        Write(root + "/Items/Item" + std::to_string(k) + ".dat",
              kHeader + Encoded({"<Item>", "Type = oWrench", "Name = Wrench " + std::to_string(k),
                                 "BaseName = Wrench", "TimesUsed = " + std::to_string(k), "Value = 40",
                                 "Rarity = " + std::to_string(k % 5), "TextColour = 16777215", "</Item>"}));
      folders_.push_back(folder);
    }
  }
  void TestBody() override {}
  // What the reload does with the folders found: the tables cleared, each folder read.
  void Reload() {
    On(manager_->id, iv::WorkshopCharacterCount) = 0;
    On(manager_->id, iv::WorkshopGameItemCount) = 0;
    for (Value r = 0; r <= 4; r += 1) ds_list_clear(Value(On(manager_->id, iv::RarityItemLists))[r]);
    for (const std::string& folder : folders_) Run(qsl_Script_LoadWorkshopFriendData, {folder}, manager_);
  }
  double Characters() { return On(manager_->id, iv::WorkshopCharacterCount).Real(); }
  double Items() { return On(manager_->id, iv::WorkshopGameItemCount).Real(); }

 private:
  CInstance* manager_ = nullptr;
  std::vector<std::string> folders_;
};

void BM_ReloadFriendsFolders(benchmark::State& state) {
  BenchReload reload;
  TimeEachIteration(state, [&] { reload.Reload(); });
  state.counters["characters"] = reload.Characters();
  state.counters["items"] = reload.Items();
}
BENCHMARK(BM_ReloadFriendsFolders)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(30);

}  // namespace
