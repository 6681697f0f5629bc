// Containers: the rectangle of the GUI layer in which the next boxes stack, kept in variables of
// the instance that draws. Percentages are of the GUI layer; margins and gaps are pixels.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"

namespace game {

// Every call forgets the previous container whole, the scroll strips' click blocking and cut-off
// included.
GAME_SCRIPT(CreateContainer) {
  Self(iv::ContainerLeft) = Global(gv::ScreenWidth) * Arg(0) / 100;
  Self(iv::ContainerTop) = Global(gv::ScreenHeight) * Arg(1) / 100;
  Self(iv::ContainerWidth) = Global(gv::ScreenWidth) * Arg(2) / 100;
  Self(iv::ContainerHeight) = Global(gv::ScreenHeight) * Arg(3) / 100;
  Self(iv::ContainerMargin) = Arg(4);
  Self(iv::ContainerMinimumVerticalSeparation) = Arg(5);
  Self(iv::ContainerRight) = Self(iv::ContainerLeft) + Self(iv::ContainerWidth);
  Self(iv::ContainerCenter) = Self(iv::ContainerLeft) + Self(iv::ContainerWidth) / 2;
  Self(iv::ContainerBottom) = Self(iv::ContainerTop) + Self(iv::ContainerHeight);
  Self(iv::ScrollBlocksClick) = 0;
  Self(iv::BottomCutoff) = Global(gv::ScreenHeight);
  Self(iv::NextTop) = ceil(Self(iv::ContainerTop));
  return {};
}

// The main column of the full-screen pages.
GAME_SCRIPT(MainMenuContainer) {
  CreateContainer(10, 10, 80, 90, 10, 10);
  return {};
}

GAME_SCRIPT(MenuSpacerVertical) {
  Self(iv::NextTop) += Value(Self(bv::view_hport)[0]) * Arg(0) / 100;
  return {};
}

GAME_SCRIPT(PixelToScreenHeightPercent) { return Arg(0) / Global(gv::ScreenHeight) * 100; }

}  // namespace game
