// The inventory side panel beyond its left column, on the played character aboard a generated ship:
// the prompts of play, the nearby items' grid with its take, teleport and stash rows, the personal
// mission's box, the rating lines of the current mission, and the browsed stash and shop rows with
// the money, inventory and stash they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/variable_override.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/missions/board_scene.h"
#include "game/startup/crash.h"
#include "game/support/game_fixture.h"
#include "game/ui/inventory/inventory_panel.h"
#include "inventory_panel_fixture.h"
#include "object/instance_id_map.h"

using namespace game;
using Painted = board_scene::Drawn;

namespace {

constexpr int32_t kLeftButton = 1;

class InventoryRightColumnTest : public InventoryPanelTest {
 protected:
  // Run-time errors so far, whether or not they stopped a script.
  int RunErrors() { return static_cast<int>(host_.Errors().Messages().size()); }
  // A loose item aboard at a distance from the character along the ship's fore axis.
  Value Loose(const char* name, double distance) {
    CInstance* made = Make(oFrazzler);
    Value item = made->id;
    Describe(item, name);
    On(item, iv::Carried) = 0;
    On(item, iv::Owner) = oNoone;
    On(item, iv::Parent) = ship_->id;
    On(item, iv::Fore) = Get(iv::Fore);
    On(item, iv::Starboard) = Get(iv::Starboard);
    On(item, bv::x) = Get(bv::x) + distance;
    On(item, bv::y) = Get(bv::y);
    Do(qsl_Script_AddToParentsContents, {item});
    (void)made;
    return item;
  }
  // One frame of the panel in play, without a step of the world (which would choose the use
  // object and the loot itself).
  std::vector<Painted> DrawInPlay() {
    On(oMenu, iv::Mode) = "Game";
    Frame();
    On(id_, iv::UseObject) = use_;
    On(id_, iv::NearestLoot) = loot_;
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawInventoryList, {}, Menu());
    return board_scene::Recording::Calls();
  }
  Value Handle(const char* tip) {
    Value handle = Make(oUseHandle)->id;
    On(handle, iv::UseTip) = tip;
    On(handle, iv::InteriorTip) = tip;
    return handle;
  }
  Value use_ = oNoone, loot_ = oNoone;
  // A mission as its creation leaves it: no ship, no tallies, no pay yet.
  Value NewMission() {
    CInstance* mission = Make(oMission);
    RunEvent(mission, 0, 0);
    return mission->id;
  }
  // The first grid box's centre, below the teleporter's header.
  double GridRowY() { return Value(Get(iv::ItemTopY)).Real(); }
  // An item with a handle of its own, so its row has a text to show.
  Value Good(const char* name, double value) {
    Value item = Make(oFrazzler)->id;
    Describe(item, name);
    On(item, iv::Value) = value;
    On(item, iv::Carried) = 0;
    On(item, iv::Owner) = oNoone;
    On(item, iv::UseHandle) = Handle(name);
    return item;
  }
  Value Shop(const Value& good) {
    Value shop = Make(oShopGadgets)->id;
    On(shop, iv::Name) = "Gadget Shop";
    On(shop, iv::ItemCount) = 1;
    On(shop, iv::Items)[0] = good;
    On(good, iv::ForSale) = 1;
    On(good, iv::MyShop) = shop;
    return shop;
  }
  Value StashCounter(const Value& item) {
    On(id_, iv::Stash)[Value(Get(iv::StashCount)).Int()] = item;
    On(id_, iv::StashCount) = Get(iv::StashCount) + 1;
    On(item, iv::Owner) = id_;
    return Make(oStash)->id;
  }
  bool InShop(const Value& shop, const Value& item) const {
    for (int i = 0; i < Value(On(shop, iv::ItemCount)).Int(); ++i)
      if (Value(On(shop, iv::Items)[i]) == item) return true;
    return false;
  }
  bool Carries(const Value& item) const {
    const std::vector<double> carried = InventoryIds();
    return std::find(carried.begin(), carried.end(), item.Real()) != carried.end();
  }
  std::string Update() { return Value(On(oMenu, iv::UpdateText)).Text(); }
  std::string LastLog() {
    const int n = LogLines();
    return n == 0 ? std::string() : Value(On(oBlackBox, iv::ShowLogText)[n - 1]).Text();
  }
  // Points at the right column's row that reads `text` and draws once more over it.
  void PointAtRow(const std::string& text) {
    Draw();
    const Painted* row = board_scene::Recording::Text(text);
    ASSERT_NE(row, nullptr) << text;
    PointAtGui(Get(iv::RightPanelX) + 100, row->y1);
    Draw();
  }
  std::vector<double> Stash() const {
    std::vector<double> out;
    for (int i = 0; i < Get(iv::StashCount); ++i) out.push_back(Value(On(id_, iv::Stash)[i]).Real());
    return out;
  }
};

TEST_F(InventoryRightColumnTest, TheUsePromptSaysWhatTheUseControlWouldDo) {
  struct Case {
    const char* what;
    const char* expected;
  };
  const Case cases[] = {{"terminal", "Hack terminal"}, {"shop good", "Browse shop"}, {"loose item", "Take Frazzler"}};
  for (const Case& c : cases) {
    const std::string what = c.what;
    Value object;
    if (what == "terminal") {
      object = Make(oLootBox)->id;
      On(object, iv::Name) = "Terminal";
    } else {
      object = Loose("Frazzler", 10);
      On(object, iv::ForSale) = what == "shop good" ? 1 : 0;
    }
    On(object, iv::Parent) = ship_->id;
    On(object, iv::Fore) = Get(iv::Fore);
    On(object, iv::Starboard) = Get(iv::Starboard);
    On(object, iv::UseHandle) = Handle(what == "terminal" ? "Hack terminal" : "Frazzler");
    use_ = object;
    for (int i = 0; i < 8; ++i) DrawInPlay();
    EXPECT_EQ(V(iv::UseTipText).Text(), c.expected) << what;
    EXPECT_DOUBLE_EQ(Get(iv::UsePromptShownFor), 0.125) << what;
    EXPECT_TRUE(Shows(DrawInPlay(), c.expected)) << what;
  }
  // Out of reach the text stays and the prompt slides out.
  use_ = oNoone;
  for (int i = 0; i < 8; ++i) DrawInPlay();
  EXPECT_EQ(V(iv::UseTipText).Text(), "Take Frazzler");
  EXPECT_EQ(Get(iv::UsePromptShownFor), 0);
}

TEST_F(InventoryRightColumnTest, AUseObjectWithoutAHandleIsReportedOnceAndOffersNothing) {
  Value object = Loose("Frazzler", 10);
  On(object, iv::Fore) = Get(iv::Fore);
  On(object, iv::Starboard) = Get(iv::Starboard);
  On(id_, iv::UseTipText) = "";
  use_ = object;
  const long long before = Crash_ReportCount();
  for (int i = 0; i < 5; ++i) DrawInPlay();
  EXPECT_EQ(Crash_ReportCount() - before, 1);
  EXPECT_EQ(Get(iv::UsePromptShownFor), 0);
  EXPECT_EQ(V(iv::UseTipText).Text(), "");
}

TEST_F(InventoryRightColumnTest, TheLootPromptComesInOverEightFramesAndKeepsItsText) {
  Value loot = Make(oLootBox)->id;
  On(loot, iv::Name) = "Credits";
  On(loot, iv::Parent) = ship_->id;
  On(loot, iv::Fore) = Get(iv::Fore);
  On(loot, iv::Starboard) = Get(iv::Starboard);
  loot_ = loot;
  DrawInPlay();
  EXPECT_NEAR(Get(iv::LootPromptShownFor), 1.0 / 60, 1e-9);
  EXPECT_EQ(V(iv::LootTipText).Text(), "Take Credits");
  for (int i = 0; i < 7; ++i) DrawInPlay();
  EXPECT_DOUBLE_EQ(Get(iv::LootPromptShownFor), 0.125);
  // In whole, on the line half a row above the screen's middle; its box 30 high (a small icon
  // and a margin) at 0.8 opacity.
  DrawInPlay();
  const Painted* prompt = board_scene::Recording::Text("Take Credits");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->y1, 720 / 2 - 50 / 2);
  bool box = false;
  for (const Painted& b : board_scene::Recording::Boxes(false))
    if (b.y1 == prompt->y1 - 15 && b.y2 == prompt->y1 + 15 && std::abs(b.alpha - 0.8) < 1e-9) box = true;
  EXPECT_TRUE(box);
  loot_ = oNoone;
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Shows(DrawInPlay(), "Take Credits")) << i;
  EXPECT_FALSE(Shows(DrawInPlay(), "Take Credits"));
  EXPECT_EQ(Get(iv::LootPromptShownFor), 0);
}

TEST_F(InventoryRightColumnTest, TheEquippedRowsShowChargeAndTheAimHint) {
  Value gun = Carried("Frazzler");
  On(id_, iv::PrimaryItem) = gun;
  On(id_, iv::ThrowMode) = 1;
  On(id_, iv::AimMode) = 0;
  On(id_, iv::Controlling) = oNoone;
  const std::vector<Painted> drawn = DrawInPlay();
  EXPECT_TRUE(Shows(drawn, "Throw Frazzler"));
  EXPECT_TRUE(Shows(drawn, "Cancel aim"));
  const Painted* hint = board_scene::Recording::Text("Cancel aim");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->x1, 100);
  EXPECT_EQ(hint->y1, 157);
  // The throw label 60 to the right of the item's icon, on the primary row.
  const Painted* label = board_scene::Recording::Text("Throw Frazzler");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x1, Get(iv::ItemIconX) + 60);
  EXPECT_EQ(label->y1, 57);
  // Cooling down halfway: the bar from 20 left of the control icon, 30 high on the row, half of 200
  // long.
  On(gun, iv::SecondsUntilReady) = 1;
  On(gun, iv::SecondsBetweenUses) = 2;
  DrawInPlay();
  bool bar = false;
  const double x1 = Get(iv::ControlIconX) - 20;
  for (const Painted& b : board_scene::Recording::Boxes(false))
    if (b.x1 == x1 && b.x2 == x1 + 100 && b.y1 == 57 - 15 && b.y2 == 57 + 15) {
      bar = true;
      // Half see-through, in red.
      EXPECT_EQ(b.alpha, 0.5);
      EXPECT_EQ(b.colour, 255);
    }
  EXPECT_TRUE(bar);
  On(gun, iv::SecondsUntilReady) = 0;
  // Not aiming: no hint.
  On(id_, iv::AimMode) = -1;
  EXPECT_FALSE(Shows(DrawInPlay(), "Cancel aim"));
  On(id_, iv::AimMode) = 0;
  // Controlling something: no rows at all.
  On(id_, iv::Controlling) = ship_->id;
  EXPECT_FALSE(Shows(DrawInPlay(), "Cancel aim"));
}

TEST_F(InventoryRightColumnTest, TheGridTakesWithinReachAndTeleportsBeyondIt) {
  AtStation(false);
  struct Case {
    double distance;
    bool tutorialCharacter;
    const char* label;
    double recharge;
  };
  const Case cases[] = {{64, false, "Take", 0}, {64.001, false, "Teleport to you", 0.3}, {90, true, "Teleport to you", 0}};
  for (const Case& c : cases) {
    SetTutorialStep(host_, c.tutorialCharacter ? kTutorialAboardStep : 0);
    On(id_, iv::SecondsUntilGlitchGrabberReady) = 0;
    Value item = Loose("Ball", c.distance);
    OpenScreen();
    Draw();
    PointAtGui(28, GridRowY());
    const std::vector<Painted> drawn = Draw();
    EXPECT_TRUE(Shows(drawn, c.label)) << c.distance;
    EXPECT_TRUE(Shows(drawn, "Stash later")) << c.distance;
    Draw({}, {kLeftButton});
    const std::vector<double> carried = InventoryIds();
    EXPECT_NE(std::find(carried.begin(), carried.end(), item.Real()), carried.end()) << c.distance;
    EXPECT_EQ(Value(On(item, iv::SecondsSinceTeleported)).Real(), 0) << c.distance;
    EXPECT_NEAR(Get(iv::SecondsUntilGlitchGrabberReady), c.recharge, 1e-9) << c.distance;
    PointAtGui(-50, -50);
    Do(qsl_Script_RemoveFromOwnersInventory, {item});
    host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(item.Real())));
    Do(qsl_Script_CloseInventoryMenu);
  }
  SetTutorialStep(host_, 0);
}

// The grid: six boxes a row, each a sixth of the panel (rounded down) apart and a pixel narrower,
// rows a box's step apart from the list's top; the listing stops after the row whose next one
// would not end above the screen's foot.
TEST_F(InventoryRightColumnTest, TheGridPutsSixBoxesARowAndStopsAboveTheFoot) {
  AtStation(false);
  for (int i = 0; i < 80; ++i) Loose("Ball", 100 + i);
  // Two slots after the bare hands, so the grid starts high enough for several rows.
  On(id_, iv::InventorySlots) = 3;
  OpenScreen();
  ASSERT_EQ(Get(iv::NearbyItemsCount), 80);
  Draw();
  const double firstRow = GridRowY();
  std::vector<std::pair<double, double>> corners;
  for (const Painted& d : board_scene::Recording::Boxes(false))
    if (d.x2 - d.x1 == 57) corners.push_back({d.x1, d.y1});
  int rows = 1;
  while (firstRow + 58 * rows + 58 < 720) ++rows;
  ASSERT_GE(rows, 3) << firstRow;
  ASSERT_EQ(corners.size(), 6u * rows) << firstRow;
  for (size_t k = 0; k < corners.size(); ++k) {
    EXPECT_EQ(corners[k].first, 58 * (k % 6)) << k;
    EXPECT_EQ(corners[k].second, std::nearbyint(firstRow + 58 * (k / 6) - 28.5)) << k;
  }
}

// Every box of the grid underlines its item's rarity ten pixels above the box's bottom and ten in
// from each side, the seventh in the second row.
std::vector<std::vector<double>> g_GridLines;
void RecordGridLine(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  std::vector<double> line;
  for (int i = 0; i < argc && i < 4; ++i) line.push_back(ScriptValue_ToReal(&a[i]));
  g_GridLines.push_back(line);
  ScriptValue_InitReal(r, 0);
}

TEST_F(InventoryRightColumnTest, EachGridBoxUnderlinesItsRarityTenPixelsIn) {
  AtStation(false);
  Global(gv::Mission) = oNoone;
  const double rarities[] = {1, 2, 3, 4, 1, 2, 3};
  for (size_t k = 0; k < 7; ++k) On(Loose("Ball", 100 + k), iv::Rarity) = rarities[k];
  // Two slots after the bare hands, so the grid starts high enough for its second row.
  On(id_, iv::InventorySlots) = 3;
  OpenScreen();
  ASSERT_EQ(Get(iv::NearbyItemsCount), 7);
  const int32_t index = BuiltinTable_Find("draw_line");
  ASSERT_GE(index, 0);
  const BuiltinFunction saved = BuiltinTable_Entry(index)->body;
  BuiltinTable_ReplaceBody("draw_line", RecordGridLine);
  g_GridLines.clear();
  Draw();
  BuiltinTable_ReplaceBody("draw_line", saved);
  const double firstRow = GridRowY();
  ASSERT_EQ(g_GridLines.size(), 7u);
  for (size_t k = 0; k < 7; ++k) {
    const double left = 58 * (k % 6), rowY = firstRow + 58 * (k / 6);
    const double bottom = rowY + 57 / 2.0;
    ASSERT_GE(g_GridLines[k].size(), 4u);
    EXPECT_EQ(g_GridLines[k][0], left + 10) << k;
    EXPECT_EQ(g_GridLines[k][1], bottom - 10) << k;
    EXPECT_EQ(g_GridLines[k][2], left + 57 - 10) << k;
    EXPECT_EQ(g_GridLines[k][3], bottom - 10) << k;
  }
}

// A counter with nothing on it lists one empty row under its name, where a good's row would be: the
// column goes on below it as below a counter with one good.
TEST_F(InventoryRightColumnTest, AnEmptyCounterListsOneEmptyRowUnderItsName) {
  AtStation(true);
  double ends[2] = {0, 0};
  for (int goods : {0, 1}) {
    SCOPED_TRACE(goods);
    Value counter = goods ? Shop(Good("Ball", 30)) : Value(Make(oShopGadgets)->id);
    On(counter, iv::Name) = "Gadget Shop";
    if (!goods) On(counter, iv::ItemCount) = 0;
    OpenScreen();
    On(id_, iv::BrowsingShop) = counter;
    Draw();
    ends[goods] = Get(iv::InteractiblesY);
    const Painted* heading = board_scene::Recording::Text("Gadget Shop");
    ASSERT_NE(heading, nullptr);
    // The first row's box: the column's width, from the heading's bar down one row.
    const double column = Get(iv::RightPanelX), barBottom = std::round(heading->y1) + 12;
    bool row = false;
    for (const Painted& b : board_scene::Recording::Boxes(false))
      row = row || (b.x1 == column && b.x2 == column + 350 && b.y1 == barBottom && b.y2 == barBottom + 50);
    EXPECT_TRUE(row);
    EXPECT_EQ(board_scene::Recording::Text("Ball $30") != nullptr, goods == 1);
    Do(qsl_Script_CloseInventoryMenu, {});
  }
  EXPECT_EQ(ends[0], ends[1]);
}

// The browsed stash: its heading a margin below the column's top, its rows a heading below that,
// a margin under the last row (none when it is empty), the line about sending items there, and
// two rows of room after it. A hovered row's description stands beside the column, level with
// the column's top (its middle half a row below it).
TEST_F(InventoryRightColumnTest, TheStashListsItsRowsUnderItsHeading) {
  AtStation(true);
  const std::string send = "You can send items to your stash from anywhere";
  for (int stashed : {0, 2}) {
    SCOPED_TRACE(stashed);
    Value counter = oNoone;
    On(id_, iv::StashCount) = 0;
    for (int i = 0; i < stashed; ++i) counter = StashCounter(Good(i ? "Cup" : "Ball", 10));
    if (stashed == 0) counter = Make(oStash)->id;
    OpenScreen();
    On(id_, iv::BrowsingShop) = counter;
    Draw();
    const double top = Get(iv::TopY);
    const Painted* heading = board_scene::Recording::Text("Stash");
    const Painted* line = board_scene::Recording::Text(send);
    ASSERT_TRUE(heading && line);
    EXPECT_EQ(heading->y1, top + 10);
    // The heading stands in gold on its black strip, which spans the column 12 pixels above and
    // below it.
    EXPECT_EQ(heading->colour, Value(Global(gv::Gold)).Real());
    bool strip = false;
    for (const Painted& b : board_scene::Recording::Boxes(false))
      if (b.x1 == Get(iv::RightPanelX) && b.x2 == Get(iv::RightPanelX) + Get(iv::PanelWidth) && b.y1 == top + 10 - 12 &&
          b.y2 == top + 10 + 12)
        strip = true;
    EXPECT_TRUE(strip);
    const double rowsEnd = top + 10 + 37 + 50 * stashed;
    EXPECT_EQ(line->y1, rowsEnd + (stashed > 0 ? 10 : 0));
    // The tip box's row follows the two rows of room.
    EXPECT_EQ(Get(iv::InteractiblesY), line->y1 + 2 * 50 + 50);
    if (stashed > 0) {
      const Painted* ball = board_scene::Recording::Text("Take Ball");
      ASSERT_NE(ball, nullptr);
      // The recording is made again by each draw below: the row's place is kept, not the entry.
      const double ballY = ball->y1;
      // The row's icon stands two margins and half a small icon into the column.
      bool icon = false;
      for (const Painted& p : board_scene::Recording::Sprites())
        if (p.x1 == Get(iv::RightPanelX) + 2 * 10 + 20 / 2 && p.y1 == ballY) icon = true;
      EXPECT_TRUE(icon);
      PointAtGui(Get(iv::RightPanelX) + 100, ballY);
      Draw();
      bool besideTheTop = false;
      for (const Painted& b : board_scene::Recording::Boxes(false))
        if (b.x1 == Get(iv::RightPanelX) - 350 - 10 && b.y1 == top) besideTheTop = true;
      EXPECT_TRUE(besideTheTop);
      // On a window 1024 wide the details are as narrow as the gap between the columns (304) and
      // stand a margin left of the right column, clear of the left one.
      {
        VariableOverride port("view_wport", 1024);
        PointAtGui(1024 - 350 + 100, ballY);
        Draw();
        bool inTheGap = false;
        for (const Painted& b : board_scene::Recording::Boxes(false))
          if (b.x1 == 360 && b.x2 == 664 && b.y1 == top) inTheGap = true;
        EXPECT_TRUE(inTheGap);
      }
      PointAtGui(-50, -50);
    }
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(InventoryRightColumnTest, AVanishedEntryStopsTheListingAndRebuildsOnce) {
  AtStation(false);
  Value a = Loose("A", 100), b = Loose("B", 200), c = Loose("C", 300);
  OpenScreen();
  ASSERT_EQ(Get(iv::NearbyItemsCount), 3);
  Do(qsl_Script_RemoveFromParentsContents, {b});
  host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(b.Real())));
  Draw();
  // Only the first box drew; the rebuilt list holds the two that remain.
  int boxes = 0;
  for (const Painted& d : board_scene::Recording::Boxes(false))
    if (d.x2 - d.x1 == 57) ++boxes;
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Get(iv::NearbyItemsCount), 2);
}

TEST_F(InventoryRightColumnTest, AStashMarkTogglesAndTheSaleMarkGoes) {
  AtStation(false);
  Value item = Loose("Ball", 10);
  On(item, iv::SellOnExit) = 1;
  OpenScreen();
  Draw();
  PointAtGui(28, GridRowY());
  EXPECT_TRUE(Shows(Draw(), "$"));
  {
    // The sale mark: a gold "$" at half alpha in its own font, centred on the item's box.
    const Painted* mark = nullptr;
    for (const Painted& t : board_scene::Recording::Calls())
      if (t.kind == Painted::kText && t.text == "$" && t.y1 == GridRowY()) mark = &t;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->colour, Value(Global(gv::Gold)).Real());
    EXPECT_EQ(mark->alpha, 0.5);
    EXPECT_EQ(mark->font, fSellIcon);
    EXPECT_EQ(mark->halign, 1);
    EXPECT_EQ(mark->valign, 1);
  }
  Draw({kUse});
  EXPECT_EQ(Value(On(item, iv::StashOnExit)).Real(), 1);
  EXPECT_EQ(Value(On(item, iv::SellOnExit)).Real(), 0);
  EXPECT_TRUE(Shows(Draw(), "Don't stash"));
  Draw({kUse});
  EXPECT_EQ(Value(On(item, iv::StashOnExit)).Real(), 0);
}

TEST_F(InventoryRightColumnTest, APersonalMissionsPercentIsOfTheMoneyAgainstTheCost) {
  struct Case {
    double money, cost, percent;
  };
  const Case cases[] = {{23, 40, 58}, {109, 200, 54}, {1, 8, 12}, {3, 8, 38}, {199, 200, 100},
                        {500, 200, 100}, {-50, 200, 0}, {100, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(inventory_panel::PersonalMissionPercent(c.money, c.cost).Real(), c.percent) << c.money << "/" << c.cost;
}

TEST_F(InventoryRightColumnTest, ThePersonalMissionBoxShowsItsCostProgressOrPaid) {
  Value mission = NewMission();
  On(mission, iv::Description) = "Find the defector";
  Global(gv::Mission) = oNoone;
  On(id_, iv::PersonalMission) = mission;
  struct Case {
    double money, cost, state;
    const char* left;
    const char* right;
  };
  const Case cases[] = {{50, 200, 0, "Intel Cost: $200    ", "Progress: 25%"},
                        {100, 99.99, 1, "Intel Cost: $99    ", "Progress: 100%"},
                        {100, 200, 2, "Intel Cost: Paid    ", ""}};
  OpenScreen();
  for (const Case& c : cases) {
    On(id_, iv::Money) = c.money;
    On(id_, iv::PersonalMissionCost) = c.cost;
    On(id_, iv::PersonalMissionState) = c.state;
    const std::vector<Painted> drawn = Draw();
    EXPECT_TRUE(Shows(drawn, "Personal mission"));
    EXPECT_TRUE(Shows(drawn, "Find the defector"));
    EXPECT_TRUE(Shows(drawn, c.left)) << c.left;
    if (*c.right) EXPECT_TRUE(Shows(drawn, c.right)) << c.right;
    else EXPECT_FALSE(Shows(drawn, "Progress: 50%"));
  }
  // A current mission takes the place of the box.
  Global(gv::Mission) = mission;
  EXPECT_FALSE(Shows(Draw(), "Personal mission"));
}

// The progress turns green only at a full 100 percent, and the bar under the box shows until the
// intel is paid (state 2), in states 0 and 1 alike.
TEST_F(InventoryRightColumnTest, TheProgressIsGreenOnlyWhenFullAndTheBarGoesOnceItIsPaid) {
  Value mission = Make(oMission)->id;
  On(mission, iv::Description) = "Find the defector";
  Global(gv::Mission) = oNoone;
  On(id_, iv::PersonalMission) = mission;
  struct Case {
    double money, state;
    const char* progress;
    bool green, bar;
  };
  const Case cases[] = {{99, 0, "Progress: 99%", false, true},
                        {100, 0, "Progress: 100%", true, true},
                        {100, 1, "Progress: 100%", true, true},
                        {100, 2, "", false, false}};
  OpenScreen();
  for (const Case& c : cases) {
    On(id_, iv::Money) = c.money;
    On(id_, iv::PersonalMissionCost) = 100;
    On(id_, iv::PersonalMissionState) = c.state;
    Draw();
    if (*c.progress) {
      const Painted* text = board_scene::Recording::Text(c.progress);
      ASSERT_NE(text, nullptr) << c.progress;
      EXPECT_EQ(text->colour == Value(Global(gv::ExcitingGreen)).Real(), c.green) << c.money << " " << c.state;
      EXPECT_EQ(text->colour == c_white, !c.green) << c.money << " " << c.state;
    }
    // The bar: two pixels high, the panel's width across.
    int bars = 0;
    for (const Painted& b : board_scene::Recording::Boxes(false))
      if (b.y2 - b.y1 == 2 && b.x1 == Get(iv::RightPanelX) && b.x2 == Get(iv::RightPanelX) + Get(iv::PanelWidth)) ++bars;
    EXPECT_EQ(bars > 0, c.bar) << c.state;
  }
}

// The personal mission's box under its heading: the heading's strip 6 pixels lower than its text,
// the box two rows high from half a heading below, the description a margin into it at the
// panel's width less two margins, the cost and progress a line and a margin above the box's foot
// (the progress right-aligned a margin from the screen's edge), and the bar 40 pixels below the
// middle of the box, 2 high, filled by the percent.
TEST_F(InventoryRightColumnTest, ThePersonalMissionBoxIsLaidOutUnderItsHeading) {
  Value mission = NewMission();
  On(mission, iv::Description) = "Find the defector";
  Global(gv::Mission) = oNoone;
  On(id_, iv::PersonalMission) = mission;
  On(id_, iv::Money) = 50;
  On(id_, iv::PersonalMissionCost) = 200;
  On(id_, iv::PersonalMissionState) = 0;
  OpenScreen();
  Draw();
  const double x = Get(iv::RightPanelX), top = Get(iv::TopY);
  const Painted* heading = board_scene::Recording::Text("Personal mission");
  const Painted* description = board_scene::Recording::Text("Find the defector");
  const Painted* cost = board_scene::Recording::Text("Intel Cost: $200    ");
  const Painted* progress = board_scene::Recording::Text("Progress: 25%");
  ASSERT_TRUE(heading && description && cost && progress);
  EXPECT_EQ(heading->y1, top);
  std::vector<Painted> boxes = board_scene::Recording::Boxes(false);
  auto hasBox = [&](double x1, double y1, double x2, double y2) {
    for (const Painted& b : boxes)
      if (b.x1 == x1 && b.y1 == y1 && b.x2 == x2 && b.y2 == y2) return true;
    return false;
  };
  EXPECT_TRUE(hasBox(x, top + 6 - 12, x + 350, top + 6 + 12));  // the heading's strip
  const double boxTop = top + 37.0 / 2, boxBottom = boxTop + 100;
  EXPECT_TRUE(hasBox(x, boxTop, std::round(x + 350), boxBottom));
  EXPECT_NEAR(description->y1, boxTop + 10, 0.5);
  EXPECT_EQ(description->x1, x + 10);
  EXPECT_EQ(description->width, 330);
  EXPECT_EQ(description->separation, 20);
  draw_set_font(fInventory);
  // The game rounds halves to the even neighbour.
  const double foot = std::nearbyint(boxBottom - (string_height("Normal").Real() + 10));
  EXPECT_EQ(cost->y1, foot);
  EXPECT_EQ(cost->x1, x + 10);
  EXPECT_EQ(progress->y1, foot);
  EXPECT_EQ(progress->x1, 1280 - 10);
  const double barY = description->y1 + 50 + 40;
  EXPECT_TRUE(hasBox(x, barY, x + 350, barY + 2));
  EXPECT_TRUE(hasBox(x, barY, x + 350 * 25 / 100.0, barY + 2));
  // The words white, the progress against the right; the bar's track black, its fill in the
  // personal mission's colour, both opaque.
  EXPECT_EQ(description->colour, c_white);
  EXPECT_EQ(description->halign, 0);
  EXPECT_EQ(description->font, fInventory);
  EXPECT_EQ(description->alpha, 1);
  EXPECT_EQ(cost->colour, c_white);
  EXPECT_EQ(cost->halign, 0);
  EXPECT_EQ(progress->halign, 2);
  for (const Painted& b : boxes) {
    if (b.y1 != barY || b.y2 != barY + 2) continue;
    EXPECT_EQ(b.alpha, 1);
    const double colour = b.x2 == x + 350 ? 0 : Value(Global(gv::PersonalMissionColour)).Real();
    EXPECT_EQ(b.colour, colour) << b.x2;
  }
  // Paid: no bar.
  On(id_, iv::PersonalMissionState) = 2;
  Draw();
  boxes = board_scene::Recording::Boxes(false);
  EXPECT_FALSE(hasBox(x, barY, x + 350, barY + 2));
}

// Which clause governs which rating line, and what keeps it: one case a clause, the lines it does
// not govern staying white; the lines come in their order.
TEST_F(InventoryRightColumnTest, EachClauseColoursItsOwnRatingLine) {
  Value mission = NewMission();
  Global(gv::Mission) = mission;
  On(mission, iv::Ship) = oNoone;
  On(mission, iv::Description) = "Steal it";
  const InstanceSlot counts[] = {iv::Kills, iv::Knockouts, iv::LivingWitnesses, iv::Alarms, iv::TimesInjured, iv::Pay,
                                 iv::Bonus, iv::NonTargetKills, iv::NonTargetKnockouts};
  const InstanceSlot clauses[] = {iv::NoKillsClause, iv::NoKnockoutsClause, iv::NoLivingWitnessesClause,
                                  iv::NoAlarmsClause};
  const double white = 16777215, green = Value(Global(gv::AppealingGreen)).Real(), red = 255;
  struct Case {
    int clause;              // index into clauses, -1 for none
    InstanceSlot breaks;     // the count that breaks it
    double killed, unconscious, witnesses, alarms;  // the four lines' colours, kept then broken
    double killedBroken, unconsciousBroken, witnessesBroken, alarmsBroken;
  } cases[] = {
      {-1, iv::NonTargetKills, white, white, white, white, white, white, white, white},
      {0, iv::NonTargetKills, green, white, white, white, red, white, white, white},
      {1, iv::NonTargetKnockouts, green, green, white, white, green, red, white, white},
      {2, iv::LivingWitnesses, white, white, green, white, white, white, red, white},
      {3, iv::Alarms, white, white, white, green, white, white, white, red},
  };
  auto colourOf = [](const std::string& text) {
    const Painted* p = board_scene::Recording::Text(text);
    return p ? p->colour : -1.0;
  };
  for (InstanceSlot s : clauses) On(mission, s) = 0;
  for (InstanceSlot s : counts) On(mission, s) = 0;
  OpenScreen();  // the panel's layout, which the rating rows stand on
  Draw();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clause);
    for (InstanceSlot s : counts) On(mission, s) = 0;
    for (InstanceSlot s : clauses) On(mission, s) = 0;
    if (c.clause >= 0) On(mission, clauses[c.clause]) = 1;
    for (bool broken : {false, true}) {
      if (broken) On(mission, c.breaks) = 1;
      board_scene::Recording::Clear();
      Do(qsl_Script_DrawMissionRatingsText, {1000, 100});
      const std::string n = broken && c.breaks == iv::LivingWitnesses ? "1" : "0";
      const std::string a = broken && c.breaks == iv::Alarms ? "1" : "0";
      EXPECT_EQ(colourOf("Crew killed: 0"), broken ? c.killedBroken : c.killed);
      EXPECT_EQ(colourOf("Crew unconscious: 0"), broken ? c.unconsciousBroken : c.unconscious);
      EXPECT_EQ(colourOf("Living witnesses: " + n), broken ? c.witnessesBroken : c.witnesses);
      EXPECT_EQ(colourOf("Alarms: " + a), broken ? c.alarmsBroken : c.alarms);
    }
  }
  EXPECT_EQ(board_scene::Recording::TextsInOrder(),
            (std::vector<std::string>{"Steal it", "Crew killed: 0", "Crew unconscious: 0", "Living witnesses: 0",
                                      "Alarms: 1", "Injuries suffered: 0", "Pay: $0"}));
}

TEST_F(InventoryRightColumnTest, TheRatingLinesSayTheAlarmTheWarzoneAndTheClauses) {
  Value mission = NewMission();
  Global(gv::Mission) = mission;
  On(mission, iv::Ship) = ship_->id;
  On(mission, iv::Description) = "Steal it";
  for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::LivingWitnesses, iv::Alarms, iv::TimesInjured, iv::Pay,
                         iv::Bonus, iv::NonTargetKills, iv::NonTargetKnockouts, iv::NoKillsClause,
                         iv::NoKnockoutsClause, iv::NoLivingWitnessesClause, iv::NoAlarmsClause})
    On(mission, s) = 0;
  On(mission, iv::SecondsUntilAttack) = 2.5;
  // The lines are laid out in the panel a frame of the open screen lays out.
  OpenScreen();
  Draw();
  struct Case {
    double alarm;
    const char* text;
  };
  const Case cases[] = {{-1, "No alarm response"}, {90, "Alarm response time: 90s"},
                        {12.5, "Alarm response time: 12.50s"}};
  On(ship_->id, iv::Warzone) = 1;
  for (const Case& c : cases) {
    On(ship_->id, iv::AlarmTime) = c.alarm;
    board_scene::Recording::Clear();
    Do(qsl_Script_DrawMissionRatingsText, {1000, 100});
    EXPECT_NE(board_scene::Recording::Text(c.text), nullptr) << c.text;
    EXPECT_NE(board_scene::Recording::Text("Warzone: attack incoming in 2s"), nullptr);
  }
  On(mission, iv::SecondsUntilAttack) = 37.6;
  board_scene::Recording::Clear();
  Do(qsl_Script_DrawMissionRatingsText, {1000, 100});
  EXPECT_NE(board_scene::Recording::Text("Warzone: attack incoming in 38s"), nullptr);
  // Clause colours: white ungoverned, green kept, red broken.
  EXPECT_EQ(inventory_panel::ClauseColour(false, false).Real(), 16777215);
  EXPECT_EQ(inventory_panel::ClauseColour(true, true).Real(), Value(Global(gv::AppealingGreen)).Real());
  EXPECT_EQ(inventory_panel::ClauseColour(true, false).Real(), 255);
  // No current mission: nothing, and the y comes back.
  Global(gv::Mission) = oNoone;
  EXPECT_EQ(Do(qsl_Script_DrawMissionRatingsText, {1000, 100}).Real(), 100);
}

// Each row of a browsed shop or stash, pointed at and acted on once with the control it offers.
TEST_F(InventoryRightColumnTest, EachBrowsedRowActsOnceOnTheMoneyInventoryAndStash) {
  AtStation(true);
  Global(gv::Mission) = oNoone;
  const int fatalsBefore = RunErrors();
  enum class Container { kShop, kStash };
  struct Case {
    const char* what;
    Container container;
    double money;
    bool tutorial;
    bool sell;  // the sale control rather than the click
    const char* row;
    double moneyAfter;
    bool carried, stillListed;
    const char* log;
    const char* update;
  };
  const Case cases[] = {
      {"buy short", Container::kShop, 20, false, false, "Ball $30", 20, false, true, "", "Can't afford it, $10 short."},
      {"buy exact", Container::kShop, 30, false, false, "Ball $30", 0, true, false, "Bought Ball for $30", ""},
      {"take stashed", Container::kStash, 100, false, false, "Take Ball", 100, true, false, "Picked up Ball", ""},
      {"sell stashed", Container::kStash, 100, false, true, "Take Ball", 115, false, false, "Sold Ball for $15", ""},
      {"sale refused", Container::kStash, 100, true, true, "Take Ball", 100, false, true, "",
       "Good business instincts, but letting you sell things in the tutorial made it too easy to screw yourself."},
  };
  for (const Case& c : cases) {
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    On(id_, iv::Money) = c.money;
    On(id_, iv::StashCount) = 0;
    On(oMenu, iv::UpdateText) = "";
    Value item = Good("Ball", 30);
    Value container = c.container == Container::kShop ? Shop(item) : StashCounter(item);
    OpenScreen();
    On(id_, iv::BrowsingShop) = container;
    PointAtRow(c.row);
    const int logsBefore = LogLines();
    if (c.sell) Draw({kLoot});
    else Draw({}, {kLeftButton});
    EXPECT_EQ(Get(iv::Money), c.moneyAfter) << c.what;
    EXPECT_EQ(Carries(item), c.carried) << c.what;
    const bool listed = c.container == Container::kShop ? InShop(container, item) : !Stash().empty();
    EXPECT_EQ(listed, c.stillListed) << c.what;
    if (*c.log) EXPECT_EQ(LastLog(), c.log) << c.what;
    else EXPECT_EQ(LogLines(), logsBefore) << c.what;
    EXPECT_EQ(Update(), c.update) << c.what;
    // One click, one row: the frame after acts on nothing more.
    const double money = Get(iv::Money);
    Draw();
    EXPECT_EQ(Get(iv::Money), money) << c.what;
    PointAtGui(-50, -50);
    Do(qsl_Script_CloseInventoryMenu);
    if (Carries(item)) Do(qsl_Script_RemoveFromOwnersInventory, {item});
  }
  SetTutorialStep(host_, 0);
  EXPECT_EQ(RunErrors(), fatalsBefore);
}

// The browsed shop: its name a margin below the column's top, its goods a heading below that, a
// row apart, then a margin and a row of room before the tip box's row.
TEST_F(InventoryRightColumnTest, TheShopListsItsGoodsUnderItsNameAndLeavesAMarginAndARowAfter) {
  AtStation(true);
  Global(gv::Mission) = oNoone;
  const char* names[] = {"Ball", "Cup", "Dish"};
  for (int goods : {1, 3}) {
    SCOPED_TRACE(goods);
    Value shop = Shop(Good(names[0], 30));
    for (int k = 1; k < goods; ++k) {
      Value good = Good(names[k], 30);
      On(shop, iv::Items)[k] = good;
      On(good, iv::ForSale) = 1;
      On(good, iv::MyShop) = shop;
    }
    On(shop, iv::ItemCount) = goods;
    OpenScreen();
    On(id_, iv::BrowsingShop) = shop;
    Draw();
    const double top = Get(iv::TopY);
    const Painted* heading = board_scene::Recording::Text("Gadget Shop");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->y1, top + 10);
    for (int k = 0; k < goods; ++k) {
      const Painted* row = board_scene::Recording::Text(std::string(names[k]) + " $30");
      ASSERT_NE(row, nullptr) << names[k];
      EXPECT_EQ(row->y1, top + 10 + 37 + 50 * k) << names[k];
    }
    EXPECT_EQ(Get(iv::InteractiblesY), top + 10 + 37 + 50 * goods + 10 + 50 + 50);
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// A hovered good's details stand a margin left of the right column; on a window whose gap between
// the columns cannot hold them (800 wide) they stand in the left column's place instead, in front
// of the column put out of sight the window's height (the host's 720) down.
TEST_F(InventoryRightColumnTest, AHoveredGoodsDetailsTakeTheLeftColumnsPlaceWhereTheGapIsTooNarrow) {
  AtStation(true);
  Global(gv::Mission) = oNoone;
  Value shop = Shop(Good("Ball", 30));
  struct Case {
    double width, detailsX;
    bool cover;
  };
  for (const Case& c : {Case{800, 0, true}, Case{1024, 1024 - 350 - 10 - 304, false}, Case{1920, 1920 - 350 - 10 - 350, false}}) {
    SCOPED_TRACE(c.width);
    VariableOverride port("view_wport", c.width);
    OpenScreen();
    On(id_, iv::BrowsingShop) = shop;
    PointAtRow("Ball $30");
    const std::vector<Painted> drawn = board_scene::Recording::Calls();
    size_t heading = drawn.size(), cover = drawn.size(), buy = drawn.size();
    int details = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Painted& d = drawn[i];
      if (d.kind == Painted::kText && d.text == "Inventory") heading = i;
      if (d.kind == Painted::kText && d.text == "Buy") buy = i;
      if (d.kind != Painted::kBox || d.outline) continue;
      if (d.x1 == 0 && d.y1 == 0 && d.x2 == 350 && d.y2 == 720) cover = i;
      if (std::abs(d.x1 - c.detailsX) < 0.5 && d.y1 > 0 && i > heading) ++details;
    }
    ASSERT_LT(heading, drawn.size());
    ASSERT_LT(buy, drawn.size()) << "the good's details";
    EXPECT_GE(details, 2) << "the description's box and the Buy line's";
    if (c.cover) {
      ASSERT_LT(cover, drawn.size()) << "no cover over the left column";
      EXPECT_EQ(drawn[cover].colour, 0) << "black";
      EXPECT_EQ(drawn[cover].alpha, 1) << "hiding what it is drawn over";
      EXPECT_LT(heading, cover);
      EXPECT_LT(cover, buy);
    } else {
      EXPECT_EQ(cover, drawn.size());
    }
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// A good the player can just pay for reads in its own colour; a dollar short, in the colour of
// what cannot be afforded.
TEST_F(InventoryRightColumnTest, AGoodReadsUnaffordableOnlyWhenTheMoneyFallsShort) {
  AtStation(true);
  Global(gv::Mission) = oNoone;
  const double own = 0x00FF00;
  for (double money : {30.0, 29.0}) {
    Value good = Good("Ball", 30);
    On(good, iv::TextColour) = own;
    Value shop = Shop(good);
    On(id_, iv::Money) = money;
    OpenScreen();
    On(id_, iv::BrowsingShop) = shop;
    Draw();
    const Painted* row = board_scene::Recording::Text("Ball $30");
    ASSERT_NE(row, nullptr) << money;
    EXPECT_EQ(row->colour, money >= 30 ? own : Value(Global(gv::UnaffordableColour)).Real()) << money;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// Taking a stashed item closes the stash over it with its last entry; when more than one item is
// left the stash is sorted again, dearer first among items alike, and one left is left alone.
TEST_F(InventoryRightColumnTest, TakingAStashedItemResortsTheStashWhenMoreThanOneIsLeft) {
  AtStation(true);
  Global(gv::Mission) = oNoone;
  struct Case {
    std::vector<double> values;  // in the stash's order; the first is taken
    std::vector<double> after;   // the values left, in order
  };
  const Case cases[] = {{{10, 30, 20}, {30, 20}}, {{10, 20}, {20}}};
  const char* names[] = {"Ball", "Cup", "Dish"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    On(id_, iv::StashCount) = 0;
    Value counter = oNoone, first = oNoone;
    for (size_t k = 0; k < c.values.size(); ++k) {
      Value item = Good(names[k], c.values[k]);
      // Aboard, as a stashed item lies in the station it was stashed at.
      On(item, iv::Parent) = ship_->id;
      Do(qsl_Script_AddToParentsContents, {item});
      if (k == 0) first = item;
      counter = StashCounter(item);
    }
    OpenScreen();
    On(id_, iv::BrowsingShop) = counter;
    PointAtRow("Take Ball");
    Draw({}, {kLeftButton});
    ASSERT_TRUE(Carries(first));
    std::vector<double> left;
    for (double id : Stash()) left.push_back(Value(On(Value(id), iv::Value)).Real());
    EXPECT_EQ(left, c.after);
    PointAtGui(-50, -50);
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(InventoryRightColumnTest, ABrowsedCounterThatIsGoneCountsAsNothingBrowsed) {
  Global(gv::Mission) = oNoone;
  Value item = Good("Ball", 30);
  Value shop = Shop(item);
  OpenScreen();
  On(id_, iv::BrowsingShop) = shop;
  EXPECT_TRUE(Shows(Draw(), "Gadget Shop"));
  host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(shop.Real())));
  const int before = RunErrors();
  const std::vector<Painted> drawn = Draw();
  EXPECT_FALSE(Shows(drawn, "Gadget Shop"));
  EXPECT_FALSE(Shows(drawn, "Ball $30"));
  EXPECT_EQ(RunErrors(), before);
}

// A rarity without a colour, or a picture without a size, is the item's fault: the grid goes on.
TEST_F(InventoryRightColumnTest, AnItemsOddRarityOrSizelessPictureDoesNotStopTheGrid) {
  AtStation(false);
  Global(gv::Mission) = oNoone;
  struct Case {
    double rarity, spriteSize;
    bool hovered;
  };
  const Case cases[] = {{2, 60, false}, {5, 60, false}, {-1, 60, false}, {7.5, 60, false}, {1, 0, true}, {1, 0, false}};
  for (const Case& c : cases) {
    Value item = Loose("Ball", 10);
    On(item, iv::Rarity) = c.rarity;
    On(item, iv::SpriteSize) = c.spriteSize;
    Value after = Loose("Cup", 20);
    OpenScreen();
    Draw();
    if (c.hovered) PointAtGui(28, GridRowY());
    const int before = RunErrors();
    const std::vector<Painted> drawn = Draw();
    EXPECT_EQ(RunErrors(), before) << c.rarity << " " << c.spriteSize;
    // Both boxes were drawn: the listing did not stop at the first.
    int boxes = 0;
    for (const Painted& d : board_scene::Recording::Boxes(false))
      if (d.x2 - d.x1 == 57) ++boxes;
    EXPECT_EQ(boxes, 2) << c.rarity << " " << c.spriteSize;
    EXPECT_EQ(Get(iv::NearbyItemsCount), 2);
    // No picture is scaled from a size of nothing.
    for (const Painted& d : drawn)
      if (d.kind == Painted::kSprite) { EXPECT_TRUE(std::isfinite(d.xscale) && d.xscale != 0) << c.spriteSize; }
    PointAtGui(-50, -50);
    for (const Value& v : {item, after}) {
      Do(qsl_Script_RemoveFromParentsContents, {v});
      host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(v.Real())));
    }
    Do(qsl_Script_CloseInventoryMenu);
  }
}

}  // namespace
