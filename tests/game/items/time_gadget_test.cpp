// The Slipstream aboard a generated ship: at the time scale 0.1 its one game second lasts about 10
// real seconds of the player's speed state; a second use while on keeps the charge; with its
// holder gone its timer stops and resumes with a holder again; the orange tint is drawn only for
// the player's own gadget while it is on and never above 0.3.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "gadget_fixture.h"

using namespace game;

namespace {

class TimeGadgetTest : public GadgetTest {
 protected:
  // The people here have no frame sprites, so the player's step reports a limit of 0 frames when
  // it animates him.
  TimeGadgetTest() { allowedReports_.push_back("Trying to progress within a 0 limit"); }
  ~TimeGadgetTest() override { Global(gv::TimeScale) = 1; }
  // One frame: the gadget's step, then the player's, which latches the speed signal.
  void Frame(const Value& gadget) {
    StepItem(gadget);
    RunOn(qsl_Object_oPlayer_Step_0, player_);
  }
  bool Fast() const { return Real(player_, iv::SpeedState) > 0.5; }
  // A time gadget of two charges on a new board of the seed, used once.
  Value UsedSlipOfTwo(int board) {
    Board(board);
    const Value slip = Gadget(oTimeGadget);
    On(slip, iv::Capacity) = 2;
    On(slip, iv::Uses) = 2;
    Use(slip);
    return slip;
  }
  // The alpha of the tint the gadget's draw-GUI event draws, or -1 when it draws none.
  double Tint(const Value& gadget) {
    host_.ClearCalls();
    RunOn(Handler(gadget, "Draw_64"), gadget);
    const auto calls = host_.Calls("draw_sprite_ext");
    if (calls.empty()) return -1;
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], std::to_string(sWhiteSprite));
    return std::stod(calls[0].args.back());
  }
};

TEST_F(TimeGadgetTest, AtTimeScaleOneTenthTheEffectLastsAboutTenRealSeconds) {
  Board(121);
  Global(gv::TimeScale) = 0.1;
  const Value slip = Gadget(oTimeGadget);
  EXPECT_EQ(Real(slip, iv::Duration), 1);
  On(slip, iv::Activate) = 1;
  Frame(slip);
  EXPECT_FALSE(Fast());
  int fast = 0, steps = 0;
  while (Stands(slip) && steps < 2000) {
    Frame(slip);
    fast += Fast() ? 1 : 0;
    steps += 1;
  }
  // 1 game second at 0.1 game seconds a real second, 60 steps a real second.
  EXPECT_NEAR(fast, 600, 2);
  EXPECT_FALSE(Stands(slip));  // its only charge spent, it goes once off
  Frame(slip);
  EXPECT_FALSE(Fast());
}

TEST_F(TimeGadgetTest, ASecondUseWhileOnKeepsTheChargeAndTheTime) {
  const Value slip = UsedSlipOfTwo(122);
  for (int i = 0; i < 30; ++i) Frame(slip);
  const double on = Real(slip, iv::SecondsOn);
  EXPECT_NEAR(on, 0.5, 1e-9);
  Use(slip);
  EXPECT_EQ(Real(slip, iv::Uses), 1);
  EXPECT_EQ(Real(slip, iv::TimesUsed), 1);
  EXPECT_NEAR(Real(slip, iv::SecondsOn), on + 1.0 / 60, 1e-9);
  EXPECT_EQ(Real(slip, iv::Activate), 0);
}

// With its holder gone the timer stands and nobody is signalled; a new holder picks it up again.
TEST_F(TimeGadgetTest, WithoutAHolderTheTimerStandsUntilItHasOneAgain) {
  const Value slip = UsedSlipOfTwo(123);
  for (int i = 0; i < 20; ++i) Frame(slip);
  const double on = Real(slip, iv::SecondsOn);
  On(slip, iv::Owner) = oNoone;
  for (int i = 0; i < 100; ++i) Frame(slip);
  EXPECT_EQ(Real(slip, iv::SecondsOn), on);
  EXPECT_FALSE(Fast());
  On(slip, iv::Owner) = player_;
  Frame(slip);
  EXPECT_TRUE(Fast());
  EXPECT_NEAR(Real(slip, iv::SecondsOn), on + 1.0 / 60, 1e-9);
}

TEST_F(TimeGadgetTest, NoChargeLeftShowsItsNameAndOutOfCharge) {
  Board(124);
  const Value slip = Gadget(oTimeGadget);
  On(slip, iv::Rechargeable) = 1;
  On(slip, iv::Uses) = 0;
  const double before = Value(On(oBlackBox, iv::ShowLogCount)).Real();
  Use(slip);
  EXPECT_EQ(Real(slip, iv::SecondsOn), -1);
  ASSERT_EQ(Value(On(oBlackBox, iv::ShowLogCount)).Real(), before + 1);
  EXPECT_EQ(Value(On(oBlackBox, iv::ShowLogText)[before]).Text(), "Slipstream out of charge");
}

// The tint rises over the first real second, holds at 0.3 and falls over the last; none while off
// or for a gadget that is not the player's.
TEST_F(TimeGadgetTest, TheTintIsDrawnOnlyForThePlayersGadgetWhileOnAndNeverAboveThreeTenths) {
  Board(125);
  Global(gv::TimeScale) = 0.1;
  const Value slip = Gadget(oTimeGadget);
  EXPECT_EQ(Tint(slip), -1);
  On(slip, iv::Activate) = 1;
  Frame(slip);
  EXPECT_NEAR(Tint(slip), 0, 1e-9);
  double highest = 0;
  std::vector<double> tints;
  while (Real(slip, iv::SecondsOn) != -1 && tints.size() < 2000) {
    Frame(slip);
    if (!Stands(slip)) break;
    const double t = Tint(slip);
    if (t < 0) break;
    tints.push_back(t);
    highest = std::max(highest, t);
  }
  EXPECT_NEAR(highest, 0.3, 1e-9);
  ASSERT_GT(tints.size(), 300u);
  EXPECT_NEAR(tints[29], 0.15, 0.01);   // half a real second in
  EXPECT_NEAR(tints[300], 0.3, 1e-9);  // the middle
  // Half a real second before the end, and the last frame drawn.
  EXPECT_NEAR(tints[tints.size() - 30], 0.15, 0.01);
  EXPECT_LT(tints.back(), 0.01);
  const Value theirs = GadgetFor(oTimeGadget, GuardWithKit({}));
  On(theirs, iv::SecondsOn) = 0.5;
  EXPECT_EQ(Tint(theirs), -1);
}

}  // namespace
