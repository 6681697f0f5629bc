// "Galaxy.txt" over untrusted text, read by the game's galaxy loader on the galaxy test host kept
// across inputs (the galaxy file tests' host: sprite names from the manifest, parked instances that
// wake at once). Whatever the text, no run-time error is raised, the header's clamps hold
// (liberations a whole number from 0, progress from 0 to 0.99, the campaign over or not), every
// station names one of the five factions, and every route joins two live stations, listed on both.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/galaxy_scripts.h"
#include "game/script/value.h"
#include "game/support/galaxy_save_fixture.h"
#include "object/instance.h"
#include "sprite/sprite_table.h"
#include "tests/fuzz/game_fuzz_session.h"
#include "value/script_value.h"
#include "game/notices/notices.h"

namespace galaxy_file_fuzz {

struct Read {
  size_t stations = 0;
  size_t blobs = 0;
  bool loaded = false;  // LoadGalaxy's result was 1
  std::string broken;   // the first expectation that did not hold, empty when all did
};

class Session : public GalaxySaveTest {
 public:
  Session() {
    for (size_t i = 0; i < std::size(kCampaign); ++i) campaign_[i] = game::On(galaxy_->id, kCampaign[i]);
    economy_ = game::Global(game::gv::Economy);
    patchMessage_ = game::Global(game::gv::PatchMessage);
    realFileExists_ = BuiltinTable_Entry(BuiltinTable_Find("file_exists"))->body;
    realFileFindFirst_ = BuiltinTable_Entry(BuiltinTable_Find("file_find_first"))->body;
    current_ = this;
    ReplaceBuiltin("file_exists", ArtFileExists);
    ReplaceBuiltin("file_find_first", DecorationSearch);
    firstSprite_ = SpriteTable_Count();
  }
  // The decorations' sprites the factions' set-ups loaded go with the session: one kept to the
  // program's exit would free its texture after the texture table is gone.
  ~Session() override {
    for (int32_t i = firstSprite_; i < SpriteTable_Count(); ++i)
      if (SpriteTable_Exists(i)) SpriteTable_Delete(i);
    current_ = nullptr;
  }
  void TestBody() override {}

  // Takes down what the last input loaded, leaving the world a fresh host has. The fuzzer calls it
  // at the end of each input: an input that leaves its galaxy standing has made more allocations
  // than it freed, and each such input makes the fuzzer run it again and then scan the whole heap
  // for a leak (those scans were a third of the time). An input that leaves nothing keeps the scan
  // for one that really leaks.
  void TakeDownGalaxy() {
    if (!MadeThisInput(game::oStation).empty() || !MadeThisInput(game::oBlob).empty()) {
      OnGalaxy(game::qsl_Script_DestroyTheGalaxy);
      for (size_t i = 0; i < std::size(kCampaign); ++i) game::On(galaxy_->id, kCampaign[i]) = campaign_[i];
      game::Global(game::gv::Economy) = economy_;
    }
    RemoveDestroyed();
    host_.Errors().Clear();
    host_.ClearScriptLines();
    DrawCalls().clear();  // the teardown's own drawing (its map surface freed) is recorded too
    // A file set aside tells the player so: the next input starts without that notice, and as a
    // new start does, with nothing told yet (a file's notice is told once a run).
    game::Global(game::gv::PatchMessage) = patchMessage_;
    game::SaveNotice_Forget();
    // The texts the input made are let go of as well (the notice's among them, in a slot of the
    // game's cache that no later text may take).
    texts_.LetGo();
  }

  // What the last input left to be seen: the live instances by object, each live station's name
  // and faction, the campaign's values, the economy, the notice the player was given and how many
  // decorations each faction found in its folder.
  std::string Seen() {
    std::vector<std::string> stations;
    for (CInstance* s : Live(game::oStation))
      stations.push_back(game::On(s->id, game::iv::Name).Text() + "/" +
                         std::to_string(game::On(s->id, game::iv::FactionIndex).Real()));
    std::sort(stations.begin(), stations.end());
    std::string said = fuzz::LiveInstancesByObject(host_.LastId());
    for (const std::string& s : stations) said += s + " ";
    for (game::InstanceSlot slot : kCampaign) said += std::to_string(game::On(galaxy_->id, slot).Real()) + " ";
    const game::Value notice = game::Global(game::gv::PatchMessage);
    said += std::to_string(game::Global(game::gv::Economy).Real()) + " " + (notice.IsString() ? notice.Text() : "");
    for (int32_t faction : kFactions) said += " " + std::to_string(game::On(faction, game::iv::DecoSpriteCount).Real());
    return said;
  }

  Read GalaxyFile(const uint8_t* data, size_t size) {
    // Each input starts from the world a fresh host has. A file that loads leaves its galaxy, which
    // a file that then fails to load would keep: the game's own teardown takes it down, as a new
    // galaxy's generation does, and the campaign's values go back to where the host began. The
    // random source starts from one seed, so the people a loaded station is given do not hang on
    // how many draws the inputs before it made.
    TakeDownGalaxy();
    firstIdOfInput_ = host_.LastId() + 1;
    Seed(1);
    Put("Galaxy 1/Galaxy.txt", std::string(reinterpret_cast<const char*>(data), size));
    Read read;
    read.loaded = Load("Galaxy 1\\") == 1;
    const std::vector<CInstance*> stations = MadeThisInput(game::oStation);
    read.stations = stations.size();
    read.blobs = MadeThisInput(game::oBlob).size();
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    const double available = game::On(galaxy_->id, game::iv::LiberationsAvailable).Real();
    const double progress = game::On(galaxy_->id, game::iv::LiberationProgress).Real();
    const double over = game::On(galaxy_->id, game::iv::Over).Real();
    check(available >= 0 && available == static_cast<double>(static_cast<int64_t>(available)), "liberations a whole number from 0");
    check(progress >= 0 && progress <= 0.99, "progress from 0 to 0.99");
    check(over == 0 || over == 1, "the campaign over or not");
    for (CInstance* s : stations) {
      const double faction = game::On(s->id, game::iv::FactionIndex).Real();
      check(faction >= 0 && faction <= 4 && faction == static_cast<double>(static_cast<int64_t>(faction)),
            "every station of one of the five factions");
      for (int32_t other : ConnectionsOf(s->id)) {
        const bool live = std::any_of(stations.begin(), stations.end(), [&](CInstance* t) { return t->id == other; });
        check(live, "every route to a live station");
        if (!live) continue;
        const std::vector<int32_t> back = ConnectionsOf(other);
        check(std::find(back.begin(), back.end(), s->id) != back.end(), "every route listed at both ends");
      }
    }
    if (!host_.Errors().Empty()) check(false, "no run-time error");
    // A file that does not load sets its folder aside; the next input starts without it, so the
    // search for a free name stays one look.
    std::error_code ignored;
    for (int n = 1; std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 1 (set aside " + std::to_string(n) + ")", ignored) > 0; ++n) {
    }
    if (read.broken == "no run-time error") read.broken += ": " + host_.Errors().Last();
    return read;
  }

 private:
  // The live instances of an object made since the input began, in creation order. The session
  // makes ids without end, and a search from the first id ever made grew with every input (a fifth
  // of the time after a minute); an input starts with no station and no blob, so those live are
  // the input's own.
  std::vector<CInstance*> MadeThisInput(int32_t object) const {
    std::vector<CInstance*> found;
    for (int32_t id = firstIdOfInput_; id <= host_.LastId(); ++id)
      if (CInstance* in = InstanceTable_Lookup(id); in && in->IsLive() && in->object_index == object) found.push_back(in);
    return found;
  }

  // Every teardown sets the five factions up afresh, and each asks for some seventy art files by
  // name, each looked for in the save area and then the bundle: a fifth of an input went to
  // asking the file system what it had said before. A faction's art file is looked for once per
  // session and its answer kept: nothing an input does writes into a faction's folder (the game
  // writes only its slot folders and its own files in the save area), so the answer cannot change.
  // Any other file is asked for as the game asks.
  static void ArtFileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    Session* session = current_;
    if (!session || !self || argc < 1 || !IsFaction(self->object_index))
      return realFileExists_(result, self, other, argc, args);
    const game::Value folder = game::On(self->id, game::iv::FactionFolder);
    const std::string path = Arg_GetString(args, 0);
    if (!folder.IsString() || path.rfind(folder.Text(), 0) != 0) return realFileExists_(result, self, other, argc, args);
    auto [at, added] = session->artFiles_.try_emplace(path, false);
    if (added) {
      realFileExists_(result, self, other, argc, args);
      at->second = Arg_GetReal(result, 0) != 0;  // the answer as the game reads it
    }
    ScriptValue_SetReal(result, at->second ? 1 : 0);
  }
  // Each faction's set-up also searches its folder for decorations, a walk of the save area's and
  // the bundle's folders (a fortieth of an input). A search that found nothing is answered from
  // memory after the first, for the same reason as the art files; a search that finds files runs
  // as the game runs it, its later names coming from the real search's own state.
  static void DecorationSearch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    Session* session = current_;
    if (!session || !self || argc < 1 || !IsFaction(self->object_index))
      return realFileFindFirst_(result, self, other, argc, args);
    const game::Value folder = game::On(self->id, game::iv::FactionFolder);
    const std::string pattern = Arg_GetString(args, 0);
    if (!folder.IsString() || pattern.rfind(folder.Text(), 0) != 0 || !session->emptySearches_.count(pattern)) {
      realFileFindFirst_(result, self, other, argc, args);
      const char* found = ScriptValue_GetText(result);
      if (folder.IsString() && pattern.rfind(folder.Text(), 0) == 0 && (!found || !*found)) session->emptySearches_.insert(pattern);
      return;
    }
    ScriptValue_SetString(result, "");
  }
  static bool IsFaction(int32_t object) { return std::find(std::begin(kFactions), std::end(kFactions), object) != std::end(kFactions); }
  static constexpr int32_t kFactions[] = {game::oFactionFoundry, game::oFactionOffworld, game::oFactionGlitchers,
                                          game::oFactionSovereign, game::oFactionDrift};

  // The controller's values a loaded galaxy sets and its teardown leaves.
  static constexpr game::InstanceSlot kCampaign[] = {game::iv::LiberationsAvailable, game::iv::LiberationProgress,
                                                     game::iv::Over, game::iv::FriendlyStationCount,
                                                     game::iv::RouteCount};
  game::Value campaign_[std::size(kCampaign)];
  game::Value economy_;
  game::Value patchMessage_;
  fuzz::InputTexts texts_;
  int32_t firstIdOfInput_ = 100001;  // before the first input, the first id of all
  int32_t firstSprite_ = 0;
  static inline Session* current_ = nullptr;  // the builtin's session: a builtin is a plain function
  static inline BuiltinFunction realFileExists_ = nullptr;
  static inline BuiltinFunction realFileFindFirst_ = nullptr;
  std::unordered_map<std::string, bool> artFiles_;  // a faction art file's path, and whether it is there
  std::unordered_set<std::string> emptySearches_;   // the faction folders' searches that found nothing
};

}  // namespace galaxy_file_fuzz
