// What loose items draw on the floor, read back from the drawing record: where they show, their
// size against the camera's zoom, their blend and turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draws_in_order.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "items_fixture.h"

using namespace game;

namespace {

class ItemDrawingTest : public ItemsTest {
 protected:
  ItemDrawingTest() {
    MakeCameraController(host_);
    MakeTimeController(host_);
  }
};

// A keycard never shrinks below 32 screen pixels across (its art is 64 wide, drawn at 0.15), nor
// grows past five times its art; its level's pulse enlarges it; it is drawn added to the floor,
// upright on the screen. Carried, or aboard where the interior is hidden, it is not drawn.
TEST_F(ItemDrawingTest, AKeycardKeepsItsScreenSizeAndIsDrawnAddedUpright) {
  CInstance* card = Item(oKeycard);
  On(card->id, iv::Carried) = 0;
  On(card->id, iv::Security) = 2;
  On(card->id, iv::Parent) = card->id;
  On(oTime, iv::SecurityLevelToPulse) = 3;
  On(oTime, iv::SecurityScaleBonus) = 0.5;
  DrawsInOrder recorded({"draw_set_blend_mode", "draw_self"}, false);
  const struct {
    double zoom, pulseLevel, scale;
  } rows[] = {{4, 3, 0.15}, {1, 3, 0.5}, {0.125, 3, 4}, {0.08, 3, 5}, {4, 2, 0.225}, {0.08, 2, 7.5}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "zoom " << r.zoom << " pulse " << r.pulseLevel);
    On(oCamera, iv::CurrentZoom) = r.zoom;
    On(oTime, iv::SecurityLevelToPulse) = r.pulseLevel;
    On(card->id, bv::image_angle) = 77;
    host_.ClearCalls();
    Run(qsl_Object_oKeycard_Draw_0, {}, card);
    EXPECT_EQ(DrawRows(host_, {"draw_set_blend_mode", "draw_self"}),
              (std::vector<std::string>{"draw_set_blend_mode 1", "draw_self", "draw_set_blend_mode 0"}));
    EXPECT_NEAR(Get(card, bv::image_xscale), r.scale, 1e-6);
    EXPECT_NEAR(Get(card, bv::image_yscale), r.scale, 1e-6);
    EXPECT_NEAR(Get(card, iv::Scale), r.scale, 1e-6);
    EXPECT_EQ(Get(card, bv::image_angle), -On(card->id, bv::view_angle)[0].Real());
  }
  // A 1080-pixel view held at a manual size of 324 puts the card's screen width a few ulps past
  // 32, which the runtime's comparison (within its epsilon) counts as 32 itself: not below it, so
  // the card keeps its own scale to the last bit rather than one worked back from the zoom.
  {
    const double zoom = 1080.0 / std::pow(10.0, std::log10(324.0));
    ASSERT_NE(64 * 0.15 * zoom, 32.0);
    ASSERT_LT(std::fabs(64 * 0.15 * zoom - 32.0), 1e-11);
    On(oCamera, iv::CurrentZoom) = zoom;
    On(oTime, iv::SecurityLevelToPulse) = 3;
    Run(qsl_Object_oKeycard_Draw_0, {}, card);
    // The drawn scale is kept in single precision; the card's own record of it is not.
    EXPECT_EQ(Get(card, iv::Scale), 0.15);
  }
  CInstance* ship = Make(oShip);
  On(ship->id, iv::InteriorRevealed) = 0;
  const struct {
    const char* what;
    double carried;
    bool aboard;
    double revealed;
    bool drawn;
  } where[] = {{"loose", 0, false, 0, true},
               {"carried", 1, false, 0, false},
               {"aboard, hidden", 0, true, 0, false},
               {"aboard, seen", 0, true, 1, true}};
  for (const auto& w : where) {
    SCOPED_TRACE(w.what);
    On(card->id, iv::Carried) = w.carried;
    On(card->id, iv::Parent) = w.aboard ? ship->id : card->id;
    On(ship->id, iv::InteriorRevealed) = w.revealed;
    host_.ClearCalls();
    Run(qsl_Object_oKeycard_Draw_0, {}, card);
    EXPECT_EQ(DrawRows(host_, {"draw_self"}).size(), w.drawn ? 1u : 0u);
  }
}

}  // namespace
