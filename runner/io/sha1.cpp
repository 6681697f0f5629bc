#include "io/sha1.h"

namespace {

uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void SHA1_ProcessMessageBlock(SHA1Context* context) {
  static const uint32_t kRound[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = static_cast<uint32_t>(context->block[t * 4]) << 24 | static_cast<uint32_t>(context->block[t * 4 + 1]) << 16 |
           static_cast<uint32_t>(context->block[t * 4 + 2]) << 8 | static_cast<uint32_t>(context->block[t * 4 + 3]);
  }
  for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = context->hash[0], b = context->hash[1], c = context->hash[2], d = context->hash[3], e = context->hash[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f;
    if (t < 20) f = (b & c) | (~b & d);
    else if (t < 40) f = b ^ c ^ d;
    else if (t < 60) f = (b & c) | (b & d) | (c & d);
    else f = b ^ c ^ d;
    uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + kRound[t / 20];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = temp;
  }
  context->hash[0] += a;
  context->hash[1] += b;
  context->hash[2] += c;
  context->hash[3] += d;
  context->hash[4] += e;
  context->blockIndex = 0;
}

void SHA1_PadMessage(SHA1Context* context) {
  // The 0x80 marker, zeros, then the 64-bit length; a block without room for the length
  // is processed first and a new one started.
  context->block[context->blockIndex++] = 0x80;
  if (context->blockIndex > 56) {
    while (context->blockIndex < 64) context->block[context->blockIndex++] = 0;
    SHA1_ProcessMessageBlock(context);
  }
  while (context->blockIndex < 56) context->block[context->blockIndex++] = 0;
  for (int i = 0; i < 4; ++i) {
    context->block[56 + i] = static_cast<unsigned char>(context->lengthHigh >> (24 - 8 * i));
    context->block[60 + i] = static_cast<unsigned char>(context->lengthLow >> (24 - 8 * i));
  }
  SHA1_ProcessMessageBlock(context);
}

}  // namespace

void SHA1_Reset(SHA1Context* context) {
  context->lengthLow = 0;
  context->lengthHigh = 0;
  context->blockIndex = 0;
  context->hash[0] = 0x67452301;
  context->hash[1] = 0xEFCDAB89;
  context->hash[2] = 0x98BADCFE;
  context->hash[3] = 0x10325476;
  context->hash[4] = 0xC3D2E1F0;
  context->computed = false;
  context->corrupted = false;
}

void SHA1_Input(SHA1Context* context, const void* bytes, size_t length) {
  if (length == 0) return;
  if (context->computed) {
    context->corrupted = true;
    return;
  }
  if (context->corrupted) return;
  const unsigned char* input = static_cast<const unsigned char*>(bytes);
  while (length-- > 0 && !context->corrupted) {
    context->block[context->blockIndex++] = *input++;
    context->lengthLow += 8;
    if (context->lengthLow == 0) {
      ++context->lengthHigh;
      if (context->lengthHigh == 0) context->corrupted = true;
    }
    if (context->blockIndex == 64) SHA1_ProcessMessageBlock(context);
  }
}

int SHA1_Result(SHA1Context* context) {
  if (context->corrupted) return 0;
  if (!context->computed) {
    SHA1_PadMessage(context);
    // The message is wiped, as the reference implementation does.
    for (unsigned char& byte : context->block) byte = 0;
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->computed = true;
  }
  return 1;
}
