// Choosing the next character on the station's seats: the camera frames the chooseable
// characters, a random character is added a step until the seats are full, the cursor picks the
// character nearest it in height on the screen (and keeps it while it is over that character's side
// panels), and a click takes that character into play.
#include "game/characters/characters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/notices/notices.h"

namespace game {

namespace character_select_local {

constexpr double kPickDistance = 60;  // GUI pixels, vertical only, strictly below
constexpr double kSmallestViewSize = 400;
constexpr double kPanAcceleration = 400000;
constexpr double kViewSizeAfterPick = 400;
constexpr double kNoticeLeft = 30, kNoticeDown = 100, kNoticeMargin = 10;
constexpr double kNoticeHiddenAt = 600, kNoticeOpaqueAt = 500;

bool Offered() { return CharacterIsChooseable(SelfId()) && Self(iv::CharExtra) == 0; }

// Whether the pointer is over a column of the side panels listing the character (its own panel
// width from either edge of the GUI layer) that lies clear of the character's seat: where a column
// covers the seat (a window narrower than the two columns and the seats between them), the pointer
// there is on the seats. Before the panel has been drawn for it, nowhere.
bool PointerOnItsPanels(const Value& character) {
  Value width = On(character, iv::PanelWidth);
  if (!width.IsNumber()) return false;
  Value x = On(oCursor, iv::GUIx), seat = On(character, iv::GUIx);
  Value rightColumn = Value(Self(bv::view_wport)[0]) - width;
  return (x < width && !(seat < width)) || (x >= rightColumn && !(seat >= rightColumn));
}

}  // namespace character_select_local

GAME_SCRIPT(SwitchToCharacterSelect) {
  // Until the first capture the start leaves CapturedAgent unset: no captive yet.
  if (!Value(Global(gv::CapturedAgent)).IsNumber()) Global(gv::CapturedAgent) = oNoone;
  RestoreExtraCharacters();
  Value count = 0;
  for (With w(oPlayer); w.Next();) {
    if (!Self(iv::Resting)) Self(iv::Resting) = 1;
    if (character_select_local::Offered()) {
      AddPlayerToCharacterSelect(SelfId(), false);
      count += 1;
    }
  }
  if (count == 0) SaveNotice_TellOnce("There is no character to choose: the galaxy seats nobody.");
  On(oMenu, iv::Mode) = "Character Select";
  if (Exists(Global(gv::CapturedAgent))) SetDeathGUIProgress(Global(gv::CapturedAgent), 1);
  return {};
}

GAME_SCRIPT(CharacterSelect) {
  using namespace character_select_local;
  Value station = StationWithPlayerOnboard();
  DebugLog(object_get_name(On(On(oCamera, iv::Object), bv::object_index)), "CameraObject");
  Value count = 0, leastFore = 0, mostFore = 0, leastStarboard = 0, mostStarboard = 0;
  for (With w(oPlayer); w.Next();) {
    if (!Offered()) continue;
    Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
    if (count == 0) {
      leastFore = mostFore = fore;
      leastStarboard = mostStarboard = starboard;
    } else {
      leastFore = min(leastFore, fore);
      mostFore = max(mostFore, fore);
      leastStarboard = min(leastStarboard, starboard);
      mostStarboard = max(mostStarboard, starboard);
    }
    count += 1;
  }
  Value building = On(station, iv::MyBuilding);
  On(oCamera, iv::PanMode) = 0;
  On(station, iv::MyImageAngle) = 0;
  On(station, iv::Spin) = 0;
  On(building, iv::MyImageAngle) = 0;
  On(building, iv::Spin) = 0;
  Self(bv::view_angle)[0] = 0;
  if (count == 0) return {};

  Value centreFore = (leastFore + mostFore) / 2, centreStarboard = (leastStarboard + mostStarboard) / 2;
  Value cx = GetX(centreFore, centreStarboard, building), cy = GetY(centreFore, centreStarboard, building);
  Value size = max(kSmallestViewSize, point_distance(On(oCamera, bv::x), On(oCamera, bv::y), cx, cy));
  ZoomToViewSize(size, On(oCamera, iv::CharacterSelectZoomPriority));
  CameraPanToXY(cx, cy, kPanAcceleration);
  On(station, iv::InRange) = true;
  AlignViewAngleToStation(station);

  if (count < Global(gv::StationCharacterSeats)) {
    Value fresh = CreateRandomCharacter(0, 0);
    SetupPersonalMissionFor(fresh);
    On(fresh, iv::Parent) = building;
    AddToParentsContents(fresh);
    On(fresh, iv::Fore) = On(station, iv::CenterFore);
    On(fresh, iv::Starboard) = On(station, iv::CenterStarboard);
    SetXYFromForeStarboard(fresh);
    AddPlayerToCharacterSelect(fresh, false);
  }

  Value nearest = oNoone;
  Value best = kPickDistance;
  for (With w(oPlayer); w.Next();) {
    if (Self(iv::State) != "CharacterSelect") continue;
    Self(iv::CursorDistance) = abs(On(oCursor, iv::GUIy) - Self(iv::GUIy));
    if (Self(iv::CursorDistance) < best) {
      best = Self(iv::CursorDistance);
      nearest = SelfId();
    }
  }
  // The pick holds while the pointer is over the panels: a player moves it from a seat to the
  // panel to read what the character carries, and the panel's rows lie at heights of their own,
  // level with another seat or with none.
  Value previous = Self(iv::NearestCharacter);
  if (Exists(previous) && On(previous, iv::State) == "CharacterSelect" && PointerOnItsPanels(previous)) nearest = previous;
  Self(iv::NearestCharacter) = nearest;
  if (Exists(nearest)) {
    On(nearest, iv::Highlighted) = true;
    if (ControlPressed(On(oControls, iv::MenuClick), true) && CharacterIsChooseable(nearest)) {
      CatchControl(On(oControls, iv::MenuClick));
      ClearDefection();
      SelectThisCharacter(nearest, station);
      OverrideManualZoomSize(kViewSizeAfterPick);
    }
  }
  return {};
}

GAME_SCRIPT(SelectThisCharacter) {
  Value character = Arg(0), station = Arg(1);
  CameraPanToObject(character, character_select_local::kPanAcceleration);
  PlayAsCharacter(character);
  if (Exists(On(station, iv::MyBuilding))) CreateUseHandlesForEmptySeats(station);
  return {};
}

GAME_SCRIPT(CharacterSelectGUI) {
  using namespace character_select_local;
  Value lowestX = 0, lowestY = 0, any = false;
  for (With w(oPlayer); w.Next();) {
    if (!Offered()) continue;
    SetGUIxGUIy();
    if (!any || Self(iv::GUIy) > lowestY) {
      lowestX = Self(iv::GUIx);
      lowestY = Self(iv::GUIy);
      any = true;
    }
  }
  Value left = lowestX - kNoticeLeft, top = lowestY + kNoticeDown;
  Value extras = On(oMenu, iv::ExtraCharacters);
  if (!(extras > 0)) return {};
  Value text = "You have " + string(extras) + " other character saved.#Retire someone if you want to make room for them.";
  Value alpha = clamp(FractionalProgress(Self(bv::view_hview)[0], kNoticeHiddenAt, kNoticeOpaqueAt), 0, 1);
  draw_set_font(fInventory);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  Value width = string_width(text), height = string_height(text);
  draw_set_colour(0);
  draw_set_alpha(alpha);
  draw_rectangle(left, top, left + width + kNoticeMargin * 2, top + height + kNoticeMargin * 2, false);
  draw_rectangle(left, top, left + width + kNoticeMargin * 2, top + height + kNoticeMargin * 2, true);
  draw_set_colour(16777215);
  draw_text(left + kNoticeMargin, top + kNoticeMargin, text);
  draw_set_alpha(1);
  return {};
}

}  // namespace game
