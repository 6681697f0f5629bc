// Sprites made and changed while the game runs: loaded from image files, made from grabbed
// bitmaps, copied, merged, given alpha from another sprite and saved. Their frames are 32-bit
// bitmaps the sprite owns; after every change the sprite makes its textures, its own
// texture-page entries, its bounding box and its masks again, in that order.
// A PNG loaded with its alpha is checked whole and kept as its file, each frame's texture made from
// its band of the file when first bound and the bitmaps decoded only when something reads them, so
// art that is loaded but not yet drawn costs its file size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/texture_page_entry.h"
#include "graphics/bitmap.h"
#include "sprite/sprite.h"

// A sprite_collision_mask request kept until a collision first reads the masks, for frames
// still in their image file: the box did not depend on their pixels.
struct SpriteMaskRequest {
  bool separate = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t kind = 0, tolerance = 0;
};

// What the sprite owns once it has frames of its own. Frames loaded from a PNG file with their
// alpha stay in the file until something needs their pixels: the file is a small fraction of
// the decoded frames, and most of a game's art is only ever drawn, which decodes it straight to
// the device.
struct SpriteRuntimeFrames {
  SpriteRuntimeFrames() = default;
  SpriteRuntimeFrames(const SpriteRuntimeFrames&) = delete;
  SpriteRuntimeFrames& operator=(const SpriteRuntimeFrames&) = delete;
  ~SpriteRuntimeFrames();
  void FreeTextures();

  // Whether there are frames of its own, decoded or not.
  bool HasFrames() const { return !bitmaps_.empty() || pendingFrames_ > 0; }
  int32_t FrameCount() const;
  // The size of the first frame; 0 without frames.
  int32_t FrameWidth() const;
  int32_t FrameHeight() const;
  // Whether the frames are still only in their image file.
  bool Pending() const { return pendingFrames_ > 0; }
  // The frame bitmaps, one per frame, all width × height; frames still in their file are decoded
  // first (an image that no longer decodes gives clear frames and a line on the main console).
  std::vector<CBitmap32>& Bitmaps();
  // Frames to cut from a PNG file already checked whole: `count` strips `width` wide.
  void SetPending(std::vector<uint8_t> image, int32_t count, int32_t width, int32_t height);
  // The same frames as `other`, still in their file when they are there.
  void CopyFramesFrom(SpriteRuntimeFrames& other);
  // The image file of frames loaded from one (kept while textures made from it live).
  const std::vector<uint8_t>& Image() const { return image_; }
  // Forgets the image file once no texture reads it and the bitmaps hold the frames.
  void DropImage();

  std::vector<int> textures;                 // texture slot per frame, -1 for none
  std::vector<TexturePageEntry> ownEntries;  // what `CSprite::entries` points at when owned
  bool ownsEntries = false;
  bool masksPending = false;                 // `maskRequest` waits for the first collision
  SpriteMaskRequest maskRequest;

 private:
  std::vector<CBitmap32> bitmaps_;
  std::vector<uint8_t> image_;
  int32_t pendingFrames_ = 0, pendingWidth_ = 0, pendingHeight_ = 0;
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
