// The black box log and the short-lived messages drawn by oBlackBox.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "drawing_states.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// Runs the box's create and draw events and the two logging scripts directly, then reads the box's
// fields and the host's record of draw calls. The constructor builds the scene in a fixed order:
// an oDebug, a menu with its HUD on, then the box, whose creation event runs under a set clock.
// ShowLog fills the box's message arrays, and each run of the draw event turns them into recorded
// calls and uses up a frame of their time. The record grows over a test, so a test that wants one
// frame alone clears it first.
class BlackBoxTest : public GameTest {
 protected:
  BlackBoxTest() {
    Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
    menu_ = Make(oMenu);
    // The draw event draws nothing while this is off, so without it the tests that expect text
    // would find none.
    On(menu_->id, iv::HUD) = true;
    box_ = Make(oBlackBox);
    // The creation event logs a stamped entry of its own, so the clock has to be set before it
    // runs: 9, 5, 3 becomes the "09:05:03 " in front of the text.
    host_.SetClock(2017, 9, 21, 9, 5, 3);
    Run(qsl_Object_oBlackBox_Create_0, {}, box_);
  }
  // Kept so that a test can switch the HUD off after the box is made.
  CInstance* menu_;
  CInstance* box_;
};

TEST_F(BlackBoxTest, TheFirstEntryIsStamped) {
  EXPECT_EQ(On(box_->id, iv::BlackBoxCount).Real(), 1);
  EXPECT_EQ(On(box_->id, iv::BlackBoxText)[0].Text(), "09:05:03 Black Box activated, now logging.");
  Run(qsl_Script_BlackBoxLog, {"Docked"});
  EXPECT_EQ(On(box_->id, iv::BlackBoxText)[1].Text(), "09:05:03 Docked");
}

TEST_F(BlackBoxTest, MessagesStackUpFromTheBottomRow) {
  // With -1 and 0 as the place, a message has no slide: its first draw is already at 20 across.
  Run(qsl_Script_ShowLog, {"one", -1, 0});
  Run(qsl_Script_ShowLog, {"two", -1, 0});
  Run(qsl_Script_ShowLog, {"three", -1, 0});
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  auto texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 3u);
  // The newest message is drawn first and takes the bottom row at 620; each older one stands 20
  // higher, so three messages reach 620, 600 and 580.
  EXPECT_EQ(texts[0].args, (std::vector<std::string>{"20", "620", "three"}));
  EXPECT_EQ(texts[1].args, (std::vector<std::string>{"20", "600", "two"}));
  EXPECT_EQ(texts[2].args, (std::vector<std::string>{"20", "580", "one"}));
}

TEST_F(BlackBoxTest, AMessageSlidesFromWhereItHappened) {
  Run(qsl_Script_ShowLog, {"here", 640, 360});  // the centre of view 0
  EXPECT_EQ(On(box_->id, iv::ShowLogX)[0].Real(), 640);
  EXPECT_EQ(On(box_->id, iv::ShowLogY)[0].Real(), 360);
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  EXPECT_EQ(host_.Calls("draw_text")[0].args[0], "640");  // not moved yet
  // With the draw above this makes 17 frames, by which the slide from 640, 360 has ended exactly
  // at 20, 620. The record holds all 17 texts, so back() is the latest.
  for (int i = 0; i < 16; ++i) Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  auto texts = host_.Calls("draw_text");
  EXPECT_EQ(texts.back().args[0], "20");
  EXPECT_EQ(texts.back().args[1], "620");
}

TEST_F(BlackBoxTest, AMessageFadesDuringItsLastSecondThenLeavesAnEmptyRow) {
  Run(qsl_Script_ShowLog, {"fading", -1, 0});
  // 245 frames against a life of 4 seconds at 60 frames each: the first 240 draw the message and
  // the last 5 draw no text.
  for (int step = 0; step < 4 * 60 + 5; ++step) Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  auto texts = host_.Calls("draw_text");
  EXPECT_EQ(texts.size(), 240u);
  auto alphas = host_.Calls("draw_set_alpha");
  EXPECT_EQ(alphas[1].args[0], "1");  // the first frame at full alpha
}

// The log's lines are white in the help font, from the left and top: the full log at half alpha,
// a message at the time it has left (opaque until its last second); with debugging on, both stand
// at 500 across instead of 20.
TEST_F(BlackBoxTest, TheLinesAreWhiteInTheHelpFontAndAMessageFadesByItsTimeLeft) {
  // Reduces the recorded calls to one row for each text, with the drawing state in force at that
  // moment, so a state set too late or left over from another draw shows up.
  auto states = [this] {
    std::vector<std::vector<std::string>> out;  // colour, alpha, font, halign, valign, x of each text
    for (const StatedDraw& d : DrawsWithState(host_.AllCalls()))
      if (d.name == "draw_text") out.push_back({d.colour, d.alpha, d.font, d.halign, d.valign, d.args.at(0)});
    return out;
  };
  const std::string help = std::to_string(fHelpText);
  On(box_->id, iv::ShowFullLog) = true;
  host_.ClearCalls();
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  EXPECT_EQ(states(), (std::vector<std::vector<std::string>>{{"16777215", "0.50", help, "0", "0", "20"}}));
  // The draw above has used up the full log request, so from here the message is the one text
  // drawn.
  Run(qsl_Script_ShowLog, {"fading", -1, 0});
  // The time left is written directly instead of running frames. The alpha comes from the time
  // before this frame is taken off: 0.5 gives "0.50", where 0.5 less a sixtieth would give "0.48".
  On(box_->id, iv::ShowLogTime)[0] = 0.5;
  host_.ClearCalls();
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  EXPECT_EQ(states(), (std::vector<std::vector<std::string>>{{"16777215", "0.50", help, "0", "0", "20"}}));
  // Above one second the alpha stops at 1, so 3 seconds left still draws as "1".
  On(box_->id, iv::ShowLogTime)[0] = 3;
  host_.ClearCalls();
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  EXPECT_EQ(states(), (std::vector<std::vector<std::string>>{{"16777215", "1", help, "0", "0", "20"}}));
  Global(gv::Debug) = 1;
  // Asked for again because each draw clears the request.
  On(box_->id, iv::ShowFullLog) = true;
  host_.ClearCalls();
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  const auto debugging = states();
  ASSERT_FALSE(debugging.empty());
  EXPECT_EQ(debugging[0][5], "500");
  Global(gv::Debug) = 0;
}

TEST_F(BlackBoxTest, HiddenHudDrawsNothingButClearsTheFullLogRequest) {
  On(menu_->id, iv::HUD) = false;
  On(box_->id, iv::ShowFullLog) = true;
  Run(qsl_Script_ShowLog, {"x", -1, 0});
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
  // The request is dropped even though nothing was drawn, so the full log does not appear by
  // itself once the HUD returns.
  EXPECT_EQ(On(box_->id, iv::ShowFullLog).Real(), 0);
  // The message still has its whole 4 seconds: its time does not run while the HUD is hidden.
  EXPECT_EQ(On(box_->id, iv::ShowLogTime)[0].Real(), 4);
}

TEST_F(BlackBoxTest, TheFullLogShowsForOneFrame) {
  On(box_->id, iv::ShowFullLog) = true;
  Run(qsl_Object_oBlackBox_Draw_64, {}, box_);
  auto texts = host_.Calls("draw_text");
  // The log holds just the activation entry made by the creation event, hence one text.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].args[1], "670");
  EXPECT_EQ(On(box_->id, iv::ShowFullLog).Real(), 0);
}

TEST_F(BlackBoxTest, WithoutTheBoxNothingIsLogged) {
  host_.Destroy(box_);
  Run(qsl_Script_BlackBoxLog, {"lost"});
  Run(qsl_Script_ShowLog, {"lost", -1, 0});
  // With no box the entries go nowhere: not onto the instance that logged them either.
  for (InstanceSlot slot : {iv::BlackBoxCount, iv::BlackBoxText, iv::ShowLogCount, iv::ShowLogText})
    EXPECT_TRUE(Value(On(runner_->id, slot)).IsUndefined());
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  // A box made afterwards starts its log with its own activation alone.
  CInstance* later = Make(oBlackBox);
  Run(qsl_Object_oBlackBox_Create_0, {}, later);
  EXPECT_EQ(On(later->id, iv::BlackBoxCount).Real(), 1);
  EXPECT_EQ(On(later->id, iv::ShowLogCount).Real(), 0);
  // This draw would show a message left over from before the box existed.
  Run(qsl_Object_oBlackBox_Draw_64, {}, later);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
}

TEST_F(BlackBoxTest, TheCreationGivesEveryFieldItsFirstValue) {
  // The count starts at 1, not 0, because creation logs its own activation. The 4 is the seconds a
  // message is given, the same 4 that the fading and hidden HUD tests count on.
  const struct {
    InstanceSlot slot;
    double value;
  } numbers[] = {{iv::BlackBoxCount, 1}, {iv::ShowFullLog, 0}, {iv::ShowLogCount, 0}, {iv::StandardShowTime, 4}};
  for (const auto& n : numbers) {
    const Value v = On(box_->id, n.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    EXPECT_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
  }
}

}  // namespace
