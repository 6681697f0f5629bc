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

// Copies three consecutive arguments, starting at index first, into out: with first = 3 it reads
// arguments 3, 4 and 5. Nothing here checks how many arguments there are, so the count registered
// for the calling builtin has to be at least first + 3, and out needs room for three floats.
void Three(ScriptValue* args, int first, float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = F(args, first + k);
}

// Start and end share one call, GR_Set3DMode, and differ in the flag they pass. The bool it
// returns goes to the script as it is. Besides these two, the stack calls other than clear and the
// vertex transform write result; the remaining builtins here leave it untouched.
void F_D3DStart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_Set3DMode(true));
}
void F_D3DEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_Set3DMode(false));
}
void F_D3DSetPerspective(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetPerspective(Arg_GetBool(args, 0));
}
void F_D3DSetHidden(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetHidden(Arg_GetBool(args, 0));
}
// Unlike the switches around it, this one takes a number rather than a bool, and no range is
// applied before it is passed on.
void F_D3DSetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetDepth(F(args, 0));
}
void F_D3DSetShading(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetShading(Arg_GetBool(args, 0));
}
// The order is the enable flag, the colour, then the two distances. The distances are read as
// 32-bit integers, so a fractional part in either does not reach GR_SetFog.
void F_D3DSetFog(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const double colour = Arg_GetReal(args, 1);
  // The colour is rounded to the nearest whole number, halves away from zero, where a plain cast
  // would cut the fraction off: 254.6 becomes 255, not 254. Passing through a signed integer also
  // gives negative input a defined result, since -1 wraps to 0xFFFFFFFF, while casting a negative
  // double such as -1.0 straight to uint32_t is undefined.
  GR_SetFog(Arg_GetBool(args, 0), static_cast<uint32_t>(static_cast<int64_t>(std::lround(colour))),
            Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
void F_D3DSetCulling(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetCulling(Arg_GetBool(args, 0));
}
void F_D3DSetZWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetZWriteEnable(Arg_GetBool(args, 0));
}

// A 3D primitive is built over several script calls: one begin, a vertex call per corner, then the
// end. No handle is passed between them, so the vertices belong to state kept behind the GR_Prim3D
// functions, and this layer does not check that a begin came first. The -1 fills the texture slot,
// as this form has no texture argument.
void F_D3DPrimitiveBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_Begin(Arg_GetInt32(args, 0), -1);
}
// The same begin call as the plain form, with the texture taken from argument 1.
// Arg_GetNumberOrPointer is used instead of an integer getter so that a texture held as a pointer
// value can be passed as well as a numeric one.
void F_D3DPrimitiveBeginTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_Begin(Arg_GetInt32(args, 0), Arg_GetNumberOrPointer(args, 1));
}
void F_D3DPrimitiveEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_End();
}
// Arguments 0 to 2 are the position in each 3D vertex builtin. The longer forms append, in this
// order, the normal, the texture coordinates, then the colour with its alpha, and skip the parts
// they lack. The colour index therefore moves: 3 when it follows the position directly, 5 after
// texture coordinates, 6 after a normal and 8 after both.
void F_D3DVertex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_Vertex(F(args, 0), F(args, 1), F(args, 2));
}
void F_D3DVertexColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexColour(F(args, 0), F(args, 1), F(args, 2), U(args, 3), F(args, 4));
}
void F_D3DVertexTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
void F_D3DVertexTextureColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
void F_D3DVertexNormal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
// This form and the normal-with-texture form both take eight arguments, but the last two differ:
// here 6 is the colour and 7 its alpha, there 6 and 7 are texture coordinates. Swapping the two
// bodies in the table would not show up as a wrong argument count.
void F_D3DVertexNormalColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                               F(args, 7));
}
void F_D3DVertexNormalTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Prim3D_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                F(args, 7));
}
// The full layout: 0 to 2 position, 3 to 5 normal, 6 and 7 texture coordinates, 8 colour, 9 alpha.
// That is ten arguments, which matches the 10 in both of its table rows.
void F_D3DVertexNormalTextureColour(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  GR_Prim3D_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                      F(args, 6), F(args, 7), U(args, 8), F(args, 9));
}

// The six shapes agree on their first nine arguments: two corner points in 0 to 5, the texture in
// 6 and two texture numbers in 7 and 8. Keep that order when editing one of them, because scripts
// rely on the positions and not on names.
void F_D3DDrawBlock(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Block(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                  Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8));
}
// After the nine shared arguments come a bool in 9 and a whole number in 10. The cone uses the
// same eleven, so the two differ just in the GR_Draw3D function they call.
void F_D3DDrawCylinder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Cylinder(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                     Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8), Arg_GetBool(args, 9),
                     Arg_GetInt32(args, 10));
}
void F_D3DDrawCone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Cone(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                 Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8), Arg_GetBool(args, 9), Arg_GetInt32(args, 10));
}
// There is no bool here, so the whole number that the cylinder and cone take as argument 10 sits
// at 9. Copying a body between these shapes without moving that index would read the wrong
// argument.
void F_D3DDrawEllipsoid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Ellipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                      Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8), Arg_GetInt32(args, 9));
}
// Wall and floor stop after the nine shared arguments, as the block does. They get the same two
// points and leave it to their GR_Draw3D functions to span a surface between them.
void F_D3DDrawWall(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Wall(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                 Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8));
}
void F_D3DDrawFloor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw3D_Floor(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                  Arg_GetNumberOrPointer(args, 6), F(args, 7), F(args, 8));
}

// The nine arguments are three points or directions in a row: the eye in 0 to 2, the target in 3
// to 5 and the up vector in 6 to 8. Cases such as an eye equal to its target are passed on without
// a test.
void F_D3DSetProjection(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float from[3], to[3], up[3];
  Three(args, 0, from), Three(args, 3, to), Three(args, 6, up);
  GR_SetProjection(from, to, up);
}
// The first nine arguments are laid out exactly as in F_D3DSetProjection, so a script can extend
// that call by adding four numbers, 9 to 12, at the end.
void F_D3DSetProjectionExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float from[3], to[3], up[3];
  Three(args, 0, from), Three(args, 3, to), Three(args, 6, up);
  GR_SetProjectionExt(from, to, up, F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
// Takes five plain numbers and no eye, target or up vector. The perspective form below has the
// same five positions, so a script can switch between the two without rearranging its arguments.
void F_D3DSetProjectionOrtho(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetProjectionOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
void F_D3DSetProjectionPerspective(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  GR_SetProjectionPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

// The world transform is shared state behind the GR_World functions: no matrix is passed in or
// handed back, so a change made by one script call is still in force for the next.
void F_D3DTransformSetIdentity(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetIdentity();
}
void F_D3DTransformSetTranslation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetTranslation(F(args, 0), F(args, 1), F(args, 2));
}
void F_D3DTransformSetScaling(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetScaling(F(args, 0), F(args, 1), F(args, 2));
}
void F_D3DTransformSetRotationX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetRotationX(F(args, 0));
}
void F_D3DTransformSetRotationY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetRotationY(F(args, 0));
}
void F_D3DTransformSetRotationZ(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_SetRotationZ(F(args, 0));
}
// The axis comes first, in 0 to 2, and the angle last, in 3. An axis of zero length is not caught
// here.
void F_D3DTransformSetRotationAxis(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  GR_World_SetRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
// The add builtins build on the present transform, so the order of the calls matters. Take the
// point (1, 0, 0), a move of 10 along x and a quarter turn about z: turning first and moving
// second ends at x = 10, while moving first puts the point at x = 11 and the turn then brings x to
// 0.
void F_D3DTransformAddTranslation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_AddTranslation(F(args, 0), F(args, 1), F(args, 2));
}
void F_D3DTransformAddScaling(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_AddScaling(F(args, 0), F(args, 1), F(args, 2));
}
void F_D3DTransformAddRotationX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_AddRotationX(F(args, 0));
}
void F_D3DTransformAddRotationY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_AddRotationY(F(args, 0));
}
void F_D3DTransformAddRotationZ(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_World_AddRotationZ(F(args, 0));
}
void F_D3DTransformAddRotationAxis(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  GR_World_AddRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
// Clearing has no outcome to hand back, so unlike the other stack builtins it does not write
// result.
void F_D3DTransformStackClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_TransformStack_Clear();
}
void F_D3DTransformStackEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_TransformStack_IsEmpty());
}
// Push, pop, top and discard each return the bool of their GR_TransformStack call unchanged. A
// script that cares whether the call worked has to look at that value, since no error is raised
// here.
void F_D3DTransformStackPush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_TransformStack_Push());
}
void F_D3DTransformStackPop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_TransformStack_Pop());
}
void F_D3DTransformStackTop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_TransformStack_Top());
}
void F_D3DTransformStackDiscard(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_TransformStack_Discard());
}
// Runs a point through the current world transform and returns a new three-element array, leaving
// the script's own values as they were.
void F_D3DTransformVertex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float x = F(args, 0), y = F(args, 1), z = F(args, 2);
  // The three floats are both input and output, so the original coordinates are gone after this
  // call.
  GR_World_TransformVertex(&x, &y, &z);
  // Widened to double because the result array holds reals. The values have been through float by
  // then, so a coordinate of 0.1 that the transform leaves alone comes back as about 0.1000000015.
  const double out[3] = {x, y, z};
  ScriptValue_SetRealArray(result, 3, out);
}

// Writes the render state directly through g_GPUState, where the switches above go through a GR
// function. The bool is turned into an explicit 1 or 0 for the state value.
void F_EnableAlphaBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, Arg_GetBool(args, 0) ? 1 : 0);
}

}  // namespace

// Walks one table and registers each row. To add a builtin, write its body above and add a row;
// nothing else in this function changes.
void Register3DOldFunctions() {
  struct Row {
    const char* name;
    BuiltinFunction body;
    // The bodies read fixed positions and do not look at argc, so this must stay one above the
    // highest index the body reads: F_D3DSetProjectionExt reads up to 12 and is listed with 13.
    int args;
  };
  // Names containing "colour" have a second row spelled "color" with the same body and count, and
  // both rows must be changed together. The names are string literals, so their pointers stay
  // valid for the whole run.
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
  // The last argument is true for each row. A builtin that needs false cannot simply join the
  // table; it takes another column or its own call, as in the alpha-blend registration below.
  for (const Row& r : kRows) BuiltinTable_Add(r.name, r.body, r.args, true);
}

// Kept apart from the table above, so the alpha-blend switch can be registered without the rest of
// the 3D interface. Both names reach the same body, and both pass false as the last argument.
void Register3DAlphaBlendFunctions() {
  BuiltinTable_Add("Lumo_EnableAlphaBlend", F_EnableAlphaBlend, 1, false);
  BuiltinTable_Add("draw_enable_alphablend", F_EnableAlphaBlend, 1, false);
}
