// The plain sprites the pod's collision and drawing read, at their manifest sizes and origins with
// a rectangle mask (the test world's sprite table holds them empty otherwise).
#pragma once
#include <cstdint>

#include "game/generated/resources.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

inline void FillRectSprite(int32_t index, int32_t width, int32_t height, int32_t originX, int32_t originY) {
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  s->frameCount = 1;
  s->width = width, s->height = height, s->originX = originX, s->originY = originY;
  s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = width - 1, s->bboxBottom = height - 1;
  s->precise = false;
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
