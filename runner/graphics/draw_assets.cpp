/*
 * Fills the g_DrawAssets hook table at start-up with a reader that copies an instance's drawing
 * fields.
 */
#include "graphics/draw_assets.h"

#include "object/instance.h"

namespace {
bool InstanceFields(CInstance* instance, InstanceDrawFields* out) {
  // On null, `out` is left untouched, so its contents count only after a true result.
  if (!instance) return false;
  out->sprite = instance->sprite_index;
  out->imageIndex = instance->image_index;
  out->x = instance->x;
  out->y = instance->y;
  out->xscale = instance->image_xscale;
  out->yscale = instance->image_yscale;
  out->angle = instance->image_angle;
  out->blend = instance->image_blend;
  out->alpha = instance->image_alpha;
  return true;
}

DrawAssetHooks MakeDefaults() {
  DrawAssetHooks hooks;
  hooks.instanceFields = InstanceFields;
  return hooks;
}
}  // namespace

DrawAssetHooks g_DrawAssets = MakeDefaults();
