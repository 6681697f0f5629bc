/*
 * Defers references whose targets do not exist yet: a zero word goes out, its position is noted,
 * and the word is patched once the target is placed. Strings must be registered before
 * WriteStringTable, which fixes their offsets; page references wait for ResolvePageEntries.
 */
#include "tools/container/byte_writer.h"

#include <stdexcept>

namespace container {

uint32_t ByteWriter::StringIndex(const std::string& text) {
  auto it = stringIds_.find(text);
  if (it != stringIds_.end()) return it->second;
  const uint32_t id = static_cast<uint32_t>(strings_.size());
  strings_.push_back(text);
  stringIds_.emplace(text, id);
  return id;
}

void ByteWriter::StringRef(const std::optional<std::string>& text) {
  if (!text) {
    U32(0);
    return;
  }
  stringRefs_.push_back({Pos(), StringIndex(*text)});
  U32(0);
}

// A negative index leaves the word at 0 and notes no patch.
void ByteWriter::PageEntryRef(int32_t index) {
  if (index >= 0) pageRefs_.push_back({Pos(), index});
  U32(0);
}

void ByteWriter::List(size_t count, const std::function<bool(size_t)>& present,
                      const std::function<void(size_t)>& write) {
  U32(static_cast<uint32_t>(count));
  const uint32_t table = Pos();
  // Offsets are zeroed first, so an absent slot keeps 0 and later entries keep their index.
  for (size_t i = 0; i < count; ++i) U32(0);
  for (size_t i = 0; i < count; ++i) {
    if (!present(i)) continue;
    Align(4);
    PatchU32(table + 4 * static_cast<uint32_t>(i), Pos());
    write(i);
  }
}

void ByteWriter::WriteStringTable() {
  std::vector<uint32_t> textAt(strings_.size());
  U32(static_cast<uint32_t>(strings_.size()));
  const uint32_t table = Pos();
  for (size_t i = 0; i < strings_.size(); ++i) U32(0);
  for (size_t i = 0; i < strings_.size(); ++i) {
    Align(4);
    PatchU32(table + 4 * static_cast<uint32_t>(i), Pos());
    U32(static_cast<uint32_t>(strings_[i].size()));
    // References point past the length word, at the first character: a record at 400 gives 404.
    textAt[i] = Pos();
    Bytes(strings_[i].data(), strings_[i].size());
    U8(0);
  }
  for (auto [at, id] : stringRefs_) PatchU32(at, textAt[id]);
}

void ByteWriter::ResolvePageEntries(const std::vector<uint32_t>& entryOffsets) {
  for (auto [at, index] : pageRefs_) {
    if (static_cast<size_t>(index) >= entryOffsets.size())
      throw std::out_of_range("a resource names a texture-page entry that is not described");
    PatchU32(at, entryOffsets[index]);
  }
}

}  // namespace container
