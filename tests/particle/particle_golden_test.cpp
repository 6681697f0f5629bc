// A few built-in effects at a fixed seed, run for some updates and drawn on the recording
// device, painted from the recorded triangles by a small software painter (nearest texel of
// the shape images, vertex colour, normal blending) and compared with golden images. Each run
// also writes its pictures to particle_golden/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites
// the golden images from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/png_pixels.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "particle/particle.h"
#include "particle/particle_effects.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/fuzz_corpus.h"
#include "support/image_encode.h"
#include "value/random.h"

namespace {

constexpr int kW = 240, kH = 160;

class TrianglePainter {
 public:
  TrianglePainter() : canvas_(size_t(kW) * kH, 0xFF101820u) {
    for (int32_t s = 0; s < kParticleShapeCount; ++s) ParticleShapes_Render(s, coverage_[s].data());
  }
  void Paint(const RecordingDevice& device) {
    std::map<int64_t, int> shapeOf;
    for (int32_t s = 0; s < kParticleShapeCount; ++s)
      if (CTexture* t = ParticleShapes_Texture(s)) shapeOf[device.IdOf(t->texture)] = s;
    int shape = -1;
    for (const RecordedCall& call : device.calls) {
      if (call.op == "SetTexture" && call.args[0] == 0) {
        auto it = shapeOf.find(call.args[1]);
        shape = it == shapeOf.end() ? -1 : it->second;
      }
      if (call.op != "DrawUser" || call.args[2] != 24 || shape < 0) continue;
      const size_t count = call.data.size() / sizeof(Vertex24);
      std::vector<Vertex24> v(count);
      std::memcpy(v.data(), call.data.data(), count * sizeof(Vertex24));
      for (size_t i = 0; i + 3 <= count; i += 3) Triangle(shape, v[i], v[i + 1], v[i + 2]);
      ++triangleCalls_;
    }
  }
  const std::vector<uint32_t>& Canvas() const { return canvas_; }
  int DrawCalls() const { return triangleCalls_; }

 private:
  void Triangle(int shape, const Vertex24& a, const Vertex24& b, const Vertex24& c) {
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))),
              x1 = std::min(kW - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))),
              y1 = std::min(kH - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
        const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
        const float wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        const float u = wa * a.u + wb * b.u + wc * c.u, v = wa * a.v + wb * b.v + wc * c.v;
        const int tx = std::clamp(int(u * 64), 0, 63), ty = std::clamp(int(v * 64), 0, 63);
        Blend(&canvas_[size_t(y) * kW + x], coverage_[shape][size_t(ty) * 64 + tx], a.colour);
      }
  }
  // The shape texel is white with the coverage as alpha.
  static void Blend(uint32_t* dst, uint32_t texelAlpha, uint32_t colour) {
    const uint32_t a = texelAlpha * (colour >> 24) / 255;
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
      const uint32_t src = (colour >> s) & 0xFF, d = (*dst >> s) & 0xFF;
      out |= ((src * a + d * (255 - a)) / 255) << s;
    }
    *dst = out;
  }
  std::vector<uint32_t> canvas_;
  std::array<std::array<uint8_t, 64 * 64>, kParticleShapeCount> coverage_;
  int triangleCalls_ = 0;
};

class ParticleGolden : public ::testing::Test {
 protected:
  RecordingDevice device;
  void SetUp() override {
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
    g_Transform.drawDepth = 0;
    Particles_Init();
    Random_SetSeed(2024);
  }
  void TearDown() override {
    GraphicsFlush();
    Particles_Shutdown();
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }

  // Lets the effects run for `updates` steps, draws both effect systems and compares the
  // painting with the golden image `name`.
  void Check(const char* name, int updates) {
    for (int i = 0; i < updates; ++i) ParticleSystem_UpdateAll();
    device.ClearCalls();
    ParticleSystem_DrawDepth(ParticleSystem_GetMaxDepth());
    ParticleSystem_DrawDepth(ParticleSystem_GetNextDepth(ParticleSystem_GetMaxDepth()));
    GraphicsFlush();
    TrianglePainter painter;
    painter.Paint(device);
    ASSERT_GT(painter.DrawCalls(), 0) << "nothing was drawn";
    std::vector<uint8_t> rgba;
    for (uint32_t p : painter.Canvas())
      rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    std::filesystem::create_directories(TestPictureFolder() + "/particle_golden");
    const std::string out = TestPictureFolder() + "/particle_golden/" + name + ".png";
    ASSERT_TRUE(write_png_file(out.c_str(), rgba.data(), kW, kH));
    const std::string golden =
        (TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(name) + ".png")).string();
    if (std::getenv("DW_UPDATE_GOLDEN"))
      std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(golden, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> expected;
    int w = 0, h = 0;
    ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &expected, &w,
                               &h))
        << "no golden image at " << golden;
    ASSERT_EQ(kW, w);
    ASSERT_EQ(kH, h);
    // Another maths library may round a trigonometric value differently and move a particle
    // edge by a pixel; a fault in motion, size, colour or alpha changes far more.
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      for (int s = 0; s < 24; s += 8)
        if (std::abs(int((expected[i] >> s) & 0xFF) - int((painter.Canvas()[i] >> s) & 0xFF)) > 16) {
          ++differing;
          break;
        }
    EXPECT_LE(differing, kW * kH / 500) << "see " << out;
  }
};

TEST_F(ParticleGolden, ExplosionRingAndStar) {
  Effect_Create(true, EF_EXPLOSION, 60, 60, 2, 0x3080FF);
  Effect_Create(false, EF_RING, 170, 50, 1, 0xFFFFFF);
  Effect_Create(false, EF_STAR, 180, 120, 2, 0x40FFFF);
  Check("explosion_ring_star", 6);
}

TEST_F(ParticleGolden, FireworkSmokeAndEllipse) {
  Effect_Create(false, EF_FIREWORK, 70, 70, 1, 0x00FF80);
  Effect_Create(true, EF_SMOKEUP, 170, 120, 1, 0xC0C0C0);
  Effect_Create(false, EF_ELLIPSE, 180, 40, 0, 0xFF40FF);
  Check("firework_smoke_ellipse", 10);
}

// Each drawn shape's coverage (0 to 255) at texels on and beside its edges, the texel centres lying
// half a texel off the image's middle: the pixel's dot 2.5 across, the disk and square 31 out, the
// line 3 thick, the circle's outline at 28, the ring's band at 24, the sphere's fall to its edge, the
// flare's core and glow, the spark's rays and core, and the snow's six arms over its core of 5.
TEST(ParticleShapes, EachShapesCoverageOnAndBesideItsEdges) {
  const struct {
    int32_t shape;
    std::vector<std::array<int, 3>> texels;  // x, y, coverage
  } cases[] = {
      {0, {{31, 31, 255}, {33, 31, 234}, {34, 31, 0}, {31, 33, 234}}},
      {1, {{31, 31, 255}, {31, 0, 0}, {31, 1, 126}, {31, 2, 255}, {0, 31, 0}, {1, 31, 126}}},
      {2, {{0, 31, 0}, {1, 31, 128}, {2, 31, 255}, {1, 1, 128}, {0, 0, 0}}},
      {3, {{31, 28, 0}, {31, 29, 128}, {31, 30, 255}, {1, 31, 128}, {0, 31, 0}, {31, 34, 128}}},
      {5, {{31, 3, 255}, {31, 1, 0}, {31, 2, 126}, {31, 31, 0}, {31, 6, 0}}},
      {6, {{31, 31, 0}, {31, 7, 237}, {31, 0, 0}}},
      {7, {{31, 31, 249}, {31, 0, 0}, {31, 16, 127}}},
      {8, {{31, 31, 255}, {31, 28, 237}, {31, 16, 32}}},
      {9, {{31, 1, 4}, {1, 31, 4}, {31, 27, 255}, {20, 20, 0}}},
      {13, {{51, 31, 255}, {31, 11, 0}, {41, 48, 255}, {21, 48, 255}, {31, 26, 0}, {31, 27, 167}}},
  };
  uint8_t coverage[64 * 64];
  for (const auto& c : cases) {
    ParticleShapes_Render(c.shape, coverage);
    for (const auto& [x, y, want] : c.texels)
      EXPECT_EQ(want, coverage[y * 64 + x]) << "shape " << c.shape << " at " << x << "," << y;
  }
}

// The star, explosion, cloud and smoke shapes over every texel, against the rule each is drawn by:
// the star's five points reach 31 out and its hollows 12, the explosion's ragged edge lies between
// 20 and 31 out, the cloud fades to nothing at 31 and the smoke, fainter and wider, at 32, each
// shaded by its noise within its stated share (the cloud at 0.7 to 1.4 of its fall, the smoke at
// 0.4 to 1 of its own, the explosion at 0.6 to 1 inside its edge).
TEST(ParticleShapes, TheRaggedShapesKeepWithinTheirEdgesAndShares) {
  enum : int32_t { kStar = 4, kExplosion = 10, kCloud = 11, kSmoke = 12 };
  struct Bounds {
    double low, high;  // 0 to 1
  };
  const struct {
    int32_t shape;
    const char* name;
    Bounds (*at)(double r);
  } cases[] = {
      {kStar, "star", [](double r) { return Bounds{r <= 11 ? 1.0 : 0.0, r >= 31 ? 0.0 : 1.0}; }},
      {kExplosion, "explosion",
       [](double r) { return Bounds{0.6 * std::clamp((20 - r) / 4, 0.0, 1.0), std::clamp((31 - r) / 4, 0.0, 1.0)}; }},
      {kCloud, "cloud", [](double r) {
         const double fall = std::clamp(1 - r / 31, 0.0, 1.0);
         return Bounds{0.7 * fall, std::min(1.0, 1.4 * fall)};
       }},
      {kSmoke, "smoke", [](double r) {
         const double fall = std::clamp(1 - r / 32, 0.0, 1.0);
         return Bounds{0.4 * fall, fall};
       }},
  };
  uint8_t coverage[64 * 64];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleShapes_Render(c.shape, coverage);
    int outside = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double r = std::hypot(x - 31.5, y - 31.5);
        const Bounds b = c.at(r);
        const int got = coverage[y * 64 + x];
        // Half a step of rounding either way, one more for the float sums.
        if (got < b.low * 255 - 1.5 || got > b.high * 255 + 1.5) {
          if (++outside <= 5) ADD_FAILURE() << x << "," << y << " (" << r << " out): " << got;
        }
      }
    EXPECT_EQ(0, outside);
  }
  // Wider: the smoke still covers the texel half a texel inside its 32, where the cloud has ended.
  ParticleShapes_Render(kSmoke, coverage);
  EXPECT_GT(coverage[0 * 64 + 31], 0);
  ParticleShapes_Render(kCloud, coverage);
  EXPECT_EQ(0, coverage[0 * 64 + 31]);
  EXPECT_EQ(0, coverage[0]);
}

// A new type holds the defaults its table gives, whatever the slot held before.
TEST_F(ParticleGolden, ANewTypeHoldsTheStatedDefaults) {
  const int32_t before = ParticleType_Create();
  ParticleType_SetStep(before, 3, before);
  ParticleType_SetDeath(before, 2, before);
  ParticleType_SetSize(before, 2, 3, 1, 1);
  ParticleType_Destroy(before);
  const int32_t t = ParticleType_Create();
  const CParticleType& type = *ParticleType_Get(t);
  const struct {
    const char* name;
    double value, stated;
  } rows[] = {
      {"sprite", double(type.sprite), -1},
      {"animate", double(type.animate), 1},
      {"stretch", double(type.stretch), 0},
      {"random frame", double(type.randomFrame), 0},
      {"shape", double(type.shape), 0},
      {"size min", type.sizeMin, 1},
      {"size max", type.sizeMax, 1},
      {"size increment", type.sizeIncrement, 0},
      {"size wiggle", type.sizeWiggle, 0},
      {"x scale", type.xscale, 1},
      {"y scale", type.yscale, 1},
      {"life min", double(type.lifeMin), 100},
      {"life max", double(type.lifeMax), 100},
      {"death type", double(type.deathType), 0},
      {"death number", double(type.deathNumber), 0},
      {"step type", double(type.stepType), 0},
      {"step number", double(type.stepNumber), 0},
      {"speed min", type.speedMin, 0},
      {"speed max", type.speedMax, 0},
      {"speed increment", type.speedIncrement, 0},
      {"speed wiggle", type.speedWiggle, 0},
      {"direction min", type.directionMin, 0},
      {"direction max", type.directionMax, 0},
      {"direction increment", type.directionIncrement, 0},
      {"direction wiggle", type.directionWiggle, 0},
      {"gravity amount", type.gravityAmount, 0},
      {"gravity direction", type.gravityDirection, 270},
      {"orientation min", type.orientationMin, 0},
      {"orientation max", type.orientationMax, 0},
      {"orientation increment", type.orientationIncrement, 0},
      {"orientation wiggle", type.orientationWiggle, 0},
      {"orientation relative", double(type.orientationRelative), 0},
      {"colour mode", double(type.colourMode), 0},
      {"colour 1", double(type.colours[0]), 0xFFFFFF},
      {"colour 2", double(type.colours[1]), 0xFFFFFF},
      {"colour 3", double(type.colours[2]), 0xFFFFFF},
      {"colour word 4", double(type.colours[3]), 0},
      {"colour word 5", double(type.colours[4]), 0},
      {"colour word 6", double(type.colours[5]), 0},
      {"alpha 1", type.alpha[0], 1},
      {"alpha 2", type.alpha[1], 1},
      {"alpha 3", type.alpha[2], 1},
      {"additive", double(type.additive), 0},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value, r.stated) << r.name;
  // A particle of the new type spawns nothing as it lives and as it dies.
  const int32_t ps = ParticleSystem_Create();
  ParticleType_SetLife(t, 2, 2);
  ParticleSystem_CreateParticles(ps, 10, 10, t, 1);
  ParticleSystem_Update(ps);
  EXPECT_EQ(ParticleSystem_ParticleCount(ps), 1);
  ParticleSystem_Update(ps);
  EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
}

// A new particle takes its colour from its type's colour mode: colour 1 for one, two or three
// colours over its life, the range's own colour when a random range holds one value.
TEST_F(ParticleGolden, ANewParticleTakesItsColourFromItsTypesMode) {
  const int32_t ps = ParticleSystem_Create();
  const struct {
    const char* name;
    void (*set)(int32_t type);
    uint32_t colour;
  } rows[] = {
      {"one colour", [](int32_t t) { ParticleType_SetColour1(t, 0x123456); }, 0x123456},
      {"two colours", [](int32_t t) { ParticleType_SetColour2(t, 0x102030, 0x405060); }, 0x102030},
      {"three colours", [](int32_t t) { ParticleType_SetColour3(t, 0x0A0B0C, 0x405060, 0x708090); }, 0x0A0B0C},
      {"red, green and blue ranges", [](int32_t t) { ParticleType_SetColourRGB(t, 10, 10, 20, 20, 30, 30); },
       0x1E140A},
      {"hue, saturation and value ranges", [](int32_t t) { ParticleType_SetColourHSV(t, 0, 0, 255, 255, 255, 255); },
       0x0000FF},
      {"a mix of one colour with itself", [](int32_t t) { ParticleType_SetColourMix(t, 0x336699, 0x336699); },
       0x336699},
  };
  for (const auto& r : rows) {
    const int32_t t = ParticleType_Create();
    r.set(t);
    ParticleSystem_ClearParticles(ps);
    ParticleSystem_CreateParticles(ps, 5, 5, t, 3);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 3) << r.name;
    for (const CParticle& p : ParticleSystem_Get(ps)->particles) EXPECT_EQ(p.colour, r.colour) << r.name;
    ParticleType_Destroy(t);
  }
}

// The wiggles of a shape's angle and size, drawn: at age 0 and phase 0 both waves stand at -1, so
// the square of size 1 and wiggle 0.5 is drawn 32 wide (not 64), turned by minus the angle's wiggle.
TEST_F(ParticleGolden, TheWigglesTurnAndSizeTheDrawnShape) {
  const int32_t ps = ParticleSystem_Create();
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 2);
  ParticleType_SetSize(t, 1, 1, 0, 0.5f);
  ParticleType_SetOrientation(t, 0, 0, 0, 40, false);
  ParticleSystem_CreateParticles(ps, 100, 80, t, 1);
  CParticle& p = ParticleSystem_Get(ps)->particles[0];
  p.phase = 0;
  ASSERT_EQ(p.age, 0);
  device.ClearCalls();
  ParticleSystem_Draw(ps);
  GraphicsFlush();
  std::vector<Vertex24> quad;
  for (const RecordedCall& call : device.calls) {
    if (call.op != "DrawUser" || call.args[2] != 24) continue;
    quad.resize(call.data.size() / sizeof(Vertex24));
    std::memcpy(quad.data(), call.data.data(), quad.size() * sizeof(Vertex24));
  }
  ASSERT_EQ(quad.size(), 6u);
  // From the top-left corner to the top-right one: the drawn width, along the drawn angle.
  const double dx = quad[1].x - quad[0].x, dy = quad[1].y - quad[0].y;
  EXPECT_NEAR(std::hypot(dx, dy), 32.0, 1e-3);
  EXPECT_NEAR(std::atan2(-dy, dx) * 180 / M_PI, -40.0, 1e-3);
  EXPECT_NEAR((quad[0].x + quad[2].x) / 2, 100.0, 1e-3);
  EXPECT_NEAR((quad[0].y + quad[2].y) / 2, 80.0, 1e-3);
}

}  // namespace
