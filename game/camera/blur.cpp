// Full-screen blurs on the GUI layer. oShaderGaussianBlur blurs the finished frame in two passes
// through shGaussian, sharp in the centre and more blurred towards the edges, and prints the real
// frame rate; oShaderRadialBlur only takes its depth and draws nothing.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

// No game code gives the blurs a depth of their own: while the global is unset they draw just
// before the cursor, so the pointer is never blurred.
static Value BlurDepth() {
  Value depth = Global(gv::ShaderSurfaceDepth);
  if (depth.IsUndefined()) depth = Global(gv::CursorDepth) + 1;
  return depth;
}

GAME_EVENT(oShaderGaussianBlur, Create, 0) {
  Self(bv::depth) = BlurDepth();
  Self(iv::BlurredSurface) = surface_create(Self(bv::view_wport)[0], Self(bv::view_hport)[0]);
  Self(iv::ShaderHandleResolution) = shader_get_uniform(shGaussian, "resolution");
  Self(iv::ShaderHandleHorizontal) = shader_get_uniform(shGaussian, "horizontal");
  Self(iv::ShaderHandleStrength) = shader_get_uniform(shGaussian, "strength");
  return {};
}

// One pass of shGaussian at strength 8, horizontal or vertical.
static void SetBlurPass(const Value& horizontal) {
  shader_set(shGaussian);
  shader_set_uniform_f(Self(iv::ShaderHandleHorizontal), horizontal);
  shader_set_uniform_f(Self(iv::ShaderHandleResolution), Self(bv::view_wport)[0], Self(bv::view_hport)[0]);
  shader_set_uniform_f(Self(iv::ShaderHandleStrength), 8);
}

GAME_EVENT(oShaderGaussianBlur, Draw, 64) {
  draw_set_blend_mode(0);
  Value width = Self(bv::view_wport)[0], height = Self(bv::view_hport)[0];
  // A surface lost with the device is made again; one from before a change of the port's size
  // is resized, so the second pass still covers the whole port.
  if (!surface_exists(Self(iv::BlurredSurface))) {
    Self(iv::BlurredSurface) = surface_create(width, height);
  } else if (surface_get_width(Self(iv::BlurredSurface)) != width ||
             surface_get_height(Self(iv::BlurredSurface)) != height) {
    surface_resize(Self(iv::BlurredSurface), width, height);
  }
  surface_set_target(Self(iv::BlurredSurface));
  SetBlurPass(1);
  draw_surface(Self(bv::application_surface), 0, 0);  // the finished room, blurred across
  shader_reset();
  surface_reset_target();
  SetBlurPass(0);
  draw_surface(Self(iv::BlurredSurface), 0, 0);  // then down, onto the GUI layer
  shader_reset();
  draw_text(0, 0, "Real FPS: " + string(Self(bv::fps_real)));
  return {};
}

GAME_EVENT(oShaderRadialBlur, Create, 0) {
  Self(bv::depth) = BlurDepth();
  return {};
}

// The radial blur object draws nothing: no game code sets shRadialBlur up.
GAME_EVENT(oShaderRadialBlur, Draw, 64) { return {}; }

}  // namespace game
