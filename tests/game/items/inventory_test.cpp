// A person's active and passive lists, the player's slots and stash, moves and renumbering, used-up
// gadgets, keycard security and the order item listings are sorted in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

// Gives each test a fresh player and guard. Tests call the item scripts through Run, then read a
// person's lists back as plain vectors of ids in list order, so one comparison checks content,
// order and length together.
class InventoryTest : public ItemsTest {
 protected:
  // The player is also stored in the global Player, because some calls below, such as
  // RemoveFromStashIfThere with one argument, name no person and still have to reach this player's
  // stash.
  InventoryTest() {
    player_ = Person(oPlayer);
    Global(gv::Player) = player_->id;
    guard_ = Person(oEnemy);
  }
  CInstance* Named(int32_t object, const char* name) {
    CInstance* item = Item(object);
    On(item->id, iv::Name) = name;
    return item;
  }
  void Add(CInstance* item, CInstance* person) { Run(qsl_Script_AddToInventory, {item->id, person->id}); }
  // Reads as many entries as the count field says, starting from index 0. Whatever lies past the
  // count is ignored, so stale ids left there by a removal don't show, and a count of 0 gives an
  // empty vector.
  std::vector<double> List(CInstance* person, InstanceSlot list, InstanceSlot count) {
    std::vector<double> ids;
    for (int i = 0; i < Get(person, count); ++i) ids.push_back(On(person->id, list)[i].Real());
    return ids;
  }
  std::vector<double> Active(CInstance* person) { return List(person, iv::Inventory, iv::InventoryCount); }
  std::vector<double> Passive(CInstance* person) {
    return List(person, iv::PassiveInventory, iv::PassiveInventoryCount);
  }
  // Ids are widened to double to match what List returns; the order of the arguments is the order
  // expected.
  static std::vector<double> Ids(std::initializer_list<CInstance*> items) {
    std::vector<double> ids;
    for (CInstance* item : items) ids.push_back(item->id);
    return ids;
  }
  std::vector<double> Stash() { return List(player_, iv::Stash, iv::StashCount); }
  // Fills the player's stash directly, without the pick-up scripts. Resetting the count is enough
  // to empty it, since entries past the count don't belong to the list. Each id goes in at the
  // current count before the count rises, so three items land at 0, 1 and 2 and leave a count of
  // 3.
  void Stashed(std::initializer_list<CInstance*> items) {
    On(player_->id, iv::StashCount) = 0;
    for (CInstance* item : items) {
      On(player_->id, iv::Stash)[Get(player_, iv::StashCount)] = item->id;
      On(player_->id, iv::StashCount) += 1;
    }
  }
  CInstance *player_, *guard_;
};

// A person's inventory starts empty: no item in either list, the first entry of each the empty
// hand, nothing selected and nothing for sale.
TEST_F(InventoryTest, AnInventoryStartsEmptyWithTheEmptyHandFirst) {
  CInstance* person = Make(oPlayer);
  // Set to 1 beforehand so that the 0 read back below has to come from the script.
  On(person->id, iv::ForSale) = 1;
  Run(qsl_Script_InitialiseInventory, {}, person);
  EXPECT_EQ(Get(person, iv::InventoryCount), 0);
  EXPECT_EQ(Get(person, iv::PassiveInventoryCount), 0);
  EXPECT_EQ(Get(person, iv::InventorySelection), 0);
  EXPECT_EQ(Get(person, iv::ForSale), 0);
  // Entry 0 is read straight from the array, because with a count of 0 the Active and Passive
  // helpers would not show it.
  for (InstanceSlot list : {iv::Inventory, iv::PassiveInventory}) EXPECT_EQ(On(person->id, list)[0].Real(), oNoone);
}

TEST_F(InventoryTest, ItemsAreAppendedToTheirListWithTheirIndex) {
  CInstance* key = Named(oKeycard, "Keycard");
  // Passive has to be set before the item is added, as it decides which of the two lists takes the
  // item.
  On(key->id, iv::Passive) = 1;
  CInstance* gun = Named(oGun, "Pistol");
  CInstance* wrench = Named(oWrench, "Wrench");
  Add(gun, guard_);
  Add(wrench, guard_);
  Add(key, guard_);
  EXPECT_EQ(Active(guard_), Ids({gun, wrench}));
  EXPECT_EQ(Passive(guard_), Ids({key}));
  EXPECT_EQ(Get(key, iv::InventoryIndex), 0);  // the first passive item, whatever the active list holds
  EXPECT_EQ(Get(wrench, iv::InventoryIndex), 1);
  EXPECT_EQ(Get(gun, iv::Owner), guard_->id);
  // The names run parallel to the active list: the wrench is entry 1 in both.
  EXPECT_EQ(On(guard_->id, iv::InventoryNames)[1].Text(), "Wrench");
}

// A friend's shared item the player takes is in use from then on (so the galaxy draws no second
// of it); one a guard takes, or an item of the game's own, is not.
TEST_F(InventoryTest, AFriendsItemThePlayerTakesIsInUse) {
  // The items in use form a set keyed by item name, not by id, so the question is asked with the
  // name given to Named.
  const auto inUse = [&](const char* name) {
    return Run(qsl_Script_SetContains, {Global(gv::WorkshopItemsInUse), name}).Real() == 1;
  };
  CInstance* shared = Named(oWrench, "Kit's Wrench");
  On(shared->id, iv::OriginalCharacter) = "Kit";
  CInstance* guards = Named(oWrench, "Sam's Wrench");
  On(guards->id, iv::OriginalCharacter) = "Sam";
  CInstance* own = Named(oWrench, "Wrench");
  On(own->id, iv::OriginalCharacter) = "";
  // The two items that must not count go in first, so the checks for false run before a valid
  // entry is made.
  Add(guards, guard_);
  Add(own, player_);
  EXPECT_FALSE(inUse("Sam's Wrench"));
  EXPECT_FALSE(inUse("Wrench"));
  Add(shared, player_);
  EXPECT_TRUE(inUse("Kit's Wrench"));
}

TEST_F(InventoryTest, AGrenadeHandedToAGuardSticksAndEntersNoList) {
  CInstance* grenade = Item(oGrenade);
  // The script returns the item's id although the grenade enters no list, so the return value
  // doesn't tell a caller whether the item is now held.
  EXPECT_EQ(Run(qsl_Script_AddToInventory, {grenade->id, guard_->id}).Real(), grenade->id);
  EXPECT_EQ(Get(grenade, iv::StuckTo), guard_->id);
  EXPECT_EQ(Get(guard_, iv::InventoryCount), 0);
  EXPECT_EQ(Get(grenade, iv::Owner), oNoone);
  // The same grenade, still marked as stuck to the guard, is listed normally once the player is
  // the one taking it.
  Add(grenade, player_);
  EXPECT_EQ(Active(player_), Ids({grenade}));
}

// The report names the item and the person; the lists stay as they were.
TEST_F(InventoryTest, AnItemAlreadyHeldIsReportedAndNotListedTwice) {
  CInstance* gun = Named(oGun, "Pistol");
  Add(gun, guard_);
  // A second entry would give one item two places in the list, while its InventoryIndex can hold
  // just one.
  Add(gun, guard_);
  EXPECT_TRUE(Reported("Pistol already in inventory of Guard"));
  EXPECT_EQ(Active(guard_), Ids({gun}));
}

TEST_F(InventoryTest, RemovingTheMiddleOfThreeRenumbersTheRest) {
  CInstance* a = Named(oGun, "A");
  CInstance* b = Named(oWrench, "B");
  CInstance* c = Named(oDagger, "C");
  for (CInstance* item : {a, b, c}) Add(item, guard_);
  // A gadget still running is switched off by leaving its owner: the 3 set here has to come back
  // as -1, the value for not running.
  On(b->id, iv::SecondsOn) = 3;
  // The gap is closed in order: a, b, c becomes a, c, and the index of c drops from 2 to 1. The
  // stash works differently and moves its last entry into the gap.
  EXPECT_EQ(Run(qsl_Script_RemoveFromOwnersInventory, {b->id}).Real(), 1);
  EXPECT_EQ(Active(guard_), Ids({a, c}));
  EXPECT_EQ(Get(c, iv::InventoryIndex), 1);
  EXPECT_EQ(Get(b, iv::SecondsOn), -1);
  EXPECT_EQ(Run(qsl_Script_RemoveFromOwnersInventory, {c->id}).Real(), 1);
  EXPECT_EQ(Active(guard_), Ids({a}));
  // A guard's passive item is looked for in its active list, and missed.
  CInstance* key = Named(oKeycard, "Key");
  On(key->id, iv::Passive) = 1;
  Add(key, guard_);
  EXPECT_EQ(Run(qsl_Script_RemoveFromOwnersInventory, {key->id}).Real(), 0);
  EXPECT_TRUE(Reported("Warning: trying to remove Key from inventory but it wasn't there"));
  EXPECT_EQ(Passive(guard_), Ids({key}));
}

// A guard parked with its ship's contents still has its lists: what leaves them then is found.
TEST_F(InventoryTest, AnItemLeavesTheListsOfAParkedOwner) {
  CInstance* a = Named(oGun, "A");
  CInstance* b = Named(oWrench, "B");
  CInstance* c = Named(oDagger, "C");
  for (CInstance* item : {a, b, c}) Add(item, guard_);
  Run(qsl_Script_Deactivate, {guard_->id});
  // Without this check the test would also pass with the guard awake, and would show nothing about
  // parked owners.
  ASSERT_TRUE(Asleep(guard_));
  EXPECT_EQ(Run(qsl_Script_RemoveFromOwnersInventory, {b->id}).Real(), 1);
  EXPECT_EQ(Active(guard_), Ids({a, c}));
  EXPECT_EQ(Get(c, iv::InventoryIndex), 1);
  // A failed search would have logged the warning that the item wasn't there, so silence confirms
  // that the sleeping owner was found.
  EXPECT_FALSE(AnyReport());
}

TEST_F(InventoryTest, ThePlayersPickUpLeavesTheStashAndRefillsAnEmptiedSlot) {
  CInstance* a = Named(oGun, "A");
  CInstance* b = Named(oWrench, "B");
  CInstance* c = Named(oDagger, "C");
  Stashed({a, b, c});
  Add(a, player_);
  // Taking a from a, b, c moves the last entry, c, into place 0, which leaves c, b. Taking b next
  // removes the last entry, so nothing moves.
  EXPECT_EQ(Stash(), Ids({c, b}));
  Add(b, player_);
  EXPECT_EQ(Stash(), Ids({c}));
  EXPECT_EQ(Get(player_, iv::SecondsToShowInventoryInfo), 2);
  // The primary item that was also selected leaves: nothing else is in a slot, so nothing is selected.
  On(player_->id, iv::PrimaryItem) = a->id;
  On(player_->id, iv::CurrentlySelectedItem) = a->id;
  Run(qsl_Script_RemoveFromOwnersInventory, {a->id});
  EXPECT_EQ(Get(player_, iv::PrimaryItem), oNoone);
  // The slot is cleared but the id that was in it is kept in LastPrimaryItem.
  EXPECT_EQ(Get(player_, iv::LastPrimaryItem), a->id);
  EXPECT_EQ(Get(player_, iv::CurrentlySelectedItem), oNoone);
  // Picked up again while the primary slot is still empty, it takes the slot again.
  Add(a, player_);
  EXPECT_EQ(Get(player_, iv::PrimaryItem), a->id);
  EXPECT_EQ(Get(player_, iv::SecondaryItem), oNoone);
  EXPECT_EQ(Text(player_, iv::PrimaryAction), "Use");
  EXPECT_EQ(Active(player_), Ids({b, a}));  // the primary item leads, after the bare hands' place
}

TEST_F(InventoryTest, TheFirstUniquePickUpUnlocksItOnceUnlessTheCharacterIsRetired) {
  Registry();
  CInstance* sword = Named(oVeveresWeapon, "Facebreaker");
  On(sword->id, iv::Rarity) = 4;
  On(sword->id, iv::UnlocksUniqueItem) = 1;
  On(player_->id, iv::Status) = "Retired";
  // The unique as not found yet, so each unlock shows in its flag.
  Global(gv::UniqueItemsUnlocked)[0] = 0;
  Add(sword, player_);
  // A retired character's pick-up must leave the item's own flag up as well as both tables at 0;
  // otherwise the later pick-up would have nothing left to unlock.
  EXPECT_EQ(Get(sword, iv::UnlocksUniqueItem), 1);
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[0].Real(), 0);
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[0].Real(), 0);
  // The sword has to leave the list first, since adding an item already held is just reported and
  // would skip the pick-up.
  Run(qsl_Script_RemoveFromOwnersInventory, {sword->id});
  On(player_->id, iv::Status) = "Available";
  Add(sword, player_);
  EXPECT_EQ(Get(sword, iv::UnlocksUniqueItem), 0);
  EXPECT_EQ(Global(gv::UniqueItemsInUse)[0].Real(), 1);
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[0].Real(), 1);
  // A second pick-up unlocks nothing: the flag put back stays down.
  Global(gv::UniqueItemsUnlocked)[0] = 0;
  Run(qsl_Script_RemoveFromOwnersInventory, {sword->id});
  Add(sword, player_);
  EXPECT_EQ(Global(gv::UniqueItemsUnlocked)[0].Real(), 0);
}

TEST_F(InventoryTest, MovingAnItemShiftsTheOthersAndAnIndexOutOfRangeChangesNothing) {
  std::vector<CInstance*> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(Item(oGun));
    Add(items.back(), player_);
  }
  // Turns creation positions into ids, so expected orders can be written as digits.
  auto ids = [&](std::initializer_list<int> order) {
    std::vector<double> v;
    for (int i : order) v.push_back(items[i]->id);
    return v;
  };
  // Item 3 moves from index 3 to 1; items 1 and 2 each shift up one place, and items 0 and 4 stay.
  Run(qsl_Script_SetItemsInventoryIndex, {items[3]->id, 1, player_->id});
  EXPECT_EQ(Active(player_), ids({0, 3, 1, 2, 4}));
  EXPECT_EQ(Get(items[1], iv::InventoryIndex), 2);
  // Moving an item to the index it already has must shift nothing.
  Run(qsl_Script_SetItemsInventoryIndex, {items[3]->id, 1, player_->id});
  EXPECT_EQ(Active(player_), ids({0, 3, 1, 2, 4}));
  // With five items the valid targets are 1 to 4. Index 0 is refused although an item stands
  // there, and 5 is one past the end.
  for (double bad : {0.0, 5.0}) {
    Run(qsl_Script_SetItemsInventoryIndex, {items[4]->id, bad, player_->id});
    EXPECT_EQ(Active(player_), ids({0, 3, 1, 2, 4})) << bad;
  }
  EXPECT_TRUE(Reported("5 is not between 1 and  4"));
}

TEST_F(InventoryTest, AUsedUpGadgetLeavesItsOwnerAndIsDestroyed) {
  // Each row after the first changes one field of the used-up gadget, so each shows a single
  // condition that is enough to keep it: a charge left, recharging, charging by itself, or still
  // running.
  struct Case {
    const char* what;
    double uses, rechargeable, chargeRate, secondsOn;
    bool usedUp;
  } cases[] = {{"empty", 0, 0, 0, -1, true},        {"charges left", 1, 0, 0, -1, false},
               {"rechargeable", 0, 1, 0, -1, false}, {"self-charging", 0, 0, 0.1, -1, false},
               {"running", 0, 0, 0, 2, false}};
  for (const Case& c : cases) {
    CInstance* gadget = Item(oFrazzler);
    Add(gadget, guard_);
    On(gadget->id, iv::Carried) = 1;
    On(gadget->id, iv::Uses) = c.uses;
    On(gadget->id, iv::Rechargeable) = c.rechargeable;
    On(gadget->id, iv::ChargeRate) = c.chargeRate;
    On(gadget->id, iv::SecondsOn) = c.secondsOn;
    EXPECT_EQ(Run(qsl_Script_GadgetIsUsedUp, {}, gadget).Real(), c.usedUp ? 1 : 0) << c.what;
    EXPECT_EQ(Get(guard_, iv::InventoryCount), c.usedUp ? 0 : 1) << c.what;
    // A gadget that was kept is taken out again, so the next row starts from an empty list and the
    // expected count of 0 or 1 holds.
    if (!c.usedUp) Run(qsl_Script_RemoveFromOwnersInventory, {gadget->id});
  }
  EXPECT_FALSE(AnyReport());
}

// An item whose owner is gone is in nobody's list: it is reported and destroyed all the same.
TEST_F(InventoryTest, DestroyingAnItemNobodyListsReportsAndDestroysIt) {
  CInstance* item = Named(oFrazzler, "Crashbeam");
  // The id is copied first because the instance may be gone after the call, and the pointer must
  // not be read then.
  const int32_t id = item->id;
  Run(qsl_Script_DestroyInventoryItem, {id});
  EXPECT_TRUE(Reported("Warning: trying to remove Crashbeam from inventory but it wasn't there"));
  EXPECT_TRUE(Reported("DestroyInventoryItem didn't find it in inventory"));
  CInstance* after = InstanceTable_Lookup(id);
  // Destruction may take effect later: the instance is either out of the table already or still
  // there and marked.
  EXPECT_TRUE(!after || after->marked);
  Run(qsl_Script_DestroyInventoryItem, {id});  // gone: nothing happens
}

TEST_F(InventoryTest, TheLastKeycardForTheShipGivesTheLevel) {
  CInstance* ship = Make(oShip);
  On(ship->id, iv::OriginalID) = 777;
  EXPECT_EQ(Run(qsl_Script_SecurityLevel, {player_->id, ship->id}).Real(), 0);
  // The higher level goes in first, so the result of 1 below can come neither from picking the
  // highest card nor from stopping at the first match; both would give 3.
  for (double level : {3.0, 1.0}) {
    CInstance* card = Item(oKeycard);
    On(card->id, iv::Passive) = 1;
    On(card->id, iv::OriginalShip) = 777;
    On(card->id, iv::Security) = level;
    Add(card, player_);
  }
  EXPECT_EQ(Run(qsl_Script_SecurityLevel, {player_->id, ship->id}).Real(), 1);
  // The ship can be given as an instance or directly as its original id.
  EXPECT_EQ(Run(qsl_Script_SecurityLevel, {player_->id, 777}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_SecurityLevel, {player_->id, 778}).Real(), 0);
}

TEST_F(InventoryTest, ListingsPutMysteriousAndRareFirstAndLootBoxKeysLast) {
  CInstance* key = Item(oLootBoxKey);
  CInstance* plain = Item(oWrench);
  CInstance* rare = Item(oWrench);
  On(rare->id, iv::Rarity) = 3;
  CInstance* mystery = Item(oWrench);
  On(mystery->id, iv::Mysterious) = 1;
  CInstance* cheap = Item(oDagger);
  CInstance* dear = Item(oDagger);
  On(dear->id, iv::Value) = 50;
  Value list;
  // The start order is far from the result: the key that must end last is first, and the
  // mysterious item that must end first is last.
  CInstance* order[] = {key, cheap, plain, dear, rare, mystery};
  for (int i = 0; i < 6; ++i) list.Set(i, order[i]->id);
  // The result is read from the same list afterwards, so the script must sort the array it is
  // handed and not a copy.
  Run(qsl_Script_SortItemArray, {list, 6});
  std::vector<double> sorted;
  for (int i = 0; i < 6; ++i) sorted.push_back(list[i].Real());
  EXPECT_EQ(sorted, Ids({mystery, rare, dear, cheap, plain, key}));
  EXPECT_EQ(Run(qsl_Script_ItemComesBefore, {key->id, key->id}).Real(), 0);
  // A plain item comes before itself while a loot box key doesn't, so this comparison is not the
  // strict ordering that std::sort requires.
  EXPECT_EQ(Run(qsl_Script_ItemComesBefore, {plain->id, plain->id}).Real(), 1);
}

TEST_F(InventoryTest, TakingOutOfTheStashFillsTheGapWithTheLastEntry) {
  CInstance* a = Item(oGun);
  CInstance* b = Item(oGun);
  CInstance* c = Item(oGun);
  Stashed({a, b, c});
  EXPECT_EQ(Run(qsl_Script_RemoveFromStashIfThere, {b->id}).Real(), 1);
  EXPECT_EQ(Stash(), Ids({a, c}));
  // The stash is filled again because the first removal left a, c; now the first entry goes and c
  // takes its place.
  Stashed({a, b, c});
  EXPECT_EQ(Run(qsl_Script_RemoveFromStashIfThere, {a->id, player_->id}).Real(), 1);
  EXPECT_EQ(Stash(), Ids({c, b}));
  EXPECT_EQ(Run(qsl_Script_RemoveFromStashIfThere, {a->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_RemoveFromStashIfThere, {b->id, guard_->id}).Real(), 0);
  // Passing oNoone as the person is not the same as leaving the argument out: b is still in the
  // player's stash, yet nothing is removed.
  EXPECT_EQ(Run(qsl_Script_RemoveFromStashIfThere, {b->id, oNoone}).Real(), 0);
}

}  // namespace
