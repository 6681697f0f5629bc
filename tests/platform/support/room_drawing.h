// What the tests of the devices in front of a recording device set up as a room's drawing does:
// its textured vertex and that vertex's layout, identity transforms, and the states it draws with.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/video/video_device.h"

// A vertex as a room draws its sprites: a position, a colour and texture coordinates.
struct RoomVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

inline VideoVertexLayout RoomVertexLayout() {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  return layout;
}

// World, view and projection all identity, so that positions are clip space.
inline void SetIdentityTransforms(VideoDevice& device) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (uint32_t kind : {uint32_t(VTS_WORLD), uint32_t(VTS_VIEW), uint32_t(VTS_PROJECTION)})
    device.SetTransform(kind, identity);
}

// Blending by source alpha, every channel written, solid and unculled, with no depth, stencil or
// alpha test, and texture coordinates clamped. Lighting and fog stay unset: the lazy device folds a
// layer into a clear only while it knows both are off, so a test that wants that sets them.
inline void SetRoomStates(VideoDevice& device) {
  const std::pair<uint32_t, uint32_t> states[] = {
      {VRS_ZENABLE, 0}, {VRS_STENCILENABLE, 0}, {VRS_FILLMODE, VFILL_SOLID}, {VRS_CULLMODE, VCULL_NONE},
      {VRS_COLORWRITEENABLE, 15}, {VRS_ALPHATESTENABLE, 0}, {VRS_ALPHABLENDENABLE, 1},
      {VRS_SRCBLEND, VBLEND_SRCALPHA}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
  for (auto [state, value] : states) device.SetRenderState(state, value);
  device.SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
  device.SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);
}
