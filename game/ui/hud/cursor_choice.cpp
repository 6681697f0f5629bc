// The cursor's picture, tint and turn, and the use handle under it, chosen once a step after the
// cursor has followed the mouse.
// A handle is picked only while the mouse moves.
#include "game/ui/ui.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A handle is picked only while the mouse moves, so a resting cursor keeps its handle until the
// view carries it out of the handle's reach. The thrust cursor points from what the camera
// follows towards the cursor as seen on screen.
GAME_SCRIPT(ChooseCursor) {
  Self(iv::CursorIndex) = 0;
  Self(iv::CursorDirection) = 0;
  Self(iv::CursorColour) = c_white;

  if (On(oControls, iv::MouseMoved)) {
    Self(iv::CursorObject) = NearestUseHandleTo(Self(bv::x), Self(bv::y));
  } else if (Exists(Self(iv::CursorObject))) {
    Value handle = Self(iv::CursorObject);
    if (point_distance(Self(bv::x), Self(bv::y), On(handle, bv::x), On(handle, bv::y)) > On(handle, iv::Radius))
      Self(iv::CursorObject) = oNoone;
  }

  if (On(oMenu, iv::HUD) == 0) {
    Self(iv::CursorSprite) = sDustCursor;
  } else if (On(oMenu, iv::Mode) == "Game") {
    Value followed = On(oCamera, iv::Object);
    if (followed == oPlayerShip) {
      Self(iv::CursorSprite) = sCursorThrustSmall;
    } else if (followed == Global(gv::Player) && PlayerExists()) {
      Self(iv::CursorSprite) = On(Global(gv::Player), iv::MyCursorSprite);
      if (Self(iv::CursorSprite) == sCursorDefault && Exists(Self(iv::CursorObject)))
        Self(iv::CursorSprite) = On(Self(iv::CursorObject), iv::CursorSprite);
    }
    if (Self(iv::CursorSprite) == sCursorThrustSmall) {
      if (Exists(Global(gv::PlayerShip))) Self(iv::CursorColour) = Global(gv::ExcitingOrange);
      Value towards = point_direction(On(followed, bv::x), On(followed, bv::y), Self(bv::x), Self(bv::y));
      Self(iv::CursorDirection) = Mod(Value(Self(bv::view_angle)[0]) + towards, 360);
    }
  } else {
    Self(iv::CursorSprite) = sCursorDefault;
  }
  return {};
}

}  // namespace game
