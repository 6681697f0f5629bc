// Untrusted debug information: the reader keeps only tables that lie inside the file, and the
// line lookups on every table and source text it kept stay inside them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "vm/debug_info.h"

namespace debug_info_fuzz {

// Answers the number of code indexes with a line table.
inline int FuzzOne(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  DebugInfo_Load(file.data(), static_cast<uint32_t>(file.size()));
  int tables = 0;
  for (int32_t i = 0; i < 64; ++i) {
    const DebugLineTable t = DebugInfo_LineTable(i);
    if (t.count > 0) {
      ++tables;
      const uint8_t* first = reinterpret_cast<const uint8_t*>(t.pairs);
      if (first < file.data() || first + size_t(t.count) * 8 > file.data() + file.size()) __builtin_trap();
    }
    const char* text = DebugInfo_SourceText(i);
    for (int32_t offset : {-1, 0, 8, 1000}) {
      const DebugLinePair* pair = DebugInfo_FindLineEntry(t, offset);
      char* name = nullptr;
      DebugInfo_GetSourceLine(pair, text, &name);
      if (name) MemoryManager_Free(name);
      DebugInfo_GetSourceLineText(pair, text);
    }
  }
  DebugInfo_Clear();
  return tables;
}

}  // namespace debug_info_fuzz
