#include "value/text_utils.h"

#include "core/memory_manager.h"
#include "value/utf8.h"

char* Common_WideToNarrow(const uint16_t* wide) {
  size_t length = 0;
  if (wide) {
    while (wide[length] != 0) ++length;
  }
  char* narrow = static_cast<char*>(MM_Alloc(length + 1));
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
