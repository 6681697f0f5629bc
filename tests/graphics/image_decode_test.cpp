// The image decoders over fixtures written in the test with the real encoders: colours and
// alpha come back, and truncated, damaged and lying files give no image without ending the
// process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/image_decode.h"
#include "support/image_encode.h"

namespace image_decode_test {

bool Decode(const Bytes& b, DecodedImage* out) { return Image_Decode(b.data(), static_cast<uint32_t>(b.size()), out); }

// Each channel within `tolerance` (JPEG is lossy even at quality 100).
void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)), tolerance)
        << std::hex << "got 0x" << got << " want 0x" << want;
}

TEST(ImageDecode, SniffsByTheFirstBytes) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0}, gif[] = {'G', 'I', 'F', '8', '9', 'a'}, bmp[] = {'B', 'M', 0};
  EXPECT_EQ(Image_Sniff(jpeg, 4), ImageKind::Jpeg);
  EXPECT_EQ(Image_Sniff(jpeg, 2), ImageKind::Unknown);
  EXPECT_EQ(Image_Sniff(gif, 6), ImageKind::Gif);
  EXPECT_EQ(Image_Sniff(bmp, 3), ImageKind::Bmp);
  const Bytes png = TestPng_Grey({0}, 1, 1);
  EXPECT_EQ(Image_Sniff(png.data(), 8), ImageKind::Png);
  EXPECT_EQ(Image_Sniff(nullptr, 0), ImageKind::Unknown);
}

TEST(ImageDecode, PngKeepsColoursAndAlpha) {
  const std::vector<uint32_t> px = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFF123456u};
  DecodedImage img;
  ASSERT_TRUE(Decode(TestPng_Rgba(px, 2, 2), &img));
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.pixels, px);
}

TEST(ImageDecode, PalettePngTransparencyComesFromItsChunk) {
  const std::vector<uint32_t> palette = {0x00FF0000u, 0xFF00FF00u};
  DecodedImage with, without;
  ASSERT_TRUE(Decode(TestPng_Palette({0, 1}, 2, 1, palette, true), &with));
  ASSERT_TRUE(Decode(TestPng_Palette({0, 1}, 2, 1, palette, false), &without));
  EXPECT_EQ(with.pixels, (std::vector<uint32_t>{0x00FF0000u, 0xFF00FF00u}));
  EXPECT_EQ(without.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u}));
}

TEST(ImageDecode, GreyPngBecomesOpaqueGrey) {
  DecodedImage img;
  ASSERT_TRUE(Decode(TestPng_Grey({0x00, 0x7F}, 2, 1), &img));
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF000000u, 0xFF7F7F7Fu}));
}

TEST(ImageDecode, JpegColourGreyAndCmyk) {
  // 8 x 8 flat blocks keep JPEG's error small.
  std::vector<uint8_t> rgb, grey, cmyk;
  for (int i = 0; i < 64; ++i) {
    rgb.insert(rgb.end(), {200, 40, 90});
    grey.push_back(77);
    // Adobe's inverted CMYK: 255 is no ink. No cyan, full magenta, no yellow, no black: magenta.
    cmyk.insert(cmyk.end(), {255, 0, 255, 255});
  }
  DecodedImage img;
  ASSERT_TRUE(Decode(TestJpeg(rgb, 8, 8, 3), &img));
  EXPECT_EQ(img.width, 8);
  ExpectNear(img.pixels[27], 0xFFC8285Au, 3);
  ASSERT_TRUE(Decode(TestJpeg(grey, 8, 8, 1), &img));
  ExpectNear(img.pixels[0], 0xFF4D4D4Du, 2);
  ASSERT_TRUE(Decode(TestJpeg(cmyk, 8, 8, 4), &img));
  ExpectNear(img.pixels[63], 0xFFFF00FFu, 3);
}

TEST(ImageDecode, GifMapsIndexesAndTransparency) {
  const std::vector<uint32_t> palette = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  const std::vector<uint8_t> idx = {0, 1, 2, 1};
  DecodedImage img;
  TestGifOptions transparent;
  transparent.transparentIndex = 1;
  ASSERT_TRUE(Decode(TestGif(idx, 2, 2, palette, transparent), &img));
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0x0000FF00u, 0xFF0000FFu, 0x0000FF00u}));
  // Bit 0 clear: the index in the block means nothing and every pixel is opaque.
  TestGifOptions flagClear = transparent;
  flagClear.transparentFlag = false;
  ASSERT_TRUE(Decode(TestGif(idx, 2, 2, palette, flagClear), &img));
  EXPECT_EQ(img.pixels[1], 0xFF00FF00u);
  TestGifOptions local;
  local.localMap = true;
  ASSERT_TRUE(Decode(TestGif(idx, 2, 2, palette, local), &img));
  EXPECT_EQ(img.pixels[2], 0xFF0000FFu);
}

TEST(ImageDecode, GifInterlacedRowsAndAnImageSmallerThanTheScreen) {
  std::vector<uint8_t> idx;
  for (int y = 0; y < 9; ++y) idx.push_back(static_cast<uint8_t>(y % 3));
  TestGifOptions interlaced;
  interlaced.interlaced = true;
  DecodedImage img;
  ASSERT_TRUE(Decode(TestGif(idx, 1, 9, {0xFF0000u, 0x00FF00u, 0x0000FFu}, interlaced), &img));
  for (int y = 0; y < 9; ++y)
    EXPECT_EQ(img.pixels[y], (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})[y % 3]);
  TestGifOptions placed;
  placed.screenWidth = 3;
  placed.screenHeight = 2;
  placed.left = 1;
  placed.top = 1;
  ASSERT_TRUE(Decode(TestGif({1, 1}, 2, 1, {0xFF0000u, 0x00FF00u}, placed), &img));
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0, 0, 0, 0, 0xFF00FF00u, 0xFF00FF00u}));
}

TEST(ImageDecode, BmpThroughTheLoader) {
  DecodedImage img;
  ASSERT_TRUE(Decode(TestBmp({0x80102030u, 0xFF405060u}, 2, 1, 32), &img));
  // The loader makes BMP pixels opaque.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF405060u}));
}

// A 1 x 1 GIF by hand: a global map of two colours (black, white) and one LZW code word pair
// (clear, one literal, end, 3 bits each) whose first byte is `codes`: 0x4C holds literal 1,
// 0x5C literal 3, which the two-colour map does not have.
Bytes HandGif(uint8_t codes) {
  return Bytes{'G',  'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,     0,    0, 0xFF, 0xFF,
               0xFF, 0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, codes, 0x01, 0, 0x3B};
}

TEST(ImageDecode, HandMadeGifDecodes) {
  DecodedImage img;
  ASSERT_TRUE(Decode(HandGif(0x4C), &img));
  EXPECT_EQ(img.pixels, std::vector<uint32_t>{0xFFFFFFFFu});
}

// A few bytes may claim a canvas of tens of millions of pixels, every one of them allocated.
TEST(ImageDecode, AHugeCanvasIsRefusedWithALogLine) {
  static std::vector<std::string> lines;
  lines.clear();
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    if (mainConsole) lines.push_back(line);
  });
  Bytes gif = HandGif(0x4C);
  gif[6] = 11819 & 0xFF, gif[7] = 11819 >> 8;  // the 35-byte file claims an 11819 x 2566 screen
  gif[8] = 2566 & 0xFF, gif[9] = 2566 >> 8;
  DecodedImage img;
  EXPECT_FALSE(Decode(gif, &img));
  EXPECT_TRUE(img.pixels.empty());
  // 4096 x 4096 is the largest decoded: a wide strip within it still decodes.
  TestGifOptions wide;
  wide.screenWidth = 16384;
  wide.screenHeight = 1024;
  EXPECT_TRUE(Decode(TestGif({1}, 1, 1, {0, 0xFFFFFFu}, wide), &img));
  EXPECT_EQ(int64_t{16384} * 1024, static_cast<int64_t>(img.pixels.size()));
  Console_SetCaptureHook(nullptr);
  // Said once, before the decoder's own "Not a PNG" of a file that gave no image.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("Image of 11819 x 2566 pixels not decoded: at most 16777216 pixels are\n", lines[0]);
  EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Image of") == 0; }));
}

Bytes Cut(const Bytes& b, size_t keep) { return Bytes(b.begin(), b.begin() + std::min(keep, b.size())); }

TEST(ImageDecode, TruncatedAndDamagedFilesGiveNoImage) {
  std::vector<uint8_t> rgb(16 * 16 * 3, 99);
  const Bytes png = TestPng_Rgba(std::vector<uint32_t>(64, 0xFF336699u), 8, 8);
  const Bytes jpeg = TestJpeg(rgb, 16, 16, 3);
  const Bytes gif = TestGif(std::vector<uint8_t>(64, 1), 8, 8, {0x0u, 0xFFFFFFu});
  Bytes pngBadCrc = png;
  pngBadCrc[40] ^= 0x55;
  // The frame header (FF C0, length, precision, height, width) with a height of 0, and with a
  // size no image the runner takes could have.
  const size_t sof = [&] {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
      if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
    return size_t{0};
  }();
  ASSERT_NE(sof, 0u);
  Bytes jpegNoRows = jpeg, jpegHuge = jpeg;
  jpegNoRows[sof + 5] = jpegNoRows[sof + 6] = 0;
  jpegHuge[sof + 5] = jpegHuge[sof + 6] = jpegHuge[sof + 7] = jpegHuge[sof + 8] = 0xFF;
  Bytes gifHugeScreen = gif;
  gifHugeScreen[6] = gifHugeScreen[7] = gifHugeScreen[8] = gifHugeScreen[9] = 0xFF;  // 65535 x 65535
  Bytes pngHuge = png;
  pngHuge[16] = 0x7F;  // width beyond any image the runner takes
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"png cut in its data", Cut(png, png.size() - 20)},
      {"png header only", Cut(png, 33)},
      {"png bad checksum", pngBadCrc},
      {"png lying size", pngHuge},
      {"jpeg cut in its scan", Cut(jpeg, jpeg.size() / 2)},
      {"jpeg cut in its header", Cut(jpeg, 30)},
      {"jpeg of no rows", jpegNoRows},
      {"jpeg lying size", jpegHuge},
      {"gif cut", Cut(gif, gif.size() - 8)},
      {"gif header only", Cut(gif, 13)},
      {"gif huge screen", gifHugeScreen},
      {"gif index past the map", HandGif(0x5C)},
      {"random bytes", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedImage img;
    EXPECT_FALSE(Decode(c.bytes, &img));
    EXPECT_FALSE(img.Valid());
    EXPECT_TRUE(img.pixels.empty());
  }
}

TEST(ImageDecode, DecodersCanRunInterleaved) {
  // Each call owns its state: a failed decode in between leaves the next one intact.
  const Bytes a = TestPng_Rgba({0xFF010203u}, 1, 1), broken = Cut(a, 20);
  DecodedImage one, two, bad;
  ASSERT_TRUE(Decode(a, &one));
  EXPECT_FALSE(Decode(broken, &bad));
  ASSERT_TRUE(Decode(TestPng_Rgba({0xFF040506u}, 1, 1), &two));
  EXPECT_EQ(one.pixels[0], 0xFF010203u);
  EXPECT_EQ(two.pixels[0], 0xFF040506u);
}

}  // namespace image_decode_test
