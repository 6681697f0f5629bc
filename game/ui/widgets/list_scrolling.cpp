// Scroll positions of long lists in pixels: 0 shows the top, negative as the list moves up. The
// caller keeps the position and draws its list shifted by it.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The wheel, the arrow keys (every step while held), the gradual-zoom controls (once a press) and
// the right stick add up within a step before the clamp.
GAME_SCRIPT(Scroll) {
  Value position = Arg(0);
  Value lowest = Self(iv::ContainerHeight) - Arg(1);
  if (mouse_wheel_up()) position += 130;
  else if (mouse_wheel_down()) position -= 130;
  if (keyboard_check(vk_up) || ControlPressed(On(oControls, iv::GradualZoomIn))) position += 20;
  else if (keyboard_check(vk_down) || ControlPressed(On(oControls, iv::GradualZoomOut))) position -= 20;
  Value stick = On(oControls, iv::RightStickDistance);
  if (stick > 0) position -= lengthdir_y(stick * 30, On(oControls, iv::RightStickDirection));
  return clamp(position, lowest, 0);
}

// Two arrow buttons stacked 10 pixels inside the bottom-right corner (x, y); their shared edge
// belongs to the upper one. A held button moves the list 500 pixels a second; a zoom press a
// third of that at once.
GAME_SCRIPT(ScrollButtons) {
  Value x = Arg(0), y = Arg(1), position = Arg(2), mostScroll = Arg(3), keysEnabled = Arg(4);
  const double size = 40, speed = 500;
  Value bx = x - size / 2 - 10, by = y - 30;
  if (!(mostScroll > 0)) {
    DebugLog("Restting scroll", "ScrollDebug");
    return 0;
  }
  if (AbsoluteButton(bx, by - size, "", c_white, size, size) && ControlDown(On(oControls, iv::MenuClick), 1))
    position += speed * RealSecondsPassed();
  if (int64(keysEnabled) > 0 && ControlPressed(On(oControls, iv::ZoomIn), 1)) position += speed / 3;
  if (AbsoluteButton(bx, by, "", c_white, size, size) && ControlDown(On(oControls, iv::MenuClick), 1))
    position -= speed * RealSecondsPassed();
  if (int64(keysEnabled) > 0 && ControlPressed(On(oControls, iv::ZoomOut), 1)) position -= speed / 3;
  draw_sprite(sScrollArrow, 0, bx, by - size);
  draw_sprite_ext(sScrollArrow, 0, bx, by, 1, -1, 0, c_white, 1);
  position = clamp(position, -mostScroll, 0);
  DebugLog("CurrentScroll", position, "MaxScroll", mostScroll, "ScrollDebug");
  return position;
}

}  // namespace game
