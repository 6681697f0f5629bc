// The record of one segment of a ship during its generation: a connected group of modules that
// the generator treats as a unit for security, guards, terminals and extra airlocks.
#include "game/modules/modules.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

// The original also drew a random hull colour as the blend colour, which nothing reads.
GAME_EVENT(oSegment, Create, 0) {
  Self(iv::HasSecurity) = true;
  Self(iv::HasGuards) = true;
  Self(iv::EntranceModule) = oNoone;
  Self(iv::TargetCandidate) = oNoone;
  Self(iv::TerminalCount) = 0;
  Self(iv::WindowCount) = 0;
  return {};
}

}  // namespace game
