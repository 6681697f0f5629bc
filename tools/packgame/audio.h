// The game's sounds: effects synthesised as 16-bit mono WAV at 44,100 Hz, and music tracks
// synthesised and encoded as Ogg Vorbis.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packgame/manifest.h"

namespace packgame {

// The sound's samples by its recipe (the same sound always gives the same samples).
std::vector<int16_t> SynthesiseSound(const manifest::Sound& sound);
// A whole WAVE file of mono 16-bit samples at 44,100 Hz.
std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples);
// The samples encoded as an Ogg Vorbis file; false with a message when the encoder refuses.
bool EncodeOgg(const std::vector<int16_t>& samples, std::vector<uint8_t>* out, std::string* error);

}  // namespace packgame
