// Whole galaxies from seeds: the same seed gives the same galaxy (a golden picture of a small
// seeded case), and over many seeds every kept station is reachable from home along routes, no
// two routes cross, and every enemy faction is present with its stronghold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "galaxy_fixture.h"
#include "object/instance_id_map.h"
#include "support/soak.h"

using namespace game;

namespace {

struct GalaxyStationFacts {
  int32_t id;
  double x, y;
  int faction;
  bool stronghold;
  std::vector<int32_t> links;
};

// Seed 1's galaxy, one cell per million pixels: stations by faction digit, strongholds as
// G F O S (Glitchers, Foundry, Offworld Security, Sovereign), H the home station, '*' a nebula
// blob's centre where no station is.
std::string GalaxyGolden() {
  return "........22.O..\n"
         "S.....22222...\n"
         "33...222......\n"
         "3333222.......\n"
         "33332222......\n"
         ".33322H11.....\n"
         ".....1111....*\n"
         "0....1111111..\n"
         "G000.011111F..\n"
         ".000000001....\n"
         ".....00000....\n"
         "......000.....\n";
}

class GalaxyGenerationTest : public GalaxyTest {
 protected:
  std::vector<GalaxyStationFacts> Stations() {
    std::vector<GalaxyStationFacts> all;
    for (int32_t id : StationList())
      all.push_back({id, On(id, bv::x).Real(), On(id, bv::y).Real(), static_cast<int>(On(id, iv::FactionIndex).Int()),
                     On(id, iv::Stronghold).Real() > 0.5, ConnectionsOf(id)});
    return all;
  }
  // The galaxy as text: one cell per million pixels, stations by faction digit (H home,
  // letters for strongholds: G F O S), blobs' centres as '*', nothing as '.'.
  std::string Picture() {
    const double cell = 1000000;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    auto widen = [&](double x, double y) {
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    for (CInstance* b : Kept(oBlob)) widen(b->x, b->y);
    for (const GalaxyStationFacts& s : Stations()) widen(s.x, s.y);
    const int w = static_cast<int>((maxX - minX) / cell) + 1, h = static_cast<int>((maxY - minY) / cell) + 1;
    std::vector<std::string> rows(h, std::string(w, '.'));
    auto at = [&](double x, double y) -> char& {
      return rows[static_cast<int>((y - minY) / cell)][static_cast<int>((x - minX) / cell)];
    };
    for (CInstance* b : Kept(oBlob)) at(b->x, b->y) = '*';
    // Ordinary stations first, then strongholds and home over them where they share a cell.
    const char strongholds[] = "GFOS";
    const int32_t home = static_cast<int32_t>(Global(gv::HomeStation).Int());
    for (int pass = 0; pass < 3; ++pass)
      for (const GalaxyStationFacts& s : Stations()) {
        const int rank = s.id == home ? 2 : s.stronghold ? 1 : 0;
        if (rank != pass) continue;
        char c = static_cast<char>('0' + s.faction);
        if (s.stronghold && s.faction >= 0 && s.faction < 4) c = strongholds[s.faction];
        if (s.id == home) c = 'H';
        at(s.x, s.y) = c;
      }
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    return text;
  }
};

// Seed 1: the galaxy as a picture, its counts and its home station. Regenerating from the same
// seed in the same run gives the same galaxy again.
TEST_F(GalaxyGenerationTest, TheSameSeedGivesTheSameGalaxy) {
  Generate(1);
  const std::string picture = Picture();
  std::printf("%s", picture.c_str());
  const size_t stations = StationList().size();
  const double routes = On(galaxy_->id, iv::RouteCount).Real();
  const Value home = Global(gv::HomeStation);
  const double homeX = On(home, bv::x).Real(), homeY = On(home, bv::y).Real();
  EXPECT_EQ(picture, GalaxyGolden());
  // The home station and the four strongholds, where they stand and what they are called.
  struct Key {
    int faction;
    const char* name;
    double x, y;
  };
  const Key keys[] = {{4, "Home", 5620045.5, -2799243.8},
                      {0, "The Glitchers Stronghold", -658831.5, -323429.4},
                      {1, "The Foundry Stronghold", 10490552.0, -77902.9},
                      {2, "The Offworld Security Stronghold", 10880958.0, -8499933.0},
                      {3, "The Sovereign Stronghold", -915565.1, -7114207.0}};
  for (const Key& k : keys) {
    int found = 0;
    for (const GalaxyStationFacts& f : Stations()) {
      if (On(f.id, iv::Name).Text() != k.name) continue;
      ++found;
      EXPECT_EQ(f.faction, k.faction) << k.name;
      EXPECT_NEAR(f.x, k.x, 1) << k.name;
      EXPECT_NEAR(f.y, k.y, 1) << k.name;
    }
    EXPECT_EQ(found, 1) << k.name;
  }
  EXPECT_EQ(stations, 108u);
  // The galaxy's save, the last step of generation, parks every station until the next step wakes
  // the camera's neighbourhood.
  EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjectCount).Real(), stations);
  EXPECT_EQ(routes, 192);
  EXPECT_EQ(Live(oRegion).size(), 4u);
  EXPECT_EQ(On(galaxy_->id, iv::ColourCount).Real(), 2);
  EXPECT_EQ(On(galaxy_->id, iv::ScreenshotStatus).Text(), "Preparing");

  Generate(1);
  EXPECT_EQ(Picture(), picture);
  EXPECT_EQ(StationList().size(), stations);
  EXPECT_EQ(On(galaxy_->id, iv::RouteCount).Real(), routes);
  EXPECT_EQ(On(Global(gv::HomeStation), bv::x).Real(), homeX);
  EXPECT_EQ(On(Global(gv::HomeStation), bv::y).Real(), homeY);
  // Only the second galaxy's objects are left.
  EXPECT_EQ(Kept(oStation).size(), stations);
  EXPECT_EQ(Live(oRegion).size(), 4u);
}

// A small galaxy of one enemy faction, seed 5, at a quarter of a million pixels a cell: stations 'o',
// home 'H', the stronghold 'G', and the trade routes traced between them as '+'.
TEST_F(GalaxyGenerationTest, ASmallGalaxyWithItsRoutes) {
  SetEnemyFactions(1);
  Generate(5);
  const std::vector<GalaxyStationFacts> all = Stations();
  const double cell = 250000;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const GalaxyStationFacts& s : all)
    minX = std::min(minX, s.x), minY = std::min(minY, s.y), maxX = std::max(maxX, s.x), maxY = std::max(maxY, s.y);
  const int w = static_cast<int>((maxX - minX) / cell) + 1, h = static_cast<int>((maxY - minY) / cell) + 1;
  std::vector<std::string> rows(h, std::string(w, ' '));
  auto cx = [&](double x) { return static_cast<int>((x - minX) / cell); };
  auto cy = [&](double y) { return static_cast<int>((y - minY) / cell); };
  std::map<int32_t, const GalaxyStationFacts*> byId;
  for (const GalaxyStationFacts& s : all) byId[s.id] = &s;
  for (const GalaxyStationFacts& s : all)
    for (int32_t other : s.links) {
      const GalaxyStationFacts* o = byId[other];
      for (int k = 1; k < 8; ++k) {
        const double t = k / 8.0;
        rows[cy(s.y + (o->y - s.y) * t)][cx(s.x + (o->x - s.x) * t)] = '+';
      }
    }
  const int32_t home = static_cast<int32_t>(Global(gv::HomeStation).Int());
  for (const GalaxyStationFacts& s : all) rows[cy(s.y)][cx(s.x)] = s.id == home ? 'H' : s.stronghold ? 'G' : 'o';
  std::string picture;
  for (const std::string& r : rows) picture += r + "|\n";
  const char* const golden[] = {
      "          +o+                                        ",
      "        ++ ++o++o                                    ",
      "     o++o+o+++++++o                                  ",
      "     +  ++++o+ ++++++                                ",
      " G++o++++o+++++++++++o++                             ",
      " ++++++o+++++  o++o++++ o++o++                       ",
      "  o+ ++++++o  ++ + +++o+ ++++++o                     ",
      " +  +++++ +++++++++o++++  o++ +                      ",
      "o    o+++++ +o+o+ ++++ + ++++o                       ",
      "++  ++++o+  +++++++ +o++o+  +++++ ++o                ",
      " +o+   +++++++  o+  ++  ++  +++++o+ ++o              ",
      " +++    o++o++++  ++++ ++ +++o+ ++ ++++              ",
      " + ++ +++ ++ +o   +o++o++++o++ +o+ ++o    o          ",
      " o  +o++ ++ ++++  ++ + +o+ +++++ +o++++ +++          ",
      " +++++  +o++++  +++ ++  +   +o+o+++++ +o+ +          ",
      "  o++o   + ++o+++o++++  +    + ++++o+++++o+          ",
      "     +   +++ ++++   o+++o     ++   ++ +  +++         ",
      "     ++++o   + +o+  ++o++  H  ++   + +o  +++o        ",
      "      o      o+ +++++++++     +o   ++++++ +++++      ",
      "             +++o++o+++++o+o+++++  o + +o+o++ +o     ",
      "                     +o  ++++++ + + +   + ++o+ +     ",
      "                          +++o+++o++o   ++++++++     ",
      "                           o++ +++ +++  +o+  + ++    ",
      "                            ++++  ++++o++++++o++o    ",
      "                              o   o+++++++  ++ ++    ",
      "                               + ++++++o++++ +o+o+++o",
      "                               +o+++o+ + +o++++ ++++ ",
      "                                ++ ++++  +++++ +++o+ ",
      "                                 +++++o+ +  +o+o+ +  ",
      "                                  o+++++o+  +++++++  ",
      "                                   + +++++++++o++o   ",
      "                                   ++++o+++o+ ++++   ",
      "                                    o+ ++++++o++o    ",
      "                                     +o++o++++       ",
      "                                       ++++++        ",
      "                                           o         ",
  };
  std::string expected;
  for (const char* row : golden) expected += std::string(row) + "|\n";
  EXPECT_EQ(picture, expected);
  EXPECT_EQ(all.size(), 114u);
}

// Dead ends go only while the galaxy has more stations than its minimum, one for each station over.
TEST_F(GalaxyGenerationTest, DeadEndsGoOnlyDownToTheMinimum) {
  On(galaxy_->id, iv::MinStations) = 1000;
  Generate(3);
  const size_t kept = StationList().size();
  int deadEnds = 0;
  for (const GalaxyStationFacts& s : Stations()) deadEnds += On(s.id, iv::CullingScore).Real() > 0 && s.links.size() == 1;
  ASSERT_GT(deadEnds, 2);  // so that removing two is a real limit
  On(galaxy_->id, iv::MinStations) = static_cast<double>(kept);
  Generate(3);
  EXPECT_EQ(StationList().size(), kept);
  On(galaxy_->id, iv::MinStations) = static_cast<double>(kept - 2);
  Generate(3);
  EXPECT_GE(StationList().size(), kept - 2);
  EXPECT_LT(StationList().size(), kept);
}

// The dead-end pass has a log channel of its own, white-listed by nobody at start-up; once it is
// on the list (a debugger's watch can put it there while the game runs), the pass logs that it
// starts, each of its passes by the passes it has left counting down from 50, and each dead end it
// removes, one line each, in that order.
// With stations to spare, a pass that removed a dead end is followed by another: the passes left
// count down by one a pass.
TEST_F(GalaxyGenerationTest, DeadEndPassesCountDownByOne) {
  On(galaxy_->id, iv::MinStations) = 1000;
  Generate(3);
  WatchLog();
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ProngDestroyer"});
  On(galaxy_->id, iv::MinStations) = 1;
  Generate(3);
  std::vector<std::string> passes;
  for (const std::string& line : LogLines("ProngDestroyer"))
    if (line.rfind("LoopsLeft ", 0) == 0) passes.push_back(line);
  ASSERT_GE(passes.size(), 2u);
  for (size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i], "LoopsLeft " + std::to_string(50 - i) + " ") << i;
  Run(qsl_Script_SetRemove, {Global(gv::LogWhiteList), "ProngDestroyer"});
}

TEST_F(GalaxyGenerationTest, DeadEndPassesAndRemovalsAreLoggedOnTheirChannelOnceItIsRead) {
  On(galaxy_->id, iv::MinStations) = 1000;
  Generate(3);
  const size_t kept = StationList().size();
  WatchLog();
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "ProngDestroyer"});
  On(galaxy_->id, iv::MinStations) = static_cast<double>(kept - 2);
  Generate(3);
  const size_t removed = kept - StationList().size();
  ASSERT_GT(removed, 0u);
  const std::vector<std::string> lines = LogLines("ProngDestroyer");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "About to destroy prongs ");
  int passes = 0;
  size_t removals = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "Destroying a prong ") {
      EXPECT_GT(passes, 0) << "a removal before the first pass";
      ++removals;
      continue;
    }
    EXPECT_EQ(lines[i], "LoopsLeft " + std::to_string(50 - passes) + " ") << i;
    ++passes;
  }
  EXPECT_GE(passes, 1);
  EXPECT_EQ(removals, removed);
  // Read by nobody, the channel gets no line at all.
  Run(qsl_Script_SetRemove, {Global(gv::LogWhiteList), "ProngDestroyer"});
  const size_t before = LogLines("ProngDestroyer").size();
  Generate(3);
  EXPECT_EQ(LogLines("ProngDestroyer").size(), before);
}

// Segments crossing within the middle 80 % of both, as the crossing pass tests them.
bool GalaxyCross(const GalaxyStationFacts& a, const GalaxyStationFacts& b, const GalaxyStationFacts& c, const GalaxyStationFacts& d) {
  const double den = (d.y - c.y) * (b.x - a.x) - (d.x - c.x) * (b.y - a.y);
  if (std::fabs(den) <= 1e-11) return false;
  const double t = ((d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x)) / den;
  const double u = ((b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x)) / den;
  return t >= 0.1 && t <= 0.9 && u >= 0.1 && u <= 0.9;
}

class GalaxySeedTest : public GalaxyGenerationTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(GalaxySeedTest, EveryGalaxyKeepsItsInvariants) {
  Generate(GetParam());
  const std::vector<GalaxyStationFacts> all = Stations();
  std::map<int32_t, size_t> index;
  for (size_t i = 0; i < all.size(); ++i) index[all[i].id] = i;
  const int32_t home = static_cast<int32_t>(Global(gv::HomeStation).Int());
  ASSERT_TRUE(index.count(home));
  EXPECT_EQ(all[index[home]].faction, 4);
  EXPECT_TRUE(all[index[home]].links.empty());  // home starts with no trade route
  EXPECT_LE(all.size(), 115u);
  // Drawing the map puts the galaxy's objects to sleep: every station made is one of the list,
  // none destroyed.
  size_t made = 0;
  for (int32_t id = 100001; id <= host_.LastId(); ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    if (in && !in->marked && in->object_index == oStation) ++made;
  }
  EXPECT_EQ(made, all.size());

  // Every kept station is reachable from home over the station network (stations within
  // linking range of each other), which is what routes are drawn along.
  const double range = On(galaxy_->id, iv::StationConnectRange).Real();
  auto reached = [&](int32_t without) {
    std::set<int32_t> seen{home};
    std::vector<int32_t> todo{home};
    while (!todo.empty()) {
      const GalaxyStationFacts& f = all[index[todo.back()]];
      todo.pop_back();
      for (const GalaxyStationFacts& o : all)
        if (o.id != without && std::hypot(o.x - f.x, o.y - f.y) < range && seen.insert(o.id).second)
          todo.push_back(o.id);
    }
    return seen.size();
  };
  EXPECT_EQ(reached(-1), all.size());

  // No station changed faction on the way, but home, which became the player's.
  for (const GalaxyStationFacts& f : all)
    if (f.id != home) { EXPECT_EQ(f.faction, On(f.id, iv::OriginalFactionIndex).Real()) << f.id; }

  // Routes: each stored on both stations, lower id first, within one faction and within range;
  // no two cross.
  const int routes = static_cast<int>(On(galaxy_->id, iv::RouteCount).Int());
  size_t links = 0;
  for (const GalaxyStationFacts& f : all) links += f.links.size();
  EXPECT_EQ(links, static_cast<size_t>(routes) * 2);
  std::vector<std::pair<const GalaxyStationFacts*, const GalaxyStationFacts*>> lanes;
  for (int r = 0; r < routes; ++r) {
    const int32_t lo = static_cast<int32_t>(On(galaxy_->id, iv::RouteSources)[r].Int());
    const int32_t hi = static_cast<int32_t>(On(galaxy_->id, iv::RouteDestinations)[r].Int());
    ASSERT_TRUE(index.count(lo) && index.count(hi)) << r;
    const GalaxyStationFacts &a = all[index[lo]], &b = all[index[hi]];
    EXPECT_LT(lo, hi);
    EXPECT_EQ(a.faction, b.faction);
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), range * 1.0001);
    EXPECT_NE(std::find(a.links.begin(), a.links.end(), hi), a.links.end());
    EXPECT_NE(std::find(b.links.begin(), b.links.end(), lo), b.links.end());
    lanes.push_back({&a, &b});
  }
  for (size_t w = 0; w < lanes.size(); ++w)
    for (size_t v = w + 1; v < lanes.size(); ++v)
      EXPECT_FALSE(GalaxyCross(*lanes[w].first, *lanes[w].second, *lanes[v].first, *lanes[v].second)) << w << " " << v;

  // Every enemy faction is present and has exactly one stronghold, its station farthest from home.
  for (int f = 0; f < 4; ++f) {
    int count = 0, strongholds = 0;
    const GalaxyStationFacts* farthest = nullptr;
    for (const GalaxyStationFacts& s : all) {
      if (s.faction != f) continue;
      ++count;
      strongholds += s.stronghold;
      const GalaxyStationFacts& h = all[index[home]];
      if (!farthest || std::hypot(s.x - h.x, s.y - h.y) > std::hypot(farthest->x - h.x, farthest->y - h.y))
        farthest = &s;
    }
    EXPECT_GT(count, 0) << "faction " << f;
    EXPECT_EQ(strongholds, 1) << "faction " << f;
    if (farthest) { EXPECT_TRUE(farthest->stronghold) << "faction " << f; }
  }

  // While the galaxy has more than its minimum, the only dead ends the culling left unprotected
  // are stations that link others to home.
  if (all.size() > 100)
    for (const GalaxyStationFacts& s : all)
      if (On(s.id, iv::CullingScore).Real() > 0 && s.links.size() == 1) { EXPECT_LT(reached(s.id), all.size() - 1) << s.id; }
}

// Fifty seeds in the soak, the first three in the short run.
INSTANTIATE_TEST_SUITE_P(Seeds, GalaxySeedTest, testing::Range(1u, 1u + SweepCount(50, 3)));

}  // namespace
