// A room drawing one sprite in every form on the off-screen OpenGL device, compared pixel by
// pixel with a reference made here from the texels: each form maps a pixel centre back to the
// texel it must show. Colour modulation and blending are allowed one step of rounding. The
// frames are written as PNG files into the build folder for inspection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

// The top-left corner of a 640 × 480 room, which the application surface holds one to one.
constexpr int kW = 96, kH = 64;

// Two 4 × 4 frames side by side on an 8 × 4 page; every texel differs, all opaque.
uint32_t Texel(int frame, int x, int y) {  // 0xAARRGGBB
  const uint32_t r = static_cast<uint32_t>(40 + x * 60), g = static_cast<uint32_t>(40 + y * 60),
                 b = static_cast<uint32_t>(frame ? 220 : 30);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

std::vector<uint8_t> PageRgba() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t t = Texel(x / 4, x % 4, y);
      rgba.insert(rgba.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)});
    }
  return rgba;
}

std::function<void(CInstance*)> g_GoldenPaint;
std::vector<uint32_t> g_GoldenRead;  // the frame as the draw event left it

TestGame GoldenGame() {
  TestGame game;
  game.desc.pages = {{0, container::EncodePng(8, 4, PageRgba())}};
  game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
  container::SpriteDesc s;
  s.name = "sTiles";
  s.width = s.height = 4;
  s.bboxRight = s.bboxBottom = 3;
  s.originX = s.originY = 2;
  s.frames = {0, 1};
  game.desc.sprites = {s};
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (!g_GoldenPaint) return r;
    g_GoldenPaint(self);
    g_GoldenRead = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rRoom");
  game.desc.rooms[static_cast<size_t>(room)]->colour = 0;  // black
  game.Place(room, object);
  return game;
}

// One drawing form as the reference sees it: the texel a pixel centre shows, if any, and the
// colour (0xRRGGBB) and alpha it is drawn with.
struct Form {
  const char* name;
  std::function<void(CInstance*)> draw;
  std::function<std::optional<std::pair<int, int>>(double cx, double cy)> texel;
  int frame;
  uint32_t colour = 0xFFFFFF;
  double alpha = 1;
};

std::optional<std::pair<int, int>> TexelInside(double u, double v) {
  if (u < 0 || v < 0 || u >= 4 || v >= 4) return std::nullopt;
  return std::pair{static_cast<int>(u), static_cast<int>(v)};
}

int GoldenChannel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

// The reference frame: the forms drawn in order over black with the normal blend.
std::vector<uint32_t> GoldenReference(const std::vector<Form>& forms) {
  std::vector<double> img(static_cast<size_t>(kW) * kH * 4, 0.0);
  for (size_t i = 0; i < img.size(); i += 4) img[i + 3] = 1;
  for (const Form& f : forms)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto t = f.texel(x + 0.5, y + 0.5);
        if (!t) continue;
        const uint32_t tx = Texel(f.frame, t->first, t->second);
        const double tint[3] = {(f.colour >> 16 & 0xFF) / 255.0, (f.colour >> 8 & 0xFF) / 255.0,
                                (f.colour & 0xFF) / 255.0};
        double* d = &img[(static_cast<size_t>(y) * kW + x) * 4];
        // The vertex alpha is the drawing alpha's byte, truncated.
        const double a = std::floor(f.alpha * 255) / 255 * GoldenChannel(tx, 24) / 255.0;
        for (int c = 0; c < 3; ++c) d[c] = GoldenChannel(tx, 16 - 8 * c) / 255.0 * tint[c] * a + d[c] * (1 - a);
        d[3] = a * a + d[3] * (1 - a);
      }
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (size_t p = 0; p < out.size(); ++p) {
    uint32_t word = 0;
    const int shifts[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c) word |= static_cast<uint32_t>(std::lround(img[p * 4 + c] * 255)) << shifts[c];
    out[p] = word;
  }
  return out;
}


class SpriteGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    TestHost::Options o;
    o.realDevice = true;
    host_.emplace(o);
    if (!host_->Start(GoldenGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  }
  void TearDown() override {
    g_GoldenPaint = nullptr;
    host_.reset();
  }
  // Draws the forms in one frame and compares the frame with the reference.
  void Check(const char* picture, const std::vector<Form>& forms) {
    g_GoldenPaint = [&](CInstance* self) {
      for (const Form& f : forms) f.draw(self);
    };
    g_GoldenRead.clear();
    host_->Step(1);
    g_GoldenPaint = nullptr;
    ASSERT_EQ(static_cast<size_t>(kW) * kH, g_GoldenRead.size()) << "the draw event never ran";
    const std::vector<uint32_t> want = GoldenReference(forms);
    WriteFramePng(TestPictureFolder() + "/" + picture + ".png", g_GoldenRead, kW, kH, true);
    WriteFramePng(TestPictureFolder() + "/" + picture + "_reference.png", want, kW, kH, true);
    int bad = 0;
    for (int y = 0; y < kH && bad < 10; ++y)
      for (int x = 0; x < kW && bad < 10; ++x) {
        const uint32_t got = g_GoldenRead[static_cast<size_t>(y) * kW + x], exp = want[static_cast<size_t>(y) * kW + x];
        for (int shift : {0, 8, 16, 24})
          if (std::abs(GoldenChannel(got, shift) - GoldenChannel(exp, shift)) > 1) {
            ADD_FAILURE() << picture << " pixel " << x << "," << y << std::hex << ": got " << got << ", want " << exp;
            ++bad;
            break;
          }
      }
  }
  std::optional<TestHost> host_;
};

TEST_F(SpriteGolden, EveryFormDrawsItsTexels) {
  const std::vector<Form> forms = {
      {"plain", [](CInstance* s) { CallBuiltin(s, s, "draw_sprite", {0, 0, 4, 4}); },
       [](double x, double y) { return TexelInside(x - 2, y - 2); }, 0},
      {"extended, scaled",
       [](CInstance* s) { CallBuiltin(s, s, "draw_sprite_ext", {0, 1, 12, 4, 2, 2, 0, 0xFFFFFF, 1}); },
       [](double x, double y) { return TexelInside((x - 8) / 2, y / 2); }, 1},
      {"extended, turned a quarter", [](CInstance* s) {
         CallBuiltin(s, s, "draw_sprite_ext", {0, 0, 22, 30, 1, 1, 90, 0xFFFFFF, 1});
       },
       // Counter-clockwise on screen: the sprite's right points up.
       [](double x, double y) { return TexelInside(2 - (y - 30), 2 + (x - 22)); }, 0},
      {"extended, tinted and faded", [](CInstance* s) {
         CallBuiltin(s, s, "draw_sprite_ext", {0, 0, 6, 30, 1, 1, 0, 0x00FFFF, 0.5});  // yellow
       },
       [](double x, double y) { return TexelInside(x - 4, y - 28); }, 0, 0xFFFF00, 0.5},
      {"stretched", [](CInstance* s) { CallBuiltin(s, s, "draw_sprite_stretched", {0, 0, 24, 0, 8, 12}); },
       [](double x, double y) { return TexelInside((x - 24) / 2, y / 3); }, 0},
      {"part", [](CInstance* s) { CallBuiltin(s, s, "draw_sprite_part", {0, 1, 1, 1, 2, 3, 36, 2}); },
       [](double x, double y) {
         auto t = TexelInside(x - 36 + 1, y - 2 + 1);
         return t && t->first >= 1 && t->first < 3 && t->second >= 1 ? t : std::nullopt;
       },
       1},
      {"general", [](CInstance* s) {
         CallBuiltin(s, s, "draw_sprite_general",
                     {0, 0, 0, 0, 4, 4, 44, 2, 2, 1, 0, 0x808080, 0x808080, 0x808080, 0x808080, 1});
       },
       [](double x, double y) { return TexelInside((x - 44) / 2, y - 2); }, 0, 0x808080},
      {"positioned", [](CInstance* s) {
         CallBuiltin(s, s, "draw_sprite_pos", {0, 1, 60, 2, 72, 2, 72, 14, 60, 14, 1});
       },
       [](double x, double y) { return TexelInside((x - 60) / 3, (y - 2) / 3); }, 1},
  };
  Check("sprite_golden_forms", forms);
}

TEST_F(SpriteGolden, TiledFormFillsTheRoom) {
  const std::vector<Form> forms = {
      {"tiled", [](CInstance* s) { CallBuiltin(s, s, "draw_sprite_tiled", {0, 1, 1, 3}); },
       // The grid passes through (1, 3); tiling does not shift by the origin.
       [](double x, double y) { return TexelInside(std::fmod(x - 1 + 400, 4.0), std::fmod(y - 3 + 400, 4.0)); }, 1},
  };
  Check("sprite_golden_tiled", forms);
}

}  // namespace
