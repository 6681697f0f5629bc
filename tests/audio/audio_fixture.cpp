/*
 * Runs the audio engine on an output that renders to memory, captures its console lines and
 * asynchronous events, and measures the mix. SetUp builds WAV images and sound records, then
 * starts the engine through AudioTest_StartOnLoopback; TearDown compares the output with the
 * engine's records before shutting the hardware. Console lines and raised events pass through
 * plain function hooks, so they are gathered in file-level variables that the helpers reset or
 * point at their own storage.
 */
#include "audio/audio_fixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/console.h"
#include "ds/builtins_ds_group.h"
#include "io/async_event.h"
#include "support/builtin_harness.h"
#include "gamedata/asset_records.h"
#include "platform/audio/audio.h"

namespace {

std::vector<std::string> g_logged;

void CaptureLine(bool mainConsole, const char* line) {
  if (mainConsole && line != nullptr) g_logged.emplace_back(line);
}

// Points at the result vector inside RunAudioAsyncPass while that runs, and is null otherwise, so
// CaptureAsyncEvent may only be dispatched during a pass.
std::vector<AudioAsyncEvent>* g_raised = nullptr;
std::vector<const char*> g_raisedKeys;

// Reads the wanted keys while the event is being dispatched, from the map that g_AsyncLoad names
// at that moment. A lookup that gives NaN counts as a missing key and leaves no entry in the
// values.
void CaptureAsyncEvent(int subtype) {
  AudioAsyncEvent event;
  event.subtype = subtype;
  for (const char* key : g_raisedKeys) {
    const TestValue v = CallBuiltin("ds_map_find_value", {TestValue(double(g_AsyncLoad)), TestValue(key)});
    if (!std::isnan(v.Real())) event.values[key] = v.Real();
  }
  g_raised->push_back(event);
}

}  // namespace

void AudioTest_CaptureLines() {
  g_logged.clear();
  Console_SetCaptureHook(CaptureLine);
}

void AudioTest_StopCapturingLines() { Console_SetCaptureHook(nullptr); }

bool AudioTest_Logged(const std::string& text) {
  for (const std::string& line : g_logged)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The condition is tested before the clock, so one that already holds succeeds even with zero
// seconds. It runs on the calling thread about once a millisecond.
bool AudioTest_WaitFor(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The order matters: the sounds must exist before their wave data is attached, and the loopback
// choice must be made before the hardware starts. A failed ASSERT only returns from this function,
// so the caller has to check for it.
void AudioTest_StartOnLoopback() {
  ASSERT_TRUE(Audio_Load());
  ASSERT_TRUE(Audio_WAVs(0));
  Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
  Sound_InitHardware(false, true);
  ASSERT_TRUE(AudioOut_IsLoopback());
  ASSERT_TRUE(Audio_Live());
  Audio_Prepare();
}

std::vector<AudioAsyncEvent> RunAudioAsyncPass(std::initializer_list<const char*> keys) {
  EnsureRegistered("ds_map_find_value", InitDSFunctions);
  std::vector<AudioAsyncEvent> raised;
  g_raised = &raised;
  // Only the pointers are copied, so the key strings must outlive the pass; string literals do.
  g_raisedKeys.assign(keys.begin(), keys.end());
  Async_SetEventDispatch(CaptureAsyncEvent);
  Async_ProcessRequests();
  Async_SetEventDispatch(nullptr);
  g_raised = nullptr;
  return raised;
}

void AudioTest_ExpectOutputHoldsTheEngines() {
  if (!Audio_Live()) return;
  // One step first, so that changes the test has just made in the records can reach the output
  // before the two are compared.
  Audio_Tick();
  if (const CAudioListener* l = g_Audio.listener.get()) {
    float place[3], speed[3], facing[6];
    AudioOut_GetListenerVector(AudioVector::kPosition, place);
    AudioOut_GetListenerVector(AudioVector::kVelocity, speed);
    AudioOut_GetListenerOrientation(facing);
    EXPECT_EQ(std::vector<float>(place, place + 3), (std::vector<float>{l->x, l->y, l->z})) << "listener place";
    EXPECT_EQ(std::vector<float>(speed, speed + 3), (std::vector<float>{l->vx, l->vy, l->vz})) << "listener speed";
    EXPECT_EQ(std::vector<float>(facing, facing + 6), std::vector<float>(l->orientation, l->orientation + 6))
        << "listener facing";
    EXPECT_FLOAT_EQ(AudioOut_GetListenerGain(), l->gain) << "listener gain";
  }
  for (const auto& p : g_Audio.voices) {
    const CAudioVoice* v = p.get();
    const CAudioSound* sound = Audio_GetSound(v->soundId);
    // Voices that are inactive, already stopping or whose sound can no longer be found are not
    // held to the records.
    if (!v->active || v->stopping != 0 || sound == nullptr) continue;
    const uint32_t source = Audio_VoiceSource(v);
    const std::string which = "voice " + std::to_string(v->voiceId) + " of sound " + std::to_string(v->soundId);
    const CAudioEmitter* e = v->emitter;
    // The three gains multiply: a voice at 0.5 of a sound at 0.25 on an emitter at 0.5 must reach
    // the source as 0.0625. Without an emitter its factor is 1.
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kGain), v->gain * sound->gain * (e ? e->gain : 1.0f))
        << which << ": gain";
    // A voice's own pitch replaces its sound's and emitter's until the next play of that slot. Its
    // record keeps the last one set (1.0 when never), so a pitch a play failed to set on a source
    // still at 1.0 passes here: each play's own pitch is read where it is played.
    const float pitch = AudioOut_GetSource(source, AudioParam::kPitch);
    const float fromSound = sound->pitch * (e ? e->pitch : 1.0f);
    EXPECT_TRUE(pitch == fromSound || pitch == v->pitch)
        << which << ": pitch " << pitch << ", the sound's " << fromSound << ", the voice's " << v->pitch;
    // Ogg and play-queue voices skip the looping, buffer and started checks, but gain and pitch
    // above and the emitter checks below still cover them.
    if (!v->isOgg && !sound->isPlayQueue) {
      EXPECT_EQ(AudioOut_SourceLooping(source), v->loop) << which << ": looping";
      if (sound->alBuffer > 0) {
        EXPECT_EQ(AudioOut_SourceBuffer(source), uint32_t(sound->alBuffer)) << which << ": buffer";
      }
      EXPECT_NE(AudioOut_State(source), AudioSourceState::kInitial) << which << ": never started";
    }
    if (e == nullptr) continue;
    float place[3], speed[3];
    AudioOut_GetSourceVector(source, AudioVector::kPosition, place);
    AudioOut_GetSourceVector(source, AudioVector::kVelocity, speed);
    EXPECT_EQ(std::vector<float>(place, place + 3), (std::vector<float>{e->x, e->y, e->z})) << which << ": place";
    EXPECT_EQ(std::vector<float>(speed, speed + 3), (std::vector<float>{e->vx, e->vy, e->vz})) << which << ": speed";
    EXPECT_FALSE(AudioOut_SourceRelative(source)) << which << ": placed in the world";
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kReferenceDistance), e->falloffRef) << which;
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kMaxDistance), e->falloffMax) << which;
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kRolloff), e->falloffFactor) << which;
  }
}

void AudioEngineTest::SetUp() {
  AudioTest_CaptureLines();
  // 441 Hz is exactly 100 samples a period at 44100 Hz.
  images_.push_back(MakeToneWav(441, 1.0, 0.5));
  images_.push_back(MakeToneWav(441, 0.5, 0.5));
  images_.push_back(MakeToneWav(882, 1.0, 0.5));
  // Twelve bytes of RIFF header with no chunks after it, for the sound that cannot be decoded.
  // Loading must still succeed with it present, since the start asserts that.
  images_.push_back({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  AssetRecords_Clear();
  auto& sounds = g_AssetRecords.sounds;
  sounds.assign(kCount, SoundRecord());
  // The sound index and the wave index differ: kHighTone is sound 4 but uses image 2, because the
  // empty slot and the music have no image. The images must stay in the order they were pushed.
  auto wav = [&](int32_t index, const char* name, int32_t audio, float volume) {
    sounds[index] = SoundRecord{true, name, 101, ".wav", name, 0, volume, 1.0f, 3, audio};
  };
  wav(kTone, "aTone", 0, 1.0f);
  wav(kQuietTone, "aQuiet", 1, 0.25f);
  wav(kHighTone, "aHigh", 2, 1.0f);
  wav(kBroken, "aBroken", 3, 1.0f);
  sounds[kMusic] = SoundRecord{true, "mTheme", 100, ".mp3", "mTheme.ogg", 0, 1.0f, 1.0f, 0, -1};
  // The records point into images_ without copying, so the images must stay unchanged while the
  // records are in use.
  for (const auto& image : images_)
    g_AssetRecords.audio.push_back({true, image.data(), static_cast<uint32_t>(image.size())});
  ASSERT_NO_FATAL_FAILURE(AudioTest_StartOnLoopback());
}

void AudioEngineTest::TearDown() {
  // Must come before the hardware is shut, because the comparison returns at once when the engine
  // is not live.
  AudioTest_ExpectOutputHoldsTheEngines();
  Sound_QuitHardware();
  // Events the test left unraised must not reach the next one.
  Async_DeleteAll();
  AssetRecords_Clear();
  AudioTest_StopCapturingLines();
}

// Playback moves on by skip plus frames, so a plain Render(256) advances 1280 frames. The buffer
// is sized for the longer of the two passes, then cut to the wanted frames and zeroed, leaving two
// interleaved floats per frame.
std::vector<float> AudioEngineTest::Render(int32_t frames, int32_t skip) {
  std::vector<float> mix(2 * static_cast<size_t>(skip > frames ? skip : frames));
  if (skip > 0) AudioOut_Render(mix.data(), skip);
  mix.assign(2 * static_cast<size_t>(frames), 0.0f);
  AudioOut_Render(mix.data(), frames);
  return mix;
}

double AudioEngineTest::Rms(const std::vector<float>& mix, int channel) {
  double sum = 0;
  const size_t frames = mix.size() / 2;
  for (size_t i = 0; i < frames; ++i) sum += double(mix[2 * i + channel]) * mix[2 * i + channel];
  return frames ? std::sqrt(sum / frames) : 0.0;
}

// Counts steps from below zero to zero or above, so the result moves in steps of kRate / frames:
// over 4410 frames, 44 crossings read as 440 Hz and 45 as 450. Longer renders give a finer answer,
// and the mix must hold at least one frame.
double AudioEngineTest::Frequency(const std::vector<float>& mix, int channel) {
  const size_t frames = mix.size() / 2;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i)
    if (mix[2 * (i - 1) + channel] < 0 && mix[2 * i + channel] >= 0) ++crossings;
  return double(crossings) * kRate / double(frames);
}

bool AudioEngineTest::Logged(const std::string& text) { return AudioTest_Logged(text); }
