// The lazy device alone: its own time a frame, replaying a recorded scene of the game (bench/scenes,
// `scenes record`) through it onto a device that draws nothing, the scene panned a world unit a
// frame (every view transform moved along x, a cycle of 16 frames) so that what the rules weigh
// moves as a player's scene does. One benchmark a scene and a way of submitting frames: `window`
// (each frame whole at its present, as the SDL window's device) and `host` (a frame late, as the
// test host's).
//   DW_LAZY_SCENES=<folder of recorded scenes> build-bench/bin/lazy_device_bench
// The folder is by default the build folder's scenes/, where bench/scenes.sh records them; with no
// recordings there the one benchmark left says so and skips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/device_stack.h"
#include "scene_file.h"

namespace {

// Draws nothing; keeps each texture's uploaded pixels, which the lazy device may read back.
class NullDevice : public VideoDevice {
 public:
  explicit NullDevice(int width, int height) : width_(width), height_(height) {}
  ~NullDevice() override {
    for (auto& [t, pixels] : textures_) delete[] reinterpret_cast<char*>(t);
  }
  const VideoDeviceCaps& Caps() const override { return caps_; }
  bool Reset(const VideoPresentParams&) override { return true; }
  VideoDeviceStatus TestCooperativeLevel() override { return VDS_OK; }
  bool BeginScene() override { return true; }
  void EndScene() override {}
  bool Present() override {
    ++presents_;
    return true;
  }
  bool InVerticalBlank() override { return false; }
  void GetBackBufferSize(int* width, int* height) override { *width = width_, *height = height_; }
  bool SetRenderTarget(int, VideoTexture*) override { return true; }
  VideoTexture* GetRenderTarget(int) override { return nullptr; }
  bool SetDepthStencil(VideoTexture*) override { return true; }
  VideoTexture* GetDepthStencil() override { return nullptr; }
  void SetViewport(int, int, int, int, float, float) override {}
  void Clear(uint32_t, uint32_t, float, uint32_t) override { ++work_; }
  VideoTexture* CreateTexture(int width, int height, VideoFormat, bool) override {
    auto* t = reinterpret_cast<VideoTexture*>(new char[1]);
    textures_[t] = Texture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    return t;
  }
  void DestroyTexture(VideoTexture* texture) override {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    delete[] reinterpret_cast<char*>(texture);
    textures_.erase(it);
  }
  bool UpdateTexture(VideoTexture* texture, int, int x, int y, int width, int height, const void* pixels,
                     int pitch, std::shared_ptr<const OpacityMask> = nullptr) override {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return false;
    Texture& t = it->second;
    for (int r = 0; r < height; ++r)
      std::memcpy(t.pixels.data() + (static_cast<size_t>(y + r) * t.width + x) * 4,
                  static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * r, static_cast<size_t>(width) * 4);
    return true;
  }
  bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) override {
    auto it = textures_.find(source);
    for (int r = 0; r < height; ++r) {
      uint8_t* row = static_cast<uint8_t*>(out) + static_cast<size_t>(pitch) * r;
      if (it == textures_.end()) std::memset(row, 0, static_cast<size_t>(width) * 4);
      else std::memcpy(row, it->second.pixels.data() + (static_cast<size_t>(y + r) * it->second.width + x) * 4,
                       static_cast<size_t>(width) * 4);
    }
    return true;
  }
  bool StretchRect(VideoTexture*, const int[4], VideoTexture*, const int[4], bool) override { return ++work_, true; }
  void SetTexture(int, VideoTexture*) override {}
  void SetRenderState(uint32_t, uint32_t) override {}
  void SetSamplerState(int, uint32_t, uint32_t) override {}
  void SetStageModulate(bool) override {}
  void SetTransform(uint32_t, const float[16]) override {}
  void SetLight(int, const VideoLight&) override {}
  void EnableLight(int, bool) override {}
  void SetMaterial(const VideoMaterial&) override {}
  bool DrawUser(int, int primitiveCount, const void*, const VideoVertexLayout&, const DrawQuads*) override {
    work_ += primitiveCount;
    return true;
  }
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool) override {
    auto* b = new VideoVertexBuffer;
    b->bytes = bytes;
    return b;
  }
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override { delete buffer; }
  bool UploadVertexBuffer(VideoVertexBuffer*, int, const void*, int) override { return true; }
  bool DrawVertexBuffer(int, int primitiveCount, VideoVertexBuffer*, int, const VideoVertexLayout&) override {
    work_ += primitiveCount;
    return true;
  }
  VideoShader* CreateShader(const char*, const char*, std::string*, int*) override { return new VideoShader; }
  void DestroyShader(VideoShader* shader) override { delete shader; }
  void GetShaderConstants(VideoShader*, std::vector<VideoShaderConstant>* out) override { out->clear(); }
  void SetShader(VideoShader*) override {}
  bool SetShaderConstant(VideoShader*, const VideoShaderConstant&, const void*, int) override { return true; }

  int64_t Work() const { return work_; }

 private:
  struct Texture {
    int width, height;
    std::vector<uint8_t> pixels;
  };
  VideoDeviceCaps caps_;
  int width_, height_;
  std::map<VideoTexture*, Texture> textures_;
  int64_t presents_ = 0, work_ = 0;
};

// Replays the scene `folder` through a lazy device, panned a unit a frame.
void ReplayThroughLazy(benchmark::State& state, const std::string& folder, bool window) {
  SceneRecording scene;
  std::string why;
  if (!Scene_Load(folder, &scene, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // The view transforms' x translations, as recorded.
  std::vector<std::pair<SceneOp*, float>> views;
  for (SceneOp& op : scene.ops)
    if (op.op == "transform" && !op.ints.empty() && op.ints[0] == VTS_VIEW && op.floats.size() == 16)
      views.push_back({&op, op.floats[12]});
  NullDevice null(scene.width, scene.height);
  int64_t frame = 0;
  {
    // The stack a window or the test host builds: its lazy device, reusing still pictures.
    VideoDevice* top = VideoStack_Build(window ? VideoStackPurpose::kWindow : VideoStackPurpose::kTestHost, &null);
    {
      // The replay gives its textures back to the device when it ends, so it ends before the stack.
      SceneReplay replay(VideoStack_Find(top, VideoStackLayer::kLazy), scene);
      if (!replay.Prepare(&why)) {
        state.SkipWithError(why.c_str());
      } else {
        for (auto _ : state) {
          const float shift = static_cast<float>(frame++ % 16);
          for (auto& [op, x] : views) op->floats[12] = x + shift;
          replay.PlayFrame();
        }
        state.counters["left_out_per_frame"] = benchmark::Counter(
            static_cast<double>(VideoStack_DrawsLeftOut(top)) / static_cast<double>(frame > 0 ? frame : 1));
      }
    }
    VideoStack_TakeApart(top);
  }
  benchmark::DoNotOptimize(null.Work());
}

// One benchmark a recorded scene and a way of submitting, registered as the program starts.
const bool kRegistered = [] {
  std::error_code ec;
  std::filesystem::path folder;
  if (const char* given = std::getenv("DW_LAZY_SCENES")) folder = given;
  else folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "scenes";
  std::vector<std::string> scenes;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (std::filesystem::exists(entry.path() / "frame.txt")) scenes.push_back(entry.path().string());
  std::sort(scenes.begin(), scenes.end());
  for (const std::string& s : scenes) {
    const std::string name = std::filesystem::path(s).filename().string();
    for (bool window : {true, false})
      benchmark::RegisterBenchmark(("BM_LazyFrame/" + name + (window ? "/window" : "/host")).c_str(),
                                   [s, window](benchmark::State& st) { ReplayThroughLazy(st, s, window); })
          ->Unit(benchmark::kMicrosecond);
  }
  if (scenes.empty())
    benchmark::RegisterBenchmark("BM_LazyFrame/no_scenes", [folder](benchmark::State& st) {
      st.SkipWithError(("no recorded scenes in " + folder.string() + ": bench/scenes.sh records them").c_str());
    });
  return true;
}();

}  // namespace
