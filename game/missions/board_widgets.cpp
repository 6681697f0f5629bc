// The small drawing pieces the mission board and the inventory's side panel share: the accept or
// abort button of the mission shown, the two guard figures beside its details, one titled entry of
// the details column (and the debug entry built on it), the hazard text of a ship's guards, and one
// box of mission-rating text. They draw in GUI pixels every frame and keep nothing between frames;
// the details column's cursor (DetailsTextX, DetailsTextY) belongs to the mission drawn.
#include "game/missions/missions.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace board_widgets_local {

constexpr double kButtonWidth = 110;
constexpr double kButtonHeight = 37;
constexpr int kRed = 255;
constexpr int kBlack = 0;

constexpr double kEntryMargin = 10;
constexpr double kEntryWidth = 450;
constexpr double kTitleGap = 5;

constexpr double kPreviewFore = -99999;
constexpr double kPreviewScale = 2;
constexpr double kKeycardOffset = 40;
constexpr double kKeycardScale = 0.8;

constexpr double kRatingSeparation = 20;
constexpr double kRatingPadding = 10;

// An empty text takes no room; any other is measured at the entry's width.
Value EntryHeight(const Value& text) {
  if (text.IsString() && text == "") return 0;
  return string_height_ext(text, -1, kEntryWidth);
}

}  // namespace board_widgets_local

// The button of the mission shown: ACCEPT for an offer, ABORT for the running mission. Hovering
// fills it with its colour under a black label; otherwise it is black with a coloured label. The
// label is chosen after the click, so the frame of an accepting click already reads ABORT while the
// box keeps the green chosen before it.
GAME_SCRIPT(DrawAcceptButtonAt) {
  using namespace board_widgets_local;
  Value x = Arg(0), y = Arg(1);
  Value left = x - kButtonWidth / 2, right = left + kButtonWidth;
  Value top = y - kButtonHeight / 2, bottom = top + kButtonHeight;
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  DebugLog(left, top, right, bottom, "AcceptClick");
  DebugLog(On(oCursor, iv::GUIx), On(oCursor, iv::GUIy), "AcceptClick");
  Value mission = SelfId();
  Value colour = mission == Global(gv::Mission) ? Value(kRed) : Value(Global(gv::AppealingGreen));
  Value labelColour;
  if (CursorWithinGUICoordinates(left, top, right, bottom)) {
    draw_set_alpha(1);
    draw_set_colour(colour);
    DebugLog("Hovering", "AcceptClick");
    if (ControlPressed(On(oControls, iv::MenuClick))) {
      if (mission != Global(gv::Mission)) {
        CancelMission();
        AcceptMission(mission);
        if (PlayerExists()) Global(gv::HomeStation) = On(On(Global(gv::Player), iv::Parent), iv::MyStation);
      } else {
        CancelMission();
        On(Global(gv::Player), iv::PersonalMissionIntel) = 0;
        On(oMissionComputer, iv::ResetListings) = 1;
        On(Global(gv::Player), iv::LeavingSeat) = 1;
      }
    }
    labelColour = kBlack;
  } else {
    draw_set_colour(kBlack);
    draw_set_alpha(1);
    labelColour = colour;
  }
  draw_rectangle(left, top, right, bottom, false);
  CoverGui(left, top, right, bottom);
  draw_set_alpha(1);
  draw_set_colour(labelColour);
  draw_text(x, y, mission == Global(gv::Mission) ? "ABORT" : "ACCEPT");
  return {};
}

// A guard of the role standing far behind its parent (out of every module), scaled up, dressed and
// equipped as the ship's guards of that role are.
GAME_SCRIPT(CreateGuardPreview) {
  using namespace board_widgets_local;
  Value role = Arg(0), ship = Arg(1), parent = Arg(2);
  Value guard = CreateContentsOnTopOf(oEnemy, parent);
  On(guard, iv::Fore) = kPreviewFore;
  On(guard, iv::MyImageAngle) = 0;
  On(guard, iv::Role) = role;
  On(guard, iv::Name) = Value("Guard Type ") + string(role);
  for (With w(guard); w.Next();) SetScale(kPreviewScale);
  MatchEnemyApperanceToFaction(guard, On(ship, iv::FactionObject));
  GiveGuardEquipment(guard, ship);
  return guard;
}

// The figure keeps its own angle on screen whatever the view's rotation; the keycard beside it
// marks the role that carries the ship's keycards.
GAME_SCRIPT(DrawGuardPreviewAt) {
  using namespace board_widgets_local;
  Value guard = Arg(0), x = Arg(1), y = Arg(2), scale = Arg(3);
  for (With w(guard); w.Next();) {
    SetScale(scale);
    Self(bv::image_angle) = Self(iv::MyImageAngle) - Value(Self(bv::view_angle)[0]);
  }
  DrawPersonAt(guard, x, y);
  if (On(Self(iv::Ship), iv::KeycardGuardRole) == On(guard, iv::Role)) {
    draw_set_blend_mode(1);
    draw_sprite_ext(sKeycard, 0, x + kKeycardOffset, y, scale * kKeycardScale, scale * kKeycardScale, 0, c_white, 1);
    draw_set_blend_mode(0);
  }
  return {};
}

// One entry: a black box with the margin on every side, the title in its colour, 5 pixels, the text
// in white; the cursor moves on so that consecutive boxes stand 20 pixels apart.
GAME_SCRIPT(DrawMissionHazard) {
  using namespace board_widgets_local;
  Value title = Arg(0), text = Arg(1), colour = Arg(2);
  draw_set_colour(kBlack);
  draw_set_alpha(1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  Value textHeight = EntryHeight(text);
  Value titleHeight = EntryHeight(title);
  Value x = Self(iv::DetailsTextX);
  draw_rectangle(x - kEntryMargin, Self(iv::DetailsTextY) - kEntryMargin, x + kEntryWidth + kEntryMargin,
                 Self(iv::DetailsTextY) + titleHeight + kTitleGap + textHeight + kEntryMargin, false);
  CoverGui(x - kEntryMargin, Self(iv::DetailsTextY) - kEntryMargin, x + kEntryWidth + kEntryMargin,
           Self(iv::DetailsTextY) + titleHeight + kTitleGap + textHeight + kEntryMargin);
  draw_set_colour(colour);
  draw_text_ext(x, Self(iv::DetailsTextY), title, -1, kEntryWidth);
  Self(iv::DetailsTextY) += titleHeight + kTitleGap;
  draw_set_colour(c_white);
  draw_text_ext(x, Self(iv::DetailsTextY), text, -1, kEntryWidth);
  Self(iv::DetailsTextY) += textHeight + 4 * kEntryMargin;
  return {};
}

GAME_SCRIPT(DrawMissionDebugInfo) {
  using namespace board_widgets_local;
  Value mission = Arg(0), x = Arg(1), y = Arg(2);
  for (With w(mission); w.Next();) {
    Self(iv::DetailsTextX) = x;
    Self(iv::DetailsTextY) = y;
    Value ship = Self(iv::Ship);
    Value text = "";
    for (Value i = 0; i < Count(On(ship, iv::DifficultyLogCount)); i += 1)
      text = text + Value(On(ship, iv::DifficultyLog)[i]) + "#";
    text = text + "#Desired size: " + string(On(ship, iv::DesiredSegmentCount));
    if (On(ship, iv::Generated)) text = text + "#Actual size: " + string(On(ship, iv::ModuleCount));
    DrawMissionHazard("Debug Log", text, kRed);
  }
  return {};
}

// Armour before shields, each hazard ending in a line break. A ship that is gone is reported and
// has no hazards.
GAME_SCRIPT(GetMajorShipHazards) {
  Value ship = Arg(0);
  if (!Exists(ship)) Crash("Personal mission ship doesn't exist", ship);
  Value hazards = "";
  if (!Exists(ship)) return hazards;
  if (On(ship, iv::ArmouredGuards) == 2) hazards = hazards + "All guards have armour#";
  else if (On(ship, iv::ArmouredGuards) == 1) hazards = hazards + "Armoured guards#";
  if (On(ship, iv::ShieldedGuards) == 2) hazards = hazards + "All guards have shields#";
  else if (On(ship, iv::ShieldedGuards) == 1) hazards = hazards + "Shield guards#";
  return hazards;
}

// One box of the side panel, its text centred on the box's middle at whole pixels; the panel's
// running y ends one pixel short of the box's bottom.
GAME_SCRIPT(DrawMissionRating) {
  using namespace board_widgets_local;
  Value text = Arg(0), colour = Arg(1);
  draw_set_halign(fa_left);
  draw_set_valign(fa_middle);
  draw_set_font(fInventory);
  Value height = round(string_height_ext(text, kRatingSeparation, Self(iv::PanelWidth)) + kRatingPadding);
  DrawInventoryListBox(Self(iv::RightPanelX), Self(iv::InteractiblesY), Self(iv::PanelWidth), height, "Info", 0);
  Value half = round(height / 2);
  Self(iv::InteractiblesY) += half;
  draw_set_alpha(1);
  draw_set_colour(colour);
  Self(iv::InteractiblesY) = round(Self(iv::InteractiblesY));
  draw_text_ext(Self(iv::RightPanelFullWidthTextX), Self(iv::InteractiblesY), text, kRatingSeparation,
                Self(iv::PanelWidth));
  Self(iv::InteractiblesY) += half - 1;
  return height;
}

}  // namespace game
