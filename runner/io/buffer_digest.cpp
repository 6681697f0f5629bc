// MD5 and SHA-1 digests of a range of a byte buffer, hashing round the end of wrap buffers.
#include <cstdio>

#include "io/buffer.h"
#include "io/md5.h"
#include "io/sha1.h"

namespace {

// The range as at most two pieces: [offset, end of buffer) and [0, rest). False when empty.
struct Range {
  int first, firstLength, secondLength;
};

Range SettleRange(const IBuffer& b, int offset, int size) {
  Range r{0, 0, 0};
  if (b.size <= 0) return r;
  int n = size < 0 ? b.size : size;
  if (b.type == BUFFER_WRAP) {
    offset %= b.size;
    if (offset < 0) offset += b.size;
    if (n > b.size) n = b.size;
    r.first = offset;
    r.firstLength = n < b.size - offset ? n : b.size - offset;
    r.secondLength = n - r.firstLength;
  } else {
    if (offset < 0) offset = 0;
    if (offset > b.size - 1) offset = b.size - 1;
    if (n > b.size - offset) n = b.size - offset;
    r.first = offset;
    r.firstLength = n;
  }
  return r;
}

}  // namespace

void IBuffer::MD5(ScriptValue* result, int offset, int size_) {
  if (size <= 0) return;  // no digest: the value is left as it was
  Range r = SettleRange(*this, offset, size_);
  MD5Context context;
  MD5_Init(&context);
  if (r.firstLength > 0) MD5_Update(&context, data + r.first, static_cast<std::size_t>(r.firstLength));
  if (r.secondLength > 0) MD5_Update(&context, data, static_cast<std::size_t>(r.secondLength));
  MD5_Final(&context);
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
  ScriptValue_SetString(result, text);
}

void IBuffer::SHA1(ScriptValue* result, int offset, int size_) {
  Range r = SettleRange(*this, offset, size_);
  SHA1Context context;
  SHA1_Reset(&context);
  if (r.firstLength > 0) SHA1_Input(&context, data + r.first, static_cast<std::size_t>(r.firstLength));
  if (r.secondLength > 0) SHA1_Input(&context, data, static_cast<std::size_t>(r.secondLength));
  SHA1_Result(&context);
  char text[41];
  for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.hash[i]);
  ScriptValue_SetString(result, text);
}
