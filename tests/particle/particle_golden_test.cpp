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

}  // namespace
