// A test of people aboard: the ships' test world with a small hand-built ship whose cells are
// drawn as a text picture, and plain people and guards aboard it.
//
// The ship is three modules in a row along fore (rows 0 to 2 of its module grid, one column),
// each 256 pixels (8 cells) square. Its two grids come from the picture below: one line per row
// of cells along starboard (the first line is starboard 0 to 31), one character per cell along
// fore. '#' is wall, 'W' window glass (both block both grids), '.' floor, 'D' a closed door
// (blocked in CollisionGrid only). Module 0 opens aft onto an airlock (the gap at fore cell 0),
// module 0 and module 1 share an open doorway, and a closed door stands between modules 1 and 2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/ships/ships_fixture.h"

struct CGrid;

class PeopleTest : public ShipsTest {
 protected:
  PeopleTest();
  ~PeopleTest() override;

  static const std::vector<std::string>& Picture();
  // A ship whose grids are drawn by `picture` (as above) and whose modules fill a grid of `rows`
  // by `columns` modules of 256 pixels; the picture's cells must cover them.
  CInstance* ShipFromPicture(const std::vector<std::string>& picture, int rows, int columns);
  // A person of the object aboard at (fore, starboard), with the movement variables a person is
  // made with (walking speed 90, radius 10, slowing down in its last pixel), in the state given.
  CInstance* Person(int32_t objectIndex, double fore, double starboard, const char* state = "Idle");
  // An airlock aboard at (fore, starboard) facing `angle`, listed in the contents.
  CInstance* Airlock(double fore, double starboard, double angle);
  CGrid* Grid(CInstance* ship, game::InstanceSlot which) const;
  // Whether a cell of a grid is blocked (outside counts as blocked).
  bool CellBlocked(CInstance* ship, game::InstanceSlot which, int column, int row) const;
  // One step of movement in the ship's frame, as the position update gives it: the position
  // moves by the speeds for one sixtieth of a second and the measured speed follows them.
  void Move(CInstance* person);
  // The points of a path, (fore, starboard) each.
  static std::vector<std::pair<double, double>> PathPoints(const game::Value& path);
  // The test's time controller, whose step counter paces the ten-a-second checks.
  CInstance* time_;
  // The hand-built ship and its modules, and the closed door between modules 1 and 2.
  CInstance* ship_ = nullptr;
  std::vector<CInstance*> modules_;
  CInstance* door_ = nullptr;
  CInstance* airlock_ = nullptr;
};
