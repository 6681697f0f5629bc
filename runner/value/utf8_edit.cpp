/*
 * Edits texts held in cells that own their blocks. Substring, append and replace build the new
 * block completely before a shared helper frees the old one, so their source text may lie inside
 * the cell being changed. Deletion works in the existing block because its result is never longer.
 * Character positions become byte addresses by walking from the start of the text.
 */
#include "value/utf8_edit.h"

#include <cstring>

#include "core/memory_manager.h"
#include "value/utf8.h"

namespace {

char* NewText(const char* bytes, size_t length) {
  char* block = static_cast<char*>(MM_Alloc(length + 1));
  if (length) std::memcpy(block, bytes, length);
  block[length] = '\0';
  return block;
}

void Replace(char** cell, char* text) {
  if (*cell) MemoryManager_Free(*cell);
  *cell = text;
}

}  // namespace

void UTF8_Substring(char** cell, const char* text, int start, int count) {
  if (!text) text = "";
  // A negative start is moved to 0 without shortening count: start -2 with count 3 gives the first
  // three characters.
  const char* from = UTF8_Skip(text, start < 0 ? 0 : start);
  const char* to = UTF8_Skip(from, count < 0 ? 0 : count);
  Replace(cell, NewText(from, static_cast<size_t>(to - from)));
}

void String_AppendTo(char** cell, const char* text) {
  size_t oldLength = *cell ? std::strlen(*cell) : 0;
  size_t addLength = text ? std::strlen(text) : 0;
  char* block = static_cast<char*>(MM_Alloc(oldLength + addLength + 1));
  if (oldLength) std::memcpy(block, *cell, oldLength);
  if (addLength) std::memcpy(block + oldLength, text, addLength);
  block[oldLength + addLength] = '\0';
  Replace(cell, block);
}

void UTF8_DeleteChars(char** cell, int position, int count) {
  if (!*cell) return;
  int n = UTF8_Length(*cell);
  int p = position - 1;
  if (p < 0 || p >= n || count <= 0) return;
  // With 5 characters, position 4 and count 9, p is 3 and only 5 - 3 = 2 are removed.
  int removed = count < n - p ? count : n - p;
  char* write = const_cast<char*>(UTF8_Skip(*cell, p));
  const char* read = UTF8_Skip(write, removed);
  // Characters are re-encoded one by one; each takes no more bytes than it was read from,
  // so the write position never overtakes the read position.
  while (*read != 0) UTF8_EncodeChar(&write, UTF8_DecodeChar(&read));
  *write = '\0';
}

void UTF8_Replace(char** cell, const char* text, const char* needle, const char* replacement, bool all) {
  if (!text) return;
  if (!replacement) replacement = "";
  int needleLength = UTF8_Length(needle);
  char* result = nullptr;
  const char* rest = text;
  // The search runs on the same remaining text; an empty needle never matches.
  while (*rest != 0) {
    // The index counts from rest, not from text, so the skip below starts at rest too.
    int i = UTF8_StringPos(needle, rest);
    if (i < 0) break;
    const char* match = UTF8_Skip(rest, i);
    char* piece = NewText(rest, static_cast<size_t>(match - rest));
    String_AppendTo(&result, piece);
    MemoryManager_Free(piece);
    String_AppendTo(&result, replacement);
    rest = UTF8_Skip(match, needleLength);
    if (!all) break;
  }
  // A match leaves a block in result even when the piece and the replacement are empty, so null
  // means that nothing matched.
  if (!result) {
    Replace(cell, NewText(text, std::strlen(text)));
    return;
  }
  String_AppendTo(&result, rest);
  Replace(cell, result);
}
