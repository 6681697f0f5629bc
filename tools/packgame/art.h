// The game's art, drawn by recipe with Cairo at each sprite's exact size and frame count.
// A cargo crate's lid swings up over its frames above a base that shows the empty hold; the
// airlock's entrance marker is a white ring round chevrons, drawn large since the game shows it at
// a quarter of its size. The end of a character's name box is a black wedge hung from its origin.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packgame/manifest.h"

namespace packgame {

// One drawn frame: width x height RGBA pixels, straight (not premultiplied) alpha.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Draws frame `frame` of the sprite by its recipe. The same sprite and frame always give the
// same pixels.
Image DrawSpriteFrame(const manifest::Sprite& sprite, int32_t frame);

// The text a control icon carries: for `sKeyControls` the key of each frame the key table names
// ("Space", "Tab", "Ctrl", the arrows, the letters and digits) and the question sign for every
// other frame; for `sXboxControls` the pad's button; "" for `sMouseControls`, whose frames are
// pictures of the mouse.
std::string ControlIconLabel(const std::string& sprite, int32_t frame);

// Frees the caches Cairo's text drawing leaves behind (fonts, patterns); drawing may start again
// afterwards.
void ReleaseDrawingCaches();

}  // namespace packgame
