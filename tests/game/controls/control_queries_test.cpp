// The control queries across steps: pressed, held and released from keys, mouse buttons and the
// wheel; the fixed inputs of "Menu Click" and "Menu"; the refusals; catching and its renewal
// while the input is held; and the player's control lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
namespace iv = game::iv;

namespace {

class ControlQueriesTest : public ControlsTest {
 protected:
  ControlQueriesTest() { CreateControls(); }
  Value Use() { return Controls(iv::Use); }
  void ExpectAnswers(const Value& control, bool pressed, bool down, bool released, const char* when) {
    EXPECT_EQ(Pressed(control), pressed) << when;
    EXPECT_EQ(Down(control), down) << when;
    EXPECT_EQ(Released(control), released) << when;
  }
};

TEST_F(ControlQueriesTest, AKeyIsPressedThenHeldThenReleased) {
  host_.KeyDown(69);
  Step();
  ExpectAnswers(Use(), true, true, false, "the step it went down");
  Step();
  ExpectAnswers(Use(), false, true, false, "held");
  host_.KeyUp(69);
  Step();
  ExpectAnswers(Use(), false, false, true, "the step it came up");
  Step();
  ExpectAnswers(Use(), false, false, false, "after");
}

TEST_F(ControlQueriesTest, MouseButtonsAnswerForTheirControls) {
  host_.MouseDown(2);  // Secondary Attack: the right button
  Step();
  ExpectAnswers(Controls(iv::SecondaryAttack), true, true, false, "right button down");
  EXPECT_FALSE(Pressed(Controls(iv::Attack)));
  host_.MouseUp(2);
  Step();
  ExpectAnswers(Controls(iv::SecondaryAttack), false, false, true, "right button up");
}

TEST_F(ControlQueriesTest, AWheelTurnIsPressedHeldAndReleasedInItsOneStep) {
  host_.Wheel(true);  // Zoom In: wheel up
  Step();
  ExpectAnswers(Controls(iv::ZoomIn), true, true, true, "the step of the turn");
  ExpectAnswers(Controls(iv::ZoomOut), false, false, false, "the other direction");
  Step();
  ExpectAnswers(Controls(iv::ZoomIn), false, false, false, "the step after");
}

TEST_F(ControlQueriesTest, AKeyBoundToTwoControlsAnswersForBothUntilOneIsCaught) {
  SetControls(iv::KeyboardButton, Controls(iv::Loot).Int(), 69);
  host_.KeyDown(69);
  Step();
  EXPECT_TRUE(Pressed(Use()));
  EXPECT_TRUE(Pressed(Controls(iv::Loot)));
  Run(game::qsl_Script_CatchControl, {Controls(iv::Loot)});
  EXPECT_FALSE(Pressed(Use()));
  EXPECT_FALSE(Down(Use()));
  EXPECT_FALSE(Pressed(Controls(iv::Loot)));
  EXPECT_EQ(Controls(iv::ControlsReleased, 0).Real(), -2);
}

TEST_F(ControlQueriesTest, MenuClickAndMenuKeepTheirFixedInputsWhenRebound) {
  SetControls(iv::MouseButton, Controls(iv::MenuClick).Int(), -1);
  SetControls(iv::KeyboardButton, Controls(iv::MenuClick).Int(), 77);
  SetControls(iv::KeyboardButton, Controls(iv::Menu).Int(), 77);
  host_.MouseDown(1);
  host_.KeyDown(27);
  Step();
  EXPECT_TRUE(Pressed(Controls(iv::MenuClick)));
  EXPECT_TRUE(Pressed(Controls(iv::Menu)));
  // Catching another control bound to the left button does not block them: they share no binding.
  Run(game::qsl_Script_CatchControl, {Controls(iv::Attack)});
  EXPECT_TRUE(Down(Controls(iv::MenuClick)));
  EXPECT_TRUE(Down(Controls(iv::Menu)));
  // Catching them blocks their fixed inputs too for the rest of the step.
  Run(game::qsl_Script_CatchControl, {Controls(iv::MenuClick)});
  EXPECT_FALSE(Down(Controls(iv::MenuClick)));
  EXPECT_FALSE(Down(Controls(iv::Menu)));  // shares key 77 with Menu Click
}

struct QueriesMenuMode {
  const char* mode;
  bool answers;
};
const QueriesMenuMode kQueriesMenuModes[] = {
    {"Game", true}, {"Character Select", true}, {"Zoom To Character", true}, {"Menu", false},
    {"Inventory", false}, {"game", false}, {"Options", false},
};

TEST_F(ControlQueriesTest, TheMenuCatchesTheControlsOutsideThePlayingModes) {
  host_.KeyDown(69);
  Step();
  for (const QueriesMenuMode& m : kQueriesMenuModes) {
    game::On(menu_->id, iv::Mode) = m.mode;
    EXPECT_EQ(Pressed(Use()), m.answers) << m.mode;
    EXPECT_EQ(Down(Use()), m.answers) << m.mode;
    EXPECT_TRUE(Pressed(Use(), 1)) << m.mode;
    EXPECT_TRUE(Down(Use(), 1)) << m.mode;
  }
  game::On(menu_->id, iv::Mode) = 3;  // not a text
  EXPECT_FALSE(Down(Use()));
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_MenuShouldCatchControls)));
}

TEST_F(ControlQueriesTest, WhileAControlIsReboundEveryQueryAnswersNo) {
  host_.KeyDown(69);
  Step();
  SetControls(iv::ControlBeingConfigured, 4);
  EXPECT_FALSE(Pressed(Use(), 1));
  EXPECT_FALSE(Down(Use(), 1));
  EXPECT_FALSE(Released(Use(), 1));
  EXPECT_EQ(Controls(iv::ControlsPressed, 0).Real(), -1);  // the stored state is not touched
}

TEST_F(ControlQueriesTest, CatchingAnUnboundControlCatchesNothing) {
  int pan = static_cast<int>(Controls(iv::Pan).Int());
  SetControls(iv::KeyboardButton, pan, -1);
  Run(game::qsl_Script_CatchControl, {pan});
  for (int i = 0; i < 37; ++i) EXPECT_EQ(Controls(iv::ControlsDown, i).Real(), -1) << i;
}

TEST_F(ControlQueriesTest, ACaughtPressStaysCaughtUntilItIsLetGo) {
  host_.KeyDown(69);
  Step();
  ASSERT_TRUE(Pressed(Use()));
  Run(game::qsl_Script_CatchControl, {Use()});
  for (int step = 0; step < 3; ++step) {
    Step();
    ExpectAnswers(Use(), false, false, false, "held after the catch");
  }
  host_.KeyUp(69);
  Step();
  ExpectAnswers(Use(), false, false, false, "the step of the release");
  Step();
  // The renewal asked and found nothing: held and released are worked out as 0, pressed is not.
  EXPECT_EQ(Controls(iv::ControlsDown, 0).Real(), 0);
  EXPECT_EQ(Controls(iv::ControlsReleased, 0).Real(), 0);
  EXPECT_EQ(Controls(iv::ControlsPressed, 0).Real(), -1);
  host_.KeyDown(69);
  Step();
  EXPECT_TRUE(Pressed(Use()));
}

TEST_F(ControlQueriesTest, StartingARebindingEndsACatchAtTheNextStep) {
  host_.KeyDown(69);
  Step();
  Run(game::qsl_Script_CatchControl, {Use()});
  SetControls(iv::ControlBeingConfigured, 3);
  Step();
  EXPECT_EQ(Controls(iv::ControlsDown, 0).Real(), -1);
  SetControls(iv::ControlBeingConfigured, -1);
  EXPECT_TRUE(Down(Use()));
}

TEST_F(ControlQueriesTest, CatchingAllInputsForAControlTakesEveryControlSharingAnUnboundSlot) {
  host_.KeyDown(69);
  host_.KeyDown(82);
  Step();
  // Use (key 69, no mouse) and Loot (key 82, no mouse) share the unbound mouse slot.
  Run(game::qsl_Script_CatchAllInputsFor, {Use()});
  EXPECT_FALSE(Down(Controls(iv::Loot)));
  // Zoom In shares nothing with Use, bound or unbound (its mouse input is the wheel).
  EXPECT_EQ(Controls(iv::ControlsDown, static_cast<int>(Controls(iv::ZoomIn).Int())).Real(), -1);
}

TEST_F(ControlQueriesTest, CatchingEverythingOnAKey) {
  SetControls(iv::KeyboardButton, Controls(iv::Sell).Int(), 27);
  host_.KeyDown(27);
  Step();
  Run(game::qsl_Script_CatchAnythingUsingKey, {27});
  EXPECT_FALSE(Down(Controls(iv::Sell)));
  EXPECT_FALSE(Down(Controls(iv::Menu)));
}

TEST_F(ControlQueriesTest, AnIndexOutsideTheTableIsNotPressed) {
  host_.KeyDown(69);
  Step();
  for (int bad : {-1, 37, 1000}) {
    EXPECT_FALSE(Pressed(bad)) << bad;
    EXPECT_FALSE(Down(bad)) << bad;
    EXPECT_FALSE(Released(bad)) << bad;
    Run(game::qsl_Script_CatchControl, {bad});
    Run(game::qsl_Script_CatchAllInputsFor, {bad});
  }
  EXPECT_TRUE(Down(Use()));
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// The table's ends: the first control answers, and the place just past the last one is no control
// even when something is stored there (an array grows past the table when any script writes there).
TEST_F(ControlQueriesTest, TheFirstControlAnswersAndThePlaceJustPastTheLastDoesNot) {
  const int count = Controls(iv::ControlCount).Int();
  ASSERT_GT(count, 1);
  SetControls(iv::KeyboardButton, 0, 69);
  SetControls(iv::KeyboardButton, count, 69);
  host_.KeyDown(69);
  Step();
  for (game::InstanceSlot states : {iv::ControlsPressed, iv::ControlsDown, iv::ControlsReleased})
    SetControls(states, count, 1);
  EXPECT_TRUE(Down(0));
  EXPECT_TRUE(Pressed(0));
  EXPECT_FALSE(Pressed(count));
  EXPECT_FALSE(Down(count));
  EXPECT_FALSE(Released(count));
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(ControlQueriesTest, AnyControlPressedSeesKeysButtonsAndTheWheel) {
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_AnyControlPressed)));
  host_.KeyDown(113);  // a key no control is bound to
  Step();
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_AnyControlPressed)));
  host_.KeyUp(113);
  Step();
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_AnyControlPressed)));
  host_.Wheel(false);
  Step();
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_AnyControlPressed)));
  Step();
  host_.MouseDown(3);
  Step();
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_AnyControlPressed)));
}

class ControlQueriesBeforeControlsTest : public ControlsTest {};

TEST_F(ControlQueriesBeforeControlsTest, QueriesBeforeTheControlsObjectExistAnswerNo) {
  host_.KeyDown(69);
  Step();
  for (ScriptFunction query : {game::qsl_Script_ControlPressed, game::qsl_Script_ControlDown, game::qsl_Script_ControlReleased}) {
    Value answer = Run(query, {0});
    EXPECT_TRUE(answer.IsNumber());
    EXPECT_FALSE(static_cast<bool>(answer));
  }
  Run(game::qsl_Script_CatchControl, {0});
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// The menu's catching is asked of the controls objects: with none, the answer is no whatever the
// menu's mode; with one, a menu that does not exist (its mode reads as undefined) catches them.
TEST_F(ControlQueriesBeforeControlsTest, TheMenuCatchesNothingBeforeTheControlsObjectExists) {
  game::On(menu_->id, iv::Mode) = "Menu";
  Value answer = Run(game::qsl_Script_MenuShouldCatchControls);
  EXPECT_TRUE(answer.IsNumber());
  EXPECT_FALSE(static_cast<bool>(answer));
  CreateControls();
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_MenuShouldCatchControls)));
  game::On(menu_->id, iv::Mode) = "Game";
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_MenuShouldCatchControls)));
  host_.KeyDown(69);
  Step();
  host_.Destroy(menu_);
  menu_ = nullptr;
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_MenuShouldCatchControls)));
  EXPECT_FALSE(Down(Controls(iv::Use)));
  EXPECT_TRUE(Down(Controls(iv::Use), 1));
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(ControlQueriesTest, TheControlLockHoldsUntilTheSecondUpdateAfterItWasSet) {
  Run(game::qsl_Script_ControlLockSet, {-1});
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_ControlLocked, {5})));
  Run(game::qsl_Script_ControlLockSet, {3});
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_ControlLocked, {3})));
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_ControlLocked, {5})));
  Run(game::qsl_Script_ControlLockUpdate);
  EXPECT_TRUE(static_cast<bool>(Run(game::qsl_Script_ControlLocked, {5})));  // through the next step
  Run(game::qsl_Script_ControlLockUpdate);
  EXPECT_FALSE(static_cast<bool>(Run(game::qsl_Script_ControlLocked, {5})));
}

// The queries' debug lines, on each channel that is logged, as they were made before they were
// made only while read: the same lines in the same order, and none on a channel nobody logs.
class ControlQueryLinesTest : public ControlQueriesTest {
 protected:
  ControlQueryLinesTest() {
    CInstance* debug = Make(game::oDebug);
    Run(game::qsl_Object_oDebug_Create_0, {}, debug);
    game::Global(game::gv::LogToDisk) = true;
  }
  void LogChannel(const char* channel) {
    Run(game::qsl_Script_SetAdd, {game::Global(game::gv::LogWhiteList), channel});
  }
  // Every logged line since the last call, as "[channel] text".
  std::vector<std::string> NewLines() {
    std::vector<std::string> lines;
    const int64_t count = game::Global(game::gv::LogLineCount).Int();
    for (int64_t i = seen_; i < count; ++i) {
      const std::string line = game::Global(game::gv::LogLines)[Value(i)].Text();
      const size_t at = line.find(" [");
      lines.push_back(at == std::string::npos ? line : line.substr(at + 1));
    }
    seen_ = count;
    return lines;
  }
  int64_t seen_ = 0;
};

TEST_F(ControlQueryLinesTest, TheQueriesLogOnlyTheChannelsLoggedWithTheirLines) {
  host_.KeyDown(69);
  Step();
  Pressed(Use());
  EXPECT_TRUE(NewLines().empty()) << "no channel is logged";

  struct LinesCase {
    const char* what;
    const char* mode;
    double configuring;
    bool held;
    int query;  // 0 pressed, 1 down, 2 released
    std::vector<std::string> lines;
  };
  const LinesCase kCases[] = {
      {"pressed",
       "Game",
       -1,
       true,
       0,
       {"[BackKeyBroken] WorksInMenus 0 ", "[AnyControl] Control pressed ", "[ErraticClicking] Click detected ",
        "[BackKeyBroken] ControlsPressed[a] 1 ", "[ErraticClicking] Click returned true ",
        "[BackKeyBroken] returned true "}},
      {"held, asked as held", "Game", -1, true, 1, {"[AnyControl] Control pressed "}},
      {"held, asked as released", "Game", -1, true, 2, {}},
      {"not pressed",
       "Game",
       -1,
       false,
       0,
       {"[BackKeyBroken] WorksInMenus 0 ", "[BackKeyBroken] ControlsPressed[a] 0 ", "[BackKeyBroken] returned false "}},
      {"the menu catches a press",
       "Inventory",
       -1,
       true,
       0,
       {"[BackKeyBroken] WorksInMenus 0 ",
        "[ControlOverrides] ControlPressed ignored because menu should catch controls, menu state: Inventory ",
        "[BackKeyBroken] ControlPressed ignored because menu should catch controls, menu state: Inventory "}},
      {"the menu catches a hold",
       "Options",
       -1,
       true,
       1,
       {"[ControlOverrides] ControlDown ignored because menu should catch controls, menu state: Options "}},
      {"a control being rebound",
       "Game",
       4,
       true,
       2,
       {"[ControlOverrides] ControlReleased ignored because ControlBeingConfigured "}},
      {"a control being rebound, pressed",
       "Game",
       4,
       true,
       0,
       {"[BackKeyBroken] WorksInMenus 0 ",
        "[ControlOverrides] ControlPressed ignored because ControlBeingConfigured "}},
  };
  // Each channel logged alone, then all of them together.
  const std::vector<std::vector<const char*>> kLogged = {
      {"BackKeyBroken"},
      {"ErraticClicking"},
      {"AnyControl"},
      {"ControlOverrides"},
      {"BackKeyBroken", "ErraticClicking", "AnyControl", "ControlOverrides"}};
  for (const std::vector<const char*>& logged : kLogged) {
    for (const char* channel : logged) LogChannel(channel);
    for (const LinesCase& c : kCases) {
      std::vector<std::string> expected;
      for (const std::string& line : c.lines)
        for (const char* channel : logged)
          if (line.rfind(std::string("[") + channel + "]", 0) == 0) expected.push_back(line);
      if (c.held)
        host_.KeyDown(69);
      else
        host_.KeyUp(69);
      Step();  // the stored answers are worked out again
      Step();  // a key held from before is held, not pressed
      if (c.query == 0 && c.held) {
        host_.KeyUp(69);
        Step();
        host_.KeyDown(69);
        Step();
      }
      game::On(menu_->id, iv::Mode) = c.mode;
      SetControls(iv::ControlBeingConfigured, c.configuring);
      NewLines();
      if (c.query == 0)
        Pressed(Use());
      else if (c.query == 1)
        Down(Use());
      else
        Released(Use());
      EXPECT_EQ(NewLines(), expected) << c.what << ", logging " << logged.size() << " from " << logged[0];
      SetControls(iv::ControlBeingConfigured, -1);
      game::On(menu_->id, iv::Mode) = "Game";
    }
    // A mouse button logs as a key does.
    std::vector<std::string> expected;
    for (const char* channel : logged)
      if (std::string(channel) == "AnyControl") expected.push_back("[AnyControl] Control pressed ");
    host_.KeyUp(69);
    host_.MouseDown(2);  // Secondary Attack: the right button
    Step();
    NewLines();
    Down(Controls(iv::SecondaryAttack));
    EXPECT_EQ(NewLines(), expected) << "a mouse button, logging " << logged.size() << " from " << logged[0];
    host_.MouseUp(2);
    for (const char* channel : logged) Run(game::qsl_Script_SetRemove, {game::Global(game::gv::LogWhiteList), channel});
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
