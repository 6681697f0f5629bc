// Station placement, the home station, strongholds and the culling of surplus stations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

class GalaxyStationsTest : public GalaxyTest {
 protected:
  bool Valid(double x, double y) { return OnGalaxy(qsl_Script_IsValidStationPosition, {x, y}).Real() > 0.5; }
  double Sep() { return On(galaxy_->id, iv::StationSeparation).Real(); }
  double Range() { return On(galaxy_->id, iv::StationConnectRange).Real(); }
};

TEST_F(GalaxyStationsTest, ASpotNeedsABlobAndRoomFromOtherStations) {
  MakeBlob(0, 0, 0, 4000000);
  MakeStation(0, 0, 0);
  EXPECT_TRUE(Valid(Sep(), 0));       // exactly the spacing away is allowed
  EXPECT_FALSE(Valid(Sep() - 1, 0));  // a little nearer is not
  EXPECT_FALSE(Valid(0, 4000000));    // on the blob's edge: not inside it
  EXPECT_FALSE(Valid(9000000, 0));    // beyond every blob
}

TEST_F(GalaxyStationsTest, OutsideEveryCoreTheBlobsMaskDecides) {
  // Half the radius is the core; the mask (the glow the sprite draws) reaches as far, so a spot
  // past the core lies outside the mask too.
  MakeBlob(0, 0, 0, 4000000);
  EXPECT_TRUE(Valid(1999999, 0));
  EXPECT_FALSE(Valid(2100000, 0));
  // Inside one blob's radius and another's core needs no mask test.
  MakeBlob(5000000, 0, 1, 4000000);
  EXPECT_TRUE(Valid(3500000, 0));
}

TEST_F(GalaxyStationsTest, PlacementFillsEveryRegionAndEnds) {
  Seed(7);
  On(galaxy_->id, iv::BlobHue)[0] = 10;
  On(galaxy_->id, iv::BlobHue)[1] = 20;
  On(galaxy_->id, iv::BlobSaturation)[0] = 200;
  On(galaxy_->id, iv::BlobSaturation)[1] = 200;
  On(galaxy_->id, iv::RegionSeparation) = 2400000;
  On(galaxy_->id, iv::CurrentBlobFaction) = 0;
  // Generation starts the galaxy's extent at nothing before its first region.
  On(galaxy_->id, iv::GalaxyRadius) = 0;
  Value first = OnGalaxy(qsl_Script_CreateRegion, {0, 0, 0, 3, 0, 1});
  On(galaxy_->id, iv::CurrentBlobFaction) = 1;
  OnGalaxy(qsl_Script_CreateRegion, {20000000, 0, 90, 3, 1, 0});
  OnGalaxy(qsl_Script_PlaceStations);
  const std::vector<int32_t> stations = StationList();
  ASSERT_GT(stations.size(), 10u);
  std::set<int> factions;
  for (size_t i = 0; i < stations.size(); ++i) {
    const Value s = stations[i];
    factions.insert(static_cast<int>(On(s, iv::FactionIndex).Int()));
    EXPECT_EQ(On(s, iv::FactionIndex).Real(), On(s, iv::OriginalFactionIndex).Real());
    // Every station takes the faction of the nearest blob.
    const Value nearest = Run(qsl_Script_NearestInstance, {On(s, bv::x), On(s, bv::y), oBlob, oNoone});
    EXPECT_EQ(On(s, iv::FactionIndex).Real(), On(nearest, iv::FactionIndex).Real());
    // A grown station's factor is the square of its distance from that blob's centre over the
    // blob's radius, unclamped.
    if (i >= 2) {
      const double bx = On(s, bv::x).Real() - On(nearest, bv::x).Real();
      const double by = On(s, bv::y).Real() - On(nearest, bv::y).Real();
      const double radius = On(nearest, iv::Radius).Real();
      EXPECT_NEAR(On(s, iv::BlobDistanceFactor).Real(), (bx * bx + by * by) / (radius * radius), 1e-9) << i;
    }
    for (size_t j = 0; j < i; ++j) {
      const Value t = stations[j];
      const double dx = On(s, bv::x).Real() - On(t, bv::x).Real(), dy = On(s, bv::y).Real() - On(t, bv::y).Real();
      // Seeds stand on their blobs whatever is near; grown stations keep the spacing (within
      // the single-precision positions of the room).
      if (i >= 2) { EXPECT_GE(std::sqrt(dx * dx + dy * dy), Sep() * 0.999); }
    }
  }
  EXPECT_EQ(factions, (std::set<int>{0, 1}));
  // The first two stations are the regions' seeds (the newer region first), each on its region's
  // first blob, with factor 0.
  EXPECT_EQ(On(stations[1], bv::x).Real(), On(On(first, iv::Blob)[0], bv::x).Real());
  EXPECT_EQ(On(stations[1], bv::y).Real(), On(On(first, iv::Blob)[0], bv::y).Real());
  EXPECT_EQ(On(stations[0], iv::BlobDistanceFactor).Real(), 0);
  EXPECT_EQ(On(stations[1], iv::BlobDistanceFactor).Real(), 0);
}

TEST_F(GalaxyStationsTest, AStationOutsideTheEnemyFactionsIsReported) {
  CInstance* region = Spawn(oRegion);
  CInstance* blob = MakeBlob(0, 0, 7, 1000);  // too small for a grown station
  On(region->id, iv::Blob)[0] = blob->id;
  OnGalaxy(qsl_Script_PlaceStations);
  ASSERT_EQ(StationList().size(), 1u);
  EXPECT_EQ(On(StationList()[0], iv::FactionIndex).Real(), 7);
  EXPECT_NE(LastScriptLine().find("Trying to assign a station faction 7 but global.EnemyFactionCount is 4"),
            std::string::npos)
      << LastScriptLine();
}

TEST_F(GalaxyStationsTest, TheHomeStationIsNearestTheCentreOfAllStations) {
  MakeStation(0, 0, 0);
  CInstance* middle = MakeStation(100, 0, 1);
  MakeStation(1000, 0, 2);
  Run(qsl_Script_SelectHomeStation);
  EXPECT_EQ(Global(gv::HomeStation).Real(), middle->id);
}

TEST_F(GalaxyStationsTest, NoStationsMeansNoHomeAndANotice) {
  Run(qsl_Script_SelectHomeStation);
  EXPECT_EQ(Global(gv::HomeStation).Real(), oNoone);
  const std::vector<std::string>& lines = host_.MainLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("The galaxy holds no station, so there is no home station") != std::string::npos;
  }));
}

TEST_F(GalaxyStationsTest, EachFactionsStrongholdIsItsStationFarthestFromHome) {
  CInstance* home = MakeStation(0, 0, 4);
  Global(gv::HomeStation) = home->id;
  CInstance* g1 = MakeStation(100, 0, 0);
  CInstance* g2 = MakeStation(300, 0, 0);
  CInstance* g3 = MakeStation(-300, 0, 0);  // as far as g2 but later in the list
  CInstance* foundry = MakeStation(10, 0, 1);  // the only one: a stronghold even next to home
  CInstance* offworld = MakeStation(50, 50, 2);
  CInstance* sovereign = MakeStation(0, 70, 3);
  Run(qsl_Script_PlaceStrongholds);
  EXPECT_TRUE(On(g2->id, iv::Stronghold).Real() > 0.5);
  EXPECT_FALSE(On(g1->id, iv::Stronghold).Real() > 0.5);
  EXPECT_FALSE(On(g3->id, iv::Stronghold).Real() > 0.5);
  EXPECT_EQ(On(g2->id, iv::Name).Text(), "The Glitchers Stronghold");
  EXPECT_EQ(On(foundry->id, iv::Name).Text(), "The Foundry Stronghold");
  EXPECT_EQ(On(offworld->id, iv::Name).Text(), "The Offworld Security Stronghold");
  EXPECT_EQ(On(sovereign->id, iv::Name).Text(), "The Sovereign Stronghold");
}

TEST_F(GalaxyStationsTest, AFactionWithoutStationsGetsNoStrongholdAndAReport) {
  CInstance* home = MakeStation(0, 0, 4);
  Global(gv::HomeStation) = home->id;
  CInstance* a = MakeStation(100, 0, 0);
  MakeStation(100, 0, 1);
  MakeStation(100, 0, 3);
  Run(qsl_Script_PlaceStrongholds);
  EXPECT_TRUE(On(a->id, iv::Stronghold).Real() > 0.5);
  EXPECT_NE(LastScriptLine().find("No stations found for faction index 2"), std::string::npos) << LastScriptLine();
}

TEST_F(GalaxyStationsTest, NearbyCullableStationsAreStrictlyWithinRangeAndUnmarked) {
  CInstance* centre = MakeStation(0, 0, 0);
  CInstance* atRange = MakeStation(Range(), 0, 0);
  CInstance* justIn = MakeStation(Range() - 1, 0, 0);
  CInstance* queued = MakeStation(10, 0, 0);
  CInstance* visited = MakeStation(0, 10, 0);
  On(queued->id, iv::CullingQueued) = 1;
  On(visited->id, iv::CullingVisited) = 1;
  Value list = ds_list_create();
  ds_list_add(list, 999);  // emptied first
  Run(qsl_Script_NearbyCullableStations, {centre->id, list});
  ASSERT_EQ(ds_list_size(list).Real(), 1);
  EXPECT_EQ(ds_list_find_value(list, 0).Real(), justIn->id);
  (void)atRange;
  ds_list_destroy(list);
}

TEST_F(GalaxyStationsTest, TheBlobFactionStopsAtTheLastEnemyFaction) {
  On(galaxy_->id, iv::CurrentBlobFaction) = 3;
  On(galaxy_->id, iv::BlobsOfThisFaction) = 5;
  On(galaxy_->id, iv::FactionsNowInThisRegion) = 1;
  OnGalaxy(qsl_Script_IncreaseBlobFactionIfPossible);
  EXPECT_EQ(On(galaxy_->id, iv::CurrentBlobFaction).Real(), 3);
  EXPECT_EQ(On(galaxy_->id, iv::BlobsOfThisFaction).Real(), 5);
  EXPECT_EQ(On(galaxy_->id, iv::FactionsNowInThisRegion).Real(), 2);
  On(galaxy_->id, iv::CurrentBlobFaction) = 1;
  OnGalaxy(qsl_Script_IncreaseBlobFactionIfPossible);
  EXPECT_EQ(On(galaxy_->id, iv::CurrentBlobFaction).Real(), 2);
  EXPECT_EQ(On(galaxy_->id, iv::BlobsOfThisFaction).Real(), 0);
}

TEST_F(GalaxyStationsTest, IsolatedStationsBecomeIndependent) {
  CInstance* alone = MakeStation(0, 0, 2);
  CInstance* a = MakeStation(10, 0, 2);
  CInstance* b = MakeStation(20, 0, 2);
  Run(qsl_Script_CreateTradeRouteBetween, {a->id, b->id});
  Run(qsl_Script_MakeIsolatedStationsNeutral);
  EXPECT_EQ(On(alone->id, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(On(a->id, iv::FactionIndex).Real(), 2);
}

// Culling: a chain of stations along x, spaced well inside the linking range.
class GalaxyCullingTest : public GalaxyStationsTest {
 protected:
  CInstance* Chain(double x0, int n, int faction, double step = 500000) {
    CInstance* first = nullptr;
    for (int i = 0; i < n; ++i) {
      CInstance* s = MakeStation(x0 + i * step, 0, faction);
      On(s->id, iv::BlobDistanceFactor) = i * 0.01;
      if (!first) first = s;
    }
    return first;
  }
  int Alive() { return static_cast<int>(Live(oStation).size()); }

  // Home, then the first `count` stations of the line CullingNeverCutsStationsOffFromHome describes,
  // with room for all but one of them beside home: the culling takes the dead end E alone.
  void ExpectTheDeadEndCulled(size_t count) {
    const double step = 600000;
    struct Placed {
      double x;
      int faction;
      double factor;
    };
    const Placed line[] = {{step, 1, 0.1},      {2 * step, 2, 0.2},  {3 * step, 1, 0.3}, {-step, 1, 0.4},
                           {-2 * step, 1, 0.5}, {-3 * step, 2, 0.6}, {-4 * step, 2, 0.7}};
    On(galaxy_->id, iv::MaxStations) = static_cast<double>(count);
    CInstance* home = MakeStation(0, 0, 0);
    std::vector<CInstance*> made;
    for (size_t i = 0; i < count; ++i) {
      made.push_back(MakeStation(line[i].x, 0, line[i].faction));
      On(made.back()->id, iv::BlobDistanceFactor) = line[i].factor;
    }
    Run(qsl_Script_CullExcessStations, {home->id});
    EXPECT_EQ(Alive(), static_cast<int>(count));
    EXPECT_FALSE(made[2]->IsLive()) << "the dead end E";
    for (CInstance* s : made)
      if (s != made[2]) { EXPECT_TRUE(s->IsLive()) << s->x; }
  }
};

TEST_F(GalaxyCullingTest, WithinTheKeepNothingIsCulledNotEvenTheUnreachable) {
  On(galaxy_->id, iv::MaxStations) = 10;
  CInstance* home = Chain(0, 4, 0);
  MakeStation(9e7, 0, 1);  // unreachable
  Run(qsl_Script_CullExcessStations, {home->id});
  EXPECT_EQ(Alive(), 5);
  // The home station's path list is freed when nothing is culled.
  EXPECT_EQ(On(home->id, iv::PathFromHome).Real(), -1);
}

TEST_F(GalaxyCullingTest, UnreachableStationsGoOnTopOfTheSurplus) {
  On(galaxy_->id, iv::MaxStations) = 8;
  CInstance* home = Chain(0, 3, 0);
  Chain(1.5e6, 9, 1);  // reachable: the chain goes on in faction 1, which has the most to lose
  CInstance* far1 = MakeStation(9e7, 0, 2);
  CInstance* far2 = MakeStation(9e7 + 500000, 0, 3);
  // 14 stations, keep 8: a surplus of 6, counted before the two unreachable ones go.
  Run(qsl_Script_CullExcessStations, {home->id});
  EXPECT_FALSE(far1->IsLive());
  EXPECT_FALSE(far2->IsLive());
  EXPECT_EQ(Alive(), 6);
  EXPECT_TRUE(home->IsLive());
  EXPECT_EQ(StationList().size(), 6u);
}

TEST_F(GalaxyCullingTest, PathsFromHomeToEveryFactionAreProtected) {
  On(galaxy_->id, iv::MaxStations) = 6;
  CInstance* home = Chain(0, 6, 0);
  CInstance* otherEnd = Chain(3000000, 1, 1);  // reached only through the whole chain
  Run(qsl_Script_CullExcessStations, {home->id});
  EXPECT_TRUE(home->IsLive());
  EXPECT_TRUE(otherEnd->IsLive());
  EXPECT_EQ(Alive(), 6);
  // Whatever survived, no path list is left behind.
  for (CInstance* s : Live(oStation)) {
    const Value path = On(s->id, iv::PathFromHome);
    EXPECT_TRUE(path.Real() < 0 || ds_exists(path, ds_type_list).Real() < 0.5);
  }
}

// Stations on a line 600,000 apart (neighbours only next to each other), visited best first in
// the order of their distance factors: P and G1 right of home, then E beyond G1, then A, B, C, D
// to the left. P and G1 are the first of their factions (protected), E neighbours G1 (score 1),
// and faction 1 has the most stations. Its highest score is B, which alone links C and D to home:
// taking it, or A behind it, would leave them cut off, so the culling takes the dead end E.
TEST_F(GalaxyCullingTest, CullingNeverCutsStationsOffFromHome) { ExpectTheDeadEndCulled(7); }

// The same line without D: B alone links C, one station, to home, and taking it would cut C off
// as surely as two would be; the dead end E goes instead.
TEST_F(GalaxyCullingTest, CullingNeverCutsOffEvenOneStation) { ExpectTheDeadEndCulled(6); }

// Stations on a line 600,000 apart, home in the middle. Faction 1 has the most stations and every
// one of them links the stations beyond it to home, so another faction gives one instead: the
// largest of the others that has a dead end to lose, even when that is home's own faction 0.
TEST_F(GalaxyCullingTest, WhenTheLargestFactionCannotLoseAStationTheLargestOfTheOthersDoes) {
  const double step = 600000;
  struct Row {
    const char* what;
    std::vector<int> right;  // factions from home outwards to the right; the last is a dead end
    std::vector<int> left;   // the same to the left
    size_t culledRight;      // index into `right` of the one culled, or SIZE_MAX for left's end
  } rows[] = {
      // Faction 0 is the only one left with a station that can go.
      {"faction 0 alone", {1, 1, 1, 0}, {}, 3},
      // Faction 2 (three stations) before faction 0 (two with home), each with a dead end.
      {"faction 2 before faction 0", {1, 1, 1, 1, 2, 2, 2}, {0}, 6},
  };
  for (const Row& row : rows) {
    for (CInstance* s : Live(oStation)) Kill(s);
    SetEnemyFactions(3);
    CInstance* home = MakeStation(0, 0, 0);
    std::vector<CInstance*> right, left;
    double factor = 0.1;
    for (size_t i = 0; i < row.right.size(); ++i, factor += 0.1) {
      right.push_back(MakeStation((i + 1) * step, 0, row.right[i]));
      On(right.back()->id, iv::BlobDistanceFactor) = factor;
    }
    for (size_t i = 0; i < row.left.size(); ++i, factor += 0.1) {
      left.push_back(MakeStation(-(static_cast<double>(i) + 1) * step, 0, row.left[i]));
      On(left.back()->id, iv::BlobDistanceFactor) = factor;
    }
    const int made = Alive();
    On(galaxy_->id, iv::MaxStations) = made - 1;
    Run(qsl_Script_CullExcessStations, {home->id});
    EXPECT_EQ(Alive(), made - 1) << row.what;
    EXPECT_TRUE(home->IsLive()) << row.what;
    for (size_t i = 0; i < right.size(); ++i) EXPECT_EQ(right[i]->IsLive(), i != row.culledRight) << row.what << " right " << i;
    for (size_t i = 0; i < left.size(); ++i) EXPECT_TRUE(left[i]->IsLive()) << row.what << " left " << i;
  }
}

TEST_F(GalaxyCullingTest, AFactionLeftWithoutStationsIsReported) {
  On(galaxy_->id, iv::MaxStations) = 3;
  CInstance* home = Chain(0, 3, 0);
  MakeStation(9e7, 0, 2);  // faction 2's only station is unreachable
  Run(qsl_Script_CullExcessStations, {home->id});
  const std::vector<std::string>& lines = host_.ScriptLines();
  for (int f : {1, 2, 3}) {
    const std::string report = "Failed to generate and connected stations for faction " + std::to_string(f) + " ";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(report) != std::string::npos; }))
        << f;
  }
  // The surplus of one was counted before the unreachable station went: one of the chain goes too.
  EXPECT_EQ(Alive(), 2);
  EXPECT_TRUE(home->IsLive());
}

}  // namespace
