#include "core/crc32.h"

#include <array>

namespace {

// Computed at compile time so a hash taken before start-up ran CRC32_InitTable is still right.
constexpr std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = BuildTable();

}  // namespace

void CRC32_InitTable() {}

uint32_t CRC32_Bytes(const void* memory, std::size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  const auto* p = static_cast<const unsigned char*>(memory);
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFFu];
  return crc;
}

uint32_t CRC32_String(const char* text) {
  uint32_t crc = 0xFFFFFFFFu;
  if (text == nullptr) return crc;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    crc = (crc >> 8) ^ kTable[(crc ^ *p) & 0xFFu];
  return crc;
}
