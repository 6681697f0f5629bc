// A small hand-built ship for the sector passes: a module grid drawn as a picture (a letter per
// module naming its segment, '.' for an empty cell; the first line is the fore-most row), its
// segments and one faction, with instance creation and destruction that run the objects' creation
// code, and test answers for the generator scripts the passes call on the grid.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"

class SectorsTest : public GameTest {
 public:
  // A new instance whose creation code runs (the object's own, or the record's defaults).
  CInstance* Spawn(int32_t objectIndex);
  // Whether an instance is still live; and whether it was made and not destroyed (the contents
  // of a ship that is not awake are made de-activated).
  static bool Live(const game::Value& id);
  static bool Made(const game::Value& id);

 protected:
  SectorsTest();
  ~SectorsTest() override;

  // The ship of the picture: rows 1 to n (one empty row and column of border on every side), a
  // segment per letter ('a' is segment 0), modules listed row by row from aft, port first.
  void BuildShip(const std::vector<std::string>& picture);
  // The module in a grid cell (the oNoone index for an empty one) and segment i.
  game::Value Module(int row, int column);
  game::Value Segment(int i);
  // Runs a script on the ship.
  game::Value OnShip(ScriptFunction f, std::initializer_list<game::Value> args = {});
  // Grows every segment in index order, as the generator's second step does.
  void GrowAllSegments();
  // The grid as a picture, fore-most row first: each cell shows `cell` of its module ('.' for an
  // empty cell), with '|' and '-' for a closed side between two cells and ' ' for an open one.
  std::string Picture(char (*cell)(const game::Value& module));
  // The same grid drawn to a PNG under the build folder (bin/../sector_pictures/<name>.png): a
  // colour per sector, black where a side is closed. Returns the file's path, empty on failure.
  std::string WritePicture(const std::string& name);
  // The letter of a module's sector by attachment order ('a' the first), '?' without one.
  static char SectorLetter(const game::Value& module);
  // The airlocks of the ship's modules, row by row from aft, port first: module and angle.
  struct Airlock {
    double module, angle;
  };
  std::vector<Airlock> Airlocks();

  CInstance* ship_ = nullptr;
  CInstance* faction_ = nullptr;
  int rows_ = 0, columns_ = 0;
};

