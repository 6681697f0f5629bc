// The mission board a seated player sees at a station's mission computer, drawn and clicked in
// immediate mode every frame from the computer's draw-GUI event: the column of offers on the left
// (a click selects one, where nothing the board draws later lies over it), the selected mission's details on the right (details_panel.cpp), and the
// Back button that gets the player up. Nothing is cached: the board is read from the computer and
// its missions each frame.
#include "game/missions/missions.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace board_listings_local {

constexpr double kFirstTop = 50;
constexpr double kBoxLeft = 10;
constexpr double kBoxRight = 510;
constexpr double kBoxHeight = 90;
constexpr double kTextLeft = 30;
constexpr double kDescriptionDrop = 10;
constexpr double kDescriptionWidth = 460;
constexpr double kDifficultyDrop = 50;
constexpr double kClauseX = 180;
constexpr double kPayX = 490;
constexpr double kIntelX = 515;
constexpr double kToNextBox = 45;
constexpr double kBorderReach = 15;
constexpr double kUnselectedAlpha = 0.65;
constexpr int kIntelImage = 9;
constexpr int kBlack = 0;

// The details column's tabs start this far left of the window's right edge (its notes 10 less).
constexpr double kDetailsColumnReach = 515;

constexpr double kBackX = 260;
constexpr double kBackHalfWidth = 60;
constexpr double kBackHalfHeight = 20;
constexpr double kBackRise = 100;

// A stronghold the mission attacks; a field never set names none.
bool AttacksStronghold() {
  Value stronghold = Self(iv::Stronghold);
  return stronghold.IsNumber() && stronghold != oNoone;
}

// One click selects one thing, the one in front. A narrow window lays the details column over the
// listings (its tabs over the first one) and, not tall, the Back button over the last ones: where
// the pointer is on the column or on Back, a click is theirs and no listing under them takes it.
bool PointerIsOnTheBoardsFront(const Value& computer) {
  Value screenRight = Self(bv::view_wport)[0], screenBottom = Self(bv::view_hport)[0];
  if (Exists(On(computer, iv::SelectedMission)) &&
      CursorWithinGUICoordinates(screenRight - kDetailsColumnReach, -1, screenRight + 1, screenBottom + 1))
    return true;
  Value backMiddle = screenBottom - kBackRise;
  return Truth(CursorWithinGUICoordinates(kBackX - kBackHalfWidth, backMiddle - kBackHalfHeight, kBackX + kBackHalfWidth,
                                          backMiddle + kBackHalfHeight));
}

// The listings' right edge. On a window narrower than the two columns' stated places (under 1,035
// pixels), where a mission is selected, the listings end a margin short of the details column's
// tabs, their text wrapping and their pay standing inside that width, so the details lie over none
// of them; with no mission selected there is no details column and they keep their width.
Value ListingsRight(const Value& computer) {
  if (!Exists(On(computer, iv::SelectedMission))) return kBoxRight;
  Value room = Value(Self(bv::view_wport)[0]) - kDetailsColumnReach - kBoxLeft;
  return room < kBoxRight ? room : Value(kBoxRight);
}

// One listed mission (self) in the box whose top is y; moves y to the next box's top. A personal
// mission that is not the character's retry takes no room.
void DrawListing(const Value& computer, Value& y) {
  Value player = Global(gv::Player);
  if (Self(iv::IsPersonalMission) &&
      !(On(player, iv::PersonalMission) == SelfId() && On(player, iv::PersonalMissionState) == 2))
    return;
  const bool highlighted = static_cast<bool>(Self(iv::Highlighted));
  const bool stronghold = AttacksStronghold();
  Value top = y, bottom = y + kBoxHeight;
  // Read as the listed mission: the view port is the same for every instance.
  const Value right = ListingsRight(computer), shorter = kBoxRight - right;
  draw_set_colour(stronghold ? Value(Global(gv::InventoryBackgroundHighlighted)) : Value(kBlack));
  draw_set_alpha(highlighted ? 1 : kUnselectedAlpha);
  draw_rectangle(kBoxLeft, top, right, bottom, false);
  CoverGui(kBoxLeft, top, right, bottom);

  Value border = kBlack;
  if (highlighted) border = Global(gv::ElectricYellow);
  else if (stronghold) border = Global(gv::LiberationColour);
  else if (Self(iv::SpecialMissionType) != 0) border = GetColourForSpecialMissionType(Self(iv::SpecialMissionType));
  Value reach = 0;
  if (border != kBlack) {
    draw_set_alpha(1);
    draw_set_colour(border);
    draw_rectangle(kBoxLeft, top, right, bottom, true);
    reach = kBorderReach;
  }
  y += kDescriptionDrop;

  DebugLog(kBoxLeft, top, right, bottom, "MissionBoxClick");
  DebugLog(On(oControls, iv::MouseGUIx), On(oControls, iv::MouseGUIy), "MissionBoxClick");
  if (CursorWithinGUICoordinates(kBoxLeft, top - reach, right, bottom)) {
    DebugLog("hovered", "MissionBoxClick");
    // The click is left for others to see; selecting the selected listing again changes nothing.
    if (ControlPressed(On(oControls, iv::MenuClick)) && On(computer, iv::SelectedMission) != SelfId() &&
        !PointerIsOnTheBoardsFront(computer)) {
      On(computer, iv::DetailsScrollY) = 0;
      On(computer, iv::SelectedMission) = SelfId();
      On(computer, iv::Mode) = "Mission Details";
      DestroyContents(On(computer, iv::GuardA));
      DestroyContents(On(computer, iv::GuardB));
    }
  }

  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  draw_set_alpha(1);
  draw_set_colour(highlighted ? Value(Global(gv::ElectricYellow)) : Value(c_white));
  draw_text_ext(kTextLeft, y, Self(iv::Description), -1, kDescriptionWidth - shorter);

  if (On(Self(iv::Ship), iv::HasIntel) && On(player, iv::PersonalMissionState) < 3)
    draw_sprite_ext(sVevereMission, kIntelImage, kIntelX - shorter, top, 1, 1, 0, c_white, 1);

  Value difficulty = Self(iv::Difficulty);
  if (difficulty == 0) draw_set_colour(Global(gv::AppealingGreen));
  else if (difficulty == 1) draw_set_colour(c_white);
  else draw_set_colour(Global(gv::WarningOrange));
  y += kDifficultyDrop;
  Value level = Value(Global(gv::DifficultyLevelNames)[difficulty]);
  if (Self(iv::IsPersonalMission)) {
    level = "Personal Mission";
    draw_set_colour(Global(gv::PersonalMissionColour));
  }
  draw_text(kTextLeft, y, level);

  if (Self(iv::SpecialMissionType) != 0) {
    draw_set_alpha(1);
    draw_set_colour(GetColourForSpecialMissionType(Self(iv::SpecialMissionType)));
    draw_set_font(fClauses);
    draw_text(kClauseX, y, string_upper(GetNameForSpecialMissionType(Self(iv::SpecialMissionType))));
    draw_set_font(fInventory);
  }

  // The amount shown includes the bonus, but an offer without pay shows none.
  draw_set_colour(c_white);
  draw_set_halign(fa_right);
  if (Self(iv::Pay) > 0) draw_text(kPayX - shorter, y, Value("Pay: ") + NumberToCurrency(Self(iv::Pay) + Self(iv::Bonus)));
  y += kToNextBox;

  if (highlighted) {
    SetGUIxGUIy();
    Annotate(Self(iv::GUIx), Self(iv::GUIy), Self(iv::Target), Global(gv::AppealingGreen));
  }
  Self(iv::Highlighted) = 0;
}

void DrawListingColumn() {
  Value computer = SelfId();
  Value y = kFirstTop;
  for (Value i = 0; i < Count(Self(iv::MissionCount)); i += 1) {
    Value listed = On(computer, iv::Missions)[i];
    for (With w(listed); w.Next();) DrawListing(computer, y);
  }
}

// The player's controlling state gets the character up on the next step; the click is taken so
// nothing under the button sees it.
void DrawBackButton() {
  Value middle = Value(Self(bv::view_hport)[0]) - kBackRise;
  Value left = kBackX - kBackHalfWidth, right = kBackX + kBackHalfWidth;
  Value top = middle - kBackHalfHeight, bottom = middle + kBackHalfHeight;
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  Value alpha = kUnselectedAlpha;
  if (CursorWithinGUICoordinates(left, top, right, bottom)) {
    alpha = 1;
    if (ControlPressed(On(oControls, iv::MenuClick))) {
      On(Global(gv::Player), iv::LeavingSeat) = 1;
      CatchControl(On(oControls, iv::MenuClick));
    }
  }
  draw_set_alpha(alpha);
  draw_set_colour(kBlack);
  draw_rectangle(left, top, right, bottom, false);
  CoverGui(left, top, right, bottom);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text(kBackX, middle, "Back");
}

}  // namespace board_listings_local

// Shown only while the player controls this computer; leaving it removes the guard previews and
// keeps the selection, tab and scroll for the next visit. Time stands still while it shows. The
// board is a screen of play: while the menu shows one of its own (the pause menu or a page of it,
// the inventory), that screen stands alone and the board waits under it, undrawn, its previews kept.
GAME_SCRIPT(DrawMissionListings) {
  using namespace board_listings_local;
  if (PlayerControlling() != SelfId()) {
    DestroyContents(Self(iv::GuardA));
    DestroyContents(Self(iv::GuardB));
    return {};
  }
  if (!MenuModeIs("Game")) return {};
  SetTimeScale(0, On(oTime, iv::MenuPriority));
  if (On(Global(gv::Player), iv::PersonalMissionState) == 2) GetPlayerPersonalMission();
  draw_set_font(fInventory);
  if (!Exists(Global(gv::Mission))) DrawListingColumn();
  DrawMissionDetailsPanel();
  DrawBackButton();
  return {};
}

}  // namespace game
