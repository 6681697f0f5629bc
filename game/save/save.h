// What the save files share with the rest of the game beyond their scripts.
#pragma once
#include <cstring>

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

}  // namespace game
