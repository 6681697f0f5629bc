// One container input as the fuzzer and the corpus replay feed it: both passes over a
// writable copy, with a compiled-game link of 64 script entries. Answers the full load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "code/builtin_table.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "core/console.h"
#include "variable/variable_list.h"

// `loaded` runs after a full load, while the tables still point into the input.
inline bool ContainerFuzz_LoadOne(const uint8_t* data, size_t size, void (*loaded)() = nullptr) {
  static ScriptEntry scripts[64] = {};
  static VariableSlot* noVariables[1] = {nullptr};
  static BuiltinSlot* noBuiltins[1] = {nullptr};
  static CompiledGameLink link{nullptr, 0, 0, 0, 64, noVariables, noBuiltins, scripts, nullptr};
  if (size > 0xFFFFFFF0u) return false;
  Console_SetHeadless(true);
  // A container that asks for the object runtime has its resource object built at the end of
  // the load, in lists the runner's start-up makes available before anything is loaded.
  VariableList_InstallObjectOps();
  GameData_SetLink(&link);
  std::vector<uint8_t> copy(data, data + size);  // the loader rewrites parts in place
  uint8_t* base = copy.empty() ? nullptr : copy.data();
  GameData_ReadHeaderPass(base, static_cast<uint32_t>(size));
  const bool full = LoadGameData(base, static_cast<uint32_t>(size));
  if (full && loaded) loaded();
  GameData_ClearTables();  // the tables point into `copy`
  GameData_SetLink(nullptr);
  return full;
}
