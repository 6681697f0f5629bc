// The GUI layer's space: its size, maximising, the transform from GUI units to the window
// and back, and the view the GUI events draw in.
#pragma once

struct GUISettings {
  float width = -1, height = -1;          // display_set_gui_size; negative: the back buffer's
  bool maximised = false;                 // display_set_gui_maximise
  float maxScaleX = 1, maxScaleY = 1;
  double maxOffsetX = 2147483648.0, maxOffsetY = 2147483648.0;  // 2147483648: not set
};
extern GUISettings g_GUI;
// True while the GUI-begin, GUI and GUI-end events run.
extern bool g_InGUI;
// Window pixels to GUI units (mouse conversion).
extern float g_GUIInverse[16];

// The GUI view matrix and its inverse, with the scale and offset used.
void GUI_ComputeTransform(float view[16], float inverse[16], float* scaleX, float* scaleY, float* offsetX,
                          float* offsetY);
// Sets the view matrix and the view rectangle of the GUI space.
void GUI_UpdateTransform();
// Viewport of the back buffer, orthographic projection, then the GUI transform.
void GR_SetGUIView();
