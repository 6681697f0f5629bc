/*
 * Computes MD5 and SHA-1 digests of memory or whole files and spells them as hex. Both kinds of
 * input go through the same start, feed and finish steps of the hash context; files are fed piece
 * by piece, so a large one never sits in memory whole. Digest_TextAsUTF16 only prepares bytes and
 * hashes nothing itself.
 */
#include "io/digest_text.h"

#include <cstdint>
#include <cstdio>

#include "io/md5.h"
#include "io/sha1.h"
#include "value/utf8.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string MD5Text(MD5Context* context) {
  std::string text;
  for (unsigned char byte : context->digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

std::string SHA1Text(SHA1Context* context) {
  std::string text;
  if (!SHA1_Result(context)) return text;
  for (uint32_t word : context->hash) {
    // Takes the top four bits first and keeps leading zeros, so each word gives eight characters:
    // 0x1F becomes "0000001f".
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(word >> shift) & 15];
  }
  return text;
}

// Feeds the file to `feed` in pieces of at most 2048 bytes until its size is used up or a
// read returns nothing.
template <class Feed>
bool ReadFilePieces(const char* path, Feed feed) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // If the size cannot be found, nothing is fed and the result is still true, giving the digest of
  // empty input.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  unsigned char piece[2048];
  long left = size < 0 ? 0 : size;
  while (left > 0) {
    size_t n = std::fread(piece, 1, left < 2048 ? static_cast<size_t>(left) : sizeof(piece), file);
    // Ends the loop when the file turns out shorter than measured or a read fails; what was fed so
    // far is what gets hashed.
    if (n == 0) break;
    feed(piece, n);
    left -= static_cast<long>(n);
  }
  std::fclose(file);
  return true;
}

}  // namespace

std::string Digest_MD5Hex(const void* bytes, size_t length) {
  MD5Context context;
  MD5_Init(&context);
  MD5_Update(&context, bytes, length);
  MD5_Final(&context);
  return MD5Text(&context);
}

std::string Digest_SHA1Hex(const void* bytes, size_t length) {
  SHA1Context context;
  SHA1_Reset(&context);
  SHA1_Input(&context, bytes, length);
  return SHA1Text(&context);
}

// "A" gives the bytes 41 00, so the result holds zero bytes and must be used with its size(), not
// as a C string. A null text gives an empty result.
std::string Digest_TextAsUTF16(const char* text) {
  std::string units;
  if (!text) return units;
  while (*text != 0) {
    uint16_t c = UTF8_DecodeChar(&text);
    units += static_cast<char>(c & 0xFF);
    units += static_cast<char>(c >> 8);
  }
  return units;
}

bool Digest_FileMD5Hex(const char* path, std::string* hex) {
  MD5Context context;
  MD5_Init(&context);
  // When the file cannot be opened, *hex keeps its old value.
  if (!ReadFilePieces(path, [&](const unsigned char* p, size_t n) { MD5_Update(&context, p, n); })) return false;
  MD5_Final(&context);
  *hex = MD5Text(&context);
  return true;
}

bool Digest_FileSHA1Hex(const char* path, std::string* hex) {
  SHA1Context context;
  SHA1_Reset(&context);
  if (!ReadFilePieces(path, [&](const unsigned char* p, size_t n) { SHA1_Input(&context, p, n); })) return false;
  *hex = SHA1Text(&context);
  return true;
}
