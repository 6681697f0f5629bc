/*
 * Decodes UTF-8 step by step and collects output in two kinds of buffer. The reader walks text it
 * does not own, so that text must outlive it. The byte buffer grows on demand and leaves it to the
 * caller to advance its used count, while the text buffer keeps a fixed size and finds its end by
 * searching for the NUL on each append.
 */
#include "object/js_text.h"

#include <cstring>

#include "core/memory_manager.h"
#include "object/script_convert.h"
#include "value/script_value.h"

void UTF8Reader::Init(const char* text) {
  start = reinterpret_cast<const unsigned char*>(text ? text : "");
  position = start;
  length = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(start)));
}

uint32_t UTF8Reader::Next() {
  const unsigned char* end = start + length;
  if (position >= end) return 0;
  uint32_t c = *position++;
  int extra;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    c &= 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    c &= 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    c &= 0x07;
  } else {
    return c;  // a stray continuation or invalid lead byte stands for itself
  }
  // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
  for (int i = 0; i < extra && position < end; ++i) c = (c << 6) | (*position++ & 0x3Fu);
  return c;
}

unsigned char* JS_ByteBuffer::Reserve(int32_t n) {
  if (n < 0) return nullptr;
  if (static_cast<int64_t>(capacity) - used - 1 < n) {
    int64_t grown = static_cast<int64_t>(capacity ? capacity : n) * 3 / 2;
    // Growing by half keeps repeated reservations cheap. Growth moves the block, so pointers from
    // earlier calls become invalid.
    int64_t wanted = (static_cast<int64_t>(n) + used) * 3 / 2;
    if (grown < wanted) grown = wanted;
    // Always room for the n bytes and the one after them.
    if (grown < static_cast<int64_t>(used) + n + 1) grown = static_cast<int64_t>(used) + n + 1;
    if (grown > INT32_MAX) return nullptr;
    auto* block = static_cast<unsigned char*>(Code_Alloc(static_cast<size_t>(grown)));
    if (!block) return nullptr;
    if (data) {
      std::memcpy(block, data, static_cast<size_t>(capacity));
      Code_Free(data);
    }
    data = block;
    capacity = static_cast<int32_t>(grown);
  }
  return data + used;
}

void JS_ByteBuffer::Free() {
  if (data) Code_Free(data);
  data = nullptr;
  capacity = 0;
  used = 0;
}

// The cleared block starts as an empty text, which the appending methods need because they call
// strlen on it.
void JS_TextBuffer::Init() { text = static_cast<char*>(MM_AllocClear(kSize)); }

void JS_TextBuffer::Free() {
  if (text) MemoryManager_Free(text);
  text = nullptr;
}

int32_t JS_TextBuffer::Append(const char* more) {
  if (!text || !more) return 0;
  size_t used = std::strlen(text);
  size_t room = kSize - 1 - used;  // bytes left before the last one, which keeps the NUL
  size_t length = std::strlen(more);
  size_t take = length;
  if (take > room) {
    // more[take] is the first byte left out. With room for 2 bytes of a three-byte character, take
    // falls to 0 and nothing is written.
    take = room;
    // Back up to the start of a character: never split a UTF-8 sequence.
    while (take > 0 && (static_cast<unsigned char>(more[take]) & 0xC0) == 0x80) --take;
  }
  // An empty text gets past this test and returns 1, for its NUL alone.
  if (take == 0 && length > 0) return 0;
  std::memcpy(text + used, more, take);
  text[used + take] = 0;
  return static_cast<int32_t>(take + 1);
}

int32_t JS_TextBuffer::AppendChar(char c) {
  if (!text) return 0;
  size_t used = std::strlen(text);
  if (used + 1 >= static_cast<size_t>(kSize)) return 0;
  text[used] = c;
  text[used + 1] = 0;
  return 2;
}
