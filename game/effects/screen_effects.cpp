// The full-screen passes over the world image. Each belongs to a singleton the start script makes;
// the rest of the game only sets a flag, a strength or a direction on it, and the singleton turns
// that into one pass in its draw end, while the view still draws into the application surface and
// before the GUI is drawn, so the HUD and menus are never touched. Deepest first: the two
// vignettes, the saturation pass, the teleport split, then the CRT pattern over what they made.
// A pass draws the application surface over itself through its shader; the device samples a
// copy of a surface that is its current target, so the result is the shader applied to the image
// as it stood before the pass.
#include "game/effects/effects.h"
#include "game/effects/shader_handles.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace screen_effects_local {

constexpr double kTolerance = 1e-10;

// Shaders run only while the player has them on and this member's shader compiled.
bool ShaderRuleHolds() { return Value(Global(gv::ShadersEnabled)).Int() > 0 && Value(Self(iv::ShaderSupported)).Int() > 0; }

// The application surface drawn over itself through the shader whose uniforms `setUniforms` sets.
template <typename Uniforms>
void DrawPass(const Value& shader, Uniforms setUniforms) {
  surface_set_target(Self(bv::application_surface));
  shader_set(shader);
  setUniforms();
  draw_surface(Self(bv::application_surface), 0, 0);
  shader_reset();
  surface_reset_target();
}

Value PortWidth() { return Self(bv::view_wport)[0]; }
Value PortHeight() { return Self(bv::view_hport)[0]; }

// The two vignettes share their shader and steps, each with its own uniform values.
struct VignetteUniforms {
  Value minRadius, maxRadius, minCoef, maxCoef;
};

void VignetteDrawEnd(const VignetteUniforms& u) {
  if (Self(iv::Strength) > kTolerance) {
    if (!ShaderRuleHolds()) {
      // Without shaders an additive mask lightens the edges instead.
      Value ys = PortHeight() / 540, xs = PortWidth() / 960;
      surface_set_target(Self(bv::application_surface));
      draw_set_blend_mode(bm_add);
      draw_sprite_ext(sWhiteMask, 0, 0, 0, xs, ys, 0, 0xFFFFFF, 0.2 * Self(iv::Strength));
      draw_set_blend_mode(bm_normal);
      surface_reset_target();
    } else {
      KeepUniformHandles(shSlowMotion, {{iv::ShaderHandleHorizontalRatio, "horizontal_ratio"},
                                        {iv::ShaderHandleMinRadius, "min_radius"},
                                        {iv::ShaderHandleMaxRadius, "max_radius"},
                                        {iv::ShaderHandleMinSaturation, "min_saturation_coef"},
                                        {iv::ShaderHandleMaxSaturation, "max_saturation_coef"}});
      DrawPass(shSlowMotion, [&] {
        shader_set_uniform_f(Self(iv::ShaderHandleHorizontalRatio), PortWidth() / PortHeight());
        shader_set_uniform_f(Self(iv::ShaderHandleMinRadius), u.minRadius);
        shader_set_uniform_f(Self(iv::ShaderHandleMaxRadius), u.maxRadius);
        shader_set_uniform_f(Self(iv::ShaderHandleMinSaturation), u.minCoef);
        shader_set_uniform_f(Self(iv::ShaderHandleMaxSaturation), u.maxCoef);
      });
    }
  }
  // A strength lives for one frame: its drivers set it again every frame.
  Self(iv::Strength) = 0;
}

void CreateMember(const Value& depth, const Value& shader) {
  Self(bv::depth) = depth;
  Self(iv::ShaderConfigured) = 0;
  Self(iv::ShaderSupported) = ShaderIsSupported(shader);
}

// The split's direction on the rotated view from an angle of the world.
void AimSplit(const Value& angle) {
  Value s = angle - Self(bv::view_angle)[0];
  On(oTeleportationEffect, iv::DirectionX) = lengthdir_x(1, s);
  On(oTeleportationEffect, iv::DirectionY) = lengthdir_y(1, s);
}

}  // namespace screen_effects_local

// ---- CRT effect

GAME_EVENT(oCrtEffect, Create, 0) {
  screen_effects_local::CreateMember(Global(gv::CrtEffectDepth), shCrtShader);
  Self(iv::Enabled) = 0;
  Self(iv::Strength) = 0;
  return {};
}

// The burst fades whether or not the effect is on; it may end a little below 0.
GAME_EVENT(oCrtEffect, Step, 0) {
  if (Self(iv::Strength) > screen_effects_local::kTolerance) Self(iv::Strength) -= 2 * RealSecondsPassed();
  return {};
}

GAME_EVENT(oCrtEffect, Draw, 73) {
  using namespace screen_effects_local;
  if (!(Self(iv::Enabled) > 0.5) || !ShaderRuleHolds()) return {};
  KeepUniformHandles(shCrtShader, {{iv::ShaderHandleHorizontalSize, "horizontal_size"},
                                   {iv::ShaderHandleVerticalSize, "vertical_size"},
                                   {iv::ShaderHandleScanlineStrength, "scanline_strength"},
                                   {iv::ShaderHandlePhosphorGlow, "phosphor_glow"},
                                   {iv::ShaderHandlePhosphorDarkness, "phosphor_darkness"}});
  Value a = 1 - EaseInOutQuadratic(clamp(Self(iv::Strength), 0, 1));
  DrawPass(shCrtShader, [&] {
    shader_set_uniform_f(Self(iv::ShaderHandleHorizontalSize), PortWidth());
    shader_set_uniform_f(Self(iv::ShaderHandleVerticalSize), PortHeight());
    shader_set_uniform_f(Self(iv::ShaderHandleScanlineStrength), lerp(1, 0, a));
    shader_set_uniform_f(Self(iv::ShaderHandlePhosphorGlow), lerp(1, 0.15, a));
    shader_set_uniform_f(Self(iv::ShaderHandlePhosphorDarkness), lerp(-1, -0.1, a));
  });
  return {};
}

// On with a full burst, and a full split toward the top of the world.
GAME_SCRIPT(PlayCrtEffect) {
  screen_effects_local::AimSplit(90);
  On(oTeleportationEffect, iv::EffectTimeRemaining) = 0.5;
  On(oCrtEffect, iv::Enabled) = 1;
  On(oCrtEffect, iv::Strength) = 1;
  return {};
}

GAME_SCRIPT(DisableCrtEffect) {
  On(oTeleportationEffect, iv::EffectTimeRemaining) = 0;
  On(oCrtEffect, iv::Enabled) = 0;
  return {};
}

// ---- Teleport split

GAME_EVENT(oTeleportationEffect, Create, 0) {
  screen_effects_local::CreateMember(Global(gv::TeleportEffectDepth), shTeleportationShader);
  Self(iv::DirectionX) = 0.5;
  Self(iv::DirectionY) = 0.5;
  Self(iv::Strength) = 0;
  Self(iv::EffectTimeRemaining) = 0;
  Self(iv::EffectTime) = 0.5;
  Self(iv::MaxStrength) = 0.5;
  return {};
}

GAME_EVENT(oTeleportationEffect, Step, 0) {
  if (Self(iv::EffectTimeRemaining) > screen_effects_local::kTolerance) {
    Self(iv::Strength) = Self(iv::EffectTimeRemaining) / Self(iv::EffectTime) * Self(iv::MaxStrength);
    Self(iv::EffectTimeRemaining) -= RealSecondsPassed();
  } else {
    Self(iv::Strength) = 0;
  }
  return {};
}

GAME_EVENT(oTeleportationEffect, Draw, 73) {
  using namespace screen_effects_local;
  if (!ShaderRuleHolds() || !(Self(iv::Strength) > kTolerance)) return {};
  KeepUniformHandles(shTeleportationShader, {{iv::ShaderHandleDirection, "shift_direction"},
                                             {iv::ShaderHandleGreenOffset, "green_offset"},
                                             {iv::ShaderHandleBlueOffset, "blue_offset"}});
  Value cube = power(Self(iv::Strength), 3);
  DrawPass(shTeleportationShader, [&] {
    shader_set_uniform_f(Self(iv::ShaderHandleDirection), Self(iv::DirectionX),
                         Self(iv::DirectionY) * PortWidth() / PortHeight());
    shader_set_uniform_f(Self(iv::ShaderHandleGreenOffset), 0.5 * cube);
    shader_set_uniform_f(Self(iv::ShaderHandleBlueOffset), -0.5 * cube);
  });
  return {};
}

GAME_SCRIPT(PlayTeleportScreenEffect) {
  screen_effects_local::AimSplit(Arg(0));
  On(oTeleportationEffect, iv::EffectTimeRemaining) = On(oTeleportationEffect, iv::EffectTime);
  return {};
}

// No clamp: a fraction above 1 gives a split stronger than the full one, a negative one none.
GAME_SCRIPT(SetTeleportEffectStrength) {
  On(oTeleportationEffect, iv::EffectTimeRemaining) = On(oTeleportationEffect, iv::EffectTime) * Arg(0);
  return {};
}

// ---- Vignettes and saturation

GAME_EVENT(oSlowMotionEffect, Create, 0) {
  screen_effects_local::CreateMember(Global(gv::SlowMotionEffectDepth), shSlowMotion);
  Self(iv::Strength) = 0;
  return {};
}

GAME_EVENT(oSlowMotionEffect, Draw, 73) {
  Value s = Self(iv::Strength);
  screen_effects_local::VignetteDrawEnd({0.1, 0.75, 1 + 0.2 * s, 1 - 0.5 * s});
  return {};
}

GAME_EVENT(oUnconsciousGreyscale, Create, 0) {
  screen_effects_local::CreateMember(Global(gv::SlowMotionEffectDepth), shSlowMotion);
  Self(iv::Strength) = 0;
  return {};
}

GAME_EVENT(oUnconsciousGreyscale, Draw, 73) {
  Value s = Self(iv::Strength);
  screen_effects_local::VignetteDrawEnd({0, WorldPixelsToShaderScale(350), 1.3, 1 - 0.85 * s});
  return {};
}

GAME_EVENT(oSaturationEffect, Create, 0) {
  screen_effects_local::CreateMember(Global(gv::SaturationEffectDepth), shSaturation);
  Self(iv::Saturation) = 1;
  return {};
}

GAME_EVENT(oSaturationEffect, Draw, 73) {
  using namespace screen_effects_local;
  if (!(abs(Self(iv::Saturation) - 1) > kTolerance) || !ShaderRuleHolds()) return {};
  KeepUniformHandles(shSaturation, {{iv::ShaderHandleSaturation, "saturation"}});
  DrawPass(shSaturation, [] { shader_set_uniform_f(Self(iv::ShaderHandleSaturation), Self(iv::Saturation)); });
  return {};
}

// The strongest request of a frame wins; the draw end clears it.
GAME_SCRIPT(SetSlowMotionEffectStrength) {
  On(oSlowMotionEffect, iv::Strength) = max(Arg(0), On(oSlowMotionEffect, iv::Strength));
  return {};
}

// The last request before the draw end wins.
GAME_SCRIPT(SetBlackoutStrength) {
  On(oUnconsciousGreyscale, iv::Strength) = clamp(Arg(0), 0, 1);
  return {};
}

GAME_SCRIPT(SetSaturation) {
  On(oSaturationEffect, iv::Saturation) = Arg(0);
  return {};
}

// A length of the world in pixels as a fraction of the view port's height.
GAME_SCRIPT(WorldPixelsToShaderScale) {
  return Arg(0) * On(oCamera, iv::CurrentZoom) / Self(bv::view_hport)[0];
}

// ---- The dormant blackout: nothing makes one, but it works when made.

GAME_EVENT(oBlackoutEffect, Create, 0) {
  Self(bv::depth) = Global(gv::BlackoutEffectDepth);
  Self(iv::Strength) = 0;
  Self(iv::DesiredStrength) = 0;
  Self(iv::StrengthAdjustmentRate) = 2;
  return {};
}

GAME_EVENT(oBlackoutEffect, Step, 0) {
  Value change = PerSecond(Self(iv::StrengthAdjustmentRate));
  Value gap = Self(iv::DesiredStrength) - Self(iv::Strength);
  if (abs(gap) < change) Self(iv::Strength) = Value(Self(iv::DesiredStrength));
  else Self(iv::Strength) += sign(gap) * change;
  return {};
}

GAME_EVENT(oBlackoutEffect, Draw, 73) {
  using namespace screen_effects_local;
  if (Self(iv::Strength) > kTolerance) {
    surface_set_target(Self(bv::application_surface));
    draw_set_blend_mode(bm_subtract);
    draw_sprite_ext(sWhiteMask, 0, 0, 0, PortWidth() / 960, PortHeight() / 540, 0,
                    merge_color(0x000000, 0xFFFFFF, 0.9 * Self(iv::Strength)), 1);
    draw_set_blend_mode(bm_normal);
    surface_reset_target();
  }
  Self(iv::Strength) = 0;
  return {};
}

}  // namespace game
