// Texture pages hold each sprite frame cropped to what it shows. The crop itself (tables of small
// images), and on the off-screen OpenGL device: one image packed whole and packed cropped, drawn
// through each way a sprite is drawn, covers the same pixels with the same colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "support/builtin_harness.h"
#include "support/frame_readback.h"
#include "support/test_host.h"
#include "support/fuzz_corpus.h"
#include "tools/container/container_writer.h"
#include "tools/packgame/art.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/pack_assets.h"
#include "tools/packgame/pages.h"

namespace packgame_pages_local {

// A width x height image, transparent but for the rectangle [x0, x1) x [y0, y1) in colours that
// change across it, alpha falling off toward its right.
packgame::Image Picture(int width, int height, int x0, int y0, int x1, int y1) {
  packgame::Image im{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = &im.rgba[(size_t(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(40 + 13 * x);
      p[1] = static_cast<uint8_t>(200 - 7 * y);
      p[2] = static_cast<uint8_t>((x * y * 5) & 0xFF);
      p[3] = static_cast<uint8_t>(255 - 6 * (x - x0));
    }
  return im;
}

TEST(PackgamePages, AFrameIsCroppedToWhatItShowsWithOneTransparentPixelWhereThereIsRoom) {
  struct Row {
    const char* what;
    packgame::Image image;
    packgame::Crop crop;
  };
  const std::vector<Row> rows = {
      {"margins on every side", Picture(40, 30, 7, 5, 29, 22), {6, 4, 24, 19}},
      {"touching the left and top", Picture(40, 30, 0, 0, 10, 10), {0, 0, 11, 11}},
      {"touching the right and bottom", Picture(40, 30, 35, 20, 40, 30), {34, 19, 6, 11}},
      {"one pixel shown", Picture(9, 9, 4, 4, 5, 5), {3, 3, 3, 3}},
      {"everything shown", Picture(12, 8, 0, 0, 12, 8), {0, 0, 12, 8}},
      {"nothing shown", Picture(12, 8, 0, 0, 0, 0), {0, 0, 1, 1}},
  };
  for (const Row& r : rows) {
    const packgame::Crop c = packgame::VisibleCrop(r.image);
    EXPECT_EQ(c.x, r.crop.x) << r.what;
    EXPECT_EQ(c.y, r.crop.y) << r.what;
    EXPECT_EQ(c.width, r.crop.width) << r.what;
    EXPECT_EQ(c.height, r.crop.height) << r.what;
  }
  // A pixel of colour but no alpha shows nothing.
  packgame::Image tinted = Picture(10, 10, 3, 3, 6, 6);
  tinted.rgba[0] = tinted.rgba[1] = 255;
  EXPECT_EQ(packgame::VisibleCrop(tinted).x, 2);
}

TEST(PackgamePages, ACroppedEntryPlacesItsPixelsWhereTheWholeImageHasThemAndAFontStaysWhole) {
  const packgame::Image im = Picture(40, 30, 7, 5, 29, 22);
  std::vector<packgame::Image> pages;
  const std::vector<container::TexturePageEntryDesc> e = packgame::PackPages({&im, &im}, &pages, {true});
  ASSERT_EQ(e.size(), 2u);
  // The first went on whole, the second cropped.
  EXPECT_EQ(e[0].targetX, 0);
  EXPECT_EQ(e[0].sourceWidth, 40);
  EXPECT_EQ(e[0].targetWidth, 40);
  EXPECT_EQ(e[1].targetX, 6);
  EXPECT_EQ(e[1].targetY, 4);
  EXPECT_EQ(e[1].sourceWidth, 24);
  EXPECT_EQ(e[1].targetWidth, 24);
  EXPECT_EQ(e[1].sourceHeight, 19);
  EXPECT_EQ(e[1].targetHeight, 19);
  for (const auto& entry : e) {
    EXPECT_EQ(entry.boundWidth, 40);
    EXPECT_EQ(entry.boundHeight, 30);
  }
  // Every pixel of the whole image is on the page at its place in the crop, or transparent and
  // left off.
  const packgame::Image& page = pages[size_t(e[1].page)];
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const uint8_t* want = &im.rgba[(size_t(y) * im.width + x) * 4];
      const int cx = x - e[1].targetX, cy = y - e[1].targetY;
      if (cx < 0 || cy < 0 || cx >= e[1].targetWidth || cy >= e[1].targetHeight) {
        EXPECT_EQ(want[3], 0) << x << "," << y;
        continue;
      }
      const uint8_t* got = &page.rgba[(size_t(e[1].sourceY + cy) * page.width + e[1].sourceX + cx) * 4];
      EXPECT_EQ(std::memcmp(want, got, 4), 0) << x << "," << y;
    }
}

// The game's own art: frames with margins go on cropped, fonts whole (their glyph rectangles are
// measured from the whole sheet's corner), and a sprite's bounding box and collision masks are
// those of its whole frames.
TEST(PackgamePages, TheGamesFramesGoOnCroppedItsFontsWholeAndBoxesAndMasksComeFromTheWholeFrames) {
  manifest::Manifest m;
  std::string error;
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().string();
  ASSERT_TRUE(manifest::Load(root + "/assets/manifest", &m, &error)) << error;
  container::GameDataDesc d;
  const bool packed = packgame::PackArt(m, &d, &error);
  ASSERT_TRUE(packed) << error;
  ASSERT_FALSE(d.fonts.empty());
  for (const auto& f : d.fonts) {
    const container::TexturePageEntryDesc& e = d.pageEntries.at(size_t(f->pageEntry));
    EXPECT_EQ(e.targetX, 0) << *f->name;
    EXPECT_EQ(e.targetY, 0) << *f->name;
    EXPECT_EQ(e.sourceWidth, e.boundWidth) << *f->name;
    EXPECT_EQ(e.sourceHeight, e.boundHeight) << *f->name;
  }
  // A precise sprite whose frames shrink inside their box (the forcefield's frames pulse) and the
  // thermal trace, whose panel leaves a margin.
  for (const char* name : {"sBigRoomForcefield", "sHumanThermalTrace"}) {
    const manifest::Sprite& s = m.sprites.at(size_t(m.SpriteIndex(name)));
    const container::SpriteDesc& sd = *d.sprites.at(size_t(m.SpriteIndex(name)));
    ASSERT_EQ(sd.frames.size(), size_t(s.frames)) << name;
    int left = s.width, top = s.height, right = -1, bottom = -1, cropped = 0;
    for (int f = 0; f < s.frames; ++f) {
      const packgame::Image im = packgame::DrawSpriteFrame(s, f);
      const container::TexturePageEntryDesc& e = d.pageEntries.at(size_t(sd.frames[size_t(f)]));
      EXPECT_EQ(e.boundWidth, s.width) << name << " " << f;
      EXPECT_EQ(e.boundHeight, s.height) << name << " " << f;
      cropped += e.targetX > 0 && e.targetY > 0 && e.targetWidth < s.width && e.targetHeight < s.height;
      std::vector<uint8_t> mask(size_t(s.width) * s.height);
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
          const bool shows = im.rgba[(size_t(y) * s.width + x) * 4 + 3] != 0;
          mask[size_t(y) * s.width + x] = shows ? 1 : 0;
          if (!shows) continue;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      if (s.precise) {
        ASSERT_EQ(sd.masks.size(), size_t(s.frames)) << name;
        EXPECT_TRUE(sd.masks[size_t(f)] == mask) << name << " " << f;
      }
    }
    EXPECT_EQ(cropped, s.frames) << name;
    EXPECT_EQ(sd.bboxLeft, left) << name;
    EXPECT_EQ(sd.bboxTop, top) << name;
    EXPECT_EQ(sd.bboxRight, right) << name;
    EXPECT_EQ(sd.bboxBottom, bottom) << name;
  }
  packgame::ReleaseDrawingCaches();
}

// --- Drawn on the device ---------------------------------------------------------------------------

constexpr int kWidth = 160, kHeight = 120;
constexpr double kWhite = 16777215;

struct Way {
  const char* what;
  std::function<void(double sprite)> draw;
  // A turned quad's texture coordinates are interpolated from other corners when cropped: a
  // filtered sample may round the other way.
  bool turned = false;
};

// Each way the game's drawing reaches a sprite's entry, at places and scales where the crop's edge
// falls between pixel centres. Parts are drawn at whole scales without turning: a part that starts
// in the cropped-away margin is moved by whole pixels, so at other scales it lands up to a pixel
// short. draw_sprite_general is drawn in one colour: its corner colours sit on the corners of the
// rectangle drawn, which for a cropped frame is the crop.
const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"draw_sprite", [](double s) { ::CallBuiltin("draw_sprite", {s, 0, 40.3, 31.6}); }},
      {"draw_sprite_ext scaled and turned",
       [](double s) { ::CallBuiltin("draw_sprite_ext", {s, 0, 80.5, 60.25, 2.37, 1.71, 33, kWhite, 0.8}); }, true},
      {"draw_sprite_ext mirrored and tinted",
       [](double s) { ::CallBuiltin("draw_sprite_ext", {s, 0, 70.2, 50.1, -1.5, 1.25, 0, 4235519, 1}); }},
      {"draw_sprite_ext added",
       [](double s) {
         ::CallBuiltin("draw_set_blend_mode", {1});
         ::CallBuiltin("draw_sprite_ext", {s, 0, 77.7, 58.1, 1.93, 1.93, 201, kWhite, 0.6});
         ::CallBuiltin("draw_set_blend_mode", {0});
       },
       true},
      {"draw_sprite_stretched", [](double s) { ::CallBuiltin("draw_sprite_stretched", {s, 0, 12.37, 9.13, 131.7, 97.3}); }},
      {"draw_sprite_part across the crop's corner",
       [](double s) { ::CallBuiltin("draw_sprite_part", {s, 0, 3, 2, 20, 15, 30, 20}); }},
      {"draw_sprite_part wholly in the margin", [](double s) { ::CallBuiltin("draw_sprite_part", {s, 0, 0, 0, 5, 4, 30, 20}); }},
      {"draw_sprite_part_ext at scale 2",
       [](double s) { ::CallBuiltin("draw_sprite_part_ext", {s, 0, 2, 1, 30, 25, 20, 15, 2, 3, kWhite, 1}); }},
      {"draw_sprite_general",
       [](double s) {
         ::CallBuiltin("draw_sprite_general", {s, 0, 4, 3, 33, 24, 15, 10, 3, 2, 0, 4235519, 4235519, 4235519, 4235519, 0.9});
       }},
      {"draw_sprite_tiled", [](double s) { ::CallBuiltin("draw_sprite_tiled", {s, 0, 11.3, 7.2}); }},
  };
  return ways;
}

int32_t g_Whole = -1, g_Cropped = -1;
bool g_Drawn = false;
// Per way and filtering (point, then linear): the whole sprite's picture and the cropped one's.
std::vector<std::vector<uint32_t>> g_WholePictures, g_CroppedPictures;

std::vector<uint32_t> Picture(const Way& way, double sprite) {
  const double surface = ::CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {8421504, 1});
  way.draw(sprite);
  GraphicsFlush();
  ::CallBuiltin("surface_reset_target", {});
  std::vector<uint32_t> out = ReadBackSurface(surface, kWidth, kHeight);
  ::CallBuiltin("surface_free", {surface});
  return out;
}

TEST(PackgamePages, ACroppedFrameDrawsTheWholeFramesPixelsEveryWayASpriteIsDrawn) {
  const packgame::Image im = Picture(40, 30, 7, 5, 29, 22);
  std::vector<packgame::Image> pages;
  const std::vector<container::TexturePageEntryDesc> entries = packgame::PackPages({&im, &im}, &pages, {true});
  ASSERT_EQ(entries[1].targetX, 6);
  TestGame game;
  for (const packgame::Image& p : pages) game.desc.pages.push_back({0, container::EncodePng(p.width, p.height, p.rgba)});
  for (int i = 0; i < 2; ++i) {
    container::SpriteDesc s;
    s.name = i == 0 ? "sWhole" : "sCropped";
    s.width = 40;
    s.height = 30;
    s.originX = 13;
    s.originY = 11;
    s.bboxRight = 39;
    s.bboxBottom = 29;
    game.desc.pageEntries.push_back(entries[size_t(i)]);
    s.frames.push_back(static_cast<int32_t>(game.desc.pageEntries.size() - 1));
    game.desc.sprites.push_back(s);
  }
  g_Whole = 0;
  g_Cropped = 1;
  const int32_t draw = game.AddCode("gml_CropPainter", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Drawn) return r;
    g_Drawn = true;
    for (bool linear : {false, true}) {
      ::CallBuiltin("texture_set_interpolation", {linear ? 1 : 0});
      for (const Way& w : Ways()) {
        g_WholePictures.push_back(Picture(w, g_Whole));
        g_CroppedPictures.push_back(Picture(w, g_Cropped));
      }
    }
    return r;
  });
  const int32_t object = game.AddObject("oCropPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rCropPainter"), object);
  g_Drawn = false;
  g_WholePictures.clear();
  g_CroppedPictures.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) GTEST_SKIP() << "no off-screen OpenGL device";
  host->Step(1);
  host.reset();
  ASSERT_EQ(g_WholePictures.size(), 2 * Ways().size());
  for (size_t i = 0; i < g_WholePictures.size(); ++i) {
    const Way& w = Ways()[i % Ways().size()];
    const char* filter = i < Ways().size() ? "point" : "linear";
    ASSERT_EQ(g_WholePictures[i].size(), size_t(kWidth) * kHeight) << w.what;
    // The way draws something (but for the part that lies in the margin).
    int changed = 0;
    for (uint32_t p : g_WholePictures[i]) changed += (p & 0xFFFFFF) != 0x808080;
    if (std::string(w.what).find("margin") == std::string::npos) {
      EXPECT_GT(changed, 50) << w.what << " " << filter;
    }
    int differing = 0, first = -1, most = 0;
    for (size_t p = 0; p < g_WholePictures[i].size(); ++p) {
      const uint32_t a = g_WholePictures[i][p], b = g_CroppedPictures[i][p];
      if (a == b) continue;
      if (first < 0) first = static_cast<int>(p);
      ++differing;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    const std::string where = std::string(w.what) + ", " + filter + ": " + std::to_string(differing) +
                              " pixels differ, the first at " + std::to_string(first % kWidth) + "," +
                              std::to_string(first / kWidth) + ", by up to " + std::to_string(most);
    if (w.turned && i >= Ways().size()) {
      EXPECT_LE(most, 1) << where;
      EXPECT_LE(differing, changed / 500 + 1) << where;
    } else {
      EXPECT_EQ(differing, 0) << where;
    }
  }
}

}  // namespace packgame_pages_local
