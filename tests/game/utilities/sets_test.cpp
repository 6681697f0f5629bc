// Sets over maps, list and array copies, the shuffle, the sort by keys and the weighted choices.
#include <gtest/gtest.h>
#include <string>
#include <initializer_list>
#include <vector>
#include <cmath>
#include <cstring>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/utilities/utilities.h"
#include "ds/ds_calls.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class SetsTest : public GameTest {};

Value True() {
  ScriptValue b;
  ScriptValue_InitBool(&b, true);
  return Value(b);
}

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

// A set named by a real is asked in place; named by a 64-bit integer it is asked of the builtins.
// Both answer alike for every mark a key may carry, for a key absent, and for a map destroyed.
TEST_F(SetsTest, ContainsInPlaceAnswersAsTheBuiltins) {
  Value s = Run(qsl_Script_CreateSet);
  ASSERT_GT(g_MathEpsilon, 0);
  struct Mark {
    const char* key;
    Value mark;
  };
  const Mark kMarks[] = {
      {"one", 1},          {"zero", 0},           {"half", 0.5},          {"hair above half", 0.5 + 1e-12},
      {"above half", 0.51}, {"below half", 0.49},  {"negative", -3},       {"nan", Value(NAN)},
      {"text", Value("1")}, {"undefined", Value()}, {"true", True()},
  };
  for (const Mark& m : kMarks) ds_map_add(s, m.key, m.mark);
  ds_map_add(s, 7, 1);
  const Value byBuiltins = Value::Int64(static_cast<int64_t>(s.Real()));
  std::vector<Value> keys = {Value("absent"), Value(7), Value(8)};
  for (const Mark& m : kMarks) keys.push_back(m.key);
  for (const Value& key : keys) {
    SCOPED_TRACE(key.Text());
    const Value inPlace = Run(qsl_Script_SetContains, {s, key});
    const Value asked = Run(qsl_Script_SetContains, {byBuiltins, key});
    EXPECT_EQ(inPlace.Raw()->kind, asked.Raw()->kind);
    EXPECT_EQ(inPlace.Real(), asked.Real());
  }
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "one"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "hair above half"}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "above half"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {s, "nan"}).Real(), 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  // A map destroyed, and an index no map ever had: both ways answer and report alike.
  ds_map_destroy(s);
  ASSERT_EQ(Run(qsl_Script_SetExists, {s}).Real(), 0);
  for (const Value& gone : {s, Value(s.Real() + 1000)}) {
    const Value goneByBuiltins = Value::Int64(static_cast<int64_t>(gone.Real()));
    const size_t before = host_.Errors().Messages().size();
    const Value inPlace = Run(qsl_Script_SetContains, {gone, "one"});
    const size_t inPlaceReports = host_.Errors().Messages().size() - before;
    EXPECT_EQ(inPlace.Real(), Run(qsl_Script_SetContains, {goneByBuiltins, "one"}).Real());
    EXPECT_EQ(host_.Errors().Messages().size() - before - inPlaceReports, inPlaceReports);
  }
}

// The kept answer for a text member follows every change the general look-up would see: the
// map's entries, the map at the set's index made anew, the set value, and the epsilon the mark is
// compared with. After each change both are asked, the kept one first with a warm entry.
TEST_F(SetsTest, KeptTextAnswerFollowsTheGeneralLookUp) {
  Value s = Run(qsl_Script_CreateSet);
  Value other = Run(qsl_Script_CreateSet);
  ds_map_add(other, "Rocks", 1);
  const char* const kChannels[] = {"Rocks", "Pod", "Absent"};
  auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const char* channel : kChannels) {
      SCOPED_TRACE(channel);
      const int kept = SetContainsTextInPlace(s.Raw(), channel);
      const Value member(channel);
      const int general = SetContainsInPlace(s.Raw(), member.Raw());
      EXPECT_EQ(general, kept);
      EXPECT_EQ(general, SetContainsTextInPlace(s.Raw(), channel));  // asked again, from the kept entry
    }
  };
  agree("empty");
  ds_map_add(s, "Rocks", 1);
  agree("add");
  ds_map_delete(s, "Rocks");
  ds_map_add(s, "Rocks", 0);
  agree("a false mark");
  ds_map_delete(s, "Rocks");
  ds_map_add(s, "Rocks", 0.5 + 1e-3);
  ds_map_add(s, "Pod", 0.5 + 1e-3);
  agree("set above half");
  const double epsilon = g_MathEpsilon;
  g_MathEpsilon = 0.01;
  agree("a wider epsilon");
  g_MathEpsilon = epsilon;
  agree("epsilon back");
  ds_map_delete(s, "Pod");
  agree("delete");
  DS_Map_Clear(static_cast<int32_t>(s.Real()));
  agree("clear");
  ds_map_add(s, "Pod", 1);
  agree("add after clear");
  const Value index = s;
  ds_map_destroy(s);
  EXPECT_EQ(-1, SetContainsTextInPlace(s.Raw(), "Pod"));  // no map: the script answers
  s = Run(qsl_Script_CreateSet);
  ASSERT_EQ(index.Real(), s.Real());
  agree("a new map at the same index");
  ds_map_add(s, "Absent", "text");
  EXPECT_EQ(-1, SetContainsTextInPlace(s.Raw(), "Absent"));  // a text mark: the script answers
  s = other;
  agree("another set");
  s = Value::Int64(static_cast<int64_t>(other.Real()));
  EXPECT_EQ(-1, SetContainsTextInPlace(s.Raw(), "Rocks"));  // not a real: the builtins answer
  // A caller whose buffer changes its text under the same pointer gets the new text's answer.
  s = other;
  char buffer[8] = "Rocks";
  EXPECT_EQ(1, SetContainsTextInPlace(s.Raw(), buffer));
  std::strcpy(buffer, "Pod");
  EXPECT_EQ(0, SetContainsTextInPlace(s.Raw(), buffer));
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

// A count that is no whole number adds one entry more than it takes out; what it leaves behind
// never reaches the next sort, either way round.
TEST_F(SetsTest, ASortSeesOnlyItsOwnEntriesAfterAFractionalCount) {
  Global(gv::ScratchHeap) = ds_priority_create();
  for (double ascending : {1.0, 0.0}) {
    SCOPED_TRACE(ascending);
    Run(qsl_Script_SortArrayByField, {Array({"a", "b", "c"}), Array({1, 2, 3}), 2.5, ascending});
    Value sorted = Run(qsl_Script_SortArrayByField, {Array({"x", "y"}), Array({0.5, 3.5}), 2, ascending});
    EXPECT_EQ(sorted[0].Text() + sorted[1].Text(), ascending > 0.5 ? "xy" : "yx");
  }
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
