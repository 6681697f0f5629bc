// The rules a frame's layout keeps for a player to read it, judged on the layout record of the
// runner (graphics/layout_record.h), over what the GUI passes drew:
//   - no text partly off the window (wholly off it is not shown and passes);
//   - no two texts over each other (a text drawn again a few pixels off itself is its shadow, and
//     where a panel drawn between the two covers all they share, the first is out of sight there);
//   - nothing of the world over an interface panel: no draw of a world object after, and over, a
//     filled rectangle an interface object drew.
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

// A text partly off the window past its top or bottom edge alone is a rule of its own: a list that
// scrolls, or a roll of credits, runs on there.
enum class LayoutRule { kOffWindow, kPastTopOrBottom, kTextsOverlap, kWorldOverPanel };

// A place where the game's own layout lays things so: the rule it may break there, the object
// that drew it and a text the line holds ("" any), on windows narrower than a width (0: any), and
// why in plain words.
struct LayoutAllowance {
  LayoutRule rule;
  const char* object;
  const char* text;
  int belowWidth;
  const char* why;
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
