// The side panel's sections, shared by the files that draw them. The panel body runs as the shown
// character, so every layout value and running y is that character's.
#pragma once
#include <functional>

#include "game/script/value.h"

namespace game::inventory_panel {

// An item's details (its description box and the action lines under it) stand in front of the
// whole panel: where a row is hovered they are laid out and their controls act at once, as the
// row's own, but they are drawn once both columns are, so neither column covers them. While a
// DetailsInFront is open, DrawDetails keeps the drawing for it; without one it draws at once.
class DetailsInFront {
 public:
  DetailsInFront();
  ~DetailsInFront();  // what was kept and not drawn is dropped
  DetailsInFront(const DetailsInFront&) = delete;
  DetailsInFront& operator=(const DetailsInFront&) = delete;
  // Draws what was kept, in the order it was met, and closes.
  void Draw();
};
void DrawDetails(std::function<void()> draw);
// A drawing of the details that rises with them: it takes the rows from top to bottom, and is
// drawn as many pixels higher as it is given.
void DrawDetails(const Value& top, const Value& bottom, std::function<void(const Value& rise)> draw);

// Whether the gap between the columns is too narrow to hold a hovered item's details (a window under
// 1,020 pixels wide): the details then stand in the other column's place, in front of it (the
// panel's layout, DrawDescriptionAndTraitsForItem).
bool DetailsTakeTheOtherColumn();

// What the set-up hands the body for one frame.
struct Frame {
  bool previewing = false;  // a seated character picked on the character-select screen
  bool inCharacterSelect = false;
};

// The prompts for the loot and the use object in reach, and the equipped items with their charge,
// drawn in play instead of the screen. The equipped rows stand at fixed places below the panel's
// top, `rowsTopY` being the y of the first.
void DrawGameView(const Value& rowsTopY);

// The loose items aboard as a grid of boxes, with the hovered one's description and its take and
// stash rows. Rebuilds the list once after a frame in which it stopped early.
void DrawNearbyItemsGrid();

// The current mission's heading and ratings, or the personal mission's box, from the right
// column's running y.
void DrawMissionArea(const Value& headerTextX);
// How far the money goes towards the personal mission's cost, a whole percent from 0 to 100.
Value PersonalMissionPercent(const Value& money, const Value& cost);
// A rating line judged by a clause: green while kept, red once broken; white when no clause
// governs it.
Value ClauseColour(bool governed, bool kept);

// The right column's x values and the limits its rows share within one frame.
struct RightColumn {
  Value headerTextX, iconX;
  Value descriptionY;  // where a hovered row's description goes, beside the column
  Value bottomY;       // nearby things are listed only while the running y is above it
};

// Everything after the left column: the mission area, the interactibles panel (browsed shop or
// stash, the things to do here), lifetime statistics, the tip box, the column's scrolling and
// leaving the screen by the movement keys.
void DrawRightColumn(const Frame& frame);
// "Things you can do here", while nothing is browsed, from the column's running y.
void DrawThingsToDoHere(const RightColumn& column);
// The remote-control row's text, empty when no row is offered.
Value RemoteControlText();
// The right column's tip box: its bottom edge the screen's, shown only when the column above it
// ends short of it.
void DrawTipBox(const RightColumn& column);
// The unique shipment's notice of the character-select screen, while its window is open.
void DrawUniqueShipmentNotice(const Frame& frame);
// The cursor's tip over the whole panel, the last of the panel's drawing in every mode.
void DrawClosingCursorTip(const Frame& frame);

}  // namespace game::inventory_panel
