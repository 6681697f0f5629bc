// The shop counters and the stash: each kind names its counter, browsing sorts the goods, clears
// the "Special Stock!" label and names the counter as the one browsed, the label shows only where
// name boxes show and hangs by the zoom, and the stash browses the character's own stash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/stations/fittings_fixture.h"

using namespace game;

namespace {

class ShopsTest : public FittingsTest {
 protected:
  ShopsTest() {
    Global(gv::ShopDepth) = -17;
    Global(gv::ElectricYellow) = 2752476;
    On(camera_->id, iv::CurrentZoom) = 1;
    // Close enough for name boxes.
    View().hview = 900;
    MakeInventoryScreenReachable(host_);
  }
  CInstance* Create(int32_t object) { return Fitting(object); }
  // Goods whose order the sort decides by rarity alone (same object, not mysterious).
  Value Goods(std::initializer_list<double> rarities) {
    Value items;
    double i = 0;
    for (double r : rarities) {
      CInstance* item = Make(oMarker);
      On(item->id, iv::Rarity) = r;
      On(item->id, iv::Mysterious) = 0;
      On(item->id, iv::Value) = 10;
      items.Set(i, item->id);
      i += 1;
    }
    return items;
  }
  std::vector<double> Rarities(const Value& items, int n) const {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(On(items[static_cast<double>(i)], iv::Rarity).Real());
    return out;
  }
  void CloseScreen() { Run(qsl_Script_CloseInventoryMenu); }
  // The "Special Stock!" labels drawn by the counter's GUI draw: their y, or empty.
  std::vector<double> LabelsDrawn(CInstance* shop) {
    host_.ClearCalls();
    RunEvent(shop, 8, 64);
    std::vector<double> ys;
    for (const HostCall& c : host_.Calls("draw_text"))
      if (c.args.at(2) == "Special Stock!") ys.push_back(std::stod(c.args.at(1)));
    return ys;
  }
};

TEST_F(ShopsTest, EachKindIsACounterNamedWithABrowseHandle) {
  const struct {
    int32_t object;
    const char* name;
  } kinds[] = {{oShopGadgets, "Gadget Shop"},
               {oShopGrenades, "Explosives Shop"},
               {oShopGuns, "Gun Shop"},
               {oShopMisc, "Miscellaneous Shop"},
               {oShopPods, "Pod Shop"}};
  for (const auto& k : kinds) {
    CInstance* shop = Create(k.object);
    EXPECT_EQ(On(shop->id, iv::Name).Text(), k.name);
    const Value handle = On(shop->id, iv::UseHandle);
    EXPECT_EQ(On(handle, iv::InteriorTip).Text(), k.name);
    EXPECT_EQ(On(handle, iv::ExteriorTip).Text(), "");
    EXPECT_EQ(On(handle, iv::UseTip).Text(), std::string("Browse ") + k.name);
    EXPECT_EQ(On(handle, iv::Interactive).Real(), 1) << k.name;
    EXPECT_EQ(On(handle, iv::Radius).Real(), 64) << k.name;
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse) << k.name;
    // The counter's own settings come from the shared parent.
    EXPECT_EQ(shop->depth, -17) << k.name;
    EXPECT_FLOAT_EQ(shop->image_xscale, 0.5f) << k.name;
    EXPECT_FLOAT_EQ(shop->image_yscale, 0.5f) << k.name;
    EXPECT_EQ(On(shop->id, iv::ItemCount).Real(), 0) << k.name;
    EXPECT_EQ(On(shop->id, iv::SpecialStock).Real(), 0) << k.name;
  }
}

TEST_F(ShopsTest, BrowsingSortsTheGoodsClearsTheLabelAndNamesTheShop) {
  CInstance* shop = Create(oShopMisc);
  On(shop->id, iv::Items) = Goods({1, 3, 2, 0});
  On(shop->id, iv::ItemCount) = 4;
  On(shop->id, iv::SpecialStock) = 1;
  // Not used: nothing happens.
  Step(shop);
  EXPECT_EQ(On(shop->id, iv::SpecialStock).Real(), 1);
  EXPECT_FALSE(InventoryScreenOpen());
  EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), oNoone);
  Use(shop);
  EXPECT_EQ(Rarities(On(shop->id, iv::Items), 4), (std::vector<double>{3, 2, 1, 0}));
  EXPECT_EQ(On(shop->id, iv::SpecialStock).Real(), 0);
  EXPECT_TRUE(InventoryScreenOpen());
  EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), shop->id);
  EXPECT_EQ(On(shop->id, iv::Activate).Real(), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// One item or none is not sorted; with none the goods list was never filled, and browsing still
// opens the screen on the counter.
TEST_F(ShopsTest, ACounterWithOneItemOrNoneOpensWithoutSorting) {
  for (int count : {0, 1}) {
    CInstance* shop = Create(oShopGuns);
    if (count == 1) On(shop->id, iv::Items) = Goods({2});
    On(shop->id, iv::ItemCount) = count;
    CloseScreen();
    Use(shop);
    EXPECT_TRUE(InventoryScreenOpen()) << count;
    EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), shop->id) << count;
    EXPECT_TRUE(host_.Errors().Empty()) << count << " " << host_.Errors().Last();
  }
  // Only the count decides: goods beyond it stay where they are.
  CInstance* shop = Create(oShopGuns);
  On(shop->id, iv::Items) = Goods({0, 5});
  On(shop->id, iv::ItemCount) = 1;
  Use(shop);
  EXPECT_EQ(Rarities(On(shop->id, iv::Items), 2), (std::vector<double>{0, 5}));
}

// The label shows only with special stock, where name boxes show (a player, a low view, the game
// mode, the HUD on) and outside the tutorial; it hangs 12 room pixels below the counter, scaled by
// the zoom.
TEST_F(ShopsTest, TheSpecialStockLabelShowsWhereNameBoxesShowAndHangsByTheZoom) {
  CInstance* shop = Create(oShopMisc);
  On(shop->id, iv::SpecialStock) = 1;
  const struct {
    double special;
    bool tutorial;
    const char* mode;
    double hud;
    bool player;
    bool shown;
  } cases[] = {
      {1, false, "Game", 1, true, true},    {0, false, "Game", 1, true, false},
      {1, true, "Game", 1, true, false},    {1, false, "Inventory", 1, true, false},
      {1, false, "Game", 0, true, false},   {1, false, "Game", 1, false, false},
      {1.4, false, "Game", 1, true, true},  {0.9, false, "Game", 1, true, false},
  };
  for (const auto& c : cases) {
    On(shop->id, iv::SpecialStock) = c.special;
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    On(menu_->id, iv::Mode) = c.mode;
    On(menu_->id, iv::HUD) = c.hud;
    Global(gv::Player) = c.player ? Value(player_->id) : Value(oNoone);
    EXPECT_EQ(LabelsDrawn(shop).size(), c.shown ? 1u : 0u) << c.special << c.tutorial << c.mode << c.hud << c.player;
  }
  Global(gv::Player) = player_->id;
  On(menu_->id, iv::Mode) = "Game";
  On(menu_->id, iv::HUD) = 1;
  On(shop->id, iv::SpecialStock) = 1;
  // The drop below the counter's GUI position grows by 12 for each step of zoom.
  std::vector<double> drop;
  for (double zoom : {1.0, 2.0}) {
    On(camera_->id, iv::CurrentZoom) = zoom;
    const std::vector<double> ys = LabelsDrawn(shop);
    ASSERT_EQ(ys.size(), 1u);
    drop.push_back(ys[0] - On(shop->id, iv::GUIy).Real());
  }
  EXPECT_EQ(drop[1] - drop[0], 12);
  // Browsing takes it away until a restocking brings it back.
  Use(shop);
  EXPECT_TRUE(LabelsDrawn(shop).empty());
}

// The stash sorts and opens the character's own stash, so every stash shows the same items.
TEST_F(ShopsTest, TheStashBrowsesTheCharactersOwnStash) {
  CInstance* stash = Create(oStash);
  EXPECT_EQ(On(stash->id, iv::Name).Text(), "Stash");
  EXPECT_EQ(stash->depth, -17);
  EXPECT_FLOAT_EQ(stash->image_xscale, 0.5f);
  const Value handle = On(stash->id, iv::UseHandle);
  ASSERT_TRUE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), "Stash");
  EXPECT_EQ(On(handle, iv::ExteriorTip).Text(), "");
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Access Stash");
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  EXPECT_EQ(On(handle, iv::Radius).Real(), 64);
  EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  On(player_->id, iv::Stash) = Goods({0, 2, 1});
  On(player_->id, iv::StashCount) = 3;
  CInstance* other = Create(oStash);
  Use(other);
  EXPECT_EQ(Rarities(On(player_->id, iv::Stash), 3), (std::vector<double>{2, 1, 0}));
  EXPECT_TRUE(InventoryScreenOpen());
  EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), other->id);
  EXPECT_EQ(On(other->id, iv::Activate).Real(), 0);
  CloseScreen();
  EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), oNoone);
  Use(stash);
  EXPECT_EQ(On(player_->id, iv::BrowsingShop).Real(), stash->id);
  EXPECT_TRUE(InventoryScreenOpen());
  // Destroying it takes its handle with it.
  Destroy(stash);
  EXPECT_FALSE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
