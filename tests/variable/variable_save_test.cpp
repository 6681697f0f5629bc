/*
 * Checks that variables survive being saved to a memory buffer and loaded again, and that files
 * which do not fit the game are refused. Globals go out as a count and their values, followed by a
 * flag count and the flags; variable lists go out by name, so a game that numbers its names
 * differently can still load them. Each test fills a buffer, rewinds it with Seek and loads from
 * it. The global object, the flag table and the name tables belong to the whole process, so the
 * tests set them up and release them in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <cstring>
#include <cstddef>

#include "core/console.h"
#include "object/global_object.h"
#include "object/lm_object_base.h"
#include "support/memory_buffer.h"
#include "support/run_error_capture.h"
#include "variable/builtin_variable_table.h"
#include "io/variable_save.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace {

// Copies the four bytes out, since the offset need not be aligned for an int32_t. Nothing checks
// the range: offset + 4 must lie within the bytes.
int32_t ReadS32At(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

TEST(GlobalsInSavedGames, RoundTripOfValuesAndFlags) {
  // Slot 1 is never set, so the trip also carries a global without a value.
  GlobalObject_Create(3);
  ScriptValue_SetReal(g_pGlobal->GetSlot(0), 2.5);
  ScriptValue_SetString(g_pGlobal->GetSlot(2), "kept");
  Variable_InitFlags();
  Variable_SetFlag(100001, 1);
  MemoryBuffer buffer;
  Variable_SaveGlobals(&buffer);
  EXPECT_EQ(ReadS32At(buffer.Bytes(), 0), 3);
  // Changes the state after saving, so the checks below can pass only if the load restores the
  // number and the flag table.
  ScriptValue_SetReal(g_pGlobal->GetSlot(0), 0.0);
  Variable_ResizeFlags(0);
  buffer.Seek(0, 0);
  ASSERT_TRUE(Variable_LoadGlobals(&buffer));
  EXPECT_EQ(g_pGlobal->GetSlot(0)->real, 2.5);
  EXPECT_STREQ(ScriptValue_GetText(g_pGlobal->GetSlot(2)), "kept");
  // The table was cut to 0 entries, so its size comes from the file.
  EXPECT_EQ(Variable_FlagCount(), 10000);
  EXPECT_EQ(Variable_GetFlags(100001), 1);
  EXPECT_EQ(Variable_GetFlags(100002), 0);
  Variable_ResizeFlags(0);
  GlobalObject_Free();
  ObjectPool_Purge();
}

TEST(GlobalsInSavedGames, ADifferentGlobalCountIsRefused) {
  GlobalObject_Create(2);
  MemoryBuffer buffer;
  ScriptValue v;
  ScriptValue_InitReal(&v, 5);
  // The file says 5 globals and the game has 2. Nothing follows the count, so the refusal rests on
  // this figure alone.
  buffer.Write(BufferDataType::S32, &v);
  buffer.Seek(0, 0);
  // Has to exist before the load, as it records the message compared below.
  RunErrorCapture errors;
  EXPECT_FALSE(Variable_LoadGlobals(&buffer));
  EXPECT_EQ(errors.Last(), "Save game format has changed");
  GlobalObject_Free();
  ObjectPool_Purge();
}

TEST(GlobalsInSavedGames, AFlagTableLongerThanTheFileIsRefused) {
  GlobalObject_Create(0);
  MemoryBuffer buffer;
  ScriptValue v;
  ScriptValue_InitReal(&v, 0);
  buffer.Write(BufferDataType::S32, &v);  // no globals
  // Still fits a signed 32-bit number (the limit is 2147483647), so it is read as a huge count and
  // not as a negative one.
  ScriptValue_InitReal(&v, 2000000000);
  buffer.Write(BufferDataType::S32, &v);  // a flag count the file cannot hold
  buffer.Seek(0, 0);
  // Gives the table a known size, so that a resize made before the refusal would show.
  Variable_InitFlags();
  EXPECT_FALSE(Variable_LoadGlobals(&buffer));
  EXPECT_EQ(Variable_FlagCount(), 10000);  // left as it was
  Variable_ResizeFlags(0);
  GlobalObject_Free();
  ObjectPool_Purge();
}

// A player's file may hold any figure in a flag's place; whatever is not 0 loads as the one
// "declared" mark the interpreter compares against, never as the raw figure.
TEST(GlobalsInSavedGames, AnyNonZeroFlagInTheFileLoadsAsTheDeclaredMark) {
  GlobalObject_Create(0);
  // Covers 0, the mark itself, larger figures and a negative one; only the first may load as 0.
  const int32_t written[] = {0, 1, 7, -1, 2};
  MemoryBuffer buffer;
  ScriptValue v;
  ScriptValue_InitReal(&v, 0);
  buffer.Write(BufferDataType::S32, &v);  // no globals
  ScriptValue_InitReal(&v, 5);
  buffer.Write(BufferDataType::S32, &v);
  for (int32_t flag : written) {
    ScriptValue_InitReal(&v, flag);
    buffer.Write(BufferDataType::S32, &v);
  }
  buffer.Seek(0, 0);
  ASSERT_TRUE(Variable_LoadGlobals(&buffer));
  ASSERT_EQ(Variable_FlagCount(), 5);
  // Flags are numbered from the user base in file order: the fourth, written as -1, is read at
  // base + 3 and gives 1.
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(Variable_GetFlags(VARIABLE_ID_USER_BASE + i), written[i] != 0 ? 1 : 0) << "flag " << written[i];
  // The mark is the same when set from the program, whatever non-zero figure it is given.
  Variable_SetFlag(VARIABLE_ID_USER_BASE + 1, 2);
  EXPECT_EQ(Variable_GetFlags(VARIABLE_ID_USER_BASE + 1), 1);
  Variable_SetFlag(VARIABLE_ID_USER_BASE + 1, 0);
  EXPECT_EQ(Variable_GetFlags(VARIABLE_ID_USER_BASE + 1), 0);
  Variable_ResizeFlags(0);
  GlobalObject_Free();
  ObjectPool_Purge();
}

// At file level because the capture hook below is a lambda without captures and cannot reach a
// test's local variables.
std::vector<std::string> g_Log;

TEST(VariableListInSavedGames, UnknownNamesAreLoggedAndSkipped) {
  Variable_BuiltIn_Clear();
  Code_Variable_Free();
  int32_t hull = Code_Variable_AddName("Hull");
  int32_t crew = Code_Variable_AddName("Crew");
  int32_t lost = Code_Variable_AddName("Lost");
  CVariableList list;
  ScriptValue v;
  ScriptValue_InitReal(&v, 1.0);
  list.SetById(hull, INT32_MIN, &v);
  ScriptValue_InitReal(&v, 2.0);
  list.SetById(crew, INT32_MIN, &v);
  ScriptValue_InitReal(&v, 3.0);
  list.SetById(lost, INT32_MIN, &v);
  MemoryBuffer buffer;
  VariableList_Save(&list, &buffer);
  EXPECT_EQ(ReadS32At(buffer.Bytes(), 0), 3);
  // A game that no longer knows "Lost".
  Code_Variable_Free();
  // Added in the opposite order on purpose: Hull was 100000 and is now 100001, Crew the reverse.
  // Loading by stored id would swap their values.
  Code_Variable_AddName("Crew");
  Code_Variable_AddName("Hull");
  g_Log.clear();
  Console_SetCaptureHook([](bool main, const char* line) {
    if (main) g_Log.push_back(line);
  });
  buffer.Seek(0, 0);
  CVariableList loaded;
  // An unknown name does not fail the load; its value is read past and dropped.
  EXPECT_TRUE(VariableList_Load(&loaded, &buffer));
  Console_SetCaptureHook(nullptr);
  // The whole vector is compared, so a second warning or a missing newline would fail here.
  EXPECT_EQ(g_Log, std::vector<std::string>{"WARNING: Load game failed to find variable \"Lost\"\n"});
  EXPECT_EQ(loaded.count, 2);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ASSERT_TRUE(loaded.GetById(Code_Variable_FindName("Hull"), INT32_MIN, &out));
  EXPECT_EQ(out.real, 1.0);
  ASSERT_TRUE(loaded.GetById(Code_Variable_FindName("Crew"), INT32_MIN, &out));
  EXPECT_EQ(out.real, 2.0);
  Code_Variable_Free();
}

// Whichever place the unknown name has among those the save wrote, its value is passed over and
// every other name loads its own: each written name left out of the loading game in turn.
TEST(VariableListInSavedGames, AnUnknownNameAnywhereInTheSaveLeavesTheOthersTheirValues) {
  const std::vector<std::string> names = {"Hull", "Crew", "Lost"};
  for (const std::string& left : names) {
    SCOPED_TRACE(left);
    Variable_BuiltIn_Clear();
    Code_Variable_Free();
    CVariableList list;
    for (size_t i = 0; i < names.size(); ++i) {
      ScriptValue v;
      // The values 1, 2 and 3 are distinct and not 0. A missing variable also reads as a real 0
      // with a true answer, so a lost value would otherwise go unnoticed.
      ScriptValue_InitReal(&v, double(i + 1));
      list.SetById(Code_Variable_AddName(names[i].c_str()), INT32_MIN, &v);
    }
    MemoryBuffer buffer;
    VariableList_Save(&list, &buffer);
    Code_Variable_Free();
    // Leaving a name out moves the ids after it: without Hull, Crew goes from 100001 to 100000.
    for (const std::string& name : names)
      if (name != left) Code_Variable_AddName(name.c_str());
    // Swallows the expected warning, whose text the test above already checks.
    Console_SetCaptureHook([](bool, const char*) {});
    buffer.Seek(0, 0);
    CVariableList loaded;
    EXPECT_TRUE(VariableList_Load(&loaded, &buffer));
    Console_SetCaptureHook(nullptr);
    EXPECT_EQ(loaded.count, 2);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == left) continue;
      ScriptValue out;
      ScriptValue_InitUndefined(&out);
      ASSERT_TRUE(loaded.GetById(Code_Variable_FindName(names[i].c_str()), INT32_MIN, &out)) << names[i];
      EXPECT_EQ(out.Kind(), KIND_REAL) << names[i];
      EXPECT_EQ(out.real, double(i + 1)) << names[i];
      ScriptValue_Release(&out);
    }
    Code_Variable_Free();
  }
}

}  // namespace
