// Sets over maps, list and array copies, the shuffle, the sort by keys and the weighted choices.
#include <gtest/gtest.h>
#include <string>
#include <initializer_list>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class SetsTest : public GameTest {};

Value Array(std::initializer_list<Value> items) {
  Value a;
  int i = 0;
  for (const Value& v : items) a.Set(i++, v);
  return a;
}

TEST_F(SetsTest, MembersAddContainRemove) {
  Value s = Run(qsl_Script_CreateSet);
  EXPECT_EQ(Run(qsl_Script_SetExists, {s}).Real(), 1);
  Run(qsl_Script_SetAdd, {s, 5});
  Run(qsl_Script_SetAdd, {s, 5});
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, 5}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, 6}).Real(), 0);
  Run(qsl_Script_SetRemove, {s, 5});
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, 5}).Real(), 0);
  Run(qsl_Script_SetAddAll, {s, "Crash", "Error"});
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "Crash"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "Error"}).Real(), 1);
  Run(qsl_Script_DestroySet, {s});
  EXPECT_EQ(Run(qsl_Script_SetExists, {s}).Real(), 0);
  Run(qsl_Script_DestroySet, {s});  // a second destroy of a freed id does nothing
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(SetsTest, AKeyStoredWithAFalseValueIsNoMember) {
  Value s = Run(qsl_Script_CreateSet);
  ds_map_add(s, "x", 0);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "x"}).Real(), 0);
}

TEST_F(SetsTest, SetFromListAndClones) {
  Value list = ds_list_create();
  ds_list_add(list, 3);
  ds_list_add(list, "a");
  Value s = Run(qsl_Script_CreateSetFromList, {list});
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, 3}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "a"}).Real(), 1);
  Value none = Run(qsl_Script_CreateSetFromList, {999});
  EXPECT_EQ(Run(qsl_Script_SetExists, {none}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {none, 999}).Real(), 0);

  Value copy = Run(qsl_Script_CloneList, {list});
  EXPECT_FALSE(copy == list);
  EXPECT_EQ(ds_list_size(copy).Real(), 2);
  EXPECT_EQ(ds_list_find_value(copy, 1).Text(), "a");
  Value empty = ds_list_create();
  Value emptyCopy = Run(qsl_Script_CloneList, {empty});
  EXPECT_FALSE(emptyCopy == empty);
  EXPECT_EQ(ds_list_size(emptyCopy).Real(), 0);
}

TEST_F(SetsTest, CloneOfAMissingListIsReported) {
  Value copy = Run(qsl_Script_CloneList, {777});
  EXPECT_NE(LastScriptLine().find("Can't clone a non-existant List"), std::string::npos);
  EXPECT_EQ(ds_exists(copy, ds_type_list).Real(), 1);
  EXPECT_EQ(ds_list_size(copy).Real(), 0);
}

TEST_F(SetsTest, CopyArrayAndRandomIndexArray) {
  Value a = Array({"x", "y", "z"});
  Value two = Run(qsl_Script_CopyArray, {a, 2});
  EXPECT_EQ(two.Length(), 2);
  EXPECT_EQ(two[1].Text(), "y");
  Value none = Run(qsl_Script_CopyArray, {a, 0});
  EXPECT_EQ(none.Length(), 1);
  EXPECT_EQ(none[0].Text(), "");
  Value one = Run(qsl_Script_RandomIndexArray, {1});
  EXPECT_EQ(one.Length(), 1);
  EXPECT_EQ(one[0].Real(), 0);
  EXPECT_TRUE(Run(qsl_Script_RandomIndexArray, {0}).IsUndefined());
  Value five = Run(qsl_Script_RandomIndexArray, {5});
  double sum = 0;
  for (int i = 0; i < 5; ++i) sum += five[i].Real();
  EXPECT_EQ(sum, 10);
}

TEST_F(SetsTest, RandomizeArrayShufflesTheCallersArray) {
  int swapped = 0;
  for (int round = 0; round < 200; ++round) {
    Value a = Array({1, 2});
    Run(qsl_Script_RandomizeArray, {a, 2});
    swapped += a[0].Real() == 2;
  }
  EXPECT_GT(swapped, 60);
  EXPECT_LT(swapped, 140);
}

TEST_F(SetsTest, SortByKeys) {
  Global(gv::ScratchHeap) = ds_priority_create();
  Value values = Array({"a", "b", "c"}), keys = Array({3, 1, 2});
  Value up = Run(qsl_Script_SortArrayByField, {values, keys, 3});
  EXPECT_EQ(up[0].Text() + up[1].Text() + up[2].Text(), "bca");
  Value down = Run(qsl_Script_SortArrayByField, {values, keys, 3, 0});
  EXPECT_EQ(down[0].Text() + down[1].Text() + down[2].Text(), "acb");
  EXPECT_TRUE(Run(qsl_Script_SortArrayByField, {values, keys, 0}).IsUndefined());
}

TEST_F(SetsTest, WeightedChoices) {
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(Run(qsl_Script_ChooseWithWeights, {"x", 0, "y", 1}).Text(), "y");
    EXPECT_EQ(Run(qsl_Script_ChooseWithWeights, {"x", 1, "y"}).Text(), "x");
  }
  EXPECT_EQ(Run(qsl_Script_ChooseWithWeights, {"x", 0, "y", 0}).Text(), "y");
  EXPECT_TRUE(Run(qsl_Script_ChooseWithWeights).IsUndefined());
  Value values = Array({"p", "q"}), weights = Array({0, 2});
  EXPECT_EQ(Run(qsl_Script_ChooseFromArrayWithWeightArray, {values, weights, 2}).Text(), "q");
  EXPECT_TRUE(Run(qsl_Script_ChooseFromArrayWithWeightArray, {values, weights, 0}).IsUndefined());
  // A later choice writes into the instance's own copy, never into the caller's weights.
  Run(qsl_Script_ChooseWithWeights, {"x", 5, "y", 7});
  EXPECT_EQ(weights[0].Real(), 0);
  EXPECT_EQ(weights[1].Real(), 2);
}

}  // namespace
