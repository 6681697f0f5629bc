/*
 * Gives scripts access to the arguments of the running call, which all accessors reach through one
 * shared pointer and count. The pair is replaced around each script call, so an accessor is only
 * meaningful while the call that set it runs. The indexed form and the numbered forms treat a
 * missing argument differently: reading the first is an error, reading the second succeeds with an
 * undefined value. The numbered accessors are generated from one template pair and registered in
 * slot order.
 */
#include "variable/builtin_vars_argument.h"

#include <utility>

#include "core/run_error.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"

ScriptValue* g_ScriptArguments = nullptr;
int32_t g_ScriptArgumentCount = 0;
bool g_ArgumentRelative = false;

bool Get_argument_relative(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_ArgumentRelative ? 1.0 : 0.0);
  return true;
}

bool Get_argument(CInstance*, int32_t index, ScriptValue* out) {
  // Checked before out is released, so a failed read leaves out as it was.
  if (index < 0 || index >= g_ScriptArgumentCount || !g_ScriptArguments) {
    RunError_Report("illegal access of argument, argument is not provided to script", true);
    return false;
  }
  ScriptValue_Release(out);
  ScriptValue_CopyFresh(out, &g_ScriptArguments[index]);
  return true;
}

bool SV_argument(CInstance*, int32_t index, ScriptValue* value) {
  // With three arguments passed, index 20 falls back to slot 0 and is written, while index 5 is a
  // real slot number beyond the count and is refused below.
  if (index < 0 || index >= SCRIPT_ARGUMENT_SLOTS) index = 0;
  // The call's storage holds only the values it passed; a slot beyond them does not exist.
  if (index >= g_ScriptArgumentCount || !g_ScriptArguments) return false;
  ScriptValue_WriteElement(&g_ScriptArguments[index], value, ARRAY_INDEX_NONE);
  return true;
}

bool Get_argument_count(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_ScriptArgumentCount);
  return true;
}

bool Get_argumentN(int32_t n, int32_t index, ScriptValue* out) {
  ScriptValue_Release(out);
  // Here index selects an element within argument n, not the argument. When the call passed too
  // few values, out stays released and the read still answers true.
  if (g_ScriptArgumentCount > n && g_ScriptArguments) ScriptValue_ReadElement(out, &g_ScriptArguments[n], index);
  return true;
}

bool SV_argumentN(int32_t n, int32_t index, ScriptValue* value) {
  if (n >= g_ScriptArgumentCount || !g_ScriptArguments) return false;
  ScriptValue_WriteElement(&g_ScriptArguments[n], value, index);
  return true;
}

namespace {

// The getter type has no parameter for the slot number, so it is fixed at compile time: each N
// gives a separate function that fits the table.
template <int N>
bool GetArg(CInstance*, int32_t index, ScriptValue* out) {
  return Get_argumentN(N, index, out);
}

template <int N>
bool SetArg(CInstance*, int32_t index, ScriptValue* value) {
  return SV_argumentN(N, index, value);
}

// The comma fold runs left to right, so argument0 is registered first and the ids are consecutive.
// kNames needs a name for every N in the sequence.
template <int... N>
void RegisterAll(std::integer_sequence<int, N...>) {
  static const char* const kNames[] = {
      "argument0", "argument1", "argument2",  "argument3",  "argument4",  "argument5",  "argument6",  "argument7",
      "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14", "argument15"};
  (Variable_BuiltIn_Add(kNames[N], GetArg<N>, SetArg<N>), ...);
}

}  // namespace

// The ids follow from how many variables were registered before this call, so its place in the
// registration order matters.
void Variable_RegisterArgumentN() { RegisterAll(std::make_integer_sequence<int, SCRIPT_ARGUMENT_SLOTS>{}); }
