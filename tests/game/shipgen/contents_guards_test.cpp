// Guards across a ship: a guard posted in a module, then the staffing of each segment (a cluster
// around a plain room or guards at terminals, the keycard for the next level, one boss at most, the
// candidate mission target, the entrance sector's terminal and the sentry gun), checked on small
// hand-built ships over many seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "contents_fixture.h"
#include "contents_ship.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "value/random.h"

using namespace game;

namespace {

// Staffs small hand-built ships and reads the result back from the ship's contents. The ship, its
// modules and its segments are kept in members, so a test that builds several ships clears
// modules_ and segments_ between them; otherwise its indices would still point at the earlier
// ship.
class ContentsGuardsTest : public ContentsShipTest {
 protected:
  // A fixed start for the random sequence makes each test repeatable on its own, whatever ran
  // before it; tests that loop over seeds set their own.
  ContentsGuardsTest() { Random_SetSeed(11); }
  // A ship of two segments side by side, each 2 long and 3 wide, every module its own room, the
  // modules of a segment joined in a ring of doorways; entrances at each segment's first module.
  void TwoSegments(int guards, double security0 = 0, double security1 = 1) {
    MakeShip(4, 3, 1);
    Set(ship_, iv::MinGuardsPerCluster, guards);
    for (int s = 0; s < 2; s += 1) {
      CInstance* seg = AddSegment();
      Set(seg, iv::Security, s == 0 ? security0 : security1);
      std::vector<CInstance*> mine;
      // Segment 0 takes rows 0 and 1, segment 1 rows 2 and 3. Tests rely on this order:
      // modules_[0] to [5] belong to segment 0 and modules_[6] to [11] to segment 1.
      for (int r = 2 * s; r < 2 * s + 2; r += 1)
        for (int c = 0; c < 3; c += 1) {
          mine.push_back(AddModule(oStandardModule, r, c, seg));
          AddSector(r, r, c, c);
        }
      // With indices 0 to 2 in the lower row and 3 to 5 in the upper one, the ring runs 0, 1, 2,
      // 5, 4, 3 and back to 0, so each module has exactly two exits, which the sentry gun test
      // needs.
      Join(mine[0], mine[1]), Join(mine[1], mine[2]), Join(mine[2], mine[5]);
      Join(mine[5], mine[4]), Join(mine[4], mine[3]), Join(mine[3], mine[0]);
      Set(seg, iv::EntranceModule, mine[0]->id);
    }
  }
  // Sorts guards by the module they stand in, not by their own Segment field, so that field can be
  // checked separately. The guards keep the order of the contents list, which the target and
  // terminal checks depend on.
  std::vector<int> GuardsOf(int segment) const {
    std::vector<int> out;
    for (int g : Contents(oEnemy)) {
      // Modules measure 256 each way: a guard at Fore 600, Starboard 300 stands in row 2, column
      // 1.
      Value module = On(ship_->id, iv::ModuleGrid)(std::floor(On(g, iv::Fore).Real() / 256), std::floor(On(g, iv::Starboard).Real() / 256));
      if (On(module, iv::Segment) == segments_[segment]->id) out.push_back(g);
    }
    return out;
  }
  static double Role(int guard) { return On(guard, iv::Role).Real(); }
};

TEST_F(ContentsGuardsTest, AClusterGuardStandsOnTheRingFacingTheMiddle) {
  struct Case {
    double angle, fore, starboard, facing;
  };
  // The room's middle is (128, 128) and the ring's radius 64. Angle 0 points fore and 90 to port,
  // which lowers Starboard. The guard faces the opposite way, wrapped below 360: angle 180 gives
  // 0, not 360.
  const Case cases[] = {{0, 128 + 64, 128, 180}, {90, 128, 128 - 64, 270}, {180, 128 - 64, 128, 0}};
  MakeShip(1, 1);
  CInstance* room = AddModule(oStandardModule, 0, 0, AddSegment());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Value guard = OnShip(qsl_Script_AddEnemyToClusterModule, {room->id, c.angle});
    EXPECT_NEAR(Get(guard, iv::Fore).Real(), c.fore, 1e-9);
    EXPECT_NEAR(Get(guard, iv::Starboard).Real(), c.starboard, 1e-9);
    EXPECT_NEAR(Get(guard, iv::MyImageAngle).Real(), c.facing, 1e-9);
    EXPECT_NEAR(Get(guard, iv::DesiredImageAngle).Real(), c.facing, 1e-9);
    EXPECT_EQ(Get(guard, iv::NewState).Text(), "Sentry");
    EXPECT_EQ(Get(guard, iv::Parent).Real(), ship_->id);
  }
}

TEST_F(ContentsGuardsTest, AGuardPostedInAModuleWatchesTheFirstOpenDoorway) {
  struct Case {
    const char* name;
    bool decorated;
    // Both lists name sides that have a doorway; those in doored also get a door, which rules them
    // out as something to watch.
    std::vector<InstanceSlot> doorless, doored;
    double fore, starboard;  // from the middle (128, 128 + 256)
  };
  // A guard watching a doorway stands 96 from the middle towards it, 32 short of the module's
  // edge. A decorated module, or one whose doorways all have doors, keeps its guard in the middle.
  const Case cases[] = {
      {"decorated", true, {iv::ForeDoorway, iv::PortDoorway}, {}, 0, 0},
      {"every doorway has a door", false, {}, {iv::ForeDoorway, iv::AftDoorway}, 0, 0},
      {"fore before aft", false, {iv::ForeDoorway, iv::AftDoorway}, {}, 96, 0},
      {"port", false, {iv::PortDoorway}, {}, 0, -96},
      {"aft past a doored fore", false, {iv::AftDoorway}, {iv::ForeDoorway}, -96, 0},
      {"starboard", false, {iv::StarboardDoorway}, {}, 0, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeShip(1, 3, 2);
    CInstance* seg = AddSegment();
    AddModule(oStandardModule, 0, 0, seg);
    // The tested module is in column 1, so its middle lies at Starboard 256 + 128 = 384, and a
    // mix-up of row and column would show.
    CInstance* m = AddModule(oStandardModule, 0, 1, seg);
    if (c.decorated) Set(m, iv::DecoSprite, 600);
    for (InstanceSlot s : c.doorless) Set(m, s, 1);
    for (InstanceSlot s : c.doored) {
      Set(m, s, 1);
      InstanceSlot door = s == iv::ForeDoorway ? iv::ForeDoor : s == iv::AftDoorway ? iv::AftDoor
                          : s == iv::PortDoorway ? iv::PortDoor : iv::StarboardDoor;
      Set(m, door, Make(oDoor)->id);
    }
    Value made = OnShip(qsl_Script_AddGuardToModule, {m->id, oEnemy});
    EXPECT_EQ(Get(made, iv::Fore).Real(), 128 + c.fore);
    EXPECT_EQ(Get(made, iv::Starboard).Real(), 384 + c.starboard);
    // The faction comes from the ship, which was made with 2 as its last argument.
    EXPECT_EQ(Get(made, iv::FactionIndex).Real(), 2);
    EXPECT_EQ(Get(ship_, iv::GuardCount).Real(), 1);
    EXPECT_TRUE(Get(made, iv::Role).IsUndefined()) << "no role is given";
    modules_.clear();
    segments_.clear();
  }
}

TEST_F(ContentsGuardsTest, AModuleWhoseMiddleLiesAtMinusOneGetsNoGuard) {
  MakeShip(1, 1);
  CInstance* m = AddModule(oStandardModule, 0, 0, AddSegment());
  // Only Fore is changed, so -1 in that one coordinate is enough for the script to return oNoone
  // and leave the guard count alone.
  Set(m, iv::Fore, -1);
  EXPECT_EQ(OnShip(qsl_Script_AddGuardToModule, {m->id, oEnemy}).Real(), oNoone);
  EXPECT_EQ(Get(ship_, iv::GuardCount).Real(), 0);
  EXPECT_TRUE(Contents(oEnemy).empty());
}

TEST_F(ContentsGuardsTest, AnUnsecuredOrUnguardedSegmentGetsNothingAndDrawsNothing) {
  // One flag is cleared at a time while the other stays 1, which shows that either alone stops the
  // staffing.
  for (InstanceSlot off : {iv::HasSecurity, iv::HasGuards}) {
    TwoSegments(3);
    Set(segments_[0], iv::HasSecurity, 1), Set(segments_[0], iv::HasGuards, 1);
    Set(segments_[1], iv::HasSecurity, 1), Set(segments_[1], iv::HasGuards, 1);
    Set(segments_[0], off, 0);
    Set(segments_[1], off, 0);
    uint32_t before[16], after[16];
    int32_t i0, i1;
    // Taken after the ship is built, so only what the staffing script draws can make the two
    // states differ.
    Random_GetState(before, &i0);
    OnShip(qsl_Script_AddGuardsToShip);
    Random_GetState(after, &i1);
    EXPECT_EQ(i0, i1);
    EXPECT_EQ(std::vector<uint32_t>(before, before + 16), std::vector<uint32_t>(after, after + 16));
    EXPECT_TRUE(Contents(oEnemy).empty());
    EXPECT_TRUE(KeycardsGiven().empty());
    // The entrance sector's terminal is part of the staffing too, so it must also be missing.
    EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), 0);
    modules_.clear();
    segments_.clear();
  }
}

// Over many seeds: every guarded segment's keycard is for its level + 1, held by at most one guard;
// one boss at most; the keycard holder is the boss when its role is the boss's; the target
// candidate is the last guard of the target role; cluster guards stand on the ring.
TEST_F(ContentsGuardsTest, EverySegmentGetsOneKeycardForTheNextLevelAndOneBossAtMost) {
  int holders = 0, bosses = 0, terminalLayouts = 0;
  for (int seed = 0; seed < 150; seed += 1) {
    Random_SetSeed(seed);
    // Levels 0 and 2 make the expected keycards 1 and 3, so a card given for the wrong segment
    // fails the level check.
    TwoSegments(3, 0, 2);
    // Even seeds give the keycard to role 0 and odd seeds to role 2, the boss, so both kinds of
    // holder are covered.
    Set(ship_, iv::KeycardGuardRole, seed % 2 == 0 ? 0 : 2);
    // Segment 1 has more terminals than guards, so now and then its guards stand at them.
    for (int k = 0; k < 4; k += 1) OnShip(qsl_Script_AddTerminalToModule, {modules_[6 + k]->id, "Fore"});
    OnShip(qsl_Script_AddGuardsToShip);
    for (int s = 0; s < 2; s += 1) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " segment " + std::to_string(s));
      std::vector<int> guards = GuardsOf(s);
      EXPECT_EQ(guards.size(), 3u);
      int segmentBosses = 0, segmentHolders = 0, lastTarget = oNoone;
      bool atTerminals = false;
      for (int g : guards) {
        segmentBosses += Role(g) == 2;
        // Overwritten by each later match, so it ends as the last guard of role 2 in list order,
        // or stays oNoone when the segment has none, which is also what TargetCandidate must then
        // hold.
        if (Role(g) == 2) lastTarget = g;
        // One guard at a terminal marks the whole segment as a terminal layout, and the ring check
        // is then skipped for all its guards.
        atTerminals = atTerminals || On(g, iv::SentryAtTerminal) == 1;
        for (const GivenKeycard& k : KeycardsGiven())
          if (k.person == g) {
            segmentHolders += 1;
            EXPECT_EQ(k.level, On(segments_[s]->id, iv::Security).Real() + 1);
            EXPECT_EQ(Role(g), On(ship_->id, iv::KeycardGuardRole).Real());
          }
      }
      EXPECT_LE(segmentBosses, 1);
      EXPECT_LE(segmentHolders, 1);
      // With role 2 as the keycard role, a held card implies a boss. The reverse is not required:
      // a segment may have a boss and no holder.
      if (segmentHolders == 1 && On(ship_->id, iv::KeycardGuardRole) == 2) { EXPECT_EQ(segmentBosses, 1); }
      EXPECT_EQ(On(segments_[s]->id, iv::TargetCandidate).Real(), lastTarget);
      holders += segmentHolders;
      bosses += segmentBosses;
      if (atTerminals) {
        terminalLayouts += 1;
        // Only segment 1 was given terminals before the staffing, so segment 0 can have nothing
        // but a cluster.
        EXPECT_EQ(s, 1);
      } else {
        // The ring: 64 from the middle of one room, facing it.
        for (int g : guards) {
          double fore = On(g, iv::Fore).Real(), starboard = On(g, iv::Starboard).Real();
          // Finds the middle of the module the guard stands in: Fore 320 gives 1 * 256 + 128 =
          // 384, which is 64 away.
          double cf = std::floor(fore / 256) * 256 + 128, cs = std::floor(starboard / 256) * 256 + 128;
          EXPECT_NEAR(std::hypot(fore - cf, starboard - cs), 64, 1e-4);
          // A guard's Segment is the segment's index, whereas a module's Segment, as GuardsOf uses
          // it, is the segment's instance id.
          EXPECT_EQ(On(g, iv::Segment).Real(), s);
        }
      }
    }
    modules_.clear();
    segments_.clear();
  }
  // These bounds keep the checks above from passing on empty cases. The loop covers 300 segments,
  // 150 of them with terminals at the start, and terminal layouts must turn up now and then
  // without becoming the rule.
  EXPECT_GT(holders, 200);
  EXPECT_GT(bosses, 150);
  EXPECT_GT(terminalLayouts, 10);
  EXPECT_LT(terminalLayouts, 60);
}

TEST_F(ContentsGuardsTest, GuardsAtTerminalsStandInFrontOfThemFacingThem) {
  int seen = 0;
  // The layout is drawn at random, so seeds are tried until five ships have guards at terminals;
  // the check after the loop fails if 80 seeds are not enough.
  for (int seed = 0; seed < 80 && seen < 5; seed += 1) {
    Random_SetSeed(seed);
    TwoSegments(2);
    for (int k = 0; k < 4; k += 1) OnShip(qsl_Script_AddTerminalToModule, {modules_[6 + k]->id, k % 2 ? "Port" : "Aft"});
    double terminalsBefore = Get(ship_, iv::TerminalCount).Real();
    OnShip(qsl_Script_AddGuardsToShip);
    std::vector<int> guards = GuardsOf(1);
    // The first guard decides for the segment. A ship with a cluster instead is dropped, and its
    // lists are cleared before the next one is built.
    if (guards.empty() || !(On(guards[0], iv::SentryAtTerminal) == 1)) {
      modules_.clear(), segments_.clear();
      continue;
    }
    seen += 1;
    ASSERT_EQ(guards.size(), 2u);
    for (size_t j = 0; j < guards.size(); j += 1) {
      // Guard j is paired with terminal j, so this also checks that terminals are filled in list
      // order from the first.
      Value terminal = On(segments_[1]->id, iv::Terminals)[static_cast<int>(j)];
      double a = Get(terminal, iv::MyImageAngle).Real();
      // The guard stands 8 out along the terminal's facing: at angle 0 that adds 8 to Fore, at 90
      // it takes 8 from Starboard. It then looks back, at exactly a + 180 with no wrapping.
      EXPECT_NEAR(On(guards[j], iv::Fore).Real(), Get(terminal, iv::Fore).Real() + 8 * std::cos(a * M_PI / 180), 1e-4);
      EXPECT_NEAR(On(guards[j], iv::Starboard).Real(), Get(terminal, iv::Starboard).Real() - 8 * std::sin(a * M_PI / 180), 1e-4);
      EXPECT_EQ(On(guards[j], iv::MyImageAngle).Real(), a + 180);
      EXPECT_EQ(On(guards[j], iv::NewState).Text(), "Sentry");
    }
    // Segment 0 got a cluster and its entrance sector's terminal; segment 1 got no more.
    EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), terminalsBefore + 1);
    modules_.clear();
    segments_.clear();
  }
  EXPECT_EQ(seen, 5);
}

TEST_F(ContentsGuardsTest, EmptyClustersLeaveTheKeycardOnTheFloorAndNoBoss) {
  struct Case {
    double security, level;
  };
  // The card's level is one above the segment's, with a negative level counted as 0: -1 gives 1
  // rather than 0, and 2 gives 3.
  for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{2, 3}}) {
    TwoSegments(0, c.security, c.security);
    OnShip(qsl_Script_AddGuardsToShip);
    EXPECT_TRUE(Contents(oEnemy).empty());
    EXPECT_TRUE(KeycardsGiven().empty());
    std::vector<int> cards = Contents(oKeycard);
    ASSERT_EQ(cards.size(), 2u);
    for (int k : cards) {
      EXPECT_EQ(On(k, iv::Security).Real(), c.level);
      EXPECT_EQ(On(k, iv::OriginalShip).Real(), ship_->id);
      // It lies in the middle of the segment's cluster room, which shows the cluster decoration.
      Value room = On(ship_->id, iv::ModuleGrid)(std::floor(On(k, iv::Fore).Real() / 256), std::floor(On(k, iv::Starboard).Real() / 256));
      EXPECT_EQ(On(room, iv::DecoSprite).Real(), 601);
      EXPECT_EQ(On(room, iv::Corridor).Real(), 0);
      // The cluster room is never the segment's entrance module.
      EXPECT_NE(room.Real(), On(On(room, iv::Segment), iv::EntranceModule).Real());
    }
    for (CInstance* s : segments_) EXPECT_EQ(Get(s, iv::TargetCandidate).Real(), oNoone);
    modules_.clear();
    segments_.clear();
  }
}

TEST_F(ContentsGuardsTest, SentryGunsGoOnlyIntoPlainRoomsWithTwoExitsAwayFromTheMostSecureModule) {
  for (int seed = 0; seed < 40; seed += 1) {
    Random_SetSeed(seed);
    TwoSegments(2);
    // At 1 each seed must yield a gun for both segments, so the count of two below holds without
    // any allowance for chance.
    Set(ship_, iv::SentriesPerSegment, 1);
    // Rules out one room of segment 0, and the next line makes another a corridor. That corridor
    // can still receive a gun if the cluster was put there and turned it into a room.
    Set(ship_, iv::HighestSecurityModule, modules_[1]->id);
    Set(modules_[2], iv::Corridor, 1);
    OnShip(qsl_Script_AddGuardsToShip);
    std::vector<int> sentries = Contents(oSentryGun);
    EXPECT_EQ(sentries.size(), 2u);
    for (int g : sentries) {
      Value room = On(ship_->id, iv::ModuleGrid)(std::floor(On(g, iv::Fore).Real() / 256), std::floor(On(g, iv::Starboard).Real() / 256));
      EXPECT_NE(room.Real(), modules_[1]->id);
      EXPECT_EQ(On(room, iv::Corridor).Real(), 0) << "a corridor only when the cluster made it a room";
      EXPECT_EQ(On(room, iv::DecoSprite).Real(), 701);
    }
    modules_.clear();
    segments_.clear();
  }
  // This ship is not given a SentriesPerSegment value here, unlike those in the loop.
  TwoSegments(2);
  OnShip(qsl_Script_AddGuardsToShip);
  EXPECT_TRUE(Contents(oSentryGun).empty()) << "no chance, no sentry";
}

TEST_F(ContentsGuardsTest, ASegmentWithoutAnEntranceIsReportedAndStaffedAllTheSame) {
  TwoSegments(2);
  Set(segments_[1], iv::EntranceModule, oNoone);
  OnShip(qsl_Script_AddGuardsToShip);
  // The report has two blanks on each side of the segment's index, and the text here must match
  // that spacing.
  EXPECT_TRUE(Reported("Segment  1  has no entrance module set"));
  EXPECT_EQ(GuardsOf(1).size(), 2u);
  EXPECT_EQ(Get(ship_, iv::TerminalCount).Real(), 1) << "only segment 0's entrance sector got its terminal";
}

}  // namespace

namespace {

// A ship nobody gave its generation settings has no number of guards to count up to: it is
// reported and staffed with nobody, and nothing runs away.
TEST_F(ContentsGuardsTest, AShipWithoutAClusterSizeIsReportedAndGetsNoGuards) {
  TwoSegments(2);
  // An undefined value replaces the 2 just set. It differs from 0, which is a valid size and
  // leaves keycards on the floor; here not even those may appear.
  Set(ship_, iv::MinGuardsPerCluster, Value());
  OnShip(qsl_Script_AddGuardsToShip);
  EXPECT_TRUE(Reported("AddGuardsToShip: the ship has no MinGuardsPerCluster setting"));
  EXPECT_TRUE(Contents(oEnemy).empty());
  EXPECT_TRUE(Contents(oKeycard).empty());
  EXPECT_TRUE(KeycardsGiven().empty());
  // The missing setting must come out as a report only, with no run-time error raised by counting
  // up to an undefined value.
  EXPECT_TRUE(host_.Errors().Empty());
}

}  // namespace
