// Sine tones as RIFF WAVE images in memory, for tests that play sounds through the audio engine.
#pragma once
#include <cstdint>
#include <vector>

// A RIFF WAVE image of a sine tone (16-bit unless `bits` says 8).
std::vector<uint8_t> MakeToneWav(double frequency, double seconds, double amplitude, int32_t rate = 44100,
                                 int32_t channels = 1, int32_t bits = 16);
