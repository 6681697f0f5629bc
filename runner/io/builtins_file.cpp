// Script builtins of open files: binary and text files in numbered slots, and the older
// single-file builtins. Every name goes through the save-area and bundle mapping; files
// open for writing reach the disk when closed (or at a fatal error).
#include <cstdio>
#include <cstring>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_file.h"
#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"

namespace {

constexpr int kPath = 1024;
constexpr int kLegacyLine = 1024;

int FreeBinarySlot() {
  for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
    if (!g_BinaryFileOpen[i]) return i;
  }
  return -1;
}

int FreeTextSlot() {
  for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
    if (g_TextFileState[i] == TEXT_CLOSED) return i;
  }
  return -1;
}

// The open binary slot named by argument 0, or -1 after reporting `message`.
int BinarySlotArg(ScriptValue* args, const char* message) {
  int slot = Arg_GetInt32(args, 0);
  if (slot < 1 || slot >= FILE_SLOT_COUNT || !g_BinaryFileOpen[slot]) {
    RunError_Report(message, false);
    return -1;
  }
  return slot;
}

// The text slot named by argument 0 in the wanted state, or -1 after reporting `message`.
int TextSlotArg(ScriptValue* args, int state, const char* message) {
  int slot = Arg_GetInt32(args, 0);
  if (slot < 1 || slot >= FILE_SLOT_COUNT || g_TextFileState[slot] != state) {
    RunError_Report(message, false);
    return -1;
  }
  return slot;
}

void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// The older family's next character with text-mode translation; -1 at the end (which sets eof).
int LegacyGetc() {
  MemoryFileHandle* h = g_LegacyFile.handle;
  if (!h || LoadSave_feof(h)) {
    g_LegacyFile.eof = true;
    return -1;
  }
  int c = LoadSave_fgetc(h);
  if (c == '\r' && !LoadSave_feof(h) && h->buffer->data[h->buffer->position] == '\n') c = LoadSave_fgetc(h);
  return c;
}

void LegacyClose() {
  if (g_LegacyFile.state != TEXT_CLOSED) {
    LoadSave_fclose(g_LegacyFile.handle);
    MemoryManager_Free(g_LegacyFile.name);
  }
  g_LegacyFile = LegacyFile{};
}

void LegacyOpenForWriting(const char* name, const char* mode) {
  LegacyClose();
  // The older family named host paths directly; here it is kept in the save area too.
  char path[kPath];
  LoadSave_MapToSave(path, sizeof path, name);
  g_LegacyFile.name = String_Duplicate(name);
  if (path[0]) {
    File_CreateDirectoryFor(path);
    g_LegacyFile.handle = LoadSave_fopen(path, mode);
  }
  g_LegacyFile.state = TEXT_WRITING;
}

void LegacyWrite(const char* text) {
  if (g_LegacyFile.handle && text) LoadSave_WriteText(g_LegacyFile.handle, text);
}

}  // namespace

// --- Binary files ---

static void F_FileBinOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  int slot = FreeBinarySlot();
  if (slot < 0) {
    RunError_Report("Cannot open another file (maximum exceeded).", false);
    return;
  }
  const char* name = Arg_GetString(args, 0);
  int mode = Arg_GetInt32(args, 1);
  char path[kPath];
  if (!File_ResolveForReading(name, path, kPath)) LoadSave_MapToSave(path, kPath, name);
  MemoryManager_Free(g_BinaryFiles[slot].name);
  g_BinaryFiles[slot].name = String_Duplicate(path);
  MemoryFileHandle* handle = nullptr;
  if (path[0]) {
    if (mode == 0) {
      handle = LoadSave_fopen(path, "rb");
    } else {
      File_CreateDirectoryFor(path);
      handle = LoadSave_fopen(path, mode == 1 ? "wb" : "rw");
    }
  }
  if (!handle) {
    MainLog("Error opening binary file %s\n", name ? name : "");
    return;
  }
  g_BinaryFiles[slot].handle = handle;
  g_BinaryFiles[slot].mode = mode;
  g_BinaryFileOpen[slot] = true;
  ScriptValue_SetReal(result, slot);
}

static void F_FileBinRewrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "Trying to rewrite unopened file.");
  if (slot < 0) return;
  BinaryFileSlot& f = g_BinaryFiles[slot];
  LoadSave_fclose(f.handle);
  f.handle = LoadSave_fopen(f.name, "wb+");
  LoadSave_fseek(f.handle, 0, 0);
  f.mode = 1;
}

static void F_FileBinClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "Trying to close unopened file.");
  if (slot < 0) return;
  LoadSave_fclose(g_BinaryFiles[slot].handle);
  MemoryManager_Free(g_BinaryFiles[slot].name);
  g_BinaryFiles[slot] = BinaryFileSlot{};
  g_BinaryFileOpen[slot] = false;
}

static void F_FileBinPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "File is not opened.");
  if (slot >= 0) ScriptValue_SetReal(result, LoadSave_ftell(g_BinaryFiles[slot].handle));
}

static void F_FileBinSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "File is not opened.");
  if (slot < 0) return;
  MemoryFileHandle* h = g_BinaryFiles[slot].handle;
  int position = LoadSave_ftell(h);
  int size = LoadSave_fseek(h, 0, 2);
  LoadSave_fseek(h, position, 0);
  ScriptValue_SetReal(result, size);
}

static void F_FileBinSeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "File is not opened.");
  if (slot >= 0) LoadSave_fseek(g_BinaryFiles[slot].handle, Arg_GetInt32(args, 1), 0);
}

static void F_FileBinReadByte(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "File is not opened.");
  if (slot < 0) return;
  ScriptValue_SetReal(result, 0.0);
  MemoryFileHandle* h = g_BinaryFiles[slot].handle;
  if (g_BinaryFiles[slot].mode == 1 || LoadSave_feof(h)) {
    RunError_Report("Error reading byte.", false);
    return;
  }
  ScriptValue_SetReal(result, LoadSave_fgetc(h));
}

static void F_FileBinWriteByte(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = BinarySlotArg(args, "File is not opened.");
  if (slot < 0) return;
  int mode = g_BinaryFiles[slot].mode;
  if (mode != 1 && mode != 2) return;
  unsigned char byte = static_cast<unsigned char>(Arg_GetInt32(args, 1));
  LoadSave_fwrite(&byte, 1, 1, g_BinaryFiles[slot].handle);
}

// --- Text files ---

namespace {

// Takes a free text slot for a new file; -1 after reporting when none is free.
int TakeTextSlot() {
  int slot = FreeTextSlot();
  if (slot < 0) {
    RunError_Report("Cannot open another file (maximum exceeded).", false);
    return -1;
  }
  MemoryManager_Free(g_TextFiles[slot].name);
  g_TextFiles[slot] = TextFileSlot{};
  return slot;
}

void OpenTextForWriting(ScriptValue* result, const char* name, bool append) {
  ScriptValue_SetReal(result, -1.0);
  int slot = TakeTextSlot();
  if (slot < 0) return;
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  if (!path[0]) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return;
  }
  if (append && !LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name)) {
    // The bundle copy comes into the save area first, and the appending goes on there.
    int size = 0;
    unsigned char* bytes = LoadSave_ReadBundleFile(name, &size);
    if (bytes) LoadSave_WriteSaveFile(name, bytes, size);
    MemoryManager_Free(bytes);
  }
  File_CreateDirectoryFor(path);
  MemoryFileHandle* handle = LoadSave_fopen(path, append ? "a+" : "w");
  if (!handle) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  g_TextFiles[slot].name = String_Duplicate(path);
  g_TextFiles[slot].handle = handle;
  g_TextFileState[slot] = TEXT_WRITING;
  ScriptValue_SetReal(result, slot);
}

}  // namespace

static void F_FileTextOpenFromString(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  int slot = TakeTextSlot();
  if (slot < 0) return;
  const char* text = args[0].Kind() == KIND_STRING ? ScriptValue_GetText(&args[0]) : nullptr;
  if (args[0].Kind() != KIND_STRING) {
    MainLog("ERROR!!! :: wrong type for filename\n");
    return;
  }
  int length = text ? static_cast<int>(std::strlen(text)) : 0;
  g_TextFiles[slot].name = String_Duplicate("FileFromString");
  g_TextFiles[slot].handle = LoadSave_OpenFromMemory(text ? text : "", length);
  g_TextFileState[slot] = TEXT_READING;
  ScriptValue_SetReal(result, slot);
}

static void F_FileTextOpenRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  int slot = TakeTextSlot();
  if (slot < 0) return;
  const char* name = Arg_GetString(args, 0);
  char path[kPath];
  if (!File_ResolveForReading(name, path, kPath)) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return;
  }
  MemoryFileHandle* handle = LoadSave_fopen(path, "rt");
  if (!handle) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  g_TextFiles[slot].name = String_Duplicate(path);
  g_TextFiles[slot].handle = handle;
  g_TextFileState[slot] = TEXT_READING;
  ScriptValue_SetReal(result, slot);
}

static void F_FileTextOpenWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  OpenTextForWriting(result, Arg_GetString(args, 0), false);
}

static void F_FileTextOpenAppend(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args) {
  OpenTextForWriting(result, Arg_GetString(args, 0), true);
}

static void F_FileTextClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = Arg_GetInt32(args, 0);
  if (slot < 1 || slot >= FILE_SLOT_COUNT) {
    RunError_Report("Trying to close text file that has not been opened.", false);
    return;
  }
  if (g_TextFileState[slot] != TEXT_CLOSED) {
    MemoryManager_Free(g_TextFiles[slot].name);
    LoadSave_fclose(g_TextFiles[slot].handle);
    g_TextFiles[slot] = TextFileSlot{};
  }
  g_TextFileState[slot] = TEXT_CLOSED;
}

static void F_FileTextReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_READING, "File is not opened for reading.");
  if (slot < 0) return;
  MemoryFileHandle* h = g_TextFiles[slot].handle;
  std::string text;
  text.reserve(1024);
  while (true) {
    int c = LoadSave_fgetc(h);
    if (c == 0xFF) {
      if (LoadSave_feof(h) && h->buffer->position > h->buffer->size) break;  // the end marker
      continue;  // a 0xFF byte inside the file is skipped
    }
    if (c == '\r' || c == '\n') {
      --h->buffer->position;  // the line end stays unread
      break;
    }
    text += static_cast<char>(c);
  }
  SetText(result, text);
}

static void F_FileTextReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_READING, "File is not opened for reading.");
  if (slot < 0) return;
  double value = 0.0;
  LoadSave_ReadReal(g_TextFiles[slot].handle, &value);
  ScriptValue_SetReal(result, value);
}

static void F_FileTextReadln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_READING, "File is not opened for reading.");
  if (slot < 0) return;
  MemoryFileHandle* h = g_TextFiles[slot].handle;
  std::string text;
  while (!LoadSave_feof(h)) {
    int c = LoadSave_fgetc(h);
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  SetText(result, text);
}

// A file that is not open for reading (its open failed) is at its end, so that no
// read loop waiting for the end can spin forever.
static void F_FileTextEof(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);
  int slot = TextSlotArg(args, TEXT_READING, "File is not opened for reading.");
  if (slot >= 0) ScriptValue_SetReal(result, LoadSave_feof(g_TextFiles[slot].handle) ? 1.0 : 0.0);
}

static void F_FileTextEoln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);
  int slot = TextSlotArg(args, TEXT_READING, "File is not opened for reading.");
  if (slot >= 0) ScriptValue_SetReal(result, LoadSave_AtLineEnd(g_TextFiles[slot].handle) ? 1.0 : 0.0);
}

static void F_FileTextWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_WRITING, "File not opened for writing.");
  if (slot < 0) return;
  const char* text = Arg_GetString(args, 1);
  if (text) LoadSave_WriteText(g_TextFiles[slot].handle, text);
}

static void F_FileTextWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_WRITING, "File not opened for writing.");
  if (slot < 0) return;
  char text[1024] = {};
  std::snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
  LoadSave_WriteText(g_TextFiles[slot].handle, text);
}

static void F_FileTextWriteln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int slot = TextSlotArg(args, TEXT_WRITING, "File not opened for writing.");
  if (slot >= 0) LoadSave_WriteText(g_TextFiles[slot].handle, "\n");
}

// --- The older single-file family ---

static void F_FileOpenRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyClose();
  const char* name = Arg_GetString(args, 0);
  char path[kPath];
  if (!File_ResolveForReading(name, path, kPath)) return;  // an absent file leaves the slot closed
  MemoryFileHandle* handle = LoadSave_fopen(path, "rt");
  if (!handle) return;
  g_LegacyFile.name = String_Duplicate(path);
  g_LegacyFile.handle = handle;
  g_LegacyFile.state = TEXT_READING;
}

static void F_FileOpenWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) {
    RunError_Report("Error opening file for writing.", false);
    return;
  }
  LegacyOpenForWriting(name, "w+");
}

static void F_FileOpenAppend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) {
    RunError_Report("Error opening file for appending.", false);
    return;
  }
  LegacyOpenForWriting(name, "a+");
}

static void F_FileClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyClose();
}

static void F_FileReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_READING) {
    RunError_Report("File not opened for reading.", false);
    return;
  }
  std::string text;
  while (static_cast<int>(text.size()) < kLegacyLine) {
    int c = LegacyGetc();
    if (c < 0 || c == '\r' || c == '\n') break;
    text += static_cast<char>(c);
  }
  SetText(result, text);
}

static void F_FileReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_READING) {
    RunError_Report("File not opened for reading.", false);
    return;
  }
  double value = 0.0;
  if (g_LegacyFile.handle && LoadSave_ReadReal(g_LegacyFile.handle, &value) == 0 && LoadSave_feof(g_LegacyFile.handle)) {
    g_LegacyFile.eof = true;
  }
  ScriptValue_SetReal(result, value);
}

static void F_FileReadln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_READING) {
    RunError_Report("File not opened for reading.", false);
    return;
  }
  std::string text;
  while (static_cast<int>(text.size()) < kLegacyLine) {
    int c = LegacyGetc();
    if (c < 0) break;
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  SetText(result, text);
}

static void F_FileEof(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);  // no file open for reading: at its end
  if (g_LegacyFile.state != TEXT_READING) {
    RunError_Report("File is not opened for reading.", false);
    return;
  }
  ScriptValue_SetReal(result, g_LegacyFile.eof ? 1.0 : 0.0);
}

static void F_FileWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_WRITING) {
    RunError_Report("File not opened for writing.", false);
    return;
  }
  LegacyWrite(Arg_GetString(args, 0));
}

static void F_FileWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_WRITING) {
    RunError_Report("File not opened for writing.", false);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%10.4f", Arg_GetReal(args, 0));
  LegacyWrite(text);
}

static void F_FileWriteln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_LegacyFile.state != TEXT_WRITING) {
    RunError_Report("File not opened for writing.", false);
    return;
  }
  LegacyWrite("\n");
}

void RegisterFileBuiltins() {
  File_ResetSlots();
  BuiltinTable_Add("file_bin_open", F_FileBinOpen, 2, false);
  BuiltinTable_Add("file_bin_rewrite", F_FileBinRewrite, 1, false);
  BuiltinTable_Add("file_bin_close", F_FileBinClose, 1, false);
  BuiltinTable_Add("file_bin_position", F_FileBinPosition, 1, false);
  BuiltinTable_Add("file_bin_size", F_FileBinSize, 1, false);
  BuiltinTable_Add("file_bin_seek", F_FileBinSeek, 2, false);
  BuiltinTable_Add("file_bin_read_byte", F_FileBinReadByte, 1, false);
  BuiltinTable_Add("file_bin_write_byte", F_FileBinWriteByte, 2, false);
  BuiltinTable_Add("file_text_open_from_string", F_FileTextOpenFromString, 1, false);
  BuiltinTable_Add("file_text_open_read", F_FileTextOpenRead, 1, false);
  BuiltinTable_Add("file_text_open_write", F_FileTextOpenWrite, 1, false);
  BuiltinTable_Add("file_text_open_append", F_FileTextOpenAppend, 1, false);
  BuiltinTable_Add("file_text_close", F_FileTextClose, 1, false);
  BuiltinTable_Add("file_text_read_string", F_FileTextReadString, 1, false);
  BuiltinTable_Add("file_text_read_real", F_FileTextReadReal, 1, false);
  BuiltinTable_Add("file_text_readln", F_FileTextReadln, 1, false);
  BuiltinTable_Add("file_text_eof", F_FileTextEof, 1, false);
  BuiltinTable_Add("file_text_eoln", F_FileTextEoln, 1, false);
  BuiltinTable_Add("file_text_write_string", F_FileTextWriteString, 2, false);
  BuiltinTable_Add("file_text_write_real", F_FileTextWriteReal, 2, false);
  BuiltinTable_Add("file_text_writeln", F_FileTextWriteln, 1, false);
  BuiltinTable_Add("file_open_read", F_FileOpenRead, 1, false);
  BuiltinTable_Add("file_open_write", F_FileOpenWrite, 1, false);
  BuiltinTable_Add("file_open_append", F_FileOpenAppend, 1, false);
  BuiltinTable_Add("file_close", F_FileClose, 0, false);
  BuiltinTable_Add("file_read_string", F_FileReadString, 0, false);
  BuiltinTable_Add("file_read_real", F_FileReadReal, 0, false);
  BuiltinTable_Add("file_readln", F_FileReadln, 0, false);
  BuiltinTable_Add("file_eof", F_FileEof, 0, false);
  BuiltinTable_Add("file_write_string", F_FileWriteString, 1, false);
  BuiltinTable_Add("file_write_real", F_FileWriteReal, 1, false);
  BuiltinTable_Add("file_writeln", F_FileWriteln, 0, false);
}
