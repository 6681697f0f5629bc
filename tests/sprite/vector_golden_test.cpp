// A vector sprite drawn headless on the off-screen OpenGL device: a mask item clips the square drawn at a
// depth it covers, and an item beyond the mask's depth draws whole. Compared pixel by pixel with rectangles
// worked out by hand; the frame is written as a PNG file into the build folder for inspection.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/render_core.h"
#include "platform/video/video.h"
#include "sprite/sprite.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "support/test_host.h"

namespace vector_golden_test {

constexpr int kW = 64, kH = 80;
// A full channel through a white draw colour becomes 255 × 255 / 256 = 254, with alpha 254 as well: blended
// over the black room, 254 × 254 / 255 = 253.
constexpr uint32_t kGreen = 0xFF00FD00u, kWhite = 0xFFFDFDFDu, kBlack = 0xFF000000u;

std::vector<uint32_t> g_VgRead;
bool g_VgDrawn = false;

void VgWord(std::vector<uint8_t>& b, int32_t v) {
  uint8_t w[4];
  std::memcpy(w, &v, 4);
  b.insert(b.end(), w, w + 4);
}
void VgFloat(std::vector<uint8_t>& b, float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  VgWord(b, v);
}

// A shape item: a w × h twips rectangle at (0, 0) in one solid colour (bytes red, green, blue, alpha).
void VgRect(std::vector<uint8_t>& b, int32_t id, float w, float h, const uint8_t rgba[4]) {
  for (int32_t v : {1, id, 0, 0, 0, 0, 1, 1, 0, 1, 1}) VgWord(b, v);
  b.insert(b.end(), rgba, rgba + 4);
  for (int32_t v : {0, 0, -1, 4, 0, 2, 0, 0}) VgWord(b, v);
  for (float f : {0.0f, 0.0f, w, 0.0f, w, h, 0.0f, h}) VgFloat(b, f);
  for (int32_t v : {0, 1, 2, 0, 2, 3}) VgWord(b, v);
}

// A display item moved by (tx, ty) twips.
void VgPlace(std::vector<uint8_t>& b, int32_t item, int32_t depth, int32_t clipDepth, float tx, float ty) {
  for (int32_t v : {1, item, depth, clipDepth, 256, 256, 256, 256, 0, 0, 0, 0}) VgWord(b, v);
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, tx, 0.0f, 1.0f, ty}) VgFloat(b, f);
  for (int32_t v : {0, 0, 0}) VgWord(b, v);
}

void DrawVectorSprite() {
  std::vector<uint8_t> b;
  VgWord(b, 0);
  VgWord(b, 3);
  const uint8_t mask[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, white[4] = {255, 255, 255, 255};
  VgRect(b, 1, 100, 200, mask);  // 5 × 10 pixels
  VgRect(b, 2, 200, 200, green);
  VgRect(b, 3, 200, 200, white);
  for (int32_t v : {0, 1}) VgWord(b, v);
  for (float f : {0.0f, 200.0f, 0.0f, 500.0f}) VgFloat(b, f);
  for (int32_t v : {0, 0, 0, 3}) VgWord(b, v);
  for (float f : {0.0f, 200.0f, 0.0f, 500.0f}) VgFloat(b, f);
  VgPlace(b, 0, 1, 5, 0, 0);
  VgPlace(b, 1, 3, 0, 0, 0);
  VgPlace(b, 2, 6, 0, 0, 300);
  CSprite s;
  if (!s.LoadVector(b.data(), b.size(), 0, 0, false)) return;
  s.DrawVector(0, 0, 0, 20, 20, 2, 2, 0, 0xFFFFFF, 1);
  GraphicsFlush();
  g_VgDrawn = true;
}

TestGame VgGame() {
  TestGame game;
  const int32_t draw = game.AddCode("gml_VectorDraw", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    DrawVectorSprite();
    g_VgRead = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t object = game.AddObject("oVectorPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rVectorRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  game.Place(room, object);
  return game;
}

TEST(VectorGolden, MaskClipsTheItemsItCovers) {
  TestHost::Options o;
  o.realDevice = true;
  TestHost host(o);
  if (!host.Start(VgGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  g_VgRead.clear();
  g_VgDrawn = false;
  host.Step(1);
  ASSERT_TRUE(g_VgDrawn) << "the vector data did not load";
  ASSERT_EQ(g_VgRead.size(), static_cast<size_t>(kW) * kH) << "the draw event never ran";
  // At (20, 20) scaled 2: the mask covers x 20..30, y 20..40, so the green square (x 20..40, y 20..40) shows
  // only there; the white square, 15 pixels lower in item space, lies past the mask's depth: x 20..40, y 50..70.
  auto want = [](int x, int y) {
    const double cx = x + 0.5, cy = y + 0.5;
    if (cx > 20 && cx < 30 && cy > 20 && cy < 40) return kGreen;
    if (cx > 20 && cx < 40 && cy > 50 && cy < 70) return kWhite;
    return kBlack;
  };
  WriteFramePng(TestPictureFolder() + "/vector_golden.png", g_VgRead, kW, kH, false);
  int bad = 0;
  for (int y = 0; y < kH && bad < 10; ++y)
    for (int x = 0; x < kW && bad < 10; ++x) {
      const uint32_t got = g_VgRead[static_cast<size_t>(y) * kW + x] | 0xFF000000u, exp = want(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((exp >> shift) & 0xFF)) > 1) {
          ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": got " << got << ", want " << exp;
          ++bad;
          break;
        }
    }
}

}  // namespace vector_golden_test
