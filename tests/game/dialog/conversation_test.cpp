// Conversations driven as the player drives them: number keys in the menu's step, the mouse and
// the back keys in its draw-GUI pass, a speaker polling its hook header, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ds/ds_tables.h"
#include "game/dialog/dialog_fixture.h"
#include "drawing_states.h"
#include "sound_record.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

constexpr int kKey1 = 49, kKey2 = 50, kBackspace = 8;

class ConversationTest : public DialogTest {
 protected:
  ConversationTest() {
    WriteDialog("Bar",
                "[Start]\nPage one.\n=Page two.\n#Shop please {Shop}\n#Bye {End}\n"
                "[Shop]\nWelcome.\n#Buy {Hook}\n#Back to start {Start}\n"
                "[Hook]\nDone.\n");
    for (int faction : {oFactionFoundry, oFactionOffworld, oFactionGlitchers, oFactionSovereign}) Make(faction);
    On(oFactionSovereign, iv::HUDColour) = 255;
  }
  void Open(const char* faction = nullptr) {
    if (faction) Run(qsl_Script_StartDialog, {"Bar", faction});
    else Run(qsl_Script_StartDialog, {"Bar"});
  }
  std::string Header() const { return Value(Global(gv::DialogHeader)).Text(); }
  double Page() const { return Value(Global(gv::DialogHeaderBlock)).Real(); }
  bool Selected(const char* name, const char* header) {
    return Run(qsl_Script_DialogOptionSelected, {name, header}).Real() == 1;
  }
  // A click at a GUI height in the next frame's drawing.
  void ClickAndDraw(double y) {
    ClickAt(700, y);
    DrawGUI();
  }
  bool Closed() const { return Menu(iv::Mode).Text() == "Game" && Value(Global(gv::DialogData)).Real() == -1; }
};

// The speaker box: 15 % in and 20 % down, 70 % wide and 90 % high, margin 15 and spacing 10, its
// left edge moved 180 in for the portrait and its right edge kept.
TEST_F(ConversationTest, TheDialogContainerLeavesRoomForThePortrait) {
  const Value width = Global(gv::ScreenWidth), height = Global(gv::ScreenHeight);
  Global(gv::ScreenWidth) = 1000;
  Global(gv::ScreenHeight) = 500;
  CInstance* box = Make(oMenu);
  Run(qsl_Script_SetupDialogContainer, {}, box);
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::ContainerLeft, 330},  {iv::ContainerTop, 100},   {iv::ContainerWidth, 520},
      {iv::ContainerHeight, 450}, {iv::ContainerMargin, 15}, {iv::ContainerMinimumVerticalSeparation, 10},
      {iv::ContainerRight, 850},
  };
  for (size_t i = 0; i < std::size(figures); ++i)
    EXPECT_DOUBLE_EQ(On(box->id, figures[i].first).Real(), figures[i].second) << i;
  Global(gv::ScreenWidth) = width;
  Global(gv::ScreenHeight) = height;
}

TEST_F(ConversationTest, NumberKeysReadThePagesThenChooseAResponse) {
  Open();
  EXPECT_EQ(Menu(iv::Mode).Text(), "Dialog");
  EXPECT_EQ(Header(), "Start");
  EXPECT_EQ(Page(), 0);
  // While pages follow, the second number does nothing and the first turns the page.
  PressKey(kKey2);
  EXPECT_EQ(Header(), "Start");
  EXPECT_EQ(Page(), 0);
  On(oMenu, iv::CharactersToDraw) = 7;
  PressKey(kKey1);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Menu(iv::CharactersToDraw).Real(), 0);
  PressKey(kKey1);
  EXPECT_EQ(Header(), "Shop");
  EXPECT_TRUE(Selected("Bar", "Shop"));
  EXPECT_FALSE(Selected("Other", "Shop"));
  // Back returns to the start of the previous header, not its last page.
  Run(qsl_Script_DialogBack);
  EXPECT_EQ(Header(), "Start");
  EXPECT_EQ(Page(), 0);
}

// Back from a later page of a header returns to the first page of the header before it, with the
// line drawn from its start.
TEST_F(ConversationTest, BackFromALaterPageReturnsToThePreviousHeadersFirstPage) {
  Open();
  PressKey(kKey1);
  PressKey(kKey1);
  ASSERT_EQ(Header(), "Shop");
  Global(gv::DialogHeaderBlock) = 2;
  On(oMenu, iv::CharactersToDraw) = 9;
  Run(qsl_Script_DialogBack);
  EXPECT_EQ(Header(), "Start");
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Menu(iv::CharactersToDraw).Real(), 0);
}

TEST_F(ConversationTest, ASpeakerPollingItsHookActsAndClosesTheConversation) {
  Open();
  int acted = 0;
  const int presses[] = {kKey1, kKey1, kKey1, kKey1};
  for (int key : presses) {
    PressKey(key);
    // The speaker's step: the poll turns true as soon as the response has moved to the hook.
    if (Selected("Bar", "Hook")) {
      ++acted;
      Run(qsl_Script_StopDialog);
    }
  }
  EXPECT_EQ(acted, 1);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(On(player_->id, iv::EndScriptedSignal).Real(), 1);
  EXPECT_FALSE(Selected("Bar", "Hook"));
  EXPECT_FALSE(Selected("", ""));
}

TEST_F(ConversationTest, AResponseToEndClosesAtTheNextStep) {
  Open();
  PressKey(kKey1);
  PressKey(kKey2);
  EXPECT_EQ(Header(), "End");
  EXPECT_TRUE(Selected("Bar", "End"));
  EXPECT_FALSE(Closed());
  InputStep();
  EXPECT_TRUE(Closed());
}

TEST_F(ConversationTest, APlayerWhoIsDownOrGoneEndsTheConversation) {
  for (const char* state : {"Unconscious", "Down", "Carried", "gone"}) {
    Open();
    if (std::string(state) == "gone") Global(gv::Player) = oNoone;
    else On(player_->id, iv::State) = state;
    InputStep();
    EXPECT_TRUE(Closed()) << state;
    On(player_->id, iv::State) = "Free";
    Global(gv::Player) = player_->id;
  }
  // Closing when nothing is open changes nothing.
  SetMenu(iv::Mode, "Inventory");
  Run(qsl_Script_StopDialog);
  EXPECT_EQ(Menu(iv::Mode).Text(), "Inventory");
}

TEST_F(ConversationTest, TheSpeakerTablePicksNamePortraitAndColour) {
  On(oFactionGlitchers, iv::CharacterName) = "Glitch Name";
  On(oFactionGlitchers, iv::HUDColour) = 77;
  On(oFactionFoundry, iv::HUDColour) = 88;
  On(oFactionOffworld, iv::HUDColour) = 99;
  const struct {
    const char* faction;
    const char* name;
    int portrait;
    double colour;
  } cases[] = {
      {"Rerodo", "RURUV AVERUZ", sPortraitVevere, 255},      {"Foundry", "DIDIVAV OVUVUZ", sPortraitFoundry, 88},
      {"Sovereign", "DARARA REVAZADO", sPortraitSovereign, 255}, {"Glitchers", "Glitch Name", sPortraitGlitchers, 77},
      {"Offworld", "ZEZEDU REREDUZIV", sPortraitOffworld, 99},   {"foundry", "", sNull, 8421504},
      {nullptr, "", sNull, 8421504},
  };
  for (const auto& c : cases) {
    Open(c.faction);
    const char* label = c.faction ? c.faction : "(none)";
    EXPECT_EQ(Value(Global(gv::DialogSpeakerName)).Text(), c.name) << label;
    EXPECT_EQ(Value(Global(gv::DialogPortrait)).Real(), c.portrait) << label;
    EXPECT_EQ(Value(Global(gv::DialogOptionColour)).Real(), c.colour) << label;
  }
}

TEST_F(ConversationTest, ButtonsShowPagesResponsesBackAndLeave) {
  Open();
  DrawGUI();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"", "", "1", "[Continue]", "", "[Leave]"}));
  Run(qsl_Script_NextDialogTextBlock);
  DrawGUI();
  std::vector<std::string> texts = BoxTexts();
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()),
            (std::vector<std::string>{"1", "Shop please", "2", "Bye", "", "[Leave]"}));
  Run(qsl_Script_ChangeDialogHeader, {"Shop"});
  DrawGUI();
  texts = BoxTexts();
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()),
            (std::vector<std::string>{"1", "Buy", "2", "Back to start", "", "[Back]", "", "[Leave]"}));
}

// The speaker box black with the name and page in white; each response a side box in the option
// colour and a black box holding its white number and white words, the one under the pointer's
// height in the appealing green, side box and words both.
TEST_F(ConversationTest, EachButtonIsDrawnInTheColoursOfWhetherThePointerIsOnIt) {
  Open();
  Run(qsl_Script_NextDialogTextBlock);
  const std::string white = "16777215", black = "0", green = ColourText(Value(Global(gv::AppealingGreen)).Real()),
                    option = ColourText(Value(Global(gv::DialogOptionColour)).Real());
  ASSERT_NE(green, option);
  for (const double y : {357.0, 420.0}) {  // on the first response, then on the second
    SCOPED_TRACE(y);
    PointAt(700, y);
    DrawGUI();
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    // The speaker box and its two texts come first after the veil.
    size_t at = 0;
    while (at < draws.size() && draws[at].name != "draw_text_ext") ++at;
    ASSERT_GE(at, 1u);
    ASSERT_LT(at + 1, draws.size());
    EXPECT_EQ(draws[at - 1].name, "draw_rectangle");
    EXPECT_EQ(draws[at - 1].colour, black);
    EXPECT_EQ(draws[at - 1].alpha, "1");
    EXPECT_EQ(draws[at].colour, white);
    EXPECT_EQ(draws[at + 1].colour, white);
    EXPECT_EQ(draws[at].halign, "0");
    EXPECT_EQ(draws[at].valign, "0");
    const struct {
      const char* number;
      const char* label;
      bool hovered;
    } buttons[] = {{"1", "Shop please", y < 382}, {"2", "Bye", y > 397}};
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.label);
      size_t i = 0;
      while (i < draws.size() && !(draws[i].name == "draw_text_ext" && draws[i].Text() == b.label)) ++i;
      ASSERT_LT(i, draws.size());
      ASSERT_GE(i, 3u);
      EXPECT_EQ(draws[i].colour, b.hovered ? green : white);
      EXPECT_EQ(draws[i].font, std::to_string(fInventory));
      EXPECT_EQ(draws[i - 1].Text(), b.number);
      EXPECT_EQ(draws[i - 1].colour, white);
      EXPECT_EQ(draws[i - 2].name, "draw_rectangle");
      EXPECT_EQ(draws[i - 2].colour, black);
      EXPECT_EQ(draws[i - 3].name, "draw_rectangle");
      EXPECT_EQ(draws[i - 3].colour, b.hovered ? green : option);
      EXPECT_EQ(draws[i - 3].alpha, "1");
      // The side box 50 wide against the black box's left edge, the number 30 in from the side box.
      EXPECT_EQ(draws[i - 3].Arg(2) - draws[i - 3].Arg(0), 50);
      EXPECT_EQ(draws[i - 3].Arg(2), draws[i - 2].Arg(0));
      EXPECT_EQ(draws[i - 1].Arg(0), draws[i - 2].Arg(0) - 30);
    }
  }
}

TEST_F(ConversationTest, TheMouseChoosesByHeightAndBackKeysLeave) {
  // Layout on 1440 by 900 with 20-pixel lines: the speaker box ends at 317, the first button
  // spans 332 to 382, the second 397 to 447, then "[Leave]" from 462.
  Open();
  Run(qsl_Script_NextDialogTextBlock);
  ClickAndDraw(420);
  EXPECT_EQ(Header(), "End");
  // The button took the click: nothing after it in the step sees it.
  EXPECT_EQ(Run(qsl_Script_ControlPressed, {On(oControls, iv::MenuClick), 1}).Real(), 0);
  // Above the speaker box still counts for the first response.
  Open();
  Run(qsl_Script_NextDialogTextBlock);
  ClickAndDraw(100);
  EXPECT_EQ(Header(), "Shop");
  // "[Back]" is now drawn below the responses: Buy 332-382, Back to start 397-447, Back 462-512.
  ClickAndDraw(480);
  EXPECT_EQ(Header(), "Start");
  // Far below everything is "[Leave]".
  ClickAndDraw(890);
  EXPECT_TRUE(Closed());
  // "Menu Back" leaves without a click.
  Open();
  host_.KeyDown(kBackspace);
  Step();
  host_.KeyUp(kBackspace);
  DrawGUI();
  EXPECT_TRUE(Closed());
}

TEST_F(ConversationTest, AResponseClickedWithMenuBackChangesTheHeaderThenLeaves) {
  Open();
  Run(qsl_Script_NextDialogTextBlock);
  PointAt(700, 350);
  Step();
  Step();
  host_.MouseDown(1);
  host_.KeyDown(kBackspace);
  Step();
  host_.MouseUp(1);
  host_.KeyUp(kBackspace);
  DrawGUI();
  EXPECT_TRUE(Closed());
  // The click was consumed by the response: no later button saw it.
  EXPECT_EQ(Drawn("draw_text_ext").back().args.at(2), "[Leave]");
}

TEST_F(ConversationTest, AMissingFileShowsItsMessageWithOnlyLeave) {
  Run(qsl_Script_StartDialog, {"NotShipped"});
  DrawGUI();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"", "", "", "[Leave]"}));
  for (int frame = 0; frame < 120; ++frame) DrawGUI();
  EXPECT_EQ(BoxTexts().at(1), "Unable to load dialog: Dialog\\NotShipped.txt");
  PressKey(kKey1);
  EXPECT_EQ(Header(), "Start");
  EXPECT_EQ(Menu(iv::Mode).Text(), "Dialog");
}

TEST_F(ConversationTest, HistoryKeepsTheHeadersLeftBehind) {
  Open();
  Run(qsl_Script_ChangeDialogHeader, {"Shop"});
  Run(qsl_Script_ChangeDialogHeader, {"Hook"});
  Run(qsl_Script_DialogBack);
  EXPECT_EQ(Header(), "Shop");
  Run(qsl_Script_DialogBack);
  EXPECT_EQ(Header(), "Start");
  EXPECT_TRUE(DSTable_Exists(DS_TYPE_STACK, static_cast<int32_t>(Value(Global(gv::DialogHistory)).Real())));
}

TEST_F(ConversationTest, ManyConversationsOpenedAndClosedLeaveNoDataBehind) {
  std::vector<double> maps, stacks;
  for (int i = 0; i < 50; ++i) {
    Open(i % 2 ? "Rerodo" : nullptr);
    maps.push_back(Value(Global(gv::DialogData)).Real());
    stacks.push_back(Value(Global(gv::DialogHistory)).Real());
    // Every other one is replaced by the next without being closed.
    if (i % 2) Run(qsl_Script_StopDialog);
  }
  Run(qsl_Script_StopDialog);
  for (double id : maps) EXPECT_FALSE(DSTable_Exists(DS_TYPE_MAP, static_cast<int32_t>(id)));
  for (double id : stacks) EXPECT_FALSE(DSTable_Exists(DS_TYPE_STACK, static_cast<int32_t>(id)));
  EXPECT_TRUE(Closed());
}

TEST_F(ConversationTest, TheTypewriterRevealsWithASoundPerNewCharacterAndPausesAfterSentences) {
  SoundRecorder recorder;
  WriteDialog("Type", "[Start]\nAb. Cd\n");
  Run(qsl_Script_StartDialog, {"Type"});
  std::vector<std::string> shown;
  for (int frame = 0; frame < 60; ++frame) {
    DrawGUI();
    shown.push_back(BoxTexts().at(1));
  }
  std::vector<double> sounds;
  for (const PlayedSound& p : recorder.played) sounds.push_back(p.sound);
  EXPECT_EQ(shown[0], "");  // the first frame reaches no whole character
  EXPECT_EQ(shown[1], "A");
  EXPECT_EQ(shown[2], "Ab");
  EXPECT_EQ(shown[3], "Ab.");
  // After the full stop the reveal slows to 1.5 characters a second: the space waits.
  EXPECT_EQ(shown[20], "Ab.");
  EXPECT_EQ(shown[31], "Ab. ");
  EXPECT_EQ(shown[33], "Ab. Cd");
  // Past the end the position keeps growing without sound: one sound for each of six characters.
  EXPECT_EQ(shown[59], "Ab. Cd");
  for (double s : sounds) EXPECT_EQ(s, aTextType);
  EXPECT_EQ(sounds.size(), 6u);
}

}  // namespace
