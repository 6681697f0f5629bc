// The engaged states, frame by frame: an armed guard that sees the player confronts him and fires
// once it has recognised him and then every FireRate; an unarmed one chases him and swings within
// reach; a guard that loses him hands over to responding when it is a witness and to investigating
// when it is not; a swing that recovers holds the hand-over back; and the slow-motion requests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

class ConfrontingChasingTest : public EngagedTest {
 protected:
  // A sentry at fore 100 looking fore, and from frame 3 the player 200 pixels ahead of it.
  CInstance* Sentry() {
    CInstance* g = Guard(open_, 100, 112, 0);
    On(g->id, iv::NewState) = "Sentry";
    return g;
  }
  double Distance(CInstance* g) const {
    return std::hypot(On(g->id, iv::Fore).Real() - On(player_->id, iv::Fore).Real(),
                      On(g->id, iv::Starboard).Real() - On(player_->id, iv::Starboard).Real());
  }
  // Frames until `frames`, the player placed in frame 3; records the first frame of each state.
  void Run(CInstance* g, int frames, void (*each)(ConfrontingChasingTest*, CInstance*, int) = nullptr) {
    while (frame_ < frames) {
      if (frame_ + 1 == 3) Player(open_, 300, 112);
      if (each) each(this, g, frame_ + 1);
      Frame({g});
      const std::string s = State(g);
      if (s != last_) {
        first_[s] = frame_;
        last_ = s;
      }
    }
  }
  int FirstIn(const std::string& s) const {
    auto f = first_.find(s);
    return f == first_.end() ? 0 : f->second;
  }
  std::map<std::string, int> first_;
  std::string last_;
};

TEST_F(ConfrontingChasingTest, AnArmedGuardConfrontsAndFiresOnRecognitionThenAtItsFireRate) {
  CInstance* guard = Sentry();
  Arm(guard);
  Run(guard, 100);
  EXPECT_EQ(FirstIn("Confronting"), 3);
  EXPECT_EQ(State(guard), "Confronting");
  // Thirty frames of seeing to recognise (frames 4 to 33); the countdown is 0 on entering, so the
  // first pull is in the frame of recognition. The gun reports the shot; from the next frame the
  // countdown runs FireRate (thirty frames) and the trigger is pulled again in the frame after.
  ASSERT_GE(shots_.size(), 3u);
  EXPECT_EQ(shots_[0], 33);
  EXPECT_EQ(shots_[1], 33 + 31);
  EXPECT_EQ(shots_[2], 33 + 62);
  // A confronting guard plans no path and stands; it faces the player.
  EXPECT_NEAR(On(guard->id, iv::Fore).Real(), 100, 1e-6);
  EXPECT_NEAR(On(guard->id, iv::MyImageAngle).Real(), 0, 1e-9);
  EXPECT_EQ(On(guard->id, iv::Witness).Real(), 1);
  EXPECT_EQ(On(guard->id, iv::SecondsSinceAlarmed).Real() >= 0, true);
}

TEST_F(ConfrontingChasingTest, AFasterFireRateFiresSooner) {
  CInstance* guard = Sentry();
  Arm(guard);
  On(guard->id, iv::FireRate) = 0.25;
  Run(guard, 80);
  ASSERT_GE(shots_.size(), 3u);
  EXPECT_EQ(shots_[0], 33);
  EXPECT_EQ(shots_[1], 33 + 16);
  EXPECT_EQ(shots_[2], 33 + 32);
}

TEST_F(ConfrontingChasingTest, AnUnarmedGuardChasesOnlyOnceItRecognisesAndSwingsWithinReach) {
  CInstance* guard = Sentry();
  // No gun: a wrench to swing.
  Wrench(guard);
  double before = 0;
  int firstHit = 0;
  double distanceAtHit = 0, distanceBefore = 0;
  while (frame_ < 120 && firstHit == 0) {
    if (frame_ + 1 == 3) Player(open_, 300, 112);
    before = player_ ? Distance(guard) : 0;
    Frame({guard});
    if (frame_ == 3) {
      EXPECT_EQ(State(guard), "Chasing");
    }
    // Before recognition it turns to look but does not close in.
    if (frame_ > 3 && frame_ < 33) {
      ASSERT_NEAR(On(guard->id, iv::Fore).Real(), 100, 1e-6) << frame_;
    }
    if (player_ && Struck(player_)) {
      firstHit = frame_;
      distanceAtHit = before;
    } else {
      distanceBefore = before;
    }
  }
  ASSERT_GT(firstHit, 33);
  EXPECT_EQ(State(guard), "Chasing");
  const std::vector<std::string> lines = BlackBoxLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], On(guard->id, iv::Name).Text() + " knocked " + On(player_->id, iv::Name).Text() +
                          " unconscious with a Wrench.");
  // The swing came in the first frame that began within 32 pixels.
  EXPECT_LT(distanceAtHit, 32);
  EXPECT_GE(distanceBefore, 32);
  EXPECT_EQ(On(guard->id, iv::LastKnownPlayerFore).Real(), 300);
}

TEST_F(ConfrontingChasingTest, AWitnessWhoLosesThePlayerRespondsAndSearchesAnotherInvestigates) {
  const struct {
    bool armed;
    int hideAt;
    const char* wanted;
    const char* text;
  } cases[] = {
      {false, 40, "Responding", "Going after player from chasing"},
      {true, 40, "Responding", "Going after player from confronting"},
      {false, 20, "Investigating", ""},
      {true, 20, "Investigating", ""},
  };
  for (const auto& c : cases) {
    frame_ = 0;
    first_.clear();
    last_.clear();
    Global(gv::GhostMode) = 0;
    guns_.clear();
    CInstance* guard = Sentry();
    if (c.armed) Arm(guard);
    static int hideAt;
    hideAt = c.hideAt;
    Run(guard, c.hideAt + 2, [](ConfrontingChasingTest*, CInstance*, int frame) {
      if (frame == hideAt) Global(gv::GhostMode) = 1;
    });
    EXPECT_EQ(FirstIn(c.wanted), c.hideAt) << c.wanted << c.armed;
    EXPECT_EQ(On(guard->id, iv::RespondingText).Text(), c.text) << c.armed;
    EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), On(guard->id, iv::LastKnownPlayerFore).Real());
    EXPECT_EQ(On(guard->id, iv::RespondingStarboard).Real(), 112);
    if (std::string(c.wanted) == "Responding") {
      EXPECT_EQ(On(guard->id, iv::RespondingThenSearch).Real(), 1);
    }
    On(guard->id, iv::Parent) = guard->id;
    Global(gv::Player) = oNoone;
    player_ = nullptr;
  }
}

TEST_F(ConfrontingChasingTest, AChaserWhoseSwingRecoversStopsAndHandsOverOnlyWhenItIsReady) {
  CInstance* guard = Sentry();
  Run(guard, 40);
  ASSERT_EQ(State(guard), "Chasing");
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0.5;
  On(guard->id, iv::ForeSpeed) = 100;
  Global(gv::GhostMode) = 1;
  Frame({guard});
  EXPECT_EQ(State(guard), "Chasing");
  EXPECT_EQ(On(guard->id, iv::ForeSpeed).Real(), 0);
  // Counted down by a frame in each frame's checks; the frame that finds it at 0 hands over.
  Run(guard, 41 + 28);
  EXPECT_EQ(State(guard), "Chasing");
  Run(guard, 41 + 29);
  EXPECT_EQ(State(guard), "Responding");
}

TEST_F(ConfrontingChasingTest, WhileASwingRecoversTheChaserIgnoresBodiesAndTeleports) {
  CInstance* guard = Sentry();
  Run(guard, 40);
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0.5;
  On(guard->id, iv::Teleported) = 1;
  On(guard->id, iv::FetchingBodySignal) = 1;
  Frame({guard});
  EXPECT_EQ(State(guard), "Chasing");
  // Ready again: the signals are tested again, the body's before the teleport.
  On(guard->id, iv::SecondsUntilMeleeAttackReady) = 0;
  On(guard->id, iv::FetchingBodySignal) = 1;
  Frame({guard});
  EXPECT_EQ(State(guard), "Fetching Body");
}

TEST_F(ConfrontingChasingTest, AnEngagedGuardThatGainsOrLosesAGunStaysInItsState) {
  CInstance* chaser = Sentry();
  Run(chaser, 10);
  ASSERT_EQ(State(chaser), "Chasing");
  Arm(chaser);
  Frame({chaser});
  EXPECT_EQ(State(chaser), "Chasing");
  On(chaser->id, iv::Parent) = chaser->id;
  CInstance* confronter = Guard(open_, 100, 112, 0);
  On(confronter->id, iv::NewState) = "Sentry";
  Arm(confronter);
  for (int f = 0; f < 5; ++f) Frame({confronter});
  ASSERT_EQ(State(confronter), "Confronting");
  On(confronter->id, iv::InventoryCount) = 0;
  Frame({confronter});
  EXPECT_EQ(State(confronter), "Confronting");
}

TEST_F(ConfrontingChasingTest, AConfrontingGuardWithoutAPlayerPanics) {
  CInstance* guard = Sentry();
  Arm(guard);
  Run(guard, 10);
  ASSERT_EQ(State(guard), "Confronting");
  Global(gv::Player) = oNoone;
  Frame({guard});
  EXPECT_EQ(State(guard), "Panicking");
}

TEST_F(ConfrontingChasingTest, AChaserAsksForSlowMotionOnlyNearerThan192PixelsAndNotInGodMode) {
  const struct {
    double distance;
    bool god;
    bool slow;
  } cases[] = {{191.9, false, true}, {192, false, false}, {100, true, false}};
  for (const auto& c : cases) {
    CInstance* guard = Guard(open_, 100, 112, 0);
    On(guard->id, iv::State) = "Chasing";
    On(guard->id, iv::NewState) = "Chasing";
    On(guard->id, iv::PreviousState) = "Chasing";
    Player(open_, 100 + c.distance, 112);
    Global(gv::GodMode) = c.god;
    On(oTime, iv::CurrentTimeScalePriority) = -1;
    On(oTime, iv::TargetTimeScale) = 1;
    Step({guard});
    EXPECT_EQ(On(oTime, iv::TargetTimeScale).Real(), c.slow ? 0.3 : 1) << c.distance << c.god;
    On(guard->id, iv::Parent) = guard->id;
    On(player_->id, iv::Parent) = player_->id;
  }
}

// The state's own request: the player is hidden, so the trigger script, which asks for slow motion
// on its own whenever it runs, does not run.
TEST_F(ConfrontingChasingTest, AHackedShieldedConfronterAsksForNoSlowMotion) {
  const struct {
    bool shield;
    double hacked;
    bool slow;
  } cases[] = {{true, 1, false}, {true, 0, true}, {false, 1, true}};
  for (const auto& c : cases) {
    CInstance* guard = Guard(open_, 100, 112, 0);
    On(guard->id, iv::Kit)[4] = c.shield ? 1 : 0;  // the shield kit
    On(guard->id, iv::State) = "Confronting";
    On(guard->id, iv::NewState) = "Confronting";
    On(guard->id, iv::PreviousState) = "Confronting";
    On(guard->id, iv::Hacked) = c.hacked;
    Player(open_, 300, 112);
    Global(gv::GhostMode) = 1;
    On(oTime, iv::CurrentTimeScalePriority) = -1;
    On(oTime, iv::TargetTimeScale) = 1;
    Step({guard});
    EXPECT_EQ(On(oTime, iv::TargetTimeScale).Real(), c.slow ? 0.3 : 1) << c.shield << c.hacked;
    EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Investigating");
    On(guard->id, iv::Parent) = guard->id;
    On(player_->id, iv::Parent) = player_->id;
  }
}

// A guard opens the doors in reach both in the frame it takes up an engaged state and in each
// frame it stays in it; the frame of entering opens them even when a signal of that same frame
// already sends the guard on, so a guard staggered or drawn to a breach as it begins the chase
// does not meet a shut door.
TEST_F(ConfrontingChasingTest, AnEngagedGuardOpensTheDoorsInReachOnEnteringEvenAsItLeavesAndWhileItStays) {
  const struct {
    const char* state;
    const char* before;  // the state of the frame before: another on entering, the same while staying
    InstanceSlot signal;
    const char* next;
  } cases[] = {
      {"Chasing", "Sentry", iv::StaggerSignal, "Stagger"},
      {"Chasing", "Sentry", iv::Sucking, "Sucking"},
      {"Chasing", "Sentry", iv::Teleported, "Panicking"},
      {"Confronting", "Sentry", iv::StaggerSignal, "Stagger"},
      {"Confronting", "Sentry", iv::Sucking, "Sucking"},
      {"Confronting", "Sentry", iv::Teleported, "Panicking"},
      {"Chasing", "Chasing", iv::Name, nullptr},
      {"Confronting", "Confronting", iv::Name, nullptr},
  };
  // The guard stands 40 pixels aft of the door between modules 1 and 2, which reaches 48; the
  // player is in sight at the far end of module 1, so a staying guard stays.
  On(door_->id, iv::SensorRange) = 48;
  for (const auto& c : cases) {
    CInstance* guard = Guard(ship_, 472, 128, 0);
    if (std::string(c.state) == "Confronting") Arm(guard);
    Player(ship_, 300, 128);
    On(guard->id, iv::State) = c.state;
    On(guard->id, iv::NewState) = c.state;
    On(guard->id, iv::PreviousState) = c.before;
    if (c.next) On(guard->id, c.signal) = 1;
    On(door_->id, iv::OpenSignal) = 0;
    Step({guard});
    EXPECT_EQ(On(door_->id, iv::OpenSignal).Real(), 1) << c.state << " from " << c.before << " to " << (c.next ? c.next : "");
    if (c.next) {
      EXPECT_EQ(State(guard), c.next) << c.state;
    }
    On(guard->id, iv::Parent) = guard->id;
    On(player_->id, iv::Parent) = player_->id;
  }
}

}  // namespace
