// Skeleton sprites per frame: 100 skeletons of 20 bones, each with a region on every bone and an
// animation turning every bone, posed at the next frame (animation, world transforms, bounds) and drawn
// into the batch. Reports the time per skeleton.
#include <benchmark/benchmark.h>

#include "bench_device.h"

#include <memory>
#include <string>
#include <vector>

#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "platform/video/video.h"
#include "sprite/sprite_skeleton.h"

namespace {

constexpr int kSkeletons = 100, kBones = 20;

// Builds the skeleton's JSON as one chain, b0 to b19. Each bone hangs from the one before, so a
// parent is always listed ahead of its child and the last bone's world transform depends on all 19
// above it.
std::string ChainJson() {
  std::string bones = R"({"name": "b0"})", slots, skin, keys;
  for (int i = 1; i < kBones; ++i)
    bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
             R"(", "x": 6, "rotation": 4})";
  for (int i = 0; i < kBones; ++i) {
    const std::string n = std::to_string(i);
    slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
    skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"r": {"x": 3, "width": 8, "height": 4}})";
    keys += std::string(i ? ", " : "") + R"("b)" + n +
            R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}]})";
  }
  return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
         R"(}}, "animations": {"wave": {"bones": {)" + keys + "}}}}";
}

// The region must be called r, the name under which every slot's attachment is looked up; it
// covers the whole 16 by 16 page.
const char* kAtlasText = "page.png\nsize: 16,16\nr\n  xy: 0, 0\n  size: 16, 16\n";

// Returns null when the load fails. No page pixels are passed in, so a caller that draws must set
// the page's texture itself.
std::unique_ptr<CSpineSprite> MakeSprite() {
  std::string json = ChainJson(), atlas = kAtlasText;
  std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
  // The loader is handed both texts in scrambled form, so each buffer is scrambled in place before
  // the load.
  SpriteSkeleton_Scramble(j.data(), j.size());
  SpriteSkeleton_Scramble(a.data(), a.size());
  auto sprite = std::make_unique<CSpineSprite>();
  if (!sprite->LoadFromChunkData(j.data(), uint32_t(j.size()), a.data(), uint32_t(a.size()), nullptr, 0, 16, 16))
    return nullptr;
  return sprite;
}

bool DeviceReady() { return BenchDeviceReady(); }

// With `draw` false no texture, frame or batch call is made, so only the drawing run checks for a
// device first.
void Run(benchmark::State& state, bool draw) {
  auto sprite = MakeSprite();
  if (!sprite) {
    state.SkipWithError("the bench skeleton did not load");
    return;
  }
  if (draw) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF80C0FFu);
    sprite->atlas->pages[0].texture =
        GR_Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(pixels.data()), 16 * 16 * 4);
  }
  // The poses are built on the sprite's data, so the sprite is declared before them and destroyed
  // after them.
  std::vector<std::unique_ptr<CSpinePose>> poses;
  for (int i = 0; i < kSkeletons; ++i) poses.push_back(std::make_unique<CSpinePose>(sprite->data.get()));
  int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    if (draw) Start_Frame();
    for (int i = 0; i < kSkeletons; ++i) {
      CSpinePose& pose = *poses[size_t(i)];
      // Adding i puts each skeleton at its own frame of the animation. The grid has ten to a row:
      // skeleton 47 stands at x = 7 * 60 + 30 = 450, y = 4 * 45 + 20 = 200.
      pose.Apply(frame + i, float(i % 10) * 60 + 30, float(i / 10) * 45 + 20, 1, 1, 0);
      if (draw) sprite->DrawSkeleton(pose.skeleton, 0xFFFFFF, 1);
    }
    if (draw) {
      // The flush falls inside the timed loop, so submitting the batch counts towards the figure.
      GraphicsFlush();
      End_Frame(false);
    }
  }
  // Inverting the rate gives seconds per skeleton: 1000 iterations in 2 s are 100000 skeletons, 20
  // us each.
  state.counters["per_skeleton"] = benchmark::Counter(double(state.iterations()) * kSkeletons,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_SkeletonPose(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_SkeletonPose)->Unit(benchmark::kMicrosecond);

static void BM_SkeletonPoseAndDraw(benchmark::State& state) {
  if (!DeviceReady()) {
    state.SkipWithError("no OpenGL 3.3 context (off-screen driver unavailable)");
    return;
  }
  Run(state, true);
}
BENCHMARK(BM_SkeletonPoseAndDraw)->Unit(benchmark::kMicrosecond);
