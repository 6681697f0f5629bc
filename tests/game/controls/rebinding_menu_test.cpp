// The rebinding menu: a control picked by clicking its row takes the next key, mouse button,
// wheel turn or gamepad button as its binding, and the player's file is written at once; Escape
// cancels; the clear buttons unbind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "support/variable_override.h"

using game::Value;
namespace iv = game::iv;

namespace {

class RebindingMenuTest : public ControlsTest {
 protected:
  RebindingMenuTest() {
    CreateControls();
    cursor_ = Make(game::oCursor);
    game::On(menu_->id, iv::Mode) = "Controls";
    game::On(menu_->id, iv::HUD) = 1;
    game::Global(game::gv::ScreenWidth) = 1000;
    game::Global(game::gv::ScreenHeight) = 1000;
    // The layout a container of the menu gives its rows: each row is 40 pixels high here (the
    // host's text is one 20-pixel line, plus two margins), with 10 between rows.
    for (auto [slot, value] : std::vector<std::pair<game::InstanceSlot, double>>{
             {iv::ContainerLeft, 100}, {iv::ContainerTop, 50}, {iv::ContainerWidth, 500}, {iv::ContainerHeight, 600},
             {iv::ContainerMargin, 10}, {iv::ContainerMinimumVerticalSeparation, 10}, {iv::NextTop, 50},
             {iv::ControlScrollPosition, 0}})
      game::On(menu_->id, slot) = value;
    Cursor(0, 0);
  }
  void Cursor(double x, double y) {
    game::On(cursor_->id, iv::GUIx) = x;
    game::On(cursor_->id, iv::GUIy) = y;
  }
  void Page() { Run(game::qsl_Script_ControlsMenu, {}, menu_); }
  void Row(int control) { Run(game::qsl_Script_DrawControl, {control}, menu_); }
  void Waiting(const Value& control) { SetControls(iv::ControlBeingConfigured, control); }
  double Binding(game::InstanceSlot kind, const Value& control) {
    return Controls(kind, static_cast<int>(control.Int())).Real();
  }
  CInstance* cursor_;
};

TEST_F(RebindingMenuTest, AKeyPressedWhileAControlWaitsBecomesItsBindingAndIsSaved) {
  Waiting(Controls(iv::Loot));
  host_.KeyDown(70);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::KeyboardButton, Controls(iv::Loot)), 70);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  EXPECT_NE(ReadSaveFile("Controls.txt").find("Name = Loot\r\nKeyboardButton = 70\r\n"), std::string::npos);
  // The press does not also work the page's controls in the same frame.
  for (game::InstanceSlot caught : {iv::MenuClick, iv::MenuBack, iv::Menu})
    EXPECT_EQ(Controls(iv::ControlsPressed, static_cast<int>(Controls(caught).Int())).Real(), -2);
  // And the binding stands after a restart.
  Run(game::qsl_Script_LoadDefaultControls);
  Run(game::qsl_Script_LoadUserControls);
  EXPECT_EQ(Binding(iv::KeyboardButton, Controls(iv::Loot)), 70);
}

// A gamepad button pressed while a control waits becomes its gamepad binding, saved at once, and
// the press works none of the page's controls; the keyboard and mouse bindings stay.
TEST_F(RebindingMenuTest, AGamepadButtonPressedWhileAControlWaitsBecomesItsGamepadBinding) {
  const Value loot = Controls(iv::Loot);
  const double key = Binding(iv::KeyboardButton, loot), mouse = Binding(iv::MouseButton, loot);
  host_.AttachGamepad();
  SetControls(iv::GamepadCount, 1);  // registered in slot 0
  SetControls(iv::Gamepads, 0, 0);
  Waiting(loot);
  host_.GamepadButton(32772, true);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::GamepadButton, loot), 32772);
  EXPECT_EQ(Binding(iv::KeyboardButton, loot), key);
  EXPECT_EQ(Binding(iv::MouseButton, loot), mouse);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  EXPECT_NE(ReadSaveFile("Controls.txt").find("GamepadButton = 32772\r\n"), std::string::npos);
  for (game::InstanceSlot caught : {iv::MenuClick, iv::MenuBack, iv::Menu})
    EXPECT_EQ(Controls(iv::ControlsPressed, static_cast<int>(Controls(caught).Int())).Real(), -2);
  // With no control waiting a button binds nothing and writes nothing.
  host_.GamepadButton(32772, false);
  Step();
  Page();
  std::filesystem::remove(host_.SaveArea() + "/Controls.txt");
  host_.GamepadButton(32771, true);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::GamepadButton, loot), 32772);
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Controls.txt"));
}

TEST_F(RebindingMenuTest, EscapeCancelsAndWorksNothingElse) {
  Waiting(Controls(iv::Loot));
  host_.KeyDown(27);
  Step();
  Page();
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  EXPECT_EQ(Binding(iv::KeyboardButton, Controls(iv::Loot)), 82);
  EXPECT_EQ(ReadSaveFile("Controls.txt"), "<missing>");
  EXPECT_FALSE(Down(Controls(iv::Menu), 1));  // bound to Escape: caught
}

TEST_F(RebindingMenuTest, AKeyWinsOverAMouseButtonOfTheSameFrame) {
  Waiting(Controls(iv::Loot));
  host_.KeyDown(71);
  host_.MouseDown(2);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::KeyboardButton, Controls(iv::Loot)), 71);
  EXPECT_EQ(Binding(iv::MouseButton, Controls(iv::Loot)), -1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(RebindingMenuTest, TurningTheWheelBindsItsDirection) {
  Waiting(Controls(iv::Pan));
  host_.Wheel(false);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::MouseButton, Controls(iv::Pan)), -3);
  EXPECT_NE(ReadSaveFile("Controls.txt").find("Name = Pan\r\nKeyboardButton = 86\r\nMouseButton = -3\r\n"),
            std::string::npos);
}

TEST_F(RebindingMenuTest, TheLeftButtonIsRefusedForMenuAndMenuBackOnly) {
  for (game::InstanceSlot refused : {iv::Menu, iv::MenuBack}) {
    Waiting(Controls(refused));
    host_.MouseDown(1);
    Step();
    Page();
    EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), Controls(refused).Real());  // still waiting
    EXPECT_EQ(Binding(iv::MouseButton, Controls(refused)), -1);
    host_.MouseUp(1);
    Step();
    game::On(menu_->id, iv::ControlScrollPosition) = 0;
  }
  EXPECT_EQ(ReadSaveFile("Controls.txt"), "<missing>");
  Waiting(Controls(iv::MenuClick));
  SetControls(iv::MouseButton, Controls(iv::MenuClick).Int(), -1);
  host_.MouseDown(1);
  Step();
  Page();
  EXPECT_EQ(Binding(iv::MouseButton, Controls(iv::MenuClick)), 1);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
}

TEST_F(RebindingMenuTest, ClickingARowPicksItsControlForTheNextStep) {
  Cursor(200, 70);  // inside Use's row: 100 to 600 across, 50 to 90 down
  host_.MouseDown(1);
  Step();
  Row(0);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), 0);
  EXPECT_EQ(Controls(iv::ConfiguringSignal).Real(), 1);
  EXPECT_EQ(game::On(menu_->id, iv::NextTop).Real(), 100);
  EXPECT_EQ(game::On(menu_->id, iv::Hover).Real(), 1);
  Step();
  EXPECT_EQ(Controls(iv::ConfiguringState).Real(), 1);
}

// A row's box black and seven tenths opaque at rest, opaque under the pointer, white while its
// control waits for a binding; the name always white and opaque, from the left and middled in the
// menus' font; under the pointer each bound input shows its clear button, faint unless the pointer
// is on it.
TEST_F(RebindingMenuTest, ARowsBoxNameAndClearButtonTakeTheirColoursAndAlphas) {
  const struct {
    const char* what;
    double x, y, waiting;
    const char* alpha;
    const char* colour;
    const char* clear;  // the clear button's alpha, "" for none
  } cases[] = {
      {"at rest", 700, 300, -1, "0.70", "0", ""},
      {"under the pointer", 200, 70, -1, "1", "0", "0.20"},
      {"on the clear button", 534, 52, -1, "1", "0", "1"},
      {"waiting for a binding", 700, 300, 0, "1", "16777215", "0.20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cursor(c.x, c.y);
    Waiting(c.waiting);
    game::On(menu_->id, iv::NextTop) = 50;
    host_.ClearCalls();
    Row(0);
    std::string colour, alpha, font, halign, valign;
    std::vector<HostCall> draws;
    std::vector<std::string> colours, alphas;
    for (const HostCall& call : host_.AllCalls()) {
      if (call.name == "draw_set_colour") colour = call.args.at(0);
      if (call.name == "draw_set_alpha") alpha = call.args.at(0);
      if (call.name == "draw_set_font") font = call.args.at(0);
      if (call.name == "draw_set_halign") halign = call.args.at(0);
      if (call.name == "draw_set_valign") valign = call.args.at(0);
      if (call.name == "draw_rectangle" || call.name == "draw_text_ext") {
        draws.push_back(call);
        colours.push_back(colour);
        alphas.push_back(alpha);
      }
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<std::string>{"100", "50", "600", "90", "0"}));
    EXPECT_EQ(colours[0], c.colour);
    EXPECT_EQ(alphas[0], c.alpha);
    EXPECT_EQ(draws[1].args.at(2), "Use");
    EXPECT_EQ(draws[1].args.at(1), "70");
    EXPECT_EQ(colours[1], "16777215");
    EXPECT_EQ(alphas[1], "1");
    EXPECT_EQ(font, std::to_string(game::fMenus));
    EXPECT_EQ(halign, "0");
    EXPECT_EQ(valign, "1");
    std::vector<std::string> clears;
    for (const HostCall& s : host_.Calls("draw_sprite_ext"))
      if (s.args.at(0) == std::to_string(game::sClearControl)) clears.push_back(s.args.at(8));
    if (*c.clear) {
      ASSERT_FALSE(clears.empty());
      EXPECT_EQ(clears[0], c.clear);
    } else {
      EXPECT_TRUE(clears.empty());
    }
  }
  Waiting(-1);
}

TEST_F(RebindingMenuTest, TheRowsHoverTestIsStrict) {
  Cursor(100, 70);  // on the left edge
  host_.MouseDown(1);
  Step();
  Row(0);
  EXPECT_EQ(game::On(menu_->id, iv::Hover).Real(), 0);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
}

TEST_F(RebindingMenuTest, AClearButtonUnbindsOnlyItsInputAndStartsNoRebinding) {
  // Use's key icon is at 110 + 350 = 460 and its clear button 50 to the right of it.
  Cursor(510 + 24, 70 - 18);
  host_.MouseDown(1);
  Step();
  Row(0);
  EXPECT_EQ(Binding(iv::KeyboardButton, 0), -1);
  EXPECT_EQ(Binding(iv::GamepadButton, 0), 32769);
  EXPECT_EQ(Controls(iv::ControlBeingConfigured).Real(), -1);
  EXPECT_NE(ReadSaveFile("Controls.txt").find("Name = Use\r\nKeyboardButton = -1\r\n"), std::string::npos);
}

TEST_F(RebindingMenuTest, TheMouseIconKeepsItsColumnWhenTheKeyIsUnbound) {
  SetControls(iv::KeyboardButton, 0, -1);
  SetControls(iv::MouseButton, 0, 2);
  Waiting(0);  // a row being rebound shows as hovered, wherever the cursor is
  host_.ClearCalls();
  Row(0);
  auto sprites = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].args[0], std::to_string(game::sMouseControls));
  EXPECT_EQ(sprites[0].args[2], "610");
  EXPECT_EQ(sprites[1].args[0], std::to_string(game::sClearControl));
  EXPECT_EQ(sprites[1].args[2], "660");
  EXPECT_EQ(sprites[1].args[8], "0.20");
}

// The key and mouse columns stand 350 and 500 right of the row's text while the mouse column's
// clear button ends inside the window; on a window too narrow for that (the right half of an 800
// or 1024 one) the mouse column ends the row, the key column 100 left of it, and the name wraps
// short of the key column. Every icon and clear button is then inside the window.
TEST_F(RebindingMenuTest, TheIconColumnsComeInToEndTheRowOnANarrowWindow) {
  SetControls(iv::MouseButton, 0, 2);
  const struct {
    double window, containerLeft, containerWidth, key, mouse;
    double nameWidth;  // what the name wraps at
  } cases[] = {
      {1920, 100, 500, 460, 610, 480},    // the fixture's row on a wide window: as placed
      {1440, 744, 677, 1104, 1254, 657},  // the clear button ends at 1320: as placed
      {1024, 522, 481, 837, 937, 270},    // the row ends at 1003; the name stops 35 short of the key
      {800, 408, 376, 618, 718, 165},     // the row ends at 784
      {676, 100, 500, 460, 610, 480},     // the clear button ends on the window's edge: as placed
      {675, 100, 500, 434, 534, 289},     // a pixel past it: the row ends at 600
      {850, 300, 540, 660, 774, 315},     // the key column already more than 100 left of the mouse's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    VariableOverride port("view_wport", c.window);
    // The row reads the GUI layer's own view, view 0: every other view's port answers a window of
    // the other kind.
    port.SetOtherIndices(c.window < 1100 ? 1920 : 640);
    game::On(menu_->id, iv::ContainerLeft) = c.containerLeft;
    game::On(menu_->id, iv::ContainerWidth) = c.containerWidth;
    game::On(menu_->id, iv::NextTop) = 50;
    Waiting(0);  // hovered: the clear buttons show too
    host_.ClearCalls();
    Row(0);
    const auto sprites = host_.Calls("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 4u);  // the key, its clear button, the mouse button, its clear button
    EXPECT_EQ(std::stod(sprites[0].args[2]), c.key);
    EXPECT_EQ(std::stod(sprites[2].args[2]), c.mouse);
    const auto names = host_.Calls("draw_text_ext");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(std::stod(names[0].args.at(4)), c.nameWidth);
    EXPECT_LE(std::stod(sprites[2].args[2]) + 25, c.window);
    EXPECT_LE(std::stod(sprites[3].args[2]) + 16, c.window);
  }
  Waiting(-1);
}

TEST_F(RebindingMenuTest, ControlsWithoutANameTakeNoRow) {
  host_.ClearCalls();
  Page();
  const size_t everyRow = host_.Calls("draw_rectangle").size();
  EXPECT_EQ(game::On(menu_->id, iv::MenuHeight).Real(), 37 * 50);
  SetControls(iv::ControlNames, 5, "");
  host_.ClearCalls();
  Page();
  EXPECT_EQ(host_.Calls("draw_rectangle").size(), everyRow - 1);
  EXPECT_EQ(game::On(menu_->id, iv::MenuHeight).Real(), 36 * 50);
}

}  // namespace
