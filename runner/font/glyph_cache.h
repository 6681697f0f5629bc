// The cache texture of a rasterised font: a grid of equal cells, each holding the image of
// one glyph. Cells are handed out round the grid, so the one reused is always the one filled
// longest ago; reusing a cell that quads of the current frame still read flushes the batch.
// Fonts are rasterised at run time with FreeType; cells are sized by the loaded glyphs, never by
// the face's claimed metrics, the texture is at most 4096 pixels a side, and cells are clipped on
// every write.
#pragma once
#include <cstdint>
#include <vector>

struct CTexture;

struct GlyphCacheCell {
  int32_t glyph = -1;  // slot of the glyph it holds in the font's table, or -1
  int32_t x = 0, y = 0;
  uint32_t lastFrame = 0;
  bool used = false;  // lastFrame is meaningful
};

// A glyph image as the rasteriser gives it; rows are pitch bytes apart (negative: bottom up).
enum GlyphPixelMode {
  GLYPH_PIXELS_NONE,
  GLYPH_PIXELS_MONO,
  GLYPH_PIXELS_GRAY2,
  GLYPH_PIXELS_GRAY4,
  GLYPH_PIXELS_GRAY8
};
struct GlyphCoverage {
  const uint8_t* buffer = nullptr;
  int32_t width = 0, rows = 0, pitch = 0;
  GlyphPixelMode mode = GLYPH_PIXELS_NONE;
};

struct GlyphCache {
  std::vector<GlyphCacheCell> cells;  // in creation order
  int32_t nextCell = 0;               // the cell allocated longest ago
  CTexture* texture = nullptr;
  int32_t textureSlot = -1;
  int32_t cellWidth = 0, cellHeight = 0, textureWidth = 0, textureHeight = 0;
  int32_t padX = 2, padY = 2;
  void* face = nullptr;  // the rasteriser's face of the font
  int32_t ascender = 0;  // whole pixels
};

// The side of a square cache that holds at least 20 cells of the given line height and widest
// advance (512, doubled as often as needed up to kGlyphCacheMaxSide).
int32_t GlyphCache_Side(int32_t lineHeight, int32_t maxAdvance);
// The largest cache texture side (64 MiB of pixels): a face whose glyphs need more gets fewer
// cells, each clipped to the texture.
constexpr int32_t kGlyphCacheMaxSide = 4096;
// Makes the side × side texture (clear white) and lays out the cells; false without a texture.
bool GlyphCache_Init(GlyphCache* cache, int32_t side, int32_t cellWidth, int32_t cellHeight);
// Takes the cell allocated longest ago for the glyph slot: flushes the batch when the cell was
// drawn from in this frame, tells the caller which glyph lost its cell (-1 for none), and
// clears the cell. The cell's index.
int32_t GlyphCache_Take(GlyphCache* cache, int32_t glyph, uint32_t frame, int32_t* evicted);
// Writes the coverage as white pixels with coverage alpha into the cell, its first row `top`
// rows below the cell's top (negative: above). Whatever falls outside the cell, or outside the
// pixel array, is left out; nothing outside the cell is ever written.
void GlyphCache_Blit(uint32_t* pixels, int32_t textureWidth, int32_t textureHeight, int32_t cellX, int32_t cellY,
                     int32_t cellWidth, int32_t cellHeight, int32_t top, const GlyphCoverage& coverage);
// Sends the cell's rectangle of the system copy to the device texture.
void GlyphCache_Upload(GlyphCache* cache, int32_t cell);
// Frees the cache texture.
void GlyphCache_Free(GlyphCache* cache);
