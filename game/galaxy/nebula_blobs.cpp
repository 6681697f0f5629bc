// The galaxy's nebula blobs: large additive sprites the generator scatters over the faction
// regions and tints. A blob picks its sprite and a random turn when made (the generator or the
// galaxy file sets the rest after), and shows itself only while it is anywhere near the screen.
#include "game/galaxy/galaxy.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oBlob, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::VapourCloudDepth);
  Self(bv::sprite_index) = NebulaBlobSprite();
  Self(iv::InitialAlpha) = 1;
  Self(iv::Alpha) = Value(Self(iv::InitialAlpha));
  Self(iv::InitialImageAngle) = random(360);
  Self(iv::MyImageAngle) = Value(Self(iv::InitialImageAngle));
  Self(bv::image_angle) = Value(Self(iv::MyImageAngle));
  Self(iv::Feature) = 0;
  Self(iv::ZoomAlpha) = 1;
  Self(iv::Lightness) = -1;
  return {};
}

GAME_EVENT(oBlob, Step, 0) {
  Self(bv::visible) = false;
  Self(bv::image_alpha) = 0;
  if (IsAnywhereNearScreenWithRadius(SelfId())) Self(bv::image_alpha) = Self(iv::Alpha) * Self(iv::ZoomAlpha);
  if (Self(bv::image_alpha) > 0) Self(bv::visible) = true;
  return {};
}

GAME_EVENT(oBlob, Draw, 0) {
  if (!(Global(gv::Nebulae) > 0.5)) return {};
  if (Global(gv::Debug) > 0.5) {
    draw_set_alpha(0.1);
    draw_circle(Self(bv::x), Self(bv::y), Self(bv::sprite_width) / 2, true);
    draw_circle(Self(bv::x), Self(bv::y), Self(bv::sprite_width) / 4, true);
    draw_set_alpha(1);
  }
  draw_set_blend_mode(1);
  DrawSpriteNormally();
  draw_set_blend_mode(0);
  return {};
}

}  // namespace game
