// Saved globals and named-variable lists from untrusted bytes: the globals section (count,
// values, flag table) and then a variable list are loaded from one stream. A refused stream
// must not crash or allocate without bound; what loads must save and load back the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/run_error.h"
#include "io/variable_save.h"
#include "object/global_object.h"
#include "object/lm_object_base.h"
#include "tests/support/memory_buffer.h"
#include "value/script_value.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace saved_globals_fuzz {

// The game the saves belong to: three globals and the instance variables it knows by name.
constexpr int32_t kGlobals = 3;
constexpr const char* kNames[] = {"Hull", "Crew", "Cargo", "Heading"};

inline void Begin() {
  GlobalObject_Create(kGlobals);
  Variable_InitFlags();
  for (const char* name : kNames) Code_Variable_AddName(name);
  // A save of another game's globals is fatal in a run; here it only has to come back.
  RunError_SetExitHook([](int, const char*) {});
}

inline void End() {
  RunError_SetExitHook(nullptr);
  Variable_ResizeFlags(0);
  Code_Variable_Free();
  GlobalObject_Free();
  ObjectPool_Purge();
}

// What the globals hold goes before the next input, so no input keeps another's values.
inline void ClearGlobals() {
  for (int32_t i = 0; i < g_GlobalVariableCount; ++i) {
    ScriptValue* slot = g_pGlobal->GetSlot(i);
    ScriptValue_Release(slot);
    ScriptValue_InitUndefined(slot);
  }
  Variable_InitFlags();
}

// Loads the globals and then a variable list from the input; answers whether both loaded.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  MemoryBuffer input(std::vector<uint8_t>(data, data + size));
  bool globals = Variable_LoadGlobals(&input);
  bool list = false;
  if (globals) {
    MemoryBuffer saved;
    Variable_SaveGlobals(&saved);
    saved.Seek(0, 0);
    if (!Variable_LoadGlobals(&saved)) __builtin_trap();
    CVariableList loaded;
    list = VariableList_Load(&loaded, &input);
    if (list) {
      MemoryBuffer again;
      VariableList_Save(&loaded, &again);
      again.Seek(0, 0);
      CVariableList reloaded;
      if (!VariableList_Load(&reloaded, &again) || reloaded.count != loaded.count) __builtin_trap();
    }
  }
  ClearGlobals();
  return globals && list;
}

}  // namespace saved_globals_fuzz
