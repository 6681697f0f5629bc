// A game test that plays through the audio engine on its loopback output: every sound of the game
// is stood in for by a sine tone of one second (the loops and the music tracks among them), so a
// test can ask the engine what plays at what gain and mix a stretch to hear it.
//
// These tests open and close the audio engine, and run in a process of their own (tests/CMakeLists.txt).
#pragma once
#include <cstdint>

#include "game/support/game_fixture.h"
#include "game/support/loopback_tones.h"

class SoundTest : public GameTest {
 protected:
  SoundTest();
  ~SoundTest() override;

  // The tone that stands in for a sound, in Hz.
  static double FrequencyOf(int32_t sound);
  // Lets the engine run a few of its frames, then mixes `frames` frames and gives the loudness
  // (root mean square of the left channel) and the level of one sound's tone.
  struct Heard {
    double rms = 0;
    double level = 0;
  };
  static Heard Listen(int32_t sound, int32_t frames = 4410);
  // Every voice stopped at once.
  static void Hush();
  // Every voice the engine has, busy or free.
  static int32_t VoiceCount();
  // Whether any voice plays the sound asset, and the gain of a voice.
  static bool Playing(double soundOrVoice);
  static double GainOf(double voice);

 private:
  LoopbackTones tones_;
};
