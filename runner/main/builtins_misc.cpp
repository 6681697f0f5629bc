/*
 * Gives scripts access to variables by name, and to the window, debug output and alarms. For a
 * variable, the name becomes an id, one or two indices become a single packed number, and a global
 * or local helper does the read or write. Without a calling instance, those helpers answer false
 * or store nothing wherever an instance is needed. The exists functions use the answer of a read,
 * while the getters ignore it and pass the script's result directly as the target.
 * RegisterMiscBuiltins enters the functions in the builtin table.
 */
#include "main/builtins_misc.h"

#include <cstring>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/window.h"
#include "graphics/window_screen.h"
#include "main/command_line.h"
#include "core/console.h"
#include "core/memory_log.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "platform/video/video.h"
#include "value/ref_array.h"
#include "value/value_convert.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"

namespace {

// Ids below this belong to built-in variables, ids from here on to the script's own names.
constexpr int32_t kBuiltinIdLimit = 10000;

// Whatever the result held is released before the fields are overwritten, since its pointer would
// otherwise be lost. A null pointer still gives a value of the pointer kind.
void Pointer(ScriptValue* result, void* pointer) {
  ScriptValue_Release(result);
  result->ptr = pointer;
  result->flags = 0;
  result->kind = KIND_PTR;
}

// The packed index of [i] or [i, j]; false (and the report) when an index is 32000 or more.
bool Packed(ScriptValue* args, int first, int count, int32_t* index) {
  // [2, 5] packs to 2 * 32000 + 5 = 64005. The limit keeps pairs apart, since [0, 32000] would
  // pack to the same number as [1, 0], and it keeps the largest pair, 1023999999, within 32 bits.
  // A single index i packs to the same number as [0, i]. When false is returned, index is not
  // written and must not be used.
  const int32_t i = Arg_GetInt32(args, first);
  const int32_t j = count == 2 ? Arg_GetInt32(args, first + 1) : 0;
  if ((count == 1 && i >= 32000) || (count == 2 && (i > 31999 || j > 31999))) {
    RunError_Report("Array index >= 32000", false);
    return false;
  }
  *index = count == 2 ? i * 32000 + j : i;
  return true;
}

// The global object has no slots for built-in variables: their ids read and write through the
// built-in variable itself, on the calling instance.
bool ReadGlobal(CInstance* self, int32_t id, int32_t index, ScriptValue* out) {
  if (id < kBuiltinIdLimit) return self && Variable_GetValue(self, id, index, out);
  return Variable_GetGlobal(id, index, out);
}

// A built-in variable written without a calling instance is dropped silently.
void WriteGlobal(CInstance* self, int32_t id, int32_t index, ScriptValue* value) {
  if (id < kBuiltinIdLimit) {
    if (self) Variable_SetValue(self, id, index, value);
    return;
  }
  Variable_SetGlobal(id, index, value);
}

// No split by id is needed here, because built-in and own variables of an instance go through the
// same call.
bool ReadLocal(CInstance* self, int32_t id, int32_t index, ScriptValue* out) {
  return self && Variable_GetValue(self, id, index, out);
}

void WriteLocal(CInstance* self, int32_t id, int32_t index, ScriptValue* value) {
  if (self) Variable_SetValue(self, id, index, value);
}

// Looking up a name that is not known yet adds it, so even an exists check gives the name an id.
// The array functions call this only after Packed has accepted the index, so a refused index adds
// no name.
int32_t NameId(ScriptValue* args) { return Code_Variable_FindOrAddName(Arg_GetString(args, 0)); }

}  // namespace

void Debug_PrintValue(ScriptValue* value) {
  // Strings are printed directly, without a text buffer. The text is an argument of %s, so percent
  // signs in it are printed as they are; a null text prints an empty line.
  if (value->Kind() == KIND_STRING) {
    const char* text = ScriptValue_GetText(value);
    ScriptLog("%s\n", text ? text : "");
    return;
  }
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, 256);
  ScriptValue_ToText(&buffer, value);
  ScriptLog("%s\n", buffer.start);
  // Must stay after the print, which still reads from the buffer.
  PrintBuffer_FreeBlock(&buffer);
}

namespace {

// The pointer is the address of the runner's own window record, or null while no window exists.
void F_WindowHandle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Pointer(result, g_MainWindow.exists ? &g_MainWindow : nullptr);
}

void F_WindowDevice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Pointer(result, Video_Device());
}

void F_ShowDebugMessage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Debug_PrintValue(&args[0]);
}

void F_ShowDebugOverlay(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Only the bit with value 2 changes and the others survive: 1 becomes 3 when switched on and 1
  // again when switched off.
  if (Arg_GetBool(args, 0)) g_Runner.debugOverlay |= 2;
  else g_Runner.debugOverlay &= ~2;
}

void F_DebugEvent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  if (!text) return;
  // The text is a record's content, never a format.
  if (MemLog_IsOn()) MemLog_Event("%.511s", text);
  // The dump does not depend on the memory log being on.
  if (std::strncmp(text, "DumpMemory", 6) == 0) MemoryManager_DumpStats(0);
}

void F_SetApplicationTitle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Window_SetCaption(Arg_GetString(args, 0));
}

void F_AlarmSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->SetAlarm(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_AlarmGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Without an instance the answer is -1.
  ScriptValue_SetReal(result, self ? self->GetAlarm(Arg_GetInt32(args, 0)) : -1);
}

void F_VariableGlobalExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue value;
  // Initialised first so that the release below has a proper value to work on even if the read
  // stores nothing.
  ScriptValue_InitUndefined(&value);
  // A name that was never written reads as unset: it does not exist.
  const bool ok = ReadGlobal(self, NameId(args), ARRAY_INDEX_NONE, &value) && value.Kind() != KIND_UNSET;
  // The kind has to be tested before this, as the release gives up what the read stored.
  ScriptValue_Release(&value);
  ScriptValue_SetBool(result, ok);
}

void F_VariableGlobalGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ReadGlobal(self, NameId(args), ARRAY_INDEX_NONE, result);
}

// Argument 0 is the name and the index starts at argument 1. If the index is refused, the result
// stays as the caller prepared it.
void F_VariableGlobalArrayGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 1, &index)) ReadGlobal(self, NameId(args), index, result);
}

void F_VariableGlobalArray2Get(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 2, &index)) ReadGlobal(self, NameId(args), index, result);
}

void F_VariableGlobalSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  WriteGlobal(self, NameId(args), ARRAY_INDEX_NONE, &args[1]);
}

void F_VariableGlobalArraySet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  // The value follows the indices, so it is argument 2 here and argument 3 in the two-index
  // setters.
  if (Packed(args, 1, 1, &index)) WriteGlobal(self, NameId(args), index, &args[2]);
}

void F_VariableGlobalArray2Set(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 2, &index)) WriteGlobal(self, NameId(args), index, &args[3]);
}

// The same test as for globals, but on the calling instance; without one the answer is false.
void F_VariableLocalExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue value;
  ScriptValue_InitUndefined(&value);
  const bool ok = ReadLocal(self, NameId(args), ARRAY_INDEX_NONE, &value) && value.Kind() != KIND_UNSET;
  ScriptValue_Release(&value);
  ScriptValue_SetBool(result, ok);
}

void F_VariableLocalGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ReadLocal(self, NameId(args), ARRAY_INDEX_NONE, result);
}

void F_VariableLocalArrayGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 1, &index)) ReadLocal(self, NameId(args), index, result);
}

void F_VariableLocalArray2Get(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 2, &index)) ReadLocal(self, NameId(args), index, result);
}

// The value is taken from argument 1, and ARRAY_INDEX_NONE addresses the variable without an
// index.
void F_VariableLocalSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  WriteLocal(self, NameId(args), ARRAY_INDEX_NONE, &args[1]);
}

void F_VariableLocalArraySet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 1, &index)) WriteLocal(self, NameId(args), index, &args[2]);
}

void F_VariableLocalArray2Set(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index;
  if (Packed(args, 1, 2, &index)) WriteLocal(self, NameId(args), index, &args[3]);
}

}  // namespace

// The argument counts follow from the layout of name, indices, value: the two-index setters read
// args[3] and so need 4, the matching getters 3.
void RegisterMiscBuiltins() {
  BuiltinTable_Add("window_handle", F_WindowHandle, 0, false);
  BuiltinTable_Add("window_device", F_WindowDevice, 0, false);
  BuiltinTable_Add("show_debug_message", F_ShowDebugMessage, 1, false);
  BuiltinTable_Add("show_debug_overlay", F_ShowDebugOverlay, 1, false);
  BuiltinTable_Add("debug_event", F_DebugEvent, 1, false);
  BuiltinTable_Add("set_application_title", F_SetApplicationTitle, 1, false);
  BuiltinTable_Add("alarm_set", F_AlarmSet, 2, false);
  BuiltinTable_Add("alarm_get", F_AlarmGet, 1, false);
  BuiltinTable_Add("variable_global_exists", F_VariableGlobalExists, 1, false);
  BuiltinTable_Add("variable_global_get", F_VariableGlobalGet, 1, false);
  BuiltinTable_Add("variable_global_array_get", F_VariableGlobalArrayGet, 2, false);
  BuiltinTable_Add("variable_global_array2_get", F_VariableGlobalArray2Get, 3, false);
  BuiltinTable_Add("variable_global_set", F_VariableGlobalSet, 2, false);
  BuiltinTable_Add("variable_global_array_set", F_VariableGlobalArraySet, 3, false);
  BuiltinTable_Add("variable_global_array2_set", F_VariableGlobalArray2Set, 4, false);
  BuiltinTable_Add("variable_local_exists", F_VariableLocalExists, 1, false);
  BuiltinTable_Add("variable_local_get", F_VariableLocalGet, 1, false);
  BuiltinTable_Add("variable_local_array_get", F_VariableLocalArrayGet, 2, false);
  BuiltinTable_Add("variable_local_array2_get", F_VariableLocalArray2Get, 3, false);
  BuiltinTable_Add("variable_local_set", F_VariableLocalSet, 2, false);
  BuiltinTable_Add("variable_local_array_set", F_VariableLocalArraySet, 3, false);
  BuiltinTable_Add("variable_local_array2_set", F_VariableLocalArray2Set, 4, false);
}
