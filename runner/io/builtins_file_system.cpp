// Script builtins for files and folders as a whole, the file search, the parts of file
// names, running programs, the program's parameters and the environment. Only the save
// area is ever changed.
#include <cstring>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_file_system.h"
#include "io/file_find.h"
#include "io/file_slots.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kPath = 1024;
ParameterCountFn g_ParameterCount = nullptr;
ParameterAtFn g_ParameterAt = nullptr;

void SetOwnedText(ScriptValue* result, char* text) {
  ScriptValue_SetString(result, text ? text : "");
  MemoryManager_Free(text);
}

// The folder part of a name, or of where it is found when the name has none.
std::string FolderPart(const char* name, bool* found) {
  char* folder = Path_GetDirectory(name);
  std::string out = folder;
  MemoryManager_Free(folder);
  *found = true;
  if (out.empty()) {
    char path[kPath];
    if (File_ResolveForReading(name, path, kPath)) {
      char* mapped = Path_GetDirectory(path);
      out = mapped;
      MemoryManager_Free(mapped);
    } else {
      *found = false;
    }
  }
  return out;
}

}  // namespace

void FileSystem_SetParameterSource(ParameterCountFn count, ParameterAtFn at) {
  g_ParameterCount = count;
  g_ParameterAt = at;
}

static void F_FileExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  bool exists = LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name);
  ScriptValue_SetReal(result, exists ? 1.0 : 0.0);
}

static void F_FileDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!LoadSave_SaveFileExists(name)) return;  // never outside the save area
  ScriptValue_SetReal(result, LoadSave_DeleteSaveFile(name) ? 1.0 : 0.0);
}

static void F_FileRename(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetString(args, 1);
  if (!LoadSave_SaveFileExists(from)) return;
  char oldPath[2048], newPath[2048];
  LoadSave_MapToSave(oldPath, sizeof oldPath, from);
  LoadSave_MapToSave(newPath, sizeof newPath, to);
  bool ok = oldPath[0] && newPath[0] && Fs_Rename(oldPath, newPath);
  ScriptValue_SetReal(result, ok ? 1.0 : 0.0);
}

static void F_FileCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* source = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  char from[kPath], to[kPath];
  File_ResolveForReading(source, from, kPath);
  LoadSave_MapToSave(to, kPath, destination);
  File_CreateDirectoryFor(to);
  int size = 0;
  unsigned char* bytes = LoadSave_ReadWholeFile(from, &size);
  if (!bytes) bytes = LoadSave_ReadBundleFile(source, &size);
  if (!bytes) {
    MainLog("Unable to open source file %s\n", source ? source : "");
    return;
  }
  bool ok = to[0] && Fs_WriteWhole(to, bytes, static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  if (!ok) {
    MainLog("Unable to open destination file %s\n", destination ? destination : "");
    return;
  }
  ScriptValue_SetReal(result, 0.0);
}

static void F_DirectoryExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  bool exists = path[0] && Directory_Exists(path);
  if (!exists) {
    LoadSave_MapToBundle(path, kPath, name);
    exists = path[0] && Directory_Exists(path);
  }
  ScriptValue_SetReal(result, exists ? 1.0 : 0.0);
}

static void F_DirectoryCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  char path[kPath];
  LoadSave_MapToSave(path, kPath, Arg_GetString(args, 0));
  ScriptValue_SetReal(result, path[0] && Directory_CreateRecursive(path) ? 1.0 : 0.0);
}

static void F_DirectoryDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return;
  // A whole tree goes: only a folder strictly inside the save area may.
  if (!*name) {
    MainLog("directory_destroy: refusing an empty folder name\n");
    return;
  }
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  std::string root = FsPath_TrimSlash(Platform_GetSaveFolder());
  std::string target = FsPath_TrimSlash(path);
  if (!path[0] || !FsPath_IsWithin(root, target) || !Fs_ResolvesWithin(root, target)) {
    MainLog("directory_destroy: refusing '%s': it is outside the save area\n", name);
    return;
  }
  if (target == root) {
    MainLog("directory_destroy: refusing '%s': it is the save area itself\n", name);
    return;
  }
  Directory_Destroy(target.c_str());
}

static void F_FileFindFirst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FindList_Clear(&g_FindList);
  const char* pattern = Arg_GetString(args, 0);
  int mask = static_cast<int>(Arg_GetReal(args, 1));
  char savePattern[kPath], bundlePattern[kPath];
  LoadSave_MapToSave(savePattern, kPath, pattern);
  LoadSave_MapToBundle(bundlePattern, kPath, pattern);
  File_FindCollect(&g_FindList, savePattern, bundlePattern, mask);
  if (g_FindList.count > 0) {
    g_FindList.active = true;
    ScriptValue_SetString(result, g_FindList.names[0]);
  } else {
    ScriptValue_SetString(result, "");
  }
}

static void F_FileFindNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, "");
  if (!g_FindList.active) return;
  if (g_FindList.index + 1 < g_FindList.count) ScriptValue_SetString(result, g_FindList.names[++g_FindList.index]);
}

static void F_FileFindClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_FindList.active) FindList_Clear(&g_FindList);
  g_FindList.active = false;
}

static void F_FileAttributes(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  char path[kPath];
  bool found = File_ResolveForReading(Arg_GetString(args, 0), path, kPath);
  ScriptValue_SetReal(result, found ? File_GetAttributes(path) : 0);
}

static void F_FilenameName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Path_GetFileName(name) : nullptr);
}

static void F_FilenamePath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) {
    RunError_Report("null string passed to filename_path", true);
    return;
  }
  bool found;
  std::string folder = FolderPart(name, &found);
  if (!folder.empty()) folder += '\\';
  ScriptValue_SetString(result, folder.c_str());
}

static void F_FilenameDir(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) {
    RunError_Report("null string passed to filename_dir", true);
    return;
  }
  bool found;
  std::string folder = FolderPart(name, &found);
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  ScriptValue_SetString(result, folder.c_str());
}

static void F_FilenameDrive(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Path_GetDrive(name) : nullptr);
}

static void F_FilenameExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Path_GetExtension(name) : nullptr);
}

static void F_FilenameChangeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  const char* ext = Arg_GetString(args, 1);
  if (!name) {
    ScriptValue_SetString(result, "");
    return;
  }
  if (!ext) ext = "";
  std::string out;
  if (const char* dot = std::strrchr(name, '.')) {
    out.assign(name, static_cast<std::size_t>(dot - name));
    out += ext;
  } else if (*ext && ext[0] != '.') {
    out = std::string(name) + "." + ext;
  } else {
    out = std::string(name) + ext;
  }
  ScriptValue_SetString(result, out.c_str());
}

static void F_ExecuteProgram(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* program = Arg_GetString(args, 0);
  const char* parameters = Arg_GetString(args, 1);
  bool wait = Arg_GetBool(args, 2);
  char* folder = File_GetCurrentDirectory();
  bool ok = Shell_ExecuteProgram(program, parameters, folder, wait);
  MemoryManager_Free(folder);
  if (!ok) {
    MainLog("Cannot execute %s\n", program ? program : "");
    return;
  }
  ScriptValue_SetReal(result, 0.0);
}

static void F_ExecuteShell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  const char* file = Arg_GetString(args, 0);
  if (!file) return;
  char* folder = File_GetCurrentDirectory();
  bool ok = Shell_Execute(file, Arg_GetString(args, 1), folder);
  MemoryManager_Free(folder);
  if (!ok) {
    MainLog("Cannot execute %s\n", file);
    ScriptValue_SetReal(result, -1.0);
  }
}

static void F_ParameterCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_ParameterCount ? g_ParameterCount() : 0);
}

static void F_ParameterString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int index = Arg_GetInt32(args, 0);
  int count = g_ParameterCount ? g_ParameterCount() : 0;
  const char* text = (index >= 0 && index < count && g_ParameterAt) ? g_ParameterAt(index) : nullptr;
  ScriptValue_SetString(result, text ? text : "");
}

static void F_EnvironmentGetVariable(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  SetOwnedText(result, name ? Platform_GetEnvUTF8(name) : nullptr);
}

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
