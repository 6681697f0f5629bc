// What drawing needs from the sprite, background and font layers. Those layers install
// their bodies here when they start; a null member draws nothing and finds nothing.
#pragma once
#include <cstdint>

// Reaches sprite, background and font code through one global table of function pointers,
// g_DrawAssets. A caller tests the pointer it needs for null and then calls through it. Instance
// data comes out through instanceFields into a plain struct, so drawing code needs no definition
// of CInstance. Sprites, backgrounds and fonts are named by int, and texture page entries pass
// only as pointers to a type declared here without its members.
struct TexturePageEntry;
class CInstance;

// The fields of an instance that drawing reads.
struct InstanceDrawFields {
  // Stays -1 until the instanceFields hook writes a sprite. F_DrawSelf puts the value through
  // Sprite_CheckDrawable before drawing.
  int sprite = -1;
  // imageIndex keeps its fraction, and callers round it differently: F_DrawSelf takes the floor,
  // while sprite calls with a negative subimage cut toward zero. For -0.5 that gives frame -1 in
  // the first case and frame 0 in the second.
  float imageIndex = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
  // Full red, green and blue with an empty top byte; opacity travels separately in alpha.
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
};

constexpr int SPRITE_DRAW_KIND_BITMAP = 0, SPRITE_DRAW_KIND_VECTOR = 1, SPRITE_DRAW_KIND_SKELETON = 2;

struct DrawAssetHooks {
  // Sprites: frames wrap into the frame count; angles in degrees.
  bool (*spriteExists)(int sprite) = nullptr;
  int (*spriteKind)(int sprite) = nullptr;
  TexturePageEntry* (*spriteEntry)(int sprite, int frame) = nullptr;
  // Takes no scale, angle, colour or alpha. F_DrawSprite tests and calls this pointer, while
  // F_DrawSelf and F_DrawSpriteExt use spriteDraw, so a layer must install both to serve all
  // three.
  void (*spriteDrawSimple)(int sprite, int frame, float x, float y) = nullptr;
  void (*spriteDraw)(int sprite, int frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) = nullptr;
  void (*spriteDrawStretched)(int sprite, int frame, float x, float y, float width, float height, uint32_t colour,
                              float alpha) = nullptr;
  void (*spriteDrawPart)(int sprite, int frame, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha) = nullptr;
  void (*spriteDrawGeneral)(int sprite, int frame, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) = nullptr;
  void (*spriteDrawTiled)(int sprite, int frame, float x, float y, float xscale, float yscale, bool across,
                          bool down, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          uint32_t colour, float alpha) = nullptr;
  // The compiler treats the array parameter as a plain pointer and does not enforce its length, so
  // callers must pass eight floats.
  void (*spriteDrawPos)(int sprite, int frame, const float corners[8], uint32_t colour, float alpha) = nullptr;
  // The calling instance's drawing fields; false without an instance layer or instance.
  bool (*instanceFields)(CInstance* instance, InstanceDrawFields* out) = nullptr;
  // Set around the default drawing of an instance (skeleton sprites draw its pose).
  void (*setInstanceBeingDrawn)(void* instance) = nullptr;

  // Backgrounds.
  bool (*backgroundExists)(int background) = nullptr;
  TexturePageEntry* (*backgroundEntry)(int background) = nullptr;
  void (*backgroundDraw)(int background, float x, float y) = nullptr;
  void (*backgroundDrawExt)(int background, float x, float y, float xscale, float yscale, float angle,
                            uint32_t colour, float alpha) = nullptr;
  void (*backgroundDrawStretched)(int background, float x, float y, float width, float height, uint32_t colour,
                                  float alpha) = nullptr;
  void (*backgroundDrawPart)(int background, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, uint32_t colour, float alpha) = nullptr;
  void (*backgroundDrawGeneral)(int background, float left, float top, float width, float height, float x, float y,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) = nullptr;
  void (*backgroundDrawTiled)(int background, float x, float y, float xscale, float yscale, bool across, bool down,
                              float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                              float alpha) = nullptr;

  // Fonts and text; separation and width -1: the default separation and no wrapping.
  bool (*fontExists)(int font) = nullptr;
  TexturePageEntry* (*fontEntry)(int font) = nullptr;
  // F_DrawSetFont, F_DrawSetHalign and F_DrawSetValign forward to these three and do nothing while
  // the pointer is null.
  void (*setFont)(int font) = nullptr;
  void (*setHAlign)(int align) = nullptr;
  void (*setVAlign)(int align) = nullptr;
  float (*textWidth)(const char* text, float separation, float width) = nullptr;
  float (*textHeight)(const char* text, float separation, float width) = nullptr;
  void (*textDraw)(float x, float y, const char* text, float separation, float width) = nullptr;
  void (*textDrawTransformed)(float x, float y, const char* text, float separation, float width, float xscale,
                              float yscale, float angle) = nullptr;
  void (*textDrawColour)(float x, float y, const char* text, float separation, float width, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha) = nullptr;
  void (*textDrawTransformedColour)(float x, float y, const char* text, float separation, float width, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha) = nullptr;
};
// One table for the whole program. Pointers must be in place before the first draw that relies on
// them, since a draw that finds null is skipped, not kept for later.
extern DrawAssetHooks g_DrawAssets;
