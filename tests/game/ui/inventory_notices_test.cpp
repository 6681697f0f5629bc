// The side panel's notices on the played character aboard a generated ship: the unique shipment's
// at the foot of the character-select screen (on the host's clock), the cursor's tip drawn over
// the panel, and the left column's boxed notice line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wall_clock.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/missions/board_scene.h"
#include "game/support/game_fixture.h"
#include "inventory_panel_fixture.h"

using namespace game;
using Painted = board_scene::Drawn;

namespace inventory_notices_test {

int64_t g_Now = 0;
int64_t Now() { return g_Now; }
// 2017-09-13 and 2017-12-18, UTC: inside the shipment's window and well after it.
constexpr int64_t kInWindow = 1505260800, kAfter = 1513555200;

class PanelNoticesTest : public InventoryPanelTest {
 protected:
  PanelNoticesTest() {
    Timing_SetWallClock(Now);
    Global(gv::UniqueItemCount) = 0;
    Run(qsl_Script_SetupItemIndexAndNameArrays);
    Run(qsl_Script_ConfigureRareShipments);
  }
  ~PanelNoticesTest() override { Timing_SetWallClock(nullptr); }
  void SetUnlocked(bool unlocked) {
    for (int i = 0; i < Value(Global(gv::UniqueItemCount)).Int(); ++i)
      if (Value(Global(gv::UniqueItems)[i]) == Value(Global(gv::RareShipmentType)))
        Global(gv::UniqueItemsUnlocked)[i] = unlocked ? 1 : 0;
  }
  std::vector<Painted> Preview() {
    On(oMenu, iv::Mode) = "Character Select";
    On(oCamera, iv::Object) = oNoone;
    On(id_, iv::Status) = "Available";
    On(id_, iv::Highlighted) = 1;
    return Draw();
  }
  static const Painted* StartingWith(const std::vector<Painted>& drawn, const std::string& head) {
    for (const Painted& d : drawn)
      if (d.kind == Painted::kText && d.text.rfind(head, 0) == 0) return &d;
    return nullptr;
  }
};

TEST_F(PanelNoticesTest, TheCharacterSelectScreenTellsOfTheUniqueShipment) {
  const std::string explanationHead = "A unique item is being transported through this nebula, until the 5th of October. ";
  struct Case {
    const char* what;
    int64_t now;
    bool unlocked, preview;
    const char* heading;  // nullptr: no notice
    double headingY;
    bool explanation;
  };
  const Case cases[] = {
      {"in the window", kInWindow, false, true, "Unique Shipment - 22 days left!", 720 - 200, true},
      {"acquired", kInWindow, true, true, "Unique Shipment - Acquired!", 720 - 100, false},
      {"after the window", kAfter, false, true, nullptr, 0, false},
      {"the inventory screen", kInWindow, false, false, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    g_Now = c.now;
    SetUnlocked(c.unlocked);
    std::vector<Painted> drawn;
    if (c.preview) {
      drawn = Preview();
    } else {
      On(oMenu, iv::Mode) = "Game";
      On(oCamera, iv::Object) = id_;
      OpenScreen();
      drawn = Draw();
    }
    const Painted* heading = StartingWith(drawn, "Unique Shipment - ");
    const Painted* explanation = StartingWith(drawn, "A unique item is being transported");
    if (!c.heading) {
      EXPECT_EQ(heading, nullptr) << c.what;
      EXPECT_EQ(explanation, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(heading, nullptr) << c.what;
    EXPECT_EQ(heading->text, c.heading) << c.what;
    EXPECT_EQ(heading->y1, c.headingY) << c.what;
    EXPECT_EQ(heading->x1, 640) << c.what;
    EXPECT_EQ(explanation != nullptr, c.explanation) << c.what;
    if (explanation) {
      EXPECT_EQ(explanation->text.rfind(explanationHead, 0), 0u) << explanation->text;
      EXPECT_EQ(explanation->x1, 440);
      // The explanation's box reaches 15 pixels up into the heading's.
      double headingBox = -1;
      for (const Painted& d : drawn) {
        if (&d == heading) break;
        if (d.kind == Painted::kBox && !d.outline) headingBox = d.y2 - d.y1;
      }
      EXPECT_EQ(explanation->y1, heading->y1 + headingBox - 15);
    }
  }
}

// The cursor's tip goes over the panel on the inventory screen and aboard a station, unless the
// cursor was over the panel's boxes in the last drawing or an item is held.
TEST_F(PanelNoticesTest, TheCursorsTipIsDrawnLastOnTheScreenOrAboardAStation) {
  Value handle = Make(oUseHandle)->id;
  On(handle, iv::Tip) = "Crate of bolts";
  On(handle, iv::MyObject) = handle;
  On(oCursor, iv::CursorObject) = handle;
  Global(gv::TrailerMode) = 0;
  struct Case {
    const char* what;
    bool screen, station, overBoxes, holding;
    bool tip;
  };
  const Case cases[] = {
      {"in play away from a station", false, false, false, false, false},
      {"in play aboard a station", false, true, false, false, true},
      {"on the screen", true, false, false, false, true},
      {"on the screen aboard a station", true, true, false, false, true},
      {"over the panel's boxes", true, false, true, false, false},
      {"holding an item", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    AtStation(c.station);
    On(id_, iv::CursorItem) = oNoone;
    if (c.screen) OpenScreen();
    else On(oMenu, iv::Mode) = "Game";
    if (c.holding) Held("Ball");
    On(id_, iv::CursorIsOverAnyInventoryButtonsState) = c.overBoxes ? 1 : 0;
    const std::vector<Painted> drawn = Draw();
    bool tip = false;
    for (const Painted& d : drawn) tip = tip || (d.kind == Painted::kText && d.text == "Crate of bolts");
    EXPECT_EQ(tip, c.tip) << c.what;
    // Last of all: nothing of the panel goes over it.
    if (tip) {
      size_t last = 0;
      for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].kind == Painted::kText && drawn[i].text == "Crate of bolts") last = i;
      for (size_t i = last + 1; i < drawn.size(); ++i)
        EXPECT_NE(drawn[i].kind, Painted::kText) << c.what << ": " << drawn[i].text;
    }
    On(id_, iv::CursorItem) = oNoone;
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// The boxed line's height is its text's plus ten; the column's y moves past it to the box's last
// row of pixels or beyond, as the halves round.
TEST_F(PanelNoticesTest, TheLeftColumnsNoticeBoxStacksDownTheColumn) {
  struct Case {
    const char* text;
    double height;  // the box's: 20 a line and ten more; -1 where the host's wrap decides
  };
  const Case cases[] = {{"One line", 30},
                        {"A notice long enough to wrap onto a second line of the left column's box, and a third", -1},
                        {"Three#short#lines", 70}};
  for (const Case& c : cases) {
    On(id_, iv::LeftPanelX) = 0;
    On(id_, iv::Margin) = 10;
    On(id_, iv::PanelWidth) = 350;
    On(id_, iv::InventoryY) = 100;
    board_scene::Recording::Clear();
    Do(qsl_Script_DrawItemsMarkedText, {c.text, 255});
    const std::vector<Painted> boxes = board_scene::Recording::Boxes(false);
    ASSERT_FALSE(boxes.empty()) << c.text;
    const double height = boxes.front().y2 - boxes.front().y1;
    if (c.height > 0) {
      EXPECT_EQ(height, c.height) << c.text;
    }
    EXPECT_EQ(boxes.front().y1, 100) << c.text;
    const double half = std::nearbyint(height / 2);
    EXPECT_EQ(Get(iv::InventoryY), 100 + 2 * half - 1) << c.text;
    const Painted* text = board_scene::Recording::Text(c.text);
    ASSERT_NE(text, nullptr) << c.text;
    EXPECT_EQ(text->x1, 10) << c.text;
    EXPECT_EQ(text->y1, 100 + half) << c.text;
    EXPECT_EQ(text->colour, 255) << c.text;
    // From the left, middled, opaque in the inventory's font, wrapped at the panel's width with
    // lines 20 apart.
    EXPECT_EQ(text->halign, 0) << c.text;
    EXPECT_EQ(text->valign, 1) << c.text;
    EXPECT_EQ(text->alpha, 1) << c.text;
    EXPECT_EQ(text->font, fInventory) << c.text;
    EXPECT_EQ(text->separation, 20) << c.text;
    EXPECT_EQ(text->width, 350) << c.text;
  }
  // Twice in a row: the second box starts where the first left the column's y.
  On(id_, iv::InventoryY) = 100;
  Do(qsl_Script_DrawItemsMarkedText, {"First", c_white});
  const double after = Get(iv::InventoryY);
  board_scene::Recording::Clear();
  Do(qsl_Script_DrawItemsMarkedText, {"Second", c_white});
  EXPECT_EQ(board_scene::Recording::Boxes(false).front().y1, after);
}

}  // namespace inventory_notices_test
