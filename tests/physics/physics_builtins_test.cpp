// The phy_ variables row by row, and the physics builtins' complaints: missing rooms, worlds,
// fixtures, bodies, joints and instances, and numbers that are not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <limits>

#include "core/frame_clock.h"
#include "gamedata/game_data.h"
#include "physics_scene.h"
#include "support/run_error_capture.h"
#include "support/set_get_pairs.h"
#include "variable/builtin_variable_table.h"

using namespace physics_test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 16 x 16 dynamic box at (30, 40) pixels, a static one at (300, 300), and a plain instance,
// in a room of speed 30 without gravity.
struct VariableScene {
  PhysicsGame g{30};
  TestHost host;
  CInstance *box = nullptr, *wall = nullptr, *plain = nullptr;
  explicit VariableScene(bool world = true) {
    g.Room().gravityY = 0;
    g.Room().physicsWorld = world;
    const int32_t o = g.Body("oBox", 8, 1);
    const int32_t w = g.Body("oWall", 8, 0);
    const int32_t p = g.game.AddObject("oPlain");
    g.game.Place(g.room, o, 30, 40);
    g.game.Place(g.room, w, 300, 300);
    g.game.Place(g.room, p, 0, 0);
    EXPECT_TRUE(host.Start(g.game));
    box = InstanceTable_Lookup(100001);
    wall = InstanceTable_Lookup(100002);
    plain = InstanceTable_Lookup(100003);
  }
  b2Body* Body() const { return box->physics_body->body; }
};

}  // namespace

TEST(PhysicsVariables, ReadsConvertTheBodyToRoomUnits) {
  VariableScene s;
  b2Body* b = s.Body();
  b->SetLinearVelocity(b2Vec2(6, -3));
  b->SetAngularVelocity(PHYSICS_PI);
  b->SetTransform(b->GetPosition(), PHYSICS_PI / 4);
  struct Row {
    const char* name;
    double value;
  };
  const Row rows[] = {
      {"phy_position_x", 30},
      {"phy_position_y", 40},
      {"phy_rotation", 45},
      {"phy_angular_velocity", 180},
      {"phy_linear_velocity_x", 60},
      {"phy_linear_velocity_y", -30},
      {"phy_speed_x", 2},  // 60 pixels a second at 30 steps a second
      {"phy_speed_y", -1},
      {"phy_speed", std::sqrt(5.0)},
      {"phy_mass", b->GetMass()},
      {"phy_inertia", b->GetInertia()},
      {"phy_com_x", 30},
      {"phy_com_y", 40},
      {"phy_dynamic", 1},
      {"phy_kinematic", 0},
      {"phy_sleeping", 0},
      {"phy_bullet", 0},
      {"phy_fixed_rotation", 0},
      {"phy_active", 1},
      {"phy_linear_damping", 0},
      {"phy_angular_damping", 0},
      {"phy_position_xprevious", 30},
      {"phy_position_yprevious", 40},
  };
  for (const Row& r : rows) EXPECT_NEAR(Var(s.box, r.name).Real(), r.value, 1e-4) << r.name;
  EXPECT_NEAR(b->GetMass(), 1.6 * 1.6, 1e-4);
}

TEST(PhysicsVariables, SpeedsFollowTheGameClocksRateWithItsFraction) {
  VariableScene s;
  s.Body()->SetLinearVelocity(b2Vec2(6, 0));  // 60 pixels a second
  const bool newFormat = g_GameData.newFormat;
  const CFrameClock clock = g_GameClock;
  g_GameData.newFormat = true;
  g_GameClock.fps = 0;        // follows real time
  g_GameClock.delta = 16000;  // the last frame took 16 ms: 62.5 steps a second
  EXPECT_NEAR(60 / 62.5, Var(s.box, "phy_speed_x").Real(), 1e-5);
  EXPECT_NEAR(60 / 62.5, Var(s.box, "phy_speed").Real(), 1e-5);
  SetVar(s.box, "phy_speed_x", 2);
  EXPECT_NEAR(2 * 62.5 / 10, s.Body()->GetLinearVelocity().x, 1e-4);
  g_GameData.newFormat = newFormat;
  g_GameClock = clock;
}

TEST(PhysicsVariables, WritesMoveTheBody) {
  VariableScene s;
  b2Body* b = s.Body();
  struct Row {
    const char* name;
    double value;
    float (*read)(b2Body*);
    double expected;
  };
  const Row rows[] = {
      {"phy_position_x", 50, [](b2Body* x) { return x->GetPosition().x; }, 5},
      {"phy_position_y", 70, [](b2Body* x) { return x->GetPosition().y; }, 7},
      {"phy_rotation", 90, [](b2Body* x) { return x->GetAngle(); }, PHYSICS_PI / 2},
      {"phy_angular_velocity", 180, [](b2Body* x) { return x->GetAngularVelocity(); }, PHYSICS_PI},
      {"phy_linear_velocity_x", 60, [](b2Body* x) { return x->GetLinearVelocity().x; }, 6},
      {"phy_linear_velocity_y", -20, [](b2Body* x) { return x->GetLinearVelocity().y; }, -2},
      {"phy_speed_x", 1, [](b2Body* x) { return x->GetLinearVelocity().x; }, 3},
      {"phy_speed_y", 2, [](b2Body* x) { return x->GetLinearVelocity().y; }, 6},
      {"phy_linear_damping", 0.5, [](b2Body* x) { return x->GetLinearDamping(); }, 0.5},
      {"phy_angular_damping", 0.25, [](b2Body* x) { return x->GetAngularDamping(); }, 0.25},
      {"phy_bullet", 1, [](b2Body* x) { return x->IsBullet() ? 1.0f : 0.0f; }, 1},
      {"phy_bullet", 0.4, [](b2Body* x) { return x->IsBullet() ? 1.0f : 0.0f; }, 0},
      {"phy_fixed_rotation", 1, [](b2Body* x) { return x->IsFixedRotation() ? 1.0f : 0.0f; }, 1},
      {"phy_active", 0, [](b2Body* x) { return x->IsEnabled() ? 1.0f : 0.0f; }, 0},
      {"phy_active", 1, [](b2Body* x) { return x->IsEnabled() ? 1.0f : 0.0f; }, 1},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(SetVar(s.box, r.name, r.value)) << r.name;
    EXPECT_NEAR(r.read(b), r.expected, 1e-5) << r.name << " = " << r.value;
  }
  // Moving a body wakes it; its previous position is the one before the last step.
  b->SetAwake(false);
  SetVar(s.box, "phy_position_x", 80);
  EXPECT_TRUE(b->IsAwake());
  s.host.Step(1);
  EXPECT_NEAR(Var(s.box, "phy_position_xprevious").Real(), 80, 1e-3);
  // A static body given a speed turns kinematic.
  EXPECT_EQ(Var(s.wall, "phy_kinematic").Real(), 0);
  SetVar(s.wall, "phy_linear_velocity_x", 30);
  EXPECT_EQ(Var(s.wall, "phy_kinematic").Real(), 1);
  s.host.Step(30);
  EXPECT_NEAR(s.wall->x, 330, 0.01);
}

// Every write of a pose or a speed wakes a sleeping body, so the next step moves it from there.
TEST(PhysicsVariables, EveryPoseOrSpeedWriteWakesASleepingBody) {
  VariableScene s;
  b2Body* b = s.Body();
  struct Row {
    const char* name;
    double value;
  };
  const Row rows[] = {
      {"phy_position_x", 80},        {"phy_position_y", 90},        {"phy_rotation", 30},
      {"phy_angular_velocity", 90},  {"phy_linear_velocity_x", 30}, {"phy_linear_velocity_y", -30},
      {"phy_speed_x", 1},            {"phy_speed_y", -1},
  };
  for (const Row& r : rows) {
    b->SetAwake(false);
    ASSERT_FALSE(b->IsAwake());
    EXPECT_TRUE(SetVar(s.box, r.name, r.value)) << r.name;
    EXPECT_TRUE(b->IsAwake()) << r.name;
    EXPECT_EQ(Var(s.box, "phy_sleeping").Real(), 0) << r.name;
  }
}

TEST(PhysicsVariables, WithoutABodyReadsLeaveTheValueAndWritesChangeNothing) {
  VariableScene s;
  const char* names[] = {"phy_rotation", "phy_position_x", "phy_linear_velocity_y", "phy_speed", "phy_mass",
                         "phy_sleeping", "phy_com_x", "phy_position_yprevious", "phy_bullet", "phy_active"};
  for (const char* name : names) {
    TestValue out(1234);
    const int32_t id = Variable_BuiltIn_Find(name);
    EXPECT_FALSE(g_BuiltinVariables[id].getter(s.plain, 0, &out.v)) << name;
    EXPECT_EQ(out.Real(), 1234) << name;
    if (g_BuiltinVariables[id].setter) {
      EXPECT_FALSE(SetVar(s.plain, name, 5)) << name;
    }
  }
}

// Every body variable the table holds answers that it gave a value on an instance with a body,
// and takes what it holds written back (a write answered false is told to the script as refused);
// on an instance without one it answers that it gave none. The rows are the table's own "phy_"
// entries, so one registered later is a row at once; those of the contact a collision event is
// handling ("phy_col...") answer for that contact, not for the body, and are the contact tests'.
TEST(PhysicsVariables, EveryBodyVariableAnswersOnABodyAndNotWithoutOne) {
  VariableScene s;
  int rows = 0;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry& entry = g_BuiltinVariables[id];
    if (!entry.name || std::string(entry.name).rfind("phy_", 0) != 0 || !entry.getter) continue;
    if (std::string(entry.name).rfind("phy_col", 0) == 0) continue;
    SCOPED_TRACE(entry.name);
    ++rows;
    TestValue out;
    EXPECT_TRUE(entry.getter(s.box, 0, &out.v));
    if (entry.setter) {
      EXPECT_TRUE(entry.setter(s.box, 0, &out.v)) << "what it holds, written back";
    }
    TestValue none(1234);
    EXPECT_FALSE(entry.getter(s.plain, 0, &none.v));
  }
  EXPECT_GT(rows, 0);
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
}

TEST(PhysicsVariables, NonFiniteWritesAreRefused) {
  VariableScene s;
  b2Body* b = s.Body();
  for (const char* name : {"phy_position_x", "phy_rotation", "phy_linear_velocity_y", "phy_speed_x",
                           "phy_angular_velocity", "phy_linear_damping"}) {
    for (double bad : {kNaN, std::numeric_limits<double>::infinity(), 1e300}) {
      s.host.Errors();
      SetVar(s.box, name, bad);
      EXPECT_EQ(s.host.Errors().Last(), std::string(name) + ": the value must be a finite number");
    }
  }
  EXPECT_TRUE(std::isfinite(b->GetPosition().x) && std::isfinite(b->GetAngle()));
  EXPECT_FLOAT_EQ(b->GetPosition().x, 3.0f);
  EXPECT_EQ(b->GetLinearVelocity().y, 0);
}

TEST(PhysicsBuiltins, ComplaintsInTheirOrder) {
  struct Case {
    const char* what;
    bool world;
    bool selfHasBody;
    const char* builtin;
    std::vector<TestValue> args;
    const char* message;
    double result;  // NaN: no result is checked
  };
  // Stand for the fixture and the joint each scene makes before the call.
  const int32_t fixtureId = -777, jointId = -778;
  const Case cases[] = {
      {"gravity without a world", false, false, "physics_world_gravity", {0, 1}, "The current room does not have a physics world representation", kNaN},
      {"pause without a world", false, false, "physics_pause_enable", {1}, "physics_pause_enable() The current room does not have a physics world representation", kNaN},
      {"debug drawing without a world", false, false, "physics_world_draw_debug", {1}, "The current room does not have a physics world representation", kNaN},
      {"shape without a world", false, false, "physics_fixture_set_circle_shape", {fixtureId, 4}, "The current room does not have a physics world representation", kNaN},
      {"absent fixture before the world", false, false, "physics_fixture_bind", {999999, -1}, "The physics fixture does not exist", -1},
      {"bind without a world", false, false, "physics_fixture_bind", {fixtureId, -1}, "Cannot bind a fixture if no physics world exists for the current room", -1},
      {"remove without a world", false, false, "physics_remove_fixture", {-1, 0}, "Cannot bind a fixture if no physics world exists for the current room", -1},
      {"joint delete without a world", false, false, "physics_joint_delete", {1}, "The current room does not have a physics world representation", kNaN},
      {"joint without a world", false, true, "physics_joint_distance_create", {-1, -1, 0, 0, 1, 1, 0}, "The current room does not have a physics world representation", -1},
      {"force without a body", true, false, "physics_apply_force", {0, 0, 1, 1}, "The instance does not have an associated physics representation", kNaN},
      {"torque without a body", true, false, "physics_apply_torque", {1}, "The instance does not have an associated physics representation", kNaN},
      {"fixture getter without a body", true, false, "physics_get_friction", {0}, "The instance does not have an associated physics representation", -1},
      {"absent fixture", true, true, "physics_fixture_set_density", {999999, 1}, "The physics fixture does not exist", kNaN},
      {"bind to an absent id", true, true, "physics_fixture_bind", {fixtureId, 123456}, "  is not valid.", -1},
      {"remove from an absent id", true, true, "physics_remove_fixture", {123456, 0}, "  is not valid.", -1},
      {"overlap with an absent id", true, true, "physics_test_overlap", {0, 0, 0, 123456}, "physics_test_overlap:   is not valid.", 0},
      {"absent joint", true, true, "physics_joint_get_value", {999999, 0}, "A joint does not exist", kNaN},
      {"absent joint motor", true, true, "physics_joint_enable_motor", {999999, 1}, "A joint does not exist", kNaN},
      {"first instance absent", true, true, "physics_joint_distance_create", {123456, -1, 0, 0, 1, 1, 0}, "Unable to find instance: 123456", -1},
      {"second instance absent", true, true, "physics_joint_weld_create", {-1, 123457, 0, 0, 0, 0, 0, 0}, "Unable to find instance: 123457", -1},
      {"other instance has no body", true, true, "physics_joint_distance_create", {-1, 100003, 0, 0, 1, 1, 0}, "physics_joint_distance_create: An instance does not have an associated physics representation", -1},
      {"rope names itself differently", true, true, "physics_joint_rope_create", {-1, 100003, 0, 0, 1, 1, 5, 0}, "physics_rope_distance_create: An instance does not have an associated physics representation", -1},
      // The first instance without a body, for every creator: each names itself.
      {"distance, the first without a body", true, true, "physics_joint_distance_create", {100003, -1, 0, 0, 1, 1, 0}, "physics_joint_distance_create: An instance does not have an associated physics representation", -1},
      {"rope, the first without a body", true, true, "physics_joint_rope_create", {100003, -1, 0, 0, 1, 1, 5, 0}, "physics_rope_distance_create: An instance does not have an associated physics representation", -1},
      {"revolute, the first without a body", true, true, "physics_joint_revolute_create", {100003, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "physics_joint_revolute_create: An instance does not have an associated physics representation", -1},
      {"prismatic, the first without a body", true, true, "physics_joint_prismatic_create", {100003, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "physics_joint_prismatic_create: An instance does not have an associated physics representation", -1},
      {"pulley, the first without a body", true, true, "physics_joint_pulley_create", {100003, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "physics_joint_pulley_create: An instance does not have an associated physics representation", -1},
      {"wheel, the first without a body", true, true, "physics_joint_wheel_create", {100003, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "physics_joint_wheel_create: An instance does not have an associated physics representation", -1},
      {"gear, the first without a body", true, true, "physics_joint_gear_create", {100003, -1, jointId, jointId, 1}, "physics_joint_gear_create: An instance does not have an associated physics representation", -1},
      {"weld, the first without a body", true, true, "physics_joint_weld_create", {100003, -1, 0, 0, 0, 0, 0, 0}, "physics_joint_weld_create: An instance does not have an associated physics representation", -1},
      {"friction, the first without a body", true, true, "physics_joint_friction_create", {100003, -1, 0, 0, 0, 0, 0}, "physics_joint_friction_create: An instance does not have an associated physics representation", -1},
      {"point on a circle", true, true, "physics_fixture_add_point", {fixtureId, 1, 1}, "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points", kNaN},
      {"NaN force", true, true, "physics_apply_force", {0, 0, kNaN, 1}, "physics_apply_force: argument 2 is not a finite number", kNaN},
      {"huge impulse", true, true, "physics_apply_impulse", {0, 0, 1e300, 1}, "physics_apply_impulse: argument 2 is not a finite number", kNaN},
      {"NaN gravity", true, true, "physics_world_gravity", {kNaN, 1}, "physics_world_gravity: argument 0 is not a finite number", kNaN},
      {"NaN box size", true, true, "physics_fixture_set_box_shape", {fixtureId, kNaN, 2}, "physics_fixture_set_box_shape: argument 1 is not a finite number", kNaN},
      {"NaN joint anchor", true, true, "physics_joint_distance_create", {-1, 100002, kNaN, 0, 1, 1, 0}, "physics_joint_distance_create: argument 2 is not a finite number", -1},
      {"NaN offset", true, true, "physics_fixture_bind_ext", {fixtureId, -1, kNaN, 0}, "physics_fixture_bind_ext: argument 2 is not a finite number", -1},
      {"NaN joint value", true, true, "physics_joint_set_value", {jointId, 15, kNaN}, "physics_joint_set_value: argument 2 is not a finite number", kNaN},
      {"huge update speed", true, true, "physics_world_update_speed", {1e9}, "physics_world_update_speed: at most 100000 steps per second", kNaN},
      {"huge iteration count", true, true, "physics_world_update_iterations", {1e9}, "physics_world_update_iterations: at most 1000 iterations", kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariableScene s(c.world);
    CInstance* self = c.selfHasBody ? s.box : s.plain;
    const TestValue f = CallBuiltin(self, self, "physics_fixture_create", {});
    if (c.world) CallBuiltin(self, self, "physics_fixture_set_circle_shape", {f, 4});
    TestValue joint(-1);
    if (c.world && c.selfHasBody)
      joint = CallBuiltin(self, self, "physics_joint_distance_create", {-1, 100002, 30, 40, 300, 300, 0});
    const size_t before = s.host.Errors().Messages().size();
    std::vector<TestValue> args = c.args;
    for (TestValue& v : args) {
      if (v.Real() == fixtureId) v = f;
      if (v.Real() == jointId) v = joint;
    }
    const TestValue r = CallBuiltin(self, self, c.builtin, args);
    ASSERT_EQ(s.host.Errors().Messages().size(), before + 1);
    EXPECT_EQ(s.host.Errors().Last(), c.message);
    EXPECT_FALSE(s.host.HadFatal());
    if (!std::isnan(c.result)) {
      EXPECT_EQ(r.Real(), c.result);
    }
    if (c.world && c.selfHasBody) {
      EXPECT_TRUE(std::isfinite(s.Body()->GetPosition().x) && std::isfinite(s.Body()->GetLinearVelocity().x));
      EXPECT_TRUE(std::isfinite(World()->world->GetGravity().x));
    }
  }
}

TEST(PhysicsBuiltins, NoCurrentRoomIsTheFirstComplaintOfTheWorldBuiltins) {
  VariableScene s;
  CGameRoom* room = Run_CurrentRoom();
  Run_SetCurrentRoom(nullptr);
  for (const char* name : {"physics_world_create", "physics_world_gravity", "physics_world_update_speed"}) {
    CallBuiltin(name, {1, 1});
    EXPECT_EQ(s.host.Errors().Last(), "No room is available to create a physics world for") << name;
  }
  Run_SetCurrentRoom(room);
}

TEST(PhysicsBuiltins, BuiltinsWithoutAWorldNeverMakeOne) {
  ExpectRunErrors expected;  // raised on purpose
  VariableScene s(false);
  const TestValue f = CallBuiltin(s.plain, s.plain, "physics_fixture_create", {});
  CallBuiltin(s.plain, s.plain, "physics_fixture_bind", {f, -3});
  CallBuiltin(s.plain, s.plain, "physics_joint_delete", {1});
  CallBuiltin(s.plain, s.plain, "physics_world_gravity", {0, 1});
  EXPECT_EQ(World(), nullptr);
}

TEST(PhysicsBuiltins, BindingTargetsSelfAllOrAnObject) {
  VariableScene s;
  const TestValue f = CallBuiltin(s.plain, s.plain, "physics_fixture_create", {});
  CallBuiltin(s.plain, s.plain, "physics_fixture_set_box_shape", {f, 4, 4});
  // Every live instance: the plain one gets a body, the others a second fixture; the result is the
  // last one's.
  CInstance* last = Run_CurrentRoom()->active.first;
  while (last->depth_next) last = last->depth_next;
  EXPECT_EQ(CallBuiltin(s.plain, s.plain, "physics_fixture_bind", {f, -3}).Real(), last == s.plain ? 0 : 1);
  ASSERT_NE(s.plain->physics_body, nullptr);
  EXPECT_EQ(s.box->physics_body->fixtures.size(), 2u);
  EXPECT_EQ(s.plain->physics_body->body->GetType(), b2_staticBody);
  // By object; and the fixture record can go, the bodies keep what it made.
  EXPECT_EQ(CallBuiltin(s.plain, s.plain, "physics_fixture_bind", {f, s.box->object_index}).Real(), 2);
  CallBuiltin(s.plain, s.plain, "physics_fixture_delete", {f});
  EXPECT_EQ(PhysicsFixture_Find(static_cast<int32_t>(f.Real())), nullptr);
  EXPECT_EQ(s.box->physics_body->fixtures.size(), 3u);
  // Removing a fixture twice: the second answers 0.
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_remove_fixture", {-1, 1}).Real(), 1);
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_remove_fixture", {-1, 1}).Real(), 0);
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_get_density", {1}).Real(), 0);
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_get_density", {0}).Real(), 1);
  // An overlap test of self against itself where it stands.
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_test_overlap", {30, 40, 0, -1}).Real(), 1);
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_test_overlap", {30, 40, 0, s.wall->id}).Real(), 0);
  EXPECT_EQ(CallBuiltin(s.box, s.box, "physics_test_overlap", {300, 300, 0, s.wall->id}).Real(), 1);
}

TEST(PhysicsBuiltins, PolygonsAndChainsFromPoints) {
  VariableScene s;
  CInstance* p = s.plain;
  const TestValue f = CallBuiltin(p, p, "physics_fixture_create", {});
  CallBuiltin(p, p, "physics_fixture_set_polygon_shape", {f});
  CPhysicsFixture* fixture = PhysicsFixture_Find(static_cast<int32_t>(f.Real()));
  const double octagon[8][2] = {{0, -10}, {7, -7}, {10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}};
  for (const auto& q : octagon) CallBuiltin(p, p, "physics_fixture_add_point", {f, q[0], q[1]});
  EXPECT_EQ(fixture->points.size(), 8u);
  // A ninth point is not added and is refused.
  CallBuiltin(p, p, "physics_fixture_add_point", {f, 0, -11});
  EXPECT_EQ(fixture->points.size(), 8u);
  EXPECT_EQ(s.host.Errors().Last(), "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
  EXPECT_EQ(CallBuiltin(p, p, "physics_fixture_bind", {f, -1}).Real(), 0);
  EXPECT_EQ(static_cast<b2PolygonShape*>(p->physics_body->body->GetFixtureList()->GetShape())->m_count, 8);

  // A chain of nine points grows its buffer from 8 to 12; an open chain carries ghost vertices
  // beyond its ends, as Box2D 2.4 wants.
  const TestValue c = CallBuiltin(p, p, "physics_fixture_create", {});
  CallBuiltin(p, p, "physics_fixture_set_chain_shape", {c, 0});
  CPhysicsFixture* chain = PhysicsFixture_Find(static_cast<int32_t>(c.Real()));
  for (int i = 0; i < 9; ++i) CallBuiltin(p, p, "physics_fixture_add_point", {c, i * 10, (i % 2) * 5});
  EXPECT_EQ(chain->pointCapacity, 12);
  EXPECT_EQ(CallBuiltin(p, p, "physics_fixture_bind", {c, -1}).Real(), 1);
  auto* shape = static_cast<b2ChainShape*>(p->physics_body->fixtures[1]->GetShape());
  EXPECT_EQ(shape->m_count, 9);
  EXPECT_NEAR(shape->m_prevVertex.x, -1.0, 1e-5);  // the first edge carried back: (0,0) - (1,0.5)
  EXPECT_NEAR(shape->m_prevVertex.y, -0.5, 1e-5);
  EXPECT_NEAR(shape->m_nextVertex.x, 9.0, 1e-5);
  // A closed chain is a loop.
  const TestValue loop = CallBuiltin(p, p, "physics_fixture_create", {});
  CallBuiltin(p, p, "physics_fixture_set_chain_shape", {loop, 1});
  for (const auto& q : octagon) CallBuiltin(p, p, "physics_fixture_add_point", {loop, q[0], q[1]});
  EXPECT_EQ(CallBuiltin(p, p, "physics_fixture_bind", {loop, -1}).Real(), 2);
  EXPECT_EQ(static_cast<b2ChainShape*>(p->physics_body->fixtures[2]->GetShape())->m_count, 9);
}

TEST(PhysicsBuiltins, ConcavePolygonIsAFatalError) {
  PhysicsGame g;
  const int32_t plain = g.game.AddObject("oPlain");
  g.game.Place(g.room, plain, 0, 0);
  TestHost::Options options;
  options.allowFatal = true;
  TestHost host(options);
  ASSERT_TRUE(host.Start(g.game));
  CInstance* p = InstanceTable_Lookup(100001);
  const TestValue f = CallBuiltin(p, p, "physics_fixture_create", {});
  CallBuiltin(p, p, "physics_fixture_set_polygon_shape", {f});
  // Anticlockwise on screen.
  for (const auto& q : {std::pair{0, 0}, std::pair{0, 10}, std::pair{10, 10}})
    CallBuiltin(p, p, "physics_fixture_add_point", {f, q.first, q.second});
  EXPECT_TRUE(host.HadFatal());
  EXPECT_EQ(host.Errors().Messages()[0],
            "ERROR: The polygon shape for fixture " + std::to_string(static_cast<int>(f.Real())) +
                " is concave or ordered anti-clockwise");
}

// Every fixture setter writes its own field, each given a figure of its own, and a body bound from
// the record carries each of them; a second record shows the flags the other way.
TEST(PhysicsBuiltins, EveryFixtureSetterReachesTheRecordAndTheBodyBoundFromIt) {
  struct Row {
    bool awake, sensor, kinematic;
    int group;
    float density;
    b2BodyType type;
  };
  const Row rows[] = {{false, true, true, 4, 0, b2_kinematicBody}, {true, false, false, -3, 0.5f, b2_dynamicBody},
                      {true, true, false, 0, 0, b2_staticBody}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.group);
    VariableScene s;
    const TestValue f = CallBuiltin(s.plain, s.plain, "physics_fixture_create", {});
    CPhysicsFixture* rec = PhysicsFixture_Find(static_cast<int32_t>(f.Real()));
    ASSERT_NE(rec, nullptr);
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_box_shape", {f, 4, 4});
    if (r.kinematic) CallBuiltin(s.plain, s.plain, "physics_fixture_set_kinematic", {f});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_awake", {f, r.awake ? 1.0 : 0.0});
    if (r.density > 0) CallBuiltin(s.plain, s.plain, "physics_fixture_set_density", {f, r.density});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_restitution", {f, 0.375});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_friction", {f, 0.625});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_linear_damping", {f, 0.125});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_angular_damping", {f, 0.875});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_collision_group", {f, static_cast<double>(r.group)});
    CallBuiltin(s.plain, s.plain, "physics_fixture_set_sensor", {f, r.sensor ? 1.0 : 0.0});
    EXPECT_EQ(r.kinematic, rec->kinematic);
    EXPECT_EQ(r.awake, rec->awake);
    EXPECT_FLOAT_EQ(0.375f, rec->def.restitution);
    EXPECT_FLOAT_EQ(0.625f, rec->def.friction);
    EXPECT_FLOAT_EQ(0.125f, rec->linearDamping);
    EXPECT_FLOAT_EQ(0.875f, rec->angularDamping);
    EXPECT_EQ(r.group, rec->def.filter.groupIndex);
    EXPECT_EQ(r.sensor, rec->def.isSensor);
    EXPECT_EQ(r.density, rec->def.density);
    // Bound to the plain instance, which had no body.
    CInstance* target = s.plain;
    ASSERT_EQ(nullptr, target->physics_body);
    EXPECT_EQ(0, CallBuiltin(target, target, "physics_fixture_bind", {f, -1}).Real());
    ASSERT_NE(nullptr, target->physics_body);
    b2Body* b = target->physics_body->body;
    EXPECT_EQ(r.type, b->GetType());
    EXPECT_EQ(r.awake && r.type != b2_staticBody, b->IsAwake());  // a static body never wakes
    EXPECT_FLOAT_EQ(0.125f, b->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.875f, b->GetAngularDamping());
    b2Fixture* made = b->GetFixtureList();
    ASSERT_NE(nullptr, made);
    EXPECT_FLOAT_EQ(r.density, made->GetDensity());
    EXPECT_FLOAT_EQ(0.375f, made->GetRestitution());
    EXPECT_FLOAT_EQ(0.625f, made->GetFriction());
    EXPECT_EQ(r.sensor, made->IsSensor());
    EXPECT_EQ(r.group, reinterpret_cast<const PhysicsFixtureFilter*>(made->GetUserData().pointer)->groupIndex);
  }
}

// The world's two figures at exactly their limits are taken; one past, refused with the words.
TEST(PhysicsBuiltins, UpdateSpeedAndIterationsAtTheirLimitsAndOnePast) {
  VariableScene s;
  RunErrorCapture errors;
  CallBuiltin(s.box, s.box, "physics_world_update_speed", {100000});
  EXPECT_EQ(100000, World()->updateSpeed);
  CallBuiltin(s.box, s.box, "physics_world_update_iterations", {1000});
  EXPECT_EQ(1000, World()->iterations);
  EXPECT_TRUE(errors.Empty());
  CallBuiltin(s.box, s.box, "physics_world_update_speed", {100001});
  EXPECT_EQ(100000, World()->updateSpeed);
  CallBuiltin(s.box, s.box, "physics_world_update_iterations", {1001});
  EXPECT_EQ(1000, World()->iterations);
  ASSERT_EQ(2u, errors.Messages().size());
  EXPECT_EQ("physics_world_update_speed: at most 100000 steps per second", errors.Messages()[0]);
  EXPECT_EQ("physics_world_update_iterations: at most 1000 iterations", errors.Messages()[1]);
  CallBuiltin(s.box, s.box, "physics_world_update_speed", {30});
  CallBuiltin(s.box, s.box, "physics_world_update_iterations", {7});
  EXPECT_EQ(30, World()->updateSpeed);
  EXPECT_EQ(7, World()->iterations);
}

// Each push a script gives self's body lands as its arguments say: the impulse's components on
// their own axes, scaled by the body's mass, at the point given (off the centre it turns the body
// the way the lever says), in the body's own frame for the local forms, and the angular forms
// turn it by the figure over the inertia. Forces and torque act over the next step.
TEST(PhysicsBuiltins, EachPushLandsOnItsAxesAtItsPointInItsFrame) {
  struct Row {
    const char* what;
    const char* builtin;
    std::vector<TestValue> args;
    float angle;  // degrees the body is turned first
    bool step;
    double vx, vy, w;  // per unit of inverse mass (linear) or inverse inertia (angular); NaN: not 0, its sign below
  };
  const Row rows[] = {
      {"impulse at the centre", "physics_apply_impulse", {30, 40, 2, -3}, 0, false, 2, -3, 0},
      {"local impulse, body turned a quarter", "physics_apply_local_impulse", {0, 0, 2, 0}, 90, false, 0, -2, 0},
      {"local impulse, not turned", "physics_apply_local_impulse", {0, 0, 0, 5}, 0, false, 0, 5, 0},
      {"angular impulse", "physics_apply_angular_impulse", {0.5}, 0, false, 0, 0, 0.5},
      {"torque over a step", "physics_apply_torque", {3}, 0, true, 0, 0, 3.0 / 30},
      {"force over a step", "physics_apply_force", {30, 40, 6, 0}, 0, true, 6.0 / 30, 0, 0},
      {"local force over a step", "physics_apply_local_force", {0, 0, 0, 6}, 0, true, 0, 6.0 / 30, 0},
      {"local force, body turned a quarter", "physics_apply_local_force", {0, 0, 6, 0}, 90, true, 0, -6.0 / 30, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VariableScene s;
    b2Body* b = s.Body();
    if (r.angle != 0) b->SetTransform(b->GetPosition(), -r.angle * PHYSICS_PI / 180.0f);
    CallBuiltin(s.box, s.box, r.builtin, r.args);
    if (r.step) s.host.Step(1);
    const double invMass = 1.0 / b->GetMass(), invInertia = 1.0 / b->GetInertia();
    EXPECT_NEAR(r.vx * invMass, b->GetLinearVelocity().x, 1e-4);
    EXPECT_NEAR(r.vy * invMass, b->GetLinearVelocity().y, 1e-4);
    EXPECT_NEAR(r.w * invInertia, b->GetAngularVelocity(), 1e-4 * invInertia);
  }
  // Off the centre: an impulse to the right below the centre turns the body one way, above it
  // the other (y grows downwards).
  for (double dy : {4.0, -4.0}) {
    VariableScene s;
    CallBuiltin(s.box, s.box, "physics_apply_impulse", {30, 40 + dy, 2, 0});
    EXPECT_NEAR(2 / s.Body()->GetMass(), s.Body()->GetLinearVelocity().x, 1e-4);
    EXPECT_EQ(dy > 0 ? -1 : 1, s.Body()->GetAngularVelocity() > 0 ? 1 : -1) << dy;
  }
}

// A gravity that pulls wakes every sleeping dynamic body, or it would hang where it fell asleep; a
// gravity of none wakes nothing, and a static body never wakes.
TEST(PhysicsBuiltins, AGravityThatPullsWakesEverySleepingDynamicBody) {
  VariableScene s;
  b2Body* box = s.Body();
  b2Body* wall = s.wall->physics_body->body;
  box->SetAwake(false);
  CallBuiltin(s.box, s.box, "physics_world_gravity", {0, 0});
  EXPECT_FALSE(box->IsAwake());
  EXPECT_EQ(0.0f, World()->world->GetGravity().y);
  for (const std::pair<double, double>& g : {std::pair<double, double>{0, 5}, {-3, 0}}) {
    box->SetAwake(false);
    CallBuiltin(s.box, s.box, "physics_world_gravity", {g.first, g.second});
    EXPECT_TRUE(box->IsAwake()) << g.first << "," << g.second;
    EXPECT_FALSE(wall->IsAwake());
    EXPECT_FLOAT_EQ(static_cast<float>(g.first), World()->world->GetGravity().x);
    EXPECT_FLOAT_EQ(static_cast<float>(g.second), World()->world->GetGravity().y);
  }
}

namespace {

// A fixture bound to the box: its id on the body is what the per-fixture getters and setters take.
// Each setter changes its own figure of that fixture and no other; an id the body does not have
// changes nothing and reads 0.
TEST(PhysicsBuiltins, EachPerFixtureSetterChangesItsOwnFigureOfThatFixture) {
  VariableScene s;
  const TestValue f = CallBuiltin(s.box, s.box, "physics_fixture_create", {});
  CallBuiltin(s.box, s.box, "physics_fixture_set_box_shape", {f, 4, 4});
  CallBuiltin(s.box, s.box, "physics_fixture_set_density", {f, 2});
  const TestValue bound = CallBuiltin(s.box, s.box, "physics_fixture_bind", {f, -1});
  ASSERT_GE(bound.Real(), 0);
  b2Fixture* own = s.box->physics_body->fixtures.at(static_cast<int32_t>(bound.Real()));
  const auto get = [&](const char* name, const TestValue& id) { return CallBuiltin(s.box, s.box, name, {id}).Real(); };
  struct Row {
    const char* setter;
    const char* getter;
    float value;
  };
  const Row rows[] = {{"physics_set_friction", "physics_get_friction", 0.7f},
                      {"physics_set_density", "physics_get_density", 3.5f},
                      {"physics_set_restitution", "physics_get_restitution", 0.25f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setter);
    const float before[3] = {own->GetFriction(), own->GetDensity(), own->GetRestitution()};
    const float massBefore = s.Body()->GetMass();
    EXPECT_EQ(0, CallBuiltin(s.box, s.box, r.setter, {bound, r.value}).Real());
    EXPECT_NEAR(r.value, get(r.getter, bound), 1e-6);
    const float after[3] = {own->GetFriction(), own->GetDensity(), own->GetRestitution()};
    const int changed = r.setter == std::string("physics_set_friction") ? 0 : r.setter == std::string("physics_set_density") ? 1 : 2;
    for (int k = 0; k < 3; ++k) {
      if (k == changed) EXPECT_FLOAT_EQ(r.value, after[k]);
      else EXPECT_FLOAT_EQ(before[k], after[k]) << k;
    }
    // A density changed is a mass changed: the body's mass follows at once.
    if (changed == 1) {
      EXPECT_GT(s.Body()->GetMass(), massBefore);
    } else {
      EXPECT_FLOAT_EQ(massBefore, s.Body()->GetMass());
    }
    CallBuiltin(s.box, s.box, r.setter, {99999, 0.125});
    EXPECT_EQ(0, get(r.getter, 99999));
    EXPECT_FLOAT_EQ(r.value, after[changed]);
    EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
  }
}

// The mass properties a script gives: the mass as is, the centre in pixels from the instance (the
// library's metres), the inertia about the body's origin as is. A figure that is not a number, or an
// inertia not above the mass times the centre's squared distance (on which the library would stop
// the game), is refused with its words and changes nothing.
TEST(PhysicsBuiltins, MassPropertiesReachTheBodyInTheWorldsUnits) {
  VariableScene s;
  CallBuiltin(s.box, s.box, "physics_mass_properties", {5, 10, -20, 40});
  b2MassData data;
  s.Body()->GetMassData(&data);
  EXPECT_FLOAT_EQ(5, data.mass);
  EXPECT_NEAR(1.0, data.center.x, 1e-5);
  EXPECT_NEAR(-2.0, data.center.y, 1e-5);
  EXPECT_NEAR(40, data.I, 1e-4);
  EXPECT_NEAR(15, s.Body()->GetInertia() - 5 * 5.0, 1e-4) << "about the centre: 40 less 5 times 5";
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
  struct Row {
    std::vector<TestValue> args;
    const char* words;
  };
  const Row rows[] = {
      {{1, kNaN, 0, 1}, "physics_mass_properties: argument 1 is not a finite number"},
      {{5, 10, -20, 25}, "physics_mass_properties: the inertia must be greater than the mass times the square of the centre's distance"},
      {{5, 10, -20, 7}, "physics_mass_properties: the inertia must be greater than the mass times the square of the centre's distance"},
      // A mass of 0 counts as 1: 1 times 5 is not below 5.
      {{0, 10, -20, 5}, "physics_mass_properties: the inertia must be greater than the mass times the square of the centre's distance"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.words);
    {
      ExpectRunErrors expected;
      const size_t before = s.host.Errors().Messages().size();
      CallBuiltin(s.box, s.box, "physics_mass_properties", r.args);
      ASSERT_EQ(before + 1, s.host.Errors().Messages().size());
      EXPECT_EQ(r.words, s.host.Errors().Last());
    }
    s.Body()->GetMassData(&data);
    EXPECT_FLOAT_EQ(5, data.mass);
    EXPECT_NEAR(1.0, data.center.x, 1e-5);
    EXPECT_NEAR(40, data.I, 1e-4);
  }
  // Just above the bound is taken; an inertia of 0 gives a body that does not turn, and is taken too.
  const size_t before = s.host.Errors().Messages().size();
  CallBuiltin(s.box, s.box, "physics_mass_properties", {0, 10, -20, 5.01});
  s.Body()->GetMassData(&data);
  EXPECT_FLOAT_EQ(1, data.mass);
  EXPECT_NEAR(5.01, data.I, 1e-4);
  CallBuiltin(s.box, s.box, "physics_mass_properties", {2, 10, -20, 0});
  EXPECT_FLOAT_EQ(2, s.Body()->GetMass());
  EXPECT_NEAR(0, s.Body()->GetInertia() - 2 * 5.0, 1e-4) << "nothing about its own centre";
  EXPECT_EQ(before, s.host.Errors().Messages().size());
}

// A joint's instances: -1 is self, -2 other, an object's index its first instance, an id that
// instance.
TEST(PhysicsBuiltins, AJointsInstancesAreSelfOtherAnObjectOrAnId) {
  PhysicsGame g{30};
  g.Room().gravityY = 0;
  const int32_t a = g.Body("oA", 8, 1), b = g.Body("oB", 8, 1);
  g.game.Place(g.room, a, 100, 100);
  g.game.Place(g.room, b, 200, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* first = InstanceTable_Lookup(100001);
  CInstance* second = InstanceTable_Lookup(100002);
  struct Row {
    double one, two;
  };
  const Row rows[] = {{-1, -2}, {-2, -1}, {static_cast<double>(a), static_cast<double>(b)}, {100001, 100002}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.one) + " " + std::to_string(r.two));
    const TestValue j = CallBuiltin(first, second, "physics_joint_distance_create", {r.one, r.two, 100, 100, 200, 100, 0});
    ASSERT_GE(j.Real(), 0);
    CPhysicsJoint* joint = PhysicsJoint_Find(static_cast<int32_t>(j.Real()));
    ASSERT_NE(joint, nullptr);
    const bool swapped = r.one == -2;
    EXPECT_EQ(joint->joint->GetBodyA(), (swapped ? second : first)->physics_body->body);
    EXPECT_EQ(joint->joint->GetBodyB(), (swapped ? first : second)->physics_body->body);
    CallBuiltin(first, second, "physics_joint_delete", {j});
  }
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

}  // namespace

namespace {

// Points the library cannot make a polygon of (all on one line, or three of which two lie closer
// than it welds) end the game as too few corners do, in those words, instead of stopping the
// process; the body gets no fixture. Three corners around an area bind.
TEST(PhysicsBuiltins, APolygonFixtureWithoutAnAreaIsTooFewVertices) {
  struct Row {
    const char* what;
    std::vector<std::pair<double, double>> points;
    bool binds;
  };
  const Row rows[] = {
      {"three on a line", {{0, 0}, {10, 0}, {20, 0}}, false},
      {"two of three together", {{0, 0}, {10, 0}, {10, 0.001}}, false},
      {"a triangle", {{0, 0}, {10, 0}, {10, 10}}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PhysicsGame g;
    const int32_t plain = g.game.AddObject("oPlain");
    g.game.Place(g.room, plain, 0, 0);
    TestHost::Options options;
    options.allowFatal = true;
    TestHost host(options);
    ASSERT_TRUE(host.Start(g.game));
    CInstance* p = InstanceTable_Lookup(100001);
    const TestValue f = CallBuiltin(p, p, "physics_fixture_create", {});
    CallBuiltin(p, p, "physics_fixture_set_polygon_shape", {f});
    for (const auto& q : r.points) CallBuiltin(p, p, "physics_fixture_add_point", {f, q.first, q.second});
    ASSERT_FALSE(host.HadFatal()) << host.Errors().Last();
    const double bound = CallBuiltin(p, p, "physics_fixture_bind", {f, -1}).Real();
    EXPECT_EQ(!r.binds, host.HadFatal());
    if (r.binds) {
      EXPECT_EQ(0, bound);
      ASSERT_NE(p->physics_body, nullptr);
      EXPECT_EQ(3, static_cast<b2PolygonShape*>(p->physics_body->body->GetFixtureList()->GetShape())->m_count);
    } else {
      ASSERT_FALSE(host.Errors().Messages().empty());
      EXPECT_EQ("Too few vertices in polygon shape fixture for oPlain", host.Errors().Messages()[0]);
      EXPECT_TRUE(!p->physics_body || !p->physics_body->body || !p->physics_body->body->GetFixtureList());
    }
  }
}

}  // namespace

// Every setting of a body's fixture the table pairs with its getter, taken from the table: set away
// from what it holds and back on the box's fixture, as the box, each other setting read unchanged.
TEST(PhysicsBuiltins, EveryPairedSettingOfAFixtureKeepsWhatIsSet) {
  VariableScene s;
  SetGetFamily family;
  family.self = s.box;
  family.kind = [](const SetGetPair&) -> std::string { return "fixture"; };
  family.make = [](const std::string&) -> std::vector<TestValue> { return {0}; };
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("physics_set_"), family);
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
}

// Every phy_ variable a script may write, taken from the built-in variable table, written away from
// what it reads on a body and back, with every phy_ variable of the body read after each write:
// it reads what was written, and the others stay but for the figures held in two forms.
TEST(PhysicsVariables, EveryWritableBodyVariableKeepsWhatIsWrittenAndLeavesTheOthers) {
  VariableScene s;
  const std::vector<std::set<std::string>> together = {
      {"phy_linear_velocity_x", "phy_speed_x", "phy_speed"},
      {"phy_linear_velocity_y", "phy_speed_y", "phy_speed"},
      {"phy_position_x", "phy_com_x"},
      {"phy_position_y", "phy_com_y"},
      // An inactive body sleeps and is no longer moved; a body that may not turn has no inertia.
      {"phy_active", "phy_sleeping"},
      {"phy_fixed_rotation", "phy_inertia"},
  };
  auto movesTogether = [&](const std::string& a, const std::string& b) {
    for (const auto& g : together)
      if (g.count(a) && g.count(b)) return true;
    return false;
  };
  std::vector<std::string> all, writable;
  for (int32_t id = 0; id < Variable_BuiltIn_Count(); ++id) {
    const BuiltinVariableEntry* e = Variable_BuiltIn_Entry(id);
    if (!e || !e->name || std::string(e->name).rfind("phy_", 0) != 0) continue;
    all.push_back(e->name);
    if (e->settable) writable.push_back(e->name);
  }
  ASSERT_GT(writable.size(), 10u);
  auto readAll = [&] {
    std::vector<TestValue> out;
    for (const std::string& n : all) out.push_back(Var(s.box, n.c_str()));
    return out;
  };
  for (const std::string& name : writable) {
    const size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), name) - all.begin());
    const std::vector<TestValue> before = readAll();
    for (const TestValue& v : {SetGetAway(before[i]), before[i]}) {
      EXPECT_TRUE(SetVar(s.box, name.c_str(), v.Real())) << name;
      const std::vector<TestValue> after = readAll();
      for (size_t j = 0; j < all.size(); ++j) {
        if (j == i) {
          EXPECT_TRUE(SetGetSame(after[j], v)) << name << " = " << SetGetShow(v) << " reads " << SetGetShow(after[j]);
        } else if (!movesTogether(name, all[j])) {
          EXPECT_TRUE(SetGetSame(after[j], before[j]))
              << name << " = " << SetGetShow(v) << " moved " << all[j] << " from " << SetGetShow(before[j]) << " to "
              << SetGetShow(after[j]);
        }
      }
    }
  }
}
