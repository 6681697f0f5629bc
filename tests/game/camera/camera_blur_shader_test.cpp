// The blur shaders as the game packs them, compiled and run on the off-screen OpenGL device: an
// image of random texels is drawn through each pass into a surface, and the pixels read back are
// compared with the blur worked out here from the same texels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/shader_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "shader_pass_fixture.h"

namespace {

constexpr int kBlurSize = 256;

// Opaque texels that differ from their neighbours, the same in every run: 0xAARRGGBB.
uint32_t BlurTexel(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 0xFF000000u | (h & 0xFFFFFFu);
}

int BlurChannel(uint32_t p, int c) { return shader_pass::Channel(p, c); }

class CameraBlurShaderTest : public shader_pass::ShaderPassTest {
 protected:
  void SetUp() override {
    if (!Start(kBlurSize, BlurTexel, {"shGaussian", "shRadialBlur"})) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    for (const char* name : {"shGaussian", "shRadialBlur"}) {
      const ShaderRecord* record = Shader_Get(Shader_FindByName(name));
      ASSERT_NE(record, nullptr) << name;
      EXPECT_EQ(record->shader.compileError, nullptr) << name << ": " << record->shader.compileError;
      ASSERT_EQ(CallBuiltin("shader_is_compiled", {CallBuiltin("asset_get_index", {name})}).v.real, 1) << name;
    }
  }
  std::vector<uint32_t> Blur(std::function<void()> pass) { return Run(std::move(pass)); }
  static void SetUniforms(const char* shader, shader_pass::Uniforms uniforms) { shader_pass::SetShader(shader, uniforms); }
};

// One pass of the gaussian blur at pixel (x, y), channel c, as the fragment program defines it.
double GaussianAt(int x, int y, int c, bool horizontal, double strength) {
  const double u = (x + 0.5) / kBlurSize, v = (y + 0.5) / kBlurSize;
  double blurred = 0;
  for (int i = 1; i < strength && i < 50; ++i) {
    const int k = static_cast<int>(strength) - i;
    const double w = std::sqrt(static_cast<double>(i)) / (strength * 3.25);
    const int dx = horizontal ? 4 * k : 0, dy = horizontal ? 0 : 4 * k;
    blurred += w * (BlurChannel(BlurTexel(x + dx, y + dy), c) + BlurChannel(BlurTexel(x - dx, y - dy), c));
  }
  const double edge = 2 * std::max(0.0, std::max(std::fabs(u - 0.5), std::fabs(v - 0.5)) - 0.1);
  const double out = BlurChannel(BlurTexel(x, y), c) * (1 - edge) + blurred * edge;
  return std::min(255.0, std::max(0.0, out));
}

void ExpectGaussian(const std::vector<uint32_t>& pixels, bool horizontal, double strength) {
  int checked = 0;
  for (int y = 2; y < kBlurSize; y += 13)
    for (int x = 2; x < kBlurSize; x += 7) {
      const int reach = 4 * static_cast<int>(std::max(0.0, strength - 1));
      const int along = horizontal ? x : y;
      if (along - reach < 0 || along + reach >= kBlurSize) continue;  // taps beyond the image
      for (int c = 0; c < 3; ++c) {
        const double want = GaussianAt(x, y, c, horizontal, strength);
        const int got = BlurChannel(pixels[static_cast<size_t>(y) * kBlurSize + x], c);
        ASSERT_NEAR(got, want, 2.0) << "pixel " << x << "," << y << " channel " << c;
      }
      ++checked;
    }
  EXPECT_GT(checked, 200);
}

TEST_F(CameraBlurShaderTest, TheHorizontalPassBlursAcrossTowardsTheEdges) {
  const std::vector<uint32_t> px = Blur([] {
    SetUniforms("shGaussian", {{"horizontal", {1}}, {"resolution", {kBlurSize, kBlurSize}}, {"strength", {8}}});
  });
  ExpectGaussian(px, true, 8);
  // The centre fifth is the image itself.
  for (int y = 110; y < 146; y += 5)
    for (int x = 110; x < 146; x += 5)
      ASSERT_EQ(px[static_cast<size_t>(y) * kBlurSize + x] & 0xFFFFFF, BlurTexel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(CameraBlurShaderTest, TheVerticalPassBlursDown) {
  const std::vector<uint32_t> px = Blur([] {
    SetUniforms("shGaussian", {{"horizontal", {0}}, {"resolution", {kBlurSize, kBlurSize}}, {"strength", {8}}});
  });
  ExpectGaussian(px, false, 8);
}

TEST_F(CameraBlurShaderTest, WithoutTapsTheEdgesDarken) {
  const std::vector<uint32_t> px = Blur([] {
    SetUniforms("shGaussian", {{"horizontal", {1}}, {"resolution", {kBlurSize, kBlurSize}}, {"strength", {1}}});
  });
  ExpectGaussian(px, true, 1);
  // At the very edge a little over a fifth of the image is left.
  const uint32_t corner = px[0];
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(BlurChannel(corner, c), BlurChannel(BlurTexel(0, 0), c) * 0.2039, 2) << c;
}

TEST_F(CameraBlurShaderTest, TheRadialBlurAveragesTowardsTheCentre) {
  const std::vector<uint32_t> still = Blur([] {
    SetUniforms("shRadialBlur",
                {{"resolution", {kBlurSize, kBlurSize}}, {"radial_blur_offset", {0}}, {"radial_brightness", {0.5}}});
  });
  for (int x = 3; x < kBlurSize; x += 31)
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(BlurChannel(still[40 * kBlurSize + x], c), BlurChannel(BlurTexel(x, 40), c) * 0.5, 1.5) << x;
  const std::vector<uint32_t> blurred = Blur([] {
    SetUniforms("shRadialBlur",
                {{"resolution", {kBlurSize, kBlurSize}}, {"radial_blur_offset", {29}}, {"radial_brightness", {1}}});
  });
  // Left of the centre, on its row: the 30 texels from the pixel one by one towards the centre.
  // The row is the centre's within half a pixel, so the line runs along it.
  const int y = kBlurSize / 2;
  for (int x = 10; x < 90; x += 11)
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int i = 0; i < 30; ++i) sum += BlurChannel(BlurTexel(x + i, y), c);
      ASSERT_NEAR(BlurChannel(blurred[static_cast<size_t>(y) * kBlurSize + x], c), sum / 30, 2.5) << x << " " << c;
    }
}

}  // namespace
