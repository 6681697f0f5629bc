/*
 * Computes an MD5 digest piece by piece. MD5_Init must come first; MD5_Update can then run any
 * number of times, gathering input into 64-byte blocks that Transform mixes into the state, and
 * MD5_Final pads the message and writes the digest. The context carries everything between calls,
 * and the fill level of its block is worked out from bitCount. MD5_Final alters the state and the
 * count, so a new message needs MD5_Init again.
 */
#include "io/md5.h"

#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be 1 to 31, as every kShift entry is: at 0 the right shift would be by 32, which is
// undefined.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t m[16];
  // Building each word from bytes, lowest first, gives the same result on any host byte order or
  // alignment.
  for (int i = 0; i < 16; ++i) {
    m[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // Visits the words in another order: i = 16 gives 81 & 15 = 1, i = 17 gives 86 & 15 = 6.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void MD5_Init(MD5Context* context) {
  context->bitCount[0] = context->bitCount[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
}

void MD5_Update(MD5Context* context, const void* bytes, size_t length) {
  const unsigned char* input = static_cast<const unsigned char*>(bytes);
  // Must be read before bitCount is advanced: after 70 bytes, 560 >> 3 = 70 and 70 & 63 = 6 bytes
  // wait in the block.
  size_t used = (context->bitCount[0] >> 3) & 63;
  uint64_t bits =
      (static_cast<uint64_t>(context->bitCount[1]) << 32 | context->bitCount[0]) + (static_cast<uint64_t>(length) << 3);
  context->bitCount[0] = static_cast<uint32_t>(bits);
  context->bitCount[1] = static_cast<uint32_t>(bits >> 32);
  while (length > 0) {
    size_t take = 64 - used < length ? 64 - used : length;
    std::memcpy(context->block + used, input, take);
    used += take;
    input += take;
    length -= take;
    if (used == 64) {
      Transform(context->state, context->block);
      used = 0;
    }
  }
}

void MD5_Final(MD5Context* context) {
  // The length is captured before padding, because MD5_Update counts the padding too.
  unsigned char lengthBytes[8];
  for (int i = 0; i < 4; ++i) {
    lengthBytes[i] = static_cast<unsigned char>(context->bitCount[0] >> (8 * i));
    lengthBytes[i + 4] = static_cast<unsigned char>(context->bitCount[1] >> (8 * i));
  }
  size_t used = (context->bitCount[0] >> 3) & 63;
  // Pads to 56 bytes modulo 64, leaving 8 for the length: 55 used takes 1 byte, 56 used takes a
  // full 64.
  size_t padLength = used < 56 ? 56 - used : 120 - used;
  static const unsigned char kPadding[64] = {0x80};
  MD5_Update(context, kPadding, padLength);
  // This completes the block, so the last Transform runs here, before the state is read.
  MD5_Update(context, lengthBytes, 8);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) context->digest[i * 4 + k] = static_cast<unsigned char>(context->state[i] >> (8 * k));
  }
}
