// Background resources drawn by the draw builtins: one from a texture-page entry, one made at run
// time with a texture of its own; each form covers the rectangle it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "gamedata/background_table.h"
#include "gamedata/game_background.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/background_image.h"
#include "graphics/builtins_background.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_assets.h"
#include "graphics/texture_slots.h"
#include "support/builtin_harness.h"

namespace background_draw_test {

// Edges in target coordinates. Right and bottom are where the outermost vertices lie, not the last
// pixel covered: 8 wide from x = 10 gives left 10 and right 18.
struct Box {
  float left, top, right, bottom;
};

class BackgroundDraw : public DrawTest {
 protected:
  // Texture index of the shared page. It is -1 until SetUp makes the target, and TearDown frees
  // it.
  int page = -1;
  // Background 0 keeps a pointer to this member rather than to a local, so the entry lives as long
  // as the fixture and outlasts the table that TearDown empties.
  TexturePageEntry entry{};
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("draw_background", InitGraphicsFunctions);
    EnsureRegistered("background_exists", RegisterBackgroundBuiltins);
    // The tests name backgrounds by the fixed indices 0 and 1, so the table has to start empty.
    // The order of the two creations below matters for the same reason: paged first, then the one
    // with its own texture.
    Background_FreeAll();
    page = GR_Texture_CreateTarget(32, 32, false, false, 4);
    // Background 0: an 8 × 4 region of a page; background 1: 8 × 4 of its own.
    entry = TexturePageEntry{0, 0, 8, 4, 0, 0, 8, 4, 8, 4, static_cast<int16_t>(page)};
    CGameBackground* paged = BackgroundTable_Get(BackgroundTable_AddEmpty());
    paged->width = 8;
    paged->height = 4;
    paged->pageEntry = &entry;
    ASSERT_EQ(CallBuiltin("background_create_colour", {8, 4, 0x00FF00}).Real(), 1);
    // A texture index of 0 or more shows that background 1 really has a texture of its own.
    // Without this both rounds of the drawing test could take the same path.
    ASSERT_GE(BackgroundTable_Get(1)->texture, 0);
    // Drops what the set-up itself sent to the device, so a test reads only the calls it causes.
    device.ClearCalls();
  }
  // Tears down in order of use: waiting vertices are flushed while their textures still exist,
  // then the backgrounds go, and the page that background 0 draws from goes after them.
  void TearDown() override {
    GraphicsFlush();
    BackgroundTable_DeleteAllWithTextures();
    GR_Texture_Free(page);
    DrawTest::TearDown();
  }
  // The rectangle the flushed vertices cover, or none.
  bool Covered(Box* out) {
    // Takes the smallest and largest x and y over the vertices of every recorded draw, so it does
    // not matter how a form splits its rectangle into triangles. With no vertices it returns false
    // and leaves the output as it was.
    bool any = false;
    for (const RecordedCall* call : Draws())
      for (const Vertex24& v : Vertices(call)) {
        // The first vertex seeds the box. Starting from zeros instead would pull left and top to 0
        // for a rectangle at 10, 20.
        if (!any) *out = Box{v.x, v.y, v.x, v.y};
        any = true;
        out->left = std::min(out->left, v.x), out->right = std::max(out->right, v.x);
        out->top = std::min(out->top, v.y), out->bottom = std::max(out->bottom, v.y);
      }
    // Emptying the log here lets the caller draw again and measure that draw alone.
    device.ClearCalls();
    return any;
  }
};

// The wanted boxes follow from the 8 × 4 image at 10, 20. Scales of 2 and 3 give right 10 + 16 =
// 26 and bottom 20 + 12 = 32. The stretched form takes a size instead, so 4 × 8 ends at 14, 28.
// The part form covers its own 4 × 2, ending at 14, 22.
TEST_F(BackgroundDraw, EveryFormCoversTheRectangleItNames) {
  const struct {
    const char* name;
    std::initializer_list<TestValue> rest;  // after the background
    Box want;
  } cases[] = {
      {"draw_background", {10, 20}, {10, 20, 18, 24}},
      {"draw_background_ext", {10, 20, 2, 3, 0, 0xFFFFFF, 1}, {10, 20, 26, 32}},
      {"draw_background_stretched", {10, 20, 4, 8}, {10, 20, 14, 28}},
      {"draw_background_part", {2, 1, 4, 2, 10, 20}, {10, 20, 14, 22}},
      {"draw_background_general", {0, 0, 8, 4, 10, 20, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1},
       {10, 20, 18, 24}},
  };
  // The same table runs for both backgrounds, so the paged and the separate texture must give
  // identical rectangles.
  for (int background : {0, 1})
    for (const auto& c : cases) {
      std::vector<TestValue> args = {background};
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      CallBuiltin(c.name, args);
      Box got{};
      ASSERT_TRUE(Covered(&got)) << c.name << " of background " << background << " drew nothing";
      EXPECT_FLOAT_EQ(got.left, c.want.left) << c.name << " " << background;
      EXPECT_FLOAT_EQ(got.top, c.want.top) << c.name << " " << background;
      EXPECT_FLOAT_EQ(got.right, c.want.right) << c.name << " " << background;
      EXPECT_FLOAT_EQ(got.bottom, c.want.bottom) << c.name << " " << background;
    }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

std::vector<double>* g_handed = nullptr;

// Each form hands each of its arguments to its own place of the background layer's drawing, and the
// forms without a colour give white at the drawing alpha; the tiled ones tile the room both ways.
TEST_F(BackgroundDraw, EachFormHandsEachArgumentToItsPlace) {
  // The hooks are global, so the whole set is copied here and put back at the end, before the
  // vector they write to goes away.
  const DrawAssetHooks saved = g_DrawAssets;
  std::vector<double> handed;
  g_handed = &handed;
  // Only index 7 exists. The loop uses 7 for the drawing that must arrive and 6 for the one that
  // must be refused.
  g_DrawAssets.backgroundExists = [](int b) { return b == 7; };
  g_DrawAssets.backgroundDraw = [](int b, float x, float y) { *g_handed = {double(b), x, y}; };
  g_DrawAssets.backgroundDrawExt = [](int b, float x, float y, float xs, float ys, float a, uint32_t c, float al) {
    *g_handed = {double(b), x, y, xs, ys, a, double(c), al};
  };
  g_DrawAssets.backgroundDrawStretched = [](int b, float x, float y, float w, float h, uint32_t c, float al) {
    *g_handed = {double(b), x, y, w, h, double(c), al};
  };
  g_DrawAssets.backgroundDrawPart = [](int b, float l, float t, float w, float h, float x, float y, float xs, float ys,
                                       uint32_t c, float al) { *g_handed = {double(b), l, t, w, h, x, y, xs, ys, double(c), al}; };
  g_DrawAssets.backgroundDrawGeneral = [](int b, float l, float t, float w, float h, float x, float y, float xs,
                                          float ys, float a, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                          float al) {
    *g_handed = {double(b), l, t, w, h, x, y, xs, ys, a, double(c1), double(c2), double(c3), double(c4), al};
  };
  g_DrawAssets.backgroundDrawTiled = [](int b, float x, float y, float xs, float ys, bool across, bool down, float al,
                                        float at, float aw, float ah, uint32_t c, float alpha) {
    *g_handed = {double(b), x, y, xs, ys, double(across), double(down), al, at, aw, ah, double(c), alpha};
  };
  // An alpha other than 1 tells a form that takes the drawing alpha from one that passes a
  // constant.
  CallBuiltin("draw_set_alpha", {0.5});
  const double alpha = Graphics_DrawAlpha();
  // The tiled forms hand over the room's size as the area to fill, so the expected rows take it
  // from the same source.
  float roomW = 0, roomH = 0;
  Graphics_RoomArea(&roomW, &roomH);
  // Neighbouring arguments mostly differ, so an exchange shows. Fractions such as 0.25 are exact
  // in a float, which lets the comparison be exact too. In the tiled rows the 1, 1 after the
  // scales are the across and down flags.
  const struct {
    const char* name;
    std::vector<TestValue> rest;
    std::vector<double> want;
  } cases[] = {
      {"draw_background", {11, 12}, {7, 11, 12}},
      {"draw_background_ext", {11, 12, 2, 3, 45, 0x123456, 0.25}, {7, 11, 12, 2, 3, 45, 0x123456, 0.25}},
      {"draw_background_stretched", {11, 12, 13, 14}, {7, 11, 12, 13, 14, 0xFFFFFF, alpha}},
      {"draw_background_stretched_ext", {11, 12, 13, 14, 0x123456, 0.25}, {7, 11, 12, 13, 14, 0x123456, 0.25}},
      {"draw_background_part", {1, 2, 3, 4, 11, 12}, {7, 1, 2, 3, 4, 11, 12, 1, 1, 0xFFFFFF, alpha}},
      {"draw_background_part_ext",
       {1, 2, 3, 4, 11, 12, 2, 3, 0x123456, 0.25},
       {7, 1, 2, 3, 4, 11, 12, 2, 3, 0x123456, 0.25}},
      {"draw_background_general",
       {1, 2, 3, 4, 11, 12, 2, 3, 45, 0x111111, 0x222222, 0x333333, 0x444444, 0.25},
       {7, 1, 2, 3, 4, 11, 12, 2, 3, 45, 0x111111, 0x222222, 0x333333, 0x444444, 0.25}},
      {"draw_background_tiled", {11, 12}, {7, 11, 12, 1, 1, 1, 1, 0, 0, roomW, roomH, 0xFFFFFF, alpha}},
      {"draw_background_tiled_ext",
       {11, 12, 2, 3, 0x123456, 0.25},
       {7, 11, 12, 2, 3, 1, 1, 0, 0, roomW, roomH, 0x123456, 0.25}},
  };
  for (const auto& c : cases) {
    // Cleared before each call, so a form that reaches no hook compares an empty vector and fails
    // instead of passing on the previous row's values.
    handed.clear();
    std::vector<TestValue> args = {7};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    CallBuiltin(c.name, args);
    EXPECT_EQ(c.want, handed) << c.name;
    handed.clear();
    // The same call with a missing background must stop before any drawing hook and leave the
    // error message.
    args[0] = 6;
    errors.Clear();
    CallBuiltin(c.name, args);
    EXPECT_TRUE(handed.empty()) << c.name << " of a background that does not exist";
    EXPECT_EQ("Trying to draw non-existing background.", errors.Last()) << c.name;
  }
  // Removes the errors provoked on purpose and undoes the alpha of 0.5 before the real hooks
  // return.
  errors.Clear();
  CallBuiltin("draw_set_alpha", {1});
  g_DrawAssets = saved;
  g_handed = nullptr;
}

// The region starts at the corner of a 32 × 32 page, so its far edges are 8 / 32 = 0.25 and 4 / 32
// = 0.125.
TEST_F(BackgroundDraw, ThePagedOneHandsItsEntryAndUVs) {
  TestValue uvs = CallBuiltin("background_get_uvs", {0});
  // This has to be an ASSERT, because the next lines follow the array pointer, which only an array
  // value holds.
  ASSERT_EQ(uvs.Kind(), KIND_ARRAY);
  EXPECT_DOUBLE_EQ(uvs.v.arr->rows[0].items[2].real, 8.0 / 32);
  EXPECT_DOUBLE_EQ(uvs.v.arr->rows[0].items[3].real, 4.0 / 32);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace background_draw_test
