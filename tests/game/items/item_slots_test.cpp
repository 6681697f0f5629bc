// The player's primary and secondary slots through the real scripts: which slot is filled, the
// other slot emptied when it held the same item, the primary item moved to the head of the
// inventory with every place renumbered, the action and the kept name copy, the item woken, and
// nothing at all for a character that does not exist.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "items_fixture.h"

using namespace game;

namespace {

class ItemSlotsTest : public ItemsTest {
 protected:
  ItemSlotsTest() {
    RemakeStartSet(gv::DeactivatedInstances);
    character_ = Person(oPlayer);
    for (const char* name : {"H", "A", "B", "C", "D"}) {
      CInstance* item = Item(oWrench);
      On(item->id, iv::Name) = name;
      items_[name] = item;
    }
    Order("HABCD");
    On(character_->id, iv::PrimaryAction) = "Throw";
    On(character_->id, iv::SecondaryAction) = "Throw";
    On(character_->id, iv::PrimaryItemName) = "old";
  }
  // Puts the items into the inventory in this order, each with its place.
  void Order(const std::string& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      On(character_->id, iv::Inventory)[static_cast<double>(i)] = Id(names[i]);
      On(Id(names[i]), iv::InventoryIndex) = static_cast<double>(i);
    }
    On(character_->id, iv::InventoryCount) = static_cast<double>(names.size());
  }
  // The inventory as item names, checking that each item's place is its own index.
  std::string Listing() {
    std::string names;
    for (int i = 0; i < Get(character_, iv::InventoryCount); ++i) {
      Value item = On(character_->id, iv::Inventory)[i];
      names += On(item, iv::Name).Text();
      EXPECT_EQ(On(item, iv::InventoryIndex).Real(), i) << names;
    }
    return names;
  }
  double Id(char name) const { return name == '-' ? oNoone : items_.at(std::string(1, name))->id; }
  char Slot(InstanceSlot slot) {
    for (const auto& [name, item] : items_)
      if (Get(character_, slot) == item->id) return name[0];
    return Get(character_, slot) == oNoone ? '-' : '?';
  }
  Value Assign(bool primary, char name) {
    return Run(primary ? qsl_Script_AssignAsPrimaryItem : qsl_Script_AssignAsSecondaryItem, {Id(name), character_->id});
  }
  bool SaysAsleep(char name) {
    return Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), Id(name)}).Real() == 1;
  }
  CInstance* character_;
  std::map<std::string, CInstance*> items_;
};

TEST_F(ItemSlotsTest, EachAssignmentFillsItsSlotAndKeepsTheTwoSlotsApart) {
  const struct {
    const char* what;
    std::string order;
    char primary, secondary;  // before; '-' for an empty slot
    bool assignPrimary;
    char item;
    char wantPrimary, wantSecondary;
    std::string wantOrder;
  } cases[] = {
      {"both empty, primary", "HABCD", '-', '-', true, 'C', 'C', '-', "HCABD"},
      {"both empty, secondary", "HABCD", '-', '-', false, 'C', '-', 'C', "HABCD"},
      {"primary takes the secondary item", "HABCD", 'A', 'C', true, 'C', 'C', '-', "HCABD"},
      {"secondary takes the primary item", "HABCD", 'A', 'C', false, 'A', '-', 'A', "HABCD"},
      {"the primary item again, moved back to place 1", "HBACD", 'A', 'C', true, 'A', 'A', 'C', "HABCD"},
      {"the primary item again at place 1", "HABCD", 'A', 'C', true, 'A', 'A', 'C', "HABCD"},
      {"the secondary item again", "HABCD", 'A', 'C', false, 'C', 'A', 'C', "HABCD"},
      {"a new primary: the old one shifts by one", "HABCD", 'A', 'C', true, 'B', 'B', 'C', "HBACD"},
      {"a new secondary: the primary stays", "HABCD", 'A', 'C', false, 'B', 'A', 'B', "HABCD"},
      {"the last item as primary", "HABCD", 'A', '-', true, 'D', 'D', '-', "HDABC"},
      {"a secondary far down never reorders", "HDCBA", 'D', '-', false, 'A', 'D', 'A', "HDCBA"},
  };
  for (const auto& c : cases) {
    Order(c.order);
    On(character_->id, iv::PrimaryItem) = Id(c.primary);
    On(character_->id, iv::SecondaryItem) = Id(c.secondary);
    On(character_->id, iv::PrimaryAction) = "Throw";
    On(character_->id, iv::SecondaryAction) = "Throw";
    On(character_->id, iv::PrimaryItemName) = "old";
    EXPECT_TRUE(Assign(c.assignPrimary, c.item).IsUndefined()) << c.what;
    EXPECT_EQ(Slot(iv::PrimaryItem), c.wantPrimary) << c.what;
    EXPECT_EQ(Slot(iv::SecondaryItem), c.wantSecondary) << c.what;
    EXPECT_EQ(Listing(), c.wantOrder) << c.what;
    // The filled slot's action is "Use"; the other slot's is left alone.
    EXPECT_EQ(Text(character_, c.assignPrimary ? iv::PrimaryAction : iv::SecondaryAction), "Use") << c.what;
    EXPECT_EQ(Text(character_, c.assignPrimary ? iv::SecondaryAction : iv::PrimaryAction), "Throw") << c.what;
    EXPECT_EQ(Text(character_, iv::PrimaryItemName), c.assignPrimary ? std::string(1, c.item) : "old") << c.what;
    EXPECT_FALSE(AnyReport()) << c.what;
  }
}

// The slot value an empty slot gets is the plain real 48, never the runner's noone or undefined.
TEST_F(ItemSlotsTest, AnEmptiedSlotHoldsTheRealFortyEight) {
  On(character_->id, iv::PrimaryItem) = Id('A');
  On(character_->id, iv::SecondaryItem) = Id('B');
  Assign(false, 'A');
  Value primary = On(character_->id, iv::PrimaryItem);
  ASSERT_TRUE(primary.IsReal());
  EXPECT_EQ(primary.Real(), 48);
  Assign(true, 'A');
  Value secondary = On(character_->id, iv::SecondaryItem);
  ASSERT_TRUE(secondary.IsReal());
  EXPECT_EQ(secondary.Real(), 48);
}

TEST_F(ItemSlotsTest, TheNameCopyIsKeptAfterThePrimarySlotEmptiesAndTheItemIsGone) {
  Assign(true, 'A');
  EXPECT_EQ(Text(character_, iv::PrimaryItemName), "A");
  On(Id('A'), iv::Name) = "Renamed";
  Assign(false, 'A');
  EXPECT_EQ(Slot(iv::PrimaryItem), '-');
  EXPECT_EQ(Text(character_, iv::PrimaryItemName), "A");
  Run(qsl_Script_DestroyInventoryItem, {Id('A')});
  EXPECT_EQ(Text(character_, iv::PrimaryItemName), "A");
}

TEST_F(ItemSlotsTest, ACharacterThatDoesNotExistChangesNothingAndSaysNothing) {
  On(character_->id, iv::PrimaryItem) = Id('A');
  On(character_->id, iv::SecondaryItem) = Id('C');
  const std::string line = LastScriptLine();
  for (double nobody : {123456.0, static_cast<double>(oNoone)}) {
    for (ScriptFunction f : {qsl_Script_AssignAsPrimaryItem, qsl_Script_AssignAsSecondaryItem}) {
      EXPECT_TRUE(Run(f, {Id('C'), nobody}).IsUndefined());
      EXPECT_EQ(Slot(iv::PrimaryItem), 'A') << nobody;
      EXPECT_EQ(Slot(iv::SecondaryItem), 'C') << nobody;
      EXPECT_EQ(Listing(), "HABCD") << nobody;
      EXPECT_EQ(Text(character_, iv::PrimaryAction), "Throw") << nobody;
      EXPECT_EQ(Text(character_, iv::SecondaryAction), "Throw") << nobody;
      EXPECT_EQ(Text(character_, iv::PrimaryItemName), "old") << nobody;
    }
  }
  EXPECT_FALSE(AnyReport());
  EXPECT_TRUE(host_.Errors().Empty());
  EXPECT_EQ(LastScriptLine(), line);
}

// The assigned item is woken and leaves the set of parked instances; the item the slot held
// before keeps its own state.
TEST_F(ItemSlotsTest, TheAssignedItemIsWokenAndTheOneItReplacesIsLeftAsItWas) {
  for (bool primary : {false, true}) {
    On(character_->id, iv::PrimaryItem) = oNoone;
    On(character_->id, iv::SecondaryItem) = oNoone;
    Assign(primary, 'A');
    Run(qsl_Script_Deactivate, {Id('A')});
    Run(qsl_Script_Deactivate, {Id('B')});
    ASSERT_TRUE(Asleep(items_["B"]));
    ASSERT_TRUE(SaysAsleep('B'));
    Assign(primary, 'B');
    EXPECT_FALSE(Asleep(items_["B"])) << primary;
    EXPECT_FALSE(SaysAsleep('B')) << primary;
    EXPECT_TRUE(Asleep(items_["A"])) << primary;
    EXPECT_TRUE(SaysAsleep('A')) << primary;
    Run(qsl_Script_Reactivate, {Id('A')});
  }
}

}  // namespace
