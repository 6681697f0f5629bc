// The sprite drawing scripts: what each hands to draw_sprite_ext from the instance's own drawing
// variables and its arguments, and the white-out over the view's port in additive blending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

using game::Value;
using namespace game;

namespace {

// Runs one drawing script at a time on a prepared instance and compares the recorded drawing calls
// with the expected ones, argument by argument, as text. The constructor gives the instance's
// drawing variables values that all differ, so two swapped arguments cannot pass unnoticed. The
// call record is shared and keeps growing, so it is emptied after set-up and again before a test
// runs a second script.
class WorldSpriteDrawingTest : public CameraTest {
 protected:
  WorldSpriteDrawingTest() {
    self_ = Make(oEverything, 100, -40);
    const Value id = self_->id;
    On(id, bv::sprite_index) = sWhiteSprite;
    On(id, bv::image_index) = 2;
    On(id, bv::image_xscale) = 3;
    On(id, bv::image_yscale) = 4;
    On(id, bv::image_angle) = 45;
    On(id, bv::image_blend) = 255;
    On(id, bv::image_alpha) = 0.5;
    // Drawn expects exactly one sprite call, so nothing recorded during set-up may remain.
    DeviceCalls().clear();
  }
  // The one draw_sprite_ext the script made.
  std::vector<std::string> Drawn(ScriptFunction f, std::initializer_list<Value> args) {
    Run(f, args, self_);
    const std::vector<CameraCall> calls = DeviceCalls("draw_sprite_ext");
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // only noted here and the empty list below keeps calls[0] from being read when nothing was
    // drawn.
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::vector<std::string>{} : calls[0].args;
  }
  CInstance* self_;
};

TEST_F(WorldSpriteDrawingTest, NormallyTheInstanceDrawsItsOwnSpriteAsItsVariablesSay) {
  EXPECT_EQ(Drawn(qsl_Script_DrawSpriteNormally, {}),
            (std::vector<std::string>{std::to_string(sWhiteSprite), "2", "100", "-40", "3", "4", "45", "255", "0.50"}));
}

TEST_F(WorldSpriteDrawingTest, ColouredTakesTheGivenSpriteAndBlendAndKeepsTheRest) {
  EXPECT_EQ(Drawn(qsl_Script_DrawSpriteColoured, {sCloud1, 65280}),
            (std::vector<std::string>{std::to_string(sCloud1), "2", "100", "-40", "3", "4", "45", "65280", "0.50"}));
}

// The x scale is the distance between the points divided by the given length: 30 / 15 = 2 in the
// first two cases and 40 / 8 = 5 in the third. The flag puts the same factor on the y scale, which
// is 1 otherwise. Frame 0 is expected although the instance's image_index is 2.
TEST_F(WorldSpriteDrawingTest, BetweenTwoPointsTheSpriteIsStretchedAlongItsLineFromTheFirst) {
  struct Case {
    double x1, y1, x2, y2, length;
    bool both;
    std::vector<std::string> expected;  // frame, x, y, xscale, yscale, angle
  };
  // Directions as the room shows them: up the screen (y falling) is 90.
  const Case cases[] = {
      {10, 10, 10, -20, 15, false, {"0", "10", "10", "2", "1", "90"}},
      {10, 10, 10, -20, 15, true, {"0", "10", "10", "2", "2", "90"}},
      {0, 0, -40, 0, 8, false, {"0", "0", "0", "5", "1", "180"}},
  };
  for (const Case& c : cases) {
    DeviceCalls().clear();
    std::vector<std::string> drawn =
        Drawn(qsl_Script_DrawSpriteBetween, {sCloud1, c.x1, c.y1, c.x2, c.y2, c.length, c.both, 255, 0.5});
    // The iterator range below reaches the seventh element, so a shorter list has to end the test
    // here.
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn[0], std::to_string(sCloud1));
    EXPECT_EQ(std::vector<std::string>(drawn.begin() + 1, drawn.begin() + 7), c.expected) << c.x2 << " " << c.both;
    EXPECT_EQ(drawn[7], "255");
    EXPECT_EQ(drawn[8], "0.50");
  }
}

TEST_F(WorldSpriteDrawingTest, AWhiteOutCoversThePortAddedOnTopAndPutsTheBlendingBack) {
  View().wport = 1600;
  View().hport = 900;
  Run(qsl_Script_DrawWhiteOut, {0.5}, self_);
  const std::vector<CameraCall> calls = DeviceCalls();
  // The order matters as much as the count: the additive mode has to be set before the sprite is
  // drawn, and the normal one put back after it, or later drawing would be added as well.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "draw_set_blend_mode");
  EXPECT_EQ(calls[0].args[0], std::to_string(bm_add));
  EXPECT_EQ(calls[1].name, "draw_sprite_ext");
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{std::to_string(sWhiteSprite), "0", "0", "0", "1600", "900", "0",
                                                      std::to_string(c_white), "0.50"}));
  EXPECT_EQ(calls[2].name, "draw_set_blend_mode");
  EXPECT_EQ(calls[2].args[0], std::to_string(bm_normal));
  // A colour given replaces white.
  DeviceCalls().clear();
  Run(qsl_Script_DrawWhiteOut, {1, 255}, self_);
  ASSERT_EQ(DeviceCalls("draw_sprite_ext").size(), 1u);
  EXPECT_EQ(DeviceCalls("draw_sprite_ext")[0].args[7], "255");
  // Whole numbers are recorded without decimals, so an alpha of 1 reads "1" where 0.5 reads
  // "0.50".
  EXPECT_EQ(DeviceCalls("draw_sprite_ext")[0].args[8], "1");
}

}  // namespace
