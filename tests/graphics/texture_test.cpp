/*
 * Exercises four parts of the graphics layer: textures and render targets on a recording device,
 * matrix builders, colour arithmetic, and PNG reading and writing. The texture tests create a
 * CTexture, blank or from image bytes, then compare its fields, and in places the pixels read back
 * from the device, with figures worked out in the test. They share the global
 * g_CreateTexturesOnDemand, which is on just for the one creation under test and off again before
 * the result is checked. The matrix, colour and PNG tests use no device and call plain functions
 * on local data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstddef>

#include "recording_fixture.h"

#include "graphics/colour.h"
#include "graphics/device_texture.h"
#include "graphics/matrix.h"
#include "graphics/png_pixels.h"

namespace {
using TextureTest = RecordingTest;

// An immediate texture rounds each side up to a power of two (100 to 128, 60 to 64), while one
// made on demand keeps the size asked for and has no device texture until it is bound.
TEST_F(TextureTest, SizesArePowersOfTwoUnlessCreatedOnDemand) {
  CTexture* a = GR_D3D_CreateTexture(100, 60, 0, 6);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Width(), 128);
  EXPECT_EQ(a->Height(), 64);
  g_CreateTexturesOnDemand = true;
  CTexture* b = GR_D3D_CreateTexture(100, 60, 0, 6);
  // Switched off before the ASSERT below, which leaves the test on failure and would otherwise
  // leave the global on.
  g_CreateTexturesOnDemand = false;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 100);
  EXPECT_EQ(b->Height(), 60);
  EXPECT_EQ(b->texture, nullptr);  // made on first use
  GR_D3D_SetTexture(0, b);
  EXPECT_NE(b->texture, nullptr);
  GR_D3D_FreeTexture(a);
  GR_D3D_FreeTexture(b);
}

TEST_F(TextureTest, RawBlocksConvertTheirPixelsInPlace) {
  // A raw block is a 16-byte header, the tag, width, height and format as little-endian 32-bit
  // words, followed by the pixels from byte 16. Here that is one 32-bit pixel.
  uint8_t raw[16 + 4] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
  TextureImageInfo info;
  CTexture* t = GR_D3D_CreateTextureFromImage(raw, sizeof raw, &info, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(raw[16], 0x33);  // red and blue swapped
  EXPECT_EQ(raw[18], 0x11);
  EXPECT_EQ(info.resourceType, -1);
  GR_D3D_FreeTexture(t);
  uint8_t raw16[16 + 2] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12};
  t = GR_D3D_CreateTextureFromImage(raw16, sizeof raw16, &info, 0);
  ASSERT_NE(t, nullptr);
  // Read through memcpy because the pixel sits in a byte array. The bytes 0x34, 0x12 form the word
  // 0x1234, and its four 4-bit channels come out in reverse order as 0x4321.
  uint16_t v;
  std::memcpy(&v, raw16 + 16, 2);
  EXPECT_EQ(v, 0x4321);
  EXPECT_EQ(t->kind, 11);
  GR_D3D_FreeTexture(t);
  // Format word 2 is neither of the two pixel sizes, and the block ends at its header. The call
  // returns null, so there is nothing to free.
  uint8_t bad[16] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(GR_D3D_CreateTextureFromImage(bad, sizeof bad, &info, 0), nullptr);
}

// A raw page larger than the device allows lands in a texture of the device's maximum: the
// rows that fit arrive whole, at the texture's stride, and nothing is written past the texture.
TEST_F(TextureTest, RawPagesLargerThanTheDeviceAllowsAreCutToTheTexture) {
  // Lowered before any creation, so that small images already exceed the limit.
  device.caps.maxTextureWidth = device.caps.maxTextureHeight = 4;
  struct Case {
    uint32_t format;  // 0: 32-bit, 1: 16-bit
    int width, height;
  };
  // 8x6 is too large both ways. 3x9 is too tall but narrower than the texture, so its fourth
  // column has to stay clear.
  for (const Case c : {Case{1, 8, 6}, Case{1, 3, 9}, Case{0, 8, 6}}) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.width << "x" << c.height);
    const int bpp = c.format == 1 ? 2 : 4;
    std::vector<uint8_t> raw(16 + static_cast<size_t>(c.width) * c.height * bpp);
    std::memcpy(raw.data(), "RAW ", 4);
    std::memcpy(raw.data() + 4, &c.width, 4);
    std::memcpy(raw.data() + 8, &c.height, 4);
    std::memcpy(raw.data() + 12, &c.format, 4);
    // The factor 7 is odd, so values repeat only after 256 bytes. The largest image has 8 * 6 * 4
    // = 192, so no two of its bytes start out equal and a shifted row or pixel shows up.
    for (size_t i = 16; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 1);
    TextureImageInfo info;
    CTexture* t = GR_D3D_CreateTextureFromImage(raw.data(), static_cast<uint32_t>(raw.size()), &info, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Width(), 4);
    ASSERT_EQ(t->Height(), 4);
    // Read-back uses four bytes a texel whatever the image's format, hence 4 * 4 * 4.
    std::vector<uint8_t> read(4 * 4 * 4);
    ASSERT_TRUE(device.ReadPixels(t->texture, 0, 0, 4, 4, read.data(), 4 * 4));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        // The image's pixels, converted in place, where they exist; the rest of the texture is clear.
        const bool inside = x < c.width && y < c.height;
        // Steps by the image's width, not the texture's: for x = 2, y = 1 in the 8-wide 16-bit
        // image this is byte 16 + 10 * 2 = 36. At x = 3 in the 3-wide image it points at the next
        // row's first pixel, so src is read only when inside holds.
        const uint8_t* src = raw.data() + 16 + (static_cast<size_t>(y) * c.width + x) * bpp;
        // For a 16-bit image just the first two of the texel's four bytes are compared.
        for (int b = 0; b < bpp; ++b)
          EXPECT_EQ(read[(y * 4 + x) * 4 + b], inside ? src[b] : 0) << x << "," << y << " byte " << b;
      }
    GR_D3D_FreeTexture(t);
  }
}

// A raw block held back until first use fills its texture row by row at the image's own stride,
// its pixels converted as an immediate upload converts them, in both pixel sizes.
TEST_F(TextureTest, ARawBlockMadeOnDemandFillsItsTextureRowByRow) {
  // Neither size is a power of two, so a fill that stepped by a rounded width would put the second
  // row in the wrong place.
  for (const uint32_t format : {0u, 1u})
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{5, 3}}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", " << width << "x" << height);
      const int bpp = format == 1 ? 2 : 4;
      std::vector<uint8_t> raw(16 + static_cast<size_t>(width) * height * bpp);
      std::memcpy(raw.data(), "RAW ", 4);
      std::memcpy(raw.data() + 4, &width, 4);
      std::memcpy(raw.data() + 8, &height, 4);
      std::memcpy(raw.data() + 12, &format, 4);
      for (size_t i = 16; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 13 + 5);
      // What an immediate upload converts the pixels to.
      std::vector<uint8_t> now = raw;
      TextureImageInfo info;
      // Called for its effect on the bytes of now, which it converts in place. The texture itself
      // is dropped, and raw keeps its unconverted pixels for the deferred creation.
      CTexture* direct = GR_D3D_CreateTextureFromImage(now.data(), static_cast<uint32_t>(now.size()), &info, 0);
      ASSERT_NE(direct, nullptr);
      GR_D3D_FreeTexture(direct);
      g_CreateTexturesOnDemand = true;
      CTexture* t = GR_D3D_CreateTextureFromImage(raw.data(), static_cast<uint32_t>(raw.size()), &info, 0);
      g_CreateTexturesOnDemand = false;
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->texture, nullptr);
      // The exact size, with no rounding, is what lets the read-back below use width and height
      // directly.
      ASSERT_EQ(t->Width(), width);
      ASSERT_EQ(t->Height(), height);
      // Builds the device texture from the bytes held back at creation, so raw has to stay alive
      // up to this call.
      SetupD3DTexture(t);
      ASSERT_TRUE(t->texture);
      std::vector<uint8_t> read(static_cast<size_t>(width) * height * 4);
      ASSERT_TRUE(device.ReadPixels(t->texture, 0, 0, width, height, read.data(), width * 4));
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // The expected pixels come from now, the copy converted by the immediate path, with the
          // same row step as the image.
          const uint8_t* src = now.data() + 16 + (static_cast<size_t>(y) * width + x) * bpp;
          for (int b = 0; b < bpp; ++b)
            EXPECT_EQ(read[(static_cast<size_t>(y) * width + x) * 4 + b], src[b]) << x << "," << y << " byte " << b;
        }
      t->source = nullptr;  // the bytes are this test's own
      GR_D3D_FreeTexture(t);
    }
}

// A PNG held back until first use is decoded into the whole texture, from its top-left corner.
TEST_F(TextureTest, APngMadeOnDemandFillsItsTextureFromTheCorner) {
  // Six pixels with differing alphas. The third is blue with alpha 0, so losing the colour of a
  // fully transparent pixel would fail the comparison.
  const uint8_t rgba[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                   10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const std::string path = ::testing::TempDir() + "on_demand.png";
  ASSERT_TRUE(write_png_file(path.c_str(), rgba, 3, 2));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  // The buffer starts larger than so small a file needs and shrinks to the count read, so its size
  // is the file's length.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::vector<uint32_t> decoded;
  int w = 0, h = 0;
  // The reference pixels come from decoding the same bytes directly, so the test checks placement
  // in the texture rather than the decoder.
  ASSERT_TRUE(Png_DecodeBGRA(bytes.data(), static_cast<uint32_t>(bytes.size()), &decoded, &w, &h));
  g_CreateTexturesOnDemand = true;
  TextureImageInfo info;
  CTexture* t = GR_D3D_CreateTextureFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), &info, 0);
  g_CreateTexturesOnDemand = false;
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(3, t->Width());
  ASSERT_EQ(2, t->Height());
  SetupD3DTexture(t);
  ASSERT_TRUE(t->texture);
  std::vector<uint8_t> read(3 * 2 * 4);
  ASSERT_TRUE(device.ReadPixels(t->texture, 0, 0, 3, 2, read.data(), 3 * 4));
  std::vector<uint8_t> want(read.size());
  // Copies the six 32-bit words as 24 bytes, so that the comparison is in memory order, as the
  // device returns them.
  std::memcpy(want.data(), decoded.data(), want.size());
  EXPECT_EQ(want, read);
  t->source = nullptr;  // the bytes are this test's own
  GR_D3D_FreeTexture(t);
}

// Bit 0 of flags comes on when the texture is bound as a render target and goes off when it is set
// on a texture stage, even though it has not been unbound as a target.
TEST_F(TextureTest, BindingATargetAsATextureResolvesItFirst) {
  CTexture* rt = GR_D3D_CreateTexture(16, 16, 2, 6);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, rt));
  EXPECT_TRUE(rt->flags & 1);
  GR_D3D_SetTexture(0, rt);
  EXPECT_FALSE(rt->flags & 1);
  GR_D3D_SetRenderTarget(0, nullptr);
  GR_D3D_FreeTexture(rt);
}

// The ninth push is refused, not grown into. Popping everything brings the depth to 0, and a pop
// from the empty stack reports false.
TEST_F(TextureTest, TheTargetStackHoldsEight) {
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_D3D_PushTargets()) << i;
  EXPECT_FALSE(GR_D3D_PushTargets());
  GR_D3D_PopAllTargets();
  EXPECT_EQ(GR_D3D_TargetDepth(), 0);
  EXPECT_FALSE(GR_D3D_PopTargets());
}

// The order matters: the target is saved, unbound, and freed while the stack still refers to it.
// The pop must then succeed and restore null, both in g_CurrentTargets and on the device, instead
// of a pointer to the freed texture.
TEST_F(TextureTest, FreeingASavedTargetLeavesItsEntryEmpty) {
  CTexture* rt = GR_D3D_CreateTexture(8, 8, 2, 6);
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, rt));
  ASSERT_TRUE(GR_D3D_PushTargets());
  GR_D3D_SetRenderTarget(0, nullptr);
  GR_D3D_FreeTexture(rt);
  ASSERT_TRUE(GR_D3D_PopTargets());
  EXPECT_EQ(g_CurrentTargets[0], nullptr);
  EXPECT_EQ(device.GetRenderTarget(0), nullptr);
}

// The device's call count proves the request is dropped before it reaches the device.
TEST_F(TextureTest, StageNineIsIgnored) {
  GR_D3D_SetTexture(9, g_WhiteTexture);
  EXPECT_EQ(device.Count("SetTexture"), 0);
}

// The CTexture objects both outlive the reset; only the device texture behind rt goes. The third
// creation argument, 2 against 0, is what makes one a target and the other a plain texture.
TEST_F(TextureTest, ADeviceResetDropsEveryRenderTarget) {
  CTexture* rt = GR_D3D_CreateTexture(8, 8, 2, 6);
  CTexture* plain = GR_D3D_CreateTexture(8, 8, 0, 6);
  ASSERT_NE(rt->texture, nullptr);
  ASSERT_TRUE(GR_D3D_ResetDevice());
  EXPECT_EQ(rt->texture, nullptr);     // made again on next use
  EXPECT_NE(plain->texture, nullptr);  // textures survive
  GR_D3D_EnsureTexture(rt);
  EXPECT_NE(rt->texture, nullptr);
  GR_D3D_FreeTexture(rt);
  GR_D3D_FreeTexture(plain);
}

TEST(Matrix, BuildersMatchTheirDefinitions) {
  float m[16];
  Matrix_BuildRotationZ(m, 90);
  // (1, 0, 0) × M = row 1 = (0, −1, 0).
  EXPECT_NEAR(m[0], 0, 1e-6);
  // The second element of row 0 is minus the sine, so a quarter turn gives -1. The cosine of 90
  // degrees in floats is not exactly 0, hence the tolerance.
  EXPECT_NEAR(m[1], -1, 1e-6);
  Matrix_BuildOrtho(m, 640, 480, 0, 1);
  // 2 / 640 = 0.003125. With depths 0 to 1 the depth scale is 1 / (1 - 0) = 1 and its offset 0.
  EXPECT_FLOAT_EQ(m[0], 0.003125f);
  EXPECT_FLOAT_EQ(m[5], 2.0f / 480);
  EXPECT_FLOAT_EQ(m[10], 1);
  EXPECT_FLOAT_EQ(m[14], 0);
  // A 0 as the second figure allows no projection and yields the identity. The memcmp below is
  // exact to the bit, so even a negative zero would fail.
  Matrix_BuildPerspectiveFov(m, 1, 0, 1, 10);
  float id[16];
  Matrix_Identity(id);
  EXPECT_EQ(std::memcmp(m, id, sizeof m), 0);
  Matrix_BuildLookAt(m, Vec3{0, 0, -10}, Vec3{0, 0, 0}, Vec3{0, 1, 0});
  // The eye is 10 back along z and looks down +z with y up, so the axes stay as they are and only
  // the translation row changes, moving the eye to the origin with +10.
  const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << i;
  float axis[3] = {0, 0, 2}, a[16], z[16];
  // The axis builder takes the opposite sign: -30 about +z equals +30 from Matrix_BuildRotationZ.
  // The axis has length 2 to show that it need not be a unit vector.
  Matrix_BuildRotationAxis(a, axis, -30);
  Matrix_BuildRotationZ(z, 30);
  EXPECT_FLOAT_EQ(axis[2], 1);  // normalised in place
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], z[i], 1e-6) << i;
  // An all-zero matrix has no inverse. The 7 marks the output, which a failed call has to leave
  // alone.
  float singular[16] = {}, out[16] = {7};
  EXPECT_FALSE(Matrix_Inverse(out, singular));
  EXPECT_EQ(out[0], 7);
}

// A turn about an axis is the plain turn about each of the three axes (the angle taken the other
// way round), and a third of a turn about the diagonal carries each axis onto the next.
TEST(Matrix, ATurnAboutAnAxisIsTheTurnAboutThatAxis) {
  // Indexed by axis, so plain[k] is the builder that matches axis[k].
  void (*plain[3])(float*, float) = {Matrix_BuildRotationX, Matrix_BuildRotationY, Matrix_BuildRotationZ};
  for (int k = 0; k < 3; ++k)
    for (float degrees : {30.0f, -75.0f, 200.0f}) {
      float axis[3] = {0, 0, 0}, a[16], want[16];
      axis[k] = 3;
      Matrix_BuildRotationAxis(a, axis, -degrees);
      plain[k](want, degrees);
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(want[i], a[i], 1e-6) << "axis " << k << " " << degrees << " " << i;
    }
  float diagonal[3] = {1, 1, 1}, m[16];
  Matrix_BuildRotationAxis(m, diagonal, 120);
  // Row vectors: axis i goes to row i of the upper three by three.
  const float expected[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(expected[r][c], m[r * 4 + c], 1e-6) << r << "," << c;
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(0, m[i]) << i;
  EXPECT_EQ(1, m[15]);
  // The caller's axis is scaled to unit length, here to about 0.57735 in each part.
  EXPECT_NEAR(1.0f / std::sqrt(3.0f), diagonal[0], 1e-6);
}

TEST(Colour, ConversionsAndMerging) {
  EXPECT_EQ(Colour_AlphaToByte(1.5), 255u);
  EXPECT_EQ(Colour_AlphaToByte(-0.2), 0u);
  // 0.5 * 255 = 127.5 is cut down to 127, and figures outside 0 to 1 are clamped.
  EXPECT_EQ(Colour_AlphaToByte(0.5), 127u);
  // Colour words hold red in the low byte, vertex colours hold it in bits 16 to 23 under the
  // alpha.
  EXPECT_EQ(Colour_ToVertex(0x0000FF, 255), 0xFFFF0000u);
  EXPECT_EQ(Colour_Lerp(0, 0xFFFFFF, 0.5), 0x808080u);
  EXPECT_EQ(Colour_Merge(0, 0xFFFFFF, 0.5), 0x808080u);
  const ColourHSV hsv = Colour_GetHSV(0x0000FF);  // red
  EXPECT_EQ(hsv.hue, 0);
  EXPECT_EQ(hsv.saturation, 255);
  EXPECT_EQ(Colour_FromHSV(hsv.hue, hsv.saturation, hsv.value), 0x0000FFu);
  EXPECT_EQ(Colour_FromHSV(0, 0, 128), 0x808080u);
}

// One colour in each sixth of the hue circle, each part a figure other than 0 or 255 somewhere, both ways;
// the figures are a standard HSV conversion's rounded to bytes.
TEST(Colour, HueSaturationAndValueInEverySixthOfTheCircle) {
  // Packs red lowest: word(10, 20, 30) is 0x1E140A.
  auto word = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; };
  // Hue runs over 0 to 255 instead of degrees. For 200, 100, 50 the saturation is 150 * 255 / 200
  // = 191.25, giving 191, and the hue is 60 * 50 / 150 = 20 degrees, or 20 * 255 / 360 = 14.17,
  // giving 14.
  const struct {
    uint32_t r, g, b;
    int hue, saturation, value;
  } toHsv[] = {
      {255, 128, 0, 21, 255, 255},  {128, 255, 0, 64, 255, 255}, {0, 255, 128, 106, 255, 255},
      {0, 128, 255, 149, 255, 255}, {128, 0, 255, 191, 255, 255}, {255, 0, 128, 234, 255, 255},
      {200, 100, 50, 14, 191, 200}, {10, 20, 30, 149, 170, 30},   {255, 255, 254, 43, 1, 255},
      {1, 0, 0, 0, 255, 1},         {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : toHsv) {
    const ColourHSV hsv = Colour_GetHSV(word(c.r, c.g, c.b));
    EXPECT_EQ(c.hue, hsv.hue) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(c.saturation, hsv.saturation) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(c.value, hsv.value) << c.r << "," << c.g << "," << c.b;
  }
  // A byte of hue is too coarse for an exact round trip: 255, 128, 0 has hue 21, and 21 * 6 / 255
  // of the first sixth brings green back as 126. Hue 255 is the full circle, so it gives the same
  // red as 0.
  const struct {
    int hue, saturation, value;
    uint32_t r, g, b;
  } fromHsv[] = {
      {21, 255, 255, 255, 126, 0},  {64, 255, 255, 126, 255, 0}, {106, 255, 255, 0, 255, 126},
      {149, 255, 255, 0, 126, 255}, {191, 255, 255, 126, 0, 255}, {234, 255, 255, 255, 0, 126},
      {255, 255, 255, 255, 0, 0},   {14, 191, 200, 200, 100, 50}, {42, 128, 100, 100, 99, 50},
      {0, 0, 77, 77, 77, 77},
  };
  for (const auto& c : fromHsv)
    EXPECT_EQ(word(c.r, c.g, c.b), Colour_FromHSV(c.hue, c.saturation, c.value))
        << c.hue << "," << c.saturation << "," << c.value;
}

// Each channel is mixed on its own, weighted toward the second colour by the amount, and a half rounds
// to the even byte.
TEST(Colour, MixingWeighsEachChannelAndRoundsHalvesToEven) {
  for (auto mix : {Colour_Lerp, Colour_Merge}) {
    // Halves of 5, 3 and 1 are 2.5, 1.5 and 0.5, which round to 2, 2 and 0.
    EXPECT_EQ(0x020200u, mix(0x000000, 0x050301, 0.5));
    EXPECT_EQ(0x020200u, mix(0x050301, 0x000000, 0.5));
    EXPECT_EQ(0xBF6030u, mix(0x000000, 0xFF8040, 0.75)) << "weighted toward the second";
    // A quarter of the first colour remains: 255, 127 and 63 give 63.75, 31.75 and 15.75, rounded
    // to 0x40, 0x20 and 0x10.
    EXPECT_EQ(0x402010u, mix(0xFF7F3F, 0x000000, 0.75));
    EXPECT_EQ(0x123456u, mix(0x123456, 0xABCDEF, 0));
    EXPECT_EQ(0xABCDEFu, mix(0x123456, 0xABCDEF, 1));
  }
  // Only the low byte of the alpha counts: 0x112 sets 0x12, and below 0x100 sets 0.
  EXPECT_EQ(0x12345678u, Colour_SetAlphaByte(0xFF345678, 0x112));
  // The tiny addition keeps the product with 255 from falling just under 128 and being cut to 127.
  EXPECT_EQ(0x80563412u, GR_ColourToVertexColour(0x123456, 128.0 / 255 + 1e-9));
  EXPECT_EQ(0x00563412u, GR_ColourToDeviceColour(0xFF123456, 0x100));
}

TEST(Png, WrittenFilesDecodeToTheSamePixels) {
  const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  const std::string path = ::testing::TempDir() + "png_roundtrip.png";
  ASSERT_TRUE(write_png_file(path.c_str(), rgba, 2, 2));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(bytes.data(), static_cast<uint32_t>(bytes.size()), &px, &w, &h));
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[1], 0x8000FF00u);
  // The bytes 10, 20, 30, 40 land as alpha 0x28, red 0x0A, green 0x14, blue 0x1E.
  EXPECT_EQ(px[3], 0x280A141Eu);
  // Twenty bytes end inside the header chunk, just after the image's width.
  EXPECT_FALSE(Png_DecodeBGRA(bytes.data(), 20, &px, &w, &h));  // truncated
  EXPECT_FALSE(write_png_file("/nonexistent-folder/x.png", rgba, 2, 2));
}

// Image data damaged anywhere in its chunk, the compressed pixels or the stream's closing checksum,
// fails the decode: the chunk's CRC covers every byte of it.
TEST(Png, DamagedImageDataFailsToDecode) {
  std::vector<uint8_t> rgba(8 * 8 * 4);
  // 37 is odd, so the 256 bytes are all different. They compress poorly, which leaves enough data
  // to damage in three separate places.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::string path = ::testing::TempDir() + "png_damaged.png";
  ASSERT_TRUE(write_png_file(path.c_str(), rgba.data(), 8, 8));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> good(8192);
  good.resize(std::fread(good.data(), 1, good.size(), f));
  std::fclose(f);
  std::remove(path.c_str());
  size_t data = 0, length = 0;  // the first image data chunk's bytes
  // Starts after the 8-byte signature. Each chunk has a 4-byte big-endian length, a 4-byte type, n
  // data bytes and a 4-byte CRC, so the step is 12 + n: the 13-byte header chunk at 8 leads to 33.
  // The bound keeps the length and type reads inside the file.
  for (size_t at = 8; at + 12 <= good.size();) {
    const size_t n = size_t{good[at]} << 24 | size_t{good[at + 1]} << 16 | size_t{good[at + 2]} << 8 | good[at + 3];
    if (std::memcmp(&good[at + 4], "IDAT", 4) == 0) {
      data = at + 8, length = n;
      break;
    }
    at += 12 + n;
  }
  // Fails too when no such chunk was found, as length is then still 0. More than 8 bytes leaves
  // room between the stream's 2-byte header and 4-byte checksum.
  ASSERT_GT(length, 8u);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // The undamaged file has to decode first, or the failures below would prove nothing.
  ASSERT_TRUE(Png_DecodeBGRA(good.data(), static_cast<uint32_t>(good.size()), &px, &w, &h));
  const struct {
    const char* name;
    size_t at;
  } cases[] = {{"the stream's header", data}, {"the compressed pixels", data + length / 2},
               {"the stream's checksum", data + length - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    // Flipping one bit always changes the byte, and each case starts from a fresh copy, so it
    // holds a single fault while the stored CRC stays as written.
    bad[c.at] ^= 0x10;
    EXPECT_FALSE(Png_DecodeBGRA(bad.data(), static_cast<uint32_t>(bad.size()), &px, &w, &h));
  }
}
}  // namespace
