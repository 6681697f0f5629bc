// A running audio engine on a loopback output: the mix is rendered into memory, so the tests
// hear what was played without a sound card. The container's sound records are made here
// from WAV images built in memory and go through the same loading and preparation as a game's.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "support/tone_wav.h"

// From now on the main console's lines are kept for AudioTest_Logged, those kept before forgotten;
// AudioTest_StopCapturingLines lets the console go.
void AudioTest_CaptureLines();
void AudioTest_StopCapturingLines();
// Whether a main-console line kept since AudioTest_CaptureLines holds `text`.
bool AudioTest_Logged(const std::string& text);
// Polls until the condition holds: false once `seconds` have passed without it.
bool AudioTest_WaitFor(const std::function<bool()>& done, int seconds);

// Loads the sounds the test put in g_AssetRecords and starts the engine on the loopback output, as
// a game's start does. Call it under ASSERT_NO_FATAL_FAILURE.
void AudioTest_StartOnLoopback();

// Runs one engine step, then expects the output to hold what the engine's own records say each
// live voice, emitter and the listener should have reached it: every voice's gain (its own, its
// sound's and its emitter's multiplied), looping, buffer and pitch, an emitter voice's place,
// speed and falloff, the listener's place, speed, facing and gain. A dropped or wrong call on the
// way to the mixer shows here in any test that leaves a sound playing (but for a pitch left at 1.0,
// which a voice's own pitch of 1.0 cannot be told from, and a queue's voice before it is played).
// Every engine test runs it as it ends.
void AudioTest_ExpectOutputHoldsTheEngines();

// An asynchronous event raised by the engine: its subtype and the numbers its map held.
struct AudioAsyncEvent {
  int subtype = 0;
  std::map<std::string, double> values;
};
// Runs the asynchronous pass and gives back every event raised, each with the map values under
// `keys` (keys the map lacks are left out).
std::vector<AudioAsyncEvent> RunAudioAsyncPass(std::initializer_list<const char*> keys);

// The sounds every test has: see SetUp for their indexes.
class AudioEngineTest : public testing::Test {
 protected:
  static constexpr int32_t kRate = 44100;
  enum : int32_t { kTone = 0, kQuietTone = 1, kEmptySlot = 2, kMusic = 3, kHighTone = 4, kBroken = 5, kCount = 6 };

  void SetUp() override;
  void TearDown() override;

  // Renders `frames` stereo frames; the first `skip` frames are mixed and thrown away so that
  // the mixer's short gain ramps are past.
  std::vector<float> Render(int32_t frames, int32_t skip = 1024);

 public:
  static double Rms(const std::vector<float>& mix, int channel);
  // Frequency by upward zero crossings of one channel.
  static double Frequency(const std::vector<float>& mix, int channel);
  // Main-console lines written since SetUp.
  static bool Logged(const std::string& text);

 protected:
  std::vector<std::vector<uint8_t>> images_;
};
