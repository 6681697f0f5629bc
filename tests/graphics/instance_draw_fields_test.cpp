// What drawing reads of an instance: each of its drawing fields, read back with a different
// value in every one.
#include <gtest/gtest.h>

#include "graphics/draw_assets.h"
#include "object/instance.h"

namespace {

TEST(InstanceDrawFields, EachFieldIsTheInstancesOwn) {
  ASSERT_NE(nullptr, g_DrawAssets.instanceFields);
  CInstance in(0, 0, 0, -1, false);
  in.sprite_index = 7;
  in.image_index = 3.5f;
  in.x = 120.25f;
  in.y = -40.5f;
  in.image_xscale = 2.5f;
  in.image_yscale = -1.75f;
  in.image_angle = 33;
  in.image_blend = 0x123456;
  in.image_alpha = 0.375f;
  InstanceDrawFields f;
  ASSERT_TRUE(g_DrawAssets.instanceFields(&in, &f));
  EXPECT_EQ(7, f.sprite);
  EXPECT_EQ(3.5f, f.imageIndex);
  EXPECT_EQ(120.25f, f.x);
  EXPECT_EQ(-40.5f, f.y);
  EXPECT_EQ(2.5f, f.xscale);
  EXPECT_EQ(-1.75f, f.yscale);
  EXPECT_EQ(33.0f, f.angle);
  EXPECT_EQ(0x123456u, f.blend);
  EXPECT_EQ(0.375f, f.alpha);
  EXPECT_FALSE(g_DrawAssets.instanceFields(nullptr, &f));
}

}  // namespace
