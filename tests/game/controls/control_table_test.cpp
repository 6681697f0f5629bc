// The control table: organised into the fixed order of the named controls and groups whatever
// the default file's order, and a default file without a named control stopping the game with
// one report instead of a table that lacks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/controls/controls.h"
#include "game/generated/controls_scripts.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "support/builtin_harness.h"

using game::Value;
namespace iv = game::iv;

namespace {

// One expected row: the control called `name` sits at `index`, the instance variable in slot
// `variable` holds that same index, and the control belongs to group number `group`.
struct TableNamedControl {
  int index;
  const char* name;
  game::InstanceSlot variable;
  int group;
};
// Rows are in index order, 0 to 27. The nine item controls that follow at 28 to 36 are not listed
// here, because ExpectOrganised works out their names and places from a number. A control added or
// moved here shifts the items too, so the 27 and 37 used in the tests must change with it.
const TableNamedControl kTableNamedControls[] = {
    {0, "Use", iv::Use, 0},
    {1, "Loot", iv::Loot, 0},
    {2, "Attack", iv::Attack, 1},
    {3, "Secondary Attack", iv::SecondaryAttack, 1},
    {4, "Inventory", iv::Inventory, 1},
    {5, "Thrust", iv::Thrust, 2},
    {6, "Brake", iv::Brake, 2},
    {7, "Move Right", iv::MoveRight, 3},
    {8, "Move Left", iv::MoveLeft, 3},
    {9, "Move Down", iv::MoveDown, 3},
    {10, "Move Up", iv::MoveUp, 3},
    {11, "Pathfind To Cursor", iv::PathfindToCursor, 3},
    {12, "Menu Click", iv::MenuClick, 4},
    {13, "Menu", iv::Menu, 4},
    {14, "Menu Back", iv::MenuBack, 4},
    {15, "Zoom In", iv::ZoomIn, 4},
    {16, "Zoom Out", iv::ZoomOut, 4},
    {17, "Gradual Zoom In", iv::GradualZoomIn, 4},
    {18, "Gradual Zoom Out", iv::GradualZoomOut, 4},
    {19, "Pan", iv::Pan, 4},
    {20, "Restart Practice", iv::RestartPractice, 4},
    {21, "Set Course", iv::SetCourse, 4},
    {22, "Fire Ship Weapons (if it has any)", iv::FireShipWeapons, 4},
    {23, "Slow Mo", iv::SlowMo, 5},
    {24, "Fast Mo", iv::FastMo, 5},
    {25, "Throw", iv::Throw, 6},
    {26, "Eject", iv::Eject, 6},
    {27, "Sell", iv::Sell, 6},
};
// The position in this array is the group number its variable must hold: UseGroup is 0 and
// InventoryGroup, the group of the items, is 7. The `group` numbers of the named controls count in
// the same order.
const game::InstanceSlot kTableGroupVariables[] = {
    iv::UseGroup,       iv::OnBoardInteractionGroup, iv::ShipControlsGroup, iv::OnBoardMovementGroup,
    iv::UniversalGroup, iv::TimeGroup,               iv::RedundantGroup,    iv::InventoryGroup,
};

// Builds one block in the layout of the defaults file, CRLF line ends and closing blank line
// included, so that it can be joined before or after other blocks. A button left at -1 is unbound.
std::string TableBlock(const std::string& name, int key, int mouse = -1, int gamepad = -1) {
  return "<Control>\r\nName = " + name + "\r\nKeyboardButton = " + std::to_string(key) +
         "\r\nMouseButton = " + std::to_string(mouse) + "\r\nGamepadButton = " + std::to_string(gamepad) + "\r\n\r\n";
}

// The text without the block of the named control.
std::string TableWithout(std::string text, const std::string& name) {
  // The line end is part of the search, so that "Menu" does not match the block of "Menu Click" or
  // "Menu Back". "Name = " in front likewise keeps "Attack" from matching "Secondary Attack".
  size_t at = text.find("<Control>\r\nName = " + name + "\r\n");
  // The block runs up to the next "<Control>". For the last block that search gives npos, and
  // erase cuts the oversized count down to the end of the text. A name that is not found leaves
  // the text as it was.
  if (at != std::string::npos) text.erase(at, text.find("<Control>", at + 1) - at);
  return text;
}

// The shipped file's blocks, each a string, in file order.
std::vector<std::string> TableShippedBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  size_t at = 0;
  while ((at = text.find("<Control>", at)) != std::string::npos) {
    // Searching from one past the start skips the marker of the current block. Anything before the
    // first marker belongs to no block and is dropped.
    size_t next = text.find("<Control>", at + 1);
    blocks.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    // After the last block the position moves to the end of the text, where the next search finds
    // nothing and the loop ends.
    at = next == std::string::npos ? text.size() : next;
  }
  return blocks;
}

class ControlTableTest : public ControlsTest {
 protected:
  void ExpectOrganised() {
    // 28 named controls and 9 items. A failed ASSERT returns from this helper only; the test that
    // called it carries on with its own checks.
    ASSERT_EQ(Controls(iv::ControlCount).Real(), 37);
    EXPECT_EQ(Controls(iv::ControlGroupCount).Real(), 8);
    for (const TableNamedControl& c : kTableNamedControls) {
      EXPECT_EQ(Controls(c.variable).Real(), c.index) << c.name;
      EXPECT_EQ(Controls(iv::ControlNames, c.index).Text(), c.name);
      EXPECT_EQ(Controls(iv::ControlGroupMembership, c.index).Real(), c.group) << c.name;
    }
    // Items are numbered from 1, so Item 1 stands at 28 and Item 9 at 36, straight after Sell at
    // 27.
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(Controls(iv::Item, i).Real(), 27 + i);
      EXPECT_EQ(Controls(iv::ControlNames, 27 + i).Text(), "Item " + std::to_string(i));
      EXPECT_EQ(Controls(iv::ControlGroupMembership, 27 + i).Real(), 7);
    }
    for (int g = 0; g < 8; ++g) {
      EXPECT_EQ(Controls(kTableGroupVariables[g]).Real(), g);
      EXPECT_EQ(Controls(iv::ControlGroupShownTime, g).Real(), 0);
      EXPECT_EQ(Controls(iv::ControlGroupX, g).Real(), 30);
    }
  }
};

TEST_F(ControlTableTest, TheShippedDefaultsOrganiseIntoTheNamedOrder) {
  CreateControls();
  ExpectOrganised();
  EXPECT_EQ(Controls(iv::KeyboardButton, 0).Real(), 69);    // Use: E
  EXPECT_EQ(Controls(iv::MouseButton, 2).Real(), 1);        // Attack: left button
  EXPECT_EQ(Controls(iv::MouseButton, 15).Real(), -2);      // Zoom In: wheel up
  EXPECT_EQ(Controls(iv::ControlsPressed, 0).Real(), -1);
  EXPECT_EQ(Controls(iv::SecondsToShowControlsFor).Real(), 7);
  EXPECT_EQ(Controls(iv::SecondsToFadeControls).Real(), 2);
  EXPECT_NEAR(Controls(iv::SecondsToSlideControls).Real(), 0.4, 1e-12);
  EXPECT_EQ(Controls(iv::NormalControlGroupX).Real(), 30);
  EXPECT_EQ(Controls(iv::CenteredControlGroupX).Real(), 640);  // half the host's 1280-pixel port
  EXPECT_EQ(Controls(iv::ControlsFilename).Text(), "Controls.txt");
  EXPECT_EQ(Controls(iv::DefaultControlsFilename).Text(),
            std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt");
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  EXPECT_EQ(Controls(iv::MouseWheelUp).Real(), -2);
  EXPECT_EQ(Controls(iv::MouseWheelDown).Real(), -3);
  EXPECT_EQ(Controls(iv::GamepadCount).Real(), 0);
  EXPECT_EQ(Controls(iv::Gamepads, 0).Real(), -1);
  EXPECT_TRUE(host_.Calls("game_end").empty());
}

TEST_F(ControlTableTest, AReversedFileGivesTheSameIndexesAndKeepsEachControlsBindings) {
  std::vector<std::string> blocks = TableShippedBlocks(ShippedDefaults());
  // The tests that count on index 37 being the first place past the table need the shipped file to
  // hold exactly one block for each control.
  ASSERT_EQ(blocks.size(), 37u);
  std::string reversed;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) reversed += *it;
  WriteDefaults(reversed);
  CreateControls();
  ExpectOrganised();
  EXPECT_EQ(Controls(iv::KeyboardButton, 0).Real(), 69);
  // A second kind of binding is checked as well, since a block's buttons must all move together
  // with its name.
  EXPECT_EQ(Controls(iv::GamepadButton, 0).Real(), 32769);
  EXPECT_EQ(Controls(iv::KeyboardButton, 36).Real(), 57);  // Item 9: the 9 key
}

TEST_F(ControlTableTest, BlocksOfUnknownNamesEndUpPastTheTable) {
  // "Jump" takes the first place in the file and pushes every shipped control one further down, so
  // each must be brought back to its own index.
  WriteDefaults(TableBlock("Jump", 74) + ShippedDefaults() + TableBlock("Dance", 75));
  CreateControls();
  ExpectOrganised();
  // 39 blocks for 37 places leave two over, at 37 and 38. Which of the two lands where is left
  // open, hence the search in both.
  std::vector<std::string> dropped = {Controls(iv::ControlNames, 37).Text(), Controls(iv::ControlNames, 38).Text()};
  EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Jump"), dropped.end());
  EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Dance"), dropped.end());
}

TEST_F(ControlTableTest, ANameGivenTwiceTakesTheLaterCopy) {
  // Neither copy of "Loot" sits at Loot's place (1) when it is organised: the later one is taken
  // and the earlier one ends up past the table.
  std::string rest = TableWithout(TableWithout(TableWithout(ShippedDefaults(), "Use"), "Loot"), "Attack");
  // Blocks now start Use, Attack, Loot, so Attack stands at index 1 when Loot is wanted there.
  // Three blocks removed and four added make 38, which leaves a single place, 37, past the table.
  WriteDefaults(TableBlock("Use", 69) + TableBlock("Attack", -1, 1) + TableBlock("Loot", 11) + rest +
                TableBlock("Loot", 12));
  CreateControls();
  ExpectOrganised();
  EXPECT_EQ(Controls(iv::KeyboardButton, 1).Real(), 12);
  EXPECT_EQ(Controls(iv::KeyboardButton, 37).Real(), 11);
  EXPECT_EQ(Controls(iv::ControlNames, 37).Text(), "Loot");
}

// A block without a name line is a control of no name, even where an earlier load of the table
// had a named control at its place: the defaults restored over a table built once keep the
// nameless block out of the table.
TEST_F(ControlTableTest, ABlockWithoutANameNamesNothingWhenTheDefaultsAreLoadedAgain) {
  CreateControls();
  ExpectOrganised();
  WriteDefaults("<Control>\r\nKeyboardButton = 74\r\nMouseButton = -1\r\nGamepadButton = -1\r\n\r\n" +
                ShippedDefaults());
  Run(game::qsl_Script_LoadDefaultControls);
  ExpectOrganised();
  // The nameless block is first in the file, at the place where the earlier load had "Use". Had it
  // kept that old name, it would pass for Use and key 74 would show here instead of 69.
  EXPECT_EQ(Controls(iv::KeyboardButton, 0).Real(), 69);
  EXPECT_EQ(Controls(iv::ControlNames, 37).Text(), "");
  EXPECT_EQ(Controls(iv::KeyboardButton, 37).Real(), 74);
  EXPECT_EQ(ToldLines("DefaultControls.txt\" is damaged"), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(ControlTableTest, AnEntryAlreadyInPlaceIsNotSearchedFor) {
  // "Use" stands at index 0 already; a second "Use" further down is not the one organised.
  WriteDefaults(TableBlock("Use", 11) + TableWithout(ShippedDefaults(), "Use") + TableBlock("Use", 12));
  CreateControls();
  ExpectOrganised();
  // Had the file been searched although the entry was in place, the later copy would win as it
  // does for "Loot" above, and this would be 12.
  EXPECT_EQ(Controls(iv::KeyboardButton, 0).Real(), 11);
}

TEST_F(ControlTableTest, AMissingControlIsReportedOnceAndEndsTheGameWithEveryVariableInTheTable) {
  WriteDefaults(TableWithout(ShippedDefaults(), "Sell"));
  CreateControls();
  EXPECT_EQ(ToldLines("it does not bind the control \"Sell\""), 1);
  // The same message without a name counts the reports for whichever control, so Sell's is the
  // only one.
  EXPECT_EQ(ToldLines("it does not bind the control"), 1);
  EXPECT_EQ(ToldLines("DefaultControls.txt\" is damaged"), 1);
  EXPECT_EQ(host_.Calls("game_end").size(), 1u);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  // The names, indexes and groups are complete even so: Sell has its place at 27, merely without a
  // binding.
  ExpectOrganised();
  EXPECT_EQ(Controls(iv::KeyboardButton, 27).Real(), -1);
  EXPECT_EQ(Controls(iv::KeyboardButton, 28).Real(), -1);  // laid out unbound after the gap
  // 49 is the 1 key, as 57 is the 9 key. The block of Item 1 is still in the file, yet the key
  // must not press it.
  host_.KeyDown(49);
  Step();
  EXPECT_FALSE(Pressed(Controls(iv::Item, 1)));
}

// An unusable file is reported once, whole: not each control it lacks.
TEST_F(ControlTableTest, AMissingDefaultFileIsReportedAndEndsTheGame) {
  std::remove((std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt").c_str());
  CreateControls();
  EXPECT_EQ(ToldLines("are missing or no file"), 1);
  EXPECT_EQ(ToldLines("it does not bind the control"), 0);
  EXPECT_TRUE(game::Controls_DefaultsUnusable());
  EXPECT_EQ(host_.Calls("game_end").size(), 1u);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  ExpectOrganised();
  for (int i = 0; i < 37; ++i) EXPECT_EQ(Controls(iv::KeyboardButton, i).Real(), -1);
}

TEST_F(ControlTableTest, AnEmptyDefaultFileIsReportedAsHoldingNoControls) {
  WriteDefaults("");
  CreateControls();
  EXPECT_EQ(ToldLines("are missing or no file"), 0);
  EXPECT_EQ(ToldLines("it binds no control"), 1);
  EXPECT_EQ(ToldLines("it does not bind the control"), 0);
  EXPECT_EQ(host_.Calls("game_end").size(), 1u);
  EXPECT_TRUE(game::Controls_DefaultsUnusable());
  // A file with its controls again is usable at the next load.
  WriteDefaults(ShippedDefaults());
  // Creating the controls again loads the file again, and the unusable mark must follow the latest
  // load rather than stick from the first.
  CreateControls();
  EXPECT_FALSE(game::Controls_DefaultsUnusable());
}

TEST_F(ControlTableTest, RestoringTheDefaultsMidStepForgetsEveryCatch) {
  CreateControls();
  host_.KeyDown(69);
  Step();
  ASSERT_TRUE(Pressed(Controls(iv::Use)));
  Run(game::qsl_Script_CatchControl, {Controls(iv::Use)});
  EXPECT_FALSE(Down(Controls(iv::Use)));
  Run(game::qsl_Script_LoadDefaultControls, {});
  EXPECT_EQ(Controls(iv::ControlsDown, 0).Real(), -1);
  // The key has been held all along and no step has run since the catch, so only the reload can
  // have made the control count as down again.
  EXPECT_TRUE(Down(Controls(iv::Use)));
}

TEST_F(ControlTableTest, TheMouseFieldsStartFromTheRoomPositionThenHoldGuiPositions) {
  host_.MouseMove(100, 50);
  host_.StartInputStep();
  CreateControls();
  EXPECT_EQ(Controls(iv::LastMouseX).Real(), 100);
  EXPECT_EQ(Controls(iv::MouseGUIy).Real(), 50);
  // Creation takes the current position as the last one, so a mouse that is already away from the
  // origin does not count as moved.
  EXPECT_FALSE(static_cast<bool>(Controls(iv::MouseMoved)));
}

TEST_F(ControlTableTest, TheSystemEventOnlyPrintsWhatItReceives) {
  CreateControls();
  const int map = static_cast<int>(CallBuiltin("ds_map_create", {}).Real());
  CallBuiltin("ds_map_add", {map, "event_type", "gamepad discovered"});
  CallBuiltin("ds_map_add", {map, "pad_index", 2});
  // The event reads its map through this global, which outlives the test; it is put back before
  // the map is destroyed.
  const int32_t saved = g_AsyncLoad;
  g_AsyncLoad = map;
  Run(game::qsl_Object_oControls_Other_75, {}, controls_);
  CallBuiltin("ds_map_replace", {map, "event_type", 5});
  Run(game::qsl_Object_oControls_Other_75, {}, controls_);
  g_AsyncLoad = saved;
  const std::vector<std::string>& lines = host_.ScriptLines();
  // Each run prints an Event line and a Pad line, so the last four lines are the two runs in
  // order. The size is checked first because the subtractions below are unsigned and would wrap
  // around on a shorter list.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "Event = gamepad discovered\n");
  EXPECT_EQ(lines[lines.size() - 3], "Pad = 2\n");
  EXPECT_EQ(lines[lines.size() - 2], "Event = \n");  // not a text: nothing appended
  // Even a "gamepad discovered" event leaves the list of gamepads as creation set it.
  EXPECT_EQ(Controls(iv::GamepadCount).Real(), 0);
  EXPECT_EQ(Controls(iv::Gamepads, 0).Real(), -1);
  CallBuiltin("ds_map_destroy", {map});
}

}  // namespace
