#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <cstdint>
#include <utility>

#include "object/instance.h"
#include "object/instance_services.h"
#include "object/pending_instances.h"
#include "support/fake_objects.h"

namespace {

// A sprite table of one sprite: index 3, 16 x 16, origin (8, 8), box (0, 0, 15, 15), 4 frames.
bool OneSprite(int32_t sprite, const CInstance*, SpriteCollisionInfo* out) {
  if (sprite == 0) {  // the first sprite, 4 x 4 about its middle, as a mask
    *out = SpriteCollisionInfo{4, 0, 0, 3, 3, 2, 2, 4, 4, false};
    return true;
  }
  if (sprite != 3) return false;
  *out = SpriteCollisionInfo{4, 0, 0, 15, 15, 8, 8, 16, 16, false};
  return true;
}

struct WithSprites {
  WithSprites() {
    InstanceServices s{};
    s.spriteInfo = OneSprite;
    InstanceServices_Install(&s);
  }
  ~WithSprites() { InstanceServices_Reset(); }
};

TEST(Instance, ConstructionTakesDefaultsAndTheObjectsFields) {
  FakeObjectWorld world;
  world.AddObject(0, "oWall", -1, ObjectInstanceDefaults{-1, 5, 12.0f, 0x7});
  CInstance* in = world.Create(0, 10.0f, 20.0f);
  EXPECT_EQ(in->objectKind, OBJECT_KIND_INSTANCE);
  EXPECT_EQ(in->id, 100001);
  EXPECT_GE(in->tableIndex, 0);
  EXPECT_EQ(in->slotCount, 16);
  EXPECT_EQ(in->defaultKind, KIND_UNSET);
  EXPECT_FLOAT_EQ(in->xstart, 10.0f);
  EXPECT_FLOAT_EQ(in->yprevious, 20.0f);
  EXPECT_EQ(in->mask_index, 5);
  EXPECT_FLOAT_EQ(in->depth, 12.0f);
  EXPECT_EQ(in->solid, 1);
  EXPECT_EQ(in->visible, 1);
  EXPECT_EQ(in->persistent, 1);
  EXPECT_FLOAT_EQ(in->gravity_direction, 270.0f);
  EXPECT_EQ(in->image_blend, 0xFFFFFFu);
  EXPECT_EQ(in->mouse_over, 2);
  EXPECT_EQ(in->layer, -1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(in->alarm[i], -1);
  EXPECT_EQ(in->bbox_dirty, 1);
  EXPECT_EQ(world.ListedIds(0), std::vector<int32_t>{100001});
}

// An instance of an index no object is filed under takes nothing from one: its box is not marked
// to be worked out, so a read of it keeps the zeros it starts with rather than a box at its place.
TEST(Instance, WithoutAnObjectItsBoxIsNotMarked) {
  WithSprites sprites;
  FakeObjectWorld world;
  CInstance* in = world.Create(7, 100.0f, 50.0f);
  EXPECT_EQ(in->object, nullptr);
  EXPECT_EQ(in->object_index, 7);
  EXPECT_EQ(in->bbox_dirty, 0);
  if (in->bbox_dirty) Compute_BoundingBox(in, false);  // as every reader of the box does
  EXPECT_EQ(in->bbox_left, 0);
  EXPECT_EQ(in->bbox_top, 0);
  EXPECT_EQ(in->bbox_right, 0);
  EXPECT_EQ(in->bbox_bottom, 0);
}

// Every field the construction gives a start of its own, read back from a new instance of an object
// without a sprite (the object's own fields are read by the test above).
TEST(Instance, ConstructionGivesEveryOtherFieldItsStart) {
  FakeObjectWorld world;
  world.AddObject(0, "oPlain");
  const CInstance* in = world.Create(0, -3.0f, 7.5f);
  EXPECT_EQ(0, in->marked);
  EXPECT_EQ(0, in->deactivated);
  EXPECT_EQ(0, in->destroy_begun);
  EXPECT_EQ(0, in->carried_over);
  EXPECT_EQ(0, in->created);
  EXPECT_EQ(0, in->object_index);
  EXPECT_EQ(nullptr, in->physics_body);
  EXPECT_EQ(nullptr, in->skeleton);
  EXPECT_EQ(-1, in->sprite_index);
  EXPECT_EQ(0.0f, in->image_index);
  EXPECT_EQ(1.0f, in->image_speed);
  EXPECT_EQ(1.0f, in->image_xscale);
  EXPECT_EQ(1.0f, in->image_yscale);
  EXPECT_EQ(0.0f, in->image_angle);
  EXPECT_EQ(1.0f, in->image_alpha);
  EXPECT_EQ(0xFFFFFFu, in->image_blend);
  EXPECT_EQ(0, in->precise);
  EXPECT_EQ(-3.0f, in->x);
  EXPECT_EQ(7.5f, in->y);
  EXPECT_EQ(-3.0f, in->xstart);
  EXPECT_EQ(7.5f, in->ystart);
  EXPECT_EQ(-3.0f, in->xprevious);
  EXPECT_EQ(7.5f, in->yprevious);
  EXPECT_EQ(0.0f, in->direction);
  EXPECT_EQ(0.0f, in->speed);
  EXPECT_EQ(0.0f, in->friction);
  EXPECT_EQ(270.0f, in->gravity_direction);
  EXPECT_EQ(0.0f, in->gravity);
  EXPECT_EQ(0.0f, in->hspeed);
  EXPECT_EQ(0.0f, in->vspeed);
  EXPECT_EQ(-1, in->path_index);
  EXPECT_EQ(0.0f, in->path_position);
  EXPECT_EQ(0.0f, in->path_positionprevious);
  EXPECT_EQ(0.0f, in->path_speed);
  EXPECT_EQ(1.0f, in->path_scale);
  EXPECT_EQ(0.0f, in->path_orientation);
  EXPECT_EQ(0, in->path_endaction);
  EXPECT_EQ(0.0f, in->path_origin_x);
  EXPECT_EQ(0.0f, in->path_origin_y);
  EXPECT_EQ(-1, in->timeline_index);
  EXPECT_EQ(0.0f, in->timeline_prevposition);
  EXPECT_EQ(0.0f, in->timeline_position);
  EXPECT_EQ(1.0f, in->timeline_speed);
  EXPECT_EQ(0, in->timeline_running);
  EXPECT_EQ(0, in->timeline_loop);
  EXPECT_EQ(0, in->outside_room);
  EXPECT_EQ(nullptr, in->creation_code);
  EXPECT_EQ(nullptr, in->previous_object);
  EXPECT_EQ(2, in->mouse_over);
  EXPECT_EQ(-1, in->layer);
  EXPECT_EQ(0, in->on_layer);
  EXPECT_EQ(0.0f, in->sorted_depth);
  EXPECT_EQ(-1, in->collision_pass);
  for (const InstanceLink& link : in->tree_links) EXPECT_EQ(nullptr, link.owner);
}

// A new instance's property map starts as large as the last destroyed instance of its object
// left its own (never beyond 1024), so that it takes as many variables without growing; an
// instance of another object starts at 8. Each row uses objects of its own.
TEST(Instance, APropertyMapStartsAsLargeAsTheLastOfItsObjectLeftIt) {
  struct Case {
    int32_t object;
    int32_t variables;  // added to the first instance
    int32_t capacity;   // the map a second instance of the object starts with
  };
  const Case cases[] = {{900, 7, 8}, {901, 8, 16}, {902, 40, 64}, {903, 2000, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    FakeObjectWorld world;
    world.AddObject(c.object, "oHinted", -1, ObjectInstanceDefaults{-1, -1, 0.0f, 0x2});
    world.AddObject(c.object + 100, "oOther", -1, ObjectInstanceDefaults{-1, -1, 0.0f, 0x2});
    CInstance* first = world.Create(c.object);
    for (int32_t s = 0; s < c.variables; ++s) ScriptValue_SetReal(first->GetSlot(s), s);
    world.Destroy(first);
    CInstance* second = world.Create(c.object);
    EXPECT_EQ(second->firstMapCapacity, c.capacity);
    for (int32_t s = 0; s < c.variables && s < 800; ++s) ScriptValue_SetReal(second->GetSlot(s), s);
    ASSERT_NE(second->propertyMap, nullptr);
    if (c.variables <= 800) { EXPECT_EQ(second->propertyMap->capacity, c.capacity); }
    for (int32_t s = 0; s < c.variables && s < 800; ++s) EXPECT_EQ(second->PeekSlot(s)->real, s);
    EXPECT_EQ(world.Create(c.object + 100)->firstMapCapacity, 8);
  }
}

TEST(Instance, MissingObjectLeavesObjectFieldsAlone) {
  FakeObjectWorld world;
  CInstance* in = world.Create(42);
  EXPECT_EQ(in->object, nullptr);
  EXPECT_EQ(in->object_index, 42);
  EXPECT_EQ(in->sprite_index, -1);
  EXPECT_EQ(in->visible, 0);
  CInstance* minusOne = world.Create(-1);
  EXPECT_EQ(minusOne->object_index, 0);
}

struct MotionCase {
  const char* what;
  float hspeed, vspeed;
  float direction, speed;
};

TEST(Instance, SpeedComponentsGiveDirectionAndSpeed) {
  const MotionCase cases[] = {
      {"straight down", 0, 3, 270, 3},
      {"straight up", 0, -2, 90, 2},
      {"left", -2, 0, 180, 2},
      {"right", 4, 0, 0, 4},
      {"up-right", 1, -1, 45, std::sqrt(2.0f)},
  };
  FakeObjectWorld world;
  for (const MotionCase& c : cases) {
    CInstance* in = world.Create(0);
    in->SetHSpeed(c.hspeed);
    in->SetVSpeed(c.vspeed);
    EXPECT_NEAR(in->direction, c.direction, 1e-4) << c.what;
    EXPECT_NEAR(in->speed, c.speed, 1e-5) << c.what;
  }
}

TEST(Instance, DirectionAndSpeedGiveSnappedComponents) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  in->SetDirection(90.0f);
  in->SetSpeed(5.0f);
  EXPECT_EQ(in->hspeed, 0.0f);  // snapped from a tiny residue
  EXPECT_EQ(in->vspeed, -5.0f);
  const std::pair<float, float> wraps[] = {{-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {725.5f, 5.5f}};
  for (auto [given, stored] : wraps) {
    in->SetDirection(given);
    EXPECT_FLOAT_EQ(in->direction, stored) << given;
  }
}

TEST(Instance, FrictionStopsRatherThanReversesAndLeavesRestAlone) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  in->SetDirection(0.0f);
  in->SetSpeed(0.5f);
  in->friction = 1.0f;
  in->ApplyFrictionGravity();
  EXPECT_EQ(in->speed, 0.0f);
  EXPECT_EQ(in->hspeed, 0.0f);
  EXPECT_EQ(in->vspeed, 0.0f);
  in->bbox_dirty = 0;
  in->ApplyFrictionGravity();
  EXPECT_EQ(in->speed, 0.0f);
  EXPECT_EQ(in->bbox_dirty, 0);  // a resting instance is not touched
  in->friction = 0.0f;
  in->gravity = 1.0f;  // gravity_direction 270: downwards
  in->ApplyFrictionGravity();
  EXPECT_FLOAT_EQ(in->vspeed, 1.0f);
  EXPECT_FLOAT_EQ(in->direction, 270.0f);
}

TEST(Instance, AlarmsOutsideTheTwelveAreIgnored) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  in->SetAlarm(12, 5);
  in->SetAlarm(-1, 5);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(in->alarm[i], -1);
  EXPECT_EQ(in->GetAlarm(-1), -1);
  EXPECT_EQ(in->GetAlarm(12), -1);
  in->SetAlarm(11, 7);
  EXPECT_EQ(in->GetAlarm(11), 7);
}

TEST(Instance, PathPositionsAreClamped) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  in->SetPathPosition(1.5f);
  in->SetPathPositionPrevious(-0.5f);
  EXPECT_EQ(in->path_position, 1.0f);
  EXPECT_EQ(in->path_positionprevious, 0.0f);
}

TEST(Instance, UnchangedSettersDoNotDirtyTheBox) {
  FakeObjectWorld world;
  CInstance* in = world.Create(0, 5.0f, 6.0f);
  in->bbox_dirty = 0;
  in->SetPosition(5.0f, 6.0f);
  in->SetImageXScale(1.0f);
  in->SetImageYScale(1.0f);
  in->SetImageAngle(0.0f);
  in->SetMaskIndex(-1);
  EXPECT_EQ(in->bbox_dirty, 0);
  in->SetPosition(5.0f, 7.0f);
  EXPECT_EQ(in->bbox_dirty, 1);
}

TEST(Instance, SpriteChangeResetsAFrameBeyondTheSprite) {
  WithSprites sprites;
  FakeObjectWorld world;
  CInstance* in = world.Create(0);
  in->image_index = 4.5f;
  in->SetSpriteIndex(3);
  EXPECT_EQ(in->image_index, 0.0f);
  in->image_index = 3.9f;
  in->SetSpriteIndex(3);
  EXPECT_FLOAT_EQ(in->image_index, 3.9f);
  EXPECT_EQ(in->GetImageNumber(), 4);
  in->SetSpriteIndex(99);  // no such sprite: no frames
  EXPECT_EQ(in->image_index, 0.0f);
  EXPECT_EQ(in->GetImageNumber(), 0);  // Even a frame inside the first one is beyond a sprite that has none.
  in->image_index = 0.5f;
  in->SetSpriteIndex(99);
  EXPECT_EQ(in->image_index, 0.0f);
}

TEST(Instance, SettingAnotherObjectLeavesTheOldObjectsLists) {
  FakeObjectWorld world;
  world.AddObject(0, "oOld");
  world.AddObject(1, "oNew");
  CInstance* in = world.Create(0);
  ASSERT_EQ(world.ListedIds(0), std::vector<int32_t>{in->id});
  in->SetObject(1, true);
  EXPECT_TRUE(world.ListedIds(0).empty());
  EXPECT_EQ(world.ListedIds(1), std::vector<int32_t>{in->id});
  EXPECT_EQ(in->object_index, 1);
}

// Re-deriving the motion pair from the other marks the box and tells the collision side, so a pass
// that only checks instances it was told about looks at one whose speed or direction changed.
std::vector<const CInstance*> g_ToldDirty;

TEST(Instance, ReDerivingTheMotionMarksTheBoxAndTellsTheCollisionSide) {
  InstanceServices s{};
  s.markCollisionDirty = [](CInstance* in) { g_ToldDirty.push_back(in); };
  InstanceServices_Install(&s);
  FakeObjectWorld world;
  CInstance* in = world.Create(0, 5.0f, 6.0f);
  const std::pair<const char*, void (CInstance::*)()> updates[] = {
      {"hspeed and vspeed from speed and direction", &CInstance::UpdateHVSpeed},
      {"speed and direction from hspeed and vspeed", &CInstance::UpdateDirectionSpeed},
  };
  for (const auto& [what, update] : updates) {
    in->bbox_dirty = 0;
    g_ToldDirty.clear();
    (in->*update)();
    EXPECT_EQ(in->bbox_dirty, 1) << what;
    EXPECT_EQ(g_ToldDirty, std::vector<const CInstance*>{in}) << what;
  }
  InstanceServices_Reset();
  g_ToldDirty.clear();
}

struct BoxCase {
  const char* what;
  int32_t sprite;
  float x, y, xscale, yscale, angle;
  int32_t left, top, right, bottom;
};

TEST(Instance, BoundingBoxFollowsSpriteScaleAndAngle) {
  WithSprites sprites;
  const BoxCase cases[] = {
      {"no sprite: one truncated point", -1, 10.7f, -3.7f, 1, 1, 0, 10, -3, 10, -3},
      {"sprite at scale 1", 3, 100, 100, 1, 1, 0, 92, 92, 107, 107},
      {"mirrored horizontally", 3, 100, 100, -1, 1, 0, 92, 92, 107, 107},
      {"doubled", 3, 100, 100, 2, 2, 0, 84, 84, 115, 115},
      {"turned 90 degrees", 3, 100, 100, 1, 1, 90, 92, 92, 107, 107},
  };
  FakeObjectWorld world;
  for (const BoxCase& c : cases) {
    CInstance* in = world.Create(0, c.x, c.y);
    in->SetMaskIndex(-1);
    in->SetSpriteIndex(c.sprite);
    in->SetImageXScale(c.xscale);
    in->SetImageYScale(c.yscale);
    in->SetImageAngle(c.angle);
    in->precise = 1;  // left from a sprite the instance had before
    Compute_BoundingBox(in, false);
    EXPECT_EQ(in->bbox_dirty, 0) << c.what;
    // No sprite, no pixels: nothing is tested beyond the box.
    if (c.sprite < 0) {
      EXPECT_EQ(0, in->precise) << c.what;
    }
    EXPECT_EQ(in->bbox_left, c.left) << c.what;
    EXPECT_EQ(in->bbox_top, c.top) << c.what;
    EXPECT_EQ(in->bbox_right, c.right) << c.what;
    EXPECT_EQ(in->bbox_bottom, c.bottom) << c.what;
  }
}

// A mask replaces the sprite for the box, the first sprite (index 0) too; without one (-1) the
// sprite's own box serves.
TEST(Instance, TheMaskGivesTheBoxEvenWhenItIsTheFirstSprite) {
  WithSprites sprites;
  FakeObjectWorld world;
  CInstance* in = world.Create(0, 100, 100);
  in->SetSpriteIndex(3);
  in->SetMaskIndex(0);
  Compute_BoundingBox(in, false);
  EXPECT_EQ(98, in->bbox_left);
  EXPECT_EQ(98, in->bbox_top);
  EXPECT_EQ(101, in->bbox_right);
  EXPECT_EQ(101, in->bbox_bottom);
  in->SetMaskIndex(-1);
  Compute_BoundingBox(in, false);
  EXPECT_EQ(92, in->bbox_left);
  EXPECT_EQ(107, in->bbox_right);
}

TEST(Instance, ChangingObjectTwiceMovesStraightToTheLastOne) {
  FakeObjectWorld world;
  world.AddObject(0, "oA");
  world.AddObject(1, "oB");
  world.AddObject(2, "oC", -1, ObjectInstanceDefaults{-1, -1, 30.0f, 0});
  CInstance* in = world.Create(0);
  in->ChangeObject(1);
  in->ChangeObject(2);
  EXPECT_EQ(in->object_index, 2);
  EXPECT_FLOAT_EQ(in->depth, 30.0f);
  EXPECT_EQ(g_PendingObjectChanges.count, 1);
  EXPECT_EQ(g_PendingDepthChanges.count, 1);
  // Lists change only when the pending change is applied.
  EXPECT_EQ(world.ListedIds(0), std::vector<int32_t>{in->id});
  in->RefreshObjectLinks();
  EXPECT_TRUE(world.ListedIds(0).empty());
  EXPECT_TRUE(world.ListedIds(1).empty());
  EXPECT_EQ(world.ListedIds(2), std::vector<int32_t>{in->id});
  EXPECT_EQ(in->previous_object, nullptr);
}

TEST(Instance, ObjectNamesAndAncestry) {
  FakeObjectWorld world;
  CGameObject* base = world.AddObject(0, "oBase");
  CGameObject* child = world.AddObject(1, "oChild", 0);
  EXPECT_STREQ(ObjectResource_Name(1), "oChild");
  EXPECT_STREQ(ObjectResource_Name(7), "<undefined>");
  EXPECT_TRUE(ObjectResource_IsOrDescendsFrom(child, 0));
  EXPECT_TRUE(ObjectResource_IsOrDescendsFrom(child, 1));
  EXPECT_FALSE(ObjectResource_IsOrDescendsFrom(base, 1));
  EXPECT_FALSE(ObjectResource_IsOrDescendsFrom(nullptr, 0));
}

TEST(Instance, InstancesOfAChildAreListedOnTheParent) {
  FakeObjectWorld world;
  world.AddObject(0, "oParent");
  world.AddObject(1, "oChild", 0);
  CInstance* a = world.Create(0);
  CInstance* b = world.Create(1);
  EXPECT_EQ(world.ListedIds(0), (std::vector<int32_t>{a->id, b->id}));
  EXPECT_EQ(world.ListedIds(1), std::vector<int32_t>{b->id});
  world.Destroy(b);
  EXPECT_EQ(world.ListedIds(0), std::vector<int32_t>{a->id});
}

}  // namespace
