// A reset of the drawing state takes every texture stage back to interpolated and not repeated,
// whatever each stage was set to before.
#include <gtest/gtest.h>

#include "graphics/draw_state.h"

namespace {

TEST(DrawStateReset, EveryStageIsInterpolatedAndNotRepeatedAgain) {
  for (int stage = 0; stage < 8; ++stage) {
    GR_SetRepeatStage(stage, true);
    GR_SetInterpolationStage(stage, false);
  }
  DrawState_Reset();
  for (int stage = 0; stage < 8; ++stage) {
    EXPECT_FALSE(g_DrawState.repeat[stage]) << "stage " << stage;
    EXPECT_TRUE(g_DrawState.interpolation[stage]) << "stage " << stage;
  }
  EXPECT_FALSE(GR_GetRepeat());
  EXPECT_TRUE(GR_GetInterpolation());
}

}  // namespace
