// Reads a RIFF WAVE file image into a view of its PCM samples. Container data is untrusted:
// every size is checked against the image before it is used.
#pragma once
#include <cstdint>

struct WavPcm {
  const uint8_t* samples = nullptr;  // inside the image
  uint32_t bytes = 0;                // whole sample frames only
  int32_t channels = 0;              // 1 or 2
  int32_t bits = 0;                  // 8 (unsigned) or 16 (signed little-endian)
  int32_t rate = 0;
};

// False when the image is not uncompressed 8- or 16-bit PCM with one or two channels, has no
// data, or a chunk claims more bytes than the image holds (a data chunk cut short keeps the
// whole frames present).
bool Wav_Read(const uint8_t* image, uint32_t length, WavPcm* out);
