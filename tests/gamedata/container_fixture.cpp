#include "gamedata/container_fixture.h"

#include <string>
#include <vector>
#include <cstdint>
#include <utility>
#include <cstddef>

#include "code/builtin_table.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "graphics/texture.h"
#include "core/console.h"
#include "variable/variable_names.h"

namespace testdata {

using container::ColourPng;
using container::FullGame;
using container::MinimalGame;


using namespace container;

LoadedContainer::LoadedContainer() {
  Console_SetHeadless(true);  // the loader's log lines stay out of the test output
  scripts_.assign(kScriptTableSize, ScriptEntry{"script", nullptr});
  link_.scriptTableSize = kScriptTableSize;
  link_.scriptTable = scripts_.data();
  builtinSlotList_.push_back(nullptr);
  variableSlotList_.push_back(nullptr);
  link_.builtinSlots = builtinSlotList_.data();
  link_.variableSlots = variableSlotList_.data();
  GameData_SetLink(&link_);
}

LoadedContainer::~LoadedContainer() {
  GameData_ClearTables();
  // The run's end frees the variable names the header pass read.
  Code_Variable_Free();
  GameData_SetLink(nullptr);
  BuiltinTable_Free();
}

void LoadedContainer::SetSlots(const std::vector<std::string>& builtins, const std::vector<std::string>& variables) {
  slotNames_.clear();
  slotNames_.insert(slotNames_.end(), builtins.begin(), builtins.end());
  slotNames_.insert(slotNames_.end(), variables.begin(), variables.end());
  builtinSlots_.clear();
  variableSlots_.clear();
  for (size_t i = 0; i < builtins.size(); ++i) builtinSlots_.push_back({slotNames_[i].c_str(), 12345});
  for (size_t i = 0; i < variables.size(); ++i)
    variableSlots_.push_back({slotNames_[builtins.size() + i].c_str(), 12345});
  builtinSlotList_.clear();
  variableSlotList_.clear();
  for (auto& s : builtinSlots_) builtinSlotList_.push_back(&s);
  for (auto& s : variableSlots_) variableSlotList_.push_back(&s);
  builtinSlotList_.push_back(nullptr);
  variableSlotList_.push_back(nullptr);
  link_.builtinSlots = builtinSlotList_.data();
  link_.variableSlots = variableSlotList_.data();
}

bool LoadedContainer::Load(const GameDataDesc& desc) {
  written_ = WriteContainer(desc);
  return LoadBytes(written_.bytes);
}

bool LoadedContainer::LoadBytes(std::vector<uint8_t> bytes) {
  GameData_ClearTables();
  bytes_ = std::move(bytes);
  // The header pass fills the builtin table only when it is empty, so a table another test left
  // partial is emptied first. One this fixture's own earlier load filled, and nothing changed
  // since, is already whole: filling it again was most of a load's time under the sanitizers.
  if (filledBuiltins_ < 0 || BuiltinTable_Count() != filledBuiltins_) BuiltinTable_Free();
  const bool hadTable = BuiltinTable_Count() > 0;
  uint8_t* base = bytes_.empty() ? nullptr : bytes_.data();
  uint32_t size = static_cast<uint32_t>(bytes_.size());
  if (!GameData_ReadHeaderPass(base, size)) {
    // The full load still runs: it is the one that decides and reports.
  }
  if (!hadTable) filledBuiltins_ = BuiltinTable_Count() > 0 ? BuiltinTable_Count() : -1;
  const bool loaded = LoadGameData(base, size);
  // A load that added builtins of its own leaves a table the next load must not inherit.
  if (BuiltinTable_Count() != filledBuiltins_) filledBuiltins_ = -1;
  return loaded;
}

}  // namespace testdata
