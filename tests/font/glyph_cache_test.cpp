// The glyph cache: its size, its cells, the order they are reused in, and glyph images
// written into a cell never spilling outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "font/glyph_cache.h"
#include "graphics/device_texture.h"
#include "graphics/texture_slots.h"
#include "graphics/vertex_forms.h"
#include "text_fixture.h"

namespace {

constexpr uint32_t kSentinel = 0x12345678u, kClear = 0x00FFFFFFu;

struct BlitCase {
  const char* what;
  int texW, texH, cellX, cellY, cellW, cellH, top, bmW, bmH;
};

TEST(GlyphCacheBlit, NeverWritesOutsideTheCellOrTheTexture) {
  const BlitCase cases[] = {
      {"fits", 32, 32, 4, 4, 8, 10, 1, 6, 8},
      {"bearing above the cell top", 32, 32, 4, 4, 8, 10, -3, 6, 8},
      {"bitmap wider and taller than the cell", 32, 32, 4, 4, 8, 10, 0, 20, 25},
      {"cell at the texture's right and bottom edge", 16, 16, 10, 10, 8, 10, 0, 8, 10},
      {"cell partly off the texture's left and top", 16, 16, -4, -4, 8, 10, 0, 8, 10},
      {"far below the cell", 32, 32, 4, 4, 8, 10, 30, 4, 4},
  };
  for (const BlitCase& c : cases) {
    std::vector<uint32_t> pixels(size_t(c.texW) * c.texH, kSentinel);
    std::vector<uint8_t> coverage(size_t(c.bmW) * c.bmH, 200);
    GlyphCoverage g;
    g.buffer = coverage.data();
    g.width = c.bmW;
    g.rows = c.bmH;
    g.pitch = c.bmW;
    g.mode = GLYPH_PIXELS_GRAY8;
    GlyphCache_Blit(pixels.data(), c.texW, c.texH, c.cellX, c.cellY, c.cellW, c.cellH, c.top, g);
    for (int y = 0; y < c.texH; ++y)
      for (int x = 0; x < c.texW; ++x) {
        const bool inCell = x >= c.cellX && x < c.cellX + c.cellW && y >= c.cellY && y < c.cellY + c.cellH;
        const bool inBitmap = x - c.cellX < c.bmW && y - c.cellY - c.top >= 0 && y - c.cellY - c.top < c.bmH;
        const uint32_t expected = inCell && inBitmap ? (200u << 24 | kClear) : kSentinel;
        ASSERT_EQ(expected, pixels[size_t(y) * c.texW + x]) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(GlyphCacheBlit, EveryPixelModeGivesItsAlpha) {
  struct Case {
    const char* what;
    GlyphPixelMode mode;
    std::vector<uint8_t> row;
    std::vector<uint32_t> alphas;
  } cases[] = {
      {"mono, high bit first", GLYPH_PIXELS_MONO, {0xA0}, {255, 0, 255, 0}},
      {"2-bit grey", GLYPH_PIXELS_GRAY2, {0x1B}, {0, 63, 126, 189}},
      {"4-bit grey, high nibble first", GLYPH_PIXELS_GRAY4, {0xF0, 0x19}, {105, 0, 7, 63}},
      {"8-bit grey", GLYPH_PIXELS_GRAY8, {0, 1, 128, 255}, {0, 1, 128, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(4, kSentinel);
    GlyphCoverage g;
    g.buffer = c.row.data();
    g.width = 4;
    g.rows = 1;
    g.pitch = static_cast<int32_t>(c.row.size());
    g.mode = c.mode;
    GlyphCache_Blit(pixels.data(), 4, 1, 0, 0, 4, 1, 0, g);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.alphas[size_t(x)] << 24 | kClear, pixels[size_t(x)]) << c.what << x;
  }
}

// Past the first byte of a row each pixel is read from its own byte: the ninth mono pixel from the
// second byte's high bit, the fifth 2-bit one from the second byte's top pair.
TEST(GlyphCacheBlit, PixelsPastTheFirstByteOfARowComeFromTheirOwnByte) {
  struct Case {
    const char* what;
    GlyphPixelMode mode;
    std::vector<uint8_t> row;
    std::vector<uint32_t> alphas;
  } cases[] = {
      {"mono", GLYPH_PIXELS_MONO, {0x01, 0x80}, {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0}},
      {"2-bit grey", GLYPH_PIXELS_GRAY2, {0x00, 0xC4}, {0, 0, 0, 0, 189, 0, 63, 0}},
      {"4-bit grey", GLYPH_PIXELS_GRAY4, {0x00, 0x00, 0x2F}, {0, 0, 0, 0, 14, 105}},
  };
  for (const Case& c : cases) {
    const int w = static_cast<int>(c.alphas.size());
    std::vector<uint32_t> pixels(size_t(w), kSentinel);
    GlyphCoverage g;
    g.buffer = c.row.data();
    g.width = w;
    g.rows = 1;
    g.pitch = static_cast<int32_t>(c.row.size());
    g.mode = c.mode;
    GlyphCache_Blit(pixels.data(), w, 1, 0, 0, w, 1, 0, g);
    for (int x = 0; x < w; ++x) EXPECT_EQ(c.alphas[size_t(x)] << 24 | kClear, pixels[size_t(x)]) << c.what << " " << x;
  }
}

TEST(GlyphCacheBlit, ABottomUpBitmapLandsTheRightWayUp) {
  const uint8_t rows[2] = {10, 20};  // stored bottom row first
  GlyphCoverage g;
  g.buffer = rows;
  g.width = 1;
  g.rows = 2;
  g.pitch = -1;
  g.mode = GLYPH_PIXELS_GRAY8;
  std::vector<uint32_t> pixels(2, kSentinel);
  GlyphCache_Blit(pixels.data(), 1, 2, 0, 0, 1, 2, 0, g);
  EXPECT_EQ(20u << 24 | kClear, pixels[0]);
  EXPECT_EQ(10u << 24 | kClear, pixels[1]);
}

TEST(GlyphCacheSize, HoldsAtLeastTwentyCells) {
  EXPECT_EQ(512, GlyphCache_Side(15, 12));
  EXPECT_EQ(512, GlyphCache_Side(110, 110));   // 262144 / 12996 = 20
  EXPECT_EQ(1024, GlyphCache_Side(120, 120));  // 17 cells would fit in 512
  EXPECT_EQ(2048, GlyphCache_Side(300, 300));
  EXPECT_EQ(4096, GlyphCache_Side(600, 600));
  EXPECT_EQ(4096, GlyphCache_Side(2000, 2000)) << "the largest side, though fewer than twenty cells fit";
  // A font whose height or advance measures four below nothing gives no area: the smallest side.
  for (const auto& [height, advance] : {std::pair{-4, 10}, std::pair{10, -4}, std::pair{-4, -4}, std::pair{-10, 10}})
    EXPECT_EQ(512, GlyphCache_Side(height, advance)) << height << "," << advance;
}

class GlyphCacheCells : public TextTest {};

TEST_F(GlyphCacheCells, CellsAreLaidOutAndReusedOldestFirst) {
  GlyphCache cache;
  ASSERT_TRUE(GlyphCache_Init(&cache, 512, 100, 100));
  // (512 - 4) / 102 = 4 across and down are counted; a row takes cells while one more fits
  // before the right edge, which is five here.
  ASSERT_EQ(16u, cache.cells.size());
  EXPECT_EQ(2, cache.cells[0].x);
  EXPECT_EQ(104, cache.cells[1].x);
  EXPECT_EQ(410, cache.cells[4].x);
  EXPECT_EQ(2, cache.cells[5].x);
  EXPECT_EQ(104, cache.cells[5].y);
  for (const GlyphCacheCell& c : cache.cells) {
    EXPECT_LE(c.x + 100, 512);
    EXPECT_LE(c.y + 100, 512);
  }
  for (uint32_t p : std::vector<uint32_t>(cache.texture->pixels, cache.texture->pixels + 512 * 512))
    ASSERT_EQ(kClear, p);
  int32_t evicted = 0;
  std::vector<int32_t> order;
  for (int i = 0; i < 17; ++i) order.push_back(GlyphCache_Take(&cache, i, 1, &evicted));
  // Every cell once before any comes round again, the first one given out coming round first.
  for (int i = 0; i < 16; ++i)
    for (int j = i + 1; j < 16; ++j) EXPECT_NE(order[size_t(i)], order[size_t(j)]);
  EXPECT_EQ(order[0], order[16]);
  EXPECT_EQ(0, evicted);  // the glyph the first cell held
  GlyphCache_Free(&cache);
}

// A row keeps a cell that ends exactly at the texture's right edge: cells 62 wide start every 64
// pixels from 2, so the eighth starts at 450 = 512 - 62 and stays in the first row.
TEST_F(GlyphCacheCells, ACellEndingAtTheRightEdgeStaysInItsRow) {
  GlyphCache cache;
  ASSERT_TRUE(GlyphCache_Init(&cache, 512, 62, 100));
  ASSERT_EQ(28u, cache.cells.size());  // (512 - 4) / 64 = 7 across, 4 down
  EXPECT_EQ(450, cache.cells[7].x);
  EXPECT_EQ(2, cache.cells[7].y);
  EXPECT_EQ(2, cache.cells[8].x);
  EXPECT_EQ(104, cache.cells[8].y);
  GlyphCache_Free(&cache);
}

// Cells that do not fit the texture make no cache, and the texture made for it goes again:
// however often it is tried, no texture is left behind.
TEST_F(GlyphCacheCells, NoCellFittingLeavesNoTexture) {
  int live = 0;
  for (int i = 0; i < 100; ++i) {
    GlyphCache cache;
    EXPECT_FALSE(GlyphCache_Init(&cache, 512, 600, 40));
    EXPECT_EQ(-1, cache.textureSlot);
    EXPECT_EQ(nullptr, cache.texture);
  }
  for (int slot = 0; slot < GR_Texture_Count(); ++slot) live += GR_Texture_Exists(slot) ? 1 : 0;
  EXPECT_EQ(0, live);
}

// A texture the device will not make gives no cache, and nothing of it is left.
TEST_F(GlyphCacheCells, ATextureTheDeviceRefusesMakesNoCache) {
  const int before = device.LiveTextures();
  device.failTextureCreation = true;
  GlyphCache cache;
  EXPECT_FALSE(GlyphCache_Init(&cache, 512, 100, 100));
  device.failTextureCreation = false;
  EXPECT_EQ(-1, cache.textureSlot);
  EXPECT_EQ(nullptr, cache.texture);
  int live = 0;
  for (int slot = 0; slot < GR_Texture_Count(); ++slot) live += GR_Texture_Exists(slot) ? 1 : 0;
  EXPECT_EQ(0, live);
  EXPECT_EQ(before, device.LiveTextures());
  // The device willing again, the cache is made.
  GlyphCache again;
  EXPECT_TRUE(GlyphCache_Init(&again, 512, 100, 100));
  GlyphCache_Free(&again);
}

TEST_F(GlyphCacheCells, ReusingACellDrawnFromThisFrameFlushesFirst) {
  GlyphCache cache;
  ASSERT_TRUE(GlyphCache_Init(&cache, 512, 300, 300));
  ASSERT_EQ(1u, cache.cells.size());
  int32_t evicted;
  GlyphCache_Take(&cache, 0, 5, &evicted);
  cache.cells[0].lastFrame = 5;
  cache.cells[0].used = true;
  auto queueQuad = [&] {
    auto* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, cache.texture, 24, 6));
    ASSERT_NE(nullptr, v);
  };
  queueQuad();
  device.ClearCalls();
  GlyphCache_Take(&cache, 1, 6, &evicted);  // a later frame: the old quads are gone
  EXPECT_EQ(0, device.Count("DrawUser"));
  cache.cells[0].lastFrame = 6;
  cache.cells[0].used = true;
  GlyphCache_Take(&cache, 2, 6, &evicted);  // this frame: its quads go out before the image changes
  EXPECT_EQ(1, device.Count("DrawUser"));
  EXPECT_EQ(1, evicted);
  GlyphCache_Free(&cache);
}

}  // namespace
