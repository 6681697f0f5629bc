// The game's fonts, baked from DejaVu Sans Condensed with FreeType into one glyph image per font.
#pragma once
#include <string>

#include "tools/container/game_data_desc.h"
#include "tools/packgame/art.h"
#include "tools/packgame/manifest.h"

namespace packgame {

struct BakedFont {
  container::FontDesc desc;  // glyph rectangles relative to `image`; pageEntry is set by the packer
  Image image;
};

// Renders characters first to last at the font's size (points at 72 dots per inch, a point a pixel). False with a
// message when the face cannot be loaded.
bool BakeFont(const manifest::Font& font, const std::string& faceFolder, BakedFont* out, std::string* error);

}  // namespace packgame
