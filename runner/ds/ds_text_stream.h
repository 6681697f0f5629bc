// Byte sink and bounded byte source of the data-structure text form (little-endian fields,
// hex text in and out). Every read checks the bytes it has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DSByteSink {
  std::vector<uint8_t> bytes;
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v);
  void F64(double v);
  void Raw(const void* data, std::size_t n);
  // Upper-case hex of the bytes in a new runner-heap text.
  char* ToHexText() const;
};

struct DSByteSource {
  std::vector<uint8_t> bytes;
  std::size_t pos = 0;
  const char* error = nullptr;  // first failure, kept for the report

  // Decodes the leading run of hex-digit pairs (either case); an odd or foreign trailing
  // character ends the run.
  void FromHexText(const char* text);
  std::size_t Remaining() const { return bytes.size() - pos; }
  bool Fail(const char* why) {
    if (error == nullptr) error = why;
    return false;
  }
  bool U32(uint32_t* v);
  bool I32(int32_t* v);
  bool I64(int64_t* v);
  bool F64(double* v);
  // Points at the next n bytes and steps over them.
  bool Take(std::size_t n, const uint8_t** out);
  // A count of records that each take at least minBytes must fit what is left.
  bool CountFits(int64_t count, int64_t minBytes, const char* why);
};
