// The numbered files scripts hold open: binary files and text files in slots 1 to 31,
// and the single file of the older file builtins.
#pragma once
#include "io/load_save_file.h"

constexpr int FILE_SLOT_COUNT = 32;  // slot 0 is never used by the numbered builtins

struct BinaryFileSlot {
  char* name;  // mapped path (runner heap)
  int mode;    // 0 read, 1 write, 2 read and write
  MemoryFileHandle* handle;
};
struct TextFileSlot {
  char* name;
  MemoryFileHandle* handle;
};
enum TextFileState { TEXT_CLOSED = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

extern BinaryFileSlot g_BinaryFiles[FILE_SLOT_COUNT];
extern bool g_BinaryFileOpen[FILE_SLOT_COUNT];
extern TextFileSlot g_TextFiles[FILE_SLOT_COUNT];
extern int g_TextFileState[FILE_SLOT_COUNT];

// The older family's one file: read through text-mode translation (CR LF reads as LF).
struct LegacyFile {
  char* name;
  MemoryFileHandle* handle;  // null when its open failed
  int state;                 // TextFileState
  bool eof;                  // set once a read has hit the end
};
extern LegacyFile g_LegacyFile;

// Clears both tables and the older family's file without closing anything (start-up).
void File_ResetSlots();
// The lowest free slot of a table (1 to 31), or -1 when every slot is taken.
int File_FreeBinarySlot();
int File_FreeTextSlot();
// True for a slot 1 to 31 that holds an open binary file.
bool File_BinaryIsOpen(int slot);
// The TextFileState of a text slot; TEXT_CLOSED for a number outside 1 to 31.
int File_TextState(int slot);
// Closes every open file, writing the writable ones into the save area, and deletes the
// pending asynchronous requests (shutdown).
void File_CloseAll();
// Resolves a name for reading: the save-area path when the file is there, else the bundle
// path when it is there; false when it is in neither.
bool File_ResolveForReading(const char* name, char* path, int capacity);
// The same, reading a file found in the save area as it is found: its bytes (a runner-heap block)
// in *bytes, else null there, the file found in the bundle (or not read) being the caller's to read.
bool File_ResolveAndRead(const char* name, char* path, int capacity, unsigned char** bytes, int* size);
