// A font resource: face name, size, style, character range and sorted glyph records. Three
// kinds share it: texture-page fonts from the container (glyph rectangles on one sheet), fonts
// rasterised at run time from a font file (glyph images rendered on demand into a cache
// texture) and sprite fonts (one frame per character); the built-in "debug" font is a
// texture-page font with its own sheet. Each draws one line of 16-bit text at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "font/glyph_cache.h"
#include "gamedata/container_view.h"
#include "gamedata/texture_page_entry.h"
#include "platform/sys/alive_count.h"

// One glyph as the container stores it (16 bytes, then the kerning pairs).
struct GlyphRecord {
  uint16_t character;
  int16_t x, y, width, height, shift, offset;
  uint16_t kerningCount;
};

// The character drawn in place of one a font lacks, when the font has it.
constexpr uint16_t FONT_FALLBACK_CHARACTER = 0x25AF;

class CFontQF {
 public:
  CFontQF() { Clear(); }
  // The built-in font: one rectangle {x, y, width, height} per character first..last on a
  // 256 × 128 sheet in the texture slot.
  CFontQF(const uint8_t (*rectangles)[4], int32_t first, int32_t last, int32_t textureSlot);
  virtual ~CFontQF();
  CFontQF(const CFontQF&) = delete;
  CFontQF& operator=(const CFontQF&) = delete;
  // Frees everything the font made and restores the defaults.
  void Clear();
  // Reads a FONT entry; false (load failure recorded) when it does not fit the container.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index);
  const char* GetFontName() const { return name.c_str(); }
  int32_t GetSize() const { return size; }
  bool GetBold() const { return bold; }
  bool GetItalic() const { return italic; }
  int32_t GetFirst() const { return first; }
  int32_t GetLast() const { return last; }
  // A font whose characters are the frames of a sprite, character i drawn by frame i
  // (only as many characters as the sprite has frames); a space is added when missing.
  void InitFromSprite(int32_t spriteIndex, const std::vector<uint16_t>& characters, bool proportional,
                      int32_t separation);
  // The same with the characters given as UTF-8 text (sequences of one to three bytes).
  void InitFromSprite(int32_t spriteIndex, const char* utf8, bool proportional, int32_t separation);
  // A font rasterised from a font file read from the save area, else the bundle. A file that
  // cannot be read or opened leaves a font without glyphs and logs why.
  void InitFromFile(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
  // The same from bytes already in memory (the name is only kept and logged).
  void InitFromMemory(const char* name, const uint8_t* data, size_t bytes, int32_t size, bool bold, bool italic,
                      int32_t first, int32_t last);
  // The glyph of a character, else the fallback character's glyph, else null. Only looks.
  const GlyphRecord* FindGlyph(uint16_t character) const;
  // FindGlyph for drawing: a rasterised glyph not in the cache is rendered into a cell, and
  // the cell is marked as used by this frame.
  const GlyphRecord* UseGlyph(uint16_t character);
  // The pen advance of a character; 0 without a glyph.
  int32_t GetShift(uint16_t character) const;
  // Sum of the shifts of a NUL-terminated line (0 for null); unscaled.
  int32_t TextWidth(const uint16_t* text) const;
  int32_t GetHeight() const { return lineHeight; }
  bool IsRasterised() const { return cache != nullptr; }
  // The texture a script sees: the sheet's entry, else the own texture slot (as an integer).
  const TexturePageEntry* GetTexturePageEntry() const { return pageEntry; }

  // One line with its pen starting at (x, y), the top of the line. Colours are script colours;
  // c1..c4 the top-left, top-right, bottom-right and bottom-left of the whole line; angles in
  // degrees, counter-clockwise.
  void Draw(float x, float y, const uint16_t* text, uint32_t colour, float alpha);
  void DrawTransformed(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                       uint32_t colour, float alpha);
  void DrawColour(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                  float alpha);
  void DrawTransformedColour(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                             uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void FreeTexture();

  std::string name;
  int32_t size;
  bool bold, italic;
  uint32_t charset, antialias;
  int32_t first, last;
  int32_t sprite;
  int32_t pageWidth, pageHeight;
  int32_t lineHeight;
  int32_t texture = -1;
  TexturePageEntry* pageEntry;  // into the container, or ownEntry for the built-in font
  std::vector<GlyphRecord> glyphs;                 // sorted by character
  std::vector<std::vector<int16_t>> kerning;       // pairs {other, amount} per glyph
  float scaleX, scaleY;
  float border;
  std::unique_ptr<TexturePageEntry> ownEntry;
  std::vector<uint8_t> fontData;                   // the whole font file of a rasterised font
  std::unique_ptr<GlyphCache> cache;               // rasterised fonts only
  std::vector<int32_t> cellOfGlyph;                // per glyph slot: its cache cell or -1

 AliveCount<CFontQF> alive;

 private:
  void LoadFreeType();
  int32_t FindSlot(uint16_t character) const;
  void DrawSpriteLine(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                      const uint32_t* corners, uint32_t colour, float alpha);
};

// Creates the built-in font once (first 32, last 136, name "debug", size 10); later calls
// do nothing. Font_GetDefault is null until then; Font_DeleteDefault frees it and its sheet.
CFontQF* Font_CreateDefault();
CFontQF* Font_GetDefault();
// The texture slot of the built-in font's sheet, -1 while there is none.
int32_t Font_DefaultSheetSlot();
void Font_DeleteDefault();
// Rasteriser faces open now, across every font: a face that makes no font must not stay open.
int32_t Font_LiveFaces();
// 16-bit units before the terminating 0.
int Text_WideLength(const uint16_t* text);
