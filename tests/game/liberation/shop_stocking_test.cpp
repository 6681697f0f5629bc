// Stocking a station building's shops on a seeded interior: the row of five counters and the stash,
// one good for each technology unlocked with its item object, the special good once at three times
// the value its set-up gave it, the crate key last; and restocking, which leaves the goods already
// bought and nothing else of the row before, even where that row was parked with the building.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "shipgen_fixture.h"
#include "station_interior_fixture.h"
#include "stocking_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// The test host dispatches no events of its own: the stocking's forced step event runs the item's
// step handler here, its own or its nearest ancestor's, with event_inherited going on up the chain,
// and the value it leaves is recorded.
BuiltinFunction g_EventPerform = nullptr, g_EventInherited = nullptr;
int32_t g_StepObject = -1;
std::vector<double> g_ValuesAfterStep;

int32_t ParentOf(int32_t object) {
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) return o.parent;
  return -1;
}

// Runs the step handler found from `object` up, on `self`; the object whose handler ran is where
// event_inherited goes on from.
void RunStepFrom(CInstance* self, CInstance* other, int32_t object) {
  for (; object >= 0; object = ParentOf(object)) {
    ScriptFunction f = CameraTest::HandlerFor(object, 3, 0);
    if (!f) continue;
    int32_t owner = object;
    while (ParentOf(owner) >= 0 && CameraTest::HandlerFor(ParentOf(owner), 3, 0) == f) owner = ParentOf(owner);
    const int32_t saved = g_StepObject;
    g_StepObject = owner;
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    f(self, other, &result, 0, nullptr);
    ScriptValue_Release(&result);
    g_StepObject = saved;
    return;
  }
}

void StepEventInherited(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_StepObject < 0) return g_EventInherited(result, self, other, argc, args);
  RunStepFrom(self, other, ParentOf(g_StepObject));
}

void RecordingEventPerform(ScriptValue*, CInstance* self, CInstance* other, int, ScriptValue* args) {
  if (ScriptValue_ToReal(&args[0]) == 3 && ScriptValue_ToReal(&args[1]) == 0) RunStepFrom(self, other, self->object_index);
  g_ValuesAfterStep.push_back(On(Value(self->id), iv::Value).Real());
}

const int32_t kRow[] = {oShopMisc, oShopGadgets, oShopGuns, oShopGrenades, oShopPods, oStash};

class ShopStockingTest : public StockingTest {
 protected:
  ShopStockingTest() {
    PrepareStocking();
    // The special good's step event times its checks by the game's step count.
    On(Make(oTime)->id, iv::Step) = 0;
    g_EventPerform = BuiltinTable_Entry(BuiltinTable_Find("event_perform"))->body;
    g_EventInherited = BuiltinTable_Entry(BuiltinTable_Find("event_inherited"))->body;
    BuiltinTable_ReplaceBody("event_perform", RecordingEventPerform);
    BuiltinTable_ReplaceBody("event_inherited", StepEventInherited);
    g_ValuesAfterStep.clear();

    station_ = MakeFriendlyStation()->id;
    Random_SetSeed(5);
    // The building stocks its module as it is made, then parks its contents until someone boards.
    building_ = Run(qsl_Script_CreateStationBuilding, {station_});
    module_ = On(building_, iv::CenterModule);
    EndFrame();
    host_.Errors().Clear();
  }
  ~ShopStockingTest() override {
    BuiltinTable_ReplaceBody("event_perform", g_EventPerform);
    BuiltinTable_ReplaceBody("event_inherited", g_EventInherited);
  }

  // Still in the world, live or parked.
  static bool Present(const Value& id) {
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    return in && !in->marked;
  }
  static bool Parked(const Value& id) {
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    return in && in->deactivated;
  }
  std::vector<Value> Contents() const {
    std::vector<Value> found;
    for (int64_t i = 0; i < On(building_, iv::ContentsCount).Int(); ++i)
      found.push_back(On(building_, iv::Contents)[static_cast<double>(i)]);
    return found;
  }
  // The building's counter of one kind; exactly one is expected.
  Value Counter(int32_t kind) const {
    std::vector<Value> found;
    for (const Value& t : Contents())
      if (On(t, bv::object_index).Real() == kind) found.push_back(t);
    EXPECT_EQ(found.size(), 1u) << "counters of kind " << kind;
    return found.empty() ? Value(oNoone) : found.back();
  }
  static std::vector<Value> Goods(const Value& counter) {
    std::vector<Value> goods;
    for (int64_t j = 0; j < On(counter, iv::ItemCount).Int(); ++j) goods.push_back(On(counter, iv::Items)[static_cast<double>(j)]);
    return goods;
  }
  // The row and every good it lists.
  std::vector<Value> Row() const {
    std::vector<Value> row;
    for (int32_t kind : kRow) {
      const Value counter = Counter(kind);
      row.push_back(counter);
      if (kind != oStash)
        for (const Value& g : Goods(counter)) row.push_back(g);
    }
    return row;
  }
  void Stock() { Run(qsl_Script_StockAllShops, {module_}, InstanceTable_Lookup(static_cast<int32_t>(module_.Int()))); }
  void Restock() {
    Run(qsl_Script_RestockAllShops);
    EndFrame();
  }
  // What a purchase does to the shop: the good is no longer for sale and its list closes over it
  // with its last entry.
  static void Buy(const Value& good) {
    const Value shop = On(good, iv::MyShop);
    const int64_t n = On(shop, iv::ItemCount).Int();
    for (int64_t j = 0; j < n; ++j)
      if (On(shop, iv::Items)[static_cast<double>(j)] == good)
        On(shop, iv::Items)[static_cast<double>(j)] = On(shop, iv::Items)[static_cast<double>(n - 1)];
    On(shop, iv::ItemCount) = static_cast<double>(n - 1);
    On(good, iv::ForSale) = 0;
  }
  // The rows of the technology tables that should yield a good, in trait-number order.
  std::vector<int> SellingRows() {
    std::vector<int> rows;
    for (int i = 0; i < Global(gv::TraitCount).Int(); ++i) {
      const Value trait = Global(gv::Traits)[i];
      if (trait.IsString() && trait.Text() == "Medium Capacity") continue;
      if (Value(Global(gv::TraitsUnlocked)[i]).Real() != 1) continue;
      if (Run(qsl_Script_ObjectIsUnlocked, {Global(gv::ObjectForTrait)[i]}).Real() < 0.5) continue;
      rows.push_back(i);
    }
    return rows;
  }
  int RowOf(const char* trait, bool locked) const {
    for (int i = 0; i < Global(gv::TraitCount).Int(); ++i)
      if (Value(Global(gv::Traits)[i]).Text() == trait &&
          (Value(Global(gv::TraitDefaultLockStatus)[i]).Real() > 0) == locked)
        return i;
    return -1;
  }

  Value station_, building_, module_;
};

TEST_F(ShopStockingTest, TheRowSellsEachUnlockedTechnologyOnceThenTheSpecialGoodAndTheCrateKey) {
  // A technology handed over by liberation sells; one its object's lock holds back does not; a
  // row whose flag is neither 0 nor 1 does not; "Medium Capacity" never does.
  const int liberated = RowOf("Silenced", true);
  ASSERT_GE(liberated, 0);
  Run(qsl_Script_UnlockObject, {Global(gv::ObjectForTrait)[liberated]});
  Global(gv::TraitsUnlocked)[liberated] = 1;
  const int oddFlag = SellingRows().front();
  Global(gv::TraitsUnlocked)[oddFlag] = 2;
  const int medium = RowOf("Medium Capacity", false) >= 0 ? RowOf("Medium Capacity", false) : RowOf("Medium Capacity", true);
  ASSERT_GE(medium, 0);
  Global(gv::TraitsUnlocked)[medium] = 1;
  Run(qsl_Script_UnlockObject, {Global(gv::ObjectForTrait)[medium]});
  const std::vector<int> rows = SellingRows();
  ASSERT_GE(rows.size(), 5u);

  Global(gv::SpecialItemDue) = 1;
  Random_SetSeed(5);
  Stock();
  EndFrame();
  EXPECT_TRUE(host_.Errors().Messages().empty()) << host_.Errors().Messages().front();

  const double fore = On(module_, iv::Fore).Real(), starboard = On(module_, iv::Starboard).Real();
  const std::map<int32_t, std::pair<double, std::string>> row = {
      {oShopMisc, {-160, "Miscellaneous Shop"}}, {oShopGadgets, {-96, "Gadget Shop"}}, {oShopGuns, {-32, "Gun Shop"}},
      {oShopGrenades, {32, "Explosives Shop"}},  {oShopPods, {96, "Pod Shop"}},       {oStash, {160, "Stash"}}};
  for (const auto& [kind, place] : row) {
    SCOPED_TRACE(place.second);
    const Value counter = Counter(kind);
    EXPECT_DOUBLE_EQ(On(counter, iv::Fore).Real(), fore + place.first);
    EXPECT_DOUBLE_EQ(On(counter, iv::Starboard).Real(), starboard + 128);
    EXPECT_DOUBLE_EQ(On(counter, iv::MyImageAngle).Real(), 90);
    EXPECT_EQ(On(counter, iv::Name).Text(), place.second);
    EXPECT_EQ(On(counter, iv::Parent), building_);
  }
  EXPECT_EQ(On(building_, iv::Stash), Counter(oStash));

  // Each selling row's good stands next on the counter of its kind, in trait-number order; the
  // misc counter ends with the special good and the crate key.
  std::map<int32_t, size_t> cursor;
  int plainGuns = 0, raised = 0;
  for (int i : rows) {
    SCOPED_TRACE(Value(Global(gv::Traits)[i]).Text());
    const Value object = Global(gv::ObjectForTrait)[i];
    Value good = oNoone;
    for (int32_t kind : kRow) {
      if (kind == oStash) continue;
      const std::vector<Value> goods = Goods(Counter(kind));
      if (cursor[kind] < goods.size() && On(goods[cursor[kind]], bv::object_index) == object) {
        good = goods[cursor[kind]++];
        EXPECT_EQ(On(good, iv::MyShop), Counter(kind));
        break;
      }
    }
    ASSERT_FALSE(good == oNoone) << "no good for row " << i;
    EXPECT_EQ(On(good, iv::ForSale).Real(), 1);
    EXPECT_EQ(On(good, iv::OnlyUseUnlockedTraits).Real(), 1);
    EXPECT_EQ(On(good, iv::Parent), building_);
    EXPECT_EQ(On(good, iv::Fore).Real(), 0);
    EXPECT_EQ(On(good, iv::Starboard).Real(), 0);
    const std::string trait = Value(Global(gv::Traits)[i]).Text();
    if (!trait.empty()) { EXPECT_EQ(Run(qsl_Script_ItemHasTrait, {good, trait}).Real(), 1); }
    if (object.Real() == oReplacementPod) EXPECT_EQ(On(good, iv::MyStation), Value(station_));
    else EXPECT_FALSE(On(good, iv::MyStation) == station_);
    // A gun that neither recharges nor charges comes with twelve rounds.
    if (Run(qsl_Script_IsInstanceOf, {good, oGun}).Real() > 0.5 && On(good, iv::Rechargeable).Real() == 0 &&
        !(On(good, iv::ChargeRate).Real() > 1e-10)) {
      EXPECT_EQ(On(good, iv::Ammo).Real(), 12);
      ++plainGuns;
    }
    raised += On(good, iv::Rarity).Real() > 0;
  }
  EXPECT_GT(plainGuns, 0);
  // The roll raises goods of the lowest rarity: with this seed some of them.
  EXPECT_GT(raised, 0);
  for (int32_t kind : kRow) {
    if (kind == oStash) continue;
    EXPECT_EQ(Goods(Counter(kind)).size(), cursor[kind] + (kind == oShopMisc ? 2 : 0)) << kind;
  }
  const std::vector<Value> misc = Goods(Counter(oShopMisc));
  ASSERT_GE(misc.size(), 2u);
  const Value special = misc[misc.size() - 2], key = misc.back();
  EXPECT_EQ(On(key, bv::object_index).Real(), oLootBoxKey);
  EXPECT_EQ(On(key, iv::Name).Text(), "Overpriced Mystery Crate");
  EXPECT_EQ(On(key, iv::ForSale).Real(), 1);

  // The special good: its own step event ran once, at once, and its price is three times what that
  // left; its name and both texts of its handle carry the prefix.
  ASSERT_EQ(g_ValuesAfterStep.size(), 1u);
  EXPECT_GT(g_ValuesAfterStep[0], 0);
  EXPECT_DOUBLE_EQ(On(special, iv::Value).Real(), 3 * g_ValuesAfterStep[0]);
  const std::string name = On(special, iv::Name).Text();
  EXPECT_EQ(name.rfind("Overpriced ", 0), 0u) << name;
  EXPECT_NE(name.rfind("Overpriced Overpriced ", 0), 0u) << name;
  const Value handle = On(special, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), name);
  EXPECT_EQ(On(handle, iv::UseTip).Text(), name);
  EXPECT_EQ(On(special, iv::ForSale).Real(), 1);
  EXPECT_EQ(On(special, iv::Shop).Real(), oShopMisc);
  EXPECT_EQ(On(special, iv::MyShop), Counter(oShopMisc));
  EXPECT_EQ(On(Counter(oShopMisc), iv::SpecialStock).Real(), 1);
  EXPECT_EQ(Global(gv::SpecialItemDue).Real(), 0);
  // Two names with the prefix on the misc counter are the special good and the crate key, whose
  // own name it is; no other good has it.
  int prefixed = 0;
  for (int32_t kind : kRow)
    if (kind != oStash)
      for (const Value& g : Goods(Counter(kind))) prefixed += On(g, iv::Name).Text().rfind("Overpriced ", 0) == 0;
  EXPECT_EQ(prefixed, 2);
}

// The row before a restock, and its unsold goods, are gone from the world and from the building's
// contents; a bought good stays, unlisted, and is not sold again as itself. The first restock
// meets the row parked with the building, as a building is until someone boards it.
TEST_F(ShopStockingTest, RestockingLeavesOnlyTheBoughtGoodsOfTheRowBefore) {
  Global(gv::SpecialItemDue) = 1;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::vector<Value> before = Row();
    ASSERT_GE(before.size(), 8u);
    EXPECT_EQ(Parked(before.front()), round == 0);
    // Buy a technology good and the last good of the misc counter.
    const Value gun = Goods(Counter(oShopGuns)).front();
    const Value last = Goods(Counter(oShopMisc)).back();
    Buy(gun);
    Buy(last);
    const size_t specials = g_ValuesAfterStep.size();
    Restock();
    // The special good came with the first restock only.
    EXPECT_EQ(g_ValuesAfterStep.size(), round == 0 ? specials + 1 : specials);
    EXPECT_EQ(Global(gv::SpecialItemDue).Real(), 0);

    const std::vector<Value> after = Row();
    const std::vector<Value> contents = Contents();
    auto contains = [](const std::vector<Value>& list, const Value& id) {
      for (const Value& v : list)
        if (v == id) return true;
      return false;
    };
    for (const Value& old : before) {
      if (old == gun || old == last) continue;
      EXPECT_FALSE(Present(old)) << "left from the row before: " << On(old, iv::Name).Text();
      EXPECT_FALSE(contains(contents, old)) << "still aboard: " << On(old, iv::Name).Text();
    }
    for (const Value& bought : {gun, last}) {
      EXPECT_TRUE(Present(bought));
      EXPECT_TRUE(contains(contents, bought));
      EXPECT_FALSE(contains(after, bought)) << "listed again";
      EXPECT_EQ(On(bought, iv::ForSale).Real(), 0);
    }
    for (const Value& fresh : after) {
      EXPECT_FALSE(contains(before, fresh));
      EXPECT_TRUE(Present(fresh) && !Parked(fresh));
    }
    // The row again in full: a gun for sale in place of the one bought, the crate key last.
    EXPECT_FALSE(Goods(Counter(oShopGuns)).empty());
    EXPECT_EQ(On(Goods(Counter(oShopMisc)).back(), bv::object_index).Real(), oLootBoxKey);
    EXPECT_EQ(On(building_, iv::Stash), Counter(oStash));
  }
}

// A good's rarity is its own or the roll, whichever is higher: a glitch trap (rarity 1 of its own)
// is never made commoner and is sometimes raised, over a run of seeds; each comes for sale, with
// only the traits already unlocked, on the building, where it stands on its spot.
TEST_F(ShopStockingTest, AGoodsRollRaisesItsRarityAndNeverLowersIt) {
  std::map<double, int> seen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Random_SetSeed(seed);
    const Value good = Run(qsl_Script_CreateShopItemAt, {oGlitchTrap, building_});
    seen[On(good, iv::Rarity).Real()] += 1;
    EXPECT_EQ(On(good, iv::ForSale).Real(), 1);
    EXPECT_EQ(On(good, iv::OnlyUseUnlockedTraits).Real(), 1);
    EXPECT_EQ(On(good, iv::Parent), building_);
  }
  EXPECT_EQ(seen.count(0), 0u);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2] + seen[3], 0);
  EXPECT_EQ(seen.size(), seen.count(1) + seen.count(2) + seen.count(3));
}

// The roll's nine entries in their shares: a good of rarity 1 keeps it two times in three, becomes 2
// two times in nine and 3 one time in nine. 180 seeds give each share with room to spare on either
// side (about three spreads of the draw), and a table that lost its single 3 or turned one of its
// four 1s into a 2 falls outside.
TEST_F(ShopStockingTest, TheRollKeepsRarityOneTwoTimesInThreeAndRaisesToThreeOneTimeInNine) {
  std::map<double, int> seen;
  for (uint32_t seed = 1; seed <= 180; ++seed) {
    Random_SetSeed(seed);
    seen[On(Run(qsl_Script_CreateShopItemAt, {oGlitchTrap, building_}), iv::Rarity).Real()] += 1;
  }
  const struct {
    double rarity;
    int least, most;  // of 180; expected 120, 40 and 20
  } shares[] = {{1, 108, 132}, {2, 28, 52}, {3, 9, 31}};
  for (const auto& s : shares) {
    EXPECT_GE(seen[s.rarity], s.least) << "rarity " << s.rarity;
    EXPECT_LE(seen[s.rarity], s.most) << "rarity " << s.rarity;
  }
  EXPECT_EQ(seen[1] + seen[2] + seen[3], 180);
}

}  // namespace
