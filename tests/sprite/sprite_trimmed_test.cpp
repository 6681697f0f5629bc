// Frames whose texture-page entry is trimmed (the transparent margins cut away on the page) must
// draw as the whole picture would. Two sprites show one picture: one from an entry holding all of
// its box, margins included, the other from an entry of its opaque part alone. Each drawing form is
// drawn with both, in frames of their own on the off-screen OpenGL device, and the frames compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/surfaces.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace sprite_trimmed_test {

constexpr int kW = 128, kH = 64;
// The opaque part of the 8 × 8 box: 5 wide and 4 high at (1, 2).
constexpr int kLeft = 1, kTop = 2, kWide = 5, kHigh = 4;
constexpr int kWhole = 0, kTrimmed = 1;  // sprite indexes

// Every texel of the opaque part differs; the margins are clear.
uint32_t BoxTexel(int x, int y) {  // 0xAARRGGBB
  if (x < kLeft || y < kTop || x >= kLeft + kWide || y >= kTop + kHigh) return 0;
  const int cx = x - kLeft, cy = y - kTop;
  return 0xFF000000u | static_cast<uint32_t>(40 + cx * 50) << 16 | static_cast<uint32_t>(40 + cy * 60) << 8 |
         static_cast<uint32_t>(200 - cx * 20 - cy * 10);
}

// A 16 × 8 page: the whole box on its left, the opaque part alone at (8, 0).
std::vector<uint8_t> TrimmedPageRgba() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t t = 0;
      if (x < 8) {
        t = BoxTexel(x, y);
      } else if (x - 8 < kWide && y < kHigh) {
        t = BoxTexel(x - 8 + kLeft, y + kTop);
      }
      rgba.insert(rgba.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)});
    }
  return rgba;
}

std::function<void(CInstance*)> g_TrimmedPaint;
std::vector<uint32_t> g_TrimmedRead;

TestGame TrimmedGame() {
  TestGame game;
  game.desc.pages = {{0, container::EncodePng(16, 8, TrimmedPageRgba())}};
  game.desc.pageEntries = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0},
                           {8, 0, kWide, kHigh, kLeft, kTop, kWide, kHigh, 8, 8, 0}};
  for (int i = 0; i < 2; ++i) {
    container::SpriteDesc s;
    s.name = i == kWhole ? "sWhole" : "sTrimmed";
    s.width = s.height = 8;
    s.bboxRight = s.bboxBottom = 7;
    s.frames = {i};
    game.desc.sprites.push_back(s);
  }
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (!g_TrimmedPaint) return r;
    g_TrimmedPaint(self);
    g_TrimmedRead = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;
  game.Place(room, object);
  return game;
}

int TrimmedChannel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

class SpriteTrimmed : public ::testing::Test {
 protected:
  void SetUp() override {
    TestHost::Options o;
    o.realDevice = true;
    host_.emplace(o);
    if (!host_->Start(TrimmedGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  }
  void TearDown() override {
    g_TrimmedPaint = nullptr;
    host_.reset();
  }
  std::vector<uint32_t> Frame(const std::function<void(CInstance*, int)>& draw, int sprite) {
    g_TrimmedPaint = [&](CInstance* self) { draw(self, sprite); };
    g_TrimmedRead.clear();
    host_->Step(1);
    g_TrimmedPaint = nullptr;
    return g_TrimmedRead;
  }
  // The form drawn with the trimmed sprite matches it drawn with the whole one, within a step of
  // rounding of the interpolated corner colours, and shows the picture at all.
  void Check(const char* picture, const std::function<void(CInstance*, int)>& draw) {
    const std::vector<uint32_t> whole = Frame(draw, kWhole), trimmed = Frame(draw, kTrimmed);
    ASSERT_EQ(static_cast<size_t>(kW) * kH, whole.size()) << picture << ": the draw event never ran";
    ASSERT_EQ(whole.size(), trimmed.size());
    WriteFramePng(TestPictureFolder() + "/" + picture + "_whole.png", whole, kW, kH, true);
    WriteFramePng(TestPictureFolder() + "/" + picture + "_trimmed.png", trimmed, kW, kH, true);
    int lit = 0, bad = 0;
    for (size_t p = 0; p < whole.size() && bad < 10; ++p) {
      if (whole[p] & 0xFFFFFF) ++lit;
      for (int shift : {0, 8, 16, 24})
        if (std::abs(TrimmedChannel(whole[p], shift) - TrimmedChannel(trimmed[p], shift)) > 2) {
          ADD_FAILURE() << picture << " pixel " << p % kW << "," << p / kW << std::hex << ": trimmed " << trimmed[p]
                        << ", whole " << whole[p];
          ++bad;
          break;
        }
    }
    EXPECT_GT(lit, kWide * kHigh) << picture << " drew nothing";
  }
  std::optional<TestHost> host_;
};

// Free corners: an upright rectangle three times as high as wide and a parallelogram leaning a
// quarter pixel a row, so no texel edge falls on a pixel centre.
TEST_F(SpriteTrimmed, FreeCornersPlaceTheTrimmedPartWhereTheWholePictureShowsIt) {
  Check("trimmed_pos_upright", [](CInstance* s, int sprite) {
    CallBuiltin(s, s, "draw_sprite_pos", {sprite, 0, 4, 4, 20, 4, 20, 28, 4, 28, 1});
  });
  Check("trimmed_pos_leaning", [](CInstance* s, int sprite) {
    CallBuiltin(s, s, "draw_sprite_pos", {sprite, 0, 28, 4, 44, 4, 50, 28, 34, 28, 1});
  });
}

// The corner colours are an even spread (red across, green down), so the part left after
// cropping must show the colours the whole part shows there; asked parts reach into the margins.
TEST_F(SpriteTrimmed, GeneralDrawsKeepTheWholePartsCornerColours) {
  const int tl = 0xC8100F, tr = 0xC810FF, br = 0xC8FFFF, bl = 0xC8FF0F;  // blue-green-red
  const struct {
    const char* picture;
    int left, top, width, height, x, y;
    double xscale, yscale, angle;
  } cases[] = {
      {"trimmed_general_box", 0, 0, 8, 8, 4, 4, 2, 3, 0},
      {"trimmed_general_part", 0, 1, 7, 6, 30, 4, 3, 2, 0},
      {"trimmed_general_turned", 0, 0, 8, 8, 70, 40, 2, 2, 90},
  };
  for (const auto& c : cases)
    Check(c.picture, [&](CInstance* s, int sprite) {
      CallBuiltin(s, s, "draw_sprite_general",
                  {sprite, 0, c.left, c.top, c.width, c.height, c.x, c.y, c.xscale, c.yscale, c.angle, tl, tr, br,
                   bl, 1});
    });
}

}  // namespace sprite_trimmed_test
