/*
 * Turns drawing settings into entries of the render-state cache g_GPUState. Beside it, g_DrawState
 * keeps what the cache alone could not give back, such as the unscaled fog range and whether
 * hidden surfaces are wanted outside 3D mode. Cached settings reach the device on the cache's next
 * Apply; texture blending bypasses the cache and therefore flushes first.
 */
#include "graphics/draw_state.h"

#include <cstring>

#include "graphics/colour.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/gpu_state.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"

DrawState g_DrawState;
VectorSpriteSettings g_VectorSprites;
bool g_InterpolationOption = false;

namespace {
// Render states are 32-bit integers, so a float goes in as its bit pattern, not as a converted
// number: 1.0f becomes 0x3F800000. Copying with memcpy keeps within the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}
}  // namespace

void DrawState_Reset() {
  g_DrawState.mode3D = false;
  g_DrawState.perspective = true;
  g_DrawState.hidden = true;
  g_DrawState.fogEnabled = false;
  g_DrawState.fogColour = 0;
  g_DrawState.fogStart = 0.0f;
  g_DrawState.fogEnd = 1.0f;
  g_DrawState.fogFollowsProjection = false;
  for (int i = 0; i < 8; ++i) {
    g_DrawState.interpolation[i] = true;
    g_DrawState.repeat[i] = false;
  }
}

void GR_SetBlendMode(int mode) {
  switch (mode) {
    case 1: GR_SetBlendFactors(5, 2); break;
    case 2: GR_SetBlendFactors(5, 4); break;
    case 3: GR_SetBlendFactors(1, 4); break;
    default: GR_SetBlendFactors(5, 6); break;
  }
}

void GR_SetBlendFactors(uint32_t source, uint32_t destination) {
  // Alpha gets the same pair as colour. All four are set together, or the alpha factors of an
  // earlier mode would stay behind.
  g_GPUState.SetRenderState(GS_SRCBLEND, source);
  g_GPUState.SetRenderState(GS_SRCBLENDALPHA, source);
  g_GPUState.SetRenderState(GS_DESTBLEND, destination);
  g_GPUState.SetRenderState(GS_DESTBLENDALPHA, destination);
}

void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a) {
  // One bit per channel: red and alpha alone give 1 + 8 = 9, and all four give 15, the start-up
  // value.
  g_GPUState.SetRenderState(GS_COLORWRITEENABLE, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}

void GR_SetAlphaTest(bool on) {
  if (GR_D3D_HasDevice()) g_GPUState.SetRenderState(GS_ALPHATESTENABLE, on ? 1 : 0);
}
bool GR_GetAlphaTest() { return g_GPUState.GetRenderState(GS_ALPHATESTENABLE) != 0; }
void GR_SetAlphaTestRef(uint32_t value) { g_GPUState.SetRenderState(GS_ALPHAREF, value); }
uint32_t GR_GetAlphaTestRef() { return g_GPUState.GetRenderState(GS_ALPHAREF); }
void GR_SetCulling(bool on) { g_GPUState.SetRenderState(GS_CULLMODE, on ? 2 : 0); }

void GR_SetHidden(bool on) {
  g_DrawState.hidden = on;
  // Depth testing needs both 3D mode and this flag. In 2D the choice is only remembered, and
  // GR_RestoreRenderState combines the two in the same way.
  g_GPUState.SetRenderState(GS_ZENABLE, g_DrawState.mode3D && on ? 1 : 0);
}

void GR_SetLighting(bool on) { g_GPUState.SetRenderState(GS_LIGHTING, on ? 1 : 0); }
void GR_SetShading(bool smooth) { g_GPUState.SetRenderState(GS_SHADEMODE, smooth ? 2 : 1); }
void GR_SetZWriteEnable(bool on) { g_GPUState.SetRenderState(GS_ZWRITEENABLE, on ? 1 : 0); }

void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end) {
  g_DrawState.fogFollowsProjection = true;
  g_DrawState.fogEnabled = on;
  g_DrawState.fogColour = Colour_ToVertex(colour, 255);
  // The narrowing wraps large values: 40000 becomes -25536.
  g_DrawState.fogStart = static_cast<float>(static_cast<int16_t>(start));
  g_DrawState.fogEnd = static_cast<float>(static_cast<int16_t>(end));
  if (!on) {
    g_GPUState.SetRenderState(GS_FOGENABLE, 0);
    return;
  }
  // 1 selects the table mode, 2 the vertex mode with range fog, and anything else means no fog. In
  // that last case fogEnabled goes back to false, so GR_RestoreRenderState does not ask for fog
  // again.
  const int support = GR_D3D_FogCaps();
  if (support == 1) {
    g_GPUState.SetRenderState(GS_FOGENABLE, 1);
    g_GPUState.SetRenderState(GS_FOGTABLEMODE, 3);
  } else if (support == 2) {
    g_GPUState.SetRenderState(GS_FOGENABLE, 1);
    g_GPUState.SetRenderState(GS_FOGVERTEXMODE, 3);
    g_GPUState.SetRenderState(GS_RANGEFOGENABLE, 1);
  } else {
    g_DrawState.fogEnabled = false;
    g_GPUState.SetRenderState(GS_FOGENABLE, 0);
    return;
  }
  g_GPUState.SetRenderState(GS_FOGCOLOR, g_DrawState.fogColour);
  GR_UpdateFogRange();
}

void GR_UpdateFogRange() {
  if (!g_DrawState.fogFollowsProjection) return;
  float start = g_DrawState.fogStart, end = g_DrawState.fogEnd;
  // An orthographic range is rescaled to the span between the planes: with zNear 1 and zFar 1001,
  // a start of 251 becomes 0.25 and an end of 501 becomes 0.5. The stored values stay unscaled, so
  // each new projection works from the originals.
  if (g_Transform.orthographic) {
    const float range = g_Transform.zFar - g_Transform.zNear;
    start = (start - g_Transform.zNear) / range;
    end = (end - g_Transform.zNear) / range;
  }
  g_GPUState.SetRenderState(GS_FOGSTART, FloatBits(start));
  g_GPUState.SetRenderState(GS_FOGEND, FloatBits(end));
}

void GR_SetFogStates(uint32_t enable, uint32_t colour, float start, float end) {
  g_GPUState.SetRenderState(GS_FOGENABLE, enable);
  g_DrawState.fogEnabled = enable != 0;
  // Switching off leaves the stored colour, range and fogFollowsProjection as they were.
  if (enable == 0) return;
  g_DrawState.fogFollowsProjection = false;
  g_DrawState.fogColour = Colour_ToVertex(colour, 255);
  g_DrawState.fogStart = start;
  g_DrawState.fogEnd = end;
  g_GPUState.SetRenderState(GS_FOGCOLOR, g_DrawState.fogColour);
  g_GPUState.SetRenderState(GS_FOGSTART, FloatBits(start));
  g_GPUState.SetRenderState(GS_FOGEND, FloatBits(end));
}

void GR_SetInterpolationStage(int stage, bool on) {
  if (stage < 0 || stage > 7) return;
  g_DrawState.interpolation[stage] = on;
  g_GPUState.SetSamplerState(stage, GS_MAGFILTER, on ? 0 : 1);
  g_GPUState.SetSamplerState(stage, GS_MINFILTER, on ? 0 : 1);
}
void GR_SetInterpolation(bool on) {
  for (int s = 0; s < 8; ++s) GR_SetInterpolationStage(s, on);
}
// Stage 0 answers for all eight; a change made to another stage alone does not show here.
bool GR_GetInterpolation() { return g_DrawState.interpolation[0]; }

void GR_SetRepeatStage(int stage, bool on) {
  if (stage < 0 || stage > 7) return;
  g_DrawState.repeat[stage] = on;
  g_GPUState.SetSamplerState(stage, GS_ADDRESSU, on ? 0 : 1);
  g_GPUState.SetSamplerState(stage, GS_ADDRESSV, on ? 0 : 1);
}
void GR_SetRepeat(bool on) {
  for (int s = 0; s < 8; ++s) GR_SetRepeatStage(s, on);
}
bool GR_GetRepeat() { return g_DrawState.repeat[0]; }

void GR_SetTextureBlending(bool on) {
  // The modulation call goes straight to the device, so drawing already queued must go out first
  // or it would take the new setting.
  GraphicsFlush();
  GR_D3D_SetStageModulate(on);
}
