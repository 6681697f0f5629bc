/*
 * Puts sine WAVs built in memory into the global asset records and starts the audio engine over
 * them; the static functions then drive that engine by hand and measure the left channel of its
 * output. The records point into images_, so the bytes must stay put until the destructor has run.
 */
#include "loopback_tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/audio_engine.h"
#include "gamedata/asset_records.h"
#include "io/async_event.h"
#include "platform/audio/audio.h"
#include "support/tone_wav.h"

namespace {
constexpr int32_t kRate = 44100;
}  // namespace

LoopbackTones::LoopbackTones(const std::vector<Tone>& tones, int32_t group) {
  AssetRecords_Clear();
  int32_t count = 0;
  for (const Tone& t : tones) count = std::max(count, t.sound + 1);
  // Sized by the highest index, not the number of tones: sounds 2 and 5 give six records, four
  // left at their defaults.
  g_AssetRecords.sounds.assign(count, SoundRecord());
  for (const Tone& t : tones) {
    images_.push_back(MakeToneWav(t.frequency, 1.0, t.amplitude));
    g_AssetRecords.sounds[t.sound] =
        SoundRecord{true, t.name, 101, ".wav", t.name, 0, 1.0f, 1.0f, group, static_cast<int32_t>(images_.size() - 1)};
  }
  // Same order as images_, so the index kept in each sound record finds its own tone.
  for (const auto& image : images_)
    g_AssetRecords.audio.push_back({true, image.data(), static_cast<uint32_t>(image.size())});
  EXPECT_TRUE(Audio_Load());
  EXPECT_TRUE(Audio_WAVs(0));
  Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
  Sound_InitHardware(false, true);
  EXPECT_TRUE(AudioOut_IsLoopback());
  EXPECT_TRUE(Audio_Live());
  Audio_Prepare();
}

LoopbackTones::~LoopbackTones() {
  // The engine closes before the records are cleared, and images_ is freed only after this body.
  Sound_QuitHardware();
  Async_DeleteAll();  // a sound's end raises an event that must not reach another test
  AssetRecords_Clear();
}

std::vector<float> LoopbackTones::Mix(int ticks, int32_t frames) {
  for (int frame = 0; frame < ticks; ++frame) Audio_Tick();
  // This first render is thrown away: 2048 frames, about 46 ms at 44100 Hz.
  std::vector<float> mix(2 * 2048);
  AudioOut_Render(mix.data(), 2048);
  mix.assign(2 * static_cast<size_t>(frames), 0.0f);
  AudioOut_Render(mix.data(), frames);
  return mix;
}

double LoopbackTones::Rms(const std::vector<float>& mix) {
  double sum = 0;
  for (size_t i = 0; i < mix.size(); i += 2) sum += double(mix[i]) * mix[i];
  return std::sqrt(sum / double(mix.size() / 2));
}

double LoopbackTones::ToneLevel(const std::vector<float>& mix, double frequency) {
  const double w = 2 * M_PI * frequency / kRate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < mix.size() / 2; ++i) {
    const double s0 = mix[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  // A sine of amplitude A over N frames gives a magnitude near A*N/2, hence the 2/N. Whole cycles
  // keep tones apart: in 4410 frames, multiples of 10 Hz do not leak into each other.
  return 2 * std::sqrt(re * re + im * im) / double(mix.size() / 2);
}
