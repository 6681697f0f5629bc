// In-memory files: a read loads the whole file into a byte buffer at once (bundle first,
// then the save area); a write collects the bytes and saves them into the save area, through
// a temporary file renamed over the old one, when the handle is closed.
// A file opened for appending is not read, and each save adds only the bytes new since the last at
// its end.
#pragma once
#include "io/buffer.h"

struct MemoryFileHandle {
  IBuffer* buffer;  // buffer_grow, alignment 1, holding the whole file
  bool text;        // text mode: a UTF-8 byte-order mark is skipped on opening
  char* path;       // runner-heap copy of the name, writable handles only
  bool writable;
  // An appending handle holds only the bytes written since it opened; those up to `flushed` are
  // in the file already, and a save adds the rest at its end.
  bool appendOnly;
  int flushed;
};

// Mode letters: 't' text, 'r' read, 'w' write, 'a' read+write+append, '+' write. Null for a
// read-only open of a missing file.
MemoryFileHandle* LoadSave_fopen(const char* name, const char* mode);
// A read-only text handle over the file at a path already mapped into the bundle or the save area
// (File_ResolveForReading's), read as it stands; null when it cannot be read.
MemoryFileHandle* LoadSave_OpenResolvedText(const char* path);
// The same handle over a file's bytes already read (a runner-heap block of `length` bytes, or one
// for an empty file), which it takes.
MemoryFileHandle* LoadSave_OpenTextBytes(unsigned char* bytes, int length);
// A writable text handle that adds what is written to the end of the file at the path (a save-area
// path, made when missing): the file is not read, and each save writes only the bytes new since
// the last. Null, with a log line, when something is at the path that cannot be read as a file.
MemoryFileHandle* LoadSave_OpenAppend(const char* path);
// A read-only handle over a copy of the bytes, with no path.
MemoryFileHandle* LoadSave_OpenFromMemory(const void* bytes, int length);
// Saves a writable handle's bytes up to the used mark, then frees everything; false when the bytes
// of a writable handle could not be saved (the previous file is kept).
bool LoadSave_fclose(MemoryFileHandle* handle);
// Saves a writable handle's bytes now and keeps it open; false when the save failed.
bool LoadSave_fflush(MemoryFileHandle* handle);
int LoadSave_ftell(MemoryFileHandle* handle);
// Origins 0 start, 1 position, 2 end (the offset counting back); returns the position.
int LoadSave_fseek(MemoryFileHandle* handle, int offset, int origin);
bool LoadSave_feof(MemoryFileHandle* handle);  // at or past the end
bool LoadSave_AtLineEnd(MemoryFileHandle* handle);  // at the end or before CR or LF
// The next byte; at the end 0xFF, and the position still moves one further.
int LoadSave_fgetc(MemoryFileHandle* handle);
// Skips white space and parses the longest decimal real; returns the characters consumed
// by the number (0 when none; *value is then 0).
int LoadSave_ReadReal(MemoryFileHandle* handle, double* value);
int LoadSave_fread(void* memory, int elementSize, int count, MemoryFileHandle* handle);
int LoadSave_fwrite(const void* memory, int elementSize, int count, MemoryFileHandle* handle);
// Writes the text with every LF not preceded by CR written as CR LF; returns the bytes written.
int LoadSave_WriteText(MemoryFileHandle* handle, const char* text);
// Saves every open writable handle (run before a fatal exit).
void LoadSave_FlushAll();
