/*
 * Packs numbers into little-endian bytes and the bytes into hex, and unpacks them again with a
 * bounds check. The wider writers and readers are built on U32, so the byte order is settled
 * there. A numeric read or Take that fails leaves pos where it was and records the reason through
 * Fail.
 */
#include "ds/ds_text_stream.h"

#include <cstring>

#include "core/memory_manager.h"

// Shifting gives the same bytes on any host: 302 is 0x12E and becomes 2E 01 00 00.
void DSByteSink::U32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  bytes.insert(bytes.end(), b, b + 4);
}

void DSByteSink::I64(int64_t v) {
  U32(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

void DSByteSink::F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  I64(static_cast<int64_t>(bits));
}

void DSByteSink::Raw(const void* data, std::size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + n);
}

char* DSByteSink::ToHexText() const {
  static const char kDigits[] = "0123456789ABCDEF";
  // Two digits for each byte plus the closing zero; the block passes to the caller.
  auto* text = static_cast<char*>(MemoryManager_Alloc(bytes.size() * 2 + 1, __FILE__, __LINE__, false));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  text[bytes.size() * 2] = '\0';
  return text;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void DSByteSource::FromHexText(const char* text) {
  bytes.clear();
  pos = 0;
  if (text == nullptr) return;
  // One block for the whole text rather than a run of doublings from nothing.
  bytes.reserve(std::strlen(text) / 2);
  for (std::size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2) {
    int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
}

bool DSByteSource::U32(uint32_t* v) {
  if (Remaining() < 4) return Fail("the text ends inside a number");
  const uint8_t* p = &bytes[pos];
  *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  pos += 4;
  return true;
}

bool DSByteSource::I32(int32_t* v) {
  uint32_t u;
  if (!U32(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

bool DSByteSource::I64(int64_t* v) {
  uint32_t lo, hi;
  // Testing for all 8 bytes first keeps half a number from being consumed and lets the two U32
  // results go unchecked.
  if (Remaining() < 8) return Fail("the text ends inside a number");
  U32(&lo);
  U32(&hi);
  *v = static_cast<int64_t>(uint64_t(lo) | uint64_t(hi) << 32);
  return true;
}

bool DSByteSource::F64(double* v) {
  int64_t bits;
  if (!I64(&bits)) return false;
  std::memcpy(v, &bits, 8);
  return true;
}

bool DSByteSource::Take(std::size_t n, const uint8_t** out) {
  // Comparing n with what is left, not pos + n with the size, cannot overflow. The pointer given
  // out holds only while bytes is unchanged.
  if (Remaining() < n) return Fail("a text value is longer than the text that holds it");
  *out = bytes.data() + pos;
  pos += n;
  return true;
}

bool DSByteSource::CountFits(int64_t count, int64_t minBytes, const char* why) {
  // Dividing avoids an overflow in count * minBytes: 40 bytes left at 16 each allow 2 records.
  // minBytes must be above zero.
  if (count < 0 || count > static_cast<int64_t>(Remaining()) / minBytes) return Fail(why);
  return true;
}
