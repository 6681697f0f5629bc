// Base64 from untrusted text: decoding never writes past the capacity it is given (each
// output block is exactly that size), and what decodes encodes and decodes back to itself,
// as do the input's own bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/base64.h"

namespace base64_fuzz {

inline size_t EncodedSize(size_t bytes) { return (bytes + 2) / 3 * 4 + 1; }

// Decodes into a block of exactly `capacity` bytes; traps when more is written than allowed.
inline std::string DecodeInto(const char* text, size_t capacity, bool terminate) {
  std::unique_ptr<unsigned char[]> block(new unsigned char[capacity]);
  const size_t written = Base64_Decode(text, capacity, block.get(), terminate);
  if (written > (capacity > 0 ? capacity - 1 : 0)) __builtin_trap();
  if (terminate && capacity > 0 && block[written] != 0) __builtin_trap();
  return std::string(reinterpret_cast<const char*>(block.get()), written);
}

inline std::string Encode(const std::string& bytes) {
  std::unique_ptr<char[]> text(new char[EncodedSize(bytes.size())]);
  Base64_Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.get());
  if (std::strlen(text.get()) + 1 != EncodedSize(bytes.size())) __builtin_trap();
  return text.get();
}

// Answers the decoded bytes of the input read as text.
inline std::string FuzzOne(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  for (size_t capacity : {0, 1, 2, 3, 4})
    for (bool terminate : {false, true}) DecodeInto(text.c_str(), capacity, terminate);
  const std::string decoded = DecodeInto(text.c_str(), text.size() * 3 / 4 + 4, false);
  if (decoded.size() > text.size() * 3 / 4) __builtin_trap();
  const std::string again = Encode(decoded);
  if (DecodeInto(again.c_str(), decoded.size() + 1, false) != decoded) __builtin_trap();
  const std::string raw(reinterpret_cast<const char*>(data), size);
  if (DecodeInto(Encode(raw).c_str(), size + 1, false) != raw) __builtin_trap();
  return decoded;
}

}  // namespace base64_fuzz
