// What the save files share with the rest of the game beyond their scripts.
#pragma once
#include "game/script/value.h"

namespace game {

// The picture loaded earlier for galaxy slot n, which a new one replaces: sNull when there is
// none of ours to free. Runs on the galaxy instance.
Value EarlierGalaxyThumbnail(const Value& n);

}  // namespace game
