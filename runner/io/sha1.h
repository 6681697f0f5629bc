// SHA-1 message digest (RFC 3174), with the RFC's interface.
#pragma once
#include <cstddef>
#include <cstdint>

struct SHA1Context {
  uint32_t hash[5];           // the digest words once computed
  uint32_t lengthLow;         // message length in bits
  uint32_t lengthHigh;
  int32_t blockIndex;         // next free byte of the block
  unsigned char block[64];
  bool computed;
  bool corrupted;             // input after the result, or a message beyond 2^64 bits
};

void SHA1_Reset(SHA1Context* context);
// Adds bytes; a length of 0 is ignored. Input after SHA1_Result marks the context corrupted.
void SHA1_Input(SHA1Context* context, const void* bytes, size_t length);
// Finishes the digest into context->hash; 1, or 0 when the context is corrupted.
int SHA1_Result(SHA1Context* context);
