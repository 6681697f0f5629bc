// Guards glitching and people teleported aboard a generated ship: the glitch spiral starts 48
// pixels from the target (96 for a hacked guard), closes in without ever trying the target itself,
// cools down, faces the target (away from it when hacked); the move clears the player's saviour and
// draws a streak of at least 50 pixels; a person teleported outside the hull floats off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/guards/guards.h"
#include "game/items/teleport_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"
#include "value/random.h"

using namespace game;

namespace {

class GlitchingTest : public TeleportTest {
 protected:
  SoundRecorder sounds_;
  GlitchingTest() {
    Global(gv::TimeScale) = 1;
    Board(31);
    guard_ = Guards().front();
    On(guard_, iv::Kit)[kKitGlitchDash] = 1;
    On(guard_, iv::SecondsUntilGlitchReady) = 0;
    On(guard_, iv::Teleported) = 0;
    On(guard_, iv::Hacked) = 0;
    FindRoom();
  }
  CInstance* In(const Value& id) { return InstanceTable_Lookup(static_cast<int32_t>(id.Int())); }
  void Glitch(double fore, double starboard) { Run(qsl_Script_GlitchToIfPossible, {fore, starboard}, In(guard_)); }
  double Fore() const { return On(guard_, iv::Fore).Real(); }
  double Starboard() const { return On(guard_, iv::Starboard).Real(); }
  // The centre of a module, and every cell of that module made free in the pathfinding grid, so that
  // the spiral's first place is taken whatever its angle.
  void FindRoom() {
    const double length = On(ship_->id, iv::ModuleLength).Real(), width = On(ship_->id, iv::ModuleWidth).Real();
    for (double f = length / 2; f < 40 * length && centreFore_ < 0; f += length)
      for (double s = width / 2; s < 40 * width && centreFore_ < 0; s += width)
        if (!OpenSpace(f, s)) centreFore_ = f, centreStarboard_ = s;
    ASSERT_GE(centreFore_, 0);
    SetModuleCells(0);
  }
  void SetModuleCells(int32_t value, bool exceptCentre = false) {
    CGrid* grid = Grid(ship_, iv::PathfindingGrid);
    for (double f = centreFore_ - 112; f <= centreFore_ + 112; f += 32)
      for (double s = centreStarboard_ - 112; s <= centreStarboard_ + 112; s += 32)
        if (!(exceptCentre && f == centreFore_ - 16 && s == centreStarboard_ - 16))
          grid->At(static_cast<int>(f) / 32, static_cast<int>(s) / 32) = value;
  }
  Value guard_;
  double centreFore_ = -1, centreStarboard_ = -1;
};

TEST_F(GlitchingTest, TheSpiralStartsFortyEightPixelsOutOrNinetySixForAHackedGuardAndCoolsDown) {
  for (const bool hacked : {false, true}) {
    Place(guard_, centreFore_ - 100, centreStarboard_);
    On(guard_, iv::Teleported) = 0;
    On(guard_, iv::SecondsUntilGlitchReady) = 0;
    On(guard_, iv::Hacked) = hacked;
    On(guard_, iv::Arrived) = 1;
    On(guard_, iv::PanicSignal) = 0;
    ForgetCalls();
    sounds_.Clear();
    Glitch(centreFore_, centreStarboard_);
    EXPECT_NEAR(std::hypot(Fore() - centreFore_, Starboard() - centreStarboard_), hacked ? 96 : 48, 1e-4) << hacked;
    EXPECT_EQ(On(guard_, iv::Teleported).Real(), 1);
    EXPECT_EQ(On(guard_, iv::SecondsUntilGlitchReady).Real(), 1);
    const double toward = std::atan2(-(centreStarboard_ - Starboard()), centreFore_ - Fore()) * 180 / M_PI;
    const double facing = On(guard_, iv::MyImageAngle).Real() - (hacked ? 180 : 0);
    EXPECT_NEAR(std::remainder(facing - toward, 360), 0, 1e-3) << hacked;
    EXPECT_EQ(On(guard_, iv::Arrived).Real(), hacked ? 0 : 1);
    EXPECT_EQ(On(guard_, iv::PanicSignal).Real(), hacked ? 1 : 0);
    ASSERT_EQ(sounds_.played.size(), 1u);
    EXPECT_EQ(sounds_.played[0].sound, aTeleport);
  }
}

// With only the target's own cell free the spiral lands close in, never on the target; with no
// free cell at all nothing moves and the cooldown stays at 0 for the next try.
TEST_F(GlitchingTest, TheSpiralClosesInButNeverTriesTheTargetAndAFruitlessOneKeepsTheCooldown) {
  SetModuleCells(-1, true);
  const double target = centreFore_ - 16, targetStarboard = centreStarboard_ - 16;
  for (int attempt = 0; attempt < 20; ++attempt) {
    Place(guard_, centreFore_ - 100, centreStarboard_ + 100);
    On(guard_, iv::Teleported) = 0;
    On(guard_, iv::SecondsUntilGlitchReady) = 0;
    Glitch(target, targetStarboard);
    if (!(On(guard_, iv::Teleported).Real() > 0.5)) continue;
    const double d = std::hypot(Fore() - target, Starboard() - targetStarboard);
    EXPECT_GE(d, 4 - 1e-4);
    EXPECT_LE(d, 20 + 1e-4);
    EXPECT_NEAR(std::remainder(d, 4), 0, 1e-4);
  }
  SetModuleCells(-1);
  Place(guard_, centreFore_ - 100, centreStarboard_ + 100);
  On(guard_, iv::Teleported) = 0;
  On(guard_, iv::SecondsUntilGlitchReady) = 0;
  Glitch(target, targetStarboard);
  EXPECT_EQ(Fore(), centreFore_ - 100);
  EXPECT_EQ(On(guard_, iv::Teleported).Real(), 0);
  EXPECT_EQ(On(guard_, iv::SecondsUntilGlitchReady).Real(), 0);
}

// The spiral's tries, from the first (at the random angle the first glitch shows) on: try k lies
// 48 - 4k pixels (96 - 4k when hacked) from the target, 67k degrees on from the first, in the
// ship frame's directions (fore along 0 degrees, port along 90). With the random source seeded the
// same before each glitch, every cell the tries so far fell in is blocked in turn, and the guard
// must land on the first later try whose cell is still free; with all of them blocked, nowhere.
TEST_F(GlitchingTest, EachLaterTryLiesFourPixelsNearerAndSixtySevenDegreesOnUntilNoneIsLeft) {
  const double tF = centreFore_, tS = centreStarboard_;
  CGrid* grid = Grid(ship_, iv::PathfindingGrid);
  const auto cellOf = [](double fore, double starboard) {
    return std::make_pair(static_cast<int>(static_cast<int64_t>(fore) / 32),
                          static_cast<int>(static_cast<int64_t>(starboard) / 32));
  };
  for (const bool hacked : {false, true})
    for (const uint32_t seed : {3u, 41u}) {
      SCOPED_TRACE(std::string(hacked ? "hacked" : "not hacked") + ", seed " + std::to_string(seed));
      SetModuleCells(0);
      On(guard_, iv::Hacked) = hacked;
      const auto glitch = [&] {
        Place(guard_, tF - 100, tS);
        On(guard_, iv::Teleported) = 0;
        On(guard_, iv::SecondsUntilGlitchReady) = 0;
        Random_SetSeed(static_cast<int32_t>(seed));
        Glitch(tF, tS);
        return On(guard_, iv::Teleported).Real() > 0.5;
      };
      ASSERT_TRUE(glitch());
      const double first = hacked ? 96 : 48;
      // Positions are kept to a float's precision.
      ASSERT_NEAR(std::hypot(Fore() - tF, Starboard() - tS), first, 1e-3);
      const double a0 = std::atan2(-(Starboard() - tS), Fore() - tF) * 180 / M_PI;
      const int tries = hacked ? 24 : 12;
      const auto at = [&](int k) {
        const double d = first - 4 * k, a = (a0 + 67.0 * k) * M_PI / 180;
        return std::make_pair(tF + d * std::cos(a), tS - d * std::sin(a));
      };
      std::set<std::pair<int, int>> blocked;
      for (int k = 1; k <= tries; ++k) {
        const auto before = at(k - 1);
        blocked.insert(cellOf(before.first, before.second));
        grid->At(cellOf(before.first, before.second).first, cellOf(before.first, before.second).second) = -1;
        int want = -1;
        for (int j = 0; j < tries && want < 0; ++j)
          if (!blocked.count(cellOf(at(j).first, at(j).second))) want = j;
        const bool moved = glitch();
        EXPECT_EQ(moved, want >= 0) << "after try " << k - 1 << " was blocked";
        if (want < 0) {
          EXPECT_EQ(Fore(), tF - 100);
          EXPECT_EQ(Starboard(), tS);
          break;
        }
        EXPECT_NEAR(Fore(), at(want).first, 1e-3) << "try " << want;
        EXPECT_NEAR(Starboard(), at(want).second, 1e-3) << "try " << want;
      }
    }
  SetModuleCells(0);
}

TEST_F(GlitchingTest, WithoutTheKitOrWhileCoolingDownNothingMoves) {
  const struct {
    const char* what;
    bool kit;
    double cooldown, after;
  } cases[] = {{"no kit, ready", false, 0, 0}, {"no kit, cooling", false, 0.5, 0.5}, {"kit, cooling", true, 0.5, 0.5 - 1.0 / 60}};
  for (const auto& c : cases) {
    Place(guard_, centreFore_ - 100, centreStarboard_);
    On(guard_, iv::Kit)[kKitGlitchDash] = c.kit;
    On(guard_, iv::SecondsUntilGlitchReady) = c.cooldown;
    Glitch(centreFore_, centreStarboard_);
    EXPECT_EQ(Fore(), centreFore_ - 100) << c.what;
    EXPECT_NEAR(On(guard_, iv::SecondsUntilGlitchReady).Real(), c.after, 1e-12) << c.what;
    EXPECT_EQ(On(guard_, iv::Teleported).Real(), 0) << c.what;
  }
}

TEST_F(GlitchingTest, NoTargetStartsNoSearchButAGuardAlreadyTeleportedStillCoolsDown) {
  Place(guard_, centreFore_, centreStarboard_);
  Glitch(-1, -1);
  EXPECT_EQ(On(guard_, iv::SecondsUntilGlitchReady).Real(), 0);
  On(guard_, iv::Teleported) = 1;
  Glitch(-1, -1);
  EXPECT_EQ(Fore(), centreFore_);
  EXPECT_EQ(On(guard_, iv::SecondsUntilGlitchReady).Real(), 1);
  EXPECT_TRUE(sounds_.played.empty());
}

TEST_F(GlitchingTest, ATeleportedGuardIsNoLongerTheSaviourAndItsStreakIsAtLeastFiftyPixels) {
  const struct {
    double step, streak;
  } cases[] = {{4, 50}, {80, 80}};
  for (const auto& c : cases) {
    Place(guard_, centreFore_, centreStarboard_);
    On(player_, iv::MySaviour) = guard_;
    On(guard_, iv::TeleportEffectTime) = 0.4;
    ForgetCalls();
    sounds_.Clear();
    Run(qsl_Script_TeleportTo, {centreFore_ + c.step, centreStarboard_}, In(guard_));
    EXPECT_EQ(Fore(), centreFore_ + c.step);
    EXPECT_EQ(On(player_, iv::MySaviour).Real(), oNoone);
    EXPECT_EQ(On(guard_, iv::TeleportEffectDistance).Real(), c.streak);
    EXPECT_EQ(On(guard_, iv::TeleportEffectTimeRemaining).Real(), 0.4);
    // From the new place back to the old one, turned into the room by the ship's heading.
    EXPECT_NEAR(std::remainder(On(guard_, iv::TeleportEffectDirection).Real() - 180 - On(ship_->id, iv::MyImageAngle).Real(), 360),
                0, 1e-9);
    EXPECT_EQ(On(guard_, iv::Teleported).Real(), 1);
    // A trail with its sparks, and a scorch.
    const std::vector<SeenTeleport> a = teleports_.Made();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].fromFore, centreFore_);
    EXPECT_EQ(a[0].toFore, centreFore_ + c.step);
    EXPECT_TRUE(a[0].trail);
    EXPECT_EQ(a[0].sparks, 22);
    EXPECT_TRUE(a[0].scorch);
  }
}

TEST_F(GlitchingTest, APersonTeleportedOutsideTheHullFloatsOffAndOneInsideOnlyForgetsTheMark) {
  const auto space = Cells([this](double f, double s) { return OpenSpace(f, s); });
  ASSERT_FALSE(space.empty());
  const struct {
    const char* what;
    double fore, starboard;
    bool floats;
  } cases[] = {{"outside", space.front().first, space.front().second, true}, {"inside", centreFore_, centreStarboard_, false}};
  On(ship_->id, iv::xSpeed) = 3;
  On(ship_->id, iv::ySpeed) = -2;
  for (const auto& c : cases) {
    if (!(Run(qsl_Script_HasParent, {guard_}).Real() > 0.5)) {
      On(guard_, iv::Parent) = ship_->id;
      Run(qsl_Script_AddToParentsContents, {guard_});
    }
    Place(guard_, c.fore, c.starboard);
    On(guard_, iv::NewState) = "Panicking";
    On(guard_, iv::Teleported) = 1;
    Run(qsl_Script_IfTeleportedIntoSpaceChangeToFloating, {}, In(guard_));
    EXPECT_EQ(On(guard_, iv::Teleported).Real(), 0) << c.what;
    EXPECT_EQ(On(guard_, iv::NewState).Text(), c.floats ? "Floating" : "Panicking") << c.what;
    EXPECT_EQ(Run(qsl_Script_HasParent, {guard_}).Real() > 0.5, !c.floats) << c.what;
    if (!c.floats) continue;
    for (InstanceSlot s : {iv::xSpeed, iv::ySpeed}) {
      const double drift = std::fabs(On(guard_, s).Real() - On(ship_->id, s).Real());
      EXPECT_GE(drift, 20) << c.what;
      EXPECT_LE(drift, 40) << c.what;
    }
    EXPECT_GE(std::fabs(On(guard_, iv::Spin).Real()), 90);
    EXPECT_LE(std::fabs(On(guard_, iv::Spin).Real()), 180);
  }
}

// The two drifts and the spin of a person teleported into space each take their own sign: over a
// run of draws every combination of the three turns up.
TEST_F(GlitchingTest, APersonFloatingOffDrawsTheSignOfEachDriftAndOfTheSpinApart) {
  const auto space = Cells([this](double f, double s) { return OpenSpace(f, s); });
  ASSERT_FALSE(space.empty());
  On(ship_->id, iv::xSpeed) = 3;
  On(ship_->id, iv::ySpeed) = -2;
  std::set<std::tuple<bool, bool, bool>> signs;
  for (int32_t seed = 1; seed <= 64; ++seed) {
    if (!(Run(qsl_Script_HasParent, {guard_}).Real() > 0.5)) {
      On(guard_, iv::Parent) = ship_->id;
      Run(qsl_Script_AddToParentsContents, {guard_});
    }
    Place(guard_, space.front().first, space.front().second);
    On(guard_, iv::NewState) = "Panicking";
    On(guard_, iv::Teleported) = 1;
    Random_SetSeed(seed);
    Run(qsl_Script_IfTeleportedIntoSpaceChangeToFloating, {}, In(guard_));
    ASSERT_EQ(On(guard_, iv::NewState).Text(), "Floating") << seed;
    signs.insert({On(guard_, iv::xSpeed).Real() > 3, On(guard_, iv::ySpeed).Real() > -2, On(guard_, iv::Spin).Real() > 0});
  }
  EXPECT_EQ(signs.size(), 8u);
}

TEST_F(GlitchingTest, TheDeathGlitchIsNeverPossible) {
  for (const bool kit : {false, true}) {
    On(guard_, iv::Kit)[kKitDeathGlitch] = kit;
    On(player_, iv::UsedItemState) = 1;
    EXPECT_EQ(Run(qsl_Script_CanDeathGlitch, {}, In(guard_)).Real(), 0) << kit;
  }
  Place(guard_, centreFore_, centreStarboard_);
  ForgetCalls();
  sounds_.Clear();
  EXPECT_EQ(Run(qsl_Script_TryDeathGlitchingTo, {centreFore_ + 32, centreStarboard_}, In(guard_)).Real(), 1);
  EXPECT_EQ(Fore(), centreFore_ + 32);
  EXPECT_EQ(On(guard_, iv::Teleported).Real(), 0);
  EXPECT_TRUE(sounds_.played.empty());
}

}  // namespace
