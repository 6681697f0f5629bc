// The inventory screen's left column on the played character aboard a generated ship: the rows a
// carried item offers where the player is, the actions they fire (seen in the money, the inventory
// and the stash), the held item's tags from a full inventory, the panel's boxes and texts, and
// closing the screen where the stash turns an item away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/missions/board_scene.h"
#include "game/player/player_controls_fixture.h"
#include "inventory_panel_fixture.h"
#include "ui_fixture.h"
#include "game/support/game_fixture.h"
#include "game/ui/ui.h"
#include "object/instance_id_map.h"
#include "code/builtin_table.h"
#include "support/variable_override.h"

using namespace game;
using Painted = board_scene::Drawn;

TEST_F(InventoryPanelTest, TheLeftColumnShowsTheCharacterTheSlotsTheMoneyAndTheTeleporter) {
  Carried("Frazzler");
  OpenScreen();
  const std::vector<Painted> drawn = Draw();
  const std::vector<std::string> t = Texts(drawn);
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(t[0], "You");
  EXPECT_EQ(t[1], "Vera");
  EXPECT_EQ(t[2], "Inventory");
  EXPECT_TRUE(Shows(drawn, "Frazzler"));
  EXPECT_TRUE(Shows(drawn, "$"));
  EXPECT_TRUE(Shows(drawn, "100"));
  // Eight slot rows after the bare hands: one filled, seven empty "Info" boxes.
  int rows = 0;
  for (const Painted& d : board_scene::Recording::Boxes(false))
    if (d.x1 == 0 && d.x2 == 350 && d.y2 - d.y1 == 50) ++rows;
  EXPECT_EQ(rows, 1 + 8);  // the character's box and the slots
  EXPECT_EQ(Get(iv::SecondItemSlotY), kSlotRowY + 50);
  EXPECT_EQ(Get(iv::SwapMode), 0);
  // The money's sign in gold and the sum in white; each kind of ammunition's count 10 right of its
  // icon, 50 apart from 150, white and opaque in the counts' font, from the left and middled.
  {
    const Painted* sign = board_scene::Recording::Text("$");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->colour, Value(Global(gv::Gold)).Real());
    const Painted* money = board_scene::Recording::Text("100");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->colour, c_white);
    const int kinds = static_cast<int>(Value(Global(gv::AmmoTypeCount)).Real());
    ASSERT_GT(kinds, 0);
    std::vector<const Painted*> counts;
    for (const Painted& d : board_scene::Recording::Calls())
      if (d.kind == Painted::kText && d.font == fInventoryItemCounts) counts.push_back(&d);
    ASSERT_EQ(counts.size(), static_cast<size_t>(kinds));
    for (int i = 0; i < kinds; ++i) {
      EXPECT_EQ(counts[i]->x1, 150 + 10 + 50 * i) << i;
      EXPECT_EQ(counts[i]->text, Value(Value(On(id_, iv::Ammo))[i]).Text()) << i;
      EXPECT_EQ(counts[i]->colour, c_white) << i;
      EXPECT_EQ(counts[i]->alpha, 1) << i;
      EXPECT_EQ(counts[i]->halign, 0) << i;
      EXPECT_EQ(counts[i]->valign, 1) << i;
    }
  }
  // Outside the screen the left column is not drawn, and the layout is still made.
  Do(qsl_Script_CloseInventoryMenu);
  EXPECT_FALSE(Shows(Draw(), "You"));
  EXPECT_EQ(Get(iv::DescriptionTextWidth), 330);
}

// An item just taken flies from where it lay on the screen to its row: at sixty frames a second
// its name stands three quarters of the way after twelve frames (eased from halfway in time), and
// in its row on the twenty-fourth, when the flight ends.
TEST_F(InventoryPanelTest, ATakenItemFliesToItsRowInFourTenthsOfASecond) {
  const Value item = Carried("Frazzler");
  OpenScreen();
  Draw();
  const Painted* settled = board_scene::Recording::Text("Frazzler");
  ASSERT_NE(settled, nullptr);
  const double rowX = settled->x1, rowY = settled->y1;
  On(item, iv::GUIx) = Get(iv::ItemIconX) - 400;
  On(item, iv::GUIy) = rowY + 200;
  On(item, iv::SecondsSinceTeleported) = 0;
  int frames = 0;
  while (frames < 60 && Value(On(item, iv::SecondsSinceTeleported)).Real() != -1) {
    Draw();
    ++frames;
    if (frames == 12) {
      const Painted* flying = board_scene::Recording::Text("Frazzler");
      ASSERT_NE(flying, nullptr);
      EXPECT_NEAR(flying->x1, rowX - 400 * 0.25, 1e-6);
      EXPECT_NEAR(flying->y1, rowY + 200 * 0.25, 1e-6);
    }
  }
  EXPECT_EQ(frames, 24);
  const Painted* landed = board_scene::Recording::Text("Frazzler");
  ASSERT_NE(landed, nullptr);
  EXPECT_NEAR(landed->x1, rowX, 1e-6);
  EXPECT_NEAR(landed->y1, rowY, 1e-6);
}

TEST_F(InventoryPanelTest, AHoveredRowOffersItsLinesByWhereThePlayerIs) {
  const Value item = Carried("Frazzler");
  OpenScreen();
  struct Case {
    const char* where;
    std::vector<std::string> lines;
    bool marked = false;  // for the stash already
  };
  const Case cases[] = {
      {"ship", {"Assign to Primary Attack", "Assign to Secondary Attack", "Stash later"}},
      // The row only marks; its line offers no unmarking however the item stands.
      {"ship", {"Assign to Primary Attack", "Assign to Secondary Attack", "Stash later"}, true},
      {"station", {"Assign to Primary Attack", "Assign to Secondary Attack", "Send to Stash", "Sell for $15"}},
      {"nothing", {"Assign to Primary Attack", "Assign to Secondary Attack", "Send to Stash", "Sell for $15"}},
  };
  for (const Case& c : cases) {
    const std::string where = c.where;
    AtStation(where == "station");
    On(id_, iv::Parent) = where == "nothing" ? id_ : Value(ship_->id);
    On(item, iv::StashOnExit) = c.marked ? 1 : 0;
    PointAtGui(100, kSlotRowY);
    const std::vector<Painted> drawn = Draw();
    std::vector<std::string> offered;
    for (const char* line : {"Assign to Primary Attack", "Assign to Secondary Attack", "Stash later", "Don't stash",
                             "Send to Stash", "Sell for $15"})
      if (Shows(drawn, line)) offered.push_back(line);
    EXPECT_EQ(offered, c.lines) << where;
    // The details beside the row name the item's rarity, as the game's start names them.
    EXPECT_TRUE(Shows(drawn, "Standard")) << where;
  }
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Last();
  // Not hovered: no lines.
  PointAtGui(100, 600);
  EXPECT_FALSE(Shows(Draw(), "Assign to Primary Attack"));
}

// The texts among those drawn that a filled box drawn after them covers (at their left end or
// where they reach: each is left-aligned, and no letter of the panel's fonts is narrower than 5
// pixels), described; and how many of the texts were drawn.
std::vector<std::string> CoveredLater(const std::vector<Painted>& drawn, const std::vector<std::string>& texts,
                                      int* found) {
  std::vector<std::string> covered;
  *found = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Painted& text = drawn[i];
    if (text.kind != Painted::kText || std::find(texts.begin(), texts.end(), text.text) == texts.end()) continue;
    ++*found;
    const double right = text.x1 + 5.0 * text.text.size();
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Painted& box = drawn[j];
      if (box.kind != Painted::kBox || box.outline) continue;
      if (box.x1 < right && text.x1 < box.x2 && box.y1 <= text.y1 && text.y1 <= box.y2)
        covered.push_back("\"" + text.text + "\" at (" + std::to_string(text.x1) + ", " + std::to_string(text.y1) +
                          ") under (" + std::to_string(box.x1) + ", " + std::to_string(box.y1) + ") to (" +
                          std::to_string(box.x2) + ", " + std::to_string(box.y2) + ")");
    }
  }
  return covered;
}

// Beside a row of the left column the hovered item's details reach past the right column's left
// edge in a window narrower than about 1,070 pixels, as do the held item's tags: they are drawn
// over both columns, so no box of the panel is filled after them over one of their texts; in a
// wide window the same. Where the gap between the columns still holds 300 pixels, the details
// narrow to it instead; in a narrower one (under 1020) they stand in the right column's place, in front
// of the column put out of sight the window's height (the host's 720) down.
TEST_F(InventoryPanelTest, AHoveredRowsDetailsAreDrawnInFrontOfBothColumns) {
  const Value item = Carried("Frazzler");
  const std::string description = "It frazzles whatever it is pointed at, and then some more of it";
  On(item, iv::Description) = description;
  OpenScreen();
  AtStation(true);
  for (double width : {800.0, 1019.0, 1020.0, 1024.0, 1920.0}) {
    SCOPED_TRACE(width);
    VariableOverride port("view_wport", width);
    PointAtGui(100, kSlotRowY);
    const std::vector<Painted> drawn = Draw();
    int found = 0;
    EXPECT_EQ(CoveredLater(drawn,
                           {"Standard", description, "Assign to Primary Attack", "Assign to Secondary Attack",
                            "Send to Stash", "Sell for $15"},
                           &found),
              std::vector<std::string>{});
    EXPECT_EQ(found, 6);
    // The right column is drawn, at its place by the window's right edge.
    EXPECT_TRUE(Shows(drawn, "Lifetime stats"));
    // The details are the panel's 350 wide, but at 1024, where that would reach 36 pixels over the
    // right column and the gap between the columns holds 304: there they end a margin short of it,
    // and the right column's heading is not covered.
    // From 1020 the gap holds the 300 the details narrow to; under it they keep the panel's width in
    // the right column's place.
    const double detailsWidth = width == 1024 || width == 1020 ? width - 350 - 10 - 360 : 350;
    const double detailsX = width < 1020 ? width - 350 : 360;
    int boxes = 0;
    for (const Painted& box : drawn)
      if (box.kind == Painted::kBox && !box.outline && box.x1 == detailsX && box.y1 > 0) {
        ++boxes;
        EXPECT_NEAR(box.x2 - box.x1, detailsWidth, 1) << box.y1;
      }
    EXPECT_GE(boxes, 5);  // the description's and each action line's (on its black)
    size_t heading = drawn.size(), cover = drawn.size(), firstDetail = drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Painted& d = drawn[i];
      if (d.kind == Painted::kText && d.text == "Lifetime stats") heading = i;
      if (d.kind == Painted::kBox && !d.outline && d.x1 == detailsX && d.y1 == 0 && d.x2 == width && d.y2 == 720) cover = i;
      if (d.kind == Painted::kText && d.text == "Standard" && firstDetail == drawn.size()) firstDetail = i;
    }
    ASSERT_LT(heading, drawn.size());
    if (width >= 1020) {
      EXPECT_EQ(CoveredLater(drawn, {"Lifetime stats"}, &found), std::vector<std::string>{});
      EXPECT_EQ(cover, drawn.size()) << "the right column is not put out of sight where the details stand beside it";
    } else {
      ASSERT_LT(cover, drawn.size()) << "no cover over the right column";
      EXPECT_EQ(drawn[cover].colour, 0) << "black";
      EXPECT_EQ(drawn[cover].alpha, 1) << "hiding what it is drawn over";
      EXPECT_LT(heading, cover);
      EXPECT_LT(cover, firstDetail);
    }
  }
  Held("Ball");
  for (double width : {800.0, 1024.0}) {
    SCOPED_TRACE(width);
    VariableOverride port("view_wport", width);
    PointAtGui(100, kSlotRowY + 50);
    const std::vector<Painted> drawn = Draw();
    int found = 0;
    EXPECT_EQ(CoveredLater(drawn, {"Keep", "Replace"}, &found), std::vector<std::string>{});
    EXPECT_GE(found, 2);
    // The tags' boxes (from 40 right of the left column, 400 wide) are not filled over either.
    int tags = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].kind != Painted::kBox || drawn[i].outline || drawn[i].x1 != 390) continue;
      ++tags;
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        const Painted& box = drawn[j];
        if (box.kind != Painted::kBox || box.outline) continue;
        EXPECT_FALSE(box.x1 < drawn[i].x2 && drawn[i].x1 < box.x2 && box.y1 < drawn[i].y2 && drawn[i].y1 < box.y2)
            << "a tag at " << drawn[i].y1 << " under a box from (" << box.x1 << ", " << box.y1 << ")";
      }
    }
    EXPECT_GE(tags, 2);
  }
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Last();
}

// An item offering four lines at a station, with a description long enough that the details,
// moved up only to keep room for two lines, would end past a short window's bottom: there they are
// drawn as much higher as they would run past it, the last line ending at the window's bottom; on a
// window that holds them they stand where the lines lay them, the box half a row above the list's
// first row.
TEST_F(InventoryPanelTest, AHoveredRowsDetailsRiseToEndInsideAShortWindow) {
  const Value item = Carried("Frazzler");
  std::string description = "It frazzles";
  for (int i = 0; i < 13; ++i) description += "#and frazzles";  // fourteen lines
  On(item, iv::Description) = description;
  OpenScreen();
  AtStation(true);
  VariableOverride windowHeight("view_hport", 1080);  // the host's window is 1280 wide
  struct Case {
    double height;
    bool risen;
  };
  for (const Case& c : {Case{1080, false}, Case{640, true}, Case{576, true}}) {
    SCOPED_TRACE(c.height);
    windowHeight.Set(c.height);
    PointAtGui(100, kSlotRowY);
    const std::vector<Painted> drawn = Draw();
    double top = 1e9, bottom = -1e9;
    for (const Painted& d : drawn)
      if (d.kind == Painted::kBox && !d.outline && d.x1 == 360) {
        top = std::min(top, d.y1);
        bottom = std::max(bottom, d.y2);
      }
    ASSERT_LT(top, bottom) << "no details";
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, c.height + 0.5);
    EXPECT_TRUE(Shows(drawn, "Sell for $15"));
    const Painted* sell = board_scene::Recording::Text("Sell for $15");
    ASSERT_NE(sell, nullptr);
    if (c.risen) {
      EXPECT_NEAR(bottom, c.height, 1) << "the last line ends at the window's bottom";
      EXPECT_NEAR(sell->y1, c.height - 20, 1);
    } else {
      EXPECT_NEAR(top, kSlotRowY - 25, 1) << "the details where the lines lay them";
      EXPECT_LT(bottom, c.height - 20);
    }
  }
  // The rows the details stand beside stay where they are.
  const Painted* row = board_scene::Recording::Text("Frazzler");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->y1, kSlotRowY);
}

// The left column's rows keep their 50 where the column fits the window; on a window too short,
// where the whole panel is drawn, they close up to the tallest whole height at which the money bar
// ends a margin above the bottom, never below 40; the prompts of play keep theirs.
TEST_F(InventoryPanelTest, TheLeftColumnsRowsCloseUpOnAWindowTooShortForThem) {
  On(id_, iv::Status) = "Available";
  On(id_, iv::SpecialPodType) = 0;
  On(id_, iv::PodSaveState) = 0;
  VariableOverride windowHeight("view_hport", 1080);
  struct Case {
    const char* mode;
    double height, row;
  };
  const Case cases[] = {
      {"Character Select", 1080, 50}, {"Character Select", 720, 50}, {"Character Select", 600, 47},
      {"Character Select", 577, 45},  {"Character Select", 576, 44},  {"Character Select", 450, 40},
      {"Inventory", 576, 50},
      {"Inventory", 560, 48},         {"Inventory", 450, 40},        {"Game", 450, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.height));
    windowHeight.Set(c.height);
    if (std::string(c.mode) == "Inventory") {
      On(oMenu, iv::Mode) = "Game";
      On(oCamera, iv::Object) = id_;
      OpenScreen();
    } else {
      On(oMenu, iv::Mode) = c.mode;
      On(oCamera, iv::Object) = std::string(c.mode) == "Game" ? Value(id_) : Value(oNoone);
      On(oMenu, iv::HUD) = 1;
      On(id_, iv::Highlighted) = 1;
    }
    const std::vector<Painted> drawn = Draw();
    EXPECT_EQ(Get(iv::InventoryListItemSeparation), c.row);
    if (std::string(c.mode) == "Game") continue;
    // The money bar: the last box across the left column, 0.65 of a row high.
    const Painted* bar = nullptr;
    for (const Painted& d : drawn)
      if (d.kind == Painted::kBox && !d.outline && d.x1 == 0 && d.x2 == 350 && std::abs(d.y2 - d.y1 - round(0.65 * c.row)) <= 1)
        bar = &d;
    ASSERT_NE(bar, nullptr);
    if (c.row > 40) {
      EXPECT_LE(bar->y2, c.height - 10 + 1) << "the money bar a margin above the bottom";
      // A pixel more a row moves the bar down by as many pixels as the column has rows above its
      // foot: the character's, eight slots, a previewed pod's with its gap, and the bar's half.
      const double rows = std::string(c.mode) == "Character Select" ? 1 + 8 + 1.175 + 0.325 : 1 + 8 + 0.325;
      if (c.row < 50) {
        EXPECT_GT(bar->y2 + rows, c.height - 10) << "the tallest rows that fit";
      }
    }
    EXPECT_TRUE(Shows(drawn, "$"));
    if (std::string(c.mode) == "Inventory") Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(InventoryPanelTest, TheRowsActionsAssignStashMarkAndSell) {
  const Value a = Carried("Frazzler"), b = Carried("Ball");
  OpenScreen();
  PointAtGui(100, kSlotRowY + 50);  // b's row
  Draw({}, {kAttack});
  EXPECT_EQ(Get(iv::PrimaryItem), b.Real());
  EXPECT_EQ(InventoryIds(), (std::vector<double>{b.Real(), a.Real()}));  // the primary item leads
  // The primary item made secondary leaves the primary slot empty.
  PointAtGui(100, kSlotRowY);
  Draw({}, {kSecondary});
  EXPECT_EQ(Get(iv::SecondaryItem), b.Real());
  EXPECT_EQ(Get(iv::PrimaryItem), oNoone);
  // Aboard the ship: stash later drops the item where the player stands, marked.
  PointAtGui(100, kSlotRowY + 50);
  Draw({kUse});
  EXPECT_EQ(InventoryIds(), (std::vector<double>{b.Real()}));
  EXPECT_EQ(Value(On(a, iv::StashOnExit)).Real(), 1);
  EXPECT_EQ(Get(iv::StashCount), 0);
  // Aboard a station: send to stash, then sell.
  AtStation(true);
  const Value c = Carried("Cube");
  PointAtGui(100, kSlotRowY + 50);
  Draw({kUse});
  EXPECT_EQ(Get(iv::StashCount), 1);
  EXPECT_EQ(Value(On(id_, iv::Stash)[0]).Real(), c.Real());
  EXPECT_EQ(InventoryIds(), (std::vector<double>{b.Real()}));
  PointAtGui(100, kSlotRowY);
  Draw({kLoot});
  EXPECT_EQ(Get(iv::Money), 115);
  EXPECT_EQ(InventoryIds(), std::vector<double>{});
}

// Sending an item to the stash while the stash counter is browsed sorts the stash again once it
// holds more than one item, dearer first among items alike; with nothing browsed it stays as sent.
TEST_F(InventoryPanelTest, SendingToABrowsedStashSortsItOnceItHoldsMoreThanOne) {
  AtStation(true);
  const struct {
    bool browsingStash;
    std::vector<double> after;
  } cases[] = {{true, {30, 10}}, {false, {10, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.browsingStash);
    Value stashed = Make(oFrazzler)->id;
    Describe(stashed, "Cheap");
    On(stashed, iv::Value) = 10;
    On(stashed, iv::Owner) = id_;
    On(id_, iv::Stash)[0] = stashed;
    On(id_, iv::StashCount) = 1;
    const Value sent = Carried("Dear");
    On(sent, iv::Value) = 30;
    OpenScreen();
    On(id_, iv::BrowsingShop) = c.browsingStash ? Value(Make(oStash)->id) : Value(oNoone);
    PointAtGui(100, kSlotRowY);
    Draw({kUse});
    ASSERT_EQ(Get(iv::StashCount), 2);
    EXPECT_EQ(Value(On(Value(On(id_, iv::Stash)[0]), iv::Value)).Real(), c.after[0]);
    EXPECT_EQ(Value(On(Value(On(id_, iv::Stash)[1]), iv::Value)).Real(), c.after[1]);
    PointAtGui(-50, -50);
    Do(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(InventoryPanelTest, ARefusedStashOrSaleKeepsTheItemInHand) {
  AtStation(true);
  const Value a = Carried("Frazzler");
  OpenScreen();
  Practising(true);
  PointAtGui(100, kSlotRowY);
  Draw({kUse});
  EXPECT_EQ(InventoryIds(), (std::vector<double>{a.Real()}));
  EXPECT_EQ(Get(iv::StashCount), 0);
  Practising(false);
  SetTutorialStep(host_, kTutorialAboardStep);
  Draw({kLoot});
  SetTutorialStep(host_, 0);
  EXPECT_EQ(InventoryIds(), (std::vector<double>{a.Real()}));
  EXPECT_EQ(Get(iv::Money), 100);
}

TEST_F(InventoryPanelTest, AnActionLineFiresOncePerPress) {
  OpenScreen();
  Draw();  // the panel's layout, which the tips are sized by
  Key(kUse, true);
  Frame();
  const Value use = On(oControls, iv::Use);
  EXPECT_EQ(Do(qsl_Script_InventoryControlTipPressed, {"Take", use, 360, 100}).Real(), 1);
  EXPECT_EQ(Do(qsl_Script_InventoryControlTipPressed, {"Take", use, 360, 140}).Real(), 0);
  Frame();  // still held
  EXPECT_EQ(Do(qsl_Script_InventoryControlTipPressed, {"Take", use, 360, 100}).Real(), 0);
  ReleaseAll();
  Frame();
  Key(kUse, true);
  Frame();
  EXPECT_EQ(Do(qsl_Script_InventoryControlTipPressed, {"Take", use, 360, 100, 1}).Real(), 1);  // greyed too
}

// An action line: an "Info" box the panel's width across, the control's icon centred a margin and
// half an icon in, at six tenths, and the label a margin past the icon, white or greyed.
TEST_F(InventoryPanelTest, AnActionLinePlacesItsIconAndLabelByTheMarginAndIcon) {
  OpenScreen();
  Draw();
  const Value use = On(oControls, iv::Use);
  for (double greyed : {0.0, 1.0}) {
    board_scene::Recording::Clear();
    Do(qsl_Script_InventoryControlTipPressed, {"Take", use, 360, 100, greyed});
    const std::vector<Painted> sprites = board_scene::Recording::Sprites();
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites[0].x1, 360 + 10 + 30 / 2);
    EXPECT_EQ(sprites[0].y1, 100);
    EXPECT_EQ(sprites[0].xscale, 0.6);
    const Painted* label = board_scene::Recording::Text("Take");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 360 + 10 + 30 + 10);
    EXPECT_EQ(label->colour, greyed > 0.5 ? 8421504 : c_white);
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].x2 - fills[0].x1, 350);
  }
}

TEST_F(InventoryPanelTest, AHeldItemIsKeptInTheFirstFreeSlotFromAnyEmptyRow) {
  Carried("Frazzler");
  OpenScreen();
  const Value held = Held("Ball");
  // Slot 1 is filled; the tag of slot 5's row is pointed at, which moves the highlight there from
  // the first tag drawn, and clicked.
  PointAtGui(100, kSlotRowY + 4 * 50);
  Draw();
  EXPECT_EQ(Get(iv::CursorItemY), kSlotRowY + 4 * 50);
  std::vector<Painted> drawn = Draw({}, {kAttack});
  EXPECT_TRUE(Shows(drawn, "Keep"));
  EXPECT_TRUE(Shows(drawn, "Replace"));
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  ASSERT_EQ(Get(iv::InventoryCount), 3);
  EXPECT_EQ(Value(On(id_, iv::Inventory)[2]).Real(), held.Real());
}

// A tag's band is its row's height centred on it, open at the top and closed at the bottom: the
// pointer half a row above a tag belongs to the row above, half a row below to this one, a pixel
// further to the next.
TEST_F(InventoryPanelTest, TheTagHighlightedIsTheOneWhoseBandHoldsThePointer) {
  Carried("Frazzler");
  OpenScreen();
  Held("Ball");
  const double row = kSlotRowY + 4 * 50;
  const struct {
    double dy, highlighted;
  } cases[] = {{-25, row - 50}, {-24, row}, {0, row}, {25, row}, {26, row + 50}, {-26, row - 50}};
  for (const auto& c : cases) {
    PointAtGui(100, row + c.dy);
    Draw();
    EXPECT_EQ(Get(iv::CursorItemY), c.highlighted) << c.dy;
  }
}

TEST_F(InventoryPanelTest, AFullInventoryOffersReplaceAndTheReplacedItemGoesTowardsTheStash) {
  std::vector<Value> items;
  for (int i = 1; i < 9; ++i) items.push_back(Carried(("Item " + std::to_string(i)).c_str()));
  OpenScreen();
  for (bool station : {false, true}) {
    AtStation(station);
    const Value held = Held(station ? "Cube" : "Ball");
    const Value replaced = On(id_, iv::Inventory)[3];
    PointAtGui(100, kSlotRowY + 2 * 50);
    Draw();
    std::vector<Painted> drawn = Draw({}, {kAttack});
    EXPECT_FALSE(Shows(drawn, "Keep"));
    EXPECT_TRUE(Shows(drawn, "Replace"));
    EXPECT_EQ(Get(iv::CursorItem), oNoone) << station;
    EXPECT_EQ(Value(On(id_, iv::Inventory)[3]).Real(), held.Real()) << station;
    EXPECT_EQ(Get(iv::InventoryCount), 9);
    if (station) {
      EXPECT_EQ(Get(iv::StashCount), 1);
      EXPECT_EQ(Value(On(id_, iv::Stash)[0]).Real(), replaced.Real());
    } else {
      EXPECT_EQ(Get(iv::StashCount), 0);
      EXPECT_EQ(Value(On(replaced, iv::StashOnExit)).Real(), 1);
    }
  }
}

TEST_F(InventoryPanelTest, TheHeldItemsOwnRowStashesItNowOrWhenThePlayerLeaves) {
  for (int i = 1; i < 9; ++i) Carried("Item");
  OpenScreen();
  // Aboard a ship the held item's row offers to stash it on leaving: it is marked and let go.
  Value held = Held("Ball");
  std::vector<Painted> drawn = Draw();
  EXPECT_TRUE(Shows(drawn, "Send to Stash when I leave this ship"));
  EXPECT_FALSE(Shows(drawn, "Teleport items on this ship to you"));
  const Painted* label = board_scene::Recording::Text("Send to Stash when I leave this ship");
  ASSERT_NE(label, nullptr);
  PointAtGui(100, label->y1);
  Draw();
  Draw({}, {kAttack});
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  EXPECT_EQ(Value(On(held, iv::StashOnExit)).Real(), 1);
  EXPECT_EQ(Get(iv::StashCount), 0);
  // Aboard a station it is stashed at once.
  AtStation(true);
  held = Held("Cube");
  drawn = Draw();
  label = board_scene::Recording::Text("Stash");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(Shows(drawn, "Send to Stash when I leave this ship"));
  PointAtGui(100, label->y1);
  Draw();
  Draw({}, {kAttack});
  EXPECT_EQ(Get(iv::CursorItem), oNoone);
  ASSERT_EQ(Get(iv::StashCount), 1);
  EXPECT_EQ(Value(On(id_, iv::Stash)[0]).Real(), held.Real());
}

TEST_F(InventoryPanelTest, ClosingAtAStationSaysTheItemWentToTheStashOnlyWhenItDid) {
  AtStation(true);
  for (bool practice : {true, false}) {
    Practising(practice);
    OpenScreen();
    const Value held = Held("Ball");
    const int before = LogLines();
    Do(qsl_Script_CloseInventoryMenu);
    EXPECT_EQ(Get(iv::CursorItem), oNoone);
    EXPECT_EQ(Value(On(oMenu, iv::Mode)).Text(), "Game");
    EXPECT_EQ(Get(iv::StashCount), practice ? 0 : 1) << practice;
    EXPECT_EQ(LogLines() - before, practice ? 0 : 1) << practice;
    if (!practice) { EXPECT_EQ(Value(On(oBlackBox, iv::ShowLogText)[before]).Text(), "Ball sent to stash."); }
    (void)held;
  }
}

TEST_F(InventoryPanelTest, CountTextsOfAnItemsIcon) {
  const Value item = Carried("Frazzler");
  struct Case {
    double capacity, uses;
    bool rechargeable;
    const char* type;
    double ammo;
    double showAmmo;  // -1: not passed
    const char* text;  // "" for none
  };
  const Case cases[] = {
      {3, 2, false, "Gadget", 0, -1, "2"},     {3, 1.5, false, "Gadget", 0, -1, "1.50"},
      {3, 2.35, true, "Gadget", 0, -1, "2.3/3"}, {3, 0.5, true, "Gadget", 0, -1, "0.5/3"},
      {3, 3, true, "Gadget", 0, -1, "3/3"},    {3, 0.04, true, "Gadget", 0, -1, "0/3"},
      {30, 30, true, "Gadget", 0, -1, "30/30"}, {-1, 0, false, "Gun", 12, -1, "12"},
      {-1, 0, false, "Gun", 12, 1, "12"},      {-1, 0, false, "Gun", 12, 0, ""},
      {-1, 0, false, "Gun", 12, 0.9, ""},      {-1, 0, false, "Gun", -1, -1, ""},
      {-1, 0, false, "Gadget", 5, -1, ""},
  };
  for (const Case& c : cases) {
    On(item, iv::Capacity) = c.capacity;
    On(item, iv::Uses) = c.uses;
    On(item, iv::Rechargeable) = c.rechargeable;
    On(item, iv::Type) = c.type;
    On(item, iv::Ammo) = c.ammo;
    board_scene::Recording::Clear();
    // Whatever was set before, as another row leaves it.
    draw_set_colour(255);
    draw_set_alpha(0.5);
    draw_set_halign(fa_right);
    draw_set_valign(fa_bottom);
    if (c.showAmmo < 0) Do(qsl_Script_DrawInventoryItemsSprite, {item, 40, 100, 30});
    else Do(qsl_Script_DrawInventoryItemsSprite, {item, 40, 100, 30, c.showAmmo});
    const std::vector<Painted> texts = board_scene::Recording::Texts();
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(texts.empty()) << c.uses << " " << c.type;
    } else {
      ASSERT_EQ(texts.size(), 1u) << c.text;
      EXPECT_EQ(texts[0].text, c.text);
      EXPECT_EQ(texts[0].x1, 55);
      EXPECT_EQ(texts[0].y1, 115);
      // White and opaque in the counts' font, centred across and middled on the icon's foot.
      EXPECT_EQ(texts[0].colour, c_white) << c.text;
      EXPECT_EQ(texts[0].alpha, 1) << c.text;
      EXPECT_EQ(texts[0].font, fInventoryItemCounts) << c.text;
      EXPECT_EQ(texts[0].halign, 1) << c.text;
      EXPECT_EQ(texts[0].valign, 1) << c.text;
    }
  }
  // Half size on both axes, its origin on the square's centre; a mysterious item has no count.
  const std::vector<Painted> sprites = board_scene::Recording::Sprites();
  ASSERT_FALSE(sprites.empty());
  EXPECT_EQ(sprites.back().xscale, 0.5);
  EXPECT_EQ(sprites.back().x1, 55);
  On(item, iv::Mysterious) = 1;
  On(item, iv::Capacity) = 3;
  board_scene::Recording::Clear();
  Do(qsl_Script_DrawInventoryItemsSprite, {item, 40, 100, 30});
  EXPECT_TRUE(board_scene::Recording::Texts().empty());
  // A sprite without a size draws no icon.
  On(item, iv::SpriteSize) = 0;
  board_scene::Recording::Clear();
  Do(qsl_Script_DrawInventoryItemsSprite, {item, 40, 100, 30});
  EXPECT_TRUE(board_scene::Recording::Sprites().empty());
}

TEST_F(InventoryPanelTest, TheRemoteControlTextEndsInThePodsFuelCapacityBelowFull) {
  const Value pod = Make(oPlayerShip)->id;
  Global(gv::PlayerShip) = pod;
  for (const auto& [fuel, text] : std::vector<std::pair<double, std::string>>{
           {70, "Remote control your pod (70%)"}, {72.5, "Remote control your pod (72.50%)"}, {100, "Remote control your pod"}}) {
    On(pod, iv::MaxFuel) = fuel;
    Value t = "Remote control your pod";
    AppendRemoteControlFuelSuffix(t);
    EXPECT_EQ(t.Text(), text);
  }
}

TEST_F(InventoryPanelTest, ABoxIsHoveredPastItsLeftAndTopEdgesUpToItsRightAndBottom) {
  struct Case {
    double gx, gy;
    bool hovered;
  };
  // The box from 10 to 110 across, 75 to 125 down.
  const Case cases[] = {{10, 100, false}, {10.5, 100, true}, {110, 100, true}, {110.5, 100, false},
                        {50, 75, false},  {50, 125, true},   {50, 125.5, false}};
  for (const Case& c : cases) {
    PointAtGui(c.gx, c.gy);
    On(id_, iv::CursorIsOverAnyInventoryButtonsSignal) = 0;
    EXPECT_EQ(Do(qsl_Script_DrawInventoryListBox, {10, 100, 100, 50}).Real(), c.hovered) << c.gx << "," << c.gy;
    EXPECT_EQ(Get(iv::CursorIsOverAnyInventoryButtonsSignal), c.hovered ? 1 : 0);
  }
  // Nothing counts as hovered while an item is held.
  Held("Ball");
  PointAtGui(50, 100);
  EXPECT_EQ(Do(qsl_Script_DrawInventoryListBox, {10, 100, 100, 50}).Real(), 0);
  // A hovered "Inventory" box reaches a margin further right.
  On(id_, iv::CursorItem) = oNoone;
  On(id_, iv::Margin) = 10;
  board_scene::Recording::Clear();
  Do(qsl_Script_DrawInventoryListBox, {10, 100, 100, 50, "Inventory"});
  EXPECT_EQ(board_scene::Recording::Boxes(false).at(0).x2, 120);
  EXPECT_EQ(board_scene::Recording::Boxes(true).at(0).x2, 120);
}

// What a box fills is what it marks over the world's labels (the GUI cover), to the pixel: in the
// next frame a sliver just inside two opposite corners is covered, a strip just outside each edge
// is not. A list box of each kind and the heading's strip, 24 high on its rounded centre line.
TEST_F(InventoryPanelTest, EachBoxMarksWhatItFillsOverTheWorldsLabels) {
  CInstance* time = MakeTimeController(host_);
  Global(gv::GuiCoverFrame) = Value();
  On(id_, iv::CursorItem) = oNoone;
  On(id_, iv::Margin) = 10;
  On(id_, iv::PanelWidth) = 300;
  double step = 1;
  auto expectCovered = [&](double l, double t, double r, double b, const char* what) {
    On(time->id, iv::Step) = step++;
    ExpectGuiCoversToThePixel(l, t, r, b, what);
  };
  for (const char* style : {"", "Black", "Cursor Tag"}) {
    On(time->id, iv::Step) = step++;
    board_scene::Recording::Clear();
    Do(qsl_Script_DrawInventoryListBox, {10, 100, 100, 50, style});
    const auto box = board_scene::Recording::Boxes(false).at(0);
    expectCovered(box.x1, box.y1, box.x2, box.y2, style);
  }
  On(time->id, iv::Step) = step++;
  Do(qsl_Script_InventoryHeader, {10, 100.4});
  expectCovered(10, 88, 310, 112, "the heading's strip");
}

// Each style's fill, alpha and reach, pointed at and not: the box from 10 to 110 across, a margin
// of 10; on a window under 1,400 wide, where the station's counters stand under the columns, every
// box hides the room under it.
TEST_F(InventoryPanelTest, EachBoxStyleFillsItsOwnColourAtItsOwnAlpha) {
  const double grey = 20 + 20 * 256 + 20 * 65536, black = 0;
  const double highlighted = Value(Global(gv::InventoryBackgroundHighlighted)).Real();
  ASSERT_EQ(highlighted, 35 + 53 * 256 + 82 * 65536);
  struct Case {
    const char* style;
    bool hovered;
    double fill, alpha, fillLeft, fillRight, outlineRight;
  };
  const Case cases[] = {
      {"", false, grey, 0.7, 10, 110, 110},
      {"", true, black, 1, 10, 110, 110},
      {"Info", false, grey, 0.7, 10, 110, 110},
      {"Info", true, grey, 0.7, 10, 110, 110},
      {"Center Button", false, highlighted, 0.7, 10, 110, 110},
      {"Center Button", true, black, 0.7, 10, 110, 110},
      {"Inventory", false, grey, 0.7, 10, 110, 110},
      {"Inventory", true, black, 1, 10, 120, 120},
      {"Item On Ground", false, grey, 0.7, 10, 110, 110},
      {"Item On Ground", true, black, 1, 0, 110, 110},
      {"Black", false, black, 1, 10, 110, 110},
      {"Black", true, black, 1, 10, 110, 110},
      {"Cursor Tag", false, highlighted, 0.7, 10, 110, 110},
      {"Cursor Tag", true, highlighted, 1, 10, 110, 110},
      {"info", true, black, 1, 10, 110, 110},
  };
  On(id_, iv::Margin) = 10;
  for (const double width : {1400.0, 1399.0, 800.0})
  for (const Case& c : cases) {
    SCOPED_TRACE(width);
    VariableOverride port("view_wport", width);
    PointAtGui(c.hovered ? 50 : 500, 100);
    board_scene::Recording::Clear();
    EXPECT_EQ(Do(qsl_Script_DrawInventoryListBox, {10, 100, 100, 50, c.style}).Real(), c.hovered ? 1 : 0) << c.style;
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false), outlines = board_scene::Recording::Boxes(true);
    ASSERT_EQ(fills.size(), 1u) << c.style;
    ASSERT_EQ(outlines.size(), 1u) << c.style;
    EXPECT_EQ(fills[0].colour, c.fill) << c.style << " " << c.hovered;
    EXPECT_EQ(fills[0].alpha, width < 1400 ? 1 : c.alpha) << c.style << " " << c.hovered;
    EXPECT_EQ(fills[0].x1, c.fillLeft) << c.style << " " << c.hovered;
    EXPECT_EQ(fills[0].x2, c.fillRight) << c.style << " " << c.hovered;
    EXPECT_EQ(outlines[0].x1, 10) << c.style;
    EXPECT_EQ(outlines[0].x2, c.outlineRight) << c.style << " " << c.hovered;
    EXPECT_EQ(outlines[0].colour, black) << c.style;
    EXPECT_EQ(outlines[0].alpha, 1) << c.style;
  }
}

// A box with progress lays a red bar over its fill, at three tenths, from its unrounded left over
// its share of the width; none without progress.
TEST_F(InventoryPanelTest, ABoxsProgressBarIsRedAtThreeTenths) {
  PointAtGui(500, 500);
  const struct {
    double progress;
    bool bar;
  } cases[] = {{0.25, true}, {1, true}, {0, false}};
  for (const auto& c : cases) {
    board_scene::Recording::Clear();
    Do(qsl_Script_DrawInventoryListBox, {10.4, 100, 100, 50, "", 1, c.progress});
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    ASSERT_EQ(fills.size(), c.bar ? 2u : 1u) << c.progress;
    if (!c.bar) continue;
    EXPECT_EQ(fills[1].colour, 255);
    EXPECT_EQ(fills[1].alpha, 0.3);
    EXPECT_DOUBLE_EQ(fills[1].x1, 10.4);
    EXPECT_DOUBLE_EQ(fills[1].x2, 10.4 + 100 * c.progress);
  }
}

TEST_F(InventoryPanelTest, ASeatedCharacterPreviewedShowsItsPodByNameAndState) {
  On(oMenu, iv::Mode) = "Character Select";
  On(oCamera, iv::Object) = oNoone;
  On(id_, iv::Status) = "Available";
  struct Case {
    double type, state;
    const char* entry;
  };
  const Case cases[] = {{4, 0, "Foundry Brick"},         {4, 1, "Foundry Brick [Damaged]"},
                        {1, 2, "Sovereign Coldfire [Destroyed]"}, {0, 0, "Breacher Pod"},
                        {7, 0, "Breacher Pod"},          {-1, 1, "Breacher Pod [Damaged]"}};
  for (const Case& c : cases) {
    On(id_, iv::Highlighted) = 1;
    On(id_, iv::SpecialPodType) = c.type;
    On(id_, iv::PodSaveState) = c.state;
    const std::vector<Painted> drawn = Draw();
    EXPECT_EQ(Get(iv::Highlighted), 0);
    EXPECT_TRUE(Shows(drawn, "Character")) << c.entry;
    EXPECT_TRUE(Shows(drawn, c.entry)) << c.entry;
    EXPECT_FALSE(Shows(drawn, "Teleport items on this ship to you"));
  }
  // Nobody highlighted: nothing is drawn.
  EXPECT_TRUE(Texts(Draw()).empty());
}

// Where a seat's name would reach under the previewed character's right column, the column shows
// only while the pointer is over it (its whole height, from its left edge on, as the pick holds for
// it); where every name
// stays clear of it, or the pointer is on it, it stands in its place.
TEST_F(InventoryPanelTest, AtCharacterChoiceTheRightColumnYieldsToASeatsNameUnderIt) {
  On(oMenu, iv::Mode) = "Character Select";
  On(oCamera, iv::Object) = oNoone;
  On(id_, iv::Status) = "Available";
  On(id_, iv::GUIx) = 400;
  struct Case {
    double port, pointerX, pointerY;
    bool column;
    double nameBox = 150;  // from 400, and 10 more: to 560, the column starting at 450
  };
  const Case cases[] = {{800, 400, 300, false}, {800, 600, 300, true}, {800, 600, 0, true}, {800, 449, 300, false},
                        {800, 450, 300, true},  {1920, 400, 300, true}, {800, 799, 719, true},
                        {800, 400, 300, true, 40},  // the name's box ends at the column's edge
                        {800, 400, 300, false, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.port << " " << c.pointerX << "," << c.pointerY << " " << c.nameBox);
    On(id_, iv::AnnotationBoxWidth) = c.nameBox;
    VariableOverride port("view_wport", c.port);
    PointAtGui(c.pointerX, c.pointerY);
    On(id_, iv::Highlighted) = 1;
    const std::vector<Painted> drawn = Draw();
    EXPECT_TRUE(Shows(drawn, "Character"));
    EXPECT_EQ(Shows(drawn, "Lifetime stats"), c.column);
  }
}

// A useable thing is drawn by its own sprite fitted to the icon square; one without a picture of its
// own (the strategy map) draws no icon, and its row goes on without an error.
TEST_F(InventoryPanelTest, AUseableThingWithoutAPictureDrawsNoIcon) {
  for (const double sprite : {double(sDagger), -1.0}) {
    SCOPED_TRACE(sprite);
    const Value thing = Make(oStrategyMap)->id;
    On(thing, bv::sprite_index) = sprite;
    board_scene::Recording::Clear();
    Do(qsl_Script_DrawInteractiveSprite, {thing, 30, 100, 100});
    const std::vector<Painted> sprites = board_scene::Recording::Sprites();
    if (sprite < 0) {
      EXPECT_TRUE(sprites.empty());
    } else {
      ASSERT_EQ(sprites.size(), 1u);
      EXPECT_EQ(sprites[0].sprite, sprite);
    }
  }
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Last();
}

// A seated character previewed at character choice is nobody's life yet: its rows offer the two
// assignments but neither the stash nor a sale, and its keys do nothing else (they once ran the
// stash and the sale on a player that does not yet exist, an error that stopped the game).
TEST_F(InventoryPanelTest, APreviewedSeatedCharactersRowOffersNoStashNorSale) {
  AtStation(true);
  const Value item = Carried("Frazzler");
  On(oMenu, iv::Mode) = "Character Select";
  On(oCamera, iv::Object) = oNoone;
  On(id_, iv::Status) = "Available";
  On(id_, iv::SpecialPodType) = 0;
  On(id_, iv::PodSaveState) = 0;
  const Value player = Global(gv::Player);
  Global(gv::Player) = oNoone;  // before a life begins
  On(id_, iv::Highlighted) = 1;
  Draw();
  const Painted* row = board_scene::Recording::Text("Frazzler");
  ASSERT_NE(row, nullptr);
  const double rowY = row->y1;
  for (const int32_t key : {kUse, kLoot}) {
    On(id_, iv::Highlighted) = 1;
    PointAtGui(100, rowY);
    const std::vector<Painted> drawn = Draw({key});
    EXPECT_TRUE(Shows(drawn, "Assign to Primary Attack")) << key;
    EXPECT_FALSE(Shows(drawn, "Send to Stash")) << key;
    EXPECT_FALSE(Shows(drawn, "Sell for $15")) << key;
    EXPECT_EQ(InventoryIds(), (std::vector<double>{item.Real()})) << key;
  }
  EXPECT_EQ(Get(iv::StashCount), 0);
  EXPECT_EQ(Get(iv::Money), 100);
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Last();
  // The character played gets them on the same row.
  Global(gv::Player) = player;
  On(id_, iv::Highlighted) = 1;
  PointAtGui(100, rowY);
  const std::vector<Painted> own = Draw();
  EXPECT_TRUE(Shows(own, "Send to Stash"));
  EXPECT_TRUE(Shows(own, "Sell for $15"));
}

// The character-select screen previews the highlighted character only while the view is less than
// 1000 high: zoomed out to 1000 it shows nothing.
TEST_F(InventoryPanelTest, ASeatedCharacterIsPreviewedOnlyWhileTheViewIsLessThan1000High) {
  On(oMenu, iv::Mode) = "Character Select";
  On(oCamera, iv::Object) = oNoone;
  On(id_, iv::Status) = "Available";
  On(id_, iv::SpecialPodType) = 0;
  On(id_, iv::PodSaveState) = 0;
  VariableOverride viewHeight("view_hview", 720);
  for (const auto& [height, previewed] : {std::pair{999.0, true}, {1000.0, false}}) {
    viewHeight.Set(height);
    On(id_, iv::Highlighted) = 1;
    EXPECT_EQ(Shows(Draw(), "Character"), previewed) << height;
  }
}

// Item texts measured in the game's own fonts, laid out as the runner lays them out. (Outside the
// file's unnamed namespace: the tests derived from it have external linkage.)
class ItemTextHeightTest : public GameTest {
 protected:
  ItemTextHeightTest() : recording_(board_scene::Measures::kGameFonts) {
    On(runner_->id, iv::DescriptionTextWidth) = 330;
  }
  // The description box's item, a Frazzler with its description, on the inventory's panels as
  // the box measures them, with the tables the box is drawn with (the colours, the kit table and
  // the rarity names).
  Value BoxItem(const char* description) {
    for (const auto& [slot, v] : std::vector<std::pair<InstanceSlot, double>>{
             {iv::PanelWidth, 350}, {iv::InventoryListItemSeparation, 50}, {iv::Margin, 10},
             {iv::DescriptionTextIndent, 10}, {iv::AssignTipHeight, 40}, {iv::LeftPanelX, 0}, {iv::RightPanelX, 1920 - 350}})
      On(runner_->id, slot) = v;
    On(runner_->id, iv::CursorItem) = oNoone;
    RunStartTables();
    const Value item = Make(oFrazzler)->id;
    On(item, iv::Name) = "Frazzler";
    On(item, iv::Description) = description;
    return item;
  }
  board_scene::Recording recording_;
};

TEST_F(ItemTextHeightTest, ABlockIsOneLineHighAndTwentyMoreForEachFurtherLine) {
  if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
  const std::string longText =
      "A text much wider than the description column breaks at the last space that still fits on each line";
  // The font's line height, its tallest glyph, then 20 for each further line.
  const double line = Run(qsl_Script_DrawDescriptionText, {"One line", 10, 100}).Real();
  ASSERT_GT(line, 10);
  struct Case {
    Value text;
    int lines;
  };
  const Case cases[] = {{"", 0},          {"One line", 1},         {"Three#short#lines", 3},
                        {"A \\# sign", 1}, {Value(longText), 2},    {Value(std::string(80, 'W')), 3},
                        {42, 1}};
  for (const Case& c : cases) {
    const double height = c.lines == 0 ? 0 : line + 20 * (c.lines - 1);
    for (ScriptFunction f : {qsl_Script_DrawDescriptionText, qsl_Script_DrawInventoryItemTitle})
      EXPECT_EQ(Run(f, {c.text, 10, 100}).Real(), height) << c.text.Text();
  }
  // Left-aligned at x, or centred on it; white unless a colour is passed, at full alpha.
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawDescriptionText, {"One line", 10, 100});
  Run(qsl_Script_DrawInventoryItemTitle, {"One line", 10, 100, 255});
  const std::vector<Painted> texts = board_scene::Recording::Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].halign, 0);
  EXPECT_EQ(texts[0].colour, c_white);
  EXPECT_EQ(texts[1].halign, 1);
  EXPECT_EQ(texts[1].colour, 255);
  EXPECT_EQ(texts[1].alpha, 1);
}

namespace {

// The runner's measure takes only a string (any other kind is a fatal error there): this one
// counts what it was handed that was not one.
int g_UnprintedMeasures = 0;
void StringOnlyHeight(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
  if (args[0].Kind() != KIND_STRING) ++g_UnprintedMeasures;
  ScriptValue_SetReal(result, 17);
}

}  // namespace

TEST_F(ItemTextHeightTest, ATextThatIsNoStringIsMeasuredAsPrinted) {
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("string_height_ext"))->body;
  BuiltinTable_ReplaceBody("string_height_ext", StringOnlyHeight);
  g_UnprintedMeasures = 0;
  for (const Value& text : {Value(42), Value(2.5), Value()}) EXPECT_EQ(Run(qsl_Script_DrawDescriptionText, {text, 10, 100}).Real(), 17);
  BuiltinTable_ReplaceBody("string_height_ext", saved);
  EXPECT_EQ(g_UnprintedMeasures, 0);
}

TEST_F(ItemTextHeightTest, TheDescriptionBoxIsMeasuredFromItsBlocksAndLeavesTheRunningYBelowIt) {
  if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
  const Value self = runner_->id;
  const Value item = BoxItem("First line#Second line");
  On(item, iv::TextColour) = c_white;
  for (InstanceSlot s : {iv::TimesUsed, iv::Mysterious, iv::StashOnExit, iv::SellOnExit, iv::Rarity}) On(item, s) = 0;
  for (InstanceSlot s : {iv::Quote, iv::QuoteCredit, iv::OriginalCharacter, iv::OriginalOwner}) On(item, s) = "";
  On(item, iv::TraitCount) = 1;
  On(item, iv::Traits)[0] = "Loud";
  auto height = [&](const Value& text) { return Run(qsl_Script_DrawDescriptionText, {text, 0, 0}).Real(); };
  const Value owner = Run(qsl_Script_GetItemOwnerInfo, {item});
  const double ownerBlock = owner == "" ? 0 : height(owner) + 15;
  const double explanation = height(Run(qsl_Script_DescriptionOfTrait, {"Loud"}));
  struct Case {
    bool heading, mysterious;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    On(item, iv::Mysterious) = c.mysterious;
    const double measured = 10 + (c.heading ? 10 + height("Frazzler") + 15 : 0) + height("First line#Second line") + 15 +
                            ownerBlock + (c.mysterious ? 0 : height("Loud") + explanation + 15);
    board_scene::Recording::Clear();
    if (c.heading) Run(qsl_Script_DrawDescriptionAndTraitsForItem, {item, 360, 100}, runner_);
    else Run(qsl_Script_DrawDescriptionAndTraitsForItem, {item, 360, 100, 0}, runner_);
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].x1, 360);
    EXPECT_EQ(fills[0].x2, 710);
    EXPECT_EQ(fills[0].y1, 75);  // half a row above the y given
    EXPECT_EQ(fills[0].y2, 75 + measured) << c.heading << c.mysterious;
    EXPECT_EQ(Value(On(self, iv::DescriptionY)).Real(), 75 + measured + 20);
    EXPECT_EQ(board_scene::Recording::Text("Frazzler") != nullptr, c.heading);
    EXPECT_EQ(board_scene::Recording::Text("Unknown") != nullptr, c.heading && c.mysterious);
    EXPECT_EQ(board_scene::Recording::Text("Loud") != nullptr, !c.mysterious);
  }
}

// The box's other blocks, without its heading: the exit notes in their colours, the quotation in
// grey and its credit 7 below it at the panel's right edge less 10 (right-aligned, middled, in the
// rarity font), each measured into the box. A credit counts only with its quotation, and a
// mysterious item shows no quotation.
TEST_F(ItemTextHeightTest, TheNotesTheQuotationAndItsCreditStandInTheBoxInTheirPlaces) {
  if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
  const Value self = runner_->id;
  const Value item = BoxItem("Plain words");
  On(item, iv::TextColour) = c_white;
  for (InstanceSlot s : {iv::TimesUsed, iv::Rarity}) On(item, s) = 0;
  for (InstanceSlot s : {iv::OriginalCharacter, iv::OriginalOwner}) On(item, s) = "";
  On(item, iv::TraitCount) = 1;
  On(item, iv::Traits)[0] = "Loud";
  auto height = [&](const Value& text) { return Run(qsl_Script_DrawDescriptionText, {text, 0, 0}).Real(); };
  const Value owner = Run(qsl_Script_GetItemOwnerInfo, {item});
  const double ownerBlock = owner == "" ? 0 : height(owner) + 15;
  const double traitBlock = height("Loud") + height(Run(qsl_Script_DescriptionOfTrait, {"Loud"})) + 15;
  const std::string stashNote = "This item will be sent to your stash when you exit this ship.";
  const std::string sellNote = "This item will be sold when you exit this ship.";
  const std::string quote = "Words to live by#on two lines";
  const double grey = 8421504;
  const struct {
    const char* what;
    bool stash, sell, mysterious;
    const char* quote;
    const char* credit;
  } cases[] = {
      {"plain", false, false, false, "", ""},
      {"stash note", true, false, false, "", ""},
      {"sell note", false, true, false, "", ""},
      {"stash over sell", true, true, false, "", ""},
      {"quotation", false, false, false, quote.c_str(), ""},
      {"quotation and credit", false, false, false, quote.c_str(), "Someone"},
      {"credit alone", false, false, false, "", "Someone"},
      {"mysterious quotation", false, false, true, quote.c_str(), "Someone"},
  };
  for (const auto& c : cases) {
    On(item, iv::StashOnExit) = c.stash;
    On(item, iv::SellOnExit) = c.sell;
    On(item, iv::Mysterious) = c.mysterious;
    On(item, iv::Quote) = c.quote;
    On(item, iv::QuoteCredit) = c.credit;
    const std::string note = c.stash ? stashNote : c.sell ? sellNote : "";
    const bool showQuote = std::string(c.quote) != "" && !c.mysterious;
    const bool showCredit = showQuote && std::string(c.credit) != "";
    const double noteBlock = note.empty() ? 0 : height(Value(note)) + 15;
    const double quoteBlock = showQuote ? height(Value(c.quote)) + (showCredit ? 12 : 0) + 15 : 0;
    const double measured = 10 + noteBlock + height("Plain words") + 15 + ownerBlock + quoteBlock +
                            (c.mysterious ? 0 : traitBlock);
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawDescriptionAndTraitsForItem, {item, 360, 100, 0}, runner_);
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    ASSERT_EQ(fills.size(), 1u) << c.what;
    EXPECT_EQ(fills[0].y2 - fills[0].y1, measured) << c.what;
    EXPECT_EQ(Value(On(self, iv::DescriptionY)).Real(), 75 + measured + 20) << c.what;
    // The blocks one below the other from 15 below the box's top.
    const Painted* described = board_scene::Recording::Text("Plain words");
    ASSERT_NE(described, nullptr) << c.what;
    EXPECT_EQ(described->y1, 75 + 15 + noteBlock) << c.what;
    if (!note.empty()) {
      const Painted* shown = board_scene::Recording::Text(note);
      ASSERT_NE(shown, nullptr) << c.what;
      EXPECT_EQ(shown->y1, 90) << c.what;
      EXPECT_EQ(shown->colour, c.stash ? 88 + 132 * 256 + 204 * 65536 : Value(Global(gv::Gold)).Real()) << c.what;
    }
    EXPECT_EQ(board_scene::Recording::Text(stashNote) != nullptr, c.stash) << c.what;
    EXPECT_EQ(board_scene::Recording::Text(sellNote) != nullptr, c.sell && !c.stash) << c.what;
    const Painted* quoted = board_scene::Recording::Text(quote);
    const Painted* credited = board_scene::Recording::Text("Someone");
    EXPECT_EQ(quoted != nullptr, showQuote) << c.what;
    EXPECT_EQ(credited != nullptr, showCredit) << c.what;
    const double quoteY = described->y1 + height("Plain words") + 15 + ownerBlock;
    if (quoted) {
      EXPECT_EQ(quoted->y1, quoteY) << c.what;
      EXPECT_EQ(quoted->colour, grey) << c.what;
      EXPECT_EQ(quoted->halign, 0) << c.what;
    }
    if (credited) {
      EXPECT_EQ(credited->x1, 360 + 350 - 10) << c.what;
      EXPECT_EQ(credited->y1, quoteY + height(Value(c.quote)) + 7) << c.what;
      EXPECT_EQ(credited->colour, grey) << c.what;
      EXPECT_EQ(credited->halign, 2) << c.what;
      EXPECT_EQ(credited->valign, 1) << c.what;
      EXPECT_EQ(credited->font, fRarity) << c.what;
      EXPECT_EQ(credited->alpha, 1) << c.what;
      EXPECT_EQ(credited->separation, -1) << c.what;
    }
    if (!c.mysterious) {
      const Painted* trait = board_scene::Recording::Text("Loud");
      ASSERT_NE(trait, nullptr) << c.what;
      EXPECT_EQ(trait->y1, quoteY + quoteBlock) << c.what;
    }
  }
}

// The box's heading and traits: how often it was used in grey against the box's right edge less the
// indent, its rarity in the item's colour from the text's left, both in the rarity font and middled;
// the name in the item's colour; each trait's name in the cool blue for a white item and in the
// item's own colour otherwise, what it does in white.
TEST_F(ItemTextHeightTest, TheHeadingAndTraitsAreDrawnInTheirColoursAndPlaces) {
  if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
  const Value self = runner_->id;
  const Value item = BoxItem("");
  for (InstanceSlot s : {iv::Mysterious, iv::StashOnExit, iv::SellOnExit}) On(item, s) = 0;
  On(item, iv::Rarity) = 1;
  On(item, iv::TimesUsed) = 3;
  for (InstanceSlot s : {iv::Quote, iv::QuoteCredit, iv::OriginalCharacter, iv::OriginalOwner}) On(item, s) = "";
  On(item, iv::TraitCount) = 1;
  On(item, iv::Traits)[0] = "Loud";
  const std::string rarity = Value(Global(gv::RarityNames)[1]).Text();
  ASSERT_FALSE(rarity.empty());
  const std::string explanation = Run(qsl_Script_DescriptionOfTrait, {"Loud"}).Text();
  const double coolBlue = Value(Global(gv::CoolBlue)).Real();
  for (const double colour : {double(c_white), 255.0}) {
    SCOPED_TRACE(colour);
    On(item, iv::TextColour) = colour;
    board_scene::Recording::Clear();
    Run(qsl_Script_DrawDescriptionAndTraitsForItem, {item, 360, 500}, runner_);
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    ASSERT_EQ(fills.size(), 1u);
    const double top = fills[0].y1;
    const Painted* used = board_scene::Recording::Text("Used: 3");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->colour, 8421504);
    EXPECT_EQ(used->x1, 360 + 350 - 10);
    EXPECT_EQ(used->y1, top + 15);
    EXPECT_EQ(used->halign, 2);
    EXPECT_EQ(used->valign, 1);
    EXPECT_EQ(used->font, fRarity);
    const Painted* rare = board_scene::Recording::Text(rarity);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(rare->colour, colour);
    EXPECT_EQ(rare->x1, 370);
    EXPECT_EQ(rare->y1, top + 15);
    EXPECT_EQ(rare->halign, 0);
    EXPECT_EQ(rare->valign, 1);
    EXPECT_EQ(rare->font, fRarity);
    EXPECT_EQ(rare->alpha, 1);
    const Painted* name = board_scene::Recording::Text("Frazzler");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->colour, colour);
    EXPECT_EQ(name->y1, top + 25);
    EXPECT_EQ(name->font, fInventory);
    EXPECT_EQ(name->valign, 0);
    const Painted* trait = board_scene::Recording::Text("Loud");
    ASSERT_NE(trait, nullptr);
    EXPECT_EQ(trait->colour, colour == c_white ? coolBlue : colour);
    const Painted* what = board_scene::Recording::Text(explanation);
    ASSERT_NE(what, nullptr);
    EXPECT_EQ(what->colour, c_white);
    EXPECT_GT(what->y1, trait->y1);
  }
  // Never used: the count's place reads nothing.
  On(item, iv::TimesUsed) = 0;
  board_scene::Recording::Clear();
  Run(qsl_Script_DrawDescriptionAndTraitsForItem, {item, 360, 500}, runner_);
  EXPECT_EQ(board_scene::Recording::Text("Used: 0"), nullptr);
  ASSERT_NE(board_scene::Recording::Text(""), nullptr);
}

// An item's key number: its place in the inventory, in white at the panel's alpha, at the margin
// level with the running row.
TEST_F(ItemTextHeightTest, AnItemsKeyNumberIsItsPlaceAtTheMarginInWhite) {
  const Value self = runner_->id;
  On(self, iv::Margin) = 12;
  On(self, iv::InventoryY) = 345;
  On(self, iv::Alpha) = 0.75;
  const Value item = Make(oFrazzler)->id;
  On(item, iv::InventoryIndex) = 3;
  board_scene::Recording::Clear();
  Run(qsl_Script_InventoryListKeyNumber, {item}, runner_);
  const std::vector<Painted> texts = board_scene::Recording::Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "3");
  EXPECT_EQ(texts[0].x1, 12);
  EXPECT_EQ(texts[0].y1, 345);
  EXPECT_EQ(texts[0].colour, c_white);
  EXPECT_EQ(texts[0].alpha, 0.75);
  EXPECT_EQ(texts[0].font, fInventory);
}

// The sale mark's label: nothing for an item gone, "Don't sell" only for a marked item whose mark
// may be taken off, else the price it would fetch.
TEST_F(ItemTextHeightTest, TheSaleMarksLabelOffersTheUnmarkOnlyWhereAllowed) {
  RunStartTables();
  CInstance* thing = Make(oFrazzler);
  const Value item = thing->id;
  On(item, iv::Value) = 1234;
  const Value price = Run(qsl_Script_NumberToCurrency, {Run(qsl_Script_SellValueOf, {item})});
  ASSERT_TRUE(price.IsString());
  ASSERT_NE(price.Text(), "");
  const std::string later = "Sell later " + price.Text();
  const struct {
    double marked, allow;
    std::string label;
  } cases[] = {{0, 0, later}, {0, 1, later}, {1, 0, later}, {1, 1, "Don't sell"},
               {1, 0.9, later}, {1, 2, "Don't sell"}, {1, -1, later}};
  for (const auto& c : cases) {
    On(item, iv::SellOnExit) = c.marked;
    EXPECT_EQ(Run(qsl_Script_MarkForSellText, {item, c.allow}).Text(), c.label) << c.marked << " " << c.allow;
  }
  EXPECT_EQ(Run(qsl_Script_SellText, {item}).Text(), "Sell for " + price.Text());
  host_.Destroy(thing);
  EXPECT_EQ(Run(qsl_Script_MarkForSellText, {item, 1}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_MarkForStashText, {item, 1}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_SellText, {item}).Text(), "");
}

// Against the right edge from its first frame, whole inside the window: it fades up there as the
// eased eighth of a second runs (half the time, three quarters of its alpha).
TEST_F(InventoryPanelTest, ThePromptComesInAgainstTheRightEdgeOverAnEighthOfASecond) {
  // "Take Ball" is 72 pixels wide as the host measures: the strip is that and 65.
  struct Case {
    double shown, returned, left, alpha;  // left: -1 for nothing drawn
  };
  const Case cases[] = {{0, 0, -1, 0}, {-0.5, 0, -1, 0}, {0.0625, 0.0625, 1280 - 137, 0.8 * 0.75}, {0.125, 0.125, 1280 - 137, 0.8},
                        {0.3, 0.125, 1280 - 137, 0.8}};
  for (const Case& c : cases) {
    board_scene::Recording::Clear();
    EXPECT_EQ(Do(qsl_Script_DrawInventoryUseTip, {c.shown, 300, 999, 30, 0.8, On(oControls, iv::Loot), "Take Ball"}).Real(),
              c.returned);
    const std::vector<Painted> fills = board_scene::Recording::Boxes(false);
    if (c.left < 0) {
      EXPECT_TRUE(fills.empty()) << c.shown;
      continue;
    }
    ASSERT_EQ(fills.size(), 1u) << c.shown;
    EXPECT_DOUBLE_EQ(fills[0].x1, c.left);
    EXPECT_DOUBLE_EQ(fills[0].x2, c.left + 137);
    EXPECT_EQ(fills[0].y1, 285);
    EXPECT_DOUBLE_EQ(fills[0].alpha, c.alpha) << c.shown;
    EXPECT_EQ(fills[0].colour, 0) << c.shown;
    const Painted* text = board_scene::Recording::Text("Take Ball");
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->x1, c.left + 45);
    // The words white at the fade's own alpha (the strip's less), from the left and middled.
    EXPECT_EQ(text->colour, c_white) << c.shown;
    EXPECT_DOUBLE_EQ(text->alpha, c.alpha / 0.8) << c.shown;
    EXPECT_EQ(text->halign, 0) << c.shown;
    EXPECT_EQ(text->valign, 1) << c.shown;
    EXPECT_EQ(text->font, fInventory) << c.shown;
  }
}

TEST_F(InventoryPanelTest, TheTeleporterHeaderIsReadyOrCountsDownAndNeedsLooseItemsAboard) {
  OpenScreen();
  struct Case {
    double nearby, timer;
    const char* header;  // "" for none
  };
  const Case cases[] = {{3, 0.3, "Item teleporter recharging in 0.30s"}, {3, 2, "Item teleporter recharging in 2s"},
                        {3, 0, "Teleport items on this ship to you"},      {3, -0.01, "Teleport items on this ship to you"},
                        {0, 0, ""},                                        {0, 0.3, ""}};
  // The loose items the list holds, as the screen's refresh leaves them.
  Value loose[3];
  for (Value& item : loose) {
    item = Make(oFrazzler)->id;
    Describe(item, "Frazzler");
    On(item, iv::Owner) = oNoone;
    On(item, iv::Parent) = ship_->id;
  }
  for (const Case& c : cases) {
    for (int i = 0; i < c.nearby; ++i) On(id_, iv::NearbyItems)[i] = loose[i];
    On(id_, iv::NearbyItemsCount) = c.nearby;
    On(id_, iv::SecondsUntilGlitchGrabberReady) = c.timer;
    const std::vector<Painted> drawn = Draw();
    const bool any = Shows(drawn, "Teleport items on this ship to you") ||
                     Shows(drawn, "Item teleporter recharging in 0.30s") || Shows(drawn, "Item teleporter recharging in 2s");
    if (std::string(c.header).empty()) EXPECT_FALSE(any) << c.nearby << " " << c.timer;
    else EXPECT_TRUE(Shows(drawn, c.header)) << c.header;
  }
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Last();
}

TEST_F(InventoryPanelTest, TheCharactersBoxRecentresAPannedViewWhenClicked) {
  OpenScreen();
  On(oCamera, iv::PanMode) = 1;
  PointAtGui(100, 57);
  EXPECT_TRUE(Shows(Draw(), "Re-center the screen"));
  EXPECT_EQ(Value(On(oCamera, iv::PanMode)).Real(), 1);
  // The click ends the pan in its own frame, which still reads as the button; the next reads the name.
  EXPECT_TRUE(Shows(Draw({}, {kAttack}), "Re-center the screen"));
  EXPECT_EQ(Value(On(oCamera, iv::PanMode)).Real(), 0);
  EXPECT_TRUE(Shows(Draw(), "Vera"));
  // Not panned, a click on the box does nothing to the camera.
  Draw({}, {kAttack});
  EXPECT_EQ(Value(On(oCamera, iv::PanMode)).Real(), 0);
}

// A shop's goods and the stashed items lie off the screen, where their use handles sleep; their
// rows still name them, a good with its price.
TEST_F(InventoryPanelTest, AGoodOrAStashedItemWhoseHandleSleepsKeepsItsRowText) {
  struct Case {
    const char* browsed;
    int32_t counter;
    const char* tip;
    const char* row;
  };
  for (const Case& c : {Case{"shop", oShopMisc, "Shop", "Shop $30"}, Case{"stash", oStash, "Ball", "Take Ball"}}) {
    SCOPED_TRACE(c.browsed);
    AtStation(true);
    const Value item = Make(oFrazzler)->id;
    Describe(item, "Ball");
    const Value handle = Make(oUseHandle)->id;
    On(handle, iv::UseTip) = c.tip;
    On(handle, iv::InteriorTip) = c.tip;
    On(item, iv::UseHandle) = handle;
    const Value counter = Make(c.counter)->id;
    if (c.counter == oStash) {
      On(item, iv::Owner) = id_;
      On(id_, iv::Stash)[0] = item;
      On(id_, iv::StashCount) = 1;
      Do(qsl_Script_Deactivate, {item});
    } else {
      On(item, iv::ForSale) = 1;
      On(item, iv::MyShop) = counter;
      On(counter, iv::Items)[0] = item;
      On(counter, iv::ItemCount) = 1;
    }
    Do(qsl_Script_Deactivate, {handle});
    OpenScreen();
    On(id_, iv::BrowsingShop) = counter;
    const std::vector<Painted> drawn = Draw();
    EXPECT_TRUE(Shows(drawn, c.row)) << ::testing::PrintToString(Texts(drawn));
    // Named, not woken.
    EXPECT_GT(Do(qsl_Script_ObjectIsDeactivated, {handle}).Real(), 0.5);
    Do(qsl_Script_CloseInventoryMenu, {});
    On(id_, iv::StashCount) = 0;
  }
}

// The panel's layout, set afresh on the shown character at every draw whatever was left in it,
// one row a variable: the sizes, the left column's indents and the right column's, these from the
// right edge of view 0's port.
TEST_F(InventoryPanelTest, TheLayoutIsSetOnTheShownCharacterAtEveryDraw) {
  Carried("Frazzler");
  OpenScreen();
  const double w = 1280;  // the test host's view port
  struct Row {
    const char* name;
    InstanceSlot slot;
    double value;
    bool fromRight = false;  // the value is an offset from the port's right edge
  } rows[] = {
      {"IconSize", iv::IconSize, 30},
      {"Margin", iv::Margin, 10},
      {"SmallIconSize", iv::SmallIconSize, 20},
      {"TopY", iv::TopY, 20},
      {"InventoryListItemSeparation", iv::InventoryListItemSeparation, 50},
      {"PanelWidth", iv::PanelWidth, 350},
      {"LeftPanelX", iv::LeftPanelX, 0},
      {"RightPanelX", iv::RightPanelX, -350, true},
      {"EquippedItemPanelExtension", iv::EquippedItemPanelExtension, 100},
      {"CursorItemSpriteWidth", iv::CursorItemSpriteWidth, 0},
      {"CursorItemTagWidth", iv::CursorItemTagWidth, 400},
      {"CursorItemTagIndent", iv::CursorItemTagIndent, 40},
      {"ControlIconIndent", iv::ControlIconIndent, 20},
      {"ItemIconIndent", iv::ItemIconIndent, 40},
      {"InventoryListTextIndent", iv::InventoryListTextIndent, 80},
      {"ControlIconX", iv::ControlIconX, 20},
      {"ItemIconX", iv::ItemIconX, 40},
      {"InventoryListTextX", iv::InventoryListTextX, 80},
      {"TextIndentFromIcon", iv::TextIndentFromIcon, 40},
      {"InventoryTextWidth", iv::InventoryTextWidth, 260},
      {"DescriptionPanelX", iv::DescriptionPanelX, 360},
      {"DescriptionTextIndent", iv::DescriptionTextIndent, 10},
      {"DescriptionTextWidth", iv::DescriptionTextWidth, 330},
      {"AssignTipHeight", iv::AssignTipHeight, 40},
      {"HeaderHeight", iv::HeaderHeight, 37},
      {"RightPanelFullWidthTextX", iv::RightPanelFullWidthTextX, -340, true},
      {"InteractiblesTextX", iv::InteractiblesTextX, -290, true},
  };
  for (const Row& r : rows) On(id_, r.slot) = -7;
  Draw();
  for (const Row& r : rows) EXPECT_EQ(Get(r.slot), (r.fromRight ? w : 0) + r.value) << r.name;
}
