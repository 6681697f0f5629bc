// The GUI cover: a label of the world asks whether any panel of the last frame, drawn after the
// label's own place in the frame, met its box; the frames are told apart by the time controller's
// step, and a new run of the game starts uncovered.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/ui/ui.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class GuiCoverTest : public UiTest {
 protected:
  GuiCoverTest() {
    Global(gv::GuiCoverFrame) = Value();  // a new run
    Step(1);
  }
  void Step(double step) { On(time_->id, iv::Step) = step; }
};

TEST_F(GuiCoverTest, ALabelIsCoveredWhereALastFramesPanelMetItsBox) {
  CoverGui(100, 100, 200, 200);
  EXPECT_FALSE(GuiWasCovered(150, 150, 160, 160)) << "this frame's panels are weighed in the next";
  Step(2);
  const struct {
    const char* what;
    double left, top, right, bottom;
    bool covered;
  } cases[] = {
      {"inside", 150, 150, 160, 160, true},
      {"the corners given the other way round", 160, 160, 150, 150, true},
      {"reaching half a pixel over the left edge", 50, 150, 100.5, 160, true},
      {"ending on the left edge", 50, 150, 100, 160, false},
      {"starting on the right edge", 200, 150, 250, 160, false},
      {"ending on the top edge", 150, 50, 160, 100, false},
      {"starting on the bottom edge", 150, 200, 160, 250, false},
      {"reaching half a pixel under the bottom edge", 150, 199.5, 160, 250, true},
      {"beside it, level with it", 210, 150, 260, 160, false},
      {"above it, in its columns", 150, 20, 160, 90, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.covered, GuiWasCovered(c.left, c.top, c.right, c.bottom)) << c.what;
  // The same step asked again keeps the frames as they were.
  Step(2);
  EXPECT_TRUE(GuiWasCovered(150, 150, 160, 160));
  // Two frames on, a panel no longer drawn covers nothing.
  Step(3);
  EXPECT_FALSE(GuiWasCovered(150, 150, 160, 160));
}

TEST_F(GuiCoverTest, OnlyThePanelsDrawnAfterTheLabelsPlaceCount) {
  CoverGui(0, 0, 50, 50);      // first in the frame
  CoverGui(100, 100, 200, 200);  // second
  Step(2);
  // Asked before anything of this frame is marked: both of the last frame's count.
  EXPECT_TRUE(GuiWasCovered(10, 10, 20, 20));
  EXPECT_TRUE(GuiWasCovered(150, 150, 160, 160));
  CoverGui(0, 0, 50, 50);
  // One marked already: a label here stands in front of the first, behind the second.
  EXPECT_FALSE(GuiWasCovered(10, 10, 20, 20));
  EXPECT_TRUE(GuiWasCovered(150, 150, 160, 160));
  CoverGui(100, 100, 200, 200);
  EXPECT_FALSE(GuiWasCovered(150, 150, 160, 160));
}

TEST_F(GuiCoverTest, ANewRunOfTheGameStartsUncovered) {
  CoverGui(100, 100, 200, 200);
  Step(2);
  ASSERT_TRUE(GuiWasCovered(150, 150, 160, 160));
  // The game's note of the frame gone (a new run): what the old run marked is let go.
  Global(gv::GuiCoverFrame) = Value();
  EXPECT_FALSE(GuiWasCovered(150, 150, 160, 160));
  Step(3);
  EXPECT_FALSE(GuiWasCovered(150, 150, 160, 160));
}

}  // namespace
