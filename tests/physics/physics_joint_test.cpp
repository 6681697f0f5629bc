// Joints of every kind through their builtins, their value codes, and where Box2D 2.4 differs
// from the library the scripts expect: the rope as a distance joint, frequency and damping ratio
// as stiffness, the gear's refusal, ids across rooms and joints dying with their bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace physics_test;

namespace {

// Pi rounded to float and widened back to double, so that expected angles worked out here start
// from the same rounding as single-precision ones.
constexpr double kPi = 3.1415927410125732;

// Two dynamic 16 x 16 boxes without gravity: A at (100, 100), B at (200, 100).
struct JointScene {
  // The instance ids follow the order of placing, so A is 100001 and B is 100002, the two numbers
  // that Create puts first. Room lengths become metres at a scale of 0.1, which makes the 100
  // pixels between the boxes 10 metres. Change a place, the size or the order and the figures in
  // the tests below no longer hold.
  PhysicsGame g;
  TestHost host;
  CInstance *a = nullptr, *b = nullptr;
  // With meet set, the box object is registered to collide with itself, which a test needs when
  // the two boxes must touch. The registration and the placing come before Start, which is given
  // the finished game. The check on Start is an EXPECT because gtest's ASSERT macros cannot return
  // from a constructor.
  explicit JointScene(bool meet = false) {
    g.Room().gravityY = 0;
    const int32_t box = g.Body("oBox", 8, 1);
    if (meet) g.Meet(box, box);
    g.game.Place(g.room, box, 100, 100);
    g.game.Place(g.room, box, 200, 100);
    EXPECT_TRUE(host.Start(g.game));
    a = InstanceTable_Lookup(100001);
    b = InstanceTable_Lookup(100002);
  }
  // Puts both instance ids ahead of the figures given, so a test lists the arguments from the
  // third on. A gear call of {r1, r2, 2} reaches the builtin as 100001, 100002, r1, r2, 2.
  TestValue Create(const char* name, std::vector<TestValue> rest) {
    std::vector<TestValue> args = {100001, 100002};
    for (TestValue& v : rest) args.push_back(v);
    return CallBuiltin(a, b, name, args);
  }
  double Get(const TestValue& joint, int code) { return CallBuiltin(a, b, "physics_joint_get_value", {joint, code}).Real(); }
  void Set(const TestValue& joint, int code, double v) { CallBuiltin(a, b, "physics_joint_set_value", {joint, code, v}); }
  // In room pixels between the instances' positions. It equals a joint's length just where the
  // anchors sit on the box centres.
  double Distance() const { return std::hypot(b->x - a->x, b->y - a->y); }
};

// The cast is unchecked: the caller must name the library type that really stands behind the id,
// which for a rope is b2DistanceJoint. An id that finds no joint gives null.
template <class T>
T* Library(const TestValue& id) {
  CPhysicsJoint* j = PhysicsJoint_Find(static_cast<int32_t>(id.Real()));
  return j ? static_cast<T*>(j->joint) : nullptr;
}

}  // namespace

TEST(PhysicsJoints, DistanceJointLengthInPixelsAndCodesOfOtherKindsReadZero) {
  JointScene s;
  const TestValue j = s.Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  ASSERT_GE(j.Real(), 1);
  // The length comes from the two anchors, 100 pixels apart; no argument of the builtin states it.
  EXPECT_NEAR(s.Get(j, 15), 100, 1e-3);
  EXPECT_EQ(s.Get(j, 8), 0);   // an angle is not a distance joint's
  EXPECT_EQ(s.Get(j, 22), 0);  // nor a rope's length
  s.Set(j, 7, 5);              // no motor: nothing happens
  EXPECT_EQ(s.Get(j, 7), 0);
  s.Set(j, 15, 100);
  // 100 pixels at a scale of 0.1 are 10 metres, so the setter has to convert on the way in just as
  // the getter does on the way out.
  EXPECT_NEAR(Library<b2DistanceJoint>(j)->GetLength(), 10, 1e-5);
  s.Set(j, 15, 60);
  EXPECT_NEAR(s.Get(j, 15), 60, 1e-3);
  s.host.Step(120);
  // Rigid at its new length.
  EXPECT_NEAR(s.Distance(), 60, 0.5);
  // The anchors were given at the box centres and travel with the bodies, so after the pull to 60
  // pixels they still read as the instances' own x.
  EXPECT_NEAR(s.Get(j, 0), s.a->x, 1e-2);
  EXPECT_NEAR(s.Get(j, 2), s.b->x, 1e-2);
}

// The library keeps a stiffness and a damping, not the two figures a script gives, so the joint's
// entry remembers frequency and ratio for reading back. The stiffness is the pair's effective mass
// times (2 * pi * frequency) squared: a frequency of 4 multiplies that mass by about 632.
TEST(PhysicsJoints, FrequencyAndDampingRatioBecomeStiffnessAndReadBackAsGiven) {
  JointScene s;
  const TestValue j = s.Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  auto* d = Library<b2DistanceJoint>(j);
  EXPECT_EQ(d->GetMinLength(), d->GetMaxLength());  // rigid without a frequency
  // The frequency goes in first and the ratio after it, so the second call must work out the
  // damping from a frequency set earlier and must not lose it.
  s.Set(j, 18, 4);
  s.Set(j, 17, 0.5);
  EXPECT_NEAR(s.Get(j, 18), 4, 1e-6);
  EXPECT_NEAR(s.Get(j, 17), 0.5, 1e-6);
  float stiffness, damping;
  b2LinearStiffness(stiffness, damping, 4, 0.5f, d->GetBodyA(), d->GetBodyB());
  EXPECT_FLOAT_EQ(d->GetStiffness(), stiffness);
  EXPECT_FLOAT_EQ(d->GetDamping(), damping);
  EXPECT_LT(d->GetMinLength(), d->GetMaxLength());  // a spring, no longer rigid
  // A frequency of 0 has to bring both length limits back to the length as well as clear the
  // stiffness. With no stiffness and limits left apart, nothing would hold the bodies between
  // them.
  s.Set(j, 18, 0);
  EXPECT_EQ(d->GetStiffness(), 0);
  EXPECT_FLOAT_EQ(d->GetMinLength(), d->GetLength());
  EXPECT_FLOAT_EQ(d->GetMaxLength(), d->GetLength());

  // Wheel and weld take theirs at creation.
  const TestValue w = s.Create("physics_joint_wheel_create", {150, 100, 0, 1, 0, 0, 0, 3, 0.7, 0});
  // The frequency and ratio are the eighth and ninth figures after the ids, behind the axis and
  // the motor's three; 3 and 0.7 differ so that a swap shows.
  EXPECT_NEAR(s.Get(w, 18), 3, 1e-6);
  EXPECT_NEAR(s.Get(w, 17), 0.7, 1e-6);
  b2LinearStiffness(stiffness, damping, 3, 0.7f, s.a->physics_body->body, s.b->physics_body->body);
  EXPECT_FLOAT_EQ(Library<b2WheelJoint>(w)->GetStiffness(), stiffness);
  const TestValue weld = s.Create("physics_joint_weld_create", {150, 100, 90, 2, 0.25, 0});
  EXPECT_NEAR(s.Get(weld, 18), 2, 1e-6);
  EXPECT_NEAR(s.Get(weld, 17), 0.25, 1e-6);
  // A weld's spring resists turning, so its stiffness comes from the bodies' rotational inertia,
  // not from their mass as for the distance joint and the wheel.
  b2AngularStiffness(stiffness, damping, 2, 0.25f, s.a->physics_body->body, s.b->physics_body->body);
  EXPECT_FLOAT_EQ(Library<b2WeldJoint>(weld)->GetStiffness(), stiffness);
  // A weld made at 90 degrees keeps -pi/2 as its reference.
  EXPECT_NEAR(s.Get(weld, 8), -kPi / 2, 1e-6);
}

TEST(PhysicsJoints, RopeIsADistanceJointFromZeroToItsLength) {
  JointScene s;
  const TestValue j = s.Create("physics_joint_rope_create", {100, 100, 200, 100, 150, 0});
  CPhysicsJoint* entry = PhysicsJoint_Find(static_cast<int32_t>(j.Real()));
  ASSERT_NE(entry, nullptr);
  // The entry's kind and the library's type differ here. Which value codes answer must hang on the
  // kind: by the type alone, code 15 would read a length and code 22 nothing.
  EXPECT_EQ(entry->kind, JOINT_ROPE);
  EXPECT_EQ(entry->joint->GetType(), e_distanceJoint);
  EXPECT_NEAR(s.Get(j, 22), 150, 1e-3);
  EXPECT_EQ(s.Get(j, 15), 0);  // not a distance joint to scripts
  // Pulled apart it stops at its length; pushed together it slackens.
  SetVar(s.b, "phy_linear_velocity_x", 300);
  // At 300 pixels a second the boxes would be far more than 150 apart after 60 steps if nothing
  // held them.
  s.host.Step(60);
  EXPECT_NEAR(s.Distance(), 150, 1.0);
  SetVar(s.b, "phy_linear_velocity_x", -60);
  SetVar(s.a, "phy_linear_velocity_x", 0);
  // 30 steps at 60 a second are half a second, so B comes back about 30 pixels, from 150 to some
  // 120. A rigid joint would have kept the distance and failed the bound of 130.
  s.host.Step(30);
  EXPECT_LT(s.Distance(), 130);
  s.Set(j, 22, 80);
  EXPECT_NEAR(s.Get(j, 22), 80, 1e-3);
}

// A rope of no length holds a box under a wall as a rod and pulls on it each step; given a length,
// it is a slack rope at once: no pull of the rod is left in it to read or to push the box with.
TEST(PhysicsJoints, ARopeGivenALengthKeepsNoPullOfTheRodItWas) {
  PhysicsGame g;
  g.Room().gravityY = 10;
  // The last argument is the density: 0 makes the wall a body that stays put, 1 makes the box one
  // that gravity moves.
  const int32_t wall = g.Body("oWall", 8, 0);
  const int32_t box = g.Body("oBox", 8, 1);
  g.game.Place(g.room, wall, 100, 100);
  g.game.Place(g.room, box, 100, 140);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* a = InstanceTable_Lookup(100001);
  CInstance* b = InstanceTable_Lookup(100002);
  const TestValue j = CallBuiltin(a, b, "physics_joint_rope_create", {100001, 100002, 100, 100, 100, 140, 0, 0});
  auto pull = [&](int code) { return CallBuiltin(a, b, "physics_joint_get_value", {j, code}).Real(); };
  host.Step(3);
  // The y axis points down, so the force that holds the box up reads negative in code 5.
  ASSERT_LT(pull(5), -1) << "the rod holds the box up";
  CallBuiltin(a, b, "physics_joint_set_value", {j, 22, 400});
  EXPECT_NEAR(400, CallBuiltin(a, b, "physics_joint_get_value", {j, 22}).Real(), 1e-3);
  // No step runs between the new length and these reads, so the zeros must come from the setter
  // clearing what the rod had stored, not from a later solve.
  EXPECT_EQ(0, pull(4));
  EXPECT_EQ(0, pull(5));
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

TEST(PhysicsJoints, RevoluteLimitsInDegrees) {
  JointScene s;
  // After the anchor come the lower and upper limit, the limit flag, the greatest motor torque,
  // the motor speed, the motor flag and the collide flag.
  const TestValue j = s.Create("physics_joint_revolute_create", {150, 100, -30, 60, 1, 10, 2, 1, 0});
  auto* r = Library<b2RevoluteJoint>(j);
  EXPECT_NEAR(r->GetLowerLimit(), -30 * kPi / 180, 1e-6);
  EXPECT_NEAR(s.Get(j, 19), -30, 1e-4);
  EXPECT_NEAR(s.Get(j, 20), 60, 1e-4);
  EXPECT_EQ(s.Get(j, 21), 1);
  EXPECT_NEAR(s.Get(j, 7), 2, 1e-6);
  EXPECT_NEAR(s.Get(j, 10), 10, 1e-6);
  // The library sets both limits in one call, so changing the lower one must pass the upper one on
  // unchanged: 45 degrees becomes pi / 4 and the 60 still reads back.
  s.Set(j, 19, 45);
  EXPECT_NEAR(r->GetLowerLimit(), kPi / 4, 1e-6);
  EXPECT_NEAR(s.Get(j, 20), 60, 1e-4);
  EXPECT_NEAR(s.Get(j, 19), 45, 1e-4);
  // 0.2 counts as off, so the flag is not a plain test for anything other than zero.
  s.Set(j, 21, 0.2);
  EXPECT_EQ(s.Get(j, 21), 0);
  s.Set(j, 7, -3);
  EXPECT_NEAR(s.Get(j, 7), -3, 1e-6);
  CallBuiltin(s.a, s.b, "physics_joint_enable_motor", {j, 0});
  EXPECT_FALSE(r->IsMotorEnabled());
}

TEST(PhysicsJoints, PrismaticPulleyWheelFrictionCodes) {
  JointScene s;
  const TestValue p = s.Create("physics_joint_prismatic_create", {150, 100, 1, 0, -20, 20, 1, 7, 1.5, 1, 0});
  EXPECT_NEAR(s.Get(p, 14), 7, 1e-6);
  s.Set(p, 14, 9);
  EXPECT_NEAR(s.Get(p, 14), 9, 1e-6);
  // Nothing has stepped yet, so the bodies have not slid along the axis and the translation is
  // still 0.
  EXPECT_NEAR(s.Get(p, 11), 0, 1e-4);
  auto* pj = Library<b2PrismaticJoint>(p);
  EXPECT_NEAR(pj->GetLowerLimit(), -2, 1e-6);  // translations scale with the world
  const TestValue pulley =
      s.Create("physics_joint_pulley_create", {100, 0, 200, 0, 0, 0, 0, 0, 1, 0});
  // Each length runs from a ground anchor to the body's anchor: from (100, 0) to (100, 100) and
  // from (200, 0) to (200, 100), 100 pixels either way.
  EXPECT_NEAR(s.Get(pulley, 15), 100, 1e-3);
  EXPECT_NEAR(s.Get(pulley, 16), 100, 1e-3);
  EXPECT_EQ(s.Get(pulley, 17), 0);
  const TestValue f = s.Create("physics_joint_friction_create", {150, 100, 4, 6, 0});
  // The creator takes force and then torque, but the codes run the other way: 24 is the force and
  // 23 the torque.
  EXPECT_NEAR(s.Get(f, 24), 4, 1e-6);
  EXPECT_NEAR(s.Get(f, 23), 6, 1e-6);
  s.Set(f, 23, 8);
  EXPECT_NEAR(s.Get(f, 23), 8, 1e-6);
  // 24 is the highest code in use, so 25 is the first one past the end; numbers outside the range
  // read 0 like a code of another kind.
  for (int code : {-1, 25, 99}) EXPECT_EQ(s.Get(f, code), 0) << code;
}

TEST(PhysicsJoints, GearOverTwoRevolutesAndItsRefusal) {
  JointScene s;
  const TestValue r1 = s.Create("physics_joint_revolute_create", {100, 100, 0, 0, 0, 0, 0, 0, 0});
  const TestValue r2 = s.Create("physics_joint_revolute_create", {200, 100, 0, 0, 0, 0, 0, 0, 0});
  const TestValue d = s.Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  const int32_t before = PhysicsJoint_Count();
  // A gear can couple revolute and prismatic joints. Given a distance joint it must be refused
  // before the library sees it, with -1 returned and no entry left behind.
  EXPECT_EQ(s.Create("physics_joint_gear_create", {r1, d, 1}).Real(), -1);
  EXPECT_EQ(PhysicsJoint_Count(), before);
  const TestValue gear = s.Create("physics_joint_gear_create", {r1, r2, 2});
  // The refused gear used up no id: the next joint made follows directly on the distance joint.
  EXPECT_EQ(gear.Real(), d.Real() + 1);
  EXPECT_EQ(PhysicsJoint_Find(static_cast<int32_t>(gear.Real()))->joint->GetType(), e_gearJoint);
  // Deleting a joint under the gear takes the gear with it: Box2D would keep a dangling pointer.
  CallBuiltin(s.a, s.b, "physics_joint_delete", {r1});
  EXPECT_EQ(PhysicsJoint_Find(static_cast<int32_t>(gear.Real())), nullptr);
  // Stepping after the delete lets the solver run over the remaining joints, where a gear left
  // behind would reach into the freed one.
  s.host.Step(2);
  EXPECT_EQ(s.Create("physics_joint_gear_create", {r1, r2, 2}).Real(), -1);
  EXPECT_EQ(s.host.Errors().Last(), "A joint does not exist");
}

TEST(PhysicsJoints, DestroyingAnInstanceDeletesItsJoints) {
  JointScene s;
  const TestValue j1 = s.Create("physics_joint_distance_create", {100, 100, 200, 100, 0});
  const TestValue j2 = s.Create("physics_joint_weld_create", {150, 100, 0, 0, 0, 0});
  CallBuiltin(s.a, s.b, "instance_destroy", {});
  // The instance and its joints are expected to be gone once this step has run. The reads below
  // therefore go through B and no longer touch the pointer to A.
  s.host.Step(1);
  for (const TestValue* j : {&j1, &j2}) {
    TestValue v = CallBuiltin(s.b, s.b, "physics_joint_get_value", {*j, 0});
    EXPECT_EQ(s.host.Errors().Last(), "A joint does not exist");
  }
  EXPECT_EQ(World()->world->GetJointCount(), 0);
}

TEST(PhysicsJoints, IdsAreUniqueAcrossRooms) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t box = g.Body("oBox", 8, 1);
  g.game.Place(g.room, box, 100, 100);
  g.game.Place(g.room, box, 200, 100);
  const int32_t second = g.game.AddRoom("rSecond", 60);
  // A room needs its own physics world for the joint made there, so the flag is set before the
  // game starts. Its two boxes take the next instance ids, 100003 and 100004.
  g.game.desc.rooms[static_cast<size_t>(second)]->physicsWorld = true;
  g.game.Place(second, box, 100, 100);
  g.game.Place(second, box, 200, 100);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  const TestValue first = CallBuiltin("physics_joint_distance_create", {100001, 100002, 100, 100, 200, 100, 0});
  CallBuiltin("room_goto_next", {});
  // The room change is carried out by the step, not by the call, so the second room's instances
  // can be used from here on.
  host.Step(1);
  ASSERT_EQ(Run_CurrentRoom()->physics != nullptr, true);
  const TestValue next = CallBuiltin("physics_joint_distance_create", {100003, 100004, 100, 100, 200, 100, 0});
  // The id counter runs on from one world to the next, so an id that a script kept from the first
  // room cannot name a new joint in the second.
  EXPECT_EQ(next.Real(), first.Real() + 1);
}

TEST(PhysicsJoints, LockedWorldRefusesCreationInsteadOfAsserting) {
  JointScene s(true);
  // The observer below captures nothing, so what it shares with the test is static. Statics
  // outlive a run of the test, which is why the results are cleared first.
  static CInstance* target;
  static std::vector<double> results;
  target = s.a;
  results.clear();
  // Runs while the world is stepping and so locked, when the library asserts on a change to its
  // bodies, fixtures or joints. Making a fixture record and giving it a shape is allowed; the
  // bind, the removal and the joint must come back refused, as -1 or 0.
  g_PhysicsContactObserver = [](CPhysicsWorld*) {
    const TestValue f = CallBuiltin("physics_fixture_create", {});
    CallBuiltin("physics_fixture_set_circle_shape", {f, 4});
    results.push_back(CallBuiltin(target, target, "physics_fixture_bind", {f, -1}).Real());
    results.push_back(CallBuiltin(target, target, "physics_remove_fixture", {-1, 0}).Real());
    results.push_back(
        CallBuiltin("physics_joint_distance_create", {100001, 100002, 100, 100, 200, 100, 0}).Real());
  };
  const int32_t fixtures = static_cast<int32_t>(s.a->physics_body->fixtures.size());
  // Push the two together so the listener runs inside a step.
  SetVar(s.a, "phy_linear_velocity_x", 600);
  // The gap between the box edges is 84 pixels (100 less two halves of 8). At 600 pixels a second
  // and 60 steps a second A covers 10 a step, so they meet at about the ninth of these 20 steps.
  s.host.Step(20);
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and the observer
  // would then run in later tests with a target that no longer exists.
  g_PhysicsContactObserver = nullptr;
  ASSERT_FALSE(results.empty());
  for (double r : results) EXPECT_TRUE(r == -1 || r == 0) << r;
  // The words are those of the library's own assertion, trailing space included, so the comparison
  // needs that space.
  EXPECT_EQ(s.host.Errors().Last(), "IsLocked() == false ");
  EXPECT_EQ(static_cast<int32_t>(s.a->physics_body->fixtures.size()), fixtures);
  EXPECT_EQ(World()->world->GetJointCount(), 0);
}

namespace {

// The anchors (codes 0 to 3) in room pixels, each of its own axis and body; the reaction force and
// torque (4 to 6) as the library gives them for the world's step rate, after a step that pulls the
// bodies against a weld.
TEST(PhysicsJoints, AnchorsAndReactionsReadByTheirCodes) {
  JointScene s;
  const TestValue d = s.Create("physics_joint_distance_create", {110, 95, 190, 105, 0});
  // Four different numbers, so a code that reads the wrong axis or the wrong body cannot pass.
  const double anchors[4] = {110, 95, 190, 105};
  for (int code = 0; code < 4; ++code) EXPECT_NEAR(anchors[code], s.Get(d, code), 1e-3) << code;
  // The distance joint goes first so that the weld alone takes up the pull measured next.
  CallBuiltin(s.a, s.b, "physics_joint_delete", {d});

  const TestValue w = s.Create("physics_joint_weld_create", {150, 100, 0, 0, 0, 0});
  // Set on the library's body, so in metres a second. The unequal 3 and 8 give the force unequal x
  // and y parts, and the turn gives the weld a torque to bear.
  s.b->physics_body->body->SetLinearVelocity(b2Vec2(3, 8));
  s.b->physics_body->body->SetAngularVelocity(2);
  s.host.Step(1);
  auto* weld = Library<b2WeldJoint>(w);
  ASSERT_NE(weld, nullptr);
  // The solver stores impulses; multiplied by the steps per second they become forces and torques.
  // The value codes must use this same rate or the comparisons below drift apart.
  const float invDt = static_cast<float>(World()->updateSpeed);
  const b2Vec2 force = weld->GetReactionForce(invDt);
  const float torque = weld->GetReactionTorque(invDt);
  ASSERT_GT(std::fabs(force.x), 1e-3);
  ASSERT_GT(std::fabs(force.y), 1e-3);
  // If both parts of the force were alike, codes 4 and 5 could be exchanged without the checks
  // noticing.
  ASSERT_GT(std::fabs(force.x - force.y), 1e-3);
  ASSERT_GT(std::fabs(torque), 1e-3);
  EXPECT_NEAR(force.x, s.Get(w, 4), std::fabs(force.x) * 1e-5);
  EXPECT_NEAR(force.y, s.Get(w, 5), std::fabs(force.y) * 1e-5);
  EXPECT_NEAR(torque, s.Get(w, 6), std::fabs(torque) * 1e-5);
  const float scale = World()->scale;
  EXPECT_NEAR(weld->GetAnchorA().x / scale, s.Get(w, 0), 1e-3);
  EXPECT_NEAR(weld->GetAnchorB().y / scale, s.Get(w, 3), 1e-3);
}

// The setters of a revolute's motor torque and upper limit and a friction joint's force, each
// alone: the figure lands where it is read and the joint's other figures stay.
TEST(PhysicsJoints, MotorTorqueUpperLimitAndFrictionForceAreSetAlone) {
  JointScene s;
  const TestValue r = s.Create("physics_joint_revolute_create", {150, 100, -30, 60, 1, 10, 2, 1, 0});
  auto* rev = Library<b2RevoluteJoint>(r);
  s.Set(r, 10, 25);
  EXPECT_NEAR(25, rev->GetMaxMotorTorque(), 1e-5);
  EXPECT_NEAR(25, s.Get(r, 10), 1e-5);
  EXPECT_NEAR(2, s.Get(r, 7), 1e-6);
  // The reverse of setting the lower limit: 90 degrees becomes pi / 2 while the lower one must
  // stay at -30 degrees.
  s.Set(r, 20, 90);
  EXPECT_NEAR(kPi / 2, rev->GetUpperLimit(), 1e-6);
  EXPECT_NEAR(-30 * kPi / 180, rev->GetLowerLimit(), 1e-6);
  EXPECT_NEAR(90, s.Get(r, 20), 1e-4);
  const TestValue f = s.Create("physics_joint_friction_create", {150, 100, 4, 6, 0});
  auto* fri = Library<b2FrictionJoint>(f);
  s.Set(f, 24, 11);
  EXPECT_NEAR(11, fri->GetMaxForce(), 1e-5);
  EXPECT_NEAR(11, s.Get(f, 24), 1e-5);
  EXPECT_NEAR(6, fri->GetMaxTorque(), 1e-5);
  // A code of another kind's changes nothing.
  s.Set(f, 10, 99);
  s.Set(f, 20, 99);
  // Code 24 is the friction joint's force. On a revolute it must neither fail nor spill into the
  // torque, which is why the checks below read the library's objects directly.
  s.Set(r, 24, 99);
  EXPECT_NEAR(11, fri->GetMaxForce(), 1e-5);
  EXPECT_NEAR(25, rev->GetMaxMotorTorque(), 1e-5);
  EXPECT_NEAR(kPi / 2, rev->GetUpperLimit(), 1e-6);
}


// Every creator, its figures each distinct: the world anchors the library holds are the pixels
// given, a pulley's ground anchors and its anchors offset from each body, the axes, limits, motors
// and the collide flag as the arguments say; each flag on in a pass of its own, so that no two
// flags of a creator can be taken for each other.
TEST(PhysicsJoints, EveryCreatorPutsEachFigureWhereItsArgumentSays) {
  for (const int pass : {0, 1, 2}) {
    SCOPED_TRACE(pass);
    // One flag is 1 in each pass and the other two are 0, so reading the motor flag from the
    // limit's place, for example, fails in the first two passes.
    const int limit = pass == 0, motor = pass == 1, collide = pass == 2;
    JointScene s;
    const float scale = World()->scale;
    // Turns the library's metres back into pixels before comparing, which keeps the tolerance at a
    // thousandth of a pixel. The scene is never stepped, so the anchors are still where the
    // creator put them.
    const auto expectAt = [&](const b2Vec2& got, double x, double y, const char* what) {
      EXPECT_NEAR(got.x / scale, x, 1e-3) << what;
      EXPECT_NEAR(got.y / scale, y, 1e-3) << what;
    };
    // Gives the joint as its base type, enough for anchors and the collide flag of whichever kind.
    // An id of -1 from a refused creation finds no entry and gives null, which the assertions
    // catch.
    const auto joint = [](const TestValue& id) {
      CPhysicsJoint* j = PhysicsJoint_Find(static_cast<int32_t>(id.Real()));
      return j ? j->joint : nullptr;
    };

    const TestValue d = s.Create("physics_joint_distance_create", {110, 95, 190, 105, collide});
    ASSERT_NE(joint(d), nullptr);
    expectAt(joint(d)->GetAnchorA(), 110, 95, "distance A");
    expectAt(joint(d)->GetAnchorB(), 190, 105, "distance B");
    EXPECT_EQ(joint(d)->GetCollideConnected(), collide == 1);

    const TestValue rope = s.Create("physics_joint_rope_create", {112, 93, 188, 107, 150, collide});
    ASSERT_NE(joint(rope), nullptr);
    expectAt(joint(rope)->GetAnchorA(), 112, 93, "rope A");
    expectAt(joint(rope)->GetAnchorB(), 188, 107, "rope B");
    EXPECT_NEAR(Library<b2DistanceJoint>(rope)->GetMaxLength() / scale, 150, 1e-3);
    EXPECT_EQ(joint(rope)->GetCollideConnected(), collide == 1);

    const TestValue r = s.Create("physics_joint_revolute_create", {151, 97, -30, 60, limit, 10, 2, motor, collide});
    auto* rev = Library<b2RevoluteJoint>(r);
    ASSERT_NE(rev, nullptr);
    expectAt(rev->GetAnchorA(), 151, 97, "revolute A");
    expectAt(rev->GetAnchorB(), 151, 97, "revolute B");
    EXPECT_NEAR(rev->GetUpperLimit(), 60 * kPi / 180, 1e-6);
    EXPECT_EQ(rev->IsLimitEnabled(), limit == 1);
    EXPECT_NEAR(rev->GetMaxMotorTorque(), 10, 1e-6);
    EXPECT_NEAR(rev->GetMotorSpeed(), 2, 1e-6);
    EXPECT_EQ(rev->IsMotorEnabled(), motor == 1);
    EXPECT_EQ(rev->GetCollideConnected(), collide == 1);

    const TestValue p =
        s.Create("physics_joint_prismatic_create", {149, 103, 0.6, 0.8, -20, 30, limit, 7, 1.5, motor, collide});
    auto* pri = Library<b2PrismaticJoint>(p);
    ASSERT_NE(pri, nullptr);
    expectAt(pri->GetAnchorA(), 149, 103, "prismatic A");
    expectAt(pri->GetAnchorB(), 149, 103, "prismatic B");
    // (0.6, 0.8) already has length 1, so normalising leaves it as it is, and A has not turned, so
    // its local axis is the axis given.
    EXPECT_NEAR(pri->GetLocalAxisA().x, 0.6, 1e-6);
    EXPECT_NEAR(pri->GetLocalAxisA().y, 0.8, 1e-6);
    EXPECT_NEAR(pri->GetLowerLimit() / scale, -20, 1e-3);
    EXPECT_NEAR(pri->GetUpperLimit() / scale, 30, 1e-3);
    EXPECT_EQ(pri->IsLimitEnabled(), limit == 1);
    EXPECT_NEAR(pri->GetMaxMotorForce(), 7, 1e-6);
    EXPECT_NEAR(pri->GetMotorSpeed(), 1.5, 1e-6);
    EXPECT_EQ(pri->IsMotorEnabled(), motor == 1);
    EXPECT_EQ(pri->GetCollideConnected(), collide == 1);

    // The bodies stand at (100, 100) and (200, 100): the anchors are given from each.
    const TestValue pulley = s.Create("physics_joint_pulley_create", {95, 10, 205, 12, 3, -4, -5, 6, 1.5, collide});
    auto* pul = Library<b2PulleyJoint>(pulley);
    ASSERT_NE(pul, nullptr);
    expectAt(pul->GetGroundAnchorA(), 95, 10, "pulley ground A");
    expectAt(pul->GetGroundAnchorB(), 205, 12, "pulley ground B");
    // A stands at (100, 100) and its offset is (3, -4), which gives (103, 96); B at (200, 100)
    // with (-5, 6) gives (195, 106). The ground anchors above take no offset.
    expectAt(pul->GetAnchorA(), 103, 96, "pulley A");
    expectAt(pul->GetAnchorB(), 195, 106, "pulley B");
    EXPECT_NEAR(pul->GetRatio(), 1.5, 1e-6);
    EXPECT_EQ(pul->GetCollideConnected(), collide == 1);

    const TestValue w = s.Create("physics_joint_wheel_create", {152, 98, 0.8, 0.6, motor, 12, 2.5, 3, 0.7, collide});
    auto* wheel = Library<b2WheelJoint>(w);
    ASSERT_NE(wheel, nullptr);
    expectAt(wheel->GetAnchorA(), 152, 98, "wheel A");
    expectAt(wheel->GetAnchorB(), 152, 98, "wheel B");
    EXPECT_NEAR(wheel->GetLocalAxisA().x, 0.8, 1e-6);
    EXPECT_NEAR(wheel->GetLocalAxisA().y, 0.6, 1e-6);
    EXPECT_EQ(wheel->IsMotorEnabled(), motor == 1);
    EXPECT_NEAR(wheel->GetMaxMotorTorque(), 12, 1e-6);
    EXPECT_NEAR(wheel->GetMotorSpeed(), 2.5, 1e-6);
    EXPECT_EQ(wheel->GetCollideConnected(), collide == 1);

    const TestValue weld = s.Create("physics_joint_weld_create", {147, 102, 30, 0, 0, collide});
    ASSERT_NE(joint(weld), nullptr);
    expectAt(joint(weld)->GetAnchorA(), 147, 102, "weld A");
    expectAt(joint(weld)->GetAnchorB(), 147, 102, "weld B");
    // The 30 degrees arrive with their sign turned, as -pi / 6, because script angles run against
    // the world's.
    EXPECT_NEAR(Library<b2WeldJoint>(weld)->GetReferenceAngle(), -kPi / 6, 1e-6);
    EXPECT_EQ(joint(weld)->GetCollideConnected(), collide == 1);

    const TestValue f = s.Create("physics_joint_friction_create", {148, 94, 4, 6, collide});
    auto* fri = Library<b2FrictionJoint>(f);
    ASSERT_NE(fri, nullptr);
    expectAt(fri->GetAnchorA(), 148, 94, "friction A");
    expectAt(fri->GetAnchorB(), 148, 94, "friction B");
    EXPECT_NEAR(fri->GetMaxForce(), 4, 1e-6);
    EXPECT_NEAR(fri->GetMaxTorque(), 6, 1e-6);
    EXPECT_EQ(fri->GetCollideConnected(), collide == 1);
  }
}


// Every code read from every kind of joint, after a step that sets the bodies moving against it:
// what the library holds for that kind (in pixels and degrees where scripts use them), and 0 for
// a code of another kind.
TEST(PhysicsJoints, EveryCodeOfEveryKindReadsWhatTheLibraryHolds) {
  // The figures are chosen so that each joint has work to do. The rope's 60 pixels are less than
  // the roughly 77 between its anchors, so it is taut and pulls; limits and motors are switched
  // on, and the weld is given a spring.
  const struct {
    const char* creator;
    std::vector<TestValue> args;
    PhysicsJointKind kind;
  } rows[] = {
      {"physics_joint_distance_create", {110, 95, 190, 105, 0}, JOINT_DISTANCE},
      {"physics_joint_rope_create", {112, 93, 188, 107, 60, 0}, JOINT_ROPE},
      {"physics_joint_revolute_create", {151, 97, -30, 60, 1, 10, 2, 1, 0}, JOINT_REVOLUTE},
      {"physics_joint_prismatic_create", {149, 103, 0.6, 0.8, -20, 30, 1, 7, 1.5, 1, 0}, JOINT_PRISMATIC},
      {"physics_joint_pulley_create", {95, 10, 205, 12, 3, -4, -5, 6, 1.5, 0}, JOINT_PULLEY},
      {"physics_joint_wheel_create", {152, 98, 0.8, 0.6, 1, 12, 2.5, 3, 0.7, 0}, JOINT_WHEEL},
      {"physics_joint_weld_create", {147, 102, 30, 2, 0.25, 0}, JOINT_WELD},
      {"physics_joint_friction_create", {148, 94, 4, 6, 0}, JOINT_FRICTION},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.creator);
    JointScene s;
    const TestValue id = s.Create(row.creator, row.args);
    CPhysicsJoint* entry = PhysicsJoint_Find(static_cast<int32_t>(id.Real()));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->kind, row.kind);
    // The same push for each kind, set on the library's body, so that reaction forces, joint
    // speeds and motor figures have something to show after the two steps.
    s.b->physics_body->body->SetLinearVelocity(b2Vec2(3, 8));
    s.b->physics_body->body->SetAngularVelocity(2);
    s.host.Step(2);
    b2Joint* joint = entry->joint;
    const float scale = World()->scale;
    const float invDt = static_cast<float>(World()->updateSpeed);
    const PhysicsJointKind k = row.kind;
    // The pointers stay null for other kinds, and the table below picks its values by them.
    // Casting without the test on the kind would read one joint type as another.
    auto* rev = k == JOINT_REVOLUTE ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* pri = k == JOINT_PRISMATIC ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* whe = k == JOINT_WHEEL ? static_cast<b2WheelJoint*>(joint) : nullptr;
    auto* pul = k == JOINT_PULLEY ? static_cast<b2PulleyJoint*>(joint) : nullptr;
    auto* fri = k == JOINT_FRICTION ? static_cast<b2FrictionJoint*>(joint) : nullptr;
    auto* dis = k == JOINT_DISTANCE || k == JOINT_ROPE ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    // The rope is left out although it is a distance joint in the library: scripts read neither
    // frequency nor ratio from it.
    const bool spring = k == JOINT_DISTANCE || k == JOINT_WHEEL || k == JOINT_WELD;
    // The position in this array is the value code, so the order must not change. Places and
    // lengths are divided by the scale and limits turned into degrees, while speeds, forces and
    // the joint angle are compared as the library gives them.
    const double want[25] = {
        joint->GetAnchorA().x / scale,
        joint->GetAnchorA().y / scale,
        joint->GetAnchorB().x / scale,
        joint->GetAnchorB().y / scale,
        joint->GetReactionForce(invDt).x,
        joint->GetReactionForce(invDt).y,
        joint->GetReactionTorque(invDt),
        rev ? rev->GetMotorSpeed() : pri ? pri->GetMotorSpeed() : whe ? whe->GetMotorSpeed() : 0,
        rev ? rev->GetJointAngle() : k == JOINT_WELD ? static_cast<b2WeldJoint*>(joint)->GetReferenceAngle() : 0,
        rev ? rev->GetMotorTorque(invDt) : whe ? whe->GetMotorTorque(invDt) : 0,
        rev ? rev->GetMaxMotorTorque() : whe ? whe->GetMaxMotorTorque() : 0,
        pri ? pri->GetJointTranslation() / scale : whe ? whe->GetJointTranslation() / scale : 0,
        pri ? pri->GetJointSpeed() : whe ? whe->GetJointLinearSpeed() : 0,
        pri ? pri->GetMotorForce(invDt) : 0,
        pri ? pri->GetMaxMotorForce() : 0,
        k == JOINT_DISTANCE ? dis->GetLength() / scale : pul ? pul->GetLengthA() / scale : 0,
        pul ? pul->GetLengthB() / scale : 0,
        spring ? entry->dampingRatio : 0,
        spring ? entry->frequency : 0,
        rev ? rev->GetLowerLimit() * 180 / kPi : 0,
        rev ? rev->GetUpperLimit() * 180 / kPi : 0,
        rev ? (rev->IsLimitEnabled() ? 1.0 : 0.0) : 0,
        k == JOINT_ROPE ? dis->GetMaxLength() / scale : 0,
        fri ? fri->GetMaxTorque() : 0,
        fri ? fri->GetMaxForce() : 0,
    };
    int moving = 0;
    for (int code = 0; code < 25; ++code) {
      // The tolerance grows with the figure: a wanted 1000 may be off by about 0.01, a wanted 0 by
      // 0.0001.
      EXPECT_NEAR(want[code], s.Get(id, code), 1e-4 + std::fabs(want[code]) * 1e-5) << "code " << code;
      moving += want[code] != 0;
    }
    // Every figure the kind has is there to be read: none of them happens to be 0.
    std::vector<int> nonZero = {0, 1, 2, 3, 4, 5};
    // Adds a kind's own codes to the six for anchors and force. Without this list a getter that
    // gave 0 for everything could pass wherever the library's figure happened to be 0 too.
    const auto also = [&](std::initializer_list<int> codes) { nonZero.insert(nonZero.end(), codes); };
    if (rev) also({7, 8, 9, 10, 19, 20, 21});
    if (pri) also({7, 11, 12, 13, 14});
    if (whe) also({7, 9, 10, 11, 12, 17, 18});
    if (pul) also({15, 16});
    if (fri) also({23, 24});
    if (k == JOINT_ROPE) also({22});
    if (k == JOINT_DISTANCE) also({15});
    if (k == JOINT_WELD) also({8, 17, 18});
    for (int code : nonZero) EXPECT_NE(0, want[code]) << "code " << code;
    // The anchors and the force make six, so at least one further code must have held a figure.
    EXPECT_GT(moving, 6);
  }
}


// Making a joint wakes both its bodies, whatever its kind: two sleeping bodies joined start to
// move under the joint at the next step.
TEST(PhysicsJoints, EveryCreatorWakesBothBodies) {
  // Limits and motors are off in these rows, so the waking has to come from the joint being made
  // and not from a motor at work.
  const struct {
    const char* creator;
    std::vector<TestValue> args;
  } rows[] = {
      {"physics_joint_distance_create", {110, 95, 190, 105, 0}},
      {"physics_joint_rope_create", {112, 93, 188, 107, 60, 0}},
      {"physics_joint_revolute_create", {151, 97, -30, 60, 0, 10, 2, 0, 0}},
      {"physics_joint_prismatic_create", {149, 103, 0.6, 0.8, -20, 30, 0, 7, 1.5, 0, 0}},
      {"physics_joint_pulley_create", {95, 10, 205, 12, 3, -4, -5, 6, 1.5, 0}},
      {"physics_joint_wheel_create", {152, 98, 0.8, 0.6, 0, 12, 2.5, 3, 0.7, 0}},
      {"physics_joint_weld_create", {147, 102, 30, 0, 0, 0}},
      {"physics_joint_friction_create", {148, 94, 4, 6, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.creator);
    JointScene s;
    b2Body* a = s.a->physics_body->body;
    b2Body* b = s.b->physics_body->body;
    // Put to sleep by hand, after the scene is built. The assertions that follow make sure the
    // checks at the end do not pass on bodies that were awake all along.
    a->SetAwake(false);
    b->SetAwake(false);
    ASSERT_FALSE(a->IsAwake());
    ASSERT_FALSE(b->IsAwake());
    ASSERT_GE(s.Create(row.creator, row.args).Real(), 0);
    // Checked before any step, so the creator itself must have woken them; B is checked apart from
    // A because waking one body does not wake the other.
    EXPECT_TRUE(a->IsAwake());
    EXPECT_TRUE(b->IsAwake());
  }
}

}  // namespace
