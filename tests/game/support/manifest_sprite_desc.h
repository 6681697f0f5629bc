// A sprite of the art manifest as the game data records it for a test that packs its own pages: the
// manifest's size and origin, its box the whole frame. The caller names it and adds its frames.
#pragma once
#include <string>
#include <utility>

#include "tools/container/game_data_desc.h"
#include "tools/packgame/manifest.h"

inline container::SpriteDesc WholeFrameSpriteDesc(const manifest::Sprite& s, std::string name) {
  container::SpriteDesc desc;
  desc.name = std::move(name);
  desc.width = s.width;
  desc.height = s.height;
  desc.bboxRight = s.width - 1;
  desc.bboxBottom = s.height - 1;
  desc.originX = s.originX;
  desc.originY = s.originY;
  return desc;
}
