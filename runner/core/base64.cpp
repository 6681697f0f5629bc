/*
 * Converts bytes to Base64 text and back by regrouping 24 bits at a time: three bytes on one side,
 * four 6-bit values on the other. Both directions handle whole groups in the main loop and a
 * shorter last group after it.
 */
#include "core/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void Base64_Encode(const unsigned char* bytes, std::size_t length, char* text) {
  std::size_t out = 0;
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    unsigned v = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    text[out++] = kAlphabet[(v >> 18) & 63];
    text[out++] = kAlphabet[(v >> 12) & 63];
    text[out++] = kAlphabet[(v >> 6) & 63];
    text[out++] = kAlphabet[v & 63];
  }
  std::size_t rest = length - i;
  if (rest > 0) {
    // One or two bytes remain, and the missing ones count as zero bits: "Ma" (77, 97) becomes 19,
    // 22, 4 and so "TWE=".
    unsigned v = unsigned{bytes[i]} << 16;
    if (rest == 2) v |= unsigned{bytes[i + 1]} << 8;
    text[out++] = kAlphabet[(v >> 18) & 63];
    text[out++] = kAlphabet[(v >> 12) & 63];
    text[out++] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    text[out++] = '=';
  }
  text[out] = '\0';
}

std::size_t Base64_Decode(const char* text, std::size_t capacity, unsigned char* bytes, bool terminate) {
  std::size_t written = 0;
  // One byte is held back for the terminator even when none is asked for, so a capacity of 4
  // yields at most 3 bytes.
  std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  auto put = [&](unsigned char b) {
    // Bytes past the limit are dropped; the text is still read to its end.
    if (written < limit) bytes[written++] = b;
  };
  unsigned acc = 0;
  int have = 0;
  if (text != nullptr) {
    for (const char* p = text; *p != '\0'; ++p) {
      int s = Sextet(*p);
      if (s < 0) break;  // "=", a blank or any other character ends the data
      acc = (acc << 6) | static_cast<unsigned>(s);
      if (++have == 4) {
        put(static_cast<unsigned char>(acc >> 16));
        put(static_cast<unsigned char>(acc >> 8));
        put(static_cast<unsigned char>(acc));
        acc = 0;
        have = 0;
      }
    }
  }
  if (have >= 2) {
    // Shifts a short group to where a full one would sit: "TWE" moves up 6 bits and gives 77 and
    // 97. A lone sextet is less than a byte and is dropped.
    acc <<= 6 * (4 - have);
    put(static_cast<unsigned char>(acc >> 16));
    if (have == 3) put(static_cast<unsigned char>(acc >> 8));
  }
  if (terminate && written < capacity) bytes[written] = 0;
  return written;
}
