// MD5 message digest (RFC 1321), with the reference implementation's interface.
#pragma once
#include <cstddef>
#include <cstdint>

struct MD5Context {
  uint32_t bitCount[2];   // message length in bits, low word first
  uint32_t state[4];      // A, B, C, D
  unsigned char block[64];
  unsigned char digest[16];  // valid after MD5_Final
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const void* bytes, size_t length);
// Pads, finishes and leaves the 16 digest bytes in context->digest.
void MD5_Final(MD5Context* context);
