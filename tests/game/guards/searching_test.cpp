// Choosing the next module of a search: through a doorway the guard stands at (a square reach of 48
// round a room's doorway 96 pixels out, 32 round a corridor's 32 out), in the hunted direction
// (rounded to the nearest side and used once), or the next module of the list from a random start,
// panicking when none has a free spot. The module the guard came from is never chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "value/random.h"

using namespace game;

namespace {

class SearchingTest : public EngagedTest {
 protected:
  void SetUp() override { Square(); }
  // A searching guard in module [0][1], offset from its centre.
  CInstance* In01(double foreOffset, double starboardOffset) {
    CInstance* m = squareModules_[0][1];
    CInstance* g =
        Guard(square_, On(m->id, iv::Fore).Real() + foreOffset, On(m->id, iv::Starboard).Real() + starboardOffset);
    On(g->id, iv::State) = "Searching";
    On(g->id, iv::NewState) = "Searching";
    On(g->id, iv::CurrentModule) = m->id;
    On(g->id, iv::PreviousModule) = oNoone;
    return g;
  }
  // The module the guard's path ends in, or oNoone without a path.
  double Heading(CInstance* g) {
    Value path = On(g->id, iv::MyPath);
    if (!(Value(path_exists(path)).Real() > 0.5)) return oNoone;
    auto points = PathPoints(path);
    return Run(qsl_Script_ModuleAt, {points.back().first, points.back().second, square_->id}).Real();
  }
  double Id(int r, int c) const { return squareModules_[r][c]->id; }
};

TEST_F(SearchingTest, ADoorwayIsInReachWithinASquareRoundItsPoint) {
  const struct {
    const char* what;
    double starboardOffset;
    bool corridor, portWall;
    bool rushes;
  } cases[] = {
      {"room, 100 to port", -100, false, true, true},
      {"room, 48 to port: the reach's inner edge", -48, false, true, true},
      {"room, 47 to port", -47, false, true, false},
      {"room, 144 to port", -144, false, true, true},
      {"corridor, 100 to port", -100, true, true, false},
      {"room side with a doorway but no wall", -100, false, false, false},
      {"corridor side needs only the doorway", -40, true, false, true},
  };
  for (const auto& c : cases) {
    On(squareModules_[0][1]->id, iv::Corridor) = c.corridor;
    On(squareModules_[0][1]->id, iv::PortWall) = c.portWall;
    CInstance* g = In01(0, c.starboardOffset);
    EXPECT_EQ(Run(qsl_Script_SearchNearDoorway, {}, g).Real(), c.rushes ? 1 : 0) << c.what;
    EXPECT_EQ(Heading(g), c.rushes ? Id(0, 0) : oNoone) << c.what;
    On(g->id, iv::Parent) = g->id;
  }
}

TEST_F(SearchingTest, NoDoorwaySearchLeadsBackIntoThePreviousModuleOrFromNowhere) {
  CInstance* g = In01(0, -100);
  On(g->id, iv::PreviousModule) = Id(0, 0);
  EXPECT_EQ(Run(qsl_Script_SearchNearDoorway, {}, g).Real(), 0);
  EXPECT_EQ(Heading(g), oNoone);
  On(g->id, iv::CurrentModule) = oNoone;
  On(g->id, iv::PreviousModule) = oNoone;
  EXPECT_EQ(Run(qsl_Script_SearchNearDoorway, {}, g).Real(), 0);
}

TEST_F(SearchingTest, TheHuntedDirectionRoundsToTheNearestSideAndIsUsedOnce) {
  const struct {
    double direction;
    int row, column;  // -1 for no rush
  } cases[] = {
      {44, 1, 1},    {46, 0, 0},   {350, 1, 1},   {315, 1, 1},
      {90, 0, 0},    {-1, -1, -1}, {180, -1, -1},  // aft of row 0 is outside the ship
      {270, -1, -1},                               // starboard of column 1 is outside the ship
  };
  for (const auto& c : cases) {
    CInstance* g = In01(0, 0);
    On(g->id, iv::DirectionToHunt) = c.direction;
    const bool rushes = c.row >= 0;
    EXPECT_EQ(Run(qsl_Script_SearchPlayersMovementDirection, {}, g).Real(), rushes ? 1 : 0) << c.direction;
    EXPECT_EQ(Heading(g), rushes ? Id(c.row, c.column) : oNoone) << c.direction;
    EXPECT_EQ(On(g->id, iv::DirectionToHunt).Real(), -1) << c.direction;
    On(g->id, iv::Parent) = g->id;
  }
}

TEST_F(SearchingTest, TheHuntedDirectionNeverLeadsBackOrThroughAWall) {
  CInstance* g = In01(0, 0);
  On(g->id, iv::PreviousModule) = Id(0, 0);
  On(g->id, iv::DirectionToHunt) = 90;
  EXPECT_EQ(Run(qsl_Script_SearchPlayersMovementDirection, {}, g).Real(), 0);
  EXPECT_EQ(Heading(g), oNoone);
  On(squareModules_[0][1]->id, iv::ForeDoorway) = 0;
  On(g->id, iv::DirectionToHunt) = 0;
  EXPECT_EQ(Run(qsl_Script_SearchPlayersMovementDirection, {}, g).Real(), 0);
  EXPECT_EQ(On(g->id, iv::DirectionToHunt).Real(), -1);
}

TEST_F(SearchingTest, AnEmptyListOrOneWithoutAFreeSpotPanics) {
  CInstance* g = In01(0, 0);
  On(g->id, iv::SearchModulesCount) = 0;
  Run(qsl_Script_SearchNewModuleOrPanic, {}, g);
  EXPECT_EQ(On(g->id, iv::NewState).Text(), "Panicking");
  // Modules whose centre and spots round it lie outside the ship have no free spot.
  CInstance* g2 = In01(0, 0);
  for (int i = 0; i < 3; ++i) {
    CInstance* nowhere = Make(oStandardModule);
    On(nowhere->id, iv::Fore) = -500 - 300 * i;
    On(nowhere->id, iv::Starboard) = -500;
    On(g2->id, iv::SearchModules)[i] = nowhere->id;
  }
  On(g2->id, iv::SearchModulesCount) = 3;
  Run(qsl_Script_SearchNewModuleOrPanic, {}, g2);
  EXPECT_EQ(On(g2->id, iv::NewState).Text(), "Panicking");
}

TEST_F(SearchingTest, TheListIsTriedRoundFromAnyStartUntilAModuleHasAFreeSpot) {
  CInstance* nowhere = Make(oStandardModule);
  On(nowhere->id, iv::Fore) = -800;
  On(nowhere->id, iv::Starboard) = -800;
  for (int run = 0; run < 12; ++run) {
    CInstance* g = In01(0, 0);
    On(g->id, iv::SearchModules)[0] = nowhere->id;
    On(g->id, iv::SearchModules)[1] = nowhere->id;
    On(g->id, iv::SearchModules)[2] = Id(1, 1);
    On(g->id, iv::SearchModulesCount) = 3;
    Run(qsl_Script_SearchNewModuleOrPanic, {}, g);
    EXPECT_EQ(On(g->id, iv::NewState).Text(), "Searching") << run;
    EXPECT_EQ(Heading(g), Id(1, 1)) << run;
    On(g->id, iv::Parent) = g->id;
  }
}

// The list is tried from a random start, each entry once, wrapping round. With the random source
// seeded the same before each search, the module rushed to first shows the start; an entry with no
// free spot in its place must send the guard to the next entry, then the one after it, and with
// all three without a free spot the guard panics. Every start is seen over the seeds, 2 among them
// (tried 2, 0, 1).
TEST_F(SearchingTest, TheListIsTriedInOrderFromTheRandomStartWrappingRound) {
  CInstance* nowhere = Make(oStandardModule);
  On(nowhere->id, iv::Fore) = -800;
  On(nowhere->id, iv::Starboard) = -800;
  const double modules[3] = {Id(0, 0), Id(1, 1), Id(1, 0)};
  std::set<int> starts;
  for (int32_t seed = 1; seed <= 40 && starts.size() < 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    bool spotless[3] = {false, false, false};
    const auto search = [&] {
      CInstance* g = In01(0, 0);
      for (int i = 0; i < 3; ++i)
        On(g->id, iv::SearchModules)[i] = spotless[i] ? Value(nowhere->id) : Value(modules[i]);
      On(g->id, iv::SearchModulesCount) = 3;
      Random_SetSeed(seed);
      Run(qsl_Script_SearchNewModuleOrPanic, {}, g);
      return g;
    };
    CInstance* g = search();
    int start = -1;
    for (int i = 0; i < 3; ++i)
      if (Heading(g) == modules[i]) start = i;
    ASSERT_GE(start, 0);
    starts.insert(start);
    On(g->id, iv::Parent) = g->id;
    for (int n = 1; n < 3; ++n) {
      spotless[(start + n - 1) % 3] = true;
      g = search();
      EXPECT_EQ(On(g->id, iv::NewState).Text(), "Searching");
      EXPECT_EQ(Heading(g), modules[(start + n) % 3]) << "start " << start << ", " << n << " without a spot";
      On(g->id, iv::Parent) = g->id;
    }
    spotless[(start + 2) % 3] = true;
    g = search();
    EXPECT_EQ(On(g->id, iv::NewState).Text(), "Panicking");
    On(g->id, iv::Parent) = g->id;
  }
  EXPECT_EQ(starts.size(), 3u);
}

}  // namespace
