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

bool File_ResolveForReading(const char* name, char* path, int capacity) {
  if (capacity > 0) path[0] = '\0';
  if (LoadSave_SaveFileExists(name)) {
    LoadSave_MapToSave(path, capacity, name);
  } else if (LoadSave_BundleFileExists(name)) {
    LoadSave_MapToBundle(path, capacity, name);
  } else {
    return false;
  }
  return path[0] != '\0';
}
