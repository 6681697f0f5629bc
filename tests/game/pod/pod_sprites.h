// The plain sprites the pod's collision and drawing read, at their manifest sizes and origins with
// a rectangle mask (the test world's sprite table holds them empty otherwise).
#pragma once
#include <cstdint>
#include <vector>

#include "game/generated/resources.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

// The fields a fill changes, as the sprite table held them before the first fill.
struct SavedSpriteShape {
  int32_t index;
  int32_t frameCount, width, height, originX, originY, bboxLeft, bboxTop, bboxRight, bboxBottom;
  bool precise;
};

inline std::vector<SavedSpriteShape>& FilledSpriteShapes() {
  static std::vector<SavedSpriteShape> saved;
  return saved;
}

inline void FillRectSprite(int32_t index, int32_t width, int32_t height, int32_t originX, int32_t originY) {
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  std::vector<SavedSpriteShape>& saved = FilledSpriteShapes();
  bool known = false;
  for (const SavedSpriteShape& e : saved) known = known || e.index == index;
  if (!known)
    saved.push_back({index, s->frameCount, s->width, s->height, s->originX, s->originY, s->bboxLeft, s->bboxTop,
                     s->bboxRight, s->bboxBottom, s->precise});
  s->frameCount = 1;
  s->width = width, s->height = height, s->originX = originX, s->originY = originY;
  s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = width - 1, s->bboxBottom = height - 1;
  s->precise = false;
}

// Puts back what the fills changed: the sprite table outlives a test, and the tests that run after
// these in the same process read the sprites as the test world holds them.
inline void RestoreFilledSprites() {
  for (const SavedSpriteShape& e : FilledSpriteShapes()) {
    CSprite* s = SpriteTable_Get(e.index);
    if (!s) continue;
    s->frameCount = e.frameCount;
    s->width = e.width, s->height = e.height, s->originX = e.originX, s->originY = e.originY;
    s->bboxLeft = e.bboxLeft, s->bboxTop = e.bboxTop, s->bboxRight = e.bboxRight, s->bboxBottom = e.bboxBottom;
    s->precise = e.precise;
  }
  FilledSpriteShapes().clear();
}

inline void FillPodSprites() {
  using namespace game;
  FillRectSprite(sModuleBackground, 64, 64, 32, 32);
  FillRectSprite(sRangeRing, 512, 512, 256, 256);
  FillRectSprite(sGunAim, 798, 2, 0, 1);
  FillRectSprite(sHeatCircle, 128, 128, 64, 64);
  FillRectSprite(sCursorThrustSmall, 32, 32, 16, 16);
  FillRectSprite(sBlueThrust, 128, 16, 64, 8);
}
