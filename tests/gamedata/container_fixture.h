// Builds containers with the writer and loads them the way start-up does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/compiled_game_link.h"
#include "tools/container/container_writer.h"
#include "tools/container/sample_games.h"

namespace testdata {

// Number of compiled-script entries the test link carries.
constexpr int32_t kScriptTableSize = 64;

using container::FullGame;
using container::MinimalGame;

// Keeps the bytes alive (the tables point into them) and runs both passes with a test
// link; the answer of the full load.
class LoadedContainer {
 public:
  LoadedContainer();
  ~LoadedContainer();
  bool Load(const container::GameDataDesc& desc);
  bool LoadBytes(std::vector<uint8_t> bytes);
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const container::WrittenContainer& Written() const { return written_; }
  CompiledGameLink& Link() { return link_; }
  std::vector<BuiltinSlot>& BuiltinSlots() { return builtinSlots_; }
  std::vector<VariableSlot>& VariableSlots() { return variableSlots_; }
  void SetSlots(const std::vector<std::string>& builtins, const std::vector<std::string>& variables);

 private:
  std::vector<uint8_t> bytes_;
  container::WrittenContainer written_;
  CompiledGameLink link_{};
  std::vector<ScriptEntry> scripts_;
  std::vector<std::string> slotNames_;
  std::vector<BuiltinSlot> builtinSlots_;
  std::vector<VariableSlot> variableSlots_;
  std::vector<BuiltinSlot*> builtinSlotList_;
  std::vector<VariableSlot*> variableSlotList_;
  // Entries in the builtin table when this fixture's last header pass filled it (-1: none).
  int filledBuiltins_ = -1;
};

}  // namespace testdata
