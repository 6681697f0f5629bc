// A test of the things built into a ship: whole generated mission ships (as the game makes them,
// every built-in thing made through its own create event), with helpers to run one instance's
// event, put people and things aboard, and find the doors, windows and modules the tests need.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/script/value.h"
#include "game/shipgen/contents_generated.h"

class InteriorTest : public ContentsGeneratedTest {
 protected:
  InteriorTest();

  // A mission ship of the faction from the seed, difficulty 3.
  CInstance* Ship(int32_t seed, int faction = 1) { return MissionShip(faction, 3, seed); }
  // Runs an event handler with the instance as self (and other).
  game::Value RunOn(ScriptFunction f, const game::Value& id, std::initializer_list<game::Value> args = {});
  // A new instance of the object made as instance_create makes it, aboard the ship at (fore,
  // starboard) and listed in its contents.
  game::Value PutAboard(CInstance* ship, int32_t object, double fore, double starboard);
  // The player: an oPlayer aboard (no events run), made the global Player.
  game::Value PutPlayer(CInstance* ship, double fore, double starboard);
  // Whether the instance stands (neither destroyed nor marked to be).
  static bool Stands(const game::Value& id);
  // Whether every cell of the ship-frame rectangle is blocked (all) or free (none) in a grid.
  bool AllBlocked(CInstance* ship, game::InstanceSlot grid, double left, double top, double right, double bottom) const;
  bool NoneBlocked(CInstance* ship, game::InstanceSlot grid, double left, double top, double right, double bottom) const;
  // A damage mask of the flags.
  game::Value Mask(std::initializer_list<int> flags);
  // Crash reports whose text holds `part`, among those written since the test began.
  int ReportsNaming(const std::string& part) const;
  // "UnlockAchievement": the achievements raised once watched (WatchAchievements).
  int CallsOf(const std::string& name) const;
};
