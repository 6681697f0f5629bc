// Sprite frames as textured quads: frame wrapping, view culling by the culling radius and the
// choice of texture-page primitive for each drawing form. The sprite table's sprites reach
// drawing through `g_DrawAssets`, installed by SpriteDraw_InstallHooks.
#pragma once
#include <cstdint>

class CSprite;

// The frame wrapped into 0..count-1 (a negative remainder adds the count); -1 without frames.
int32_t Sprite_WrapFrame(int32_t frame, int32_t count);

// True when a point with reach rx, ry lies within the current view bounds (recomputed when stale).
// A miss still counts as visible while a version-2 game applies a camera that is not 2D.
bool Sprite_InView(float x, float y, double rx, double ry);

// Fills the sprite members of g_DrawAssets with the sprite table's bodies; other members stay.
void SpriteDraw_InstallHooks();
