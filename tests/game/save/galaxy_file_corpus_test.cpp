// Replays the galaxy file fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them, and checks what the game reads from each (no input sees the galaxy the one before it left).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "support/fuzz_corpus.h"
#include "support/image_encode.h"
#include "tests/fuzz/galaxy_file_fuzz_body.h"

namespace {

TEST(GalaxyFileCorpus, SeedsGiveTheirStationsAndBlobs) {
  const struct {
    const char* seed;
    bool loaded;
    size_t stations, blobs;
  } cases[] = {
      {"bom_cut", false, 0, 0},         // cut within a line: damaged, nothing is read
      {"bom_whole", true, 2, 0},        // the mark is passed over; the header clamped
      // The one station, made the player's home, names the player's faction as its founder: it is
      // held to an enemy faction, whose interior the new life starts in.
      {"founded_by_the_player", true, 1, 0},
      {"garbage", false, 0, 0},         // no galaxy file: nothing is read
      {"lone_cr_clamps", false, 0, 0},  // a lone CR is no line end: one line, not closed, damaged
      {"older_version", false, 0, 0},
      {"small", true, 3, 1},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_file");
  ASSERT_EQ(seeds.size(), std::size(cases));
  galaxy_file_fuzz::Session session;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const galaxy_file_fuzz::Read got = session.GalaxyFile(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.loaded, cases[i].loaded);
    EXPECT_EQ(got.stations, cases[i].stations);
    EXPECT_EQ(got.blobs, cases[i].blobs);
  }
}

// What a galaxy file gives does not hang on the one read before it: each seed on the kept
// session reads as it does on a session of its own, stations, routes, blobs and clamps alike.
TEST(GalaxyFileCorpus, NoSeedSeesTheOneBeforeIt) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_file");
  ASSERT_FALSE(seeds.empty());
  std::vector<std::string> kept, fresh;
  FuzzCorpus_KeptAndFresh<galaxy_file_fuzz::Session>(
      seeds,
      [](galaxy_file_fuzz::Session& session, const CorpusSeed& seed) {
        const galaxy_file_fuzz::Read got = session.GalaxyFile(seed.bytes.data(), seed.bytes.size());
        return seed.name + (got.loaded ? " loaded, " : " not loaded, ") + got.broken + " " + session.Seen();
      },
      &kept, &fresh);
  EXPECT_EQ(kept, fresh);
}

// The set-up of the factions that every teardown runs asks for each faction's decorations: a
// search that finds them is run as the game runs it on every set-up, the decorations found each
// time (the session answers only the searches that found nothing from memory).
TEST(GalaxyFileCorpus, AFactionsDecorationsAreFoundAtEverySetUp) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("galaxy_file");
  const auto small = std::find_if(seeds.begin(), seeds.end(), [](const CorpusSeed& s) { return s.name == "small"; });
  ASSERT_NE(small, seeds.end());
  galaxy_file_fuzz::Session session;
  // The session's host runs in its bundle folder, where the game looks for a faction's art; the
  // decoration's sprite is made by the runner's own sprite_add.
  std::filesystem::create_directories("Foundry");
  const Bytes png = TestPng_Rgba(TestTagged(2, 2), 2, 2);
  std::ofstream("Foundry/DecoLivingBunks2.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  for (int i = 0; i < 3; ++i) {
    const galaxy_file_fuzz::Read got = session.GalaxyFile(small->bytes.data(), small->bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_TRUE(got.loaded);
    session.TakeDownGalaxy();
    SCOPED_TRACE(i);
    EXPECT_EQ(game::On(game::oFactionFoundry, game::iv::DecoSpriteCount).Real(), 1);
    EXPECT_EQ(game::On(game::oFactionFoundry, game::iv::DecoTypes)[0].Text(), "Living");
    EXPECT_EQ(game::On(game::oFactionOffworld, game::iv::DecoSpriteCount).Real(), 0);
  }
}

}  // namespace
