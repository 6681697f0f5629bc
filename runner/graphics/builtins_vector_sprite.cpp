// Vector-sprite builtins: the anti-aliasing switch and level that vector sprite drawing reads.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_state.h"

namespace {

// Scripts set two fields of the shared g_VectorSprites here, and vector sprite drawing picks them
// up later. RegisterVectorSpriteBuiltins puts the three bodies in the builtin table under their
// script names.
void F_DrawEnableSwfAA(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_VectorSprites.antialias = Arg_GetBool(args, 0);
}
void F_DrawSetSwfAALevel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double level = Arg_GetReal(args, 0);
  // The level is held within 0 to 1 before it is narrowed to float: 1.5 is stored as 1, -0.2 as 0.
  g_VectorSprites.level = static_cast<float>(level < 0 ? 0 : level > 1 ? 1 : level);
}
void F_DrawGetSwfAALevel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, g_VectorSprites.level);
}

}  // namespace

void RegisterVectorSpriteBuiltins() {
  BuiltinTable_Add("draw_enable_swf_aa", F_DrawEnableSwfAA, 1, true);
  BuiltinTable_Add("draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, true);
  BuiltinTable_Add("draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, true);
}
