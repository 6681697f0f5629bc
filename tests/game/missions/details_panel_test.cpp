// The selected mission's half of the board: which notes show for which ship and in what order,
// their texts where they are built from numbers, the guard and boss tabs' notes, the previews kept
// for the selection, a ship gone, and the foot with its scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance_id_map.h"

using namespace game;
using Scene = board_scene::Drawn;

namespace {

using Titles = std::vector<std::string>;

// Sets up one selected mission with its ship and guard previews; each test changes fields on the
// mission, ship, computer or player, draws a frame and reads the notes back from the recording.
// Notes draws a frame itself, but NoteText only reads the last one, so a Frame or Notes call has
// to come after a change and before NoteText.
class DetailsPanelTest : public BoardTest {
 protected:
  DetailsPanelTest() {
    // The pay of 100 and bonus of 20 are behind the later texts: the pay box reads $120, and a
    // failed clause leaves $100.
    mission_ = Offer("Steal the black box", 100, 20, 0);
    ship_ = On(mission_->id, iv::Ship);
    Select(mission_);
    GivePreviews();
  }
  // The notes of the details tab after the description's.
  Titles Notes() {
    Frame();
    Titles t = NoteTitles();
    // The first title belongs to the description, which is not under test in the lists. The check
    // for empty keeps erase off an empty vector.
    if (!t.empty()) t.erase(t.begin());
    return t;
  }
  std::string NoteText(const std::string& title) {
    const std::vector<Scene> texts = board_scene::Recording::Texts();
    // A note draws its title and then its body, so the body is the next text recorded. The loop
    // stops one short to leave room for it, and x 940 picks the details column, since the listing
    // can show the same title elsewhere.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
      if (texts[i].text == title && texts[i].x1 == 940) return texts[i + 1].text;
    return "(none)";
  }
  CInstance* mission_;
  Value ship_;
};

TEST_F(DetailsPanelTest, TheShipNoteBySizeAndTheStrongholdsSentence) {
  struct Case {
    double segments;
    const char* text;
  };
  // Sizes change at even counts: 4 and 5 are medium, 6 and 7 large, 8 and 9 very large, 10 huge.
  // Both counts of each pair are listed so that a shifted threshold shows up.
  for (const Case& c : {Case{10, "Aboard a huge Foundry ship"}, Case{9, "Aboard a very large Foundry ship"},
                        Case{8, "Aboard a very large Foundry ship"}, Case{7, "Aboard a large Foundry ship"},
                        Case{6, "Aboard a large Foundry ship"}, Case{5, "Aboard a medium size Foundry ship"},
                        Case{4, "Aboard a medium size Foundry ship"},
                        Case{3, "Aboard a small Foundry ship"}}) {
    On(ship_, iv::DesiredSegmentCount) = c.segments;
    Frame();
    EXPECT_EQ(NoteTitles().at(0), "Steal the black box");
    EXPECT_EQ(NoteText("Steal the black box"), c.text);
  }
  // A stronghold mission replaces the size sentence with its own. Only the first 60 characters are
  // compared, which leaves the rest of the wording free.
  On(mission_->id, iv::Stronghold) = station_->id;
  Frame();
  EXPECT_EQ(NoteText("Steal the black box").substr(0, 60),
            "We need this Foundry Siege Ship to get close to the Foundry ");
}

TEST_F(DetailsPanelTest, TimersGiveExactlyOneNote) {
  struct Case {
    double limit, alarm;
    const char* title;
  };
  // A value of -1 means there is no such timer. When both are set the time limit wins and the
  // alarm time is not shown, and with neither there is still a note to say so.
  for (const Case& c : {Case{-1, -1, "No Alarm Response"}, Case{-1, 45, "Alarm Response Time: 45s"},
                        Case{60, -1, "Time Limit: 60s"}, Case{60, 45, "Time Limit: 60s"}}) {
    On(ship_, iv::TimeLimit) = c.limit;
    On(ship_, iv::AlarmTime) = c.alarm;
    EXPECT_EQ(Notes(), Titles{c.title}) << c.title;
  }
  // Still reads the frame of the last case, where the limit is 60 and the alarm 45.
  EXPECT_EQ(NoteText("Time Limit: 60s").substr(0, 76),
            "This ship is already on its way to an enemy station, so you've only got 60 s");
}

TEST_F(DetailsPanelTest, HazardsByTheirThresholdsInOrder) {
  struct Case {
    const char* name;
    // A plain function pointer is enough since the lambdas capture nothing; each gets the ship and
    // changes only what its case is about.
    void (*set)(const Value& ship);
    Titles notes;
  };
  const Case cases[] = {
      {"sentries 0.8", [](const Value& s) { On(s, iv::SentriesPerSegment) = 0.8; },
       {"Alarm Response Time: 60s", "Many Sentry Guns"}},
      {"sentries 0.79", [](const Value& s) { On(s, iv::SentriesPerSegment) = 0.79; }, {"Alarm Response Time: 60s"}},
      {"heat", [](const Value& s) { On(s, iv::HasHeatSensors) = 1; }, {"Alarm Response Time: 60s", "Heat Sensors"}},
      {"warzone", [](const Value& s) { On(s, iv::Warzone) = 1; }, {"Alarm Response Time: 60s", "Warzone"}},
      {"4 a cluster", [](const Value& s) { On(s, iv::MinGuardsPerCluster) = 4; },
       {"Alarm Response Time: 60s", "Lots of Guards"}},
      {"2 a cluster", [](const Value& s) { On(s, iv::MinGuardsPerCluster) = 2; },
       {"Alarm Response Time: 60s", "Few Guards"}},
      {"2, boss numerous",
       [](const Value& s) {
         // Row 2 of the kit is the boss and column 8 means numerous. A numerous boss cancels the
         // Few Guards note, although the cluster minimum is still 2.
         On(s, iv::MinGuardsPerCluster) = 2;
         On(s, iv::GuardKit)(2, 8) = 1;
       },
       {"Alarm Response Time: 60s"}},
      {"2, role 1 numerous and armoured",
       [](const Value& s) {
         // Role 1 affects neither note: being numerous does not cancel Few Guards, and its armour
         // does not count as serious kit.
         On(s, iv::MinGuardsPerCluster) = 2;
         On(s, iv::GuardKit)(1, 8) = 1;
         On(s, iv::GuardKit)(1, 5) = 1;
       },
       {"Alarm Response Time: 60s", "Few Guards"}},
      {"boss armour", [](const Value& s) { On(s, iv::GuardKit)(2, 5) = 1; },
       {"Alarm Response Time: 60s", "Serious Guard Kit"}},
      {"guard explosive", [](const Value& s) { On(s, iv::GuardKit)(0, 6) = 1; },
       {"Alarm Response Time: 60s", "Serious Guard Kit"}},
      {"all", [](const Value& s) {
         // With every hazard on, this case fixes the order of the notes as well as their presence.
         On(s, iv::SentriesPerSegment) = 1;
         On(s, iv::HasHeatSensors) = 1;
         On(s, iv::Warzone) = 1;
         On(s, iv::MinGuardsPerCluster) = 5;
         On(s, iv::GuardKit)(0, 4) = 1;
       },
       {"Alarm Response Time: 60s", "Many Sentry Guns", "Heat Sensors", "Warzone", "Lots of Guards",
        "Serious Guard Kit"}},
  };
  // Each case starts from a ship without hazards, or settings would pile up from one case to the
  // next. Three guards a cluster is the quiet middle, as 2 gives Few Guards and 4 gives Lots of
  // Guards; the 60 s alarm stays and so appears in each list.
  for (const Case& c : cases) {
    On(ship_, iv::SentriesPerSegment) = 0.1;
    On(ship_, iv::HasHeatSensors) = 0;
    On(ship_, iv::Warzone) = 0;
    On(ship_, iv::MinGuardsPerCluster) = 3;
    for (int role = 0; role < 3; ++role)
      for (int k = 0; k < 14; ++k) On(ship_, iv::GuardKit)(role, k) = 0;
    c.set(ship_);
    EXPECT_EQ(Notes(), c.notes) << c.name;
  }
}

TEST_F(DetailsPanelTest, IntelCaptureClauseAndInspirationNotes) {
  CInstance* personal = Make(oMission);
  On(personal->id, iv::Target) = "Old Harrow";
  // Its ship is out there: a personal mission without one is loaded afresh from the file.
  On(personal->id, iv::Ship) = ship_;
  On(player_->id, iv::PersonalMission) = personal->id;
  // With the ship carrying intel, state 1 brings up the note and state 3 further down does not,
  // though HasIntel stays 1 throughout.
  On(player_->id, iv::PersonalMissionState) = 1;
  On(ship_, iv::HasIntel) = 1;
  On(mission_->id, iv::Type) = "Capture";
  On(mission_->id, iv::SpecialMissionType) = 3;
  // Goes into the clause's sentence after "anyone", which is why the expected text below reads
  // "anyone else".
  On(mission_->id, iv::ElseText) = " else";
  // Shown as a whole percentage: 0.333 becomes 33%. At a multiplier of 1, checked last, the note
  // is left out.
  SetMultiplier(0.333);
  EXPECT_EQ(Notes(), (Titles{"NOTE FROM VEVERE", "Non-Lethal Weapon Required", "Pacifist Clause: No Harm",
                             "Alarm Response Time: 60s", "Your Character Inspires 33% Of Normal Liberation Progress"}));
  EXPECT_NE(NoteText("NOTE FROM VEVERE").find("your target Old Harrow. I don't"), std::string::npos);
  EXPECT_NE(NoteText("NOTE FROM VEVERE").find("knock $40 off my fee."), std::string::npos);
  // The fail text names the pay without the bonus; the pay box shows both.
  EXPECT_EQ(NoteText("Pacifist Clause: No Harm"),
            "Don't kill or knock out anyone else. If you complete the mission but fail this clause, you'll only be "
            "paid $100.");
  EXPECT_NE(TextNamed("Pay: $120"), nullptr);
  SetMultiplier(0.5);
  On(player_->id, iv::PersonalMissionState) = 3;
  EXPECT_EQ(Notes(), (Titles{"Non-Lethal Weapon Required", "Pacifist Clause: No Harm", "Alarm Response Time: 60s",
                             "Your Character Inspires 50% Of Normal Liberation Progress"}));
  SetMultiplier(1);
  EXPECT_EQ(Notes(), (Titles{"Non-Lethal Weapon Required", "Pacifist Clause: No Harm", "Alarm Response Time: 60s"}));
}

TEST_F(DetailsPanelTest, EachClauseHasItsTitleInItsColour) {
  // Both arrays run in the order of the clause numbers, with clause 1 at index 0, hence the type -
  // 1 below. A new clause needs an entry in each, in the same place.
  const char* titles[] = {"Silence Clause: No Alarms", "Bloodless Clause: No Kills", "Pacifist Clause: No Harm",
                          "Enigma Clause: No Living Witnesses", "Ghost Clause: No Harm or Witnesses"};
  const double colours[] = {104 + 97 * 256.0 + 204 * 65536.0, 214, 167 * 256.0 + 255 * 65536.0,
                            191 * 256.0 + 85 * 65536.0, 150 + 150 * 256.0 + 150 * 65536.0};
  for (int type = 1; type <= 5; ++type) {
    On(mission_->id, iv::SpecialMissionType) = type;
    Frame();
    const Scene* title = TextNamed(titles[type - 1]);
    ASSERT_NE(title, nullptr) << type;
    EXPECT_EQ(title->colour, colours[type - 1]) << type;
  }
  // The loop ended on clause 5, so the frame being read is the Ghost clause's.
  EXPECT_EQ(NoteText("Ghost Clause: No Harm or Witnesses").substr(0, 47), "Don't let anyone see you and don't harm anyone.");
}

TEST_F(DetailsPanelTest, TheGuardAndBossTabsListTargetKeycardWeaponAndKit) {
  On(mission_->id, iv::Type) = "Assassinate";
  // Role 0 is guard A's, so the Keycard note belongs to the Guards tab and must not turn up under
  // Bosses.
  On(ship_, iv::KeycardGuardRole) = 0;
  const Value guardA = On(computer_->id, iv::GuardA), boss = On(computer_->id, iv::GuardB);
  On(guardA, iv::Kit)[0] = 1;
  On(guardA, iv::Kit)[9] = 1;
  CInstance* sword = Make(oSword);
  // A carried weapon is named by its own note. The count is set along with the slot, as the
  // inventory is an array with a separate length.
  On(boss, iv::Inventory)[0] = sword->id;
  On(boss, iv::InventoryCount) = 1;
  On(boss, iv::Kit)[5] = 1;
  On(computer_->id, iv::Mode) = "Guards";
  Frame();
  EXPECT_EQ(NoteTitles(), (Titles{"Keycard", "Gun", "Emergency Shield"}));
  // The mode picks which preview's notes are listed, so the same mission now gives the boss's
  // notes: the target first, then the weapon, then the kit.
  On(computer_->id, iv::Mode) = "Bosses";
  Frame();
  EXPECT_EQ(NoteTitles(), (Titles{"Target", "Sword", "Armour"}));
  EXPECT_EQ(TextNamed("Armour")->colour, 14 + 214 * 256.0 + 243 * 65536.0);
  // A steal mission has no target guard.
  On(mission_->id, iv::Type) = "Steal";
  Frame();
  EXPECT_EQ(NoteTitles(), (Titles{"Sword", "Armour"}));
}

TEST_F(DetailsPanelTest, TabsSitUnderThePreviewsAndTheOpenOneIsOutlinedYellow) {
  On(computer_->id, iv::Mode) = "Guards";
  Frame();
  // Rows: previews at 55, tabs at 120, the first tab at the column's x - 15.
  const Scene* tab = TextNamed("Guards");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->y1, 120);
  const Scene* first = TextNamed("Mission Details");
  ASSERT_NE(first, nullptr);
  // The tab's box starts 15 left of the column and its label 20 further in, so the label is at
  // 945.
  EXPECT_EQ(first->x1, 940 - 15 + 20);
  int yellow = 0;
  // Each comparison adds 1 or 0, so this counts the outlines in red 220, green 255, blue 41.
  // Exactly one means that no closed tab is marked as open.
  for (const Scene& b : Boxes(true)) yellow += b.colour == 220 + 255 * 256.0 + 41 * 65536.0;
  EXPECT_EQ(yellow, 1);
}

TEST_F(DetailsPanelTest, PreviewsAreMadeForTheSelectionAndAbsentWhileItsShipIsGone) {
  // Only one preview is taken away, so the frame meets a half-filled pair together with a
  // destroyed ship. It must neither remake guard A's preview nor keep guard B's.
  On(computer_->id, iv::GuardA) = oNoone;
  host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(ship_.Real())));
  On(computer_->id, iv::Mode) = "Guards";
  Frame();
  EXPECT_EQ(NoteTitles(), (Titles{"Steal the black box"}));
  EXPECT_EQ(NoteText("Steal the black box"),
            "The ship for this mission is no longer detected.#If you have the objective, deliver it to the drop point.");
  // The guard tabs need the ship, so the mode chosen above falls back to the details tab instead
  // of leaving a tab open that is no longer drawn.
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Mission Details");
  EXPECT_EQ(TextNamed("Guards"), nullptr);
  EXPECT_FALSE(Exists(On(computer_->id, iv::GuardB)));
}

TEST_F(DetailsPanelTest, TheFootStaysLowForAShortColumnAndFollowsALongOneThatScrolls) {
  Frame();
  // Foot at 900 - 100: the accept button, the pay box and the progress bar.
  const Scene* accept = TextNamed("ACCEPT");
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(accept->x1, 1340);
  EXPECT_EQ(accept->y1, 800);
  // The panel's pay box, not the listing's pay.
  auto panelPay = [] {
    // The listing prints the same words, so the wrap width of 450 is what marks the panel's own
    // text. If there is none, the blank Scene makes the position checks fail instead of stopping
    // the test.
    for (const Scene& t : board_scene::Recording::Texts())
      if (t.text == "Pay: $120" && t.width == 450) return t;
    return Scene{Scene::kText};
  };
  const Scene payBox = panelPay();
  const Scene* pay = &payBox;
  EXPECT_EQ(pay->x1, 940);
  EXPECT_EQ(pay->y1, 800);
  // "Pay: $999" is 9 characters of 8 pixels.
  const Scene* progress = TextNamed("Liberation progress:");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->x1, 940 + 72 + 40);
  EXPECT_EQ(On(computer_->id, iv::DetailsScrollY).Real(), 0);
  // A long column: every hazard, the clause, and a description of many lines.
  On(mission_->id, iv::Description) = "A#B#C#D#E#F#G#H#I#J#K#L#M#N#O#P#Q#R#S#T";
  On(mission_->id, iv::SpecialMissionType) = 1;
  On(ship_, iv::SentriesPerSegment) = 1;
  On(ship_, iv::HasHeatSensors) = 1;
  On(ship_, iv::Warzone) = 1;
  On(ship_, iv::MinGuardsPerCluster) = 5;
  On(ship_, iv::GuardKit)(0, 4) = 1;
  Frame();
  const double footY = TextNamed("ACCEPT")->y1;
  // The foot follows the end of the column once that lies below 800, and the pay box must move
  // with the accept button to the same height.
  EXPECT_GT(footY, 800);
  EXPECT_EQ(panelPay().y1, footY);
  // The scroll buttons are drawn; holding the upper one is not tested here, the range is.
  int arrows = 0;
  for (const Scene& s : board_scene::Recording::Sprites()) arrows += s.sprite == sScrollArrow;
  // One arrow for each direction; a column that fits draws none, as a later test checks.
  EXPECT_EQ(arrows, 2);
}

}  // namespace

namespace {

// On a window where the column's boxes would start within a margin of the Back button's right edge
// (x 320; under 840 wide), the foot stands 150 above the bottom, over the button, instead of 100.
TEST_F(DetailsPanelTest, OnANarrowWindowTheFootStandsAboveTheBackButton) {
  // The pair 839 and 840 fixes the switch: 600 - 150 = 450 just below it and 600 - 100 = 500 from
  // it on. The last two sizes show that the 100 is counted from the bottom at other heights, as in
  // 576 - 100 = 476.
  const struct {
    double width, height, footY;
  } cases[] = {{800, 600, 450}, {839, 600, 450}, {840, 600, 500}, {1024, 576, 476}, {1440, 900, 800}};
  UiWorld& world = TheUiWorld();
  // A copy, while world is a reference to the shared state, so the sizes set in the loop can be
  // put back at the end for the tests that follow.
  const UiWorld was = world;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    world.viewWidth = c.width;
    world.viewHeight = c.height;
    Frame();
    const Scene* accept = TextNamed("ACCEPT");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->y1, c.footY);
    const Scene* back = TextNamed("Back");
    ASSERT_NE(back, nullptr);
    // The Back button keeps its 100 above the bottom at each size; only the foot moves out of its
    // way.
    EXPECT_EQ(back->y1, c.height - 100);
  }
  world = was;
}

TEST_F(DetailsPanelTest, RestingOnAnUnseenTabOpensItAndMarksItSeen) {
  // The Guards tab lies right of "Mission Details": 925 + 120 + 70 = 1115 to 1203, rows 95 to 145.
  PointAt(1150, 120);
  Frame();
  // The pointer only rests on the tab, with no click, and a single frame is enough to open it. The
  // boss tab was not pointed at, so it must stay unseen.
  EXPECT_EQ(On(computer_->id, iv::Mode).Text(), "Guards");
  EXPECT_EQ(On(mission_->id, iv::GuardDetailsSeen).Real(), 1);
  EXPECT_EQ(On(mission_->id, iv::BossDetailsSeen).Real(), 0);
}

TEST_F(DetailsPanelTest, AShortColumnHasNoScrollButtonsAndTheDebugEntryComesFirstWhenOn) {
  Frame();
  for (const Scene& s : board_scene::Recording::Sprites()) EXPECT_NE(s.sprite, sScrollArrow);
  // Switched on after the first frame, so the check for missing arrows covers the plain column and
  // the checks below cover the one with the debug entry.
  Global(gv::Debug) = 1;
  Frame();
  const std::vector<std::string> titles = NoteTitles();
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "Debug Log");
  // The previews and the tabs follow the debug entry down.
  EXPECT_GT(TextNamed("Mission Details")->y1, 120);
}

TEST_F(DetailsPanelTest, AnEmptyBoardShowsThePanelOfASelectionStillThereAndBack) {
  // Only the listing is emptied. The selection still points at a living mission, and that is what
  // keeps the panel and its accept button.
  On(computer_->id, iv::MissionCount) = 0;
  Frame();
  EXPECT_FALSE(HasBox(10, 50, 510, 140, false));
  EXPECT_NE(TextNamed("Back"), nullptr);
  EXPECT_NE(TextNamed("ACCEPT"), nullptr);
  // With no selection the previews are left as they are, even one without the other.
  On(computer_->id, iv::SelectedMission) = oNoone;
  // Taking away one preview of the pair would show whether a frame without a selection clears or
  // remakes them. Guard A surviving shows that it does not clear them, unlike the frame after a
  // lost ship.
  host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(On(computer_->id, iv::GuardB).Real())));
  Frame();
  EXPECT_TRUE(Exists(On(computer_->id, iv::GuardA)));
  // The accept button depends on a selection and goes with it, while Back must remain so that the
  // player can still leave the board.
  EXPECT_EQ(TextNamed("ACCEPT"), nullptr);
  EXPECT_NE(TextNamed("Back"), nullptr);
}

}  // namespace
