/*
 * Passes drawing calls from compiled game code to the hooks in g_DrawAssets. Sprite calls go
 * through Sprite_CheckDrawable, which reports an unknown sprite, and then return quietly if the
 * drawing hook is null; the frame is worked out only after both checks. The text setters go
 * straight to their hook.
 */
#include "graphics/draw_forwarders.h"

#include <cmath>

#include "graphics/draw_assets.h"
#include "core/run_error.h"

namespace {
int TruncatedFrame(CInstance* instance, int subimage) {
  if (subimage >= 0) return subimage;
  InstanceDrawFields f;
  // An index of 2.9 gives frame 2. Without an instance, without the hook, or when the hook returns
  // false, the frame is 0.
  if (instance && g_DrawAssets.instanceFields && g_DrawAssets.instanceFields(instance, &f))
    return static_cast<int>(f.imageIndex);
  return 0;
}
}  // namespace

bool Sprite_CheckDrawable(int sprite) {
  // A null hook counts as an unknown sprite, so the error is reported in that case too.
  if (g_DrawAssets.spriteExists && g_DrawAssets.spriteExists(sprite)) return true;
  RunError_Report("Trying to draw non-existing sprite.", false);
  return false;
}

void F_DrawSelf(CInstance* instance) {
  InstanceDrawFields f;
  if (!instance || !g_DrawAssets.instanceFields || !g_DrawAssets.instanceFields(instance, &f)) return;
  if (!Sprite_CheckDrawable(f.sprite) || !g_DrawAssets.spriteDraw) return;
  // Set only around this one draw and cleared below; otherwise later draws would still appear to
  // belong to this instance.
  if (g_DrawAssets.setInstanceBeingDrawn) g_DrawAssets.setInstanceBeingDrawn(instance);
  g_DrawAssets.spriteDraw(f.sprite, static_cast<int>(std::floor(f.imageIndex)), f.x, f.y, f.xscale, f.yscale, f.angle,
                          f.blend, f.alpha);
  if (g_DrawAssets.setInstanceBeingDrawn) g_DrawAssets.setInstanceBeingDrawn(nullptr);
}

void F_DrawSprite(CInstance* instance, int sprite, int subimage, float x, float y) {
  if (!Sprite_CheckDrawable(sprite) || !g_DrawAssets.spriteDrawSimple) return;
  g_DrawAssets.spriteDrawSimple(sprite, TruncatedFrame(instance, subimage), x, y);
}

void F_DrawSpriteExt(CInstance* instance, int sprite, int subimage, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
  if (!Sprite_CheckDrawable(sprite) || !g_DrawAssets.spriteDraw) return;
  g_DrawAssets.spriteDraw(sprite, TruncatedFrame(instance, subimage), x, y, xscale, yscale, angle, colour, alpha);
}

void F_DrawSetFont(int font) {
  if (g_DrawAssets.setFont) g_DrawAssets.setFont(font);
}
void F_DrawSetHalign(int align) {
  if (g_DrawAssets.setHAlign) g_DrawAssets.setHAlign(align);
}
void F_DrawSetValign(int align) {
  if (g_DrawAssets.setVAlign) g_DrawAssets.setVAlign(align);
}
