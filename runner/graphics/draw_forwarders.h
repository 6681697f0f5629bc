// Bodies compiled game code calls directly to draw sprites and set the text state; they
// forward to the sprite and font layers (draw_assets.h).
#pragma once
#include <cstdint>

class CInstance;

// Draws the instance's sprite frame floor(image_index) with its transform and blend.
void F_DrawSelf(CInstance* instance);
// A negative subimage becomes the instance's image index truncated toward zero.
void F_DrawSprite(CInstance* instance, int sprite, int subimage, float x, float y);
void F_DrawSpriteExt(CInstance* instance, int sprite, int subimage, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
void F_DrawSetFont(int font);
void F_DrawSetHalign(int align);
void F_DrawSetValign(int align);
// True when the sprite layer knows the sprite; else reports "Trying to draw non-existing sprite.".
bool Sprite_CheckDrawable(int sprite);
