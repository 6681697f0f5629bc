/*
 * Builds the debug file in one growing buffer, where offsets count from the start of the file.
 * Sizes and offset cells go out as zeros and are patched once the real position is known. Texts
 * are collected while SCPT and INST are written, so STRG has to come last: it writes them and
 * fills their cells.
 */
#include "tools/container/debug_info_writer.h"

#include "tools/container/byte_writer.h"

namespace container {
namespace {

// Texts are written after every chunk: their cells are patched when the texts' offsets are known.
struct Pending {
  uint32_t cell;
  std::string text;
};

void Chunk(ByteWriter& w, const char* tag, const std::function<void()>& body) {
  w.Bytes(tag, 4);
  const uint32_t sizeAt = w.Pos();
  w.U32(0);
  const uint32_t start = w.Pos();
  body();
  // The size leaves out the tag and the size word.
  w.PatchU32(sizeAt, w.Pos() - start);
}

}  // namespace

std::vector<uint8_t> WriteDebugInfo(const DebugInfoDesc& d) {
  ByteWriter w;
  w.Bytes("FORM", 4);
  w.U32(0);
  std::vector<uint32_t> tableRefs;
  std::vector<Pending> texts;
  Chunk(w, "DBGI", [&] {
    w.U32(static_cast<uint32_t>(d.lines.size()));
    const uint32_t list = w.Pos();
    for (size_t i = 0; i < d.lines.size(); ++i) w.U32(0);
    for (size_t i = 0; i < d.lines.size(); ++i) {
      // A code index without lines keeps offset 0.
      if (d.lines[i].empty()) continue;
      w.PatchU32(list + 4 * static_cast<uint32_t>(i), w.Pos());
      // Counts words, not pairs: 3 pairs give 6.
      w.U32(static_cast<uint32_t>(d.lines[i].size() * 2));
      for (auto [code, source] : d.lines[i]) {
        w.U32(code);
        w.U32(source);
      }
    }
  });
  auto indirectList = [&](const std::vector<std::optional<std::string>>& items) {
    w.U32(static_cast<uint32_t>(items.size()));
    const uint32_t list = w.Pos();
    for (size_t i = 0; i < items.size(); ++i) w.U32(0);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) continue;
      w.PatchU32(list + 4 * static_cast<uint32_t>(i), w.Pos());
      // The list slot points at this cell, and the cell at the text.
      texts.push_back({w.Pos(), *items[i]});
      w.U32(0);
    }
  };
  Chunk(w, "SCPT", [&] { indirectList(d.sources); });
  Chunk(w, "INST", [&] { indirectList(d.instanceNames); });
  Chunk(w, "STRG", [&] {
    for (const Pending& p : texts) {
      w.PatchU32(p.cell, w.Pos());
      w.Bytes(p.text.data(), p.text.size());
      w.U8(0);
    }
    w.Align(4);
  });
  // Leaves out the first 8 bytes, FORM and this word.
  w.PatchU32(4, w.Pos() - 8);
  return w.Bytes();
}

}  // namespace container
