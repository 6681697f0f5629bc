#include "room/builtins_motion.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "object/instance.h"
#include "room/collision_queries.h"
#include "room/instance_path.h"
#include "room/motion.h"
#include "room/motion_grid.h"

namespace {

using A = ScriptValue*;

float F(A args, int i) { return Arg_GetFloat(args, i); }
int32_t I(A args, int i) { return Arg_GetInt32(args, i); }

void F_MoveRandom(ScriptValue*, CInstance* self, CInstance*, int, A a) { Motion_MoveRandom(self, I(a, 0), I(a, 1)); }
void F_PlaceSnapped(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  ScriptValue_SetBool(r, self && Motion_PlaceSnapped(self, Arg_GetReal(a, 0), Arg_GetReal(a, 1)));
}
void F_MoveSnap(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveSnap(self, Arg_GetReal(a, 0), Arg_GetReal(a, 1));
}
void F_MoveTowardsPoint(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveTowardsPoint(self, F(a, 0), F(a, 1), F(a, 2));
}
void F_MoveWrap(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveWrap(self, Arg_GetBool(a, 0), Arg_GetBool(a, 1), F(a, 2));
}
void F_MotionSet(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (!self) return;
  self->SetDirection(F(a, 0));
  self->SetSpeed(F(a, 1));
}
void F_MotionAdd(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) self->AddMotion(F(a, 0), F(a, 1));
}
void F_MoveContact(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (!self) return;
  if (Place_Free(self, self->x, self->y)) {
    Motion_MoveContact(self, F(a, 0), -1.0f, false);
  } else {
    Motion_MoveOutside(self, F(a, 0), -1.0f, false);
  }
}
void F_MoveContactSolid(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveContact(self, F(a, 0), F(a, 1), false);
}
void F_MoveContactAll(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveContact(self, F(a, 0), F(a, 1), true);
}
void F_MoveOutsideSolid(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveOutside(self, F(a, 0), F(a, 1), false);
}
void F_MoveOutsideAll(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveOutside(self, F(a, 0), F(a, 1), true);
}
void F_MoveBounceSolid(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveBounce(self, Arg_GetBool(a, 0), false);
}
void F_MoveBounceAll(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Motion_MoveBounce(self, Arg_GetBool(a, 0), true);
}

void F_PathStart(ScriptValue*, CInstance* self, CInstance*, int, A a) {
  if (self) Instance_StartPath(self, I(a, 0), F(a, 1), 1.0f, 0.0f, !Arg_GetBool(a, 3), I(a, 2));
}
void F_PathEnd(ScriptValue*, CInstance* self, CInstance*, int, A) {
  if (self) Instance_StartPath(self, -1, 0.0f, 1.0f, 0.0f, true, 0);
}

PlanAvoid All(A a, int i) { return {-3, Arg_GetBool(a, i)}; }
PlanAvoid Target(A a, int i) { return {I(a, i), false}; }

void F_LinearStep(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) ScriptValue_SetBool(r, Motion_LinearStep(self, F(a, 0), F(a, 1), F(a, 2), All(a, 3)));
}
void F_LinearStepObject(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) ScriptValue_SetBool(r, Motion_LinearStep(self, F(a, 0), F(a, 1), F(a, 2), Target(a, 3)));
}
void F_PotentialStep(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) ScriptValue_SetBool(r, Motion_PotentialStep(self, F(a, 0), F(a, 1), F(a, 2), All(a, 3)));
}
void F_PotentialStepObject(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) ScriptValue_SetBool(r, Motion_PotentialStep(self, F(a, 0), F(a, 1), F(a, 2), Target(a, 3)));
}
void F_PotentialSettings(ScriptValue*, CInstance*, CInstance*, int, A a) {
  Motion_SetPotentialSettings(F(a, 0), F(a, 1), F(a, 2), Arg_GetBool(a, 3));
}
// A missing path is reported and the builtin gives nothing back.
void PlanResult(ScriptValue* r, int result) {
  if (result >= 0) ScriptValue_SetReal(r, result);
}
void F_LinearPath(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) PlanResult(r, Motion_LinearPath(self, I(a, 0), F(a, 1), F(a, 2), F(a, 3), All(a, 4)));
}
void F_LinearPathObject(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) PlanResult(r, Motion_LinearPath(self, I(a, 0), F(a, 1), F(a, 2), F(a, 3), Target(a, 4)));
}
void F_PotentialPath(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) PlanResult(r, Motion_PotentialPath(self, I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), All(a, 5)));
}
void F_PotentialPathObject(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  if (self) PlanResult(r, Motion_PotentialPath(self, I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), Target(a, 5)));
}

void F_GridCreate(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  ScriptValue_SetReal(r, MotionGrid_Create(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5)));
}
void F_GridDestroy(ScriptValue*, CInstance*, CInstance*, int, A a) { MotionGrid_Destroy(I(a, 0)); }
void F_GridClearAll(ScriptValue*, CInstance*, CInstance*, int, A a) {
  if (CGrid* g = MotionGrid_Get(I(a, 0))) MotionGrid_ClearAll(g);
}
void SetCell(A a, int32_t value) {
  CGrid* g = MotionGrid_Get(I(a, 0));
  const int32_t h = I(a, 1), v = I(a, 2);
  if (g && g->Inside(h, v)) g->At(h, v) = value;
}
void F_GridClearCell(ScriptValue*, CInstance*, CInstance*, int, A a) { SetCell(a, 0); }
void F_GridAddCell(ScriptValue*, CInstance*, CInstance*, int, A a) { SetCell(a, -1); }
void F_GridGetCell(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const CGrid* g = MotionGrid_Get(I(a, 0));
  const int32_t h = I(a, 1), v = I(a, 2);
  ScriptValue_SetReal(r, g && g->Inside(h, v) ? g->At(h, v) : -1);
}
void SetRectangle(A a, int32_t value) {
  if (CGrid* g = MotionGrid_Get(I(a, 0))) MotionGrid_SetRectangle(g, I(a, 1), I(a, 2), I(a, 3), I(a, 4), value);
}
void F_GridClearRectangle(ScriptValue*, CInstance*, CInstance*, int, A a) { SetRectangle(a, 0); }
void F_GridAddRectangle(ScriptValue*, CInstance*, CInstance*, int, A a) { SetRectangle(a, -1); }
void F_GridAddInstances(ScriptValue*, CInstance* self, CInstance* other, int, A a) {
  if (CGrid* g = MotionGrid_Get(I(a, 0))) MotionGrid_AddInstances(g, self, other, I(a, 1), Arg_GetBool(a, 2));
}
void F_GridPath(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  ScriptValue_SetReal(r, 0);
  if (CGrid* g = MotionGrid_Get(I(a, 0)))
    ScriptValue_SetBool(r, MotionGrid_Path(g, I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), Arg_GetBool(a, 6)));
}
void F_GridDraw(ScriptValue*, CInstance*, CInstance*, int, A a) {
  if (const CGrid* g = MotionGrid_Get(I(a, 0))) MotionGrid_Draw(g);
}
void F_GridToDSGrid(ScriptValue*, CInstance*, CInstance*, int, A a) { MotionGrid_ToDSGrid(I(a, 0), I(a, 1)); }

}  // namespace

void RegisterMotionBuiltins() {
  BuiltinTable_Add("move_random", F_MoveRandom, 2, false);
  BuiltinTable_Add("place_snapped", F_PlaceSnapped, 2, false);
  BuiltinTable_Add("move_snap", F_MoveSnap, 2, false);
  BuiltinTable_Add("move_towards_point", F_MoveTowardsPoint, 3, false);
  BuiltinTable_Add("move_wrap", F_MoveWrap, 3, false);
  BuiltinTable_Add("motion_set", F_MotionSet, 2, false);
  BuiltinTable_Add("motion_add", F_MotionAdd, 2, false);
  BuiltinTable_Add("move_contact", F_MoveContact, 1, false);
  BuiltinTable_Add("move_contact_solid", F_MoveContactSolid, 2, false);
  BuiltinTable_Add("move_contact_all", F_MoveContactAll, 2, false);
  BuiltinTable_Add("move_outside_solid", F_MoveOutsideSolid, 2, false);
  BuiltinTable_Add("move_outside_all", F_MoveOutsideAll, 2, false);
  BuiltinTable_Add("move_bounce", F_MoveBounceSolid, 1, false);
  BuiltinTable_Add("move_bounce_solid", F_MoveBounceSolid, 1, false);
  BuiltinTable_Add("move_bounce_all", F_MoveBounceAll, 1, false);
  BuiltinTable_Add("path_start", F_PathStart, 4, false);
  BuiltinTable_Add("path_end", F_PathEnd, 0, false);
  BuiltinTable_Add("mp_linear_step", F_LinearStep, 4, false);
  BuiltinTable_Add("mp_linear_step_object", F_LinearStepObject, 4, false);
  BuiltinTable_Add("mp_potential_step", F_PotentialStep, 4, false);
  BuiltinTable_Add("mp_potential_step_object", F_PotentialStepObject, 4, false);
  BuiltinTable_Add("mp_potential_settings", F_PotentialSettings, 4, false);
  BuiltinTable_Add("mp_linear_path", F_LinearPath, 5, false);
  BuiltinTable_Add("mp_linear_path_object", F_LinearPathObject, 5, false);
  BuiltinTable_Add("mp_potential_path", F_PotentialPath, 6, false);
  BuiltinTable_Add("mp_potential_path_object", F_PotentialPathObject, 6, false);
  BuiltinTable_Add("mp_grid_create", F_GridCreate, 6, true);
  BuiltinTable_Add("mp_grid_destroy", F_GridDestroy, 1, true);
  BuiltinTable_Add("mp_grid_clear_all", F_GridClearAll, 1, true);
  BuiltinTable_Add("mp_grid_clear_cell", F_GridClearCell, 3, true);
  BuiltinTable_Add("mp_grid_add_cell", F_GridAddCell, 3, true);
  BuiltinTable_Add("mp_grid_get_cell", F_GridGetCell, 3, true);
  BuiltinTable_Add("mp_grid_clear_rectangle", F_GridClearRectangle, 5, true);
  BuiltinTable_Add("mp_grid_add_rectangle", F_GridAddRectangle, 5, true);
  BuiltinTable_Add("mp_grid_add_instances", F_GridAddInstances, 3, true);
  BuiltinTable_Add("mp_grid_path", F_GridPath, 7, true);
  BuiltinTable_Add("mp_grid_draw", F_GridDraw, 1, true);
  BuiltinTable_Add("mp_grid_to_ds_grid", F_GridToDSGrid, 2, true);
}
