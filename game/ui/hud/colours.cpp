// The interface's palette, set once at start and only read afterwards, and money as text.
#include "game/ui/ui.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"

namespace game {

// The copies are taken after their sources, so they hold the same words.
GAME_SCRIPT(SetUpColours) {
  Global(gv::CoolBlue) = make_colour_rgb(14, 214, 243);
  Global(gv::FriendlyBlue) = make_colour_rgb(30, 180, 255);
  Global(gv::PaleFriendlyBlue) = make_colour_rgb(98, 198, 248);
  Global(gv::ExcitingOrange) = make_colour_rgb(255, 128, 0);
  Global(gv::AppealingGreen) = make_colour_rgb(95, 189, 62);
  Global(gv::BadRed) = make_colour_rgb(255, 0, 0);
  Global(gv::UnaffordableColour) = make_colour_rgb(255, 72, 72);
  Global(gv::ElectricYellow) = make_colour_rgb(220, 255, 41);
  Global(gv::Gold) = make_colour_rgb(233, 203, 111);
  Global(gv::ExcitingGreen) = make_colour_rgb(154, 243, 14);
  Global(gv::InventoryBackgroundHighlighted) = make_colour_rgb(35, 53, 82);
  Global(gv::WarningOrange) = make_colour_rgb(255, 104, 45);
  Global(gv::LaserRed) = make_colour_rgb(255, 128, 128);
  Global(gv::SelectedColour) = make_colour_rgb(35, 53, 82);
  Global(gv::DisabledColour) = make_colour_hsv(0, 0, 128);
  Global(gv::TutorialColour) = Global(gv::ExcitingGreen);
  Global(gv::PersonalMissionColour) = Global(gv::ExcitingOrange);
  Global(gv::LiberationColour) = Global(gv::FriendlyBlue);
  // By rarity: "Standard", "Interesting", "Rare", "Exceptional", "Unique".
  Global(gv::RarityColours)[0] = c_white;
  Global(gv::RarityColours)[1] = Global(gv::CoolBlue);
  Global(gv::RarityColours)[2] = Global(gv::ExcitingOrange);
  Global(gv::RarityColours)[3] = Global(gv::ElectricYellow);
  Global(gv::RarityColours)[4] = Global(gv::Gold);
  Global(gv::PersonalItemColour) = Global(gv::ExcitingGreen);
  return {};
}

// Whole dollars, rounded down: a debt of half a dollar shows as "$-1".
GAME_SCRIPT(NumberToCurrency) { return "$" + string(floor(Arg(0))); }

}  // namespace game
