// Character select: opening it, the camera framing the chooseable characters, one random
// character a step until the seats are full, the pick by vertical distance, and the notice of
// characters waiting beyond the seats, and the pick held while the pointer is over the panels.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "lives_fixture.h"
#include "support/variable_override.h"

using namespace game;

namespace {

class SelectScreenTest : public LivesTest {
 protected:
  SelectScreenTest() { On(home_->id, iv::MyBuilding) = interior_->id; }
  double Get(CInstance* c, InstanceSlot s) const { return On(c->id, s).Real(); }
  // A chooseable character seated aboard, taking part in character select at that GUI height.
  CInstance* Seated(const char* forename, double fore, double guiY) {
    CInstance* c = Saved(forename, "Vos", "Available", false);
    Aboard(c, fore, 40);
    On(c->id, iv::State) = "CharacterSelect";
    On(c->id, iv::GUIy) = guiY;
    On(c->id, iv::CharSelectable) = 1;
    return c;
  }
  void Step() { Run(qsl_Script_CharacterSelect, {}, menu_); }
};

TEST_F(SelectScreenTest, TheCursorPicksByVerticalDistanceStrictlyWithinSixtyPixels) {
  const struct {
    const char* what;
    double cursor;
    double a, b;      // the GUI heights of two characters
    int expected;     // 0 none, 1 the first, 2 the second
  } cases[] = {
      {"straight below beats nearer to the side", 300, 350, 355, 1},
      {"exactly sixty is not picked", 300, 360, 240, 0},
      {"just inside", 300, 359.5, 500, 1},
      {"a tie keeps the first met", 300, 320, 280, 1},
      {"the second is nearer", 300, 340, 290, 2},
  };
  CInstance* a = Seated("Ada", 100, 0);
  CInstance* b = Seated("Bram", 200, 0);
  Seated("Celi", 300, 2000);
  Seated("Dora", 400, 2000);
  for (const auto& c : cases) {
    On(a->id, iv::GUIy) = c.a;
    On(b->id, iv::GUIy) = c.b;
    On(a->id, iv::Highlighted) = 0;
    On(b->id, iv::Highlighted) = 0;
    On(cursor_->id, iv::GUIy) = c.cursor;
    Step();
    const double nearest = On(menu_->id, iv::NearestCharacter).Real();
    double want = c.expected == 0 ? double(oNoone) : c.expected == 1 ? a->id : b->id;
    if (std::string(c.what) == "a tie keeps the first met") {
      // The search by name returns the last character it examines: the other one is met first.
      const Value nameA = On(a->id, iv::Name), nameB = On(b->id, iv::Name);
      On(a->id, iv::Name) = "Twin";
      On(b->id, iv::Name) = "Twin";
      const double last = Run(qsl_Script_FindPlayerByName, {"Twin"}).Real();
      On(a->id, iv::Name) = nameA;
      On(b->id, iv::Name) = nameB;
      want = last == a->id ? b->id : a->id;
    }
    EXPECT_EQ(nearest, want) << c.what;
    EXPECT_EQ(Get(a, iv::Highlighted), want == a->id ? 1 : 0) << c.what;
    EXPECT_EQ(Get(b, iv::Highlighted), want == b->id ? 1 : 0) << c.what;
    EXPECT_EQ(Get(a, iv::CursorDistance), std::abs(c.cursor - c.a)) << c.what;
  }
  EXPECT_EQ(Chooseable().size(), 4u);  // the seats are full: nobody is added
}

// A character picked stays picked while the pointer is over a column of its side panels (its own
// panel width from either edge) clear of its seat, whatever the height; between the columns, over a
// column that covers the seat, before its panel was drawn, or once it has left the seats, the pick
// is by height again.
TEST_F(SelectScreenTest, ThePickHoldsWhileThePointerIsOverThePickedCharactersPanels) {
  VariableOverride port("view_wport", 800);
  CInstance* a = Seated("Ada", 100, 300);
  CInstance* b = Seated("Bram", 200, 400);
  Seated("Celi", 300, 2000);
  Seated("Dora", 400, 2000);
  const struct {
    const char* what;
    double x, y;
    bool panelDrawn = true;
    const char* state = "CharacterSelect";
    int expected;       // 0 none, 1 Ada, 2 Bram
    double seat = 400;  // Ada's GUI x
  } cases[] = {
      {"over the left column, level with no seat", 100, 100, true, "CharacterSelect", 1},
      {"over the left column, level with another seat", 100, 400, true, "CharacterSelect", 1},
      {"at the left column's last pixel", 349.5, 100, true, "CharacterSelect", 1},
      {"just right of the left column", 350, 100, true, "CharacterSelect", 0},
      {"over the right column", 450, 100, true, "CharacterSelect", 1},
      {"just left of the right column", 449.5, 100, true, "CharacterSelect", 0},
      {"between the columns, level with another seat", 400, 400, true, "CharacterSelect", 2},
      {"over the column before the panel was drawn for it", 100, 400, false, "CharacterSelect", 2},
      {"over the column once it has left the seats", 100, 400, true, "Free", 2},
      // A column over the seat itself (a window narrower than the columns): the pick is by height there.
      {"over the left column where it covers the seat", 100, 400, true, "CharacterSelect", 2, 300},
      {"over the right column where it covers the seat", 500, 400, true, "CharacterSelect", 2, 460},
      {"over the left column, the seat at its last pixel", 100, 400, true, "CharacterSelect", 2, 349.5},
      {"over the left column, the seat just right of it", 100, 400, true, "CharacterSelect", 1, 350},
      {"over the right column, the seat just left of it", 500, 400, true, "CharacterSelect", 1, 449.5},
  };
  for (const auto& c : cases) {
    On(a->id, iv::State) = "CharacterSelect";
    On(a->id, iv::GUIx) = c.seat;
    On(cursor_->id, iv::GUIy) = 300;
    On(cursor_->id, iv::GUIx) = 400;
    Step();
    ASSERT_EQ(On(menu_->id, iv::NearestCharacter).Real(), a->id) << c.what << ": Ada picked first, at her height";
    if (c.panelDrawn) On(a->id, iv::PanelWidth) = 350;
    else On(a->id, iv::PanelWidth) = Value();
    On(a->id, iv::State) = c.state;
    On(cursor_->id, iv::GUIx) = c.x;
    On(cursor_->id, iv::GUIy) = c.y;
    Step();
    const double want = c.expected == 0 ? double(oNoone) : c.expected == 1 ? a->id : b->id;
    EXPECT_EQ(On(menu_->id, iv::NearestCharacter).Real(), want) << c.what;
  }
}

TEST_F(SelectScreenTest, OneRandomCharacterIsAddedAtTheCentreEachStepUntilTheSeatsAreFull) {
  // The building puts the centre where its centre module stands, fore and starboard alike; moved
  // apart here so that the one cannot pass for the other.
  On(home_->id, iv::CenterFore) = 300;
  On(home_->id, iv::CenterStarboard) = 120;
  Seated("Ada", 100, 0);
  Seated("Bram", 200, 0);
  Seated("Celi", 300, 0);
  Step();
  std::vector<CInstance*> all = Chooseable();
  ASSERT_EQ(all.size(), 4u);
  CInstance* fresh = all.back();
  EXPECT_EQ(Get(fresh, iv::Parent), interior_->id);
  EXPECT_EQ(Get(fresh, iv::Fore), 300);  // the station's centre
  EXPECT_EQ(Get(fresh, iv::Starboard), 120);
  EXPECT_EQ(Get(fresh, iv::CharSelectable), 1);
  EXPECT_EQ(Get(fresh, iv::Resting), 1);
  Step();
  EXPECT_EQ(Chooseable().size(), 4u);
  // The station stands still and upright while the player chooses, and counts as in range.
  EXPECT_EQ(Get(home_, iv::Spin), 0);
  EXPECT_EQ(Get(home_, iv::MyImageAngle), 0);
  EXPECT_EQ(Get(home_, iv::InRange), 1);
  EXPECT_EQ(Get(camera_, iv::PanMode), 0);
  EXPECT_EQ(ContentsFaults(interior_), "");
}

TEST_F(SelectScreenTest, OpeningSeatsTheChooseableAndReportsWhenThereAreNone) {
  CInstance* a = Saved("Ada", "Vos", "Available", false);
  CInstance* extra = Saved("Bram", "Vos", "Available", false);
  On(extra->id, iv::CharExtra) = 1;
  On(a->id, iv::Resting) = 0;
  Saved("Celi", "Vos", "Available", false);
  Saved("Dora", "Vos", "Available", false);
  Saved("Eli", "Vos", "Available", false);
  Run(qsl_Script_SwitchToCharacterSelect);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Character Select");
  EXPECT_EQ(Get(a, iv::CharSelectable), 1);
  EXPECT_EQ(Get(a, iv::Resting), 1);
  EXPECT_EQ(Get(extra, iv::CharSelectable), 0);  // four chooseable: the extra waits on
  EXPECT_EQ(Get(menu_, iv::ExtraCharacters), 1);
  EXPECT_EQ(ToldContaining("There is no character to choose"), 0);
  for (CInstance* p : LiveOf(oPlayer)) On(p->id, iv::Status) = "Dead";
  Run(qsl_Script_SwitchToCharacterSelect);
  EXPECT_EQ(ToldContaining("There is no character to choose"), 1);
}

TEST_F(SelectScreenTest, ACaptivesCardIsShownFullyLaidOut) {
  Saved("Ada", "Vos", "Available", false);
  CInstance* captive = Saved("Bram", "Vos", "Captured", false);
  On(captive->id, iv::DeathGUIProgress) = -1;
  Global(gv::CapturedAgent) = captive->id;
  Run(qsl_Script_SwitchToCharacterSelect);
  EXPECT_EQ(Get(captive, iv::DeathGUIProgress), 1);
}

TEST_F(SelectScreenTest, TheNoticeNamesTheWaitingCharactersOnlyWhenThereAreSome) {
  Seated("Ada", 100, 0);
  for (double extras : {2.0, 0.0}) {
    On(menu_->id, iv::ExtraCharacters) = extras;
    host_.ClearCalls();
    Run(qsl_Script_CharacterSelectGUI, {}, menu_);
    const std::vector<HostCall> texts = host_.Calls("draw_text");
    if (extras == 0) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args[2],
              "You have 2 other character saved.#Retire someone if you want to make room for them.");
  }
}

// The notice's corner is 30 pixels left of and 100 below the chooseable character lowest on the
// screen, whichever is met first; its box starts at the corner and its words 10 pixels in.
TEST_F(SelectScreenTest, TheNoticeHangsBelowTheLowestCharacterOnTheScreen) {
  for (bool lowFirst : {false, true}) {
    SCOPED_TRACE(lowFirst ? "the lowest met first" : "the lowest met second");
    CInstance* a = Seated(lowFirst ? "Ada" : "Bram", 100, 0);
    CInstance* b = Seated(lowFirst ? "Bram" : "Ada", 200, 0);
    a->x = 300, a->y = lowFirst ? 260 : 120;
    b->x = 500, b->y = lowFirst ? 120 : 260;
    On(menu_->id, iv::ExtraCharacters) = 1;
    host_.ClearCalls();
    Run(qsl_Script_CharacterSelectGUI, {}, menu_);
    CInstance* low = lowFirst ? a : b;
    CInstance* high = lowFirst ? b : a;
    ASSERT_GT(Get(low, iv::GUIy), Get(high, iv::GUIy));
    const double left = Get(low, iv::GUIx) - 30, top = Get(low, iv::GUIy) + 100;
    const std::vector<HostCall> boxes = host_.Calls("draw_rectangle");
    ASSERT_EQ(boxes.size(), 2u);
    for (const HostCall& box : boxes) {
      EXPECT_NEAR(std::stod(box.args.at(0)), left, 0.01);
      EXPECT_NEAR(std::stod(box.args.at(1)), top, 0.01);
    }
    const std::vector<HostCall> texts = host_.Calls("draw_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(std::stod(texts[0].args.at(0)), left + 10, 0.01);
    EXPECT_NEAR(std::stod(texts[0].args.at(1)), top + 10, 0.01);
    for (CInstance* c : {a, b}) On(c->id, iv::CharExtra) = 1;  // an extra is not offered: out of the next row
  }
}

// The notice's box black, filled and outlined, and its words white, all at the fade of the view's
// height (none at 600 high, whole at 500, half between), from the left and top in the inventory's
// font; the full alpha is back after it.
TEST_F(SelectScreenTest, TheNoticeFadesInAsTheViewClosesIn) {
  Seated("Ada", 100, 0);
  On(menu_->id, iv::ExtraCharacters) = 2;
  VariableOverride view("view_hview", 550);
  const struct {
    double height;
    const char* alpha;
  } cases[] = {{550, "0.50"}, {400, "1"}, {700, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    view.Set(c.height);
    host_.ClearCalls();
    Run(qsl_Script_CharacterSelectGUI, {}, menu_);
    std::string colour, alpha, font, halign, valign;
    std::vector<std::string> states;
    for (const HostCall& call : host_.AllCalls()) {
      if (call.name == "draw_set_colour") colour = call.args.at(0);
      if (call.name == "draw_set_alpha") alpha = call.args.at(0);
      if (call.name == "draw_set_font") font = call.args.at(0);
      if (call.name == "draw_set_halign") halign = call.args.at(0);
      if (call.name == "draw_set_valign") valign = call.args.at(0);
      if (call.name == "draw_rectangle") states.push_back("box " + call.args.at(4) + " " + colour + " " + alpha);
      if (call.name == "draw_text")
        states.push_back("text " + colour + " " + alpha + " " + font + " " + halign + " " + valign);
    }
    const std::string a = c.alpha;
    EXPECT_EQ(states, (std::vector<std::string>{"box 0 0 " + a, "box 1 0 " + a,
                                                "text 16777215 " + a + " " + std::to_string(fInventory) + " 0 0"}));
    EXPECT_EQ(alpha, "1");
  }
}

TEST_F(SelectScreenTest, SelectingTakesTheCharacterIntoPlayAndMarksTheEmptySeats) {
  // Ada and Bram rest on the layout's first two seats.
  CInstance* a = Seated("Ada", SeatOfHome(0)[0], 0);
  On(a->id, iv::Starboard) = SeatOfHome(0)[1];
  On(a->id, iv::Resting) = 1;
  On(a->id, iv::PodSaveState) = 2;
  CInstance* b = Seated("Bram", SeatOfHome(1)[0], 0);
  On(b->id, iv::Starboard) = SeatOfHome(1)[1];
  On(b->id, iv::Resting) = 1;
  Forget();
  Run(qsl_Script_SelectThisCharacter, {a->id, home_->id});
  EXPECT_EQ(Value(Global(gv::Player)).Real(), a->id);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");
  // Ada's seat is free now; Bram keeps his: the other three offer a new character.
  std::vector<std::pair<double, double>> empty;
  for (int n : {0, 2, 3}) empty.push_back({SeatOfHome(n)[0], SeatOfHome(n)[1]});
  std::sort(empty.begin(), empty.end());
  EXPECT_EQ(EmptySeatHandles(), empty);
}

}  // namespace
