// The rules a frame's layout keeps for a player to read it, judged on the layout record of the
// runner (graphics/layout_record.h), in drawing order:
//   - every text the GUI passes draw lies inside the window: one of the interface wholly off it is
//     as wrong as one cut by an edge (a binding a player cannot see looks unbound), while the
//     world's label of a thing out of view is off it with its thing; nor is a row's picture (a
//     binding's key or mouse) off it while the row's text shows;
//   - no text is partly covered by a later draw, a panel or a picture (one covered whole is out of
//     sight, as a page behind a page is); a text the world draws in the room is weighed only
//     against what the GUI passes draw over it;
//   - no picture drawn across a text after it by another drawer of the GUI passes, or by any drawer
//     in a later drawing pass (the room, then the GUI's begin, main and end passes), however faint or
//     additive: an arrow or a glow laid over a line is drawn there by no layout of the line's, and
//     it strikes through the letters (a wash as large as the window, a screen effect, is none);
//   - no two texts over each other (a text drawn again a few pixels off itself is its shadow, and
//     where a draw between the two covers all they share, the first is out of sight there);
//   - nothing of the world over an interface panel: no draw of a world object, from the room or
//     the GUI passes, after and over a panel an interface object drew, and none of the GUI passes
//     showing through a panel of the interface drawn over it that lets it show;
//   - no picture of a world object drawn in the room under an interface text that lies on a translucent
//     panel of the interface (a row lets the room show through it, yet a thing's sprite there crosses the
//     row's words: a good on its counter under a shop's row); the room's floor and walls, drawn by no
//     object, and a wash as large as the window are the ground the rows are laid on, no mark across them;
//   - no text where a list's rows would be: a header of the interface (a bar less than a row high across a
//     column, holding its words) followed in its column by nothing until the column's next panel (or the
//     window's foot), where its drawer draws nothing else (no icon of a grid, no line of figures), is a
//     list with no rows, and a text of the interface in that space (the pointer's name of a thing on
//     the floor there) reads as its row; a text on a panel as wide as the column (an item's details in
//     front) stands in front of the list, not in it;
//   - no text of the GUI passes drawn additively over a bright picture another drawer laid before it,
//     where nothing drawn between hides the picture under the text: the letters add to a light that is
//     full already and vanish there (a faction's name on the map over a station's icon, the icon drawn
//     into the map's surface, which lies on the window wherever that surface is drawn);
//   - no page of the menu's own (its head: the veil as large as the window) over the galaxy's map:
//     the map draws its stations large, and they show through the page's rows and cross its texts
//     where nothing drawn between hides the map (the board's and the strategy map's wide views, and
//     a flight's, are the camera's map zoom).
// Only a draw that hides what lies under it covers: a panel or picture of alpha below one (or
// blended additively) hides nothing, so what it is drawn over still counts as seen.
// The cursor's draws are left out: the pointer goes where the mouse goes and hides nothing.
// The interface objects are the menu and its pages, the cursor and the screens of their own (the
// mission computer, shops, the strategy map, the result, message and credit screens); every other
// object is of the world, its GUI drawing (prompts, labels, tips, markers) among it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/layout_record.h"

namespace playthrough {

// A text off the window past its top or bottom edge alone is a rule of its own: a list that
// scrolls, or a roll of credits, runs on there.
enum class LayoutRule { kOffWindow, kPastTopOrBottom, kTextsOverlap, kTextCovered, kWorldOverPanel, kPictureAcross, kPageOverMap, kWorldUnderRow, kUnderAnEmptyHeader, kAddedOverPicture };

// A place where the game's own layout lays things so: the rule it may break there, the object
// that drew it and a text the line holds ("" any), on windows narrower than a width (0: any), why
// in plain words, and a text the same object shows on that screen ("" any screen: a page's own
// words say which page it is). For two texts over each other either text may be named, both drawn by the
// object named; for a text covered, the text (what covers it may be anything). Two narrowings more:
// a drawer whose texts may lie over the named object's text, or whose draws may cover it or cross it
// ("" none: for two texts over each other the row then spares the object's texts over its own alone),
// a column at the window's left or right edge the text starts in, as wide as given (0: anywhere),
// and, as the width, on windows shorter than a height (0: any).
struct LayoutAllowance {
  LayoutRule rule;
  const char* object;
  const char* text;
  int belowWidth;
  const char* why;
  const char* shownWith = "";
  const char* overBy = "";
  int leftColumn = 0;
  int rightColumn = 0;
  int belowHeight = 0;
};
extern const std::vector<LayoutAllowance> kLayoutAllowed;

// Whether the object (by name) draws the interface.
bool IsInterfaceObject(const std::string& name);

// Each fault the entries show on a window of that size, in words (the objects by name); none
// when the layout keeps the rules. Allowances spare what they name.
std::vector<std::string> LayoutFaults(const std::vector<LayoutEntry>& entries, int windowWidth, int windowHeight,
                                      const std::function<std::string(int32_t object)>& objectName,
                                      const std::vector<LayoutAllowance>& allowed = kLayoutAllowed);

}  // namespace playthrough
