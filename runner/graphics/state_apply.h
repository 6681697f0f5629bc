// The cache's render and sampler states as Direct3D 9 values on the device.
#pragma once
#include <cstdint>

// Maps a cache render state and value to the device's; false for ids that send nothing.
bool GR_D3D_MapRenderState(int id, uint32_t value, uint32_t* deviceState, uint32_t* deviceValue);
// Maps a sampler kind and value to the device's sampler state and value.
void GR_D3D_MapSamplerState(int kind, uint32_t value, uint32_t* deviceState, uint32_t* deviceValue);
// Sends one mapped render state to the device.
void GR_D3D_ApplyRenderState(int id, uint32_t value);
// Stages above 7 are ignored.
void GR_D3D_ApplySamplerState(int stage, int kind, uint32_t value);
void GR_D3D_EnableNormalizeNormals();
