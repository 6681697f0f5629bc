// Sprites made at run time: image files cut into strips from the save area or the program's
// folder, frames added, merged, given alpha and copied, saved, with their bounding boxes and
// precise masks, on a recording device.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/image_decode.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_table.h"
#include "support/image_encode.h"
#include "support/record_fields.h"
#include "sprite_file_fixture.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"

namespace sprite_runtime_test {

// Drives the run-time sprite functions from image file or bitmap to finished sprite and checks
// what each leaves behind: frame bitmaps, texture-page entries, textures, masks and boxes. File
// tests write an encoded picture into the save area or the program's folder first, then load it by
// name through the sprite table. Pictures made by TestTagged carry their own coordinates in every
// pixel, so a frame's pixel tells which source column and row it came from. Bitmap tests start
// from an empty sprite in the table and fill it with one-colour pictures. This fixture turns a
// failed load, a negative index, into a null pointer.
class RuntimeSprites : public SpriteFileFixture {
 protected:
  CSprite* Load(const SpriteLoadRecord& r) {
    const int index = SpriteTable_AddFromFile(r);
    return index < 0 ? nullptr : SpriteTable_Get(index);
  }
};

TEST_F(RuntimeSprites, StripIsCutIntoEqualFramesAndTheRemainderDropped) {
  Write(Save("strip.png"), TestPng_Rgba(TestTagged(100, 20), 100, 20));
  CSprite* s = Load(SpriteLoad_Short("strip.png", 3, false, false, 5, 6));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->frameCount, 3);
  // 100 / 3 is 33 in whole numbers, so the frames cover columns 0 to 98 and column 99 belongs to
  // none.
  EXPECT_EQ(s->width, 33);
  EXPECT_EQ(s->height, 20);
  EXPECT_EQ(s->originX, 5);
  EXPECT_EQ(s->originY, 6);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const CBitmap32* b = Sprite_FrameBitmap(*s, f);
    ASSERT_TRUE(b);
    // Opposite corners pin down the cut: frame 2 must run from source column 66 to column 98, over
    // all 20 rows.
    EXPECT_EQ(b->At(0, 0), TestTag(33 * f, 0));
    EXPECT_EQ(b->At(32, 19), TestTag(33 * f + 32, 19));
    // Every frame has its own texture and an entry of the frame's size pointing at it.
    const TexturePageEntry* e = s->GetTexturePageEntry(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sourceWidth, 33);
    EXPECT_EQ(e->boundHeight, 20);
    // The frame fills its texture: nothing is cut from its edges and it is drawn from its corner.
    EXPECT_EQ(0, e->sourceX);
    EXPECT_EQ(0, e->sourceY);
    EXPECT_EQ(0, e->targetX);
    EXPECT_EQ(0, e->targetY);
    EXPECT_EQ(33, e->targetWidth);
    EXPECT_EQ(33, e->boundWidth);
    EXPECT_EQ(20, e->sourceHeight);
    EXPECT_EQ(20, e->targetHeight);
    EXPECT_TRUE(GR_Texture_Exists(e->texture));
  }
  // Frames sharing one texture would pass the size checks above, so the slots themselves are
  // compared.
  EXPECT_NE(s->GetTexturePageEntry(0)->texture, s->GetTexturePageEntry(1)->texture);
  // Valid frames are 0 to 2; asking for the one just past the end gives null, not the last frame
  // again.
  EXPECT_EQ(Sprite_FrameBitmap(*s, 3), nullptr);
}

TEST_F(RuntimeSprites, FrameCountBelowOneGivesOneFrameOfTheWholeImage) {
  Write(Save("whole.png"), TestPng_Rgba(TestTagged(7, 3), 7, 3));
  // Zero would divide the width by nothing and -4 would give a negative width, so both have to
  // count as one frame, 7 pixels wide.
  for (int n : {0, -4}) {
    SCOPED_TRACE(n);
    CSprite* s = Load(SpriteLoad_Short("whole.png", n, false, false, 0, 0));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 7);
  }
}

TEST_F(RuntimeSprites, SaveAreaComesBeforeTheProgramFolder) {
  // The two pictures share a name and differ in size, so the width alone tells which folder was
  // read: 4 for the program's, 6 for the save area.
  Write(Bundle("art.png"), TestPng_Rgba(TestTagged(4, 4), 4, 4));
  CSprite* fromBundle = Load(SpriteLoad_Short("art.png", 1, false, false, 0, 0));
  ASSERT_TRUE(fromBundle);
  EXPECT_EQ(fromBundle->width, 4);
  Write(Save("art.png"), TestPng_Rgba(TestTagged(6, 2), 6, 2));
  // The same request now finds the newer file, which also shows that the first load's picture is
  // not reused.
  CSprite* fromSave = Load(SpriteLoad_Short("art.png", 1, false, false, 0, 0));
  ASSERT_TRUE(fromSave);
  EXPECT_EQ(fromSave->width, 6);
}

TEST_F(RuntimeSprites, JpegAndGifLoadAsWell) {
  Write(Save("photo.jpg"), TestJpeg(std::vector<uint8_t>(16 * 8 * 3, 128), 16, 8, 3));
  // All eight pixels use palette index 1, the red entry. The palette has no alpha, so the decoded
  // pixel must come out opaque, as 0xFFFF0000.
  Write(Save("anim.gif"), TestGif(std::vector<uint8_t>(8, 1), 4, 2, {0x000000u, 0xFF0000u}));
  CSprite* jpeg = Load(SpriteLoad_Short("photo.jpg", 2, false, false, 0, 0));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->frameCount, 2);
  // The strip cut applies to JPEG too: 16 columns in two frames give 8 each.
  EXPECT_EQ(jpeg->width, 8);
  CSprite* gif = Load(SpriteLoad_Short("anim.gif", 1, false, false, 0, 0));
  ASSERT_TRUE(gif);
  EXPECT_EQ(Sprite_FrameBitmap(*gif, 0)->At(3, 1), 0xFFFF0000u);
}

TEST_F(RuntimeSprites, FailedLoadsLeaveNoSpriteBehind) {
  Bytes fakeJpeg = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  Write(Save("fake.jpg"), fakeJpeg);
  Write(Save("narrow.png"), TestPng_Rgba(TestTagged(2, 2), 2, 2));
  const int before = SpriteTable_Count();
  EXPECT_EQ(SpriteTable_AddFromFile(SpriteLoad_Short("missing.png", 1, false, false, 0, 0)), -1);
  // Not a JPEG after all, and then not a PNG either.
  EXPECT_EQ(SpriteTable_AddFromFile(SpriteLoad_Short("fake.jpg", 1, false, false, 0, 0)), -1);
  EXPECT_TRUE(Logged("Not a PNG"));
  // Three frames of a 2-pixel-wide image would be empty.
  EXPECT_EQ(SpriteTable_AddFromFile(SpriteLoad_Short("narrow.png", 3, false, false, 0, 0)), -1);
  EXPECT_TRUE(Logged("CSprite::LoadStrip :: Unable to load sprite data"));
  // Counts the live sprites and not the table's length, because a failed load may leave an empty
  // slot behind. The comparison relies on every slot counted in before having been live.
  int live = 0;
  for (int i = 0; i < SpriteTable_Count(); ++i) live += SpriteTable_Exists(i);
  EXPECT_EQ(live, before);
}

TEST_F(RuntimeSprites, BackgroundRemovalGivesThePreciseMaskAndTheBox) {
  // A 4 x 3 image of magenta with a green 2 x 1 bar at (1, 1); bottom-left is magenta.
  std::vector<uint32_t> px(12, 0xFFFF00FFu);
  // Pixels are stored row by row from the top, so index 5 is row 1, column 1 (1 * 4 + 1) and index
  // 6 is its right neighbour.
  px[5] = px[6] = 0xFF00FF00u;
  Write(Save("bar.png"), TestPng_Rgba(px, 4, 3));
  // The first flag after the frame count asks for a precise mask and the second for background
  // removal; the two loads further down turn off one of them each.
  CSprite* s = Load(SpriteLoad_Long("bar.png", 1, true, true, false, false, 0, 0));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->transparent);
  ASSERT_TRUE(s->masksReady);
  const uint8_t* mask = s->GetMask(0);
  ASSERT_TRUE(mask);
  // The mask read here holds one byte per pixel in the same row order as the picture, so the bar
  // shows up as ones at 5 and 6.
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  // Box edges are inclusive: a bar two wide starting at column 1 ends at 2, and being one high it
  // has the same top and bottom.
  EXPECT_EQ((std::vector<int>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}), (std::vector<int>{1, 1, 2, 1}));
  // Removed pixels took the bar's colour, so filtering does not pull in magenta.
  EXPECT_EQ(Sprite_FrameBitmap(*s, 0)->At(0, 1), 0x0000FF00u);

  // Without removal the image keeps its alpha, the box is the whole frame and no mask is made.
  CSprite* plain = Load(SpriteLoad_Long("bar.png", 1, true, false, false, false, 0, 0));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->masksReady);
  // Every pixel of the file is opaque, so the inclusive box of the 4 x 3 frame runs to column 3
  // and row 2.
  EXPECT_EQ((std::vector<int>{plain->bboxLeft, plain->bboxTop, plain->bboxRight, plain->bboxBottom}),
            (std::vector<int>{0, 0, 3, 2}));
  // Not precise: no mask either.
  CSprite* loose = Load(SpriteLoad_Long("bar.png", 1, false, true, false, false, 0, 0));
  ASSERT_TRUE(loose);
  EXPECT_FALSE(loose->masksReady);
}

// Every field of a load request reaches the sprite loaded from a file, the fields found from the
// request record itself: a request field the load drops fails its row.
TEST_F(RuntimeSprites, EveryFieldOfALoadRequestReachesTheSprite) {
  // A 4 x 2 image: the bottom-left background colour, half-transparent pixels elsewhere.
  std::vector<uint32_t> px = {0x80FF0000u, 0x8000FF00u, 0x800000FFu, 0x80FFFFFFu,
                              0xFFFF00FFu, 0x80102030u, 0x80405060u, 0xFFFF00FFu};
  Write(Save("strip.png"), TestPng_Rgba(px, 4, 2));
  // The base request has every flag off and an origin of 1,0, and cuts the picture into two 2 x 2
  // frames.
  SpriteLoadRecord base = SpriteLoad_Long("strip.png", 2, false, false, false, false, 1, 0);
  // Turns a loaded sprite into one line of text, so that the effect of any request field can be
  // seen by comparing strings. A new request field needs its effect added here, or its row cannot
  // show a difference.
  const auto describe = [this](const SpriteLoadRecord& r) -> std::string {
    const CSprite* s = Load(r);
    // A request whose file cannot be loaded still gets a description of its own, which differs
    // from that of any loaded sprite.
    if (s == nullptr) return "not loaded";
    std::string out = std::to_string(s->frameCount) + " frames " + std::to_string(s->width) + "x" +
                      std::to_string(s->height) + " origin " + std::to_string(s->originX) + "," +
                      std::to_string(s->originY) + " precise " + std::to_string(s->precise) + " transparent " +
                      std::to_string(s->transparent) + " smooth " + std::to_string(s->smooth) + " preload " +
                      std::to_string(s->preload) + " masks " + std::to_string(s->masksReady) + " box " +
                      std::to_string(s->bboxLeft) + "," + std::to_string(s->bboxTop) + "," +
                      std::to_string(s->bboxRight) + "," + std::to_string(s->bboxBottom) + " pixels";
    for (int f = 0; f < s->frameCount; ++f) {
      const CBitmap32* b = Sprite_FrameBitmap(*s, f);
      if (b == nullptr) continue;
      // The pixels are listed as well, because some flags can change the picture while the other
      // numbers stay the same.
      for (int y = 0; y < b->GetHeight(); ++y)
        for (int x = 0; x < b->GetWidth(); ++x) out += " " + std::to_string(b->At(x, y));
    }
    return out;
  };
  // Field 5, counted from 0, is the preload flag. Its row is listed with a reason because changing
  // it in the request makes no difference to the sprite.
  ExpectEveryFieldCarried<SpriteLoadRecord>(base, describe, {{5, "a sprite loaded from a file is always preloaded"}});
}

// Makes a one-colour bitmap for the tests that start without a file. The pixel vector and the
// loader are both gone on return, so the bitmap handed back must not borrow from either.
std::unique_ptr<TBitmap> Grab(int w, int h, uint32_t argb) {
  // The width is widened before multiplying, so the product is worked out in size_t and not in
  // int.
  const std::vector<uint32_t> px(size_t(w) * h, argb);
  return BitmapLoader(px.data(), w, h).GetFrame(0);
}

TEST_F(RuntimeSprites, AddedFramesAreResizedToTheSprite) {
  CSprite* s = SpriteTable_Get(Sprite_CreateEmpty());
  Sprite_CreateFromBitmap(s, *Grab(32, 32, 0xFF112233u), true, false, false, true, 0, 0, true);
  EXPECT_EQ(s->frameCount, 1);
  ASSERT_TRUE(Sprite_AddFrameFromBitmap(s, *Grab(64, 64, 0xFF445566u), false, false, true));
  EXPECT_EQ(s->frameCount, 2);
  const CBitmap32* added = Sprite_FrameBitmap(*s, 1);
  ASSERT_TRUE(added);
  // The sprite's size wins: the 64 x 64 picture shrinks to the 32 x 32 set by the first frame.
  EXPECT_EQ(added->GetWidth(), 32);
  EXPECT_EQ(added->GetHeight(), 32);
  // One flat colour stays the same under any scaling, and the far corner shows that the whole
  // frame was filled.
  EXPECT_EQ(added->At(31, 31), 0xFF445566u);
  EXPECT_EQ(s->GetTexturePageEntry(1)->sourceWidth, 32);

  // A sprite of the game data has no bitmaps to add to.
  CSprite gameSprite;
  // Built by hand to look like a sprite of the game data: it has a frame count and an entry, but
  // no bitmap behind them.
  gameSprite.frameCount = 1;
  gameSprite.entries.assign(1, nullptr);
  EXPECT_FALSE(Sprite_AddFrameFromBitmap(&gameSprite, *Grab(2, 2, 0xFF000000u), false, false, true));
  // A refused frame must not be counted, or later code would look for a frame that is not there.
  EXPECT_EQ(gameSprite.frameCount, 1);
}

TEST_F(RuntimeSprites, MergeAppendsResizedCopiesOrReportsTheSideWithoutBitmaps) {
  CSprite* a = SpriteTable_Get(Sprite_CreateEmpty());
  CSprite* b = SpriteTable_Get(Sprite_CreateEmpty());
  Sprite_CreateFromBitmap(a, *Grab(4, 4, 0xFF0000FFu), false, false, false, true, 0, 0, true);
  Sprite_CreateFromBitmap(b, *Grab(8, 2, 0xFFFF0000u), false, false, false, true, 0, 0, true);
  Sprite_Merge(a, *b);
  EXPECT_EQ(a->frameCount, 2);
  EXPECT_EQ(Sprite_FrameBitmap(*a, 1)->GetWidth(), 4);
  // The source picture is only 2 rows high, so red at row 3 proves that it was stretched to 4 x 4
  // and not just copied into the corner.
  EXPECT_EQ(Sprite_FrameBitmap(*a, 1)->At(3, 3), 0xFFFF0000u);
  Sprite_Merge(a, *a);  // into itself: its two frames are appended once
  // 2 + 2 gives 4. With source and destination the same, the count has to be taken before
  // appending, since a loop following the growing count would never end.
  EXPECT_EQ(a->frameCount, 4);

  CSprite gameSprite;
  gameSprite.frameCount = 1;
  gameSprite.entries.assign(1, nullptr);
  RunErrorCapture errors;
  // The sprite without bitmaps is the destination first and the source second, and the messages
  // are expected in that order.
  Sprite_Merge(&gameSprite, *a);
  Sprite_Merge(a, gameSprite);
  EXPECT_EQ(errors.Messages(),
            (std::vector<std::string>{"sprite_merge() requires the destination sprite to have been duplicated",
                                      "sprite_merge() requires the source sprite to have been duplicated"}));
  EXPECT_EQ(a->frameCount, 4);
  // One entry for each message: both errors are reported as non-fatal, so the program carries on
  // after a refused merge.
  EXPECT_EQ(errors.Fatal(), (std::vector<bool>{false, false}));
}

TEST_F(RuntimeSprites, AlphaFromASpriteCyclesItsFrames) {
  CSprite* target = SpriteTable_Get(Sprite_CreateEmpty());
  CSprite* source = SpriteTable_Get(Sprite_CreateEmpty());
  Sprite_CreateFromBitmap(target, *Grab(2, 2, 0xFFFFFFFFu), false, false, false, true, 0, 0, true);
  // Brings the target to five frames against the source's two, so the source has to be gone
  // through more than once.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(Sprite_AddFrameFromBitmap(target, *Grab(2, 2, 0xFFFFFFFFu), false, false, true));
  Sprite_CreateFromBitmap(source, *Grab(2, 2, 0xFF303030u), false, false, false, true, 0, 0, true);  // mean 48
  ASSERT_TRUE(Sprite_AddFrameFromBitmap(source, *Grab(2, 2, 0xFF909090u), false, false, true));      // mean 144
  Sprite_SetAlphaFromSprite(target, *source);
  std::vector<uint32_t> alphas;
  // The target starts at alpha 0xFF everywhere, so a frame that was skipped would show up as 255.
  for (int f = 0; f < 5; ++f) alphas.push_back(Sprite_FrameBitmap(*target, f)->At(1, 1) >> 24);
  // Target frame f takes source frame f % 2, so frame 4 gets frame 0's mean, 0x30.
  EXPECT_EQ(alphas, (std::vector<uint32_t>{0x30, 0x90, 0x30, 0x90, 0x30}));
}

TEST_F(RuntimeSprites, DuplicateOwnsItsFramesAndTextures) {
  Write(Save("dup.png"), TestPng_Rgba(TestTagged(6, 2), 6, 2));
  const int index = SpriteTable_AddFromFile(SpriteLoad_Short("dup.png", 2, false, false, 1, 1));
  ASSERT_GE(index, 0);
  const int copy = SpriteTable_Duplicate(index);
  ASSERT_GE(copy, 0);
  // Both pointers are fetched after the duplication, so neither dates from before the table gained
  // an entry.
  const CSprite* s = SpriteTable_Get(index);
  const CSprite* d = SpriteTable_Get(copy);
  EXPECT_EQ(d->frameCount, 2);
  EXPECT_EQ(d->originX, 1);
  // Each frame is 6 / 2 = 3 columns wide, so frame 1 starts at source column 3.
  EXPECT_EQ(Sprite_FrameBitmap(*d, 1)->At(0, 1), TestTag(3, 1));
  // Entry and texture are checked separately: a new entry could still point at the original's
  // texture, which would go when the original is deleted.
  EXPECT_NE(d->GetTexturePageEntry(0), s->GetTexturePageEntry(0));
  EXPECT_NE(d->GetTexturePageEntry(0)->texture, s->GetTexturePageEntry(0)->texture);
  // Deleting the original leaves the copy whole.
  ASSERT_TRUE(SpriteTable_Delete(index));
  EXPECT_TRUE(GR_Texture_Exists(SpriteTable_Get(copy)->GetTexturePageEntry(1)->texture));
}

TEST_F(RuntimeSprites, DuplicateOfATrimmedGameSpriteRestoresItsMargins) {
  // A "page" of 3 x 2 texels; the frame's entry takes the 2 x 1 strip at (1, 0) and places it
  // at (1, 1) of a 4 x 3 frame.
  const std::vector<uint32_t> page = {1, 0xFFAA0000u, 0xFFBB0000u, 4, 5, 6};
  // 24 is the size of the whole buffer in bytes: 3 x 2 texels of 4 bytes each.
  const int slot = GR_Texture_CreateFromPixels(3, 2, reinterpret_cast<const uint8_t*>(page.data()), 24);
  // The fields run source position and size, target position and size, full frame size, then
  // texture: 2 x 1 texels from (1, 0) go to (1, 1) of a 4 x 3 frame.
  TexturePageEntry entry{1, 0, 2, 1, 1, 1, 2, 1, 4, 3, static_cast<int16_t>(slot)};
  const int index = Sprite_CreateEmpty();
  CSprite* game = SpriteTable_Get(index);
  game->frameCount = 1;
  game->width = 4;
  game->height = 3;
  // The game sprite only borrows this local entry, so the copy needs one of its own.
  game->entries = {&entry};
  const int copy = SpriteTable_Duplicate(index);
  ASSERT_GE(copy, 0);
  const CBitmap32* b = Sprite_FrameBitmap(*SpriteTable_Get(copy), 0);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->GetWidth(), 4);
  ASSERT_EQ(b->GetHeight(), 3);
  // The margins must come back as clear pixels. The page's other texels, 1, 4, 5 and 6, are not
  // zero, so reading outside the strip would show up here.
  std::vector<uint32_t> expected(12, 0);
  // Row 1, column 1 of a frame 4 wide is index 1 * 4 + 1 = 5; the strip's second texel follows at
  // 6.
  expected[5] = 0xFFAA0000u;
  expected[6] = 0xFFBB0000u;
  EXPECT_EQ(std::vector<uint32_t>(b->Data(), b->Data() + 12), expected);
  EXPECT_NE(SpriteTable_Get(copy)->GetTexturePageEntry(0), &entry);
  // The original still points at the shared entry.
  EXPECT_EQ(SpriteTable_Get(index)->GetTexturePageEntry(0), &entry);
  // The test made this texture itself, so it frees it itself.
  GR_Texture_Free(slot);
}

TEST_F(RuntimeSprites, SavedFrameReadsBackAsThePng) {
  Write(Save("src.png"), TestPng_Rgba(TestTagged(4, 2), 4, 2));
  CSprite* s = Load(SpriteLoad_Short("src.png", 2, false, false, 0, 0));
  ASSERT_TRUE(s);
  // Frame 1 holds source columns 2 and 3. The name includes a folder, and the file is then
  // expected under the save area.
  ASSERT_TRUE(Sprite_SaveFrame(*s, 1, "out/frame1.png"));
  const std::string written = ReadTestFile(Save("out/frame1.png"));
  DecodedImage img;
  ASSERT_TRUE(PNG_Decode(reinterpret_cast<const uint8_t*>(written.data()), uint32_t(written.size()), &img));
  // Decoding the written file checks the saved pixels themselves, row by row from the top,
  // whatever the compression did.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{TestTag(2, 0), TestTag(3, 0), TestTag(2, 1), TestTag(3, 1)}));
  // The sprite has frames 0 and 1 only, so saving frame 2 has to fail and log the reason.
  EXPECT_FALSE(Sprite_SaveFrame(*s, 2, "out/none.png"));
  EXPECT_TRUE(Logged("sprite_save() failed - no bitmap data available"));
}

TEST_F(RuntimeSprites, ReplaceReloadsInPlace) {
  Write(Save("one.png"), TestPng_Rgba(TestTagged(2, 2), 2, 2));
  Write(Save("two.png"), TestPng_Rgba(TestTagged(9, 3), 9, 3));
  const int index = SpriteTable_AddFromFile(SpriteLoad_Short("one.png", 1, false, false, 0, 0));
  ASSERT_GE(index, 0);
  // Kept to show that replacing the picture leaves the sprite's name alone, so that lookups by
  // name still find it.
  const std::string name = SpriteTable_GetName(index);
  ASSERT_TRUE(SpriteTable_ReplaceFromFile(index, SpriteLoad_Short("two.png", 3, false, false, 0, 0)));
  EXPECT_EQ(SpriteTable_Get(index)->frameCount, 3);
  // 9 columns in three frames give 3 each, in place of the old 2.
  EXPECT_EQ(SpriteTable_Get(index)->width, 3);
  EXPECT_EQ(SpriteTable_GetName(index), name);
  EXPECT_FALSE(SpriteTable_ReplaceFromFile(index, SpriteLoad_Short("gone.png", 1, false, false, 0, 0)));
  // A failed replacement does not bring the old frames back: the slot still has its sprite, but
  // with no frames, so callers have to look at the result.
  EXPECT_EQ(SpriteTable_Get(index)->frameCount, 0);
}

}  // namespace sprite_runtime_test
