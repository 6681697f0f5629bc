// An audio group file ("audiogroup<n>.dat") from untrusted bytes: the reader either refuses it or
// gives entries that each lie inside the file, and each entry's sound goes through the WAV
// reader as the group's loader would prepare it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/audio_group.h"
#include "gamedata/asset_records.h"
#include "tests/fuzz/wav_fuzz_body.h"

namespace audio_group_fuzz {

// Answers the number of entries read, -1 when the file was refused.
inline int FuzzOne(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFF0u) return -1;
  // A copy of exactly the input's size, so that any read past the file is caught.
  std::vector<uint8_t> file(data, data + size);
  uint8_t* base = file.empty() ? nullptr : file.data();
  std::vector<AudioDataRecord> entries = {{true, nullptr, 1}};
  if (!AudioGroup_ReadEntries(base, static_cast<uint32_t>(size), &entries)) {
    if (entries.size() != 1 || entries[0].length != 1) __builtin_trap();
    return -1;
  }
  for (const AudioDataRecord& e : entries) {
    if (!e.present) {
      if (e.data != nullptr || e.length != 0) __builtin_trap();
      continue;
    }
    if (e.data < base + 4 || e.data > base + size || e.length > size_t(base + size - e.data)) __builtin_trap();
    wav_fuzz::FuzzOne(e.data, e.length);
  }
  return static_cast<int>(entries.size());
}

}  // namespace audio_group_fuzz
