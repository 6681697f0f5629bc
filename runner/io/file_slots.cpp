#include "io/file_slots.h"

#include <cstring>

#include "io/async_event.h"
#include "io/load_save.h"
#include "core/memory_manager.h"

BinaryFileSlot g_BinaryFiles[FILE_SLOT_COUNT];
bool g_BinaryFileOpen[FILE_SLOT_COUNT];
TextFileSlot g_TextFiles[FILE_SLOT_COUNT];
int g_TextFileState[FILE_SLOT_COUNT];
LegacyFile g_LegacyFile;

void File_ResetSlots() {
  std::memset(g_BinaryFiles, 0, sizeof g_BinaryFiles);
  std::memset(g_BinaryFileOpen, 0, sizeof g_BinaryFileOpen);
  std::memset(g_TextFiles, 0, sizeof g_TextFiles);
  std::memset(g_TextFileState, 0, sizeof g_TextFileState);
  g_LegacyFile = LegacyFile{};
}

int File_FreeBinarySlot() {
  for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
    if (!g_BinaryFileOpen[i]) return i;
  }
  return -1;
}

int File_FreeTextSlot() {
  for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
    if (g_TextFileState[i] == TEXT_CLOSED) return i;
  }
  return -1;
}

bool File_BinaryIsOpen(int slot) { return slot >= 1 && slot < FILE_SLOT_COUNT && g_BinaryFileOpen[slot]; }

int File_TextState(int slot) { return slot >= 1 && slot < FILE_SLOT_COUNT ? g_TextFileState[slot] : TEXT_CLOSED; }

void File_CloseAll() {
  for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
    if (g_BinaryFileOpen[i]) LoadSave_fclose(g_BinaryFiles[i].handle);
    MemoryManager_Free(g_BinaryFiles[i].name);
    g_BinaryFiles[i] = BinaryFileSlot{};
    g_BinaryFileOpen[i] = false;
    // Text files are closed too, so a log still open at exit is not lost.
    if (g_TextFileState[i] != TEXT_CLOSED) LoadSave_fclose(g_TextFiles[i].handle);
    MemoryManager_Free(g_TextFiles[i].name);
    g_TextFiles[i] = TextFileSlot{};
    g_TextFileState[i] = TEXT_CLOSED;
  }
  if (g_LegacyFile.state != TEXT_CLOSED) LoadSave_fclose(g_LegacyFile.handle);
  MemoryManager_Free(g_LegacyFile.name);
  g_LegacyFile = LegacyFile{};
  Async_DeleteAll();
}

// Each mapping resolves the path on disk, component by component: the path each place gives is
// mapped once, and the one found is handed back as it is. With `bytes`, a file found in the save
// area is read as it is found (null there for a bundle file, or a save-area one that opened but did
// not read, which the caller reads, or fails to, as it stands): a file that reads is one that
// opens, which is all the look-up asks, and reading it at once saves a look-up and an open of the
// file every reader opens (the player's files are in the save area).
bool File_ResolveAndRead(const char* name, char* path, int capacity, unsigned char** bytes, int* size) {
  if (capacity > 0) path[0] = '\0';
  if (bytes) *bytes = nullptr;
  char mapped[2048];
  LoadSave_MapToSave(mapped, sizeof mapped, name);
  if (bytes && mapped[0]) *bytes = LoadSave_ReadWholeFile(mapped, size);
  const bool inSave = (bytes && *bytes) || LoadSave_FileExistsAt(mapped);
  if (!inSave) {
    LoadSave_MapToBundle(mapped, sizeof mapped, name);
    if (!LoadSave_FileExistsAt(mapped)) return false;
  }
  const std::size_t length = std::strlen(mapped);
  if (capacity > 0 && length < static_cast<std::size_t>(capacity)) {
    std::memcpy(path, mapped, length + 1);
    return length > 0;
  }
  if (bytes) {
    MemoryManager_Free(*bytes);
    *bytes = nullptr;
  }
  // Too long for the caller's room: mapped into it, which refuses it (and says so for the save area).
  if (inSave) LoadSave_MapToSave(path, capacity, name);
  else LoadSave_MapToBundle(path, capacity, name);
  return capacity > 0 && path[0] != '\0';
}

bool File_ResolveForReading(const char* name, char* path, int capacity) {
  return File_ResolveAndRead(name, path, capacity, nullptr, nullptr);
}
