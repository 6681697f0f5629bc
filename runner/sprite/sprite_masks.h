// Collision masks built on request from a sprite's frames, and the frames saved as one strip.
// A request whose box needs no pixels, for frames still in their file, waits for the first
// collision.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"

// Mask kinds of sprite_collision_mask.
constexpr int32_t MASK_KIND_PRECISE = 0, MASK_KIND_RECTANGLE = 1, MASK_KIND_ELLIPSE = 2, MASK_KIND_DIAMOND = 3;

// Sets the box by `bboxMode` (0 the pixels whose alpha is above `tolerance`, 1 the whole frame,
// 2 the given edges clamped to the frame) and builds one mask per frame (`separate`) or one for
// all frames, of the given kind inside the box. Frames read back from texture pages when the
// sprite has no bitmaps of its own; without any bitmap only the box changes.
void Sprite_BuildCollisionMasks(CSprite* sprite, bool separate, int32_t bboxMode, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, int32_t kind, int32_t tolerance);

// Builds the masks a sprite_collision_mask call left waiting (frames still in their file); nothing
// when none wait.
void Sprite_BuildPendingMasks(CSprite* sprite);

// Every frame side by side on opaque black, written as a PNG in the save area. Nothing is
// written (after "sprite_save_strip() failed - Missing bitmap data") when a frame has no bitmap
// of its own; false then and on a failed write.
bool Sprite_SaveStrip(const CSprite& sprite, const char* name);
