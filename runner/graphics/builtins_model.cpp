// The d3d_model_* builtins. A model id that names no model makes each of them do nothing.
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/model3d.h"

namespace {

C3DModel* ModelArg(ScriptValue* args) { return Model_Get(Arg_GetInt32(args, 0)); }

// Appends a command of `kind` whose values are the arguments after the model, in order.
void Append(ScriptValue* args, int kind, int values) {
  C3DModel* model = ModelArg(args);
  if (!model) return;
  ModelCommand c;
  c.kind = kind;
  for (int k = 0; k < values; ++k) {
    if (!Model_IsIntegerField(kind, k)) c.p[k].f = Arg_GetFloat(args, k + 1);
    else if ((kind == MODEL_CYLINDER || kind == MODEL_CONE) && k == 8) c.p[k].i = Arg_GetBool(args, k + 1) ? 1 : 0;
    else c.p[k].i = Arg_GetInt32(args, k + 1);
  }
  Model_Add(model, c);
}

BUILTIN_BODY(F_ModelCreate) { Real(result, Model_Create()); }
BUILTIN_BODY(F_ModelDestroy) { Model_Destroy(Arg_GetInt32(args, 0)); }
BUILTIN_BODY(F_ModelClear) {
  if (C3DModel* m = ModelArg(args)) m->Clear();
}
BUILTIN_BODY(F_ModelLoad) {
  C3DModel* m = ModelArg(args);
  const char* name = Arg_GetString(args, 1);
  if (!m || !name) return;
  ScriptValue_SetBool(result, Model_Load(m, name));
}
BUILTIN_BODY(F_ModelSave) {
  C3DModel* m = ModelArg(args);
  const char* name = Arg_GetString(args, 1);
  if (m && name) Model_Save(m, name);
}
BUILTIN_BODY(F_ModelDraw) {
  if (C3DModel* m = ModelArg(args)) Model_Draw(m, F(args, 1), F(args, 2), F(args, 3), Arg_GetNumberOrPointer(args, 4));
}
BUILTIN_BODY(F_ModelPrimitiveBegin) {
  C3DModel* model = ModelArg(args);
  if (!model) return;
  ModelCommand c;
  c.kind = MODEL_BEGIN;
  c.p[0].f = static_cast<float>(Arg_GetInt32(args, 1));
  Model_Add(model, c);
}
BUILTIN_BODY(F_ModelPrimitiveEnd) { Append(args, MODEL_END, 0); }
BUILTIN_BODY(F_ModelVertex) { Append(args, MODEL_VERTEX, 3); }
BUILTIN_BODY(F_ModelVertexColour) { Append(args, MODEL_VERTEX_COLOUR, 5); }
BUILTIN_BODY(F_ModelVertexTexture) { Append(args, MODEL_VERTEX_TEXTURE, 5); }
BUILTIN_BODY(F_ModelVertexTextureColour) { Append(args, MODEL_VERTEX_TEXTURE_COLOUR, 7); }
BUILTIN_BODY(F_ModelVertexNormal) { Append(args, MODEL_VERTEX_NORMAL, 6); }
BUILTIN_BODY(F_ModelVertexNormalColour) { Append(args, MODEL_VERTEX_NORMAL_COLOUR, 8); }
BUILTIN_BODY(F_ModelVertexNormalTexture) { Append(args, MODEL_VERTEX_NORMAL_TEXTURE, 8); }
BUILTIN_BODY(F_ModelVertexNormalTextureColour) { Append(args, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, 10); }
BUILTIN_BODY(F_ModelBlock) { Append(args, MODEL_BLOCK, 8); }
BUILTIN_BODY(F_ModelCylinder) { Append(args, MODEL_CYLINDER, 10); }
BUILTIN_BODY(F_ModelCone) { Append(args, MODEL_CONE, 10); }
BUILTIN_BODY(F_ModelEllipsoid) { Append(args, MODEL_ELLIPSOID, 9); }
BUILTIN_BODY(F_ModelWall) { Append(args, MODEL_WALL, 8); }
BUILTIN_BODY(F_ModelFloor) { Append(args, MODEL_FLOOR, 8); }

}  // namespace

void Register3DModelFunctions() {
  struct Row {
    const char* name;
    BuiltinFunction body;
    int args;
  };
  static const Row kRows[] = {
      {"d3d_model_create", F_ModelCreate, 0},
      {"d3d_model_destroy", F_ModelDestroy, 1},
      {"d3d_model_clear", F_ModelClear, 1},
      {"d3d_model_load", F_ModelLoad, 2},
      {"d3d_model_save", F_ModelSave, 2},
      {"d3d_model_draw", F_ModelDraw, 5},
      {"d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2},
      {"d3d_model_primitive_end", F_ModelPrimitiveEnd, 1},
      {"d3d_model_vertex", F_ModelVertex, 4},
      {"d3d_model_vertex_color", F_ModelVertexColour, 6},
      {"d3d_model_vertex_colour", F_ModelVertexColour, 6},
      {"d3d_model_vertex_texture", F_ModelVertexTexture, 6},
      {"d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8},
      {"d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8},
      {"d3d_model_vertex_normal", F_ModelVertexNormal, 7},
      {"d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9},
      {"d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9},
      {"d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9},
      {"d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11},
      {"d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11},
      {"d3d_model_block", F_ModelBlock, 9},
      {"d3d_model_cylinder", F_ModelCylinder, 11},
      {"d3d_model_cone", F_ModelCone, 11},
      {"d3d_model_ellipsoid", F_ModelEllipsoid, 10},
      {"d3d_model_wall", F_ModelWall, 9},
      {"d3d_model_floor", F_ModelFloor, 9},
  };
  for (const Row& r : kRows) BuiltinTable_Add(r.name, r.body, r.args, true);
}
