// Script builtins that define and call functions of native libraries (external_*).
#include "gamedata/builtins_external.h"

#include <cstdio>
#include <cstring>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "gamedata/dll_table.h"
#include "value/script_value.h"

namespace {

constexpr const char* kDefineFailed = "Error defining an external function.";

void Define(ScriptValue* result, const char* path, const char* name, int count, const int* kinds, int resultKind) {
  const int id = DLL_Define(path, name, 0, count, kinds, resultKind == 1 ? 1 : 0);
  ScriptValue_SetReal(result, id);
  if (id == -1) RunError_Report(kDefineFailed, false);
}

void DefineN(ScriptValue* result, ScriptValue* args, int count) {
  int kinds[DLL_MAX_ARGUMENTS] = {};
  for (int i = 0; i < count && count <= 4; ++i) kinds[i] = Arg_GetInt32(args, 2 + i) == 1 ? 1 : 0;
  const char* path = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  const int resultKind = Arg_GetInt32(args, count <= 4 ? 2 + count : 2);
  Define(result, path, name, count, kinds, resultKind);
}

void CallN(ScriptValue* result, ScriptValue* args, int count) {
  DLL_Call(Arg_GetInt32(args, 0), count, args + 1, result);
}

void F_ExternalDefine(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (argc <= 4) return RunError_Report("Wrong number of arguments to external_define()", false);
  const int count = Arg_GetInt32(args, 4);
  if (argc != count + 5) return RunError_Report("Wrong number of arguments to external_define()", false);
  if (count > DLL_MAX_ARGUMENTS) return RunError_Report("DLL functions can have at most 16 arguments", false);
  int kinds[DLL_MAX_ARGUMENTS] = {};
  for (int i = 0; i < count; ++i) kinds[i] = Arg_GetInt32(args, 5 + i);
  if (count > 4)
    for (int i = 0; i < count; ++i)
      if (kinds[i] != 0)
        return RunError_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
  for (int i = 0; i < count; ++i) kinds[i] = kinds[i] == 1 ? 1 : 0;
  const char* path = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  const int callType = Arg_GetInt32(args, 2);
  const int resultKind = Arg_GetInt32(args, 3);
  const int id = DLL_Define(path, name, callType, count, kinds, resultKind == 1 ? 1 : 0);
  ScriptValue_SetReal(result, id);
  if (id == -1) RunError_Report(kDefineFailed, false);
}

void F_ExternalCall(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int id = Arg_GetInt32(args, 0);
  if (id < 0) return ScriptValue_SetReal(result, -1.0);
  ScriptValue_SetReal(result, 0.0);
  if (argc - 1 > DLL_MAX_ARGUMENTS) return;  // no definition takes that many
  DLL_Call(id, argc - 1, args + 1, result);
}

void F_ExternalFree(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (const char* path = ScriptValue_GetText(&args[0])) DLL_Free(path);
}

void F_ExternalDefine0(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 0);
}
void F_ExternalDefine1(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 1);
}
void F_ExternalDefine2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 2);
}
void F_ExternalDefine3(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 3);
}
void F_ExternalDefine4(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 4);
}
void F_ExternalDefine5(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 5);
}
void F_ExternalDefine6(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 6);
}
void F_ExternalDefine7(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 7);
}
void F_ExternalDefine8(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DefineN(result, args, 8);
}
void F_ExternalCall0(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 0);
}
void F_ExternalCall1(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 1);
}
void F_ExternalCall2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 2);
}
void F_ExternalCall3(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 3);
}
void F_ExternalCall4(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 4);
}
void F_ExternalCall5(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 5);
}
void F_ExternalCall6(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 6);
}
void F_ExternalCall7(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 7);
}
void F_ExternalCall8(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CallN(result, args, 8);
}

}  // namespace

void RegisterExternalBuiltins(bool steamEnabled) {
  if (steamEnabled) return;
  BuiltinTable_Add("external_define", F_ExternalDefine, -1, true);
  BuiltinTable_Add("external_call", F_ExternalCall, -1, true);
  BuiltinTable_Add("external_free", F_ExternalFree, 1, true);
  const struct {
    BuiltinFunction define, call;
  } numbered[] = {{F_ExternalDefine0, F_ExternalCall0}, {F_ExternalDefine1, F_ExternalCall1},
                  {F_ExternalDefine2, F_ExternalCall2}, {F_ExternalDefine3, F_ExternalCall3},
                  {F_ExternalDefine4, F_ExternalCall4}, {F_ExternalDefine5, F_ExternalCall5},
                  {F_ExternalDefine6, F_ExternalCall6}, {F_ExternalDefine7, F_ExternalCall7},
                  {F_ExternalDefine8, F_ExternalCall8}};
  for (int n = 0; n <= 8; ++n) {
    char define[32], call[32];
    std::snprintf(define, sizeof define, "external_define%d", n);
    std::snprintf(call, sizeof call, "external_call%d", n);
    BuiltinTable_Add(define, numbered[n].define, n <= 4 ? n + 3 : 3, true);
    BuiltinTable_Add(call, numbered[n].call, n + 1, true);
  }
}
