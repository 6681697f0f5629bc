// What a texture's uploads leave known of its texels, and what the batcher declares of each quad's
// texels from it: the declaration holds over every texel it speaks for, in every layout the batcher
// draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/device_texture.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "platform/video/opacity_mask.h"
#include "platform/video/quad_facts.h"
#include "platform/video/recording/recording_device.h"

namespace {

// What the texels [x0, x1) x [y0, y1) of a `width`-wide page of words hold, texel by texel.
QuadFacts::Texels Truth(const std::vector<uint32_t>& page, int width, int x0, int y0, int x1, int y1) {
  bool opaque = true, clear = true;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t alpha = page[static_cast<size_t>(y) * width + x] >> 24;
      opaque = opaque && alpha == 0xFF, clear = clear && alpha == 0;
    }
  return opaque ? QuadFacts::kTexelsOpaque : clear ? QuadFacts::kTexelsTransparent : QuadFacts::kTexelsUnknown;
}

// A 64 x 64 page: opaque at the top left, clear at the top right, at the bottom left an opaque
// 16 x 16 square in a clear border 8 wide, at the bottom right texels half opaque.
std::vector<uint32_t> Page() {
  std::vector<uint32_t> page(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t word = 0x00102030u;
      if (y < 32) word = x < 32 ? 0xFF102030u : 0x00FFFFFFu;
      else if (x < 32) word = x >= 8 && x < 24 && y >= 40 && y < 56 ? 0xFF405060u : 0u;
      else word = 0x80FFFFFFu;
      page[static_cast<size_t>(y) * 64 + x] = word;
    }
  return page;
}

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

TEST(OpacityMask, ARectangleIsKnownOpaqueOrClearOnlyWhereEveryTexelOfItsBlocksIs) {
  const std::vector<uint32_t> page = Page();
  OpacityMask known(64, 64);
  known.Upload(VFMT_A8R8G8B8, 0, 0, 64, 64, Bytes(page.data()), 64 * 4);
  struct Case {
    std::string what;
    int x0, y0, x1, y1;
    QuadFacts::Texels expected;
  } cases[] = {
      {"within the opaque quarter", 3, 5, 29, 31, QuadFacts::kTexelsOpaque},
      {"the opaque quarter whole", 0, 0, 32, 32, QuadFacts::kTexelsOpaque},
      {"a texel past it", 0, 0, 33, 32, QuadFacts::kTexelsUnknown},
      {"within the clear quarter", 32, 0, 64, 32, QuadFacts::kTexelsTransparent},
      {"the bordered square", 8, 40, 24, 56, QuadFacts::kTexelsOpaque},
      {"its border", 0, 32, 8, 64, QuadFacts::kTexelsTransparent},
      {"square and border", 0, 32, 32, 64, QuadFacts::kTexelsUnknown},
      {"half opaque texels", 40, 40, 48, 48, QuadFacts::kTexelsUnknown},
      {"one texel", 31, 31, 32, 32, QuadFacts::kTexelsOpaque},
      {"nothing", 5, 5, 5, 9, QuadFacts::kTexelsUnknown},
      {"past the left edge", -1, 0, 8, 8, QuadFacts::kTexelsUnknown},
      {"past the bottom edge", 0, 60, 8, 65, QuadFacts::kTexelsUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(known.Over(c.x0, c.y0, c.x1, c.y1), c.expected) << c.what;
  // Whatever the rectangle, what is known of it is what its texels hold (blocks may leave a mixed
  // rectangle's texels not known, never the other way).
  std::mt19937 random(147);
  for (int i = 0; i < 2000; ++i) {
    const int x0 = static_cast<int>(random() % 64), y0 = static_cast<int>(random() % 64);
    const int x1 = x0 + 1 + static_cast<int>(random() % (64 - x0)), y1 = y0 + 1 + static_cast<int>(random() % (64 - y0));
    const QuadFacts::Texels got = known.Over(x0, y0, x1, y1);
    if (got != QuadFacts::kTexelsUnknown) {
      EXPECT_EQ(got, Truth(page, 64, x0, y0, x1, y1)) << x0 << "," << y0;
    }
  }
}

TEST(OpacityMask, AnUploadOfAPartWorksOutAgainOnlyTheBlocksItTouches) {
  std::vector<uint32_t> page(640 * 16, 0xFF000000u);
  OpacityMask known(640, 16);
  // Until one upload has covered the whole texture nothing is known of its blocks, even where the
  // parts uploaded say all.
  known.Upload(VFMT_A8R8G8B8, 0, 0, 320, 16, Bytes(page.data()), 640 * 4);
  EXPECT_FALSE(known.Whole());
  EXPECT_EQ(known.Over(0, 0, 64, 16), QuadFacts::kTexelsUnknown) << "a part uploaded";
  known.Upload(VFMT_A8R8G8B8, 0, 0, 640, 16, Bytes(page.data()), 640 * 4);
  EXPECT_TRUE(known.Whole());
  EXPECT_EQ(known.Over(0, 0, 640, 16), QuadFacts::kTexelsOpaque);
  // A texel cleared past the first word of blocks; the rest stays known.
  page[3 * 640 + 601] = 0x00000000u;
  known.Upload(VFMT_A8R8G8B8, 601, 3, 1, 1, Bytes(page.data() + 3 * 640 + 601), 640 * 4);
  EXPECT_EQ(known.Over(0, 0, 640, 16), QuadFacts::kTexelsUnknown);
  EXPECT_EQ(known.Over(0, 0, 601, 16), QuadFacts::kTexelsUnknown) << "reaching the texel's block";
  EXPECT_EQ(known.Over(0, 0, 600, 16), QuadFacts::kTexelsOpaque);
  EXPECT_EQ(known.Over(500, 0, 600, 16), QuadFacts::kTexelsOpaque) << "across two words";
  EXPECT_EQ(known.Over(608, 0, 640, 16), QuadFacts::kTexelsOpaque);
  EXPECT_EQ(known.Over(600, 0, 608, 8), QuadFacts::kTexelsUnknown);
  EXPECT_EQ(known.Over(600, 8, 608, 16), QuadFacts::kTexelsOpaque);
  // Sixteen-bit texels: alpha in the top nibble.
  std::vector<uint16_t> sixteen(16 * 8, 0xF123);
  sixteen[5] = 0x0FFF;
  OpacityMask small(16, 8);
  small.Upload(VFMT_A4R4G4B4, 0, 0, 16, 8, Bytes(sixteen.data()), 16 * 2);
  EXPECT_EQ(small.Over(8, 0, 16, 8), QuadFacts::kTexelsOpaque);
  EXPECT_EQ(small.Over(0, 0, 8, 8), QuadFacts::kTexelsUnknown);
  std::fill(sixteen.begin(), sixteen.end(), 0x0FFF);
  small.Upload(VFMT_A4R4G4B4, 0, 0, 16, 8, Bytes(sixteen.data()), 16 * 2);
  EXPECT_EQ(small.Over(0, 0, 16, 8), QuadFacts::kTexelsTransparent);
}

class DeclaredTexelsTest : public DrawTest {
 public:
  std::vector<uint32_t> pixels = Page();
  int page = -1;
  void SetUp() override {
    DrawTest::SetUp();
    page = GR_Texture_CreateFromPixels(64, 64, reinterpret_cast<const uint8_t*>(pixels.data()), 64 * 64 * 4);
    ASSERT_NE(GR_Texture_Get(page), nullptr);
  }
  void TearDown() override {
    GraphicsFlush();
    GR_Texture_Free(page);
    DrawTest::TearDown();
  }
  TexturePageEntry Entry(int x, int y, int w, int h) {
    TexturePageEntry e{};
    e.sourceX = static_cast<int16_t>(x), e.sourceY = static_cast<int16_t>(y);
    e.sourceWidth = e.targetWidth = e.boundWidth = static_cast<int16_t>(w);
    e.sourceHeight = e.targetHeight = e.boundHeight = static_cast<int16_t>(h);
    e.texture = static_cast<int16_t>(page);
    return e;
  }
};

TEST_F(DeclaredTexelsTest, EachQuadDeclaresWhatTheTexelsItMaySampleHold) {
  struct Case {
    std::string what;
    std::function<void(DeclaredTexelsTest&)> draw;
    QuadFacts::Texels expected;  // of every quad of the draw
  } cases[] = {
      {"an opaque entry", [](DeclaredTexelsTest& t) { auto e = t.Entry(8, 8, 16, 16); GR_TexPage_DrawSimple(&e, 3, 4); },
       QuadFacts::kTexelsOpaque},
      {"rotated and scaled",
       [](DeclaredTexelsTest& t) {
         auto e = t.Entry(8, 8, 16, 16);
         GR_TexPage_DrawExt(&e, 8, 8, 40, 40, 2.5f, 1.5f, 0.7f, 0xFFFFFF, 1);
       },
       QuadFacts::kTexelsOpaque},
      {"tiled over the view",
       [](DeclaredTexelsTest& t) {
         auto e = t.Entry(8, 8, 16, 16);
         for (int i = 0; i < 4; ++i) g_Transform.viewRect[i] = i < 2 ? 0 : 48;
         GR_TexPage_DrawTiled(&e, 0, 0, 5, 5, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
       },
       QuadFacts::kTexelsOpaque},
      {"a clear entry", [](DeclaredTexelsTest& t) { auto e = t.Entry(36, 4, 20, 24); GR_TexPage_DrawSimple(&e, 0, 0); },
       QuadFacts::kTexelsTransparent},
      {"an entry whose neighbour texels are clear",
       [](DeclaredTexelsTest& t) { auto e = t.Entry(24, 8, 8, 8); GR_TexPage_DrawSimple(&e, 0, 0); },
       QuadFacts::kTexelsUnknown},
      {"an entry in a clear border",
       [](DeclaredTexelsTest& t) { auto e = t.Entry(0, 32, 32, 32); GR_TexPage_DrawSimple(&e, 0, 0); },
       QuadFacts::kTexelsUnknown},
      {"the part of it within the border",
       [](DeclaredTexelsTest& t) {
         auto e = t.Entry(0, 32, 32, 32);
         GR_TexPage_DrawPartExt(&e, 9, 9, 14, 14, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
       },
       QuadFacts::kTexelsOpaque},
      {"a part of an entry of colours",
       [](DeclaredTexelsTest& t) {
         auto e = t.Entry(32, 0, 32, 32);
         GR_TexPage_DrawGeneral(&e, 4, 4, 20, 20, 0, 0, 1, 1, 0.2f, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1);
       },
       QuadFacts::kTexelsTransparent},
      {"half opaque texels",
       [](DeclaredTexelsTest& t) { auto e = t.Entry(40, 40, 16, 16); GR_TexPage_DrawSimple(&e, 0, 0); },
       QuadFacts::kTexelsUnknown},
      {"the page whole", [](DeclaredTexelsTest& t) { GR_Texture_DrawSimple(t.page, 0, 0); }, QuadFacts::kTexelsUnknown},
      {"a part of the page",
       [](DeclaredTexelsTest& t) { GR_Texture_DrawPartExt(t.page, 2, 2, 20, 28, 5, 5, 1, 1, 0, 0xFFFFFF, 1); },
       QuadFacts::kTexelsOpaque},
  };
  for (const Case& c : cases) {
    device.ClearCalls();
    c.draw(*this);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << c.what;
    const DrawQuads* declared = draws[0]->quads.Declared();
    ASSERT_NE(declared, nullptr) << c.what;
    for (int q = 0; q < declared->count; ++q) {
      const QuadFacts& quad = declared->quads[q];
      EXPECT_EQ(quad.texels, c.expected) << c.what << " quad " << q;
      // And what it declares is what the texels it speaks for hold.
      int box[4];
      ASSERT_TRUE(QuadFacts_SampledTexels(quad, 64, 64, box)) << c.what;
      if (quad.texels != QuadFacts::kTexelsUnknown) {
        EXPECT_EQ(quad.texels, Truth(pixels, 64, box[0], box[1], box[2], box[3])) << c.what << " quad " << q;
      }
    }
  }
}

TEST_F(DeclaredTexelsTest, NothingIsDeclaredOfATextureDrawnOrCopiedIntoSinceItsUpload) {
  const auto declaredOf = [&](int slot) {
    device.ClearCalls();
    GR_Texture_DrawPartExt(slot, 2, 2, 20, 20, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto draws = Draws();
    const DrawQuads* d = draws.size() == 1 ? draws[0]->quads.Declared() : nullptr;
    return d ? d->quads[0].texels : QuadFacts::kTexelsUnknown;
  };
  ASSERT_EQ(declaredOf(page), QuadFacts::kTexelsOpaque);
  const int target = GR_Texture_CreateTarget(64, 64, true, false, 0);
  EXPECT_EQ(declaredOf(target), QuadFacts::kTexelsUnknown) << "a render target";
  CTexture* texture = GR_Texture_Get(page);
  // Written by a surface's pixels, then uploaded again: known again.
  std::vector<uint32_t> clear(16, 0);
  GR_Surface_WritePixels(clear.data(), texture, 4, 4, 4, 4);
  EXPECT_EQ(declaredOf(page), QuadFacts::kTexelsUnknown) << "written";
  GR_D3D_UploadPixels(texture, 0, 64, 64, pixels.data());
  EXPECT_EQ(declaredOf(page), QuadFacts::kTexelsOpaque) << "uploaded again";
  GR_Surface_CopyRect(texture, 0, 0, GR_Texture_Get(target), 0, 0, 8, 8);
  EXPECT_EQ(declaredOf(page), QuadFacts::kTexelsUnknown) << "copied into";
  GR_D3D_UploadPixels(texture, 0, 64, 64, pixels.data());
  GR_D3D_SetRenderTarget(0, texture);
  GR_D3D_SetRenderTarget(0, nullptr);
  EXPECT_EQ(declaredOf(page), QuadFacts::kTexelsUnknown) << "drawn into";
  // An upload between a quad's batching and its draw is what the draw samples.
  GR_D3D_UploadPixels(texture, 0, 64, 64, pixels.data());
  device.ClearCalls();
  GR_Texture_DrawPartExt(page, 2, 2, 20, 20, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  std::vector<uint32_t> cleared = pixels;
  cleared[10 * 64 + 10] = 0;
  GR_D3D_UploadPixels(texture, 0, 64, 64, cleared.data());
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_NE(draws[0]->quads.Declared(), nullptr);
  EXPECT_EQ(draws[0]->quads.Declared()->quads[0].texels, QuadFacts::kTexelsUnknown) << "uploaded after batching";
  GR_Texture_Free(target);
}

// One upload, one mask: what the batcher declares of each quad's texels and what the device is
// handed to read them by are the one mask the upload worked out, and they agree over every texel
// the quad may sample. Rows: the uploads the game makes (an opaque page, one with an opaque square
// in a transparent border, a transparent one, a page uploaded again with a corner cleared, whose
// first mask the device still holds as it was) and a surface drawn into, of which nothing is
// handed or declared.
TEST_F(DeclaredTexelsTest, TheDeviceIsHandedTheMaskTheQuadsAreDeclaredFrom) {
  const auto fill = [](uint32_t word) { return std::vector<uint32_t>(64 * 64, word); };
  std::vector<uint32_t> bordered = fill(0u);
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) bordered[static_cast<size_t>(y) * 64 + x] = 0xFF102030u;
  const struct {
    const char* what;
    std::vector<uint32_t> texels;
    bool target;     // a surface drawn into instead of a page uploaded
    bool againPart;  // the page uploaded again after the whole, its top left corner cleared
    int x, y, w, h;  // the part of the texture drawn
    QuadFacts::Texels expected;
  } cases[] = {
      {"an opaque page", fill(0xFF405060u), false, false, 0, 0, 64, 64, QuadFacts::kTexelsOpaque},
      {"its square in a transparent border", bordered, false, false, 24, 24, 16, 16, QuadFacts::kTexelsOpaque},
      {"the border of it", bordered, false, false, 0, 0, 8, 64, QuadFacts::kTexelsTransparent},
      {"the whole of it", bordered, false, false, 0, 0, 64, 64, QuadFacts::kTexelsUnknown},
      {"a transparent page", fill(0u), false, false, 8, 8, 40, 40, QuadFacts::kTexelsTransparent},
      {"an opaque page uploaded again, a corner cleared", fill(0xFF405060u), false, true, 0, 0, 64, 64,
       QuadFacts::kTexelsUnknown},
      {"the part of it left opaque", fill(0xFF405060u), false, true, 32, 0, 32, 64, QuadFacts::kTexelsOpaque},
      {"a surface drawn into", {}, true, false, 0, 0, 64, 64, QuadFacts::kTexelsUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.ClearCalls();
    int slot = -1;
    if (c.target) {
      slot = GR_Texture_CreateTarget(64, 64, true, false, 0);
      GR_D3D_SetRenderTarget(0, GR_Texture_Get(slot));
      GR_Texture_DrawSimple(page, 0, 0);
      GraphicsFlush();
      GR_D3D_SetRenderTarget(0, nullptr);
    } else {
      slot = GR_Texture_CreateFromPixels(64, 64, Bytes(c.texels.data()), 64 * 64 * 4);
    }
    CTexture* texture = GR_Texture_Get(slot);
    ASSERT_NE(texture, nullptr);
    GR_D3D_EnsureTexture(texture);
    if (c.againPart) {
      std::vector<uint32_t> again = c.texels;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) again[static_cast<size_t>(y) * 64 + x] = 0u;
      GR_D3D_UploadPixels(texture, 0, 64, 64, again.data());
    }
    // Each upload was handed the mask the texture declares its quads from, and no mask was worked
    // out twice: the last upload's is the texture's own.
    const std::vector<const RecordedCall*> uploads = device.Find("UpdateTexture");
    if (c.target) {
      EXPECT_EQ(texture->texels, nullptr);
      for (const RecordedCall* u : uploads) EXPECT_EQ(u->mask, nullptr);
    } else {
      ASSERT_FALSE(uploads.empty());
      ASSERT_NE(texture->texels, nullptr);
      EXPECT_EQ(uploads.back()->mask.get(), texture->texels.get());
      if (c.againPart) {
        ASSERT_GE(uploads.size(), 2u);
        ASSERT_NE(uploads.front()->mask, nullptr);
        EXPECT_NE(uploads.front()->mask, uploads.back()->mask);
        EXPECT_TRUE(uploads.front()->mask->AllOpaque(0, 0, 8, 8)) << "the mask handed first is not changed";
        EXPECT_TRUE(texture->texels->AllClear(0, 0, 8, 8));
      }
    }
    device.ClearCalls();
    GR_Texture_DrawPartExt(slot, c.x, c.y, c.w, c.h, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const DrawQuads* declared = draws[0]->quads.Declared();
    ASSERT_NE(declared, nullptr);
    ASSERT_EQ(declared->count, 1);
    const QuadFacts& quad = declared->quads[0];
    EXPECT_EQ(quad.texels, c.expected);
    if (texture->texels) {
      // The device reads the same mask texel by texel: over the texels the quad may sample it finds
      // what was declared (and may know more where the declaration's blocks are mixed).
      const OpacityMask& mask = *texture->texels;
      int box[4];
      ASSERT_TRUE(QuadFacts_SampledTexels(quad, 64, 64, box));
      const bool opaque = mask.AllOpaque(box[0], box[1], box[2], box[3]);
      const bool clear = mask.AllClear(box[0], box[1], box[2], box[3]);
      EXPECT_TRUE(quad.texels != QuadFacts::kTexelsOpaque || opaque);
      EXPECT_TRUE(quad.texels != QuadFacts::kTexelsTransparent || clear);
      EXPECT_EQ(mask.OverQuad(quad), quad.texels);
      if (!c.againPart) {
        EXPECT_EQ(opaque, c.expected == QuadFacts::kTexelsOpaque);
        EXPECT_EQ(clear, c.expected == QuadFacts::kTexelsTransparent);
      }
    }
    GraphicsFlush();
    GR_Texture_Free(slot);
  }
}

// An upload of a part of a texture from its system copy (a glyph cache's cell) takes that part's
// pixels, and the mask handed with it holds them there and what the whole upload before left
// elsewhere. Rows: parts at the origin, inside, and at the far corner.
TEST_F(DeclaredTexelsTest, APartUploadedFromTheSystemCopyTakesThatPartsPixelsAndMask) {
  const struct {
    int x, y, w, h;
  } cases[] = {{0, 0, 8, 8}, {24, 16, 8, 8}, {40, 48, 24, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    const int slot = GR_Texture_CreateTarget(64, 64, false, false, 0);
    CTexture* texture = GR_Texture_Get(slot);
    ASSERT_TRUE(texture && texture->pixels);
    std::fill(texture->pixels, texture->pixels + 64 * 64, 0xFF405060u);
    ASSERT_TRUE(GR_D3D_UpdateTextureRect(texture, 0, 0, 64, 64));
    ASSERT_NE(texture->texture, nullptr);
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) texture->pixels[static_cast<size_t>(y) * 64 + x] = 0x00102030u + x;
    device.ClearCalls();
    ASSERT_TRUE(GR_D3D_UpdateTextureRect(texture, c.x, c.y, c.w, c.h));
    const std::vector<const RecordedCall*> uploads = device.Find("UpdateTexture");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]->args, (std::vector<int64_t>{device.IdOf(texture->texture), 0, c.x, c.y, c.w, c.h}));
    std::vector<uint32_t> read(64 * 64);
    ASSERT_TRUE(device.ReadPixels(texture->texture, 0, 0, 64, 64, read.data(), 64 * 4));
    EXPECT_TRUE(std::equal(read.begin(), read.end(), texture->pixels)) << "the device holds the system copy";
    ASSERT_NE(uploads[0]->mask, nullptr);
    const OpacityMask& mask = *uploads[0]->mask;
    EXPECT_TRUE(mask.AllClear(c.x, c.y, c.x + c.w, c.y + c.h));
    EXPECT_TRUE(c.x + c.w == 64 || !mask.AllClear(c.x, c.y, c.x + c.w + 1, c.y + c.h));
    EXPECT_TRUE(c.x == 0 || !mask.AllClear(c.x - 1, c.y, c.x + c.w, c.y + c.h));
    EXPECT_TRUE(mask.AllOpaque(c.x + c.w, 0, 64, 64) || c.x + c.w == 64);
    EXPECT_TRUE(mask.AllOpaque(0, c.y + c.h, 64, 64) || c.y + c.h == 64);
    GraphicsFlush();
    GR_Texture_Free(slot);
  }
}

}  // namespace
