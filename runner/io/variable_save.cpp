// The global variables and the named-variable lists in saved games.
#include "io/variable_save.h"

#include <cstring>

#include "io/buffer.h"
#include "io/value_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/global_object.h"
#include "object/lm_object_base.h"
#include "value/value_convert.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace {

void WriteS32(IBuffer* buffer, int32_t n) {
  ScriptValue v;
  ScriptValue_InitReal(&v, n);
  buffer->Write(BufferDataType::S32, &v);
}

bool ReadS32(IBuffer* buffer, int32_t* n) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 0.0);
  if (buffer->Read(BufferDataType::S32, &v) != 0) return false;
  *n = static_cast<int32_t>(v.real);
  return true;
}

// Whether `count` items of at least `width` bytes can still follow in the buffer.
bool Fits(IBuffer* buffer, int32_t count, int32_t width) {
  return count >= 0 && static_cast<int64_t>(count) * width <= static_cast<int64_t>(buffer->size) - buffer->position;
}

}  // namespace

void Variable_SaveGlobals(IBuffer* buffer) {
  WriteS32(buffer, g_GlobalVariableCount);
  for (int32_t i = 0; i < g_GlobalVariableCount; ++i) ScriptValue_Save(g_pGlobal->GetSlot(i), buffer);
  int32_t n = Variable_FlagCount();
  WriteS32(buffer, n);
  for (int32_t i = 0; i < n; ++i) WriteS32(buffer, Variable_GetFlags(VARIABLE_ID_USER_BASE + i));
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  int32_t count = 0;
  if (!ReadS32(buffer, &count)) return false;
  if (count != g_GlobalVariableCount) {
    RunError_Fatal("Save game format has changed");
    return false;
  }
  for (int32_t i = 0; i < count; ++i)
    if (!ScriptValue_Load(g_pGlobal->GetSlot(i), buffer)) return false;
  int32_t n = 0;
  // The length comes from the file: it must fit in what is left before the table is sized.
  if (!ReadS32(buffer, &n) || !Fits(buffer, n, 4)) return false;
  Variable_ResizeFlags(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t flag = 0;
    if (!ReadS32(buffer, &flag)) return false;
    Variable_SetFlag(VARIABLE_ID_USER_BASE + i, flag != 0 ? 1 : 0);
  }
  return true;
}

void VariableList_Save(const CVariableList* list, IBuffer* buffer) {
  WriteS32(buffer, list->count);
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  for (CVariableList_Node* head : list->buckets)
    for (CVariableList_Node* n = head; n; n = n->chain) {
      ScriptValue_SetString(&name, Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE, n->key.i32));
      buffer->Write(BufferDataType::String, &name);
      ScriptValue_Save(&n->value, buffer);
    }
  ScriptValue_Release(&name);
}

bool VariableList_Load(CVariableList* list, IBuffer* buffer) {
  list->Clear();
  int32_t n = 0;
  if (!ReadS32(buffer, &n) || !Fits(buffer, n, 2)) return false;
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  bool ok = true;
  for (int32_t i = 0; i < n && ok; ++i) {
    if (buffer->Read(BufferDataType::String, &name) != 0) {
      ok = false;
      break;
    }
    const char* text = ScriptValue_GetText(&name);
    int32_t id = Code_Variable_FindName(text ? text : "");
    if (id == -1) {
      MainLog("WARNING: Load game failed to find variable \"%s\"\n", text ? text : "");
      ScriptValue skipped;
      ScriptValue_InitUndefined(&skipped);
      ok = ScriptValue_Load(&skipped, buffer);
      ScriptValue_Release(&skipped);
      continue;
    }
    CVariableList_Node* node = CVariableList_NewIdNode(id);
    node->hash = static_cast<uint32_t>(id);
    ok = ScriptValue_Load(&node->value, buffer);
    list->Link(node);
  }
  ScriptValue_Release(&name);
  return ok;
}
