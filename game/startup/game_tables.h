// The tables packgame generates from the manifest, as the link record hands them to the runner.
#pragma once
#include <cstdint>

#include "game/script/runner_seam.h"

namespace game {

// Variable-slot records (globals, instance variables, then built-in variables) with their
// null-terminated pointer list; the runner writes each record's id at load.
extern VariableSlot g_VariableSlotRecords[];
extern VariableSlot* g_VariableSlotList[];
// Builtin-slot records and their null-terminated pointer list; the runner writes each index.
extern BuiltinSlot g_BuiltinSlotRecords[];
extern BuiltinSlot* g_BuiltinSlotList[];
// One entry per compiled piece in code-index order, then a null entry.
extern const ScriptEntry g_ScriptTable[];
// The number of compiled pieces in the table: here rather than in a header, so that adding a
// script changes no header but its folder's.
extern const int32_t kScriptTableSize;

}  // namespace game
