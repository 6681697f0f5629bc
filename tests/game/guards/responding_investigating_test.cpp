// Responding and investigating, frame by frame: a responding guard stands sounding the alarm for its
// SecondsToSoundAlarm before it runs, recruits the calm guards it passes within 128 pixels (not
// those already near the point), and on arrival searches or panics; an investigating guard runs
// there, looks round once, and then a sentry walks back to its post while another guard panics.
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

class RespondingInvestigatingTest : public EngagedTest {
 protected:
  void Frames(std::initializer_list<CInstance*> guards) {
    RefreshContentsGrid(open_);
    Frame(guards);
  }
};

TEST_F(RespondingInvestigatingTest, AResponderSoundsTheAlarmStandingThenRunsAndRecruitsOnItsWay) {
  CInstance* responder = OnDuty(100, 112);
  CInstance* passed = OnDuty(260, 200);      // beside the way
  CInstance* atThePoint = OnDuty(560, 112);  // within 128 of the point: left to it
  CInstance* patrol = OnDuty(400, 60, "Patrolling");
  On(patrol->id, iv::Speed) = 0;
  Run(qsl_Script_SetRespondingSignal, {600, 112, 1}, responder);
  int moved = 0, recruited = 0;
  double responderAtRecruit = 0;
  for (int f = 1; f <= 200 && !(moved && recruited); ++f) {
    const double fore = On(responder->id, iv::Fore).Real();
    Frames({responder, passed, atThePoint});
    if (f == 1) {
      EXPECT_EQ(State(responder), "Responding");
    }
    if (!moved && std::abs(On(responder->id, iv::Fore).Real() - fore) > 1e-9) moved = f;
    if (!recruited && On(passed->id, iv::RespondingSignal).Real() == 0 && State(passed) == "Responding") {
      recruited = f;
      responderAtRecruit =
          std::hypot(On(responder->id, iv::Fore).Real() - 260, On(responder->id, iv::Starboard).Real() - 200);
    }
  }
  // Frame 1 asks; frame 2 enters and starts the alarm time; the guard stands while that time is at
  // most SecondsToSoundAlarm: sixty frames of counting, so it first moves in the sixty-second.
  EXPECT_EQ(moved, 2 + 61);
  ASSERT_GT(recruited, moved);
  EXPECT_LT(responderAtRecruit, 128 + 180.0 / 60 * 2);
  EXPECT_EQ(On(passed->id, iv::RespondingFore).Real(), 600);
  EXPECT_EQ(On(passed->id, iv::RespondingThenSearch).Real(), 0);
  EXPECT_EQ(On(passed->id, iv::RespondingText).Text(), "RecruitAllGuardsInRadius");
  // A recruit counts as having sounded the alarm already: it runs at once.
  const double before = On(passed->id, iv::Fore).Real();
  Frames({responder, passed, atThePoint});
  Frames({responder, passed, atThePoint});
  EXPECT_GT(std::abs(On(passed->id, iv::Fore).Real() - before), 0.5);
  EXPECT_EQ(State(atThePoint), "Sentry");
}

TEST_F(RespondingInvestigatingTest, AResponderRecruitsStrictlyWithin128PixelsOfItself) {
  CInstance* responder = OnDuty(300, 112);
  On(responder->id, iv::SecondsSinceAlarmed) = 5;
  CInstance* inside = OnDuty(300 - 127.9, 112);
  CInstance* exactly = OnDuty(300 + 128, 112);
  CInstance* busy = OnDuty(300 + 60, 112, "Static");  // not a state that can be recruited
  Run(qsl_Script_SetRespondingSignal, {700, 112, 1}, responder);
  // Frame 1 asks; in frame 2 the responder, long done with its alarm, sets off and recruits from
  // where it stands.
  Frames({responder});
  Frames({responder});
  EXPECT_EQ(On(inside->id, iv::RespondingSignal).Real(), 1);
  EXPECT_EQ(On(exactly->id, iv::RespondingSignal).Real(), 0);
  EXPECT_EQ(On(busy->id, iv::RespondingSignal).Real(), 0);
}

TEST_F(RespondingInvestigatingTest, OnArrivalAResponderSearchesOrPanicsAndWithoutAPathPanicsAtOnce) {
  const struct {
    double fore, starboard, thenSearch, arrived;
    const char* wanted;
  } cases[] = {
      {400, 112, 1, 1, "Searching"},
      {400, 112, 0, 1, "Panicking"},
      // Inside the short wall: no path. It panics in its first frame, unless it still counts as
      // arrived from its last walk, and then it behaves as arrived.
      {620, 128, 1, 0, "Panicking"},
      {620, 128, 1, 1, "Searching"},
  };
  for (const auto& c : cases) {
    CInstance* g = OnDuty(300, 112);
    On(g->id, iv::SecondsSinceAlarmed) = 5;
    On(g->id, iv::Arrived) = c.arrived;
    Run(qsl_Script_SetRespondingSignal, {c.fore, c.starboard, c.thenSearch}, g);
    int after = 0;
    for (int f = 1; f <= 300 && !after; ++f) {
      Frames({g});
      if (f == 1) {
        ASSERT_EQ(State(g), "Responding");
      }
      if (State(g) != "Responding") after = f;
    }
    EXPECT_EQ(State(g), c.wanted) << c.fore << " " << c.thenSearch << " " << c.arrived;
    if (c.fore == 620) {
      // It entered in frame 2, found no path and asked for the next state in that frame.
      EXPECT_EQ(after, 2);
      EXPECT_NEAR(On(g->id, iv::Fore).Real(), 300, 1e-6);
    } else {
      EXPECT_GT(after, 2);
      EXPECT_NEAR(On(g->id, iv::Fore).Real(), c.fore, 8);
    }
    if (std::string(c.wanted) == "Searching") {
      EXPECT_EQ(On(g->id, iv::RespondingFore).Real(), -1);
      EXPECT_EQ(On(g->id, iv::RespondingStarboard).Real(), -1);
    }
    On(g->id, iv::Parent) = g->id;
  }
}

TEST_F(RespondingInvestigatingTest, AnInvestigatingSentryLooksRoundOnceAndWalksBackToItsPost) {
  CInstance* g = OnDuty(150, 112, "Sentry", 90);
  Run(qsl_Script_ChangeStateToInvestigating, {400, 112}, g);
  Frames({g});
  ASSERT_EQ(State(g), "Investigating");
  Frames({g});
  const double length = On(g->id, iv::SearchRoomDirectionSeconds).Real();
  const double turn = On(g->id, iv::SearchRoomRandomTurn).Real();
  EXPECT_GE(length, 0.8);
  EXPECT_LE(length, 1.1);
  EXPECT_GE(std::abs(turn), 115);
  EXPECT_LE(std::abs(turn), 135);
  int lookStart = 0, lookEnd = 0, sentry = 0;
  double start = 0;
  for (int f = 1; f <= 60 * 12 && !sentry; ++f) {
    Frames({g});
    const bool looking = On(g->id, iv::SearchRoomTimer).Real() > 0 && On(g->id, iv::PerformedSearch).Real() == 0;
    if (looking && !lookStart) {
      lookStart = f;
      start = On(g->id, iv::SearchRoomStartAngle).Real();
      EXPECT_NEAR(On(g->id, iv::Fore).Real(), 400, 8);
      EXPECT_EQ(On(g->id, iv::Animation).Text(), "Running");
    }
    if (lookStart && !lookEnd && On(g->id, iv::PerformedSearch).Real() == 0) {
      // Start facing for the first quarter, one turn for the middle half, two for the last.
      const double timer = On(g->id, iv::SearchRoomTimer).Real() - 1.0 / 60;
      const double wanted = std::fmod(start + std::round(2 * timer / length) * turn + 720, 360);
      EXPECT_NEAR(On(g->id, iv::DesiredImageAngle).Real(), wanted, 1e-6) << f;
    }
    if (lookStart && !lookEnd && On(g->id, iv::PerformedSearch).Real() == 1) {
      lookEnd = f;
      EXPECT_EQ(On(g->id, iv::Animation).Text(), "Walking");
      EXPECT_EQ(On(g->id, iv::Speed).Real(), 90);
    }
    if (State(g) == "Sentry") sentry = f;
  }
  ASSERT_GT(lookEnd, lookStart);
  EXPECT_NEAR((lookEnd - lookStart) / 60.0, length, 2.0 / 60);
  ASSERT_GT(sentry, lookEnd);
  EXPECT_NEAR(On(g->id, iv::Fore).Real(), 150, 8);
  EXPECT_EQ(On(g->id, iv::DesiredImageAngle).Real(), 90);
  // It raised no alarm of its own.
  EXPECT_EQ(On(g->id, iv::SecondsSinceAlarmed).Real(), -1);
}

TEST_F(RespondingInvestigatingTest, AnInvestigatingGuardThatWasNoSentryPanicsAfterItsLookRound) {
  CInstance* g = OnDuty(150, 112, "Static");
  On(g->id, iv::OriginalState) = "Patrolling";
  Run(qsl_Script_ChangeStateToInvestigating, {300, 112}, g);
  int panicked = 0;
  for (int f = 1; f <= 60 * 8 && !panicked; ++f) {
    Frames({g});
    if (State(g) == "Panicking") panicked = f;
  }
  ASSERT_GT(panicked, 0);
  EXPECT_NEAR(On(g->id, iv::Fore).Real(), 300, 8);
  EXPECT_EQ(On(g->id, iv::PerformedSearch).Real(), 1);
}

TEST_F(RespondingInvestigatingTest, NeitherStateHearsRespondingOrDistractionSignalsButBothHearPanic) {
  for (const char* state : {"Responding", "Investigating"}) {
    CInstance* g = OnDuty(150, 112);
    On(g->id, iv::SecondsSinceAlarmed) = 5;
    Run(qsl_Script_ChangeStateToResponding, {400, 112, 1}, g);
    if (std::string(state) == "Investigating") {
      On(g->id, iv::NewState) = "Sentry";
      Run(qsl_Script_ChangeStateToInvestigating, {400, 112}, g);
    }
    Frames({g});
    ASSERT_EQ(State(g), state);
    On(g->id, iv::RespondingSignal) = 1;
    On(g->id, iv::DistractionSignal) = 1;
    Frames({g});
    EXPECT_EQ(State(g), state);
    On(g->id, iv::PanicSignal) = 1;
    Frames({g});
    EXPECT_EQ(State(g), "Panicking") << state;
    On(g->id, iv::Parent) = g->id;
  }
}

}  // namespace
