// Builtins that query and run scripts.
#include "gamedata/builtins_script.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_execute.h"
#include "core/run_error.h"
#include "gamedata/script_table.h"

// At most this many values go to the script: the index and fifteen arguments.
constexpr int kScriptExecuteMaxArgs = 16;

namespace {

void F_ScriptExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ScriptTable_Exists(Arg_GetInt32(args, 0)));
}

void F_ScriptGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, ScriptTable_GetName(Arg_GetInt32(args, 0)));
}

void F_ScriptGetText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CScript* s = ScriptTable_Get(Arg_GetInt32(args, 0));
  ScriptValue_SetString(result, s ? s->sourceText.c_str() : "");
}

void F_ScriptExecute(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = argc > 0 ? Arg_GetInt32(args, 0) : -1;
  if (!ScriptTable_Exists(index)) {
    RunError_Report("Trying to execute non-existing script.", false);
    return;
  }
  const int n = argc > kScriptExecuteMaxArgs ? kScriptExecuteMaxArgs : argc;
  // The script consumes its arguments, so it receives copies and the caller's values stay its own.
  ScriptValue copies[kScriptExecuteMaxArgs];
  for (int i = 1; i < n; ++i) ScriptValue_CopyFresh(&copies[i - 1], &args[i]);
  ScriptValue local;
  ScriptValue_InitUndefined(&local);
  ScriptTable_Execute(index, self, other, n - 1, &local, copies);
  ScriptValue_Assign(result, &local);
  ScriptValue_Release(&local);
}

}  // namespace

void RegisterScriptBuiltins() {
  BuiltinTable_Add("script_name", F_ScriptGetName, 1, false);
  BuiltinTable_Add("script_exists", F_ScriptExists, 1, false);
  BuiltinTable_Add("script_get_name", F_ScriptGetName, 1, false);
  BuiltinTable_Add("script_get_text", F_ScriptGetText, 1, false);
  BuiltinTable_Add("script_execute", F_ScriptExecute, -1, false);
}
