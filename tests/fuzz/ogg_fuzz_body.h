// An Ogg image from untrusted container data, read the two ways the engine reads one off the
// streaming threads: its length and format, and a whole decode. Either is refused or gives a
// mono or stereo stream with a rate, and reading never leaves the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/ogg_audio.h"

namespace ogg_fuzz {

inline int32_t FuzzOne(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that any read past the image is caught.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size > 0 ? size : 1]);
  for (size_t i = 0; i < size; ++i) image[i] = data[i];
  CAudioSound sound;
  sound.fileName = "fuzz";
  sound.compressed = true;
  sound.oggData = image.get();
  sound.oggLength = static_cast<uint32_t>(size);
  OggAudio_ReadInfo(&sound);
  if (sound.rate != 0) {
    if (sound.channels != 1 && sound.channels != 2) __builtin_trap();
    if (sound.rate < 0 || !(sound.length >= 0)) __builtin_trap();
  }
  // Without an output no buffer is made, but the whole stream is still decoded.
  OggAudio_DecompressOgg(&sound);
  return sound.rate;
}

}  // namespace ogg_fuzz
