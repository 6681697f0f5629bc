// The texts that describe a guard: its cursor tip (state, witness, kit notes in their order, the
// keycard) and the objective text of a mission's target as it is conscious, down, carried, in the
// pod or adrift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"
#include "code/builtin_table.h"
#include "object/instance.h"
#include "value/value_convert.h"

using namespace game;

namespace {

// The pod as instance_position finds it: a 100-pixel square about its middle (the host has no
// collision masks).
CInstance* g_Pod = nullptr;
// Takes the place of the builtin instance_position, whose arguments are x, y and the object looked
// for. It answers only for oPlayerShip, and the edges count as inside: with the pod at x 300, 350
// hits and 351 misses. Otherwise the answer is -4, the engine's value for no instance.
void PodAt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const double x = ScriptValue_ToReal(&args[0]), y = ScriptValue_ToReal(&args[1]);
  const bool in = g_Pod && ScriptValue_ToReal(&args[2]) == oPlayerShip && std::abs(x - g_Pod->x) <= 50 &&
                  std::abs(y - g_Pod->y) <= 50;
  ScriptValue_SetReal(r, in ? g_Pod->id : -4);
}

class GuardTooltipTest : public GuardTest {
 protected:
  // Creation picks the name and other start values, so they are overwritten here to let the tests
  // compare whole texts. With no kit, no witness and both security levels at 0, the tip is just
  // the name and the state.
  GuardTooltipTest() {
    guard_ = Guard(open_, 300, 128);
    id_ = guard_->id;
    On(id_, iv::Name) = "Guard Vale";
    On(id_, iv::State) = "Patrolling";
    On(id_, iv::Witness) = 0;
    On(id_, iv::Dead) = 0;
    On(id_, iv::Security) = 0;
    On(id_, iv::SectorSecurity) = 0;
    for (int k = 0; k < 14; ++k) On(id_, iv::Kit)[k] = 0;
  }
  // The script writes the tip to the guard's use handle, not to the guard, so it is read back
  // through UseHandle.
  std::string Tip() {
    Run(qsl_Script_UpdateEnemyCursorTip, {}, guard_);
    return On(On(id_, iv::UseHandle), iv::InteriorTip).Text();
  }
  std::string Objective() {
    Run(qsl_Script_EnemySetObjectiveText, {}, guard_);
    return On(id_, iv::ObjectiveText).Text();
  }
  CInstance* guard_;
  Value id_;
};

TEST_F(GuardTooltipTest, TheTipNamesTheGuardAndWhatItIsDoing) {
  const struct {
    const char* state;
    bool dead;
    const char* tip;
  } cases[] = {
      {"Patrolling", false, "Guard Vale, Patrolling"}, {"Sentry", false, "Guard Vale, Idle"},
      {"Errand", false, "Guard Vale, on an errand"},   {"Down", false, "Guard Vale, Unconscious"},
      {"Down", true, "Guard Vale, Dead"},               {"Chasing", false, "Guard Vale, Chasing"},
  };
  for (const auto& c : cases) {
    On(id_, iv::State) = c.state;
    // Dead matters to the text of "Down": the same state reads "Unconscious" or "Dead".
    On(id_, iv::Dead) = c.dead;
    EXPECT_EQ(Tip(), c.tip) << c.state;
  }
}

TEST_F(GuardTooltipTest, AWitnessWithKitAndAKeycardListsThemInOrder) {
  On(id_, iv::Witness) = 1;
  On(id_, iv::Kit)[kKitShield] = 1;
  On(id_, iv::Kit)[1.0] = 1;  // Shotgun
  // The card is shown because its level 3 is above the sector's level, which the fixture set to 0.
  On(id_, iv::Security) = 3;
  EXPECT_EQ(Tip(),
            "Guard Vale, Patrolling#Has seen you#Shield: reflects all incoming attacks#Shotgun: hard to evade"
            "#Level 3 keycard");
  // Every note, in the tip's order; both shotguns give one note.
  for (int k = 0; k < 14; ++k) On(id_, iv::Kit)[k] = 1;
  On(id_, iv::Witness) = 0;
  On(id_, iv::Security) = 0;
  // The 14 kit entries give 10 notes: three add nothing, and the two shotguns share one.
  EXPECT_EQ(Tip(),
            "Guard Vale, Patrolling#Shield: reflects all incoming attacks#Armour: immune to conventional attacks"
            "#Explosive: detonated by lethal damage#Heat Sensor: detects you inside the ring"
            "#Death Glitch: dodges attacks they see coming#Glitch Dash: teleports to suspicious sights and sounds"
            "#Emergency Shield: turns on when alerted#Soft Shield: protects against 1 attack"
            "#Fast Reactions: attacks almost instantly#Shotgun: hard to evade");
  // The gun, the concussive gun and "Numerous" add nothing; a card no better than the sector's
  // level is not shown.
  for (int k = 0; k < 14; ++k) On(id_, iv::Kit)[k] = 0;
  for (double k : {0.0, 2.0, 8.0}) On(id_, iv::Kit)[k] = 1;
  // The limit case: a card of level 2 in a sector of level 2 is equal, not better, so it is left
  // out.
  On(id_, iv::Security) = 2;
  On(id_, iv::SectorSecurity) = 2;
  EXPECT_EQ(Tip(), "Guard Vale, Patrolling");
}

TEST_F(GuardTooltipTest, AGuardAtAConsoleSaysWhatItUsesUnlessTheConsoleHasGone) {
  CInstance* console = Make(oTerminal);
  CInstance* handle = Make(oUseHandle);
  // The words after "Using" come from the console's own handle: guard to Controlling, to
  // UseHandle, to InteriorTip.
  On(console->id, iv::UseHandle) = handle->id;
  On(handle->id, iv::InteriorTip) = "Security terminal";
  On(id_, iv::State) = "Controlling";
  On(id_, iv::Controlling) = console->id;
  EXPECT_EQ(Tip(), "Guard Vale#Using Security terminal, cannot see");
  // Without a console there is no handle to read, and the tip falls back to the plain state name.
  On(id_, iv::Controlling) = oNoone;
  EXPECT_EQ(Tip(), "Guard Vale, Controlling");
}

TEST_F(GuardTooltipTest, TheObjectiveTextTellsWhatToDoWithTheTargetNow) {
  CInstance* mission = Make(oTerminal);  // any live instance stands for the mission
  CInstance* station = NewShip(1, 1);
  On(station->id, iv::Station) = 1;
  const struct {
    const char* what;
    const char* type;
    const char* state;
    bool dead;
    int where;  // 0 aboard the ship, 1 aboard a station, 2 adrift
    bool inPod, playerFlies;
    // Shown without its fraction, so 12.7 reads 12 and 3.2 reads 3. It appears only for a living
    // target that is down and adrift: the rows for a dead, a carried and a conscious one adrift
    // have no oxygen line.
    double oxygen;
    const char* text;
  } cases[] = {
      {"a conscious target", "Assassinate", "Patrolling", false, 0, false, false, 10, "Assassinate"},
      {"a conscious rescue target adrift", "Rescue", "Floating", false, 2, false, true, 3.2, "Rescue"},
      {"knocked out aboard", "Assassinate", "Down", false, 0, false, false, 10, "Assassinate"},
      {"adrift", "Assassinate", "Down", false, 2, false, false, 12.7, "Assassinate#Oxygen: 12"},
      {"dead", "Assassinate", "Down", true, 0, false, false, 10, ""},
      {"a rescue target down", "Rescue", "Down", false, 0, false, false, 10, "Pick up"},
      {"carried aboard", "Rescue", "Carried", false, 0, false, false, 10, "Carry to pod"},
      {"carried on a station", "Rescue", "Carried", false, 1, false, false, 10, "Carry to drop point"},
      {"down on a station", "Capture", "Down", false, 1, false, false, 10, "Carry to drop point"},
      {"in the pod", "Rescue", "Down", false, 0, true, false, 10, "Deliver to friendly station"},
      {"adrift, pod flown", "Rescue", "Down", false, 2, false, true, 3.2, "Catch with pod#Oxygen: 3"},
      {"adrift, on foot", "Rescue", "Down", false, 2, false, false, 3.2, "Objective#Oxygen: 3"},
      {"dead adrift", "Capture", "Down", true, 2, false, false, 3.2, "Objective"},
      {"carried adrift", "Rescue", "Carried", false, 2, false, false, 3.2, ""},
      {"an ordinary guard", "", "Down", false, 0, false, false, 10, ""},
  };
  CInstance* pod = Make(oPlayerShip);
  g_Pod = pod;
  // The builtin table outlives this test, so the real body is kept and put back after the loop.
  // The loop uses EXPECT, which does not return on a failure, so a wrong text still lets the
  // restore run.
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("instance_position"))->body;
  BuiltinTable_ReplaceBody("instance_position", PodAt);
  CInstance* player = Player(open_, 600, 128);
  for (const auto& c : cases) {
    // Every row sets all the fields it depends on, since one guard serves them all.
    On(id_, iv::ObjectiveType) = c.type;
    On(id_, iv::Mission) = mission->id;
    On(id_, iv::State) = c.state;
    On(id_, iv::Dead) = c.dead;
    On(id_, iv::SecondsOfOxygenLeft) = c.oxygen;
    // A guard that is its own parent is adrift, as in case 2.
    On(id_, iv::Parent) = c.where == 0 ? open_->id : c.where == 1 ? station->id : id_;
    On(open_->id, iv::Station) = 0;
    // The pod lies on the body, or far from it.
    pod->x = c.inPod ? guard_->x : guard_->x + 5000;
    pod->y = guard_->y;
    // The player flies the pod by controlling it. For a rescue target down and adrift, this
    // decides between "Catch with pod" and the bare "Objective".
    On(player->id, iv::Controlling) = c.playerFlies ? pod->id : oNoone;
    EXPECT_EQ(Objective(), c.text) << c.what;
  }
  BuiltinTable_ReplaceBody("instance_position", saved);
  g_Pod = nullptr;
  // A target whose mission has gone is an ordinary guard.
  On(id_, iv::ObjectiveType) = "Rescue";
  // The type stays "Rescue", so the empty text can come only from the missing mission.
  On(id_, iv::Mission) = oNoone;
  EXPECT_EQ(Objective(), "");
}

}  // namespace
