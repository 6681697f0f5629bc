#include "tools/packgame/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace packgame {

bool BakeFont(const manifest::Font& font, const std::string& faceFolder, BakedFont* out, std::string* error) {
  FT_Library library;
  if (FT_Init_FreeType(&library)) {
    *error = "FreeType did not start";
    return false;
  }
  // The condensed face: the widths the game's boxes are laid out for (a six-letter label fits the
  // 60 pixels of a back button on an 800-pixel window), which the wider DejaVu Sans overruns.
  std::string path = faceFolder + (font.bold ? "/DejaVuSansCondensed-Bold.ttf" : "/DejaVuSansCondensed.ttf");
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    *error = "cannot load the font face " + path;
    return false;
  }
  // A point is a pixel, as at FreeType's own resolution, which the runner renders a font file's
  // size at (font_add): the game's line spacings are laid out for fonts of that size.
  FT_Set_Char_Size(face, font.size * 64, font.size * 64, 72, 72);
  const int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int cellHeight =
      static_cast<int>(std::ceil((face->size->metrics.ascender - face->size->metrics.descender) / 64.0));

  // Glyphs in rows of at most 512 pixels, one pixel apart.
  struct Placed {
    int x, y, width, left, advance;
    std::vector<uint8_t> coverage;
    int bitmapWidth, bitmapRows, top;
  };
  std::vector<Placed> glyphs;
  const int rowWidth = 512;
  int x = 0, y = 0;
  for (int c = font.first; c <= font.last; ++c) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = face->glyph;
    Placed p;
    p.bitmapWidth = static_cast<int>(g->bitmap.width);
    p.bitmapRows = static_cast<int>(g->bitmap.rows);
    p.left = g->bitmap_left;
    p.top = g->bitmap_top;
    p.advance = static_cast<int>(g->advance.x / 64);
    p.width = std::max(p.bitmapWidth, 1);
    p.coverage.resize(size_t(p.bitmapWidth) * p.bitmapRows);
    for (int r = 0; r < p.bitmapRows; ++r)
      std::copy_n(g->bitmap.buffer + r * g->bitmap.pitch, p.bitmapWidth,
                  p.coverage.begin() + size_t(r) * p.bitmapWidth);
    if (x + p.width > rowWidth) {
      x = 0;
      y += cellHeight + 1;
    }
    p.x = x;
    p.y = y;
    x += p.width + 1;
    glyphs.push_back(std::move(p));
    out->desc.glyphs.push_back({});
    container::GlyphDesc& d = out->desc.glyphs.back();
    d.character = static_cast<uint16_t>(c);
  }
  out->image.width = rowWidth;
  out->image.height = y + cellHeight;
  out->image.rgba.assign(size_t(out->image.width) * out->image.height * 4, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Placed& p = glyphs[i];
    for (int r = 0; r < p.bitmapRows; ++r) {
      int py = p.y + ascent - p.top + r;
      if (py < p.y || py >= p.y + cellHeight) continue;
      for (int col = 0; col < p.bitmapWidth; ++col) {
        uint8_t* o = &out->image.rgba[(size_t(py) * out->image.width + p.x + col) * 4];
        o[0] = o[1] = o[2] = 255;
        o[3] = p.coverage[size_t(r) * p.bitmapWidth + col];
      }
    }
    container::GlyphDesc& d = out->desc.glyphs[i];
    d.x = static_cast<int16_t>(p.x);
    d.y = static_cast<int16_t>(p.y);
    d.width = static_cast<int16_t>(p.width);
    d.height = static_cast<int16_t>(cellHeight);
    d.shift = static_cast<int16_t>(p.advance);
    d.offset = static_cast<int16_t>(p.left);
  }
  out->desc.name = font.name;
  out->desc.faceName = std::string("DejaVu Sans Condensed");
  out->desc.size = font.size;
  out->desc.bold = font.bold;
  out->desc.first = static_cast<uint16_t>(font.first);
  out->desc.last = font.last;
  out->desc.antialiasPlusOne = 2;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return true;
}

}  // namespace packgame
