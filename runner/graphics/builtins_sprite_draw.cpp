// Sprite drawing builtins: sprite, frame and kind checks, then the sprite layer draws.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_forwarders.h"
#include "graphics/room_draw_source.h"
#include "core/run_error.h"
#include "core/run_error.h"

namespace {

// Sprite and frame of arguments 0 and 1 (a negative frame: the instance's, rounded down).
bool SpriteArgs(CInstance* self, ScriptValue* args, int* sprite, int* frame) {
  *frame = Arg_GetInt32(args, 1);
  // Only a negative frame looks at the instance; 0 and above are used as given.
  if (*frame < 0) *frame = Graphics_InstanceFrame(self);
  *sprite = Arg_GetInt32(args, 0);
  // Both outputs are filled even when the sprite is refused, so callers must go by the returned
  // value and not by what the outputs hold.
  return Sprite_CheckDrawable(*sprite);
}

// Vector and skeleton sprites cannot be drawn in parts.
bool BitmapOnly(int sprite, const char* name) {
  // Without a spriteKind hook each sprite is taken for a bitmap, so drawing in parts is allowed.
  const int kind = g_DrawAssets.spriteKind ? g_DrawAssets.spriteKind(sprite) : SPRITE_DRAW_KIND_BITMAP;
  if (kind == SPRITE_DRAW_KIND_BITMAP) return true;
  // The wording has two cases: any kind that is neither bitmap nor vector gets the skeleton text.
  const std::string message =
      std::string(name) + (kind == SPRITE_DRAW_KIND_VECTOR ? ": not supported for vector sprites"
                                                           : ": not supported for skeleton based sprites");
  RunError_Report(message.c_str(), false);
  return false;
}

void F_DrawSelfBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Adapts the common builtin signature to F_DrawSelf, which needs only the instance.
  F_DrawSelf(self);
}
void F_DrawSpriteBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  // SpriteArgs must come first, because it gives sprite and frame their values. The hook is tested
  // last, so the sprite check runs even when no hook is set, and a null hook makes the call draw
  // nothing.
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDrawSimple)
    g_DrawAssets.spriteDrawSimple(sprite, frame, F(args, 2), F(args, 3));
}
void F_DrawSpriteExtBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDraw)
    g_DrawAssets.spriteDraw(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), U(args, 7),
                            F(args, 8));
}
void F_DrawSpritePos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int sprite = Arg_GetInt32(args, 0);
  // Works without SpriteArgs, as the frame is read further down and passed on as given. The order
  // of the tests matters: BitmapOnly asks for the kind of a sprite that has already passed the
  // drawable check.
  if (!Sprite_CheckDrawable(sprite) || !BitmapOnly(sprite, "draw_sprite_pos") || !g_DrawAssets.spriteDrawPos) return;
  // Arguments 2 to 9 are copied in script order, so corners[k] is argument k + 2.
  const float corners[8] = {F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                            F(args, 6), F(args, 7), F(args, 8), F(args, 9)};
  // The colour is fixed at 0xFFFFFF, full in all three channels, since this builtin takes no
  // colour; argument 10 follows it as the last value.
  g_DrawAssets.spriteDrawPos(sprite, Arg_GetInt32(args, 1), corners, 0xFFFFFF, F(args, 10));
}
void F_DrawSpriteStretched(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  // Shares its hook with the ext form. Here the colour is fixed and the last value is the current
  // draw alpha, where the ext form takes arguments 6 and 7.
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDrawStretched)
    g_DrawAssets.spriteDrawStretched(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), 0xFFFFFF,
                                     Graphics_DrawAlpha());
}
void F_DrawSpriteStretchedExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDrawStretched)
    g_DrawAssets.spriteDrawStretched(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                                     F(args, 7));
}
void F_DrawSpritePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  // The name is passed on so that a refusal tells the script which builtin it came from. The
  // literal 1, 1 stand where draw_sprite_part_ext passes arguments 8 and 9.
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_part") && g_DrawAssets.spriteDrawPart)
    g_DrawAssets.spriteDrawPart(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                                1, 1, 0xFFFFFF, Graphics_DrawAlpha());
}
void F_DrawSpritePartExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  // BitmapOnly may rely on sprite being set, because && runs SpriteArgs before it.
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_part_ext") &&
      g_DrawAssets.spriteDrawPart)
    g_DrawAssets.spriteDrawPart(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                                F(args, 8), F(args, 9), U(args, 10), F(args, 11));
}
void F_DrawSpriteGeneral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  // The colours come as four separate values in arguments 11 to 14, with argument 15 last. The
  // same bitmap rule holds as for the part builtins.
  if (SpriteArgs(self, args, &sprite, &frame) && BitmapOnly(sprite, "draw_sprite_general") &&
      g_DrawAssets.spriteDrawGeneral)
    g_DrawAssets.spriteDrawGeneral(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                   F(args, 7), F(args, 8), F(args, 9), F(args, 10), U(args, 11), U(args, 12),
                                   U(args, 13), U(args, 14), F(args, 15));
}
void F_DrawSpriteTiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  float w, h;
  // The size is fetched before the sprite is checked and is used only if the draw goes ahead,
  // where it follows the 0, 0 pair in the call.
  Graphics_RoomArea(&w, &h);
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDrawTiled)
    g_DrawAssets.spriteDrawTiled(sprite, frame, F(args, 2), F(args, 3), 1, 1, true, true, 0, 0, w, h, 0xFFFFFF,
                                 Graphics_DrawAlpha());
}
void F_DrawSpriteTiledExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int sprite, frame;
  float w, h;
  Graphics_RoomArea(&w, &h);
  // Differs from F_DrawSpriteTiled only in four values: arguments 4 and 5 replace the literal 1,
  // 1, and arguments 6 and 7 replace the fixed colour and the current draw alpha.
  if (SpriteArgs(self, args, &sprite, &frame) && g_DrawAssets.spriteDrawTiled)
    g_DrawAssets.spriteDrawTiled(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), true, true, 0, 0, w, h,
                                 U(args, 6), F(args, 7));
}

}  // namespace

// Each count is the highest argument index its body reads plus one: draw_sprite_general reads up
// to argument 15 and has 16, and draw_sprite_pos reads up to 10 and has 11. Keep the two in step
// when a body changes.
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
}
