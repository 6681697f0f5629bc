// Writes a debug-information file (".lmdebug") for bytecode: line tables, source texts and the
// names of instance creation codes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace container {

struct DebugInfoDesc {
  // Per code index: the {code offset, source position} pairs (none: no table).
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lines;
  // Per code index: the source text (nullopt: none).
  std::vector<std::optional<std::string>> sources;
  // Names of instance creation codes, in room order (nullopt: none).
  std::vector<std::optional<std::string>> instanceNames;
};

// The file: a container tag, the size word, then the DBGI, SCPT and INST chunks.
std::vector<uint8_t> WriteDebugInfo(const DebugInfoDesc& desc);

}  // namespace container
