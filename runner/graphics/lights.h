// The ambient colour and the eight lights of 3D drawing. Each definition goes two ways: into
// the device's lights and material, and into the tables the built-in shader uniforms receive
// (g_ShaderLighting).
#pragma once
#include <cstdint>

constexpr int LIGHT_COUNT = 8;

// Stores the script colour and sets the device material and ambient state.
void GR_Light_DefineAmbient(uint32_t colour);
uint32_t GR_Light_GetAmbient();
// False (after reporting) for a light number outside 0 to 7.
bool GR_Light_DefineDirection(int light, float dx, float dy, float dz, uint32_t colour);
bool GR_Light_DefinePoint(int light, float x, float y, float z, float range, uint32_t colour);
bool GR_Light_Enable(int light, bool on);
void GR_Light_SetLighting(bool on);
bool GR_Light_GetLighting();
// [enabled, type, the light's vector (position and range, or the negated direction and 1),
// colour word]; false for a light number outside 0 to 7.
bool GR_Light_Get(int light, double out[7]);
// Back to the start-up tables: every light black, directional and off, ambient white.
void GR_Light_Reset();
