// A test of ships in space: the modules' test world (events run as the runner runs them, sleep and
// waking through the registry of parked instances, drawing recorded) with small ships built by
// hand: a grid of the given rows and columns whose hull may take every cell, modules listed in
// the ship's module list, people and things aboard in its contents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "modules_fixture.h"

class ShipsTest : public ModulesTest {
 protected:
  ShipsTest();
  ~ShipsTest() override;

  // A ship made by its own create event, generated, facing 0 with its anchor at (x, y), with an
  // empty grid of rows by columns cells of `cell` pixels.
  CInstance* NewShip(int rows, int columns, double cell = 64, double x = 1000, double y = 1000);
  // A module of the object in cell (row, column), its create event run, listed in the ship's
  // module list and grid.
  CInstance* AddModule(CInstance* ship, int32_t objectIndex, int row, int column);
  // Something aboard at (fore, starboard), listed in the ship's contents.
  CInstance* Put(CInstance* ship, int32_t objectIndex, double fore, double starboard) {
    return Aboard(ship, objectIndex, fore, starboard);
  }
  // Whether an instance still stands (neither destroyed nor marked to be).
  static bool Alive(CInstance* in) { return in && !in->marked; }
  // Instances not destroyed whose Parent names the ship.
  std::vector<CInstance*> NamingAsParent(CInstance* ship) const;
  // How many reports went through Crash since the test began.
  int Reports() const;
  CInstance* camera_;
};
