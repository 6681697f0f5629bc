/*
 * Draws texture slots and page entries through the GR_Texture and GR_TexPage functions and checks
 * the vertices that reach a recording device. The fixture makes one 64 by 64 page for each test,
 * and Cropped() describes a trimmed image on it. A test draws, takes the recorded calls from
 * Draws() and reads their corners with Vertices(), six to a quad in a triangle list. Quads that
 * share a texture and state may arrive as one draw, so tests count vertices as well as draws.
 * Loops clear the recorded calls between cases, and the globals they change, such as corner ids,
 * depth and render states, have to be put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draw_fixture.h"
#include "graphics/device_texture.h"
#include "graphics/layout_record.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "platform/video/quad_facts.h"

namespace {
class QuadTest : public DrawTest {
 protected:
  // A slot number, not a pointer. It stays -1 until SetUp has made the page.
  int page = -1;
  // The base is set up first and torn down last, so the page is made and freed while the base's
  // state still stands.
  void SetUp() override {
    DrawTest::SetUp();
    page = GR_Texture_CreateTarget(64, 64, false, false, 4);
    ASSERT_NE(GR_Texture_Get(page), nullptr);
  }
  void TearDown() override {
    // Quads still waiting in the batch use the page's texture, so they are sent before it is
    // freed.
    GraphicsFlush();
    GR_Texture_Free(page);
    // Tests that turn corner ids on may end early at a failed ASSERT; resetting the flag here
    // keeps it from reaching the next test.
    g_CornerIdEnabled = false;
    DrawTest::TearDown();
  }
  // A 16 × 16 image whose 8 × 8 content sits at (4, 2) of its box, at (8, 16) on the page.
  TexturePageEntry Cropped() {
    // The trimmed border is 4 wide on the left and right (16 - 4 - 8), 2 high at the top and 6 at
    // the bottom (16 - 2 - 8). The uneven offsets make a mix-up of x and y show.
    TexturePageEntry e{};
    e.sourceX = 8, e.sourceY = 16, e.sourceWidth = 8, e.sourceHeight = 8;
    e.targetX = 4, e.targetY = 2, e.targetWidth = 8, e.targetHeight = 8;
    e.boundWidth = 16, e.boundHeight = 16;
    e.texture = static_cast<int16_t>(page);
    return e;
  }
};

TEST_F(QuadTest, AFreedSlotIsTakenByTheNextTexture) {
  int slots[5];
  for (int& s : slots) s = GR_Texture_CreateTarget(4, 4, false, false, 4);
  // The freed slot has a live one after it, so the test sees a hole being filled and not merely
  // the end of the table being used again.
  GR_Texture_Free(slots[3]);
  EXPECT_FALSE(GR_Texture_Exists(slots[3]));
  const int again = GR_Texture_CreateTarget(4, 4, false, false, 4);
  EXPECT_EQ(again, slots[3]);
  // The new texture took the number in slots[3], so this loop frees it along with the other four,
  // each once.
  for (int s : slots) GR_Texture_Free(s);
}

TEST_F(QuadTest, ASlotDrawnSimplyCoversItsSizeInWhiteWithTheDrawAlpha) {
  F_DrawSetAlpha(0.5);
  EXPECT_TRUE(GR_Texture_DrawSimple(page, 10, 20));
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 6u);
  // Vertex 2 is the bottom right corner: 10 + 64 = 74 and 20 + 64 = 84.
  EXPECT_FLOAT_EQ(v[2].x, 74);
  EXPECT_FLOAT_EQ(v[2].y, 84);
  EXPECT_FLOAT_EQ(v[2].u, 1);
  // An alpha of 0.5 is 127.5 of 255 and is cut, not rounded, to 127, which is 0x7F in the top
  // byte.
  EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
  EXPECT_FALSE(GR_Texture_DrawSimple(999, 0, 0));
}

TEST_F(QuadTest, ARotatedQuadTurnsAboutItsPivot) {
  // The angle is in radians. Screen y grows downwards, so a positive quarter turn takes an offset
  // (x, y) from the pivot to (y, -x).
  GR_Texture_DrawExt(page, 0, 0, 100, 100, 1, 1, 3.14159265f / 2, 0xFFFFFF, 1);
  auto v = Vertices(Draws()[0]);
  // TR of the unrotated quad is 64 to the right; a quarter turn puts it 64 above.
  EXPECT_NEAR(v[1].x, 100, 1e-3);
  EXPECT_NEAR(v[1].y, 36, 1e-3);
  // Every corner, in the list's order: top left, top right, bottom right twice, bottom left, top left.
  ASSERT_EQ(v.size(), 6u);
  // With the pivot at (100, 100), the bottom right offset (64, 64) turns to (64, -64), which is
  // (164, 36), and the bottom left (0, 64) turns to (64, 0), which is (164, 100).
  const float want[6][2] = {{100, 100}, {100, 36}, {164, 36}, {164, 36}, {164, 100}, {100, 100}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(want[i][0], v[size_t(i)].x, 1e-3) << i;
    EXPECT_NEAR(want[i][1], v[size_t(i)].y, 1e-3) << i;
  }
}

// Every way of drawing a whole entry samples exactly the entry's rectangle of its page: from (8, 16) to
// (16, 24) of the 64 by 64 page.
TEST_F(QuadTest, EachWholeEntryFormSamplesTheEntrysRectangleOfItsPage) {
  const struct {
    const char* name;
    std::function<bool(TexturePageEntry*)> draw;
  } forms[] = {
      {"simple", [](TexturePageEntry* e) { return GR_TexPage_DrawSimple(e, 10, 20); }},
      {"by corners", [](TexturePageEntry* e) { return GR_TexPage_DrawPos(e, 0, 0, 30, 0, 30, 30, 0, 30, 0xFFFFFF, 1); }},
      {"scaled and turned", [](TexturePageEntry* e) { return GR_TexPage_DrawExt(e, 0, 0, 10, 20, 2, 3, 30, 0xFFFFFF, 1); }},
      {"tiled", [](TexturePageEntry* e) { return GR_TexPage_DrawTiled(e, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1); }},
  };
  for (const auto& f : forms) {
    // Each form gets a fresh entry, because a draw may write to the one it is given, as the zero
    // width test below shows.
    TexturePageEntry e = Cropped();
    ASSERT_TRUE(f.draw(&e)) << f.name;
    const auto draws = Draws();
    ASSERT_EQ(1u, draws.size()) << f.name;
    // The starting values lie outside the range 0 to 1 on the far side, so the first vertex
    // replaces them all. Taking extremes makes the check independent of corner order and turn.
    float u0 = 9, u1 = -9, v0 = 9, v1 = -9;
    for (const Vertex24& v : Vertices(draws[0])) {
      u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
      v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    // In texels over the page size: 8 / 64 = 0.125, 16 / 64 = 0.25 and 24 / 64 = 0.375.
    EXPECT_FLOAT_EQ(0.125f, u0) << f.name;
    EXPECT_FLOAT_EQ(0.25f, u1) << f.name;
    EXPECT_FLOAT_EQ(0.25f, v0) << f.name;
    EXPECT_FLOAT_EQ(0.375f, v1) << f.name;
    device.ClearCalls();
  }
}

// The draw corrects the entry itself: the width of 0 becomes 1 in the caller's structure and stays
// so afterwards.
TEST_F(QuadTest, AnEntryWithZeroTargetWidthDrawsOneWide) {
  TexturePageEntry e = Cropped();
  e.targetWidth = 0;
  EXPECT_TRUE(GR_TexPage_DrawSimple(&e, 0, 0));
  EXPECT_EQ(e.targetWidth, 1);
  auto v = Vertices(Draws()[0]);
  EXPECT_FLOAT_EQ(v[1].x - v[0].x, 1);
}

TEST_F(QuadTest, APartInTheTrimmedBorderDrawsNothing) {
  TexturePageEntry e = Cropped();
  // The part spans x from 0 to 3 while the content starts at 4, so cropping leaves nothing. The
  // answer is still true: an empty part counts as drawn, unlike a missing texture, which gives
  // false.
  EXPECT_TRUE(GR_TexPage_DrawPartExt(&e, 0, 0, 3, 16, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(Draws().empty());
}

TEST_F(QuadTest, CroppingMovesThePartInWholeScaledPixels) {
  TexturePageEntry e = Cropped();
  // The part starts 3 pixels left of the crop: 2 of them lie in the border at scale 2.
  const struct {
    float scale, left;
  } cases[] = {{2, 6}, {1.5f, 4}};
  for (const auto& c : cases) {
    device.ClearCalls();
    GR_TexPage_DrawPartExt(&e, 1, 2, 8, 8, 0, 0, c.scale, 1, 0, 0xFFFFFF, 1);
    auto v = Vertices(Draws()[0]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, c.left) << c.scale;                     // TL
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 5 * c.scale) << c.scale;      // 3 narrower: 5 texels
    // Whatever was cut, sampling starts at the content's own left edge, texel 8 of the page.
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64) << c.scale;
  }
}

TEST_F(QuadTest, CornerIdsFollowTheCornerWhateverTheVertexOrder) {
  g_CornerIdEnabled = true;
  TexturePageEntry e = Cropped();
  GR_TexPage_DrawPartExt(&e, 4, 2, 8, 8, 0, 0, 1, 1, 0, 0xFFFFFF, 1);  // order TL TR BL TR BR BL
  GR_TexPage_DrawExt(&e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);             // order TL TR BR BR BL TL
  auto draws = Draws();
  // Both quads use the same page and state, so they must share one draw of 12 vertices. The second
  // quad therefore starts at vertex 6.
  ASSERT_EQ(draws.size(), 1u);
  auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 12u);
  for (const Vertex24& p : v) {
    // Vertices 0 and 6 are the top left corners of the two quads. A match with either marks a left
    // or top edge, which works only while no right or bottom edge of one quad falls on the left or
    // top edge of the other.
    const bool left = p.x == v[0].x || p.x == v[6].x, top = p.y == v[0].y || p.y == v[6].y;
    // The corner number, clockwise from the top left, is split over two colour bits: its low bit
    // at 0x1 and its high bit at 0x10000. Top left is 0, top right 0x1, bottom right 0x10000 and
    // bottom left 0x10001. The exclusive or picks out top right and bottom left, where just one of
    // left and top holds.
    const uint32_t want = (left ? 0 : 1) ^ (top ? 0 : 1) ? (left ? 0x10001u : 0x1u) : (top ? 0 : 0x10000u);
    EXPECT_EQ(p.colour & 0x10001u, want) << p.x << "," << p.y;
  }
}

TEST_F(QuadTest, TilingWithNeitherDirectionDrawsOneCopyAndANegativeScaleNone) {
  TexturePageEntry e = Cropped();
  EXPECT_TRUE(GR_TexPage_DrawTiled(&e, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_EQ(Vertices(Draws()[0]).size(), 6u);
  device.ClearCalls();
  // Both directions are on here, so the negative scale alone causes the refusal.
  EXPECT_FALSE(GR_TexPage_DrawTiled(&e, 0, 0, 0, 0, -1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(Draws().empty());
}

TEST_F(QuadTest, TilingCoversTheViewRectangle) {
  TexturePageEntry e = Cropped();
  const int view[4] = {0, 0, 64, 32};
  // The draw below passes zeros for its area, so the copies have to cover this view rectangle
  // instead.
  for (int i = 0; i < 4; ++i) g_Transform.viewRect[i] = view[i];
  GR_TexPage_DrawTiled(&e, 0, 0, 5, 5, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
  auto v = Vertices(Draws()[0]);
  // (64 + 15) / 16 + 2 = 6 columns and (32 + 15) / 16 + 2 = 4 rows, starting one tile before.
  EXPECT_EQ(v.size(), 6u * 4u * 6u);
  float minX = 1e9f, maxX = -1e9f;
  for (const Vertex24& p : v) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  EXPECT_LE(minX, 0);
  EXPECT_GE(maxX, 64);
}

TEST_F(QuadTest, ASlotTileRowStartsAtOrBeforeTheArea) {
  // The row is anchored at 100 and stepped back by the width of 64 until it is at or before the
  // area's left edge at 0: 100, 36, -28. The next copy to the right would start at 164, beyond
  // 128. Each copy is a draw of its own here.
  GR_Texture_DrawTiled(page, 0, 0, 100, 0, 1, 1, true, false, 0, 0, 128, 64, 0xFFFFFF, 1);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);  // columns at -28, 36, 100
  EXPECT_FLOAT_EQ(Vertices(draws[0])[0].x, -28);
}

// Every form of drawing refuses a slot that holds no texture (one never made, one freed, a
// negative one, and a page entry on such a slot): it says so to its caller and sends nothing.
TEST_F(QuadTest, EachDrawFormRefusesASlotWithoutATextureAndSendsNothing) {
  const int freed = GR_Texture_CreateTarget(4, 4, false, false, 4);
  GR_Texture_Free(freed);
  const struct {
    const char* name;
    // Slot forms and entry forms share one signature so that a single loop can run them all; each
    // lambda uses one of its two arguments.
    std::function<bool(int slot, TexturePageEntry* entry)> draw;
  } forms[] = {
      {"simple", [](int t, TexturePageEntry*) { return GR_Texture_DrawSimple(t, 0, 0); }},
      {"ext", [](int t, TexturePageEntry*) { return GR_Texture_DrawExt(t, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }},
      {"part", [](int t, TexturePageEntry*) { return GR_Texture_DrawPartExt(t, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }},
      {"general",
       [](int t, TexturePageEntry*) {
         return GR_Texture_DrawGeneral(t, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
       }},
      {"tiled",
       [](int t, TexturePageEntry*) {
         return GR_Texture_DrawTiled(t, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
       }},
      {"entry simple", [](int, TexturePageEntry* e) { return GR_TexPage_DrawSimple(e, 0, 0); }},
      {"entry ext", [](int, TexturePageEntry* e) { return GR_TexPage_DrawExt(e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }},
      {"entry part",
       [](int, TexturePageEntry* e) { return GR_TexPage_DrawPartExt(e, 4, 2, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }},
      {"entry general",
       [](int, TexturePageEntry* e) {
         return GR_TexPage_DrawGeneral(e, 4, 2, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
       }},
      {"entry pos",
       [](int, TexturePageEntry* e) { return GR_TexPage_DrawPos(e, 0, 0, 4, 0, 4, 4, 0, 4, 0xFFFFFF, 1); }},
      {"entry tiled",
       [](int, TexturePageEntry* e) {
         return GR_TexPage_DrawTiled(e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
       }},
  };
  // The freed number must stay empty throughout these loops. A texture created inside them could
  // take it, and the forms would then draw.
  for (const int slot : {999, freed, -1}) {
    TexturePageEntry e = Cropped();
    e.texture = static_cast<int16_t>(slot);
    for (const auto& f : forms) {
      device.ClearCalls();
      EXPECT_FALSE(f.draw(slot, &e)) << f.name << " on slot " << slot;
      EXPECT_TRUE(Draws().empty()) << f.name << " on slot " << slot;
    }
  }
  for (const auto& f : forms) {
    // Tests whether the name begins with "entry". Slot forms ignore the entry and would draw on
    // the live page, so they are passed over; a new entry form needs that prefix to be checked
    // here.
    if (std::string(f.name).rfind("entry", 0) != 0) continue;
    device.ClearCalls();
    EXPECT_FALSE(f.draw(page, nullptr)) << f.name << " without an entry";
    EXPECT_TRUE(Draws().empty()) << f.name << " without an entry";
  }
  // The same forms on the live page draw (the entry's parts taken inside its content), so the
  // refusals above are the slot's doing.
  TexturePageEntry live = Cropped();
  for (const auto& f : forms) {
    device.ClearCalls();
    EXPECT_TRUE(f.draw(page, &live)) << f.name;
    EXPECT_FALSE(Draws().empty()) << f.name;
  }
}

// A texture with no width or no height (pixels a script made at a size of zero) is drawn by
// the transformed form as an eight-pixel square covering its whole picture, and keeps that size.
TEST_F(QuadTest, ATransformedDrawOfASizelessSlotDrawsAnEightPixelSquare) {
  for (const auto& size : {std::pair{0, 16}, std::pair{16, 0}, std::pair{0, 0}}) {
    const int slot = GR_Texture_CreateFromPixels(size.first, size.second, nullptr, 0);
    ASSERT_GE(slot, 0);
    device.ClearCalls();
    // At scale 1 the square runs from (10, 20) to (18, 28). Were the size left at zero, the
    // corners would coincide.
    EXPECT_TRUE(GR_Texture_DrawExt(slot, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << size.first << "x" << size.second;
    const auto v = Vertices(draws[0]);
    ASSERT_EQ(v.size(), 6u);
    float maxX = -1e9f, maxY = -1e9f, maxU = -1e9f, maxV = -1e9f;
    for (const Vertex24& p : v) {
      maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
      maxU = std::max(maxU, p.u), maxV = std::max(maxV, p.v);
    }
    EXPECT_FLOAT_EQ(maxX, 18) << size.first << "x" << size.second;
    EXPECT_FLOAT_EQ(maxY, 28) << size.first << "x" << size.second;
    EXPECT_FLOAT_EQ(maxU, 1) << size.first << "x" << size.second;
    EXPECT_FLOAT_EQ(maxV, 1) << size.first << "x" << size.second;
    // The draw writes the size back into the slot, and both sides become 8 even where only one was
    // zero: 0 by 16 ends as 8 by 8, not 8 by 16.
    EXPECT_EQ(GR_Texture_Slot(slot)->width, 8);
    EXPECT_EQ(GR_Texture_Slot(slot)->height, 8);
    GR_Texture_Free(slot);
  }
}

TEST_F(QuadTest, ANumberIsLookedUpAsAHandleNeverAsAnAddress) {
  TexturePageEntry e = Cropped();
  const int32_t handle = TexturePageEntry_Handle(&e);
  // Handles start at a base of their own, which is how one script number can stand for either an
  // entry or a texture slot.
  EXPECT_GE(handle, TEXTURE_ENTRY_HANDLE_BASE);
  EXPECT_EQ(TexturePageEntry_Handle(&e), handle);
  EXPECT_EQ(TexturePageEntry_FromHandle(handle), &e);
  // Given a handle, the lookup goes through the entry to its page's texture; given a plain slot
  // number, it goes straight to the slot. Both end at the same texture.
  EXPECT_EQ(Texture_FromArgument(handle), GR_Texture_Get(page));
  EXPECT_EQ(Texture_FromArgument(page), GR_Texture_Get(page));
  // Numbers no entry was handed out for, however large, find nothing.
  for (int64_t n : {int64_t{handle} + 1, int64_t{0x7FFF0000}, int64_t{-7}})
    EXPECT_EQ(TexturePageEntry_FromHandle(n), nullptr) << n;
  // The handle leads back to the address of e, a local of this test, so the handles also have to
  // be cleared before e goes out of scope.
  TexturePageEntry_ClearHandles();
  EXPECT_EQ(TexturePageEntry_FromHandle(handle), nullptr);
}
}  // namespace

namespace {
// Render states a case sets before its draw; the rest stay as the device starts them (normal
// blending on, no depth, no stencil).
struct BlendCase {
  const char* name;
  double alpha;
  // Pairs of a render state and its value. No case names a state twice, so the saved values can be
  // put back in any order.
  std::vector<std::pair<int, uint32_t>> states;
  // Whether the layout record should hold the quads; the device gets them either way.
  bool seen;
};

// Every quad is handed to the device, which leaves out those that change no pixel; the layout record
// holds only those a player may see.
TEST_F(QuadTest, AQuadWithNoOpacityIsDrawnAndLaidOutOnlyWhereItMayChangeAPixel) {
  // A quad is left out of the record only when alpha 0 makes it leave the target as it was.
  // Additive blending then adds nothing, but subtractive and maximum blending also work from the
  // colour, which is white here. Written depth or an active stencil counts as a possible change
  // even if no colour changes.
  const BlendCase cases[] = {
      {"normal blending, alpha 0", 0, {}, false},
      {"additive blending, alpha 0", 0, {{GS_SRCBLEND, 5}, {GS_DESTBLEND, 2}}, false},
      {"normal blending, the least alpha above 0", 1.0 / 255, {}, true},
      {"subtractive blending, alpha 0", 0, {{GS_SRCBLEND, 1}, {GS_DESTBLEND, 4}}, true},
      {"maximum blending, alpha 0", 0, {{GS_SRCBLEND, 5}, {GS_DESTBLEND, 4}}, true},
      {"blending off, alpha 0", 0, {{GS_ALPHABLENDENABLE, 0}}, true},
      {"stencil on, alpha 0", 0, {{GS_STENCILENABLE, 1}}, true},
      {"depth tested and written, alpha 0", 0, {{GS_ZENABLE, 1}, {GS_ZWRITEENABLE, 1}}, true},
      {"depth tested, not written, alpha 0", 0, {{GS_ZENABLE, 1}, {GS_ZWRITEENABLE, 0}}, false},
      {"alpha blended apart by its colour, alpha 0", 0,
       {{GS_SEPARATEALPHABLEND, 1}, {GS_SRCBLENDALPHA, 2}, {GS_DESTBLENDALPHA, 2}}, true},
      {"alpha blended apart, over by its alpha, alpha 0", 0,
       {{GS_SEPARATEALPHABLEND, 1}, {GS_SRCBLENDALPHA, 5}, {GS_DESTBLENDALPHA, 6}}, false},
      // The source's alpha and its inverse in one factor, whatever the target's factor says.
      {"both source alpha, alpha 0", 0, {{GS_SRCBLEND, 12}, {GS_DESTBLEND, 1}}, false},
      {"both inverse source alpha, alpha 0", 0, {{GS_SRCBLEND, 13}, {GS_DESTBLEND, 6}}, true},
      {"inverse source alpha over source alpha, alpha 0", 0, {{GS_SRCBLEND, 6}, {GS_DESTBLEND, 5}}, true},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, uint32_t>> before;
    for (const auto& [state, value] : c.states) {
      // The old value is read before the new one is set, so the end of the loop can restore it.
      // Only EXPECT is used in between: an ASSERT would leave the test with the states changed and
      // the record still on.
      before.push_back({state, g_GPUState.GetRenderState(state)});
      g_GPUState.SetRenderState(state, value);
    }
    device.ClearCalls();
    // The counts below are for one case alone, so they rely on the record starting empty each time
    // it is switched on again.
    LayoutRecord_SetOn(true);
    EXPECT_TRUE(GR_Texture_DrawExt(page, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, c.alpha));
    EXPECT_TRUE(GR_Texture_DrawGeneral(page, 0, 0, 32, 32, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                       c.alpha));
    size_t vertices = 0;
    for (const RecordedCall* d : Draws()) vertices += Vertices(d).size();
    // Two quads of six vertices, added up over the draws so that it does not matter whether they
    // were batched together.
    EXPECT_EQ(vertices, 12u);
    EXPECT_EQ(LayoutRecord_Entries().size(), c.seen ? 2u : 0u);
    LayoutRecord_SetOn(false);
    for (const auto& [state, value] : before) g_GPUState.SetRenderState(state, value);
  }
}
// Every layout the batcher makes of its quads declares them as the vertices hold them, bit for bit,
// whatever the corners' order, turn, colours, depth or corner ids; a batch holding vertices no quad
// declares, or vertices given back, declares nothing.
TEST_F(QuadTest, TheQuadsDeclaredWithADrawAreWhatItsVerticesHold) {
  // The cases that reserve raw vertices use the page's own texture, so those vertices join the
  // quad's batch. With another texture they would make a second draw, and the check for exactly
  // one would fail.
  CTexture* const texture = GR_Texture_Slot(page)->texture;
  struct Case {
    std::string what;
    std::function<void(TexturePageEntry&)> draw;
    int quads;  // declared; 0: none
  };
  const Case cases[] = {
      {"a slot drawn simply", [&](TexturePageEntry&) { GR_Texture_DrawSimple(page, 10, 20); }, 1},
      {"a slot turned and scaled",
       [&](TexturePageEntry&) { GR_Texture_DrawExt(page, 3, 5, 100, 90, 1.5f, 0.75f, 0.7f, 0x336699, 0.5); }, 1},
      {"a slot's part in four colours",
       [&](TexturePageEntry&) {
         GR_Texture_DrawGeneral(page, 2, 4, 20, 10, 7, 9, 2, 2, 0.2f, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0.8);
       },
       1},
      {"an entry's part with corner ids, then the entry, one batch",
       [&](TexturePageEntry& e) {
         // The part and the whole entry list their corners in different orders, so this one batch
         // covers both layouts with ids on.
         g_CornerIdEnabled = true;
         GR_TexPage_DrawPartExt(&e, 4, 2, 8, 8, 0.5f, 0.25f, 1, 1, 0, 0xFFFFFF, 1);
         GR_TexPage_DrawExt(&e, 0, 0, 30, 30, 2, 2, 0.3f, 0xFFFFFF, 1);
       },
       2},
      {"an entry by its four corners, trimmed",
       [&](TexturePageEntry& e) { GR_TexPage_DrawPos(&e, 0, 0, 40, 5, 45, 50, -3, 38, 0xFFFFFF, 0.6); }, 1},
      {"an entry at a depth",
       [&](TexturePageEntry& e) {
         g_Transform.drawDepth = 0.25f;
         GR_TexPage_DrawSimple(&e, 3, 4);
       },
       1},
      {"an entry tiled over the view",
       [&](TexturePageEntry& e) {
         // This makes the view {0, 0, 32, 32}. Each way gives (32 + 15) / 16 + 2 = 4 copies, hence
         // the 16 quads declared.
         for (int i = 0; i < 4; ++i) g_Transform.viewRect[i] = i < 2 ? 0 : 32;
         GR_TexPage_DrawTiled(&e, 0, 0, 5, 5, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
       },
       16},
      {"a quad, then triangles of no quad",
       [&](TexturePageEntry&) {
         GR_Texture_DrawSimple(page, 0, 0);
         // Three more vertices of 24 bytes follow the quad's six. They are cleared because the
         // reserved memory is sent as it stands, and their presence withdraws the declaration for
         // the whole batch, the real quad included.
         std::memset(GR_Batch_Reserve(VPT_TRIANGLELIST, texture, 24, 3), 0, 3 * 24);
       },
       0},
      {"a quad, then vertices reserved and given back",
       [&](TexturePageEntry&) {
         GR_Texture_DrawSimple(page, 0, 0);
         GR_Batch_Reserve(VPT_TRIANGLELIST, texture, 24, 6);
         // The batch is back to the first quad's six vertices, yet it still declares nothing: once
         // vertices have been given back, the batch makes no claim about the rest.
         GR_Batch_Unreserve(6);
       },
       0},
      {"a slot tiled, as fans",
       [&](TexturePageEntry&) { GR_Texture_DrawTiled(page, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 64, 64, 0xFFFFFF, 1); },
       0},
  };
  for (const Case& c : cases) {
    device.ClearCalls();
    TexturePageEntry e = Cropped();
    c.draw(e);
    const auto draws = Draws();
    // The globals are reset after the draws are collected but before the first ASSERT, so a
    // failing case cannot pass its corner ids or depth on to another test.
    g_CornerIdEnabled = false, g_Transform.drawDepth = 0;
    ASSERT_EQ(draws.size(), 1u) << c.what;
    const RecordedCall& d = *draws[0];
    const DrawQuads* declared = d.quads.Declared();
    if (!c.quads) {
      EXPECT_EQ(declared, nullptr) << c.what;
      continue;
    }
    // The checks below read through this pointer, so a missing declaration has to end the test
    // here.
    ASSERT_NE(declared, nullptr) << c.what;
    EXPECT_EQ(declared->count, c.quads) << c.what;
    // The comparison uses the bytes recorded with the draw, not vertices rebuilt from the
    // arguments, so a declaration that is off by even one bit fails.
    EXPECT_TRUE(QuadFacts_Agree(*declared, Type(&d), static_cast<int>(d.args[3]), d.data.data(),
                                *Video_LayoutForCode(0x142)))
        << c.what;
  }
}
}  // namespace
