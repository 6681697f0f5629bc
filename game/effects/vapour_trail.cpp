// The pod's vapour trail: the pod keeps the trail's strength, its newest segment and two colours;
// a segment is laid whenever the pod has moved more than the spacing from the newest one, and the
// strength steps toward what the caller asks for once per segment due, so it follows the distance
// flown rather than time. Each segment (oVapourTrail) stretches back to its predecessor, narrows,
// turns from orange to red and fades as its life in game seconds runs out.
// The first of the two colours is the pod's flame colour. The wake's segments (oVapourWake) take
// the pod's colours, appear at their first step and widen as they fade.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace vapour_trail_local {

constexpr double kRatioRise = 0.05;
constexpr double kRatioFall = 0.02;
constexpr double kSpacing = 18;
constexpr double kLeastLife = 0.2;
constexpr double kStandardLife = 2;
constexpr double kMinWidth = 0.1;
constexpr double kFramesPerSecond = 3;
constexpr double kAlphaLife = 2;

constexpr double kWakeLength = 10;
constexpr double kWakeStartWidth = 0.5;
constexpr double kWakeFullWidth = 20;

enum class Segment { kTrail, kWake };

// The laying rule on the pod; `log` adds the closing count of segments. A wake segment is hidden
// until its first step, lives only its share of the standard life and never raises it. Returns
// the segment laid, or oNoone when none was.
Value LayVapourSegment(const Value& targetRatio, const Value& segmentObject, bool log, Segment kind = Segment::kTrail) {
  Value last = Self(iv::LastVapour);
  bool chain = static_cast<bool>(Exists(last));
  Value distance = 0, direction = 0;
  if (chain) {
    distance = point_distance(Self(bv::x), Self(bv::y), On(last, bv::x), On(last, bv::y));
    direction = point_direction(On(last, bv::x), On(last, bv::y), Self(bv::x), Self(bv::y));
  }
  Value laid = oNoone;
  if (distance > kSpacing || !chain) {
    if (Self(iv::VapourLifeRatio) > targetRatio) Self(iv::VapourLifeRatio) = max(Self(iv::VapourLifeRatio) - kRatioFall, 0);
    else Self(iv::VapourLifeRatio) = min(Self(iv::VapourLifeRatio) + kRatioRise, targetRatio);
    if (Self(iv::VapourLifeRatio) > 0) {
      laid = instance_create(Self(bv::x), Self(bv::y), segmentObject);
      Self(iv::LastVapour) = laid;
      if (kind == Segment::kWake) {
        On(laid, bv::image_alpha) = 0;
        On(laid, bv::image_xscale) = distance / On(laid, iv::Length);
        On(laid, iv::MyImageAngle) = direction;
        On(laid, iv::LifeInSeconds) = On(laid, iv::StandardLife) * Self(iv::VapourLifeRatio);
        On(laid, iv::InitialLife) = On(laid, iv::LifeInSeconds);
      } else {
        On(laid, bv::image_xscale) = distance / On(laid, iv::Length);
        On(laid, iv::MyImageAngle) = direction;
        On(laid, iv::LifeInSeconds) = kLeastLife + On(laid, iv::StandardLife) * Self(iv::VapourLifeRatio);
        On(laid, iv::InitialLife) = On(laid, iv::LifeInSeconds);
        On(laid, iv::StandardLife) = max(On(laid, iv::StandardLife), On(laid, iv::LifeInSeconds));
      }
    }
  }
  if (Self(iv::VapourLifeRatio) <= 0) Self(iv::LastVapour) = oNoone;
  if (log) DebugLog(instance_number(segmentObject), "VapourObjects");
  return laid;
}

}  // namespace vapour_trail_local

GAME_SCRIPT(InitialiseVapourTrail) {
  Self(iv::VapourLifeRatio) = 0;
  Self(iv::LastVapour) = oNoone;
  return {};
}

// The initial colour is the pod's flame colour too.
GAME_SCRIPT(SetTrailColour) {
  Value initial = Arg(0), final = Arg(1);
  SetTrailColours(initial, final);
  Self(iv::ThrustColour) = initial;
  return {};
}

GAME_SCRIPT(LeaveVapourTrail) {
  vapour_trail_local::LayVapourSegment(Arg(0), Arg(1), true);
  return {};
}

GAME_SCRIPT(PartVapour) {
  vapour_trail_local::LayVapourSegment(Arg(0), Arg(1), false);
  return {};
}

// A segment takes its own orange-to-red colours, not the pod's.
GAME_EVENT(oVapourTrail, Create, 0) {
  using namespace vapour_trail_local;
  InitialiseVelocities();
  Self(iv::StandardLife) = kStandardLife;
  Self(bv::depth) = Global(gv::VapourTrailDepth);
  Self(iv::InitialRed) = 255;
  Self(iv::FinalRed) = 255;
  Self(iv::InitialGreen) = 165;
  Self(iv::FinalGreen) = 0;
  Self(iv::InitialBlue) = 0;
  Self(iv::FinalBlue) = 0;
  Self(iv::MinWidth) = kMinWidth;
  Self(iv::Length) = kSpacing;
  Self(iv::Colour) = make_colour_rgb(Self(iv::InitialRed), Self(iv::InitialGreen), Self(iv::InitialBlue));
  Self(bv::image_speed) = 0;
  return {};
}

GAME_EVENT(oVapourTrail, Step, 0) {
  using namespace vapour_trail_local;
  Value ratio = Self(iv::LifeInSeconds) / Self(iv::StandardLife);
  Value red = Self(iv::InitialRed) * ratio + Self(iv::FinalRed) * (1 - ratio);
  Value green = Self(iv::InitialGreen) * ratio + Self(iv::FinalGreen) * (1 - ratio);
  Value blue = Self(iv::InitialBlue) * ratio + Self(iv::FinalBlue) * (1 - ratio);
  Self(bv::image_index) = min(Self(bv::image_number) - 1, Self(bv::image_index) + kFramesPerSecond * GameSecondsPassed());
  Self(bv::image_yscale) = max(Self(iv::MinWidth), Self(iv::LifeInSeconds));
  Self(iv::Colour) = make_colour_rgb(floor(red), floor(green), floor(blue));
  Self(iv::LifeInSeconds) -= GameSecondsPassed();
  if (Self(iv::LifeInSeconds) < 0) DestroyInstance();
  return {};
}

GAME_EVENT(oVapourTrail, Draw, 0) {
  using namespace vapour_trail_local;
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(Self(bv::sprite_index), Self(bv::image_index), Self(bv::x), Self(bv::y), Self(bv::image_xscale),
                  Self(bv::image_yscale), Self(bv::image_angle), Self(iv::Colour), Self(iv::LifeInSeconds) / kAlphaLife);
  draw_set_blend_mode(bm_normal);
  return {};
}

// ---- The wake: what the flying pod actually leaves. Its segments take the pod's own colours,
// appear at their first step, and widen to twenty times the sprite's height as they fade.

GAME_SCRIPT(LeaveVapourWake) {
  vapour_trail_local::LayVapourSegment(Arg(0), Arg(1), true, vapour_trail_local::Segment::kWake);
  return {};
}

GAME_EVENT(oVapourWake, Create, 0) {
  using namespace vapour_trail_local;
  InitialiseVelocities();
  Self(iv::StandardLife) = kStandardLife;
  Self(bv::depth) = Global(gv::VapourTrailDepth);
  Self(iv::Length) = kWakeLength;
  Self(bv::image_speed) = 0;
  Value pod = Global(gv::PlayerShip);
  if (Exists(pod)) {
    Self(iv::InitialRed) = On(pod, iv::InitialRed);
    Self(iv::FinalRed) = On(pod, iv::FinalRed);
    Self(iv::InitialGreen) = On(pod, iv::InitialGreen);
    Self(iv::FinalGreen) = On(pod, iv::FinalGreen);
    Self(iv::InitialBlue) = On(pod, iv::InitialBlue);
    Self(iv::FinalBlue) = On(pod, iv::FinalBlue);
  } else {
    // With no pod to copy from, the segment is white rather than made of undefined colours.
    for (InstanceSlot c : {iv::InitialRed, iv::FinalRed, iv::InitialGreen, iv::FinalGreen, iv::InitialBlue, iv::FinalBlue})
      Self(c) = 255;
  }
  return {};
}

GAME_EVENT(oVapourWake, Step, 0) {
  using namespace vapour_trail_local;
  Value ratio = Self(iv::LifeInSeconds) / Self(iv::StandardLife);
  Self(bv::image_alpha) = SpeedRampsDownLinearly(ratio);
  Value red = Self(iv::InitialRed) * ratio + Self(iv::FinalRed) * (1 - ratio);
  Value green = Self(iv::InitialGreen) * ratio + Self(iv::FinalGreen) * (1 - ratio);
  Value blue = Self(iv::InitialBlue) * ratio + Self(iv::FinalBlue) * (1 - ratio);
  Self(bv::image_blend) = make_colour_rgb(floor(red), floor(green), floor(blue));
  Value ageRatio = (Self(iv::InitialLife) - Self(iv::LifeInSeconds)) / Self(iv::StandardLife);
  Self(bv::image_yscale) = lerp(kWakeStartWidth, kWakeFullWidth, clamp(2 * ageRatio, 0, 1));
  Self(bv::image_xscale) = max(Self(bv::image_xscale), Self(bv::image_yscale));
  Self(iv::LifeInSeconds) -= GameSecondsPassed();
  if (Self(iv::LifeInSeconds) <= 0) DestroyInstance();
  return {};
}

GAME_EVENT(oVapourWake, Draw, 0) {
  draw_set_blend_mode(bm_add);
  DrawSpriteNormally();
  draw_set_blend_mode(bm_normal);
  return {};
}

}  // namespace game
