// The draw colour and alpha that untinted drawing uses, and the circle precision with its
// cosine and sine tables.
#pragma once
#include <cstdint>

// Vertex colour (0xAARRGGBB) whose top byte is always g_DrawAlphaByte.
extern uint32_t g_DrawColour;
extern uint32_t g_DrawAlphaByte;
// Segments per full circle (multiple of 4, 4..64) and its tables of n + 1 entries.
extern int g_CirclePrecision;
extern float g_CircleCos[65];
extern float g_CircleSin[65];

// Script colour becomes the draw colour, keeping the draw alpha.
void F_DrawSetColour(uint32_t colour);
// Clamped to 0..1; the byte is the truncated alpha × 255.
void F_DrawSetAlpha(double alpha);
// The draw colour in script order with the alpha byte still on top.
uint32_t F_DrawGetColour();
// The alpha byte / 255.
double F_DrawGetAlpha();
// red + green × 256 + blue × 65536 of the low bytes of each.
uint32_t Colour_FromRGBBytes(int red, int green, int blue);
// red + green × 256 + blue × 65536 in 32-bit arithmetic, unmasked.
int32_t F_MakeColourRGB(int32_t red, int32_t green, int32_t blue);
void F_DrawSetBlendMode(int mode);
// Clamped to 4..64 and rounded down to a multiple of 4; rebuilds the tables.
void GR_SetCirclePrecision(int n);
void GR_Draw_InitCirclePrecision();
// Swaps bytes 0 and 2 of every pixel / sets every alpha byte to 255.
void Image_SwapRedBlue(uint32_t* pixels, int width, int height);
void Image_SetOpaque(uint32_t* pixels, int width, int height);
// Back to the start-up values: black, alpha 1, precision 24 (tests and relaunch).
void DrawColour_Reset();
