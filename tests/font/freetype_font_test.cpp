// Fonts rasterised at run time from a font file: loading from the save area or the bundle,
// the character range, glyph records, the fallback glyph, the cache under pressure, and
// files that cannot be read or opened.
#include <gtest/gtest.h>

#include "graphics/texture_quads.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "font/glyph_cache.h"
#include "graphics/device_texture.h"
#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"
#include "text_fixture.h"

namespace {

const char* const kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string FaceBytes() {
  std::ifstream in(kFaceFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FreeTypeFont : public IoFixture {
 protected:
  RecordingDevice device;
  void SetUp() override {
    IoFixture::SetUp();
    TextGraphics_Start(&device);
    face_ = FaceBytes();
    if (face_.empty()) GTEST_SKIP() << kFaceFile << " is not installed";
  }
  void TearDown() override {
    TextGraphics_Stop();
    IoFixture::TearDown();
  }
  // font_add of a file name with the given range; the font's table index.
  int Add(const char* file, int size, int first = 32, int last = 127) {
    return static_cast<int>(CallBuiltin("font_add", {file, size, 0, 0, first, last}).Real());
  }
  std::string face_;
};

TEST_F(FreeTypeFont, LoadsEveryMappedCharacterWhateverTheRange) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int index = Add("sans.ttf", 12, -5, 300);
  CFontQF* font = FontTable_Get(index);
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(0, CallBuiltin("font_get_first", {index}).Real());
  EXPECT_EQ(255, CallBuiltin("font_get_last", {index}).Real());
  EXPECT_EQ("sans.ttf", CallBuiltin("font_get_fontname", {index}).Text());
  EXPECT_EQ(12, CallBuiltin("font_get_size", {index}).Real());
  EXPECT_GT(font->glyphs.size(), 1000u);  // far beyond 0..255
  for (size_t i = 1; i < font->glyphs.size(); ++i)
    ASSERT_LT(font->glyphs[i - 1].character, font->glyphs[i].character) << "sorted and unique";
  ASSERT_NE(nullptr, font->FindGlyph(0x0416));  // a Cyrillic letter
  const GlyphRecord* a = font->FindGlyph('A');
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(-1, a->x);  // not rendered until drawn
  EXPECT_GT(a->shift, 0);
  EXPECT_GE(font->GetHeight(), a->height);
  EXPECT_GT(font->GetHeight(), 12);
}

// With corner ids on, each glyph corner carries its own id in the colour's lowest red and blue bits,
// whatever the colour drawn had there: top left none, top right blue, bottom right red, bottom left both.
TEST_F(FreeTypeFont, GlyphCornersCarryTheirIdsInTheColoursLowBits) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  CallBuiltin("draw_set_font", {Add("sans.ttf", 16)});
  g_CornerIdEnabled = true;
  for (double colour : {double(0xFFFFFF), double(0x000000), double(0x010001)}) {
    device.ClearCalls();
    CallBuiltin("draw_set_colour", {colour});
    CallBuiltin("draw_text", {0.0, 0.0, "AV"});
    const std::vector<DrawnQuad> quads = RecordedQuads(&device);
    ASSERT_EQ(2u, quads.size());
    for (const DrawnQuad& q : quads) {
      EXPECT_EQ(q.tl.colour & 0x10001u, 0u) << colour;
      EXPECT_EQ(q.tr.colour & 0x10001u, 0x1u) << colour;
      EXPECT_EQ(q.br.colour & 0x10001u, 0x10000u) << colour;
      EXPECT_EQ(q.bl.colour & 0x10001u, 0x10001u) << colour;
      // The rest is the colour drawn.
      EXPECT_EQ(q.tl.colour & ~0x10001u, (colour == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u) & ~0x10001u) << colour;
    }
  }
  g_CornerIdEnabled = false;
  CallBuiltin("draw_set_colour", {double(0xFFFFFF)});
}

TEST_F(FreeTypeFont, WidthsAreSumsOfAdvancesOverUtf8WithoutKerning) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int index = Add("sans.ttf", 16);
  CallBuiltin("draw_set_font", {index});
  CFontQF* font = FontTable_Get(index);
  EXPECT_EQ(font->GetShift('A') + font->GetShift('V'), CallBuiltin("string_width", {"AV"}).Real());
  EXPECT_EQ(font->GetShift(0x0416) + font->GetShift(0x20AC),
            CallBuiltin("string_width", {"\xD0\x96\xE2\x82\xAC"}).Real());
  // A character the face lacks measures and draws as the fallback rectangle.
  const GlyphRecord* fallback = font->FindGlyph(FONT_FALLBACK_CHARACTER);
  ASSERT_NE(nullptr, fallback);
  EXPECT_EQ(fallback, font->FindGlyph(0xE000));
  EXPECT_EQ(fallback->shift, CallBuiltin("string_width", {"\xEE\x80\x80"}).Real());
}

TEST_F(FreeTypeFont, DrawingRendersGlyphsIntoTheCacheAndDrawsFromIt) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int index = Add("sans.ttf", 16);
  CallBuiltin("draw_set_font", {index});
  CFontQF* font = FontTable_Get(index);
  CallBuiltin("draw_text", {10.0, 20.0, "Hi"});
  const std::vector<DrawnQuad> quads = RecordedQuads(&device);
  ASSERT_EQ(2u, quads.size());
  const GlyphRecord* h = font->FindGlyph('H');
  ASSERT_GE(h->x, 0);
  EXPECT_FLOAT_EQ(10.0f + h->offset, quads[0].tl.x);
  EXPECT_FLOAT_EQ(20.0f, quads[0].tl.y);
  EXPECT_FLOAT_EQ(20.0f + h->height, quads[0].bl.y);
  EXPECT_FLOAT_EQ(10.0f + h->shift + font->FindGlyph('i')->offset, quads[1].tl.x);
  // The cell holds coverage: some pixel of H's rectangle is opaque.
  const GlyphCache& cache = *font->cache;
  int opaque = 0;
  for (int y = h->y; y < h->y + h->height; ++y)
    for (int x = h->x; x < h->x + h->width; ++x)
      opaque += (cache.texture->pixels[size_t(y) * cache.textureWidth + x] >> 24) > 128;
  EXPECT_GT(opaque, 10);
  EXPECT_FLOAT_EQ(h->x / float(cache.textureWidth), quads[0].tl.u);
}

TEST_F(FreeTypeFont, ALargeFaceGetsALargerCache) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  CFontQF* font = FontTable_Get(Add("sans.ttf", 120));
  ASSERT_NE(nullptr, font);
  ASSERT_TRUE(font->IsRasterised());
  EXPECT_GE(font->cache->textureWidth, 1024);
  EXPECT_GE(font->cache->cells.size(), 20u);
}

TEST_F(FreeTypeFont, MoreCharactersInAFrameThanCellsStillDrawEachFromItsOwnImage) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int index = Add("sans.ttf", 120);
  CallBuiltin("draw_set_font", {index});
  CFontQF* font = FontTable_Get(index);
  const size_t cells = font->cache->cells.size();
  std::string text;
  ASSERT_LT(cells + 12, 58u);
  for (size_t i = 0; i < cells + 12; ++i) text += static_cast<char>('A' + i);  // no "#" among them
  ASSERT_TRUE(Start_Frame());
  CallBuiltin("draw_text", {0.0, 0.0, text});
  // Each batch that went out read every cell for one glyph only: a reused cell flushed first.
  GraphicsFlush();
  size_t quads = 0;
  for (const RecordedCall* call : device.Find("DrawUser")) {
    std::set<std::pair<float, float>> corners;
    const size_t count = call->data.size() / sizeof(Vertex24);
    for (size_t i = 0; i < count; i += 6) {
      Vertex24 v;
      std::memcpy(&v, call->data.data() + i * sizeof(Vertex24), sizeof v);
      EXPECT_TRUE(corners.insert({v.u, v.v}).second) << "a cell drawn twice in one batch";
      ++quads;
    }
  }
  EXPECT_EQ(text.size(), quads);
  EXPECT_GE(device.Count("DrawUser"), 2);
  End_Frame(false);
}

TEST_F(FreeTypeFont, AGlyphLargerThanItsCellNeverSpillsOutOfIt) {
  // "B" of this face reaches above the ascender and is far wider than the widest advance.
  std::ifstream in(TestSourcePath(__FILE__).parent_path() / "data" / "boxes.ttf", std::ios::binary);
  ASSERT_TRUE(WriteTestFile(Bundle("boxes.ttf"), std::string(std::istreambuf_iterator<char>(in), {})));
  const int index = Add("boxes.ttf", 20);
  CFontQF* font = FontTable_Get(index);
  ASSERT_TRUE(font && font->IsRasterised());
  CallBuiltin("draw_set_font", {index});
  CallBuiltin("draw_text", {0.0, 0.0, "BAB"});
  ASSERT_EQ(3u, RecordedQuads(&device).size());
  const GlyphCache& cache = *font->cache;
  const GlyphRecord* b = font->FindGlyph('B');
  ASSERT_GE(b->x, 0);
  EXPECT_GT(b->width, cache.cellWidth);  // the record is wider than the cell it sits in
  int inside = 0;
  for (int y = 0; y < cache.textureHeight; ++y)
    for (int x = 0; x < cache.textureWidth; ++x) {
      const uint32_t p = cache.texture->pixels[size_t(y) * cache.textureWidth + x];
      bool inCell = false;
      for (int32_t c = 0; c < 2; ++c) {
        const GlyphRecord* g = font->FindGlyph(c ? 'A' : 'B');
        inCell |= x >= g->x && x < g->x + cache.cellWidth && y >= g->y && y < g->y + cache.cellHeight;
      }
      if (inCell) {
        inside += (p >> 24) != 0;
      } else {
        ASSERT_EQ(0x00FFFFFFu, p) << "written outside the cells at " << x << "," << y;
      }
    }
  EXPECT_GT(inside, cache.cellWidth * cache.cellHeight);  // B fills its whole cell, A part of its own
}

// The box face with big-endian 16-bit fields of its tables overwritten: {table, offset, value}.
struct FacePatch {
  const char* table;
  size_t offset;
  uint16_t value;
};
std::string PatchedBoxes(std::initializer_list<FacePatch> patches) {
  std::ifstream in(TestSourcePath(__FILE__).parent_path() / "data" / "boxes.ttf", std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  for (const FacePatch& p : patches) {
    for (size_t t = 0; t < u16(4); ++t) {
      const size_t entry = 12 + 16 * t;
      if (bytes.compare(entry, 4, p.table) != 0) continue;
      const size_t at = u32(entry + 8) + p.offset;
      bytes[at] = char(p.value >> 8);
      bytes[at + 1] = char(p.value & 0xFF);
    }
  }
  return bytes;
}

TEST_F(FreeTypeFont, TheCacheIsSizedByTheGlyphsNotByWhatTheFaceClaims) {
  // A face claiming an advance and a line gap of 32767 units each (about 655 x 675 pixels at
  // this size) whose glyphs are a few pixels: the cache stays at its smallest.
  ASSERT_TRUE(WriteTestFile(Bundle("claims.ttf"), PatchedBoxes({{"hhea", 8, 0x7FFF}, {"hhea", 10, 0x7FFF}})));
  const int index = Add("claims.ttf", 20);
  CFontQF* font = FontTable_Get(index);
  ASSERT_TRUE(font && font->IsRasterised());
  EXPECT_GT(font->lineHeight, 600);  // the claim itself still sets the line height
  const GlyphCache& cache = *font->cache;
  EXPECT_EQ(512, cache.textureWidth);
  EXPECT_EQ(512, cache.textureHeight);
  for (char c : {'A', 'B', 'C'}) {
    const GlyphRecord* g = font->FindGlyph(c);
    ASSERT_NE(nullptr, g);
    EXPECT_LE(g->width, cache.cellWidth) << c;
    EXPECT_LE(g->height, cache.cellHeight) << c;
  }
  CallBuiltin("draw_set_font", {index});
  CallBuiltin("draw_text", {0.0, 0.0, "ABC"});
  EXPECT_EQ(3u, RecordedQuads(&device).size());
}

TEST_F(FreeTypeFont, GlyphsTooLargeForTheLargestCacheAreClippedAndSaidOnce) {
  // 16 units to the em: every glyph is some 60 times its usual size, cells of over a thousand
  // pixels a side, and twenty of them would need an 8192-pixel texture.
  ASSERT_TRUE(WriteTestFile(Bundle("huge.ttf"), PatchedBoxes({{"head", 18, 16}})));
  const int index = Add("huge.ttf", 20);
  CFontQF* font = FontTable_Get(index);
  ASSERT_TRUE(font && font->IsRasterised());
  const GlyphCache& cache = *font->cache;
  EXPECT_EQ(kGlyphCacheMaxSide, cache.textureWidth);
  EXPECT_TRUE(Logged("huge.ttf :: glyph cells of"));
  EXPECT_TRUE(Logged("the glyph cache stays at 4096 x 4096 pixels"));
  CallBuiltin("draw_set_font", {index});
  CallBuiltin("draw_text", {0.0, 0.0, "ABC"});
  EXPECT_EQ(3u, RecordedQuads(&device).size());
}

// Glyphs taller and wider than the largest cache itself: the one cell left keeps its padding on
// both sides inside the texture, and each glyph is still drawn from it.
TEST_F(FreeTypeFont, AGlyphLargerThanTheLargestCacheGetsOneCellThatFitsWithItsPadding) {
  ASSERT_TRUE(WriteTestFile(Bundle("vast.ttf"), PatchedBoxes({{"head", 18, 16}})));
  const int index = Add("vast.ttf", 100, 'A', 'C');
  CFontQF* font = FontTable_Get(index);
  ASSERT_TRUE(font && font->IsRasterised());
  const GlyphCache& cache = *font->cache;
  ASSERT_EQ(kGlyphCacheMaxSide, cache.textureHeight);
  EXPECT_EQ(kGlyphCacheMaxSide - 6, cache.cellHeight);
  EXPECT_EQ(kGlyphCacheMaxSide - 6, cache.cellWidth);
  EXPECT_EQ(1u, cache.cells.size());
  CallBuiltin("draw_set_font", {index});
  CallBuiltin("draw_text", {0.0, 0.0, "ABC"});
  EXPECT_EQ(3u, RecordedQuads(&device).size());
}

int LiveTextures() {
  int live = 0;
  for (int slot = 0; slot < GR_Texture_Count(); ++slot) live += GR_Texture_Exists(slot) ? 1 : 0;
  return live;
}

TEST_F(FreeTypeFont, AFaceWhoseGlyphCellsCannotFitLeavesNoTextureOrFaceOpen) {
  // The font fuzzer's find: 16 units to the em and an ascender of one unit, so a glyph is some two
  // thousand pixels wide and a line two high. The cell is wider than the largest texture the cell
  // height asks for, so no cell fits it. (The seed's first byte is the fuzzer's point size.)
  std::vector<uint8_t> face;
  for (const CorpusSeed& seed : FuzzCorpus_Read("font_file"))
    if (seed.name == "no_cell_fits") face.assign(seed.bytes.begin() + 1, seed.bytes.end());
  ASSERT_EQ(420u, face.size());
  ASSERT_TRUE(WriteTestFile(Bundle("nocell.ttf"), std::string(face.begin(), face.end())));
  const int textures = LiveTextures(), faces = Font_LiveFaces();
  std::vector<int> added;
  for (int i = 0; i < 100; ++i) {
    added.push_back(Add("nocell.ttf", 20));
    CFontQF* font = FontTable_Get(added.back());
    ASSERT_NE(nullptr, font);
    EXPECT_FALSE(font->IsRasterised());
    EXPECT_TRUE(font->glyphs.empty());
    EXPECT_EQ(-1, font->texture);
  }
  EXPECT_EQ(textures, LiveTextures());
  EXPECT_EQ(faces, Font_LiveFaces());
  CallBuiltin("draw_set_font", {added.back()});
  EXPECT_EQ(0, CallBuiltin("string_width", {"ABC"}).Real());
  for (int index : added) {
    CallBuiltin("font_delete", {index});
    EXPECT_FALSE(FontTable_Exists(index));
  }
  EXPECT_EQ(textures, LiveTextures());
  EXPECT_EQ(faces, Font_LiveFaces());
}

// A face that does load holds one face and one texture until its font goes.
TEST_F(FreeTypeFont, AFontHoldsItsFaceAndTextureUntilDeleted) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int textures = LiveTextures(), faces = Font_LiveFaces();
  const int index = Add("sans.ttf", 12);
  ASSERT_TRUE(FontTable_Get(index)->IsRasterised());
  EXPECT_EQ(textures + 1, LiveTextures());
  EXPECT_EQ(faces + 1, Font_LiveFaces());
  CallBuiltin("font_delete", {index});
  EXPECT_EQ(textures, LiveTextures());
  EXPECT_EQ(faces, Font_LiveFaces());
}

TEST_F(FreeTypeFont, TheSaveAreaCopyWinsOverTheBundle) {
  ASSERT_TRUE(WriteTestFile(Bundle("face.ttf"), "not a font at all"));
  ASSERT_TRUE(WriteTestFile(Save("face.ttf"), face_));
  CFontQF* font = FontTable_Get(Add("face.ttf", 12));
  ASSERT_NE(nullptr, font);
  EXPECT_FALSE(font->glyphs.empty());
}

TEST_F(FreeTypeFont, UnreadableOrBrokenFilesGiveAnEmptyFontAndALogLine) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // empty: no file
    const char* logged;
  } cases[] = {
      {"missing", "nothere.ttf", "", "FreeType :: unable to find font file nothere.ttf"},
      {"not a font", "junk.ttf", "this is not a font file", "Unable to open font file junk.ttf"},
      {"cut short", "short.ttf", face_.substr(0, 2000), "short.ttf"},
      // Its only character map is a Macintosh one: the face opens, but nothing maps our text.
      {"no unicode map", "mac.ttf", PatchedBoxes({{"cmap", 4, 1}, {"cmap", 6, 0}}),
       "FreeType :: error = 00000026(38) :: Unable to select unicode font character map"},
  };
  const int faces = Font_LiveFaces();
  for (const Case& c : cases) {
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WriteTestFile(Bundle(c.file), c.bytes));
    }
    lines_.clear();
    const int index = Add(c.file, 12);
    EXPECT_TRUE(FontTable_Exists(index)) << c.what;  // still a font: it just has no glyphs
    EXPECT_TRUE(Logged(c.logged)) << c.what;
    CallBuiltin("draw_set_font", {index});
    EXPECT_EQ(0, CallBuiltin("string_width", {"abc"}).Real()) << c.what;
    CallBuiltin("draw_text", {0.0, 0.0, "abc"});
    EXPECT_TRUE(RecordedQuads(&device).empty()) << c.what;
    EXPECT_EQ(faces, Font_LiveFaces()) << c.what;  // a face that opened and failed is closed again
  }
}

TEST_F(FreeTypeFont, ReplacingKeepsTheIndexAndAMissingFontIsReported) {
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face_));
  const int index = Add("sans.ttf", 12);
  EXPECT_EQ(1, CallBuiltin("font_replace", {index, "sans.ttf", 20, 1, 0, 32, 127}).Real());
  EXPECT_EQ(20, CallBuiltin("font_get_size", {index}).Real());
  EXPECT_EQ(1, CallBuiltin("font_get_bold", {index}).Real());
  RunErrorCapture errors;
  EXPECT_EQ(0, CallBuiltin("font_replace", {index + 5, "sans.ttf", 20, 0, 0, 32, 127}).Real());
  EXPECT_EQ("Trying to replace non-existing font.", errors.Last());
}

}  // namespace
