#include "font/font.h"

#include <algorithm>

#include "gamedata/game_data.h"
#include "sprite/sprite_table.h"

void CFontQF::Clear() {
  name.clear();
  size = 12;
  bold = italic = false;
  charset = 0;
  antialias = 3;
  first = 32;
  last = 128;
  sprite = -1;
  pageWidth = pageHeight = 0;
  lineHeight = 0;
  texture = -1;
  pageEntry = nullptr;
  glyphs.clear();
  kerning.clear();
  scaleX = scaleY = 1.0f;
  border = 0.0f;
}

bool CFontQF::LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index) {
  Clear();
  if (!c.Has(entry, 44)) return GameData_Fail("FONT: entry of font %u lies outside the container", index);
  const uint8_t* e = c.At(entry);
  const char* face;
  if (!c.String(ReadU32At(e + 4), &face))
    return GameData_Fail("FONT: face name of font %u outside the container", index);
  if (face) name = face;
  size = ReadI32At(e + 8);
  bold = ReadU32At(e + 12) != 0;
  italic = ReadU32At(e + 16) != 0;
  uint32_t packed = ReadU32At(e + 20);
  first = static_cast<int32_t>(packed & 0xFFFF);
  if ((packed >> 16) & 0xFF) charset = (packed >> 16) & 0xFF;
  if (packed >> 24) antialias = (packed >> 24) - 1;
  last = ReadI32At(e + 24);
  uint32_t tpe = ReadU32At(e + 28);
  if (tpe != 0) {
    if (!GameData_NoteTexturePageEntry(tpe, "FONT")) return false;
    pageEntry = reinterpret_cast<TexturePageEntry*>(c.At(tpe));
    pageWidth = pageEntry->sourceWidth;
    pageHeight = pageEntry->sourceHeight;
  }
  scaleX = ReadF32At(e + 32);
  scaleY = ReadF32At(e + 36);
  uint32_t count = ReadU32At(e + 40);
  if (!c.Has(uint64_t(entry) + 44, uint64_t(count) * 4))
    return GameData_Fail("FONT: %u glyphs of font %u run past the container", count, index);
  glyphs.resize(count);
  kerning.resize(count);
  for (uint32_t g = 0; g < count; ++g) {
    uint32_t at = ReadU32At(c.At(uint64_t(entry) + 44 + 4 * uint64_t(g)));
    if (!c.Has(at, 16)) return GameData_Fail("FONT: glyph %u of font %u lies outside the container", g, index);
    const uint8_t* r = c.At(at);
    auto i16 = [r](int o) { return static_cast<int16_t>(r[o] | r[o + 1] << 8); };
    GlyphRecord& glyph = glyphs[g];
    glyph = {static_cast<uint16_t>(i16(0)), i16(2), i16(4), i16(6), i16(8), i16(10), i16(12),
             static_cast<uint16_t>(i16(14))};
    if (!c.Has(uint64_t(at) + 16, uint64_t(glyph.kerningCount) * 4))
      return GameData_Fail("FONT: kerning of glyph %u of font %u runs past the container", g, index);
    kerning[g].resize(size_t(glyph.kerningCount) * 2);
    for (size_t k = 0; k < kerning[g].size(); ++k)
      kerning[g][k] = static_cast<int16_t>(r[16 + 2 * k] | r[17 + 2 * k] << 8);
    lineHeight = std::max<int32_t>(lineHeight, glyph.height);
  }
  return true;
}

const GlyphRecord* CFontQF::FindGlyph(uint16_t character) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), character,
                             [](const GlyphRecord& g, uint16_t c) { return g.character < c; });
  return it != glyphs.end() && it->character == character ? &*it : nullptr;
}

namespace {

// Reads one to three byte sequences as 16-bit code points; a broken sequence gives its lead byte.
std::vector<uint16_t> DecodeUtf8(const char* text) {
  std::vector<uint16_t> out;
  if (!text) return out;
  auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    if (p[0] >= 0xE0 && p[1] && p[2]) {
      out.push_back(static_cast<uint16_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
      p += 3;
    } else if (p[0] >= 0xC0 && p[1]) {
      out.push_back(static_cast<uint16_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F)));
      p += 2;
    } else {
      out.push_back(p[0]);
      p += 1;
    }
  }
  return out;
}

}  // namespace

void CFontQF::InitFromSprite(int32_t spriteIndex, const char* utf8, bool proportional, int32_t separation) {
  InitFromSprite(spriteIndex, DecodeUtf8(utf8), proportional, separation);
}

void CFontQF::InitFromSprite(int32_t spriteIndex, const std::vector<uint16_t>& mapping, bool proportional,
                             int32_t separation) {
  Clear();
  const CSprite* s = SpriteTable_Get(spriteIndex);
  if (!s) return;
  sprite = spriteIndex;
  std::vector<uint16_t> characters = mapping;
  if (s->frameCount >= 0 && characters.size() > size_t(s->frameCount)) characters.resize(s->frameCount);
  const bool hasSpace = std::find(characters.begin(), characters.end(), uint16_t(' ')) != characters.end();
  if (!hasSpace) characters.push_back(' ');
  glyphs.resize(characters.size());
  kerning.assign(characters.size(), {});
  int32_t widest = -999;
  for (size_t j = 0; j < characters.size(); ++j) {
    int32_t left = 0, right = s->width;
    const TexturePageEntry* e = j < s->entries.size() ? s->entries[j] : nullptr;
    if (proportional && j < size_t(std::max(s->frameCount, 0)) && e) {
      left = e->targetX;
      right = e->targetX + e->targetWidth;
    }
    GlyphRecord& g = glyphs[j];
    g = {characters[j], 0, 0, static_cast<int16_t>(j), static_cast<int16_t>(s->height),
         static_cast<int16_t>(right - left + separation), static_cast<int16_t>(-left), 0};
    if (hasSpace || j + 1 < characters.size()) widest = std::max<int32_t>(widest, g.shift);
  }
  if (!hasSpace) glyphs.back().shift = static_cast<int16_t>(widest);
  lineHeight = s->height;
  std::sort(glyphs.begin(), glyphs.end(),
            [](const GlyphRecord& a, const GlyphRecord& b) { return a.character < b.character; });
  first = glyphs.front().character;
  last = first + static_cast<int32_t>(glyphs.size());
}
