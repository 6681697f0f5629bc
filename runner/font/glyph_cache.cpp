/*
 * Keeps rasterised glyph images in one square texture cut into equal cells, which are reused in a
 * fixed cycle. GlyphCache_Init makes the texture and the cells; after that a new glyph goes
 * through three calls in order: GlyphCache_Take picks and clears a cell, GlyphCache_Blit writes
 * the coverage into the system copy of the pixels, and GlyphCache_Upload sends that cell to the
 * device. Until the upload the device texture keeps the old image. Blit works on a bare pixel
 * array instead of the GlyphCache, so it takes its bounds as arguments.
 */
#include "font/glyph_cache.h"

#include <algorithm>

#include "graphics/device_texture.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"

namespace {
// White with alpha 0 rather than black: texels differ only in alpha, so filtering at a glyph's
// edge brings in no dark fringe.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;

// Packed modes hold the leftmost pixel in the highest bits: column 5 of GRAY2 sits in byte 1 and
// is shifted down by 4.
uint8_t CoverageAt(const uint8_t* row, int32_t column, GlyphPixelMode mode) {
  switch (mode) {
    case GLYPH_PIXELS_MONO:
      return (row[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
    case GLYPH_PIXELS_GRAY2:
      return static_cast<uint8_t>(((row[column >> 2] >> (6 - 2 * (column & 3))) & 3) * 63);
    case GLYPH_PIXELS_GRAY4:
      return static_cast<uint8_t>(((row[column >> 1] >> ((column & 1) ? 0 : 4)) & 15) * 7);
    case GLYPH_PIXELS_GRAY8:
      return row[column];
    default:
      return 0;
  }
}

void ClearRect(uint32_t* pixels, int32_t textureWidth, int32_t textureHeight, int32_t x, int32_t y, int32_t w,
               int32_t h) {
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + w, textureWidth), y1 = std::min(y + h, textureHeight);
  for (int32_t r = y0; r < y1; ++r)
    std::fill(pixels + size_t(r) * textureWidth + x0, pixels + size_t(r) * textureWidth + x1, kClearWhite);
}
}  // namespace

int32_t GlyphCache_Side(int32_t lineHeight, int32_t maxAdvance) {
  // The sides are compared by area. A 124 by 124 glyph counts as 128 * 128 = 16384 pixels; 512
  // squared is only 16 times that, so the side doubles to 1024, where the ratio is 64.
  const int64_t area = int64_t(lineHeight + 4) * (maxAdvance + 4);
  int64_t side = 512;
  if (area <= 0) return 512;
  while (side * side / area < 20 && side < kGlyphCacheMaxSide) side *= 2;
  return static_cast<int32_t>(side);
}

// Overwrites textureSlot without freeing it, so a cache that already has a texture must go through
// GlyphCache_Free first.
bool GlyphCache_Init(GlyphCache* cache, int32_t side, int32_t cellWidth, int32_t cellHeight) {
  cache->textureSlot = GR_Texture_CreateTarget(side, side, false, false, 0);
  cache->texture = GR_Texture_Get(cache->textureSlot);
  if (!cache->texture || !cache->texture->pixels) {
    if (cache->textureSlot >= 0) GR_Texture_Free(cache->textureSlot);
    cache->textureSlot = -1;
    cache->texture = nullptr;
    return false;
  }
  cache->textureWidth = cache->texture->Width();
  cache->textureHeight = cache->texture->Height();
  std::fill(cache->texture->pixels, cache->texture->pixels + size_t(cache->textureWidth) * cache->textureHeight,
            kClearWhite);
  GR_D3D_UpdateTextureRect(cache->texture, 0, 0, cache->textureWidth, cache->textureHeight);
  cache->cellWidth = std::max(cellWidth, 1);
  cache->cellHeight = std::max(cellHeight, 1);
  // With side 512, cells 20 wide and padding 2, 508 / 22 gives 23 columns, at x = 2, 24 and so on
  // up to 486; the next x, 508, is past 492 and starts a new row.
  const int32_t across = (side - 2 * cache->padX) / (cache->cellWidth + cache->padX);
  const int32_t down = (side - 2 * cache->padY) / (cache->cellHeight + cache->padY);
  cache->cells.clear();
  int32_t x = cache->padX, y = cache->padY;
  for (int32_t i = 0; i < across * down; ++i) {
    GlyphCacheCell cell;
    cell.x = x;
    cell.y = y;
    cache->cells.push_back(cell);
    x += cache->cellWidth + cache->padX;
    if (x > side - cache->cellWidth) {
      x = cache->padX;
      y += cache->cellHeight + cache->padY;
    }
  }
  // Cells are handed out from the last down to the first, then from the last again.
  cache->nextCell = static_cast<int32_t>(cache->cells.size()) - 1;
  if (cache->cells.empty()) {
    // No cell fits: the cache is not made, and its texture goes with it, or every face of such
    // cells would keep a texture no one frees.
    GR_Texture_Free(cache->textureSlot);
    cache->textureSlot = -1;
    cache->texture = nullptr;
    return false;
  }
  return true;
}

// Needs at least one cell, which a successful GlyphCache_Init guarantees. Whoever draws from the
// cell must set its used and lastFrame, or the flush test below cannot tell that the batch still
// needs the old image.
int32_t GlyphCache_Take(GlyphCache* cache, int32_t glyph, uint32_t frame, int32_t* evicted) {
  const int32_t index = cache->nextCell;
  cache->nextCell = index > 0 ? index - 1 : static_cast<int32_t>(cache->cells.size()) - 1;
  GlyphCacheCell& cell = cache->cells[size_t(index)];
  *evicted = cell.glyph;
  // Quads already in the batch still sample the old image.
  if (cell.glyph >= 0 && cell.used && cell.lastFrame == frame) GraphicsFlush();
  cell.glyph = glyph;
  cell.used = false;
  ClearRect(cache->texture->pixels, cache->textureWidth, cache->textureHeight, cell.x, cell.y, cache->cellWidth,
            cache->cellHeight);
  return index;
}

void GlyphCache_Blit(uint32_t* pixels, int32_t textureWidth, int32_t textureHeight, int32_t cellX, int32_t cellY,
                     int32_t cellWidth, int32_t cellHeight, int32_t top, const GlyphCoverage& coverage) {
  if (!pixels || !coverage.buffer || coverage.mode == GLYPH_PIXELS_NONE) return;
  const int32_t x0 = std::max(cellX, 0), y0 = std::max(cellY, 0);
  const int32_t x1 = std::min(cellX + cellWidth, textureWidth), y1 = std::min(cellY + cellHeight, textureHeight);
  const int32_t stride = coverage.pitch < 0 ? -coverage.pitch : coverage.pitch;
  for (int32_t r = 0; r < coverage.rows; ++r) {
    const int32_t py = cellY + top + r;
    if (py < y0 || py >= y1) continue;
    // A negative pitch means the bottom row comes first in memory: with 10 rows, r = 0 reads
    // stored row 9.
    const uint8_t* row = coverage.pitch < 0 ? coverage.buffer + size_t(coverage.rows - 1 - r) * stride
                                            : coverage.buffer + size_t(r) * stride;
    for (int32_t c = 0; c < coverage.width; ++c) {
      const int32_t px = cellX + c;
      if (px < x0 || px >= x1) continue;
      // Replaces the pixel instead of blending: coverage 0x80 gives 0x80FFFFFF whatever was there.
      pixels[size_t(py) * textureWidth + px] = uint32_t(CoverageAt(row, c, coverage.mode)) << 24 | kClearWhite;
    }
  }
}

void GlyphCache_Upload(GlyphCache* cache, int32_t cell) {
  const GlyphCacheCell& c = cache->cells[size_t(cell)];
  // The whole cell goes up, not just the glyph's box, so that the cleared margin also wipes the
  // previous glyph from the device.
  GR_D3D_UpdateTextureRect(cache->texture, c.x, c.y, cache->cellWidth, cache->cellHeight);
}

void GlyphCache_Free(GlyphCache* cache) {
  // The slot becomes -1 afterwards, so a second call, or one after a failed GlyphCache_Init, frees
  // nothing.
  if (cache->textureSlot >= 0) GR_Texture_Free(cache->textureSlot);
  cache->textureSlot = -1;
  cache->texture = nullptr;
  cache->cells.clear();
}
