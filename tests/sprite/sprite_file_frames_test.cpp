// Sprites loaded from PNG files with their alpha keep their frames in the file: each frame's
// texture is made from its band of the file when first used, the bitmaps are decoded when asked
// for, and a collision-mask request that needs no pixels for its box waits for the first
// collision. What a caller sees is the same as with frames decoded at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "sprite/sprite_collision.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_table.h"
#include "support/image_encode.h"
#include "sprite_file_fixture.h"
#include "support/io_fixture.h"

namespace sprite_file_frames_test {

// 4 x 3, clear but for an opaque 2 x 1 bar at (1, 1).
std::vector<uint32_t> Bar() {
  std::vector<uint32_t> px(12, 0x00FFFFFFu);
  px[5] = px[6] = 0xFF00FF00u;
  return px;
}

class FileFrames : public SpriteFileFixture {
 protected:
  int LoadIndex(const char* name, int frames) {
    return SpriteTable_AddFromFile(SpriteLoad_Short(name, frames, false, false, 0, 0));
  }
  CSprite* Load(const char* name, int frames) {
    const int index = LoadIndex(name, frames);
    return index < 0 ? nullptr : SpriteTable_Get(index);
  }
  // The device texture's texels, width × height words.
  std::vector<uint32_t> Texels(const CTexture* t) {
    std::vector<uint32_t> out(size_t(t->Width()) * t->Height());
    EXPECT_TRUE(device_.ReadPixels(t->texture, 0, 0, t->Width(), t->Height(), out.data(), t->Width() * 4));
    return out;
  }
};

TEST_F(FileFrames, EachFrameBecomesATextureOfItsBandWhenFirstUsed) {
  Write(Save("strip.png"), TestPng_Rgba(TestTagged(100, 20), 100, 20));
  device_.ClearCalls();
  CSprite* s = Load("strip.png", 3);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->runtime);
  EXPECT_TRUE(s->runtime->Pending());
  EXPECT_EQ(device_.Count("CreateTexture"), 0);  // a run without a window preloads nothing

  const TexturePageEntry* e = s->GetTexturePageEntry(1);
  ASSERT_TRUE(e);
  CTexture* t = GR_Texture_Get(e->texture);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->texture, nullptr);
  // The record has the size a texture made at once from the frame would have.
  EXPECT_EQ(t->Width(), 64);
  EXPECT_EQ(t->Height(), 32);
  EXPECT_EQ(GR_Texture_GetWidthFraction(e->texture), 33.0f / 64.0f);

  GR_D3D_SetTexture(0, t);
  ASSERT_TRUE(t->texture);
  EXPECT_EQ(device_.Count("CreateTexture"), 1);
  const std::vector<uint32_t> texels = Texels(t);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // The frame at the top-left, the rest clear.
      const uint32_t expected = x < 33 && y < 20 ? TestTag(33 + x, y) : 0u;
      ASSERT_EQ(texels[size_t(y) * 64 + x], expected) << x << ", " << y;
    }
  // Binding it again makes nothing new, and reading the texture back gives the frame's band.
  GR_D3D_SetTexture(0, t);
  EXPECT_EQ(device_.Count("CreateTexture"), 1);
  int w = 0, h = 0;
  const uint32_t* pixels = nullptr;
  ASSERT_TRUE(GR_Texture_GetPixels(e->texture, &w, &h, &pixels));
  ASSERT_EQ(w, 33);
  ASSERT_EQ(h, 20);
  EXPECT_EQ(pixels[0], TestTag(33, 0));
  EXPECT_EQ(pixels[size_t(19) * 33 + 32], TestTag(65, 19));
  // Drawing never decoded the frames for the sprite itself.
  EXPECT_TRUE(s->runtime->Pending());
}

TEST_F(FileFrames, BitmapsAreDecodedWhenAskedForAndTexturesStayWhole) {
  Write(Save("strip.png"), TestPng_Rgba(TestTagged(10, 4), 10, 4));
  CSprite* s = Load("strip.png", 2);
  ASSERT_TRUE(s);
  const int slot = s->GetTexturePageEntry(1)->texture;
  const CBitmap32* b = Sprite_FrameBitmap(*s, 1);
  ASSERT_TRUE(b);
  EXPECT_FALSE(s->runtime->Pending());
  EXPECT_EQ(b->At(0, 0), TestTag(5, 0));
  EXPECT_EQ(b->At(4, 3), TestTag(9, 3));
  // The textures made from the file still draw the same frame.
  CTexture* t = GR_Texture_Get(slot);
  ASSERT_TRUE(t);
  GR_D3D_SetTexture(0, t);
  EXPECT_EQ(Texels(t)[size_t(3) * t->Width() + 4], TestTag(9, 3));
}

TEST_F(FileFrames, ChangedFramesDrawFromTheirBitmapsAndTheFileGoes) {
  Write(Save("strip.png"), TestPng_Rgba(TestTagged(4, 2), 4, 2));
  const int index = LoadIndex("strip.png", 2);
  ASSERT_GE(index, 0);
  const int greyIndex = Sprite_CreateEmpty();
  const std::vector<uint32_t> grey(4, 0xFF404040u);  // alpha 0x40 from the mean of its colour
  Sprite_CreateFromBitmap(SpriteTable_Get(greyIndex), *BitmapLoader(grey.data(), 2, 2).GetFrame(0), false, false,
                          false, true, 0, 0, true);
  CSprite* s = SpriteTable_Get(index);
  EXPECT_FALSE(s->runtime->Image().empty());
  Sprite_SetAlphaFromSprite(s, *SpriteTable_Get(greyIndex));
  EXPECT_TRUE(s->runtime->Image().empty());
  CTexture* t = GR_Texture_Get(s->GetTexturePageEntry(1)->texture);
  ASSERT_TRUE(t);
  GR_D3D_SetTexture(0, t);
  EXPECT_EQ(Texels(t)[size_t(1) * t->Width() + 1], (TestTag(3, 1) & 0x00FFFFFFu) | 0x40000000u);
}

TEST_F(FileFrames, ADamagedFileStillFailsToLoad) {
  Bytes png = TestPng_Rgba(TestTagged(16, 16), 16, 16);
  // A byte of the image data changed: its chunk's checksum no longer holds.
  const std::string text(png.begin(), png.end());
  const size_t data = text.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  png[data + 6] ^= 0x5A;
  Write(Save("damaged.png"), png);
  EXPECT_EQ(LoadIndex("damaged.png", 1), -1);
  // Cut short before its end chunk.
  Bytes cut = TestPng_Rgba(TestTagged(16, 16), 16, 16);
  cut.resize(cut.size() - 12);
  Write(Save("cut.png"), cut);
  EXPECT_EQ(LoadIndex("cut.png", 1), -1);
}

TEST_F(FileFrames, APreciseMaskOfTheWholeFrameWaitsForTheFirstCollision) {
  Write(Save("bar.png"), TestPng_Rgba(Bar(), 4, 3));
  CSprite* s = Load("bar.png", 1);
  ASSERT_TRUE(s);
  Sprite_BuildCollisionMasks(s, false, 1, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  EXPECT_EQ((std::vector<int>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}), (std::vector<int>{0, 0, 3, 2}));
  EXPECT_FALSE(s->masksReady);
  EXPECT_TRUE(s->runtime->Pending());

  const SpritePlacement at{0, 10, 10, 1.0f, 1.0f, 0.0f};
  EXPECT_TRUE(Sprite_CollisionPoint(s, at, 11, 11));
  EXPECT_FALSE(Sprite_CollisionPoint(s, at, 10, 10));
  ASSERT_TRUE(s->masksReady);
  const uint8_t* mask = s->GetMask(0);
  ASSERT_TRUE(mask);
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));

  // A box of the opaque pixels needs them at once: the mask is made there and then.
  CSprite* automatic = Load("bar.png", 1);
  ASSERT_TRUE(automatic);
  Sprite_BuildCollisionMasks(automatic, false, 0, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  EXPECT_TRUE(automatic->masksReady);
  EXPECT_EQ((std::vector<int>{automatic->bboxLeft, automatic->bboxTop, automatic->bboxRight, automatic->bboxBottom}),
            (std::vector<int>{1, 1, 2, 1}));
}

TEST_F(FileFrames, AWaitingMaskIsMadeFromTheFramesAsTheyWereWhenAsked) {
  Write(Save("bar.png"), TestPng_Rgba(Bar(), 4, 3));
  const int index = LoadIndex("bar.png", 1);
  ASSERT_GE(index, 0);
  Sprite_BuildCollisionMasks(SpriteTable_Get(index), false, 1, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  // Black gives every pixel alpha 0; the mask asked for before still sees the bar.
  const int blackIndex = Sprite_CreateEmpty();
  const std::vector<uint32_t> px(12, 0xFF000000u);
  Sprite_CreateFromBitmap(SpriteTable_Get(blackIndex), *BitmapLoader(px.data(), 4, 3).GetFrame(0), false, false,
                          false, true, 0, 0, true);
  CSprite* s = SpriteTable_Get(index);
  Sprite_SetAlphaFromSprite(s, *SpriteTable_Get(blackIndex));
  EXPECT_EQ(Sprite_FrameBitmap(*s, 0)->At(1, 1) >> 24, 0u);
  const SpritePlacement at{0, 0, 0, 1.0f, 1.0f, 0.0f};
  EXPECT_TRUE(Sprite_CollisionPoint(s, at, 1, 1));
  EXPECT_FALSE(Sprite_CollisionPoint(s, at, 0, 0));

  // Frames rebuilt after the request make their own masks, as they would have replaced the
  // ones made at once: this sprite keeps its alpha, so it has none and is solid in its frame.
  CSprite* grown = Load("bar.png", 1);
  ASSERT_TRUE(grown);
  Sprite_BuildCollisionMasks(grown, false, 1, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  ASSERT_TRUE(Sprite_AddFrameFromBitmap(grown, *BitmapLoader(px.data(), 4, 3).GetFrame(0), false, false, true));
  EXPECT_TRUE(Sprite_CollisionPoint(grown, at, 0, 0));
  EXPECT_FALSE(grown->masksReady);
}

TEST_F(FileFrames, ADuplicateKeepsTheFileAndOwnsItsTextures) {
  Write(Save("dup.png"), TestPng_Rgba(TestTagged(6, 2), 6, 2));
  const int index = LoadIndex("dup.png", 2);
  ASSERT_GE(index, 0);
  const int copy = SpriteTable_Duplicate(index);
  ASSERT_GE(copy, 0);
  CSprite* d = SpriteTable_Get(copy);
  ASSERT_TRUE(d->runtime);
  EXPECT_TRUE(d->runtime->Pending());
  EXPECT_EQ(d->frameCount, 2);
  EXPECT_EQ(d->width, 3);
  // The original goes with its file and textures; the copy still draws and decodes its own.
  ASSERT_TRUE(SpriteTable_Delete(index));
  CTexture* t = GR_Texture_Get(d->GetTexturePageEntry(1)->texture);
  ASSERT_TRUE(t);
  GR_D3D_SetTexture(0, t);
  EXPECT_EQ(Texels(t)[size_t(1) * t->Width() + 2], TestTag(5, 1));
  EXPECT_EQ(Sprite_FrameBitmap(*d, 1)->At(0, 1), TestTag(3, 1));
}

}  // namespace sprite_file_frames_test
