// What the save files share with the rest of the game beyond their scripts. What they tell the
// player goes through the notices (game/notices/notices.h).
#pragma once
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "game/script/value.h"

namespace game {

// The picture loaded earlier for galaxy slot n, which a new one replaces: sNull when there is
// none of ours to free. Runs on the galaxy instance.
Value EarlierGalaxyThumbnail(const Value& n);

// Whether a value is the given text, as `value == "text"` answers (only a text of the same bytes
// is): the readers compare every key they read with many names, and this makes no script value
// of each name first.
inline bool TextIs(const Value& v, const char* text) {
  if (!v.IsString()) return false;
  const char* own = ScriptValue_GetText(v.Raw());
  return own && std::strcmp(own, text) == 0;
}

// A number read from a save file, brought into [low, high] before anything is sized, counted or
// placed by it; a value that is no number, NaN among them, becomes `fallback`.
constexpr double kNoUpperBound = std::numeric_limits<double>::max();
inline Value ReadBound(const Value& v, double low, double high, double fallback) {
  if (!v.IsNumber()) return Value(fallback);
  const double x = v.Real();
  if (std::isnan(x)) return Value(fallback);
  return Value(x < low ? low : (x > high ? high : x));
}

// The same for a number of the file being read (SaveNotice_Reading): one it does not hold within
// [low, high] is told as a damage of that file, "<what> (<number>) is out of range and is read as
// <bounded>", `what` naming it in the file ("its money").
Value ReadBoundTold(const Value& v, double low, double high, double fallback, const std::string& what);

}  // namespace game
