#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "main/builtin_variables.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "object/pending_instances.h"
#include "support/fake_objects.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

bool Sprite32(int32_t sprite, const CInstance*, SpriteCollisionInfo* out) {
  if (sprite != 1) return false;
  *out = SpriteCollisionInfo{1, 0, 0, 31, 15, 4, 2, 32, 16, false};
  return true;
}

class InstanceVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    self = world.Create(0, 1.0f, 2.0f);
  }
  void TearDown() override {
    ScriptValue_Release(&value);
    Variable_Shutdown();
    InstanceServices_Reset();
  }
  bool Set(const char* name, double v, int32_t index = ARRAY_INDEX_NONE) {
    ScriptValue_SetReal(&value, v);
    return Variable_SetValue(self, Variable_BuiltIn_Find(name), index, &value);
  }
  double Get(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    EXPECT_TRUE(Variable_GetValue(self, Variable_BuiltIn_Find(name), index, &value)) << name;
    EXPECT_EQ(value.Kind(), KIND_REAL) << name;
    return value.real;
  }

  FakeObjectWorld world;
  CInstance* self = nullptr;
  ScriptValue value{};
};

TEST_F(InstanceVariables, AlarmIndexesOutsideTheTwelveMeanAlarmZero) {
  EXPECT_TRUE(Set("alarm", 9, 12));
  EXPECT_EQ(self->alarm[0], 9);
  EXPECT_EQ(Get("alarm", -1), 9.0);
  EXPECT_EQ(Get("alarm", ARRAY_INDEX_NONE), 9.0);
  Set("alarm", 2.5, 3);
  EXPECT_EQ(self->alarm[3], 2);
  Set("alarm", 3.5, 3);
  EXPECT_EQ(self->alarm[3], 4);
}

struct FlagCase {
  const char* name;
  double given;
  int expected;
};

TEST_F(InstanceVariables, FlagConversions) {
  const FlagCase cases[] = {
      {"visible", -1, 1},          {"visible", 0.5, 0},         {"visible", -0.5, 0}, {"solid", 0.6, 1},
      {"persistent", 2, 1},        {"timeline_running", 0.5, 0}, {"timeline_running", 0.6, 1},
      {"timeline_running", 1.5, 1}, {"timeline_loop", -3, 0},
  };
  for (const FlagCase& c : cases) {
    Set(c.name, c.given);
    EXPECT_EQ(Get(c.name), c.expected) << c.name << " = " << c.given;
  }
}

TEST_F(InstanceVariables, ImageSingleSwitchesBetweenAnimationAndOneFrame) {
  self->image_index = 2.0f;
  Set("image_single", -1);
  EXPECT_EQ(self->image_speed, 1.0f);
  EXPECT_EQ(self->image_index, 2.0f);
  EXPECT_EQ(Get("image_single"), -1.0);
  Set("image_single", 3);
  EXPECT_EQ(self->image_index, 3.0f);
  EXPECT_EQ(self->image_speed, 0.0f);
  EXPECT_EQ(Get("image_single"), 3.0);
}

TEST_F(InstanceVariables, DepthQueuesAReSortOnlyWhenItChanges) {
  PtrArray_Clear(&g_PendingDepthChanges);
  Set("depth", self->depth);
  EXPECT_EQ(g_PendingDepthChanges.count, 0);
  Set("depth", -50);
  Set("depth", -60);
  EXPECT_EQ(g_PendingDepthChanges.count, 1);
  EXPECT_EQ(Get("depth"), -60.0);
}

TEST_F(InstanceVariables, SpriteSizesFollowTheScale) {
  EXPECT_EQ(Get("sprite_width"), 0.0);
  EXPECT_EQ(Get("sprite_xoffset"), 0.0);
  InstanceServices s{};
  s.spriteInfo = Sprite32;
  InstanceServices_Install(&s);
  Set("sprite_index", 1);
  Set("image_xscale", -2);
  EXPECT_EQ(Get("sprite_width"), -64.0);
  EXPECT_EQ(Get("sprite_height"), 16.0);
  EXPECT_EQ(Get("sprite_xoffset"), -8.0);
  EXPECT_EQ(Get("image_number"), 1.0);
}

// The sprite's height and y origin scale with the y scale, not the x; every box side is read.
TEST_F(InstanceVariables, TheYSizesFollowTheYScaleAndEveryBoxSideIsRead) {
  InstanceServices s{};
  s.spriteInfo = Sprite32;
  InstanceServices_Install(&s);
  Set("sprite_index", 1);
  Set("image_xscale", 3);
  Set("image_yscale", -2);
  EXPECT_EQ(Get("sprite_height"), -32.0);
  EXPECT_EQ(Get("sprite_yoffset"), -4.0);
  EXPECT_EQ(Get("sprite_xoffset"), 12.0);
  self->bbox_left = 3;
  self->bbox_top = 5;
  self->bbox_right = 7;
  self->bbox_bottom = 11;
  self->bbox_dirty = 0;
  EXPECT_EQ(Get("bbox_left"), 3.0);
  EXPECT_EQ(Get("bbox_top"), 5.0);
  EXPECT_EQ(Get("bbox_right"), 7.0);
  EXPECT_EQ(Get("bbox_bottom"), 11.0);
}

// Each variable kept as a single-precision field writes and reads its own field: every row a
// figure of its own, so a getter or setter reaching another field fails a row. Path positions
// are fractions of the path.
TEST_F(InstanceVariables, EachStoredFieldIsWrittenAndReadByItsOwnName) {
  const struct {
    const char* name;
    float CInstance::*field;
    float figure;
  } rows[] = {{"xprevious", &CInstance::xprevious, 1.5f},
              {"yprevious", &CInstance::yprevious, 2.5f},
              {"xstart", &CInstance::xstart, 3.5f},
              {"ystart", &CInstance::ystart, 4.5f},
              {"friction", &CInstance::friction, 5.5f},
              {"gravity", &CInstance::gravity, 6.5f},
              {"gravity_direction", &CInstance::gravity_direction, 7.5f},
              {"image_index", &CInstance::image_index, 8.5f},
              {"image_alpha", &CInstance::image_alpha, 0.75f},
              {"image_speed", &CInstance::image_speed, 9.5f},
              {"image_xscale", &CInstance::image_xscale, 10.5f},
              {"image_yscale", &CInstance::image_yscale, 11.5f},
              {"image_angle", &CInstance::image_angle, 12.5f},
              {"path_position", &CInstance::path_position, 0.3125f},
              {"path_positionprevious", &CInstance::path_positionprevious, 0.6875f},
              {"path_speed", &CInstance::path_speed, 13.5f},
              {"path_scale", &CInstance::path_scale, 14.5f},
              {"path_orientation", &CInstance::path_orientation, 15.5f},
              {"timeline_position", &CInstance::timeline_position, 16.5f},
              {"timeline_speed", &CInstance::timeline_speed, 17.5f}};
  for (const auto& r : rows) ASSERT_TRUE(Set(r.name, r.figure)) << r.name;
  for (const auto& r : rows) {
    EXPECT_EQ(self->*r.field, r.figure) << r.name;
    EXPECT_EQ(Get(r.name), static_cast<double>(r.figure)) << r.name;
  }
}

TEST_F(InstanceVariables, ReadOnlyVariablesRefuseWrites) {
  int32_t id = self->id;
  EXPECT_FALSE(Set("id", 5));
  EXPECT_FALSE(Set("bbox_left", 5));
  EXPECT_FALSE(Set("object_index", 5));
  EXPECT_EQ(self->id, id);
  EXPECT_EQ(Get("id"), id);
}

TEST_F(InstanceVariables, PositionIsStoredAsAFloat) {
  Set("x", 0.1);
  EXPECT_EQ(Get("x"), static_cast<double>(0.1f));
  EXPECT_EQ(Get("y"), 2.0);
  EXPECT_EQ(self->bbox_dirty, 1);
  // The box is brought up to date before it is read.
  EXPECT_EQ(Get("bbox_left"), 0.0);
  EXPECT_EQ(self->bbox_dirty, 0);
  Set("y", 7.9);
  EXPECT_EQ(Get("bbox_bottom"), 7.0);
}

TEST_F(InstanceVariables, MotionSettersKeepTheTwoFormsInStep) {
  Set("direction", 90);
  Set("speed", 5);
  EXPECT_EQ(Get("vspeed"), -5.0);
  Set("hspeed", -2);
  Set("vspeed", 0);
  EXPECT_EQ(Get("direction"), 180.0);
  EXPECT_EQ(Get("speed"), 2.0);
}

TEST_F(InstanceVariables, RoundingOfIntegerFields) {
  // Colours with the top byte set arrive as large positive reals (exact in a float here).
  const std::pair<double, uint32_t> blends[] = {
      {255.4, 255u}, {16777215, 0xFFFFFFu}, {4278190080.0, 0xFF000000u}, {-1, 0xFFFFFFFFu}};
  for (auto [given, stored] : blends) {
    Set("image_blend", given);
    EXPECT_EQ(self->image_blend, stored) << given;
  }
  Set("image_blend", 4278190080.0);
  EXPECT_EQ(Get("image_blend"), 4278190080.0);
  Set("mask_index", 2.5);
  EXPECT_EQ(self->mask_index, 2);
  Set("path_endaction", 1e30);  // far outside int32: a defined value, not undefined behaviour
  EXPECT_EQ(self->path_endaction, INT32_MIN);
  Set("timeline_index", 3.5);
  EXPECT_EQ(self->timeline_index, 4);
}

TEST_F(InstanceVariables, LayerWithoutLayersReadsMinusOne) {
  Set("layer", 7.9);
  EXPECT_EQ(self->layer, 7);
  EXPECT_EQ(Get("layer"), -1.0);
}

}  // namespace
