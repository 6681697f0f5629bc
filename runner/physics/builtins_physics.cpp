// The "Physics.." builtins: world settings, fixtures and their binding, forces on self's body,
// joints, and the particles of the world's particle system. Every complaint is a non-fatal
// run-time error after which the builtin gives its default result; numbers that are not finite
// are refused before they reach Box2D.
#include "physics/builtins_physics.h"
#include "physics/builtins_physics_args.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "physics/physics_world.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/run_state.h"

namespace {

// Each builtin reads its arguments by index, looks up the fixture, world, body or joint it needs,
// and returns after the first complaint when something is missing. Lengths and positions are
// multiplied by the world's scale to get metres before they go to the physics classes, while
// forces, ratios and similar values pass unscaled. Builtins that create joints write -1 as the
// result before their checks, so an early return leaves the failure value in place.
// InitPhysicsFunctions ties the script names to these functions, and its argument counts have to
// agree with the indices read in the bodies.
constexpr int32_t INSTANCE_ID_FIRST = 100000;
const char* const M1 = "No room is available to create a physics world for";
const char* const M2 = "The current room does not have a physics world representation";
const char* const M3 = "The physics fixture does not exist";
const char* const M4 = "The instance does not have an associated physics representation";
const char* const M5 = "A joint does not exist";
const char* const M7 = "Cannot bind a fixture if no physics world exists for the current room";
const char* const M8 = "  is not valid.";
const char* const M9 = "physics_test_overlap:   is not valid.";
const char* const M10 = "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";

// Reporting does not end the builtin, so the caller must return by itself. Being void, the call
// can be written as "return Complain(...)" in the void builtins.
void Complain(const char* text) { RunError_Report(text, false); }
void Complain(const std::string& text) { RunError_Report(text.c_str(), false); }

// Short local name for PhysicsArgs_Finite, which has external linkage so that other sources can
// use the same check.
bool Finite(const char* builtin, ScriptValue* a, int from, int count, float* out) {
  return PhysicsArgs_Finite(builtin, a, from, count, out);
}

CGameRoom* Room() { return Run_CurrentRoom(); }
CPhysicsWorld* World() { return Physics_CurrentWorld(); }

// The fixture id is read from argument 0, so a builtin that uses this helper must take the fixture
// first. Null means the complaint has already been made.
CPhysicsFixture* Fixture(ScriptValue* a) {
  CPhysicsFixture* f = PhysicsFixture_Find(Arg_GetInt32(a, 0));
  if (!f) Complain(M3);
  return f;
}

// Instances a target names: -1 self, -3 every live instance of the room, an id, or an object's
// own and descendants' live instances. `absent` is set for an id that names nothing.
std::vector<CInstance*> Targets(CInstance* self, int32_t target, bool* absent) {
  // The callers walk this copied list rather than the room's or object's own, so what they do to
  // an instance cannot disturb the iteration.
  std::vector<CInstance*> out;
  *absent = false;
  // Without a self the list stays empty and `absent` stays false, so the caller does nothing and
  // raises no complaint about the target.
  if (target == -1) {
    if (self) out.push_back(self);
  } else if (target == -3) {
    if (CGameRoom* room = Room())
      for (CInstance* in = room->active.first; in; in = in->depth_next)
        if (!in->marked && !in->deactivated) out.push_back(in);
  } else if (target >= INSTANCE_ID_FIRST) {
    // An id is taken as the table returns it; the marked and deactivated tests belong to the room
    // and object branches.
    CInstance* in = InstanceTable_Lookup(target);
    // Only this branch sets `absent`. An object without live instances, or an index that names no
    // object, gives an empty list instead, which callers treat as nothing to do.
    if (in) out.push_back(in); else *absent = true;
  } else if (CGameObject* o = ObjectTable_Get(target)) {
    for (CInstance* in : o->AllInstances())
      if (in && !in->marked && !in->deactivated) out.push_back(in);
  }
  return out;
}

// ---- World ----

void F_WorldCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CGameRoom* room = Room();
  if (!room) return Complain(M1);
  // Kept as a double so that both forms can be tested. A scale of 1e-60 is above 0 as a double but
  // becomes 0 as a float, which the last test refuses; writing the first test as a negation
  // refuses NaN too.
  const double scale = Arg_GetReal(args, 0);
  // A scale of 0 or less divides by zero at every write-back.
  if (!(scale > 0) || !std::isfinite(static_cast<float>(scale)) || static_cast<float>(scale) <= 0)
    return Complain("physics_world_create: the scale must be a number greater than 0");
  Physics_CreateWorld(room, static_cast<float>(scale));
}

// Tells a missing room from a room without a world, each with its own message. Builtins that call
// World() directly give the same message in both cases.
CPhysicsWorld* RoomWorld() {
  if (!Room()) {
    Complain(M1);
    return nullptr;
  }
  CPhysicsWorld* w = World();
  if (!w) Complain(M2);
  return w;
}

void F_WorldGravity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = RoomWorld();
  float g[2];
  // The world is tested first, so a missing one gives a single complaint and the numbers are not
  // looked at. `g` has contents only after Finite returned true.
  if (w && Finite("physics_world_gravity", args, 0, 2, g)) w->SetGravity(g[0], g[1]);
}
// Every frame runs update speed / room speed sub-steps of the given iterations: past these
// bounds a single frame would not end.
constexpr int32_t MAX_UPDATE_SPEED = 100000, MAX_ITERATIONS = 1000;

void F_WorldUpdateSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = RoomWorld();
  if (!w) return;
  // The limit is tested on the real number, before the int32 read, so an oversized value is
  // refused whatever the integer conversion would make of it.
  if (Arg_GetReal(args, 0) > MAX_UPDATE_SPEED)
    return Complain("physics_world_update_speed: at most 100000 steps per second");
  w->updateSpeed = Arg_GetInt32(args, 0);
}
void F_WorldUpdateIterations(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = RoomWorld();
  if (!w) return;
  if (Arg_GetReal(args, 0) > MAX_ITERATIONS)
    return Complain("physics_world_update_iterations: at most 1000 iterations");
  w->iterations = Arg_GetInt32(args, 0);
}
void F_WorldDrawDebug(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = World();
  if (!w) return Complain(M2);
  w->DrawDebug(Arg_GetUInt32(args, 0));
}
void F_PauseEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = World();
  if (!w) return Complain("physics_pause_enable() The current room does not have a physics world representation");
  // The flag belongs to the world object, so it has to be set after physics_world_create and
  // applies to that world alone.
  w->paused = Arg_GetBool(args, 0);
}

// ---- Fixtures ----

void F_FixtureCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The returned id is what the other fixture builtins expect as argument 0.
  ScriptValue_SetReal(result, PhysicsFixture_Create()->id);
}
void F_FixtureSetKinematic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Takes no flag: the call can only switch the property on.
  if (CPhysicsFixture* f = Fixture(args)) f->kinematic = true;
}
void F_FixtureSetAwake(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsFixture* f = Fixture(args)) f->awake = Arg_GetBool(args, 1);
}

void F_FixtureSetDensity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f = Fixture(args);
  float v;
  // The pattern for the numeric setters: the fixture is tested first so that a bad id gives one
  // complaint, and `v` is read only after Finite has filled it. On failure the old value stays.
  if (f && Finite("physics_fixture_set_density", args, 1, 1, &v)) f->def.density = v;
}
void F_FixtureSetRestitution(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f = Fixture(args);
  float v;
  if (f && Finite("physics_fixture_set_restitution", args, 1, 1, &v)) f->def.restitution = v;
}
void F_FixtureSetFriction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f = Fixture(args);
  float v;
  if (f && Finite("physics_fixture_set_friction", args, 1, 1, &v)) f->def.friction = v;
}
void F_FixtureSetLinearDamping(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f = Fixture(args);
  float v;
  if (f && Finite("physics_fixture_set_linear_damping", args, 1, 1, &v)) f->linearDamping = v;
}
void F_FixtureSetAngularDamping(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f = Fixture(args);
  float v;
  if (f && Finite("physics_fixture_set_angular_damping", args, 1, 1, &v)) f->angularDamping = v;
}

void F_FixtureSetCollisionGroup(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Box2D keeps the group in 16 bits, so only -32768 to 32767 arrive unchanged; 65537 would be
  // stored as 1. Fixtures sharing a positive group always collide, those sharing a negative group
  // never do, and 0 leaves the decision to the category and mask bits.
  if (CPhysicsFixture* f = Fixture(args)) f->def.filter.groupIndex = static_cast<int16_t>(Arg_GetInt32(args, 1));
}
void F_FixtureSetSensor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsFixture* f = Fixture(args)) f->def.isSensor = Arg_GetBool(args, 1);
}

// The fixture and the world a shape needs, with the numbers in metres.
bool ShapeArgs(ScriptValue* a, const char* name, int count, CPhysicsFixture** f, float* v) {
  *f = Fixture(a);
  // Fixture, world and numbers are tested in that order, and each failure returns at once, so one
  // call gives one complaint. On false the contents of `v` must not be used.
  if (!*f) return false;
  CPhysicsWorld* w = World();
  if (!w) {
    Complain(M2);
    return false;
  }
  if (!Finite(name, a, 1, count, v)) return false;
  // With a scale of 0.1, box arguments 32 and 16 become 3.2 and 1.6 metres. Conversion happens
  // here, at the time of the call, which is why a world has to exist before circles, boxes, edges
  // or points can be given.
  for (int k = 0; k < count; ++k) v[k] *= w->scale;
  return true;
}

void F_FixtureSetCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f;
  float v[1];
  if (ShapeArgs(args, "physics_fixture_set_circle_shape", 1, &f, v)) f->SetCircle(v[0]);
}
void F_FixtureSetBox(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f;
  float v[2];
  if (ShapeArgs(args, "physics_fixture_set_box_shape", 2, &f, v)) f->SetBox(v[0], v[1]);
}
void F_FixtureSetEdge(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f;
  float v[4];
  if (ShapeArgs(args, "physics_fixture_set_edge_shape", 4, &f, v)) f->SetEdge(v[0], v[1], v[2], v[3]);
}
void F_FixtureSetPolygon(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Needs no world because no lengths are passed: the corners follow through
  // physics_fixture_add_point, which does the scaling.
  if (CPhysicsFixture* f = Fixture(args)) f->SetPolygon();
}
void F_FixtureSetChain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsFixture* f = Fixture(args)) f->SetChain(Arg_GetBool(args, 1));
}
void F_FixtureAddPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsFixture* f;
  float v[2];
  // The && keeps the two failures apart: if ShapeArgs failed it has already complained, so M10 is
  // given only when AddPoint itself refuses the point.
  if (ShapeArgs(args, "physics_fixture_add_point", 2, &f, v) && !f->AddPoint(v[0], v[1])) Complain(M10);
}

int32_t BindToTarget(CInstance* self, ScriptValue* a, float ox, float oy) {
  CPhysicsFixture* f = Fixture(a);
  if (!f) return -1;
  CPhysicsWorld* w = World();
  if (!w) {
    Complain(M7);
    return -1;
  }
  bool absent;
  const int32_t target = Arg_GetInt32(a, 1);
  std::vector<CInstance*> list = Targets(self, target, &absent);
  // Only an unknown instance id ends here. An object with no live instances goes on to the loop
  // with an empty list and yields -1 without a complaint.
  if (absent) {
    Complain(M8);
    return -1;
  }
  // Every target is bound, but the result is that of the last one: for an object with three
  // instances the first two results are overwritten. The -1 remains when the list is empty.
  int32_t result = -1;
  for (CInstance* in : list) result = w->BindFixture(f, in, ox, oy);
  return result;
}

void F_FixtureBind(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, BindToTarget(self, args, 0, 0));
}
void F_FixtureBindExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float o[2];
  // The offsets are checked before the fixture and the world, so a bad offset is the only
  // complaint and nothing is bound. They go to BindFixture without the scale being applied here.
  ScriptValue_SetReal(result,
                      Finite("physics_fixture_bind_ext", args, 2, 2, o) ? BindToTarget(self, args, o[0], o[1]) : -1);
}
void F_FixtureDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Passes the id straight on instead of using Fixture(), so this function makes no complaint of
  // its own about an unknown id.
  PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

// ---- Self's body ----

// Self's body (M4 without one) and, when asked, the world (M2 without one).
CPhysicsBody* SelfBody(CInstance* self, bool needWorld) {
  CPhysicsBody* pb = self ? self->physics_body : nullptr;
  // An instance can hold a CPhysicsBody whose Box2D body is absent; both cases count as having no
  // body, so callers may use pb->body without testing it again.
  if (!pb || !pb->body) {
    Complain(M4);
    return nullptr;
  }
  // Callers that go on to read World()->scale must pass true, since they dereference the world
  // without a test of their own. Those that handle no lengths, such as F_ApplyTorque, pass false.
  if (needWorld && !World()) {
    Complain(M2);
    return nullptr;
  }
  return pb;
}

template <void (CPhysicsBody::*Apply)(float, float, float, float)>
void PointAndVector(CInstance* self, ScriptValue* a, const char* name) {
  // Shared by the four force and impulse builtins, with the method to call chosen at compile time.
  // Only the point is a position and gets scaled: at scale 0.1, point (100, 50) with vector (0,
  // 20) is applied as (10, 5) and (0, 20).
  CPhysicsBody* pb = SelfBody(self, true);
  float v[4];
  if (!pb || !Finite(name, a, 0, 4, v)) return;
  const float s = World()->scale;
  (pb->*Apply)(v[0] * s, v[1] * s, v[2], v[3]);
}

void F_ApplyForce(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PointAndVector<&CPhysicsBody::ApplyForce>(self, args, "physics_apply_force");
}
void F_ApplyImpulse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PointAndVector<&CPhysicsBody::ApplyImpulse>(self, args, "physics_apply_impulse");
}
void F_ApplyLocalForce(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PointAndVector<&CPhysicsBody::ApplyLocalForce>(self, args, "physics_apply_local_force");
}
void F_ApplyLocalImpulse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PointAndVector<&CPhysicsBody::ApplyLocalImpulse>(self, args, "physics_apply_local_impulse");
}
void F_ApplyAngularImpulse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsBody* pb = SelfBody(self, true);
  float v;
  if (pb && Finite("physics_apply_angular_impulse", args, 0, 1, &v)) pb->ApplyAngularImpulse(v);
}
void F_ApplyTorque(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsBody* pb = SelfBody(self, false);
  float v;
  if (pb && Finite("physics_apply_torque", args, 0, 1, &v)) pb->ApplyTorque(v);
}
void F_MassProperties(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsBody* pb = SelfBody(self, true);
  float v[4];
  if (!pb || !Finite("physics_mass_properties", args, 0, 4, v)) return;
  const float s = World()->scale;
  // The centre is scaled to metres first and the inertia is compared in those units: a mass of 2
  // with its centre 3 metres away needs an inertia above 2 * 9 = 18. False from SetMassProperties
  // means the values were refused.
  if (!pb->SetMassProperties(v[0], v[1] * s, v[2] * s, v[3]))
    Complain("physics_mass_properties: the inertia must be greater than the mass times the square of the centre's distance");
}
void F_DrawDebug(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = World();
  if (!w) return Complain(M2);
  // An instance without a body is skipped without a complaint. The factor is the inverse of the
  // scale and turns metres back into room units: scale 0.1 gives 10.
  if (self && self->physics_body && self->physics_body->body) self->physics_body->DrawDebug(1.0f / w->scale);
}

void F_TestOverlap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Written first so that each early return below answers "no overlap".
  ScriptValue_SetReal(result, 0);
  if (!SelfBody(self, true)) return;
  float v[3];
  if (!Finite("physics_test_overlap", args, 0, 3, v)) return;
  CPhysicsWorld* w = World();
  // The position becomes metres and the angle radians: 90 degrees is passed as about 1.5708.
  const float x = v[0] * w->scale, y = v[1] * w->scale, angle = v[2] * PHYSICS_PI / 180.0f;
  int32_t target = Arg_GetInt32(args, 3);
  // SelfBody has already ruled out a null self. Using its id sends self through the lookup by id
  // in Targets, so a self that the table does not hold is reported as absent.
  if (target == -1) target = self->id;
  bool absent;
  std::vector<CInstance*> list = Targets(self, target, &absent);
  if (absent) return Complain(M9);
  // Stops at the first hit, because the result only says whether some target overlaps.
  for (CInstance* in : list)
    if (w->TestOverlap(self, in, x, y, angle)) return ScriptValue_SetReal(result, 1);
}

void F_RemoveFixture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Stays -1 when none of the targets has a body. Otherwise it is replaced by the true or false of
  // each removal in turn, so with several instances the last one that has a body decides.
  ScriptValue_SetReal(result, -1);
  if (!World()) return Complain(M7);
  bool absent;
  std::vector<CInstance*> list = Targets(self, Arg_GetInt32(args, 0), &absent);
  if (absent) return Complain(M8);
  for (CInstance* in : list)
    if (in->physics_body && in->physics_body->body)
      ScriptValue_SetBool(result, in->physics_body->RemoveFixture(Arg_GetInt32(args, 1)));
}

template <float (CPhysicsBody::*Get)(int32_t) const>
void FixtureGet(ScriptValue* r, CInstance* self, ScriptValue* a) {
  // A missing body gives the complaint and -1, which stands apart from a value read out of a
  // fixture only as long as that value is not itself -1.
  CPhysicsBody* pb = SelfBody(self, false);
  ScriptValue_SetReal(r, pb ? (pb->*Get)(Arg_GetInt32(a, 0)) : -1);
}
template <void (CPhysicsBody::*Set)(int32_t, float)>
void FixtureSet(ScriptValue* r, CInstance* self, ScriptValue* a, const char* name) {
  // The result is 0 whether or not the value was set, so a script learns of a failure from the
  // complaint alone.
  ScriptValue_SetReal(r, 0);
  CPhysicsBody* pb = SelfBody(self, false);
  float v;
  if (pb && Finite(name, a, 1, 1, &v)) (pb->*Set)(Arg_GetInt32(a, 0), v);
}
void F_GetFriction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureGet<&CPhysicsBody::GetFixtureFriction>(result, self, args);
}
void F_GetDensity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureGet<&CPhysicsBody::GetFixtureDensity>(result, self, args);
}
void F_GetRestitution(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureGet<&CPhysicsBody::GetFixtureRestitution>(result, self, args);
}
void F_SetFriction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureSet<&CPhysicsBody::SetFixtureFriction>(result, self, args, "physics_set_friction");
}
void F_SetDensity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureSet<&CPhysicsBody::SetFixtureDensity>(result, self, args, "physics_set_density");
}
void F_SetRestitution(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixtureSet<&CPhysicsBody::SetFixtureRestitution>(result, self, args, "physics_set_restitution");
}

// ---- Joints ----

// An instance a joint argument names: -1 self, -2 other, an object's first instance, an id.
CInstance* JointInstance(CInstance* self, CInstance* other, int32_t v) {
  // Unlike Targets this must give a single instance, and it knows -2 for other. Null is left for
  // the caller to report.
  if (v == -1) return self;
  if (v == -2) return other;
  if (v >= INSTANCE_ID_FIRST) return InstanceTable_Lookup(v);
  // The sign test keeps other negative values away from the object table, so -3, which means the
  // whole room in Targets, names nothing here.
  CGameObject* o = v >= 0 ? ObjectTable_Get(v) : nullptr;
  if (!o) return nullptr;
  for (CInstance* in : o->AllInstances())
    if (in) return in;
  return nullptr;
}

// The two bodies of a joint creator and the world; false after the complaint.
bool JointBodies(const char* name, CInstance* self, CInstance* other, ScriptValue* a, CPhysicsBody** pa,
                 CPhysicsBody** pb) {
  // The checks run in a fixed order, first instance, second instance, world, then bodies, and the
  // first failure returns, so only one complaint appears. `pa` and `pb` are written only on
  // success.
  CInstance* first = JointInstance(self, other, Arg_GetInt32(a, 0));
  char text[256];
  if (!first) {
    std::snprintf(text, sizeof text, "Unable to find instance: %d", Arg_GetInt32(a, 0));
    Complain(text);
    return false;
  }
  CInstance* second = JointInstance(self, other, Arg_GetInt32(a, 1));
  if (!second) {
    std::snprintf(text, sizeof text, "Unable to find instance: %d", Arg_GetInt32(a, 1));
    Complain(text);
    return false;
  }
  // Worked out here but reported after the world test, so that a room without a world gets that
  // message rather than one about missing bodies.
  const bool bodies = first->physics_body && first->physics_body->body && second->physics_body &&
                      second->physics_body->body;
  if (!World()) {
    Complain(M2);
    return false;
  }
  if (!bodies) {
    Complain(std::string(name) + ": An instance does not have an associated physics representation");
    return false;
  }
  *pa = first->physics_body;
  *pb = second->physics_body;
  return true;
}

// Common start of the joint creators. It relies on the parameter names result, self, other and
// args, declares ba, bb, v, w and s for the code after it, and may return from the enclosing
// function, so it must stand at the top of the body. Numbers start at argument 2, hence v[k] is
// argument k + 2: v[5] is argument 7. `count` covers arguments 2 to count + 1, and a flag beyond
// that is read without the finite check.
#define JOINT_START(name, count)                                                                   \
  ScriptValue_SetReal(result, -1);                                                                 \
  CPhysicsBody *ba, *bb;                                                                           \
  float v[count];                                                                                  \
  if (!JointBodies(name, self, other, args, &ba, &bb) || !Finite(name, args, 2, count, v)) return; \
  CPhysicsWorld* w = World();                                                                      \
  const float s = w->scale;

// Arguments that are flags are read as booleans; their slots in `v` are checked but unused.
void F_JointDistance(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Four coordinates, arguments 2 to 5, all scaled; the flag in argument 6 lies past the checked
  // range.
  JOINT_START("physics_joint_distance_create", 4)
  ScriptValue_SetReal(result,
                      w->CreateDistanceJoint(ba, bb, v[0] * s, v[1] * s, v[2] * s, v[3] * s, Arg_GetBool(args, 6)));
}
void F_JointRope(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The fifth number, v[4], is a length like the four coordinates before it, so it is scaled too
  // and the flag moves to argument 7.
  JOINT_START("physics_rope_distance_create", 5)
  ScriptValue_SetReal(
      result, w->CreateRopeJoint(ba, bb, v[0] * s, v[1] * s, v[2] * s, v[3] * s, v[4] * s, Arg_GetBool(args, 7)));
}
void F_JointRevolute(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Arguments 6, 9 and 10 are flags, so v[4], v[7] and v[8] go unused. The two angles are
  // converted from degrees, as -45 and 45 become about -0.785 and 0.785, while v[5] and v[6] are
  // passed unchanged.
  JOINT_START("physics_joint_revolute_create", 9)
  const float k = PHYSICS_PI / 180.0f;
  ScriptValue_SetReal(
      result, w->CreateRevoluteJoint(ba, bb, v[0] * s, v[1] * s, v[2] * k, v[3] * k, Arg_GetBool(args, 6), v[5], v[6],
                                     Arg_GetBool(args, 9), Arg_GetBool(args, 10)));
}
void F_JointPrismatic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The flags are arguments 8, 11 and 12, which are v[6], v[9] and v[10]. The pair v[2], v[3] is
  // passed unscaled, whereas v[4] and v[5] are lengths and are converted like the point in v[0],
  // v[1].
  JOINT_START("physics_joint_prismatic_create", 11)
  ScriptValue_SetReal(
      result, w->CreatePrismaticJoint(ba, bb, v[0] * s, v[1] * s, v[2], v[3], v[4] * s, v[5] * s, Arg_GetBool(args, 8),
                                      v[7], v[8], Arg_GetBool(args, 11), Arg_GetBool(args, 12)));
}
void F_JointPulley(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Eight coordinates are scaled. v[8] is passed as given, and the flag is argument 11, just past
  // the nine checked numbers.
  JOINT_START("physics_joint_pulley_create", 9)
  ScriptValue_SetReal(result, w->CreatePulleyJoint(ba, bb, v[0] * s, v[1] * s, v[2] * s, v[3] * s, v[4] * s, v[5] * s,
                                                   v[6] * s, v[7] * s, v[8], Arg_GetBool(args, 11)));
}
void F_JointWheel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Only the point in v[0], v[1] is scaled. Argument 6 is a flag, so v[4] is skipped between v[3]
  // and v[5]; the second flag, argument 11, is outside the checked range.
  JOINT_START("physics_joint_wheel_create", 9)
  ScriptValue_SetReal(result, w->CreateWheelJoint(ba, bb, v[0] * s, v[1] * s, v[2], v[3], Arg_GetBool(args, 6), v[5],
                                                  v[6], v[7], v[8], Arg_GetBool(args, 11)));
}
void F_JointWeld(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Scales the point alone; arguments 4 to 6 reach CreateWeldJoint unchanged.
  JOINT_START("physics_joint_weld_create", 5)
  ScriptValue_SetReal(result, w->CreateWeldJoint(ba, bb, v[0] * s, v[1] * s, v[2], v[3], v[4], Arg_GetBool(args, 7)));
}
void F_JointFriction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The point is scaled, and v[2] and v[3] are handed over as given.
  JOINT_START("physics_joint_friction_create", 4)
  ScriptValue_SetReal(result, w->CreateFrictionJoint(ba, bb, v[0] * s, v[1] * s, v[2], v[3], Arg_GetBool(args, 6)));
}
#undef JOINT_START

void F_JointGear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  CInstance* first = JointInstance(self, other, Arg_GetInt32(args, 0));
  CInstance* second = JointInstance(self, other, Arg_GetInt32(args, 1));
  CPhysicsJoint* j1 = PhysicsJoint_Find(Arg_GetInt32(args, 2));
  CPhysicsJoint* j2 = PhysicsJoint_Find(Arg_GetInt32(args, 3));
  // A missing joint is reported only when both instances exist. If an instance is missing,
  // JointBodies reports that and the function returns there, so j1 and j2 are both non-null by the
  // time their worlds are compared.
  if (first && second && (!j1 || !j2)) return Complain(M5);
  CPhysicsBody *ba, *bb;
  float ratio;
  if (!JointBodies("physics_joint_gear_create", self, other, args, &ba, &bb) ||
      !Finite("physics_joint_gear_create", args, 4, 1, &ratio))
    return;
  // A gear couples joints of one world; a joint of another room's world has no bodies here.
  if (j1->world != World() || j2->world != World()) return;
  ScriptValue_SetReal(result, World()->CreateGearJoint(ba, bb, j1, j2, ratio));
}

// Looks up the joint named by argument 0 without regard to its world, so it also finds joints that
// belong to another room. Null means M5 has been reported.
CPhysicsJoint* JointArg(ScriptValue* a) {
  CPhysicsJoint* j = PhysicsJoint_Find(Arg_GetInt32(a, 0));
  if (!j) Complain(M5);
  return j;
}

void F_JointEnableMotor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsJoint* j = JointArg(args)) PhysicsJoint_EnableMotor(j, Arg_GetBool(args, 1));
}
void F_JointGetValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Argument 1 selects which value of the joint is read. Without a joint nothing is written, so
  // the result keeps what it held before the call.
  if (CPhysicsJoint* j = JointArg(args)) ScriptValue_SetReal(result, PhysicsJoint_GetValue(j, Arg_GetInt32(args, 1)));
}
void F_JointSetValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsJoint* j = JointArg(args);
  float v;
  // Argument 1 selects the value and argument 2 carries it, so the finite check starts at 2. It
  // runs only once the joint is found, which keeps a bad id to one complaint.
  if (j && Finite("physics_joint_set_value", args, 2, 1, &v)) PhysicsJoint_SetValue(j, Arg_GetInt32(args, 1), v);
}
void F_JointDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = World();
  if (!w) return Complain(M2);
  // Uses PhysicsJoint_Find rather than JointArg, so an unknown id is passed over without a
  // complaint.
  CPhysicsJoint* j = PhysicsJoint_Find(Arg_GetInt32(args, 0));
  // A joint of another room's world is deleted in its own world.
  if (j) PhysicsJoint_Delete(j->world, j->id);
}

}  // namespace

// Does the same as the local Complain, but is visible outside this source.
void PhysicsArgs_Complain(const std::string& text) { RunError_Report(text.c_str(), false); }

bool PhysicsArgs_Finite(const char* builtin, ScriptValue* a, int from, int count, float* out) {
  for (int k = 0; k < count; ++k) {
    const double d = Arg_GetReal(a, from + k);
    // Both forms are tested because a finite double can overflow the narrower type: 1e300 passes
    // as a double but turns infinite as a float, and Box2D works with floats.
    const float f = static_cast<float>(d);
    if (!std::isfinite(d) || !std::isfinite(f)) {
      char text[256];
      // The number shown is the zero-based argument index: a bad second argument of
      // physics_world_gravity is reported as argument 1.
      std::snprintf(text, sizeof text, "%s: argument %d is not a finite number", builtin, from + k);
      PhysicsArgs_Complain(text);
      return false;
    }
    // Filled as the loop goes, so when a later argument fails the earlier entries are already
    // written. Callers must ignore `out` on false.
    out[k] = f;
  }
  return true;
}

// The number after each function is its argument count and has to exceed the highest index the
// body reads: physics_joint_revolute_create has 11 because its last flag is argument 10. Change
// the two together.
void InitPhysicsFunctions() {
  BuiltinTable_Add("physics_world_create", F_WorldCreate, 1, true);
  BuiltinTable_Add("physics_world_gravity", F_WorldGravity, 2, true);
  BuiltinTable_Add("physics_world_update_speed", F_WorldUpdateSpeed, 1, true);
  BuiltinTable_Add("physics_world_update_iterations", F_WorldUpdateIterations, 1, true);
  BuiltinTable_Add("physics_world_draw_debug", F_WorldDrawDebug, 1, true);
  BuiltinTable_Add("physics_pause_enable", F_PauseEnable, 1, true);
  BuiltinTable_Add("physics_fixture_create", F_FixtureCreate, 0, true);
  BuiltinTable_Add("physics_fixture_set_kinematic", F_FixtureSetKinematic, 1, true);
  BuiltinTable_Add("physics_fixture_set_awake", F_FixtureSetAwake, 2, true);
  BuiltinTable_Add("physics_fixture_set_density", F_FixtureSetDensity, 2, true);
  BuiltinTable_Add("physics_fixture_set_restitution", F_FixtureSetRestitution, 2, true);
  BuiltinTable_Add("physics_fixture_set_friction", F_FixtureSetFriction, 2, true);
  BuiltinTable_Add("physics_fixture_set_collision_group", F_FixtureSetCollisionGroup, 2, true);
  BuiltinTable_Add("physics_fixture_set_sensor", F_FixtureSetSensor, 2, true);
  BuiltinTable_Add("physics_fixture_set_linear_damping", F_FixtureSetLinearDamping, 2, true);
  BuiltinTable_Add("physics_fixture_set_angular_damping", F_FixtureSetAngularDamping, 2, true);
  BuiltinTable_Add("physics_fixture_set_circle_shape", F_FixtureSetCircle, 2, true);
  BuiltinTable_Add("physics_fixture_set_box_shape", F_FixtureSetBox, 3, true);
  BuiltinTable_Add("physics_fixture_set_edge_shape", F_FixtureSetEdge, 5, true);
  BuiltinTable_Add("physics_fixture_set_polygon_shape", F_FixtureSetPolygon, 1, true);
  BuiltinTable_Add("physics_fixture_set_chain_shape", F_FixtureSetChain, 2, true);
  BuiltinTable_Add("physics_fixture_add_point", F_FixtureAddPoint, 3, true);
  BuiltinTable_Add("physics_fixture_bind", F_FixtureBind, 2, true);
  BuiltinTable_Add("physics_fixture_bind_ext", F_FixtureBindExt, 4, true);
  BuiltinTable_Add("physics_fixture_delete", F_FixtureDelete, 1, true);
  BuiltinTable_Add("physics_apply_force", F_ApplyForce, 4, true);
  BuiltinTable_Add("physics_apply_impulse", F_ApplyImpulse, 4, true);
  BuiltinTable_Add("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1, true);
  BuiltinTable_Add("physics_apply_local_force", F_ApplyLocalForce, 4, true);
  BuiltinTable_Add("physics_apply_local_impulse", F_ApplyLocalImpulse, 4, true);
  BuiltinTable_Add("physics_apply_torque", F_ApplyTorque, 1, true);
  BuiltinTable_Add("physics_mass_properties", F_MassProperties, 4, true);
  BuiltinTable_Add("physics_draw_debug", F_DrawDebug, 0, true);
  BuiltinTable_Add("physics_test_overlap", F_TestOverlap, 4, true);
  BuiltinTable_Add("physics_remove_fixture", F_RemoveFixture, 2, true);
  BuiltinTable_Add("physics_get_friction", F_GetFriction, 1, true);
  BuiltinTable_Add("physics_get_density", F_GetDensity, 1, true);
  BuiltinTable_Add("physics_get_restitution", F_GetRestitution, 1, true);
  BuiltinTable_Add("physics_set_friction", F_SetFriction, 2, true);
  BuiltinTable_Add("physics_set_density", F_SetDensity, 2, true);
  BuiltinTable_Add("physics_set_restitution", F_SetRestitution, 2, true);
  // For the joint creators the count is two instances plus the numbers and flags: distance has 2 +
  // 4 + 1 = 7.
  BuiltinTable_Add("physics_joint_distance_create", F_JointDistance, 7, true);
  BuiltinTable_Add("physics_joint_rope_create", F_JointRope, 8, true);
  BuiltinTable_Add("physics_joint_revolute_create", F_JointRevolute, 11, true);
  BuiltinTable_Add("physics_joint_prismatic_create", F_JointPrismatic, 13, true);
  BuiltinTable_Add("physics_joint_pulley_create", F_JointPulley, 12, true);
  BuiltinTable_Add("physics_joint_wheel_create", F_JointWheel, 12, true);
  // Five arguments: two instances, two joint ids and the ratio, which is why F_JointGear checks a
  // single number, from index 4.
  BuiltinTable_Add("physics_joint_gear_create", F_JointGear, 5, true);
  BuiltinTable_Add("physics_joint_weld_create", F_JointWeld, 8, true);
  BuiltinTable_Add("physics_joint_friction_create", F_JointFriction, 7, false);
  BuiltinTable_Add("physics_joint_enable_motor", F_JointEnableMotor, 2, true);
  BuiltinTable_Add("physics_joint_get_value", F_JointGetValue, 2, true);
  BuiltinTable_Add("physics_joint_set_value", F_JointSetValue, 3, true);
  BuiltinTable_Add("physics_joint_delete", F_JointDelete, 1, true);
  // The particle builtins are defined elsewhere and are registered through this call, so one call
  // to InitPhysicsFunctions adds both groups.
  Physics_RegisterParticleBuiltins();
}
