// Distances, directions, dot products, the angle difference and the comparison epsilon.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "value/builtins_math_group.h"
#include "value/math_geometry.h"
#include "value/math_scalar.h"
#include "value/value_compare.h"

namespace {

// Reads `n` float arguments in order.
void Floats(ScriptValue* args, float* out, int n) {
  // Neither side is bounds-checked: out needs room for n floats and args must hold n values, so n
  // has to agree with the count given at registration.
  for (int i = 0; i < n; ++i) out[i] = Arg_GetFloat(args, i);
}

// Like Floats, but keeps double precision for the plain dot products. 16777217 survives here,
// while as a float it becomes 16777216.
void Reals(ScriptValue* args, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = Arg_GetReal(args, i);
}

void F_PointDistance(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[4];
  Floats(args, v, 4);
  ScriptValue_SetReal(result, Math_PointDistance(v[0], v[1], v[2], v[3]));
}

void F_PointDirection(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[4];
  Floats(args, v, 4);
  ScriptValue_SetReal(result, Math_PointDirection(v[0], v[1], v[2], v[3]));
}

void F_LengthdirX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[2];
  Floats(args, v, 2);
  ScriptValue_SetReal(result, Math_LengthdirX(v[0], v[1]));
}

void F_LengthdirY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[2];
  Floats(args, v, 2);
  ScriptValue_SetReal(result, Math_LengthdirY(v[0], v[1]));
}

void F_PointDistance3D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[6];
  Floats(args, v, 6);
  ScriptValue_SetReal(result, Math_PointDistance3D(v[0], v[1], v[2], v[3], v[4], v[5]));
}

// Arguments 0 and 1 are the first vector, 2 and 3 the second: (1, 2, 3, 4) gives 1 * 3 + 2 * 4 =
// 11. The sum is done here in doubles.
void F_DotProduct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double v[4];
  Reals(args, v, 4);
  ScriptValue_SetReal(result, v[0] * v[2] + v[1] * v[3]);
}

// Unlike the plain dot product, this one narrows its arguments to float before the helper sees
// them, so the two can differ in the last digits for the same input.
void F_DotProductNormalised(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[4];
  Floats(args, v, 4);
  ScriptValue_SetReal(result, Math_DotProductNormalised(v[0], v[1], v[2], v[3]));
}

// Arguments 0 to 2 are the first vector, 3 to 5 the second: (1, 2, 3, 4, 5, 6) gives 4 + 10 + 18 =
// 32.
void F_DotProduct3D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double v[6];
  Reals(args, v, 6);
  ScriptValue_SetReal(result, v[0] * v[3] + v[1] * v[4] + v[2] * v[5]);
}

void F_DotProduct3DNormalised(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[6];
  Floats(args, v, 6);
  ScriptValue_SetReal(result, Math_DotProductNormalised3D(v[0], v[1], v[2], v[3], v[4], v[5]));
}

// Writes nothing to result, so the caller finds there whatever it held before the call.
void F_MathSetEpsilon(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Math_SetEpsilon(Arg_GetReal(args, 0));
}

// Reads the global directly and touches no argument, which fits its registered count of 0.
void F_MathGetEpsilon(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_MathEpsilon);
}

void F_AngleDifference(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float v[2];
  Floats(args, v, 2);
  ScriptValue_SetReal(result, Math_AngleDifference(v[0], v[1]));
}

}  // namespace

// No function here looks at argc; each reads a fixed number of arguments. The count beside each
// name must therefore equal the size of that function's local array, such as 6 for
// point_distance_3d, or reads would run past the arguments.
void RegisterGeometryBuiltins() {
  BuiltinTable_Add("point_distance", F_PointDistance, 4, false);
  BuiltinTable_Add("point_direction", F_PointDirection, 4, false);
  BuiltinTable_Add("lengthdir_x", F_LengthdirX, 2, false);
  BuiltinTable_Add("lengthdir_y", F_LengthdirY, 2, false);
  BuiltinTable_Add("point_distance_3d", F_PointDistance3D, 6, false);
  BuiltinTable_Add("dot_product", F_DotProduct, 4, false);
  BuiltinTable_Add("dot_product_normalised", F_DotProductNormalised, 4, false);
  BuiltinTable_Add("dot_product_3d", F_DotProduct3D, 6, false);
  BuiltinTable_Add("dot_product_3d_normalised", F_DotProduct3DNormalised, 6, false);
  BuiltinTable_Add("math_set_epsilon", F_MathSetEpsilon, 1, false);
  BuiltinTable_Add("math_get_epsilon", F_MathGetEpsilon, 0, false);
  BuiltinTable_Add("angle_difference", F_AngleDifference, 2, false);
}
