// Rooms with a physics world: bodies made from the objects' physics settings, the frame's
// sub-steps, the write-back to instances, and the collision events from contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics_scene.h"

using namespace physics_test;

namespace {

// One step of gravity g over dt, as Box2D integrates it: velocity first, then position.
double FreeFallPixels(int steps, double g, double dt, double scale) {
  double v = 0, y = 0;
  for (int i = 0; i < steps; ++i) {
    v = static_cast<float>(v + g * dt);
    y = static_cast<float>(y + v * dt);
  }
  return y / scale;
}

// Starts a room with one 16-pixel box of density 1 at (320, 100); the box, or null when the game
// did not start.
CInstance* StartWithOneBox(PhysicsGame& g, TestHost& host) {
  const int32_t box = g.Body("oBox", 16, 1);
  g.game.Place(g.room, box, 320, 100);
  if (!host.Start(g.game)) return nullptr;
  return InstanceTable_Lookup(100001);
}

}  // namespace

TEST(PhysicsWorld, RoomWithThePhysicsFlagGetsAWorldAndItsInstancesBodies) {
  PhysicsGame g;
  const int32_t box = g.Body("oBox", 16, 1);
  const int32_t plain = g.game.AddObject("oPlain");
  g.game.desc.objects[static_cast<size_t>(plain)]->sprite = 0;
  g.game.Place(g.room, box, 320, 100);
  g.game.Place(g.room, plain, 100, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  ASSERT_NE(World(), nullptr);
  EXPECT_FLOAT_EQ(World()->scale, 0.1f);
  EXPECT_EQ(World()->updateSpeed, 60);
  EXPECT_EQ(World()->world->GetGravity().y, 10.0f);
  CInstance* b = InstanceTable_Lookup(100001);
  ASSERT_NE(b->physics_body, nullptr);
  EXPECT_EQ(b->physics_body->body->GetType(), b2_dynamicBody);
  EXPECT_FLOAT_EQ(b->physics_body->body->GetPosition().x, 32.0f);
  EXPECT_EQ(InstanceTable_Lookup(100002)->physics_body, nullptr);
}

TEST(PhysicsWorld, RoomWithoutTheFlagHasNoWorldAndMovesInstancesItself) {
  PhysicsGame g;
  g.Room().physicsWorld = false;
  const int32_t box = g.Body("oBox", 16, 1);
  g.game.Place(g.room, box, 320, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ(World(), nullptr);
  CInstance* b = InstanceTable_Lookup(100001);
  EXPECT_EQ(b->physics_body, nullptr);
  b->SetHSpeed(2);
  host.Step(1);
  EXPECT_FLOAT_EQ(b->x, 322);
}

TEST(PhysicsWorld, FallingBoxFallsAsIntegratedAndLandsOnTheGround) {
  PhysicsGame g;
  const auto [box, ground] = g.BoxAndGround(100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* b = InstanceTable_Lookup(100001);
  host.Step(30);
  EXPECT_NEAR(b->y, 100 + FreeFallPixels(30, 10, 1.0f / 60.0f, 0.1f), 0.01);
  EXPECT_FLOAT_EQ(b->x, 320);
  EXPECT_TRUE(Meetings().empty());
  host.Step(300);
  // Resting on the ground's top: the centre 16 pixels above it, within the shapes' skins.
  EXPECT_NEAR(b->y, 384, 0.5);
  EXPECT_NEAR(b->image_angle, 0, 0.01);
  EXPECT_GT(Count(std::to_string(box) + ">" + std::to_string(ground)), 0);
  EXPECT_EQ(Count(std::to_string(box) + ">" + std::to_string(ground)),
            Count(std::to_string(ground) + ">" + std::to_string(box)));
}

TEST(PhysicsWorld, UpdateSpeedSetsTheSubSteps) {
  struct Case {
    int32_t updateSpeed;
    double velocity;  // metres per second after one frame at room speed 60
    double fallen;    // metres fallen after one frame
  };
  const double v60 = static_cast<float>(10.0f / 60.0f);
  const Case cases[] = {
      {60, v60, v60 / 60},                                       // one step of 1/60
      {120, 2 * (10.0 / 120), (10.0 / 120 + 20.0 / 120) / 120},  // two steps of 1/120
      {30, v60, v60 / 60},                                       // one step of half of 1/30
      {0, 0, 0},                                                 // no step at all
      {-10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.updateSpeed);
    PhysicsGame g;
    TestHost host;
    CInstance* b = StartWithOneBox(g, host);
    ASSERT_NE(nullptr, b);
    CallBuiltin(b, b, "physics_world_update_speed", {c.updateSpeed});
    host.Step(1);
    EXPECT_NEAR(b->physics_body->body->GetLinearVelocity().y, c.velocity, 1e-5);
    EXPECT_NEAR(b->physics_body->body->GetPosition().y - 10.0, c.fallen, 1e-5);
    EXPECT_NEAR(b->y, 100 + c.fallen / 0.1, 1e-3);
  }
}

TEST(PhysicsWorld, PausedWorldDoesNotStep) {
  PhysicsGame g;
  TestHost host;
  CInstance* b = StartWithOneBox(g, host);
  ASSERT_NE(nullptr, b);
  CallBuiltin(b, b, "physics_pause_enable", {1});
  host.Step(10);
  EXPECT_FLOAT_EQ(b->y, 100);
  CallBuiltin(b, b, "physics_pause_enable", {0});
  host.Step(1);
  EXPECT_GT(b->y, 100);
}

TEST(PhysicsWorld, OriginOffsetFollowsTheBodyAngle) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t holder = g.game.AddObject("oHolder");
  g.game.desc.objects[static_cast<size_t>(holder)]->sprite = 0;
  g.game.Place(g.room, holder, 200, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* in = InstanceTable_Lookup(100001);
  const TestValue f = CallBuiltin(in, in, "physics_fixture_create", {});
  CallBuiltin(in, in, "physics_fixture_set_box_shape", {f, 8, 8});
  CallBuiltin(in, in, "physics_fixture_set_density", {f, 1});
  EXPECT_EQ(CallBuiltin(in, in, "physics_fixture_bind_ext", {f, -1, 10, 0}).Real(), 0);
  // The body sits at the instance less the offset.
  EXPECT_FLOAT_EQ(in->physics_body->body->GetPosition().x, 19.0f);
  SetVar(in, "phy_rotation", 90);
  host.Step(1);
  // Body angle pi/2: the offset (10, 0) turns to (0, 10).
  EXPECT_NEAR(in->x, 190, 1e-3);
  EXPECT_NEAR(in->y, 110, 1e-3);
  EXPECT_NEAR(in->image_angle, -90, 1e-3);
  SetVar(in, "phy_rotation", 180);
  host.Step(1);
  // Turned half round, the offset points the other way.
  EXPECT_NEAR(in->x, 180, 1e-3);
  EXPECT_NEAR(in->y, 100, 1e-3);
}

TEST(PhysicsWorld, AngleOfTwoPiReadsMinus360) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t box = g.Body("oBox", 16, 1);
  g.game.Place(g.room, box, 320, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* b = InstanceTable_Lookup(100001);
  SetVar(b, "phy_rotation", 360);
  host.Step(1);
  EXPECT_NEAR(b->image_angle, -360, 1e-3);
  EXPECT_NEAR(Var(b, "phy_rotation").Real(), 360, 1e-3);
}

TEST(PhysicsWorld, CollisionEventsComeFromContactsNotFromTheCollisionPass) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t a = g.Body("oA", 16, 1);
  const int32_t b = g.Body("oB", 16, 1);
  g.Meet(a, b);
  // Their sprites' boxes overlap, their shapes (4 pixels across) do not.
  g.game.desc.objects[static_cast<size_t>(a)]->shapePoints = Square(2);
  g.game.desc.objects[static_cast<size_t>(b)]->shapePoints = Square(2);
  g.game.Place(g.room, a, 100, 100);
  g.game.Place(g.room, b, 110, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  host.Step(3);
  EXPECT_TRUE(Meetings().empty());
  // Pushed together, the shapes touch.
  SetVar(InstanceTable_Lookup(100001), "phy_linear_velocity_x", 120);
  host.Step(10);
  EXPECT_GT(Count(std::to_string(a) + ">" + std::to_string(b)), 0);
}

TEST(PhysicsWorld, DestroyedInstanceTakesItsBodyOutOfTheWorld) {
  PhysicsGame g;
  const int32_t box = g.Body("oBox", 16, 1);
  g.game.Place(g.room, box, 320, 100);
  g.game.Place(g.room, box, 120, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ(World()->world->GetBodyCount(), 2);
  CInstance* b = InstanceTable_Lookup(100001);
  CallBuiltin(b, b, "instance_destroy", {});
  host.Step(1);
  EXPECT_EQ(World()->world->GetBodyCount(), 1);
  EXPECT_EQ(InstanceTable_Lookup(100001), nullptr);
}

TEST(PhysicsWorld, WorldCreateMakesOrRescalesAndRefusesAScaleOfZeroOrLess) {
  PhysicsGame g;
  g.Room().physicsWorld = false;
  const int32_t plain = g.game.AddObject("oPlain");
  g.game.Place(g.room, plain, 0, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* in = InstanceTable_Lookup(100001);
  for (double bad : {0.0, -1.0, std::nan("")}) {
    host.Errors().Messages();
    CallBuiltin(in, in, "physics_world_create", {bad});
    EXPECT_EQ(World(), nullptr) << bad;
  }
  EXPECT_EQ(host.Errors().Messages().size(), 3u);
  EXPECT_EQ(host.Errors().Last(), "physics_world_create: the scale must be a number greater than 0");
  CallBuiltin(in, in, "physics_world_create", {0.5});
  ASSERT_NE(World(), nullptr);
  CPhysicsWorld* first = World();
  CallBuiltin(in, in, "physics_world_gravity", {0, 5});
  // A second create also puts the update speed a script changed back to the room's speed.
  CallBuiltin(in, in, "physics_world_update_speed", {120});
  ASSERT_EQ(World()->updateSpeed, 120);
  CallBuiltin(in, in, "physics_world_create", {0.25});
  EXPECT_EQ(World(), first);
  EXPECT_FLOAT_EQ(World()->scale, 0.25f);
  EXPECT_EQ(World()->updateSpeed, 60);
  EXPECT_EQ(World()->world->GetGravity().y, 5.0f);
}

TEST(PhysicsWorld, PausedWorldStillPushesPathsAndMovesNonDynamicBodies) {
  PhysicsGame g;
  container::PathDesc path;
  path.name = "pLine";
  path.kind = 0;
  path.points = {{100, 100, 100}, {300, 100, 100}};
  g.game.desc.paths = {path};
  const int32_t mover = g.Body("oMover", 8, 0);
  g.game.desc.objects[static_cast<size_t>(mover)]->kinematic = true;
  const int32_t faller = g.Body("oFaller", 8, 1);
  g.game.Place(g.room, mover, 100, 100);
  g.game.Place(g.room, faller, 200, 200);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* m = InstanceTable_Lookup(100001);
  CInstance* f = InstanceTable_Lookup(100002);
  EXPECT_EQ(m->physics_body->body->GetType(), b2_kinematicBody);
  CallBuiltin(m, m, "physics_pause_enable", {1});
  CallBuiltin(m, m, "path_start", {0, 4, 0, 1});
  host.Step(5);
  EXPECT_NEAR(m->x, 120, 1e-3);
  EXPECT_NEAR(m->physics_body->body->GetPosition().x, 12, 1e-4);
  EXPECT_FLOAT_EQ(f->y, 200);  // the paused world did not step
}

TEST(PhysicsWorld, ChangingObjectSwapsTheBodyAndCarriedInstancesGetOneInTheNextRoom) {
  PhysicsGame g;
  const int32_t box = g.Body("oBox", 16, 1);
  g.game.desc.objects[static_cast<size_t>(box)]->persistent = true;
  const int32_t plain = g.game.AddObject("oPlain", -1, 0, true);
  g.game.desc.objects[static_cast<size_t>(plain)]->sprite = 0;
  g.game.Place(g.room, plain, 100, 100);
  const int32_t second = g.game.AddRoom("rSecond", 60);
  g.game.desc.rooms[static_cast<size_t>(second)]->physicsWorld = true;
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* in = InstanceTable_Lookup(100001);
  EXPECT_EQ(in->physics_body, nullptr);
  CallBuiltin(in, in, "instance_change", {box, 0});
  ASSERT_NE(in->physics_body, nullptr);
  EXPECT_EQ(World()->world->GetBodyCount(), 1);
  // The persistent instance goes on to the next room and gets a body in its world.
  CallBuiltin("room_goto_next", {});
  host.Step(1);
  CInstance* carried = InstanceTable_Lookup(100001);
  ASSERT_NE(carried, nullptr);
  ASSERT_NE(carried->physics_body, nullptr);
  EXPECT_EQ(carried->physics_body->world, World());
  EXPECT_EQ(World()->world->GetBodyCount(), 1);
  CallBuiltin(carried, carried, "instance_change", {plain, 0});
  EXPECT_EQ(carried->physics_body, nullptr);
  EXPECT_EQ(World()->world->GetBodyCount(), 0);
}

// A room whose data asks for a world with a scale of 0 or less, or one that is not a number, gets
// none: its line is told once in its words, and its instances move by themselves.
TEST(PhysicsWorld, AScaleThatIsNotAboveZeroMakesNoWorldAndIsToldOnce) {
  for (const float scale : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
    PhysicsGame g;
    g.Room().pixelsToMetres = scale;
    const int32_t box = g.Body("oBox", 16, 1);
    g.game.Place(g.room, box, 320, 100);
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    EXPECT_EQ(World(), nullptr) << scale;
    const std::string line = "Room rPhysics: a physics world needs a scale greater than 0\n";
    EXPECT_EQ(1, std::count(host.MainLines().begin(), host.MainLines().end(), line)) << scale;
    CInstance* b = InstanceTable_Lookup(100001);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, b->physics_body) << scale;
  }
}

// A copy of such a room, made by room_duplicate or over another room by room_assign, tells the
// same line under its own name when it is entered.
TEST(PhysicsWorld, ACopiedRoomWithoutAScaleIsToldUnderItsOwnName) {
  PhysicsGame g;
  g.Room().pixelsToMetres = 0;
  const int32_t start = g.game.AddRoom("rStart");
  g.game.desc.header.roomOrder = {start, g.room};
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  ASSERT_EQ(start, g_Run.currentRoomIndex);
  const double copy = CallBuiltin("room_duplicate", {static_cast<double>(g.room)}).Real();
  ASSERT_GE(copy, 2);
  const std::string copyName = CallBuiltin("room_get_name", {copy}).Text();
  ASSERT_FALSE(copyName.empty());
  CallBuiltin("room_assign", {static_cast<double>(start), static_cast<double>(g.room)});
  for (const auto& [room, name] : {std::pair<double, std::string>{copy, copyName}, {static_cast<double>(start), "rStart"}}) {
    SCOPED_TRACE(name);
    CallBuiltin("room_goto", {room});
    host.Step(2);
    ASSERT_EQ(room, g_Run.currentRoomIndex);
    EXPECT_EQ(World(), nullptr);
    const std::string line = "Room " + name + ": a physics world needs a scale greater than 0\n";
    EXPECT_EQ(1, std::count(host.MainLines().begin(), host.MainLines().end(), line));
  }
}

// Every setting an object's physics record carries reaches the body made for its instance, each
// a figure of its own: the fixture's density, friction, restitution, sensor flag and group, the
// body's dampings, its sleep and its kind; and the world its room's gravity on both axes.
TEST(PhysicsWorld, EveryObjectSettingIsReadBackFromTheBodyMadeForIt) {
  struct Row {
    float density;
    bool sensor, awake, kinematic;
    int32_t group;
    b2BodyType type;
  };
  const Row rows[] = {{0.5f, true, false, false, 3, b2_dynamicBody},
                      {0.75f, false, true, true, -2, b2_dynamicBody},  // a density makes it dynamic whatever the flag
                      {0.0f, false, true, true, 5, b2_kinematicBody},
                      {0.0f, true, false, false, 0, b2_staticBody}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "density " << r.density << " kinematic " << r.kinematic);
    PhysicsGame g;
    g.Room().gravityX = 3;
    g.Room().gravityY = -7;
    const int32_t o = g.Body("oSet", 16, r.density);
    container::ObjectDesc& d = *g.game.desc.objects[static_cast<size_t>(o)];
    d.friction = 0.35f;
    d.restitution = 0.45f;
    d.linearDamping = 0.15f;
    d.angularDamping = 0.65f;
    d.sensor = r.sensor;
    d.awake = r.awake;
    d.kinematic = r.kinematic;
    d.group = r.group;
    g.game.Place(g.room, o, 200, 150);
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    ASSERT_NE(World(), nullptr);
    EXPECT_FLOAT_EQ(3.0f, World()->world->GetGravity().x);
    EXPECT_FLOAT_EQ(-7.0f, World()->world->GetGravity().y);
    EXPECT_EQ(10, World()->iterations);
    CInstance* in = InstanceTable_Lookup(100001);
    ASSERT_TRUE(in && in->physics_body);
    b2Body* b = in->physics_body->body;
    EXPECT_EQ(r.type, b->GetType());
    EXPECT_FLOAT_EQ(0.15f, b->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.65f, b->GetAngularDamping());
    EXPECT_EQ(r.awake, b->IsAwake());
    EXPECT_TRUE(b->IsSleepingAllowed());
    EXPECT_FLOAT_EQ(20.0f, b->GetPosition().x);
    EXPECT_FLOAT_EQ(15.0f, b->GetPosition().y);
    b2Fixture* f = b->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(r.density, f->GetDensity());
    EXPECT_FLOAT_EQ(0.35f, f->GetFriction());
    EXPECT_FLOAT_EQ(0.45f, f->GetRestitution());
    EXPECT_EQ(r.sensor, f->IsSensor());
    const auto* filter = reinterpret_cast<const PhysicsFixtureFilter*>(f->GetUserData().pointer);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(r.group, filter->groupIndex);
  }
}

namespace {

// An object whose shape is a circle: the first point is the circle's centre from the instance, the
// second's x its radius, both times the instance's scale; a scale that differs across the axes is
// told in its words and counts as 1; fewer than two points are corrupt data, told, and give a circle of no size.
TEST(PhysicsWorld, ACircleObjectsCentreAndRadiusFollowItsPointsAndScale) {
  struct Row {
    const char* what;
    std::vector<std::pair<float, float>> points;
    float scaleX, scaleY;
    float radius, offsetX, offsetY;  // pixels, as the body should have them
    const char* told;
  };
  const Row rows[] = {
      {"centred", {{0, 0}, {6, 0}}, 1, 1, 6, 0, 0, nullptr},
      {"off centre", {{4, -2}, {6, 0}}, 1, 1, 6, 4, -2, nullptr},
      {"scaled", {{4, -2}, {6, 0}}, 2, 2, 12, 8, -4, nullptr},
      {"scaled unevenly", {{4, -2}, {6, 0}}, 2, 3, 6, 4, -2,
       "Image scale for physics object using circle collision should not vary across axes: oBall\n"},
      // Scales that differ by exactly the tolerance already differ.
      {"scales a tolerance apart", {{4, -2}, {6, 0}}, 0.0001f, 0, 6, 4, -2,
       "Image scale for physics object using circle collision should not vary across axes: oBall\n"},
      // Still a body, with a circle of no size where the one point puts it.
      {"one point", {{4, -2}}, 1, 1, 0, 4, -2, "Corrupt shape data for oBall\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PhysicsGame g;
    g.Room().gravityY = 0;
    const int32_t ball = g.Body("oBall", 1, 1);
    g.game.desc.objects[static_cast<size_t>(ball)]->shape = 0;
    g.game.desc.objects[static_cast<size_t>(ball)]->shapePoints = r.points;
    g.game.Place(g.room, ball, 300, 100);
    g.game.desc.rooms[static_cast<size_t>(g.room)]->instances.back().scaleX = r.scaleX;
    g.game.desc.rooms[static_cast<size_t>(g.room)]->instances.back().scaleY = r.scaleY;
    TestHost::Options options;
    options.allowFatal = true;
    TestHost host(options);
    ASSERT_TRUE(host.Start(g.game));
    CInstance* in = InstanceTable_Lookup(100001);
    ASSERT_NE(in, nullptr);
    // Told on the script console as a run-time error that goes on.
    int told = 0, errors = 0;
    for (const std::string& line : host.ScriptLines()) {
      if (line.find("ERROR!!! :: ") == std::string::npos) continue;
      ++errors;
      if (r.told && line == std::string("ERROR!!! :: ") + r.told + "\n") ++told;
    }
    EXPECT_EQ(r.told ? 1 : 0, told);
    EXPECT_EQ(r.told ? 1 : 0, errors);
    EXPECT_FALSE(host.HadFatal());
    ASSERT_NE(in->physics_body, nullptr);
    b2Body* body = in->physics_body->body;
    const float scale = World()->scale;
    ASSERT_EQ(body->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_NEAR(r.radius, body->GetFixtureList()->GetShape()->m_radius / scale, 1e-4);
    EXPECT_NEAR(300 + r.offsetX, body->GetPosition().x / scale, 1e-3);
    EXPECT_NEAR(100 + r.offsetY, body->GetPosition().y / scale, 1e-3);
  }
}

}  // namespace
