// Script builtins of the one open ini document.
#include <cstdio>
#include <cstdlib>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_ini.h"
#include "io/ini_file.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "value/value_convert.h"

namespace {

CIniFile* g_OpenIni = nullptr;

// Serialises (writing the file when modified) and destroys the open document; returns its text.
char* CloseDocument() {
  if (!g_OpenIni) return nullptr;
  char* text = g_OpenIni->Serialise();
  delete g_OpenIni;
  g_OpenIni = nullptr;
  return text;
}

bool HaveDocument(const char* message) {
  if (g_OpenIni) return true;
  RunError_Report(message, false);
  return false;
}

constexpr const char* kUndefinedRead = "Trying to read from undefined INI file";
constexpr const char* kUndefinedChange = "Trying to change undefined INI file";

}  // namespace

void Ini_CloseOpenDocument() { MemoryManager_Free(CloseDocument()); }

static void F_IniOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return;
  Ini_CloseOpenDocument();
  // A file found nowhere gives an empty document that still carries the name.
  g_OpenIni = new CIniFile(name, false);
}

static void F_IniOpenFromString(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args) {
  const char* text = ScriptValue_GetText(&args[0]);
  Ini_CloseOpenDocument();
  g_OpenIni = new CIniFile();
  g_OpenIni->ParseText(text ? text : "");
}

static void F_IniClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  char* text = CloseDocument();
  ScriptValue_SetString(result, text ? text : "");
  MemoryManager_Free(text);
}

static void F_IniReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!HaveDocument(kUndefinedRead)) return;
  if (IniKey* key = g_OpenIni->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1))) {
    ScriptValue_SetString(result, key->value);
    return;
  }
  std::string text = ScriptValue_ToStdString(&args[2]);
  ScriptValue_SetString(result, text.c_str());
}

static void F_IniReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double fallback = Arg_GetReal(args, 2);
  ScriptValue_SetReal(result, fallback);
  if (!HaveDocument(kUndefinedRead)) return;
  if (IniKey* key = g_OpenIni->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1))) {
    ScriptValue_SetReal(result, std::strtod(key->value, nullptr));
  }
}

static void F_IniWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!HaveDocument(kUndefinedRead)) return;
  const char* value = Arg_GetString(args, 2);
  g_OpenIni->WriteValue(Arg_GetString(args, 0), Arg_GetString(args, 1), value ? value : "");
}

static void F_IniWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!HaveDocument(kUndefinedRead)) return;
  char text[256];
  std::snprintf(text, sizeof text, "%f", Arg_GetReal(args, 2));
  g_OpenIni->WriteValue(Arg_GetString(args, 0), Arg_GetString(args, 1), text);
}

static void F_IniKeyExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!HaveDocument(kUndefinedRead)) return;
  ScriptValue_SetReal(result, g_OpenIni->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1)) ? 1.0 : 0.0);
}

static void F_IniSectionExists(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args) {
  if (!HaveDocument(kUndefinedRead)) return;
  ScriptValue_SetReal(result, g_OpenIni->FindSection(Arg_GetString(args, 0)) ? 1.0 : 0.0);
}

static void F_IniKeyDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!HaveDocument(kUndefinedChange)) return;
  g_OpenIni->DeleteKey(Arg_GetString(args, 0), Arg_GetString(args, 1));
}

static void F_IniSectionDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args) {
  if (!HaveDocument(kUndefinedChange)) return;
  g_OpenIni->DeleteSection(Arg_GetString(args, 0));
}

void RegisterIniBuiltins() {
  BuiltinTable_Add("ini_open", F_IniOpen, 1, false);
  BuiltinTable_Add("ini_open_from_string", F_IniOpenFromString, 1, false);
  BuiltinTable_Add("ini_close", F_IniClose, 0, false);
  BuiltinTable_Add("ini_read_string", F_IniReadString, 3, false);
  BuiltinTable_Add("ini_read_real", F_IniReadReal, 3, false);
  BuiltinTable_Add("ini_write_string", F_IniWriteString, 3, false);
  BuiltinTable_Add("ini_write_real", F_IniWriteReal, 3, false);
  BuiltinTable_Add("ini_key_exists", F_IniKeyExists, 2, false);
  BuiltinTable_Add("ini_section_exists", F_IniSectionExists, 1, false);
  BuiltinTable_Add("ini_key_delete", F_IniKeyDelete, 2, false);
  BuiltinTable_Add("ini_section_delete", F_IniSectionDelete, 1, false);
}
