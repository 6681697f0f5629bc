// Background drawing builtins: the background is checked, then the background layer draws.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/draw_assets.h"
#include "core/run_error.h"

namespace {

// The background of argument 0, or false after reporting that it does not exist.
bool Background(ScriptValue* args, int* index) {
  *index = Arg_GetInt32(args, 0);
  // An unset hook counts as a missing background, so the error is reported instead of a null call
  // being made. The index has already been written at this point, so the caller's variable is set
  // on both outcomes.
  if (g_DrawAssets.backgroundExists && g_DrawAssets.backgroundExists(*index)) return true;
  RunError_Report("Trying to draw non-existing background.", false);
  return false;
}

void F_DrawBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  // The existence check comes first, so a bad index is reported even when no draw hook is set.
  // With a valid index and no hook, the call draws nothing and says nothing. The other draw
  // builtins keep this order.
  if (Background(args, &b) && g_DrawAssets.backgroundDraw) g_DrawAssets.backgroundDraw(b, F(args, 1), F(args, 2));
}
void F_DrawBackgroundExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  // Everything after the index comes from the script here, so neither Graphics_DrawAlpha nor a
  // fixed colour value is involved.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawExt)
    g_DrawAssets.backgroundDrawExt(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                                   F(args, 7));
}
void F_DrawBackgroundStretched(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  // Shares its hook with the ext form. 0xFFFFFF and the current draw alpha fill the two places
  // that the ext form takes from arguments 5 and 6.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawStretched)
    g_DrawAssets.backgroundDrawStretched(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), 0xFFFFFF,
                                         Graphics_DrawAlpha());
}
void F_DrawBackgroundStretchedExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && g_DrawAssets.backgroundDrawStretched)
    g_DrawAssets.backgroundDrawStretched(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
void F_DrawBackgroundPart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  // The two 1s stand where the ext form passes arguments 7 and 8, and the last two values where it
  // passes 9 and 10. A change to the hook's parameters must be made in both bodies.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawPart)
    g_DrawAssets.backgroundDrawPart(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1,
                                    0xFFFFFF, Graphics_DrawAlpha());
}
void F_DrawBackgroundPartExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  if (Background(args, &b) && g_DrawAssets.backgroundDrawPart)
    g_DrawAssets.backgroundDrawPart(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                    F(args, 7), F(args, 8), U(args, 9), F(args, 10));
}
void F_DrawBackgroundGeneral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  // Arguments 10 to 13 are four separate unsigned values, while the ext forms take just one;
  // argument 14 closes the list.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawGeneral)
    g_DrawAssets.backgroundDrawGeneral(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                       F(args, 7), F(args, 8), F(args, 9), U(args, 10), U(args, 11), U(args, 12),
                                       U(args, 13), F(args, 14));
}
void F_DrawBackgroundTiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  float w, h;
  // Fetched on every call, ahead of the check, because the tiled hook needs the room's size as
  // well as a position.
  Graphics_RoomArea(&w, &h);
  // The area handed over starts at 0, 0 and spans w by h, and both tiling switches are on. The 1,
  // 1 pair stands where the ext form passes arguments 3 and 4.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawTiled)
    g_DrawAssets.backgroundDrawTiled(b, F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, w, h, 0xFFFFFF,
                                     Graphics_DrawAlpha());
}
void F_DrawBackgroundTiledExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int b;
  float w, h;
  Graphics_RoomArea(&w, &h);
  // Position, the pair after it and the last two values come from the script; the area and both
  // switches stay as in the plain form.
  if (Background(args, &b) && g_DrawAssets.backgroundDrawTiled)
    g_DrawAssets.backgroundDrawTiled(b, F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, w, h,
                                     U(args, 5), F(args, 6));
}

}  // namespace

// The bodies do not look at argc, so each count has to be the highest argument index read plus
// one: draw_background_general reads up to index 14 and registers 15. The flag is false for the
// plain forms and true for the ext and general ones.
void RegisterBackgroundDrawBuiltins() {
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
