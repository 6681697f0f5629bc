// The container fixture loads as start-up does: each load sees the whole builtin table, whatever
// table the test before it left, and a table the fixture's own last load filled stays as it was.
#include <gtest/gtest.h>

#include "code/builtin_table.h"
#include "gamedata/container_fixture.h"

namespace {

TEST(ContainerFixture, EachLoadSeesTheWholeBuiltinTable) {
  testdata::LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(testdata::FullGame()));
  const int whole = BuiltinTable_Count();
  ASSERT_GT(whole, 0);
  const int drawText = BuiltinTable_Find("draw_text");
  ASSERT_GE(drawText, 0);
  // The table a test left that registered a builtin of its own.
  BuiltinTable_Free();
  BuiltinTable_Add("a_lone_builtin", nullptr, 0, false);
  ASSERT_TRUE(loaded.LoadBytes(loaded.Bytes()));
  EXPECT_EQ(BuiltinTable_Count(), whole);
  EXPECT_EQ(BuiltinTable_Find("a_lone_builtin"), -1);
  // Loaded again over the table it filled: the same table.
  ASSERT_TRUE(loaded.LoadBytes(loaded.Bytes()));
  EXPECT_EQ(BuiltinTable_Count(), whole);
  EXPECT_EQ(BuiltinTable_Find("draw_text"), drawText);
}

}  // namespace
