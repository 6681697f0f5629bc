// Colour, alpha and draw-state builtins: the draw colour and alpha, colour making and parts,
// blending, colour writes, the alpha test and clearing.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/shapes.h"

namespace {

// The Builtin ending separates this script-side wrapper from F_DrawSetColour, the plain function
// that it calls and that takes a ready colour value. The alpha and blend-mode wrappers are named
// the same way.
void F_DrawSetColourBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetColour(U(args, 0));
}
// The alpha is passed on as a float with no clamping at this level.
void F_DrawSetAlphaBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetAlpha(Arg_GetFloat(args, 0));
}
// The mask drops the top eight bits, so scripts see just the 24-bit colour: a stored 0xFF0000FF is
// returned as 255. Alpha has its own getter below.
void F_DrawGetColourBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, F_DrawGetColour() & 0xFFFFFFu);
}
void F_DrawGetAlphaBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, F_DrawGetAlpha());
}
// The parts are passed in the order red, green, blue, and are not limited to 0 to 255 here.
void F_MakeColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, F_MakeColourRGB(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}
void F_MakeColourHSV(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Colour_FromHSV(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}
// A colour holds red in its lowest byte, then green, then blue. Take 4227264, which is 0x4080C0:
// 4227264 % 256 gives red 192. The arithmetic is signed, so replacing it with a bit mask would
// change the answer for negative input: -1 % 256 is -1, while -1 & 0xFF is 255.
void F_ColourGetRed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Arg_GetInt32(args, 0) % 256);
}
// Dividing by 256 drops the red byte and the remainder then drops blue: 4227264 / 256 is 16512,
// and 16512 % 256 gives green 128.
void F_ColourGetGreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, (Arg_GetInt32(args, 0) / 256) % 256);
}
// Dividing by 65536 drops red and green, so 4227264 gives blue 64. The remainder still matters for
// values wider than 24 bits, where it removes what lies above the blue byte.
void F_ColourGetBlue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, (Arg_GetInt32(args, 0) / 65536) % 256);
}
// Hue, saturation and value each convert the whole colour and keep one field, so a script asking
// for all three pays for three conversions.
void F_ColourGetHue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Colour_GetHSV(U(args, 0)).hue);
}
void F_ColourGetSaturation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Colour_GetHSV(U(args, 0)).saturation);
}
void F_ColourGetValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Colour_GetHSV(U(args, 0)).value);
}
// The third argument, the blend amount, is read as a double and is not limited to 0 to 1 here.
void F_MergeColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, Colour_Merge(U(args, 0), U(args, 1), Arg_GetReal(args, 2)));
}
void F_DrawSetBlendModeBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetBlendMode(Arg_GetInt32(args, 0));
}
// Sets the two blend factors one by one, where the builtin above picks a ready-made mode by a
// single number. Neither factor is checked against a list of known values here.
void F_DrawSetBlendModeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetBlendFactors(U(args, 0), U(args, 1));
}
// Four separate switches passed on in script order. There is no form that changes one channel
// alone, so a script has to state all four each time.
void F_DrawSetColourWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetColourWriteEnable(Arg_GetBool(args, 0), Arg_GetBool(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3));
}
void F_DrawSetAlphaTest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetAlphaTest(Arg_GetBool(args, 0));
}
void F_DrawSetAlphaTestRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetAlphaTestRef(U(args, 0));
}
void F_DrawGetAlphaTest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_GetAlphaTest());
}
void F_DrawGetAlphaTestRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, GR_GetAlphaTestRef());
}
// Forces the top byte to 0xFF whatever the script put there, so the clear is fully opaque:
// 0x000000FF becomes 0xFF0000FF.
void F_DrawClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Clear((U(args, 0) & 0xFFFFFFu) | 0xFF000000u);
}
// Here the alpha comes as its own argument, so the colour is passed on without the masking that
// F_DrawClear does.
void F_DrawClearAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_ClearAlpha(U(args, 0), Arg_GetFloat(args, 1));
}

}  // namespace

// Names containing "colour" are registered in both spellings with the same body, and make_colour
// has the longer make_colour_rgb as a further name. When a count or body changes, change each of
// its names.
void RegisterDrawColourBuiltins() {
  BuiltinTable_Add("draw_set_color", F_DrawSetColourBuiltin, 1, false);
  BuiltinTable_Add("draw_set_colour", F_DrawSetColourBuiltin, 1, false);
  BuiltinTable_Add("draw_set_alpha", F_DrawSetAlphaBuiltin, 1, false);
  BuiltinTable_Add("draw_get_color", F_DrawGetColourBuiltin, 0, false);
  BuiltinTable_Add("draw_get_colour", F_DrawGetColourBuiltin, 0, false);
  BuiltinTable_Add("draw_get_alpha", F_DrawGetAlphaBuiltin, 0, false);
  BuiltinTable_Add("make_color", F_MakeColour, 3, false);
  BuiltinTable_Add("make_colour", F_MakeColour, 3, false);
  BuiltinTable_Add("make_color_rgb", F_MakeColour, 3, false);
  BuiltinTable_Add("make_colour_rgb", F_MakeColour, 3, false);
  BuiltinTable_Add("make_color_hsv", F_MakeColourHSV, 3, false);
  BuiltinTable_Add("make_colour_hsv", F_MakeColourHSV, 3, false);
  BuiltinTable_Add("color_get_red", F_ColourGetRed, 1, false);
  BuiltinTable_Add("colour_get_red", F_ColourGetRed, 1, false);
  BuiltinTable_Add("color_get_green", F_ColourGetGreen, 1, false);
  BuiltinTable_Add("colour_get_green", F_ColourGetGreen, 1, false);
  BuiltinTable_Add("color_get_blue", F_ColourGetBlue, 1, false);
  BuiltinTable_Add("colour_get_blue", F_ColourGetBlue, 1, false);
  BuiltinTable_Add("color_get_hue", F_ColourGetHue, 1, false);
  BuiltinTable_Add("colour_get_hue", F_ColourGetHue, 1, false);
  BuiltinTable_Add("color_get_saturation", F_ColourGetSaturation, 1, false);
  BuiltinTable_Add("colour_get_saturation", F_ColourGetSaturation, 1, false);
  BuiltinTable_Add("color_get_value", F_ColourGetValue, 1, false);
  BuiltinTable_Add("colour_get_value", F_ColourGetValue, 1, false);
  BuiltinTable_Add("merge_color", F_MergeColour, 3, false);
  BuiltinTable_Add("merge_colour", F_MergeColour, 3, false);
  // The two blend-mode builtins and the colour-write switch pass true as the last argument; the
  // rest of this list passes false.
  BuiltinTable_Add("draw_set_blend_mode", F_DrawSetBlendModeBuiltin, 1, true);
  BuiltinTable_Add("draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, true);
  BuiltinTable_Add("draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, true);
  BuiltinTable_Add("draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, true);
  BuiltinTable_Add("draw_set_alpha_test", F_DrawSetAlphaTest, 1, false);
  BuiltinTable_Add("draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1, false);
  BuiltinTable_Add("draw_get_alpha_test", F_DrawGetAlphaTest, 0, false);
  BuiltinTable_Add("draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0, false);
  BuiltinTable_Add("draw_clear", F_DrawClear, 1, false);
  BuiltinTable_Add("draw_clear_alpha", F_DrawClearAlpha, 2, false);
}
