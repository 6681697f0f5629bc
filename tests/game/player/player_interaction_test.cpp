// Using things: buying at a shop, taking items near and far, passive items with full slots,
// consoles and their refusals, guards (a keycard stolen, a body picked up), doors and their
// keycards, the pod, and letting go of a carried body.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/support/game_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"
#include "teleports_seen.h"

using namespace game;

namespace {

// Puts one thing at a time beside the player, runs the interaction script on it and checks what
// that leaves on the player, the thing, the ship and the menu text. The player starts free to act,
// with no money, three empty slots and nothing on the cursor. One player and one ship serve a
// whole test, so each round of a table resets the fields an earlier round may have changed before
// it calls Use. Sounds and teleports are recorded during the script and read back afterwards, with
// Forget and Mark called ahead of the use.
class PlayerInteractionTest : public PlayerControlsTest {
 protected:
  TeleportWatch teleports_;
  PlayerInteractionTest() {
    InState("Free", false);
    MakeInventoryScreenReachable(host_);
    On(id_, iv::Money) = 0;
    On(id_, iv::InventoryCount) = 0;
    On(id_, iv::InventorySlots) = 3;
    On(id_, iv::CursorItem) = oNoone;
  }
  void Use(const Value& thing) { Do(qsl_Script_InteractWith, {thing}); }
  std::string Update() const { return On(menu_->id, iv::UpdateText).Text(); }
  // An item aboard the ship at a distance fore of the player, with its use handle.
  Value ItemAboard(double distance) {
    CInstance* item = Spawn(oFrazzler);  // made by its creation, as the game makes items
    Value id = item->id;
    On(id, iv::Parent) = ship_->id;
    // The place is given twice, relative to the ship and in room coordinates through X and Y, and
    // the two must agree. Changing one alone would put the item in two places at once.
    On(id, iv::Fore) = Get(iv::Fore) + distance;
    On(id, iv::Starboard) = Get(iv::Starboard);
    On(id, bv::x) = X(Get(iv::Fore) + distance, Get(iv::Starboard));
    On(id, bv::y) = Y(Get(iv::Fore) + distance, Get(iv::Starboard));
    On(id, iv::Name) = "Frazzler";
    On(id, iv::ForSale) = 0;
    On(id, iv::Owner) = oNoone;
    On(id, iv::Passive) = 0;
    On(id, iv::Value) = 100;
    // The handle and the item refer to each other, so either can be found from the other; the
    // buying test reads the tip through this link.
    CInstance* handle = Make(oUseHandle);
    On(handle->id, iv::MyObject) = id;
    On(id, iv::UseHandle) = handle->id;
    // The call is given only the item, so Parent has to be set by now.
    Run(qsl_Script_AddToParentsContents, {id});
    return id;
  }
  // The keycards the player holds, oldest first.
  std::vector<Value> CardsHeld() {
    std::vector<Value> cards;
    // Walks the keycards in existence and keeps those whose Owner is the player, so a card still
    // held by a guard is not counted.
    for (int i = 0; i < instance_number(oKeycard).Real(); ++i) {
      Value card = instance_find(oKeycard, i);
      if (On(card, iv::Owner) == id_) cards.push_back(card);
    }
    // Ids grow as instances are made, so sorting by id puts the newest card last whatever order
    // instance_find gives. The guard test relies on this when it takes back() as the card just
    // handed over.
    std::sort(cards.begin(), cards.end(), [](const Value& a, const Value& b) { return a.Real() < b.Real(); });
    return cards;
  }
  double SoundPlayed() {
    // Only the latest sound is reported. The -1 keeps back() from being called on an empty list.
    return sounds_.played.empty() ? -1 : sounds_.played.back().sound;
  }
};

// The price is the 100 that ItemAboard stores in Value: 100 leaves the buyer 0, 250 leaves 150,
// and 99 is refused as $1 short.
TEST_F(PlayerInteractionTest, BuyingTakesExactlyThePriceAndClosesTheShopsListOverTheSoldEntry) {
  const struct {
    const char* what;
    double money;
    bool bought;
  } cases[] = {{"exactly the price", 100, true}, {"a dollar short", 99, false}, {"more", 250, true}};
  for (const auto& c : cases) {
    Forget();
    teleports_.Mark();
    On(menu_->id, iv::UpdateText) = "";
    // Sold from far away: a bought item is moved to the buyer first.
    Value item = ItemAboard(500);
    On(item, iv::ForSale) = 1;
    CInstance* shop = Make(oShip);
    Value other = Make(oFrazzler)->id, last = Make(oFrazzler)->id;
    On(item, iv::MyShop) = shop->id;
    // The item is listed twice, at 0 and 2, with different entries at 1 and 3, so the result tells
    // which duplicate was removed. The list of item, other, item, last becomes item, other, last:
    // entry 3 is copied over entry 2 and the count drops from 4 to 3.
    On(shop->id, iv::Items)[0] = item;
    On(shop->id, iv::Items)[1] = other;
    On(shop->id, iv::Items)[2] = item;
    On(shop->id, iv::Items)[3] = last;
    On(shop->id, iv::ItemCount) = 4;
    On(id_, iv::Money) = c.money;
    Use(item);
    // A refusal must leave money, sale flag, list and ownership as they were; the checks after
    // this branch are for a completed purchase.
    if (!c.bought) {
      EXPECT_EQ(Get(iv::Money), c.money) << c.what;
      EXPECT_EQ(On(item, iv::ForSale).Real(), 1) << c.what;
      EXPECT_EQ(Update(), "Can't afford it, $1 short.") << c.what;
      EXPECT_EQ(On(shop->id, iv::ItemCount).Real(), 4) << c.what;
      EXPECT_FALSE(On(item, iv::Owner).Real() == id_.Real()) << c.what;
      continue;
    }
    EXPECT_EQ(Get(iv::Money), c.money - 100) << c.what;
    EXPECT_EQ(On(item, iv::ForSale).Real(), 0) << c.what;
    EXPECT_EQ(On(item, iv::Owner).Real(), id_.Real()) << c.what;
    // The later of the two entries is the one replaced by the last.
    EXPECT_EQ(On(shop->id, iv::ItemCount).Real(), 3) << c.what;
    EXPECT_EQ(On(shop->id, iv::Items)[0].Real(), item.Real()) << c.what;
    EXPECT_EQ(On(shop->id, iv::Items)[2].Real(), last.Real()) << c.what;
    EXPECT_EQ(On(On(item, iv::UseHandle), iv::UseTip).Text(), "Frazzler") << c.what;
    EXPECT_EQ(SoundPlayed(), aSteal) << c.what;
    // At 500 the item is well past the distance that calls for a teleport, so an empty list shows
    // that the purchase moved it before it was taken.
    EXPECT_TRUE(teleports_.Made().empty()) << c.what;
    On(id_, iv::InventoryCount) = 0;
  }
}

// The limit is inclusive: at 64 the item is taken by hand with the stealing sound, at 65 it is
// teleported and the teleport sound is the last one heard.
TEST_F(PlayerInteractionTest, AnItemBeyondReachIsFetchedByTeleport) {
  const struct {
    double distance;
    bool teleport;
  } cases[] = {{30, false}, {64, false}, {65, true}, {300, true}};
  // Aboard a station, whatever was taken is saved with the character at once.
  On(ship_->id, iv::Station) = 1;
  const std::string folder = host_.SaveArea() + "/Galaxy 1/Characters";
  // The folder is made up front so that the save has somewhere to go; an existing folder is no
  // error here.
  std::filesystem::create_directories(folder);
  On(id_, iv::Name) = "Ada Lovelace";
  for (const auto& c : cases) {
    Forget();
    teleports_.Mark();
    On(id_, iv::InventoryCount) = 0;
    On(id_, iv::Status) = "Active";
    On(id_, iv::Save) = 0;
    Value item = ItemAboard(c.distance);
    Use(item);
    EXPECT_EQ(SoundPlayed(), c.teleport ? aTeleport : aSteal) << c.distance;
    // From the item to the player: a trail with the small sparks and no scorch.
    const std::vector<SeenTeleport> effects = teleports_.Made();
    // An assertion rather than an expectation, because the checks below index effects[0] and must
    // not run on an empty list.
    ASSERT_EQ(effects.size(), c.teleport ? 1u : 0u) << c.distance;
    if (c.teleport) {
      // The player's position is read after the use, so this also depends on the player staying
      // put while the item comes over.
      EXPECT_NEAR(effects[0].fromFore, Get(iv::Fore) + c.distance, 1e-9);
      EXPECT_NEAR(effects[0].toFore, Get(iv::Fore), 1e-9);
      EXPECT_EQ(effects[0].ship, ship_->id);
      EXPECT_TRUE(effects[0].trail);
      EXPECT_EQ(effects[0].sparks, 23);
      EXPECT_FALSE(effects[0].scorch);
    }
    EXPECT_EQ(On(item, iv::Owner).Real(), id_.Real()) << c.distance;
    EXPECT_TRUE(std::filesystem::exists(folder + "/Ada Lovelace.dat")) << c.distance;
    // Without this, the next round would find the old file and pass even if nothing had been
    // saved.
    std::filesystem::remove(folder + "/Ada Lovelace.dat");
  }
}

// An InventoryCount of 3 equals the three slots set by the constructor. The passive item is owned
// regardless; the other one ends up on the cursor with the inventory screen open, and is not yet
// owned.
TEST_F(PlayerInteractionTest, WithEverySlotFullOnlyAPassiveItemIsTaken) {
  for (bool passive : {true, false}) {
    Forget();
    On(id_, iv::InventoryCount) = 3;
    On(id_, iv::CursorItem) = oNoone;
    Value item = ItemAboard(20);
    On(item, iv::Passive) = passive;
    Use(item);
    EXPECT_EQ(On(item, iv::Owner).Real() == id_.Real(), passive) << passive;
    EXPECT_EQ(InventoryScreenOpen(), !passive) << passive;
    EXPECT_EQ(Get(iv::CursorItem), passive ? double(oNoone) : item.Real()) << passive;
    // Closes the screen so that it does not stay open past the round that opened it.
    Do(qsl_Script_CloseInventoryMenu);
  }
}

// The first row meets both grounds for refusal and expects the thruster message, which fixes the
// order of the two checks.
TEST_F(PlayerInteractionTest, ABridgeRefusesWithoutThrustersOrInPracticeAndSeatsOtherwise) {
  const struct {
    const char* what;
    double thrusters, practice;
    const char* message;
  } cases[] = {
      {"no thrusters, even in practice", 0, 1, "This ship's thrusters have been destroyed."},
      {"practice", 2, 1, "You cannot pilot ships in Practice Mode."},
      {"flyable", 2, 0, ""},
  };
  for (const auto& c : cases) {
    CInstance* bridge = Make(oBridgeModule);
    On(bridge->id, iv::Parent) = ship_->id;
    On(bridge->id, iv::Fore) = Get(iv::Fore) + 10;
    On(bridge->id, iv::Starboard) = Get(iv::Starboard) + 5;
    On(bridge->id, iv::MyImageAngle) = 90;
    On(ship_->id, iv::ThrusterCount) = c.thrusters;
    On(ship_->id, iv::Practice) = c.practice;
    On(ship_->id, iv::AngleOffset) = 90;
    On(menu_->id, iv::UpdateText) = "";
    On(id_, iv::Controlling) = oNoone;
    // Kept before the use because sitting down overwrites the player's Fore with the bridge's,
    // which is 10 further on.
    const double fore = Get(iv::Fore);
    Use(bridge->id);
    EXPECT_EQ(Update(), c.message) << c.what;
    const bool seated = std::string(c.message).empty();
    EXPECT_EQ(Get(iv::Controlling), seated ? double(bridge->id) : double(oNoone)) << c.what;
    if (seated) {
      EXPECT_EQ(Get(iv::Fore), fore + 10);
      // The module's own angle of 90 plus the ship's offset of 90.
      EXPECT_EQ(Get(iv::MyImageAngle), 180);
      EXPECT_EQ(On(bridge->id, iv::MyPilot).Real(), id_.Real());
      EXPECT_EQ(V(iv::Animation).Text(), "Sitting");
    }
  }
}

// Being aboard a station changes the outcome for a conscious guard: he is picked up and gives no
// card. A guard already carried yields neither result.
TEST_F(PlayerInteractionTest, AGuardGivesUpAKeycardWhileConsciousAndIsPickedUpWhenDown) {
  const struct {
    const char* what;
    const char* state;
    bool onStation, sameShip;
    bool keycard, carried;
  } cases[] = {
      {"conscious aboard", "Idle", false, true, true, false},
      {"conscious aboard another ship", "Idle", false, false, false, false},
      {"conscious aboard a station", "Idle", true, true, false, true},
      {"down", "Down", false, true, false, true},
      {"already carried", "Carried", false, true, false, false},
  };
  // A ship is its own original, as its creation leaves it; the cards for it name that.
  On(ship_->id, iv::OriginalID) = ship_->id;
  for (const auto& c : cases) {
    Forget();
    On(id_, iv::CarriedObject) = oNoone;
    On(ship_->id, iv::Station) = c.onStation;
    Value guard = GuardAt(Get(iv::Fore) + 20, Get(iv::Starboard), c.state);
    On(guard, iv::BloodScale) = 1;
    On(guard, iv::Carrier) = oNoone;
    // The guard has to change ships before his card is made, since the card takes its OriginalShip
    // from the guard's Parent.
    if (!c.sameShip) On(guard, iv::Parent) = Make(oShip)->id;
    // The guard holds a level 2 card for the ship it is aboard; the player is handed one like it.
    Value held = Make(oKeycard)->id;
    On(held, iv::Security) = 2;
    On(held, iv::OriginalShip) = On(guard, iv::Parent);
    On(held, iv::Owner) = guard;
    On(guard, iv::PassiveInventory)[0] = held;
    On(guard, iv::PassiveInventoryCount) = 1;
    // Cards won in earlier rows stay with the player, so the check is on growth, not on a total.
    // The guard's own card exists by now but is left out by its owner.
    const std::vector<Value> before = CardsHeld();
    Use(guard);
    const std::vector<Value> after = CardsHeld();
    EXPECT_EQ(after.size(), before.size() + (c.keycard ? 1 : 0)) << c.what;
    if (c.keycard && !after.empty()) {
      // The card is the ship's own, and the player is no pickpocket's mark.
      EXPECT_EQ(On(after.back(), iv::OriginalShip).Real(), ship_->id) << c.what;
      EXPECT_EQ(On(after.back(), iv::Security).Real(), 2) << c.what;
    }
    EXPECT_EQ(Get(iv::CarriedObject), c.carried ? guard.Real() : double(oNoone)) << c.what;
    EXPECT_EQ(On(guard, iv::Carrier).Real(), c.carried ? id_.Real() : double(oNoone)) << c.what;
    // Picking the guard up sets BloodScale from 1 to 0; a use that does not lift him leaves it at
    // 1.
    EXPECT_EQ(On(guard, iv::BloodScale).Real(), c.carried ? 0 : 1) << c.what;
  }
  On(ship_->id, iv::Station) = 0;
}

TEST_F(PlayerInteractionTest, ThingsAreSignalledByKind) {
  // A guard of an object derived from the guard's is only signalled.
  CInstance* agent = Make(oRescueAgent);
  On(agent->id, iv::State) = "Down";
  Use(agent->id);
  EXPECT_EQ(On(agent->id, iv::Activate).Real(), 1);
  EXPECT_EQ(Get(iv::CarriedObject), oNoone);

  CInstance* money = Make(oLootMoney);
  Use(money->id);
  EXPECT_EQ(On(money->id, iv::Collected).Real(), 1);
  EXPECT_EQ(SoundPlayed(), aSteal);

  CInstance* sensor = Make(oSensorModule);
  // Each use flips the flag, so two in a row go from 0 to 1 and back to 0.
  On(sensor->id, iv::Manned) = 0;
  Use(sensor->id);
  EXPECT_EQ(On(sensor->id, iv::Manned).Real(), 1);
  Use(sensor->id);
  EXPECT_EQ(On(sensor->id, iv::Manned).Real(), 0);

  CInstance* nav = Make(oNavComputer);
  Use(nav->id);
  EXPECT_EQ(Get(iv::Controlling), nav->id);

  for (bool practice : {true, false}) {
    // The same use has two outcomes: in practice the player gets the signal and the pod stays,
    // otherwise the pod leaves and the signal stays 0. The signal is cleared each round because
    // the player is shared, while the pod is new.
    SetPractising(Value(id_).Real(), practice);
    CInstance* pod = Make(oPlayerShip);
    On(id_, iv::EndPracticeModeSignal) = 0;
    Use(pod->id);
    EXPECT_EQ(Get(iv::EndPracticeModeSignal), practice ? 1 : 0);
    EXPECT_EQ(On(pod->id, iv::Leaving).Real(), practice ? 0 : 1);
  }

  // Gone: nothing at all.
  CInstance* gone = Make(oMissionComputer);
  // The id is copied while the instance still exists, so that the use below does not have to read
  // it through the pointer after Doom.
  const Value goneId = gone->id;
  Doom(gone);
  Use(goneId);
  // Still the computer taken control of earlier in this test, so using the vanished one changed
  // nothing.
  EXPECT_EQ(Get(iv::Controlling), nav->id);
}

// The level must be at least the door's: 1 against 2 fails, 2 and 3 against 2 open. A door with no
// OriginalShip opens even with 0 against 3. The refusing rows come before any card of level 2 or
// higher is given, so no earlier card could open their doors.
TEST_F(PlayerInteractionTest, ADoorOpensOnlyForTheKeycardItNeeds) {
  const struct {
    const char* what;
    bool ownShip;
    double security, keycard;
    bool opens;
  } cases[] = {
      {"any ship's door", false, 3, 0, true},
      {"no keycard", true, 1, 0, false},
      {"a lower keycard", true, 2, 1, false},
      {"exactly the level", true, 2, 2, true},
      {"a higher keycard", true, 2, 3, true},
  };
  for (const auto& c : cases) {
    CInstance* door = Make(oDoor);
    On(door->id, iv::OriginalShip) = c.ownShip ? Value(ship_->id) : Value(oNoone);
    On(door->id, iv::Security) = c.security;
    On(door->id, iv::Activate) = 0;
    GivePlayerKeycard(ship_->id, c.keycard);
    Use(door->id);
    EXPECT_EQ(On(door->id, iv::Activate).Real(), c.opens ? 1 : 0) << c.what;
  }
}

// The pod lets the character go of what it carries whenever it is in the carrying state, even when
// the body is already gone: there is nothing to push, only the hands to empty.
TEST_F(PlayerInteractionTest, LettingGoOfABodyAlreadyGoneOnlyEmptiesTheHands) {
  On(id_, iv::CarriedObject) = oNoone;
  // Script errors are collected by the host, so the count is compared with its value just before
  // the call to single out errors from this drop.
  const size_t errors = host_.Errors().Messages().size();
  Do(qsl_Script_DropCarriedObject, {300, 0});
  EXPECT_EQ(host_.Errors().Messages().size(), errors);
  EXPECT_EQ(Get(iv::CarriedObject), oNoone);
}

// The push is added to the speed the body already has, 5 and -5, with starboard counted against
// the sine. At 300 and 90 degrees that gives 5 + 0 and -5 - 300 = -305; at 0 degrees it gives 305
// and -5. The cosine of 90 degrees is not exactly zero in floating point, hence the tolerance.
TEST_F(PlayerInteractionTest, LettingGoAddsThePushAndTurnsTheBodyBack) {
  const struct {
    double speed, direction, fore, starboard;
  } cases[] = {{0, 30, 5, -5}, {300, 0, 305, -5}, {300, 90, 5, -305}};
  for (const auto& c : cases) {
    Value body = GuardAt(Get(iv::Fore), Get(iv::Starboard), "Carried");
    On(body, iv::ForeSpeed) = 5;
    On(body, iv::StarboardSpeed) = -5;
    On(body, iv::Carrier) = id_;
    On(body, bv::depth) = 0;
    On(id_, iv::CarriedObject) = body;
    Do(qsl_Script_DropCarriedObject, {c.speed, c.direction});
    EXPECT_NEAR(On(body, iv::ForeSpeed).Real(), c.fore, 1e-9) << c.speed << " " << c.direction;
    EXPECT_NEAR(On(body, iv::StarboardSpeed).Real(), c.starboard, 1e-9) << c.speed << " " << c.direction;
    // The body faces against the push, and the sum is not wrapped: 30 gives 210 and 90 gives 270.
    // The turn happens even when the speed is 0.
    EXPECT_EQ(On(body, iv::MyImageAngle).Real(), c.direction + 180);
    EXPECT_EQ(On(body, iv::Carrier).Real(), oNoone);
    EXPECT_EQ(On(body, bv::depth).Real(), Global(gv::ShipCrewDepth).Real());
    EXPECT_EQ(Get(iv::CarriedObject), oNoone);
  }
}

}  // namespace
