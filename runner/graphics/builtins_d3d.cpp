// The old 3D interface: 3D mode and its render switches, primitives built vertex by vertex,
// the six solid shapes, camera set-ups and the world transform with its stack. None of them
// reports anything: bad numbers are read as the argument getters make them.
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/prim3d.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"

#include <cmath>

namespace {

int64_t Tex(ScriptValue* args, int i) { return Arg_GetNumberOrPointer(args, i); }
int I(ScriptValue* args, int i) { return Arg_GetInt32(args, i); }
void Three(ScriptValue* args, int first, float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = F(args, first + k);
}

BUILTIN_BODY(F_D3DStart) { ScriptValue_SetBool(result, GR_Set3DMode(true)); }
BUILTIN_BODY(F_D3DEnd) { ScriptValue_SetBool(result, GR_Set3DMode(false)); }
BUILTIN_BODY(F_D3DSetPerspective) { GR_SetPerspective(Arg_GetBool(args, 0)); }
BUILTIN_BODY(F_D3DSetHidden) { GR_SetHidden(Arg_GetBool(args, 0)); }
BUILTIN_BODY(F_D3DSetDepth) { GR_SetDepth(F(args, 0)); }
BUILTIN_BODY(F_D3DSetShading) { GR_SetShading(Arg_GetBool(args, 0)); }
BUILTIN_BODY(F_D3DSetFog) {
  const double colour = Arg_GetReal(args, 1);
  GR_SetFog(Arg_GetBool(args, 0), static_cast<uint32_t>(static_cast<int64_t>(std::lround(colour))), I(args, 2),
            I(args, 3));
}
BUILTIN_BODY(F_D3DSetCulling) { GR_SetCulling(Arg_GetBool(args, 0)); }
BUILTIN_BODY(F_D3DSetZWriteEnable) { GR_SetZWriteEnable(Arg_GetBool(args, 0)); }

BUILTIN_BODY(F_D3DPrimitiveBegin) { GR_Prim3D_Begin(I(args, 0), -1); }
BUILTIN_BODY(F_D3DPrimitiveBeginTexture) { GR_Prim3D_Begin(I(args, 0), Tex(args, 1)); }
BUILTIN_BODY(F_D3DPrimitiveEnd) { GR_Prim3D_End(); }
BUILTIN_BODY(F_D3DVertex) { GR_Prim3D_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN_BODY(F_D3DVertexColour) {
  GR_Prim3D_VertexColour(F(args, 0), F(args, 1), F(args, 2), U(args, 3), F(args, 4));
}
BUILTIN_BODY(F_D3DVertexTexture) { GR_Prim3D_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN_BODY(F_D3DVertexTextureColour) {
  GR_Prim3D_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
BUILTIN_BODY(F_D3DVertexNormal) {
  GR_Prim3D_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN_BODY(F_D3DVertexNormalColour) {
  GR_Prim3D_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                               F(args, 7));
}
BUILTIN_BODY(F_D3DVertexNormalTexture) {
  GR_Prim3D_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                F(args, 7));
}
BUILTIN_BODY(F_D3DVertexNormalTextureColour) {
  GR_Prim3D_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                      F(args, 6), F(args, 7), U(args, 8), F(args, 9));
}

BUILTIN_BODY(F_D3DDrawBlock) {
  GR_Draw3D_Block(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6), F(args, 7),
                  F(args, 8));
}
BUILTIN_BODY(F_D3DDrawCylinder) {
  GR_Draw3D_Cylinder(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6),
                     F(args, 7), F(args, 8), Arg_GetBool(args, 9), I(args, 10));
}
BUILTIN_BODY(F_D3DDrawCone) {
  GR_Draw3D_Cone(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6), F(args, 7),
                 F(args, 8), Arg_GetBool(args, 9), I(args, 10));
}
BUILTIN_BODY(F_D3DDrawEllipsoid) {
  GR_Draw3D_Ellipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6),
                      F(args, 7), F(args, 8), I(args, 9));
}
BUILTIN_BODY(F_D3DDrawWall) {
  GR_Draw3D_Wall(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6), F(args, 7),
                 F(args, 8));
}
BUILTIN_BODY(F_D3DDrawFloor) {
  GR_Draw3D_Floor(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Tex(args, 6), F(args, 7),
                  F(args, 8));
}

BUILTIN_BODY(F_D3DSetProjection) {
  float from[3], to[3], up[3];
  Three(args, 0, from), Three(args, 3, to), Three(args, 6, up);
  GR_SetProjection(from, to, up);
}
BUILTIN_BODY(F_D3DSetProjectionExt) {
  float from[3], to[3], up[3];
  Three(args, 0, from), Three(args, 3, to), Three(args, 6, up);
  GR_SetProjectionExt(from, to, up, F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
BUILTIN_BODY(F_D3DSetProjectionOrtho) { GR_SetProjectionOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN_BODY(F_D3DSetProjectionPerspective) {
  GR_SetProjectionPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

BUILTIN_BODY(F_D3DTransformSetIdentity) { GR_World_SetIdentity(); }
BUILTIN_BODY(F_D3DTransformSetTranslation) { GR_World_SetTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN_BODY(F_D3DTransformSetScaling) { GR_World_SetScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN_BODY(F_D3DTransformSetRotationX) { GR_World_SetRotationX(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformSetRotationY) { GR_World_SetRotationY(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformSetRotationZ) { GR_World_SetRotationZ(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformSetRotationAxis) { GR_World_SetRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN_BODY(F_D3DTransformAddTranslation) { GR_World_AddTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN_BODY(F_D3DTransformAddScaling) { GR_World_AddScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN_BODY(F_D3DTransformAddRotationX) { GR_World_AddRotationX(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformAddRotationY) { GR_World_AddRotationY(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformAddRotationZ) { GR_World_AddRotationZ(F(args, 0)); }
BUILTIN_BODY(F_D3DTransformAddRotationAxis) { GR_World_AddRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN_BODY(F_D3DTransformStackClear) { GR_TransformStack_Clear(); }
BUILTIN_BODY(F_D3DTransformStackEmpty) { ScriptValue_SetBool(result, GR_TransformStack_IsEmpty()); }
BUILTIN_BODY(F_D3DTransformStackPush) { ScriptValue_SetBool(result, GR_TransformStack_Push()); }
BUILTIN_BODY(F_D3DTransformStackPop) { ScriptValue_SetBool(result, GR_TransformStack_Pop()); }
BUILTIN_BODY(F_D3DTransformStackTop) { ScriptValue_SetBool(result, GR_TransformStack_Top()); }
BUILTIN_BODY(F_D3DTransformStackDiscard) { ScriptValue_SetBool(result, GR_TransformStack_Discard()); }
BUILTIN_BODY(F_D3DTransformVertex) {
  float x = F(args, 0), y = F(args, 1), z = F(args, 2);
  GR_World_TransformVertex(&x, &y, &z);
  const double out[3] = {x, y, z};
  ScriptValue_SetRealArray(result, 3, out);
}

BUILTIN_BODY(F_EnableAlphaBlend) { g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, Arg_GetBool(args, 0) ? 1 : 0); }

}  // namespace

void Register3DOldFunctions() {
  struct Row {
    const char* name;
    BuiltinFunction body;
    int args;
  };
  static const Row kRows[] = {
      {"d3d_start", F_D3DStart, 0},
      {"d3d_end", F_D3DEnd, 0},
      {"d3d_set_perspective", F_D3DSetPerspective, 1},
      {"d3d_set_hidden", F_D3DSetHidden, 1},
      {"d3d_set_depth", F_D3DSetDepth, 1},
      {"d3d_set_shading", F_D3DSetShading, 1},
      {"d3d_set_fog", F_D3DSetFog, 4},
      {"d3d_set_culling", F_D3DSetCulling, 1},
      {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
      {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1},
      {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2},
      {"d3d_primitive_end", F_D3DPrimitiveEnd, 0},
      {"d3d_vertex", F_D3DVertex, 3},
      {"d3d_vertex_color", F_D3DVertexColour, 5},
      {"d3d_vertex_colour", F_D3DVertexColour, 5},
      {"d3d_vertex_texture", F_D3DVertexTexture, 5},
      {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7},
      {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7},
      {"d3d_vertex_normal", F_D3DVertexNormal, 6},
      {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8},
      {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8},
      {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8},
      {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10},
      {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10},
      {"d3d_draw_block", F_D3DDrawBlock, 9},
      {"d3d_draw_cylinder", F_D3DDrawCylinder, 11},
      {"d3d_draw_cone", F_D3DDrawCone, 11},
      {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10},
      {"d3d_draw_wall", F_D3DDrawWall, 9},
      {"d3d_draw_floor", F_D3DDrawFloor, 9},
      {"d3d_set_projection", F_D3DSetProjection, 9},
      {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
      {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
      {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
      {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0},
      {"d3d_transform_set_translation", F_D3DTransformSetTranslation, 3},
      {"d3d_transform_set_scaling", F_D3DTransformSetScaling, 3},
      {"d3d_transform_set_rotation_x", F_D3DTransformSetRotationX, 1},
      {"d3d_transform_set_rotation_y", F_D3DTransformSetRotationY, 1},
      {"d3d_transform_set_rotation_z", F_D3DTransformSetRotationZ, 1},
      {"d3d_transform_set_rotation_axis", F_D3DTransformSetRotationAxis, 4},
      {"d3d_transform_add_translation", F_D3DTransformAddTranslation, 3},
      {"d3d_transform_add_scaling", F_D3DTransformAddScaling, 3},
      {"d3d_transform_add_rotation_x", F_D3DTransformAddRotationX, 1},
      {"d3d_transform_add_rotation_y", F_D3DTransformAddRotationY, 1},
      {"d3d_transform_add_rotation_z", F_D3DTransformAddRotationZ, 1},
      {"d3d_transform_add_rotation_axis", F_D3DTransformAddRotationAxis, 4},
      {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0},
      {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0},
      {"d3d_transform_stack_push", F_D3DTransformStackPush, 0},
      {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0},
      {"d3d_transform_stack_top", F_D3DTransformStackTop, 0},
      {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0},
      {"d3d_transform_vertex", F_D3DTransformVertex, 3},
  };
  for (const Row& r : kRows) BuiltinTable_Add(r.name, r.body, r.args, true);
}

void Register3DAlphaBlendFunctions() {
  BuiltinTable_Add("Lumo_EnableAlphaBlend", F_EnableAlphaBlend, 1, false);
  BuiltinTable_Add("draw_enable_alphablend", F_EnableAlphaBlend, 1, false);
}
