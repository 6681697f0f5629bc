// The header pass registers the builtins once per process: a second container loaded by the
// same host keeps the table as it is instead of appending every builtin again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "variable/variable_names.h"

namespace {

TEST(HeaderPass, RegistersTheBuiltinsOnlyIntoAnEmptyTable) {
  BuiltinTable_Free();
  std::vector<uint8_t> bytes = container::WriteContainer(testdata::MinimalGame()).bytes;
  ASSERT_TRUE(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size())));
  const int registered = BuiltinTable_Count();
  ASSERT_GT(registered, 500);
  const int index = BuiltinTable_Find("file_bin_open");
  ASSERT_GE(index, 0);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(registered, BuiltinTable_Count());
    EXPECT_EQ(index, BuiltinTable_Find("file_bin_open"));
  }
  GameData_ClearTables();
  BuiltinTable_Free();
}

// A strings chunk whose list of entries says more than the chunk holds stops the header pass with
// a failure: the game is not started on the rest.
TEST(HeaderPass, AListLongerThanItsChunkFailsThePass) {
  for (const char* tag : {"STRG"}) {
    SCOPED_TRACE(tag);
    std::vector<uint8_t> bytes = container::WriteContainer(testdata::MinimalGame()).bytes;
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(tag, 8);
    ASSERT_NE(std::string::npos, at) << "the game written has no such chunk";
    // The payload's first word is the entry count.
    for (int i = 0; i < 4; ++i) bytes[at + 8 + static_cast<size_t>(i)] = 0x7F;
    EXPECT_FALSE(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  GameData_ClearTables();
  BuiltinTable_Free();
}

// A code chunk (the minimal game has none, so one is added): a list that fits is taken and its
// count kept; a list saying more entries than the chunk holds fails the pass with its reason.
TEST(HeaderPass, ACodeChunkIsTakenWhenItsListFitsAndFailsThePassWhenNot) {
  const auto Words = [](std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(w >> (8 * b)));
    return out;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    bool loads;
  } cases[] = {
      {"two entries that fit", Words({2, 0, 0}), true},
      {"an empty list", Words({0}), true},
      {"three entries in room for two", Words({3, 0, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    container::GameDataDesc desc = testdata::MinimalGame();
    desc.extraChunks.push_back({"CODE", c.payload});
    std::vector<uint8_t> bytes = container::WriteContainer(desc).bytes;
    ASSERT_EQ(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size())), c.loads);
    if (c.loads) {
      EXPECT_EQ(GameData_CodeCount(), int32_t(c.payload[0]));
    } else {
      EXPECT_EQ(std::string(GameData_LastError()), "CODE: entry list does not fit the chunk");
    }
    GameData_ClearTables();
  }
  BuiltinTable_Free();
}

// A file may name its variables without having any code: the variable table is read and no
// code entry is looked for.
TEST(HeaderPass, VariablesWithoutACodeChunkLoadWithNoCode) {
  std::vector<uint8_t> counts(12, 0);  // no globals, instance or local variables
  container::GameDataDesc desc = testdata::MinimalGame();
  ASSERT_TRUE(desc.code.empty());
  desc.extraChunks.push_back({"VARI", counts});
  std::vector<uint8_t> bytes = container::WriteContainer(desc).bytes;
  EXPECT_TRUE(GameData_ReadHeaderPass(bytes.data(), static_cast<uint32_t>(bytes.size()))) << GameData_LastError();
  EXPECT_EQ(std::string(), GameData_LastError());
  EXPECT_EQ(0, GameData_CodeCount());
  GameData_ClearTables();
  Code_Variable_Free();
  BuiltinTable_Free();
}

}  // namespace
