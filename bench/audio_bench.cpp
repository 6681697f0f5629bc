// The per-frame sound tick (the engine's update that the frame loop runs before every step)
// with 64 voices playing, a quarter of them on moving emitters, on a loopback output. The mix
// itself runs on the output's own thread in a game; its cost for one 60 Hz frame is measured
// apart. Streamed voices are not counted yet: the four streams join this tick as a second
// argument (the stream count) when the streaming layer lands.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/audio_engine.h"
#include "gamedata/asset_records.h"
#include "platform/audio/audio.h"

namespace {

constexpr int32_t kRate = 44100;

std::vector<uint8_t> ToneWav(double frequency, double seconds) {
  const int32_t frames = static_cast<int32_t>(seconds * kRate);
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  for (int32_t i = 0; i < frames; ++i)
    put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * frequency * i / kRate))), 2);
  return out;
}

// An engine with `voices` looping voices (every fourth on its own emitter, every eighth fading).
class PlayingEngine {
 public:
  explicit PlayingEngine(int32_t voices) : image_(ToneWav(441, 1.0)) {
    AssetRecords_Clear();
    g_AssetRecords.sounds.assign(1, SoundRecord{true, "aTone", 101, ".wav", "aTone", 0, 1.0f, 1.0f, 0, 0});
    g_AssetRecords.audio.push_back({true, image_.data(), static_cast<uint32_t>(image_.size())});
    Audio_Load();
    Audio_WAVs(0);
    Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
    Sound_InitHardware(false, true);
    Audio_Prepare();
    for (int32_t i = 0; i < voices; ++i) {
      int32_t voice;
      if (i % 4 == 0) {
        const int32_t e = Audio_EmitterCreate();
        Audio_EmitterPosition(e, float(i * 10), 0, 0);
        voice = Audio_PlaySoundOn(e, 0, true, 1);
      } else {
        voice = Audio_PlaySound(0, 1, true);
      }
      if (i % 8 == 1) Audio_SoundGain(voice, 0.5, 100000);
    }
  }
  ~PlayingEngine() {
    Sound_QuitHardware();
    AssetRecords_Clear();
  }
  // Moves the emitters as a game would between frames.
  void MoveEmitters(int64_t frame) {
    for (int32_t e = 0; e < int32_t(g_Audio.emitters.size()); ++e)
      Audio_EmitterPosition(e, float((frame + e) % 500), 0, 0);
  }

 private:
  std::vector<uint8_t> image_;
};

void BM_SoundTick(benchmark::State& state) {
  PlayingEngine engine(static_cast<int32_t>(state.range(0)));
  int64_t frame = 0;
  for (auto _ : state) {
    engine.MoveEmitters(frame++);
    SoundTick();
  }
  state.counters["voices"] = double(g_Audio.voices.size());
}
BENCHMARK(BM_SoundTick)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_MixOneFrame(benchmark::State& state) {
  PlayingEngine engine(static_cast<int32_t>(state.range(0)));
  std::vector<float> mix(2 * kRate / 60);
  for (auto _ : state) {
    AudioOut_Render(mix.data(), kRate / 60);
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_MixOneFrame)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
