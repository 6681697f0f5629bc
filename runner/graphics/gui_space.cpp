/*
 * Turns GUI units into back buffer pixels and back. GR_SetGUIView sets the viewport and
 * projection, then GUI_UpdateTransform installs the view matrix that GUI_ComputeTransform builds
 * from g_GUI, the letterbox rectangle and the back buffer size. The same pass refreshes
 * g_GUIInverse and the view rectangle, so all three follow from one scale and offset.
 */
#include "graphics/gui_space.h"

#include <cmath>
#include <cstring>

#include "graphics/display_device.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "graphics/window_screen.h"

GUISettings g_GUI;
bool g_InGUI = false;
float g_GUIInverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void GUI_ComputeTransform(float view[16], float inverse[16], float* scaleX, float* scaleY, float* offsetX,
                          float* offsetY) {
  const float bbw = static_cast<float>(g_Display.backBufferWidth), bbh = static_cast<float>(g_Display.backBufferHeight);
  const float guiW = g_GUI.width >= 0 ? g_GUI.width : bbw, guiH = g_GUI.height >= 0 ? g_GUI.height : bbh;
  int l = 0, t = 0, r = 0, b = 0;
  Window_GetLetterboxRect(&l, &t, &r, &b);
  const float w = static_cast<float>(r - l), h = static_cast<float>(b - t);
  float sx, sy, ox, oy;
  if (g_GUI.maximised) {
    ox = -std::floor(bbw / 2);
    oy = -std::floor(bbh / 2);
    if (g_GUI.maxOffsetX != 2147483648.0) ox += static_cast<float>(g_GUI.maxOffsetX);
    if (g_GUI.maxOffsetY != 2147483648.0) oy += static_cast<float>(g_GUI.maxOffsetY);
    sx = g_GUI.maxScaleX;
    sy = g_GUI.maxScaleY;
  } else {
    // A negative size means one GUI unit per pixel, and a zero size also takes 1 instead of
    // dividing by it. A 640 wide GUI in a 1280 wide letterbox gets sx 2 and ox -640.
    sx = g_GUI.width >= 0 && guiW != 0 ? w / guiW : 1;
    sy = g_GUI.height >= 0 && guiH != 0 ? h / guiH : 1;
    ox = -std::floor(w / 2);
    oy = -std::floor(h / 2);
  }
  // The inverse divides by both scales, so a zero becomes 1 first.
  if (sx == 0) sx = 1;
  if (sy == 0) sy = 1;
  Matrix_Identity(view);
  view[0] = sx;
  view[5] = sy;
  view[12] = ox;
  view[13] = oy;
  view[14] = 1;
  Matrix_Identity(inverse);
  inverse[0] = 1 / sx;
  inverse[5] = 1 / sy;
  // With a 1280 wide back buffer, sx 2 and ox -640, window x 640 gives 640 / 2 - 0 = 320 GUI
  // units.
  inverse[12] = -(bbw / 2 + ox) / sx;
  inverse[13] = -(bbh / 2 + oy) / sy;
  inverse[14] = -1;
  *scaleX = sx;
  *scaleY = sy;
  *offsetX = ox;
  *offsetY = oy;
}

void GUI_UpdateTransform() {
  float view[16];
  float sx, sy, ox, oy;
  GUI_ComputeTransform(view, g_GUIInverse, &sx, &sy, &ox, &oy);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  const float bbw = static_cast<float>(g_Display.backBufferWidth), bbh = static_cast<float>(g_Display.backBufferHeight);
  int* r = g_Transform.viewRect;
  // Floor and ceil round outwards, so units only partly visible at the edges stay inside the
  // rectangle.
  r[0] = static_cast<int>(std::floor((-bbw / 2 - ox) / sx));
  r[2] = static_cast<int>(std::ceil((bbw / 2 - ox) / sx));
  r[1] = static_cast<int>(std::floor((-bbh / 2 - oy) / sy));
  r[3] = static_cast<int>(std::ceil((bbh / 2 - oy) / sy));
  GR_MarkViewBoundsDirty();
}

void GR_SetGUIView() {
  GR_SetViewportRect(0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
  float projection[16];
  Matrix_BuildOrtho(projection, static_cast<float>(g_Display.backBufferWidth),
                    -static_cast<float>(g_Display.backBufferHeight), 1, 32000);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  GUI_UpdateTransform();
}
