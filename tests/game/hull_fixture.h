// A test of the hull layouts: the game test host with a ship and the faction objects, and a small
// stand-in for the module grid scripts the layouts call (sizing, segments of standard modules,
// airlocks, one-module sectors and the turret strip, module removal), so that a layout can be run
// for a seed and its grid read back as a picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"

// One call of the stand-in sector placement: the sector object, the cell and whether it fitted.
struct SectorPlacement {
  int32_t sector;
  int32_t row, column;
  bool placed;
};

class HullTest : public GameTest {
 public:
  static HullTest* Current();
  // A new instance of the object (no event runs), destroyed with the test.
  CInstance* MakeInstance(int32_t objectIndex) { return Make(objectIndex); }
  // A new module of the object in the ship's grid cell, entered in the grid and the module list.
  game::Value AddModule(int32_t row, int32_t column, int32_t objectIndex);
  // The module in the cell takes another object (the stand-in for a sector's module replacing it).
  game::Value Replace(const game::Value& module, int32_t objectIndex);
  void Remove(const game::Value& module);
  // The instance of a module made through the stand-in (null for another id).
  CInstance* InstanceOf(const game::Value& module) const;
  std::vector<SectorPlacement> placements;

 protected:
  HullTest();
  ~HullTest() override;

  // Runs a hull layout on a fresh ship of the faction with the random seed.
  void Generate(ScriptFunction hull, int32_t faction, int desired, bool heatSensors, int32_t seed);
  // A fresh ship with an empty grid of the given size (rows, columns), for hand-built layouts.
  void EmptyShip(int32_t rows, int32_t columns);

  // A variable of the ship.
  game::Var Ship(game::InstanceSlot slot) const;
  double ShipReal(game::InstanceSlot slot) const { return Ship(slot).Real(); }
  // The module in a cell, or oNoone; and its object.
  game::Value Cell(int32_t row, int32_t column) const;
  int32_t KindAt(int32_t row, int32_t column) const;
  // Cells (row, column) where the layout placed a sector of the template, in placing order.
  std::vector<std::pair<int32_t, int32_t>> Placed(int32_t sectorTemplate) const;
  // The grid, fore at the top and port on the left, one character a cell: '.' none, 'o' standard
  // module, 'a' standard module carrying an airlock, 'B' bridge, 'W' window, 'T' thruster,
  // 'G' turret, 'H' heat sensor; rows FirstRow - 1 to LastRow + 1 and columns FirstColumn - 1 to
  // LastColumn + 1 (the border).
  std::string Picture() const;
  // The same with each module shown by its segment's index ('A' for 0, 'B' for 1, ...).
  std::string SegmentPicture() const;
  // The grid drawn to "hull_pictures/<name>.png" in the build folder, sixteen pixels a cell: each
  // segment in its own colour, sector modules with a dark centre; the file's path, or "" when it
  // could not be written.
  std::string WritePicturePng(const std::string& name) const;
  // Cells of the ship's grid that hold a module, as (row, column).
  std::vector<std::pair<int32_t, int32_t>> Occupied() const;
  int32_t Count(int32_t objectIndex) const;
  // True when every module can be reached from every other through side neighbours.
  bool Connected() const;
  // An empty string when every module lies in rows FirstRow..LastRow and columns
  // FirstColumn..LastColumn and every row's extents are its outermost modules; else what is wrong.
  std::string ExtentFaults() const;
  // True when a cell holds a module exactly when its mirror about the diagonal does.
  bool MirroredAboutDiagonal() const;
  // The ship's segments, in creation order.
  std::vector<game::Value> Segments() const;

  CInstance* ship_ = nullptr;
  // The faction objects' instances, by object index 1 to 4.
  CInstance* factions_[5] = {};
  // The second roof sprite each faction object holds here.
  static constexpr int32_t kRoofB[5] = {0, 301, 302, 303, 304};
};
