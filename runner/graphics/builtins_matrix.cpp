// The matrix builtins of both interfaces (build, read, write, multiply and apply 4 × 4
// matrices, the view frustum), the flush builtins, and the script matrix stack of the new one.
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/script_matrix.h"
#include "graphics/texture_slots.h"

namespace {

// Script-facing wrappers that decode their arguments, hand the work to the matrix, device, frustum
// and stack modules, and put any answer into result. Matrices travel as 16 floats:
// Graphics_MatrixArg decodes a script argument into such an array, and Graphics_SetMatrixResult
// turns one back into a script value. The decoder's answer must be tested before the floats are
// used: 0 is reported as a wrong type and a negative value as an illegal matrix. The two
// registration functions at the end bind the script names to these bodies.
bool MatrixType(ScriptValue* args, int* type) {
  *type = Arg_GetInt32(args, 0);
  // The number is stored before it is tested, so a caller must drop it when false comes back.
  // Types 0, 1 and 2 pass; -1 and 3 are reported.
  if (*type >= 0 && *type <= 2) return true;
  RunError_Report("Illegal matrix type", true);
  return false;
}

// Takes three arguments in a row, so V(args, 3) reads arguments 3, 4 and 5. The caller must be
// registered with enough arguments to cover first + 2.
Vec3 V(ScriptValue* args, int first) { return Vec3{F(args, first), F(args, first + 1), F(args, first + 2)}; }

void F_MatrixGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int type;
  // A bad type has already been reported here, so the function just leaves, with result as the
  // caller had it.
  if (!MatrixType(args, &type)) return;
  float m[16];
  GR_D3D_GetMatrix(type, m);
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int type;
  if (!MatrixType(args, &type)) return;
  float m[16];
  // The count is tested first, so args[1] is not touched when only the type was passed. Any answer
  // but 1 is refused, so a wrong type and a malformed matrix share one message here, unlike in
  // F_MatrixMultiply.
  if (argc < 2 || Graphics_MatrixArg(&args[1], m) != 1) {
    RunError_Report("Illegal matrix", true);
    return;
  }
  // Reached only when both the type and the matrix have passed, so a refused call changes no
  // matrix.
  GR_D3D_SetMatrix(type, m);
}

void F_MatrixBuildIdentity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float m[16];
  Matrix_Identity(m);
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixBuild(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The count has to be settled before the loop below, which reads args[0] to args[8] without a
  // further test.
  if (argc != 9) {
    RunError_Report("Illegal argument count or type", true);
    return;
  }
  // The test is strict: a value of any other kind is refused, not converted, and the first
  // mismatch ends the call.
  for (int i = 0; i < 9; ++i)
    if (args[i].Kind() != KIND_REAL) {
      RunError_Report("Illegal argument type", true);
      return;
    }
  float m[16];
  Matrix_BuildTransform(m, F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                        F(args, 7), F(args, 8));
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixBuildLookat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float m[16];
  // The nine numbers form three vectors, from arguments 0 to 2, 3 to 5 and 6 to 8, and are passed
  // on in that order.
  Matrix_BuildLookAt(m, V(args, 0), V(args, 3), V(args, 6));
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixBuildProjectionOrtho(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float m[16];
  Matrix_BuildOrtho(m, F(args, 0), F(args, 1), F(args, 2), F(args, 3));
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixBuildProjectionPerspective(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                        ScriptValue* args) {
  const float w = F(args, 0), h = F(args, 1);
  // A perspective matrix scales by the reciprocal of width and height, so zero would give no
  // finite scale. Only exact zero is refused; negative sizes go through.
  if (w == 0.0f || h == 0.0f) {
    RunError_Report("matrix_build_projection_perspective() - can't have width or height of zero", true);
    return;
  }
  float m[16];
  Matrix_BuildPerspective(m, w, h, F(args, 2), F(args, 3));
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixBuildProjectionPerspectiveFov(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args) {
  const float fov = F(args, 0), aspect = F(args, 1);
  // The angle is tested while still in degrees, which is enough because zero is zero in either
  // unit.
  if (fov == 0.0f || aspect == 0.0f) {
    RunError_Report("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
    return;
  }
  float m[16];
  // Scripts give the angle in degrees and the builder gets radians, so 90 becomes about 1.5708.
  // The aspect is a ratio and goes through unscaled.
  Matrix_BuildPerspectiveFov(m, fov * kDegToRad, aspect, F(args, 2), F(args, 3));
  Graphics_SetMatrixResult(result, m);
}

void F_MatrixMultiply(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 2) {
    RunError_Report("Illegal argument count", true);
    return;
  }
  float a[16], b[16], out[16];
  // Both arguments are decoded before either is judged, so a type error wins over a matrix error:
  // answers of -1 and 0 report the illegal type, not the illegal matrix.
  const int ra = Graphics_MatrixArg(&args[0], a), rb = Graphics_MatrixArg(&args[1], b);
  if (ra == 0 || rb == 0) {
    RunError_Report("Illegal argument type", true);
    return;
  }
  if (ra < 0 || rb < 0) {
    RunError_Report("Illegal matrix", true);
    return;
  }
  // The order of a and b matters, since matrix products do not commute. The product gets its own
  // buffer, so neither input is overwritten while it is still being read.
  Matrix_Multiply(out, a, b);
  Graphics_SetMatrixResult(result, out);
}

void F_MatrixTransformVertex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float m[16];
  const int r = Graphics_MatrixArg(&args[0], m);
  if (r == 0) {
    RunError_Report("Illegal argument type", true);
    return;
  }
  // Only a whole matrix is read: a shorter row would be read past its end.
  if (r < 0) {
    RunError_Report("Illegal matrix", true);
    return;
  }
  float p[3];
  Matrix_TransformPoint(m, F(args, 1), F(args, 2), F(args, 3), p);
  // The point is computed in float and widened to double for the script array of three reals.
  const double out[3] = {p[0], p[1], p[2]};
  ScriptValue_SetRealArray(result, 3, out);
}

void F_FrustumBuild(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Frustum_Build();
  Real(result, 0);
}

void F_FrustumTestSphere(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Frustum_TestSphere(F(args, 0), F(args, 1), F(args, 2), F(args, 3)));
}

void F_DrawTextureFlush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The flush has to come first, because queued drawing may still refer to the textures that the
  // next line releases.
  GraphicsFlush();
  GR_Texture_ReleaseAll();
  Real(result, 0);
}

void F_DrawFlush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Sends out the queued drawing as F_DrawTextureFlush does, but releases no textures.
  GraphicsFlush();
  Real(result, 0);
}

void F_MatrixStackPush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The test asks for room for one more entry and comes before any argument is decoded. With a
  // size of 4, a top index of 2 may still push, while 3 is refused.
  if (MatrixStack_TopIndex() >= MATRIX_STACK_SIZE - 1) {
    RunError_Report("matrix_stack_push() - stack is full", true);
    return;
  }
  if (argc == 0) {
    // With no argument, null is passed, and MatrixStack_Push decides what the new top holds.
    MatrixStack_Push(nullptr);
    return;
  }
  float m[16];
  const int r = Graphics_MatrixArg(&args[0], m);
  if (r == 0) {
    RunError_Report("matrix_stack_push() - argument must be matrix", false);
    return;
  }
  if (r < 0) {
    RunError_Report("matrix_stack_multiply() - matrix not valid", true);
    return;
  }
  MatrixStack_Push(m);
}

void F_MatrixStackPop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MatrixStack_Pop();
}

void F_MatrixStackSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float m[16];
  // A wrong count is folded into 0, so it gets the same report as a wrong type, and args[0] is
  // read only when exactly one argument came.
  const int r = argc == 1 ? Graphics_MatrixArg(&args[0], m) : 0;
  if (r == 0) {
    RunError_Report("matrix_stack_set() - expects matrix", false);
    return;
  }
  if (r < 0) {
    RunError_Report("matrix_stack_set() - Illegal matrix", true);
    return;
  }
  MatrixStack_Set(m);
}

void F_MatrixStackClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MatrixStack_Clear();
}
void F_MatrixStackTop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Graphics_SetMatrixResult(result, MatrixStack_Top());
}
void F_MatrixStackIsEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Index 0 counts as empty, so the bottom slot is not treated as a pushed matrix.
  ScriptValue_SetBool(result, MatrixStack_TopIndex() == 0);
}

}  // namespace

// The number in each row covers the highest argument its body reads: matrix_transform_vertex takes
// a matrix and three coordinates, hence 4. A body that starts to read more needs a larger number
// here.
void Register3DMatrixFunctions() {
  BuiltinTable_Add("matrix_get", F_MatrixGet, 1, true);
  BuiltinTable_Add("matrix_set", F_MatrixSet, 2, true);
  BuiltinTable_Add("matrix_build_identity", F_MatrixBuildIdentity, 0, true);
  BuiltinTable_Add("matrix_build", F_MatrixBuild, 9, true);
  BuiltinTable_Add("matrix_build_lookat", F_MatrixBuildLookat, 9, true);
  BuiltinTable_Add("matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4, true);
  BuiltinTable_Add("matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4, true);
  BuiltinTable_Add("matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFov, 4, true);
  BuiltinTable_Add("matrix_multiply", F_MatrixMultiply, 2, true);
  BuiltinTable_Add("matrix_transform_vertex", F_MatrixTransformVertex, 4, true);
  BuiltinTable_Add("frustum_build", F_FrustumBuild, 0, true);
  BuiltinTable_Add("frustum_test_sphere", F_FrustumTestSphere, 4, true);
  BuiltinTable_Add("draw_texture_flush", F_DrawTextureFlush, 0, false);
  BuiltinTable_Add("draw_flush", F_DrawFlush, 0, false);
}

// Kept as a separate entry point, so a caller can register the matrix builtins without the stack
// ones.
void Register3DMatrixStackFunctions() {
  BuiltinTable_Add("matrix_stack_push", F_MatrixStackPush, 0, true);
  BuiltinTable_Add("matrix_stack_pop", F_MatrixStackPop, 0, true);
  BuiltinTable_Add("matrix_stack_set", F_MatrixStackSet, 1, true);
  BuiltinTable_Add("matrix_stack_clear", F_MatrixStackClear, 0, true);
  BuiltinTable_Add("matrix_stack_top", F_MatrixStackTop, 0, true);
  BuiltinTable_Add("matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, true);
}
