// Guards on generated mission ships over several seeds: every guard steps as the frame loop steps
// it for a few seconds, no guard ever stands still in a blocked cell of its ship's collision grid,
// and every guard's State is a name of the state table or the empty text it starts with.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "game/shipgen/contents_generated.h"
#include "room/motion_grid.h"
#include "support/soak.h"

using namespace game;

namespace {

std::string* g_Faults = nullptr;

// One frame of every guard aboard: its step, then the end-step placement that moves it.
GAME_CODE_(GuardGeneratedFrame) {
  // The step's post and state machine, as the guard's step runs them; its animation and drawing
  // need a camera, which this fixture does not make.
  for (With w(oEnemy); w.Next();) {
    if (Self(iv::OriginalFore) == -1 && HasParent(SelfId())) {
      Self(iv::OriginalFore) = Self(iv::Fore);
      Self(iv::OriginalStarboard) = Self(iv::Starboard);
      Self(iv::OriginalImageAngle) = Self(iv::MyImageAngle);
      Self(iv::OriginalState) = Self(iv::NewState);
    }
    EnemyCanSeePlayer();
    RunGuardState(Self(iv::State));
    UpdateState();
    ResetStateMachineSignals();
    ResetDamageSignal();
  }
  for (With w(oEnemy); w.Next();) CallScript(qsl_Object_oNotShips_Step_2, SourceLine::Here(), {});
  for (With w(oEnemy); w.Next();) {
    std::ostringstream fault;
    Value state = Self(iv::State);
    if (!(state.IsString() && (state == "" || IsGuardStateName(state)))) fault << "state " << state.Text();
    const bool still = Self(iv::ForeSpeed) == 0 && Self(iv::StarboardSpeed) == 0;
    if (still && HasParent(SelfId()) &&
        BlockedInGrid(On(Self(iv::Parent), iv::CollisionGrid), Self(iv::Fore), Self(iv::Starboard)))
      fault << "still in a blocked cell at " << Value(Self(iv::Fore)).Real() << ", " << Value(Self(iv::Starboard)).Real()
            << " in " << state.Text();
    if (!fault.str().empty() && g_Faults) *g_Faults += "guard " + std::to_string(SelfId().Int()) + ": " + fault.str() + "\n";
  }
  On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
  return {};
}

class GuardGeneratedTest : public ContentsGeneratedTest {};

TEST_F(GuardGeneratedTest, GuardsOnDutyStayOnTheFloorInTheirStates) {
  if (Value(instance_number(oTime)).Real() == 0) Make(oTime);
  On(oTime, iv::Step) = 0;
  Global(gv::Player) = oNoone;
  const int seeds = 4 * SweepCount(2, 1);
  for (int32_t seed = 1; seed <= seeds; seed += 1) {
    const int faction = seed % 4;
    CInstance* ship = MissionShip(faction, 3, seed);
    ASSERT_FALSE(ContentsOf(ship, oEnemy).empty()) << seed;
    std::string faults;
    g_Faults = &faults;
    for (int step = 0; step < 60 * 4; ++step) Run(GuardGeneratedFrame);
    g_Faults = nullptr;
    EXPECT_EQ(faults, "") << "faction " << faction << ", seed " << seed;
  }
}

}  // namespace

