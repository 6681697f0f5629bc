// The pod on screen: its thrust flame and body (or its icon when zoomed far out), its see-through
// interior while the pilot sits in it, and the piloting overlays: the ring round the ship whose
// speed the pod is braking to match, the Derud's retrieval field and the dotted thrust bar towards
// the cursor. With the debug switch on it outlines the match range and, docked, its footprint in
// the ship's grid. Drawing changes nothing the step reads.
// The thrust dots take the colour the cursor chose.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"

namespace game {

namespace pod_drawing_local {

// The flame fades out as the thrust turns this far from the pod's facing.
constexpr double kFlameAlignedWithin = 30;
constexpr double kFlameLengthPerThrust = 1.0 / 250, kFlameHeight = 2;
constexpr double kFlameFramesPerSecond = 30;
constexpr double kIconZoom = 0.045;

// The match ring is 50 screen pixels round, but never smaller than a little more than the
// target's own size, nor wider than a thousand distance units of 128 pixels.
constexpr double kRingScreenRadius = 50, kRingOverTargetRadius = 1.2, kRingMostRadius = 1000 * 128.0;
constexpr double kRingSpriteMargin = 12, kRingAlpha = 0.4;
constexpr double kFieldReachAlpha = 0.1, kFieldReachAlphaWhileRunning = 0.05, kFieldAlpha = 0.1;
constexpr int kDerud = 3;

// Thrust dots: 20 screen pixels apart, at least one world pixel, growing and brightening towards
// the far end of a full bar.
constexpr double kDotScreenSpacing = 20, kDotLeastSpacing = 1;
constexpr double kDotFirstAlpha = 0.1, kDotLastAlpha = 0.4, kDotFirstScale = 0.5, kDotLastScale = 1;

constexpr int kRed = 255;

bool IsSet(const Value& v) { return static_cast<bool>(v); }
bool AboveZeroAsInteger(const Value& v) { return v.Int() > 0; }

void MatchRing() {
  Value target = Self(iv::MatchTarget);
  Value baseRadius = sprite_get_width(sRangeRing) / 2 - kRingSpriteMargin;
  if (!IsSet(Exists(target))) return;
  Value zoom = On(oCamera, iv::CurrentZoom);
  Value ringRadius = clamp(kRingScreenRadius / zoom, kRingOverTargetRadius * On(target, iv::Radius), kRingMostRadius);
  Value ringScale = ringRadius / baseRadius;
  Value tx = On(target, bv::x), ty = On(target, bv::y);
  Value distance = point_distance(tx, ty, Self(bv::x), Self(bv::y));
  if (!AboveZeroAsInteger(Self(iv::Braking)) || !(distance > ringRadius)) return;
  Value dx = (Self(bv::x) - tx) / distance, dy = (Self(bv::y) - ty) / distance;
  draw_sprite_ext(sRangeRing, 0, tx, ty, ringScale, ringScale, -Self(bv::view_angle)[0], c_white, kRingAlpha);
  draw_sprite_ext(sGunAim, 0, tx + dx * ringRadius, ty + dy * ringRadius, (distance - ringRadius) / sprite_get_width(sGunAim),
                  2 * ringScale, point_direction(0, 0, dx, dy), c_white, kRingAlpha);
}

void RetrievalField() {
  if (Self(iv::SpecialPodType) != kDerud) return;
  Value discScale = Self(iv::AngelPickupRange) / (sprite_get_width(sHeatCircle) / 2);
  Value fraction = Self(iv::AngelPickupTimeRemaining) / Self(iv::AngelPickupTime);
  Value upright = -Self(bv::view_angle)[0];
  if (fraction == 0) {
    draw_sprite_ext(sHeatCircle, 0, Self(bv::x), Self(bv::y), discScale, discScale, upright, c_white, kFieldReachAlpha);
    return;
  }
  draw_sprite_ext(sHeatCircle, 0, Self(bv::x), Self(bv::y), discScale, discScale, upright, c_white,
                  kFieldReachAlphaWhileRunning);
  Value fieldScale = discScale * fraction;
  draw_sprite_ext(sHeatCircle, 0, Self(bv::x), Self(bv::y), fieldScale, fieldScale, upright, c_white, kFieldAlpha);
}

void ThrustBar(bool hudShown) {
  if (!(Self(iv::Thrust) > 0) || !hudShown || Self(iv::Autopilot) != 0 || !(Self(iv::MaxThrustBarLength) > 0)) return;
  Value zoom = On(oCamera, iv::CurrentZoom);
  Value direction = Self(iv::ThrustDirection);
  Value spacing = max(kDotLeastSpacing, kDotScreenSpacing / zoom);
  Value stepX = lengthdir_x(spacing, direction), stepY = lengthdir_y(spacing, direction);
  Value x = Self(bv::x) + lengthdir_x(Self(iv::ShipRadius), direction) + stepX;
  Value y = Self(bv::y) + lengthdir_y(Self(iv::ShipRadius), direction) + stepY;
  Value distance = spacing;
  Value share = spacing / Self(iv::MaxThrustBarLength);
  Value alpha = kDotFirstAlpha, alphaStep = (kDotLastAlpha - kDotFirstAlpha) * share;
  Value scale = kDotFirstScale / zoom, scaleStep = (kDotLastScale - kDotFirstScale) / zoom * share;
  // The dots lead to the cursor and take the colour the cursor chose for this step (no start-up
  // code sets a global colour for them, and a sprite blended with nothing stops the game).
  Value colour = On(oCursor, iv::CursorColour);
  draw_set_blend_mode(bm_add);
  while (distance < Self(iv::ThrustBarLength) && Self(iv::Braking) == 0) {
    draw_sprite_ext(sCursorThrustSmall, 0, x, y, scale, scale, direction, colour, alpha);
    x += stepX;
    y += stepY;
    alpha += alphaStep;
    scale += scaleStep;
    distance += spacing;
  }
  draw_set_blend_mode(bm_normal);
}

void DebugFootprint() {
  Value parent = Self(iv::Parent);
  draw_set_colour(kRed);
  draw_set_alpha(1);
  const InstanceSlot corners[][2] = {{iv::ForeMost, iv::StarboardMost}, {iv::ForeMost, iv::PortMost},
                                     {iv::AftMost, iv::PortMost},       {iv::AftMost, iv::StarboardMost},
                                     {iv::ForeMost, iv::StarboardMost}};
  for (int i = 0; i < 4; ++i) {
    Value fa = Self(corners[i][0]), sa = Self(corners[i][1]);
    Value fb = Self(corners[i + 1][0]), sb = Self(corners[i + 1][1]);
    draw_line(GetX(fa, sa, parent), GetY(fa, sa, parent), GetX(fb, sb, parent), GetY(fb, sb, parent));
  }
  if (DebugLogWanted("PodGrid"))
    DebugLog("Fore", GetFore(Self(bv::mouse_x), Self(bv::mouse_y), parent) - Self(iv::Fore), "Starboard",
             GetStarboard(Self(bv::mouse_x), Self(bv::mouse_y), parent) - Self(iv::Starboard), "PodGrid");
}

}  // namespace pod_drawing_local

// The flame goes under the pod, so the pod covers its root; it is drawn also while the pod shows
// as its icon.
GAME_SCRIPT(DrawShipWithThrust) {
  using namespace pod_drawing_local;
  if (Self(iv::Thrust) > 0) {
    Value flame = point_direction(0, 0, Self(iv::xThrust), Self(iv::yThrust));
    Value aligned = FractionalProgress(abs(angle_difference(flame, Self(bv::image_angle))), kFlameAlignedWithin, 0, true);
    Value alpha = min(Self(iv::Thrust), 1) * aligned;
    Value length = Self(bv::image_xscale) * (Self(iv::Thrust) * kFlameLengthPerThrust) * aligned;
    draw_set_blend_mode(bm_add);
    if (DebugLogWanted("ThrustAlpha")) DebugLog(alpha, "ThrustAlpha");
    Value fx = Self(bv::x) - lengthdir_x(Self(iv::ThrusterOffset), Self(bv::image_angle));
    Value fy = Self(bv::y) - lengthdir_y(Self(iv::ThrusterOffset), Self(bv::image_angle));
    draw_sprite_ext(sBlueThrust, Self(iv::ThrustFrame), fx, fy, length, kFlameHeight, Self(bv::image_angle),
                    Self(iv::ThrustColour), alpha);
    Self(iv::ThrustFrame) += kFlameFramesPerSecond * GameSecondsPassed();
    draw_set_blend_mode(bm_normal);
  }
  if (!IsSet(DrawAsIconBelowZoom(sPlayerShipIcon, kIconZoom, Self(bv::image_angle), 0))) draw_self();
  return {};
}

GAME_EVENT(oPlayerShip, Draw, 0) {
  using namespace pod_drawing_local;
  bool debug = Global(gv::Debug) > 0.5;
  if (debug) {
    draw_set_alpha(1);
    draw_set_colour(kRed);
    draw_circle(Self(bv::x), Self(bv::y), Self(iv::CurrentMaxMatchDistance), true);
  }
  if (Self(iv::HidePlayerShip) == 0) {
    bool hudShown = AboveZeroAsInteger(On(oMenu, iv::HUD));
    if (On(oCamera, iv::Object) == oPlayerShip && hudShown) {
      draw_set_blend_mode(bm_add);
      MatchRing();
      RetrievalField();
      draw_set_blend_mode(bm_normal);
    }
    DrawShipWithThrust();
    if (Self(iv::InteriorAlpha) > 0)
      draw_sprite_ext(Self(iv::InteriorSprite), 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                      Self(bv::image_angle), c_white, Self(iv::InteriorAlpha));
    if (DebugLogWanted("ThrustDirection")) DebugLog(Self(iv::ThrustDirection), "ThrustDirection");
    ThrustBar(hudShown);
  }
  if (debug && Self(iv::State) == kPodDocked) DebugFootprint();
  return {};
}

}  // namespace game
