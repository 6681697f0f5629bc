// The glint: a soft diagonal band that sweeps across highlighted interface elements every four
// seconds. The singleton only keeps the sweep's clock and the shader's handles; a drawing script
// wraps its own drawing in the shader (SetGlintShader, then shader_reset after it draws).
#include "game/effects/effects.h"
#include "game/effects/shader_handles.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

GAME_EVENT(oGlintEffect, Create, 0) {
  Self(iv::ShaderSupported) = ShaderIsSupported(shGlintShader);
  Self(iv::ShaderConfigured) = 0;
  Self(iv::CycleTime) = 4;
  Self(iv::GlintTime) = 2;
  Self(iv::TimeRemaining) = 0;
  Self(iv::PixelOffset) = 0;
  return {};
}

// With shaders off the sweep's clock stands still. PixelOffset falls from twice the screen's
// width plus height to 0 over a cycle: the band is off the screen for the first half.
GAME_EVENT(oGlintEffect, Step, 1) {
  if (!(Value(Global(gv::ShadersEnabled)).Int() > 0 && Value(Self(iv::ShaderSupported)).Int() > 0)) return {};
  KeepUniformHandles(shGlintShader, {{iv::ShaderHandleHorizontalSize, "horizontal_size"},
                                     {iv::ShaderHandleVerticalSize, "vertical_size"},
                                     {iv::ShaderHandlePixelOffset, "pixel_offset"},
                                     {iv::ShaderHandleGlintColour, "glint_colour"},
                                     {iv::ShaderHandleGlintAlpha, "glint_alpha"}});
  Self(iv::TimeRemaining) -= RealSecondsPassed();
  if (Self(iv::TimeRemaining) < -1e-10) Self(iv::TimeRemaining) = Value(Self(iv::CycleTime));
  Self(iv::PixelOffset) =
      round(Self(iv::TimeRemaining) / Self(iv::GlintTime) * (Global(gv::ScreenWidth) + Global(gv::ScreenHeight)));
  return {};
}

// Arguments: the glint's alpha (not clamped) and, optionally, its colour (white when left out).
// The shader is set only once its handles exist; otherwise the caller's drawing comes out plain.
GAME_SCRIPT(SetGlintShader) {
  Value alpha = Arg(0);
  Value colour = ArgCount() > 1 && !Arg(1).IsUndefined() ? Arg(1) : Value(0xFFFFFF);
  if (!(Value(Global(gv::ShadersEnabled)).Int() > 0 && Value(On(oGlintEffect, iv::ShaderConfigured)).Int() > 0))
    return {};
  shader_set(shGlintShader);
  shader_set_uniform_f(On(oGlintEffect, iv::ShaderHandleHorizontalSize), Global(gv::ScreenWidth));
  shader_set_uniform_f(On(oGlintEffect, iv::ShaderHandleVerticalSize), Global(gv::ScreenHeight));
  shader_set_uniform_f(On(oGlintEffect, iv::ShaderHandleGlintAlpha), alpha);
  shader_set_uniform_f(On(oGlintEffect, iv::ShaderHandlePixelOffset), On(oGlintEffect, iv::PixelOffset));
  shader_set_uniform_f(On(oGlintEffect, iv::ShaderHandleGlintColour), colour_get_red(colour) / 255,
                       colour_get_green(colour) / 255, colour_get_blue(colour) / 255);
  return {};
}

}  // namespace game
