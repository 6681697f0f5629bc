// The particle builtins of the "Physics.." group: particles and groups of the current room's
// world, their data copied into buffers, and their drawing with a sprite frame.
#include <cmath>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_list.h"
#include "io/buffer_table.h"
#include "physics/builtins_physics_args.h"
#include "physics/physics_world.h"
#include "value/value_convert.h"

namespace {

// The current room's world; without one the complaint names the builtin as scripts know it.
CPhysicsWorld* WorldFor(const char* prefix) {
  // Null means the complaint has already been raised, so callers only have to return. The prefix
  // is passed without parentheses, since they are added here.
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (!w) PhysicsArgs_Complain(std::string(prefix) + "() The current room does not have a physics world representation");
  return w;
}

// Resolves argument i, whose position differs from builtin to builtin, to a buffer. As with
// WorldFor, null comes back after the complaint, so callers test the pointer and add no message of
// their own.
IBuffer* BufferArg(ScriptValue* a, int i) {
  IBuffer* b = Buffer_Get(Arg_GetInt32(a, i));
  if (!b) PhysicsArgs_Complain("Illegal Buffer Index");
  return b;
}

// Arguments 1 to 4 and 6 go through the finite check as singles. Arguments 0, 5 and 7 are read as
// integers instead, because a single holds just 24 significant bits and would round a large 32-bit
// value.
void F_Create(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Set before anything can fail, so each early return below leaves -1 as the answer.
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_create");
  float v[4], alpha;
  // The world is tested first and || stops at the first failure, so one bad call raises one
  // complaint, and v and alpha are complete by the time they are used.
  if (!w || !PhysicsArgs_Finite("physics_particle_create", args, 1, 4, v) ||
      !PhysicsArgs_Finite("physics_particle_create", args, 6, 1, &alpha))
    return;
  // The numbers are handed over without applying the world's scale here. That differs from
  // F_SetRadius, which writes a field of the particle system directly and so has to convert the
  // value itself.
  ScriptValue_SetReal(result, w->CreateParticle(Arg_GetUInt32(args, 0), v[0], v[1], v[2], v[3], Arg_GetUInt32(args, 5),
                                                alpha, Arg_GetInt32(args, 7)));
}

void F_Delete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_delete")) w->DeleteParticle(Arg_GetInt32(args, 0));
}

// The three numbers are checked as one run, so a single bad one stops the deletion before the
// world is asked for anything.
void F_DeleteCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_delete_region_circle");
  float v[3];
  if (w && PhysicsArgs_Finite("physics_particle_delete_region_circle", args, 0, 3, v))
    w->DeleteParticlesInCircle(v[0], v[1], v[2]);
}

void F_DeleteBox(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_delete_region_box");
  float v[4];
  if (w && PhysicsArgs_Finite("physics_particle_delete_region_box", args, 0, 4, v))
    w->DeleteParticlesInBox(v[0], v[1], v[2], v[3]);
}

// The polygon comes as a list of alternating x and y values. All points are gathered and checked
// before the world is called, so a bad value anywhere in the list means that no particle is
// deleted.
void F_DeletePoly(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_delete_region_poly");
  if (!w) return;
  CDS_List* list = DS_List_Get(Arg_GetInt32(args, 0));
  if (!list) return PhysicsArgs_Complain("Data structure with index does not exist.");
  const int32_t n = list->GetSize();
  // An empty list is not an error: the call ends without a complaint and without touching the
  // world.
  if (n < 1) return;
  std::vector<b2Vec2> points;
  // Testing i + 1 keeps the y read inside the list and drops an unpaired last value: with 5 items
  // the loop runs for i = 0 and 2, giving two points, and item 4 is ignored.
  for (int32_t i = 0; i + 1 < n; i += 2) {
    const double x = ScriptValue_ToReal(list->GetItem(i)), y = ScriptValue_ToReal(list->GetItem(i + 1));
    // The test is made after narrowing to a single, because a value such as 1e39 is finite as a
    // double but becomes infinity as a single. Testing the double would let it through.
    if (!std::isfinite(static_cast<float>(x)) || !std::isfinite(static_cast<float>(y)))
      return PhysicsArgs_Complain("physics_particle_delete_region_poly: a point is not a finite number");
    points.emplace_back(static_cast<float>(x), static_cast<float>(y));
  }
  // The points are passed on in list order and, like the region values of the circle and box
  // forms, without applying the scale here.
  w->DeleteParticlesInPolygon(points);
}

// The flags are read as unsigned so that the top bit can be used like the others. They go through
// a method of the world, while F_SetGroupFlags writes the group's field itself.
void F_SetFlags(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_set_flags"))
    w->SetParticleFlags(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
void F_SetCategoryFlags(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_set_category_flags"))
    w->SetParticleCategoryFlags(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
void F_SetGroupFlags(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_set_group_flags");
  if (!w) return;
  // The value replaces the whole flag word and is not merged with the old one, so a script that
  // wants to add a bit must first read the flags with F_GetGroupFlags. An index without a group is
  // ignored without a complaint.
  if (PhysicsParticleGroup* g = w->ParticleGroup(Arg_GetInt32(args, 0))) g->groupFlags = Arg_GetUInt32(args, 1);
}
void F_GetGroupFlags(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The result tells two failures apart: -1 means there is no world, 0 means there is no such
  // group. A group whose flags are all clear also gives 0.
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_get_group_flags");
  if (!w) return;
  PhysicsParticleGroup* g = w->ParticleGroup(Arg_GetInt32(args, 0));
  ScriptValue_SetReal(result, g ? g->groupFlags : 0);
}

void F_Draw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particles_draw"))
    w->DrawParticles(Arg_GetUInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
// Arguments 4 to 6 and 8 must be finite. Argument 7 lies between them but is read as an unsigned
// integer, which is why the check is split into two calls.
void F_DrawExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particles_draw");
  float v[3], alpha;
  if (!w || !PhysicsArgs_Finite("physics_particle_draw_ext", args, 4, 3, v) ||
      !PhysicsArgs_Finite("physics_particle_draw_ext", args, 8, 1, &alpha))
    return;
  // The third checked number is an angle that scripts give in degrees and the world takes in
  // radians, so 90 is passed as about 1.571. The two before it are passed on unchanged.
  w->DrawParticlesExt(Arg_GetUInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), v[0],
                      v[1], v[2] * PHYSICS_PI / 180.0f, Arg_GetUInt32(args, 7), alpha);
}

void F_Count(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Starting from -1 lets a script tell a room without a world from a world that holds no
  // particles, which gives 0.
  ScriptValue_SetReal(result, -1);
  if (CPhysicsWorld* w = WorldFor("physics_particle_count")) ScriptValue_SetReal(result, w->particles->Count());
}

void F_GetData(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The result stays -1 even when data is written. What the script gets back is in the buffer, not
  // in the return value.
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_data");
  if (!w) return;
  // The last two arguments are a start and an end that is itself left out, so 0 and Count() cover
  // all particles. The other two data builtins pass their ranges in the same form.
  if (IBuffer* b = BufferArg(args, 0)) w->WriteParticleData(b, Arg_GetUInt32(args, 1), 0, w->particles->Count());
}
void F_GetDataParticle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_get_data_particle");
  if (!w) return;
  const int32_t index = Arg_GetInt32(args, 0);
  // One particle is a range of length one: index 7 is passed as 7 and 8. The buffer is argument 1
  // here, not 0, because the particle index comes first.
  if (IBuffer* b = BufferArg(args, 1)) w->WriteParticleData(b, Arg_GetUInt32(args, 2), index, index + 1);
}
void F_GroupGetData(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_group_get_data");
  if (!w) return;
  // Buffer and group are both looked up before either is tested, so a bad buffer index is reported
  // even when the group is missing too. A missing group alone ends the call without a complaint.
  IBuffer* b = BufferArg(args, 1);
  PhysicsParticleGroup* g = w->ParticleGroup(Arg_GetInt32(args, 0));
  // A group is described by its first particle and its count, which relies on its particles being
  // consecutive: first 10 and count 4 give the range 10 to 14, with 14 left out.
  if (b && g) w->WriteParticleData(b, Arg_GetUInt32(args, 2), g->first, g->first + g->count);
}

// Opens a group definition with its shared settings. The shape comes from the circle, box or
// polygon builtin, and F_GroupEnd closes the definition. Arguments 2 to 7, 9 and 10 must be
// finite, while 0, 1, 8 and 11 are read as integers.
void F_GroupBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_group_begin");
  float v[6], alpha, strength;
  if (!w || !PhysicsArgs_Finite("physics_particle_group_begin", args, 2, 6, v) ||
      !PhysicsArgs_Finite("physics_particle_group_begin", args, 9, 1, &alpha) ||
      !PhysicsArgs_Finite("physics_particle_group_begin", args, 10, 1, &strength))
    return;
  // This is reached only when all eight numbers have passed, so a bad argument never opens a
  // half-filled definition.
  w->BeginParticleGroup(Arg_GetUInt32(args, 0), Arg_GetUInt32(args, 1), v[0], v[1], v[2], v[3], v[4], v[5],
                        Arg_GetUInt32(args, 8), alpha, strength, Arg_GetInt32(args, 11));
}
void F_GroupCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_group_circle");
  float v;
  if (w && PhysicsArgs_Finite("physics_particle_group_circle", args, 0, 1, &v)) w->SetParticleGroupCircle(v);
}
void F_GroupBox(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_group_box");
  float v[2];
  if (w && PhysicsArgs_Finite("physics_particle_group_box", args, 0, 2, v)) w->SetParticleGroupBox(v[0], v[1]);
}
// Takes no points itself. They follow one at a time through F_GroupAddPoint.
void F_GroupPolygon(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_group_polygon")) w->SetParticleGroupPolygon();
}
// Both coordinates are checked before the world sees either, so a point is added whole or not at
// all.
void F_GroupAddPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_group_add_point");
  float v[2];
  if (w && PhysicsArgs_Finite("physics_particle_group_add_point", args, 0, 2, v)) w->AddParticleGroupPoint(v[0], v[1]);
}
// Gives the script whatever the world returns for the finished group, or -1 when there is no world
// to finish it in.
void F_GroupEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (CPhysicsWorld* w = WorldFor("physics_particle_group_end")) ScriptValue_SetReal(result, w->EndParticleGroup());
}
void F_GroupJoin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_group_join"))
    w->JoinParticleGroups(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_GroupDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CPhysicsWorld* w = WorldFor("physics_particle_group_delete")) w->DeleteParticleGroup(Arg_GetInt32(args, 0));
}
// An index without a group counts as 0 particles, so a script cannot tell it from an empty group
// by this result. -1 is kept for a room without a world.
void F_GroupCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  CPhysicsWorld* w = WorldFor("physics_particle_group_count");
  if (!w) return;
  PhysicsParticleGroup* g = w->ParticleGroup(Arg_GetInt32(args, 0));
  ScriptValue_SetReal(result, g ? g->count : 0);
}

// The group readers: 0 for a bad or empty slot.
template <double (*Read)(const CPhysicsWorld*, const PhysicsParticleGroup*)>
void GroupReader(ScriptValue* r, ScriptValue* a, const char* name) {
  // Read is a template argument, so each property gets its own instance and the F_Group functions
  // below stay plain functions that fit the builtin table. The name is used just for the complaint
  // about a missing world.
  ScriptValue_SetReal(r, -1);
  CPhysicsWorld* w = WorldFor(name);
  if (!w) return;
  const PhysicsParticleGroup* g = w->ParticleGroup(Arg_GetInt32(a, 0));
  // Read runs only with a group that exists, which is why the readers below use g without testing
  // it. A reader added here can rely on the same.
  ScriptValue_SetReal(r, g ? Read(w, g) : 0);
}

double Mass(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupMass(g); }
double Inertia(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupInertia(g); }
// The solver works in scaled lengths, so values going back to scripts are divided by the scale:
// with a scale of 0.1, a centre at 3 is reported as 30.
double CentreX(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupCentre(g).x / w->scale; }
double CentreY(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupCentre(g).y / w->scale; }
// Velocity is a length over time, so it takes the same division by the scale as a position does.
double VelX(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupVelocity(g).x / w->scale; }
double VelY(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return w->particles->GroupVelocity(g).y / w->scale; }
// Box2D-style radians become degrees for scripts: an angular velocity of pi is reported as 180.
// The length scale plays no part in angles.
double AngVel(const CPhysicsWorld* w, const PhysicsParticleGroup* g) {
  return w->particles->GroupAngularVelocity(g) * 180.0f / PHYSICS_PI;
}
// Reads the position stored in the group, whereas CentreX asks the particle system for the group's
// centre. The two need not agree.
double PosX(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return g->position.x / w->scale; }
double PosY(const CPhysicsWorld* w, const PhysicsParticleGroup* g) { return g->position.y / w->scale; }
// The world is not needed for an angle, but the parameter has to stay so that the signature
// matches Read.
double Angle(const CPhysicsWorld*, const PhysicsParticleGroup* g) { return g->angle * 180.0f / PHYSICS_PI; }

// This and the wrappers after it only bind a reader to the name used in the complaint. A new
// property needs a reader, a wrapper and an entry in the table below.
void F_GroupMass(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<Mass>(result, args, "physics_particle_group_get_mass");
}
void F_GroupInertia(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<Inertia>(result, args, "physics_particle_group_get_inertia");
}
void F_GroupCentreX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<CentreX>(result, args, "physics_particle_group_get_centre_x");
}
void F_GroupCentreY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<CentreY>(result, args, "physics_particle_group_get_centre_y");
}
void F_GroupVelX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<VelX>(result, args, "physics_particle_group_get_vel_x");
}
void F_GroupVelY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<VelY>(result, args, "physics_particle_group_get_vel_y");
}
void F_GroupAngVel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<AngVel>(result, args, "physics_particle_group_get_ang_vel");
}
void F_GroupX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<PosX>(result, args, "physics_particle_group_get_x");
}
void F_GroupY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<PosY>(result, args, "physics_particle_group_get_y");
}
void F_GroupAngle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GroupReader<Angle>(result, args, "physics_particle_group_get_angle");
}

// World-level settings: the getters name themselves without "get_".
void F_GetMaxCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (CPhysicsWorld* w = WorldFor("physics_particle_max_count")) ScriptValue_SetReal(result, w->particles->maxCount);
}
void F_GetRadius(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // Undoes the multiplication in F_SetRadius, so a script reads back what it set, apart from
  // rounding: at a scale of 0.1 a radius of 5 is stored as 0.5 and reported as 5.
  if (CPhysicsWorld* w = WorldFor("physics_particle_radius"))
    ScriptValue_SetReal(result, w->particles->radius / w->scale);
}
void F_GetDensity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // Density is reported as stored, and F_SetDensity stores it as given, so neither side applies
  // the scale.
  if (CPhysicsWorld* w = WorldFor("physics_particle_density")) ScriptValue_SetReal(result, w->particles->density);
}
void F_GetDamping(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (CPhysicsWorld* w = WorldFor("physics_particle_damping")) ScriptValue_SetReal(result, w->particles->damping);
}
void F_GetGravityScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (CPhysicsWorld* w = WorldFor("physics_particle_gravity_scale"))
    ScriptValue_SetReal(result, w->particles->gravityScale);
}
// A negative count is stored as 0: for -5 the larger of 0 and -5 is 0.
void F_SetMaxCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // A limit only: nothing is set aside for it, so a huge count costs nothing.
  if (CPhysicsWorld* w = WorldFor("physics_particle_set_max_count"))
    w->particles->maxCount = std::max(0, Arg_GetInt32(args, 0));
}
// The sign test is made on the scaled radius because that is the value stored, and a tiny radius
// times a small scale can round down to 0. A refused radius leaves the old one in place.
void F_SetRadius(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_set_radius");
  float v;
  if (!w || !PhysicsArgs_Finite("physics_particle_set_radius", args, 0, 1, &v)) return;
  // The neighbour grid and the group spacing divide by the radius.
  if (!(v * w->scale > 0)) return PhysicsArgs_Complain("physics_particle_set_radius: the radius must be greater than 0");
  w->particles->radius = v * w->scale;
}
void F_SetDensity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_set_density");
  float v;
  if (!w || !PhysicsArgs_Finite("physics_particle_set_density", args, 0, 1, &v)) return;
  // Zero is refused along with negative values, and the density already set stays in force.
  if (!(v > 0)) return PhysicsArgs_Complain("physics_particle_set_density: the density must be greater than 0");
  w->particles->density = v;
}
// Unlike radius and density, damping is checked only for being finite, so 0 and negative values
// are stored as given.
void F_SetDamping(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_set_damping");
  float v;
  if (w && PhysicsArgs_Finite("physics_particle_set_damping", args, 0, 1, &v)) w->particles->damping = v;
}
// Zero and negative values are accepted here as well.
void F_SetGravityScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CPhysicsWorld* w = WorldFor("physics_particle_set_gravity_scale");
  float v;
  if (w && PhysicsArgs_Finite("physics_particle_set_gravity_scale", args, 0, 1, &v)) w->particles->gravityScale = v;
}

}  // namespace

// Ties each script name to its function and states how many arguments it takes. None of the
// functions looks at argc, so the count must cover the highest index the function reads: F_Create
// reads args 0 to 7 and is entered with 8.
void Physics_RegisterParticleBuiltins() {
  BuiltinTable_Add("physics_particle_create", F_Create, 8, true);
  BuiltinTable_Add("physics_particle_delete", F_Delete, 1, true);
  BuiltinTable_Add("physics_particle_delete_region_circle", F_DeleteCircle, 3, false);
  BuiltinTable_Add("physics_particle_delete_region_box", F_DeleteBox, 4, false);
  BuiltinTable_Add("physics_particle_delete_region_poly", F_DeletePoly, 1, false);
  BuiltinTable_Add("physics_particle_set_flags", F_SetFlags, 2, false);
  BuiltinTable_Add("physics_particle_set_category_flags", F_SetCategoryFlags, 2, false);
  BuiltinTable_Add("physics_particle_draw", F_Draw, 4, true);
  BuiltinTable_Add("physics_particle_draw_ext", F_DrawExt, 9, true);
  BuiltinTable_Add("physics_particle_count", F_Count, 0, true);
  BuiltinTable_Add("physics_particle_get_data", F_GetData, 2, true);
  BuiltinTable_Add("physics_particle_get_data_particle", F_GetDataParticle, 3, true);
  BuiltinTable_Add("physics_particle_group_begin", F_GroupBegin, 12, true);
  BuiltinTable_Add("physics_particle_group_circle", F_GroupCircle, 2, true);
  BuiltinTable_Add("physics_particle_group_box", F_GroupBox, 3, true);
  BuiltinTable_Add("physics_particle_group_polygon", F_GroupPolygon, 1, true);
  BuiltinTable_Add("physics_particle_group_add_point", F_GroupAddPoint, 3, true);
  BuiltinTable_Add("physics_particle_group_end", F_GroupEnd, 0, true);
  BuiltinTable_Add("physics_particle_group_join", F_GroupJoin, 2, true);
  BuiltinTable_Add("physics_particle_group_delete", F_GroupDelete, 1, true);
  BuiltinTable_Add("physics_particle_group_count", F_GroupCount, 1, true);
  BuiltinTable_Add("physics_particle_group_get_data", F_GroupGetData, 3, true);
  // The group readers all take just the group index, the one argument that GroupReader reads.
  BuiltinTable_Add("physics_particle_group_get_mass", F_GroupMass, 1, false);
  BuiltinTable_Add("physics_particle_group_get_inertia", F_GroupInertia, 1, false);
  BuiltinTable_Add("physics_particle_group_get_centre_x", F_GroupCentreX, 1, false);
  BuiltinTable_Add("physics_particle_group_get_centre_y", F_GroupCentreY, 1, false);
  BuiltinTable_Add("physics_particle_group_get_vel_x", F_GroupVelX, 1, false);
  BuiltinTable_Add("physics_particle_group_get_vel_y", F_GroupVelY, 1, false);
  BuiltinTable_Add("physics_particle_group_get_ang_vel", F_GroupAngVel, 1, false);
  BuiltinTable_Add("physics_particle_group_get_x", F_GroupX, 1, false);
  BuiltinTable_Add("physics_particle_group_get_y", F_GroupY, 1, false);
  BuiltinTable_Add("physics_particle_group_get_angle", F_GroupAngle, 1, false);
  BuiltinTable_Add("physics_particle_set_group_flags", F_SetGroupFlags, 2, false);
  BuiltinTable_Add("physics_particle_get_group_flags", F_GetGroupFlags, 1, false);
  // The world-level getters read no arguments and are entered with 0. Their setters below read one
  // value each.
  BuiltinTable_Add("physics_particle_get_max_count", F_GetMaxCount, 0, false);
  BuiltinTable_Add("physics_particle_get_radius", F_GetRadius, 0, false);
  BuiltinTable_Add("physics_particle_get_density", F_GetDensity, 0, false);
  BuiltinTable_Add("physics_particle_get_damping", F_GetDamping, 0, false);
  BuiltinTable_Add("physics_particle_get_gravity_scale", F_GetGravityScale, 0, false);
  BuiltinTable_Add("physics_particle_set_max_count", F_SetMaxCount, 1, false);
  BuiltinTable_Add("physics_particle_set_radius", F_SetRadius, 1, false);
  BuiltinTable_Add("physics_particle_set_density", F_SetDensity, 1, false);
  BuiltinTable_Add("physics_particle_set_damping", F_SetDamping, 1, false);
  BuiltinTable_Add("physics_particle_set_gravity_scale", F_SetGravityScale, 1, false);
}
