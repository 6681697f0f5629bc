// Input recordings from untrusted files: every whole record decodes into a state whose flags
// are 0 or 1 and whose keyboard string ends inside its buffer, encodes back to the same record
// once normalised, and a cut tail is never taken for a record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "input/input_recording.h"
#include "input/input_state.h"

namespace input_record_fuzz {

inline bool FlagsAreBits(const uint8_t* flags, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (flags[i] > 1) return false;
  return true;
}

// Answers the number of records read, as text.
inline std::string FuzzOne(const uint8_t* data, size_t size) {
  auto state = std::make_unique<InputState>();
  std::memset(state.get(), 0, sizeof *state);
  size_t offset = 0;
  size_t records = 0;
  uint8_t again[INPUT_RECORD_SIZE];
  uint8_t third[INPUT_RECORD_SIZE];
  while (InputRecord_Next(data, size, &offset, state.get())) {
    ++records;
    const InputKeyboardState& k = state->keyboard;
    if (!FlagsAreBits(k.down, sizeof k.down) || !FlagsAreBits(k.pressed, sizeof k.pressed) ||
        !FlagsAreBits(k.released, sizeof k.released))
      __builtin_trap();
    for (const InputMouseState& m : state->mouse)
      if (!FlagsAreBits(m.down, 3) || !FlagsAreBits(m.pressed, 3) || !FlagsAreBits(m.released, 3) || m.wheelUp > 1 ||
          m.wheelDown > 1)
        __builtin_trap();
    if (k.text[INPUT_KEYBOARD_STRING_UNITS - 1] != 0) __builtin_trap();
    if (state->mouse[0].x != state->recordMouseX || state->mouse[0].y != state->recordMouseY) __builtin_trap();
    // Normalised once, a record is a fixed point of decoding and encoding.
    InputRecord_Encode(*state, again);
    InputRecord_Decode(again, state.get());
    InputRecord_Encode(*state, third);
    if (std::memcmp(again, third, sizeof again) != 0) __builtin_trap();
  }
  if (offset != records * INPUT_RECORD_SIZE || size - offset >= INPUT_RECORD_SIZE) __builtin_trap();
  return std::to_string(records);
}

}  // namespace input_record_fuzz
