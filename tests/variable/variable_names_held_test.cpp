// The blocks the variable name tables hold, told exactly (the alive check takes them off the
// runner heap's count as kept to the run's end): every table and every name in each of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"

namespace {

TEST(VariableNamesHeld, EveryTableAndEveryNameIsCounted) {
  Code_Variable_Free();
  EXPECT_EQ(0, Code_Variable_HeldBlocks());
  const int64_t blocks = MemoryManager_BlocksInUse();
  Code_Variable_AddName("first");
  Code_Variable_AddName("second");
  Code_Variable_AllocNameTables(2, 3);
  Code_Variable_SetName("gFirst", VARIABLE_SCOPE_GLOBAL, 0);
  Code_Variable_SetName("gSecond", VARIABLE_SCOPE_GLOBAL, 1);
  Code_Variable_SetName("iOnly", VARIABLE_SCOPE_INSTANCE, 2);
  // Three tables; two user names, two global names and one instance name.
  EXPECT_EQ(8, Code_Variable_HeldBlocks());
  EXPECT_EQ(blocks + 8, MemoryManager_BlocksInUse());
  Code_Variable_Free();
  EXPECT_EQ(0, Code_Variable_HeldBlocks());
  EXPECT_EQ(blocks, MemoryManager_BlocksInUse());
}

}  // namespace

namespace {

// The per-script local name records a game's code can hold: their table, each script's name,
// each script's list and every local name in it.
TEST(VariableNamesHeld, LocalNameTablesAreCounted) {
  Code_Variable_Free();
  Code_Variable_SetBytecodeVersion(15);
  const int64_t blocks = MemoryManager_BlocksInUse();
  // Game data: offset 8 "Script1", offset 16 "i", offset 18 "j".
  std::vector<uint8_t> base(24, 0);
  std::memcpy(&base[8], "Script1", 8);
  std::memcpy(&base[16], "i", 2);
  std::memcpy(&base[18], "j", 2);
  const uint32_t words[] = {1, 2, 8, 0, 16, 1, 18};
  std::vector<uint8_t> records(sizeof words);
  std::memcpy(records.data(), words, sizeof words);
  ASSERT_TRUE(Code_Variable_LoadLocalNames(records.data(), records.size(), base.data(), base.size()));
  // The record table, "Script1", its list of two, "i" and "j".
  EXPECT_EQ(5, Code_Variable_HeldBlocks());
  EXPECT_EQ(blocks + 5, MemoryManager_BlocksInUse());
  Code_Variable_Free();
  Code_Variable_SetBytecodeVersion(0);
  EXPECT_EQ(0, Code_Variable_HeldBlocks());
  EXPECT_EQ(blocks, MemoryManager_BlocksInUse());
}

}  // namespace
