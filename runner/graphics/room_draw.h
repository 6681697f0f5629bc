// The frame's room drawing: the application surface, the pre-draw pass, each visible view
// with its port and camera, the room's content in depth order, the post-draw pass, the
// application surface to the window, the GUI passes and the cursor.
// An application surface of the back buffer's size, drawn one to one over it through the window
// pass's own transform, is copied rather than drawn as a full-window quad.
#pragma once
#include <cstdint>

// Draw-event subtypes (event type 8).
enum : int {
  DRAW_EV_DRAW = 0, DRAW_EV_GUI = 64, DRAW_EV_BEGIN = 72, DRAW_EV_END = 73, DRAW_EV_GUI_BEGIN = 74,
  DRAW_EV_GUI_END = 75, DRAW_EV_PRE = 76, DRAW_EV_POST = 77,
};

struct RoomDrawState {
  bool appSurfaceEnabled = true;      // application_surface_enable
  bool appSurfaceDrawEnabled = true;  // application_surface_draw_enable
  bool appSurfaceInUse = true;        // the enabled flag as this frame took it
  int appWidth = 640, appHeight = 480;  // size at which the application surface is made
  int rememberedWidth = -1, rememberedHeight = -1;
  // The window took the application surface's size when the surface was first made; a surface
  // made again after a device reset freed it leaves the window's size as it is.
  bool windowTookAppSize = false;
  float portScaleX = 1, portScaleY = 1;
  int viewCurrent = 0;                // view_current
  bool drawEnabled = true;            // draw_enable_drawevent: off skips the room drawing
};
extern RoomDrawState g_RoomDraw;
// Set for version-2 game data (cameras and layers).
extern bool g_NewFormatData;

void DrawRoom();
// rect: left, top, right, bottom of the room area the view shows.
void DrawTheRoom(const int rect[4]);
void Room_UpdateViews();
void Room_PerformDrawEvent(const int rect[4], int subtype);
// Clears to the window colour once, just before the first handler runs, when asked; true
// when it cleared.
bool Room_PerformPreDrawEvent(const int rect[4], int subtype, bool clearFirst);
void Room_DrawMerged(const int rect[4]);
void Room_DrawInstancesAndParticles(const int rect[4]);
void Room_DrawInstances();
// Draws the application surface into the window rectangle, letterboxed when keepAspect.
void GR_DrawApplicationSurface(int32_t surface, int x, int y, int width, int height, bool keepAspect,
                               bool resetStates);
void Room_ApplyWindowSize();
// application_surface_enable.
void Room_SetApplicationSurfaceEnabled(bool on);
