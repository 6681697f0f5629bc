// Script builtins of the one open ini document.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_ini.h"
#include "io/ini_document.h"
#include "io/ini_file.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "value/value_convert.h"

namespace {

constexpr const char* kUndefinedRead = "Trying to read from undefined INI file";
constexpr const char* kUndefinedChange = "Trying to change undefined INI file";

// The open document, or null after reporting `message`.
CIniFile* OpenDocument(const char* message) {
  // Control comes back to the caller after the report, so each caller has to test for null before
  // using the document.
  CIniFile* ini = Ini_Document();
  if (!ini) RunError_Report(message, false);
  return ini;
}

void F_IniOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // A null name opens nothing and leaves the current document as it was.
  if (const char* name = Arg_GetString(args, 0)) Ini_OpenDocument(name);
}

void F_IniOpenFromString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument is the content of the document itself, not the name of a file.
  Ini_OpenDocumentFromText(ScriptValue_GetText(&args[0]));
}

void F_IniClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Taking the text passes ownership of the block to this function, which frees it once the result
  // is set. With no text to take, the script gets an empty string and no error is reported from
  // here.
  char* text = Ini_TakeDocumentText();
  ScriptValue_SetString(result, text ? text : "");
  MemoryManager_Free(text);
}

// A missing key gives the default argument as text.
void F_IniReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedRead);
  if (!ini) return;
  // Only the presence of the key counts, so a key with an empty value gives that empty value and
  // not the default.
  if (const IniKey* key = ini->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1))) {
    ScriptValue_SetString(result, key->value);
    return;
  }
  // Converted only when the key is missing. The named string keeps the characters alive during the
  // set below.
  const std::string fallback = ScriptValue_ToStdString(&args[2]);
  ScriptValue_SetString(result, fallback.c_str());
}

void F_IniReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The default is stored before the document is looked up, so the script still gets it when no
  // document is open. In that case ini_read_string leaves its result unset.
  const double fallback = Arg_GetReal(args, 2);
  ScriptValue_SetReal(result, fallback);
  CIniFile* ini = OpenDocument(kUndefinedRead);
  if (ini) ScriptValue_SetReal(result, ini->ReadReal(Arg_GetString(args, 0), Arg_GetString(args, 1), fallback));
}

void F_IniWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedRead);
  if (!ini) return;
  // A null value is written as an empty string, so the key is still written.
  const char* value = Arg_GetString(args, 2);
  ini->WriteValue(Arg_GetString(args, 0), Arg_GetString(args, 1), value ? value : "");
}

void F_IniWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedRead);
  if (!ini) return;
  const double value = Arg_GetReal(args, 2);
  ini->WriteReal(Arg_GetString(args, 0), Arg_GetString(args, 1), value);
}

void F_IniKeyExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedRead);
  // The pointer found becomes the bool: non-null is true, whatever value the key holds.
  if (ini) ScriptValue_SetBool(result, ini->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1)));
}

void F_IniSectionExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedRead);
  if (ini) ScriptValue_SetBool(result, ini->FindSection(Arg_GetString(args, 0)));
}

void F_IniKeyDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // No result is set, so the script is not told whether there was a key to delete.
  CIniFile* ini = OpenDocument(kUndefinedChange);
  if (ini) ini->DeleteKey(Arg_GetString(args, 0), Arg_GetString(args, 1));
}

void F_IniSectionDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CIniFile* ini = OpenDocument(kUndefinedChange);
  if (ini) ini->DeleteSection(Arg_GetString(args, 0));
}

}  // namespace

// The number in each row must cover the highest index its handler reads: the reads and writes use
// args 0 to 2 (section, key, then default or value) and are entered with 3.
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
