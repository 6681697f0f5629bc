// A new fixture record holds the settings a body made from it gets when a script changes none.
#include <gtest/gtest.h>

#include "physics/physics_world.h"

namespace {

TEST(PhysicsFixtureRecord, ANewRecordHoldsEachDefault) {
  const CPhysicsFixture f;
  EXPECT_EQ(0.0f, f.linearDamping);
  EXPECT_EQ(0.0f, f.angularDamping);
  EXPECT_TRUE(f.awake);
  EXPECT_TRUE(f.points.empty());
  EXPECT_EQ(0, f.pointCapacity);
  EXPECT_FALSE(f.kinematic);
  EXPECT_FALSE(f.chainClosed);
  EXPECT_EQ(nullptr, f.shape);
  EXPECT_EQ(nullptr, f.def.shape);
  EXPECT_FLOAT_EQ(0.2f, f.def.friction);
  EXPECT_EQ(0.0f, f.def.restitution);
  EXPECT_EQ(0.0f, f.def.density);
  EXPECT_FALSE(f.def.isSensor);
  EXPECT_EQ(1u, f.categoryBits);
  EXPECT_EQ(0xffffu, f.maskBits);
  EXPECT_EQ(0, f.def.filter.groupIndex);
}

}  // namespace
