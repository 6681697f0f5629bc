// A font resource as the container gives it: face name, size, style, character range,
// the glyph sheet's texture-page entry and the glyph records. Rasterised and sprite
// fonts and text drawing belong to the text layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gamedata/container_view.h"
#include "gamedata/texture_page_entry.h"

// One glyph as the container stores it (16 bytes, then the kerning pairs).
struct GlyphRecord {
  uint16_t character;
  int16_t x, y, width, height, shift, offset;
  uint16_t kerningCount;
};

class CFontQF {
 public:
  CFontQF() { Clear(); }
  virtual ~CFontQF() = default;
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
  // The glyph of a character, or null.
  const GlyphRecord* FindGlyph(uint16_t character) const;

  std::string name;
  int32_t size;
  bool bold, italic;
  uint32_t charset, antialias;
  int32_t first, last;
  int32_t sprite;
  int32_t pageWidth, pageHeight;
  int32_t lineHeight;
  int32_t texture;
  TexturePageEntry* pageEntry;  // into the container
  std::vector<GlyphRecord> glyphs;                 // sorted by character
  std::vector<std::vector<int16_t>> kerning;       // pairs {other, amount} per glyph
  float scaleX, scaleY;
  float border;
};
