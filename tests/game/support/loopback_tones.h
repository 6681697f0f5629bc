// The audio engine opened on its loopback output with a sine tone of one second standing in for
// each of a test's sounds, so that a test can mix a stretch and tell by each tone's level which
// sounds play. The engine is closed again, and the sounds forgotten, when the tones go.
//
// A test that holds these opens and closes the audio engine, and runs in a process of its own
// (tests/CMakeLists.txt).
#pragma once
#include <cstdint>
#include <vector>

class LoopbackTones {
 public:
  struct Tone {
    int32_t sound;
    const char* name;
    double frequency, amplitude;
  };
  // The sound table reaches the highest sound named; each tone's sound is in `group`.
  LoopbackTones(const std::vector<Tone>& tones, int32_t group);
  ~LoopbackTones();
  LoopbackTones(const LoopbackTones&) = delete;
  LoopbackTones& operator=(const LoopbackTones&) = delete;

  // Lets the engine run `ticks` of its frames, mixes past the short ramps of voices started or
  // stopped, then gives the next `frames` frames of the mix, left and right interleaved.
  static std::vector<float> Mix(int ticks, int32_t frames);
  // The loudness of the left channel (its root mean square), and one tone's amplitude in it by
  // the Goertzel filter at its frequency.
  static double Rms(const std::vector<float>& mix);
  static double ToneLevel(const std::vector<float>& mix, double frequency);

 private:
  std::vector<std::vector<uint8_t>> images_;
};
