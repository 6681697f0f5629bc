/*
 * Makes and rewrites small NUL-terminated narrow texts. The newline rewrite works inside the
 * caller's buffer through the UTF-8 decoder and encoder, and its output never grows past the input
 * already read. The other two routines return or store fresh blocks from MM_Alloc.
 */
#include "value/text_utils.h"

#include "core/memory_manager.h"
#include "value/utf8.h"

char* Common_WideToNarrow(const uint16_t* wide) {
  size_t length = 0;
  if (wide) {
    while (wide[length] != 0) ++length;
  }
  char* narrow = static_cast<char*>(MM_Alloc(length + 1));
  // A unit above 0xFF loses its high byte: 0x0141 becomes 0x41, "A".
  for (size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(wide[i] & 0xFF);
  narrow[length] = '\0';
  return narrow;
}

int Text_HashToNewline(char* text) {
  if (!text) return 0;
  const char* read = text;
  char* write = text;
  int count = 0;
  uint16_t previous = 0;  // the previous input character, judged before any rewrite
  while (*read != 0) {
    uint16_t c = UTF8_DecodeChar(&read);
    // The backslash is already written and counted, so it is overwritten and the count stays:
    // "a\#b" becomes "a#b" and gives 3.
    if (c == '#' && previous == '\\') {
      write[-1] = '#';
      previous = c;
      continue;
    }
    if (c == '#') {
      *write++ = '\r';
    } else {
      UTF8_EncodeChar(&write, c);
    }
    ++count;
    previous = c;
  }
  *write = '\0';
  return count;
}

void Text_SetTrimmed(char** field, const char* text) {
  // The old block goes first, so text must not point into it.
  if (*field) MemoryManager_Free(*field);
  *field = nullptr;
  if (!text) return;
  // Bytes are compared unsigned, so the lead and continuation bytes of UTF-8 characters stay.
  const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
  while (*start != 0 && *start <= 32) ++start;
  const unsigned char* end = start;
  for (const unsigned char* p = start; *p != 0; ++p)
    if (*p > 32) end = p + 1;
  const size_t length = static_cast<size_t>(end - start);
  char* copy = static_cast<char*>(MM_Alloc(length + 1));
  for (size_t i = 0; i < length; ++i) copy[i] = static_cast<char>(start[i]);
  copy[length] = '\0';
  *field = copy;
}
