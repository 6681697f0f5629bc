/*
 * Gives each sound index a sine tone at its own frequency, so Listen can pick one sound out of a
 * mix by the level there. The static methods act on the engine's global state.
 */
#include "game/effects/sound_fixture.h"

#include <vector>

#include "audio/audio_engine.h"
#include "game/generated/resources.h"
#include "platform/audio/audio.h"

namespace {
// Indices count from 0, so a sound numbered after aGlassSmash would get no tone.
constexpr int32_t kSoundCount = aGlassSmash + 1;

// 110 Hz apart from 220 Hz up, so that no tone is another's harmonic below the highest.
double ToneFrequency(int32_t sound) { return 220 + 15 * sound; }

std::vector<LoopbackTones::Tone> EveryTone() {
  std::vector<LoopbackTones::Tone> tones;
  for (int32_t s = 0; s < kSoundCount; ++s) tones.push_back({s, "tone", ToneFrequency(s), 0.3});
  return tones;
}
}  // namespace

double SoundTest::FrequencyOf(int32_t sound) { return ToneFrequency(sound); }

SoundTest::SoundTest() : tones_(EveryTone(), 0) {}

SoundTest::~SoundTest() = default;

SoundTest::Heard SoundTest::Listen(int32_t sound, int32_t frames) {
  const std::vector<float> mix = LoopbackTones::Mix(4, frames);
  Heard heard;
  heard.rms = LoopbackTones::Rms(mix);
  heard.level = LoopbackTones::ToneLevel(mix, FrequencyOf(sound));
  return heard;
}

// Runs four engine frames after the stop, so a caller's next query sees the engine's state after
// them.
void SoundTest::Hush() {
  Audio_StopAll(true);
  for (int frame = 0; frame < 4; ++frame) Audio_Tick();
}

int32_t SoundTest::VoiceCount() { return g_Audio.channelCount; }

// Script values are doubles; the cast drops any fraction before the engine looks up the sound
// index or voice id.
bool SoundTest::Playing(double soundOrVoice) { return Audio_IsPlaying(static_cast<int32_t>(soundOrVoice)); }

double SoundTest::GainOf(double voice) { return Audio_SoundGetGain(static_cast<int32_t>(voice)); }
