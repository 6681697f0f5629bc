/*
 * Fills a sprite from its game-data entry and keeps its box, culling radius and collision masks.
 * LoadFromChunk resets the object through Clear, then reads one of several layouts depending on
 * the sprite's kind. Texture entries, stored masks and skeleton data are kept as pointers into the
 * container, so its memory must outlive the sprite's use of them. Stored masks stay packed until
 * UnpackMasks expands them; GetMask gives null before that.
 */
#include "sprite/sprite.h"

#include <cmath>

#include "gamedata/game_data.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_runtime.h"

// Every load starts from these values, so a reused object carries nothing over. The size starts at
// 1 by 1, not zero.
void CSprite::Clear() {
  bboxMode = 0;
  bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
  frameCount = 0;
  width = height = 1;
  originX = originY = 0;
  cullRadius = 0;
  precise = true;
  masksReady = false;
  transparent = true;
  smooth = false;
  preload = true;
  masks.clear();
  entries.clear();
  name = nullptr;
  index = 0;
  storedMaskCount = 0;
  storedMasks = nullptr;
  playbackSpeed = 30.0f;
  kind = SPRITE_KIND_BITMAP;
  dataDefinedVector = false;
  vectorData = 0;
  skeleton = SpriteSkeletonData();
  vector.reset();
  spine.reset();
  spineTried = false;
  runtime.reset();
}

bool CSprite::LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t spriteIndex) {
  Clear();
  // The fixed part is 60 bytes, so this one test covers the direct reads up to offset 56.
  if (!c.Has(entry, 60)) return GameData_Fail("SPRT: entry of sprite %u lies outside the container", spriteIndex);
  const uint8_t* e = c.At(entry);
  width = ReadI32At(e + 4);
  height = ReadI32At(e + 8);
  bboxLeft = ReadI32At(e + 12);
  // The entry stores left, right, bottom, top, which is not the order SetBoundingBox takes.
  bboxRight = ReadI32At(e + 16);
  bboxBottom = ReadI32At(e + 20);
  bboxTop = ReadI32At(e + 24);
  transparent = ReadU32At(e + 28) != 0;
  smooth = ReadU32At(e + 32) != 0;
  preload = ReadU32At(e + 36) != 0;
  bboxMode = ReadI32At(e + 40);
  precise = ReadU32At(e + 44) != 0;
  originX = ReadI32At(e + 48);
  originY = ReadI32At(e + 52);
  int32_t frames = ReadI32At(e + 56);
  uint64_t at = uint64_t(entry) + 60;
  // A frame count of -1 marks the longer layout, with the kind at offset 64 and its data from 68,
  // or from 72 in the new format, where the playback speed comes first. Otherwise the number is
  // the frame count and the frame list starts at 60.
  if (frames == -1) {
    int32_t spriteKind;
    if (!c.I32(uint64_t(entry) + 64, &spriteKind))
      return GameData_Fail("SPRT: versioned entry of sprite %u runs past the container", spriteIndex);
    kind = spriteKind;
    at = uint64_t(entry) + 68;
    if (g_GameData.newFormat) {
      if (!c.F32(at, &playbackSpeed)) return GameData_Fail("SPRT: sprite %u runs past the container", spriteIndex);
      at += 4;
    }
    if (kind == SPRITE_KIND_VECTOR) {
      dataDefinedVector = true;
      if (!c.Has(at, 4)) return GameData_Fail("SPRT: vector data of sprite %u runs past the container", spriteIndex);
      vectorData = static_cast<uint32_t>(at + 4);
      // Damaged vector data leaves the sprite without frames: it draws nothing.
      if (!LoadVector(c.At(vectorData), c.size - vectorData, originX, originY, true)) frameCount = 0;
      kind = SPRITE_KIND_VECTOR;
      return true;
    }
    if (kind == SPRITE_KIND_SKELETON) {
      if (!c.Has(at, 24)) return GameData_Fail("SPRT: skeleton of sprite %u runs past the container", spriteIndex);
      const uint8_t* s = c.At(at);
      uint64_t json = ReadU32At(s + 4), atlas = ReadU32At(s + 8), texture = ReadU32At(s + 12);
      // The lengths are held in 64 bits, so the sum of three 32-bit values cannot wrap before it
      // is tested.
      if (!c.Has(at + 24, json + atlas + texture))
        return GameData_Fail("SPRT: skeleton data of sprite %u runs past the container", spriteIndex);
      skeleton.jsonLength = static_cast<uint32_t>(json);
      skeleton.atlasLength = static_cast<uint32_t>(atlas);
      skeleton.textureLength = static_cast<uint32_t>(texture);
      skeleton.textureWidth = ReadI32At(s + 16);
      skeleton.textureHeight = ReadI32At(s + 20);
      skeleton.json = reinterpret_cast<const char*>(c.At(at + 24));
      skeleton.atlas = reinterpret_cast<const char*>(c.At(at + 24 + json));
      skeleton.texture = c.At(at + 24 + json + atlas);
      frameCount = SPRITE_SKELETON_FRAMES;
      return true;
    }
    if (kind != SPRITE_KIND_BITMAP) return GameData_Fail("SPRT: sprite %u has the unknown kind %d", spriteIndex, kind);
    // Replaces the -1 marker. Without the new format, a bitmap in the longer layout has no frame
    // list and goes straight to its mask count.
    frames = 0;
    if (g_GameData.newFormat) {
      if (!c.I32(at, &frames)) return GameData_Fail("SPRT: sprite %u runs past the container", spriteIndex);
      at += 4;
    }
  }
  // The extra 4 bytes cover the mask count behind the list: three frames need 16 bytes.
  if (frames < 0 || !c.Has(at, uint64_t(frames) * 4 + 4))
    return GameData_Fail("SPRT: %d frames of sprite %u run past the container", frames, spriteIndex);
  frameCount = frames;
  entries.assign(frames, nullptr);
  for (int32_t f = 0; f < frames; ++f) {
    uint32_t tpe = ReadU32At(c.At(at + 4 * uint64_t(f)));
    // Offset 0 means no picture for this frame; its entry stays null, so readers must allow for
    // that.
    if (tpe == 0) continue;
    if (!GameData_NoteTexturePageEntry(tpe, "SPRT")) return false;
    entries[f] = reinterpret_cast<TexturePageEntry*>(c.At(tpe));
  }
  at += uint64_t(frames) * 4;
  storedMaskCount = ReadI32At(c.At(at));
  at += 4;
  if (storedMaskCount < 0) return GameData_Fail("SPRT: negative mask count in sprite %u", spriteIndex);
  if (storedMaskCount > 0) {
    if (width <= 0 || height <= 0) return GameData_Fail("SPRT: masks of sprite %u without a size", spriteIndex);
    // Rows are padded to whole bytes: a 10 by 4 mask takes 2 bytes a row, 8 in total.
    uint64_t maskBytes = uint64_t(height) * ((uint64_t(width) + 7) / 8);
    if (!c.Has(at, maskBytes * uint64_t(storedMaskCount)))
      return GameData_Fail("SPRT: masks of sprite %u run past the container", spriteIndex);
    storedMasks = c.At(at);
  }
  ComputeCullingRadius();
  return true;
}

// Takes the distance from the origin to the farthest corner, rounded up. A 64 by 48 sprite with
// its origin at 0, 0 gives the square root of 4096 + 2304, so 80.
void CSprite::ComputeCullingRadius() {
  // Widened to 64 bits because a far negative origin could overflow a 32-bit subtraction.
  const float dxs[2] = {float(originX), float(int64_t(width) - originX)};
  const float dys[2] = {float(originY), float(int64_t(height) - originY)};
  int32_t radius = 0;
  for (float dx : dxs)
    for (float dy : dys) {
      float sum = dx * dx + dy * dy;
      double r = std::ceil(std::sqrt(double(sum)));
      // Converting a double beyond the range of int32_t is undefined, so large radii are capped
      // first.
      int32_t whole = r >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(r);
      if (whole > radius) radius = whole;
    }
  cullRadius = radius;
}

void CSprite::UnpackMasks() {
  // A collision-mask request for frames still in their file is made now, when first needed.
  if (!masksReady && runtime && runtime->masksPending) Sprite_BuildPendingMasks(this);
  // Tested again because the pending build above may have supplied the masks already.
  if (masksReady || !storedMasks || storedMaskCount <= 0) return;
  const size_t rowBytes = (size_t(width) + 7) / 8;
  masks.assign(storedMaskCount, std::vector<uint8_t>(size_t(width) * height, 0));
  const uint8_t* packed = storedMasks;
  for (int32_t m = 0; m < storedMaskCount; ++m) {
    uint8_t* out = masks[m].data();
    // Expands to one byte per pixel, the leftmost pixel in the highest bit. Pixel 9 of a row is in
    // byte 1, shifted right by 6.
    for (int32_t y = 0; y < height; ++y, packed += rowBytes)
      for (int32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = (packed[x >> 3] >> (7 - (x & 7))) & 1;
  }
  masksReady = true;
}

// The packed data is left alone, so stored masks can be unpacked again later.
void CSprite::FreeMasks() {
  if (!masksReady) return;
  masks.clear();
  masksReady = false;
}

const uint8_t* CSprite::GetMask(int32_t frame) const {
  if (!masksReady || masks.empty()) return nullptr;
  int32_t n = static_cast<int32_t>(masks.size());
  // Frames wrap in both directions. The remainder keeps the sign, so with four masks frame -1
  // gives -1 and becomes 3.
  int32_t i = frame % n;
  if (i < 0) i += n;
  return masks[i].data();
}

TexturePageEntry* CSprite::GetTexturePageEntry(int32_t frame) const {
  if (kind != SPRITE_KIND_BITMAP || entries.empty()) return nullptr;
  int32_t n = static_cast<int32_t>(entries.size());
  int32_t i = frame % n;
  if (i < 0) i += n;
  return entries[i];
}

void CSprite::SetBoundingBoxMode(int32_t mode) {
  // The unsigned cast turns negative modes into large numbers, so one comparison rejects both
  // ends.
  if (static_cast<uint32_t>(mode) > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeCullingRadius();
  // Mode 1, or a sprite without transparency, takes the full image. The edges are inclusive, so a
  // width of 32 gives a right edge of 31.
  if (mode == 1 || !transparent) {
    bboxLeft = bboxTop = 0;
    bboxRight = width - 1;
    bboxBottom = height - 1;
  }
}

void CSprite::SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Just mode 2 accepts a box from outside; in the others the call changes nothing.
  if (bboxMode != 2) return;
  bboxLeft = left;
  bboxTop = top;
  bboxRight = right;
  bboxBottom = bottom;
}
