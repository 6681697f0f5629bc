// Script builtins for files and folders as a whole, the file search, the parts of file
// names, running programs, the program's parameters and the environment. Only the save
// area is ever changed.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_file_system.h"
#include "io/file_find.h"
#include "io/file_system.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "platform/fs/fs.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/timing.h"

namespace {

// Takes over a block from the runner heap. The free must come after the set, which still reads the
// text. A null block gives the script an empty string.
void SetOwnedText(ScriptValue* result, char* text) {
  ScriptValue_SetString(result, text ? text : "");
  MemoryManager_Free(text);
}

// For text held in a std::string, which frees itself. The string only has to live until the set
// returns, so a temporary will do.
void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// The builtins here share this signature. They read args by fixed index, none of them looks at
// self, other or argc, and what the script gets back is whatever was put in result.
void F_FileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, FileSystem_Exists(Arg_GetString(args, 0)));
}

// A file that is not in the save area is never deleted, and gives no result.
void F_FileDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The test below asks the save area alone, while file_exists goes through FileSystem_Exists. A
  // true from file_exists therefore does not promise that a delete will be tried.
  const char* name = Arg_GetString(args, 0);
  if (LoadSave_SaveFileExists(name)) ScriptValue_SetBool(result, LoadSave_DeleteSaveFile(name));
}

// A folder of the save area moves as a file does (games set a folder aside whole this way).
void F_FileRename(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetString(args, 1);
  // The first test finds a file in the save area and the second finds a folder. If neither holds,
  // nothing is renamed and result is left as it came in, so false means that a rename was tried
  // and failed.
  if (LoadSave_SaveFileExists(from) || FileSystem_DirectoryExists(from))
    ScriptValue_SetBool(result, FileSystem_Rename(from, to));
}

void F_FileCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* source = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  // Reports a number, 0 for success and -1 for failure, unlike file_rename and file_delete, which
  // set a bool.
  ScriptValue_SetReal(result, FileSystem_Copy(source, destination) ? 0.0 : -1.0);
}

void F_DirectoryExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, FileSystem_DirectoryExists(Arg_GetString(args, 0)));
}

void F_DirectoryCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, FileSystem_DirectoryCreate(Arg_GetString(args, 0)));
}

// Sets no result for any outcome: a refusal shows only as a line in the log. A null name returns
// before the call, with no log line.
void F_DirectoryDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return;
  switch (FileSystem_DirectoryDestroy(name)) {
    case FolderRemoval::kEmptyName:
      MainLog("directory_destroy: refusing an empty folder name\n");
      break;
    case FolderRemoval::kOutsideSaveArea:
      MainLog("directory_destroy: refusing '%s': it is outside the save area\n", name);
      break;
    case FolderRemoval::kSaveArea:
      MainLog("directory_destroy: refusing '%s': it is the save area itself\n", name);
      break;
    case FolderRemoval::kRemoved:
      break;
  }
}

void F_FileFindFirst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* pattern = Arg_GetString(args, 0);
  // The cast drops the fraction, so a mask given as 16.9 searches with 16.
  const int mask = static_cast<int>(Arg_GetReal(args, 1));
  // No search handle goes back to the script, and file_find_next and file_find_close take no
  // arguments. The state of the search lives behind the File_Find functions, so a script cannot
  // name one of two searches.
  ScriptValue_SetString(result, File_FindFirst(pattern, mask));
}

void F_FileFindNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, File_FindNext());
}

void F_FileFindClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  File_FindClose();
}

void F_FileAttributes(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, File_GetAttributesByName(Arg_GetString(args, 0)));
}

void F_FilenameName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // Path_GetFileName hands over a block that SetOwnedText frees. A null name skips the call and
  // gives an empty string, as it does for the drive and the extension.
  SetOwnedText(result, name ? Path_GetFileName(name) : nullptr);
}

void F_FilenamePath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // Here and in filename_dir a null name is an error instead of an empty string. The return leaves
  // result unset and keeps the null away from FileSystem_NamePath.
  if (!name) return RunError_Report("null string passed to filename_path", true);
  SetText(result, FileSystem_NamePath(name));
}

void F_FilenameDir(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return RunError_Report("null string passed to filename_dir", true);
  SetText(result, FileSystem_NameFolder(name));
}

void F_FilenameDrive(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Path_GetDrive(name) : nullptr);
}

void F_FilenameExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Path_GetExtension(name) : nullptr);
}

void F_FilenameChangeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  const char* extension = Arg_GetString(args, 1);
  // Neither argument is tested for null here. Both pointers go straight to
  // FileSystem_ChangeExtension.
  SetText(result, FileSystem_ChangeExtension(name, extension));
}

void F_ExecuteProgram(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Failure is the preset answer, so the failing path only has to log and return. The 0 at the end
  // is reached only after a successful launch.
  ScriptValue_SetReal(result, -1.0);
  const char* program = Arg_GetString(args, 0);
  const char* parameters = Arg_GetString(args, 1);
  const bool wait = Arg_GetBool(args, 2);
  if (!Shell_ExecuteProgramHere(program, parameters, wait)) {
    // The null test is needed because printing a null pointer with %s is undefined.
    MainLog("Cannot execute %s\n", program ? program : "");
    return;
  }
  ScriptValue_SetReal(result, 0.0);
}

void F_ExecuteShell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The preset is the reverse of the one in execute_program: 0 stands unless the launch fails. A
  // null file name therefore gives 0 and logs nothing.
  ScriptValue_SetReal(result, 0.0);
  const char* file = Arg_GetString(args, 0);
  if (!file) return;
  if (!Shell_ExecuteHere(file, Arg_GetString(args, 1))) {
    MainLog("Cannot execute %s\n", file);
    ScriptValue_SetReal(result, -1.0);
  }
}

void F_ParameterCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, FileSystem_ParameterCount());
}

void F_ParameterString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // This text is not freed here, unlike the blocks given to SetOwnedText, so it must not be passed
  // to that helper. A null parameter reads as an empty string.
  const char* text = FileSystem_Parameter(Arg_GetInt32(args, 0));
  ScriptValue_SetString(result, text ? text : "");
}

void F_EnvironmentGetVariable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // The block from Platform_GetEnvUTF8 is freed by SetOwnedText. A null, whether from a missing
  // name or from the lookup itself, reads as an empty string.
  SetOwnedText(result, name ? Platform_GetEnvUTF8(name) : nullptr);
}

}  // namespace

// Each row ties a script name to its handler and gives the number of arguments. The handlers index
// args without checking argc, so one that starts to read a further argument needs its number
// raised here too: execute_program reads args 0 to 2 and is entered with 3.
void RegisterFileSystemBuiltins() {
  BuiltinTable_Add("file_exists", F_FileExists, 1, false);
  BuiltinTable_Add("file_delete", F_FileDelete, 1, false);
  BuiltinTable_Add("file_rename", F_FileRename, 2, false);
  BuiltinTable_Add("file_copy", F_FileCopy, 2, false);
  BuiltinTable_Add("directory_exists", F_DirectoryExists, 1, false);
  BuiltinTable_Add("directory_create", F_DirectoryCreate, 1, false);
  BuiltinTable_Add("directory_destroy", F_DirectoryDestroy, 1, false);
  BuiltinTable_Add("file_find_first", F_FileFindFirst, 2, false);
  BuiltinTable_Add("file_find_next", F_FileFindNext, 0, false);
  BuiltinTable_Add("file_find_close", F_FileFindClose, 0, false);
  BuiltinTable_Add("file_attributes", F_FileAttributes, 2, false);
  BuiltinTable_Add("filename_name", F_FilenameName, 1, false);
  BuiltinTable_Add("filename_path", F_FilenamePath, 1, false);
  BuiltinTable_Add("filename_dir", F_FilenameDir, 1, false);
  BuiltinTable_Add("filename_drive", F_FilenameDrive, 1, false);
  BuiltinTable_Add("filename_ext", F_FilenameExt, 1, false);
  BuiltinTable_Add("filename_change_ext", F_FilenameChangeExt, 2, false);
  BuiltinTable_Add("execute_program", F_ExecuteProgram, 3, false);
  BuiltinTable_Add("execute_shell", F_ExecuteShell, 2, false);
  BuiltinTable_Add("parameter_count", F_ParameterCount, 0, false);
  BuiltinTable_Add("parameter_string", F_ParameterString, 1, false);
  BuiltinTable_Add("environment_get_variable", F_EnvironmentGetVariable, 1, false);
}
