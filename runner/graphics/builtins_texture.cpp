// Texture builtins: page entries of sprites, backgrounds and fonts as handles, their
// texture coordinates, slot queries, filtering and repeat.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/device_texture.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_state.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_quads.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_slots.h"
#include "core/run_error.h"

namespace {

// Eight values for an entry on its page; the whole texture for none.
void EntryUVs(ScriptValue* result, const TexturePageEntry* e, int count) {
  // These defaults describe the whole texture: corners 0, 0 and 1, 1, no trimmed margin, and an
  // image that fills its box. They stand when there is no entry or when the size of its page can't
  // be had.
  double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  int w = 0, h = 0;
  if (e && GR_Texture_GetTexelSize(e->texture, &w, &h)) {
    const double tw = w, th = h;
    // Page pixels become fractions of the page. On a 256 by 512 page, an entry at 64, 128
    // measuring 32 by 64 gives 0.25, 0.25 for the left and top, and 96/256 = 0.375 and 192/512 =
    // 0.375 for the right and bottom.
    v[0] = e->sourceX / tw;
    v[1] = e->sourceY / th;
    // The right and bottom edges are those of what lies on the page, and the share of the box
    // that the trimmed image covers is in the box's own pixels: an entry scaled onto its page
    // has a source smaller than its target.
    v[2] = (e->sourceX + e->sourceWidth) / tw;
    v[3] = (e->sourceY + e->sourceHeight) / th;
    // These two stay in pixels, unlike the other six values: they are the offset of the trimmed
    // image inside its box.
    v[4] = e->targetX;
    v[5] = e->targetY;
    // An image 48 wide in a box 64 wide gives 0.75; the cast keeps the division from being done in
    // integers. A box of zero size counts as fully covered, which avoids dividing by zero.
    v[6] = e->boundWidth != 0 ? static_cast<double>(e->targetWidth) / e->boundWidth : 1;
    v[7] = e->boundHeight != 0 ? static_cast<double>(e->targetHeight) / e->boundHeight : 1;
  }
  // A count of 4 hands out only the corners, 8 adds the trim values. It must not exceed 8, the
  // size of the array.
  ScriptValue_SetRealArray(result, count, v);
}

// The sprite's frame entry, or false after reporting (vector and skeleton sprites, unknown).
bool SpriteEntry(CInstance* self, ScriptValue* args, const char* vectorMessage, const char* skeletonMessage,
                 TexturePageEntry** entry) {
  // Reads the sprite from argument 0 and the frame from argument 1, so a builtin using this must
  // keep that order.
  const int sprite = Arg_GetInt32(args, 0);
  int frame = Arg_GetInt32(args, 1);
  const DrawAssetHooks& a = g_DrawAssets;
  // A missing hook counts as a missing sprite, so with no sprite layer attached every index is
  // reported.
  if (!a.spriteExists || !a.spriteExists(sprite)) {
    RunError_Report("Trying to get texture from non-existing sprite.", false);
    return false;
  }
  // Without a hook for the kind, every sprite is taken for a bitmap and goes on to the entry
  // lookup.
  const int kind = a.spriteKind ? a.spriteKind(sprite) : SPRITE_DRAW_KIND_BITMAP;
  // Vector sprites are refused for all callers. Skeleton sprites are refused only when the caller
  // supplies a message for them; a null message lets them through.
  if (kind == SPRITE_DRAW_KIND_VECTOR || (kind == SPRITE_DRAW_KIND_SKELETON && skeletonMessage)) {
    RunError_Report(kind == SPRITE_DRAW_KIND_VECTOR ? vectorMessage : skeletonMessage, false);
    return false;
  }
  // A negative frame stands for the one the calling instance currently shows, so -1 follows its
  // animation.
  if (frame < 0) frame = Graphics_InstanceFrame(self);
  *entry = a.spriteEntry ? a.spriteEntry(sprite, frame) : nullptr;
  // True means only that the sprite was acceptable: the entry can still be null, and callers pass
  // it on in that state.
  return true;
}

void F_SpriteGetUVs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TexturePageEntry* e = nullptr;
  // The null message lets skeleton sprites have coordinates, though sprite_get_texture refuses
  // them. If the entry is null, EntryUVs answers with the whole texture.
  if (SpriteEntry(self, args, "sprite_get_uvs: not supported for vector sprites", nullptr, &e)) EntryUVs(result, e, 8);
}
void F_BackgroundGetUVs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Arg_GetInt32(args, 0);
  if (!g_DrawAssets.backgroundExists || !g_DrawAssets.backgroundExists(index)) {
    RunError_Report("Trying to get texture from non-existing background.", false);
    return;
  }
  // Backgrounds and fonts ask for the four corners alone, so scripts find no trim values in these
  // arrays, in contrast to the eight of a sprite.
  EntryUVs(result, g_DrawAssets.backgroundEntry ? g_DrawAssets.backgroundEntry(index) : nullptr, 4);
}
void F_FontGetUVs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Arg_GetInt32(args, 0);
  if (!g_DrawAssets.fontExists || !g_DrawAssets.fontExists(index)) {
    RunError_Report("trying to get texture from non-existing font", false);
    return;
  }
  EntryUVs(result, g_DrawAssets.fontEntry ? g_DrawAssets.fontEntry(index) : nullptr, 4);
}
void F_SpriteGetTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  TexturePageEntry* e = nullptr;
  if (!SpriteEntry(self, args, "sprite_get_texture: not supported for vector sprites",
                   "sprite_get_texture: not supported for skeleton based sprites", &e)) {
    // SpriteEntry returns false both for an unknown sprite and for an unsupported kind, so
    // existence is asked again to tell them apart. A sprite that exists but has no usable texture
    // gives -1; for an unknown one the result is not written.
    if (g_DrawAssets.spriteExists && g_DrawAssets.spriteExists(Arg_GetInt32(args, 0))) ScriptValue_SetReal(result, -1);
    return;
  }
  // The handle names the page entry and not the texture slot, so texture_get_uvs can later find
  // where the image lies on its page.
  ScriptValue_SetHandle(result, TexturePageEntry_Handle(e));
}
void F_BackgroundGetTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Arg_GetInt32(args, 0);
  if (!g_DrawAssets.backgroundExists || !g_DrawAssets.backgroundExists(index)) {
    RunError_Report("Trying to get texture from non-existing background.", false);
    return;
  }
  ScriptValue_SetHandle(
      result, TexturePageEntry_Handle(g_DrawAssets.backgroundEntry ? g_DrawAssets.backgroundEntry(index) : nullptr));
}
void F_FontGetTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Arg_GetInt32(args, 0);
  if (!g_DrawAssets.fontExists || !g_DrawAssets.fontExists(index)) {
    RunError_Report("trying to get texture from non-existing font", false);
    return;
  }
  ScriptValue_SetHandle(result,
                        TexturePageEntry_Handle(g_DrawAssets.fontEntry ? g_DrawAssets.fontEntry(index) : nullptr));
}
void F_TextureGetUVs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Read so that both a plain number and a pointer-kind value are accepted, since the texture
  // getters return handles of the pointer kind.
  const int64_t value = Arg_GetNumberOrPointer(args, 0);
  // Slot indexes have no page placement; entry handles lie above every slot index, the last of
  // which is one below the count.
  const TexturePageEntry* e = value >= GR_Texture_Count() ? TexturePageEntry_FromHandle(value) : nullptr;
  // A slot index arrives here with a null entry and so yields 0, 0, 1, 1, 0, 0, 1, 1; this is what
  // the texture of a surface gives.
  EntryUVs(result, e, 8);
}
void F_TextureExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_Texture_Exists(Arg_GetInt32(args, 0)));
}
void F_TextureGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, GR_Texture_GetWidthFraction(Arg_GetInt32(args, 0)));
}
void F_TextureGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, GR_Texture_GetHeightFraction(Arg_GetInt32(args, 0)));
}
void F_TexturePreload(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Texture_Preload(Arg_GetInt32(args, 0));
}
void F_TextureSetPriority(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Texture_SetPriority(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_TextureGlobalScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t scale = Arg_GetInt32(args, 0);
  // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 8 & 7 is 0,
  // while 6 & 5 is 4 and is refused. The sign test is needed as well, because 0 would pass the bit
  // test.
  if (scale <= 0 || (scale & (scale - 1)) != 0) {
    RunError_Fatal("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    // Leaves before the assignment, so a refused scale does not replace the one in force.
    return;
  }
  g_TextureScale = scale;
}
void F_TextureSetInterpolation(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetInterpolation(Arg_GetBool(args, 0));
}
void F_TextureSetInterpolationExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The stage comes first and the switch second; the form without a stage passes only the switch.
  // The repeat pair below follows the same pattern.
  GR_SetInterpolationStage(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
void F_TextureSetBlending(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetTextureBlending(Arg_GetBool(args, 0));
}
void F_TextureSetRepeat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetRepeat(Arg_GetBool(args, 0));
}
void F_TextureSetRepeatExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetRepeatStage(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

}  // namespace

// Makes the handlers reachable by name from scripts. The names and counts are what scripts depend
// on, while the handlers behind them can be renamed freely.
void RegisterTextureBuiltins() {
  BuiltinTable_Add("sprite_get_uvs", F_SpriteGetUVs, 2, true);
  BuiltinTable_Add("background_get_uvs", F_BackgroundGetUVs, 2, true);
  BuiltinTable_Add("font_get_uvs", F_FontGetUVs, 2, true);
  BuiltinTable_Add("sprite_get_texture", F_SpriteGetTexture, 2, true);
  BuiltinTable_Add("background_get_texture", F_BackgroundGetTexture, 1, true);
  BuiltinTable_Add("font_get_texture", F_FontGetTexture, 1, true);
  BuiltinTable_Add("texture_exists", F_TextureExists, 1, true);
  BuiltinTable_Add("texture_get_width", F_TextureGetWidth, 1, true);
  BuiltinTable_Add("texture_get_height", F_TextureGetHeight, 1, true);
  BuiltinTable_Add("texture_preload", F_TexturePreload, 1, true);
  BuiltinTable_Add("texture_set_priority", F_TextureSetPriority, 2, true);
  BuiltinTable_Add("texture_global_scale", F_TextureGlobalScale, 1, true);
  BuiltinTable_Add("texture_set_interpolation", F_TextureSetInterpolation, 1, true);
  BuiltinTable_Add("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, true);
  BuiltinTable_Add("texture_set_blending", F_TextureSetBlending, 1, true);
  BuiltinTable_Add("texture_set_repeat", F_TextureSetRepeat, 1, true);
  BuiltinTable_Add("texture_set_repeat_ext", F_TextureSetRepeatExt, 2, true);
  BuiltinTable_Add("texture_get_uvs", F_TextureGetUVs, 1, true);
}
