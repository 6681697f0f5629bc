// The pod's vapour trail: the colours the pod keeps (its flame colour among them), the laying rule
// that steps the trail's strength once per segment due and follows the distance flown, and the
// segments' own life, colour, width and drawing. The pod is made as the game makes it, so its
// trail starts from the colours and state its create event gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/pod/pod_fixture.h"
#include "value/value_convert.h"

using namespace game;

namespace {

std::vector<int> g_BlendModes;
void RecordBlendMode(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_BlendModes.push_back(static_cast<int>(ScriptValue_ToReal(&args[0])));
  ScriptValue_SetReal(r, 0);
}

class VapourTrailTest : public PodTest {
 protected:
  VapourTrailTest() {
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "VapourObjects"});
    Global(gv::VapourTrailDepth) = 7;
    pod_ = NewPod(0, 0);
    Global(gv::PlayerShip) = pod_->id;
    savedBlend_ = BuiltinTable_Entry(BuiltinTable_Find("draw_set_blend_mode"))->body;
    BuiltinTable_ReplaceBody("draw_set_blend_mode", RecordBlendMode);
    g_BlendModes.clear();
  }
  ~VapourTrailTest() override { BuiltinTable_ReplaceBody("draw_set_blend_mode", savedBlend_); }
  // The pod moved to (x, y), then one call of the rule.
  void LayAt(double x, double y, double target, ScriptFunction rule = qsl_Script_LeaveVapourTrail) {
    pod_->x = static_cast<float>(x);
    pod_->y = static_cast<float>(y);
    Run(rule, {target, oVapourTrail}, pod_);
  }
  double Ratio() const { return Real(pod_->id, iv::VapourLifeRatio); }
  Value Last() const { return On(pod_->id, iv::LastVapour); }
  static double Real(const Value& id, InstanceSlot slot) { return Value(On(id, slot)).Real(); }
  static double Real(const Value& id, BuiltinVar var) { return Value(On(id, var)).Real(); }
  CInstance* pod_;
  BuiltinFunction savedBlend_ = nullptr;
};

TEST_F(VapourTrailTest, TheTrailColoursAreSplitIntoComponentsAndTheFirstIsTheFlame) {
  Run(qsl_Script_SetTrailColour, {0x008000, 0xFF0000}, pod_);
  const Value id = pod_->id;
  EXPECT_EQ(Real(id, iv::InitialVapourColour), 0x008000);
  EXPECT_EQ(Real(id, iv::FinalVapourColour), 0xFF0000);
  EXPECT_EQ(Real(id, iv::ThrustColour), 0x008000);
  const double components[] = {Real(id, iv::InitialRed), Real(id, iv::InitialGreen), Real(id, iv::InitialBlue),
                               Real(id, iv::FinalRed),   Real(id, iv::FinalGreen),   Real(id, iv::FinalBlue)};
  const double expected[] = {0, 128, 0, 0, 0, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(components[i], expected[i]) << i;
}

// The create event draws two colours of random hue at full saturation and half value, and starts
// with no chain: the flame colour is a number the flame can be drawn with.
TEST_F(VapourTrailTest, ANewPodHasItsFlameColourAndNoChain) {
  const Value id = pod_->id;
  ASSERT_TRUE(Value(On(id, iv::ThrustColour)).IsNumber());
  EXPECT_EQ(Real(id, iv::ThrustColour), Real(id, iv::InitialVapourColour));
  EXPECT_EQ(Real(id, iv::VapourLifeRatio), 0);
  EXPECT_EQ(Real(id, iv::LastVapour), oNoone);
  for (InstanceSlot colour : {iv::InitialVapourColour, iv::FinalVapourColour}) {
    const double c = Real(id, colour);
    const double r = static_cast<int>(c) & 255, g = (static_cast<int>(c) >> 8) & 255, b = (static_cast<int>(c) >> 16) & 255;
    EXPECT_NEAR(std::max({r, g, b}), 128, 1) << c;
    EXPECT_NEAR(std::min({r, g, b}), 0, 1) << c;
  }
}

// From a standing start with a target of 1: a segment at once that only anchors the chain, none
// while the pod stays within 18 pixels, then one per due point, each 0.05 stronger.
TEST_F(VapourTrailTest, FromAStandingStartEachSegmentDueAddsAStepOfStrength) {
  LayAt(0, 0, 1);
  const std::vector<CInstance*> first = LiveOf(oVapourTrail);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NEAR(Ratio(), 0.05, 1e-9);
  EXPECT_EQ(Last(), first[0]->id);
  EXPECT_EQ(Real(first[0]->id, bv::image_xscale), 0);
  EXPECT_NEAR(Real(first[0]->id, iv::LifeInSeconds), 0.2 + 2 * 0.05, 1e-9);
  EXPECT_EQ(Real(first[0]->id, bv::depth), 7);

  LayAt(10, 10, 1);  // 14.1 pixels: nothing due
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 1u);
  EXPECT_NEAR(Ratio(), 0.05, 1e-9);
  LayAt(0, 18, 1);  // exactly 18: still nothing
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 1u);

  LayAt(0, -20, 1);  // 20 pixels up the screen from the anchor
  const std::vector<CInstance*> two = LiveOf(oVapourTrail);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(Ratio(), 0.10, 1e-9);
  EXPECT_NEAR(Real(two[1]->id, bv::image_xscale), 20.0 / 18, 1e-6);
  EXPECT_NEAR(Real(two[1]->id, iv::MyImageAngle), 90, 1e-6);
  EXPECT_NEAR(Real(two[1]->id, iv::LifeInSeconds), 0.4, 1e-9);
  EXPECT_NEAR(Real(two[1]->id, iv::InitialLife), 0.4, 1e-9);
  EXPECT_NEAR(Real(two[1]->id, iv::StandardLife), 2, 1e-9);

  for (int i = 3; i <= 20; ++i) LayAt(20.0 * (i - 1), -20, 1);
  const std::vector<CInstance*> twenty = LiveOf(oVapourTrail);
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_NEAR(Ratio(), 1, 1e-9);
  EXPECT_NEAR(Real(twenty.back()->id, iv::LifeInSeconds), 2.2, 1e-9);
  EXPECT_NEAR(Real(twenty.back()->id, iv::StandardLife), 2.2, 1e-9);
  LayAt(20.0 * 20, -20, 1);  // already at the target: the rise leaves it there
  EXPECT_NEAR(Ratio(), 1, 1e-9);
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 21u);
}

// Dropping to 0 from full strength: 0.02 less per due point, the 50th lays nothing and ends the
// chain, and later calls keep the strength at 0.
TEST_F(VapourTrailTest, FallingToNothingEndsTheChainAtTheFiftiethDuePoint) {
  On(pod_->id, iv::VapourLifeRatio) = 1;
  LayAt(0, 0, 0);  // no chain: due at once
  for (int i = 1; i < 49; ++i) LayAt(20.0 * i, 0, 0);
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 49u);
  EXPECT_NEAR(Ratio(), 0.02, 1e-9);
  LayAt(20.0 * 49, 0, 0);
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 49u);
  EXPECT_NEAR(Ratio(), 0, 1e-9);
  EXPECT_EQ(Last(), oNoone);
  for (int i = 0; i < 3; ++i) LayAt(0, 0, 0);
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 49u);
  EXPECT_EQ(Ratio(), 0);
}

TEST_F(VapourTrailTest, ATargetAboveOneMakesLongerLivedSegments) {
  On(pod_->id, iv::VapourLifeRatio) = 1.48;
  LayAt(0, 0, 1.5);
  const std::vector<CInstance*> laid = LiveOf(oVapourTrail);
  ASSERT_EQ(laid.size(), 1u);
  EXPECT_NEAR(Ratio(), 1.5, 1e-9);
  EXPECT_NEAR(Real(laid[0]->id, iv::LifeInSeconds), 3.2, 1e-9);
  EXPECT_NEAR(Real(laid[0]->id, iv::StandardLife), 3.2, 1e-9);
}

// A pod standing still past its newest segment's life: the next call is due at once and starts a
// new chain with an anchor segment.
TEST_F(VapourTrailTest, AnExpiredNewestSegmentStartsANewChain) {
  LayAt(0, 0, 1);
  LayAt(20, 0, 1);
  CInstance* newest = LiveOf(oVapourTrail).back();
  Doom(newest);
  ASSERT_EQ(LiveOf(oVapourTrail).size(), 1u);
  LayAt(25, 0, 1);
  const std::vector<CInstance*> laid = LiveOf(oVapourTrail);
  ASSERT_EQ(laid.size(), 2u);
  EXPECT_NEAR(Ratio(), 0.15, 1e-9);
  EXPECT_EQ(Real(laid.back()->id, bv::image_xscale), 0);
  EXPECT_EQ(Last(), laid.back()->id);
}

TEST_F(VapourTrailTest, OnlyTheLoudRuleCountsTheSegmentsInTheLog) {
  LayAt(0, 0, 1, qsl_Script_PartVapour);
  EXPECT_TRUE(LogLines("VapourObjects").empty());
  EXPECT_EQ(LiveOf(oVapourTrail).size(), 1u);
  LayAt(30, 0, 1, qsl_Script_LeaveVapourTrail);
  const std::vector<std::string> lines = LogLines("VapourObjects");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "2 ");  // the count, as the log writes a value
}

// A segment laid at full strength: orange while fresh, redder, narrower and fainter as it ages in
// game seconds, gone once its life is below 0; drawn additively with its own colour.
TEST_F(VapourTrailTest, ASegmentFadesFromOrangeToRedAndGoes) {
  On(pod_->id, iv::VapourLifeRatio) = 1;
  LayAt(0, 0, 1);
  CInstance* segment = LiveOf(oVapourTrail).at(0);
  const Value id = segment->id;
  EXPECT_EQ(Real(id, iv::Colour), 0x00A5FF);
  EXPECT_NEAR(Real(id, iv::LifeInSeconds), 2.2, 1e-9);
  Run(qsl_Object_oVapourTrail_Step_0, {}, segment);
  EXPECT_EQ(Real(id, iv::Colour), 0x00A5FF);  // its standard life was raised to its 2.2: ratio 1
  EXPECT_NEAR(Real(id, bv::image_yscale), 2.2, 1e-6);
  EXPECT_NEAR(Real(id, iv::LifeInSeconds), 2.2 - 1.0 / 60, 1e-9);

  On(id, iv::LifeInSeconds) = 1.1;  // half its standard life
  Run(qsl_Object_oVapourTrail_Step_0, {}, segment);
  EXPECT_EQ(Real(id, iv::Colour), 255 + 82 * 256);  // 165 × 0.5 truncated
  EXPECT_NEAR(Real(id, bv::image_yscale), 1.1, 1e-6);

  On(id, bv::sprite_index) = sVapourTrail;  // the object's sprite, which the test host does not give
  host_.ClearCalls();
  Run(qsl_Object_oVapourTrail_Draw_0, {}, segment);
  const std::vector<HostCall> drawn = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].args.size(), 9u);
  EXPECT_EQ(std::stod(drawn[0].args[0]), sVapourTrail);
  EXPECT_EQ(std::stod(drawn[0].args[7]), 255 + 82 * 256);
  EXPECT_NEAR(std::stod(drawn[0].args[8]), (1.1 - 1.0 / 60) / 2, 0.01);
  EXPECT_EQ(g_BlendModes, (std::vector<int>{1, 0}));  // additive for the segment only

  On(id, iv::LifeInSeconds) = 0.02;
  Run(qsl_Object_oVapourTrail_Step_0, {}, segment);
  EXPECT_NEAR(Real(id, bv::image_yscale), 0.1, 1e-6);  // held at its least width
  EXPECT_FALSE(segment->marked);  // 0.0033 left
  Run(qsl_Object_oVapourTrail_Step_0, {}, segment);
  EXPECT_TRUE(segment->marked);
}

// The create event leaves the blue figures at 0, but they are the segment's own variables: a value
// put in from outside (a debugger's watch can store into any instance's variable) mixes in as the
// red and green ones do, towards the final figure as the segment ages.
TEST_F(VapourTrailTest, BlueFiguresSetAfterCreationMixLikeTheOthers) {
  On(pod_->id, iv::VapourLifeRatio) = 1;
  LayAt(0, 0, 1);
  CInstance* segment = LiveOf(oVapourTrail).at(0);
  const Value id = segment->id;
  struct Row {
    double initialBlue, finalBlue, life, blue;
  };
  const Row rows[] = {{0, 200, 1.1, 100}, {200, 0, 1.1, 100}, {40, 200, 2.2, 40}, {40, 200, 0.55, 160}};
  for (const Row& row : rows) {
    On(id, iv::InitialBlue) = row.initialBlue;
    On(id, iv::FinalBlue) = row.finalBlue;
    On(id, iv::LifeInSeconds) = row.life;
    Run(qsl_Object_oVapourTrail_Step_0, {}, segment);
    const int colour = static_cast<int>(Real(id, iv::Colour));
    EXPECT_EQ((colour >> 16) & 255, row.blue) << row.initialBlue << " " << row.finalBlue << " " << row.life;
  }
}

}  // namespace
