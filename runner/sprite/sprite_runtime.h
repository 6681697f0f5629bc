// Sprites made and changed while the game runs: loaded from image files, made from grabbed
// bitmaps, copied, merged, given alpha from another sprite and saved. Their frames are 32-bit
// bitmaps the sprite owns; after every change the sprite makes its textures, its own
// texture-page entries, its bounding box and its masks again, in that order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/texture_page_entry.h"
#include "graphics/bitmap.h"
#include "sprite/sprite.h"

// What the sprite owns once it has frames of its own.
struct SpriteRuntimeFrames {
  SpriteRuntimeFrames() = default;
  SpriteRuntimeFrames(const SpriteRuntimeFrames&) = delete;
  SpriteRuntimeFrames& operator=(const SpriteRuntimeFrames&) = delete;
  ~SpriteRuntimeFrames();
  void FreeTextures();

  std::vector<CBitmap32> bitmaps;            // one per frame, all width × height
  std::vector<int> textures;                 // texture slot per frame, -1 for none
  std::vector<TexturePageEntry> ownEntries;  // what `CSprite::entries` points at when owned
  bool ownsEntries = false;
};

// The request of sprite_add and sprite_replace.
struct SpriteLoadRecord {
  std::string path;
  int32_t frames = 1;
  bool precise = false, removeBackground = false, smooth = false, preload = false;
  int32_t originX = 0, originY = 0;
  bool keepAlpha = true;  // true when no background removal was asked for
};

// The six-argument form (file, n, removeback, smooth, x origin, y origin) and the eight-argument
// form (file, n, precise, transparent, smooth, preload, x origin, y origin).
SpriteLoadRecord SpriteLoad_Short(const char* path, int32_t frames, bool removeBackground, bool smooth, int32_t originX,
                                  int32_t originY);
SpriteLoadRecord SpriteLoad_Long(const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                                 bool preload, int32_t originX, int32_t originY);

// The file from the save area when it is there, else from the program's folder; decoded and cut
// as a horizontal strip. False (the sprite left cleared) when missing or not decodable.
bool Sprite_LoadFromFile(CSprite* sprite, const SpriteLoadRecord& record);
// The image is cut into `frames` strips (1 when below 1) of width / frames pixels.
bool Sprite_LoadFromPixels(CSprite* sprite, const uint32_t* pixels, int32_t width, int32_t height,
                           const SpriteLoadRecord& record);
void Sprite_LoadStrip(CSprite* sprite, const IBitmapLoader& loader, bool removeBackground, bool smooth, int32_t frames,
                      bool keepAlpha);
// One frame of the bitmap's size (sprite_create_from_screen and _from_surface).
void Sprite_CreateFromBitmap(CSprite* sprite, const TBitmap& bitmap, bool precise, bool removeBackground, bool smooth,
                             bool preload, int32_t originX, int32_t originY, bool keepAlpha);
// The bitmap, resized to the sprite, becomes the last frame (sprite_add_from_screen and
// _from_surface). False for a sprite whose frames come from the game data.
bool Sprite_AddFrameFromBitmap(CSprite* sprite, const TBitmap& bitmap, bool removeBackground, bool smooth,
                               bool keepAlpha);
// Appends copies of the other's frames resized to this sprite; reports the run-time error of
// the side without frame bitmaps.
void Sprite_Merge(CSprite* sprite, const CSprite& other);
void Sprite_SetAlphaFromSprite(CSprite* sprite, const CSprite& other);
// Copies the other sprite (sprite_assign, sprite_duplicate); game-data entries are shared.
void Sprite_Assign(CSprite* sprite, const CSprite& other);
// Frame bitmaps of the sprite's own, read back from its texture pages (full bounding size,
// transparent margins). False for a vector or skeleton sprite or when a read-back fails.
bool Sprite_ExtractFrameBitmaps(CSprite* sprite);
// The frame as a 32-bit bitmap (red, green, blue, alpha bytes), or null.
std::unique_ptr<TBitmap> Sprite_GetFrameBitmap(const CSprite& sprite, int32_t frame);
// The frame's bitmap when the sprite has its own frames, else null.
const CBitmap32* Sprite_FrameBitmap(const CSprite& sprite, int32_t frame);
// Writes frame `frame` as a PNG in the save area; false (after "sprite_save() failed - no
// bitmap data available") when there is no bitmap for it.
bool Sprite_SaveFrame(const CSprite& sprite, int32_t frame, const char* name);
// Makes textures, entries, the bounding box and the masks again from the frame bitmaps.
void Sprite_Rebuild(CSprite* sprite);
void Sprite_ComputeBoundingBox(CSprite* sprite);
void Sprite_BuildMasks(CSprite* sprite);

// Through the sprite table: a new sprite loaded from a file, its index or -1 (the index is
// forgotten on failure); a replacement in place; a duplicate's index or -1.
int SpriteTable_AddFromFile(const SpriteLoadRecord& record);
bool SpriteTable_ReplaceFromFile(int index, const SpriteLoadRecord& record);
int SpriteTable_Duplicate(int index);
