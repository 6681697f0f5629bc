// The search frame by frame on the three modules in a row of the open ship: a guard that arrived in
// the middle module from the first follows the player through the doorway it stands at, else in
// his direction unless that leads back, else looks round and goes on; it never goes back into the
// module it came from, so at the dead end it panics after one look-round. It ignores the panic
// signal and answers a responding signal.
#include <gtest/gtest.h>

#include <cmath>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class SearchingStateTest : public EngagedTest {
 protected:
  void SetUp() override {
    for (CInstance* m : openModules_) {
      for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(m->id, s) = 1;
      On(m->id, iv::Corridor) = 0;
    }
  }
  // A guard that arrived in the middle module from the first and is about to search.
  CInstance* Arrived(double fore, double starboard, double hunt) {
    CInstance* g = Guard(open_, fore, starboard, 0);
    On(g->id, iv::PreviousState) = "Responding";
    On(g->id, iv::State) = "Searching";
    On(g->id, iv::NewState) = "Searching";
    On(g->id, iv::CurrentModule) = openModules_[1]->id;
    On(g->id, iv::PreviousModule) = openModules_[0]->id;
    On(g->id, iv::Arrived) = 1;
    On(g->id, iv::DirectionToHunt) = hunt;
    return g;
  }
  int Module(CInstance* g) const { return static_cast<int>(std::floor(On(g->id, iv::Fore).Real() / 256)); }
};

TEST_F(SearchingStateTest, FromTheMiddleModuleTheSearchGoesOnToTheDeadEndAndPanicsThere) {
  // The player went aft, into the module the guard came from: it does not follow.
  CInstance* g = Arrived(384, 128, 180);
  int entered2 = 0, stopped = 0, panicked = 0;
  for (int f = 1; f <= 60 * 10 && !panicked; ++f) {
    Frame({g});
    ASSERT_GE(Module(g), 1) << "went back at frame " << f;
    if (f == 1) {
      EXPECT_EQ(On(g->id, iv::DirectionToHunt).Real(), -1);
      // One way on: it leaves at once, in its first frame.
      EXPECT_TRUE(Value(path_exists(Value(On(g->id, iv::MyPath)))).Real() > 0.5);
    }
    if (!entered2 && Module(g) == 2) entered2 = f;
    if (entered2 && !stopped && !(Value(path_exists(Value(On(g->id, iv::MyPath)))).Real() > 0.5)) stopped = f;
    if (State(g) == "Panicking") panicked = f;
    if (!panicked) {
      ASSERT_EQ(State(g), "Searching") << f;
    }
  }
  ASSERT_GT(entered2, 0);
  ASSERT_GT(stopped, entered2);
  ASSERT_GT(panicked, stopped);
  EXPECT_EQ(On(g->id, iv::SearchModulesCount).Real(), 0);
  // One look-round of 0.8 to 1.1 seconds in the dead end, then nothing left to search.
  const double look = (panicked - stopped) / 60.0;
  EXPECT_GE(look, 0.8);
  EXPECT_LE(look, 1.1 + 2.0 / 60);
  EXPECT_NEAR(look, On(g->id, iv::SearchRoomDirectionSeconds).Real(), 2.0 / 60);
}

TEST_F(SearchingStateTest, AModuleThatLeadsOnOneWayOnlyIsPassedThroughWithoutStopping) {
  // From the first module the only way on is the middle one, and from the middle (coming from the
  // first) only the last: the guard runs straight through the middle module.
  CInstance* g = Arrived(128, 128, -1);
  On(g->id, iv::CurrentModule) = openModules_[0]->id;
  On(g->id, iv::PreviousModule) = oNoone;
  int inMiddle = 0;
  for (int f = 1; f <= 60 * 6 && Module(g) < 2; ++f) {
    Frame({g});
    ASSERT_EQ(State(g), "Searching") << f;
    if (Module(g) == 1) {
      ++inMiddle;
      ASSERT_TRUE(Value(path_exists(Value(On(g->id, iv::MyPath)))).Real() > 0.5) << "stopped in the middle at " << f;
    }
  }
  EXPECT_GT(inMiddle, 0);
  EXPECT_EQ(Module(g), 2);
}

TEST_F(SearchingStateTest, AGuardAtADoorwayFollowsThroughItBeforeTheHuntedDirection) {
  // 100 pixels fore of the middle module's centre: in reach of its fore doorway.
  CInstance* g = Arrived(484, 128, 90);
  Frame({g});
  EXPECT_EQ(On(g->id, iv::DirectionToHunt).Real(), 90);  // not looked at
  auto points = PathPoints(On(g->id, iv::MyPath));
  ASSERT_FALSE(points.empty());
  EXPECT_GE(points.back().first, 512);
}

TEST_F(SearchingStateTest, AGuardThatCannotFollowAndHadNotArrivedPanicsAtOnce) {
  CInstance* g = Arrived(384, 128, -1);
  On(g->id, iv::Arrived) = 0;
  Frame({g});
  EXPECT_EQ(State(g), "Panicking");
}

TEST_F(SearchingStateTest, TheSearchIgnoresThePanicSignalButAnswersARespondingOne) {
  CInstance* g = Arrived(384, 128, 180);
  Frame({g});
  On(g->id, iv::PanicSignal) = 1;
  Frame({g});
  EXPECT_EQ(State(g), "Searching");
  On(g->id, iv::RespondingSignal) = 1;
  Frame({g});
  EXPECT_EQ(State(g), "Responding");
}

TEST_F(SearchingStateTest, AGuardThatSeesThePlayerWhileSearchingEngagesHim) {
  CInstance* g = Arrived(384, 128, 180);
  Frame({g});
  Player(open_, 600, 128);
  Frame({g});
  EXPECT_EQ(State(g), "Chasing");
}

}  // namespace
