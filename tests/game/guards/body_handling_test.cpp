// The knocked-out player's body, on the small people ship (its airlock aft of module 0, given an
// inner door at fore 48 and an outer door at fore -16 here): the guard runs to the body, carries it
// to the airlock opening the inner door on the way, puts it down in the chamber, walks away and
// cycles the airlock once clear of the inner door. The player's own steps are not run here: the
// tests read what the guard writes on him.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/game_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "guard_fixture.h"

using namespace game;

namespace {

// Each test builds a small scene, an unconscious player and a guard put straight into one of the
// three body states, then drives the guard in one of two ways. Whole steps let it move and change
// state, while running a state or condition script alone tests one decision with inputs set by
// hand. Outcomes are read from the guard's state or request, its path's last point, the airlock's
// Activate and the claim and position written on the player. Body must come first in a case,
// because it removes the previous player and the guards listed in made_.
class BodyHandlingTest : public GuardTest {
 protected:
  BodyHandlingTest() {
    // The tip settings below are written through the object oTips, so an instance of it has to
    // exist first.
    if (Value(instance_number(oTips)).Real() == 0) Make(oTips);
    On(oTips, iv::CarriedTipIndex) = 3;
    // Tip 3 starts at no progress, so the 100 read after a delivery must have come from the
    // delivery.
    On(oTips, iv::TipProgress)[3] = 0;
    inner_ = Put(ship_, oDoor, 48, 128);
    outer_ = Put(ship_, oDoor, -16, 128);
    for (CInstance* d : {inner_, outer_}) {
      Place(d, On(d->id, iv::Fore).Real(), On(d->id, iv::Starboard).Real());
      On(d->id, iv::Open) = 0;
    }
    On(airlock_->id, iv::InnerDoor) = inner_->id;
    On(airlock_->id, iv::OuterDoor) = outer_->id;
    // The doors start shut and the airlock idle, so an Activate of 1 is something the guard did.
    On(airlock_->id, iv::Activate) = 0;
  }

  // The knocked-out player lying at (fore, starboard) aboard the people ship.
  CInstance* Body(double fore, double starboard) {
    // Called again for each row of a case table, so the scene is emptied first and there is one
    // player at a time.
    Clear();
    CInstance* p = Player(ship_, fore, starboard);
    On(p->id, iv::State) = "Unconscious";
    // State and NewState agree, so no change of state is pending.
    On(p->id, iv::NewState) = "Unconscious";
    On(p->id, iv::Carried) = 0;
    // Knocked out, the player is no threat to be seen.
    On(p->id, iv::SeenAsThreat) = 0;
    // Cleared so that the flush test can tell whether the guard raised it.
    On(p->id, iv::RestartPracticeModeSignal) = 0;
    return p;
  }
  // A guard on the people ship entering `state` from `from` in its next step.
  CInstance* Entering(const char* state, double fore, double starboard, const char* from = "Sentry") {
    CInstance* g = Guard(ship_, fore, starboard);
    // Listed so that the next Clear takes this guard away; a guard made with Guard directly has to
    // be added by hand.
    made_.push_back(g);
    On(g->id, iv::State) = state;
    On(g->id, iv::NewState) = state;
    On(g->id, iv::PreviousState) = from;
    return g;
  }
  // A guard carrying the body, past its entering step, with the body in its arms.
  CInstance* Carrier(double fore, double starboard) {
    CInstance* g = Entering("Carrying Body", fore, starboard);
    Step({g});
    // The entering step may already have moved the guard, so the body goes to where the guard is
    // now and not to the arguments. Left behind by more than 32 pixels, it would make the carrier
    // panic.
    On(player_->id, iv::Fore) = On(g->id, iv::Fore);
    On(player_->id, iv::Starboard) = On(g->id, iv::Starboard);
    return g;
  }
  // The people of the case before leave the ship, so that nobody steps round them.
  void Clear() {
    std::vector<CInstance*> gone = made_;
    if (player_) gone.push_back(player_);
    for (CInstance* in : gone) {
      // Taken off the ship's contents before being destroyed, so the ship's list does not keep the
      // id of someone who is gone.
      Run(qsl_Script_RemoveFromParentsContents, {in->id});
      host_.Destroy(in);
    }
    made_.clear();
    player_ = nullptr;
    // Scripts find the player through this global, so it must not go on naming the destroyed one.
    Global(gv::Player) = oNoone;
  }
  double V(CInstance* in, InstanceSlot s) const { return On(in->id, s).Real(); }
  // The requested state, as opposed to the one the guard is in. Tests that run a state script
  // alone read its decision here.
  std::string Requested(CInstance* g) const { return On(g->id, iv::NewState).Text(); }
  double PathEndFore(CInstance* g) const {
    Value path = On(g->id, iv::MyPath);
    // Points are numbered from 0, so the last is the count less one. The path must exist, which is
    // why callers check HasPath first.
    return Value(path_get_point_x(path, Value(path_get_number(path)) - 1)).Real();
  }
  double PathEndStarboard(CInstance* g) const {
    Value path = On(g->id, iv::MyPath);
    return Value(path_get_point_y(path, Value(path_get_number(path)) - 1)).Real();
  }
  bool HasPath(CInstance* g) const { return Value(path_exists(On(g->id, iv::MyPath))).Real() > 0.5; }

  CInstance* inner_ = nullptr;
  CInstance* outer_ = nullptr;
  std::vector<CInstance*> made_;
};

// ---- Fetching Body ----

TEST_F(BodyHandlingTest, FetchingRecordsThePostRunsToTheBodyAndTakesItUp) {
  CInstance* body = Body(150, 200);
  CInstance* g = Entering("Fetching Body", 400, 128, "Idle");
  Step({g});
  EXPECT_EQ(V(g, iv::OriginalFore), 400);
  EXPECT_EQ(V(g, iv::OriginalStarboard), 128);
  EXPECT_EQ(On(g->id, iv::OriginalState).Text(), "Idle");
  EXPECT_EQ(V(g, iv::Speed), 180);
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Running");
  EXPECT_EQ(V(g, iv::DestinationFore), 150);
  EXPECT_EQ(V(g, iv::DestinationStarboard), 200);
  ASSERT_TRUE(HasPath(g));
  EXPECT_NE(V(g, iv::Witness), 0);
  // One step has been run already, so the count starts at 1; the limit of 600 turns a guard that
  // never arrives into a failure and not an endless loop.
  int f = 1;
  for (; f < 600 && State(g) == "Fetching Body"; ++f) Step({g});
  ASSERT_EQ(State(g), "Carrying Body") << f;
  EXPECT_LT(std::hypot(V(g, iv::Fore) - 150, V(g, iv::Starboard) - 200), 16);
  // In its first carrying step the guard takes the body up and claims it.
  EXPECT_EQ(V(body, iv::Carried), 0);
  Step({g});
  EXPECT_EQ(State(g), "Carrying Body");
  EXPECT_EQ(V(body, iv::Carried), 1);
  EXPECT_EQ(V(body, iv::MySaviour), g->id);
}

TEST_F(BodyHandlingTest, FetchingReplansOnlyWhenTheBodyHasMoved) {
  CInstance* body = Body(150, 200);
  CInstance* g = Entering("Fetching Body", 400, 128);
  Step({g});
  // The path's id stands for the plan: the same id after a step means the old path was kept,
  // another id means a new one was made.
  const double path = V(g, iv::MyPath);
  Step({g});
  EXPECT_EQ(V(g, iv::MyPath), path);
  Place(body, 160, 200);
  Step({g});
  EXPECT_EQ(V(g, iv::DestinationFore), 160);
  EXPECT_NE(V(g, iv::MyPath), path);
}

TEST_F(BodyHandlingTest, FetchingGivesUpOrIsInterruptedInItsOrder) {
  // Rows with two reasons to leave fix which one wins: stagger over panic, and seeing the player
  // over finding him awake. The other rows give one reason each.
  const struct {
    const char* what;
    std::vector<InstanceSlot> signals;
    const char* playerState;
    const char* next;
  } cases[] = {
      {"staggered before panicking", {iv::StaggerSignal, iv::PanicSignal}, "Unconscious", "Stagger"},
      {"panicked", {iv::PanicSignal}, "Unconscious", "Panicking"},
      {"sucked", {iv::Sucking}, "Unconscious", "Sucking"},
      {"the player got up", {}, "Free", "Patrolling"},
      {"teleported", {iv::Teleported}, "Unconscious", "Panicking"},
      {"sees the player before it sees him awake", {iv::SeeingPlayerThisStep}, "Free", "Chasing"},
  };
  for (const auto& c : cases) {
    CInstance* body = Body(150, 200);
    CInstance* g = Entering("Fetching Body", 400, 128);
    // The entering step is finished before the signals are raised, so the row tests the
    // interruption and not the entry.
    Step({g});
    ASSERT_EQ(Requested(g), "Fetching Body") << c.what;
    On(body->id, iv::State) = c.playerState;
    for (InstanceSlot s : c.signals) On(g->id, s) = 1;
    // The sight of the player is worked out by the step itself; the test's is put in its state script.
    if (c.signals == std::vector<InstanceSlot>{iv::SeeingPlayerThisStep}) {
      Run(qsl_Script_EnemyStateFetchingBody, {}, g);
    } else {
      Step({g});
    }
    EXPECT_EQ(Requested(g), c.next) << c.what;
  }
  // Adrift, and with no player at all.
  Body(150, 200);
  CInstance* g = Entering("Fetching Body", 400, 128);
  Step({g});
  // A guard that is its own parent is aboard nothing, which is how these tests set someone adrift.
  On(g->id, iv::Parent) = g->id;
  Run(qsl_Script_EnemyStateFetchingBody, {}, g);
  EXPECT_EQ(Requested(g), "Floating");
  CInstance* h = Entering("Fetching Body", 400, 128);
  // Cleared before this guard's first step, so it enters the state with nobody to fetch and has to
  // give up in that same step.
  Global(gv::Player) = oNoone;
  Step({h});
  EXPECT_EQ(State(h), "Patrolling");
}

TEST_F(BodyHandlingTest, ArrivingAtTheBodyNeedsTheWholeArrivalNoPathAndAnUnconsciousPlayer) {
  CInstance* body = Body(150, 200);
  CInstance* g = Guard(ship_, 150, 200);
  On(g->id, iv::State) = "Fetching Body";
  On(g->id, iv::NewState) = "Fetching Body";
  On(g->id, iv::MyPath) = -1;
  // An arrival of 1 or 1.7 counts and 0.9 does not. A row with `requested` set has another state
  // already asked for, and that alone must make the answer 0.
  const struct {
    double arrived;
    const char* playerState;
    bool requested;
    double expected;
  } cases[] = {
      {1, "Unconscious", false, 1}, {1.7, "Unconscious", false, 1}, {0.9, "Unconscious", false, 0},
      {1, "Carried", false, 0},     {1, "Unconscious", true, 0},
  };
  for (const auto& c : cases) {
    On(g->id, iv::Arrived) = c.arrived;
    On(body->id, iv::State) = c.playerState;
    On(g->id, iv::NewState) = c.requested ? "Stagger" : "Fetching Body";
    EXPECT_EQ(Run(qsl_Script_ArrivedAtPlayersBody, {}, g).Real(), c.expected) << c.arrived << c.playerState;
  }
  // A path still being walked is no arrival.
  On(g->id, iv::NewState) = "Fetching Body";
  On(body->id, iv::State) = "Unconscious";
  Run(qsl_Script_SetPathToShipwisePoint, {300, 128}, g);
  // Set after the path is made, so arrival and player both pass and the path alone is left to
  // refuse.
  On(g->id, iv::Arrived) = 1;
  EXPECT_EQ(Run(qsl_Script_ArrivedAtPlayersBody, {}, g).Real(), 0);
}

TEST_F(BodyHandlingTest, WithoutAParentNoEnteringBlockRuns) {
  const struct {
    const char* state;
    ScriptFunction script;
  } cases[] = {{"Fetching Body", qsl_Script_EnemyStateFetchingBody},
               {"Carrying Body", qsl_Script_EnemyStateCarryingBody},
               {"Leaving Body", qsl_Script_EnemyStateLeavingBody}};
  for (const auto& c : cases) {
    CInstance* body = Body(150, 200);
    CInstance* g = Entering(c.state, 400, 128);
    // A marker value: entering these states sets 180 for fetching and 90 for the other two, so a
    // speed still at 5 shows that the entering block was skipped.
    On(g->id, iv::Speed) = 5;
    On(g->id, iv::Parent) = g->id;
    Run(c.script, {}, g);
    EXPECT_EQ(V(g, iv::Speed), 5) << c.state;
    EXPECT_EQ(V(g, iv::OriginalFore), -1) << c.state;
    EXPECT_EQ(Requested(g), "Floating") << c.state;
    EXPECT_EQ(V(body, iv::Carried), 0) << c.state;
  }
}

// ---- Carrying Body ----

TEST_F(BodyHandlingTest, CarryingHeadsForTheInnerDoorWithTheBody) {
  CInstance* body = Body(300, 128);
  CInstance* g = Entering("Carrying Body", 300, 128);
  Step({g});
  EXPECT_EQ(V(g, iv::DestinationAirlock), airlock_->id);
  EXPECT_EQ(V(g, iv::Speed), 90);
  EXPECT_EQ(On(g->id, iv::Animation).Text(), "Carrying");
  EXPECT_EQ(V(body, iv::Carried), 1);
  EXPECT_EQ(V(body, iv::MySaviour), g->id);
  EXPECT_EQ(V(ship_, iv::ContentsMustStayActive), 1);
  ASSERT_TRUE(HasPath(g));
  EXPECT_EQ(PathEndFore(g), 48);
  EXPECT_EQ(PathEndStarboard(g), 128);
  EXPECT_EQ(State(g), "Carrying Body");
}

TEST_F(BodyHandlingTest, AnAirlockWithoutAnInnerDoorIsApproachedFromThirtyTwoPixelsInside) {
  Body(300, 128);
  // With the link cleared the goal is worked out from the airlock itself: fore 16 plus 32 gives
  // 48, the same fore as the inner door.
  On(airlock_->id, iv::InnerDoor) = oNoone;
  CInstance* g = Entering("Carrying Body", 300, 128);
  Step({g});
  ASSERT_TRUE(HasPath(g));
  // Facing 180 (aft): inside lies toward the fore.
  EXPECT_EQ(PathEndFore(g), 48);
  EXPECT_EQ(PathEndStarboard(g), 128);
}

TEST_F(BodyHandlingTest, WithNoAirlockToReachTheGuardGivesUpAndReleasesTheBody) {
  CInstance* body = Body(300, 128);
  // The airlock leaves the ship's contents but is not destroyed, so its id can still be used in
  // the table further down.
  Run(qsl_Script_RemoveFromParentsContents, {airlock_->id});
  CInstance* g = Entering("Carrying Body", 300, 128);
  Step({g});
  EXPECT_EQ(V(g, iv::DestinationAirlock), oNoone);
  // Entering, finding no airlock and giving up all happen within the one step, and the claim on
  // the body is released with it.
  EXPECT_EQ(State(g), "Patrolling");
  EXPECT_EQ(V(body, iv::MySaviour), oNoone);
  // The transition test itself: no path and no arrival, or no airlock.
  CInstance* h = Guard(ship_, 300, 128);
  made_.push_back(h);
  On(h->id, iv::State) = "Carrying Body";
  On(h->id, iv::NewState) = "Carrying Body";
  On(h->id, iv::MyPath) = -1;
  const struct {
    double arrived;
    bool airlock;
    double expected;
  } cases[] = {{0, true, 1}, {1, true, 0}, {1, false, 1}};
  for (const auto& c : cases) {
    On(h->id, iv::Arrived) = c.arrived;
    On(h->id, iv::DestinationAirlock) = c.airlock ? airlock_->id : oNoone;
    EXPECT_EQ(Run(qsl_Script_EnemyCantReachAirlock, {}, h).Real(), c.expected) << c.arrived << c.airlock;
  }
  On(h->id, iv::Arrived) = 0;
  // The last row left no airlock and there is now no arrival either, so the answer would be 1; the
  // request already pending turns it to 0.
  On(h->id, iv::NewState) = "Stagger";
  EXPECT_EQ(Run(qsl_Script_EnemyCantReachAirlock, {}, h).Real(), 0);
}

TEST_F(BodyHandlingTest, TheClosedInnerDoorIsOpenedWithinSixtyFourPixelsOnBothAxes) {
  // The distance is taken from the airlock at fore 16, not from the door at 48: fore 78 is 62 away
  // and opens it, 84 is 68 away and does not. To the side, starboard 100 is 28 off and 60 is 68
  // off. A door already open is left alone.
  const struct {
    double fore, starboard;
    double open;
    double activate;
  } cases[] = {
      {70, 128, 0, 1}, {78, 128, 0, 1}, {84, 128, 0, 0}, {70, 100, 0, 1}, {70, 60, 0, 0}, {70, 128, 1, 0},
  };
  for (const auto& c : cases) {
    Body(c.fore, c.starboard);
    On(inner_->id, iv::Open) = c.open;
    CInstance* g = Carrier(c.fore, c.starboard);
    // Cleared after the carrier's entering step, so the value read below belongs to the next step.
    On(airlock_->id, iv::Activate) = 0;
    Step({g});
    EXPECT_EQ(V(airlock_, iv::Activate), c.activate) << c.fore << "," << c.starboard << " open " << c.open;
  }
}

// At exactly sixty-four pixels fore or aft, port or starboard of the airlock the door stays shut;
// just inside it opens. The carrier is held still at one spot well inside the ship, and the
// airlock's own place is moved for the step so that the carrier stands at the offset from it.
TEST_F(BodyHandlingTest, TheInnerDoorWaitsAtExactlySixtyFourPixelsOnEitherAxis) {
  const double af = On(airlock_->id, iv::Fore).Real(), as = On(airlock_->id, iv::Starboard).Real();
  // Forty pixels fore of the airlock, at fore 56, and level with it.
  const double gf = af + 40, gs = as;
  const struct {
    double dFore, dStarboard, activate;
  } cases[] = {{64, 0, 0},  {63.5, 0, 1},  {-64, 0, 0},  {-63.5, 0, 1}, {10, 64, 0},
               {10, 63.5, 1}, {10, -64, 0}, {10, -63.5, 1}, {0, 0, 1}};
  for (const auto& c : cases) {
    Body(gf, gs);
    On(inner_->id, iv::Open) = 0;
    CInstance* g = Carrier(gf, gs);
    // Every speed is zeroed because the limit is tested to half a pixel, and one step of walking
    // would carry the guard across it.
    for (InstanceSlot s : {iv::Speed, iv::WalkingSpeed, iv::RunningSpeed, iv::ForeSpeed, iv::StarboardSpeed,
                           iv::ForeSpeedDesired, iv::StarboardSpeedDesired})
      On(g->id, s) = 0;
    On(g->id, iv::Fore) = gf;
    On(g->id, iv::Starboard) = gs;
    On(airlock_->id, iv::Activate) = 0;
    // Moving the airlock the opposite way gives the wanted offset: for 63.5 it goes to 56 - 63.5 =
    // -7.5, leaving the guard 63.5 fore of it.
    On(airlock_->id, iv::Fore) = gf - c.dFore;
    On(airlock_->id, iv::Starboard) = gs - c.dStarboard;
    Step({g});
    // Put back before the next row, whose carrier plans its path to the airlock on entering.
    On(airlock_->id, iv::Fore) = af;
    On(airlock_->id, iv::Starboard) = as;
    EXPECT_EQ(State(g), "Carrying Body") << c.dFore << "," << c.dStarboard;
    EXPECT_EQ(On(g->id, iv::Fore).Real(), gf) << "held still";
    EXPECT_EQ(On(g->id, iv::Starboard).Real(), gs) << "held still";
    EXPECT_EQ(V(airlock_, iv::Activate), c.activate) << c.dFore << "," << c.dStarboard;
  }
}

TEST_F(BodyHandlingTest, OnArrivalTheBodyIsPutInTheChamberAndTheGuardLeaves) {
  CInstance* body = Body(60, 128);
  CInstance* g = Carrier(60, 128);
  int f = 0;
  // The test moves the body because the player's own step is not run; left where it was, it would
  // fall out of reach and end the carrying in panic.
  for (; f < 300 && State(g) == "Carrying Body"; ++f) {
    // The body follows its carrier a step behind, as the player's own step has it.
    Place(body, V(g, iv::Fore), V(g, iv::Starboard));
    Step({g});
  }
  ASSERT_EQ(State(g), "Leaving Body") << f;
  // Midway between the airlock (fore 16) and its outer door (fore -16).
  EXPECT_EQ(V(body, iv::Fore), 0);
  EXPECT_EQ(V(body, iv::Starboard), 128);
  EXPECT_EQ(Value(On(oTips, iv::TipProgress)[3]).Real(), 100);
  // Handed over to the airlock, the claim stays with the guard.
  EXPECT_EQ(V(body, iv::MySaviour), g->id);
}

TEST_F(BodyHandlingTest, AnAirlockLackingADoorTakesTheBodyOnItself) {
  // Each pass unlinks one door and keeps the other, since the midpoint used for the chamber needs
  // both the airlock and its outer door, and either gap must fall back to the airlock's own place.
  for (bool innerMissing : {false, true}) {
    CInstance* body = Body(60, 128);
    On(airlock_->id, iv::InnerDoor) = innerMissing ? oNoone : inner_->id;
    On(airlock_->id, iv::OuterDoor) = innerMissing ? outer_->id : oNoone;
    CInstance* g = Carrier(60, 128);
    On(g->id, iv::Arrived) = 1;
    // No path together with an arrival of 1 makes the script treat the guard as having arrived,
    // without walking there.
    On(g->id, iv::MyPath) = -1;
    Run(qsl_Script_EnemyStateCarryingBody, {}, g);
    EXPECT_EQ(V(body, iv::Fore), 16) << innerMissing;
    EXPECT_EQ(V(body, iv::Starboard), 128) << innerMissing;
    // The body is now farther than an arm's length; the earlier request wins.
    EXPECT_EQ(Requested(g), "Leaving Body") << innerMissing;
  }
}

TEST_F(BodyHandlingTest, ABodyOutOfReachPanicsTheCarrierAndOnlyTheAirlockKeepsTheClaim) {
  // The offset is to starboard of the guard: 32 pixels is still in reach, 33 is not. Being sucked,
  // panicking or staggering gives up the claim, while carrying on keeps it.
  const struct {
    const char* what;
    double bodyOffset;
    InstanceSlot signal;
    const char* next;
    bool claimKept;
  } cases[] = {
      {"in its arms", 32, iv::Sucking, "Sucking", false},
      {"33 pixels away", 33, iv::Waiting, "Panicking", false},
      {"staggered", 0, iv::StaggerSignal, "Stagger", false},
      {"within reach", 32, iv::Waiting, "Carrying Body", true},
  };
  for (const auto& c : cases) {
    CInstance* body = Body(300, 128);
    CInstance* g = Carrier(300, 128);
    On(g->id, iv::Speed) = 0;
    On(g->id, iv::Sucking) = 0;
    On(g->id, iv::Waiting) = 0;
    Place(body, V(g, iv::Fore), V(g, iv::Starboard) + c.bodyOffset);
    On(g->id, c.signal) = 1;
    // Waiting marks a row without a signal: it is set by the line above and cleared here, so the
    // body's distance alone decides.
    if (c.signal == iv::Waiting) On(g->id, c.signal) = 0;
    Run(qsl_Script_EnemyStateCarryingBody, {}, g);
    EXPECT_EQ(Requested(g), c.next) << c.what;
    EXPECT_EQ(V(body, iv::MySaviour), c.claimKept ? g->id : double(oNoone)) << c.what;
  }
}

// ---- Leaving Body ----

TEST_F(BodyHandlingTest, LeavingWalksBackToAFarPostOrRushesIntoTheAirlocksModule) {
  // The guard enters at fore 60, so the posts are 340, 60 and 70 pixels away. Exactly 70 is still
  // too near to walk back to, and a post at 900 is refused although it is far, because no module
  // lies there.
  const struct {
    const char* what;
    double postFore, postStarboard;
    bool toPost;
  } cases[] = {
      {"a post far away", 400, 128, true},
      {"a post 60 pixels away", 120, 128, false},
      {"a post 70 pixels away", 130, 128, false},
      {"a post off every module", 900, 128, false},
  };
  for (const auto& c : cases) {
    Body(0, 128);
    CInstance* g = Entering("Leaving Body", 60, 128, "Carrying Body");
    // Carrying normally fills this in; these guards start directly in the leaving state, so the
    // test supplies it.
    On(g->id, iv::DestinationAirlock) = airlock_->id;
    On(g->id, iv::OriginalFore) = c.postFore;
    On(g->id, iv::OriginalStarboard) = c.postStarboard;
    Step({g});
    EXPECT_EQ(V(g, iv::Speed), 90) << c.what;
    EXPECT_EQ(On(g->id, iv::Animation).Text(), "Walking") << c.what;
    ASSERT_TRUE(HasPath(g)) << c.what;
    if (c.toPost) {
      EXPECT_EQ(PathEndFore(g), c.postFore) << c.what;
      EXPECT_EQ(PathEndStarboard(g), c.postStarboard) << c.what;
    } else {
      // Anywhere in module 0, the airlock's.
      EXPECT_LT(PathEndFore(g), 256) << c.what;
      EXPECT_NE(PathEndFore(g), c.postFore) << c.what;
    }
  }
}

TEST_F(BodyHandlingTest, TheFlushComesInTheFirstStepSeventyPixelsFromTheOpenInnerDoor) {
  for (double practice : {0.0, 1.0}) {
    CInstance* body = Body(0, 128);
    SetPractising(body->id, practice > 0.5);
    On(inner_->id, iv::Open) = 1;
    CInstance* g = Entering("Leaving Body", 60, 128, "Carrying Body");
    On(g->id, iv::DestinationAirlock) = airlock_->id;
    // A post at 400 takes the guard from fore 60 away from the door at 48, so its distance grows
    // from 12 until it passes 70.
    On(g->id, iv::OriginalFore) = 400;
    On(g->id, iv::OriginalStarboard) = 128;
    int flushed = 0;
    double distanceBefore = 0;
    for (int f = 1; f <= 300 && !flushed; ++f) {
      // Measured before the step, in room coordinates, so it is the distance the guard had when
      // the step that flushed began.
      distanceBefore = std::hypot(Real(g, bv::x) - Real(inner_, bv::x), Real(g, bv::y) - Real(inner_, bv::y));
      // Cleared before every step, so a 1 afterwards is that step's doing and f is the first step
      // to flush.
      On(airlock_->id, iv::Activate) = 0;
      Step({g});
      if (V(airlock_, iv::Activate) == 1) flushed = f;
    }
    // More than 1, because a flush in the entering step would come while the guard still stands
    // beside the door.
    ASSERT_GT(flushed, 1) << practice;
    EXPECT_GE(distanceBefore, 70) << practice;
    EXPECT_EQ(State(g), "Patrolling") << practice;
    // The restart is signalled only when the player is practising, so the expected value is the
    // practice flag itself.
    EXPECT_EQ(V(body, iv::RestartPracticeModeSignal), practice) << practice;
    // The step before the flush it was still within 70 pixels.
    EXPECT_LT(distanceBefore - 1.6, 70) << practice;
  }
}

TEST_F(BodyHandlingTest, ArrivingBeforeItIsClearFlushesOnlyThroughAnOpenInnerDoor) {
  for (double open : {1.0, 0.0}) {
    Body(0, 128);
    On(inner_->id, iv::Open) = open;
    CInstance* g = Entering("Leaving Body", 60, 128, "Carrying Body");
    On(g->id, iv::DestinationAirlock) = airlock_->id;
    // Only 40 pixels from where the guard starts. Arrival is then forced below, while it is still
    // less than 70 pixels from the door.
    On(g->id, iv::OriginalFore) = 100;
    On(g->id, iv::OriginalStarboard) = 128;
    Step({g});
    On(g->id, iv::MyPath) = -1;
    On(g->id, iv::Arrived) = 1;
    On(airlock_->id, iv::Activate) = 0;
    Run(qsl_Script_EnemyStateLeavingBody, {}, g);
    // `open` is also the expected value: the airlock is cycled through an open door and left alone
    // when it is shut. The guard goes on patrol either way.
    EXPECT_EQ(V(airlock_, iv::Activate), open) << open;
    EXPECT_EQ(Requested(g), "Patrolling") << open;
  }
}

TEST_F(BodyHandlingTest, LeavingIsInterruptedBySightAndTheInterrupts) {
  const struct {
    InstanceSlot signal;
    const char* next;
  } cases[] = {{iv::StaggerSignal, "Stagger"},
               {iv::PanicSignal, "Panicking"},
               {iv::Sucking, "Sucking"},
               {iv::SeeingPlayerThisStep, "Chasing"},
               {iv::Teleported, "Panicking"}};
  for (const auto& c : cases) {
    Body(0, 128);
    CInstance* g = Entering("Leaving Body", 60, 128, "Carrying Body");
    On(g->id, iv::DestinationAirlock) = airlock_->id;
    Step({g});
    On(g->id, c.signal) = 1;
    // The script is run alone because a whole step works out the sight of the player afresh and
    // would overwrite the value set here.
    Run(qsl_Script_EnemyStateLeavingBody, {}, g);
    EXPECT_EQ(Requested(g), c.next);
  }
}

}  // namespace
