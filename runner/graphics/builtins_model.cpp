// The d3d_model_* builtins. A model id that names no model makes each of them do nothing.
#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/model3d.h"

namespace {

// Script builtins that create, fill, load, save and draw models. Shapes and vertices are not drawn
// when their builtin is called: Append packs the arguments into a ModelCommand and Model_Add puts
// it on the model, and only d3d_model_draw asks for drawing. ModelArg looks the id up afresh on
// each call and its result must be tested for null. Argument 0 is the model id, so the value count
// handed to Append is one less than the argument count in the registration table.
C3DModel* ModelArg(ScriptValue* args) { return Model_Get(Arg_GetInt32(args, 0)); }

// Appends a command of `kind` whose values are the arguments after the model, in order.
void Append(ScriptValue* args, int kind, int values) {
  C3DModel* model = ModelArg(args);
  // Leaves before any value is read, so a call with an unknown model costs only the lookup.
  if (!model) return;
  ModelCommand c;
  c.kind = kind;
  // Value k comes from argument k + 1, because argument 0 is the model: for MODEL_VERTEX,
  // arguments 1, 2 and 3 fill p[0], p[1] and p[2].
  for (int k = 0; k < values; ++k) {
    // Each slot is written through either f or i, as Model_IsIntegerField says, and code that
    // reads the command must use the same member. Among integer fields, value 8 of a cylinder or
    // cone, which is argument 9, is read as a boolean and stored as 1 or 0; the others are read as
    // plain integers.
    if (!Model_IsIntegerField(kind, k)) c.p[k].f = Arg_GetFloat(args, k + 1);
    else if ((kind == MODEL_CYLINDER || kind == MODEL_CONE) && k == 8) c.p[k].i = Arg_GetBool(args, k + 1) ? 1 : 0;
    else c.p[k].i = Arg_GetInt32(args, k + 1);
  }
  // The command is handed over only after all its slots are filled.
  Model_Add(model, c);
}

void F_ModelCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Model_Create());
}
void F_ModelDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Works from the id itself and not through ModelArg, so an unknown id is dealt with inside
  // Model_Destroy.
  Model_Destroy(Arg_GetInt32(args, 0));
}
void F_ModelClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (C3DModel* m = ModelArg(args)) m->Clear();
}
void F_ModelLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  C3DModel* m = ModelArg(args);
  const char* name = Arg_GetString(args, 1);
  // Without a model or a name nothing is loaded and result stays as the caller had it; otherwise
  // the script gets the answer of Model_Load.
  if (!m || !name) return;
  ScriptValue_SetBool(result, Model_Load(m, name));
}
void F_ModelSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  C3DModel* m = ModelArg(args);
  const char* name = Arg_GetString(args, 1);
  // Unlike loading, saving hands no outcome back to the script.
  if (m && name) Model_Save(m, name);
}
void F_ModelDraw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Argument 4 may be a number or a pointer and is passed on as it came. The arguments after the
  // id are read only if the model exists.
  if (C3DModel* m = ModelArg(args)) Model_Draw(m, F(args, 1), F(args, 2), F(args, 3), Arg_GetNumberOrPointer(args, 4));
}
void F_ModelPrimitiveBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  C3DModel* model = ModelArg(args);
  if (!model) return;
  ModelCommand c;
  c.kind = MODEL_BEGIN;
  // Built by hand and not through Append, because the argument is read as an integer yet stored in
  // the float member: 4 is kept as 4.0f. Code that replays a MODEL_BEGIN must therefore read f,
  // not i.
  c.p[0].f = static_cast<float>(Arg_GetInt32(args, 1));
  Model_Add(model, c);
}
void F_ModelPrimitiveEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // With a count of 0 the loop in Append does not run, so the command carries only its kind.
  Append(args, MODEL_END, 0);
}
void F_ModelVertex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX, 3);
}
void F_ModelVertexColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_COLOUR, 5);
}
void F_ModelVertexTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_TEXTURE, 5);
}
void F_ModelVertexTextureColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_TEXTURE_COLOUR, 7);
}
void F_ModelVertexNormal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_NORMAL, 6);
}
void F_ModelVertexNormalColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_NORMAL_COLOUR, 8);
}
void F_ModelVertexNormalTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_VERTEX_NORMAL_TEXTURE, 8);
}
void F_ModelVertexNormalTextureColour(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args) {
  // The counts of the vertex forms add up by part: 3 for the position, 3 for a normal, 2 for
  // texture coordinates and 2 for colour, which gives 10 here. Too small a count would leave the
  // last slots unset, and too large a one would read past the arguments.
  Append(args, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, 10);
}
void F_ModelBlock(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_BLOCK, 8);
}
void F_ModelCylinder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The ninth of these ten values is the one that Append turns into 1 or 0.
  Append(args, MODEL_CYLINDER, 10);
}
void F_ModelCone(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_CONE, 10);
}
void F_ModelEllipsoid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // One value fewer than a cylinder or cone, and its value 8 does not take the boolean path in
  // Append.
  Append(args, MODEL_ELLIPSOID, 9);
}
void F_ModelWall(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_WALL, 8);
}
void F_ModelFloor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Append(args, MODEL_FLOOR, 8);
}

}  // namespace

void Register3DModelFunctions() {
  // Here args counts the model id as well, so d3d_model_vertex has 4 while its body asks Append
  // for 3 values. Both numbers must change together. The color and colour spellings are separate
  // rows that share one body.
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
  // The last argument is the same for the whole table, so a builtin that needs another value there
  // would need a new column.
  for (const Row& r : kRows) BuiltinTable_Add(r.name, r.body, r.args, true);
}
