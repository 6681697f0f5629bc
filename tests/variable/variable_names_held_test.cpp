// The blocks the variable name tables hold, told exactly (the alive check takes them off the
// runner heap's count as kept to the run's end): every table and every name in each of them.
#include <gtest/gtest.h>

#include <cstdint>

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
