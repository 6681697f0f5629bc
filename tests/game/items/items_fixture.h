// A test of items: the modules' test world (hand-built ships, events that run as the runner runs
// them, reports read back) with the item registry and its lock status built as the game's start
// and a new galaxy build them, items made with their create events, and the debug log's lines of
// chosen channels.
#pragma once
#include <string>
#include <vector>

#include "modules_fixture.h"

class ItemsTest : public ModulesTest {
 protected:
  ItemsTest();

  // The registry of item objects, traits and unique items, and the lock status a new galaxy sets.
  void Registry();
  // A new item of the object, its create events run, lying loose at (0, 0).
  CInstance* Item(int32_t objectIndex);
  // A person of the object (a player's character or a guard) with an empty inventory.
  CInstance* Person(int32_t objectIndex);
  // Writes the debug log's lines of these channels from now on; Lines gives them in order without
  // their time stamps, as "[Channel] text ".
  void LogChannels(std::initializer_list<const char*> channels);
  std::vector<std::string> Lines() const;
  int LinesOn(const std::string& channel) const;
  double Get(CInstance* in, game::InstanceSlot slot) const { return game::On(in->id, slot).Real(); }
  double Get(CInstance* in, game::BuiltinVar var) const { return game::On(in->id, var).Real(); }
  std::string Text(CInstance* in, game::InstanceSlot slot) const { return game::On(in->id, slot).Text(); }
};
