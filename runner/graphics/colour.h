// Colour words: script colours are blue-green-red with red in the low byte; vertex colours
// are 0xAARRGGBB. Plus the HSV conversions and merging of the colour builtins.
#pragma once
#include <cstdint>

// 255 above 1, 0 below 0, else alpha × 255 truncated.
uint32_t Colour_AlphaToByte(double alpha);
// Red and blue swapped, the alpha byte on top.
uint32_t Colour_ToVertex(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_SetAlphaByte(uint32_t colour, uint32_t alphaByte);
// Per channel b × t + a × (1 − t), nearest with ties to even; no alpha byte.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t);
uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount);
// The vertex colour of a script colour and an alpha from 0 to 1.
uint32_t GR_ColourToVertexColour(uint32_t colour, double alpha);
uint32_t GR_ColourToDeviceColour(uint32_t colour, uint32_t alphaByte);
uint32_t GR_AlphaToByte(double alpha);

struct ColourHSV {
  int hue, saturation, value;  // bytes 0..255
};
ColourHSV Colour_GetHSV(uint32_t colour);
uint32_t Colour_FromHSV(int hue, int saturation, int value);
