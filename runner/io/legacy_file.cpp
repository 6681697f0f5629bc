/*
 * Keeps a single open file in g_LegacyFile, shared by every function here. Opening maps the name
 * to a path and attaches a memory handle; reads take characters from its buffer, and writes gather
 * there until LegacyFile_Close hands the handle to LoadSave_fclose, which puts them on disk. Both
 * opens close first, so an earlier file's text is written before its handle is replaced.
 */
#include "io/legacy_file.h"

#include <cstdio>

#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/memory_manager.h"

namespace {

constexpr int kPath = 1024;
constexpr int kLine = 1024;

// The next character with text-mode translation; -1 at the end (which sets eof).
int NextChar() {
  MemoryFileHandle* h = g_LegacyFile.handle;
  // The end is noticed by the read that finds nothing left: after "ab\n", one ReadString gives
  // "ab" with eof still false, and the next gives "" and sets it.
  if (!h || LoadSave_feof(h)) {
    g_LegacyFile.eof = true;
    return -1;
  }
  int c = LoadSave_fgetc(h);
  // The end test keeps the peek inside the buffer when CR is the last byte; a CR without LF is
  // returned as it is.
  if (c == '\r' && !LoadSave_feof(h) && h->buffer->data[h->buffer->position] == '\n') c = LoadSave_fgetc(h);
  return c;
}

}  // namespace

void LegacyFile_OpenRead(const char* name) {
  LegacyFile_Close();
  char path[kPath];
  if (!File_ResolveForReading(name, path, kPath)) return;
  MemoryFileHandle* handle = LoadSave_fopen(path, "rt");
  if (!handle) return;
  g_LegacyFile.name = String_Duplicate(path);
  g_LegacyFile.handle = handle;
  g_LegacyFile.state = TEXT_READING;
}

void LegacyFile_OpenWrite(const char* name, bool append) {
  LegacyFile_Close();
  // The older family named host paths directly; here it is kept in the save area too.
  char path[kPath];
  LoadSave_MapToSave(path, sizeof path, name);
  g_LegacyFile.name = String_Duplicate(name);
  // With no path the handle stays null, which LegacyFile_Write and LoadSave_fclose both accept.
  if (path[0]) {
    File_CreateDirectoryFor(path);
    // An append handle starts empty and holds just the new text; "w+" reads nothing, so closing
    // replaces the old content.
    g_LegacyFile.handle = append ? LoadSave_OpenAppend(path) : LoadSave_fopen(path, "w+");
  }
  g_LegacyFile.state = TEXT_WRITING;
}

void LegacyFile_Close() {
  if (g_LegacyFile.state != TEXT_CLOSED) {
    LoadSave_fclose(g_LegacyFile.handle);
    MemoryManager_Free(g_LegacyFile.name);
  }
  g_LegacyFile = LegacyFile{};
}

int LegacyFile_State() { return g_LegacyFile.state; }

std::string LegacyFile_ReadString() {
  std::string text;
  // A 1500-character line comes back as 1024 characters, then 476.
  while (static_cast<int>(text.size()) < kLine) {
    const int c = NextChar();
    if (c < 0 || c == '\r' || c == '\n') break;
    text += static_cast<char>(c);
  }
  return text;
}

double LegacyFile_ReadReal() {
  double value = 0.0;
  MemoryFileHandle* h = g_LegacyFile.handle;
  // Zero characters taken can also mean text that is no number; eof is set only if skipping blanks
  // reached the end.
  if (h && LoadSave_ReadReal(h, &value) == 0 && LoadSave_feof(h)) g_LegacyFile.eof = true;
  return value;
}

std::string LegacyFile_ReadLine() {
  std::string text;
  while (static_cast<int>(text.size()) < kLine) {
    const int c = NextChar();
    if (c < 0) break;
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  return text;
}

bool LegacyFile_AtEnd() { return g_LegacyFile.eof; }

void LegacyFile_Write(const char* text) {
  if (g_LegacyFile.handle && text) LoadSave_WriteText(g_LegacyFile.handle, text);
}

void LegacyFile_WriteReal(double value) {
  char text[64];
  // Pads on the left to ten characters: 3.5 becomes four spaces and "3.5000".
  std::snprintf(text, sizeof text, "%10.4f", value);
  LegacyFile_Write(text);
}
