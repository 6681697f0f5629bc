// A test of damage to ships: the ships' test world with small ships drawn as text, one character a
// module cell, fore row on top: 'M' a standard module, 'B' the bridge, 'T' a turret, 'E' a thruster
// (engine), 'F' the freight hold, '.' no module. Side by side modules share doorways on both sides
// ('|' or '-' between two characters would be walls: every neighbour is joined by a doorway here),
// so the breach forcefields have openings to seal. The factions have the standard cell sizes (8
// units of 32 pixels), so a ship's grids and pieces are built as generation builds them. Sounds
// played and the explosions configured are recorded.
// Generated ships of every faction lose modules until they break, with every ship's books checked
// after each loss, and the tests check which ship owns each cell after a loss.
#pragma once
#include <set>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ships/ships_fixture.h"

class DamageTest : public ShipsTest {
 public:
  static DamageTest* Current();
  // Sounds started through audio_play_sound, by sound index.
  std::vector<int32_t> sounds;
  // The explosions configured ("ConfigureParticleBurst"), with the self they ran on and their arguments.
  struct Call {
    std::string name;
    double self;
    std::vector<game::Value> args;
  };
  std::vector<Call> calls;
  std::set<int32_t> burstsSeen;
  std::vector<Call> CallsOf(const std::string& name) const;
  // Run at each explosion's configuration: a look at the books between two removals of a batch.
  std::function<void()> onBurst;

 protected:
  DamageTest();
  ~DamageTest() override;

  // The ship drawn by `rows` (fore row first), its modules made and joined, its grids built.
  CInstance* ShipFromText(const std::vector<std::string>& rows);
  // The module first made in the cell (row 0 is the aft row), whether or not it still stands.
  CInstance* Cell(int row, int column) const;
  // Which ship owns each cell, drawn as the text was: 'S' the ship first drawn, 'a', 'b', ...
  // the other ships in the order of their ids, '.' where no module stands.
  std::string Ownership() const;
  // What is wrong with the ship's books: each module listed at its index with the ship as its
  // parent and in the grid at its cell, each grid cell's module listed, turrets at their index,
  // contents at their index naming the ship, counts of thrusters, and each door's strip in the
  // collision grid as open or shut. Empty when nothing is.
  static std::string Faults(const game::Value& ship);  // DamageFaults below
  // Every live oShip; every live instance of exactly the object, in the order of their ids.
  static std::vector<CInstance*> LiveShips();
  static std::vector<CInstance*> LiveOf(int32_t objectIndex);
  // Whether a cell of one of the ship's grids is blocked (outside counts as blocked).
  static bool Blocked(CInstance* ship, game::InstanceSlot grid, int h, int v);
  // Sounds go to the audio engine again instead of the record.
  void HearSoundsForReal();

  CInstance* first_ = nullptr;
  int rows_ = 0, columns_ = 0;
  std::map<std::pair<int, int>, CInstance*> cells_;

 private:
  std::vector<std::pair<std::string, void*>> savedBodies_;
};

// What is wrong with a ship's books (DamageTest::Faults); usable from any game test.
std::string DamageFaults(const game::Value& ship);
