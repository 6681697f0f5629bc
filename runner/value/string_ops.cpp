/*
 * Builds the results of the string builtins, walking UTF-8 text from its start to find character
 * positions and indexing directly where positions count bytes. OrEmpty lets a null text run
 * through the same loops as an empty one. Results grow in a std::string, except that deletion and
 * replacement work on a runner-heap cell, which TakeCell copies out and frees. No state is kept
 * between calls.
 */
#include "value/string_ops.h"

#include <cstring>

#include "core/memory_manager.h"
#include "value/utf8.h"
#include "value/utf8_edit.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Three bytes are enough, as a 16-bit code takes at most three in UTF-8.
void AppendChar(std::string* out, uint16_t c) {
  char bytes[3];
  char* end = bytes;
  UTF8_EncodeChar(&end, c);
  out->append(bytes, static_cast<size_t>(end - bytes));
}

// Takes a runner-heap cell's text into a std::string and frees the cell.
std::string TakeCell(char* cell) {
  std::string text = cell ? cell : "";
  if (cell) MemoryManager_Free(cell);
  return text;
}

}  // namespace

std::string String_Chr(int32_t code) {
  std::string out;
  if (code <= 127) {
    char byte = static_cast<char>(code & 0x7F);
    if (byte != 0) out += byte;
  } else if (code <= 2047) {
    AppendChar(&out, static_cast<uint16_t>(code));
  } else {
    // Always the three-byte form, even where the low 16 bits would fit in fewer bytes.
    uint16_t c = static_cast<uint16_t>(code & 0xFFFF);
    // For 8364 (0x20AC) the three bytes are E2, 82 and AC.
    out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string String_AnsiChar(int32_t code) {
  char byte = static_cast<char>(code & 0xFF);
  return byte == 0 ? std::string() : std::string(1, byte);
}

int String_Ord(const char* text) { return UTF8_PeekChar(OrEmpty(text)); }

std::string String_Copy(const char* text, int index, int count) {
  text = OrEmpty(text);
  // Raising the index does not shorten the count: index -2 with count 3 still takes the first
  // three characters. For "hello", index 2 and count 3 give "ell".
  if (index < 1) index = 1;
  if (count < 0) count = 0;
  const char* from = UTF8_Skip(text, index - 1);
  const char* to = UTF8_Skip(from, count);
  return std::string(from, static_cast<size_t>(to - from));
}

std::string String_CharAt(const char* text, int index) {
  text = OrEmpty(text);
  if (index < 1) index = 1;
  const char* at = UTF8_Skip(text, index - 1);
  std::string out;
  if (*at != 0) AppendChar(&out, UTF8_PeekChar(at));
  return out;
}

int String_OrdAt(const char* text, int index) {
  text = OrEmpty(text);
  if (index < 1) index = 1;
  const char* at = UTF8_Skip(text, index - 1);
  // Here -1 marks a position past the end, while String_Ord gives 0 for an empty text.
  return *at != 0 ? UTF8_PeekChar(at) : -1;
}

int String_ByteAt(const char* text, int index) {
  text = OrEmpty(text);
  size_t length = std::strlen(text);
  if (length == 0) return 0;
  if (index < 1) index = 1;
  // In "abc", index 10 reads the last byte, 'c'. The result is signed, so a byte 0xE9 comes back
  // as -23.
  size_t at = static_cast<size_t>(index) > length ? length - 1 : static_cast<size_t>(index) - 1;
  return static_cast<signed char>(text[at]);
}

bool String_SetByteAt(const char* text, int index, int32_t byte, std::string* out) {
  *out = OrEmpty(text);
  if (index < 1 || static_cast<size_t>(index) > out->size()) return false;
  (*out)[static_cast<size_t>(index) - 1] = static_cast<char>(byte & 0xFF);
  return true;
}

std::string String_Delete(const char* text, int index, int count) {
  char* cell = nullptr;
  String_AppendTo(&cell, OrEmpty(text));
  UTF8_DeleteChars(&cell, index, count);
  return TakeCell(cell);
}

std::string String_Insert(const char* substring, const char* text, int index) {
  text = OrEmpty(text);
  int length = UTF8_Length(text);
  int p = index - 1;
  if (p < 0) p = 0;
  if (p > length) p = length;
  std::string out;
  out.reserve(std::strlen(text) + std::strlen(OrEmpty(substring)));
  // Decoding moves text forward, so the loop after the substring carries on from there. "XY" at
  // index 3 of "abcd" gives p = 2 and "abXYcd".
  for (int i = 0; i < p; ++i) AppendChar(&out, UTF8_DecodeChar(&text));
  out += OrEmpty(substring);
  while (*text != 0) AppendChar(&out, UTF8_DecodeChar(&text));
  return out;
}

std::string String_Repeat(const char* text, int count) {
  text = OrEmpty(text);
  size_t length = std::strlen(text);
  std::string out;
  if (count <= 0 || length == 0) return out;
  // A string holder counts its bytes in 32 bits; further copies would not fit.
  size_t fitting = 0x7FFFFFFEu / length;
  // A 3-byte text is capped at 715827882 copies, which make 2147483646 bytes.
  size_t copies = static_cast<size_t>(count) < fitting ? static_cast<size_t>(count) : fitting;
  out.reserve(length * copies);
  for (size_t i = 0; i < copies; ++i) out.append(text, length);
  return out;
}

std::string String_Filter(const char* text, bool letters, bool digits) {
  text = OrEmpty(text);
  std::string out;
  while (*text != 0) {
    uint16_t c = UTF8_DecodeChar(&text);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    // A character kept here is ASCII, so the cast to one byte loses nothing.
    if ((letters && letter) || (digits && digit)) out += static_cast<char>(c);
  }
  return out;
}

int String_Count(const char* needle, const char* text) {
  needle = OrEmpty(needle);
  const char* start = OrEmpty(text);
  int count = 0;
  while (*start != 0) {
    const char* match = UTF8_FindString(start, needle);
    if (!match) break;
    ++count;
    // The search restarts one character after the start of the match, not after its end, so "aa"
    // is found 3 times in "aaaa".
    start = match;
    UTF8_DecodeChar(&start);
  }
  return count;
}

std::string String_Replace(const char* text, const char* needle, const char* replacement, bool all) {
  char* cell = nullptr;
  UTF8_Replace(&cell, OrEmpty(text), needle, replacement, all);
  return TakeCell(cell);
}
