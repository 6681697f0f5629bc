// What the owners the alive check names as kept for the process hold, told exactly: a block or a
// node such an owner keeps is not a leak, but its count must follow what it keeps from its first,
// or a leak beside it would hide behind the difference.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/memory_manager.h"
#include "io/load_save.h"
#include "object/lm_object_base.h"
#include "support/alive_check.h"
#include "value/script_value.h"
#include "variable/variable_list.h"

namespace {

TEST(AliveExempt, ThePoolOfFreedObjectsCountsTheSlotArraysItKeeps) {
  // The object table is made at the first object (a block of its own, kept for the process).
  LMObjectBase_Free(LMObjectBase_Alloc(1, KIND_UNSET, false));
  ObjectPool_Purge();
  EXPECT_EQ(0, ObjectPool_KeptSlotBlocks());
  const int64_t blocks = MemoryManager_BlocksInUse();
  LMObjectBase* withSlots = LMObjectBase_Alloc(4, KIND_UNSET, true);
  LMObjectBase* without = LMObjectBase_Alloc(4, KIND_UNSET, false);
  EXPECT_EQ(0, ObjectPool_KeptSlotBlocks());
  LMObjectBase_Free(withSlots);
  LMObjectBase_Free(without);
  EXPECT_EQ(1, ObjectPool_KeptSlotBlocks());
  EXPECT_EQ(blocks + 1, MemoryManager_BlocksInUse());  // the one array the pool keeps
  // Taken again, the object brings its array with it.
  LMObjectBase* again = LMObjectBase_Alloc(2, KIND_UNSET, true);
  LMObjectBase* other = LMObjectBase_Alloc(2, KIND_UNSET, false);
  EXPECT_EQ(0, ObjectPool_KeptSlotBlocks());
  LMObjectBase_Free(again);
  LMObjectBase_Free(other);
  ObjectPool_Purge();
  EXPECT_EQ(0, ObjectPool_KeptSlotBlocks());
  EXPECT_EQ(blocks, MemoryManager_BlocksInUse());
}

TEST(AliveExempt, TheVariableListsCountTheNodesTheyKeepForReuse) {
  const int64_t kept = VariableList_FreeNodes();
  const int64_t blocks = MemoryManager_BlocksInUse();
  {
    CVariableList list;
    ScriptValue value;
    ScriptValue_InitReal(&value, 2.0);
    for (int32_t id = 0; id < kept + 3; ++id) list.SetById(100000 + id, 0, &value);
    EXPECT_EQ(0, VariableList_FreeNodes());  // the kept ones are taken first
    list.Clear();
    EXPECT_EQ(kept + 3, VariableList_FreeNodes());
  }
  // Three nodes more than were kept were made, and the list keeps them all now.
  EXPECT_EQ(blocks + 3, MemoryManager_BlocksInUse());
  EXPECT_EQ(kept + 3, VariableList_FreeNodes());
}

TEST(AliveExempt, ThePickedPathsCountEachEntry) {
  PathList_ClearAll();
  EXPECT_EQ(0, PathList_Entries());
  const int64_t blocks = MemoryManager_BlocksInUse();
  PathList_Add(PATHLIST_OPEN_PICKED, "/picked/a.txt", false);
  PathList_Add(PATHLIST_SAVE_PICKED, "/picked/folder", true);
  EXPECT_EQ(2, PathList_Entries());
  EXPECT_EQ(blocks + 4, MemoryManager_BlocksInUse());  // an entry and its text each
  PathList_ClearAll();
  EXPECT_EQ(0, PathList_Entries());
  EXPECT_EQ(blocks, MemoryManager_BlocksInUse());
}

}  // namespace
