// Teleporting aboard a generated mission ship: the player aboard with an empty inventory, the
// cursor and the menu the gadgets read, gadgets given to the player through their creation, the
// places of the ship the tests need (free floor, walls, open space beside the hull), and the
// achievements raised; the teleport effects read back from what they leave aboard.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/interior/interior_fixture.h"
#include "teleports_seen.h"
#include "game/script/value.h"

class TeleportTest : public InteriorTest {
 protected:
  TeleportTest();
  ~TeleportTest() override;

  struct Call {
    std::string name;
    std::vector<game::Value> args;
  };
  std::vector<Call> CallsTo(const std::string& name) const;
  void ForgetCalls() {
    teleports_.Mark();
  }

  // A ship from the seed with the player aboard at a free spot of it.
  void Board(int32_t seed, int faction = 1);
  // Moves an instance to (fore, starboard) of the ship, its room position too.
  void Place(const game::Value& id, double fore, double starboard, CInstance* ship = nullptr);
  // The cursor over the ship-frame point.
  void Aim(double fore, double starboard);
  // A new gadget made by its creation and put into the player's inventory.
  game::Value Give(int32_t object);
  game::Value X(double fore, double starboard) const;
  game::Value Y(double fore, double starboard) const;

  // What lies at a point of the ship: free floor (free in both grids, on a module), a wall (blocked,
  // on a module), or open space (no module).
  bool FreeFloor(double fore, double starboard, CInstance* ship = nullptr);
  bool Wall(double fore, double starboard, CInstance* ship = nullptr);
  bool OpenSpace(double fore, double starboard, CInstance* ship = nullptr);
  // Cell centres of the ship's grid (one cell of margin beyond it) for which `want` holds.
  template <typename Want>
  std::vector<std::pair<double, double>> Cells(Want want, CInstance* ship = nullptr);
  // The collision grid's columns (along fore) and rows (along starboard).
  std::pair<int, int> GridSize(CInstance* ship) const;
  // Whether a route exists on the ship's collision grid between two points.
  bool Route(double fromFore, double fromStarboard, double toFore, double toStarboard);
  // The paths that exist now.
  static int PathCount();
  // The guards aboard, as the ship's contents list them.
  std::vector<game::Value> Guards();

  CInstance* ship_ = nullptr;
  game::Value player_;
  CInstance* cursor_ = nullptr;
  CInstance* menu_ = nullptr;
  TeleportWatch teleports_;
};

template <typename Want>
std::vector<std::pair<double, double>> TeleportTest::Cells(Want want, CInstance* ship) {
  if (!ship) ship = ship_;
  std::vector<std::pair<double, double>> cells;
  const std::pair<int, int> size = GridSize(ship);
  for (int h = -1; h <= size.first; ++h)
    for (int v = -1; v <= size.second; ++v) {
      const double fore = h * 32 + 16, starboard = v * 32 + 16;
      if (want(fore, starboard)) cells.emplace_back(fore, starboard);
    }
  return cells;
}
