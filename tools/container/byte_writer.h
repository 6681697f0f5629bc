// A growing little-endian byte image with references that are filled in later: strings
// (their text offsets are known once the string table is written) and texture-page entries.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace container {

class ByteWriter {
 public:
  uint32_t Pos() const { return static_cast<uint32_t>(bytes_.size()); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v) { for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i))); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) { uint32_t u; std::memcpy(&u, &f, 4); U32(u); }
  void I64(int64_t v) { U32(uint32_t(uint64_t(v))); U32(uint32_t(uint64_t(v) >> 32)); }
  void Bool(bool b) { U32(b ? 1 : 0); }
  void Bytes(const void* data, size_t n) {
    auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void Align(uint32_t n) { while (Pos() % n) U8(0); }
  void PatchU32(uint32_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes_[at + i] = uint8_t(v >> (8 * i)); }

  // A word holding the text offset of `text` in the string table (0 for nullopt).
  void StringRef(const std::optional<std::string>& text);
  // The index `text` has (or now takes) in the string table.
  uint32_t StringIndex(const std::string& text);
  // A word holding the absolute offset of texture-page entry `index` (0 for -1).
  void PageEntryRef(int32_t index);
  // A list {count, count offsets}: present(i) says whether slot i holds an entry and
  // write(i) writes it; each entry's offset is the position where write(i) starts.
  void List(size_t count, const std::function<bool(size_t)>& present, const std::function<void(size_t)>& write);

  // Writes the string table {count, offsets of length words, strings} and fills string refs.
  void WriteStringTable();
  // Fills the texture-page references once the entries are written.
  void ResolvePageEntries(const std::vector<uint32_t>& entryOffsets);
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::map<std::string, uint32_t> stringIds_;
  std::vector<std::string> strings_;
  std::vector<std::pair<uint32_t, uint32_t>> stringRefs_;  // {position, string id}
  std::vector<std::pair<uint32_t, int32_t>> pageRefs_;     // {position, entry index}
};

}  // namespace container
