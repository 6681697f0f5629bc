// The per-frame sound tick (the engine's update that the frame loop runs before every step)
// with 64 voices playing, a quarter of them on moving emitters, and 4 looping Ogg streams, on a
// loopback output. The mix itself runs on the output's own thread in a game; its cost for one
// 60 Hz frame is measured apart. The streams' decoding runs on the streaming threads: the
// whole sound system's CPU time for one frame (tick, mix and the decoding that frame's
// playing needs, every thread counted) is measured last. Goal: under 2% of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/ogg_audio.h"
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
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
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

// Ten seconds of stereo music as Ogg, encoded by the tone program (the encoder library cannot
// share a process with the runner's decoder).
std::vector<uint8_t> MusicOgg() {
  const std::string path = (std::filesystem::temp_directory_path() / "audio_bench_music.ogg").string();
  const std::string command = std::string(DW_OGG_TONE_PROGRAM) + " " + path + " 44100 2 441000 220";
  if (std::system(command.c_str()) != 0) std::abort();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

// An engine with `voices` looping voices (every fourth on its own emitter, every eighth fading)
// and `streams` looping Ogg streams.
class PlayingEngine {
 public:
  explicit PlayingEngine(int32_t voices, int32_t streams = 0) : image_(ToneWav(441, 1.0)) {
    // The streams reach their decoder through the hooks a running game installs.
    OggAudio_Install();
    AssetRecords_Clear();
    g_AssetRecords.sounds.assign(2, SoundRecord{true, "aTone", 101, ".wav", "aTone", 0, 1.0f, 1.0f, 0, 0});
    g_AssetRecords.sounds[1] = SoundRecord{true, "mMusic", 102, ".ogg", "mMusic.ogg", 0, 1.0f, 1.0f, 0, 1};
    static const std::vector<uint8_t> music = MusicOgg();
    g_AssetRecords.audio.push_back({true, image_.data(), static_cast<uint32_t>(image_.size())});
    g_AssetRecords.audio.push_back({true, music.data(), static_cast<uint32_t>(music.size())});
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
    for (int32_t i = 0; i < streams; ++i) streamVoices_.push_back(Audio_PlaySound(1, 2, true));
    // Every stream has its first two blocks queued before the first frame.
    for (int32_t v : streamVoices_) WaitForStream(v);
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
  // Waits until the streaming thread has put back every block the stream's source has played.
  static void WaitForStream(int32_t voiceId) {
    const CAudioVoice* v = Audio_FindVoice(voiceId);
    if (v == nullptr) std::abort();
    const uint32_t source = g_Audio.sources[v->sourceIndex];
    while (AudioOut_ProcessedBuffers(source) != 0 || AudioOut_QueuedBuffers(source) != 2)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const std::vector<int32_t>& StreamVoices() const { return streamVoices_; }

 private:
  std::vector<uint8_t> image_;
  std::vector<int32_t> streamVoices_;
};

void BM_SoundTick(benchmark::State& state) {
  PlayingEngine engine(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  int64_t frame = 0;
  for (auto _ : state) {
    engine.MoveEmitters(frame++);
    SoundTick();
  }
  state.counters["voices"] = double(g_Audio.voices.size());
}
BENCHMARK(BM_SoundTick)->Args({64, 0})->Args({64, 4})->Unit(benchmark::kMicrosecond);

void BM_MixOneFrame(benchmark::State& state) {
  PlayingEngine engine(static_cast<int32_t>(state.range(0)));
  std::vector<float> mix(2 * kRate / 60);
  for (auto _ : state) {
    AudioOut_Render(mix.data(), kRate / 60);
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_MixOneFrame)->Arg(64)->Unit(benchmark::kMicrosecond);

// One 60 Hz frame of the whole sound system with 64 voices and 4 streams: the tick, the mix of
// the frame's samples, and the streaming threads' decoding of what the frame played, in CPU
// time of every thread of the process. The wait for the threads between frames (a game's frame
// is that long anyway) costs no CPU time.
void BM_SoundFrameWithStreams(benchmark::State& state) {
  PlayingEngine engine(64, 4);
  std::vector<float> mix(2 * kRate / 60);
  int64_t frame = 0;
  for (auto _ : state) {
    engine.MoveEmitters(frame++);
    SoundTick();
    AudioOut_Render(mix.data(), kRate / 60);
    for (int32_t v : engine.StreamVoices()) PlayingEngine::WaitForStream(v);
  }
  // Percent of a 60 Hz frame: CPU seconds per frame × 60 × 100.
  state.counters["frame_percent"] =
      benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundFrameWithStreams)->MeasureProcessCPUTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
