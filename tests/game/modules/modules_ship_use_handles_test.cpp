// The use prompts of a whole generated ship: the handle the player can use from a point, and the
// handle under a point, agree with a search over every awake handle by hand, wherever the point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "modules_ship_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class ModulesShipUseHandlesTest : public ModulesShipTest {
 protected:
  // Boards the ship: its contents wake, each owner's step wakes its handle near the screen, and
  // the use controls place each handle on its owner.
  void Board(CInstance* ship) {
    Run(qsl_Script_ActivateMyContents, {}, ship);
    std::vector<Value> owners = Modules(ship);
    for (const Value& m : Members(ship)) owners.push_back(m);
    for (const Value& owner : owners) {
      Value handle = On(owner, iv::UseHandle);
      if (!handle.IsNumber() || handle == oNoone || Destroyed(handle)) continue;
      Run(qsl_Script_UpdateUseHandle, {}, InstanceTable_Lookup(static_cast<int32_t>(owner.Int())));
    }
    // What people hold sleeps from its first step with an owner: the keycards handed to guards.
    for (const Value& h : AwakeHandles()) {
      CInstance* card = InstanceTable_Lookup(static_cast<int32_t>(Value(On(h, iv::MyObject)).Int()));
      if (card && !card->marked && card->object_index == oKeycard && !(On(card->id, iv::Owner) == oNoone))
        Run(qsl_Script_JustPickedUp, {}, card);
    }
    for (const Value& h : AwakeHandles())
      Run(qsl_Script_UseHandleUpdatePosition, {}, InstanceTable_Lookup(static_cast<int32_t>(h.Int())));
  }
  // Every handle awake, in the order ids are handed out.
  std::vector<Value> AwakeHandles() {
    std::vector<Value> found;
    for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && !in->marked && !in->deactivated && in->object_index == oUseHandle) found.push_back(Value(id));
    }
    return found;
  }
  static double Distance(double x, double y, const Value& thing) {
    return std::hypot(On(thing, bv::x).Real() - x, On(thing, bv::y).Real() - y);
  }
  // By hand: the nearest usable handle's distance from its owner (-1 for none qualifying).
  double NearestUsableByHand(double x, double y) {
    double best = -1;
    for (const Value& h : AwakeHandles()) {
      Value owner = On(h, iv::MyObject);
      if (Destroyed(owner) || Asleep(owner)) continue;
      const double d = Distance(x, y, owner);
      if (!(d < On(h, iv::Radius).Real()) || !(On(h, iv::Interactive) > 0.5)) continue;
      if (!(On(owner, iv::Parent).Real() == On(Global(gv::Player), iv::Parent).Real())) continue;
      if (best < 0 || d < best) best = d;
    }
    return best;
  }
  double NearestTipByHand(double x, double y) {
    double best = -1;
    for (const Value& h : AwakeHandles()) {
      const double d = Distance(x, y, h);
      if (!(d < On(h, iv::Radius).Real())) continue;
      Value tip = On(h, iv::InteriorTip);
      if (tip.IsString() && tip.Text().empty()) continue;
      if (best < 0 || d < best) best = d;
    }
    return best;
  }
  // Points by every awake handle's owner, and between neighbouring owners.
  std::vector<std::pair<double, double>> Points() {
    std::vector<std::pair<double, double>> points;
    const std::vector<Value> handles = AwakeHandles();
    const double offsets[4][2] = {{0, 0}, {15, -10}, {-30, 25}, {45, 3}};
    for (size_t i = 0; i < handles.size(); ++i) {
      Value owner = On(handles[i], iv::MyObject);
      if (Destroyed(owner)) continue;
      const double x = On(owner, bv::x).Real(), y = On(owner, bv::y).Real();
      for (const auto& o : offsets) points.push_back({x + o[0], y + o[1]});
      if (i + 1 < handles.size() && !Destroyed(On(handles[i + 1], iv::MyObject))) {
        Value next = On(handles[i + 1], iv::MyObject);
        points.push_back({(x + On(next, bv::x).Real()) / 2, (y + On(next, bv::y).Real()) / 2});
      }
    }
    return points;
  }
};

TEST_F(ModulesShipUseHandlesTest, TheNearestUsableHandleIsTheOneASearchByHandFinds) {
  for (int faction = 0; faction < 4; ++faction) {
    CInstance* ship = GeneratedShip(faction, 30 + faction);
    SCOPED_TRACE("faction " + std::to_string(faction) + "\n" + Picture(ship));
    const Value first = Modules(ship)[0];
    PlayerAboard(ship, On(first, iv::Fore).Real(), On(first, iv::Starboard).Real());
    Board(ship);
    const std::vector<Value> handles = AwakeHandles();
    ASSERT_GE(handles.size(), 2u);
    // Some prompts cannot be used just now.
    for (size_t i = 0; i < handles.size(); i += 3) On(handles[i], iv::Interactive) = 0;
    int found = 0, none = 0;
    for (const auto& [x, y] : Points()) {
      const Value got = Run(qsl_Script_NearestUsableUseHandle, {x, y});
      const double best = NearestUsableByHand(x, y);
      if (best < 0) {
        EXPECT_EQ(got.Real(), oNoone) << "at " << x << "," << y;
        ++none;
        continue;
      }
      ASSERT_EQ(ObjectOf(got), oUseHandle) << "at " << x << "," << y;
      EXPECT_TRUE(On(got, iv::Interactive) > 0.5);
      EXPECT_NEAR(Distance(x, y, On(got, iv::MyObject)), best, 1e-6) << "at " << x << "," << y;
      ++found;
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(none, 0);
    // Far from the ship nothing is in reach.
    EXPECT_EQ(Run(qsl_Script_NearestUsableUseHandle, {-50000, -50000}).Real(), oNoone);
  }
}

// A player aboard nothing can use nothing aboard the ship, however close. What a guard carries is
// aboard nothing too (taking an item clears its parent); in play it sleeps from its first step in
// the guard's hands, but boarding here wakes it, so its handle is the one exception allowed.
TEST_F(ModulesShipUseHandlesTest, APlayerOffTheShipCanUseNoneOfItsHandles) {
  CInstance* ship = GeneratedShip(1, 33);
  const Value first = Modules(ship)[0];
  CInstance* player = PlayerAboard(ship, On(first, iv::Fore).Real(), On(first, iv::Starboard).Real());
  Board(ship);
  Run(qsl_Script_RemoveFromParentsContents, {player->id});
  ASSERT_EQ(On(player->id, iv::Parent).Real(), player->id);
  for (const auto& [x, y] : Points()) {
    const Value handle = Run(qsl_Script_NearestUsableUseHandle, {x, y});
    if (handle.Real() == oNoone) continue;
    const Value owner = On(handle, iv::MyObject);
    const Value holder = On(owner, iv::Owner);
    EXPECT_TRUE(holder.IsNumber() && holder.Real() != oNoone && !Destroyed(holder) &&
                On(holder, iv::Parent).Real() == ship->id)
        << "usable from (" << x << ", " << y << "): " << handle.Real();
  }
}

TEST_F(ModulesShipUseHandlesTest, TheHandleUnderAPointIsTheOneASearchByHandFinds) {
  CInstance* ship = GeneratedShip(3, 35);
  Board(ship);
  const std::vector<Value> handles = AwakeHandles();
  ASSERT_GE(handles.size(), 2u);
  // A prompt without a tip is never the one under the cursor.
  On(handles[0], iv::InteriorTip) = "";
  int found = 0;
  for (const auto& [x, y] : Points()) {
    const Value got = Run(qsl_Script_NearestUseHandleTo, {x, y});
    const double best = NearestTipByHand(x, y);
    if (best < 0) {
      EXPECT_EQ(got.Real(), oNoone);
      continue;
    }
    ASSERT_EQ(ObjectOf(got), oUseHandle);
    EXPECT_NEAR(Distance(x, y, got), best, 1e-6);
    // The winner shows its tip.
    EXPECT_EQ(On(got, iv::Tip).Text(), On(got, iv::InteriorTip).Text());
    ++found;
  }
  EXPECT_GT(found, 0);
}

// The ship's control modules start manned: after their first step their prompts sleep and the
// player is offered none of them; once the bridge is left its prompt is back the step after, and
// it is the one offered at the bridge.
TEST_F(ModulesShipUseHandlesTest, MannedControlsOfferNoPromptUntilTheyAreLeft) {
  CInstance* ship = GeneratedShip(2, 36);
  const Value bridge = On(ship->id, iv::Bridge);
  ASSERT_FALSE(Destroyed(bridge));
  PlayerAboard(ship, On(bridge, iv::Fore).Real(), On(bridge, iv::Starboard).Real() + 30);
  Board(ship);
  ModulesFrame(ship);
  int controls = 0;
  for (const Value& m : Modules(ship)) {
    const int32_t kind = ObjectOf(m);
    if (kind != oBridgeModule && kind != oTurretModule) continue;
    ASSERT_TRUE(On(m, iv::Manned) > 0.5);
    ++controls;
    const Value handle = On(m, iv::UseHandle);
    EXPECT_TRUE(Asleep(handle)) << "module " << m.Int();
    EXPECT_FALSE(On(handle, iv::Interactive) > 0.5);
    const Value got = Run(qsl_Script_NearestUsableUseHandle, {On(m, bv::x), On(m, bv::y)});
    EXPECT_FALSE(got.Real() == handle.Real()) << "module " << m.Int();
  }
  EXPECT_GT(controls, 0);

  On(bridge, iv::Manned) = 0;
  ModulesFrame(ship);
  const Value handle = On(bridge, iv::UseHandle);
  EXPECT_FALSE(Asleep(handle));
  EXPECT_TRUE(On(handle, iv::Interactive) > 0.5);
  const double x = On(bridge, bv::x).Real() + 10, y = On(bridge, bv::y).Real();
  const double best = NearestUsableByHand(x, y);
  ASSERT_GE(best, 0);
  const Value got = Run(qsl_Script_NearestUsableUseHandle, {x, y});
  EXPECT_NEAR(Distance(x, y, On(got, iv::MyObject)), best, 1e-6);
  EXPECT_EQ(got.Real(), handle.Real());
}

}  // namespace
