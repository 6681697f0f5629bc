// The game's shaders as packgame packs them, on the off-screen OpenGL device: every shader of the
// manifest compiles there, and the screen-effect passes (the CRT pattern, the teleport split, the
// saturation and its vignette, the glint band) are run over an image of random texels, the pixels
// read back compared with what each pass defines, worked out here from the same texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/shader_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "shader_pass_fixture.h"
#include "tools/packgame/manifest.h"

namespace {

constexpr int kEffectSize = 128;

// Opaque texels that differ from their neighbours, the same in every run: 0xAARRGGBB.
uint32_t EffectTexel(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return 0xFF000000u | (h & 0xFFFFFFu);
}

int EffectChannel(uint32_t p, int c) { return shader_pass::Channel(p, c); }
using Rgb = std::array<double, 3>;
Rgb TexelRgb(int x, int y) {
  const uint32_t t = EffectTexel(x, y);
  return {EffectChannel(t, 0) / 255.0, EffectChannel(t, 1) / 255.0, EffectChannel(t, 2) / 255.0};
}

std::vector<std::string> ManifestShaderNames() {
  manifest::Manifest m;
  std::string error;
  EXPECT_TRUE(manifest::Load(shader_pass::ManifestFolder(), &m, &error)) << error;
  std::vector<std::string> names;
  for (const manifest::Shader& s : m.shaders) names.push_back(s.name);
  return names;
}

// Hue, saturation and value as the two grading shaders define them, and back.
Rgb ToHsv(const Rgb& c) {
  const double top = std::max({c[0], c[1], c[2]}), d = top - std::min({c[0], c[1], c[2]});
  const double q = 6 * d + 1e-10;
  double h;
  if (c[0] >= c[1] && c[0] >= c[2]) {
    h = (c[1] - c[2]) / q;
    if (h < 0) h += 1;
  } else if (c[1] >= c[2]) {
    h = 1.0 / 3 + (c[2] - c[0]) / q;
  } else {
    h = 2.0 / 3 + (c[0] - c[1]) / q;
  }
  return {h, d / (top + 1e-10), top};
}

Rgb FromHsv(const Rgb& hsv) {
  const double offsets[3] = {1, 2.0 / 3, 1.0 / 3};
  Rgb out;
  for (int i = 0; i < 3; ++i) {
    const double f = hsv[0] + offsets[i] - std::floor(hsv[0] + offsets[i]);
    const double k = std::clamp(std::fabs(f * 6 - 3) - 1, 0.0, 1.0);
    out[i] = hsv[2] * (1 + hsv[1] * (k - 1));
  }
  return out;
}

Rgb Saturated(const Rgb& c, double factor) {
  Rgb hsv = ToHsv(c);
  hsv[1] *= factor;
  return FromHsv(hsv);
}

class ScreenShadersTest : public shader_pass::ShaderPassTest {
 protected:
  void SetUp() override {
    // Every shader of the game, in the manifest's order.
    if (!Start(kEffectSize, EffectTexel, ManifestShaderNames())) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  }
  // One frame whose draw sends the texels through the shader with these uniforms.
  std::vector<uint32_t> Pass(const char* shader, shader_pass::Uniforms uniforms) {
    return Run([shader, uniforms] { shader_pass::SetShader(shader, uniforms); });
  }
  // Every pixel of the pass against the definition (0 to 1 channels, clamped when stored).
  static void ExpectPixels(const std::vector<uint32_t>& pixels, const std::function<Rgb(int, int)>& want,
                           int margin = 0, double tolerance = 2.0) {
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kEffectSize * kEffectSize));
    for (int y = margin; y < kEffectSize - margin; ++y)
      for (int x = margin; x < kEffectSize - margin; ++x) {
        const Rgb w = want(x, y);
        const uint32_t got = pixels[static_cast<size_t>(y) * kEffectSize + x];
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(EffectChannel(got, c), std::clamp(w[c], 0.0, 1.0) * 255, tolerance)
              << "pixel " << x << "," << y << " channel " << c;
      }
  }
};

TEST_F(ScreenShadersTest, EveryShaderOfTheGameCompilesOnTheDevice) {
  const std::vector<std::string> names = ManifestShaderNames();
  ASSERT_EQ(names.size(), 7u);
  for (const std::string& name : names) {
    const ShaderRecord* record = Shader_Get(Shader_FindByName(name.c_str()));
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->shader.compileError, nullptr) << name << ": " << record->shader.compileError;
    EXPECT_EQ(CallBuiltin("shader_is_compiled", {CallBuiltin("asset_get_index", {name.c_str()})}).v.real, 1) << name;
  }
}

TEST_F(ScreenShadersTest, TheCrtPatternDarkensScanlinesAndLightsOneChannelPerColumn) {
  const double scanline = 0.5, glow = 0.6, darkness = -0.4;
  const auto px = Pass("shCrtShader", {{"horizontal_size", {kEffectSize}},
                                       {"vertical_size", {kEffectSize}},
                                       {"scanline_strength", {scanline}},
                                       {"phosphor_glow", {glow}},
                                       {"phosphor_darkness", {darkness}}});
  ExpectPixels(px, [&](int x, int y) {
    Rgb c = TexelRgb(x, y);
    const int kx = (x / 2) % 3, ky = (y / 2) % 3;  // cells of 2 x 2 pixels
    for (int i = 0; i < 3; ++i) c[i] *= ky == 0 ? 1 - scanline : i == kx ? 1 + glow : 1 + darkness;
    return c;
  });
}

TEST_F(ScreenShadersTest, TheTeleportSplitReadsGreenAndBlueFromPointsShiftedApart) {
  // A shift of 8 texels each way along x, and of 4 along y.
  const double g = 8.0 / kEffectSize, b = -8.0 / kEffectSize;
  const auto px = Pass("shTeleportationShader",
                       {{"shift_direction", {1, 0.5}}, {"green_offset", {g}}, {"blue_offset", {b}}});
  ExpectPixels(
      px,
      [](int x, int y) {
        return Rgb{TexelRgb(x, y)[0], TexelRgb(x + 8, y + 4)[1], TexelRgb(x - 8, y - 4)[2]};
      },
      8);
  for (uint32_t p : px) ASSERT_EQ(p >> 24, 0xFFu);
}

TEST_F(ScreenShadersTest, TheSaturationPassScalesSaturationAndKeepsValue) {
  for (double saturation : {0.0, 0.5, 1.0, 2.0}) {
    SCOPED_TRACE(saturation);
    const auto px = Pass("shSaturation", {{"saturation", {saturation}}});
    ExpectPixels(px, [&](int x, int y) { return Saturated(TexelRgb(x, y), saturation); });
    if (saturation == 0) {
      // Grey: every channel at the texel's largest.
      const uint32_t p = px[5 * kEffectSize + 7];
      const Rgb t = TexelRgb(7, 5);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(EffectChannel(p, c), std::max({t[0], t[1], t[2]}) * 255, 1.0);
    }
  }
}

TEST_F(ScreenShadersTest, TheSlowMotionVignetteBlendsItsTwoFactorsFromTheCentreOut) {
  const double ratio = 2, inner = 0.1, outer = 0.75, atCentre = 1.2, atEdge = 0.4;
  const auto px = Pass("shSlowMotion", {{"horizontal_ratio", {ratio}},
                                        {"min_radius", {inner}},
                                        {"max_radius", {outer}},
                                        {"min_saturation_coef", {atCentre}},
                                        {"max_saturation_coef", {atEdge}}});
  ExpectPixels(px, [&](int x, int y) {
    const double ox = (x + 0.5) / kEffectSize - 0.5, oy = ((y + 0.5) / kEffectSize - 0.5) / ratio;
    const double dist = 2 * std::sqrt(ox * ox + oy * oy);
    const double w = std::clamp((dist - inner) / (outer - inner), 0.0, 1.0);
    return Saturated(TexelRgb(x, y), atCentre + (atEdge - atCentre) * w);
  });
}

TEST_F(ScreenShadersTest, TheGlintBandCrossesDiagonallyFromItsOffset) {
  const double offset = 60, alpha = 0.8;
  const auto px = Pass("shGlintShader", {{"horizontal_size", {kEffectSize}},
                                         {"vertical_size", {kEffectSize}},
                                         {"pixel_offset", {offset}},
                                         {"glint_colour", {1, 0.5, 0}},
                                         {"glint_alpha", {alpha}}});
  auto ease = [](double e0, double e1, double v) {
    const double u = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3 - 2 * u);
  };
  ExpectPixels(px, [&](int x, int y) {
    // The pixel's centre with y growing upward from the bottom edge.
    const double f = std::floor((x + 0.5) + (kEffectSize - y - 0.5)) - offset;
    const double a = alpha * ease(0, 100, f) * ease(200, 100, f);
    const Rgb c = TexelRgb(x, y), colour = {1, 0.5, 0};
    Rgb out;
    for (int i = 0; i < 3; ++i) out[i] = c[i] * (1 - a) + colour[i] * a;
    return out;
  });
  // Before the band's start, at the bottom left, the drawing is its own.
  const int last = kEffectSize - 1;
  EXPECT_EQ(px[static_cast<size_t>(last) * kEffectSize] & 0xFFFFFF, EffectTexel(0, last) & 0xFFFFFF);
}

// The passes as the game sets them at chosen moments, read at chosen points: (effect, uniforms)
// and, for each point, the colour its definition gives there.
TEST_F(ScreenShadersTest, EachPassGivesItsColoursAtChosenPoints) {
  using Point = std::pair<int, int>;
  auto crt = [](int x, int y) {
    // The steady pattern once the burst has settled: no scanline, glow 0.15, darkness -0.1.
    Rgb c = TexelRgb(x, y);
    const int kx = (x / 2) % 3, ky = (y / 2) % 3;
    for (int i = 0; i < 3; ++i) c[i] *= ky == 0 ? 1 : i == kx ? 1.15 : 0.9;
    return c;
  };
  // The unconscious vignette at full strength: radius 0.5 of the height, 1.3 inside, 0.15 beyond.
  auto unconscious = [](int x, int y) {
    const double ox = (x + 0.5) / kEffectSize - 0.5, oy = (y + 0.5) / kEffectSize - 0.5;
    const double w = std::clamp(2 * std::sqrt(ox * ox + oy * oy) / 0.5, 0.0, 1.0);
    return Saturated(TexelRgb(x, y), 1.3 + (0.15 - 1.3) * w);
  };
  const struct Row {
    const char* effect;
    const char* shader;
    shader_pass::Uniforms uniforms;
    std::vector<Point> points;
    std::function<Rgb(int, int)> want;
  } rows[] = {
      {"CRT at strength 0: rows of k.y 0 unchanged",
       "shCrtShader",
       {{"horizontal_size", {kEffectSize}}, {"vertical_size", {kEffectSize}}, {"scanline_strength", {0}},
        {"phosphor_glow", {0.15}}, {"phosphor_darkness", {-0.1}}},
       {{0, 0}, {5, 1}, {70, 6}, {3, 2}, {9, 5}},
       crt},
      {"the split's first step, offsets of 0.0625 (8 texels) either way",
       "shTeleportationShader",
       {{"shift_direction", {1, 0}}, {"green_offset", {0.0625}}, {"blue_offset", {-0.0625}}},
       {{20, 20}, {64, 3}, {100, 90}},
       [](int x, int y) { return Rgb{TexelRgb(x, y)[0], TexelRgb(x + 8, y)[1], TexelRgb(x - 8, y)[2]}; }},
      {"the unconscious greyscale: 1.3 about the centre, 0.15 beyond the radius",
       "shSlowMotion",
       {{"horizontal_ratio", {1}}, {"min_radius", {0}}, {"max_radius", {0.5}}, {"min_saturation_coef", {1.3}},
        {"max_saturation_coef", {0.15}}},
       {{64, 64}, {63, 63}, {2, 2}, {125, 3}, {64, 1}},
       unconscious},
      {"saturation 0: grey at the texel's value",
       "shSaturation",
       {{"saturation", {0}}},
       {{7, 5}, {90, 33}},
       [](int x, int y) {
         const Rgb t = TexelRgb(x, y);
         const double v = std::max({t[0], t[1], t[2]});
         return Rgb{v, v, v};
       }},
      {"the glint at one second left: 20 % colour and 80 % white at its peak",
       "shGlintShader",
       {{"horizontal_size", {kEffectSize}}, {"vertical_size", {kEffectSize}}, {"pixel_offset", {60}},
        {"glint_colour", {1, 1, 1}}, {"glint_alpha", {0.8}}},
       {{40, 7}, {60, 27}},  // x - y = 33: the band's peak, 100 past its offset
       [](int x, int y) {
         const Rgb t = TexelRgb(x, y);
         return Rgb{0.2 * t[0] + 0.8, 0.2 * t[1] + 0.8, 0.2 * t[2] + 0.8};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.effect);
    const auto px = Pass(row.shader, row.uniforms);
    ASSERT_EQ(px.size(), static_cast<size_t>(kEffectSize * kEffectSize));
    for (const auto& [x, y] : row.points) {
      const Rgb w = row.want(x, y);
      const uint32_t got = px[static_cast<size_t>(y) * kEffectSize + x];
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(EffectChannel(got, c), std::clamp(w[c], 0.0, 1.0) * 255, 2.0) << x << "," << y << " channel " << c;
    }
  }
}

// A pass reads the surface it draws into, as the game's passes draw the application surface over
// itself: what it gives is the shader applied to the image as it stood before the pass.
TEST_F(ScreenShadersTest, APassOverItsOwnSurfaceSeesTheImageBeforeIt) {
  const struct {
    const char* shader;
    shader_pass::Uniforms uniforms;
  } passes[] = {
      {"shTeleportationShader", {{"shift_direction", {1, 0.5}}, {"green_offset", {0.0625}}, {"blue_offset", {-0.0625}}}},
      {"shSaturation", {{"saturation", {0.3}}}},
      {"shCrtShader",
       {{"horizontal_size", {kEffectSize}}, {"vertical_size", {kEffectSize}}, {"scanline_strength", {0.5}},
        {"phosphor_glow", {0.6}}, {"phosphor_darkness", {-0.4}}}},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(p.shader);
    const char* shader = p.shader;
    const shader_pass::Uniforms uniforms = p.uniforms;
    const auto apart = Run([shader, uniforms] { shader_pass::SetShader(shader, uniforms); });
    const auto inPlace = RunInPlace([shader, uniforms] { shader_pass::SetShader(shader, uniforms); });
    ASSERT_EQ(inPlace.size(), apart.size());
    size_t differing = 0;
    for (size_t i = 0; i < apart.size(); ++i) differing += (inPlace[i] & 0xFFFFFF) != (apart[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
