// Whether a character practises: a practice ship other than nobody and a practice terminal that
// still stands, for the character asked about or else the one played.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/tutorial_scripts.h"
#include "game/support/game_fixture.h"

using namespace game;

namespace {

class PracticeQueriesTest : public GameTest {};

TEST_F(PracticeQueriesTest, APlayerPractisesWhileItHasAPracticeShipAndItsTerminalStands) {
  const struct {
    const char* what;
    bool ship, terminal, terminalGone;
    double expected;
  } cases[] = {
      {"ship and terminal", true, true, false, 1},
      {"no practice ship", false, true, false, 0},
      {"terminal destroyed, ship still named", true, true, true, 0},
      {"no terminal ever", true, false, false, 0},
  };
  for (const auto& c : cases) {
    // All three instances are made in every pass; a case without one leaves it out of the player's
    // fields only. So "no practice ship" expects 0 although a ship exists.
    CInstance* player = Make(oPlayer);
    CInstance* ship = Make(oShip);
    CInstance* terminal = Make(oPracticeTerminal);
    On(player->id, iv::PracticeShip) = c.ship ? Value(ship->id) : Value(oNoone);
    On(player->id, iv::PracticeTerminal) = c.terminal ? Value(terminal->id) : Value(oNoone);
    // Destroyed after its id was stored, so PracticeTerminal still holds the id of an instance
    // that is gone.
    if (c.terminalGone) host_.Destroy(terminal);
    // With nobody played, a 1 from the first call can come only from the id passed in.
    Global(gv::Player) = oNoone;
    EXPECT_EQ(Run(qsl_Script_PlayerInPracticeMode, {player->id}).Real(), c.expected) << c.what;
    EXPECT_EQ(Run(qsl_Script_PlayerInPracticeMode).Real(), 0) << c.what;  // nobody played
    // Now the call without an argument must fall back on this player and match the answer given
    // for its id.
    Global(gv::Player) = player->id;
    EXPECT_EQ(Run(qsl_Script_PlayerInPracticeMode).Real(), c.expected) << c.what;
    host_.Destroy(player);
    host_.Destroy(ship);
    // The third case's terminal went above, so it is not destroyed twice.
    if (!c.terminalGone) host_.Destroy(terminal);
  }
}

}  // namespace
