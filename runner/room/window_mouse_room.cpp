/*
 * Turns a mouse position in window client pixels into room coordinates. The client is stretched
 * over the box around the ports of the views that count, then the views are tried from 7 down to 0
 * until one contains its own result. The input layer reaches this through a table of function
 * pointers. Nothing is cached, so each read of x or y runs the whole mapping with the current
 * client size and views.
 */
#include "room/window_mouse_room.h"

#include <algorithm>
#include <cmath>

#include "graphics/room_draw_source.h"
#include "input/input_state.h"
#include "object/instance.h"
#include "platform/video/video.h"
#include "room/input_events.h"
#include "room/instance_collision.h"

namespace {

// The integer nearest to v, ties going to the even one.
float Nearest(double v) { return static_cast<float>(std::nearbyint(v)); }

bool Eligible(const RoomViewState& v) { return v.visible && v.surface < 0; }

// One view's mapping of a position in the ports' space (the client scaled onto the span of the
// visible ports) into the room.
void ThroughView(const RoomViewState& v, double px, double py, float* x, float* y) {
  // Divides by the port size, so the caller must skip ports without one. A port 640 wide showing
  // 320 room units turns px 100 into dx 50.
  const double dx = px * v.width / v.portWidth, dy = py * v.height / v.portHeight;
  if (std::fabs(v.angle) < 0.01) {
    *x = Nearest(v.x + dx);
    *y = Nearest(v.y + dy);
    return;
  }
  // Turns the offset from the view's centre. At an angle of 90, a point 10 to the right of the
  // centre (u 10, w 0) lands at the centre's y plus 10.
  const double theta = -v.angle * 3.1415927 / 180;
  const double u = dx - v.width / 2, w = dy - v.height / 2;
  *x = Nearest(v.x + v.width / 2 + std::cos(theta) * u + std::sin(theta) * w);
  *y = Nearest(v.y + v.height / 2 - std::sin(theta) * u + std::cos(theta) * w);
}

float MouseRoom(bool wantX) {
  int w = 0, h = 0;
  Video_GetClientSize(&w, &h);
  float x = 0, y = 0;
  Window_MouseToRoom(RoomDraw_Source(), Input_MouseX(0), Input_MouseY(0), w, h, &x, &y);
  return wantX ? x : y;
}
float MouseRoomX() { return MouseRoom(true); }
float MouseRoomY() { return MouseRoom(false); }
bool PointInInstance(CInstance* instance, float x, float y) { return Instance_CollisionPoint(instance, x, y, true); }

}  // namespace

void Window_MouseToRoom(RoomDrawSource* source, int x, int y, int clientWidth, int clientHeight, float* roomX,
                        float* roomY) {
  *roomX = static_cast<float>(x);
  *roomY = static_cast<float>(y);
  // The client position is already stored, so this early return still leaves a defined result.
  if (!source || !source->HasRoom()) return;
  const RoomDrawSettings settings = source->Settings();
  RoomViewState views[8];
  bool any = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  for (int i = 0; i < 8; ++i) {
    views[i] = source->View(i);
    if (!settings.viewsEnabled || !Eligible(views[i])) continue;
    const RoomViewState& v = views[i];
    // The first view seeds the box; starting from the zeros would wrongly pull the origin into it.
    if (!any) {
      left = v.portX, top = v.portY, right = v.portX + v.portWidth, bottom = v.portY + v.portHeight;
    } else {
      left = std::min(left, v.portX), top = std::min(top, v.portY);
      right = std::max(right, v.portX + v.portWidth), bottom = std::max(bottom, v.portY + v.portHeight);
    }
    any = true;
  }
  if (!any) {
    if (clientWidth > 0 && clientHeight > 0) {
      *roomX = std::trunc(static_cast<double>(x) * settings.width / clientWidth);
      *roomY = std::trunc(static_cast<double>(y) * settings.height / clientHeight);
    }
    return;
  }
  const double spanX = right - left, spanY = bottom - top;
  const double scaleX = clientWidth > 0 && spanX > 0 ? spanX / clientWidth : 1;
  const double scaleY = clientHeight > 0 && spanY > 0 ? spanY / clientHeight : 1;
  for (int i = 7; i >= 0; --i) {
    const RoomViewState& v = views[i];
    if (!Eligible(v) || v.portWidth <= 0 || v.portHeight <= 0) continue;
    // With a span of 640 in a client 1280 wide the scale is 0.5, so x 101 becomes 50 before the
    // port's corner is subtracted.
    const double px = std::trunc(x * scaleX) - v.portX, py = std::trunc(y * scaleY) - v.portY;
    ThroughView(v, px, py, roomX, roomY);
    // A miss leaves its result in place for the next view to overwrite.
    if (*roomX >= v.x && *roomX < v.x + v.width && *roomY >= v.y && *roomY < v.y + v.height) return;
  }
}

void Window_InstallMouseRoomMapping() {
  static const InputPointerServices services = {MouseRoomX, MouseRoomY, PointInInstance};
  Input_SetPointerServices(&services);
}
