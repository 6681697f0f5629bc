// The galaxy's look: regions of nebula blobs, the cosmetic feature, the colour map, and the colour
// pair from the whitelist file or at random.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

// Drives the galaxy's cosmetic scripts one at a time and checks the instances and variables they
// leave behind. The galaxy controller's variables are the shared state: the fixture fills in the
// blob colours, separation and faction that region creation reads, and the colour map tests add an
// extent and a sector size. Most tests seed the random generator first, so a failure repeats with
// the same seed. The whitelist tests instead write the colour file and then generate a whole
// galaxy, since the colours are chosen during generation.
class GalaxyLookTest : public GalaxyTest {
 protected:
  GalaxyLookTest() {
    // The two colour slots differ in hue and saturation, so a test can tell which slot a value
    // came from: a region's blobs carry 30 from slot 0, while Hue2 and the cosmetic feature carry
    // 160 from slot 1.
    On(galaxy_->id, iv::BlobHue)[0] = 30;
    On(galaxy_->id, iv::BlobSaturation)[0] = 200;
    On(galaxy_->id, iv::BlobHue)[1] = 160;
    On(galaxy_->id, iv::BlobSaturation)[1] = 120;
    On(galaxy_->id, iv::RegionSeparation) = 2400000;
    On(galaxy_->id, iv::CurrentBlobFaction) = 2;
    // Generation starts the galaxy's extent at nothing before its first region.
    On(galaxy_->id, iv::GalaxyRadius) = 0;
  }
  Value Region(double x, double y, double direction = 0) {
    return OnGalaxy(qsl_Script_CreateRegion, {x, y, direction, 3, 0, 1});
  }
  // Picks a region's blobs by their link back to it, so blobs of other regions or placed by hand
  // are left out.
  std::vector<Value> BlobsOf(const Value& region) {
    std::vector<Value> blobs;
    for (CInstance* b : Live(oBlob))
      if (On(b->id, iv::Region) == region) blobs.push_back(b->id);
    return blobs;
  }
  // Writes the whitelist file where the game reads it.
  void WriteWhitelist(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // following Generate reads it. Any earlier whitelist is replaced. The folder and file name are
    // joined as they are, so the folder must end in a separator.
    std::ofstream(Value(On(galaxy_->id, bv::working_directory)).Text() + "Galaxy Colours.txt") << text;
  }
};

TEST_F(GalaxyLookTest, ARegionIsAChainOfBlobsOfItsFaction) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Seed(seed);
    // Blobs left from the previous seed belong to another region and could block the new chain,
    // which would then fall short of BlobsPerFaction.
    for (CInstance* old : Live(oBlob)) Kill(old);
    const Value region = Region(0, 0, 45);
    const std::vector<Value> blobs = BlobsOf(region);
    const double count = On(galaxy_->id, iv::BlobsPerFaction).Real();
    ASSERT_GE(count, 2);
    ASSERT_LE(count, 5);
    ASSERT_EQ(blobs.size(), static_cast<size_t>(count));
    double sumX = 0, sumY = 0, radius = 0;
    for (size_t i = 0; i < blobs.size(); ++i) {
      // The region's own array gives the blobs in chain order, which the distance check between
      // neighbours depends on.
      const Value b = On(region, iv::Blob)[static_cast<int>(i)];
      EXPECT_EQ(On(b, iv::FactionIndex).Real(), 2);
      EXPECT_EQ(On(b, iv::Size).Real(), 4800000);
      EXPECT_EQ(On(b, iv::Hue).Real(), 30);
      EXPECT_NEAR(On(b, iv::Lightness).Real(), On(region, iv::Lightness).Real(), 25);
      sumX += On(b, bv::x).Real();
      sumY += On(b, bv::y).Real();
      if (i > 0) {
        const Value before = On(region, iv::Blob)[static_cast<int>(i - 1)];
        EXPECT_NEAR(std::hypot(On(b, bv::x).Real() - On(before, bv::x).Real(), On(b, bv::y).Real() - On(before, bv::y).Real()),
                    2400000, 5);  // positions are single precision
      }
    }
    // The region ends up at the mean of its blobs, not at the start point passed in.
    EXPECT_NEAR(On(region, bv::x).Real(), sumX / count, 2);
    EXPECT_NEAR(On(region, bv::y).Real(), sumY / count, 2);
    // The region reaches as far as its furthest blob does, so its radius is the largest Extremity
    // and not a sum or an average.
    for (const Value& b : blobs) radius = std::max(radius, On(b, iv::Extremity).Real());
    EXPECT_EQ(On(region, iv::Radius).Real(), radius);
    EXPECT_GE(On(region, iv::Lightness).Real(), 105);
    EXPECT_LT(On(region, iv::Lightness).Real(), 230);
    EXPECT_EQ(On(region, iv::Hue2).Real(), 160);
    EXPECT_EQ(On(region, iv::Saturation2).Real(), 120);
  }
}

// Every next spot lies 2400000 from the start, on the same circle as the twelve blobs. These stand
// 30 degrees apart, so a spot is at most 15 degrees from one, about 626500 away and well inside
// the separation. All tries are used up and the region keeps only its first blob.
TEST_F(GalaxyLookTest, ARegionHemmedInByForeignBlobsHasOneBlob) {
  // Foreign blobs all around the start, nearer than the separation to every next spot.
  for (int k = 0; k < 12; ++k)
    MakeBlob(2400000 * std::cos(k * M_PI / 6), 2400000 * std::sin(k * M_PI / 6), 0, 100, 999);
  Seed(3);
  const Value region = Region(0, 0);
  const std::vector<Value> blobs = BlobsOf(region);
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_EQ(On(region, bv::x).Real(), 0);
  EXPECT_EQ(On(region, iv::Radius).Real(), On(blobs[0], iv::Radius).Real());
  EXPECT_EQ(On(galaxy_->id, iv::TriesLeftToFindAFreeSpot).Real(), 0);
}

TEST_F(GalaxyLookTest, OnlyForeignBlobsBlockASpot) {
  // However far the separation reaches, a region's own blobs never block its next spot.
  On(galaxy_->id, iv::RegionSeparation) = 1e12;
  Seed(5);
  const Value region = Region(0, 0, 0);
  EXPECT_EQ(BlobsOf(region).size(), static_cast<size_t>(On(galaxy_->id, iv::BlobsPerFaction).Int()));
  // A foreign blob anywhere then blocks every spot of the next region.
  Seed(5);
  // The start is 1e9 away, still far inside the separation of 1e12. The first blob is placed
  // regardless, because only the later spots are tested. Repeating the seed keeps the two regions
  // comparable.
  EXPECT_EQ(BlobsOf(Region(1e9, 0, 0)).size(), 1u);
}

// Blobs at (0, 0) and (1000, 600) put the centre at (500, 300). The sprite is picked at random,
// and size and opacity follow from it, so forty seeds are run to meet the different cases.
TEST_F(GalaxyLookTest, TheFeatureSitsAtTheCentreOfAllBlobs) {
  OnGalaxy(qsl_Script_CreateCosmeticFeatureSprite);
  EXPECT_TRUE(Live(oBlob).empty());  // no blob: no feature
  MakeBlob(0, 0, 0, 100);
  MakeBlob(1000, 600, 1, 100);
  std::map<int32_t, int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Seed(seed);
    OnGalaxy(qsl_Script_CreateCosmeticFeatureSprite);
    // The feature is itself an oBlob and the newest one, hence the last in the list.
    CInstance* f = Live(oBlob).back();
    ASSERT_EQ(On(f->id, iv::Feature).Real(), 1);
    EXPECT_EQ(f->x, 500);
    EXPECT_EQ(f->y, 300);
    EXPECT_EQ(On(f->id, iv::Parent).Real(), f->id);
    EXPECT_EQ(On(f->id, iv::Hue).Real(), 160);
    const int32_t sprite = f->sprite_index;
    ++seen[sprite];
    // One sprite is drawn larger than the rest: 15600000 across against 12000000.
    EXPECT_EQ(On(f->id, iv::Size).Real(), sprite == sCloud1 ? 260 * 60000.0 : 200 * 60000.0);
    const bool faint = sprite == sCloud1 || sprite == sNebula6 || sprite == sNebula7;
    EXPECT_DOUBLE_EQ(On(f->id, iv::InitialAlpha).Real(), faint ? 0.5 / 3 : 0.7 / 3);
    EXPECT_NEAR(On(f->id, bv::sprite_width).Real(), On(f->id, iv::Size).Real(), 1);
    // Removed so that each seed starts from the same two blobs.
    Kill(f);
  }
  EXPECT_GT(seen[sCloud1], 0);
  EXPECT_EQ(seen.count(sNebula5), 0u);
}

TEST_F(GalaxyLookTest, TheColourMapFadesWithDistanceFromTheNearestBlob) {
  CInstance* blob = MakeBlob(0, 0, 0, 4800000);
  blob->image_blend = static_cast<uint32_t>(make_colour_hsv(100, 200, 250).Int());
  On(galaxy_->id, iv::xMin) = -500000;
  On(galaxy_->id, iv::yMin) = -500000;
  On(galaxy_->id, iv::xMax) = 3500000;
  On(galaxy_->id, iv::yMax) = 500000;
  On(galaxy_->id, iv::SectorWidth) = 1000000;
  On(galaxy_->id, iv::SectorHeight) = 1000000;
  Run(qsl_Script_CreateGalaxyColourMap);
  // Sector centres at x 0, 1e6, 2e6, 3e6; the blob's width is 4.8e6: full within 0.8e6, none from 1.6e6.
  EXPECT_EQ(On(galaxy_->id, iv::MaxColourSectorX).Real(), 3);
  EXPECT_EQ(On(galaxy_->id, iv::MaxColourSectorY).Real(), 0);
  const Value full = On(galaxy_->id, iv::ColourGrid)(0, 0);
  EXPECT_NEAR(colour_get_value(full).Real(), 250 * 0.7, 1);
  EXPECT_NEAR(colour_get_hue(full).Real(), 100, 2);
  const Value part = On(galaxy_->id, iv::ColourGrid)(1, 0);
  // The second sector's centre is 1000000 from the blob, so (1.6 - 1.0) / 0.8 = 0.75 of the full
  // brightness is left: 175 * 0.75 = 131.25.
  EXPECT_NEAR(colour_get_value(part).Real(), 250 * 0.7 * 0.75, 1.5);
  EXPECT_EQ(On(galaxy_->id, iv::ColourGrid)(2, 0).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::ColourGrid)(3, 0).Real(), 0);
}

// The map's own channel, read by nobody at start-up, gets a line a sector once it is on the list:
// the sector's column, row and colour, in the order the sectors are made.
TEST_F(GalaxyLookTest, TheColourMapLogsASectorALineOnlyWhileItsChannelIsRead) {
  CInstance* blob = MakeBlob(0, 0, 0, 4800000);
  blob->image_blend = static_cast<uint32_t>(make_colour_hsv(100, 200, 250).Int());
  On(galaxy_->id, iv::xMin) = -500000;
  On(galaxy_->id, iv::yMin) = -500000;
  On(galaxy_->id, iv::xMax) = 2500000;
  On(galaxy_->id, iv::yMax) = 1500000;
  On(galaxy_->id, iv::SectorWidth) = 1000000;
  On(galaxy_->id, iv::SectorHeight) = 1000000;
  WatchLog();
  Run(qsl_Script_CreateGalaxyColourMap);
  EXPECT_TRUE(LogLines("ColourSectors").empty());
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ColourSectors"});
  // Lines are written while the map is being made, so it has to be made again once the channel is
  // listed.
  Run(qsl_Script_CreateGalaxyColourMap);
  const std::vector<std::string> lines = LogLines("ColourSectors");
  // Three columns by two rows, with the row running fastest. The indices are single digits, which
  // lets the loop below read them back from characters 0 and 2.
  const std::vector<std::string> sectors = {"0 0 ", "0 1 ", "1 0 ", "1 1 ", "2 0 ", "2 1 "};
  ASSERT_EQ(lines.size(), sectors.size());
  for (size_t k = 0; k < sectors.size(); ++k) {
    const int i = sectors[k][0] - '0', j = sectors[k][2] - '0';
    EXPECT_EQ(lines[k], sectors[k] + string(On(galaxy_->id, iv::ColourGrid)(i, j)).Text() + " ") << k;
  }
  EXPECT_EQ(lines[4], "2 0 0 ");  // beyond the blob's reach: black
  // Takes the channel off the global list again, leaving it as it was before the test.
  Run(qsl_Script_SetRemove, {Global(gv::LogWhiteList), "ColourSectors"});
}

TEST_F(GalaxyLookTest, WithoutBlobsTheColourMapIsBlack) {
  On(galaxy_->id, iv::xMax) = 3000000;
  On(galaxy_->id, iv::yMax) = 2000000;
  On(galaxy_->id, iv::SectorWidth) = 1000000;
  Run(qsl_Script_CreateGalaxyColourMap);
  // The sector maxima stay 0 although the extent was set to several sectors, and the sectors read
  // below all give 0.
  EXPECT_EQ(On(galaxy_->id, iv::MaxColourSectorX).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::MaxColourSectorY).Real(), 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(On(galaxy_->id, iv::ColourGrid)(i, j).Real(), 0);
}

// No byte of a random colour may reach 255, so each channel is checked by itself.
TEST_F(GalaxyLookTest, RandomColoursAndTheDarkBackground) {
  Seed(11);
  for (int i = 0; i < 300; ++i) {
    const int64_t c = Run(qsl_Script_RandomGalaxyColour).Int();
    EXPECT_NE(c & 0xFF, 0xFF);
    EXPECT_NE((c >> 8) & 0xFF, 0xFF);
    EXPECT_NE((c >> 16) & 0xFF, 0xFF);
    // The remainder keeps the hue within 0 to 255; 300 rounds cover every hue, the first 44 of
    // them twice.
    Run(qsl_Script_SetBackgroundColourFromHue, {i % 256});
    const Value back = On(galaxy_->id, bv::background_colour);
    EXPECT_GE(colour_get_value(back).Real(), 14.5);
    EXPECT_LT(colour_get_value(back).Real(), 50);
    // Only the brighter backgrounds have to be fully saturated; the darker ones are not held to
    // it.
    if (colour_get_value(back).Real() > 30) { EXPECT_EQ(colour_get_saturation(back).Real(), 255); }
  }
}

// The whitelist: each closed pair equally likely; unclosed pairs and near-miss lines are ignored.
// A single enemy faction keeps these galaxies small.
TEST_F(GalaxyLookTest, TheWhitelistGivesOneOfItsClosedPairs) {
  SetEnemyFactions(1);
  const Value a1 = make_colour_hsv(10, 100, 200), b1 = make_colour_hsv(20, 110, 210);
  // Only the first pair counts. The second is never closed, because "next" has the wrong case and
  // "Next " a trailing space, and the last line lacks the spaces around its equals sign. With one
  // usable pair, every seed must give it.
  WriteWhitelist("ColourA = 010,100,200\nColourB = 020,110,210\nNext\nColourA = 050,050,050\nnext\nNext \n"
                 "ColourB=099,099,099\n");
  for (uint32_t seed : {1u, 2u, 3u}) {
    Generate(seed);
    EXPECT_EQ(On(galaxy_->id, iv::ColourA).Real(), a1.Real());
    EXPECT_EQ(On(galaxy_->id, iv::ColourB).Real(), b1.Real());
    EXPECT_EQ(On(galaxy_->id, iv::ColourCount).Real(), 2);
  }
  // With the option off the file is not read.
  On(galaxy_->id, iv::WhitelistOption) = 0;
  Generate(1);
  EXPECT_NE(On(galaxy_->id, iv::ColourA).Real(), a1.Real());
}

// Both colours are well formed but no "Next" follows, so the pair is passed over and generation
// still ends with two colours of its own.
TEST_F(GalaxyLookTest, APairNeverClosedIsNeverUsed) {
  SetEnemyFactions(1);
  WriteWhitelist("ColourA = 010,100,200\nColourB = 020,110,210\n");
  Generate(4);
  EXPECT_NE(On(galaxy_->id, iv::ColourA).Real(), make_colour_hsv(10, 100, 200).Real());
  EXPECT_EQ(On(galaxy_->id, iv::ColourCount).Real(), 2);
}

// Twelve seeds must between them reach all three pairs. Exactly three different colours also means
// that no seed fell back to a colour from outside the file.
TEST_F(GalaxyLookTest, ThreeClosedPairsComeUpAlike) {
  SetEnemyFactions(1);
  WriteWhitelist("ColourA = 001,100,100\nColourB = 001,100,100\nNext\nColourA = 002,100,100\nColourB = 002,100,100\n"
                 "Next\nColourA = 003,100,100\nColourB = 003,100,100\nNext\n");
  std::map<double, int> counts;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Generate(seed);
    ++counts[On(galaxy_->id, iv::ColourA).Real()];
  }
  EXPECT_EQ(counts.size(), 3u);
}

}  // namespace
