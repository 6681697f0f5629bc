/*
 * Checks how variable names become ids and how variable lists keep values under ids, names or
 * other values. A name that is not built in gets the next id from 100000 up when it is first
 * added, while newer data fills separate tables per scope, sized beforehand and set by index. List
 * nodes are made first and then linked, and a removed node is handed out again. The name tables
 * and the bytecode version are shared state, so the fixture resets them on both sides of a test;
 * the list tests work on lists of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <cstdint>

#include "core/memory_manager.h"
#include "main/builtin_variables.h"
#include "object/lm_object_base.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace {

// Starts each test with the built-in variables registered, no user names and bytecode version 0,
// so that the first new name is 100000.
class VariableNames : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    Code_Variable_Free();
    Code_Variable_SetBytecodeVersion(0);
  }
  void TearDown() override {
    Code_Variable_Free();
    // Some tests switch to version 15, which must not carry over into the next one.
    Code_Variable_SetBytecodeVersion(0);
    Variable_BuiltIn_Clear();
  }
};

TEST_F(VariableNames, BuiltInNamesKeepTheirIdsAndNewNamesAreNumberedInOrder) {
  // A built-in name keeps its small id and uses up no user number: the next new name is 100000,
  // not 100001.
  EXPECT_EQ(Code_Variable_FindOrAddName("x"), 0);
  EXPECT_EQ(Code_Variable_FindOrAddName("ShipSpeed"), 100000);
  EXPECT_EQ(Code_Variable_FindOrAddName("Cargo"), 100001);
  EXPECT_EQ(Code_Variable_FindOrAddName("ShipSpeed"), 100000);
  EXPECT_EQ(Code_Variable_FindName("Cargo"), 100001);
  // The search minds case and adds nothing when it fails, which is why 100002 is still unknown
  // below.
  EXPECT_EQ(Code_Variable_FindName("cargo"), -1);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE, 100001), "Cargo");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE, 1), "y");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE, 100002), "<unknown variable>");
}

// Each name keeps the position it was first given however many follow it, and a freed list numbers
// from the start again.
TEST_F(VariableNames, EachNameKeepsItsFirstPositionAndAFreedListStartsAgain) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("Name" + std::to_string(i));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(Code_Variable_AddName(names[i].c_str()), 100000 + static_cast<int32_t>(i)) << names[i];
  // Asks in reverse, so no answer can come from simply counting calls. The test i-- > 0 compares
  // before it decrements, so the unsigned index runs from 299 to 0 without wrapping inside the
  // body.
  for (size_t i = names.size(); i-- > 0;) {
    EXPECT_EQ(Code_Variable_AddName(names[i].c_str()), 100000 + static_cast<int32_t>(i)) << names[i];
    EXPECT_EQ(Code_Variable_FindName(names[i].c_str()), 100000 + static_cast<int32_t>(i)) << names[i];
  }
  // 600 calls to add have left 300 names, as a repeated name takes no new place.
  EXPECT_EQ(Code_Variable_NameCount(), 300);
  Code_Variable_Free();
  EXPECT_EQ(Code_Variable_FindName("Name7"), -1);
  // Name7 was 100007 before the list was freed and now comes first.
  EXPECT_EQ(Code_Variable_AddName("Name7"), 100000);
  // Name0 used to hold 100000, the id Name7 has now; the old name must not lead to it.
  EXPECT_EQ(Code_Variable_FindName("Name0"), -1);
}

TEST_F(VariableNames, PerScopeTablesOfNewerData) {
  Code_Variable_SetBytecodeVersion(15);
  // Global places come first, then instance places: global indexes run 0 to 2 and instance indexes
  // 0 to 1.
  Code_Variable_AllocNameTables(3, 2);
  // The answer is the id, 100000 plus the index. Each scope numbers on its own, so the same id can
  // mean a global and an instance variable.
  EXPECT_EQ(Code_Variable_SetName("Score", VARIABLE_SCOPE_GLOBAL, 2), 100002);
  EXPECT_EQ(Code_Variable_SetName("hp", VARIABLE_SCOPE_INSTANCE, 1), 100001);
  // A built-in name answers with its built-in id, without the 100000 base.
  EXPECT_EQ(Code_Variable_SetName("x", VARIABLE_SCOPE_BUILTIN, 0), 0);
  // The per-scope searches give the bare index, 2, where SetName gave the id 100002.
  EXPECT_EQ(Code_Variable_FindGlobalName("Score"), 2);
  EXPECT_EQ(Code_Variable_FindInstanceName("hp"), 1);
  EXPECT_EQ(Code_Variable_FindInstanceName("Score"), -1);
  EXPECT_EQ(Code_Variable_FindNameForObject(true, "Score"), 2);
  EXPECT_STREQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_GLOBAL, 100002), "Score");
  // Scope -11 and the figure 100005 both read the instance table, while -3 below finds no name.
  EXPECT_STREQ(Code_Variable_GetUserName(nullptr, -11, 100001), "hp");
  EXPECT_STREQ(Code_Variable_GetUserName(nullptr, 100005, 100001), "hp");
  // Index 3 is one past the three global places and gets the placeholder text, not a null pointer.
  EXPECT_STREQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_GLOBAL, 100003), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetUserName(nullptr, -3, 100001), "<unknown variable>");
}

// Tables made again (newer data loaded a second time) give back the names they held: the
// 64-byte pool holds as many blocks after as before the names were set.
TEST_F(VariableNames, PerScopeTablesMadeAgainGiveBackTheirNames) {
  Code_Variable_SetBytecodeVersion(15);
  Code_Variable_AllocNameTables(3, 2);
  int64_t before = 0, after = 0, freeBlocks = 0;
  MemoryManager_PoolCounts(3, &before, &freeBlocks);
  const std::string longName(40, 'g');  // a 41-byte copy: a block of the 64-byte pool
  // The added digit makes these copies 42 bytes with the terminator, still in the same pool.
  for (int32_t i = 0; i < 3; ++i) Code_Variable_SetName((longName + char('0' + i)).c_str(), VARIABLE_SCOPE_GLOBAL, i);
  Code_Variable_SetName(longName.c_str(), VARIABLE_SCOPE_INSTANCE, 1);
  MemoryManager_PoolCounts(3, &after, &freeBlocks);
  // Three global names and one instance name.
  EXPECT_EQ(after, before + 4);
  Code_Variable_AllocNameTables(3, 2);
  MemoryManager_PoolCounts(3, &after, &freeBlocks);
  EXPECT_EQ(after, before);
  // The new tables start with empty places, so no pointer to a released name is left in them.
  EXPECT_EQ(Code_Variable_GlobalNameAt(0), nullptr);
  EXPECT_EQ(Code_Variable_InstanceNameAt(1), nullptr);
}

TEST_F(VariableNames, LocalNameRecordsAndDamagedOnes) {
  Code_Variable_SetBytecodeVersion(15);
  // Game data: offset 8 "Script1", offset 16 "i", offset 18 "j".
  std::vector<uint8_t> base(24, 0);
  std::memcpy(&base[8], "Script1", 8);
  std::memcpy(&base[16], "i", 2);
  std::memcpy(&base[18], "j", 2);
  // One script with two locals, its name at offset 8, then a pair of index and name offset for
  // each local: (0, 16) is "i" and (1, 18) is "j".
  uint32_t words[] = {1, 2, 8, 0, 16, 1, 18};
  std::vector<uint8_t> records(sizeof words);
  std::memcpy(records.data(), words, sizeof words);
  ASSERT_TRUE(Code_Variable_LoadLocalNames(records.data(), records.size(), base.data(), base.size()));
  EXPECT_STREQ(Code_Variable_GetUserName("Script1", VARIABLE_SCOPE_LOCAL, 100001), "j");
  EXPECT_STREQ(Code_Variable_GetUserName("Script2", VARIABLE_SCOPE_LOCAL, 100001), "<unknown variable>");
  // A count larger than the bytes hold is refused before anything is allocated for it.
  uint32_t huge[] = {0x40000000, 1};
  // 0x40000000 entries of 4 bytes come to exactly 2^32, which is 0 in 32-bit arithmetic, so a size
  // check must not multiply in 32 bits.
  EXPECT_FALSE(Code_Variable_LoadLocalNames(reinterpret_cast<uint8_t*>(huge), sizeof huge, base.data(), base.size()));
  // A local count that runs past the records ends the load.
  uint32_t truncated[] = {1, 5, 8, 0, 16};
  // Five locals would need ten words after the script's name offset; only two are there.
  EXPECT_FALSE(
      Code_Variable_LoadLocalNames(reinterpret_cast<uint8_t*>(truncated), sizeof truncated, base.data(), base.size()));
}

TEST(MathFmodFloat, ComputesInDoublePrecision) {
  EXPECT_FLOAT_EQ(Math_FmodFloat(7.5f, 2.0f), 1.5f);
  // The remainder takes the sign of the first argument: -7.5 is -3 * 2 - 1.5.
  EXPECT_FLOAT_EQ(Math_FmodFloat(-7.5f, 2.0f), -1.5f);
}

TEST(VariableList, IdsNamesAndValuesEachFindTheirOwnNode) {
  CVariableList list;
  // Id 5 and a name whose CRC lands in bucket 5 may share a chain; each lookup finds its own.
  CVariableList_Node* byId = list.Link(CVariableList_NewIdNode(5));
  CVariableList_Node* byName = list.Link(CVariableList_NewNameNode("Cargo"));
  ScriptValue key;
  ScriptValue_InitReal(&key, 2.5);
  CVariableList_Node* byValue = CVariableList_NewNodeForKey(&key);
  list.Link(byValue);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.FindById(5), byId);
  EXPECT_TRUE(list.ContainsId(5));
  EXPECT_FALSE(list.ContainsId(6));
  EXPECT_EQ(list.FindByName("Cargo"), byName);
  EXPECT_EQ(list.FindByName("cargo"), nullptr);
  EXPECT_EQ(list.FindByValue(&key), byValue);
}

TEST(VariableList, ReadsWritesAndMissingIds) {
  CVariableList list;
  ScriptValue v, out;
  ScriptValue_InitReal(&v, 4.0);
  ScriptValue_InitUndefined(&out);
  list.SetById(100007, INT32_MIN, &v);
  EXPECT_TRUE(list.GetById(100007, INT32_MIN, &out));
  EXPECT_EQ(out.real, 4.0);
  // By default a missing id answers true and reads as real 0, so a caller cannot tell it from a
  // variable set to 0.
  EXPECT_TRUE(list.GetById(100008, INT32_MIN, &out));
  EXPECT_EQ(out.Kind(), KIND_REAL);
  EXPECT_EQ(out.real, 0.0);
  g_ReportMissingVariables = true;
  EXPECT_FALSE(list.GetById(100008, INT32_MIN, &out));
  // With reporting on, the same read fails and leaves this marker figure in the result.
  EXPECT_EQ(out.real, 12345678.9);
  // The switch is global and would change what missing ids read as in later tests.
  g_ReportMissingVariables = false;
}

TEST(VariableList, RemovedNodesAreReusedAndCopiesKeepEveryNode) {
  CVariableList list;
  CVariableList_Node* a = list.Link(CVariableList_NewIdNode(1));
  list.Link(CVariableList_NewIdNode(65));  // same bucket as 1
  // Both nodes share a bucket, so taking one out must keep the other reachable; the lookup of 65
  // in the copy relies on that.
  list.Remove(a);
  EXPECT_EQ(list.count, 1);
  CVariableList_Node* b = list.Link(CVariableList_NewIdNode(2));
  // A pointer kept after Remove can therefore come to stand for another variable.
  EXPECT_EQ(b, a);  // the freed node came back
  EXPECT_EQ(list.count, 2);
  CVariableList copy;
  copy.CopyFrom(&list);
  EXPECT_EQ(copy.count, 2);
  EXPECT_NE(copy.FindById(65), nullptr);
  // The copy has nodes of its own, so clearing it does not touch the list it came from.
  EXPECT_NE(copy.FindById(2), list.FindById(2));
  int visited = 0;
  CVariableList_Iterator it;
  for (it.Start(&copy); it.node; it.Next()) ++visited;
  EXPECT_EQ(visited, 2);
  copy.Clear();
  EXPECT_EQ(copy.count, 0);
  EXPECT_EQ(copy.FindById(2), nullptr);
}


// A node re-keyed in place leaves whatever list or free chain it was on: both links go, and key
// and value become copies of their own with the key's hash.
TEST(VariableList, ANodeSetAfreshDropsBothLinksAndCopiesKeyAndValue) {
  CVariableList list;
  CVariableList_Node* other = list.Link(CVariableList_NewIdNode(3));
  CVariableList_Node* node = CVariableList_NewIdNode(9);
  // Both links are given stale values by hand, so that finding them null later proves Set cleared
  // them.
  node->chain = other;
  node->freeLink = other;
  ScriptValue key, value;
  ScriptValue_InitUndefined(&key);
  ScriptValue_InitUndefined(&value);
  ScriptValue_SetString(&key, "Hold");
  ScriptValue_SetString(&value, "cargo");
  EXPECT_EQ(node->Set(&key, &value), node);
  EXPECT_EQ(node->chain, nullptr);
  EXPECT_EQ(node->freeLink, nullptr);
  EXPECT_STREQ(ScriptValue_GetText(&node->key), "Hold");
  EXPECT_STREQ(ScriptValue_GetText(&node->value), "cargo");
  EXPECT_EQ(node->hash, ScriptValue_Hash(&key));
  ScriptValue_SetString(&key, "changed");
  EXPECT_STREQ(ScriptValue_GetText(&node->key), "Hold");  // its own copy
  ScriptValue_Release(&key);
  ScriptValue_Release(&value);
  // Linked only after the checks, so that the null links seen above are the work of Set alone.
  list.Link(node);
  EXPECT_EQ(list.count, 2);
}

}  // namespace
