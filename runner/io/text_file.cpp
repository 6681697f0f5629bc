#include "io/text_file.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "io/buffer.h"
#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"

namespace {

constexpr int kPath = 1024;

// Takes the lowest free slot for a new file, emptied; -1 when none is free.
int TakeSlot() {
  const int slot = File_FreeTextSlot();
  if (slot < 0) return -1;
  MemoryManager_Free(g_TextFiles[slot].name);
  g_TextFiles[slot] = TextFileSlot{};
  return slot;
}

int Occupy(int slot, const char* name, MemoryFileHandle* handle, int state) {
  g_TextFiles[slot].name = String_Duplicate(name);
  g_TextFiles[slot].handle = handle;
  g_TextFileState[slot] = state;
  return slot;
}

// The name of the last file whose open for writing failed ("" when none did since the run began),
// and the names already told to the player.
std::string& FailedWriteOpen() {
  static std::string name;
  return name;
}
std::set<std::string>& ToldDropped() {
  static std::set<std::string> names;
  return names;
}

int FailedOpen(const char* name, const char* path) {
  MainLog("ERROR!!! :: Failed to open file: %s\n", path);
  FailedWriteOpen() = name && *name ? name : "(no name)";
  return -1;
}

}  // namespace

bool TextFile_DropWriteAfterFailedOpen(int slot) {
  if (slot != -1 || FailedWriteOpen().empty()) return false;
  if (ToldDropped().insert(FailedWriteOpen()).second) {
    // The player is shown the name as this system spells a path, "/" between its folders.
    std::string shown = FailedWriteOpen();
    for (char& c : shown)
      if (c == '\\') c = '/';
    MainTell("The file \"%s\" cannot be written: what the game writes to it is dropped, and the game goes on without it.\n",
             shown.c_str());
  }
  return true;
}

void TextFile_ForgetFailedOpens() {
  FailedWriteOpen().clear();
  ToldDropped().clear();
}

int TextFile_OpenRead(const char* name) {
  const int slot = TakeSlot();
  if (slot < 0) return -1;
  char path[kPath];
  unsigned char* bytes = nullptr;
  int length = 0;
  if (!File_ResolveAndRead(name, path, kPath, &bytes, &length)) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return -1;
  }
  // The path is mapped already; mapping it again on the way in would resolve it on disk twice more.
  MemoryFileHandle* handle = bytes ? LoadSave_OpenTextBytes(bytes, length) : LoadSave_OpenResolvedText(path);
  if (!handle) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", path);
    return -1;
  }
  return Occupy(slot, path, handle, TEXT_READING);
}

int TextFile_OpenWrite(const char* name, bool append) {
  const int slot = TakeSlot();
  if (slot < 0) return -1;
  char path[kPath];
  LoadSave_MapToSave(path, kPath, name);
  if (!path[0]) return FailedOpen(name, name ? name : "");
  if (append && !LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name)) {
    // The bundle copy comes into the save area first, and the appending goes on there.
    int size = 0;
    unsigned char* bytes = LoadSave_ReadBundleFile(name, &size);
    if (bytes) LoadSave_WriteSaveFile(name, bytes, size);
    MemoryManager_Free(bytes);
  }
  File_CreateDirectoryFor(path);
  MemoryFileHandle* handle = append ? LoadSave_OpenAppend(path) : LoadSave_fopen(path, "w");
  if (!handle) return FailedOpen(name, path);
  return Occupy(slot, path, handle, TEXT_WRITING);
}

int TextFile_OpenFromText(const char* text) {
  const int slot = TakeSlot();
  if (slot < 0) return -1;
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  return Occupy(slot, "FileFromString", LoadSave_OpenFromMemory(text ? text : "", length), TEXT_READING);
}

bool TextFile_Close(int slot) {
  bool saved = true;
  if (g_TextFileState[slot] != TEXT_CLOSED) {
    MemoryManager_Free(g_TextFiles[slot].name);
    saved = LoadSave_fclose(g_TextFiles[slot].handle);
    g_TextFiles[slot] = TextFileSlot{};
  }
  g_TextFileState[slot] = TEXT_CLOSED;
  return saved;
}

std::string TextFile_ReadString(int slot) {
  MemoryFileHandle* h = g_TextFiles[slot].handle;
  // No room is set aside up front: most lines are short enough to stay inside the string itself,
  // and a kilobyte asked for every line read cost more than reading the line.
  std::string text;
  while (true) {
    const int c = LoadSave_fgetc(h);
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
  return text;
}

double TextFile_ReadReal(int slot) {
  double value = 0.0;
  LoadSave_ReadReal(g_TextFiles[slot].handle, &value);
  return value;
}

// The line is found with one search of the bytes in memory: taking it a byte at a time cost a
// call and a check of the end per byte.
std::string_view TextFile_ReadLineView(int slot, char* spare) {
  MemoryFileHandle* h = g_TextFiles[slot].handle;
  if (LoadSave_feof(h)) return {};
  IBuffer* b = h->buffer;
  if (b->position < 0) b->position = 0;  // as a byte read puts a position before the start
  if (b->position >= b->size) {
    // Only a position that was before the start of an empty file gets here: a byte read gives
    // the end marker and steps past it, and that ends the line.
    *spare = static_cast<char>(LoadSave_fgetc(h));
    return {spare, 1};
  }
  const char* from = reinterpret_cast<const char*>(b->data + b->position);
  const std::size_t left = static_cast<std::size_t>(b->size - b->position);
  const void* lineFeed = std::memchr(from, '\n', left);
  const std::size_t length = lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - from) + 1 : left;
  b->position += static_cast<int>(length);
  return {from, length};
}

std::string TextFile_ReadLine(int slot) {
  char spare = 0;
  return std::string(TextFile_ReadLineView(slot, &spare));
}

bool TextFile_AtEnd(int slot) { return LoadSave_feof(g_TextFiles[slot].handle); }

bool TextFile_AtLineEnd(int slot) { return LoadSave_AtLineEnd(g_TextFiles[slot].handle); }

void TextFile_Write(int slot, const char* text) {
  if (text) LoadSave_WriteText(g_TextFiles[slot].handle, text);
}

void TextFile_WriteReal(int slot, double value) {
  char text[1024] = {};
  std::snprintf(text, sizeof text, "%g ", value);
  LoadSave_WriteText(g_TextFiles[slot].handle, text);
}
