/*
 * Builds fonts from container entries, font files, sprite frames and a built-in bitmap, and
 * measures and draws lines of text with them. Each source ends in the same list of glyph records,
 * which FindSlot searches by halves, so the list has to be sorted by character. Fonts from files
 * list their glyphs at load time but render each one at its first use, when UseGlyph puts it into
 * a cell of the cache texture. Drawing walks the text with a pen, looks up each glyph, places a
 * textured quad and moves the pen by the glyph's shift; sprite fonts branch off to DrawSpriteLine.
 * Every loader starts with Clear, so a font object can be filled again.
 */
#include "font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gamedata/game_data.h"
#include "graphics/colour.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "io/load_save.h"
#include "platform/video/video.h"
#include "sprite/sprite_table.h"

namespace {
FT_Library g_FreeType = nullptr;
// Set at the first attempt whatever its outcome, so a failed start of FreeType is reported once
// and not repeated for each font.
bool g_FreeTypeTried = false;
CFontQF* g_DefaultFont = nullptr;
// Kept outside the font object: the default font knows its sheet only through its page entry, so
// FreeTexture does not release it and Font_DeleteDefault has to.
int32_t g_DefaultFontSlot = -1;
// Goes up in LoadFreeType when a face opens and down in CloseFace, so closing a face by any other
// path would leave the count wrong.
int32_t g_LiveFaces = 0;

void CloseFace(FT_Face face) {
  if (!face) return;
  FT_Done_Face(face);
  --g_LiveFaces;
}

FT_Library FreeTypeLibrary() {
  if (!g_FreeTypeTried) {
    g_FreeTypeTried = true;
    if (FT_Error error = FT_Init_FreeType(&g_FreeType)) {
      g_MainConsole->Output("Error while initialising FreeType %d\n", static_cast<int>(error));
      g_FreeType = nullptr;
    }
  }
  return g_FreeType;
}

// 26.6 fixed point rounded up to whole pixels.
int32_t Ceil26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }
// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t Short(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
}  // namespace

CFontQF::~CFontQF() { Clear(); }

void CFontQF::Clear() {
  // The face pointer lives in the cache, so the face is closed before the cache goes. texture only
  // repeats the cache's slot number; setting it to -1 here keeps FreeTexture below from releasing
  // that slot as the font's own.
  if (cache) {
    CloseFace(static_cast<FT_Face>(cache->face));
    GlyphCache_Free(cache.get());
    cache.reset();
    texture = -1;
  }
  FreeTexture();
  // FreeType reads a memory face from these bytes for as long as it is open, so they may go only
  // after CloseFace above.
  fontData.clear();
  cellOfGlyph.clear();
  ownEntry.reset();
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
  pageEntry = nullptr;
  glyphs.clear();
  kerning.clear();
  scaleX = scaleY = 1.0f;
  border = 0.0f;
}

bool CFontQF::LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index) {
  Clear();
  // The fixed part is 44 bytes, eleven 32-bit fields with the glyph count last, at offset 40; the
  // glyph offsets follow it.
  if (!c.Has(entry, 44)) return GameData_Fail("FONT: entry of font %u lies outside the container", index);
  const uint8_t* e = c.At(entry);
  const char* face;
  if (!c.String(ReadU32At(e + 4), &face))
    return GameData_Fail("FONT: face name of font %u outside the container", index);
  if (face) name = face;
  size = ReadI32At(e + 8);
  bold = ReadU32At(e + 12) != 0;
  italic = ReadU32At(e + 16) != 0;
  // Three values share this word: the first character in the low 16 bits, then the charset, then
  // the antialias level plus one. 0x04010020 gives first = 32, charset = 1 and antialias = 3. A
  // zero byte for either of the last two keeps the default that Clear set.
  uint32_t packed = ReadU32At(e + 20);
  first = static_cast<int32_t>(packed & 0xFFFF);
  if ((packed >> 16) & 0xFF) charset = (packed >> 16) & 0xFF;
  if (packed >> 24) antialias = (packed >> 24) - 1;
  last = ReadI32At(e + 24);
  uint32_t tpe = ReadU32At(e + 28);
  if (tpe != 0) {
    if (!GameData_NoteTexturePageEntry(tpe, "FONT")) return false;
    // Points into the container's own memory and is not a copy, so the container has to stay
    // loaded while the font is in use.
    pageEntry = reinterpret_cast<TexturePageEntry*>(c.At(tpe));
    pageWidth = pageEntry->sourceWidth;
    pageHeight = pageEntry->sourceHeight;
  }
  scaleX = ReadF32At(e + 32);
  scaleY = ReadF32At(e + 36);
  uint32_t count = ReadU32At(e + 40);
  // Checked in 64 bits before anything is resized: a count of 0x40000000 times 4 would wrap to 0
  // in 32 bits and pass.
  if (!c.Has(uint64_t(entry) + 44, uint64_t(count) * 4))
    return GameData_Fail("FONT: %u glyphs of font %u run past the container", count, index);
  glyphs.resize(count);
  kerning.resize(count);
  for (uint32_t g = 0; g < count; ++g) {
    // The table holds offsets to the glyph records, not the records, so each offset is checked
    // before it is read.
    uint32_t at = ReadU32At(c.At(uint64_t(entry) + 44 + 4 * uint64_t(g)));
    if (!c.Has(at, 16)) return GameData_Fail("FONT: glyph %u of font %u lies outside the container", g, index);
    const uint8_t* r = c.At(at);
    auto i16 = [r](int o) { return static_cast<int16_t>(r[o] | r[o + 1] << 8); };
    GlyphRecord& glyph = glyphs[g];
    glyph = {static_cast<uint16_t>(i16(0)), i16(2), i16(4), i16(6), i16(8), i16(10), i16(12),
             static_cast<uint16_t>(i16(14))};
    if (!c.Has(uint64_t(at) + 16, uint64_t(glyph.kerningCount) * 4))
      return GameData_Fail("FONT: kerning of glyph %u of font %u runs past the container", g, index);
    // Each kerning entry is two 16-bit values, stored one after the other, which is why the list
    // is twice the count.
    kerning[g].resize(size_t(glyph.kerningCount) * 2);
    for (size_t k = 0; k < kerning[g].size(); ++k)
      kerning[g][k] = static_cast<int16_t>(r[16 + 2 * k] | r[17 + 2 * k] << 8);
    // The entry's line height is not stored as a field here; the tallest glyph decides it.
    lineHeight = std::max<int32_t>(lineHeight, glyph.height);
  }
  return true;
}

// Needs glyphs in ascending order of character. The loaders for sprites and files sort the list,
// the debug font is built in order, and a container font is taken in the order it is stored.
int32_t CFontQF::FindSlot(uint16_t character) const {
  int32_t low = 0, high = static_cast<int32_t>(glyphs.size()) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const uint16_t here = glyphs[size_t(middle)].character;
    if (character < here) {
      high = middle - 1;
    } else if (character > here) {
      low = middle + 1;
    } else {
      return middle;
    }
  }
  // Stops the recursion: a missing character is looked up once more as the fallback, and a missing
  // fallback gives -1.
  if (character == FONT_FALLBACK_CHARACTER) return -1;
  return FindSlot(FONT_FALLBACK_CHARACTER);
}

const GlyphRecord* CFontQF::FindGlyph(uint16_t character) const {
  // The pointer goes into the glyph list, so it holds only until the font is cleared or loaded
  // again.
  const int32_t slot = FindSlot(character);
  return slot >= 0 ? &glyphs[size_t(slot)] : nullptr;
}

int32_t CFontQF::GetShift(uint16_t character) const {
  const GlyphRecord* g = FindGlyph(character);
  return g ? g->shift : 0;
}

// Sums the unscaled shifts, with the fallback's shift for characters the font lacks; null or empty
// text gives 0.
int32_t CFontQF::TextWidth(const uint16_t* text) const {
  int32_t width = 0;
  if (text)
    for (; *text; ++text) width += GetShift(*text);
  return width;
}

int Text_WideLength(const uint16_t* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

namespace {

// Reads one to three byte sequences as 16-bit code points; a broken sequence gives its lead byte.
std::vector<uint16_t> DecodeUtf8(const char* text) {
  std::vector<uint16_t> out;
  if (!text) return out;
  auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    // The tests for p[1] and p[2] stop at the terminating zero, so a sequence cut short never
    // moves the pointer past it. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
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
  // A missing sprite leaves a cleared font with sprite at -1, so later draws do not take the
  // sprite path.
  if (!s) return;
  sprite = spriteIndex;
  std::vector<uint16_t> characters = mapping;
  // Characters without a frame are dropped before the space is added: "ABCD" on a sprite of three
  // frames leaves A, B, C and then the space.
  if (s->frameCount >= 0 && characters.size() > size_t(s->frameCount)) characters.resize(s->frameCount);
  const bool hasSpace = std::find(characters.begin(), characters.end(), uint16_t(' ')) != characters.end();
  if (!hasSpace) characters.push_back(' ');
  glyphs.resize(characters.size());
  kerning.assign(characters.size(), {});
  int32_t widest = -999;
  for (size_t j = 0; j < characters.size(); ++j) {
    int32_t left = 0, right = s->width;
    const TexturePageEntry* e = j < s->entries.size() ? s->entries[j] : nullptr;
    // A proportional glyph takes only the part of the frame that holds pixels: targetX 3,
    // targetWidth 5 and separation 2 give a shift of 7 and an offset of -3. Without it, a sprite
    // 16 wide gives 18 and 0. The added space has no frame of its own and skips this.
    if (proportional && j < size_t(std::max(s->frameCount, 0)) && e) {
      left = e->targetX;
      right = e->targetX + e->targetWidth;
    }
    GlyphRecord& g = glyphs[j];
    // The width field holds the frame number j, not a width. It travels with the record through
    // the sort, and DrawSpriteLine reads it back to find the frame.
    g = {characters[j], 0, 0, static_cast<int16_t>(j), static_cast<int16_t>(s->height),
         static_cast<int16_t>(right - left + separation), static_cast<int16_t>(-left), 0};
    if (hasSpace || j + 1 < characters.size()) widest = std::max<int32_t>(widest, g.shift);
  }
  // An added space is as wide as the widest character. This has to come before the sort, while the
  // space is still the last record.
  if (!hasSpace) glyphs.back().shift = static_cast<int16_t>(widest);
  lineHeight = s->height;
  std::sort(glyphs.begin(), glyphs.end(),
            [](const GlyphRecord& a, const GlyphRecord& b) { return a.character < b.character; });
  first = glyphs.front().character;
  last = first + static_cast<int32_t>(glyphs.size());
}

void CFontQF::FreeTexture() {
  if (cache) return;  // the cache texture lives as long as the font
  if (texture >= 0) GR_Texture_Free(texture);
  texture = -1;
}

CFontQF::CFontQF(const uint8_t (*rectangles)[4], int32_t firstCharacter, int32_t lastCharacter,
                 int32_t textureSlot) {
  Clear();
  name = "debug";
  size = 10;
  border = 0.5f;
  first = firstCharacter;
  last = lastCharacter;
  // Describes the whole 256 by 128 sheet as a texture page, so the debug font draws through the
  // same code as the container's fonts.
  ownEntry = std::make_unique<TexturePageEntry>(TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128,
                                                                 static_cast<int16_t>(textureSlot)});
  pageEntry = ownEntry.get();
  pageWidth = 256;
  pageHeight = 128;
  for (int32_t c = firstCharacter; c <= lastCharacter; ++c) {
    const uint8_t* r = rectangles[c - firstCharacter];
    // r holds x, y, width and height, and the width also serves as the shift. Counting up through
    // the characters keeps the list sorted.
    glyphs.push_back({static_cast<uint16_t>(c), r[0], r[1], r[2], r[3], r[2], 0, 0});
    lineHeight = std::max<int32_t>(lineHeight, r[3]);
  }
  kerning.assign(glyphs.size(), {});
}

namespace {
#include "font/debug_font_data.inc"
}  // namespace

CFontQF* Font_CreateDefault() {
  if (g_DefaultFont) return g_DefaultFont;
  std::vector<uint8_t> coverage(256 * 128);
  // One bit per pixel with the highest bit leftmost: pixel 10 is in byte 1 under mask 0x80 >> 2 =
  // 0x20. A set bit becomes full coverage.
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = (kDebugFontBits[i / 8] & (0x80 >> (i % 8))) ? 255 : 0;
  g_DefaultFontSlot = GR_Texture_CreateFromAlpha(256, 128, coverage.data());
  // Characters 32 to 136 need 105 rectangles in the table, since the constructor indexes it
  // without a check.
  g_DefaultFont = new CFontQF(kDebugFontRects, 32, 136, g_DefaultFontSlot);
  return g_DefaultFont;
}

CFontQF* Font_GetDefault() { return g_DefaultFont; }

int32_t Font_DefaultSheetSlot() { return g_DefaultFontSlot; }

void Font_DeleteDefault() {
  // Pointers from Font_GetDefault or Font_CreateDefault are dead after this; a later
  // Font_CreateDefault builds the font and its sheet anew.
  delete g_DefaultFont;
  g_DefaultFont = nullptr;
  if (g_DefaultFontSlot >= 0) GR_Texture_Free(g_DefaultFontSlot);
  g_DefaultFontSlot = -1;
}

int32_t Font_LiveFaces() { return g_LiveFaces; }

void CFontQF::InitFromFile(const char* fileName, int32_t pointSize, bool isBold, bool isItalic, int32_t firstChar,
                           int32_t lastChar) {
  const char* file = fileName ? fileName : "";
  int bytes = 0;
  // The save area comes first, so a file there takes the place of a bundled one with the same
  // name.
  unsigned char* data = LoadSave_SaveFileExists(file) ? LoadSave_ReadSaveFile(file, &bytes) : nullptr;
  if (!data) data = LoadSave_ReadBundleFile(file, &bytes);
  std::vector<uint8_t> copy;
  // Copied so that the heap block can be freed at once; afterwards data only tells whether a file
  // was found.
  if (data) copy.assign(data, data + std::max(bytes, 0));
  MemoryManager_Free(data);
  InitFromMemory(file, data ? copy.data() : nullptr, copy.size(), pointSize, isBold, isItalic, firstChar, lastChar);
}

void CFontQF::InitFromMemory(const char* fontName, const uint8_t* data, size_t bytes, int32_t pointSize, bool isBold,
                             bool isItalic, int32_t firstChar, int32_t lastChar) {
  // Clears before reading data, so the caller must not pass bytes that belong to this font's own
  // fontData.
  Clear();
  name = fontName ? fontName : "";
  size = pointSize;
  bold = isBold;
  italic = isItalic;
  // The range is only recorded, held to 0 and 255: LoadFreeType lists the characters of the face
  // without looking at it.
  first = firstChar < 0 ? 0 : firstChar;
  last = lastChar <= 255 ? lastChar : 255;
  charset = 0;
  antialias = 3;
  if (data) {
    fontData.assign(data, data + bytes);
  } else {
    g_MainConsole->Output("FreeType :: unable to find font file %s\n", name.c_str());
    return;
  }
  LoadFreeType();
}

void CFontQF::LoadFreeType() {
  FT_Library library = FreeTypeLibrary();
  if (!library) return;
  FT_Face face = nullptr;
  FT_Error error = FT_New_Memory_Face(library, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &face);
  if (error) {
    g_MainConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, name.c_str());
    return;
  }
  ++g_LiveFaces;
  // Captures error by reference, so the message carries the code assigned in the failing
  // condition. Failures before the cache exists must close the face here, since Clear finds faces
  // only through the cache.
  auto fail = [&](const char* what) {
    g_MainConsole->Output("FreeType :: error = %08x(%d) :: %s\n", error, error, what);
    CloseFace(face);
  };
  // FreeType takes the size in 64ths of a point, and zeros for the resolution mean 72 dpi, where a
  // point is a pixel: size 12 gives 12 pixels.
  if ((error = FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 0, 0))) return fail("Unable to set font pixel size");
  if ((error = FT_Select_Charmap(face, FT_ENCODING_UNICODE)))
    return fail("Unable to select unicode font character map");
  const FT_Size_Metrics& m = face->size->metrics;
  // Slot 0 is the space, whatever the face maps to it; its advance is all it needs.
  GlyphRecord space{' ', 0, 0, 0, 0, 0, 0, 0};
  if (!FT_Load_Char(face, ' ', FT_LOAD_DEFAULT)) space.shift = Short(Ceil26(face->glyph->advance.x));
  glyphs.push_back(space);
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
    // Characters beyond 16 bits cannot appear in the runner's text.
    if (c > 0xFFFF || c == ' ') continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) continue;
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    // x and y of -1 mark a glyph that is not in the cache yet. The height runs from the ascender
    // line to the glyph's bottom, so that all glyphs share one top: ascender 15, bearing 10 and
    // height 12 give 17 rows, the first 5 of them empty.
    glyphs.push_back({static_cast<uint16_t>(c), -1, -1, Short(Ceil26(g.width)),
                      Short(Ceil26(g.height + m.ascender - g.horiBearingY)), Short(Ceil26(g.horiAdvance)),
                      Short(Ceil26(g.horiBearingX)), 0});
  }
  // The space was put in front whatever its code, so the list is sorted again for FindSlot.
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const GlyphRecord& a, const GlyphRecord& b) { return a.character < b.character; });
  kerning.assign(glyphs.size(), {});
  lineHeight = Ceil26(m.height);
  cache = std::make_unique<GlyphCache>();
  // From here the cache carries the face, and Clear closes it.
  cache->face = face;
  cache->ascender = Ceil26(m.ascender);
  // The cells are no larger than the glyphs that were loaded need: a face may claim any advance
  // and line height, and the cache texture grows with the square of its cells.
  int32_t widest = 1, tallest = 1;
  for (const GlyphRecord& g : glyphs) {
    widest = std::max<int32_t>(widest, g.width);
    tallest = std::max<int32_t>(tallest, g.height);
  }
  // A claim of nothing (or less) is no claim: the glyphs alone decide.
  const int32_t claimedAdvance = Ceil26(m.max_advance);
  // The smaller of claim and need wins: a claimed advance of 40 with a widest glyph of 18 gives
  // cells 18 wide.
  int32_t advance = claimedAdvance > 0 ? std::min(claimedAdvance, widest) : widest;
  int32_t cellHeight = lineHeight > 0 ? std::min(lineHeight, tallest) : tallest;
  const int32_t side = GlyphCache_Side(cellHeight, advance);
  // Counts how many padded cells fit, in 64 bits: a side of 256 with cells of 60 by 60 gives 65536
  // / 4096 = 16, under 20, so the message is printed and the cells are limited to the side less 6.
  if (int64_t(side) * side / (int64_t(cellHeight + 4) * (advance + 4)) < 20) {
    g_MainConsole->Output("FreeType :: %s :: glyph cells of %d x %d pixels: the glyph cache stays at %d x %d pixels\n",
                          name.c_str(), advance, cellHeight, side, side);
    // At least one cell with its padding on both sides.
    advance = std::min(advance, side - 6);
    cellHeight = std::min(cellHeight, side - 6);
  }
  if (!GlyphCache_Init(cache.get(), side, advance, cellHeight)) {
    // Resetting the cache does not close the face, so that is done first. The glyphs go too, which
    // leaves an empty font instead of one that measures text it cannot draw.
    CloseFace(face);
    cache.reset();
    glyphs.clear();
    kerning.clear();
    return;
  }
  cellOfGlyph.assign(glyphs.size(), -1);
  texture = cache->textureSlot;
  border = 0.0f;
}

// Makes a glyph ready to draw and returns its record, or null when neither the character nor the
// fallback exists. For a font from a file it renders the glyph into a cell if it has none; other
// fonts have fixed positions and return at once.
const GlyphRecord* CFontQF::UseGlyph(uint16_t character) {
  const int32_t slot = FindSlot(character);
  if (slot < 0) return nullptr;
  GlyphRecord& g = glyphs[size_t(slot)];
  if (!cache) return &g;
  if (g.x == -1 && g.y == -1) {
    int32_t evicted = -1;
    // A full cache can give up another glyph's cell. That glyph is set back to -1 below, so its
    // next use renders it again instead of showing this one's pixels. Cells refer to glyphs by
    // slot, so the list must not be reordered once the cache exists.
    const int32_t cell = GlyphCache_Take(cache.get(), slot, g_FrameCounter, &evicted);
    if (evicted >= 0) {
      glyphs[size_t(evicted)].x = glyphs[size_t(evicted)].y = -1;
      cellOfGlyph[size_t(evicted)] = -1;
    }
    cellOfGlyph[size_t(slot)] = cell;
    const GlyphCacheCell& c = cache->cells[size_t(cell)];
    g.x = Short(c.x);
    g.y = Short(c.y);
    FT_Face face = static_cast<FT_Face>(cache->face);
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // A failure in any of these steps skips only the copying. The position is already set, so the
    // glyph is not tried again while it keeps its cell.
    if (index && !FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) &&
        !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
      const FT_Bitmap& b = face->glyph->bitmap;
      GlyphCoverage coverage;
      coverage.buffer = b.buffer;
      coverage.width = static_cast<int32_t>(b.width);
      coverage.rows = static_cast<int32_t>(b.rows);
      coverage.pitch = b.pitch;
      switch (b.pixel_mode) {
        case FT_PIXEL_MODE_MONO: coverage.mode = GLYPH_PIXELS_MONO; break;
        case FT_PIXEL_MODE_GRAY2: coverage.mode = GLYPH_PIXELS_GRAY2; break;
        case FT_PIXEL_MODE_GRAY4: coverage.mode = GLYPH_PIXELS_GRAY4; break;
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_LCD:
        case FT_PIXEL_MODE_LCD_V: coverage.mode = GLYPH_PIXELS_GRAY8; break;
        default: coverage.mode = GLYPH_PIXELS_NONE; break;
      }
      // Empty rows above the glyph, matching the height worked out in LoadFreeType: ascender 15
      // and bearing 10 put the first row 5 down.
      const int32_t top = Ceil26(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
      GlyphCache_Blit(cache->texture->pixels, cache->textureWidth, cache->textureHeight, c.x, c.y, cache->cellWidth,
                      cache->cellHeight, top, coverage);
    }
    GlyphCache_Upload(cache.get(), cell);
  }
  const int32_t cell = cellOfGlyph[size_t(slot)];
  if (cell >= 0) {
    // Stamped on each use, not just on rendering, so the cell carries the frame that last needed
    // it when GlyphCache_Take is next called.
    cache->cells[size_t(cell)].lastFrame = g_FrameCounter;
    cache->cells[size_t(cell)].used = true;
  }
  return &g;
}

namespace {

uint32_t VertexColour(uint32_t colour, float alpha) {
  // Cuts off the fraction and holds the result to a byte: 0.5 gives 127, 1.5 gives 255 and a
  // negative alpha 0.
  int a = static_cast<int>(alpha * 255.0f);
  if (a >= 256) a = 255;
  if (a < 0) a = 0;
  return Colour_ToVertex(colour, static_cast<uint32_t>(a));
}

uint32_t WithCorner(uint32_t vertexColour, int corner) {
  if (!g_CornerIdEnabled) return vertexColour;
  // Gives up bit 0 and bit 16 of the colour to hold the corner number, a change of at most one
  // step in two of the channels.
  vertexColour &= ~0x00010001u;
  static constexpr uint32_t kBits[4] = {0, 0x1u, 0x10000u, 0x10001u};  // TL, TR, BR, BL
  return vertexColour | kBits[corner];
}

// Six vertices TL, TR, BR, BR, BL, TL; false when the batch refuses them.
bool EmitGlyph(CTexture* texture, const QuadPoint p[4], float u0, float v0, float u1, float v1,
               const uint32_t colours[4]) {
  auto* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, texture, 24, 6));
  if (!v) return false;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    const int c = kOrder[i];
    v[i] = Vertex24{p[c].x, p[c].y, g_Transform.drawDepth, WithCorner(colours[c], c), us[c], vs[c]};
  }
  return true;
}

// The four corner colours of a glyph spanning t..t + shift of a line of width w.
void GradientCorners(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, int32_t t, int32_t shift, int32_t w,
                     uint32_t out[4]) {
  // Works on unscaled widths: t = 10, shift = 10 and w = 40 give fractions 0.25 and 0.5 along the
  // line. A line of width 0 uses the left colours instead of dividing by zero.
  const double a = w != 0 ? double(t) / w : 0.0, b = w != 0 ? double(t + shift) / w : 0.0;
  out[0] = Colour_Merge(c1, c2, a);
  out[1] = Colour_Merge(c1, c2, b);
  // The bottom edge runs from c4 on the left to c3 on the right, as the colours go round the box
  // clockwise.
  out[2] = Colour_Merge(c4, c3, b);
  out[3] = Colour_Merge(c4, c3, a);
}

// A line drawn upright with its glyphs one texel to a pixel of the target starts its pen on a whole
// pixel: a pen between two pixels spreads every stem over both through the texture's filtering,
// thin letters fade, and since each glyph's own edges fall differently the letters look unevenly
// spaced. The move is under half a pixel, in drawing units; a rotated, perspective or scaled
// mapping keeps the pen where it was given.
void SnapPenToPixel(float* x, float* y, float xscale, float yscale) {
  if (g_ViewportWidth <= 0 || g_ViewportHeight <= 0) return;
  float m[16];
  GR_D3D_GetMatrix(MATRIX_WVP, m);
  const float z = g_Transform.drawDepth;
  const float w = *x * m[3] + *y * m[7] + z * m[11] + m[15];
  // Lets only an upright, unsheared mapping through: w has to be 1 and the terms that mix x and y
  // have to be 0.
  if (m[3] != 0.0f || m[7] != 0.0f || std::fabs(w - 1.0f) > 1e-6f || m[1] != 0.0f || m[4] != 0.0f) return;
  // Target pixels per drawing unit along each axis.
  const float perX = m[0] * 0.5f * static_cast<float>(g_ViewportWidth);
  // Negated because clip space counts y upwards and the target downwards: m[5] = -2 / 480 on a
  // viewport 480 high gives 1 pixel per unit.
  const float perY = -m[5] * 0.5f * static_cast<float>(g_ViewportHeight);
  constexpr float kOneToOne = 1e-3f;
  // Scale and mapping are judged together, so text at scale 2 in a view shown at half size still
  // counts as one to one.
  if (std::fabs(perX * xscale - 1.0f) > kOneToOne || std::fabs(perY * yscale - 1.0f) > kOneToOne) return;
  // Where the target's pixel edges lie: at whole numbers, or half a pixel off them on a device whose
  // pixel centres sit at whole numbers (the projection then carries the shift).
  const VideoDevice* device = Video_Device();
  const float edge = device && device->Caps().halfPixelOffset && g_HalfPixel ? 0.5f : 0.0f;
  const float px = (*x * m[0] + z * m[8] + m[12] + 1.0f) * 0.5f * static_cast<float>(g_ViewportWidth) + edge;
  const float py = (1.0f - (*y * m[5] + z * m[9] + m[13])) * 0.5f * static_cast<float>(g_ViewportHeight) + edge;
  // A pen already on a pixel, to the float's rounding, is left exactly where it was given.
  constexpr float kOnAPixel = 1e-3f;
  // The distance is in pixels, and dividing by perX turns it into drawing units: px = 10.3 with
  // perX = 1 moves the pen by -0.3.
  if (std::fabs(std::round(px) - px) > kOnAPixel) *x += (std::round(px) - px) / perX;
  if (std::fabs(std::round(py) - py) > kOnAPixel) *y += (std::round(py) - py) / perY;
}

}  // namespace

void CFontQF::DrawTransformed(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                              uint32_t colour, float alpha) {
  if (!text) return;
  if (sprite >= 0) return DrawSpriteLine(x, y, text, xscale, yscale, angle, nullptr, colour, alpha);
  // A page entry names the texture that holds the glyphs; a font from a file has none and uses its
  // cache texture.
  TextureSlot* slot = GR_Texture_Slot(pageEntry ? pageEntry->texture : texture);
  if (!slot) return;
  const float pageX = pageEntry ? pageEntry->sourceX : 0.0f, pageY = pageEntry ? pageEntry->sourceY : 0.0f;
  const float b = border;
  const bool rotated = std::fabs(angle) >= 0.001f;
  const float a = angle * 0.017453292f, c = rotated ? std::cos(a) : 1.0f, s = rotated ? std::sin(a) : 0.0f;
  const uint32_t vc = VertexColour(colour, alpha);
  const uint32_t colours[4] = {vc, vc, vc, vc};
  float px = x, py = y;
  // Done once for the line and not per glyph, so the spacing between the letters stays as the
  // shifts give it.
  if (!rotated) SnapPenToPixel(&px, &py, xscale, yscale);
  for (; *text; ++text) {
    const GlyphRecord* g = UseGlyph(*text);
    if (!g) continue;
    QuadPoint p[4];
    if (!rotated) {
      const float left = px + g->offset * xscale;
      p[0] = {left - b, py - b};
      p[1] = {left + g->width * xscale + b, py - b};
      p[2] = {left + g->width * xscale + b, py + g->height * yscale + b};
      p[3] = {left - b, py + g->height * yscale + b};
    } else {
      // y grows downwards, so the sine is subtracted and a positive angle turns the line
      // anticlockwise: at 90 degrees the pen moves straight up.
      const QuadPoint tl{px + g->offset * xscale * c, py - g->offset * xscale * s};
      const QuadPoint tr{tl.x + g->width * xscale * c, tl.y - g->width * xscale * s};
      const QuadPoint br{tr.x + g->height * yscale * s, tr.y + g->height * yscale * c};
      const QuadPoint bl{tl.x + g->height * yscale * s, tl.y + g->height * yscale * c};
      p[0] = {tl.x - b, tl.y - b};
      p[1] = {tr.x - b, tr.y - b};
      p[2] = {br.x + b, br.y + b};
      p[3] = {bl.x + b, bl.y + b};
    }
    // Page fonts widen the texture rectangle by the same border as the quad, so at scale 1 the
    // glyph keeps its size while its edges get room for filtering.
    const float u0 = (pageX + g->x - (pageEntry ? b : 0.0f)) * slot->uScale;
    const float u1 = (pageX + g->x + g->width + (pageEntry ? b : 0.0f)) * slot->uScale;
    const float v0 = (pageY + g->y - (pageEntry ? b : 0.0f)) * slot->vScale;
    const float v1 = (pageY + g->y + g->height + (pageEntry ? b : 0.0f)) * slot->vScale;
    // A refused batch ends the line here; the remaining glyphs are not tried.
    if (!EmitGlyph(slot->texture, p, u0, v0, u1, v1, colours)) return;
    px += g->shift * xscale * c;
    py -= g->shift * xscale * s;
  }
}

void CFontQF::Draw(float x, float y, const uint16_t* text, uint32_t colour, float alpha) {
  DrawTransformed(x, y, text, scaleX, scaleY, 0.0f, colour, alpha);
}

void CFontQF::DrawTransformedColour(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                                    uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (!text) return;
  const uint32_t ends[4] = {c1, c2, c3, c4};
  if (sprite >= 0) return DrawSpriteLine(x, y, text, xscale, yscale, angle, ends, 0, alpha);
  if (!pageEntry && !cache) return;
  // Measured before the loop moves text on, and unscaled like t, so the gradient is the same at
  // any scale.
  const int32_t width = TextWidth(text);
  const float a = angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
  float px = x, py = y;
  if (std::fabs(angle) < 0.001f) SnapPenToPixel(&px, &py, xscale, yscale);
  int32_t t = 0;
  for (; *text; ++text) {
    const GlyphRecord* g = UseGlyph(*text);
    if (!g) continue;
    uint32_t corners[4];
    GradientCorners(c1, c2, c3, c4, t, g->shift, width, corners);
    const float gx = px + g->offset * xscale * c, gy = py - g->offset * xscale * s;
    const bool drawn =
        pageEntry ? GR_TexPage_DrawGeneral(pageEntry, g->x, g->y, g->width, g->height, gx, gy, xscale, yscale, a,
                                           corners[0], corners[1], corners[2], corners[3], alpha)
                  : GR_Texture_DrawGeneral(texture, g->x, g->y, g->width, g->height, gx, gy, xscale, yscale, a,
                                           corners[0], corners[1], corners[2], corners[3], alpha);
    if (!drawn) return;
    t += g->shift;
    px += g->shift * xscale * c;
    py -= g->shift * xscale * s;
  }
}

void CFontQF::DrawColour(float x, float y, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha) {
  DrawTransformedColour(x, y, text, scaleX, scaleY, 0.0f, c1, c2, c3, c4, alpha);
}

// Sprite fonts draw each glyph's frame through the frame's texture-page entry: about the
// sprite's origin with one colour, or the whole frame from its top-left with four.
void CFontQF::DrawSpriteLine(float x, float y, const uint16_t* text, float xscale, float yscale, float angle,
                             const uint32_t* ends, uint32_t colour, float alpha) {
  // Looked up at each draw because the font stores only the sprite's index; if the sprite is gone,
  // nothing is drawn.
  const CSprite* s = SpriteTable_Get(sprite);
  if (!s) return;
  const float a = angle * 0.017453292f, c = std::cos(a), sn = std::sin(a);
  // Only the four-colour form needs the line's width, so the one-colour form saves a pass over the
  // text.
  const int32_t width = ends ? TextWidth(text) : 0;
  float px = x, py = y;
  int32_t t = 0;
  for (; *text; ++text) {
    const GlyphRecord* g = FindGlyph(*text);
    if (!g) continue;
    // A space only moves the pen, even when the sprite has a frame for it; an added space has no
    // frame at all.
    if (*text != ' ') {
      // For sprite fonts g->width is the frame number that InitFromSprite stored.
      TexturePageEntry* e = s->GetTexturePageEntry(g->width);
      const float gx = px + g->offset * xscale * c, gy = py - g->offset * xscale * sn;
      if (e && ends) {
        uint32_t corners[4];
        GradientCorners(ends[0], ends[1], ends[2], ends[3], t, g->shift, width, corners);
        GR_TexPage_DrawGeneral(e, 0, 0, s->width, s->height, gx, gy, xscale, yscale, a, corners[0], corners[1],
                               corners[2], corners[3], alpha);
      } else if (e) {
        GR_TexPage_DrawExt(e, s->originX, s->originY, gx, gy, xscale, yscale, a, colour, alpha);
      }
    }
    t += g->shift;
    px += g->shift * xscale * c;
    py -= g->shift * xscale * sn;
  }
}
