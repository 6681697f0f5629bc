// The sounds the game starts, recorded instead of played: while a recorder lives, each
// audio_play_sound call is kept with its sound, priority and loop flag and answered with a new
// voice id, the gain and pitch later set on that voice are kept with it, and audio_stop_all is
// counted. Recorders nest: each
// puts back the bodies it found.
#pragma once
#include <cstdint>
#include <vector>

struct PlayedSound {
  int32_t sound;
  double priority;
  bool loop;
  double voice;
  double gain = 1, pitch = 1;
};

class SoundRecorder {
 public:
  SoundRecorder();
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // How many times the sound was started since the recorder began or was cleared.
  int Count(int32_t sound) const;
  void Clear() {
    played.clear();
    stops = 0;
  }

  std::vector<PlayedSound> played;
  int stops = 0;  // audio_stop_all calls

 private:
  SoundRecorder* outer_;
  void* savedPlay_;
  void* savedGain_;
  void* savedPitch_;
  void* savedStop_;
};
