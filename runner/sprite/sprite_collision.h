// Per-pixel collision of sprite frames placed in the room with a position, scale and angle.
// The instance layer compares bounding boxes first and calls these only when both the caller
// and the sprite ask for precision.
#pragma once
#include <cstdint>

class CSprite;

// A frame placed in the room: rounded position, scales and angle (degrees, counter-clockwise).
struct SpritePlacement {
  int32_t frame;
  int32_t x, y;
  float xscale, yscale, angle;
};

// Inclusive integer rectangle (an instance's bounding box or a query's rectangle).
struct SpriteRect {
  int32_t left, top, right, bottom;
};

// True when some pixel of the two boxes' intersection is solid in both placed frames. A sprite
// without masks ready is solid everywhere in its frame.
bool Sprite_PreciseCollision(CSprite* sprite1, const SpritePlacement& p1, const SpriteRect& box1, CSprite* sprite2,
                             const SpritePlacement& p2, const SpriteRect& box2);
// True when the pixel at (px, py) is solid.
bool Sprite_CollisionPoint(CSprite* sprite, const SpritePlacement& p, int32_t px, int32_t py);
// True when a pixel of box ∩ rect is solid.
bool Sprite_CollisionRectangle(CSprite* sprite, const SpritePlacement& p, const SpriteRect& box,
                               const SpriteRect& rect);
// True when a pixel of box ∩ rect inside the ellipse inscribed in rect is solid.
bool Sprite_CollisionEllipse(CSprite* sprite, const SpritePlacement& p, const SpriteRect& box,
                             const SpriteRect& rect);
// True when a pixel of the segment inside the box is solid.
bool Sprite_CollisionLine(CSprite* sprite, const SpritePlacement& p, const SpriteRect& box, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2);
// The room pixel (px, py) carried into the placed frame (truncated): -1 outside the frame, else 1 when solid
// (or the sprite has no masks ready) and 0 when empty. -1 for a sprite without frames.
int Sprite_SampleRoomPixel(CSprite* sprite, const SpritePlacement& p, int32_t px, int32_t py);
