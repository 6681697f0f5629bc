/*
 * Keeps the lighting table g_ShaderLighting and the video device's lights in step. A setter for
 * one light checks the index, writes the table, then passes the same light on if a device exists;
 * without one the table alone is updated. The getters read only the table, so they answer the same
 * either way.
 */
#include "graphics/lights.h"

#include <cmath>

#include "core/run_error.h"
#include "graphics/draw_state.h"
#include "graphics/shader_table.h"
#include "platform/video/video.h"

namespace {
constexpr const char* kRangeText = "Light index out of range - must be between 0 and 7 (inclusive)";

bool InRange(int light) {
  // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295.
  if (static_cast<uint32_t>(light) < LIGHT_COUNT) return true;
  RunError_Report(kRangeText, false);
  return false;
}

// The table colour: each byte of the script colour over 255, alpha 1.
void TableColour(uint32_t colour, float out[4]) {
  // The lowest byte goes first, so 0x0080FF becomes 1, 0.502, 0.
  out[0] = (colour & 0xFF) / 255.0f;
  out[1] = ((colour >> 8) & 0xFF) / 255.0f;
  out[2] = ((colour >> 16) & 0xFF) / 255.0f;
  out[3] = 1.0f;
}

VideoLight DeviceLight(int type, const float colour[4]) {
  VideoLight l;
  l.type = type;
  l.diffuse[0] = colour[0], l.diffuse[1] = colour[1], l.diffuse[2] = colour[2], l.diffuse[3] = 0;
  return l;
}

void SetAll(float* v, float a, float b, float c, float d) { v[0] = a, v[1] = b, v[2] = c, v[3] = d; }
}  // namespace

void GR_Light_DefineAmbient(uint32_t colour) {
  g_ShaderLighting.ambient = colour;
  if (VideoDevice* device = Video_Device()) {
    device->SetMaterial(VideoMaterial{});
    // The device word has its first and third bytes the other way round from the script colour:
    // 0x102030 becomes 0x302010. The table keeps the unswapped value.
    const uint32_t word = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    device->SetRenderState(VRS_AMBIENT, word);
  }
}

uint32_t GR_Light_GetAmbient() { return g_ShaderLighting.ambient; }

bool GR_Light_DefineDirection(int light, float dx, float dy, float dz, uint32_t colour) {
  if (!InRange(light)) return false;
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float nx = dx / len, ny = dy / len, nz = dz / len;
  ShaderLighting& t = g_ShaderLighting;
  // The table holds the unit vector towards the light, the device the one along its rays. For (0,
  // 0, -2) the table's z is 1 and the device's is -1.
  SetAll(t.direction[light], -nx, -ny, -nz, 1);
  TableColour(colour | 0xFF000000u, t.colour[light]);
  // Clears what a point light may have left in this slot.
  SetAll(t.posRange[light], 0, 0, 0, 0);
  t.type[light] = 0;
  if (VideoDevice* device = Video_Device()) {
    VideoLight l = DeviceLight(VLIGHT_DIRECTIONAL, t.colour[light]);
    l.direction[0] = nx, l.direction[1] = ny, l.direction[2] = nz;
    device->SetLight(light & 7, l);
  }
  return true;
}

bool GR_Light_DefinePoint(int light, float x, float y, float z, float range, uint32_t colour) {
  if (!InRange(light)) return false;
  ShaderLighting& t = g_ShaderLighting;
  SetAll(t.posRange[light], x, y, z, range);
  SetAll(t.direction[light], 0, 0, 0, 0);
  TableColour(colour, t.colour[light]);
  t.type[light] = 1;
  if (VideoDevice* device = Video_Device()) {
    VideoLight l = DeviceLight(VLIGHT_POINT, t.colour[light]);
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.range = range;
    l.attenuation[0] = 1;
    // Brightness falls as 1 / (1 + distance / range): with range 200 the factor is 0.005, and at
    // distance 200 half is left. Range 0 gives no falloff instead of a division by zero.
    l.attenuation[1] = range > 0 ? 1 / range : 0;
    device->SetLight(light & 7, l);
  }
  return true;
}

bool GR_Light_Enable(int light, bool on) {
  if (!InRange(light)) return false;
  // Defining a light does not switch it on; this flag is separate and survives a redefinition.
  g_ShaderLighting.enabled[light] = on ? 1.0f : 0.0f;
  if (VideoDevice* device = Video_Device()) device->EnableLight(light & 7, on);
  return true;
}

void GR_Light_SetLighting(bool on) {
  g_ShaderLighting.on = on;
  GR_SetLighting(on);
}

bool GR_Light_GetLighting() { return g_ShaderLighting.on; }

// Fills out with enabled, type, four vector values and the colour. A bad index returns false
// without reporting an error. A directional light gives back the negated unit vector, not the one
// passed in.
bool GR_Light_Get(int light, double out[7]) {
  if (static_cast<uint32_t>(light) >= LIGHT_COUNT) return false;
  const ShaderLighting& t = g_ShaderLighting;
  const float* vec = t.type[light] == 1 ? t.posRange[light] : t.direction[light];
  out[0] = t.enabled[light];
  out[1] = t.type[light];
  for (int k = 0; k < 4; ++k) out[2 + k] = vec[k];
  const float* c = t.colour[light];
  const uint32_t r = static_cast<uint32_t>(c[0] * 255), g = static_cast<uint32_t>(c[1] * 255),
                 b = static_cast<uint32_t>(c[2] * 255), a = static_cast<uint32_t>(c[3] * 255);
  // Summed as doubles because alpha 255 alone adds 4278190080, beyond a signed 32-bit integer.
  out[6] = static_cast<double>(r) + g * 256.0 + b * 65536.0 + a * 16777216.0;
  return true;
}

// Restores the table's defaults only; no device call is made.
void GR_Light_Reset() { g_ShaderLighting = ShaderLighting{}; }
