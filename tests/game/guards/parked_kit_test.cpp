// What a guard is given stays its own while it is parked: a guard's ship parks its contents while
// nobody is near, and everything a guard carries is parked from its own first step on. A keycard
// given at generation and a weapon given in the guard's first step take their first steps with the
// guard parked, stay in its hands and go to it with their rounds; once the ship wakes, a guard seated
// at its console and knocked out by a thrown wrench drops every one of them at its feet, an armed
// guard confronts the player with its parked gun, and an unarmed one strikes him with its parked
// wrench.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/guards/guards.h"
#include "runner/object/instance_id_map.h"

using namespace game;

namespace {

constexpr int kGunKit = 0;

// A kit row and what it gives: the weapon, the state a guard that sees the player takes with it,
// and the one it never takes.
struct Kit {
  const char* what;
  std::vector<int> kits;
  int32_t weapon;
  const char* engaged;
  const char* never;
};

const Kit kKits[] = {
    {"a gun kit", {kGunKit}, oGun, "Confronting", "Chasing"},
    {"no gun kit", {}, oWrench, "Chasing", "Confronting"},
};

void PrintTo(const Kit& kit, std::ostream* os) { *os << kit.what; }

class ParkedKitTest : public EngagedTest, public testing::WithParamInterface<Kit> {
 protected:
  ParkedKitTest() {
    Run(qsl_Script_InitialiseEnums);  // the kits' names, as the game's start gives them
    Global(gv::GuardDropsShiplocked) = 0;
    Global(gv::CorpseDepth) = -5;
    Global(gv::Objective) = Value(oNoone);
    Global(gv::PausedObjective) = oNoone;
    Global(gv::Mission) = oNoone;
    Global(gv::FactionSpriteMap) = ds_map_create();
    CInstance* foundry = Create(oFactionFoundry);
    On(foundry->id, iv::FactionIndex) = 1;
    On(open_->id, iv::FactionObject) = foundry->id;
  }
  // A sentry of the open ship at fore 100 looking fore, not yet equipped: its first step gives it
  // the one weapon its role's kit row names (a wrench with no gun kit).
  CInstance* Unequipped(const std::vector<int>& kits) {
    for (int role = 0; role < 4; ++role)
      for (int k = 0; k < 14; ++k) On(open_->id, iv::GuardKit)(role, k) = 0;
    for (int k : kits) On(open_->id, iv::GuardKit)(0, k) = 1;
    CInstance* g = Guard(open_, 100, 112, 0);
    On(g->id, iv::HasEquipment) = 0;
    On(g->id, iv::Role) = 0;
    On(g->id, iv::FactionIndex) = 1;
    On(g->id, iv::OriginalShip) = open_->id;
    On(g->id, iv::HasLoot) = 0;
    On(g->id, iv::NewState) = "Sentry";
    return g;
  }
  // Every item's begin step, step and end step, as the frame loop runs the live ones, then the
  // time controller counts the frame.
  void ItemFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      for (int subtype : {1, 0, 2})
        for (CInstance* in : LiveInstances())
          if (in->IsLive() && Run(qsl_Script_IsInventoryItem, {in->id}).Real() > 0.5) RunEvent(in, 3, subtype);
      On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
    }
  }
  // What the guard's two lists hold.
  static std::vector<Value> Carried(CInstance* g) {
    std::vector<Value> items;
    for (int i = 0; i < On(g->id, iv::InventoryCount).Real(); ++i) items.push_back(On(g->id, iv::Inventory)[i]);
    for (int i = 0; i < On(g->id, iv::PassiveInventoryCount).Real(); ++i)
      items.push_back(On(g->id, iv::PassiveInventory)[i]);
    return items;
  }
  static CInstance* Found(const Value& id) {
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Real()));
    return in && !in->marked ? in : nullptr;
  }
};

// The keycard is made while the ship is generated, the weapon in the guard's first step aboard;
// then the ship parks its contents for a few seconds, long enough for a loose item adrift to be
// culled, before the player comes aboard, finds the guard seated at the bridge console and knocks
// it out with a thrown wrench.
TEST_P(ParkedKitTest, AParkedGuardKeepsItsKitAndDropsAllOfItWhenItGoesDown) {
  const Kit& c = GetParam();
  if (Value(instance_number(oGalaxy)).Real() == 0) Make(oGalaxy);
  On(oGalaxy, iv::StationSeparation) = 100;
  On(open_->id, iv::MyDestination) = oNoone;
  On(open_->id, iv::Autopilot) = 0;
  On(open_->id, iv::FramesUntilBreachCheck) = -1;
  CInstance* bridge = Make(oBridgeModule);
  On(bridge->id, iv::Parent) = open_->id;
  On(bridge->id, iv::Fore) = 200;
  On(bridge->id, iv::Starboard) = 112;
  On(bridge->id, iv::Manned) = 0;
  On(bridge->id, iv::MyPilot) = oNoone;
  CInstance* g = Unequipped(c.kits);
  On(g->id, iv::Controlling) = bridge->id;
  Run(qsl_Script_GiveThisPersonAKeycard, {g->id, 2});
  Step({g});
  const std::vector<Value> kit = Carried(g);
  ASSERT_EQ(kit.size(), 2u);
  ASSERT_EQ(On(kit[0], bv::object_index).Real(), c.weapon);
  ASSERT_EQ(On(kit[1], bv::object_index).Real(), oKeycard);
  Run(qsl_Script_DeactivateMyContents, {}, open_);
  ASSERT_TRUE(Asleep(g));
  ItemFrames(180);
  for (const Value& item : kit) {
    CInstance* in = Found(item);
    EXPECT_NE(in, nullptr) << "item " << item.Real() << " is gone while its guard still lists it";
    if (!in) continue;
    EXPECT_EQ(On(item, iv::Owner), g->id);
    EXPECT_EQ(On(item, iv::Carried).Real(), 1);
    EXPECT_TRUE(Asleep(in));
  }
  // The gun came with rounds for its holder, parked or not.
  if (c.weapon == oGun) {
    EXPECT_EQ(Value(On(g->id, iv::Ammo)[On(kit[0], iv::AmmoType)]).Real(), 12);
  }
  Run(qsl_Script_ActivateMyContents, {}, open_);
  Step({g});
  Step({g});
  ASSERT_EQ(State(g), "Controlling");
  CInstance* player = Player(open_, 350, 112);
  for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::NonTargetKills, iv::NonTargetKnockouts}) On(player->id, s) = 0;
  CInstance* wrench = Create(oWrench);
  Run(qsl_Script_AddToInventory, {wrench->id, player->id});
  Run(qsl_Script_JustPickedUp, {}, wrench);
  Run(qsl_Script_ThrowInventoryItem, {wrench->id, On(g->id, bv::x), On(g->id, bv::y), false}, player);
  for (int i = 0; i < 30 && !(On(g->id, iv::DamageSignal).Real() > 0.5); ++i) ItemFrames(1);
  Step({g});
  Step({g});
  EXPECT_EQ(State(g), "Down");
  EXPECT_FALSE(Reported("DropAtMyFeet was given an item that doesn't exist"));
  for (const Value& item : kit) {
    if (!Found(item)) continue;
    EXPECT_EQ(On(item, iv::Owner), oNoone);
    EXPECT_EQ(On(item, iv::Parent), open_->id);
  }
  if (c.weapon == oGun) {
    EXPECT_EQ(On(kit[0], iv::Ammo).Real(), 12);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Reports().empty() ? "" : host_.Errors().Reports().front());
}

// The guard's weapon is parked after its first step, before the guard ever sees the player.
TEST_P(ParkedKitTest, AnArmedGuardConfrontsWithItsParkedGunAndAnUnarmedOneStrikesWithItsParkedWrench) {
  const Kit& c = GetParam();
  CInstance* g = Unequipped(c.kits);
  std::set<std::string> states;
  bool struck = false;
  for (int frame = 1; frame <= 150; ++frame) {
    if (frame == 3) Player(open_, 300, 112);
    Step({g});
    ItemFrames(1);
    if (frame == 2) {
      CInstance* weapon = Found(Run(qsl_Script_EnemysWeapon, {g->id}));
      ASSERT_NE(weapon, nullptr);
      EXPECT_TRUE(Asleep(weapon));
    }
    states.insert(State(g));
    struck = struck || (player_ && Struck(player_));
  }
  EXPECT_EQ(states.count(c.engaged), 1u);
  EXPECT_EQ(states.count(c.never), 0u);
  if (c.weapon == oWrench) {
    EXPECT_TRUE(struck);
  }
  EXPECT_FALSE(Reported("MeleeAttack without a weapon"));
}

INSTANTIATE_TEST_SUITE_P(Kits, ParkedKitTest, testing::ValuesIn(kKits),
                         [](const testing::TestParamInfo<Kit>& info) { return info.param.weapon == oGun ? "Gun" : "Wrench"; });

}  // namespace
