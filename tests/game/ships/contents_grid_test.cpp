// The contents grid of a ship: who stands in each module cell, rebuilt from the contents list, and
// the people gathered from the cells around a point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"
#include "support/builtin_harness.h"

using namespace game;

namespace ships_contents_grid_local {

class ShipsContentsGridTest : public ShipsTest {
 protected:
  ShipsContentsGridTest() {
    ship_ = NewShip(4, 3);
    On(ship_->id, iv::ContentsActive) = 1;
    Run(qsl_Script_InitialiseContentsGrid, {}, ship_);
  }
  void Rebuild() { Run(qsl_Script_UpdateContentsGrid, {}, ship_); }
  // The ids listed in a cell, or none for a cell that has no list.
  std::vector<double> Cell(int index) {
    Value list = On(ship_->id, iv::ContentsGrid)[index];
    std::vector<double> ids;
    if (CallBuiltin("ds_exists", {list.Real(), 2}).v.real < 0.5) return ids;
    const int size = static_cast<int>(CallBuiltin("ds_list_size", {list.Real()}).v.real);
    for (int n = 0; n < size; ++n) ids.push_back(CallBuiltin("ds_list_find_value", {list.Real(), n}).v.real);
    return ids;
  }
  std::vector<double> Near(double fore, double starboard, double radius) {
    const double list = CallBuiltin("ds_list_create", {}).v.real;
    Run(qsl_Script_GetContentsInNearbyModules, {fore, starboard, radius, ship_->id, list});
    std::vector<double> ids;
    const int size = static_cast<int>(CallBuiltin("ds_list_size", {list}).v.real);
    for (int n = 0; n < size; ++n) ids.push_back(CallBuiltin("ds_list_find_value", {list, n}).v.real);
    CallBuiltin("ds_list_destroy", {list});
    return ids;
  }
  CInstance* ship_;
};

TEST_F(ShipsContentsGridTest, AGridHasOneEntryPerCellAllEmpty) {
  ASSERT_EQ(Value(On(ship_->id, iv::ContentsGrid)).Length(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[i].Real(), -1) << i;
}

TEST_F(ShipsContentsGridTest, AGuardStandsInTheCellOfItsPosition) {
  CInstance* guard = Put(ship_, oEnemy, 130, 70);
  Rebuild();
  for (int i = 0; i < 12; ++i) {
    if (i == 7) continue;
    EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[i].Real(), -1) << i;
  }
  EXPECT_EQ(Cell(7), std::vector<double>{static_cast<double>(guard->id)});
  // Rebuilt, the same list is emptied and filled again, never made anew.
  const double list = On(ship_->id, iv::ContentsGrid)[7].Real();
  On(guard->id, iv::Fore) = 10;
  Rebuild();
  EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[7].Real(), list);
  EXPECT_TRUE(Cell(7).empty());
  EXPECT_EQ(Cell(1), std::vector<double>{static_cast<double>(guard->id)});
}

TEST_F(ShipsContentsGridTest, OnlyThePeopleObjectsThemselvesAreEnteredInContentsOrder) {
  CInstance* player = Put(ship_, oPlayer, 10, 10);
  CInstance* guard = Put(ship_, oEnemy, 20, 20);
  Put(ship_, oRescueAgent, 30, 30);
  Put(ship_, oLoot, 30, 30);
  CInstance* objective = Put(ship_, oObjectiveEnemy, 40, 40);
  CInstance* outside = Put(ship_, oEnemy, -10, 20);
  Rebuild();
  EXPECT_EQ(Cell(0), (std::vector<double>{static_cast<double>(player->id), static_cast<double>(guard->id),
                                          static_cast<double>(objective->id)}));
  (void)outside;
}

TEST_F(ShipsContentsGridTest, AQueryGathersTheCellsTheSquareAroundThePointTouches) {
  // One guard in every cell, by row then column.
  std::vector<double> guards(12);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) guards[r * 3 + c] = Put(ship_, oEnemy, r * 64 + 32, c * 64 + 32)->id;
  Rebuild();
  EXPECT_EQ(Near(96, 96, 0), std::vector<double>{guards[4]});
  EXPECT_EQ(Near(96, 96, 64), (std::vector<double>{guards[0], guards[1], guards[2], guards[3], guards[4], guards[5],
                                                   guards[6], guards[7], guards[8]}));
  EXPECT_EQ(Near(10, 10, 20), std::vector<double>{guards[0]});  // cells outside the grid add nobody
  EXPECT_TRUE(Near(64, 64, -1).empty());  // a negative radius at a cell border: an empty range
}

TEST_F(ShipsContentsGridTest, ASleepingShipOrSleepingContentsAnswerNobody) {
  Put(ship_, oEnemy, 96, 96);
  Rebuild();
  ASSERT_EQ(Near(96, 96, 0).size(), 1u);
  Run(qsl_Script_DeactivateMyContents, {}, ship_);
  EXPECT_TRUE(Near(96, 96, 0).empty());
  Run(qsl_Script_ActivateMyContents, {}, ship_);
  Rebuild();
  ASSERT_EQ(Near(96, 96, 0).size(), 1u);
  Run(qsl_Script_DeactivateShip, {ship_->id});
  EXPECT_TRUE(Near(96, 96, 0).empty());
}

// A member destroyed without leaving the list is reported by its last name, and the rebuild reads
// nothing more of it.
TEST_F(ShipsContentsGridTest, AMemberThatIsGoneIsReportedAndLeftOut) {
  CInstance* gone = Put(ship_, oEnemy, 96, 96);
  CInstance* guard = Put(ship_, oEnemy, 96, 96);
  Doom(gone);
  Rebuild();
  EXPECT_TRUE(Reported("Non-existing contents, last known type for thing at this contents index was oEnemy"));
  EXPECT_EQ(Cell(4), std::vector<double>{static_cast<double>(guard->id)});
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last() << (host_.Errors().Reports().empty() ? "" : host_.Errors().Reports().back());
}

TEST_F(ShipsContentsGridTest, DestroyingTheGridDestroysItsLists) {
  Put(ship_, oEnemy, 96, 96);
  Rebuild();
  const double list = On(ship_->id, iv::ContentsGrid)[4].Real();
  Run(qsl_Script_DestroyContentsGrid, {}, ship_);
  EXPECT_EQ(CallBuiltin("ds_exists", {list, 2}).v.real, 0);
  Run(qsl_Script_ClearContentsGrid, {}, ship_);
  EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[4].Real(), -1);  // a list gone goes back to -1
}

// The rebuild works the cell of each person itself; it must name the cell the three grid scripts
// name for the same position, at the cell borders, a hair inside and outside the grid, and
// beyond it.
TEST_F(ShipsContentsGridTest, EachPersonGoesToTheCellTheGridScriptsName) {
  const struct {
    double fore, starboard;
  } places[] = {{0, 0},          {63.999, 0},     {64, 0},           {0, 64},         {255.9, 191.9},
                {256, 10},       {10, 192},       {-0.001, 10},      {10, -0.001},    {-1e-12, 5},
                {5, -1e-12},     {128, 128},      {255.99999999, 5}, {-64, -64},      {1000, 1000}};
  std::vector<CInstance*> people;
  for (const auto& p : places) people.push_back(Put(ship_, oEnemy, p.fore, p.starboard));
  Rebuild();
  std::vector<std::vector<double>> expected(12);
  for (size_t n = 0; n < people.size(); ++n) {
    const Value row = Run(qsl_Script_GetGridForeIndex, {places[n].fore}, ship_);
    const Value column = Run(qsl_Script_GetGridStarboardIndex, {places[n].starboard}, ship_);
    const double cell = Run(qsl_Script_GridPositionToIndex, {row, column}, ship_).Real();
    if (cell != -1) expected[static_cast<int>(cell)].push_back(people[n]->id);
  }
  size_t entered = 0;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Cell(i), expected[i]) << "cell " << i;
    entered += Cell(i).size();
  }
  EXPECT_EQ(entered, 7u);  // the other eight stand outside the grid
}

// What a cell holds before the clearing, and what it holds after: a cell that never had anyone
// stays at -1 and gets no list, a live list is emptied and kept, anything else that names no list
// goes back to -1.
TEST_F(ShipsContentsGridTest, ClearingKeepsListsAndSetsEverythingElseToMinusOne) {
  Put(ship_, oEnemy, 96, 96);
  Rebuild();
  const double live = On(ship_->id, iv::ContentsGrid)[4].Real();
  const double gone = CallBuiltin("ds_list_create", {}).v.real;
  CallBuiltin("ds_list_destroy", {gone});
  On(ship_->id, iv::ContentsGrid)[1] = gone;
  On(ship_->id, iv::ContentsGrid)[2] = -1.5;
  // Only the number -1 is passed over: a text "-1" is asked and written over.
  On(ship_->id, iv::ContentsGrid)[5] = "-1";
  const double lists = CallBuiltin("ds_list_create", {}).v.real;
  CallBuiltin("ds_list_destroy", {lists});
  Run(qsl_Script_ClearContentsGrid, {}, ship_);
  EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[4].Real(), live);
  EXPECT_EQ(CallBuiltin("ds_exists", {live, 2}).v.real, 1);
  EXPECT_TRUE(Cell(4).empty());
  for (int i : {0, 1, 2, 5, 11}) {
    EXPECT_TRUE(Value(On(ship_->id, iv::ContentsGrid)[i]).IsReal()) << i;
    EXPECT_EQ(On(ship_->id, iv::ContentsGrid)[i].Real(), -1) << i;
  }
  // No list was made for the empty cells: the next list made takes the next id.
  const double next = CallBuiltin("ds_list_create", {}).v.real;
  EXPECT_EQ(next, lists);
  CallBuiltin("ds_list_destroy", {next});
}

// The rebuild writes each member's object name at its place in ContentsNames. A name already right
// is left as it is; anything else there (another name, a longer one, one as long, a number, nothing
// past the list's end) is written over with the right one.
TEST_F(ShipsContentsGridTest, TheRebuildLeavesEveryMemberItsObjectsName) {
  CInstance* a = Put(ship_, oEnemy, 10, 10);
  CInstance* b = Put(ship_, oEnemy, 70, 10);
  CInstance* c = Put(ship_, oLoot, 130, 10);
  CInstance* d = Put(ship_, oEnemy, 10, 70);
  Put(ship_, oEnemy, 70, 70);
  Rebuild();
  On(ship_->id, iv::ContentsNames)[1] = "oEnemyX";
  On(ship_->id, iv::ContentsNames)[2] = "oEnemy";
  On(ship_->id, iv::ContentsNames)[3] = "oEnemz";
  On(ship_->id, iv::ContentsNames)[4] = 5;
  // A member listed past the end of the names.
  CInstance* e = Put(ship_, oPlayer, 130, 70);
  const double count = Real(ship_, iv::ContentsCount);
  Value names;
  for (int i = 0; i + 1 < count; ++i) names.Set(i, On(ship_->id, iv::ContentsNames)[i]);
  On(ship_->id, iv::ContentsNames) = names;
  Rebuild();
  const std::vector<std::string> want = {"oEnemy", "oEnemy", "oLoot", "oEnemy", "oEnemy", "oPlayer"};
  ASSERT_EQ(count, want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(Value(On(ship_->id, iv::ContentsNames)[static_cast<double>(i)]).IsString()) << i;
    EXPECT_EQ(On(ship_->id, iv::ContentsNames)[static_cast<double>(i)].Text(), want[i]) << i;
  }
  for (CInstance* in : {a, b, c, d, e}) EXPECT_EQ(On(in->id, iv::Parent).Real(), ship_->id);
  EXPECT_EQ(Cell(0).size(), 1u);
}

// Whatever a cell holds names the list the list builtins name for it (a real cut toward zero, one
// not finite naming list 0, a text read as a number): the clearing empties that list and keeps the
// entry, or writes -1 where it names none; the rebuild adds the person standing there to it, or
// makes a new list. The builtins themselves say which list each entry names.
TEST_F(ShipsContentsGridTest, EachCellNamesTheListTheListBuiltinsName) {
  CInstance* guard = Put(ship_, oEnemy, 96, 96);  // cell 4
  Rebuild();
  const double live = On(ship_->id, iv::ContentsGrid)[4].Real();
  const double other = CallBuiltin("ds_list_create", {}).v.real;
  const double gone = CallBuiltin("ds_list_create", {}).v.real;
  CallBuiltin("ds_list_destroy", {gone});
  const double nan = std::nan("");
  const struct {
    const char* what;
    double real;
    std::string text;  // the entry is this text when it is not empty
  } cases[] = {
      {"its list", live, ""},
      {"a fraction past it", live + 0.5, ""},
      {"a hair under the next", live + 1 - 1e-9, ""},
      {"a fraction under another", other - 0.25, ""},
      {"another list", other, ""},
      {"a list gone", gone, ""},
      {"-1", -1, ""},
      {"a hair under -1", -1 - 1e-9, ""},
      {"-0.5", -0.5, ""},
      {"not a number", nan, ""},
      {"an infinity", HUGE_VAL, ""},
      {"too large", 1e12, ""},
      {"a text naming another", 0, std::to_string(static_cast<int>(other))},
  };
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool text = !c.text.empty();
    const TestValue entry = text ? TestValue(c.text) : TestValue(c.real);
    for (const bool rebuild : {false, true}) {
      SCOPED_TRACE(rebuild ? "rebuilt" : "cleared");
      if (text) On(ship_->id, iv::ContentsGrid)[4] = c.text.c_str();
      else On(ship_->id, iv::ContentsGrid)[4] = c.real;
      const bool names = CallBuiltin("ds_exists", {entry, 2}).v.real > 0.5;
      // Something in the list named, which the clearing must take out.
      if (names) CallBuiltin("ds_list_add", {entry, 12345});
      if (rebuild) Rebuild();
      else Run(qsl_Script_ClearContentsGrid, {}, ship_);
      const Value now = On(ship_->id, iv::ContentsGrid)[4];
      if (names) {
        if (text) EXPECT_TRUE(now.IsString() && now.Text() == c.text);
        else EXPECT_TRUE(now.IsReal() && same(now.Real(), c.real));
      } else if (!rebuild) {
        EXPECT_TRUE(now.IsReal() && now.Real() == -1);
      } else {
        ASSERT_TRUE(now.IsReal());
        EXPECT_EQ(CallBuiltin("ds_exists", {now.Real(), 2}).v.real, 1);
        EXPECT_NE(now.Real(), live);
        EXPECT_NE(now.Real(), other);
      }
      if (names || rebuild) {
        const TestValue list = now.IsReal() ? TestValue(now.Real()) : TestValue(now.Text());
        const int size = static_cast<int>(CallBuiltin("ds_list_size", {list}).v.real);
        std::vector<double> held;
        for (int n = 0; n < size; ++n) held.push_back(CallBuiltin("ds_list_find_value", {list, n}).v.real);
        EXPECT_EQ(held, rebuild ? std::vector<double>{static_cast<double>(guard->id)} : std::vector<double>{});
      }
      if (rebuild && !names) CallBuiltin("ds_list_destroy", {now.Real()});
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A grid never made (a plain -1 where the array would be) is no list at any index: the clearing
// writes its cells, which makes the array.
TEST_F(ShipsContentsGridTest, ClearingAGridNeverMadeMakesTheArray) {
  On(ship_->id, iv::ContentsGrid) = -1;
  Run(qsl_Script_ClearContentsGrid, {}, ship_);
  EXPECT_TRUE(Value(On(ship_->id, iv::ContentsGrid)).IsArray());
}

}  // namespace ships_contents_grid_local
