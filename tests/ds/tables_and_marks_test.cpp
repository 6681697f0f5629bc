// Id tables (lowest free slot, growth by 16, reserved slots) and nested marks: what a clear
// or destroy takes with it, cycles, and stale marks after an index is reused.
#include <gtest/gtest.h>

#include <cstdint>

#include "ds/ds_access.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace {

// Checks how structures are found by index and how a value can name another structure. Each kind
// has its own table, and a create call returns the index that later Get, Exists and Destroy calls
// take. A nested mark is a real holding such an index plus a bit for the kind; when its holder is
// cleared or destroyed, the structure it names goes too. Since indexes are reused, a mark also has
// to stop counting once its structure is gone.
class TablesTest : public DSTest {};

TEST_F(TablesTest, LowestFreeSlotIsReused) {
  EXPECT_EQ(0, DS_List_Create());
  EXPECT_EQ(1, DS_List_Create());
  EXPECT_EQ(2, DS_List_Create());
  EXPECT_TRUE(DS_DestroyAt(DS_TYPE_LIST, 1));
  // A second destroy finds the slot empty and reports false instead of freeing again.
  EXPECT_FALSE(DS_DestroyAt(DS_TYPE_LIST, 1));
  EXPECT_EQ(1, DS_List_Create());
  // Slot 1 was filled again just above, so the next free index is 3.
  EXPECT_EQ(3, DS_List_Create());
  EXPECT_EQ(0, DS_Map_Create());  // every kind counts on its own
}

TEST_F(TablesTest, TablesGrowBySixteen) {
  for (int i = 0; i < 16; ++i) DS_Stack_Create();
  EXPECT_EQ(16, DSTable_Of(DS_TYPE_STACK)->capacity);
  EXPECT_EQ(16, DS_Stack_Create());
  EXPECT_EQ(32, DSTable_Of(DS_TYPE_STACK)->capacity);
  EXPECT_EQ(17, DSTable_Of(DS_TYPE_STACK)->count);
}

TEST_F(TablesTest, ReservedSlotsAreNotHandedOutTwice) {
  int32_t outer = DS_Map_AllocateId();
  // The outer slot is taken but holds no map yet. If an empty slot counted as free, this create
  // would get the same index and the later StoreAt would overwrite its map.
  int32_t inner = DS_Map_Create();
  EXPECT_NE(outer, inner);
  EXPECT_EQ(nullptr, DS_Map_Get(outer));
  EXPECT_FALSE(DSTable_Exists(DS_TYPE_MAP, outer));
  DS_Map_StoreAt(outer, new CDS_KeyMap());
  EXPECT_NE(nullptr, DS_Map_Get(outer));
}

TEST_F(TablesTest, ExistsChecksKindAndRange) {
  int32_t m = DS_Map_Create();
  EXPECT_TRUE(DSTable_Exists(DS_TYPE_MAP, m));
  EXPECT_FALSE(DSTable_Exists(DS_TYPE_LIST, m));
  EXPECT_FALSE(DSTable_Exists(7, m));
  EXPECT_FALSE(DSTable_Exists(DS_TYPE_MAP, -1));
  DS_DestroyAt(DS_TYPE_MAP, m);
  EXPECT_FALSE(DSTable_Exists(DS_TYPE_MAP, m));
}

ScriptValue Mark(int32_t index, uint32_t bit) {
  ScriptValue v;
  ScriptValue_InitReal(&v, index);
  // The mark goes on after the real is set, because it belongs to a value that already holds the
  // index.
  DS_SetNestedMark(&v, bit);
  return v;
}

TEST_F(TablesTest, ClearingAHolderDestroysWhatItMarks) {
  int32_t holder = DS_List_Create();
  int32_t child = DS_Map_Create();
  int32_t grandchild = DS_List_Create();
  ScriptValue g = Mark(grandchild, DS_MARK_LIST);
  DS_Map_Get(child)->Add(TestValue("g").get(), &g);
  ScriptValue c = Mark(child, DS_MARK_MAP);
  DS_List_Get(holder)->Add(&c);
  DS_List_Get(holder)->Add(TestValue(child).get());  // a plain number names nothing
  // The clear follows holder to child to grandchild, so two levels go, while the cleared list
  // itself stays, empty.
  DS_List_Get(holder)->Clear();
  EXPECT_EQ(nullptr, DS_Map_Get(child));
  EXPECT_EQ(nullptr, DS_List_Get(grandchild));
  EXPECT_NE(nullptr, DS_List_Get(holder));
  EXPECT_EQ(0, DS_List_Get(holder)->GetSize());
}

TEST_F(TablesTest, CopiesNameTheSameNestedStructure) {
  int32_t a = DS_List_Create(), child = DS_List_Create(), b = DS_List_Create();
  ScriptValue c = Mark(child, DS_MARK_LIST);
  DS_List_Get(a)->Add(&c);
  DS_List_Get(b)->CopyFrom(DS_List_Get(a));
  // b holds a copy of the mark, and a copy counts as much as the first one, so destroying b takes
  // the child along.
  DS_DestroyAt(DS_TYPE_LIST, b);
  EXPECT_EQ(nullptr, DS_List_Get(child));
  // The same index, now a different list: the other copy's mark no longer names it.
  EXPECT_EQ(child, DS_List_Create());
  DS_List_Get(a)->Clear();
  EXPECT_NE(nullptr, DS_List_Get(child));
}

TEST_F(TablesTest, StaleMarksNeverDestroyAReusedIndex) {
  int32_t holder = DS_Map_Create();
  int32_t child = DS_Map_Create();
  ScriptValue c = Mark(child, DS_MARK_MAP);
  DS_Map_Get(holder)->Add(TestValue("c").get(), &c);
  DS_DestroyAt(DS_TYPE_MAP, child);
  int32_t reused = DS_Map_Create();
  // The case needs the new map to get the child's old index; otherwise the stale mark would point
  // at an empty slot and prove nothing.
  ASSERT_EQ(child, reused);
  DS_DestroyAt(DS_TYPE_MAP, holder);
  EXPECT_NE(nullptr, DS_Map_Get(reused));
}

TEST_F(TablesTest, CyclesOfMarksAreDestroyedOnce) {
  // A list marking itself, and a list and a map marking each other.
  int32_t self = DS_List_Create();
  ScriptValue s = Mark(self, DS_MARK_LIST);
  DS_List_Get(self)->Add(&s);
  // The list is both holder and marked structure here; the clear must empty it without destroying
  // the list it is working on.
  DS_List_Get(self)->Clear();
  EXPECT_NE(nullptr, DS_List_Get(self));
  DS_List_Get(self)->Add(&s);
  EXPECT_TRUE(DS_DestroyAt(DS_TYPE_LIST, self));

  int32_t list = DS_List_Create(), map = DS_Map_Create();
  ScriptValue toMap = Mark(map, DS_MARK_MAP), toList = Mark(list, DS_MARK_LIST);
  DS_List_Get(list)->Add(&toMap);
  DS_Map_Get(map)->Add(TestValue("back").get(), &toList);
  DS_List_Get(list)->Clear();  // destroys the map; the map's mark back to the list is skipped
  EXPECT_EQ(nullptr, DS_Map_Get(map));
  EXPECT_NE(nullptr, DS_List_Get(list));

  int32_t m2 = DS_Map_Create();
  ScriptValue toM2 = Mark(m2, DS_MARK_MAP);
  ScriptValue toL = Mark(list, DS_MARK_LIST);
  DS_List_Get(list)->Add(&toM2);
  DS_Map_Get(m2)->Add(TestValue("back").get(), &toL);
  // Destroying the list reaches the map, whose mark leads back to a list already being destroyed;
  // following it would free the list twice.
  EXPECT_TRUE(DS_DestroyAt(DS_TYPE_LIST, list));
  EXPECT_EQ(nullptr, DS_Map_Get(m2));
  EXPECT_EQ(nullptr, DS_List_Get(list));
}

TEST_F(TablesTest, DeepChainsAreDestroyedWithoutRecursion) {
  int32_t first = DS_List_Create(), previous = first;
  // Each list holds a mark to the next, 20000 links long, so a destroy that called itself for
  // every link would risk running out of stack.
  for (int i = 0; i < 20000; ++i) {
    int32_t next = DS_List_Create();
    ScriptValue m = Mark(next, DS_MARK_LIST);
    DS_List_Get(previous)->Add(&m);
    previous = next;
  }
  EXPECT_TRUE(DS_DestroyAt(DS_TYPE_LIST, first));
  EXPECT_EQ(nullptr, DS_List_Get(previous));
  // Getting index 0 again shows that the first list's slot was freed.
  EXPECT_EQ(0, DS_List_Create());
}

TEST_F(TablesTest, MapCopyAndDeleteDoNotFollowMarks) {
  int32_t holder = DS_Map_Create(), child = DS_List_Create();
  ScriptValue c = Mark(child, DS_MARK_LIST);
  DS_Map_Get(holder)->Add(TestValue("c").get(), &c);
  CDS_KeyMap other;
  // Copying an empty map over the holder drops its entry, mark included, yet the child lives on.
  // Delete behaves the same, and a clear is what takes the child along.
  DS_Map_Get(holder)->CopyFrom(&other);
  EXPECT_NE(nullptr, DS_List_Get(child));
  DS_Map_Get(holder)->Add(TestValue("c").get(), &c);
  DS_Map_Get(holder)->Delete(TestValue("c").get());
  EXPECT_NE(nullptr, DS_List_Get(child));
  DS_Map_Get(holder)->Add(TestValue("c").get(), &c);
  DS_Map_Get(holder)->Clear();
  EXPECT_EQ(nullptr, DS_List_Get(child));
}

TEST_F(TablesTest, MarksOnlyCountOnReals) {
  int32_t holder = DS_List_Create(), child = DS_List_Create();
  // The holder has index 0 and the child index 1, so the text "1" would name the child if marks on
  // strings counted.
  TestValue text("1");
  DS_List_Get(holder)->Add(text.get());
  DS_SetNestedMark(DS_List_Get(holder)->GetItem(0), DS_MARK_LIST);
  int32_t kind, index;
  EXPECT_FALSE(DS_MarkIsLive(DS_List_Get(holder)->GetItem(0), &kind, &index));
  DS_List_Get(holder)->Clear();
  EXPECT_NE(nullptr, DS_List_Get(child));
}

}  // namespace
