/*
 * Drives files by slot number, each slot holding a handle, its mapped path and its mode. Opening
 * marks the slot as open only once a handle exists; the other calls use that handle unchecked, so
 * they need an open slot.
 */
#include "io/binary_file.h"

#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"

namespace {
constexpr int kPath = 1024;
}  // namespace

int BinaryFile_Open(const char* name, int mode) {
  const int slot = File_FreeBinarySlot();
  if (slot < 0) return -1;
  char path[kPath];
  if (!File_ResolveForReading(name, path, kPath)) LoadSave_MapToSave(path, kPath, name);
  // A failed open leaves its path in the slot, so the name found here may be an old one that still
  // has to be freed.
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
    return -1;
  }
  g_BinaryFiles[slot].handle = handle;
  g_BinaryFiles[slot].mode = mode;
  g_BinaryFileOpen[slot] = true;
  return slot;
}

void BinaryFile_Rewrite(int slot) {
  BinaryFileSlot& f = g_BinaryFiles[slot];
  LoadSave_fclose(f.handle);
  // The stored name is the path already mapped, so it is not resolved again.
  f.handle = LoadSave_fopen(f.name, "wb+");
  LoadSave_fseek(f.handle, 0, 0);
  f.mode = 1;
}

void BinaryFile_Close(int slot) {
  LoadSave_fclose(g_BinaryFiles[slot].handle);
  MemoryManager_Free(g_BinaryFiles[slot].name);
  // Clearing the record drops the freed name, which the next open of this slot would otherwise
  // free again.
  g_BinaryFiles[slot] = BinaryFileSlot{};
  g_BinaryFileOpen[slot] = false;
}

int BinaryFile_Position(int slot) { return LoadSave_ftell(g_BinaryFiles[slot].handle); }

int BinaryFile_Size(int slot) {
  MemoryFileHandle* h = g_BinaryFiles[slot].handle;
  const int position = LoadSave_ftell(h);
  // The seek's result is used as the new position, so going to the end gives the size.
  const int size = LoadSave_fseek(h, 0, 2);
  LoadSave_fseek(h, position, 0);
  return size;
}

void BinaryFile_Seek(int slot, int offset) { LoadSave_fseek(g_BinaryFiles[slot].handle, offset, 0); }

int BinaryFile_ReadByte(int slot) {
  MemoryFileHandle* h = g_BinaryFiles[slot].handle;
  if (g_BinaryFiles[slot].mode == 1 || LoadSave_feof(h)) return -1;
  return LoadSave_fgetc(h);
}

bool BinaryFile_Writable(int slot) { return g_BinaryFiles[slot].mode == 1 || g_BinaryFiles[slot].mode == 2; }

void BinaryFile_WriteByte(int slot, int byte) {
  if (!BinaryFile_Writable(slot)) return;
  const unsigned char value = static_cast<unsigned char>(byte);
  LoadSave_fwrite(&value, 1, 1, g_BinaryFiles[slot].handle);
}
