// The mission board's small pieces: the details box's tabs (their boxes side by side, the
// selected one outlined in yellow as it was before this frame's hover, resting the cursor on one
// selects it and scrolls its text to the top), and whether the player has the listings open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/ui/ui_fixture.h"

using namespace game;

namespace {

class BoardSupportTest : public UiTest {
 protected:
  BoardSupportTest() {
    computer_ = Make(oMissionComputer);
    On(computer_->id, iv::Mode) = "Mission Details";
    On(computer_->id, iv::DetailsTextY) = 300;
    On(computer_->id, iv::DetailsScrollY) = 55;
    Global(gv::ElectricYellow) = 2752476;
    PointAt(5, 5);
  }
  // The three tabs of one frame, from x0; the answers of each.
  std::vector<double> Tabs(double x0) {
    On(computer_->id, iv::DetailsTabX) = x0;
    ForgetDrawing();
    std::vector<double> answers;
    for (const char* name : {"Mission Details", "Guards", "Bosses"})
      answers.push_back(Run(qsl_Script_MissionDetailsTab, {name, 0}, computer_).Real());
    return answers;
  }
  // Every rectangle drawn: x1, y1, x2, y2, outline.
  std::vector<std::vector<double>> Rectangles() const {
    std::vector<std::vector<double>> found;
    for (const HostCall& c : Drawn("draw_rectangle")) {
      std::vector<double> r;
      for (const std::string& a : c.args) r.push_back(std::stod(a));
      found.push_back(r);
    }
    return found;
  }
  CInstance* computer_;
};

// Label widths 120, 48 and 48 (8 px a character): the tabs start at x0, x0 + w1 + 70 and
// x0 + w1 + w2 + 140; each box is 40 wider than its label and 50 high around the row.
TEST_F(BoardSupportTest, TabsStandSideBySideThirtyPixelsApart) {
  const std::vector<double> answers = Tabs(100);
  EXPECT_EQ(answers, (std::vector<double>{0, 0, 0}));
  const std::vector<std::vector<double>> r = Rectangles();
  ASSERT_EQ(r.size(), 6u);  // a filled box and an outline each
  const double lefts[] = {100, 100 + 120 + 70, 100 + 120 + 48 + 140};
  const double widths[] = {160, 88, 88};
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(r[2 * t + k][0], lefts[t]) << t;
      EXPECT_EQ(r[2 * t + k][1], 275);
      EXPECT_EQ(r[2 * t + k][2], lefts[t] + widths[t]) << t;
      EXPECT_EQ(r[2 * t + k][3], 325);
      EXPECT_EQ(r[2 * t + k][4], k);
    }
  EXPECT_EQ(On(computer_->id, iv::DetailsTabX).Real(), 100 + (160 + 30) + (88 + 30) + (88 + 30));
}

// Hovering "Guards" selects it at once and scrolls to the top; its outline turns yellow from the
// next frame; the area is the drawn box, not the strip above it.
TEST_F(BoardSupportTest, RestingTheCursorOnATabSelectsItFromTheNextFrame) {
  const auto outlines = [&] {
    std::vector<std::string> colours;
    const std::vector<HostCall> set = Drawn("draw_set_colour");
    // Each tab sets black, white, then its outline colour.
    for (size_t i = 2; i < set.size(); i += 3) colours.push_back(set[i].args.at(0));
    return colours;
  };
  PointAt(300, 300);
  EXPECT_EQ(Tabs(100), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Guards");
  EXPECT_EQ(On(computer_->id, iv::DetailsScrollY).Real(), 0);
  const std::string yellow = "2752476", grey = "8421504";
  EXPECT_EQ(outlines(), (std::vector<std::string>{yellow, grey, grey}));
  On(computer_->id, iv::DetailsScrollY) = 40;
  Tabs(100);
  EXPECT_EQ(outlines(), (std::vector<std::string>{grey, yellow, grey}));
  EXPECT_EQ(On(computer_->id, iv::DetailsScrollY).Real(), 0);
  // Above the box, within the tab's width: nothing is selected.
  PointAt(300, 200);
  EXPECT_EQ(Tabs(100), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Guards");
}

TEST_F(BoardSupportTest, TheListingsAreOpenWhileThePlayerControlsAMissionComputer) {
  Global(gv::Player) = oNoone;
  EXPECT_EQ(Run(qsl_Script_PlayerIsInMissionListingsMenu).Real(), 0);
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  On(player->id, iv::Controlling) = oNoone;
  EXPECT_EQ(Run(qsl_Script_PlayerIsInMissionListingsMenu).Real(), 0);
  On(player->id, iv::Controlling) = Make(oStrategyMap)->id;
  EXPECT_EQ(Run(qsl_Script_PlayerIsInMissionListingsMenu).Real(), 0);
  On(player->id, iv::Controlling) = computer_->id;
  EXPECT_EQ(Run(qsl_Script_PlayerIsInMissionListingsMenu).Real(), 1);
  EXPECT_TRUE(Run(qsl_Script_MissionComputerStep).IsUndefined());
}

}  // namespace
