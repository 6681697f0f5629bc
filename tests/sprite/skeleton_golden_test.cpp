// A posed skeleton drawn headless on the off-screen OpenGL device, compared pixel by pixel with the
// rectangles its regions must cover, worked out by hand. The frame is written as a PNG file into the build
// folder for inspection.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "core/memory_manager.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "skeleton/skeleton_fixtures.h"
#include "sprite/sprite_skeleton.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace skeleton_golden_test {

constexpr int kW = 80, kH = 56;
// Colours that read the same whichever way round red and blue are stored.
constexpr uint32_t kGreen = 0xFF00FF00u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// A 32 x 32 page: green on the left half, white on the right; each region well inside its half.
const char* kPageAtlas = "page.png\nsize: 32,32\nbox\n  xy: 4, 4\n  size: 8, 8\nball\n  xy: 20, 4\n  size: 8, 8\n";

// A 32 x 24 page, which the device holds in a texture of 32 x 32: green in the top half, white in
// the bottom; the box lies in the white, the ball in the green.
const char* kShortPageAtlas = "page.png\nsize: 32,24\nbox\n  xy: 4, 14\n  size: 8, 8\nball\n  xy: 20, 2\n  size: 8, 8\n";

std::vector<uint32_t> g_Read;
bool g_Drawn = false;
bool g_ShortPage = false;

// The box posed from one sprite and the ball from another (or the same), both drawn.
void DrawBoxAndBall(const CSpineSprite& boxes, const CSpineSprite& balls) {
  CSpinePose box(boxes.data.get());
  box.Apply(0, 20, 40, 3, 3, 0);
  boxes.DrawSkeleton(box.skeleton, 0xFFFFFF, 1);
  CSpinePose ball(balls.data.get());
  ball.SetAttachment("hand", "ball");
  ball.Apply(0, 20, 40, 3, 3, 0);
  balls.DrawSkeleton(ball.skeleton, 0xFFFFFF, 1);
}

void DrawSkeletons() {
  CSpineSprite sprite;
  const int rows = g_ShortPage ? 24 : 32;
  std::string json = skeleton_fixtures::kTwoBones, atlas = g_ShortPage ? kShortPageAtlas : kPageAtlas;
  std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
  SpriteSkeleton_Scramble(j.data(), j.size());
  SpriteSkeleton_Scramble(a.data(), a.size());
  if (!sprite.LoadFromChunkData(j.data(), uint32_t(j.size()), a.data(), uint32_t(a.size()), nullptr, 0, 32, rows))
    return;
  std::vector<uint32_t> page(size_t(32) * rows);
  for (int p = 0; p < 32 * rows; ++p)
    page[size_t(p)] = g_ShortPage ? (p / 32 < 12 ? kGreen : kWhite) : (p % 32) < 16 ? kGreen : kWhite;
  sprite.atlas->pages[0].texture =
      GR_Texture_CreateFromPixels(32, rows, reinterpret_cast<const uint8_t*>(page.data()), uint32_t(32 * rows * 4));
  DrawBoxAndBall(sprite, sprite);
  // The page texture goes with the sprite: draw what uses it first.
  GraphicsFlush();
  g_Drawn = true;
}

// Two skeletons, the box from one and the ball from the other, whose pages are the 32 x 32 page:
// the same image (sharing), or apart, the second's with a corner texel no region reaches changed so
// that it is an image of its own. The draw calls the two took are counted.
enum class Pages { kNone, kShared, kApart };
Pages g_Pages = Pages::kNone;
int g_PairDraws = 0;

void DrawTwoSkeletons() {
  std::string json = skeleton_fixtures::kTwoBones, atlas = kPageAtlas;
  std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
  SpriteSkeleton_Scramble(j.data(), j.size());
  SpriteSkeleton_Scramble(a.data(), a.size());
  std::vector<uint32_t> page(size_t(32) * 32);
  for (int p = 0; p < 32 * 32; ++p) page[size_t(p)] = (p % 32) < 16 ? kGreen : kWhite;
  std::vector<uint32_t> second = page;
  if (g_Pages == Pages::kApart) second.back() = kBlack;
  CSpineSprite boxes, balls;
  const auto bytes = [](const std::vector<uint32_t>& v) { return reinterpret_cast<const uint8_t*>(v.data()); };
  if (!boxes.LoadFromChunkData(j.data(), uint32_t(j.size()), a.data(), uint32_t(a.size()), bytes(page),
                               uint32_t(page.size() * 4), 32, 32) ||
      !balls.LoadFromChunkData(j.data(), uint32_t(j.size()), a.data(), uint32_t(a.size()), bytes(second),
                               uint32_t(second.size() * 4), 32, 32))
    return;
  GraphicsFlush();
  const int before = g_DrawCallCount;
  DrawBoxAndBall(boxes, balls);
  GraphicsFlush();
  g_PairDraws = g_DrawCallCount - before;
  g_Drawn = true;
}

TestGame GoldenGame() {
  TestGame game;
  const int32_t draw = game.AddCode("gml_SkeletonDraw", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Pages == Pages::kNone) DrawSkeletons();
    else DrawTwoSkeletons();
    g_Read = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t object = game.AddObject("oSkeletonPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rSkeletonRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  game.Place(room, object);
  return game;
}

// Draws the two poses on the device and compares the frame with the rectangles the regions must
// cover, the box's in `boxColour` and the ball's in `ballColour`.
void ExpectRegionsCovered(bool shortPage, uint32_t boxColour, uint32_t ballColour, const char* file) {
  TestHost::Options o;
  o.realDevice = true;
  TestHost host(o);
  if (!host.Start(GoldenGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  g_Read.clear();
  g_Drawn = false;
  g_ShortPage = shortPage;
  host.Step(1);
  g_ShortPage = false;
  ASSERT_TRUE(g_Drawn) << "the skeleton did not load";
  ASSERT_EQ(g_Read.size(), static_cast<size_t>(kW) * kH) << "the draw event never ran";
  // Root at (20, 40) scaled 3 on screen; the arm from (50, 40) points up. The box, 3..7 along the arm and
  // 2 across, covers x 47..53, y 19..31; the ball, -1..1 along and 2 across, covers x 47..53, y 37..43.
  auto want = [&](int x, int y) {
    const double cx = x + 0.5, cy = y + 0.5;
    if (cx > 47 && cx < 53 && cy > 19 && cy < 31) return boxColour;
    if (cx > 47 && cx < 53 && cy > 37 && cy < 43) return ballColour;
    return kBlack;
  };
  WriteFramePng(TestPictureFolder() + "/" + file, g_Read, kW, kH, false);
  int bad = 0;
  for (int y = 0; y < kH && bad < 10; ++y)
    for (int x = 0; x < kW && bad < 10; ++x) {
      const uint32_t got = g_Read[static_cast<size_t>(y) * kW + x] | 0xFF000000u, exp = want(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((exp >> shift) & 0xFF)) > 1) {
          ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": got " << got << ", want " << exp;
          ++bad;
          break;
        }
    }
}

TEST(SkeletonGolden, PosedRegionsCoverTheirRectangles) {
  ExpectRegionsCovered(false, kGreen, kWhite, "skeleton_golden.png");
}

// A page whose height is no power of two lies in a taller texture: its regions are still found
// where the atlas puts them, not stretched towards the texture's empty rows.
TEST(SkeletonGolden, APageSmallerThanItsTextureIsSampledWhereTheAtlasSays) {
  ExpectRegionsCovered(true, kWhite, kGreen, "skeleton_golden_short_page.png");
}

// Skeletons whose pages are one image draw in one batch, with the pixels the same two skeletons give
// from two textures.
TEST(SkeletonGolden, SkeletonsOnOnePageDrawInOneBatchAsOnTwo) {
  std::vector<uint32_t> frames[2];
  int draws[2] = {};
  for (Pages pages : {Pages::kShared, Pages::kApart}) {
    const int i = pages == Pages::kShared ? 0 : 1;
    TestHost::Options o;
    o.realDevice = true;
    TestHost host(o);
    if (!host.Start(GoldenGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
    g_Read.clear();
    g_Drawn = false;
    g_Pages = pages;
    host.Step(1);
    g_Pages = Pages::kNone;
    ASSERT_TRUE(g_Drawn) << "the skeletons did not load";
    ASSERT_EQ(g_Read.size(), static_cast<size_t>(kW) * kH) << "the draw event never ran";
    frames[i] = g_Read;
    draws[i] = g_PairDraws;
  }
  EXPECT_EQ(draws[0], 1);
  EXPECT_EQ(draws[1], 2);
  EXPECT_TRUE(frames[0] == frames[1]) << "one page drew other pixels than two";
  // Both figures show: the box in green, the ball in white.
  EXPECT_EQ(frames[0][size_t(25) * kW + 50] | 0xFF000000u, kGreen);
  EXPECT_EQ(frames[0][size_t(40) * kW + 50] | 0xFF000000u, kWhite);
}

}  // namespace skeleton_golden_test
