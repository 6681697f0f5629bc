// Registration of the "Graphic.." builtin group and its families, in table order.
#pragma once
#include <cstdint>

// Draws a path for draw_path (installed by the path resources); false for an unknown path.
extern bool (*g_DrawPathHook)(int path, float x, float y, bool absolute);

void InitGraphicsFunctions();
void RegisterDisplayBuiltins();
void RegisterWindowBuiltins();
void RegisterScreenBuiltins();
void RegisterDrawColourBuiltins();
void RegisterDrawShapeBuiltins();
void RegisterTextureBuiltins();
void RegisterTextBuiltins();
void RegisterSpriteDrawBuiltins();
void RegisterBackgroundDrawBuiltins();
void RegisterShaderCornerIdBuiltins();
void RegisterSurfaceBuiltins();
void RegisterVectorSpriteBuiltins();
void InitCameraFunctions();
void InitShaderFunctions();

// The mouse as the input layer last saw it: window client pixels and screen pixels.
struct WindowMouseState {
  int x = 0, y = 0;
  int screenX = 0, screenY = 0;
};
extern WindowMouseState g_WindowMouse;
// Set by display_reset and the alternate-sync switch: the frame loop resets the device
// between frames when it sees it.
extern bool g_DisplayUpdateRequested;
