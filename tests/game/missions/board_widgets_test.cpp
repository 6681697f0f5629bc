// The board's widgets: the accept or abort button by state, hover and click; an entry's box and
// the cursor it moves; the debug entry; the hazards of a ship's guards; a side-panel rating box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/crash.h"
#include "game/ui/ui.h"

using namespace game;
using Scene = board_scene::Drawn;

namespace {

// Colours are packed as red + green * 256 + blue * 65536, so this is red 95, green 189, blue 62.
// By the same rule a plain 255 in these tests is pure red and 16777215 is white.
constexpr double kGreen = 95 + 189 * 256.0 + 62 * 65536.0;

// Runs one widget script at a time and checks what it drew and what it changed. Button empties the
// recording before it draws, so Box and Label, which take the first entry, describe that one call;
// with nothing drawn, at(0) throws and the test fails.
class BoardWidgetsTest : public BoardTest {
 protected:
  // The script gets the button's centre, and it handles a click as well as drawing, so one call
  // can change the mission state. ClickAt or PointAt must come before it.
  void Button(CInstance* mission) {
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawAcceptButtonAt, {700, 400}, mission);
  }
  // The filled box and the label of the button just drawn.
  Scene Box() const { return board_scene::Recording::Boxes(false).at(0); }
  Scene Label() const { return board_scene::Recording::Texts().at(0); }
};

TEST_F(BoardWidgetsTest, TheButtonByStateAndHover) {
  CInstance* offer = Offer("Offer", 100, 0, 0);
  CInstance* running = Offer("Running", 100, 0, 0);
  // Being the current mission is what turns a listing's button from ACCEPT to ABORT; the two
  // missions are otherwise set up alike.
  Global(gv::Mission) = running->id;
  struct Case {
    CInstance* mission;
    bool hovered;
    double box, label;
    const char* text;
  };
  // Hovering swaps the two colours: a black box with a coloured label becomes a coloured box with
  // a black label, green for accepting and red for aborting.
  const Case cases[] = {{offer, false, 0, kGreen, "ACCEPT"},
                        {offer, true, kGreen, 0, "ACCEPT"},
                        {running, false, 0, 255, "ABORT"},
                        {running, true, 255, 0, "ABORT"}};
  for (const Case& c : cases) {
    PointAt(c.hovered ? 646 : 644, 400);  // the left edge, 645, is outside
    Button(c.mission);
    // The box is 110 by 37 around the centre: 700 - 55 = 645 and 700 + 55 = 755, 400 - 18.5 =
    // 381.5 and 400 + 18.5 = 418.5.
    EXPECT_EQ(Box().x1, 645);
    EXPECT_EQ(Box().y1, 381.5);
    EXPECT_EQ(Box().x2, 755);
    EXPECT_EQ(Box().y2, 418.5);
    EXPECT_EQ(Box().colour, c.box) << c.text << c.hovered;
    EXPECT_EQ(Label().colour, c.label) << c.text << c.hovered;
    EXPECT_EQ(Label().text, c.text);
    EXPECT_EQ(Label().halign, 1);
    EXPECT_EQ(Label().valign, 1);
  }
}

// With its channel kept, the button writes its four edges and then the cursor, and "Hovering"
// while the cursor is on it.
TEST_F(BoardWidgetsTest, TheButtonsDiagnosticLinesGiveItsEdgesAndTheCursor) {
  CInstance* offer = Offer("Offer", 100, 0, 0);
  // Logging needs an initialised oDebug, so one is made only if none exists yet. The channel must
  // then be on the white list for its lines to be kept.
  if (!instance_exists(oDebug)) Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "AcceptClick"});
  // Taken before the drawing, so that the loop below reads only the lines this one call added.
  const double before = Value(Global(gv::LogLineCount)).Real();
  PointAt(646, 400);
  Button(offer);
  std::vector<std::string> lines;
  for (double i = before; i < Value(Global(gv::LogLineCount)).Real(); ++i) {
    const std::string line = Value(Global(gv::LogLines)[i]).Text();
    // Whatever stands before the channel's tag is cut off, so the comparison does not depend on
    // it.
    if (line.find("[AcceptClick]") != std::string::npos) lines.push_back(line.substr(line.find("[AcceptClick]")));
  }
  // Whole numbers are logged bare and fractions with two decimals, as in 645 and 381.50, and each
  // value is followed by a space, even at the end of the line.
  const std::vector<std::string> expected = {"[AcceptClick] 645 381.50 755 418.50 ", "[AcceptClick] 646 400 ",
                                             "[AcceptClick] Hovering "};
  EXPECT_EQ(lines, expected);
}

TEST_F(BoardWidgetsTest, AcceptingReadsAbortOnTheSameFrameInTheGreenBox) {
  CInstance* offer = Offer("Offer", 100, 0, 0);
  CInstance* other = Offer("Other", 100, 0, 0);
  ClickAt(700, 400);
  Button(offer);
  EXPECT_EQ(Global(gv::Mission).Real(), offer->id);
  // The box keeps the hover colour chosen while this was still an offer, while the label is picked
  // after the click has been handled. Choosing both before or both after the click would break
  // this pair of checks.
  EXPECT_EQ(Box().colour, kGreen);
  EXPECT_EQ(Label().text, "ABORT");
  EXPECT_EQ(Global(gv::HomeStation).Real(), station_->id);
  EXPECT_EQ(On(player_->id, iv::MissionsTaken).Real(), 1);
  EXPECT_FALSE(Exists(other->id));  // the other listings go
}

TEST_F(BoardWidgetsTest, AbortingClearsTheIntelResetsTheBoardsAndGetsThePlayerUp) {
  CInstance* running = Offer("Running", 100, 0, 0);
  Global(gv::Mission) = running->id;
  On(player_->id, iv::PersonalMissionIntel) = 1;
  ClickAt(700, 400);
  Button(running);
  EXPECT_EQ(Global(gv::Mission).Real(), oNoone);
  EXPECT_EQ(On(running->id, iv::Over).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::PersonalMissionIntel).Real(), 0);
  // Aborting leaves requests behind: the board is flagged for a reset and the player is flagged as
  // leaving the seat. Only the flags are checked here.
  EXPECT_EQ(On(computer_->id, iv::ResetListings).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::LeavingSeat).Real(), 1);
  // The mirror of accepting: the label already shows the new state, while the box still has the
  // red of a hovered ABORT.
  EXPECT_EQ(Label().text, "ACCEPT");
  EXPECT_EQ(Box().colour, 255);
}

TEST_F(BoardWidgetsTest, AClickOutsideTheButtonDoesNothing) {
  CInstance* offer = Offer("Offer", 100, 0, 0);
  // Half a pixel below the bottom edge at 418.5 and level with the centre across, so only the
  // vertical test can reject it.
  ClickAt(700, 419);
  Button(offer);
  EXPECT_EQ(Global(gv::Mission).Real(), oNoone);
  EXPECT_EQ(Label().text, "ACCEPT");
  EXPECT_EQ(Box().colour, 0);
}

TEST_F(BoardWidgetsTest, AnEntryBoxesItsTitleAndTextAndMovesTheCursor) {
  CInstance* m = Offer("Offer", 100, 0, 0);
  // The box the entry fills is what it marks over the world's labels, to the pixel: in the next
  // frame a sliver just inside each corner is covered, a strip just outside each edge is not.
  CInstance* time = MakeTimeController(host_);
  // Emptied before the first drawing, so the cover checks start with no marks from before.
  Global(gv::GuiCoverFrame) = Value();
  // Goes up twice a case, because cover is asked about in the frame after the drawing: the first
  // case draws at step 1 and asks at 2, the second draws at 3 and asks at 4.
  double step = 1;
  struct Case {
    const char* text;
    double boxBottom, next;
  };
  // Host measures: 20 pixels a line. Title 20, gap 5, text, margin 10; then 40 more.
  const Case cases[] = {{"One line", 100 + 20 + 5 + 20 + 10, 100 + 20 + 5 + 20 + 40},
                        {"Two#lines", 100 + 20 + 5 + 40 + 10, 100 + 20 + 5 + 40 + 40},
                        {"", 100 + 20 + 5 + 10, 100 + 20 + 5 + 40}};
  for (const Case& c : cases) {
    // The script moves the cursor down, so each case has to put it back.
    On(m->id, iv::DetailsTextX) = 50;
    On(m->id, iv::DetailsTextY) = 100;
    board_scene::Recording::Clear();
    On(time->id, iv::Step) = step++;
    Run(qsl_Script_DrawMissionHazard, {"Title", c.text, 255}, m);
    const Scene box = board_scene::Recording::Boxes(false).at(0);
    On(time->id, iv::Step) = step++;
    EXPECT_TRUE(GuiWasCovered(40, 90, 40.5, 90.5)) << c.text;
    EXPECT_TRUE(GuiWasCovered(509.5, c.boxBottom - 0.5, 510, c.boxBottom)) << c.text;
    EXPECT_FALSE(GuiWasCovered(39, 90, 40, c.boxBottom)) << c.text;
    EXPECT_FALSE(GuiWasCovered(510, 90, 511, c.boxBottom)) << c.text;
    EXPECT_FALSE(GuiWasCovered(40, 89, 510, 90)) << c.text;
    EXPECT_FALSE(GuiWasCovered(40, c.boxBottom, 510, c.boxBottom + 1)) << c.text;
    // The box reaches 10 past the text on each side: 50 - 10 = 40, 100 - 10 = 90, and 50 + 450 +
    // 10 = 510.
    EXPECT_EQ(box.x1, 40);
    EXPECT_EQ(box.y1, 90);
    EXPECT_EQ(box.x2, 510);
    EXPECT_EQ(box.y2, c.boxBottom) << c.text;
    EXPECT_EQ(box.colour, 0);
    const std::vector<Scene> texts = board_scene::Recording::Texts();
    // Two texts are expected in each case, so the body is drawn even when it is empty.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].colour, 255);
    EXPECT_EQ(texts[0].y1, 100);
    EXPECT_EQ(texts[1].colour, 16777215);
    EXPECT_EQ(texts[1].y1, 125);
    EXPECT_EQ(texts[1].width, 450);
    EXPECT_EQ(texts[1].font, fInventory);
    EXPECT_EQ(On(m->id, iv::DetailsTextY).Real(), c.next) << c.text;
  }
}

TEST_F(BoardWidgetsTest, TheDebugEntryListsTheLogAndTheActualSizeOnlyOnceGenerated) {
  CInstance* m = Offer("Offer", 100, 0, 0);
  const Value ship = On(m->id, iv::Ship);
  On(ship, iv::DifficultyLog)[0] = "Ship id: 7";
  On(ship, iv::DifficultyLog)[1] = "Easy: 10";
  On(ship, iv::DifficultyLogCount) = 2;
  Run(qsl_Script_DrawMissionDebugInfo, {m->id, 20, 30});
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Debug Log");
  // Each log entry ends in a #, and one more leaves a blank line before the sizes. The sizes 5 and
  // 7 are those the offer was made with.
  EXPECT_EQ(texts[1], "Ship id: 7#Easy: 10##Desired size: 5#Actual size: 7");
  EXPECT_EQ(board_scene::Recording::Texts()[0].colour, 255);
  EXPECT_EQ(board_scene::Recording::Texts()[0].x1, 20);
  EXPECT_EQ(board_scene::Recording::Texts()[0].y1, 30);
  // A ship not yet generated has no actual size to show, so that line goes together with the break
  // before it.
  On(ship, iv::Generated) = 0;
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawMissionDebugInfo, {m->id, 20, 30});
  EXPECT_EQ(Texts().at(1), "Ship id: 7#Easy: 10##Desired size: 5");
}

TEST_F(BoardWidgetsTest, APreviewKeepsItsAngleOnScreenAndTheKeycardRoleShowsTheCard) {
  CInstance* m = Offer("Offer", 100, 0, 0);
  Select(m);
  GivePreviews();
  const Value guard = On(computer_->id, iv::GuardA), boss = On(computer_->id, iv::GuardB);
  // The view's turn is taken off the preview's own angle, 345 - 30 = 315, so the preview looks the
  // same on screen however the view is turned.
  On(guard, iv::MyImageAngle) = 345;
  TheUiWorld().viewAngle = 30;
  // Role 0 is guard A's role and the boss has another, so the same call draws a card for the first
  // preview and nothing for the second.
  On(On(m->id, iv::Ship), iv::KeycardGuardRole) = 0;
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawGuardPreviewAt, {guard, 500, 100, 0.5, 0}, m);
  EXPECT_EQ(On(guard, bv::image_angle).Real(), 315);
  EXPECT_EQ(On(guard, bv::image_xscale).Real(), 0.5);
  const std::vector<Scene> sprites = board_scene::Recording::Sprites();
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].sprite, sKeycard);
  // The card sits 40 to the right of the preview, level with it, and is drawn at 0.4 beside a
  // preview at 0.5.
  EXPECT_EQ(sprites[0].x1, 540);
  EXPECT_EQ(sprites[0].y1, 100);
  EXPECT_DOUBLE_EQ(sprites[0].xscale, 0.4);
  EXPECT_DOUBLE_EQ(sprites[0].yscale, 0.4);
  EXPECT_EQ(sprites[0].blend, 1);
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawGuardPreviewAt, {boss, 500, 100, 0.5, 0}, m);
  EXPECT_TRUE(board_scene::Recording::Sprites().empty());
}

// The kit is drawn by the guards' own kit scripts at the preview's scale (a preview at 0.5 is twice
// a person's 0.25); in the station's building the sensor ring shrinks to a third of the sprite
// scale, whatever the preview's scale.
TEST_F(BoardWidgetsTest, APreviewsKitIsDrawnAtItsScaleAndTheSensorRingAtTheStationsScale) {
  CInstance* m = Offer("Offer", 100, 0, 0);
  Select(m);
  const Value ship = On(m->id, iv::Ship);
  // GuardKit is indexed by role, then by piece of kit, and role 2 is the boss. It is filled in
  // before GivePreviews, and the boss preview is the one drawn below.
  On(ship, iv::GuardKit)(2, 7) = 1;  // heat sensor
  On(ship, iv::GuardKit)(2, 4) = 1;  // shield
  GivePreviews();
  const Value boss = On(computer_->id, iv::GuardB);
  // About 0.511. In the station the ring is a third of that, about 0.170; elsewhere it is doubled
  // for a preview at twice a person's scale, about 1.022.
  const double sensor = 130.0 * 2 / 509;
  struct Case {
    double station, ringScale;
  } cases[] = {{1, sensor / 3}, {0, sensor * 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    On(building_->id, iv::Station) = c.station;
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawGuardPreviewAt, {boss, 500, 100, 0.5, 0}, m);
    const std::vector<Scene> sprites = board_scene::Recording::Sprites();
    // The ring comes first and the shield over it. The shield's scale is 1 in both cases, so only
    // the ring depends on the station.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].sprite, sGuardHeatSensor);
    EXPECT_DOUBLE_EQ(sprites[0].xscale, c.ringScale);
    EXPECT_EQ(sprites[0].x1, 500);
    EXPECT_EQ(sprites[0].blend, 1);
    EXPECT_EQ(sprites[1].sprite, sShieldBubble);
    EXPECT_DOUBLE_EQ(sprites[1].xscale, 1);
    EXPECT_EQ(sprites[1].y1, 100);
  }
}

TEST_F(BoardWidgetsTest, ShipHazardsArmourBeforeShields) {
  CInstance* m = Offer("Offer", 100, 0, 0);
  const Value ship = On(m->id, iv::Ship);
  struct Case {
    double armour, shields;
    const char* text;
  };
  // A level of 1 means some guards and 2 means all of them. The two lines are worded
  // independently, each ends in a #, and armour comes first even when shields have the higher
  // level.
  const Case cases[] = {{0, 0, ""},
                        {1, 2, "Armoured guards#All guards have shields#"},
                        {2, 1, "All guards have armour#Shield guards#"},
                        {0, 1, "Shield guards#"}};
  for (const Case& c : cases) {
    On(ship, iv::ArmouredGuards) = c.armour;
    On(ship, iv::ShieldedGuards) = c.shields;
    EXPECT_EQ(Run(qsl_Script_GetMajorShipHazards, {ship}).Text(), c.text);
  }
  // A missing ship gives an empty text and files one report. The counter is compared with its
  // earlier value, since reports may have been counted before this test.
  const long long before = Crash_ReportCount();
  EXPECT_EQ(Run(qsl_Script_GetMajorShipHazards, {oNoone}).Text(), "");
  EXPECT_EQ(Crash_ReportCount() - before, 1);
}

TEST_F(BoardWidgetsTest, ARatingBoxIsItsTextsHeightPlusTenAndMovesThePanelOnByThatLessOne) {
  CInstance* panel = Make(oMarker);
  struct Case {
    const char* text;
    double height;
  };
  // One line at separation 20 is 20 high; two are 40.
  for (const Case& c : {Case{"Crew killed: 3", 30}, Case{"Alarms: 1#Pay: $40", 50}}) {
    On(panel->id, iv::PanelWidth) = 300;
    On(panel->id, iv::RightPanelX) = 1100;
    On(panel->id, iv::RightPanelFullWidthTextX) = 1115;
    // The fraction is there to tell apart what is rounded from what is not: the box keeps 200.4,
    // while the text and the next position land on whole pixels.
    On(panel->id, iv::InteractiblesY) = 200.4;
    board_scene::Recording::Clear();
    EXPECT_EQ(Run(qsl_Script_DrawMissionRating, {c.text, kGreen}, panel).Real(), c.height);
    // The panel's "Info" box, laid from its top: grey at 0.7, from the panel's left edge across it.
    const std::vector<Scene> fills = board_scene::Recording::Boxes(false);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].x1, 1100);
    EXPECT_EQ(fills[0].x2, 1400);
    EXPECT_EQ(fills[0].y1, 200.4);
    EXPECT_EQ(fills[0].y2, 200.4 + c.height);
    EXPECT_EQ(fills[0].colour, 20 + 20 * 256 + 20 * 65536);
    EXPECT_EQ(fills[0].alpha, 0.7);
    const Scene text = board_scene::Recording::Texts().at(0);
    EXPECT_EQ(text.x1, 1115);
    // For the one-line box, 200.4 + 15 = 215.4 becomes 215; for two lines, 200.4 + 25 = 225.4
    // becomes 225.
    EXPECT_EQ(text.y1, 200 + c.height / 2);  // rounded to a whole pixel after the first half
    EXPECT_EQ(text.colour, kGreen);
    EXPECT_EQ(text.separation, 20);
    // One less than the height makes the next box overlap this one's edge: after a box of 30 the
    // panel goes on at 229, after one of 50 at 249.
    EXPECT_EQ(On(panel->id, iv::InteractiblesY).Real(), 200 + c.height - 1);
  }
}

}  // namespace
