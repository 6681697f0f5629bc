// Small images written in memory with the real encoders (libpng, libjpeg, giflib) or by hand
// (BMP), for the decoder, bitmap and sprite tests and the image fuzzer's seeds. Colours are
// 0xAARRGGBB words unless a function says otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A pixel that says where it came from: red = x, green = y, opaque.
inline uint32_t TestTag(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; }
// A width by height image of tagged pixels, row by row.
inline std::vector<uint32_t> TestTagged(int width, int height) {
  std::vector<uint32_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(TestTag(x, y));
  return px;
}

// Colour type 6 (red, green, blue, alpha), 8 bits.
Bytes TestPng_Rgba(const std::vector<uint32_t>& argb, int width, int height);
// Colour type 3: one index per pixel into `palette` (its alpha goes to a transparency chunk
// when `withAlphaChunk`).
Bytes TestPng_Palette(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette,
                      bool withAlphaChunk);
// Colour type 0, 8 bits.
Bytes TestPng_Grey(const std::vector<uint8_t>& grey, int width, int height);

// Baseline JPEG at quality 100 from `components` (1 grey, 3 red-green-blue, 4 CMYK as Adobe
// writes it: 255 is no ink) samples per pixel.
Bytes TestJpeg(const std::vector<uint8_t>& samples, int width, int height, int components);

struct TestGifOptions {
  int screenWidth = 0, screenHeight = 0;  // 0: the image's size
  int left = 0, top = 0;
  bool localMap = false;        // the image's own colour map instead of a global one
  int transparentIndex = -1;    // a graphic control block with this index
  bool transparentFlag = true;  // bit 0 of that block's flags
  bool interlaced = false;
};
// One image of `indexes` through `palette` (red-green-blue in the low 24 bits).
Bytes TestGif(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette,
              const TestGifOptions& options = {});

// A BMP file: 24 or 32 bits from colours, or 8 bits from indexes into a palette of
// `paletteCount` entries (colours in `palette`).
Bytes TestBmp(const std::vector<uint32_t>& argb, int width, int height, int bits);
Bytes TestBmp8(const std::vector<uint8_t>& indexes, int width, int height, const std::vector<uint32_t>& palette);

// Writes a frame read back from the device (0xAARRGGBB words, `width` by `height`) as a PNG file at
// `path`, for a person to look at beside the reference when a golden test fails. Alpha is kept only
// when `keepAlpha`; otherwise the picture is opaque. `kQuick` writes the same pixels in a larger
// file for less time, for the many frames a run writes that a person may never open (a golden
// picture kept in the tree takes kSmallest). Returns false when the file cannot be written.
enum class PngEffort { kSmallest, kQuick };
bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height, bool keepAlpha,
                   PngEffort effort = PngEffort::kSmallest);

// Where tests write pictures for a person to look at: the folder DW_TEST_PICTURES names (made when
// missing), else one inside the process's temporary folder, gone when the program ends.
std::string TestPictureFolder();
// Writes a picture as <picture folder>/<folder>/<name>.png, making the folder (alpha as
// WriteFramePng keeps it); the file's path, or "" when it cannot be written.
std::string WriteBuildPicture(const std::string& folder, const std::string& name, const std::vector<uint32_t>& argb,
                              int width, int height, bool keepAlpha = true);
