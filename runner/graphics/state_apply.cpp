/*
 * Translates the cache's own numbering of render and sampler states into device states and values,
 * then sends them to the current video device. Small helpers swap an out-of-range enum value for a
 * fixed default, and the map functions pair an id with its device state without touching a device.
 * The apply functions map first and then send, and do nothing while there is no device.
 */
#include "graphics/state_apply.h"

#include "platform/video/video.h"

namespace {
// Values 2 to 17 pass unchanged and the rest become VBLEND_ZERO, so 5 stays 5 while 0 and 18 both
// fall back.
uint32_t Blend(uint32_t v) { return v >= 2 && v <= 17 ? v : VBLEND_ZERO; }
uint32_t Compare(uint32_t v) { return v >= 1 && v <= 7 ? v : VCMP_ALWAYS; }
uint32_t Cull(uint32_t v) { return v == 1 ? VCULL_CW : v == 2 ? VCULL_CCW : VCULL_NONE; }
uint32_t Fill(uint32_t v) { return v == 1 ? VFILL_POINT : v == 2 ? VFILL_WIREFRAME : VFILL_SOLID; }
uint32_t Shade(uint32_t v) { return v == 1 ? VSHADE_FLAT : VSHADE_GOURAUD; }
// v is unsigned, so one test is enough: 0, 1 and 2 pass, while 3 or 99 gives VFOG_LINEAR.
uint32_t Fog(uint32_t v) { return v <= 2 ? v : VFOG_LINEAR; }
uint32_t Stencil(uint32_t v) { return v >= 2 && v <= 8 ? v : VSTENCILOP_KEEP; }
}  // namespace

// Ids 14, 19 and 22 have no case and end in the default, like ids outside 1..32. Both outputs are
// then left unwritten, so a caller must test the result before reading them.
bool GR_D3D_MapRenderState(int id, uint32_t value, uint32_t* state, uint32_t* out) {
  switch (id) {
    case 1: *state = VRS_ZENABLE, *out = value; return true;
    case 2: *state = VRS_FILLMODE, *out = Fill(value); return true;
    case 3: *state = VRS_SHADEMODE, *out = Shade(value); return true;
    case 4: *state = VRS_ZWRITEENABLE, *out = value; return true;
    case 5: *state = VRS_ALPHATESTENABLE, *out = value; return true;
    case 6: *state = VRS_SRCBLEND, *out = Blend(value); return true;
    case 7: *state = VRS_DESTBLEND, *out = Blend(value); return true;
    case 8: *state = VRS_CULLMODE, *out = Cull(value); return true;
    case 9: *state = VRS_ZFUNC, *out = Compare(value); return true;
    case 10: *state = VRS_ALPHAREF, *out = value; return true;
    case 11: *state = VRS_ALPHAFUNC, *out = Compare(value); return true;
    case 12: *state = VRS_ALPHABLENDENABLE, *out = value; return true;
    case 13: *state = VRS_FOGENABLE, *out = value; return true;
    case 15: *state = VRS_FOGCOLOR, *out = value; return true;
    case 16: *state = VRS_FOGTABLEMODE, *out = Fog(value); return true;
    // Fog start and end go through bit for bit: Direct3D 9 reads them as floats held in the 32-bit
    // word, so a numeric conversion would spoil them.
    case 17: *state = VRS_FOGSTART, *out = value; return true;
    case 18: *state = VRS_FOGEND, *out = value; return true;
    case 20: *state = VRS_RANGEFOGENABLE, *out = value; return true;
    case 21: *state = VRS_LIGHTING, *out = value; return true;
    case 23: *state = VRS_FOGVERTEXMODE, *out = Fog(value); return true;
    // Only the four channel bits are kept, so 0x1F becomes 15.
    case 24: *state = VRS_COLORWRITEENABLE, *out = value & 15; return true;
    case 25: *state = VRS_STENCILENABLE, *out = value; return true;
    case 26: *state = VRS_STENCILFAIL, *out = Stencil(value); return true;
    case 27: *state = VRS_STENCILZFAIL, *out = Stencil(value); return true;
    case 28: *state = VRS_STENCILPASS, *out = Stencil(value); return true;
    case 29: *state = VRS_STENCILFUNC, *out = Compare(value); return true;
    case 30: *state = VRS_STENCILREF, *out = value; return true;
    case 31: *state = VRS_STENCILMASK, *out = value; return true;
    case 32: *state = VRS_STENCILWRITEMASK, *out = value; return true;
    default: return false;
  }
}

void GR_D3D_MapSamplerState(int kind, uint32_t value, uint32_t* state, uint32_t* out) {
  switch (kind) {
    case 0: *state = VSS_MAGFILTER, *out = value == 0 ? VTEXF_LINEAR : VTEXF_POINT; break;
    case 1: *state = VSS_MINFILTER, *out = value == 0 ? VTEXF_LINEAR : VTEXF_POINT; break;
    case 2: *state = VSS_ADDRESSU, *out = value == 0 ? VTADDRESS_WRAP : VTADDRESS_CLAMP; break;
    // Takes every kind other than 0, 1 and 2, so both outputs are set whatever the caller passes.
    default: *state = VSS_ADDRESSV, *out = value == 0 ? VTADDRESS_WRAP : VTADDRESS_CLAMP; break;
  }
}

void GR_D3D_ApplyRenderState(int id, uint32_t value) {
  VideoDevice* device = Video_Device();
  uint32_t state, mapped;
  // The mapping must stay on the left of the call: state and mapped hold nothing until it returns
  // true.
  if (device && GR_D3D_MapRenderState(id, value, &state, &mapped)) device->SetRenderState(state, mapped);
}

void GR_D3D_ApplySamplerState(int stage, int kind, uint32_t value) {
  VideoDevice* device = Video_Device();
  if (!device || stage < 0 || stage > 7) return;
  uint32_t state, mapped;
  GR_D3D_MapSamplerState(kind, value, &state, &mapped);
  device->SetSamplerState(stage, state, mapped);
}

void GR_D3D_EnableNormalizeNormals() {
  if (VideoDevice* device = Video_Device()) device->SetRenderState(VRS_NORMALIZENORMALS, 1);
}
