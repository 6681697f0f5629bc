#include <gtest/gtest.h>

#include <string>
#include <cstdint>
#include <cstddef>

#include "main/builtin_variables.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "object/pending_instances.h"
#include "support/fake_objects.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"

namespace {

constexpr int32_t kWhole = ARRAY_INDEX_NONE;
constexpr int32_t kSlot = 4;
constexpr int32_t kUserId = 100000 + kSlot;

class VariableAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    world.AddObject(0, "oShip");
    world.AddObject(1, "oFreighter", 0);
    world.AddObject(2, "oLonely");
    ScriptValue_InitUndefined(&out);
    ScriptValue_InitUndefined(&value);
  }
  void TearDown() override {
    ScriptValue_Release(&out);
    ScriptValue_Release(&value);
    Variable_Shutdown();
  }
  ScriptValue* Real(double d) {
    ScriptValue_SetReal(&value, d);
    return &value;
  }
  double SlotOf(CInstance* in) { return in->GetSlot(kSlot)->real; }

  FakeObjectWorld world;
  ScriptValue out, value;
};

TEST_F(VariableAccess, ReadsTakeTheFirstLiveInstance) {
  CInstance* a = world.Create(0, 5.0f);
  CInstance* b = world.Create(1, 6.0f);
  int32_t x = Variable_BuiltIn_Find("x");
  a->deactivated = 1;
  EXPECT_TRUE(Variable_GetOnTarget(0, x, kWhole, &out));
  EXPECT_EQ(out.real, 6.0);  // a descendant's instance counts for the parent
  EXPECT_TRUE(Variable_GetOnTarget(TARGET_ALL, x, kWhole, &out));
  EXPECT_EQ(out.real, 6.0);
  // The id still reaches a deactivated instance; an object index does not.
  EXPECT_TRUE(Variable_GetOnTarget(a->id, x, kWhole, &out));
  EXPECT_EQ(out.real, 5.0);
  b->deactivated = 1;
  ScriptValue_SetReal(&out, -1.0);
  EXPECT_FALSE(Variable_GetOnTarget(TARGET_ALL, x, kWhole, &out));
  EXPECT_TRUE(Variable_InstanceNotFound);
  EXPECT_EQ(out.real, -1.0);  // left as it was
  EXPECT_FALSE(Variable_GetOnTarget(0, x, kWhole, &out));
  EXPECT_TRUE(Variable_InstanceNotFound);
}

TEST_F(VariableAccess, TargetsThatNameNothing) {
  world.Create(0);
  for (int32_t target : {TARGET_NOONE, -8, 77, 999999}) {
    Variable_InstanceNotFound = false;
    EXPECT_FALSE(Variable_GetOnTarget(target, kUserId, kWhole, &out)) << target;
    EXPECT_TRUE(Variable_InstanceNotFound) << target;
    EXPECT_FALSE(Variable_GetSlotOnTarget(target, kSlot, kWhole, &out)) << target;
  }
}

TEST_F(VariableAccess, DestroyedInstancesAreNotReachedById) {
  CInstance* a = world.Create(0);
  a->marked = 1;
  EXPECT_FALSE(Variable_GetOnTarget(a->id, kUserId, kWhole, &out));
  RunErrorCapture errors;
  EXPECT_FALSE(Variable_SetOnTarget(a->id, kUserId, kWhole, Real(1)));
  EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '" + std::to_string(a->id) + "'");
}

TEST_F(VariableAccess, WritesReachEveryLiveInstanceOfTheObject) {
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(1);
  CInstance* off = world.Create(0);
  CInstance* other = world.Create(2);
  off->deactivated = 1;
  EXPECT_TRUE(Variable_SetOnTarget(0, kUserId, kWhole, Real(3)));
  EXPECT_EQ(SlotOf(a), 3.0);
  EXPECT_EQ(SlotOf(b), 3.0);
  EXPECT_EQ(off->GetSlot(kSlot)->Kind(), KIND_UNSET);
  EXPECT_EQ(other->GetSlot(kSlot)->Kind(), KIND_UNSET);
  // Writing on the id of a deactivated instance succeeds.
  EXPECT_TRUE(Variable_SetOnTarget(off->id, kUserId, kWhole, Real(4)));
  EXPECT_EQ(SlotOf(off), 4.0);
  EXPECT_TRUE(Variable_SetOnTarget(TARGET_ALL, kUserId, kWhole, Real(5)));
  EXPECT_EQ(SlotOf(other), 5.0);
  EXPECT_EQ(SlotOf(off), 4.0);
}

TEST_F(VariableAccess, InstancesThatChangedObjectThisStepAreWritten) {
  CInstance* changed = world.Create(2);
  changed->ChangeObject(1);  // now a freighter, still listed under oLonely until the lists are applied
  EXPECT_TRUE(Variable_SetOnTarget(0, kUserId, kWhole, Real(8)));
  EXPECT_EQ(SlotOf(changed), 8.0);  // matched through its new object's parent
  EXPECT_TRUE(Variable_GetOnTarget(1, kUserId, kWhole, &out));
  EXPECT_EQ(out.real, 8.0);
  // And read through its new object's parent, as it was written.
  ScriptValue_SetReal(&out, -1.0);
  EXPECT_TRUE(Variable_GetOnTarget(0, kUserId, kWhole, &out));
  EXPECT_EQ(out.real, 8.0);
  // The slot form matches the instance's own object index only.
  EXPECT_TRUE(Variable_SetSlotOnTarget(0, kSlot, kWhole, Real(9)));
  EXPECT_EQ(SlotOf(changed), 8.0);
  EXPECT_TRUE(Variable_SetSlotOnTarget(1, kSlot, kWhole, Real(9)));
  EXPECT_EQ(SlotOf(changed), 9.0);
}

TEST_F(VariableAccess, FailedWritesReportWithTheObjectsName) {
  RunErrorCapture errors;
  EXPECT_FALSE(Variable_SetOnTarget(2, kUserId, kWhole, Real(1)));
  EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '2' name 'oLonely'");
  EXPECT_FALSE(Variable_SetOnTarget(50, kUserId, kWhole, Real(1)));
  EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '50'");
  EXPECT_FALSE(Variable_SetOnTarget(TARGET_ALL, kUserId, kWhole, Real(1)));
  EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '-3'");
  size_t reported = errors.Messages().size();
  EXPECT_FALSE(Variable_SetOnTarget(TARGET_NOONE, kUserId, kWhole, Real(1)));
  // The slot form never reports and answers true for every target but other negatives.
  EXPECT_TRUE(Variable_SetSlotOnTarget(2, kSlot, kWhole, Real(1)));
  EXPECT_TRUE(Variable_SetSlotOnTarget(TARGET_ALL, kSlot, kWhole, Real(1)));
  EXPECT_TRUE(Variable_SetSlotOnTarget(123456, kSlot, kWhole, Real(1)));
  EXPECT_FALSE(Variable_SetSlotOnTarget(TARGET_NOONE, kSlot, kWhole, Real(1)));
  EXPECT_EQ(errors.Messages().size(), reported);
}

TEST_F(VariableAccess, SlotReadsAndElementAccess) {
  CInstance* a = world.Create(0);
  EXPECT_TRUE(Variable_SetSlotOnTarget(a->id, kSlot, 32001, Real(2.5)));
  EXPECT_TRUE(Variable_GetSlotOnTarget(0, kSlot, 32001, &out));
  EXPECT_EQ(out.real, 2.5);
  Array_LastError.flag = false;
  EXPECT_FALSE(Variable_GetSlotOnTarget(0, kSlot, 7 * 32000, &out));
  EXPECT_TRUE(Array_LastError.flag);
}

TEST_F(VariableAccess, BuiltInIdsOnTargetsUseTheirGetters) {
  CInstance* a = world.Create(0);
  int32_t speed = Variable_BuiltIn_Find("speed");
  EXPECT_TRUE(Variable_SetOnTarget(a->id, speed, kWhole, Real(4)));
  EXPECT_EQ(a->speed, 4.0f);
  int32_t id = Variable_BuiltIn_Find("id");
  EXPECT_FALSE(Variable_SetOnTarget(a->id, id, kWhole, Real(4)));  // read-only: the last write's answer
}

TEST_F(VariableAccess, TargetNames) {
  CInstance* a = world.Create(1);
  EXPECT_STREQ(Variable_TargetName(TARGET_ALL), "oFreighter");
  EXPECT_STREQ(Variable_TargetName(0), "oShip");
  EXPECT_STREQ(Variable_TargetName(9), "<undefined>");
  EXPECT_STREQ(Variable_TargetName(a->id), "oFreighter");
  EXPECT_STREQ(Variable_TargetName(TARGET_NOONE), "<unknown_object>");
  a->marked = 1;
  EXPECT_STREQ(Variable_TargetName(a->id), "<unknown_object>");
}

TEST_F(VariableAccess, GlobalsGetFlagsSevenOnTheFirstWriteOnly) {
  GlobalObject_Create(20);
  Variable_SetGlobal(100003, kWhole, Real(1));
  ScriptValue* slot = g_pGlobal->GetSlot(3);
  EXPECT_EQ(slot->flags, 7u);
  slot->flags = 1;
  Variable_SetGlobal(100003, kWhole, Real(2));
  EXPECT_EQ(slot->flags, 1u);
  EXPECT_TRUE(Variable_GetGlobal(100003, kWhole, &out));
  EXPECT_EQ(out.real, 2.0);
  GlobalObject_Free();
}

// A global made from a recycled object that kept a dense slot array of ten: a variable whose id
// lies far past the count the global was made with (a name added while the game runs) is written
// and read back, and the array's end is not overrun (the address sanitiser would stop here).
TEST_F(VariableAccess, AGlobalMadeFromARecycledObjectTakesIdsPastItsCount) {
  LMObjectBase* dense = LMObjectBase_Alloc(10, KIND_UNSET, true);
  ASSERT_NE(dense->slots, nullptr);
  LMObjectBase_Free(dense);
  GlobalObject_Create(4);
  Variable_SetGlobal(100000 + 600, kWhole, Real(6));
  Variable_SetGlobal(100002, kWhole, Real(2));
  EXPECT_TRUE(Variable_GetGlobal(100000 + 600, kWhole, &out));
  EXPECT_EQ(out.real, 6.0);
  EXPECT_TRUE(Variable_GetGlobal(100002, kWhole, &out));
  EXPECT_EQ(out.real, 2.0);
  GlobalObject_Free();
}

// A global made without the object runtime from an object recycled from a game with it keeps no
// named-variable list: its variables are its slots, and one never set reads as not set.
TEST_F(VariableAccess, AGlobalWithoutTheObjectRuntimeKeepsNoListFromARecycledObject) {
  VariableList_InstallObjectOps();
  const bool runtime = g_ObjectRuntimeOn;
  g_ObjectRuntimeOn = true;
  LMObjectBase* listed = LMObjectBase_Alloc(4, KIND_UNSET, false);
  // A fresh object has its list from the start; one taken from the free list gets it with its
  // first named property.
  if (!listed->variables) listed->variables = g_VariableListOps.create();
  LMObjectBase_Free(listed);
  g_ObjectRuntimeOn = false;
  GlobalObject_Create(4);
  EXPECT_EQ(g_pGlobal->variables, nullptr);
  ScriptValue_InitUndefined(&out);
  Variable_GetGlobal(100003, kWhole, &out);
  EXPECT_EQ(out.Kind(), KIND_UNSET);
  Variable_SetGlobal(100003, kWhole, Real(3));
  EXPECT_TRUE(Variable_GetGlobal(100003, kWhole, &out));
  EXPECT_EQ(out.real, 3.0);
  GlobalObject_Free();
  // And the other way: with the object runtime, a recycled object without a list is given one.
  LMObjectBase_Free(LMObjectBase_Alloc(4, KIND_UNSET, false));
  g_ObjectRuntimeOn = true;
  GlobalObject_Create(4);
  EXPECT_NE(g_pGlobal->variables, nullptr);
  GlobalObject_Free();
  g_ObjectRuntimeOn = runtime;
}

TEST_F(VariableAccess, FlagTable) {
  Variable_InitFlags();
  EXPECT_EQ(Variable_FlagCount(), 10000);
  Variable_SetFlag(100005, 1);
  EXPECT_EQ(Variable_GetFlags(100005), 1);
  EXPECT_EQ(Variable_GetFlags(100004), 0);
  EXPECT_EQ(Variable_GetFlags(5), 0);
  EXPECT_EQ(Variable_GetFlags(100000 + 10000), 0);
}

}  // namespace
