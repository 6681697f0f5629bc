// Draw-state setters over the render-state cache: blend modes, write masks, alpha test,
// culling, hidden surfaces, lighting, shading, fog, filtering and texture repeat.
#pragma once
#include <cstdint>

// Values kept beside the cache (reset with it).
struct DrawState {
  bool mode3D;
  bool perspective;
  bool hidden;
  bool fogEnabled;
  uint32_t fogColour;       // vertex colour order, alpha 255
  float fogStart, fogEnd;
  bool fogFollowsProjection;  // set by GR_SetFog: its range is rescaled for each projection
  bool interpolation[8];
  bool repeat[8];
};
extern DrawState g_DrawState;

// Vector-sprite anti-aliasing switch and level (0..1, 1 at start), read by vector sprite drawing.
struct VectorSpriteSettings {
  bool antialias = false;
  float level = 1.0f;
};
extern VectorSpriteSettings g_VectorSprites;
// The interpolation option of the game header, taken at device creation.
extern bool g_InterpolationOption;

void DrawState_Reset();

// 1 add, 2 max, 3 subtract, anything else normal.
void GR_SetBlendMode(int mode);
void GR_SetBlendFactors(uint32_t source, uint32_t destination);
void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a);
void GR_SetAlphaTest(bool on);
bool GR_GetAlphaTest();
void GR_SetAlphaTestRef(uint32_t value);
uint32_t GR_GetAlphaTestRef();
void GR_SetCulling(bool on);
void GR_SetHidden(bool on);
void GR_SetLighting(bool on);
void GR_SetShading(bool smooth);
void GR_SetZWriteEnable(bool on);
// Start and end are taken as 16-bit signed integers.
void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end);
// Fog start and end for the current projection (device depth when orthographic), when the
// fog was set by GR_SetFog.
void GR_UpdateFogRange();
// The fog states as a script gives them to the GPU state (the colour in script order): with
// enable 0 only fog goes off; the range is kept as given through later projections.
void GR_SetFogStates(uint32_t enable, uint32_t colour, float start, float end);
void GR_SetInterpolation(bool on);
void GR_SetInterpolationStage(int stage, bool on);
bool GR_GetInterpolation();
void GR_SetRepeat(bool on);
void GR_SetRepeatStage(int stage, bool on);
bool GR_GetRepeat();
void GR_SetTextureBlending(bool on);
