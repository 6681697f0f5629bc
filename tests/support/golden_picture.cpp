#include "support/golden_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graphics/png_pixels.h"

namespace {
int ChannelOf(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }
}  // namespace

int PixelDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) most = std::max(most, std::abs(ChannelOf(a, shift) - ChannelOf(b, shift)));
  return most;
}

void CompareGoldenPicture(const std::filesystem::path& golden, const std::string& written,
                          const std::vector<uint32_t>& picture, int width, int height, int tolerance, int allowed) {
  if (std::getenv("DW_UPDATE_GOLDEN") && !written.empty()) {
    std::filesystem::create_directories(golden.parent_path());
    std::filesystem::copy_file(written, golden, std::filesystem::copy_options::overwrite_existing);
  }
  std::ifstream in(golden, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                             &expected, &w, &h))
      << "no golden picture at " << golden;
  ASSERT_EQ(w, width) << golden;
  ASSERT_EQ(h, height) << golden;
  ASSERT_EQ(picture.size(), expected.size()) << golden;
  int differing = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      if (std::abs(ChannelOf(expected[i], s) - ChannelOf(picture[i], s)) > tolerance) {
        ++differing;
        break;
      }
  EXPECT_LE(differing, allowed) << golden.stem() << ": see " << written;
}
