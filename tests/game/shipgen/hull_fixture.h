// A test of the hull layouts: the ship generation host (instance creation with each object's
// creation values, the factions, the neighbouring scripts answered from the ship under test) with
// the real module grid, segment, airlock and sector scripts, so that a layout can be run for a
// seed and its grid read back as a picture; and small hand-built grids for the row extents and
// the fringes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shipgen_fixture.h"

class HullTest : public ShipgenTest {
 public:
  // A new module of the object in the ship's grid cell, entered in the grid and the module list
  // (for hand-built grids).
  game::Value AddModule(int32_t row, int32_t column, int32_t objectIndex);
  // A hand-built module leaves the grid and the ship's list (the last entry moving into its
  // place) and is destroyed.
  void Remove(const game::Value& module);
  // The instance of a hand-built module (null for another id).
  CInstance* InstanceOf(const game::Value& module) const;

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
  // Sector instances that existed before the last layout, which Placed leaves out.
  std::vector<int32_t> earlierSectors_;
  // The second roof sprite each faction object holds here, by object index.
  static constexpr int32_t kRoofB[5] = {0, 301, 302, 303, 304};
};
