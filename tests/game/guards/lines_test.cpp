// Straight lines across a ship's collision grid: which samples count, where a blocked line stops,
// which way a thing leaves the wall, and the mended step of 0 or below.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "people_fixture.h"

using namespace game;

namespace {

class GuardsLinesTest : public PeopleTest {
 protected:
  GuardsLinesTest() { looker_ = Person(oPerson, 100, 100); }
  bool Line(double f0, double s0, double f1, double s1) {
    return Run(qsl_Script_ClearLineBetweenShipWisePoints, {f0, s0, f1, s1, ship_->id}, looker_).Real() > 0.5;
  }
  bool Stepped(double f0, double s0, double f1, double s1, double step) {
    return Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep, {f0, s0, f1, s1, ship_->id, step}, looker_).Real() >
           0.5;
  }
  double Get(InstanceSlot slot) { return On(looker_->id, slot).Real(); }
  CInstance* looker_;
};

// Module 0's fore wall starts at fore 224: a line from 214 reaches it at its sample 10.
TEST_F(GuardsLinesTest, TheSamplesBelowTheLengthCountAndTheEndOnlyPastAWholeStep) {
  const struct {
    double length;
    bool clear;
  } cases[] = {
      {10, true},     // samples 0 to 9: the end point at 224 is not tested
      {10.5, false},  // samples 0 to 10: the tenth is in the wall
      {9.5, true},    // samples 0 to 9
      {0, true},      // no sample counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(214, 48, 214 + c.length, 48), c.clear) << c.length;
    EXPECT_EQ(Stepped(214, 48, 214 + c.length, 48, 1), c.clear) << c.length;
  }
  EXPECT_FALSE(Line(214, 48, 224.5, 48));
  EXPECT_NEAR(Get(iv::ImpactFore), 224, 1e-9);
  EXPECT_NEAR(Get(iv::ImpactStarboard), 48, 1e-9);
  // A clear line resets what an earlier one found.
  EXPECT_TRUE(Line(214, 48, 224, 48));
  EXPECT_EQ(Get(iv::ImpactFore), -1);
  EXPECT_EQ(Get(iv::ImpactStarboard), -1);
}

TEST_F(GuardsLinesTest, AStartInAWallIsBlockedThereAndTurnsStraightBack) {
  EXPECT_FALSE(Line(10, 10, 100, 100));
  EXPECT_EQ(Get(iv::ImpactFore), 10);
  EXPECT_EQ(Get(iv::ImpactStarboard), 10);
  EXPECT_FALSE(Stepped(10, 10, 100, 100, 2));
  EXPECT_EQ(Get(iv::ImpactFore), 10);
  EXPECT_NEAR(Get(iv::BounceAngle), 135, 1e-9);  // the line runs at 315
  // A zero-length line in a wall is clear: no sample counts.
  EXPECT_TRUE(Stepped(10, 10, 10, 10, 1));
  EXPECT_EQ(Get(iv::BounceAngle), -1);
}

TEST_F(GuardsLinesTest, AFortyFiveDegreeHitBouncesOffTheAxisOfTheWall) {
  const struct {
    double f0, s0, f1, s1, bounce;
    const char* wall;
  } cases[] = {
      // Fore and to port (45 degrees) into module 0's fore wall, which lies across the fore axis.
      {200, 90, 300, -10, 135, "fore wall"},
      // Fore and to port into its port wall, which lies across the starboard axis.
      {100, 50, 200, -50, 315, "port wall"},
      // Fore and to starboard (315 degrees) into its fore wall.
      {200, 40, 300, 140, 225, "fore wall, to starboard"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Stepped(c.f0, c.s0, c.f1, c.s1, 1)) << c.wall;
    EXPECT_NEAR(Get(iv::BounceAngle), c.bounce, 1e-9) << c.wall;
  }
  // Into a corner, where neither axis alone frees the sample: straight back.
  EXPECT_FALSE(Stepped(180, 76, 280, -24, 4));
  EXPECT_NEAR(Get(iv::BounceAngle), 225, 1e-9);
}

TEST_F(GuardsLinesTest, AStepOfZeroOrBelowIsReportedAndBlocked) {
  for (double step : {0.0, -1.0, -0.5}) {
    EXPECT_FALSE(Stepped(100, 100, 150, 100, step)) << step;  // a line over open floor
    EXPECT_EQ(Get(iv::ImpactFore), 100) << step;
    EXPECT_NEAR(Get(iv::BounceAngle), 180, 1e-9) << step;
  }
  EXPECT_TRUE(Reported("Line test with a step that is not above zero:  0"));
  EXPECT_TRUE(Reported("Line test with a step that is not above zero:  -1"));
}

TEST_F(GuardsLinesTest, ACoarserStepCanJumpAWall) {
  // The wall between modules 0 and 1 is 64 thick (fore 224 to 287): samples 100 apart, at 200
  // and 300, miss it; samples 8 apart do not.
  EXPECT_TRUE(Stepped(200, 60, 350, 60, 100));
  EXPECT_FALSE(Stepped(200, 60, 350, 60, 8));
  EXPECT_NEAR(Get(iv::ImpactFore), 224, 1e-9);
  // Through the open doorway nothing stops it.
  EXPECT_TRUE(Stepped(100, 112, 400, 112, 8));
}

}  // namespace
