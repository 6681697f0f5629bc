// A WAV image from untrusted container data: the reader either refuses it or gives a view of
// whole sample frames that lies inside the image, in a format the mixer takes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/wav_reader.h"

namespace wav_fuzz {

inline uint32_t FuzzOne(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that any read past the image is caught.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size > 0 ? size : 1]);
  for (size_t i = 0; i < size; ++i) image[i] = data[i];
  WavPcm pcm;
  if (!Wav_Read(image.get(), static_cast<uint32_t>(size), &pcm)) return 0;
  if (pcm.channels != 1 && pcm.channels != 2) __builtin_trap();
  if (pcm.bits != 8 && pcm.bits != 16) __builtin_trap();
  if (pcm.rate <= 0 || pcm.bytes == 0 || pcm.bytes % (pcm.channels * pcm.bits / 8) != 0) __builtin_trap();
  if (pcm.samples < image.get() || pcm.samples + pcm.bytes > image.get() + size) __builtin_trap();
  uint32_t sum = 0;
  for (uint32_t i = 0; i < pcm.bytes; ++i) sum += pcm.samples[i];
  return sum;
}

}  // namespace wav_fuzz
