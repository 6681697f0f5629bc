// A background slot made at run time before its image is read (background_add of a file that
// does not decode leaves it so) answers with a plain, unsmoothed, unpreloaded picture of no size.
#include <gtest/gtest.h>

#include "gamedata/background_table.h"
#include "gamedata/game_background.h"

namespace {

TEST(NewBackground, AnEmptySlotStartsPlainAndEmpty) {
  const int index = BackgroundTable_AddEmpty();
  ASSERT_GE(index, 0);
  const CGameBackground* b = BackgroundTable_Get(index);
  ASSERT_NE(nullptr, b);
  EXPECT_FALSE(b->GetTransparent());
  EXPECT_FALSE(b->GetSmooth());
  EXPECT_FALSE(b->preload);
  EXPECT_EQ(0, b->width);
  EXPECT_EQ(0, b->height);
  EXPECT_EQ(-1, b->texture);
  EXPECT_TRUE(BackgroundTable_Delete(index));
}

}  // namespace
