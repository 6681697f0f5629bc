// The board's listing column and Back button, read from what a frame draws: the gate on the
// player's control, boxes at a pitch of 105 with their fills, borders and the hover reach above a
// bordered box, selection by click, personal missions, difficulty colours, the clause label and
// the pay with its bonus, and Back getting the player up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using namespace game;
using Scene = board_scene::Drawn;

namespace {

double Rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

class BoardListingsTest : public BoardTest {};

TEST_F(BoardListingsTest, NothingIsDrawnAndThePreviewsGoWhenThePlayerIsNotAtThisComputer) {
  CInstance* m = Offer("Steal a black box", 100, 0, 0);
  Select(m);
  GivePreviews();
  const Value guardA = On(computer_->id, iv::GuardA);
  On(player_->id, iv::Controlling) = oNoone;
  Frame();
  EXPECT_TRUE(board_scene::Recording::Calls().empty());
  EXPECT_FALSE(Exists(guardA));
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), m->id);
}

// Escape at the board opens the pause menu, and the inventory key the inventory: while any screen
// of the menu shows, the board draws nothing under it and keeps its previews, selection and tab for
// when play comes back.
TEST_F(BoardListingsTest, UnderAScreenOfTheMenuTheBoardIsNotDrawnAndKeepsItsPreviews) {
  CInstance* m = Offer("Steal a black box", 100, 0, 0);
  Select(m);
  GivePreviews();
  const Value guardA = On(computer_->id, iv::GuardA);
  for (const char* mode : {"Menu", "Options", "Controls", "Inventory", "Game"}) {
    SCOPED_TRACE(mode);
    SetMenu(iv::Mode, mode);
    Frame();
    const bool play = std::string(mode) == "Game";
    EXPECT_EQ(TextNamed("Back") != nullptr, play);
    EXPECT_EQ(!board_scene::Recording::Calls().empty(), play);
    EXPECT_TRUE(Exists(guardA));
    EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), m->id);
  }
}

TEST_F(BoardListingsTest, BoxesStandAtAPitchOf105WithTheirTextsInside) {
  Offer("First", 100, 0, 0);
  Offer("Second", 200, 0, 1);
  Offer("Third", 300, 0, 2);
  Frame();
  EXPECT_TRUE(HasBox(10, 50, 510, 140, false));
  EXPECT_TRUE(HasBox(10, 155, 510, 245, false));
  EXPECT_TRUE(HasBox(10, 260, 510, 350, false));
  const Scene* third = TextNamed("Third");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->x1, 30);
  EXPECT_EQ(third->y1, 270);
  EXPECT_EQ(third->width, 460);
  // Difficulty names sit 60 below the box's top: green for Easy, white for Medium, orange above.
  struct Level {
    const char* name;
    double y, colour;
  };
  for (const Level& l : {Level{"Easy", 110, Rgb(95, 189, 62)}, Level{"Medium", 215, 16777215},
                         Level{"Hard", 320, Rgb(255, 104, 45)}}) {
    const Scene* d = TextNamed(l.name);
    ASSERT_NE(d, nullptr) << l.name;
    EXPECT_EQ(d->y1, l.y) << l.name;
    EXPECT_EQ(d->colour, l.colour) << l.name;
  }
  // Unselected boxes are black at 0.65; the Back button stays.
  EXPECT_EQ(Boxes(false)[0].colour, 0);
  EXPECT_EQ(Boxes(false)[0].alpha, 0.65);
  EXPECT_NE(TextNamed("Back"), nullptr);
}

TEST_F(BoardListingsTest, PayShowsWithItsBonusAndNotAtAllWithoutPay) {
  Offer("Paid", 100, 50, 0);
  Offer("Unpaid", 0, 50, 0);
  Frame();
  const Scene* pay = TextNamed("Pay: $150");
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->x1, 490);
  EXPECT_EQ(pay->halign, 2);
  int pays = 0;
  for (const std::string& t : Texts()) pays += t.rfind("Pay: ", 0) == 0;
  EXPECT_EQ(pays, 1);
}

TEST_F(BoardListingsTest, FillsAndBordersByStrongholdClauseAndHighlight) {
  struct Case {
    bool stronghold;
    double clause;
    bool highlighted;
    double fill, border;  // border 0: none
  };
  const double yellow = Rgb(220, 255, 41), liberation = Rgb(30, 180, 255), ghost = Rgb(150, 150, 150);
  const double navy = Rgb(35, 53, 82);
  const Case cases[] = {
      {false, 0, false, 0, 0},          {false, 5, false, 0, ghost},          {true, 5, false, navy, liberation},
      {true, 0, true, navy, yellow},    {false, 2, true, 0, yellow},
  };
  for (const Case& c : cases) {
    On(computer_->id, iv::MissionCount) = 0;
    CInstance* m = Offer("Listed", 100, 0, 0, c.clause);
    if (c.stronghold) On(m->id, iv::Stronghold) = station_->id;
    On(m->id, iv::Highlighted) = c.highlighted ? 1 : 0;
    Frame();
    ASSERT_FALSE(Boxes(false).empty());
    EXPECT_EQ(Boxes(false)[0].colour, c.fill) << c.clause;
    EXPECT_EQ(Boxes(false)[0].alpha, c.highlighted ? 1 : 0.65) << c.clause;
    const std::vector<Scene> borders = Boxes(true);
    if (c.border == 0) {
      EXPECT_TRUE(borders.empty()) << c.clause;
    } else {
      ASSERT_EQ(borders.size(), 1u) << c.clause;
      EXPECT_EQ(borders[0].colour, c.border) << c.clause;
    }
    // The column clears the flag after drawing: highlighting follows the selection a frame late.
    EXPECT_EQ(On(m->id, iv::Highlighted).Real(), 0);
    host_.Destroy(m);
  }
}

TEST_F(BoardListingsTest, AClickSelectsAndABorderedBoxReachesFifteenPixelsAbove) {
  CInstance* plain = Offer("Plain", 100, 0, 0);
  CInstance* clause = Offer("Clause", 100, 0, 0, 2);
  // 5 pixels above the second box (top 155) lies within its reach; above the first does not.
  ClickFrame(100, 150);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), clause->id);
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Mission Details");
  On(computer_->id, iv::SelectedMission) = oNoone;
  ClickFrame(100, 45);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), oNoone);
  ClickFrame(100, 60);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), plain->id);
  // The selected mission is highlighted by the panel, and shows so from the next frame.
  Frame();
  ASSERT_NE(TextNamed("Plain"), nullptr);
  EXPECT_EQ(TextNamed("Plain")->colour, Rgb(220, 255, 41));
}

// One click selects one thing, the one in front. On a window 800 wide the listings end short of
// the details column (its tabs from 500 + 15 left of the right edge), and at 600 high the Back
// button lies over the fifth: a click there is theirs, not the listing's under them. Elsewhere on
// the listing, and on a wide window, the listing takes it.
TEST_F(BoardListingsTest, AClickWhereTheDetailsColumnOrBackLiesOverAListingIsNotTheListings) {
  std::vector<CInstance*> offers;
  for (const char* d : {"First", "Second", "Third", "Fourth", "Fifth"}) offers.push_back(Offer(d, 100, 0, 0));
  const struct {
    double width, height, x, y;
    int selected;  // the offer selected after the click
    bool back;
  } cases[] = {
      {800, 600, 295, 120, 0, false},   // the first tab, beside the first listing (selected already)
      {800, 600, 400, 200, 0, false},   // the column, level with the second
      {800, 600, 270, 200, 1, false},   // the second listing, at its narrowed right end
      {800, 600, 250, 500, 0, true},    // Back, over the fifth
      {800, 600, 100, 520, 4, false},   // the fifth, left of Back
      {1440, 900, 400, 200, 1, false},  // a wide window: the column stands clear of the listings
  };
  UiWorld& world = TheUiWorld();
  const UiWorld was = world;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.x << ", " << c.y);
    world.viewWidth = c.width;
    world.viewHeight = c.height;
    Select(offers[0]);
    On(computer_->id, iv::Mode) = "Mission Details";
    On(player_->id, iv::LeavingSeat) = 0;
    ClickFrame(c.x, c.y);
    EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), offers[c.selected]->id);
    EXPECT_EQ(On(player_->id, iv::LeavingSeat).Real(), c.back ? 1 : 0);
  }
  world = was;
}

// Where the window is too narrow for the listings' stated width beside the details column, the
// listings of a board with a selection end 10 short of the column's tabs (at 800 wide, 275), their
// description wrapping and their pay and intel marker standing that much further left; with no
// selection, or on a window of 1035 or more, they keep x 10 to 510.
TEST_F(BoardListingsTest, OnANarrowWindowTheListingsEndShortOfTheDetailsColumn) {
  CInstance* offer = Offer("Listed", 100, 0, 0);
  CInstance* other = Offer("Other", 100, 0, 0);
  On(On(other->id, iv::Ship), iv::HasIntel) = 1;
  const struct {
    double width;
    bool selected;
    double right;
  } cases[] = {
      {800, true, 275}, {1024, true, 499}, {1035, true, 510}, {1440, true, 510}, {800, false, 510},
  };
  UiWorld& world = TheUiWorld();
  const UiWorld was = world;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.selected ? " with a selection" : ""));
    world.viewWidth = c.width;
    world.viewHeight = 600;
    On(computer_->id, iv::SelectedMission) = c.selected ? Value(offer->id) : Value(oNoone);
    Frame();
    EXPECT_TRUE(HasBox(10, 50, c.right, 140, false));
    const Scene* text = TextNamed("Listed");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->width, c.right - 50);
    int pays = 0;
    for (const Scene& t : board_scene::Recording::Texts()) pays += t.text == "Pay: $100" && t.x1 == c.right - 20;
    EXPECT_EQ(pays, 2);
    bool intel = false;
    for (const Scene& sp : board_scene::Recording::Sprites()) intel = intel || (sp.sprite == sVevereMission && sp.x1 == c.right + 5);
    EXPECT_TRUE(intel);
  }
  world = was;
}

TEST_F(BoardListingsTest, ClickingAnotherListingResetsThePanelButTheSelectedOneChangesNothing) {
  // Descriptions long enough that the panel scrolls, so the scroll kept is the scroll set.
  const std::string lines = "#1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#20#21#22#23#24#25#26#27#28#29#30";
  CInstance* first = Offer("First" + lines, 100, 0, 0);
  CInstance* second = Offer("Second" + lines, 100, 0, 0);
  Select(first);
  GivePreviews();
  const Value oldGuard = On(computer_->id, iv::GuardA);
  On(computer_->id, iv::Mode) = "Guards";
  ClickFrame(100, 60);
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Guards");
  EXPECT_TRUE(Exists(oldGuard));
  On(computer_->id, iv::Mode) = "Mission Details";
  On(computer_->id, iv::DetailsScrollY) = -30;
  ClickFrame(100, 60);
  EXPECT_EQ(On(computer_->id, iv::DetailsScrollY).Real(), -30);
  On(computer_->id, iv::Mode) = "Guards";
  On(computer_->id, iv::DetailsScrollY) = -30;
  ClickFrame(100, 200);
  EXPECT_EQ(On(computer_->id, iv::SelectedMission).Real(), second->id);
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Mission Details");
  EXPECT_EQ(On(computer_->id, iv::DetailsScrollY).Real(), 0);
  EXPECT_FALSE(Exists(oldGuard));
}

TEST_F(BoardListingsTest, PersonalMissionsAreListedOnlyAsTheCharactersRetry) {
  CInstance* own = Offer("Own", 100, 0, 5);
  CInstance* other = Offer("Other", 100, 0, 5);
  CInstance* plain = Offer("Plain", 100, 0, 1);
  On(own->id, iv::IsPersonalMission) = 1;
  On(other->id, iv::IsPersonalMission) = 1;
  On(player_->id, iv::PersonalMission) = own->id;
  On(player_->id, iv::PersonalMissionState) = 1;
  Frame();
  EXPECT_EQ(TextNamed("Own"), nullptr);
  ASSERT_NE(TextNamed("Plain"), nullptr);
  EXPECT_EQ(TextNamed("Plain")->y1, 60);  // no gap where the skipped ones would be
  On(player_->id, iv::PersonalMissionState) = 2;
  Frame();
  EXPECT_EQ(TextNamed("Other"), nullptr);
  ASSERT_NE(TextNamed("Own"), nullptr);
  EXPECT_EQ(TextNamed("Plain")->y1, 165);
  const Scene* label = TextNamed("Personal Mission");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->colour, Rgb(255, 128, 0));
  (void)plain;
}

TEST_F(BoardListingsTest, TheClauseLabelIsUpperCaseInTheClauseFont) {
  Offer("Quiet", 100, 0, 0, 2);
  Frame();
  const Scene* clause = TextNamed("BLOODLESS CLAUSE");
  ASSERT_NE(clause, nullptr);
  EXPECT_EQ(clause->x1, 180);
  EXPECT_EQ(clause->y1, 110);
  EXPECT_EQ(clause->font, fClauses);
  EXPECT_EQ(clause->colour, Rgb(214, 0, 0));
  EXPECT_EQ(TextNamed("Easy")->font, fInventory);
}

TEST_F(BoardListingsTest, TheIntelMarkerShowsWhileThePersonalMissionIsNotOver) {
  CInstance* m = Offer("Lead", 100, 0, 0);
  On(On(m->id, iv::Ship), iv::HasIntel) = 1;
  On(player_->id, iv::PersonalMissionState) = 1;
  Frame();
  bool marker = false;
  for (const Scene& s : board_scene::Recording::Sprites())
    marker |= s.sprite == sVevereMission && s.frame == 9 && s.x1 == 515 && s.y1 == 50;
  EXPECT_TRUE(marker);
  On(player_->id, iv::PersonalMissionState) = 3;
  Frame();
  for (const Scene& s : board_scene::Recording::Sprites()) EXPECT_NE(s.sprite, sVevereMission);
}

TEST_F(BoardListingsTest, WhileAMissionRunsTheColumnIsGoneButThePanelAndBackStay) {
  CInstance* m = Offer("Running", 100, 0, 0);
  Select(m);
  GivePreviews();
  Global(gv::Mission) = m->id;
  Frame();
  EXPECT_EQ(TextNamed("Running")->x1, 1440 - 500);  // only the panel's note names it
  EXPECT_NE(TextNamed("ABORT"), nullptr);
  EXPECT_NE(TextNamed("Back"), nullptr);
  EXPECT_FALSE(HasBox(10, 50, 510, 140, false));
}

TEST_F(BoardListingsTest, BackGetsThePlayerUpAndTakesTheClick) {
  Offer("Any", 100, 0, 0);
  Frame();
  EXPECT_TRUE(HasBox(200, 780, 320, 820, false));
  EXPECT_EQ(Boxes(false).back().alpha, 0.65);
  ClickFrame(205, 785);
  EXPECT_EQ(On(player_->id, iv::LeavingSeat).Real(), 1);
  EXPECT_EQ(Boxes(false).back().alpha, 1);
  // Caught: nothing later in the step sees the click.
  EXPECT_EQ(Run(qsl_Script_ControlPressed, {On(controls_->id, iv::MenuClick)}).Real(), 0);
  ClickFrame(195, 785);
  EXPECT_EQ(Run(qsl_Script_ControlPressed, {On(controls_->id, iv::MenuClick)}).Real(), 1);
}

// The back button's word sits in the middle of its box both ways, white at full alpha, over a
// black box at 0.65 (full under the cursor), whatever the listings above it left set.
TEST_F(BoardListingsTest, TheBackButtonsWordIsCentredOnItsBoxBothWays) {
  Offer("Any", 100, 0, 0);
  for (bool hovered : {false, true}) {
    if (hovered) PointAt(205, 785);
    Frame();
    const auto* back = TextNamed("Back");
    ASSERT_NE(back, nullptr) << hovered;
    EXPECT_EQ(back->x1, 260) << hovered;
    EXPECT_EQ(back->y1, 800) << hovered;
    EXPECT_EQ(back->halign, 1) << hovered;
    EXPECT_EQ(back->valign, 1) << hovered;
    EXPECT_EQ(back->colour, c_white) << hovered;
    EXPECT_EQ(back->alpha, 1) << hovered;
    ASSERT_TRUE(HasBox(200, 780, 320, 820, false)) << hovered;
    EXPECT_EQ(Boxes(false).back().colour, 0) << hovered;
    EXPECT_EQ(Boxes(false).back().alpha, hovered ? 1 : 0.65) << hovered;
  }
}

TEST_F(BoardListingsTest, TheBoardAsksForTimeToStandStillAtTheMenusPriority) {
  Frame();
  EXPECT_EQ(On(time_->id, iv::CurrentTimeScalePriority).Real(), 5);
  EXPECT_EQ(On(time_->id, iv::TargetTimeScale).Real(), 0);
}

}  // namespace
