// Collision categories from the objects' collision events, the contact stack and its events,
// the contact queries a handler reads, handlers that take away what later entries hold, and
// the same scene stepped twice.
#include <gtest/gtest.h>

#include <cstring>

#include "physics_scene.h"
#include "support/soak.h"

using namespace physics_test;

namespace {

// Builds small physics scenes, runs them in a test host and checks which collision events the
// runner raises, and for whom. A test declares objects and their events on a PhysicsGame, places
// instances, starts the host and steps it. The handlers record each meeting, which the test then
// counts under a key of two object indices, the one whose handler ran first. Instance ids start at
// 100001 in order of placement, so the order of the Place calls decides which id a test looks up.
std::string M(int32_t a, int32_t b) { return std::to_string(a) + ">" + std::to_string(b); }

// What a handler saw of the current contact: points, then each point's x, y and the normal.
std::vector<std::string> g_Seen;

// Asks for three points although a Box2D manifold holds at most two, so the last entry shows what
// a query past the end returns. The text for a face contact is "points 2 found found none".
ScriptValue* ReadContact(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NoteMeeting(self, other, r, argc, args);
  std::string s = "points " + std::to_string(static_cast<int>(Var(self, "phy_collision_points").Real()));
  for (int i = 0; i < 3; ++i) {
    TestValue x = Var(self, "phy_collision_x", i);
    s += x.IsUndefined() ? " none" : " found";
  }
  g_Seen.push_back(s);
  return r;
}

// The meeting is noted before the instance goes, so the event that destroys it still counts as
// one.
ScriptValue* DestroySelf(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NoteMeeting(self, other, r, argc, args);
  CallBuiltin(self, other, "instance_destroy", {});
  return r;
}

ScriptValue* RemoveOwnFixture(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NoteMeeting(self, other, r, argc, args);
  CallBuiltin(self, other, "physics_remove_fixture", {-1, 0});
  return r;
}

// The id must belong to a live instance with a physics body, since neither pointer is checked. The
// result is -1 when the object has no category, so test for that before using it as an index.
int32_t SlotOf(int32_t id) { return InstanceTable_Lookup(id)->physics_body->category; }

}  // namespace

TEST(PhysicsCategories, ObjectWithoutCollisionEventsTouchesNothing) {
  PhysicsGame g;
  const auto [box, ground] = g.BoxAndGround(300, false);
  // The ground gets a partner other than the box, which leaves the box as the only object here
  // without collision events.
  g.Meet(ground, g.Body("oOther", 16, 1));
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ(SlotOf(100001), -1);
  host.Step(120);
  // It fell through the ground.
  EXPECT_GT(InstanceTable_Lookup(100001)->y, 500);
  EXPECT_TRUE(Meetings().empty());
}

TEST(PhysicsCategories, OneSidedEventMakesBothPartners) {
  PhysicsGame g;
  const auto [box, ground] = g.BoxAndGround(300, false);
  g.MeetOneWay(box, ground);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  const PhysicsCollisionCategory& cb = World()->categories[SlotOf(100001)];
  const PhysicsCollisionCategory& cg = World()->categories[SlotOf(100002)];
  EXPECT_NE(cb.bit, cg.bit);
  // Only the box declares the event, yet each mask must contain the other's bit.
  EXPECT_EQ(cb.mask & cg.bit, cg.bit);
  EXPECT_EQ(cg.mask & cb.bit, cb.bit);
  host.Step(120);
  EXPECT_NEAR(InstanceTable_Lookup(100001)->y, 384, 0.5);
  EXPECT_GT(Count(M(box, ground)), 0);
  EXPECT_EQ(Count(M(ground, box)), 0);  // the ground has no handler
}

TEST(PhysicsCategories, ChildWithoutPartnersOfItsOwnSharesItsParentsSlot) {
  PhysicsGame g;
  const int32_t parent = g.Body("oParent", 16, 1);
  const int32_t child = g.Body("oChild", 16, 1, parent);
  const int32_t loner = g.Body("oLoner", 16, 1, parent);
  const int32_t ground = g.Ground("oGround", 300, 20);
  g.Meet(parent, ground);
  g.MeetOneWay(loner, loner);  // a partner of its own: its own slot
  g.game.Place(g.room, parent, 100, 300);
  g.game.Place(g.room, child, 200, 300);
  g.game.Place(g.room, loner, 300, 300);
  // The ground reaches from x 20 to 620, so it lies under all three boxes. Its top is at 420 - 20
  // = 400, and a box reaching 16 below its origin comes to rest at 384.
  g.game.Place(g.room, ground, 320, 420);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ(SlotOf(100001), SlotOf(100002));
  EXPECT_NE(SlotOf(100003), SlotOf(100001));
  // The shared slot is registered under the parent, even when it is looked up through the child.
  EXPECT_EQ(World()->categories[SlotOf(100002)].object, parent);
  host.Step(120);
  EXPECT_NEAR(InstanceTable_Lookup(100002)->y, 384, 0.5);
  // The loner inherits the ground event and adds one of its own: a slot of its own that still
  // meets the ground.
  EXPECT_NEAR(InstanceTable_Lookup(100003)->y, 384, 0.5);
}

TEST(PhysicsCategories, TheThirtyThirdOwnerGetsNoSlot) {
  PhysicsGame g;
  std::vector<int32_t> objects;
  for (int i = 0; i < 33; ++i) {
    const std::string name = "oSelf" + std::to_string(i);
    objects.push_back(g.Body(name.c_str(), 4, 1));
    // Meeting itself is enough to make an object need its own slot. Category bits are 32 wide, so
    // objects 0 to 31 use them all up and the last finds none.
    g.MeetOneWay(objects.back(), objects.back());
    // Boxes 8 pixels wide at a spacing of 12 leave gaps of 4, so no neighbours touch at the start.
    g.game.Place(g.room, objects.back(), 10 + 12 * i, 100);
  }
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(SlotOf(100001 + i), i);
  EXPECT_EQ(SlotOf(100033), -1);
  EXPECT_EQ(host.Errors().Last(),
            "Unable to assign a collision category for object oSelf32.\nConsider using parenting to reduce collision "
            "overheads where possible.");
  EXPECT_FALSE(host.HadFatal());
}

TEST(PhysicsCategories, FiltersCarryThirtyTwoBitsPastBox2DsSixteen) {
  // Slots 16 and up have bits Box2D's own 16-bit filter cannot hold; ours collide all the same.
  PhysicsGame g;
  g.Room().gravityY = 0;
  std::vector<int32_t> objects;
  for (int i = 0; i < 18; ++i) {
    const std::string name = "oSlot" + std::to_string(i);
    objects.push_back(g.Body(name.c_str(), 4, 1));
  }
  g.Meet(objects[16], objects[17]);
  // These sixteen take the low slots, although the pair under test was declared first. That pushes
  // objects 16 and 17 to bits from 1 << 16 upwards.
  for (int i = 0; i < 16; ++i) g.MeetOneWay(objects[i], objects[i]);
  for (int i = 0; i < 16; ++i) g.game.Place(g.room, objects[i], 20 + 30 * i, 50);
  g.game.Place(g.room, objects[16], 100, 300);
  // Centres 10 apart with boxes 8 wide leave a gap of 2 pixels, so the pair meets only once the
  // velocity set below has closed it.
  g.game.Place(g.room, objects[17], 110, 300);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_GE(World()->categories[SlotOf(100017)].bit, 1u << 16);
  SetVar(InstanceTable_Lookup(100017), "phy_linear_velocity_x", 60);
  host.Step(10);
  EXPECT_GT(Count(M(objects[16], objects[17])), 0);
}

TEST(PhysicsContacts, RestingPairRaisesEventsUntilItSleeps) {
  PhysicsGame g;
  // Starting at the resting height puts the box in contact from the first frame, which is why five
  // steps can be expected to give exactly five events.
  const auto [box, ground] = g.BoxAndGround(384);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* b = InstanceTable_Lookup(100001);
  host.Step(5);
  // One pair of events per frame while awake.
  EXPECT_EQ(Count(M(box, ground)), 5);
  EXPECT_EQ(Count(M(ground, box)), 5);
  // The limit of 300 frames makes a body that never falls asleep fail the next check instead of
  // looping for ever.
  for (int i = 0; i < 300 && Var(b, "phy_sleeping").Real() == 0; ++i) host.Step(1);
  EXPECT_EQ(Var(b, "phy_sleeping").Real(), 1);
  Meetings().clear();
  host.Step(30);
  EXPECT_TRUE(Meetings().empty());
}

TEST(PhysicsContacts, SensorRaisesOnePairWhenTheOverlapBegins) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t box = g.Body("oBox", 16, 1);
  const int32_t sensor = g.Body("oSensor", 40, 0);
  g.game.desc.objects[static_cast<size_t>(sensor)]->sensor = true;
  const int32_t code = g.game.AddCode("gml_ReadContact", ReadContact);
  g.game.On(box, 4, sensor, code);
  g.game.On(sensor, 4, box, g.note);
  g.game.Place(g.room, box, 300, 100);
  // The centres are 20 apart and the half widths are 16 and 40, so the overlap exists from the
  // first step. The nine steps after it must add no events.
  g.game.Place(g.room, sensor, 320, 100);
  g_Seen.clear();
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  host.Step(10);
  EXPECT_EQ(Count(M(box, sensor)), 1);
  EXPECT_EQ(Count(M(sensor, box)), 1);
  ASSERT_EQ(g_Seen.size(), 1u);
  // Box2D computes no manifold for a sensor, so the handler runs with a contact that has no
  // points.
  EXPECT_EQ(g_Seen[0], "points 0 none none none");
}

TEST(PhysicsContacts, HandlerReadsTheManifoldPoints) {
  PhysicsGame g;
  const auto [box, ground] = g.BoxAndGround(384, false);
  // The scene was built without its usual events so that this reading handler is the one the box
  // runs.
  g.game.On(box, 4, ground, g.game.AddCode("gml_ReadContact", ReadContact));
  g_Seen.clear();
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* b = InstanceTable_Lookup(100001);
  host.Step(1);
  ASSERT_EQ(g_Seen.size(), 1u);
  // A box face on a box face: one manifold of two points.
  EXPECT_EQ(g_Seen[0], "points 2 found found none");
  // Outside the event nothing is current.
  EXPECT_EQ(Var(b, "phy_collision_points").Real(), 0);
  EXPECT_TRUE(Var(b, "phy_collision_x", 0).IsUndefined());
}

TEST(PhysicsContacts, ContactQueriesGiveThePointsInPixelsAndTheNormal) {
  PhysicsGame g;
  g.BoxAndGround(384);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  host.Step(1);
  // Record one frame's contacts by hand and look at them as a handler would.
  CPhysicsWorld* w = World();
  CInstance* b = InstanceTable_Lookup(100001);
  // Stepping the Box2D world directly fills the contact stack outside a host frame, so the entries
  // are still there to inspect.
  w->world->Step(1.0f / 60, 10, 10);
  ASSERT_GT(w->contactCount, 0);
  // The queries read whichever entry is current. It has to be set by hand here and cleared again
  // at the end, as it points into the world's own stack.
  w->current = &w->contacts[0];
  float x, y, nx, ny;
  ASSERT_TRUE(w->GetContactPoint(b, 0, &x, &y));
  EXPECT_NEAR(y, 400, 0.5);
  // The box spans 304 to 336, and the bounds allow one pixel more on either side.
  EXPECT_TRUE(x > 303 && x < 337) << x;
  ASSERT_TRUE(w->GetContactNormal(b, 1, &nx, &ny));
  // The sign depends on which fixture comes first in the pair, so only the size is checked.
  EXPECT_NEAR(std::fabs(ny), 1, 1e-4);
  EXPECT_FALSE(w->GetContactPoint(b, 2, &x, &y));
  EXPECT_FALSE(w->GetContactPoint(b, -1, &x, &y));
  EXPECT_EQ(w->GetContactPointCount(nullptr), 0);
  w->current = nullptr;
}

TEST(PhysicsContacts, TooManyManifoldsForOnePairAreDroppedWithAWarning) {
  PhysicsGame g;
  const auto [box, ground] = g.BoxAndGround(384);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* b = InstanceTable_Lookup(100001);
  // Ten sub-steps in one frame record the touching pair ten times.
  CallBuiltin(b, b, "physics_world_update_speed", {600});
  Meetings().clear();
  host.Step(1);
  int warnings = 0;
  for (const std::string& line : host.MainLines()) warnings += line == "WARNING: Too many manifolds in collision\n";
  // Ten records with two warnings means that eight were kept. They still merge into a single event
  // for the pair.
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(Count(M(box, ground)), 1);
}

TEST(PhysicsContacts, HandlerThatDestroysItsInstanceLeavesNoFurtherEvents) {
  struct Case {
    const char* what;
    ScriptFunction handler;
  };
  const Case cases[] = {{"destroy", DestroySelf}, {"remove fixture", RemoveOwnFixture}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsGame g;
    const int32_t box = g.Body("oBox", 16, 1);
    const int32_t ground = g.Ground("oGround", 20, 20);
    const int32_t code = g.game.AddCode("gml_Handler", c.handler);
    g.game.On(box, 4, ground, code);
    g.game.On(ground, 4, box, g.note);
    // The box rests across two grounds: two fixture pairs, two stack entries each frame.
    g.game.Place(g.room, box, 320, 384);
    // The grounds span 280 to 320 and 320 to 360, so the box, from 304 to 336, rests 16 pixels on
    // each.
    g.game.Place(g.room, ground, 300, 420);
    g.game.Place(g.room, ground, 340, 420);
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    host.Step(1);
    // The box's first event took it away: neither the other side of that pair nor the second
    // pair raised anything.
    EXPECT_EQ(Meetings().size(), 1u);
    EXPECT_EQ(Count(M(box, ground)), 1);
    // Two more frames show that the pair does not come back from entries recorded later.
    host.Step(2);
    EXPECT_EQ(Meetings().size(), 1u);
  }
}

TEST(PhysicsDeterminism, SameSeedsGiveBitIdenticalPositions) {
  const int seeds = SweepCount(40, 3);
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<float> runs[2];
    for (std::vector<float>& out : runs) {
      PhysicsGame g;
      const int32_t box = g.Body("oBox", 8, 1);
      const int32_t ground = g.Ground("oGround", 300, 20);
      g.Meet(box, box);
      g.Meet(box, ground);
      g.game.Place(g.room, ground, 320, 420);
      TestHost host;
      ASSERT_TRUE(host.Start(g.game));
      // Seeding after the start means that random numbers drawn during startup cannot shift the
      // positions below.
      CallBuiltin("random_set_seed", {seed});
      for (int i = 0; i < 12; ++i) {
        const double x = CallBuiltin("random", {400}).Real();
        const double y = CallBuiltin("random", {300}).Real();
        // Boxes appear at x 120 to 520 and y 0 to 300, above the ground's top at 400 and well
        // inside its ends.
        CallBuiltin("instance_create", {120 + x, y, box});
      }
      host.Step(90);
      // Values are collected in list order, so a different order of instances also makes the runs
      // differ.
      for (CInstance* in = Run_CurrentRoom()->active.first; in; in = in->depth_next) {
        out.push_back(in->x);
        out.push_back(in->y);
        out.push_back(in->image_angle);
      }
    }
    // The sizes must match first, because the comparison reads the first run's length from both
    // buffers.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 counts as a
    // difference.
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0);
  }
}
