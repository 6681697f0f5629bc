// Damaged saved games of the runner: a load either reads the whole save and swaps it in, or
// changes nothing. A save that loaded, saved again, gives the same bytes and loads again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "io/buffer.h"
#include "object/global_object.h"
#include "object/lm_object_base.h"
#include "room/game_room.h"
#include "room/game_save.h"
#include "room/run_state.h"

namespace saved_game_fuzz {

// A running game of its own: four globals and instances of eight slots, no room.
inline void Session() {
  g_InstanceVariableCount = 8;
  if (!g_pGlobal) GlobalObject_Create(4);
}

inline std::vector<uint8_t> SaveNow() {
  IBuffer buffer(1024, BUFFER_GROW, 1);
  GameSave_Write(&buffer);
  return std::vector<uint8_t>(buffer.data, buffer.data + buffer.position);
}

inline bool Load(const uint8_t* data, size_t size) {
  IBuffer buffer(static_cast<int>(size) + 1, BUFFER_GROW, 1);
  if (size > 0) std::memcpy(buffer.data, data, size);
  buffer.size = static_cast<int32_t>(size);
  return GameLoad_Read(&buffer);
}

// Back to no room, so that every input starts from the same game.
inline void Reset() {
  Run_SetCurrentRoom(nullptr);
  g_Run.currentRoomIndex = -1;
  RoomArray_SetLength(0);
}

// True when the input loaded.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  Session();
  const std::vector<uint8_t> before = SaveNow();
  const bool loaded = Load(data, size);
  const std::vector<uint8_t> after = SaveNow();
  if (!loaded && after != before) __builtin_trap();
  if (loaded) {
    if (!Load(after.data(), after.size())) __builtin_trap();
    if (SaveNow() != after) __builtin_trap();
  }
  Reset();
  return loaded;
}

}  // namespace saved_game_fuzz
