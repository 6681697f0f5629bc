// A guard's sight of the player: the cone and range (both strict), the touch behind, walls, the
// player's states that make him no threat, the ghost toggle, the stealth shield's arc, the guard's
// own states, and the sighting record.
#include <functional>

#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "guard_fixture.h"

using namespace game;

namespace {

// Places a guard and a player at exact distances and angles and asks the sight script whether the
// one sees the other. The script runs as the guard and leaves its answer in SeeingPlayerThisStep,
// and a sighting also writes where the player was and which way he moved. One table covers the
// single conditions, each as a small change to a scene where the player is plainly visible. The
// remaining tests cover other ships, the sighting record, the stealth shield and turning to track.
class GuardSightTest : public GuardTest {
 protected:
  // The answer is read from the flag on the guard, not from the script's return value. A true
  // answer has also updated the sighting record, so calling this twice is not free of effects.
  bool Sees(CInstance* guard) {
    Run(qsl_Script_EnemyCanSeePlayer, {}, guard);
    return On(guard->id, iv::SeeingPlayerThisStep).Real() > 0.5;
  }
  // A guard at its post on the open ship, in Sentry with no change pending.
  CInstance* Watcher(double fore, double starboard, double facing) {
    CInstance* g = Guard(open_, fore, starboard, facing);
    On(g->id, iv::State) = "Sentry";
    On(g->id, iv::NewState) = "Sentry";
    return g;
  }
};

TEST_F(GuardSightTest, TheTableOfWhatAGuardSees) {
  struct Case {
    const char* what;
    // Runs after both people are in place, so a row states only what differs from the plain scene.
    std::function<void(CInstance* guard, CInstance* player)> set;
    bool seen;
  };
  // Rows come in pairs on either side of a limit: 499 is seen and 500 not, 72 degrees is seen and
  // 72.5 not, 19 behind is felt and 20 not. The arc is measured to each side of the player's
  // facing, edge included. The guard lies at 180 from him, so with an arc of 30 a facing of 210
  // still hides him and 211, 31 degrees off, does not. Touching rows show that the threat, ghost
  // and stealth rules override even contact.
  const Case cases[] = {
      {"499 px ahead", [&](CInstance*, CInstance* p) { Place(p, 100 + 499, 112); }, true},
      {"500 px ahead", [&](CInstance*, CInstance* p) { Place(p, 100 + 500, 112); }, false},
      {"72 degrees off", [&](CInstance* g, CInstance* p) { On(g->id, iv::MyImageAngle) = 72; Place(p, 250, 112); }, true},
      {"-72 degrees off", [&](CInstance* g, CInstance* p) { On(g->id, iv::MyImageAngle) = -72; Place(p, 250, 112); }, true},
      {"72.5 degrees off", [&](CInstance* g, CInstance* p) { On(g->id, iv::MyImageAngle) = 72.5; Place(p, 250, 112); }, false},
      {"19 px behind", [&](CInstance*, CInstance* p) { Place(p, 100 - 19, 112); }, true},
      {"20 px behind", [&](CInstance*, CInstance* p) { Place(p, 100 - 20, 112); }, false},
      {"a wall between",
       [&](CInstance* g, CInstance* p) { Place(g, 560, 112); Place(p, 680, 112); }, false},
      {"the same distance beside the wall",
       [&](CInstance* g, CInstance* p) { Place(g, 560, 200); Place(p, 680, 200); }, true},
      {"player resting (no threat)",
       [&](CInstance*, CInstance* p) { On(p->id, iv::State) = "Resting"; On(p->id, iv::SeenAsThreat) = 0; Place(p, 110, 112); }, false},
      {"player unconscious (no threat)",
       [&](CInstance*, CInstance* p) { On(p->id, iv::State) = "Unconscious"; On(p->id, iv::SeenAsThreat) = 0; }, false},
      {"ghost mode, touching", [&](CInstance*, CInstance* p) { Global(gv::GhostMode) = 1; Place(p, 110, 112); }, false},
      {"stealth arc facing the guard",
       [&](CInstance*, CInstance* p) { On(p->id, iv::StealthArcState) = 30; On(p->id, bv::image_angle) = 180; }, false},
      {"stealth arc facing the guard, touching",
       [&](CInstance*, CInstance* p) { On(p->id, iv::StealthArcState) = 30; On(p->id, bv::image_angle) = 180; Place(p, 115, 112); }, false},
      {"stealth arc of 0", [&](CInstance*, CInstance* p) { On(p->id, bv::image_angle) = 180; }, true},
      {"guard on the arc's edge",
       [&](CInstance*, CInstance* p) { On(p->id, iv::StealthArcState) = 30; On(p->id, bv::image_angle) = 210; }, false},
      {"guard just outside the arc",
       [&](CInstance*, CInstance* p) { On(p->id, iv::StealthArcState) = 30; On(p->id, bv::image_angle) = 211; }, true},
      {"guard controlling", [&](CInstance* g, CInstance*) { On(g->id, iv::State) = "Controlling"; On(g->id, iv::NewState) = "Controlling"; }, false},
      {"guard carried", [&](CInstance* g, CInstance*) { On(g->id, iv::State) = "Carried"; On(g->id, iv::NewState) = "Carried"; }, false},
      {"guard down", [&](CInstance* g, CInstance*) { On(g->id, iv::State) = "Down"; On(g->id, iv::NewState) = "Down"; }, false},
      {"a change already requested", [&](CInstance* g, CInstance*) { On(g->id, iv::NewState) = "Responding"; }, false},
      {"guard adrift", [&](CInstance* g, CInstance*) { On(g->id, iv::Parent) = g->id; }, false},
  };
  for (const Case& c : cases) {
    // Ghost mode is global and would outlast the row that sets it, blinding every guard after it.
    Global(gv::GhostMode) = 0;
    CInstance* guard = Watcher(100, 112, 0);
    // 200 straight ahead, inside both cone and range, so an unchanged scene is a sighting. The row
    // with an arc of 0 sets only the facing and relies on this call giving a player without an
    // arc.
    CInstance* player = Player(open_, 300, 112);
    c.set(guard, player);
    EXPECT_EQ(Sees(guard), c.seen) << c.what;
  }
}

TEST_F(GuardSightTest, APlayerOnAnotherShipIsNeverSeen) {
  CInstance* guard = Watcher(100, 112, 0);
  // The same deck position that is seen on the open ship; only the ship differs.
  Player(ship_, 300, 112);
  EXPECT_FALSE(Sees(guard));
}

TEST_F(GuardSightTest, ASightingRecordsWhereThePlayerWasAndWhichWayHeMoved) {
  CInstance* guard = Watcher(100, 112, 0);
  CInstance* player = Player(open_, 300, 120);
  ASSERT_TRUE(Sees(guard));
  EXPECT_EQ(On(guard->id, iv::LastKnownPlayerFore).Real(), 300);
  EXPECT_EQ(On(guard->id, iv::LastKnownPlayerStarboard).Real(), 120);
  // A player standing still gives direction 0.
  EXPECT_EQ(On(guard->id, iv::DirectionToHunt).Real(), 0);
  EXPECT_EQ(On(player->id, iv::SecondsSinceSeen).Real(), 0);
  // Deck angles run from 0 at fore through 90 to port, so pure starboard movement is 270.
  On(player->id, iv::StarboardSpeed) = 90;
  ASSERT_TRUE(Sees(guard));
  EXPECT_EQ(On(guard->id, iv::DirectionToHunt).Real(), 270);
  // Unseen, the record stays as the last sighting left it.
  Place(player, 700, 120);
  // 600 ahead is past the range of 500, so this look fails and must leave the old position alone.
  ASSERT_FALSE(Sees(guard));
  EXPECT_EQ(On(guard->id, iv::LastKnownPlayerFore).Real(), 300);
}

TEST_F(GuardSightTest, TheStealthShieldHidesOnlyThePlayer) {
  CInstance* guard = Watcher(100, 112, 0);
  CInstance* player = Player(open_, 300, 112);
  // The guard lies about 24 degrees off this one's facing, inside its arc of 45. The angles alone
  // would hide it, so the 0 below comes from its not being the player.
  CInstance* other = Guard(open_, 300, 200, 0);
  On(player->id, iv::StealthArcState) = 45;
  On(player->id, bv::image_angle) = 180;
  On(other->id, iv::StealthArcState) = 45;
  On(other->id, bv::image_angle) = 180;
  EXPECT_EQ(Run(qsl_Script_PersonIsHiddenFromMeByStealthShield, {player->id, guard->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_PersonIsHiddenFromMeByStealthShield, {other->id, guard->id}).Real(), 0);
}

TEST_F(GuardSightTest, TrackingTurnsTheGuardToThePlayerAtOnce) {
  CInstance* guard = Watcher(100, 112, 0);
  // Same fore position but 100 to port, which is a bearing of 90. One call covers the whole
  // quarter turn, with no gradual swing.
  Player(open_, 100, 12);
  Run(qsl_Script_TrackPlayer, {}, guard);
  EXPECT_EQ(On(guard->id, iv::MyImageAngle).Real(), 90);
}

}  // namespace
