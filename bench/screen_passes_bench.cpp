// The world-image passes at 1280 × 720 on the off-screen OpenGL device, each as the game draws it
// (the image drawn over its own surface through the pass's shader, at a moment's uniforms): the
// CRT pattern, the teleport split, the slow-motion and unconscious vignettes and the saturation
// pass; goal under 2 ms a pass, with at most one copy of the surface (the device samples a copy of
// the target it draws into). Beside them the same draw with no shader, over its own surface and
// into another surface, the one that costs no copy. Every pass ends with one pixel read back, so
// its time is that of the device's work too. Run it from the build folder, interleaved:
//   ./screen_passes_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "platform/video/device_stack.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/video.h"
#include "shader_pass_fixture.h"
#include "support/builtin_harness.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Opaque texels that differ from their neighbours, as a drawn world does.
uint32_t WorldTexel(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  return 0xFF000000u | (h & 0xFFFFFFu);
}

struct Pass {
  const char* name;
  const char* shader;  // null: the plain draw
  shader_pass::Uniforms uniforms;
  bool intoOther = false;
};

const double kAspect = static_cast<double>(kWidth) / kHeight;
const Pass kPasses[] = {
    {"CopyIntoAnotherSurface", nullptr, {}, true},
    {"PlainOverItself", nullptr, {}},
    {"Crt",
     "shCrtShader",
     {{"horizontal_size", {kWidth}}, {"vertical_size", {kHeight}}, {"scanline_strength", {0}},
      {"phosphor_glow", {0.15}}, {"phosphor_darkness", {-0.1}}}},
    {"TeleportSplit",
     "shTeleportationShader",
     {{"shift_direction", {1, 0.5 * kAspect}}, {"green_offset", {0.0625}}, {"blue_offset", {-0.0625}}}},
    {"SlowMotionVignette",
     "shSlowMotion",
     {{"horizontal_ratio", {kAspect}}, {"min_radius", {0.1}}, {"max_radius", {0.75}},
      {"min_saturation_coef", {1.2}}, {"max_saturation_coef", {0.5}}}},
    {"UnconsciousVignette",
     "shSlowMotion",
     {{"horizontal_ratio", {kAspect}}, {"min_radius", {0}}, {"max_radius", {0.5}}, {"min_saturation_coef", {1.3}},
      {"max_saturation_coef", {0.15}}}},
    {"Saturation", "shSaturation", {{"saturation", {0.4}}}},
};

class PassBench : public shader_pass::ShaderPassTest {
 public:
  void TestBody() override {}
  bool Start() {
    std::vector<std::string> shaders;
    for (const Pass& p : kPasses)
      if (p.shader) shaders.push_back(p.shader);
    return ShaderPassTest::Start(kWidth, kHeight, WorldTexel, shaders);
  }
  using ShaderPassTest::Frame;
  using ShaderPassTest::TearDown;
};

// One pass as the game's draw end makes it, then a pixel read back to wait for the device.
void DrawPass(const Pass& p, double surface, double other) {
  CallBuiltin("surface_set_target", {p.intoOther ? other : surface});
  if (p.shader) shader_pass::SetShader(p.shader, p.uniforms);
  CallBuiltin("draw_surface", {surface, 0, 0});
  if (p.shader) CallBuiltin("shader_reset", {});
  CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(p.intoOther ? other : surface), kWidth / 2, kHeight / 2, 1, 1);
  MemoryManager_Free(px);
}

void BM_WorldImagePass(benchmark::State& state, const Pass* pass) {
  PassBench bench;
  if (!bench.Start()) {
    state.SkipWithError("no OpenGL 3.3 context on this machine");
    return;
  }
  auto* gl = static_cast<GLDevice*>(VideoStack_Find(Video_Device(), VideoStackLayer::kDrawing));
  bench.Frame([&](double surface) {
    const double other = CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
    DrawPass(*pass, surface, other);  // the shader's program and the copy's texture made
    const int copies = gl->FeedbackCopies(), draws = gl->DrawCalls();
    int64_t passes = 0;
    for (auto _ : state) {
      DrawPass(*pass, surface, other);
      ++passes;
    }
    state.counters["copies_per_pass"] = static_cast<double>(gl->FeedbackCopies() - copies) / passes;
    state.counters["draws_per_pass"] = static_cast<double>(gl->DrawCalls() - draws) / passes;
    state.counters["gl_errors"] = gl->ErrorCount();
    CallBuiltin("surface_free", {other});
  });
  bench.TearDown();
}

const bool kRegistered = [] {
  for (const Pass& p : kPasses)
    benchmark::RegisterBenchmark((std::string("BM_WorldImagePass/") + p.name).c_str(), BM_WorldImagePass, &p)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
