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

#include "game/generated/awaited_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

struct StationFacts {
  int32_t id;
  double x, y;
  int faction;
  bool stronghold;
  std::vector<int32_t> links;
};

// Seed 1's galaxy, one cell per million pixels: stations by faction digit, strongholds as
// G F O S (Glitchers, Foundry, Offworld Security, Sovereign), H the home station, '*' a nebula
// blob's centre where no station is.
std::string Golden() {
  return "...........1F\n"
         "..........111\n"
         ".....O2..111.\n"
         ".....22..11..\n"
         "....222.11...\n"
         "...2222111...\n"
         "....22H11....\n"
         "..22222......\n"
         "...222.......\n"
         ".33332..00...\n"
         ".333300000...\n"
         "3333300000G..\n"
         "S33..0.0.0...\n";
}

class GalaxyGenerationTest : public GalaxyTest {
 protected:
  std::vector<StationFacts> Stations() {
    std::vector<StationFacts> all;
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
    for (CInstance* b : Live(oBlob)) widen(b->x, b->y);
    for (const StationFacts& s : Stations()) widen(s.x, s.y);
    const int w = static_cast<int>((maxX - minX) / cell) + 1, h = static_cast<int>((maxY - minY) / cell) + 1;
    std::vector<std::string> rows(h, std::string(w, '.'));
    auto at = [&](double x, double y) -> char& {
      return rows[static_cast<int>((y - minY) / cell)][static_cast<int>((x - minX) / cell)];
    };
    for (CInstance* b : Live(oBlob)) at(b->x, b->y) = '*';
    // Ordinary stations first, then strongholds and home over them where they share a cell.
    const char strongholds[] = "GFOS";
    const int32_t home = static_cast<int32_t>(Global(gv::HomeStation).Int());
    for (int pass = 0; pass < 3; ++pass)
      for (const StationFacts& s : Stations()) {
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
  EXPECT_EQ(picture, Golden());
  EXPECT_EQ(stations, 110u);
  EXPECT_EQ(routes, 204);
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
  EXPECT_EQ(Live(oStation).size(), stations);
  EXPECT_EQ(Live(oRegion).size(), 4u);
}

// Segments crossing within the middle 80 % of both, as the crossing pass tests them.
bool Cross(const StationFacts& a, const StationFacts& b, const StationFacts& c, const StationFacts& d) {
  const double den = (d.y - c.y) * (b.x - a.x) - (d.x - c.x) * (b.y - a.y);
  if (std::fabs(den) <= 1e-11) return false;
  const double t = ((d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x)) / den;
  const double u = ((b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x)) / den;
  return t >= 0.1 && t <= 0.9 && u >= 0.1 && u <= 0.9;
}

class GalaxySeedTest : public GalaxyGenerationTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(GalaxySeedTest, EveryGalaxyKeepsItsInvariants) {
  Generate(GetParam());
  const std::vector<StationFacts> all = Stations();
  std::map<int32_t, size_t> index;
  for (size_t i = 0; i < all.size(); ++i) index[all[i].id] = i;
  const int32_t home = static_cast<int32_t>(Global(gv::HomeStation).Int());
  ASSERT_TRUE(index.count(home));
  EXPECT_EQ(all[index[home]].faction, 4);
  EXPECT_TRUE(all[index[home]].links.empty());  // home starts with no trade route
  EXPECT_LE(all.size(), 115u);
  EXPECT_EQ(Live(oStation).size(), all.size());

  // Every kept station is reachable from home over the station network (stations within
  // linking range of each other), which is what routes are drawn along.
  const double range = On(galaxy_->id, iv::StationConnectRange).Real();
  auto reached = [&](int32_t without) {
    std::set<int32_t> seen{home};
    std::vector<int32_t> todo{home};
    while (!todo.empty()) {
      const StationFacts& f = all[index[todo.back()]];
      todo.pop_back();
      for (const StationFacts& o : all)
        if (o.id != without && std::hypot(o.x - f.x, o.y - f.y) < range && seen.insert(o.id).second)
          todo.push_back(o.id);
    }
    return seen.size();
  };
  EXPECT_EQ(reached(-1), all.size());

  // Routes: each stored on both stations, lower id first, within one faction and within range;
  // no two cross.
  const int routes = static_cast<int>(On(galaxy_->id, iv::RouteCount).Int());
  size_t links = 0;
  for (const StationFacts& f : all) links += f.links.size();
  EXPECT_EQ(links, static_cast<size_t>(routes) * 2);
  std::vector<std::pair<const StationFacts*, const StationFacts*>> lanes;
  for (int r = 0; r < routes; ++r) {
    const int32_t lo = static_cast<int32_t>(On(galaxy_->id, iv::RouteSources)[r].Int());
    const int32_t hi = static_cast<int32_t>(On(galaxy_->id, iv::RouteDestinations)[r].Int());
    ASSERT_TRUE(index.count(lo) && index.count(hi)) << r;
    const StationFacts &a = all[index[lo]], &b = all[index[hi]];
    EXPECT_LT(lo, hi);
    EXPECT_EQ(a.faction, b.faction);
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), range * 1.0001);
    EXPECT_NE(std::find(a.links.begin(), a.links.end(), hi), a.links.end());
    EXPECT_NE(std::find(b.links.begin(), b.links.end(), lo), b.links.end());
    lanes.push_back({&a, &b});
  }
  for (size_t w = 0; w < lanes.size(); ++w)
    for (size_t v = w + 1; v < lanes.size(); ++v)
      EXPECT_FALSE(Cross(*lanes[w].first, *lanes[w].second, *lanes[v].first, *lanes[v].second)) << w << " " << v;

  // Every enemy faction is present and has exactly one stronghold, its station farthest from home.
  for (int f = 0; f < 4; ++f) {
    int count = 0, strongholds = 0;
    const StationFacts* farthest = nullptr;
    for (const StationFacts& s : all) {
      if (s.faction != f) continue;
      ++count;
      strongholds += s.stronghold;
      const StationFacts& h = all[index[home]];
      if (!farthest || std::hypot(s.x - h.x, s.y - h.y) > std::hypot(farthest->x - h.x, farthest->y - h.y))
        farthest = &s;
    }
    EXPECT_GT(count, 0) << "faction " << f;
    EXPECT_EQ(strongholds, 1) << "faction " << f;
    if (farthest) EXPECT_TRUE(farthest->stronghold) << "faction " << f;
  }

  // While the galaxy has more than its minimum, the only dead ends the culling left unprotected
  // are stations that link others to home.
  if (all.size() > 100)
    for (const StationFacts& s : all)
      if (On(s.id, iv::CullingScore).Real() > 0 && s.links.size() == 1) EXPECT_LT(reached(s.id), all.size() - 1) << s.id;
}

INSTANTIATE_TEST_SUITE_P(FiftySeeds, GalaxySeedTest, testing::Range(1u, 51u));

}  // namespace
