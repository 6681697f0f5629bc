// Module fringes: the pieces a module gets from its neighbours, the window and airlock pieces, the
// breach pieces after a neighbour is lost, and the drawing of both views.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "hull_fixture.h"

using namespace game;

namespace fringes_test_local {

// The faction's fringe sprites here, and the letter each shows as in the pictures below
// (upper case outside, lower case inside; '-' no piece).
struct FringeSprite {
  InstanceSlot slot;
  int32_t sprite;
  char letter;
};
const FringeSprite kSprites[] = {
    {iv::FringeStraight, 401, 'S'},         {iv::FringeStraightInterior, 402, 's'},
    {iv::FringeCorner, 403, 'C'},           {iv::FringeCornerInterior, 404, 'c'},
    {iv::FringeInnerCornerLeft, 405, 'L'},  {iv::FringeInnerCornerLeftInterior, 406, 'l'},
    {iv::FringeInnerCornerRight, 407, 'R'}, {iv::FringeInnerCornerRightInterior, 408, 'r'},
    {iv::FringeWindow, 409, 'W'},           {iv::FringeDestroyed, 410, 'D'},
    {iv::FringeInteriorDestroyed, 411, 'x'}, {iv::FringeInteriorDestroyedBigRoom, 412, 'b'},
    {iv::FringeInteriorDestroyedDoorway, 413, 'd'}, {iv::AirlockRoof, 414, 'A'},
    {iv::Airlock, 415, 'a'},
};


class FringesTest : public HullTest {
 protected:
  FringesTest() {
    Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
    faction_ = Make(oFactionGlitchers)->id;
    for (const FringeSprite& s : kSprites) On(faction_, s.slot) = s.sprite;
    Global(gv::Factions)[0] = faction_;
    Global(gv::Fringes) = 1;
  }

  // A ship with a module at every letter of the layout (fore row first, port column on the left,
  // the last line row 0): 'o' a standard module, 'w' a window module facing starboard. Every
  // module's fringe starts empty.
  void Build(const std::vector<std::string>& layout) {
    const int rows = static_cast<int>(layout.size()), columns = static_cast<int>(layout[0].size());
    EmptyShip(rows, columns);
    Ship(iv::FactionIndex) = 0;
    for (int line = 0; line < rows; ++line) {
      for (int c = 0; c < columns; ++c) {
        const char ch = layout[line][c];
        if (ch == '.') continue;
        Value m = AddModule(rows - 1 - line, c, ch == 'w' ? oWindowModule : oStandardModule);
        On(m, iv::FactionObject) = faction_;
        if (ch == 'w') On(m, iv::DrawAngle) = 270;
        Run(qsl_Script_InitialiseFringes, {}, InstanceOf(m));
      }
    }
  }
  void SetAll() {
    for (int64_t n = 0; n < Ship(iv::ModuleCount).Int(); ++n) Run(qsl_Script_SetFringes, {Value(Ship(iv::ModuleList)[n])}, ship_);
  }
  // The sprites drawn so far and their angles, in order (an empty piece draws nothing).
  std::vector<std::pair<double, double>> Drawn() const {
    std::vector<std::pair<double, double>> drawn;
    for (const HostCall& c : host_.Calls("draw_sprite_ext")) drawn.push_back({std::stod(c.args[0]), std::stod(c.args[6])});
    return drawn;
  }
  // The module is drawn straight into the room of a ship seen from outside, or with its roof off.
  void ShowExterior(CInstance* module, bool exterior) {
    Global(gv::Surfaces) = 0;
    On(module->id, iv::DrawToSurface) = 0;
    Ship(iv::MyImageAngle) = 0;
    Ship(iv::ExteriorAlphaDesired) = exterior ? 1 : 0;
  }
  // A module's pieces: the four sides then the four corners, each as its outside and inside letters.
  std::string Pieces(int row, int column) const {
    Value m = Cell(row, column);
    std::string text = "F:";
    for (InstanceSlot slot : {iv::FringeFixed, iv::CornerFixed}) {
      if (slot == iv::CornerFixed) text += " C:";
      for (int i = 0; i < 4; ++i) {
        if (i > 0) text += ',';
        for (int v = 0; v < 2; ++v) text += Letter(Value(On(m, slot)(i, v)));
      }
    }
    return text;
  }
  static char Letter(const Value& sprite) {
    if (sprite == sNull) return '-';
    for (const FringeSprite& s : kSprites)
      if (sprite == s.sprite) return s.letter;
    return '?';
  }

  Value faction_;
};

TEST_F(FringesTest, PiecesFollowTheNeighbours) {
  struct Case {
    const char* what;
    std::vector<std::string> layout;
    int row, column;
    const char* pieces;
  };
  const Case cases[] = {
      {"a lone module: four sides and four outer corners", {"...", ".o.", "..."}, 1, 1, "F:Ss,Ss,Ss,Ss C:Cc,Cc,Cc,Cc"},
      {"the middle of a row: fore and aft sides, no corner", {".....", ".ooo.", "....."}, 1, 2, "F:Ss,--,Ss,-- C:--,--,--,--"},
      {"the port end of a row", {".....", ".ooo.", "....."}, 1, 1, "F:Ss,Ss,Ss,-- C:--,Cc,Cc,--"},
      {"a module beyond corner 0 only: that corner ends inner-left", {"....", "..o.", ".o..", "...."}, 1, 1,
       "F:Ss,Ss,Ss,Ss C:Ll,Cc,Cc,Cc"},
      {"a module beyond corner 2 only: that corner ends inner-right", {"....", "..o.", ".o..", "...."}, 2, 2,
       "F:Ss,Ss,Ss,Ss C:Cc,Cc,Rr,Cc"},
      {"the outside of an L turns inward at its corner", {"....", ".o..", ".oo.", "...."}, 1, 2,
       "F:Ss,--,Ss,Ss C:Cc,Ll,--,Cc"},
      {"the corner module of an L: one outer corner", {"....", ".o..", ".oo.", "...."}, 1, 1,
       "F:--,Ss,Ss,-- C:--,--,Cc,--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.layout);
    SetAll();
    EXPECT_EQ(Pieces(c.row, c.column), c.pieces);
  }
}

TEST_F(FringesTest, AnAirlockSideShowsTheAirlockPieces) {
  Build({"...", ".o.", "..."});
  Value airlock = Make(oAirlock)->id;
  On(airlock, iv::MyImageAngle) = 90;
  On(Cell(1, 1), iv::MyAirlock) = airlock;
  SetAll();
  EXPECT_EQ(Pieces(1, 1), "F:Ss,Aa,Ss,Ss C:Cc,Cc,Cc,Cc");
}

TEST_F(FringesTest, AWindowSideShowsTheWindowOutsideOnlyEvenWithANeighbourOrFringesOff) {
  Build({".....", ".ow..", "....."});
  SetAll();
  EXPECT_EQ(Pieces(1, 2), "F:Ss,--,Ss,W- C:Cc,--,--,Cc");
  Build({".....", ".wo..", "....."});
  On(Cell(1, 1), iv::Fringes) = 0;
  SetAll();
  EXPECT_EQ(Pieces(1, 1), "F:--,--,--,W- C:--,--,--,--");
}

TEST_F(FringesTest, ALostNeighbourLeavesBreachPieces) {
  struct Case {
    const char* what;
    bool doorway, wall;
    const char* pieces;
  };
  const Case cases[] = {{"through a wall", false, true, "F:Ss,Ss,Ss,Dx C:Cc,Cc,Cc,Cc"},
                        {"through a doorway", true, true, "F:Ss,Ss,Ss,Dd C:Cc,Cc,Cc,Cc"},
                        {"through a doorway of a big room", true, false, "F:Ss,Ss,Ss,Db C:Cc,Cc,Cc,Cc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build({"....", ".oo.", "...."});
    SetAll();
    Value kept = Cell(1, 1);
    EXPECT_EQ(Pieces(1, 1), "F:Ss,Ss,Ss,-- C:--,Cc,Cc,--");
    On(kept, iv::StarboardDoorway) = c.doorway;
    On(kept, iv::StarboardWall) = c.wall;
    Remove(Cell(1, 2));
    Run(qsl_Script_AddBreachFringes, {kept}, ship_);
    EXPECT_EQ(Pieces(1, 1), c.pieces);
  }
}

TEST_F(FringesTest, AnInnerCornerWhoseDiagonalModuleIsLostGoesInBothViews) {
  Build({"....", ".o..", ".oo.", "...."});
  SetAll();
  Value kept = Cell(1, 2);
  Remove(Cell(2, 1));
  Run(qsl_Script_AddBreachFringes, {kept}, ship_);
  // Its port neighbour stays, so that side stays bare.
  EXPECT_EQ(Pieces(1, 2), "F:Ss,--,Ss,Ss C:Cc,--,--,Cc");
  // Either view showing the inner corner is enough for it to go.
  Build({"....", ".o..", ".oo.", "...."});
  SetAll();
  kept = Cell(1, 2);
  On(kept, iv::CornerFixed)(1, 0) = sNull;
  Remove(Cell(2, 1));
  Run(qsl_Script_AddBreachFringes, {kept}, ship_);
  EXPECT_EQ(Pieces(1, 2), "F:Ss,--,Ss,Ss C:Cc,--,--,Cc");
}

// The answers of each side and corner (fore, port, aft, starboard; fore-starboard round to
// aft-starboard) land in their places whatever the lists held before: nothing yet, a longer list
// of stale entries (the places past the fourth keep theirs), or a number.
TEST_F(FringesTest, TheNeighbourListsHoldEachAnswerHoweverTheyWereHeld) {
  struct Case {
    const char* what;
    int before;  // 0 nothing, 1 six stale entries, 2 a number
  };
  const Case cases[] = {{"nothing", 0}, {"six stale entries", 1}, {"a number", 2}};
  const double sides[4] = {0, 1, 0, 0}, corners[4] = {0, 1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build({"....", ".o..", ".oo.", "...."});
    Value m = Cell(1, 2);
    for (InstanceSlot slot : {iv::HasNeighbour, iv::HasDiagonalNeighbour}) {
      if (c.before == 1)
        for (int i = 0; i < 6; ++i) On(m, slot)[i] = 7;
      if (c.before == 2) On(m, slot) = 7;
    }
    Run(qsl_Script_SetFringes, {m}, ship_);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Value(On(m, iv::HasNeighbour)[i]).Real(), sides[i]) << i;
      EXPECT_EQ(Value(On(m, iv::HasDiagonalNeighbour)[i]).Real(), corners[i]) << i;
    }
    const Value list = On(m, iv::HasNeighbour);
    EXPECT_EQ(list.Length(), c.before == 1 ? 6 : 4);
    if (c.before == 1) { EXPECT_EQ(Value(On(m, iv::HasDiagonalNeighbour)[5]).Real(), 7); }
  }
}

TEST_F(FringesTest, ModuleHasFringeLooksAtEveryPiece) {
  Build({"....", ".oo.", "...."});
  EXPECT_EQ(Run(qsl_Script_ModuleHasFringe, {Cell(1, 1)}).Real(), 0);
  On(Cell(1, 1), iv::CornerFixed)(3, 1) = 404;
  EXPECT_EQ(Run(qsl_Script_ModuleHasFringe, {Cell(1, 1)}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ModuleHasFringe, {Cell(1, 2)}).Real(), 0);
  Value gone = Cell(1, 2);
  Remove(gone);
  EXPECT_EQ(Run(qsl_Script_ModuleHasFringe, {gone}).Real(), 0);
  EXPECT_EQ(LastScriptLine(), "Crash: Called ModuleHasFringe with non-existant Module \n");
}

TEST_F(FringesTest, DrawingShowsTheSidesThenTheCornersOfTheViewAndKeepsTheScale) {
  Build({"....", ".oo.", "...."});
  SetAll();
  CInstance* module = InstanceOf(Cell(1, 1));
  On(module->id, iv::Scale) = 0.5;
  ShowExterior(module, true);
  host_.ClearCalls();
  Run(qsl_Script_DrawFringes, {}, module);
  const std::vector<std::pair<double, double>> outside = {{401, 0}, {401, 90}, {401, 180}, {403, 90}, {403, 180}};
  EXPECT_EQ(Drawn(), outside);
  EXPECT_EQ(Value(On(module->id, iv::Scale)).Real(), 0.5);
  host_.ClearCalls();
  ShowExterior(module, false);
  Run(qsl_Script_DrawFringes, {}, module);
  const std::vector<std::pair<double, double>> inside = {{402, 0}, {402, 90}, {402, 180}, {404, 90}, {404, 180}};
  EXPECT_EQ(Drawn(), inside);
}

TEST_F(FringesTest, NothingIsDrawnForAStationModuleOrWhileFringesAreOff) {
  Build({"...", ".o.", "..."});
  SetAll();
  CInstance* module = InstanceOf(Cell(1, 1));
  ShowExterior(module, true);
  host_.ClearCalls();
  Global(gv::Fringes) = 0.4;  // taken as a whole number
  Run(qsl_Script_DrawFringes, {}, module);
  Global(gv::Fringes) = 1;
  On(module->id, iv::Station) = 1;
  Run(qsl_Script_DrawFringes, {}, module);
  EXPECT_TRUE(Drawn().empty());
}

// A neighbour asked beyond the ship's edge is logged on the "Searching" channel, once for each
// side and corner that lies outside, as the direction lookup logs it.
TEST_F(FringesTest, EachNeighbourOutsideTheShipIsLogged) {
  const struct {
    const char* what;
    std::vector<std::string> layout;
    int row, column;
    int lines;
  } cases[] = {
      {"a lone module inside a larger grid: nothing outside", {"...", ".o.", "..."}, 1, 1, 0},
      {"the port end of a one-row ship: all but the starboard side", {"oo"}, 0, 0, 7},
      {"a corner of a 2 by 2 ship: two sides and three corners", {"oo", "oo"}, 1, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.layout);
    LogFileInitialise();
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "Searching"});
    Run(qsl_Script_SetFringes, {Cell(c.row, c.column)}, ship_);
    ASSERT_EQ(Global(gv::LogLineCount).Real(), c.lines);
    for (int i = 0; i < c.lines; ++i)
      EXPECT_NE(Global(gv::LogLines)[i].Text().find("[Searching] Looking for module outside of ship "), std::string::npos)
          << Global(gv::LogLines)[i].Text();
  }
}

}  // namespace fringes_test_local

