// What the stack, queue, priority, list, map and grid builtins return: copies of stored
// values, marks cleared or kept, defaults for empty structures, and the misuse reports.
#include "ds/ds_access.h"
#include "code/builtin_table.h"
#include "ds/builtins_ds_group.h"
#include "ds/ds_calls.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>
#include <cstdint>
#include <cstddef>

#include "ds_fixture.h"
#include "support/fresh_process.h"

namespace {

// Adds nothing to DSTest but a suite name. The tests read two separate logs from it: Errors()
// holds misuse reports such as a bad index, ScriptLines() holds messages such as a grid access out
// of bounds or a refused text.
class BuiltinsTest : public DSTest {};

// The text form shows the kind as well as the value: texts come in quotes, so 3 and "3" differ,
// and a marked entry reads as map:0 or list:0 where a plain index reads 0.
std::string D(const TestValue& v) { return Describe(v.get()); }

// A game starts with the data structures' precision at 1e-08: a list finds a number that far from
// one it holds, and not one a little farther. Asked in a fresh copy of this program, which no
// earlier test has set the precision in.
TEST(DSPrecisionAtStart, IsOneHundredMillionth) {
  // Holds only in the child process that the last line of this test starts; the parent skips the
  // block and just checks the child's exit code.
  if (FreshProcessArgument()) {
    // The child has not run the fixture, so the builtins may still need registering; the lookup
    // avoids doing it twice.
    if (BuiltinTable_Find("ds_exists") < 0) InitDSFunctions();
    const TestValue list = CallBuiltin("ds_list_create", {});
    CallBuiltin("ds_list_add", {list, 1.0});
    // A difference of 0.9e-8 is inside the precision of 1e-8 and finds position 0; the next line's
    // 1.2e-8 is outside it and gives -1.
    const bool near = CallBuiltin("ds_list_find_index", {list, 1.0 + 0.9e-8}).Real() == 0;
    const bool far = CallBuiltin("ds_list_find_index", {list, 1.0 + 1.2e-8}).Real() == -1;
    // Ends the child at once with the verdict as its exit code, so no later test or exit handler
    // runs in it.
    std::_Exit(near && far ? 0 : 1);
  }
  EXPECT_EQ(0, RunTestInFreshProcess("precision"));
}

TEST_F(BuiltinsTest, StackAndQueue) {
  TestValue s = CallBuiltin("ds_stack_create", {});
  CallBuiltin("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ("3", D(CallBuiltin("ds_stack_top", {s})));
  // The fourth pop meets an empty stack and gives undefined, which is not reported as an error.
  for (const char* expected : {"3", "2", "1", "undefined"}) EXPECT_EQ(expected, D(CallBuiltin("ds_stack_pop", {s})));
  TestValue q = CallBuiltin("ds_queue_create", {});
  CallBuiltin("ds_queue_enqueue", {q, "a", "b"});
  EXPECT_EQ("\"a\"", D(CallBuiltin("ds_queue_head", {q})));
  EXPECT_EQ("\"b\"", D(CallBuiltin("ds_queue_tail", {q})));
  TestValue first = CallBuiltin("ds_queue_dequeue", {q});
  EXPECT_EQ("\"a\"", D(first));
  // With "a" gone, "b" is the only entry left, so head and tail both name it.
  EXPECT_EQ("\"b\"", D(CallBuiltin("ds_queue_head", {q})));
  EXPECT_EQ("\"b\"", D(CallBuiltin("ds_queue_tail", {q})));
  EXPECT_EQ("1", D(CallBuiltin("ds_queue_size", {q})));
  EXPECT_EQ("0", D(CallBuiltin("ds_queue_empty", {q})));
  CallBuiltin("ds_queue_dequeue", {q});
  EXPECT_EQ("undefined", D(CallBuiltin("ds_queue_dequeue", {q})));
  EXPECT_EQ("1", D(CallBuiltin("ds_queue_empty", {q})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, DirectStackAndQueueCalls) {
  int32_t s = DS_Stack_Create();
  TestValue index(s), a("x"), b(2);
  // The first element is the stack's index, not a value to push, so a count of 3 pushes two
  // values.
  ScriptValue* values[] = {index.get(), a.get(), b.get()};
  DS_Stack_PushValues(3, values);
  EXPECT_EQ("2", Describe(DS_Stack_Pop(s)));
  EXPECT_EQ("\"x\"", Describe(DS_Stack_Pop(s)));
  EXPECT_EQ(nullptr, DS_Stack_Pop(s));
  // An index with no stack also gives null, but is reported, whereas popping an empty stack is
  // silent; hence the single error.
  EXPECT_EQ(nullptr, DS_Stack_Pop(s + 1));
  EXPECT_EQ(1u, Errors().size());
  int32_t q = DS_Queue_Create();
  int marker = 0;
  // An item with a null pointer is queued as its real number, here 4.5; one with a pointer comes
  // out as KIND_PTR and its number is not used.
  DSQueueItem items[] = {{4.5, nullptr}, {0, &marker}};
  DS_Queue_EnqueueValues(q, 2, items);
  EXPECT_EQ(2, DS_Queue_Size(q));
  TestValue out;
  DS_Queue_Dequeue(q, out.get());
  EXPECT_EQ("4.5", D(out));
  DS_Queue_Dequeue(q, out.get());
  EXPECT_EQ(KIND_PTR, out.get()->Kind());
  EXPECT_EQ(&marker, out.get()->ptr);
  DS_Queue_Clear(q);
  EXPECT_EQ(0, DS_Queue_Size(q));
  // Asking the size of a queue that does not exist answers 0 and adds no report, so the error
  // count stays at 1.
  EXPECT_EQ(0, DS_Queue_Size(-1));
  EXPECT_EQ(1u, Errors().size());
}

// The list and map calls of other subsystems store marks as the builtins do, and each reports
// a bad index as its builtin would.
TEST_F(BuiltinsTest, DirectListAndMapCalls) {
  int32_t list = DS_List_Create(), map = DS_Map_Create(), inner = DS_List_Create();
  // 2^40 is 1099511627776, too large for 32 bits, so the check below would show a value cut short
  // or stored as another kind.
  DS_List_AddInt64(list, int64_t(1) << 40);
  DS_List_AddMap(list, map);
  DS_Map_AddList(map, "inner", inner);
  EXPECT_EQ("2", D(CallBuiltin("ds_list_size", {list})));
  EXPECT_EQ("int64:1099511627776", Describe(DS_List_Get(list)->GetItem(0)));
  int32_t kind = 0, index = -1;
  // A live mark fills in both the kind and the index of the structure it refers to.
  EXPECT_TRUE(DS_MarkIsLive(DS_List_Get(list)->GetItem(1), &kind, &index));
  EXPECT_EQ(DS_TYPE_MAP, kind);
  EXPECT_TRUE(DS_MarkIsLive(&DS_Map_Get(map)->Find(TestValue("inner").get())->value, &kind, &index));
  EXPECT_EQ(DS_TYPE_LIST, kind);
  EXPECT_EQ(inner, index);
  EXPECT_TRUE(Errors().empty());

  // No list has this index: the call is reported and the key is not added, rather than stored with
  // a dead mark.
  DS_Map_AddList(map, "missing", inner + 9);
  ASSERT_EQ(1u, Errors().size());
  EXPECT_EQ("Invalid list index for value", Errors()[0]);
  EXPECT_FALSE(DS_Map_Get(map)->Exists(TestValue("missing").get()));

  // Far enough past the few structures made here that neither index names one.
  const int32_t badList = list + 20, badMap = map + 20;
  DS_List_AddInt64(badList, 1);
  DS_List_AddMap(badList, map);
  DS_List_Clear(badList);
  DS_Map_AddList(badMap, "x", inner);
  DS_Map_Clear(badMap);
  DS_Map_Destroy(badMap);
  // One report from the refused list above and one from each of the six calls just made. The loop
  // starts at 1 to skip the first, whose text differs.
  ASSERT_EQ(7u, Errors().size());
  for (std::size_t i = 1; i < Errors().size(); ++i) {
    EXPECT_EQ("Data structure with index does not exist.", Errors()[i]);
  }

  DS_List_Clear(list);  // takes the marked map, and the list the map marks, with it
  EXPECT_EQ(0, DS_List_Get(list)->GetSize());
  EXPECT_EQ(nullptr, DS_Map_Get(map));
  EXPECT_EQ(nullptr, DS_List_Get(inner));
  DS_Map_Destroy(map);  // a free slot inside the table goes silently, as with ds_map_destroy
  EXPECT_EQ(7u, Errors().size());
}

TEST_F(BuiltinsTest, Priority) {
  TestValue p = CallBuiltin("ds_priority_create", {});
  CallBuiltin("ds_priority_add", {p, "x", 5});
  CallBuiltin("ds_priority_add", {p, "y", 1});
  CallBuiltin("ds_priority_add", {p, "z", 1});
  // "y" and "z" share priority 1, and the one added first is found and removed first.
  EXPECT_EQ("\"y\"", D(CallBuiltin("ds_priority_find_min", {p})));
  EXPECT_EQ("\"y\"", D(CallBuiltin("ds_priority_delete_min", {p})));
  EXPECT_EQ("\"z\"", D(CallBuiltin("ds_priority_delete_min", {p})));
  EXPECT_EQ("5", D(CallBuiltin("ds_priority_find_priority", {p, "x"})));
  EXPECT_EQ("undefined", D(CallBuiltin("ds_priority_find_priority", {p, "w"})));
  // Changing the priority of a value that is not held does not add it, so the size stays 1.
  CallBuiltin("ds_priority_change_priority", {p, "w", 9});
  EXPECT_EQ("1", D(CallBuiltin("ds_priority_size", {p})));
  CallBuiltin("ds_priority_delete_value", {p, "x"});
  // On an empty queue delete_max answers 0 while find_max answers undefined; scripts can tell the
  // two apart.
  EXPECT_EQ("0", D(CallBuiltin("ds_priority_delete_max", {p})));
  EXPECT_EQ("undefined", D(CallBuiltin("ds_priority_find_max", {p})));
  // 1.0005 differs from the stored 1 by 0.0005, which is within 0.001, so the lookup finds
  // priority 3.
  CallBuiltin("ds_set_precision", {0.001});
  CallBuiltin("ds_priority_add", {p, 1, 3});
  EXPECT_EQ("3", D(CallBuiltin("ds_priority_find_priority", {p, 1.0005})));
}

// A value taken out from before the last entry is let go of, not only written over by the last
// one moved into its place (the check after every test counts the texts left alive).
TEST_F(BuiltinsTest, PriorityDeleteValueLetsGoOfWhatItTakesOut) {
  TestValue p = CallBuiltin("ds_priority_create", {});
  for (const char* name : {"first", "second", "third"}) CallBuiltin("ds_priority_add", {p, std::string(name) + " value", 1});
  // This takes out an entry before the last one, so "third value" moves into its place. "second
  // value" is then the last entry, and the next call covers removal without a move.
  CallBuiltin("ds_priority_delete_value", {p, "first value"});
  CallBuiltin("ds_priority_delete_value", {p, "second value"});
  EXPECT_EQ("1", D(CallBuiltin("ds_priority_size", {p})));
  EXPECT_EQ("\"third value\"", D(CallBuiltin("ds_priority_find_min", {p})));
  CallBuiltin("ds_priority_destroy", {p});
}

TEST_F(BuiltinsTest, ListSetFamilyAndMarks) {
  TestValue l = CallBuiltin("ds_list_create", {});
  // Setting past the end grows the list: position 3 of an empty list makes the size 4. Reading
  // position 4 still gives undefined and does not grow it.
  CallBuiltin("ds_list_set", {l, 3, "v"});
  EXPECT_EQ("4", D(CallBuiltin("ds_list_size", {l})));
  EXPECT_EQ("\"v\"", D(CallBuiltin("ds_list_find_value", {l, 3})));
  EXPECT_EQ("undefined", D(CallBuiltin("ds_list_find_value", {l, 4})));
  CallBuiltin("ds_list_replace", {l, 0, 5});
  // The post form returns the value that was there before, 5, and the pre form below returns the
  // one just stored.
  EXPECT_EQ("5", D(CallBuiltin("ds_list_set_post", {l, 0, 6})));
  EXPECT_EQ("6", D(CallBuiltin("ds_list_find_value", {l, 0})));
  EXPECT_EQ("6", D(CallBuiltin("ds_list_set_pre", {l, 0, 6})));
  EXPECT_EQ("undefined", D(CallBuiltin("ds_list_set_post", {l, -1, 1})));
  // At a negative position nothing is stored, yet the pre form still hands back its argument; the
  // post form has no old value and gives undefined. The size check confirms the list is unchanged.
  EXPECT_EQ("7", D(CallBuiltin("ds_list_set_pre", {l, -1, 7})));
  EXPECT_EQ("4", D(CallBuiltin("ds_list_size", {l})));

  TestValue m = CallBuiltin("ds_map_create", {});
  // This stores the map's index as a plain number; only the mark made next ties the map to the
  // list.
  CallBuiltin("ds_list_set", {l, 1, m});
  EXPECT_EQ("0", D(CallBuiltin("ds_list_mark_as_map", {l, 1})));       // comes back plain
  EXPECT_EQ("0", D(CallBuiltin("ds_list_find_value", {l, 1})));
  EXPECT_EQ("map:0", D(CallBuiltin("ds_list_set_post", {l, 1, m})));   // the stored mark, as stored
  EXPECT_EQ("undefined", D(CallBuiltin("ds_list_mark_as_list", {l, 9})));
  // The set_post above put the plain index back, so the entry must be marked again for destroying
  // the list to destroy the map too.
  CallBuiltin("ds_list_mark_as_map", {l, 1});
  CallBuiltin("ds_list_destroy", {l});
  EXPECT_EQ("0", D(CallBuiltin("ds_exists", {m, 1})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, ListSearchSortDeleteAndTextForm) {
  TestValue l = CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_list_add", {l, 3, "a", 3, 1});
  // 3 is held twice, at positions 0 and 2; the search gives the first.
  EXPECT_EQ("0", D(CallBuiltin("ds_list_find_index", {l, 3})));
  EXPECT_EQ("-1", D(CallBuiltin("ds_list_find_index", {l, 4})));
  // Positions -1 and 4 are both outside a list of four, so neither call removes anything or is
  // reported.
  CallBuiltin("ds_list_delete", {l, -1});
  CallBuiltin("ds_list_delete", {l, 4});
  // Inserting at the position equal to the size appends, making five entries. Position 6 is then
  // past the end, so the next insert is dropped.
  CallBuiltin("ds_list_insert", {l, 4, "end"});
  CallBuiltin("ds_list_insert", {l, 6, "never"});
  // Sorts ascending, with numbers ahead of texts: 3, "a", 3, 1, "end" becomes 1, 3, 3, "a", "end".
  // The order is checked on the copy, which tests writing and reading as well.
  CallBuiltin("ds_list_sort", {l, 1});
  TestValue text = CallBuiltin("ds_list_write", {l});
  TestValue copy = CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_list_read", {copy, text});
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) got.push_back(D(CallBuiltin("ds_list_find_value", {copy, i})));
  EXPECT_EQ((std::vector<std::string>{"1", "3", "3", "\"a\"", "\"end\""}), got);
  // A refused text leaves the five entries in place and is told in the script log, not as an
  // error.
  CallBuiltin("ds_list_read", {copy, "2E010000FFFFFF7F"});
  EXPECT_EQ("5", D(CallBuiltin("ds_list_size", {copy})));
  ASSERT_EQ(1u, ScriptLines().size());
  EXPECT_EQ("ds_list_read: the text is not a whole data structure (the count is larger than the text holds); "
            "nothing was read\n",
            ScriptLines()[0]);
  CallBuiltin("ds_list_clear", {copy});
  EXPECT_EQ("1", D(CallBuiltin("ds_list_empty", {copy})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, MapAddSetReplace) {
  TestValue m = CallBuiltin("ds_map_create", {});
  EXPECT_EQ("1", D(CallBuiltin("ds_map_add", {m, "k", 1})));
  // Adding a key that is present answers 0 and keeps the first value, so the lookup below still
  // gives 1.
  EXPECT_EQ("0", D(CallBuiltin("ds_map_add", {m, "k", 2})));
  EXPECT_EQ("1", D(CallBuiltin("ds_map_find_value", {m, "k"})));
  // Answers 0 when the key was absent, but stores it all the same; the second call finds it and
  // answers 1.
  EXPECT_EQ("0", D(CallBuiltin("ds_map_replace", {m, "r", 1})));
  EXPECT_EQ("1", D(CallBuiltin("ds_map_replace", {m, "r", 2})));
  // With no earlier value to return, the post form gives the new one, 9. The next call returns
  // that 9 as the old value while storing 10.
  EXPECT_EQ("9", D(CallBuiltin("ds_map_set_post", {m, "new", 9})));
  EXPECT_EQ("9", D(CallBuiltin("ds_map_set_post", {m, "new", 10})));
  EXPECT_EQ("11", D(CallBuiltin("ds_map_set_pre", {m, "new", 11})));
  CallBuiltin("ds_map_set", {m, "new", 12});
  EXPECT_EQ("12", D(CallBuiltin("ds_map_find_value", {m, "new"})));
  EXPECT_EQ("1", D(CallBuiltin("ds_map_exists", {m, "r"})));
  CallBuiltin("ds_map_delete", {m, "r"});
  EXPECT_EQ("0", D(CallBuiltin("ds_map_exists", {m, "r"})));
  EXPECT_EQ("undefined", D(CallBuiltin("ds_map_find_value", {m, "r"})));
  // "k" and "new" remain; "r" was deleted.
  EXPECT_EQ("2", D(CallBuiltin("ds_map_size", {m})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, MapNestedValuesAreCheckedAndMarked) {
  TestValue m = CallBuiltin("ds_map_create", {});
  TestValue l = CallBuiltin("ds_list_create", {});
  struct Case {
    const char* builtin;
    TestValue value;
  };
  // The kind of the value matters as well as its number: list 0 exists, yet an int32 0 and a false
  // are refused for it. 5 and 3 name no structure, and a text is not accepted as an index.
  std::vector<Case> refused = {{"ds_map_add_list", TestValue::Int32(0)}, {"ds_map_add_list", TestValue::Bool(false)},
                               {"ds_map_add_list", TestValue(5)},        {"ds_map_add_map", TestValue(3)},
                               {"ds_map_replace_map", TestValue("0")}};
  for (auto& c : refused) {
    EXPECT_EQ("0", D(CallBuiltin(c.builtin, {m, "k", c.value}))) << c.builtin;
    std::string text = std::string(c.builtin).find("list") != std::string::npos ? "Invalid list index for value"
                                                                                 : "Invalid map index for value";
    EXPECT_EQ(text, Errors().back());
  }
  // Refused calls add no key, not even one with an undefined value.
  EXPECT_EQ("0", D(CallBuiltin("ds_map_size", {m})));
  EXPECT_EQ("1", D(CallBuiltin("ds_map_add_list", {m, "list", l})));
  EXPECT_EQ("0", D(CallBuiltin("ds_map_find_value", {m, "list"})));
  // Returns the mark that was stored and leaves the same index behind as a plain number, which
  // decides what destroying the map takes with it.
  EXPECT_EQ("list:0", D(CallBuiltin("ds_map_set_post", {m, "list", l})));
  TestValue child = CallBuiltin("ds_map_create", {});
  // The answer 0 means the key was new, as with ds_map_replace; the map is stored and marked
  // nevertheless.
  EXPECT_EQ("0", D(CallBuiltin("ds_map_replace_map", {m, "child", child})));
  CallBuiltin("ds_map_destroy", {m});
  // The second argument is the type code, 1 for a map and 2 for a list. The marked child went with
  // its parent.
  EXPECT_EQ("0", D(CallBuiltin("ds_exists", {child, 1})));
  EXPECT_EQ("1", D(CallBuiltin("ds_exists", {l, 2})));  // set_post above stored it unmarked again
}

TEST_F(BuiltinsTest, MapKeyWalkVisitsEveryKeyOnce) {
  TestValue m = CallBuiltin("ds_map_create", {});
  for (int i = 0; i < 300; ++i) CallBuiltin("ds_map_add", {m, ("key" + std::to_string(i)).c_str(), i});
  // A real key among the 300 text keys shows that the walk covers mixed key kinds, giving 301 in
  // all.
  CallBuiltin("ds_map_add", {m, 1.5, "real key"});
  std::set<std::string> seen;
  int steps = 0;
  // Each step looks up the next key from the current one, so the walk ends at the undefined that
  // follows the last key.
  for (TestValue k = CallBuiltin("ds_map_find_first", {m}); !k.IsUndefined();
       k = CallBuiltin("ds_map_find_next", {m, k})) {
    seen.insert(D(k));
    ++steps;
  }
  // Steps count visits and the set counts different keys; both being 301 means that none was
  // repeated or skipped.
  EXPECT_EQ(301, steps);
  EXPECT_EQ(301u, seen.size());
  TestValue last = CallBuiltin("ds_map_find_last", {m});
  EXPECT_EQ("undefined", D(CallBuiltin("ds_map_find_next", {m, last})));
  TestValue first = CallBuiltin("ds_map_find_first", {m});
  EXPECT_EQ("undefined", D(CallBuiltin("ds_map_find_previous", {m, first})));
  // A key that is not in the map has no successor, which looks the same to a script as the end of
  // the walk.
  EXPECT_EQ("undefined", D(CallBuiltin("ds_map_find_next", {m, "absent"})));
}

TEST_F(BuiltinsTest, MapReadAndCopy) {
  TestValue m = CallBuiltin("ds_map_create", {});
  CallBuiltin("ds_map_add", {m, "gone", 1});
  // Reading replaces the contents instead of merging into them: "gone" is no longer there and the
  // size is 1.
  CallBuiltin("ds_map_read", {m, "0:3FF0000000000000,4000000000000000"});
  EXPECT_EQ("1", D(CallBuiltin("ds_map_size", {m})));
  EXPECT_EQ("2", D(CallBuiltin("ds_map_find_value", {m, 1})));
  TestValue copy = CallBuiltin("ds_map_create", {1});
  CallBuiltin("ds_map_copy", {copy, m});
  EXPECT_EQ("2", D(CallBuiltin("ds_map_find_value", {copy, 1})));
  CallBuiltin("ds_map_read", {m, "E7030000"});
  EXPECT_EQ("1", D(CallBuiltin("ds_map_size", {m})));  // a refused text leaves the map as it was
  CallBuiltin("ds_map_clear", {m});
  EXPECT_EQ("1", D(CallBuiltin("ds_map_empty", {m})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, GridCellsAndBounds) {
  TestValue g = CallBuiltin("ds_grid_create", {3, 2});
  EXPECT_EQ("3", D(CallBuiltin("ds_grid_width", {g})));
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_height", {g})));
  // Columns run from 0 to 2 in a grid 3 wide, so column 3 is the first one outside. Reading row 2
  // of a grid 2 high fails in the same way below.
  CallBuiltin("ds_grid_set", {g, 3, 0, "x"});
  ASSERT_EQ(1u, ScriptLines().size());
  EXPECT_EQ("Grid 0, index out of bounds writing [3,0] - size is [3,2]\n", ScriptLines()[0]);
  EXPECT_EQ("undefined", D(CallBuiltin("ds_grid_get", {g, 0, 2})));
  EXPECT_EQ(2u, ScriptLines().size());
  CallBuiltin("ds_grid_set", {g, 2, 1, "last"});
  EXPECT_EQ("\"last\"", D(CallBuiltin("ds_grid_get", {g, 2, 1})));
  EXPECT_EQ("\"last\"", D(CallBuiltin("ds_grid_set_post", {g, 2, 1, 4})));
  EXPECT_EQ("5", D(CallBuiltin("ds_grid_set_pre", {g, 2, 1, 5})));
  CallBuiltin("ds_grid_add", {g, 2, 1, 1});
  CallBuiltin("ds_grid_multiply", {g, 2, 1, 2});
  // The 5 stored by set_pre plus 1, then times 2.
  EXPECT_EQ("12", D(CallBuiltin("ds_grid_get", {g, 2, 1})));
  // Release mode keeps every access inside the grid.
  DS_Grid_SetReleaseMode(false);
  // Bounds are still checked with release mode off: this write and the read below each add a line,
  // and neither touches a cell.
  CallBuiltin("ds_grid_set", {g, 100, 100, 1});
  EXPECT_EQ("undefined", D(CallBuiltin("ds_grid_get", {g, -1, 0})));
  // No grid has this index, so this is reported as an error and not as an access out of bounds.
  CallBuiltin("ds_grid_set", {g.Real() + 1, 0, 0, 1});
  // The mode is a setting outside the fixture's grid, so it is put back before the checks.
  DS_Grid_SetReleaseMode(true);
  int boundsLines = 0;
  // A find limited to position 0 matches only lines that begin with this text; each match adds 1.
  for (const std::string& line : ScriptLines()) boundsLines += line.rfind("Grid 0, index out of bounds", 0) == 0;
  // Two lines from before the mode changed and two from after it.
  EXPECT_EQ(4, boundsLines);
  EXPECT_EQ(1u, Errors().size());
}

TEST_F(BuiltinsTest, GridRegionsStatisticsAndSearch) {
  TestValue g = CallBuiltin("ds_grid_create", {4, 4});
  // Corners may come in either order and are cut to the grid: x from 5 to -2 becomes 0 to 3 and y
  // from 5 to 1 becomes 1 to 3. That sets 4 x 3 = 12 cells to 1 and leaves row 0 at 0.
  CallBuiltin("ds_grid_set_region", {g, 5, 5, -2, 1, 1});
  EXPECT_EQ("12", D(CallBuiltin("ds_grid_get_sum", {g, 0, 0, 3, 3})));
  // A disk of radius 1 around (2,2) covers that cell and its four direct neighbours, raising those
  // five from 1 to 2.
  CallBuiltin("ds_grid_add_disk", {g, 2, 2, 1, 1});
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_get_disk_max", {g, 2, 2, 1})));
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_get_max", {g, 0, 0, 3, 3})));
  EXPECT_EQ("0", D(CallBuiltin("ds_grid_get_min", {g, 0, 0, 3, 3})));
  EXPECT_EQ("1", D(CallBuiltin("ds_grid_value_exists", {g, 0, 0, 3, 3, 2})));
  // Both (1,2) and (2,1) hold 2. The answer (1,2) shows that the search goes down a column before
  // moving to the next one.
  EXPECT_EQ("1", D(CallBuiltin("ds_grid_value_x", {g, 0, 0, 3, 3, 2})));
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_value_y", {g, 0, 0, 3, 3, 2})));
  // A radius of 0.5 reaches only cell (0,0), which holds 0, so there is no match and the position
  // is -1.
  EXPECT_EQ("-1", D(CallBuiltin("ds_grid_value_disk_x", {g, 0, 0, 0.5, 2})));
  EXPECT_EQ("0", D(CallBuiltin("ds_grid_value_disk_exists", {g, 0, 0, 0.5, 2})));
  TestValue h = CallBuiltin("ds_grid_create", {2, 2});
  // Copies columns 1 to 2 of rows 2 to 3. Cell (1,3) is outside the disk and holds 1, the other
  // three hold 2, so the sum is 7.
  CallBuiltin("ds_grid_set_grid_region", {h, g, 1, 2, 2, 3, 0, 0});
  EXPECT_EQ("7", D(CallBuiltin("ds_grid_get_sum", {h, 0, 0, 1, 1})));
  CallBuiltin("ds_grid_set_grid_region", {h, g.Real() + 5, 0, 0, 1, 1, 0, 0});
  EXPECT_EQ(1u, Errors().size());
  CallBuiltin("ds_grid_resize", {h, 3, 1});
  EXPECT_EQ("3", D(CallBuiltin("ds_grid_width", {h})));
  // A dimension of 0 is refused when resizing, and the grid stays 3 wide.
  CallBuiltin("ds_grid_resize", {h, 0, 1});
  ASSERT_EQ(2u, Errors().size());
  EXPECT_EQ("Error: Can not resize a grid with a dimension of <=0\n", Errors()[1]);
  EXPECT_EQ("3", D(CallBuiltin("ds_grid_width", {h})));
}

// Past 2^26 cells a grid is refused its size, once in the log each time: a new one is left
// 0 x 0, a resized one keeps its size and its cells; a resize that fits is not told.
TEST_F(BuiltinsTest, AGridTooLargeIsToldAndANewOneIsEmptyAndAResizedOneKeepsItsCells) {
  // This asks for 134,234,112 cells, about twice the limit of 67,108,864.
  TestValue big = CallBuiltin("ds_grid_create", {16384, 8193});
  EXPECT_EQ("0", D(CallBuiltin("ds_grid_width", {big})));
  EXPECT_EQ("0", D(CallBuiltin("ds_grid_height", {big})));
  ASSERT_EQ(1u, ScriptLines().size());
  EXPECT_EQ("ds_grid_create: a grid of 16384 x 8193 cells is too large; it is left 0 x 0\n", ScriptLines()[0]);
  // One row or one column too long; a grid asked 0 wide is empty as asked, and not told.
  CallBuiltin("ds_grid_create", {1, 67108865});
  // 67108865 is 2^26 + 1, a single cell past the limit, tried here as a width and above as a
  // height.
  CallBuiltin("ds_grid_create", {67108865, 1});
  CallBuiltin("ds_grid_create", {0, 5});
  ASSERT_EQ(3u, ScriptLines().size());
  EXPECT_EQ("ds_grid_create: a grid of 1 x 67108865 cells is too large; it is left 0 x 0\n", ScriptLines()[1]);
  EXPECT_EQ("ds_grid_create: a grid of 67108865 x 1 cells is too large; it is left 0 x 0\n", ScriptLines()[2]);
  // Emptied so that the count below covers only the resize.
  ScriptLines().clear();
  TestValue g = CallBuiltin("ds_grid_create", {2, 2});
  CallBuiltin("ds_grid_set", {g, 1, 1, 5});
  CallBuiltin("ds_grid_resize", {g, 8193, 16384});
  ASSERT_EQ(1u, ScriptLines().size());
  EXPECT_EQ("ds_grid_resize: a grid of 8193 x 16384 cells is too large; it keeps its size\n", ScriptLines()[0]);
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_width", {g})));
  EXPECT_EQ("2", D(CallBuiltin("ds_grid_height", {g})));
  EXPECT_EQ("5", D(CallBuiltin("ds_grid_get", {g, 1, 1})));
  // Growing by a column keeps cell (1,1) at its coordinates, not merely at its place in storage.
  CallBuiltin("ds_grid_resize", {g, 3, 2});
  EXPECT_EQ(1u, ScriptLines().size());
  EXPECT_EQ("3", D(CallBuiltin("ds_grid_width", {g})));
  EXPECT_EQ("5", D(CallBuiltin("ds_grid_get", {g, 1, 1})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, GridTextSortAndShuffle) {
  TestValue g = CallBuiltin("ds_grid_create", {1, 3});
  CallBuiltin("ds_grid_set", {g, 0, 0, 1});
  CallBuiltin("ds_grid_set", {g, 0, 1, 3});
  CallBuiltin("ds_grid_set", {g, 0, 2, 2});
  // A last argument of 0 sorts descending by column 0, so 1, 3, 2 becomes 3, 2, 1.
  CallBuiltin("ds_grid_sort", {g, 0, 0});
  EXPECT_EQ("3", D(CallBuiltin("ds_grid_get", {g, 0, 0})));
  EXPECT_EQ("1", D(CallBuiltin("ds_grid_get", {g, 0, 2})));
  TestValue text = CallBuiltin("ds_grid_write", {g});
  // Made larger than the written grid on purpose: reading takes over the size in the text, so the
  // width drops from 5 to 1.
  TestValue other = CallBuiltin("ds_grid_create", {5, 5});
  CallBuiltin("ds_grid_read", {other, text});
  EXPECT_EQ("1", D(CallBuiltin("ds_grid_width", {other})));
  CallBuiltin("ds_grid_shuffle", {other});
  // The order after a shuffle is not predictable, but 1 + 2 + 3 = 6 holds for each order as long
  // as no cell is lost or doubled.
  EXPECT_EQ("6", D(CallBuiltin("ds_grid_get_sum", {other, 0, 0, 0, 2})));
  CallBuiltin("ds_grid_clear", {other, "c"});
  EXPECT_EQ("\"c\"", D(CallBuiltin("ds_grid_get", {other, 0, 1})));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinsTest, CopyBuiltinsOfEveryKind) {
  for (const char* kind : {"stack", "queue", "list", "priority", "map", "grid"}) {
    std::string k = kind;
    TestValue a =
        k == "grid" ? CallBuiltin("ds_grid_create", {1, 1}) : CallBuiltin(("ds_" + k + "_create").c_str(), {});
    // The target grid differs in size from its source, so the copy has to cope with a change of
    // dimensions.
    TestValue b =
        k == "grid" ? CallBuiltin("ds_grid_create", {2, 2}) : CallBuiltin(("ds_" + k + "_create").c_str(), {});
    CallBuiltin(("ds_" + k + "_copy").c_str(), {b, a});
    // Index 9 names no structure of this kind, so copying from it gives the one error. The
    // destroys that follow must not add another, which shows that the target is still a valid
    // structure.
    CallBuiltin(("ds_" + k + "_copy").c_str(), {b, 9});
    EXPECT_EQ(1u, Errors().size()) << kind;
    CallBuiltin(("ds_" + k + "_destroy").c_str(), {a});
    CallBuiltin(("ds_" + k + "_destroy").c_str(), {b});
    EXPECT_EQ(1u, Errors().size()) << kind;
    // Each kind starts from empty tables and a fresh capture.
    TearDown();
    // Each round ends with SetUp, so the TearDown that the test framework runs after the last
    // round finds a fixture to take down.
    SetUp();
  }
}

}  // namespace

namespace {

// Gives 0 when the index names no map, so a generation needed after a destroy has to be taken
// before it.
uint64_t GenerationOf(const TestValue& map) {
  const CDS_KeyMap* m = DS_Map_Get(static_cast<int32_t>(map.Real()));
  return m ? m->Generation() : 0;
}

// A map's generation moves with every builtin that may change what the map holds, even where the
// call leaves the entries as they were (an add of a present key), and stays with those that only
// read; a map made at a reused index never shows the number its slot's last map had.
TEST_F(BuiltinsTest, MapGenerationMovesWithEveryChange) {
  TestValue other = CallBuiltin("ds_map_create", {});
  CallBuiltin("ds_map_add", {other, "o", 1});
  const TestValue text = CallBuiltin("ds_map_write", {other});
  TestValue list = CallBuiltin("ds_list_create", {});
  TestValue inner = CallBuiltin("ds_map_create", {});
  struct Case {
    const char* builtin;
    std::vector<TestValue> args;  // after the map
  };
  // The calls run in this order on one map, each on what the previous ones left: "k" is present
  // from the start, "n" is made by set_pre and then overwritten, and "new" is absent when
  // replaced. Moving a row can change which case it covers.
  const std::vector<Case> changes = {
      {"ds_map_add", {"k", 2}},        {"ds_map_add", {"k", 3}},           {"ds_map_set", {"k", 4}},
      {"ds_map_set_pre", {"n", 5}},    {"ds_map_set_post", {"n", 6}},      {"ds_map_replace", {"k", 7}},
      {"ds_map_replace", {"new", 7}},  {"ds_map_add_list", {"l", list}},   {"ds_map_replace_list", {"l", list}},
      {"ds_map_add_map", {"m", inner}}, {"ds_map_replace_map", {"m", inner}}, {"ds_map_delete", {"k"}},
      {"ds_map_delete", {"absent"}},   {"ds_map_copy", {other}},           {"ds_map_read", {text}},
      {"ds_map_clear", {}},
  };
  TestValue m = CallBuiltin("ds_map_create", {});
  CallBuiltin("ds_map_add", {m, "k", 1});
  for (const Case& c : changes) {
    SCOPED_TRACE(c.builtin);
    const uint64_t before = GenerationOf(m);
    std::vector<TestValue> args = {m};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CallBuiltin(c.builtin, args);
    EXPECT_NE(before, GenerationOf(m));
  }
  // The last change cleared the map, so "k" is added again to give the reads something to find.
  CallBuiltin("ds_map_add", {m, "k", 1});
  const std::vector<Case> reads = {{"ds_map_find_value", {"k"}}, {"ds_map_exists", {"k"}}, {"ds_map_size", {}},
                                   {"ds_map_empty", {}},          {"ds_map_find_first", {}}, {"ds_map_find_next", {"k"}},
                                   {"ds_map_find_last", {}},      {"ds_map_write", {}}};
  for (const Case& c : reads) {
    SCOPED_TRACE(c.builtin);
    const uint64_t before = GenerationOf(m);
    std::vector<TestValue> args = {m};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CallBuiltin(c.builtin, args);
    // Compared after each call on its own, so a failure names the builtin that moved the number.
    EXPECT_EQ(before, GenerationOf(m));
  }
  const int32_t index = static_cast<int32_t>(m.Real());
  // Taken while the map still exists; after the destroy GenerationOf would answer 0 and the
  // comparison below would prove nothing.
  const uint64_t last = GenerationOf(m);
  CallBuiltin("ds_map_destroy", {m});
  EXPECT_EQ(nullptr, DS_Map_Get(index));
  TestValue again = CallBuiltin("ds_map_create", {});
  // The test is only about a reused index, so it stops here if the new map got a different one.
  ASSERT_EQ(index, static_cast<int32_t>(again.Real()));
  EXPECT_NE(last, GenerationOf(again));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace

namespace {

// Every kind's reader, given a text whose count (or capacity, or cells) is more than its records:
// one line says why and that nothing was read, and the structure keeps what it held.
TEST_F(BuiltinsTest, EachKindReadsNothingFromATextCountingMoreThanItHolds) {
  const struct {
    const char* kind;
    const char* text;  // the kind's header, then the counts; no records follow
    const char* why;
  } cases[] = {
      {"stack", "66000000E8030000", "the count is larger than the text holds"},
      {"queue", "CA0000001000000000000000E8030000", "the capacity is larger than the text holds"},
      {"list", "2E010000E8030000", "the count is larger than the text holds"},
      {"map", "92010000E8030000", "the count is larger than the text holds"},
      {"priority", "F6010000E8030000", "the count is larger than the text holds"},
      {"grid", "5A020000E803000002000000", "the grid has more cells than the text holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string kind = c.kind;
    const std::string prefix = "ds_" + kind + "_";
    // The grid is 3 x 1 so that its own size differs from the dimensions in the refused text; the
    // other kinds start empty and get one entry below.
    const TestValue ds = kind == "grid" ? CallBuiltin("ds_grid_create", {3, 1}) : CallBuiltin((prefix + "create").c_str(), {});
    if (kind == "stack") CallBuiltin("ds_stack_push", {ds, 5});
    if (kind == "queue") CallBuiltin("ds_queue_enqueue", {ds, 5});
    if (kind == "list") CallBuiltin("ds_list_add", {ds, 5});
    if (kind == "map") CallBuiltin("ds_map_add", {ds, "k", 5});
    if (kind == "priority") CallBuiltin("ds_priority_add", {ds, 5, 1});
    // The log keeps growing from kind to kind, so each round compares with the number of lines
    // before its own read.
    const size_t before = ScriptLines().size();
    CallBuiltin((prefix + "read").c_str(), {ds, c.text});
    ASSERT_EQ(before + 1, ScriptLines().size());
    EXPECT_EQ(prefix + "read: the text is not a whole data structure (" + c.why + "); nothing was read\n",
              ScriptLines().back());
    // Grids have no size builtin among those used here, so width and height stand in for the
    // single entry the other kinds must still hold.
    if (kind == "grid") {
      EXPECT_EQ("3", D(CallBuiltin("ds_grid_width", {ds})));
      EXPECT_EQ("1", D(CallBuiltin("ds_grid_height", {ds})));
    } else {
      EXPECT_EQ("1", D(CallBuiltin((prefix + "size").c_str(), {ds})));
    }
  }
  EXPECT_TRUE(Errors().empty());
}

}  // namespace

namespace {

// ds_exists looks only in the table its type code names: a structure of each kind at index 0
// exists for its own code alone, and codes outside the six kinds name nothing.
TEST_F(BuiltinsTest, EachKindExistsUnderItsOwnTypeCodeAlone) {
  const struct {
    const char* create;
    int code;
  } kinds[] = {{"ds_map_create", 1},   {"ds_list_create", 2}, {"ds_stack_create", 3},
               {"ds_queue_create", 4}, {"ds_grid_create", 5}, {"ds_priority_create", 6}};
  for (const auto& made : kinds) {
    // Clears the tables so that the next structure gets index 0 in its own table and no structure
    // of an earlier kind is left to answer for another code.
    DS_FreeAll();
    const TestValue index = std::string(made.create) == "ds_grid_create" ? CallBuiltin(made.create, {2, 2})
                                                                          : CallBuiltin(made.create, {});
    ASSERT_EQ("0", D(index)) << made.create;
    // Goes one past the codes 1 to 6 above and two below them, so -1, 0 and 7 must answer 0
    // whichever kind exists.
    for (int code = -1; code <= 7; ++code)
      EXPECT_EQ(code == made.code ? "1" : "0", D(CallBuiltin("ds_exists", {0, code}))) << made.create << " " << code;
  }
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
