// Selecting, equipping and using the held item, whether an item counts as equipped, the readiness
// fraction of the inventory panel, and the retired index-based selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/startup/crash.h"
#include "items_fixture.h"

using namespace game;

namespace {

// Each test sets fields directly on a player and an item, runs one of the selection scripts, and
// reads back the fields, log lines or reports it left. The constructor makes the player, publishes
// him in the global the game uses, and puts him in the "Free" state, without which no item counts
// as equipped. Scripts that act for the player are run with him as the calling instance, while the
// queries about an item take just its id.
class SelectionTest : public ItemsTest {
 protected:
  SelectionTest() {
    player_ = Person(oPlayer);
    Global(gv::Player) = player_->id;
    On(player_->id, iv::State) = "Free";
  }
  CInstance* player_;
};

TEST_F(SelectionTest, SelectingEquipsTheItemAndAMissingOneKeepsTheOldSelection) {
  LogChannels({"TorsoBug", "TorsoChanges"});
  CInstance* gun = Item(oGun);
  // A distinct index, so that the 3 found later in InventorySelection can only have come from the
  // item.
  On(gun->id, iv::InventoryIndex) = 3;
  On(gun->id, iv::TorsoIdleAnim) = "RifleIdle";
  Run(qsl_Script_SelectInventoryItem, {gun->id}, player_);
  EXPECT_EQ(Get(player_, iv::CurrentlySelectedItem), gun->id);
  EXPECT_EQ(Get(player_, iv::InventorySelection), 3);
  EXPECT_EQ(Get(player_, iv::EquippedItem), gun->id);
  // Selecting goes on to equip, and the equipping script writes the last line.
  EXPECT_EQ(Lines().back(), "[TorsoChanges] Torsoanim changed by EquipInventoryItem ");
  // A missing item leaves the selection as it was and is logged on the other channel, so the last
  // line tells the two outcomes apart.
  Run(qsl_Script_SelectInventoryItem, {oNoone}, player_);
  EXPECT_EQ(Get(player_, iv::CurrentlySelectedItem), gun->id);
  EXPECT_EQ(Lines().back(), "[TorsoBug] Torsoanim changed by SelectInventoryItem with non-existant item ");
}

TEST_F(SelectionTest, OnlyTheSlotsCountAsEquippedAndOnlyInTheFreeState) {
  CInstance* primary = Item(oGun);
  CInstance* other = Item(oWrench);
  // Only the gun goes into a slot; the wrench exists but fills none, so it does not count.
  On(player_->id, iv::PrimaryItem) = primary->id;
  EXPECT_EQ(Run(qsl_Script_ItemIsEquipped, {primary->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ItemIsEquipped, {other->id}).Real(), 0);
  // The slot keeps its gun and only the state changes, so the answer 0 comes from the state.
  On(player_->id, iv::State) = "Floating";
  EXPECT_EQ(Run(qsl_Script_ItemIsEquipped, {primary->id}).Real(), 0);
}

TEST_F(SelectionTest, UsingRaisesBothSignalsAndClosesTheInventory) {
  CInstance* trap = Item(oGlitchTrap);
  LogChannels({"UsedItemSignal", "GlitchTrap"});
  MakeInventoryScreenReachable(host_);
  // The menu has to be in this mode first, or finding the screen closed afterwards would prove
  // nothing.
  On(oMenu, iv::Mode) = "Inventory";
  Run(qsl_Script_UseInventoryItem, {trap->id}, player_);
  EXPECT_EQ(Get(trap, iv::Activate), 1);
  EXPECT_EQ(Get(player_, iv::UsedItemSignal), 1);
  EXPECT_FALSE(InventoryScreenOpen());
  EXPECT_EQ(LinesOn("GlitchTrap"), 1);
}

TEST_F(SelectionTest, ReadinessIsTheCooldownLeftElseTheRunningTimeLeft) {
  CInstance* item = Item(oGun);
  // A cooldown counts first: 0.5 of 2 seconds left gives 0.25. Otherwise the running time left
  // counts: 3 of 12 seconds gone gives 0.75. An item that is off (-1) gives 0, a cooldown with no
  // length gives 1 instead of dividing by zero, and 20 of 12 seconds gives 0, not a negative
  // fraction.
  struct Case {
    double untilReady, between, secondsOn, duration, progress;
  } cases[] = {{0.5, 2, -1, -1, 0.25}, {0, 0, 3, 12, 0.75}, {0, 0, -1, 12, 0}, {1, 0, -1, -1, 1}, {0, 0, 20, 12, 0}};
  // One item serves all the cases, so each writes all four fields and nothing carries over.
  for (const Case& c : cases) {
    On(item->id, iv::SecondsUntilReady) = c.untilReady;
    On(item->id, iv::SecondsBetweenUses) = c.between;
    On(item->id, iv::SecondsOn) = c.secondsOn;
    On(item->id, iv::Duration) = c.duration;
    EXPECT_EQ(Run(qsl_Script_GetProgressForItem, {item->id}).Real(), c.progress);
  }
}

TEST_F(SelectionTest, TheCycleWrapsOverIndexesOneToTheLastAndOnlyReports) {
  On(player_->id, iv::InventoryCount) = 4;
  struct Case {
    // With a count of 4 the indexes run from 1 to 3; these are the two steps that leave that
    // range, up from 3 and down from 1.
    double selection, step;
  } cases[] = {{3, 1}, {1, -1}};
  for (const Case& c : cases) {
    On(player_->id, iv::InventorySelection) = c.selection;
    Run(qsl_Script_CycleInventorySelection, {c.step}, player_);
  }
  EXPECT_TRUE(Reported("Obsolete"));
  EXPECT_EQ(Get(player_, iv::SecondsToShowInventoryInfo), 2);
  // An empty inventory has no index to step to, yet the call must still return and set the display
  // time; that is zeroed first so the 2 is known to be new.
  On(player_->id, iv::InventoryCount) = 0;
  On(player_->id, iv::SecondsToShowInventoryInfo) = 0;
  Run(qsl_Script_CycleInventorySelection, {1}, player_);
  EXPECT_EQ(Get(player_, iv::SecondsToShowInventoryInfo), 2);
  EXPECT_EQ(Run(qsl_Script_SelectedItem).Real(), oNoone);
}

// The two retired ways of selecting report "Obsolete" once a call and change nothing: the player's
// selection and selected item stay as they were.
TEST_F(SelectionTest, TheRetiredSelectionScriptsEachReportAndChangeNothing) {
  // A real selection is made first, so that there is something the retired scripts could disturb.
  CInstance* gun = Item(oGun);
  Run(qsl_Script_SelectInventoryItem, {gun->id}, player_);
  // Remembered rather than written as a number, since this gun is given no index of its own here.
  const double selection = Get(player_, iv::InventorySelection);
  // The console shows each text once, so the calls are counted as reports made.
  const long long reportsBefore = Crash_ReportCount();
  auto obsoleteReports = [&] { return static_cast<int>(Crash_ReportCount() - reportsBefore); };
  struct Case {
    const char* what;
    ScriptFunction script;
    std::vector<game::Value> args;
  } cases[] = {{"by index", qsl_Script_SelectInventoryIndex, {2}},
               {"change notice", qsl_Script_InventorySelectionHasChanged, {}}};
  int expected = 0;
  for (const Case& c : cases) {
    // One argument is passed in either case: the index 2, or an empty value for the script that
    // lists none.
    Run(c.script, {c.args.empty() ? game::Value() : c.args[0]}, player_);
    // The count runs on over the cases, so it must be 1 after the first call and 2 after the
    // second.
    EXPECT_EQ(obsoleteReports(), ++expected) << c.what;
    EXPECT_TRUE(Reported("Obsolete")) << c.what;
    EXPECT_EQ(Get(player_, iv::InventorySelection), selection) << c.what;
    EXPECT_EQ(Get(player_, iv::CurrentlySelectedItem), gun->id) << c.what;
    EXPECT_EQ(Get(player_, iv::EquippedItem), gun->id) << c.what;
  }
}

}  // namespace
