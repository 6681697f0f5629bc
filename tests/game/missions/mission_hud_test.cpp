// The running mission's heads-up display, read from what it draws: the clause reminder and the
// labels over the world, by their texts and GUI positions, for each state a mission can be in.
// The view shows the room one to one from its origin, so a GUI position is the room position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/ui/ui_fixture.h"

using namespace game;

namespace {

// The Pacifist clause's blue, red in the low byte.
constexpr double kPacifistBlue = 0 + 167 * 256 + 255 * 65536;

// Public, so that the table's set-ups can reach the scene.
class MissionHudTest : public UiTest {
 public:
  // Sets the scene the tests alter: a running mission without a clause, a player aboard nothing
  // (Parent is their own id), a station, three ships and an objective aboard the mission ship. The
  // mission's own Ship stays oNoone here, so a test that wants the ship's label has to set it.
  MissionHudTest() {
    SetMenu(iv::Mode, "Game");
    SetMenu(iv::HUD, 1);

    mission_ = Make(oMission);
    On(mission_->id, iv::Over) = 0;
    On(mission_->id, iv::SpecialMissionType) = 0;
    On(mission_->id, iv::Bonus) = 0;
    On(mission_->id, iv::Type) = "Steal";
    On(mission_->id, iv::Ship) = oNoone;
    On(mission_->id, iv::ObjectiveShip) = oNoone;
    Global(gv::Mission) = mission_->id;

    player_ = Make(oPlayer);
    On(player_->id, iv::Parent) = player_->id;
    On(player_->id, iv::Controlling) = oNoone;
    On(player_->id, iv::InventoryCount) = 0;
    On(player_->id, iv::StashCount) = 0;
    Global(gv::Player) = player_->id;

    // The drop and the stash belong to the station through its AgentDrop and Stash fields. Their y
    // of 150 gives labels at y 170.
    station_ = MakeShip(0, 0);
    On(station_->id, iv::Station) = 1;
    On(station_->id, iv::AgentDrop) = Make(oAgentDrop, 100, 150)->id;
    On(station_->id, iv::Stash) = Make(oStash, 200, 150)->id;
    playerShip_ = MakeShip(0, 0);
    missionShip_ = MakeShip(500, 400);
    otherShip_ = MakeShip(800, 600);

    // The objective's label is expected at 300,230, which is 30 below the marker's own y of 200.
    objective_ = Make(oMarker, 300, 200);
    On(objective_->id, iv::Parent) = missionShip_->id;
    On(objective_->id, iv::ObjectiveText) = "Black box";
    Global(gv::Objective) = objective_->id;
  }

  // A ship lying along the room's axes, its centre 20 fore and 10 starboard of its anchor, with no
  // time limit and no departure countdown.
  CInstance* MakeShip(double x, double y) {
    // The centre is anchor + 20 * fore + 10 * starboard. For the mission ship at 500,400 that is
    // 520,410, and a label 20 lower lands at 520,430. The unequal offsets would show up a mix-up
    // of the two axes.
    CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
    On(ship->id, iv::Parent) = ship->id;
    On(ship->id, iv::Station) = 0;
    On(ship->id, iv::AnchorX) = x;
    On(ship->id, iv::AnchorY) = y;
    On(ship->id, iv::ForeUnitX) = 1;
    On(ship->id, iv::ForeUnitY) = 0;
    On(ship->id, iv::StarboardUnitX) = 0;
    On(ship->id, iv::StarboardUnitY) = 1;
    On(ship->id, iv::AverageFore) = 20;
    On(ship->id, iv::AverageStarboard) = 10;
    // At -1 the label has no line for the time left, and a countdown of 0 likewise adds none.
    On(ship->id, iv::TimeRemaining) = -1;
    On(ship->id, iv::SecondsUntilDeparture) = 0;
    return ship;
  }

  // Puts the objective in the first inventory slot. The slot, the count and the objective's Parent
  // have to change together, as the reset between cases empties the inventory by its count alone.
  void Carry() {
    On(player_->id, iv::Inventory)[0] = objective_->id;
    On(player_->id, iv::InventoryCount) = 1;
    On(objective_->id, iv::Parent) = player_->id;
  }
  // A stashed objective is its own Parent, just like one floating free. The stash slot and its
  // count are what tell the two states apart.
  void Stash() {
    On(player_->id, iv::Stash)[0] = objective_->id;
    On(player_->id, iv::StashCount) = 1;
    On(objective_->id, iv::Parent) = objective_->id;
  }
  void Board(CInstance* ship) { On(player_->id, iv::Parent) = ship->id; }
  void Clause(double type, double bonus) {
    On(mission_->id, iv::SpecialMissionType) = type;
    On(mission_->id, iv::Bonus) = bonus;
  }

  // One frame of the HUD; each text drawn as "text @ x,y" (the reminder's as "box: ...").
  std::vector<std::string> Frame() {
    // Recorded calls are cleared before the script runs, so the list holds the texts of this frame
    // only.
    ForgetDrawing();
    host_.ClearCalls();
    Run(qsl_Script_MissionObjectDrawGUI, {}, mission_);
    std::vector<std::string> drawn;
    // Reminders are collected before labels whatever order they were drawn in, so expected lists
    // put the box first and the drawing order between the two kinds is not checked. Arguments 0, 1
    // and 2 are x, y and the text.
    for (const HostCall& c : host_.Calls("draw_text_ext"))
      drawn.push_back("box: " + c.args.at(2) + " @ " + c.args.at(0) + "," + c.args.at(1));
    for (const HostCall& c : host_.Calls("draw_text"))
      drawn.push_back(c.args.at(2) + " @ " + c.args.at(0) + "," + c.args.at(1));
    return drawn;
  }

  // Asks the script for the wording instead of repeating it, so a test using this checks where and
  // when the reminder appears, not what it says.
  std::string Reminder(double type) {
    return Run(qsl_Script_GetReminderForSpecialMissionType, {type}, mission_).Text();
  }

  CInstance* mission_ = nullptr;
  CInstance* player_ = nullptr;
  CInstance* station_ = nullptr;
  CInstance* playerShip_ = nullptr;
  CInstance* missionShip_ = nullptr;
  CInstance* otherShip_ = nullptr;
  CInstance* objective_ = nullptr;
};

// An annotation's text sits 20 pixels below the point it hangs from.
TEST_F(MissionHudTest, LabelsFollowTheObjectiveAndTheShipThatCarriesIt) {
  // Each case is a small change to the state that the loop below restores, followed by the
  // complete list of texts expected. An extra label fails a case as surely as a missing one.
  const struct {
    const char* state;
    std::function<void(MissionHudTest&)> set;
    std::vector<std::string> drawn;
  } cases[] = {
      {"objective aboard the mission ship, player elsewhere", [](MissionHudTest&) {}, {"Steal @ 520,430"}},
      {"mission ship counting down its departure",
       [](MissionHudTest& t) {
         // 29.6 is shown as 30, so the seconds are rounded, not cut off. The 100 seconds left are
         // set as well to show that the departure countdown takes the line in their place.
         On(t.missionShip_->id, iv::SecondsUntilDeparture) = 29.6;
         On(t.missionShip_->id, iv::TimeRemaining) = 100;
       },
       {"Steal#Departs in 30 seconds @ 520,430"}},
      {"mission ship with time left",
       [](MissionHudTest& t) { On(t.missionShip_->id, iv::TimeRemaining) = 44.4; },
       {"Steal#44 seconds left @ 520,430"}},
      // As every ship in play: none starts a departure countdown.
      {"mission ship whose departure countdown was never set",
       [](MissionHudTest& t) { On(t.missionShip_->id, iv::SecondsUntilDeparture) = Value(); },
       {"Steal @ 520,430"}},
      {"mission ship with time left and no departure countdown ever set",
       [](MissionHudTest& t) {
         // An unset countdown has to read as no countdown, leaving the time left to be shown; 44.4
         // rounds to 44.
         On(t.missionShip_->id, iv::SecondsUntilDeparture) = Value();
         On(t.missionShip_->id, iv::TimeRemaining) = 44.4;
       },
       {"Steal#44 seconds left @ 520,430"}},
      {"objective moved to another ship",
       [](MissionHudTest& t) {
         // ObjectiveShip takes the label over from Ship: 800 + 20 and 600 + 10 + 20 give 820,630.
         On(t.mission_->id, iv::ObjectiveShip) = t.otherShip_->id;
         On(t.objective_->id, iv::Parent) = t.otherShip_->id;
       },
       {"Steal @ 820,630"}},
      {"no ship at all",
       [](MissionHudTest& t) {
         // With Ship and ObjectiveShip both oNoone there is nothing to hang a ship label on, and
         // the objective's own label stays away because the player is not aboard the ship that
         // holds it.
         On(t.mission_->id, iv::Ship) = oNoone;
         On(t.objective_->id, iv::Parent) = t.otherShip_->id;
       },
       {}},
      {"objective aboard the player's ship",
       [](MissionHudTest& t) {
         // Once the player and the objective share a Parent, the label moves from the ship to the
         // objective and shows its text in place of the mission type.
         t.Board(t.playerShip_);
         On(t.objective_->id, iv::Parent) = t.playerShip_->id;
       },
       {"Black box @ 300,230"}},
      {"objective aboard the player's ship without a label",
       [](MissionHudTest& t) {
         t.Board(t.playerShip_);
         On(t.objective_->id, iv::Parent) = t.playerShip_->id;
         // An empty text suppresses the label, unlike the unset one in the next case, which is
         // drawn as the word "undefined".
         On(t.objective_->id, iv::ObjectiveText) = "";
       },
       {}},
      {"objective aboard the player's ship with a label never set",
       [](MissionHudTest& t) {
         t.Board(t.playerShip_);
         On(t.objective_->id, iv::Parent) = t.playerShip_->id;
         On(t.objective_->id, iv::ObjectiveText) = Value();
       },
       {"undefined @ 300,230"}},
      {"objective floating free",
       [](MissionHudTest& t) { On(t.objective_->id, iv::Parent) = t.objective_->id; },
       {"Black box @ 300,230"}},
      {"objective lying aboard the station with the player",
       [](MissionHudTest& t) {
         // Being aboard a station adds the drop point's label, and the objective lying there keeps
         // its own.
         t.Board(t.station_);
         On(t.objective_->id, iv::Parent) = t.station_->id;
       },
       {"Drop point @ 100,170", "Black box @ 300,230"}},
      {"objective carried aboard a station",
       [](MissionHudTest& t) {
         // Once carried, the objective loses its label and only the place to take it remains.
         t.Board(t.station_);
         t.Carry();
       },
       {"Drop point @ 100,170"}},
      {"objective stashed, player aboard a station",
       [](MissionHudTest& t) {
         t.Board(t.station_);
         t.Stash();
       },
       {"Drop point @ 100,170", "Objective in Stash @ 200,170"}},
      {"objective carried away from any station",
       [](MissionHudTest& t) {
         // A ship whose Station is 0 has no drop point to show, so carrying the objective there
         // leaves the HUD without labels.
         t.Board(t.playerShip_);
         t.Carry();
       },
       {}},
      {"objective stashed and gone from the world, player aboard a station",
       [](MissionHudTest& t) {
         t.Board(t.station_);
         t.Stash();
         // The global and the stash slot get the same id, so the stash is still recognised by
         // comparing ids although the objective itself can no longer be read.
         Global(gv::Objective) = 123456;
         On(t.player_->id, iv::Stash)[0] = 123456;
       },
       {"Drop point @ 100,170", "Objective in Stash @ 200,170"}},
      {"no objective",
       [](MissionHudTest&) { Global(gv::Objective) = oNoone; },
       {}},
  };
  // Restores the fields the cases change, so that their order does not matter. The inventory and
  // stash slots keep their old ids, and only the counts make them empty. A case that changes
  // another field needs it restored here too.
  for (const auto& c : cases) {
    MissionHudTest& t = *this;
    On(player_->id, iv::Parent) = player_->id;
    On(player_->id, iv::InventoryCount) = 0;
    On(player_->id, iv::StashCount) = 0;
    On(objective_->id, iv::Parent) = missionShip_->id;
    On(objective_->id, iv::ObjectiveText) = "Black box";
    On(mission_->id, iv::ObjectiveShip) = oNoone;
    On(mission_->id, iv::Ship) = missionShip_->id;
    On(missionShip_->id, iv::SecondsUntilDeparture) = 0;
    On(missionShip_->id, iv::TimeRemaining) = -1;
    Global(gv::Objective) = objective_->id;
    c.set(t);
    EXPECT_EQ(Frame(), c.drawn) << c.state;
    // A script error could leave the right texts behind, so errors are checked separately in each
    // case.
    EXPECT_TRUE(host_.Errors().Empty()) << c.state;
  }
}

TEST_F(MissionHudTest, TheReminderShowsInGameWhileTheClauseBonusLasts) {
  // A free objective shows its label in all four cases. It proves that the HUD ran even where the
  // reminder is expected to be absent.
  On(objective_->id, iv::Parent) = objective_->id;
  const std::string label = "Black box @ 300,230";
  const std::string reminder = "box: " + Reminder(3) + " @ 1240,100";
  const struct {
    const char* mode;
    double clause, bonus;
    std::vector<std::string> drawn;
  } cases[] = {
      {"Game", 3, 500, {reminder, label}},
      {"Game", 3, 0, {label}},
      {"Game", 0, 500, {label}},
      {"Inventory", 3, 500, {label}},
  };
  for (const auto& c : cases) {
    SetMenu(iv::Mode, c.mode);
    Clause(c.clause, c.bonus);
    EXPECT_EQ(Frame(), c.drawn) << c.mode << " clause " << c.clause << " bonus " << c.bonus;
  }
  // The last case left the menu in "Inventory", where no reminder is drawn, so the mode is set
  // back before the colours are looked at.
  SetMenu(iv::Mode, "Game");
  Clause(3, 500);
  Frame();
  ASSERT_FALSE(host_.Calls("draw_set_colour").empty());
  // With an empty reminder the cases above would match a bare "box: " and prove little.
  EXPECT_NE(Reminder(3), "");
  bool clauseColour = false, green = false;
  for (const HostCall& c : host_.Calls("draw_set_colour")) {
    // Calls are recorded as text, so the blue is compared as its whole number: 167 * 256 + 255 *
    // 65536 = 16754432.
    clauseColour = clauseColour || c.args.at(0) == std::to_string(static_cast<int>(kPacifistBlue));
    green = green || c.args.at(0) == Global(gv::AppealingGreen).Text();
  }
  EXPECT_TRUE(clauseColour);
  EXPECT_TRUE(green);
}

TEST_F(MissionHudTest, NothingIsDrawnOutsideTheRunningMissionsGame) {
  On(objective_->id, iv::Parent) = objective_->id;
  Clause(3, 500);
  CInstance* computer = Make(oMissionComputer);
  // Gives the global a real mission to point at, so that case differs from the parked one, where
  // it holds oNoone.
  CInstance* other = Make(oMission);
  const struct {
    const char* state;
    std::function<void()> set;
  } cases[] = {
      {"HUD off", [&] { SetMenu(iv::HUD, 0.9); }},
      {"menu open", [&] { SetMenu(iv::Mode, "Pause"); }},
      {"mission over", [&] { On(mission_->id, iv::Over) = 1; }},
      {"another mission runs", [&] { Global(gv::Mission) = other->id; }},
      {"mission parked", [&] { Global(gv::Mission) = oNoone; }},
      {"using a mission computer", [&] { On(player_->id, iv::Controlling) = computer->id; }},
  };
  // The starting state has to draw two texts, the reminder and the objective's label. Otherwise
  // the empty frames below could come from the set-up and not from the state being tested.
  ASSERT_EQ(Frame().size(), 2u);
  for (const auto& c : cases) {
    // The five values the cases change are put back first, so each empty frame has a single cause.
    // HUD at 0.9 counts as off, though it is above one half.
    SetMenu(iv::HUD, 1);
    SetMenu(iv::Mode, "Game");
    On(mission_->id, iv::Over) = 0;
    Global(gv::Mission) = mission_->id;
    On(player_->id, iv::Controlling) = oNoone;
    c.set();
    EXPECT_EQ(Frame(), std::vector<std::string>{}) << c.state;
  }
}

TEST_F(MissionHudTest, EachClauseHasItsColourAndNoClauseNone) {
  const struct {
    Value type;
    int red, green, blue;
  } clauses[] = {
      {1, 104, 97, 204},  // Silent
      {2, 214, 0, 0},     // Bloodless
      {3, 0, 167, 255},   // Pacifist
      {4, 0, 191, 85},    // Enigma
      {5, 150, 150, 150},  // Ghost
  };
  for (const auto& c : clauses) {
    const Value colour = Run(qsl_Script_GetColourForSpecialMissionType, {c.type});
    // Red sits in the low byte, then green, then blue. Silent is 104 + 97 * 256 + 204 * 65536 =
    // 13394280.
    EXPECT_EQ(colour.Real(), c.red + c.green * 256 + c.blue * 65536) << c.type.Real();
  }
  // The type has to match exactly: 2.5 is not rounded to a clause and the text "3" is not taken as
  // the number 3. The answer is undefined, not some default colour.
  for (const Value& none : {Value(0), Value(6), Value(-1), Value(2.5), Value("3")})
    EXPECT_TRUE(Run(qsl_Script_GetColourForSpecialMissionType, {none}).IsUndefined()) << none.Text();
}

// The mission's GUI event is what draws its HUD each frame: the same texts in the same places as
// the HUD script gives, aboard the mission ship with a clause running.
TEST_F(MissionHudTest, TheMissionsGuiEventDrawsItsHud) {
  // The objective is already aboard this ship from the set-up, so the frame holds its label as
  // well as the reminder.
  Board(missionShip_);
  Clause(1, 300);
  const std::vector<std::string> expected = Frame();
  // Two empty lists would compare equal, so the script's frame must have drawn something.
  ASSERT_FALSE(expected.empty());
  // Frame() runs the script directly, so the event's calls are gathered here in the same form and
  // order. A change to the format there has to be made here too.
  ForgetDrawing();
  host_.ClearCalls();
  Run(qsl_Object_oMission_Draw_64, {}, mission_);
  std::vector<std::string> drawn;
  for (const HostCall& c : host_.Calls("draw_text_ext"))
    drawn.push_back("box: " + c.args.at(2) + " @ " + c.args.at(0) + "," + c.args.at(1));
  for (const HostCall& c : host_.Calls("draw_text"))
    drawn.push_back(c.args.at(2) + " @ " + c.args.at(0) + "," + c.args.at(1));
  EXPECT_EQ(drawn, expected);
}

}  // namespace
