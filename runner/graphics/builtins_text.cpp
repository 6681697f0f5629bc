// Text builtins: the font and alignment, text sizes, and text drawing through the font layer.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_forwarders.h"

namespace {

// Argument i as the text drawing prints it.
std::string Text(ScriptValue* args, int i) { return Graphics_ValueText(&args[i]); }

// The three setters only convert their argument and hand it to the draw function of the matching
// name; the number is not checked here, and no result is written.
void F_DrawSetFontBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetFont(Arg_GetInt32(args, 0));
}
void F_DrawSetHalignBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetHalign(Arg_GetInt32(args, 0));
}
void F_DrawSetValignBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  F_DrawSetValign(Arg_GetInt32(args, 0));
}
void F_StringWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  // Without a text or a measuring hook the width is 0, so a script can still do arithmetic with
  // it. The two -1 values stand where the ext form passes arguments 1 and 2. Measuring takes its
  // text with Arg_GetString, while the drawing builtins turn any value into text through Text.
  ScriptValue_SetReal(result, text && g_DrawAssets.textWidth ? g_DrawAssets.textWidth(text, -1, -1) : 0);
}
void F_StringHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result, text && g_DrawAssets.textHeight ? g_DrawAssets.textHeight(text, -1, -1) : 0);
}
// The same hook as the plain width, with the two layout values now coming from the script as
// floats; string_height_ext does the same with the height hook.
void F_StringWidthExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result,
                      text && g_DrawAssets.textWidth ? g_DrawAssets.textWidth(text, F(args, 1), F(args, 2)) : 0);
}
void F_StringHeightExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result,
                      text && g_DrawAssets.textHeight ? g_DrawAssets.textHeight(text, F(args, 1), F(args, 2)) : 0);
}
void F_DrawText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The hook is tested first, so without a font layer the value is not even converted to text. The
  // string made by Text is a temporary that lives until the end of this statement, so the pointer
  // from c_str() is valid only during the call and a hook that wants the text later must copy it.
  if (g_DrawAssets.textDraw) g_DrawAssets.textDraw(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1);
}
void F_DrawTextExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_DrawAssets.textDraw)
    g_DrawAssets.textDraw(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4));
}
void F_DrawTextTransformed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The transformed hook takes the same five leading values as the plain one, followed by three
  // more. Here those are arguments 3 to 5, because the two layout values are fixed at -1.
  if (g_DrawAssets.textDrawTransformed)
    g_DrawAssets.textDrawTransformed(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, F(args, 3), F(args, 4),
                                     F(args, 5));
}
void F_DrawTextExtTransformed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // With the layout values in arguments 3 and 4, the three transform values move up by two, to 5
  // to 7.
  if (g_DrawAssets.textDrawTransformed)
    g_DrawAssets.textDrawTransformed(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4), F(args, 5),
                                     F(args, 6), F(args, 7));
}
void F_DrawTextColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Four colour words come before the alpha, each read with U to keep its bits. The alpha is the
  // script's own last argument, so the current draw alpha is not consulted here.
  if (g_DrawAssets.textDrawColour)
    g_DrawAssets.textDrawColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, U(args, 3), U(args, 4),
                                U(args, 5), U(args, 6), F(args, 7));
}
void F_DrawTextTransformedColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Order matters: transform values in 3 to 5, colours in 6 to 9, alpha in 10.
  if (g_DrawAssets.textDrawTransformedColour)
    g_DrawAssets.textDrawTransformedColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, F(args, 3),
                                           F(args, 4), F(args, 5), U(args, 6), U(args, 7), U(args, 8), U(args, 9),
                                           F(args, 10));
}
void F_DrawTextExtColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Uses the same hook as draw_text_colour; the layout values in 3 and 4 push the colours to 5 to
  // 8 and the alpha to 9.
  if (g_DrawAssets.textDrawColour)
    g_DrawAssets.textDrawColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4), U(args, 5),
                                U(args, 6), U(args, 7), U(args, 8), F(args, 9));
}
void F_DrawTextExtTransformedColour(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  // The fullest form, with every optional group present: layout 3 and 4, transform 5 to 7, colours
  // 8 to 11, alpha 12.
  if (g_DrawAssets.textDrawTransformedColour)
    g_DrawAssets.textDrawTransformedColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4),
                                           F(args, 5), F(args, 6), F(args, 7), U(args, 8), U(args, 9), U(args, 10),
                                           U(args, 11), F(args, 12));
}

}  // namespace

// Each count is one above the highest argument index its handler reads, for example 13 for a
// handler that ends at args[12]. A handler whose argument list changes needs its count changed as
// well.
void RegisterTextBuiltins() {
  BuiltinTable_Add("draw_set_font", F_DrawSetFontBuiltin, 1, false);
  BuiltinTable_Add("draw_set_halign", F_DrawSetHalignBuiltin, 1, false);
  BuiltinTable_Add("draw_set_valign", F_DrawSetValignBuiltin, 1, false);
  BuiltinTable_Add("string_width", F_StringWidth, 1, false);
  BuiltinTable_Add("string_height", F_StringHeight, 1, false);
  BuiltinTable_Add("string_width_ext", F_StringWidthExt, 3, false);
  BuiltinTable_Add("string_height_ext", F_StringHeightExt, 3, false);
  BuiltinTable_Add("draw_text", F_DrawText, 3, false);
  BuiltinTable_Add("draw_text_ext", F_DrawTextExt, 5, false);
  BuiltinTable_Add("draw_text_transformed", F_DrawTextTransformed, 6, true);
  BuiltinTable_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8, true);
  // Both spellings of each colour name lead to the same handler, so they have to be kept in step:
  // the same function and the same count on both lines.
  BuiltinTable_Add("draw_text_color", F_DrawTextColour, 8, true);
  BuiltinTable_Add("draw_text_colour", F_DrawTextColour, 8, true);
  BuiltinTable_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11, true);
  BuiltinTable_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11, true);
  BuiltinTable_Add("draw_text_ext_color", F_DrawTextExtColour, 10, true);
  BuiltinTable_Add("draw_text_ext_colour", F_DrawTextExtColour, 10, true);
  BuiltinTable_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, true);
  BuiltinTable_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, true);
}
