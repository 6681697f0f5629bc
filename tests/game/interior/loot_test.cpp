// Loot pickups and cargo crates aboard a generated ship: what taking each pickup gives, the
// ammunition waiting while the player is full, the objective package lost or taken, and the
// crate's choice of item (never a friend's at rarity 4 or for the objective), with the crate
// nothing can fill staying open and empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "core/console.h"
#include "game/script/script.h"
#include "game/startup/crash.h"
#include "interior_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "recorded_drawing.h"

using namespace game;

namespace {

class LootTest : public InteriorTest {
 protected:
  LootTest() {
    Global(gv::CurrencyMultiplier) = 3;
    Global(gv::MaxAmmo) = 10;
    Global(gv::Objective) = oNoone;
    // The tips controller by its creation: what is picked up counts towards its tips.
    RunOn(qsl_Object_oTips_Create_0, Make(oTips)->id);
  }
};

TEST_F(LootTest, AmmunitionWaitsWhileThePlayerIsFull) {
  CInstance* ship = Ship(41);
  const Value player = PutPlayer(ship, 0, 0);
  On(player, iv::Ammo)[1] = 10;
  const Value ammo = PutAboard(ship, oLootAmmo, 50, 50);
  EXPECT_EQ(On(ammo, iv::Ammo).Real(), 4);
  On(ammo, iv::Collected) = 1;
  RunOn(qsl_Object_oLootAmmo_Step_0, ammo);
  EXPECT_TRUE(Stands(ammo));
  On(player, iv::Ammo)[1] = 3;
  RunOn(qsl_Object_oLootAmmo_Step_0, ammo);
  EXPECT_FALSE(Stands(ammo));
  EXPECT_EQ(On(player, iv::Ammo)[1].Real(), 7);
}

TEST_F(LootTest, MoneyIsOneToFourTimesTheMultiplierAndAllOfItIsTaken) {
  CInstance* ship = Ship(42);
  const Value player = PutPlayer(ship, 0, 0);
  On(player, iv::Money) = 0;
  double total = 0;
  for (int i = 0; i < 40; ++i) {
    const Value money = PutAboard(ship, oLootMoney, 50, 50);
    const double value = On(money, iv::Value).Real();
    EXPECT_TRUE(value == 3 || value == 6 || value == 9 || value == 12) << value;
    total += value;
    On(money, iv::Collected) = 1;
    RunOn(qsl_Object_oLootMoney_Step_0, money);
    EXPECT_FALSE(Stands(money));
  }
  EXPECT_EQ(On(player, iv::Money).Real(), total);
}

TEST_F(LootTest, CoolantReportsItsGainBeforeTheChange) {
  CInstance* ship = Ship(43);
  On(PutPlayer(ship, 0, 0), iv::Name) = "Kit";
  const Value pod = Make(oPlayerShip)->id;
  Global(gv::PlayerShip) = pod;
  On(pod, iv::HeatLoss) = 1.5;
  const Value blackBox = Make(oBlackBox)->id;
  RunOn(qsl_Object_oBlackBox_Create_0, blackBox);
  On(blackBox, iv::BlackBoxCount) = 0;
  for (const char* gain : {"20", "17"}) {
    const Value coolant = PutAboard(ship, oLootCoolant, 50, 50);
    On(coolant, iv::Collected) = 1;
    RunOn(qsl_Object_oLootCoolant_Step_0, coolant);
    EXPECT_FALSE(Stands(coolant));
    const Value count = On(oBlackBox, iv::BlackBoxCount);
    const std::string last = Value(On(oBlackBox, iv::BlackBoxText)[count - 1]).Text();
    EXPECT_NE(last.find(std::string("dissipates ") + gain + "% faster"), std::string::npos) << last;
  }
  EXPECT_NEAR(On(pod, iv::HeatLoss).Real(), 2.1, 1e-9);
}

TEST_F(LootTest, AnObjectivePackageLostBeforeItIsTakenClearsTheObjective) {
  CInstance* ship = Ship(44);
  for (bool taken : {false, true}) {
    const Value package = PutAboard(ship, oObjectiveLoot, 50, 50);
    Global(gv::Objective) = package;
    if (taken) {
      On(package, iv::Collected) = 1;
      RunOn(qsl_Object_oObjectiveLoot_Step_0, package);
    } else {
      // The destroy event, as the runner raises it when the package is destroyed.
      RunOn(qsl_Object_oObjectiveLoot_Destroy_0, package);
      Run(qsl_Script_DestroyContents, {package});
    }
    EXPECT_FALSE(Stands(package));
    EXPECT_EQ(Global(gv::Objective).Real(), taken ? package.Real() : oNoone);
  }
}

class CrateTest : public InteriorTest {
 protected:
  CrateTest() {
    Global(gv::Objective) = oNoone;
    MakeInventoryScreenReachable(host_);
  }
  Value Crate(CInstance* ship) {
    const Value crate = PutAboard(ship, oLootBox, 120, 120);
    RunOn(qsl_Object_oLootBox_Step_0, crate);  // makes the lid
    return crate;
  }
  Value Open(const Value& crate) {
    On(crate, iv::Activate) = 1;
    RunOn(qsl_Object_oLootBox_Step_0, crate);
    return On(crate, iv::MyLoot);
  }
};

// A new crate is a "Cargo Crate", and its handle names it and offers to open it.
TEST_F(CrateTest, ANewCrateIsACargoCrateWhoseHandleOffersToOpenIt) {
  CInstance* ship = Ship(45);
  const Value crate = PutAboard(ship, oLootBox, 120, 120);
  EXPECT_EQ(On(crate, iv::Name).Text(), "Cargo Crate");
  const Value handle = On(crate, iv::UseHandle);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), "Cargo Crate");
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Open Cargo Crate");
}

TEST_F(CrateTest, ARarityFourCrateNeverGivesAFriendsItem) {
  CInstance* ship = Ship(45);
  PutPlayer(ship, 0, 0);
  // A crate that asks for a shared item leaves the save encoding switched on (the draw reads shared
  // files as encoded ones), even when no shared item is known, as here.
  struct Case {
    double rarity;
    int asked;
  };
  for (const Case c : {Case{4, 0}, Case{3, 1}, Case{1, 1}}) {
    SCOPED_TRACE(c.rarity);
    Global(gv::EncodeSaves) = 0;
    const Value crate = Crate(ship);
    On(crate, iv::Rarity) = c.rarity;
    On(crate, iv::Workshop) = 1;
    On(crate, iv::LootTypeOverride) = oGrenade;
    const Value item = Open(crate);
    EXPECT_EQ(Global(gv::EncodeSaves).Real(), c.asked);
    ASSERT_TRUE(Stands(item));
    EXPECT_EQ(On(item, bv::object_index).Real(), oGrenade);
    EXPECT_EQ(On(item, iv::Rarity).Real(), c.rarity);
    EXPECT_EQ(On(item, iv::Parent).Real(), ship->id);
    EXPECT_EQ(On(item, iv::Fore).Real(), 120);
    EXPECT_TRUE(InventoryScreenOpen());
    EXPECT_EQ(On(Global(gv::Player), iv::CursorItem).Real(), item.Real());
    EXPECT_EQ(On(crate, iv::Open).Real(), 1);
    EXPECT_EQ(On(On(crate, iv::UseHandle), iv::Interactive).Real(), 0);
    EXPECT_EQ(On(On(crate, iv::MyLid), iv::Opening).Real(), 1);
    // Used again, the open crate gives nothing more.
    EXPECT_EQ(Open(crate).Real(), item.Real());
    Run(qsl_Script_CloseInventoryMenu);
  }
}

TEST_F(CrateTest, TheObjectiveCratesItemBecomesTheObjective) {
  CInstance* ship = Ship(46);
  PutPlayer(ship, 0, 0);
  Global(gv::Mission) = Make(oMission)->id;
  const Value crate = Crate(ship);
  Global(gv::Objective) = crate;
  On(crate, iv::Rarity) = 2;
  On(crate, iv::Workshop) = 1;
  On(crate, iv::LootTypeOverride) = oGrenade;
  Global(gv::EncodeSaves) = 0;
  const Value item = Open(crate);
  EXPECT_EQ(Global(gv::EncodeSaves).Real(), 0);  // no shared item asked for
  EXPECT_EQ(Global(gv::Objective).Real(), item.Real());
  EXPECT_EQ(On(item, iv::Mysterious).Real(), 1);
}

TEST_F(CrateTest, ACrateNothingCanFillIsReportedAndStaysOpenAndEmpty) {
  WatchAchievements();
  CInstance* ship = Ship(47);
  const Value player = PutPlayer(ship, 0, 0);
  On(player, iv::CursorItem) = oNoone;
  const Value crate = Crate(ship);
  // A rarity no pool knows: the random draw finds nothing, and no other source is asked.
  On(crate, iv::Rarity) = 5;
  On(crate, iv::Workshop) = 0;
  const long long before = Crash_ReportCount();
  const Value item = Open(crate);
  EXPECT_GE(Crash_ReportCount() - before, 1);
  EXPECT_EQ(ReportsNaming("Failed to create loot"), 1);
  EXPECT_TRUE(item == oNoone);
  EXPECT_EQ(On(crate, iv::Open).Real(), 1);
  EXPECT_EQ(On(player, iv::CursorItem).Real(), oNoone);
  EXPECT_FALSE(InventoryScreenOpen());
  EXPECT_EQ(CallsOf("UnlockAchievement"), 0);
}

// With a screen, the fault of a crate nothing could fill is shown in a message box, and a debugger
// attached is served while the box is up: what it reads of the crate then is the crate already
// opened and its use already taken.
TEST_F(CrateTest, WhileTheEmptyCratesFaultIsShownTheCrateStandsOpenWithItsUseTaken) {
  CInstance* ship = Ship(49);
  PutPlayer(ship, 0, 0);
  const Value crate = Crate(ship);
  On(crate, iv::Rarity) = 5;
  On(crate, iv::Workshop) = 0;
  static Value shown;
  static std::vector<std::pair<double, double>> seen;  // the crate's Open and Activate at each box
  shown = crate;
  seen.clear();
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("show_message"))->body;
  BuiltinTable_ReplaceBody("show_message", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
    seen.push_back({On(shown, iv::Open).Real(), On(shown, iv::Activate).Real()});
    ScriptValue_SetReal(r, 0);
  });
  Global(gv::CrashedOnce) = false;
  Console_SetHeadless(false);
  Open(crate);
  Console_SetHeadless(true);
  BuiltinTable_ReplaceBody("show_message", saved);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 1);
  EXPECT_EQ(seen[0].second, 0);
  EXPECT_EQ(On(crate, iv::Activate).Real(), 0);
}

// A crate's destruction takes its prompt with it.
TEST_F(CrateTest, ACratesDestructionTakesItsPrompt) {
  CInstance* ship = Ship(50);
  const Value crate = Crate(ship);
  const Value handle = On(crate, iv::UseHandle);
  ASSERT_TRUE(Stands(handle));
  RunOn(qsl_Object_oLootBox_Destroy_0, crate);
  EXPECT_FALSE(Stands(handle));
}

// The mystery crate bought in a shop: invisible, already used, gone with its lid in its first step.
TEST_F(CrateTest, AnInvisibleCrateOpensAndIsGoneInItsFirstStep) {
  CInstance* ship = Ship(48);
  PutPlayer(ship, 0, 0);
  const Value crate = PutAboard(ship, oLootBox, 120, 120);
  On(crate, bv::visible) = 0;
  On(crate, iv::Activate) = 1;
  On(crate, iv::LootTypeOverride) = oGrenade;
  RunOn(qsl_Object_oLootBox_Step_0, crate);
  EXPECT_FALSE(Stands(crate));
  EXPECT_TRUE(ContentsOf(ship, oLootBoxLid).empty());
  EXPECT_EQ(ContentsOf(ship, oGrenade).size(), 1u);
}

// Every kind of pickup read back from the set-up all of them share: not collected, on the pickups'
// depth, half size, a touch radius of 32, turned anyhow, not for sale.
TEST_F(LootTest, EveryKindOfPickupIsMadeWithTheSharedSetUp) {
  Global(gv::LootDepth) = -19;
  CInstance* ship = Ship(76);
  for (int32_t object : {oLoot, oLootAmmo, oLootMoney, oLootCoolant, oLootThruster, oObjectiveLoot}) {
    SCOPED_TRACE(object);
    const Value loot = PutAboard(ship, object, 100, 100);
    EXPECT_EQ(On(loot, iv::Collected).Real(), 0);
    EXPECT_EQ(On(loot, bv::depth).Real(), -19);
    EXPECT_EQ(On(loot, bv::image_xscale).Real(), 0.5);
    EXPECT_EQ(On(loot, bv::image_yscale).Real(), 0.5);
    EXPECT_EQ(On(loot, iv::Radius).Real(), 32);
    EXPECT_EQ(On(loot, iv::ForSale).Real(), 0);
    EXPECT_GE(On(loot, iv::MyImageAngle).Real(), 0);
    EXPECT_LT(On(loot, iv::MyImageAngle).Real(), 360);
  }
}

// Every pickup with a prompt tends it in its step and takes it when destroyed; a thruster upgrade
// marked taken goes in its next step.
TEST_F(LootTest, EveryPickupTendsItsPromptAndTakesItWhenDestroyed) {
  const struct {
    int32_t object;
    ScriptFunction step, destroy;
  } cases[] = {{oLootAmmo, qsl_Object_oLootAmmo_Step_0, qsl_Object_oLootAmmo_Destroy_0},
               {oLootMoney, qsl_Object_oLootMoney_Step_0, qsl_Object_oLootMoney_Destroy_0},
               {oLootCoolant, qsl_Object_oLootCoolant_Step_0, qsl_Object_oLootCoolant_Destroy_0},
               {oLootThruster, qsl_Object_oLootThruster_Step_0, qsl_Object_oLootThruster_Destroy_0},
               {oObjectiveLoot, qsl_Object_oObjectiveLoot_Step_0, qsl_Object_oObjectiveLoot_Destroy_0}};
  CInstance* ship = Ship(77);
  PutPlayer(ship, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const Value loot = PutAboard(ship, c.object, 100, 100);
    const Value handle = On(loot, iv::UseHandle);
    ASSERT_TRUE(Stands(handle));
    On(handle, iv::DisabledSignal) = 1;
    RunOn(c.step, loot);
    EXPECT_EQ(On(handle, iv::DisabledSignal).Real(), 0);
    EXPECT_TRUE(Stands(loot));
    RunOn(c.destroy, loot);
    EXPECT_FALSE(Stands(handle));
  }
  const Value thruster = PutAboard(ship, oLootThruster, 100, 100);
  On(thruster, iv::Collected) = 1;
  RunOn(qsl_Object_oLootThruster_Step_0, thruster);
  EXPECT_FALSE(Stands(thruster));
}

// A pickup aboard a ship whose interior is hidden is not drawn, but the objective package is, over
// a red cross; in debug an ammunition pickup draws a line to its ship and its suction under it.
TEST_F(LootTest, PickupsAreDrawnWhereTheInteriorShowsAndThePackageAlways) {
  CInstance* ship = Ship(78);
  ship->x = 10;
  ship->y = 20;
  const struct {
    int32_t object;
    ScriptFunction draw;
    double revealed, debug;
    bool itself, cross, debugMarks;
  } cases[] = {
      {oLoot, qsl_Object_oLoot_Draw_0, 0, 0, false, false, false},
      {oLoot, qsl_Object_oLoot_Draw_0, 1, 0, true, false, false},
      {oObjectiveLoot, qsl_Object_oObjectiveLoot_Draw_0, 0, 0, true, true, false},
      // The ammunition's own handler, run alone here: its drawing of itself is the plain pickup's
      // inherited one, seen in the rows above.
      {oLootAmmo, qsl_Object_oLootAmmo_Draw_0, 1, 0, false, false, false},
      {oLootAmmo, qsl_Object_oLootAmmo_Draw_0, 0, 1, false, false, true},
      {oLootAmmo, qsl_Object_oLootAmmo_Draw_0, 1, 1, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.object) + " revealed " + std::to_string(c.revealed) + " debug " +
                 std::to_string(c.debug));
    On(ship->id, iv::InteriorRevealed) = c.revealed;
    Global(gv::Debug) = c.debug;
    const Value loot = PutAboard(ship, c.object, 100, 100);
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(loot.Int()));
    in->x = 300;
    in->y = 200;
    On(loot, iv::Sucking) = 7;
    host_.ClearCalls();
    std::vector<std::string> recorded;
    {
      RecordedDrawing drawing;
      RunOn(c.draw, loot);
      recorded = RecordedDrawing::calls;
    }
    std::vector<std::vector<double>> draws;
    for (const HostCall& d : host_.Calls("draw_sprite_ext")) {
      std::vector<double> args;
      for (const std::string& a : d.args) args.push_back(std::stod(a));
      draws.push_back(args);
    }
    std::vector<std::vector<double>> want;
    if (c.cross) want.push_back({double(sRedCross), 0, 300, 200, 1, 1, 0, double(in->image_blend), 1});
    if (c.itself)
      want.push_back({double(in->sprite_index), in->image_index, 300, 200, in->image_xscale, in->image_yscale,
                      in->image_angle, double(in->image_blend), in->image_alpha});
    ASSERT_EQ(draws.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
      for (size_t a = 0; a < want[k].size(); ++a) EXPECT_NEAR(draws[k][a], want[k][a], 0.006) << k << " arg " << a;
    const auto texts = host_.Calls("draw_text");
    if (c.debugMarks) {
      EXPECT_EQ(recorded, std::vector<std::string>{"line 300 200 10 20"});
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(std::stod(texts[0].args.at(0)), 300);
      EXPECT_EQ(std::stod(texts[0].args.at(1)), 220);
      EXPECT_EQ(texts[0].args.at(2), "7");
    } else {
      EXPECT_TRUE(recorded.empty());
      EXPECT_TRUE(texts.empty());
    }
  }
  Global(gv::Debug) = 0;
}

// A crate's lid is drawn as itself; with debugging on, its rarity is written on it at full alpha.
TEST_F(CrateTest, ALidDrawsItselfAndInDebugItsRarity) {
  CInstance* lid = Make(oLootBoxLid, 40, 60);
  On(lid->id, iv::Rarity) = 3;
  for (const double debug : {0.0, 1.0}) {
    SCOPED_TRACE(debug);
    Global(gv::Debug) = debug;
    RecordedDrawing drawing;
    host_.ClearCalls();
    RunOn(qsl_Object_oLootBoxLid_Draw_0, lid->id);
    EXPECT_EQ(RecordedDrawing::calls, (std::vector<std::string>{"self"}));
    std::vector<std::string> words;
    for (const HostCall& c : host_.AllCalls())
      if (c.name == "draw_set_alpha" || c.name == "draw_text") {
        std::string row = c.name;
        for (const std::string& a : c.args) row += " " + a;
        words.push_back(row);
      }
    EXPECT_EQ(words, debug > 0 ? (std::vector<std::string>{"draw_set_alpha 1", "draw_text 40 60 3"})
                               : std::vector<std::string>{});
  }
  Global(gv::Debug) = 0;
}

// The test host knows no frames of the lid's picture: a lid of eight is lent for a test.
bool (*g_LidHostSpriteInfo)(int32_t, const CInstance*, SpriteCollisionInfo*) = nullptr;
bool EightLidFrames(int32_t sprite, const CInstance* in, SpriteCollisionInfo* out) {
  if (sprite != sLootBoxLid) return g_LidHostSpriteInfo && g_LidHostSpriteInfo(sprite, in, out);
  *out = SpriteCollisionInfo{};
  out->frameCount = 8;
  return true;
}

// An opening lid runs on at thirty frames a second and rests on its last frame the step the next
// frame would pass it: from half a step short it is open, from one or two steps short it runs on.
TEST_F(CrateTest, AnOpeningLidStopsOnItsLastFrame) {
  struct Lent {
    InstanceServices saved = g_InstanceServices;
    Lent() {
      g_LidHostSpriteInfo = saved.spriteInfo;
      g_InstanceServices.spriteInfo = EightLidFrames;
    }
    ~Lent() { g_InstanceServices = saved; }
  } lent;
  CInstance* lid = Make(oLootBoxLid, 40, 60);
  lid->sprite_index = sLootBoxLid;
  const double last = On(lid->id, bv::image_number).Real() - 1;
  ASSERT_EQ(last, 7);
  const double perStep = 30 * Run(qsl_Script_RealSecondsPassed).Real();
  ASSERT_GT(perStep, 0);
  struct Case {
    double index;
    bool stops;
  };
  // Reaching the last frame exactly is not passing it.
  for (const Case c : {Case{last - perStep / 2, true}, Case{last - perStep, false}, Case{last - perStep * 2, false}}) {
    SCOPED_TRACE(c.index);
    On(lid->id, iv::Opening) = 1;
    On(lid->id, bv::image_index) = c.index;
    RunOn(qsl_Object_oLootBoxLid_Step_0, lid->id);
    EXPECT_EQ(On(lid->id, iv::Opening).Real(), c.stops ? 0 : 1);
    EXPECT_NEAR(On(lid->id, bv::image_index).Real(), c.stops ? last : c.index, 1e-9);
    EXPECT_NEAR(On(lid->id, bv::image_speed).Real(), c.stops ? 0 : perStep, 1e-9);
  }
}
// The inventory opens the step the lid passes its second frame, from at or below it.
TEST_F(CrateTest, TheInventoryOpensAsTheLidPassesItsSecondFrame) {
  const double perStep = 30 * Run(qsl_Script_RealSecondsPassed).Real();
  ASSERT_GT(perStep, 0);
  ASSERT_LT(perStep, 1);
  struct Case {
    double index;
    bool opens;
  };
  for (const Case c : {Case{1 - perStep / 2, true}, Case{1, true}, Case{1 - perStep, false},
                       Case{1 + perStep / 2, false}}) {
    SCOPED_TRACE(c.index);
    CInstance* lid = Make(oLootBoxLid, 40, 60);
    On(lid->id, iv::Opening) = 1;
    On(lid->id, bv::image_index) = c.index;
    RunOn(qsl_Object_oLootBoxLid_Step_0, lid->id);
    EXPECT_EQ(InventoryScreenOpen(), c.opens);
    Run(qsl_Script_CloseInventoryMenu);
  }
}

}  // namespace
