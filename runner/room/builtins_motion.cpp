/*
 * Gives scripts their movement, path, motion-planning and grid functions through thin handlers
 * over the Motion_, Instance_ and MotionGrid_ routines. RegisterMotionBuiltins ties script names
 * to handlers; when called, a handler reads its arguments by position, passes them on and, where
 * there is an answer, writes it into result. The handlers keep no state of their own: movement
 * acts on the calling instance, while a grid is found again from its id on each call that works on
 * it. Script functions that differ only in what they avoid share one routine and pass it a
 * different flag or PlanAvoid.
 */
#include "room/builtins_motion.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "object/instance.h"
#include "room/collision_queries.h"
#include "room/instance_path.h"
#include "room/motion.h"
#include "room/motion_grid.h"

namespace {

void F_MoveRandom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Motion_MoveRandom(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// The test on self comes first in the && so that a call without an instance answers false and
// never reaches Motion_PlaceSnapped. The result is written in both cases.
void F_PlaceSnapped(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, self && Motion_PlaceSnapped(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}
// Without a calling instance nothing happens and result is left as it came in. The movement
// handlers that follow use the same guard.
void F_MoveSnap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveSnap(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1));
}
void F_MoveTowardsPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveTowardsPoint(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
void F_MoveWrap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveWrap(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1), Arg_GetFloat(args, 2));
}
// Replaces the motion, whereas F_MotionAdd takes the same pair, direction then speed, and adds it
// to the motion the instance already has. Both go through methods of the instance, not through its
// fields.
void F_MotionSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  self->SetDirection(Arg_GetFloat(args, 0));
  self->SetSpeed(Arg_GetFloat(args, 1));
}
void F_MotionAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) self->AddMotion(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}
// The one-argument form picks its routine from the present position. An instance that is free
// where it stands moves up to contact; one that already overlaps something is moved out instead.
// With direction 90 that is MoveContact(90, -1, false) or MoveOutside(90, -1, false).
void F_MoveContact(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!self) return;
  if (Place_Free(self, self->x, self->y)) {
    // The script gives no distance here, so a fixed -1 takes the place of the second argument that
    // move_contact_solid reads from the script.
    Motion_MoveContact(self, Arg_GetFloat(args, 0), -1.0f, false);
  } else {
    Motion_MoveOutside(self, Arg_GetFloat(args, 0), -1.0f, false);
  }
}
// Only the last argument separates this from F_MoveContactAll: false here, true there. The outside
// and bounce pairs below are split the same way, so a change to one of a pair usually belongs in
// the other too.
void F_MoveContactSolid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}
void F_MoveContactAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}
void F_MoveOutsideSolid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}
void F_MoveOutsideAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}
void F_MoveBounceSolid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveBounce(self, Arg_GetBool(args, 0), false);
}
void F_MoveBounceAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Motion_MoveBounce(self, Arg_GetBool(args, 0), true);
}

// The argument order differs from that of Instance_StartPath: script argument 2 goes last, and
// argument 3 is inverted on its way into the fifth parameter. For example, path_start(5, 4, 0,
// true) becomes StartPath(self, 5, 4, 1, 0, false, 0).
void F_PathStart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    Instance_StartPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1.0f, 0.0f, !Arg_GetBool(args, 3),
                       Arg_GetInt32(args, 2));
}
// There is no separate stop routine: ending a path goes through the same call as starting one,
// with path index -1 and speed 0.
void F_PathEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self) Instance_StartPath(self, -1, 0.0f, 1.0f, 0.0f, true, 0);
}

// Builds the avoid rule for the planning builtins without _object in their name: the target is
// fixed at -3 and the script supplies only the flag. An argument of true gives {-3, true}.
PlanAvoid All(ScriptValue* a, int i) { return {-3, Arg_GetBool(a, i)}; }
// The counterpart for the _object builtins: the script supplies the target and the flag is fixed
// at false. An argument of 7 gives {7, false}.
PlanAvoid Target(ScriptValue* a, int i) { return {Arg_GetInt32(a, i), false}; }

// Takes one step and tells the script what Motion_LinearStep answered. Without an instance no
// answer is written, not even false.
void F_LinearStep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    ScriptValue_SetBool(result, Motion_LinearStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                  Arg_GetFloat(args, 2), All(args, 3)));
}
void F_LinearStepObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    ScriptValue_SetBool(result, Motion_LinearStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                  Arg_GetFloat(args, 2), Target(args, 3)));
}
// Takes the same four arguments as F_LinearStep, so a script can switch between the two ways of
// stepping by changing the name alone.
void F_PotentialStep(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    ScriptValue_SetBool(result, Motion_PotentialStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                     Arg_GetFloat(args, 2), All(args, 3)));
}
void F_PotentialStepObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    ScriptValue_SetBool(result, Motion_PotentialStep(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                     Arg_GetFloat(args, 2), Target(args, 3)));
}
// Needs no calling instance and passes none on, so the settings are not given for one particular
// instance.
void F_PotentialSettings(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Motion_SetPotentialSettings(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                              Arg_GetBool(args, 3));
}
// A missing path is reported and the builtin gives nothing back.
void PlanResult(ScriptValue* r, int result) {
  // Zero is a real answer and must be written, so the test is >= and not >. A result of 0 or 1
  // reaches the script as that number, while -1 leaves result untouched.
  if (result >= 0) ScriptValue_SetReal(r, result);
}
// The path to fill is argument 0, which moves the avoid argument to index 4; in the step builtins
// it is at index 3.
void F_LinearPath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    PlanResult(result, Motion_LinearPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                         Arg_GetFloat(args, 3), All(args, 4)));
}
void F_LinearPathObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    PlanResult(result, Motion_LinearPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                         Arg_GetFloat(args, 3), Target(args, 4)));
}
// One number more than the linear version, so the avoid argument sits at index 5. The Target
// version below must use the same index.
void F_PotentialPath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    PlanResult(result, Motion_PotentialPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                            Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), All(args, 5)));
}
void F_PotentialPathObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self)
    PlanResult(result, Motion_PotentialPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                            Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Target(args, 5)));
}

// The number returned is the id that a script hands back as argument 0 to the grid builtins that
// look a grid up.
void F_GridCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, MotionGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}
void F_GridDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MotionGrid_Destroy(Arg_GetInt32(args, 0));
}
void F_GridClearAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // An id with no grid behind it makes this a silent no-op. The other handlers that fetch a grid
  // rely on the same null from MotionGrid_Get.
  if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0))) MotionGrid_ClearAll(g);
}
// Common to clearing and adding one cell: 0 marks a cell clear and -1 marks it blocked. For
// example, mp_grid_add_cell(g, 2, 3) stores -1 in At(2, 3).
void SetCell(ScriptValue* a, int32_t value) {
  CGrid* g = MotionGrid_Get(Arg_GetInt32(a, 0));
  const int32_t h = Arg_GetInt32(a, 1), v = Arg_GetInt32(a, 2);
  // Inside has to be asked before At, because At hands out a reference to the cell and the script
  // may name a column or row beyond the grid. Such a call changes nothing.
  if (g && g->Inside(h, v)) g->At(h, v) = value;
}
void F_GridClearCell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetCell(args, 0);
}
void F_GridAddCell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetCell(args, -1);
}
// Uses the same bounds test as SetCell but always answers. A missing grid or a cell outside it
// reads as -1, the value of a blocked cell, so scripts see everything beyond the edge as blocked.
void F_GridGetCell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0));
  const int32_t h = Arg_GetInt32(args, 1), v = Arg_GetInt32(args, 2);
  ScriptValue_SetReal(result, g && g->Inside(h, v) ? g->At(h, v) : -1);
}
// Uses the same 0 and -1 as SetCell. The four corner numbers are passed on as given, so any
// limiting to the grid's size is up to MotionGrid_SetRectangle.
void SetRectangle(ScriptValue* a, int32_t value) {
  if (CGrid* g = MotionGrid_Get(Arg_GetInt32(a, 0)))
    MotionGrid_SetRectangle(g, Arg_GetInt32(a, 1), Arg_GetInt32(a, 2), Arg_GetInt32(a, 3), Arg_GetInt32(a, 4), value);
}
void F_GridClearRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetRectangle(args, 0);
}
void F_GridAddRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetRectangle(args, -1);
}
// The one handler here that makes use of other: it goes along with self and the object argument
// into the grid routine. There is no guard on self, so the call is also made without an instance.
void F_GridAddInstances(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0)))
    MotionGrid_AddInstances(g, self, other, Arg_GetInt32(args, 1), Arg_GetBool(args, 2));
}
void F_GridPath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Written first so that an unknown grid still answers 0. When the grid exists, the outcome of
  // the search replaces it.
  ScriptValue_SetReal(result, 0);
  if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0)))
    ScriptValue_SetBool(result, MotionGrid_Path(g, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                                Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetBool(args, 6)));
}
void F_GridDraw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (const CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0))) MotionGrid_Draw(g);
}
// Passes both ids on unresolved, so looking them up is left to MotionGrid_ToDSGrid.
void F_GridToDSGrid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MotionGrid_ToDSGrid(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

}  // namespace

// No handler looks at argc, so the count given here must cover the highest argument index its
// handler reads. F_GridPath reads args 0 to 6 and is therefore registered with 7. Change both
// together.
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
  // The short name is an alias: move_bounce and move_bounce_solid run the same handler.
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
  // From this entry on the last flag is true, while the movement, path and step entries above pass
  // false. A new entry has to choose its flag with care.
  BuiltinTable_Add("mp_linear_path", F_LinearPath, 5, true);
  BuiltinTable_Add("mp_linear_path_object", F_LinearPathObject, 5, true);
  BuiltinTable_Add("mp_potential_path", F_PotentialPath, 6, true);
  BuiltinTable_Add("mp_potential_path_object", F_PotentialPathObject, 6, true);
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
