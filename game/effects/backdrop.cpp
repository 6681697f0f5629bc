// The space behind the galaxy: scaling background layers, each tiling one large sprite across the
// view, fixed in the world (their tiling is anchored to their own position, so they scroll one to
// one with it). As the camera zooms a layer keeps its density on the screen by making a copy of
// itself at half or double scale and cross-fading into it; a layer faded to nothing with one
// partner left removes itself. Also the plain nebula features, the regions' debug read-out and
// the look-up of the nearest blob's tint.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace backdrop_local {

// A partner copy of the running layer at its position, at `factor` times its scale, linked back to
// it through `back` (the copy's slot that names this layer).
Value MakePartner(double factor, InstanceSlot back) {
  Value copy = CopyScalingBackgroundLayer(SelfId());
  On(copy, bv::x) = Self(bv::x);
  On(copy, bv::y) = Self(bv::y);
  On(copy, back) = SelfId();
  Value scale = Self(iv::Scale) * factor;
  for (With w(copy); w.Next();) SetScale(scale);
  return copy;
}

}  // namespace backdrop_local

GAME_SCRIPT(SetUpBackgroundLayers) {
  CreateScalingBackgroundLayer(sDustLayerSolid, 0.001, 1000, 1, 1, 0.6);
  CreateScalingBackgroundLayer(sStarLayer4, 0, 1, 0, 1, 0.3);
  return {};
}

// Arguments: sprite, zoom-out limit, zoom-in limit, coloured, alpha factor, motion factor. A new
// layer at the galaxy centre whose tile is as wide as the view.
GAME_SCRIPT(CreateScalingBackgroundLayer) {
  Value layer = instance_create(Global(gv::CenterX), Global(gv::CenterY), oScalingBackgroundLayer);
  On(layer, bv::sprite_index) = Arg(0);
  On(layer, iv::ZoomOutLimit) = Arg(1);
  On(layer, iv::ZoomInLimit) = Arg(2);
  On(layer, iv::Coloured) = Arg(3);
  On(layer, iv::AlphaMax) = Arg(4);
  On(layer, iv::MotionFactor) = Arg(5);
  for (With w(layer); w.Next();) {
    Self(iv::SpriteWidth) = sprite_get_width(Self(bv::sprite_index));
    Self(iv::SpriteHeight) = sprite_get_height(Self(bv::sprite_index));
    SetScale(Self(bv::view_wview)[0] / Self(iv::SpriteWidth));
  }
  return layer;
}

// The caller places and scales the copy.
GAME_SCRIPT(CopyScalingBackgroundLayer) {
  Value copy = oNoone;
  for (With w(Arg(0)); w.Next();)
    copy = CreateScalingBackgroundLayer(Self(bv::sprite_index), Self(iv::ZoomOutLimit), Self(iv::ZoomInLimit),
                                        Self(iv::Coloured), Self(iv::AlphaMax), Self(iv::MotionFactor));
  return copy;
}

// Retired: the space colour no longer changes, and nothing calls these.
GAME_SCRIPT(ChangeSpaceColour) { return {}; }
GAME_SCRIPT(RandomiseCloud) {
  Crash("RandomiseCloud is unused");
  return {};
}
GAME_SCRIPT(SetSpaceChangeRate) {
  Crash("SetSpaceChangeRate is unused");
  return {};
}

GAME_EVENT(oScalingBackgroundLayer, Create, 0) {
  event_inherited();
  Self(iv::Additive) = 1;
  Self(iv::xFlip) = choose(1, -1);
  Self(iv::yFlip) = choose(1, -1);
  Self(iv::ZoomOutSuccessor) = oNoone;
  Self(iv::ZoomInSuccessor) = oNoone;
  Self(bv::depth) = Global(gv::DustLayerDepth);
  return {};
}

GAME_EVENT(oScalingBackgroundLayer, Step, 0) {
  using namespace backdrop_local;
  Self(bv::visible) = true;
  Self(iv::AlphaMax) = 1;
  Self(iv::Width) = Self(iv::Scale) * Self(iv::SpriteWidth);
  Self(iv::Height) = Self(iv::Scale) * Self(iv::SpriteHeight);
  Value coverage = max(Self(bv::view_wview)[0] / Self(iv::Width), Self(bv::view_hview)[0] / Self(iv::Height));
  Value zoom = On(oCamera, iv::CurrentZoom);
  if (coverage < 1) {
    // One tile is larger than the view both ways: fade into a half-scale copy.
    Self(iv::ZoomAlpha) = FractionalProgress(coverage, 0.5, 1, true);
    if (Self(iv::ZoomAlpha) < 1 && !Exists(Self(iv::ZoomInSuccessor)) && zoom < Self(iv::ZoomInLimit))
      Self(iv::ZoomInSuccessor) = MakePartner(0.5, iv::ZoomOutSuccessor);
  } else {
    Self(iv::ZoomAlpha) = FractionalProgress(coverage, 2, 1, true);
    if (Self(iv::ZoomAlpha) < 1 && !Exists(Self(iv::ZoomOutSuccessor)))
      Self(iv::ZoomOutSuccessor) = MakePartner(2, iv::ZoomInSuccessor);
  }
  if (zoom < Self(iv::ZoomOutLimit))
    Self(iv::ZoomAlpha) = Self(iv::ZoomAlpha) * FractionalProgress(zoom, 0, Self(iv::ZoomOutLimit), true);
  if (Self(iv::ZoomAlpha) <= 0) {
    const bool in = static_cast<bool>(Exists(Self(iv::ZoomInSuccessor)));
    const bool out = static_cast<bool>(Exists(Self(iv::ZoomOutSuccessor)));
    if (in && out) {
      Self(bv::visible) = false;
    } else if (in || out) {
      DestroyInstance();
      return {};
    } else {
      Self(bv::visible) = false;
    }
  } else if (Self(iv::Coloured)) {
    Self(bv::image_blend) = On(oCamera, iv::VapourColour);
  }
  Self(bv::image_alpha) = Self(iv::ZoomAlpha) * Self(iv::AlphaMax);
  return {};
}

// Empty, so that a layer never moves by itself: it replaces the inherited position update.
GAME_EVENT(oScalingBackgroundLayer, Step, 2) { return {}; }

GAME_EVENT(oScalingBackgroundLayer, Draw, 0) {
  if (!(Global(gv::BackgroundLayers) > 0.5)) return {};
  Value half = point_distance(0, 0, Self(bv::view_wview)[0], Self(bv::view_hview)[0]) / 2;
  Value left = On(oCamera, bv::x) - half, top = On(oCamera, bv::y) - half;
  Self(iv::WidthToCover) = half * 2;
  Self(iv::HeightToCover) = half * 2;
  Self(iv::Width) = Self(iv::Scale) * Self(iv::SpriteWidth);
  Self(iv::Height) = Self(iv::Scale) * Self(iv::SpriteHeight);
  Value width = Self(iv::Width), height = Self(iv::Height);
  // Whole tiles only, so the tiling stays anchored to where the layer was.
  while (Self(bv::x) > left) Self(bv::x) -= width;
  while (Self(bv::x) < left - width) Self(bv::x) += width;
  while (Self(bv::y) > top) Self(bv::y) -= height;
  while (Self(bv::y) < top - height) Self(bv::y) += height;
  if (Self(iv::Additive)) draw_set_blend_mode(bm_add);
  Value xEnd = Self(bv::view_xview)[0] + Self(iv::WidthToCover);
  Value yEnd = Self(bv::view_yview)[0] + Self(iv::HeightToCover);
  Value xShift = Self(iv::xFlip) == -1 ? width : Value(0);
  Value yShift = Self(iv::yFlip) == -1 ? height : Value(0);
  Value xs = Self(bv::image_xscale) * Self(iv::xFlip), ys = Self(bv::image_yscale) * Self(iv::yFlip);
  for (Value tx = Self(bv::x); tx < xEnd; tx += width)
    for (Value ty = Self(bv::y); ty < yEnd; ty += height)
      draw_sprite_ext(Self(bv::sprite_index), Self(bv::image_index), tx + xShift, ty + yShift, xs, ys,
                      Self(bv::image_angle), Self(bv::image_blend), Self(bv::image_alpha));
  if (Self(iv::Additive)) draw_set_blend_mode(bm_normal);
  return {};
}

GAME_EVENT(oNebulaFeature, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::NebulaFeatureDepth);
  Self(bv::sprite_index) = NebulaBlobSprite();
  return {};
}

GAME_EVENT(oNebulaFeature, Draw, 0) {
  draw_set_blend_mode(bm_add);
  DrawSpriteNormally();
  draw_set_blend_mode(bm_normal);
  return {};
}

// A region draws nothing in the world.
GAME_EVENT(oRegion, Draw, 0) { return {}; }

// In debug mode the region nearest the mouse prints its two colours.
GAME_EVENT(oRegion, Draw, 64) {
  if (!(Global(gv::Debug) > 0.5)) return {};
  if (NearestInstance(Self(bv::mouse_x), Self(bv::mouse_y), oRegion, oNoone) != SelfId()) return {};
  draw_set_colour(0xFFFFFF);
  draw_set_alpha(1);
  draw_set_font(fHelpText);
  draw_set_halign(2);
  Value at = Self(bv::view_wport)[0] - 300;
  draw_text(at, 20, "Hue: " + string(Self(iv::Hue)) + " Sat: " + string(Self(iv::Saturation)));
  draw_text(at, 40, "Hue: " + string(Self(iv::Hue2)) + " Sat: " + string(Self(iv::Saturation2)));
  return {};
}

// The tint of the blob nearest (x, y), white when there is none.
GAME_SCRIPT(NearestBlobColour) {
  Value blob = NearestInstance(Arg(0), Arg(1), oBlob, oNoone);
  if (Exists(blob)) return On(blob, bv::image_blend);
  return 16777215;
}

}  // namespace game
