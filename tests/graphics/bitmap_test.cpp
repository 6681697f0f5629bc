// The 32-bit bitmap's operations against pixels worked by hand, and the block bitmap's BMP
// reading and conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"
#include "support/image_encode.h"

namespace bitmap_test {

// Pixels are 0xAARRGGBB, while script colours carry blue in the high byte and red in the low one.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Pixels are given row by row, top row first, w × h of them.
CBitmap32 Make(int w, int h, std::vector<uint32_t> pixels) { return CBitmap32::FromPixels(std::move(pixels), w, h); }

// Sizes of 0 and -3 are both raised to 1, so the result is still a valid one-pixel bitmap.
TEST(Bitmap32, ColourConstructorMakesTheScriptColourOpaqueAndClampsTheSize) {
  const CBitmap32 b(0, -3, 0x00332211u);  // script colour: red 0x11, green 0x22, blue 0x33
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetWidth(), 1);
  EXPECT_EQ(b.GetHeight(), 1);
  EXPECT_EQ(b.At(0, 0), 0xFF112233u);
}

TEST(Bitmap32, SubRectangleMustLieInsideTheSource) {
  const CBitmap32 src = Make(3, 2, {1, 2, 3, 4, 5, 6});
  // Columns 1 and 2 of both rows are 2, 3 and 5, 6, so the last pixel copied is 6.
  const CBitmap32 inside(src, 1, 0, 2, 2);
  ASSERT_TRUE(inside.IsValid());
  EXPECT_EQ(inside.At(0, 0), 2u);
  EXPECT_EQ(inside.At(1, 1), 6u);
  struct Case {
    int x, y, w, h;
  };
  // One case for each way out: 2 + 2 passes the width of 3, 1 + 2 passes the height of 2, a
  // negative start, and an empty width. The rectangle is refused, not clipped.
  for (const Case c : {Case{2, 0, 2, 1}, Case{0, 1, 1, 2}, Case{-1, 0, 1, 1}, Case{0, 0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_FALSE(CBitmap32(src, c.x, c.y, c.w, c.h).IsValid());
  }
  EXPECT_FALSE(CBitmap32(CBitmap32(), 0, 0, 1, 1).IsValid());
}

TEST(Bitmap32, BackgroundRemovalKeysOnTheBottomLeftPixelAndFillsColours) {
  // Row 0: red green red; row 1: red blue red. The bottom-left pixel is red.
  CBitmap32 b = Make(3, 2, {kRed, kGreen, kRed, kRed, kBlue, kRed});
  // Every pixel of the key colour goes, wherever it lies: the red at (2, 0) and (2, 1) is cut off
  // from the bottom-left corner by green and blue and still turns transparent.
  b.RemoveBackground();
  // Transparent pixels take the colour of the first opaque neighbour: left, right, above, below.
  EXPECT_EQ(b.At(0, 0), 0x0000FF00u);  // right neighbour green
  EXPECT_EQ(b.At(1, 0), kGreen);
  EXPECT_EQ(b.At(2, 0), 0x0000FF00u);  // left neighbour green
  EXPECT_EQ(b.At(0, 1), 0x000000FFu);  // right neighbour blue (above is transparent)
  EXPECT_EQ(b.At(1, 1), kBlue);
  EXPECT_EQ(b.At(2, 1), 0x000000FFu);
}

TEST(Bitmap32, FillTakesAboveAndBelowWhenTheRowHasNothingOpaque) {
  // A single column has no left or right neighbour, so the search has to go on to the rows above
  // and below. Only the colour is filled in; alpha stays 0.
  CBitmap32 b = Make(1, 3, {0xFF123456u, 0x00000000u, 0xFF654321u});
  b.FillTransparentColour();
  EXPECT_EQ(b.At(0, 1), 0x00123456u);  // above comes before below
}

TEST(Bitmap32, SmoothingLowersAlphaBy32PerTransparentNeighbour) {
  // An opaque pixel between two transparent ones loses 64.
  CBitmap32 b = Make(3, 1, {0x00000000u, kWhite, 0x00000000u});
  b.SmoothEdges();
  // 255 - 2 × 32 = 191, which is 0xBF. The colour bytes are untouched.
  EXPECT_EQ(b.At(1, 0), 0xBFFFFFFFu);
  // A pixel below 32 keeps its alpha.
  CBitmap32 faint = Make(2, 1, {0x00000000u, 0x1F00FF00u});
  faint.SmoothEdges();
  // 0x1F is 31, so taking 32 away would go below zero.
  EXPECT_EQ(faint.At(1, 0), 0x1F00FF00u);
  // Diagonal neighbours count: a 3 x 3 block with one transparent corner.
  CBitmap32 block = Make(3, 3, std::vector<uint32_t>(9, kWhite));
  block.At(0, 0) = 0;
  block.SmoothEdges();
  EXPECT_EQ(block.At(1, 1) >> 24, 255u - 32u);
  // The far corner does not touch the transparent one and stays at 255, which also shows that
  // positions outside the bitmap do not count as transparent neighbours.
  EXPECT_EQ(block.At(2, 2) >> 24, 255u);
}

TEST(Bitmap32, AlphaFromAnotherBitmapIsTheMeanOfItsColoursOverTheOverlap) {
  CBitmap32 b = Make(2, 1, {0xFF000000u | 0x102030u, 0x40FFFFFFu});
  const CBitmap32 other = Make(1, 1, {0xFF0A141Eu});  // (10 + 20 + 30) / 3 = 20
  b.SetAlphaFromBitmap(other);
  // The mean, 20 or 0x14, replaces 0xFF because it is smaller. The result is the lower of the two
  // alphas, so this can only make a pixel more transparent.
  EXPECT_EQ(b.At(0, 0), 0x14102030u);
  EXPECT_EQ(b.At(1, 0), 0x40FFFFFFu);  // outside the other bitmap
  CBitmap32 lower = Make(1, 1, {0x05FFFFFFu});
  lower.SetAlphaFromBitmap(Make(1, 1, {0xFFFFFFFFu}));
  EXPECT_EQ(lower.At(0, 0), 0x05FFFFFFu);  // its own alpha is smaller
}

TEST(Bitmap32, StretchRepeatsAndDropsPixelsByNearestNeighbour) {
  CBitmap32 b = Make(2, 2, {1, 2, 3, 4});
  b.Stretch(4, 4);
  const std::vector<uint32_t> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(std::vector<uint32_t>(b.Data(), b.Data() + 16), expected);
  CBitmap32 shrink = Make(4, 1, {1, 2, 3, 4});
  // Each target column x reads source column x × 4 / 2, so columns 0 and 1 take the pixels 1 and
  // 3. Nothing is averaged.
  shrink.Stretch(2, 1);
  EXPECT_EQ(shrink.At(0, 0), 1u);
  EXPECT_EQ(shrink.At(1, 0), 3u);
}

TEST(Bitmap32, OpaqueBounds) {
  CBitmap32 one = Make(4, 4, std::vector<uint32_t>(16, 0x00FFFFFFu));
  one.At(1, 2) = kRed;
  const BitmapBounds b = one.GetOpaqueBounds();
  // All four edges are inclusive, so a single pixel at (1, 2) has left equal to right and top
  // equal to bottom.
  EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{1, 2, 1, 2}));
  // With nothing opaque the bounds come back inverted, left and top at the last column and row and
  // right and bottom at 0. An invalid bitmap gives four zeros instead.
  const BitmapBounds none = Make(4, 3, std::vector<uint32_t>(12, 0)).GetOpaqueBounds();
  EXPECT_EQ((std::vector<int>{none.left, none.top, none.right, none.bottom}), (std::vector<int>{3, 2, 0, 0}));
  const BitmapBounds invalid = CBitmap32().GetOpaqueBounds();
  EXPECT_EQ((std::vector<int>{invalid.left, invalid.top, invalid.right, invalid.bottom}),
            (std::vector<int>{0, 0, 0, 0}));
}

TEST(Bitmap32, GradientKinds) {
  // Black to white, script colours.
  auto grey = [](const CBitmap32& b, int x, int y) { return b.At(x, y) & 0xFF; };
  CBitmap32 horizontal;
  horizontal.InitGradient(4, 1, 0x000000u, 0xFFFFFFu, 0);
  // The position is x / 4, rounded to the nearest level: 63.75 gives 64, 127.5 gives 128 and
  // 191.25 gives 191. The second colour itself is not reached.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(grey(horizontal, x, 0), std::vector<uint32_t>({0, 64, 128, 191})[x]) << x;
  EXPECT_EQ(horizontal.At(0, 0) >> 24, 255u);
  CBitmap32 vertical;
  vertical.InitGradient(1, 2, 0x000000u, 0xFFFFFFu, 1);
  EXPECT_EQ(grey(vertical, 0, 1), 128u);
  CBitmap32 rect;
  rect.InitGradient(5, 5, 0x000000u, 0xFFFFFFu, 2);  // border a, middle b: t = 2 / 2.5
  EXPECT_EQ(grey(rect, 0, 3), 0u);
  // (2, 2) lies 2 pixels from the nearest border, and 2 / 2.5 × 255 = 204. (0, 3) lies on the
  // border and keeps the first colour.
  EXPECT_EQ(grey(rect, 2, 2), 204u);
  CBitmap32 doubled;
  doubled.InitGradient(4, 1, 0x000000u, 0xFFFFFFu, 4);  // t = min(x, 3 - x) / 2
  // At x = 1 the nearer end is 1 away, so t = 0.5 and the level rounds to 128; both ends hold the
  // first colour.
  EXPECT_EQ(grey(doubled, 1, 0), 128u);
  EXPECT_EQ(grey(doubled, 3, 0), 0u);
  CBitmap32 ellipse;
  ellipse.InitGradient(8, 8, 0x000000u, 0xFFFFFFu, 3);
  EXPECT_EQ(grey(ellipse, 0, 0), 0u);    // a corner outside every ring
  EXPECT_GT(grey(ellipse, 4, 4), 150u);  // the middle takes the innermost ring
  CBitmap32 unknown;
  unknown.InitGradient(2, 2, 0xFFFFFFu, 0xFFFFFFu, 9);
  // Both colours are white here, so the opaque black comes from the unknown kind and not from the
  // arguments.
  EXPECT_EQ(unknown.At(1, 1), 0xFF000000u);
  // Red and blue of the script colour land in the right bytes.
  CBitmap32 red;
  red.InitGradient(1, 1, 0x0000FFu, 0x0000FFu, 0);
  EXPECT_EQ(red.At(0, 0), kRed);
}

TEST(Bitmap32, CreateTBitmapWritesRedGreenBlueAlphaBytes) {
  const CBitmap32 b = Make(1, 1, {0x80112233u});
  std::unique_ptr<TBitmap> t = b.CreateTBitmap();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetFormat(), BITMAP_FORMAT_32);
  const uint8_t* p = t->Pixels();
  // The order in memory is red, green, blue, alpha, whatever the byte order of the packed 32-bit
  // value.
  EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80}));
  EXPECT_EQ(CBitmap32().CreateTBitmap(), nullptr);
}

// Operations on a bitmap without pixels do nothing; even Stretch does not create any.
TEST(Bitmap32, InvalidBitmapIgnoresEveryOperation) {
  CBitmap32 b;
  b.RemoveBackground();
  b.SmoothEdges();
  b.Stretch(3, 3);
  b.SetAlphaFromBitmap(Make(1, 1, {kRed}));
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.ByteSize(), 0);
}

TEST(BlockBitmap, Reads24BitRowsPastTheirPaddingTopRowFirst) {
  // 3 pixels wide: 9 bytes of pixels padded to 12 per row.
  const std::vector<uint32_t> px = {kRed, kGreen, kBlue, 0xFF010203u, 0xFF040506u, 0xFF070809u};
  TBitmap t;
  const Bytes file = TestBmp(px, 3, 2, 24);
  ASSERT_TRUE(t.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(t.GetFormat(), BITMAP_FORMAT_24);
  // A BMP pads each row to a multiple of 4 bytes and stores the bottom row first. The loader drops
  // the padding, leaving 3 × 3 = 9 bytes, and turns the rows round.
  EXPECT_EQ(t.Pitch(), 9);
  CBitmap32 b;
  b.FromBitmap(t, false, false);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(std::vector<uint32_t>(b.Data(), b.Data() + 6), px);
}

TEST(BlockBitmap, Reads8BitThroughThePaletteAsOpaque32Bit) {
  const std::vector<uint32_t> palette = {0x00AABBCCu, 0x00102030u};
  const Bytes file = TestBmp8({1, 0, 0, 1}, 2, 2, palette);
  TBitmap t;
  ASSERT_TRUE(t.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(t.GetFormat(), BITMAP_FORMAT_32);
  CBitmap32 b;
  b.InitFromBitmap(t, false, false);
  ASSERT_TRUE(b.IsValid());
  // Index 1 picks the second palette entry. The entries' top byte is 0, and the loader sets alpha
  // to 255 instead of passing it on.
  EXPECT_EQ(b.At(0, 0), 0xFF102030u);
  EXPECT_EQ(b.At(1, 0), 0xFFAABBCCu);
  EXPECT_EQ(b.At(1, 1), 0xFF102030u);
}

TEST(BlockBitmap, RefusesFilesThatLie) {
  // Both base files are well formed, so each case below is refused for the one thing it changes.
  const Bytes good = TestBmp(std::vector<uint32_t>(4, kRed), 2, 2, 24);
  const Bytes good8 = TestBmp8({0, 1, 1, 0}, 2, 2, {0x0u, 0xFFFFFFu});
  // Writes v as four little-endian bytes at an offset. The file is taken by value, so the base
  // stays intact. In a BMP, 10 is the pixel data offset, 14 the header size, 18 the width, 22 the
  // height, 28 the bit count, 30 the compression and 46 the palette count.
  auto with = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"not BM", with(good, 0, 0x00004D43u)},
      {"truncated pixels", Bytes(good.begin(), good.end() - 3)},
      {"header only", Bytes(good.begin(), good.begin() + 54)},
      {"data offset past the end", with(good, 10, 0x7FFFFFF0u)},
      {"data offset inside the header", with(good, 10, 20)},
      {"huge width", with(good, 18, 0x10000000u)},
      {"negative height", with(good, 22, 0xFFFFFFFEu)},
      {"header size past the end", with(good, 14, 0x01000000u)},
      {"compressed", with(good, 30, 1)},
      {"odd bit count", with(good, 28, 7)},
      {"palette count past the pixels", with(good8, 46, 200)},
      {"palette count above 256", with(good8, 46, 257)},
      {"index past the palette",
       [&] {
         // Two 8-bit pixels pad to a 4-byte row, and the top row is the last in the file, so size
         // - 4 is its first pixel. The palette has two entries, so index 5 has no colour.
         Bytes b = good8;
         b.back() = 0;
         b[b.size() - 4] = 5;  // first pixel of the top row
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap t;
    EXPECT_FALSE(t.LoadFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    // A refusal may not leave a half-filled block that a caller could take for an image.
    EXPECT_FALSE(t.HasBlock());
  }
}

// A file refused after an image was loaded leaves nothing of that image: no pixels are handed out
// as if they were the refused file's.
TEST(BlockBitmap, ARefusedFileLeavesNoEarlierImageBehind) {
  const Bytes good = TestBmp(std::vector<uint32_t>(4, kRed), 2, 2, 24);
  Bytes compressed = good;
  compressed[30] = 1;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"not BM", Bytes(good.size(), 0)},
      {"truncated pixels", Bytes(good.begin(), good.end() - 3)},
      {"compressed", compressed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap t;
    // The good image is loaded into the same object first, so the refusal has something to drop.
    ASSERT_TRUE(t.LoadFromMemory(good.data(), static_cast<uint32_t>(good.size())));
    ASSERT_TRUE(t.HasBlock());
    EXPECT_FALSE(t.LoadFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    EXPECT_FALSE(t.HasBlock());
    EXPECT_EQ(nullptr, t.Pixels());
    EXPECT_EQ(0u, t.PixelBytes());
  }
}

// Each format's row is its pixels' bytes unpadded: a width of 24 gives 3, 12, 24, 48, 48, 72 and 96
// bytes for formats 1 to 7, whichever of the width and the format was set last.
TEST(BlockBitmap, EachFormatsPitchIsItsRowOfPixelsUnpadded) {
  // At this width only the 1-bit row tells unpadded from padded: its 3 bytes would become 4, while
  // the other sizes are multiples of 4 already. Format 15 takes two bytes a pixel, like 16.
  const int32_t rows[][2] = {{BITMAP_FORMAT_1, 3},   {BITMAP_FORMAT_4, 12},  {BITMAP_FORMAT_8, 24}, {BITMAP_FORMAT_15, 48},
                             {BITMAP_FORMAT_16, 48}, {BITMAP_FORMAT_24, 72}, {BITMAP_FORMAT_32, 96}};
  for (const auto& row : rows) {
    TBitmap formatLast;
    formatLast.SetWidth(24);
    formatLast.SetFormat(row[0]);
    EXPECT_EQ(row[1], formatLast.Pitch()) << "format " << row[0];
    TBitmap widthLast;
    widthLast.SetFormat(row[0]);
    widthLast.SetWidth(24);
    EXPECT_EQ(row[1], widthLast.Pitch()) << "format " << row[0] << ", width set last";
  }
}

TEST(BlockBitmap, ConversionsByFormatAndAlpha) {
  TBitmap t;
  t.SetFormat(BITMAP_FORMAT_32);
  t.SetWidth(2);
  t.SetHeight(1);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  // Format and size are set before the lock, since the pitch it reports, 2 × 4 = 8, depends on
  // them.
  t.Lock(0, &row, &pitch);
  EXPECT_EQ(pitch, 8);
  const uint8_t bytes[8] = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x7F};
  std::copy(bytes, bytes + 8, row);
  CBitmap32 opaque, kept;
  opaque.FromBitmapKeepAlpha(t, false, false, false);
  kept.FromBitmapKeepAlpha(t, false, false, true);
  // Byte 0 lands in the low, blue byte and byte 2 in red, so 10 20 30 reads as 0x302010. The first
  // pixel's stored alpha of 0 shows the difference: one call forces 255, the other keeps 0.
  EXPECT_EQ(opaque.At(0, 0), 0xFF302010u);
  EXPECT_EQ(kept.At(0, 0), 0x00302010u);
  EXPECT_EQ(kept.At(1, 0), 0x7F605040u);
  // Formats other than 24 and 32 bits give no bitmap.
  TBitmap sixteen;
  sixteen.SetFormat(BITMAP_FORMAT_16);
  sixteen.SetWidth(2);
  sixteen.SetHeight(2);
  // The row and pitch outputs are optional; the lock is made here without asking for either.
  sixteen.Lock(0, nullptr, nullptr);
  CBitmap32 none;
  none.FromBitmap(sixteen, false, false);
  EXPECT_FALSE(none.IsValid());
  // A 24-bit bitmap has no alpha to keep.
  TBitmap rgb;
  rgb.SetFormat(BITMAP_FORMAT_24);
  rgb.SetWidth(1);
  rgb.SetHeight(1);
  rgb.Lock(0, nullptr, nullptr);
  none.InitFromBitmap(rgb, false, false);
  EXPECT_FALSE(none.IsValid());
}

TEST(BlockBitmap, LoaderHandsOutOneFrameOfTheImage) {
  const std::vector<uint32_t> px = {1, 2, 3, 4, 5, 6};
  BitmapLoader loader(px.data(), 3, 2);
  // A single image does not count as having frames, yet the frame count is 1, and only index 0
  // gives a bitmap.
  EXPECT_FALSE(loader.HasFrames());
  EXPECT_EQ(loader.GetFrameCount(), 1);
  EXPECT_EQ(loader.GetFrame(1), nullptr);
  std::unique_ptr<TBitmap> frame = loader.GetFrame(0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetWidth(), 3);
  EXPECT_EQ(frame->GetHeight(), 2);
  CBitmap32 b;
  b.InitFromBitmap(*frame, false, false);
  // These pixel values have an alpha byte of 0, so an exact match shows that alpha passes through
  // the frame unchanged.
  EXPECT_EQ(std::vector<uint32_t>(b.Data(), b.Data() + 6), px);
  TBitmap copy;
  copy.CopyFrom(*frame);
  ASSERT_TRUE(copy.HasBlock());
  EXPECT_EQ(copy.GetWidth(), 3);
  // Byte 20 is row 1, column 2: 12 bytes for the first row and 2 × 4 for the two pixels before it.
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(copy.Pixels() + 20), 6u);
}

}  // namespace bitmap_test
