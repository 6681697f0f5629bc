// Every variable of an instance that the built-in variable table lets a script write, taken from
// the table itself: written away from what it holds and back, and every other writable variable of
// the instance read after each write. A write that stores nothing, stores into a field beside its
// own, or changes the figure on the way fails its row; the only variables that may move together
// are the groups named below, each one figure in two forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "main/builtin_variables.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "support/builtin_harness.h"
#include "support/fake_objects.h"
#include "support/set_get_pairs.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

// Two sprites of their own sizes and frame counts, so that a sprite or mask written is told apart.
bool TwoSprites(int32_t sprite, const CInstance*, SpriteCollisionInfo* out) {
  if (sprite == 1) {
    *out = SpriteCollisionInfo{6, 0, 0, 31, 15, 4, 2, 32, 16, false};
    return true;
  }
  if (sprite == 2) {
    *out = SpriteCollisionInfo{3, 1, 1, 9, 9, 5, 5, 10, 10, false};
    return true;
  }
  return false;
}

// Variables that are one figure in two forms: a write to one moves the others of its group.
const std::vector<std::set<std::string>> kTogether = {
    {"hspeed", "vspeed", "speed", "direction"},
    {"image_single", "image_index", "image_speed"},
};

bool MovesTogether(const std::string& a, const std::string& b) {
  for (const auto& group : kTogether)
    if (group.count(a) && group.count(b)) return true;
  return false;
}

class InstanceVariablePairs : public ::testing::Test {
 protected:
  void SetUp() override {
    InstanceServices s{};
    s.spriteInfo = TwoSprites;
    InstanceServices_Install(&s);
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    self = world.Create(0, 1.0f, 2.0f);
    // A sprite of its own, so that its scale, angle and frame shape the box.
    self->SetSpriteIndex(1);
  }
  void TearDown() override {
    Variable_Shutdown();
    InstanceServices_Reset();
  }
  TestValue Read(int32_t id) {
    TestValue v;
    Variable_GetValue(self, id, ARRAY_INDEX_NONE, &v.v);
    return v;
  }
  FakeObjectWorld world;
  CInstance* self = nullptr;
};

TEST_F(InstanceVariablePairs, EveryWritableVariableKeepsWhatIsWrittenAndLeavesTheOthers) {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry* e = Variable_BuiltIn_Entry(id);
    if (!e || !e->settable || !e->name || BuiltinVariable_IsGlobalName(e->name)) continue;
    // A body's variables need a physics world and the layer a room's layers, which the physics and
    // layer tests give them; this instance stands alone.
    const std::string name = e->name;
    if (name.rfind("phy_", 0) == 0 || name == "layer") continue;
    ids.push_back(id);
  }
  ASSERT_GT(ids.size(), 20u);
  // The variables the instance works out from the others (its box and sizes), read-only.
  std::vector<int32_t> derivedIds;
  for (const char* d : {"bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_width", "sprite_height"}) {
    derivedIds.push_back(Variable_BuiltIn_Find(d));
    ASSERT_GE(derivedIds.back(), 0) << d;
  }
  auto readDerived = [&] {
    std::vector<TestValue> out;
    for (int32_t id : derivedIds) out.push_back(Read(id));
    return out;
  };
  auto readAll = [&] {
    std::vector<TestValue> out;
    for (int32_t id : ids) out.push_back(Read(id));
    return out;
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string name = Variable_BuiltIn_GetName(ids[i]);
    const std::vector<TestValue> before = readAll();
    // A sprite or mask written is the other sprite of the two; any other figure the sweep's own.
    TestValue away = SetGetAway(before[i]);
    if (name == "sprite_index" || name == "mask_index") away = TestValue(before[i].Real() == 2 ? 1.0 : 2.0);
    // A turn large enough to move the box by whole pixels.
    if (name == "image_angle") away = TestValue(45.0);
    for (const TestValue& v : {away, before[i]}) {
      TestValue written = v;
      EXPECT_TRUE(Variable_SetValue(self, ids[i], ARRAY_INDEX_NONE, &written.v)) << name;
      const std::vector<TestValue> after = readAll();
      // What the instance's box and sizes read is what they read worked out afresh: a write that
      // moves the box marks it to be worked out again.
      const std::vector<TestValue> derived = readDerived();
      self->bbox_dirty = 1;
      const std::vector<TestValue> afresh = readDerived();
      for (size_t k = 0; k < derivedIds.size(); ++k)
        EXPECT_TRUE(SetGetSame(derived[k], afresh[k]))
            << name << " = " << SetGetShow(v) << " left " << Variable_BuiltIn_GetName(derivedIds[k]) << " at "
            << SetGetShow(derived[k]) << ", worked out afresh " << SetGetShow(afresh[k]);
      for (size_t j = 0; j < ids.size(); ++j) {
        const std::string other = Variable_BuiltIn_GetName(ids[j]);
        if (j == i) {
          EXPECT_TRUE(SetGetSame(after[j], v)) << name << " = " << SetGetShow(v) << " reads " << SetGetShow(after[j]);
        } else if (!MovesTogether(name, other)) {
          EXPECT_TRUE(SetGetSame(after[j], before[j]))
              << name << " = " << SetGetShow(v) << " moved " << other << " from " << SetGetShow(before[j]) << " to "
              << SetGetShow(after[j]);
        }
      }
    }
  }
}

}  // namespace
