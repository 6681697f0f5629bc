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
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/galaxy_scripts.h"
#include "game/support/galaxy_save_fixture.h"
#include "object/instance.h"
#include "tests/fuzz/game_fuzz_session.h"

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
  }
  void TestBody() override {}

  // What the last input left to be seen: the live instances by object, each live station's name
  // and faction, the campaign's values and the economy.
  std::string Seen() {
    std::vector<std::string> stations;
    for (CInstance* s : Live(game::oStation))
      stations.push_back(game::On(s->id, game::iv::Name).Text() + "/" +
                         std::to_string(game::On(s->id, game::iv::FactionIndex).Real()));
    std::sort(stations.begin(), stations.end());
    std::string said = fuzz::LiveInstancesByObject(host_.LastId());
    for (const std::string& s : stations) said += s + " ";
    for (game::InstanceSlot slot : kCampaign) said += std::to_string(game::On(galaxy_->id, slot).Real()) + " ";
    return said + std::to_string(game::Global(game::gv::Economy).Real());
  }

  Read GalaxyFile(const uint8_t* data, size_t size) {
    // Each input starts from the world a fresh host has. A file that loads leaves its galaxy, which
    // a file that then fails to load would keep: the game's own teardown takes it down, as a new
    // galaxy's generation does, and the campaign's values go back to where the host began. The
    // random source starts from one seed, so the people a loaded station is given do not hang on
    // how many draws the inputs before it made.
    if (!Live(game::oStation).empty() || !Live(game::oBlob).empty()) {
      OnGalaxy(game::qsl_Script_DestroyTheGalaxy);
      for (size_t i = 0; i < std::size(kCampaign); ++i) game::On(galaxy_->id, kCampaign[i]) = campaign_[i];
      game::Global(game::gv::Economy) = economy_;
    }
    RemoveDestroyed();
    Seed(1);
    host_.Errors().Clear();
    host_.ClearScriptLines();
    Put("Galaxy 1/Galaxy.txt", std::string(reinterpret_cast<const char*>(data), size));
    Read read;
    read.loaded = Load("Galaxy 1\\") == 1;
    const std::vector<CInstance*> stations = Live(game::oStation);
    read.stations = stations.size();
    read.blobs = Live(game::oBlob).size();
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
  // The controller's values a loaded galaxy sets and its teardown leaves.
  static constexpr game::InstanceSlot kCampaign[] = {game::iv::LiberationsAvailable, game::iv::LiberationProgress,
                                                     game::iv::Over, game::iv::FriendlyStationCount,
                                                     game::iv::RouteCount};
  game::Value campaign_[std::size(kCampaign)];
  game::Value economy_;
};

}  // namespace galaxy_file_fuzz
