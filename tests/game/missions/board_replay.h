// The board's recorded drawing made again on a real device: a game of the writer library holding
// the game's fonts at their resource indexes (baked as the packer bakes them) and the game's
// sprites that the recording draws, and the recorded calls replayed on the current target.
// Shared by the board's golden pictures and its benchmark.
// Seed 11's generated board is replayed for the golden pictures of the listings with a selected
// mission and of its Guards tab (tests/game/missions/golden/board_*.png, written also to
// board_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites them).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "board_scene.h"
#include "support/test_host.h"

namespace board_replay {

// The game to replay in: every game font, and each sprite the calls draw (sprite number -> the
// replay's sprite index in `sprites`); sprites the manifest lacks go to `unknown`. The painter
// object runs `draw` in its draw event.
TestGame ReplayGame(const std::vector<board_scene::Drawn>& calls, std::map<int, int32_t>* sprites,
                    std::vector<int>* unknown, ScriptFunction draw);

// Replays the calls on the current target.
void Replay(const std::vector<board_scene::Drawn>& calls, const std::map<int, int32_t>& sprites);

}  // namespace board_replay
