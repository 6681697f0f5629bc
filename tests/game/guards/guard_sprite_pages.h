// The sprites a recorded guard drawing draws, made for a replay on a real device with every frame
// and on texture pages shared as the game's container shares them: sprites the game packs onto one
// page are packed onto one page here, so the device changes texture between two of them only where
// the game's device does. Shared by the guard drawing benchmark and its test.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "game/ships/ship_draw_record.h"
#include "support/test_host.h"

namespace guard_draw {

// The texture page of the game's container holding the sprite's first frame (sprite frames and
// fonts packed as packgame packs them), or -1 for a number that is no sprite with frames on a page.
int GamePageOf(int sprite);

// Adds to the game a sprite for each manifest sprite the calls draw with draw_sprite_ext, with all
// its frames, the sprites of one game page packed together onto a page of their own. Returns
// number -> the game's sprite index; a number that is no such sprite goes to `unknown`.
std::map<int, int32_t> AddPagedSprites(TestGame* game, const std::vector<ships_drawing_local::Drawn>& calls,
                                       std::vector<int>* unknown);

}  // namespace guard_draw
