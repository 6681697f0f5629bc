#include "game/effects/sound_fixture.h"

#include <cmath>

#include "audio/audio_engine.h"
#include "game/generated/resources.h"
#include "gamedata/asset_records.h"
#include "io/async_event.h"
#include "platform/audio/audio.h"
#include "support/tone_wav.h"

namespace {
constexpr int32_t kRate = 44100;
constexpr int32_t kSoundCount = aGlassSmash + 1;
const char* const kName = "tone";
}  // namespace

// 110 Hz apart from 220 Hz up, so that no tone is another's harmonic below the highest.
double SoundTest::FrequencyOf(int32_t sound) { return 220 + 15 * sound; }

SoundTest::SoundTest() {
  AssetRecords_Clear();
  g_AssetRecords.sounds.assign(kSoundCount, SoundRecord());
  for (int32_t s = 0; s < kSoundCount; ++s) {
    images_.push_back(MakeToneWav(FrequencyOf(s), 1.0, 0.3));
    g_AssetRecords.sounds[s] = SoundRecord{true, kName, 101, ".wav", kName, 0, 1.0f, 1.0f, 0, s};
  }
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

SoundTest::~SoundTest() {
  Sound_QuitHardware();
  Async_DeleteAll();  // a sound's end raises an event that must not reach another test
  AssetRecords_Clear();
}

SoundTest::Heard SoundTest::Listen(int32_t sound, int32_t frames) {
  for (int frame = 0; frame < 4; ++frame) Audio_Tick();
  std::vector<float> mix(2 * 2048);
  AudioOut_Render(mix.data(), 2048);
  mix.assign(2 * static_cast<size_t>(frames), 0.0f);
  AudioOut_Render(mix.data(), frames);
  Heard heard;
  double sum = 0;
  for (size_t i = 0; i < mix.size(); i += 2) sum += double(mix[i]) * mix[i];
  heard.rms = std::sqrt(sum / frames);
  // The tone's amplitude by the Goertzel filter at its frequency.
  const double w = 2 * M_PI * FrequencyOf(sound) / kRate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int32_t i = 0; i < frames; ++i) {
    const double s0 = mix[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  heard.level = 2 * std::sqrt(re * re + im * im) / frames;
  return heard;
}

void SoundTest::Hush() {
  Audio_StopAll(true);
  for (int frame = 0; frame < 4; ++frame) Audio_Tick();
}

int32_t SoundTest::VoiceCount() { return g_Audio.channelCount; }

bool SoundTest::Playing(double soundOrVoice) { return Audio_IsPlaying(static_cast<int32_t>(soundOrVoice)); }

double SoundTest::GainOf(double voice) { return Audio_SoundGetGain(static_cast<int32_t>(voice)); }
