// Text, sprite and background drawing builtins: argument checks and conversion, then the
// sprite, background and font layers draw.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_forwarders.h"
#include "graphics/room_draw_source.h"
#include "core/run_error.h"

namespace {
const DrawAssetHooks& A() { return g_DrawAssets; }
float F(ScriptValue* args, int i) { return Arg_GetFloat(args, i); }
uint32_t U(ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
float DrawAlpha() { return static_cast<float>(F_DrawGetAlpha()); }

// Sprite and frame of arguments 0 and 1 (a negative frame: the instance's, rounded down).
bool SpriteArgs(CInstance* self, ScriptValue* args, int* sprite, int* frame) {
  *frame = Arg_GetInt32(args, 1);
  if (*frame < 0) *frame = Graphics_InstanceFrame(self);
  *sprite = Arg_GetInt32(args, 0);
  return Sprite_CheckDrawable(*sprite);
}

// Vector and skeleton sprites cannot be drawn in parts.
bool BitmapOnly(int sprite, const char* name) {
  const int kind = A().spriteKind ? A().spriteKind(sprite) : SPRITE_DRAW_KIND_BITMAP;
  if (kind == SPRITE_DRAW_KIND_BITMAP) return true;
  const std::string message = std::string(name) + (kind == SPRITE_DRAW_KIND_VECTOR
                                                       ? ": not supported for vector sprites"
                                                       : ": not supported for skeleton based sprites");
  RunError_Report(message.c_str(), false);
  return false;
}

bool Background(ScriptValue* args, int* index) {
  *index = Arg_GetInt32(args, 0);
  if (A().backgroundExists && A().backgroundExists(*index)) return true;
  RunError_Report("Trying to draw non-existing background.", false);
  return false;
}

void RoomArea(float* width, float* height) {
  RoomDrawSource* source = RoomDraw_Source();
  const RoomDrawSettings s = source && source->HasRoom() ? source->Settings() : RoomDrawSettings{};
  *width = static_cast<float>(s.width);
  *height = static_cast<float>(s.height);
}

std::string Text(ScriptValue* args, int i) { return Graphics_ValueText(&args[i]); }
}  // namespace

static void F_DrawSetFontBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { F_DrawSetFont(Arg_GetInt32(args, 0)); }
static void F_DrawSetHalignBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { F_DrawSetHalign(Arg_GetInt32(args, 0)); }
static void F_DrawSetValignBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { F_DrawSetValign(Arg_GetInt32(args, 0)); }
static void F_StringWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result, text && A().textWidth ? A().textWidth(text, -1, -1) : 0);
}
static void F_StringHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result, text && A().textHeight ? A().textHeight(text, -1, -1) : 0);
}
static void F_StringWidthExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result, text && A().textWidth ? A().textWidth(text, F(args, 1), F(args, 2)) : 0);
}
static void F_StringHeightExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  ScriptValue_SetReal(result, text && A().textHeight ? A().textHeight(text, F(args, 1), F(args, 2)) : 0);
}
static void F_DrawText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDraw) A().textDraw(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1);
}
static void F_DrawTextExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDraw) A().textDraw(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4));
}
static void F_DrawTextTransformed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawTransformed)
    A().textDrawTransformed(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
static void F_DrawTextExtTransformed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawTransformed)
    A().textDrawTransformed(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4), F(args, 5),
                            F(args, 6), F(args, 7));
}
static void F_DrawTextColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawColour)
    A().textDrawColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, U(args, 3), U(args, 4), U(args, 5),
                       U(args, 6), F(args, 7));
}
static void F_DrawTextTransformedColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawTransformedColour)
    A().textDrawTransformedColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), -1, -1, F(args, 3), F(args, 4),
                                  F(args, 5), U(args, 6), U(args, 7), U(args, 8), U(args, 9), F(args, 10));
}
static void F_DrawTextExtColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawColour)
    A().textDrawColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4), U(args, 5), U(args, 6),
                       U(args, 7), U(args, 8), F(args, 9));
}
static void F_DrawTextExtTransformedColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (A().textDrawTransformedColour)
    A().textDrawTransformedColour(F(args, 0), F(args, 1), Text(args, 2).c_str(), F(args, 3), F(args, 4), F(args, 5),
                                  F(args, 6), F(args, 7), U(args, 8), U(args, 9), U(args, 10), U(args, 11),
                                  F(args, 12));
}

static void F_DrawSelfBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) { F_DrawSelf(self); }
static void F_DrawSpriteBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDrawSimple)
    A().spriteDrawSimple(sprite, frame, F(args, 2), F(args, 3));
}
static void F_DrawSpriteExtBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDraw)
    A().spriteDraw(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), U(args, 7), F(args, 8));
}
static void F_DrawSpritePos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int sprite = Arg_GetInt32(args, 0);
  if (!Sprite_CheckDrawable(sprite) || !BitmapOnly(sprite, "draw_sprite_pos") || !A().spriteDrawPos) return;
  const float corners[8] = {F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9)};
  A().spriteDrawPos(sprite, Arg_GetInt32(args, 1), corners, 0xFFFFFF, F(args, 10));
}
static void F_DrawSpriteStretched(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDrawStretched)
    A().spriteDrawStretched(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), 0xFFFFFF, DrawAlpha());
}
static void F_DrawSpriteStretchedExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDrawStretched)
    A().spriteDrawStretched(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6), F(args, 7));
}
static void F_DrawSpritePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_part") && A().spriteDrawPart)
    A().spriteDrawPart(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), 1, 1,
                       0xFFFFFF, DrawAlpha());
}
static void F_DrawSpritePartExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_part_ext") && A().spriteDrawPart)
    A().spriteDrawPart(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                       F(args, 8), F(args, 9), U(args, 10), F(args, 11));
}
static void F_DrawSpriteGeneral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_general") && A().spriteDrawGeneral)
    A().spriteDrawGeneral(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                          F(args, 8), F(args, 9), F(args, 10), U(args, 11), U(args, 12), U(args, 13), U(args, 14),
                          F(args, 15));
}
static void F_DrawSpriteTiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  float w, h;
  RoomArea(&w, &h);
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDrawTiled)
    A().spriteDrawTiled(sprite, frame, F(args, 2), F(args, 3), 1, 1, true, true, 0, 0, w, h, 0xFFFFFF, DrawAlpha());
}
static void F_DrawSpriteTiledExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  float w, h;
  RoomArea(&w, &h);
  if (SpriteArgs(self, args, &sprite, &frame) && A().spriteDrawTiled)
    A().spriteDrawTiled(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), true, true, 0, 0, w, h,
                        U(args, 6), F(args, 7));
}

static void F_DrawBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDraw) A().backgroundDraw(b, F(args, 1), F(args, 2));
}
static void F_DrawBackgroundExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawExt)
    A().backgroundDrawExt(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6), F(args, 7));
}
static void F_DrawBackgroundStretched(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawStretched)
    A().backgroundDrawStretched(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), 0xFFFFFF, DrawAlpha());
}
static void F_DrawBackgroundStretchedExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawStretched)
    A().backgroundDrawStretched(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
static void F_DrawBackgroundPart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawPart)
    A().backgroundDrawPart(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1, 0xFFFFFF,
                           DrawAlpha());
}
static void F_DrawBackgroundPartExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawPart)
    A().backgroundDrawPart(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                           F(args, 8), U(args, 9), F(args, 10));
}
static void F_DrawBackgroundGeneral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && A().backgroundDrawGeneral)
    A().backgroundDrawGeneral(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                              F(args, 8), F(args, 9), U(args, 10), U(args, 11), U(args, 12), U(args, 13), F(args, 14));
}
static void F_DrawBackgroundTiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  float w, h;
  RoomArea(&w, &h);
  if (Background(args, &b) && A().backgroundDrawTiled)
    A().backgroundDrawTiled(b, F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, w, h, 0xFFFFFF, DrawAlpha());
}
static void F_DrawBackgroundTiledExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  float w, h;
  RoomArea(&w, &h);
  if (Background(args, &b) && A().backgroundDrawTiled)
    A().backgroundDrawTiled(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, w, h, U(args, 5),
                            F(args, 6));
}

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
  BuiltinTable_Add("draw_text_color", F_DrawTextColour, 8, true);
  BuiltinTable_Add("draw_text_colour", F_DrawTextColour, 8, true);
  BuiltinTable_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11, true);
  BuiltinTable_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11, true);
  BuiltinTable_Add("draw_text_ext_color", F_DrawTextExtColour, 10, true);
  BuiltinTable_Add("draw_text_ext_colour", F_DrawTextExtColour, 10, true);
  BuiltinTable_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, true);
  BuiltinTable_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, true);
}

void RegisterSpriteDrawBuiltins() {
  BuiltinTable_Add("draw_self", F_DrawSelfBuiltin, 0, false);
  BuiltinTable_Add("draw_sprite", F_DrawSpriteBuiltin, 4, false);
  BuiltinTable_Add("draw_sprite_ext", F_DrawSpriteExtBuiltin, 9, true);
  BuiltinTable_Add("draw_sprite_pos", F_DrawSpritePos, 11, false);
  BuiltinTable_Add("draw_sprite_stretched", F_DrawSpriteStretched, 6, false);
  BuiltinTable_Add("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, true);
  BuiltinTable_Add("draw_sprite_part", F_DrawSpritePart, 8, false);
  BuiltinTable_Add("draw_sprite_part_ext", F_DrawSpritePartExt, 12, true);
  BuiltinTable_Add("draw_sprite_general", F_DrawSpriteGeneral, 16, true);
  BuiltinTable_Add("draw_sprite_tiled", F_DrawSpriteTiled, 4, false);
  BuiltinTable_Add("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, true);
  BuiltinTable_Add("draw_background", F_DrawBackground, 3, false);
  BuiltinTable_Add("draw_background_ext", F_DrawBackgroundExt, 8, true);
  BuiltinTable_Add("draw_background_stretched", F_DrawBackgroundStretched, 5, false);
  BuiltinTable_Add("draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, true);
  BuiltinTable_Add("draw_background_part", F_DrawBackgroundPart, 7, false);
  BuiltinTable_Add("draw_background_part_ext", F_DrawBackgroundPartExt, 11, true);
  BuiltinTable_Add("draw_background_general", F_DrawBackgroundGeneral, 15, true);
  BuiltinTable_Add("draw_background_tiled", F_DrawBackgroundTiled, 3, false);
  BuiltinTable_Add("draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, true);
}
