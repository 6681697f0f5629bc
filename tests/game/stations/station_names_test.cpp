// Station names (founder, noun and a suffix one above the highest in use for the pair), renaming,
// the star size a station draws once, and the star look that follows from its faction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class StationNamesTest : public GalaxyTest {
 protected:
  StationNamesTest() { SetSurnames({"Ames"}); }
  // A station already named: its founder, noun, index and suffix style as a galaxy file leaves them.
  CInstance* Named(const Value& founder, const Value& noun, const Value& index, const Value& greek) {
    CInstance* s = Spawn(oStation);
    On(s->id, iv::Founder) = founder;
    On(s->id, iv::Noun) = noun;
    On(s->id, iv::StationNameIndex) = index;
    On(s->id, iv::IsGreek) = greek;
    return s;
  }
  std::string Name(CInstance* s) { return On(s->id, iv::Name).Text(); }
  void SetName(CInstance* s, const Value& founder, const Value& noun, const Value& index = 0) {
    Run(qsl_Script_SetStationName, {s->id, founder, noun, index});
  }
};

// A second station of a founder and noun takes the next index and the first one's suffix style.
TEST_F(StationNamesTest, ASecondStationOfAPairTakesTheNextIndexAndItsStyle) {
  const struct {
    double existingIndex, existingGreek;
    const char* expected;
    double index;
  } cases[] = {
      {5, 1, "Vance Hub Eta", 6},   {5, 0, "Vance Hub 6", 6},     {0, 1, "Vance Hub Beta", 1},
      {0, 0, "Vance Hub 1", 1},     {22, 1, "Vance Hub Omega", 23}, {23, 1, "Vance Hub 24", 24},
      {30, 0, "Vance Hub 31", 31},
  };
  for (const auto& c : cases) {
    for (int32_t id : StationList()) Kill(InstanceTable_Lookup(id));
    Named("Vance", "Hub", c.existingIndex, c.existingGreek);
    // Another noun and another founder do not count.
    Named("Vance", "Port", 40, 0);
    Named("Vancer", "Hub", 40, 0);
    CInstance* s = Spawn(oStation);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      Seed(seed);
      SetName(s, "Vance", "Hub");
      EXPECT_EQ(Name(s), c.expected) << c.existingIndex << " seed " << seed;
      EXPECT_EQ(On(s->id, iv::StationNameIndex).Real(), c.index);
      EXPECT_EQ(On(s->id, iv::IsGreek).Real(), c.index >= 24 ? 0 : c.existingGreek);
    }
  }
}

// The first of a pair keeps no suffix half of the time ("Founder Noun", no trailing blank), and
// otherwise takes a random index whose suffix matches its style.
TEST_F(StationNamesTest, TheFirstStationOfAPair) {
  CInstance* s = Spawn(oStation);
  int plain = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Seed(seed);
    SetName(s, "Okafor", "Station");
    const double index = On(s->id, iv::StationNameIndex).Real();
    const std::string word = On(s->id, iv::IndexWord).Text();
    if (index == 0) {
      ++plain;
      EXPECT_EQ(Name(s), "Okafor Station");
      EXPECT_EQ(word, "");
      continue;
    }
    ASSERT_GE(index, 1);
    ASSERT_LE(index, 24);
    const bool greek = On(s->id, iv::IsGreek).Real() > 0.5;
    EXPECT_EQ(word, greek ? Global(gv::GreekLetters)[Value(index)].Text() : std::to_string(int(index)));
    if (index == 24) {
      EXPECT_FALSE(greek);
    }
    EXPECT_EQ(Name(s), "Okafor Station " + word);
  }
  // Half the time no index is drawn, and a drawn 0 is no suffix either.
  EXPECT_NEAR(plain / 200.0, 0.5 + 0.5 / 25, 0.1);
}

// A galaxy file can give a station's index as anything: what is no number of 0 or more is no
// suffix, on the station itself and on the stations it counts against.
TEST_F(StationNamesTest, AnIndexThatIsNoNumberOrNegativeGivesNoSuffix) {
  const struct {
    Value own, other;
    const char* expected;
  } cases[] = {
      {-3, -1, "Vance Hub"},         {"7", -1, "Vance Hub"},         {"abc", -1, "Vance Hub"},
      {0, "abc", "Vance Hub Beta"}, {0, -4, "Vance Hub Beta"},     {0, "9", "Vance Hub Beta"},
  };
  for (const auto& c : cases) {
    for (int32_t id : StationList()) Kill(InstanceTable_Lookup(id));
    if (!(c.other == -1)) Named("Vance", "Hub", c.other, 1);
    CInstance* s = Spawn(oStation);
    Seed(2);
    host_.Errors().Clear();
    SetName(s, "Vance", "Hub", c.own);
    EXPECT_EQ(Name(s), c.expected) << c.own.Text() << " / " << c.other.Text();
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  }
}

// Renaming a station during liberation never counts the station against its own old index.
TEST_F(StationNamesTest, RenamingAStationSkipsItsOwnIndex) {
  CInstance* s = Named("Vance", "Hub", 5, 0);
  int sixes = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Seed(seed);
    On(s->id, iv::StationNameIndex) = 5;
    SetName(s, "Vance", "Hub");
    sixes += On(s->id, iv::StationNameIndex).Real() == 6;
  }
  EXPECT_LT(sixes, 3);
  Named("Vance", "Hub", 5, 0);
  SetName(s, "Vance", "Hub");
  EXPECT_EQ(Name(s), "Vance Hub 6");
}

TEST_F(StationNamesTest, RenameStationChangesOnlyTheName) {
  CInstance* s = Named("Vance", "Hub", 3, 1);
  Run(qsl_Script_RenameStation, {s->id, "The Foundry Stronghold"});
  EXPECT_EQ(Name(s), "The Foundry Stronghold");
  EXPECT_EQ(On(s->id, iv::Founder).Text(), "Vance");
  EXPECT_EQ(On(s->id, iv::Noun).Text(), "Hub");
  EXPECT_EQ(On(s->id, iv::StationNameIndex).Real(), 3);
  EXPECT_EQ(On(s->id, iv::IsGreek).Real(), 1);
}

// With 1, as every new station draws it: between 800 and 800 + 4200 √0.5 (about 3770), at most
// 1200 two times in three and a little more.
TEST_F(StationNamesTest, TheStarScaleOfANewStationStaysInItsRange) {
  CInstance* s = Spawn(oStation);
  Seed(21);
  const int n = 3000;
  const double top = 800 + 4200 * std::sqrt(0.5);
  int small = 0;
  double largest = 0;
  for (int i = 0; i < n; ++i) {
    Run(qsl_Script_SetStarScale, {1}, s);
    const double scale = On(s->id, iv::InitialStarScale).Real();
    ASSERT_GE(scale, 800);
    ASSERT_LE(scale, top);
    ASSERT_EQ(On(s->id, iv::StarScale).Real(), scale);
    ASSERT_EQ(s->image_xscale, static_cast<float>(scale));
    ASSERT_EQ(s->image_yscale, static_cast<float>(scale));
    small += scale <= 1200;
    largest = std::max(largest, scale);
  }
  EXPECT_NEAR(small / double(n), 2.0 / 3 + 400 / (3 * 4200 * std::sqrt(0.5)), 0.03);
  EXPECT_GT(largest, 3000);
}

// Far out of a blob (1.5 or more) every star is 800; deep inside (0.5 or less) the ranges are
// at their widest.
TEST_F(StationNamesTest, TheStarScaleFollowsTheFraction) {
  CInstance* s = Spawn(oStation);
  Seed(5);
  double largest = 0, narrowLargest = 0;
  for (int i = 0; i < 600; ++i) {
    Run(qsl_Script_SetStarScale, {1.5}, s);
    EXPECT_EQ(On(s->id, iv::InitialStarScale).Real(), 800);
    Run(qsl_Script_SetStarScale, {0.2}, s);
    largest = std::max(largest, On(s->id, iv::InitialStarScale).Real());
    EXPECT_LE(On(s->id, iv::InitialStarScale).Real(), 5000);
  }
  EXPECT_GT(largest, 4500);
  for (int i = 0; i < 600; ++i) {
    Run(qsl_Script_SetStarScale, {0.5}, s);
    if (On(s->id, iv::InitialStarScale).Real() <= 1600) narrowLargest = std::max(narrowLargest, On(s->id, iv::InitialStarScale).Real());
  }
  EXPECT_GT(narrowLargest, 1500);
}

// The player's stations in pale blue at no less than 3000, even strongholds; other strongholds
// large and white; the rest as drawn. The drawn size is left as it was.
TEST_F(StationNamesTest, TheStarLookFollowsTheStation) {
  const int paleBlue = 98 + 198 * 256 + 248 * 65536;
  const struct {
    double faction, stronghold, initial;
    int sprite, blend;
    double scale;
  } cases[] = {
      {4, 0, 800, sFriendlyStationStar, paleBlue, 3000},  {4, 0, 2000, sFriendlyStationStar, paleBlue, 4000},
      {4, 1, 800, sFriendlyStationStar, paleBlue, 3000},  {1, 1, 800, sFriendlyStationStar, c_white, 18000},
      {1, 0, 1234, sDust2, c_white, 1234},                {0, 0, 900, sDust2, c_white, 900},
  };
  CInstance* s = Spawn(oStation);
  for (const auto& c : cases) {
    On(s->id, iv::FactionIndex) = c.faction;
    On(s->id, iv::Stronghold) = c.stronghold;
    On(s->id, iv::InitialStarScale) = c.initial;
    On(s->id, iv::StarScale) = 777;
    Run(qsl_Script_SetStationStarLook, {}, s);
    EXPECT_EQ(s->sprite_index, c.sprite) << c.faction << " " << c.stronghold << " " << c.initial;
    EXPECT_EQ(static_cast<int>(s->image_blend), c.blend);
    EXPECT_EQ(s->image_xscale, static_cast<float>(c.scale));
    EXPECT_EQ(s->image_yscale, static_cast<float>(c.scale));
    EXPECT_EQ(On(s->id, iv::StarScale).Real(), 777);
  }
}

}  // namespace
