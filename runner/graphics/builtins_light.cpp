// The light builtins, under the old d3d_* names and the new draw_* names; one body serves
// both.
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/lights.h"

namespace {

// Forwards script arguments to the light module, which holds all the light state, and turns its
// answers back into script values. The setters are registered under both an old and a new name
// with the same body, so a light set through one name is the light seen through the other. The
// getters exist only under the new names.
void F_LightDefineAmbient(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Light_DefineAmbient(Arg_GetUInt32(args, 0));
}
void F_LightDefineDirection(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Reads arguments 0 to 4 without looking at argc, so the count of 5 in both registrations has to
  // stay in step with this line.
  GR_Light_DefineDirection(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetUInt32(args, 4));
}
void F_LightDefinePoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // One number more than the direction form, which moves the final unsigned value to index 5 and
  // the registered count to 6.
  GR_Light_DefinePoint(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), Arg_GetUInt32(args, 5));
}
void F_LightEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Light_Enable(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
void F_SetLighting(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Light_SetLighting(Arg_GetBool(args, 0));
}
void F_LightGetAmbient(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, GR_Light_GetAmbient());
}
// The one body here that checks its own argument count. Both error paths return without writing a
// result.
void F_LightGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) {
    RunError_Report("draw_light_get() - wrong number of arguments - should take light index", false);
    return;
  }
  // The size must match what GR_Light_Get fills in and the 7 passed on below. The values are used
  // only after it returns true.
  double out[7];
  if (!GR_Light_Get(Arg_GetInt32(args, 0), out)) {
    RunError_Report("draw_light_get() - light index out of range", false);
    return;
  }
  ScriptValue_SetRealArray(result, 7, out);
}
void F_GetLighting(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_Light_GetLighting());
}

}  // namespace

// Old names for the five setters. A change to one of these bodies or its argument count affects
// the draw_* row as well.
void Register3DLightOldFunctions() {
  BuiltinTable_Add("d3d_light_define_ambient", F_LightDefineAmbient, 1, true);
  BuiltinTable_Add("d3d_light_define_direction", F_LightDefineDirection, 5, true);
  BuiltinTable_Add("d3d_light_define_point", F_LightDefinePoint, 6, true);
  BuiltinTable_Add("d3d_light_enable", F_LightEnable, 2, true);
  BuiltinTable_Add("d3d_set_lighting", F_SetLighting, 1, true);
}

void Register3DLightNewFunctions() {
  BuiltinTable_Add("draw_light_define_ambient", F_LightDefineAmbient, 1, true);
  BuiltinTable_Add("draw_light_define_direction", F_LightDefineDirection, 5, true);
  BuiltinTable_Add("draw_light_define_point", F_LightDefinePoint, 6, true);
  BuiltinTable_Add("draw_light_enable", F_LightEnable, 2, true);
  BuiltinTable_Add("draw_set_lighting", F_SetLighting, 1, true);
  // From here on the rows are getters, which have no d3d_* counterpart.
  BuiltinTable_Add("draw_light_get_ambient", F_LightGetAmbient, 0, true);
  BuiltinTable_Add("draw_light_get", F_LightGet, 1, true);
  BuiltinTable_Add("draw_get_lighting", F_GetLighting, 0, true);
}
