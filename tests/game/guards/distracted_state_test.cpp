// A distraction, frame by frame: a noise turns a guard toward it for 75 to 100 percent of its three
// seconds and sends it back; each new noise starts a new period; an item is followed while it lies
// about; a sentry then fetches it unless another guard of the ship already does; a carried item, or
// a guard that was not a sentry, just goes back; leaving clears the item and restores the facing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class DistractedStateTest : public EngagedTest {
 protected:
  // Frames until the guard leaves "Distracted" (or `limit`); the number of frames it spent in it.
  int Distraction(CInstance* g, int limit = 400) {
    int in = 0;
    for (int f = 1; f <= limit; ++f) {
      Frame({g});
      if (State(g) != "Distracted") return in;
      ++in;
    }
    return in;
  }
  CInstance* Item(double fore, double starboard) {
    CInstance* item = Put(open_, oWrench, fore, starboard);
    On(item->id, iv::Carried) = 0;
    return item;
  }
  void ListGuards(std::initializer_list<CInstance*> guards) {
    int i = 0;
    for (CInstance* g : guards) On(open_->id, iv::Guards)[i++] = g->id;
    On(open_->id, iv::GuardCount) = i;
  }
};

TEST_F(DistractedStateTest, ANoiseDistractsForTwoAndAQuarterToThreeSecondsFacingIt) {
  std::set<int> lengths;
  for (int n = 0; n < 12; ++n) {
    CInstance* g = OnDuty(100, 112, "Sentry", 0);
    Run(qsl_Script_SetDistractionSignal, {100, 200}, g);
    Frame({g});
    ASSERT_EQ(State(g), "Distracted");
    const int frames = Distraction(g);
    // Entered in the first of them; out in the frame its time is up.
    EXPECT_GE(frames, 135 - 1) << n;
    EXPECT_LE(frames, 180 + 1) << n;
    lengths.insert(frames);
    EXPECT_EQ(State(g), "Sentry");
    On(g->id, iv::Parent) = g->id;
  }
  EXPECT_GT(lengths.size(), 3u);
}

// A guard distracted while it walks a route stops walking it: the route it walked is ended.
TEST_F(DistractedStateTest, ADistractionEndsTheRouteBeingWalked) {
  CInstance* g = OnDuty(100, 112, "Sentry", 0);
  Frame({g});
  Run(qsl_Script_SetPathToShipwisePoint, {400, 112}, g);
  const Value path = On(g->id, iv::MyPath);
  ASSERT_TRUE(path_exists(path).Real() > 0.5);
  Run(qsl_Script_SetDistractionSignal, {100, 200}, g);
  Frame({g});
  Frame({g});
  ASSERT_EQ(State(g), "Distracted");
  // Whatever route it holds now, none leads on to where it was going.
  const Value now = On(g->id, iv::MyPath);
  if (path_exists(now).Real() > 0.5) {
    const Value last = path_get_number(now) - 1;
    EXPECT_FALSE(path_get_point_x(now, last).Real() == 400 && path_get_point_y(now, last).Real() == 112);
  }
}

TEST_F(DistractedStateTest, TheGuardTurnsTowardTheNoiseAndLeavingRestoresItsFacing) {
  CInstance* g = OnDuty(100, 112, "Sentry", 0);
  On(g->id, iv::DesiredImageAngle) = 0;
  Run(qsl_Script_SetDistractionSignal, {100, 200}, g);
  Frame({g});
  Frame({g});
  EXPECT_EQ(On(g->id, iv::DistractionStateToRestore).Text(), "Sentry");
  // Starboard is 270.
  EXPECT_NEAR(On(g->id, iv::DesiredImageAngle).Real(), 270, 1e-9);
  for (int f = 0; f < 60; ++f) Frame({g});
  EXPECT_NEAR(std::fmod(On(g->id, iv::MyImageAngle).Real() + 360, 360), 270, 5);
  Distraction(g);
  EXPECT_EQ(On(g->id, iv::DistractionItem).Real(), oNoone);
  EXPECT_EQ(On(g->id, iv::DesiredImageAngle).Real(), 0);
}

TEST_F(DistractedStateTest, EachNewNoiseStartsANewPeriod) {
  CInstance* g = OnDuty(100, 112);
  Run(qsl_Script_SetDistractionSignal, {100, 200}, g);
  Frame({g});
  int frames = 0;
  for (int f = 1; f <= 600 && State(g) == "Distracted"; ++f) {
    if (f == 120) Run(qsl_Script_SetDistractionSignal, {200, 112}, g);
    Frame({g});
    if (State(g) == "Distracted") ++frames;
  }
  EXPECT_GE(frames, 120 + 135 - 1);
  EXPECT_LE(frames, 120 + 180 + 1);
}

TEST_F(DistractedStateTest, ASentryFetchesAnItemThatStillLiesAbout) {
  CInstance* g = OnDuty(100, 112);
  CInstance* item = Item(300, 112);
  ListGuards({g});
  Run(qsl_Script_SetDistractionSignalWithItem, {item->id}, g);
  Frame({g});
  ASSERT_EQ(State(g), "Distracted");
  // It follows the item while it moves.
  Place(item, 300, 180);
  Frame({g});
  EXPECT_EQ(On(g->id, iv::DistractionFore).Real(), 300);
  EXPECT_EQ(On(g->id, iv::DistractionStarboard).Real(), 180);
  Distraction(g);
  EXPECT_EQ(State(g), "Errand");
  EXPECT_EQ(On(g->id, iv::MyErrandObject).Real(), item->id);
}

TEST_F(DistractedStateTest, TheSecondSentryWaitsWhileTheFirstFetchesThenGoesBack) {
  CInstance* first = OnDuty(100, 112);
  CInstance* second = OnDuty(100, 180);
  CInstance* item = Item(400, 140);
  ListGuards({first, second});
  Run(qsl_Script_SetDistractionSignalWithItem, {item->id}, first);
  Run(qsl_Script_SetDistractionSignalWithItem, {item->id}, second);
  Frame({first, second});
  // Each guard's time is its own; whichever is up first goes, the other waits facing the item.
  int errand = 0;
  for (int f = 1; f <= 200 && !errand; ++f) {
    Frame({first, second});
    if (State(first) == "Errand" || State(second) == "Errand") errand = f;
  }
  ASSERT_GT(errand, 0);
  CInstance* fetcher = State(first) == "Errand" ? first : second;
  CInstance* waiter = fetcher == first ? second : first;
  for (int f = 0; f < 120; ++f) {
    Frame({waiter});
    ASSERT_EQ(State(waiter), "Distracted") << f;
  }
  // The item is picked up: the waiter goes back to its post.
  On(item->id, iv::Carried) = 1;
  Frame({waiter});
  EXPECT_EQ(State(waiter), "Sentry");
}

// Only the guards the ship counted are asked: its list keeps entries past the count from an earlier
// check (a guard since knocked down or gone), and such a one, even one still set on an errand for
// the item, holds no sentry back.
TEST_F(DistractedStateTest, OnlyTheShipsCountedGuardsKeepASentryFromFetching) {
  const struct {
    double counted;
    const char* after;
  } cases[] = {{1, "Errand"}, {2, "Distracted"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counted);
    CInstance* g = OnDuty(100, 112);
    CInstance* other = OnDuty(100, 180, "Static", 0);
    CInstance* item = Item(300, 112);
    ListGuards({g, other});
    On(open_->id, iv::GuardCount) = c.counted;
    On(other->id, iv::State) = "Errand";
    On(other->id, iv::MyErrandObject) = item->id;
    Run(qsl_Script_SetDistractionSignalWithItem, {item->id}, g);
    Frame({g});
    ASSERT_EQ(State(g), "Distracted");
    Distraction(g, 200);
    EXPECT_EQ(State(g), c.after);
  }
}

TEST_F(DistractedStateTest, ACarriedItemOrAGuardThatWasNoSentryJustGoesBack) {
  const struct {
    const char* from;
    bool carried;
  } cases[] = {{"Sentry", true}, {"Static", false}, {"Patrolling", false}};
  for (const auto& c : cases) {
    CInstance* g = OnDuty(100, 112, c.from);
    On(g->id, iv::Speed) = 0;
    CInstance* item = Item(300, 112);
    ListGuards({g});
    Run(qsl_Script_SetDistractionSignalWithItem, {item->id}, g);
    Frame({g});
    ASSERT_EQ(State(g), "Distracted") << c.from;
    On(item->id, iv::Carried) = c.carried;
    Distraction(g);
    EXPECT_EQ(State(g), c.from);
    On(g->id, iv::Parent) = g->id;
    On(item->id, iv::Parent) = item->id;
  }
}

TEST_F(DistractedStateTest, ADistractedGuardAnswersRespondingAndSentrySignals) {
  const struct {
    InstanceSlot signal;
    const char* wanted;
  } cases[] = {{iv::RespondingSignal, "Responding"}, {iv::SentrySignal, "Sentry"}, {iv::PanicSignal, "Panicking"}};
  for (const auto& c : cases) {
    CInstance* g = OnDuty(100, 112, "Static");
    Run(qsl_Script_SetDistractionSignal, {100, 200}, g);
    Frame({g});
    Frame({g});
    On(g->id, c.signal) = 1;
    Frame({g});
    EXPECT_EQ(State(g), c.wanted);
    On(g->id, iv::Parent) = g->id;
  }
}

}  // namespace
