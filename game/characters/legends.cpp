// The living legends screen: the character in play with its accolades, "Back" and "Retire", then
// every retired character that did something of note, in a scrolling column. Leaving it sends the
// retired characters loaded for it away again.
#include <vector>

#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/player/player.h"

namespace game {

namespace legends_local {

// Each call draws the whole screen and handles its clicks in one pass. Boxes stack from NextTop,
// which the scroll offset shifts before the first one is laid out. The column's length is known
// only at the end, so a call scrolls within the limit the previous call measured.
constexpr double kWhite = 16777215;

}  // namespace legends_local

GAME_SCRIPT(LegendsMenu) {
  using namespace legends_local;
  DrawWhiteOut(0.2);
  CreateContainer(15, 2, 70, 90, 10, 0);
  Self(iv::LegendsScrollY) =
      ScrollButtons(Self(bv::view_wport)[0], Self(bv::view_hport)[0], Self(iv::LegendsScrollY), Self(iv::LegendsMaxScroll), 1);
  Self(iv::NextTop) += Self(iv::LegendsScrollY);
  ZoomToViewSize(2800000, On(oCamera, iv::MissionListingsZoomPriority));
  Value player = Global(gv::Player);
  MenuSpacerVertical(5);
  CustomBox(0, 0, 100, 0, On(player, iv::Name) + " (You)", fInventory, Global(gv::Gold), 1, 1, 0, 1);
  Value accolades = On(player, iv::Accolades);
  if (accolades == "") accolades = "You have achieved nothing of note.";
  CustomBox(0, 0, 100, 7, accolades, fAccolades, kWhite, 1, 1, 0, 0.75);
  MenuSpacerVertical(1);
  // Both buttons share this top: it is put back after "Back", so "Retire" takes the left 45 and
  // "Back" starts at 55.
  Value buttonRow = Self(iv::NextTop);
  // Leaving waits until everything is drawn, since the loop below still reads the retired
  // characters.
  bool leave = false;
  if (CustomBox(55, 0, 45, 0, "Back", fMenus, kWhite, 1, 0, 1, 0.75, -1, 0, 0, 0, 1) || MoveKeysPressedToExitMenu())
    leave = true;
  Self(iv::NextTop) = buttonRow;
  if (CustomBox(0, 0, 45, 0, "Retire", fMenus, kWhite, 1, 0, 1, 0.75, -1, 0, 0, 0, 1)) StartRetirementMenu();
  MenuSpacerVertical(5);
  CustomBox(0, 0, 80, 10, "LIVING LEGENDS", fMenus, Global(gv::Gold), 1, 1, 0, 1);
  for (Value i = 0; i < instance_number(oPlayer); i += 1) {
    Value legend = instance_find(oPlayer, i);
    if (!IsText(On(legend, iv::Status), "Retired") || On(legend, iv::Accolades) == "") continue;
    MenuSpacerVertical(5);
    CustomBox(0, 0, 80, 0, On(legend, iv::Name), fInventory, Global(gv::Gold), 1, 1, 0, 1);
    CustomBox(0, 0, 80, 10, On(legend, iv::Accolades), fAccolades, kWhite, 1, 1, 0, 0.75);
  }
  MenuSpacerVertical(5);
  // Taking the offset out again keeps the limit independent of the scroll position: a bottom of
  // 1500 at offset -200 in a 1080 view gives 620. A column shorter than the view gives a negative
  // limit.
  Self(iv::LegendsMaxScroll) = round(Self(iv::NextTop) - Self(iv::LegendsScrollY) - Self(bv::view_hport)[0]);
  if (CustomBackButton("", "Game", 400, 400, 0, 0)) leave = true;
  if (leave) {
    // Collected first so that nothing is destroyed while With is walking the instances; those
    // without accolades go too.
    std::vector<Value> retired;
    for (With w(oPlayer); w.Next();)
      if (IsText(Self(iv::Status), "Retired")) retired.push_back(SelfId());
    for (const Value& r : retired) DestroyContents(r);
    Self(iv::Mode) = "Game";
    EndManualZoom();
    ZoomToStationInterior();
    Self(iv::LegendsMaxScroll) = 0;
  }
  return {};
}

}  // namespace game
