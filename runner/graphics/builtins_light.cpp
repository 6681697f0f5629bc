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

BUILTIN_BODY(F_LightDefineAmbient) { GR_Light_DefineAmbient(Arg_GetUInt32(args, 0)); }
BUILTIN_BODY(F_LightDefineDirection) {
  GR_Light_DefineDirection(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetUInt32(args, 4));
}
BUILTIN_BODY(F_LightDefinePoint) {
  GR_Light_DefinePoint(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), Arg_GetUInt32(args, 5));
}
BUILTIN_BODY(F_LightEnable) { GR_Light_Enable(Arg_GetInt32(args, 0), Arg_GetBool(args, 1)); }
BUILTIN_BODY(F_SetLighting) { GR_Light_SetLighting(Arg_GetBool(args, 0)); }
BUILTIN_BODY(F_LightGetAmbient) { Real(result, GR_Light_GetAmbient()); }
BUILTIN_BODY(F_LightGet) {
  if (argc != 1) {
    RunError_Report("draw_light_get() - wrong number of arguments - should take light index", false);
    return;
  }
  double out[7];
  if (!GR_Light_Get(Arg_GetInt32(args, 0), out)) {
    RunError_Report("draw_light_get() - light index out of range", false);
    return;
  }
  ScriptValue_SetRealArray(result, 7, out);
}
BUILTIN_BODY(F_GetLighting) { ScriptValue_SetBool(result, GR_Light_GetLighting()); }

}  // namespace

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
  BuiltinTable_Add("draw_light_get_ambient", F_LightGetAmbient, 0, true);
  BuiltinTable_Add("draw_light_get", F_LightGet, 1, true);
  BuiltinTable_Add("draw_get_lighting", F_GetLighting, 0, true);
}
