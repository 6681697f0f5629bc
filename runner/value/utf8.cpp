/*
 * Walks, compares and searches NUL-terminated texts by character, with the readers built on one
 * decoder that advances a cursor and stops at the NUL. Lengths, skips and search positions
 * therefore count characters, not bytes, and agree with each other even on malformed input. The
 * comparisons move their positions on only after a match, so the closing peek reads the pair that
 * differed. The encoder writes no NUL and leaves room and termination to its caller.
 */
#include "value/utf8.h"

uint16_t UTF8_DecodeChar(const char** cursor) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
  unsigned b0 = p[0];
  if (b0 < 0x80) {
    // The NUL itself is a character of code point 0 that stays put.
    if (b0 != 0) ++*cursor;
    return static_cast<uint16_t>(b0);
  }
  // Continuation bytes are not checked, except that a NUL ends the sequence early: such a
  // cut-short character reads as '?' (one byte, so re-encoding never needs more room than
  // it was read from) and the cursor stops on the NUL.
  int want = (b0 & 0x20) ? 2 : 1;
  unsigned b1 = p[1];
  // Each byte is tested before the next one is read, so decoding never looks beyond the NUL.
  if (b1 == 0) {
    *cursor += 1;
    return '?';
  }
  if (want == 1) {
    *cursor += 2;
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  }
  unsigned b2 = p[2];
  if (b2 == 0) {
    *cursor += 2;
    return '?';
  }
  *cursor += 3;
  // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
  return static_cast<uint16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

uint16_t UTF8_PeekChar(const char* position) { return UTF8_DecodeChar(&position); }

void UTF8_EncodeChar(char** cursor, uint16_t c) {
  unsigned char* p = reinterpret_cast<unsigned char*>(*cursor);
  if (c < 0x80) {
    p[0] = static_cast<unsigned char>(c);
    *cursor += 1;
  } else if (c < 0x800) {
    p[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    p[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    *cursor += 2;
  } else {
    p[0] = static_cast<unsigned char>(0xE0 | ((c >> 12) & 0x0F));
    p[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    *cursor += 3;
  }
}

int UTF8_CharSize(uint16_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return 3;
}

int UTF8_Length(const char* text) {
  if (!text) return 0;
  int n = 0;
  while (*text != 0) {
    UTF8_DecodeChar(&text);
    ++n;
  }
  return n;
}

const char* UTF8_Skip(const char* text, int count) {
  while (count > 0 && *text != 0) {
    UTF8_DecodeChar(&text);
    --count;
  }
  return text;
}

namespace {

uint16_t FoldC(uint16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + 32) : c; }

}  // namespace

int UTF8_CompareNoCase(const char* a, const char* b) {
  while (*a != 0 && *b != 0) {
    const char* nextA = a;
    const char* nextB = b;
    uint16_t ca = UTF8_DecodeChar(&nextA);
    uint16_t cb = UTF8_DecodeChar(&nextB);
    if (FoldC(ca) != FoldC(cb)) break;
    a = nextA;
    b = nextB;
  }
  // A text that has ended peeks as 0, so "ab" against "abc" gives 0 - 99 = -99, and two ended
  // texts give 0.
  return static_cast<int>(UTF8_PeekChar(a)) - static_cast<int>(UTF8_PeekChar(b));
}

int UTF8_CompareN(const char* a, const char* b, int n) {
  if (n <= 0) return 0;
  while (n > 0 && *a != 0 && *b != 0) {
    // Two single-byte characters are their own code points (text searches are mostly these).
    const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    // A mixed pair goes on to the decoder below.
    if (ca < 0x80 && cb < 0x80) {
      if (ca != cb) break;
      ++a, ++b, --n;
      continue;
    }
    const char* nextA = a;
    const char* nextB = b;
    if (UTF8_DecodeChar(&nextA) != UTF8_DecodeChar(&nextB)) break;
    a = nextA;
    b = nextB;
    --n;
  }
  if (n == 0) return 0;
  return static_cast<int>(UTF8_PeekChar(a)) - static_cast<int>(UTF8_PeekChar(b));
}

const char* UTF8_FindString(const char* text, const char* needle) {
  int needleLength = UTF8_Length(needle);
  while (*text != 0) {
    // An empty needle has length 0 and compares equal at once, so it is found at the start of a
    // text that is not empty; UTF8_StringPos turns it away instead.
    if (UTF8_CompareN(text, needle, needleLength) == 0) return text;
    UTF8_DecodeChar(&text);
  }
  return nullptr;
}

int UTF8_StringPos(const char* needle, const char* text) {
  if (!needle || !text || *needle == 0 || *text == 0) return -1;
  int needleLength = UTF8_Length(needle);
  for (int index = 0; *text != 0; ++index) {
    if (UTF8_CompareN(text, needle, needleLength) == 0) return index;
    UTF8_DecodeChar(&text);
  }
  return -1;
}
