/*
 * Puts a ship under test into ship_, either by running a hull layout script for a seed or by
 * clearing a grid for hand-placed modules, and reads the result back as text, cell lists, checks
 * or a PNG. Generate or EmptyShip has to come first, because ship_ starts null and the readers go
 * through ship_->id. The ship's state lives in three linked places: the module grid, the module
 * list with its count, and each module's own row, column, index and segment. AddModule and Remove
 * keep these in step for hand-built grids, while the readers change nothing on the ship.
 */
#include "hull_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "object/instance.h"
#include "support/image_encode.h"
#include "value/random.h"

using namespace game;

namespace hull_fixture_local {


// Instances made by AddModule, by id. Scripts and tests hold a module as an id, while destroying
// it takes the instance pointer. The map outlives a single fixture, so constructor and destructor
// both clear it; otherwise a later test could find a pointer from an earlier one.
std::map<int32_t, CInstance*> g_made;

// Sector templates the layouts place.
constexpr int32_t kSectorTemplates[] = {oSector1x1Bridge, oSector1x1Window, oSector1x1Window90, oSector1x1Window270,
                                        oSector1x1Thruster, oSector1x1Turret, oSector1x3Turrets, oSector1x1HeatSensor};

}  // namespace hull_fixture_local



HullTest::HullTest() {
  hull_fixture_local::g_made.clear();
  // The faction's object index is also the index into kRoofB, so this range has to stay within
  // that table's five entries.
  for (int32_t f = oFactionFoundry; f <= oFactionSovereign; ++f) On(f, iv::ModuleRoofB) = kRoofB[f];
}

HullTest::~HullTest() {
  hull_fixture_local::g_made.clear();
}

Value HullTest::AddModule(int32_t row, int32_t column, int32_t objectIndex) {
  CInstance* made = Make(objectIndex);
  hull_fixture_local::g_made[made->id] = made;
  Value module = made->id, ship = ship_->id;
  On(module, iv::Row) = row;
  On(module, iv::Column) = column;
  On(module, iv::Parent) = ship;
  // The count before the increment is the new module's slot: the first module gets Index 0 and
  // leaves the count at 1. Raising the count earlier would leave a gap in the list and a wrong
  // Index.
  On(module, iv::Index) = On(ship, iv::ModuleCount);
  On(module, iv::ModuleSprite) = sNull;
  On(module, iv::MyAirlock) = oNoone;
  On(module, iv::Segment) = oNoone;
  On(module, iv::IndexInSegment) = -1;
  On(module, iv::Station) = 0;
  On(ship, iv::ModuleGrid)(row, column) = module;
  On(ship, iv::ModuleList)[On(ship, iv::ModuleCount)] = module;
  On(ship, iv::ModuleCount) += 1;
  return module;
}

void HullTest::Remove(const Value& module) {
  const int32_t id = static_cast<int32_t>(module.Int());
  auto found = hull_fixture_local::g_made.find(id);
  // Ids that AddModule did not make, or that were already removed, are ignored.
  if (found == hull_fixture_local::g_made.end()) return;
  Value ship = ship_->id;
  // The ship's records are touched only while the cell still holds this module. If the cell was
  // emptied or given to another module, only the instance is destroyed.
  if (On(ship, iv::ModuleGrid)(On(module, iv::Row), On(module, iv::Column)) == module) {
    On(ship, iv::ModuleGrid)(On(module, iv::Row), On(module, iv::Column)) = oNoone;
    Value index = On(module, iv::Index);
    // The last entry fills the hole, so no others shift. With a list of a, b, c, removing b puts c
    // in slot 1, sets its Index to 1 and drops the count to 2; the old slot 2 lies past the count
    // and is not read. When the module is itself the last, it is written over itself and the lower
    // count drops it.
    Value last = On(ship, iv::ModuleList)[On(ship, iv::ModuleCount) - 1];
    On(ship, iv::ModuleList)[index] = last;
    On(last, iv::Index) = index;
    On(ship, iv::ModuleCount) -= 1;
    Value segment = On(module, iv::Segment);
    // The segment keeps its own list, closed up the same way through IndexInSegment. AddModule
    // leaves Segment at oNoone, so this applies only once something has assigned one.
    if (segment != oNoone) {
      Value inSegment = On(module, iv::IndexInSegment);
      Value lastInSegment = On(segment, iv::ModuleList)[On(segment, iv::ModuleCount) - 1];
      On(segment, iv::ModuleList)[inSegment] = lastInSegment;
      On(lastInSegment, iv::IndexInSegment) = inSegment;
      On(segment, iv::ModuleCount) -= 1;
    }
  }
  // Destroyed last, since the steps above still read the module's variables by its id.
  host_.Destroy(found->second);
  hull_fixture_local::g_made.erase(found);
}

CInstance* HullTest::InstanceOf(const Value& module) const {
  auto found = hull_fixture_local::g_made.find(static_cast<int32_t>(module.Int()));
  return found == hull_fixture_local::g_made.end() ? nullptr : found->second;
}

void HullTest::EmptyShip(int32_t rows, int32_t columns) {
  ship_ = Make(oShip);
  Value ship = ship_->id;
  On(ship, iv::ModuleCount) = 0;
  On(ship, iv::SegmentCount) = 0;
  On(ship, iv::ModulesLong) = rows;
  On(ship, iv::ModulesWide) = columns;
  // Only cells inside rows by columns are set to oNoone. FirstRow, LastRow and the column bounds
  // are not set here, so a test using the pictures or ExtentFaults has to have them filled in
  // first.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) On(ship, iv::ModuleGrid)(r, c) = oNoone;
}

void HullTest::Generate(ScriptFunction hull, int32_t faction, int desired, bool heatSensors, int32_t seed) {
  // Recorded before the layout runs, so that Placed can tell this layout's sectors from those of
  // an earlier Generate in the same test.
  earlierSectors_.clear();
  for (int32_t t : hull_fixture_local::kSectorTemplates)
    for (CInstance* in : LiveOf(t)) earlierSectors_.push_back(in->id);
  ship_ = NewShip(faction);
  Value ship = ship_->id;
  On(ship, iv::DesiredSegmentCount) = desired;
  On(ship, iv::HasHeatSensors) = heatSensors;
  // Seeded after the ship is made, so random draws during its creation cannot shift the layout's
  // sequence.
  Random_SetSeed(seed);
  Run(hull, {}, ship_);
}

Var HullTest::Ship(InstanceSlot slot) const { return On(ship_->id, slot); }

Value HullTest::Cell(int32_t row, int32_t column) const { return Value(On(ship_->id, iv::ModuleGrid)(row, column)); }

int32_t HullTest::KindAt(int32_t row, int32_t column) const {
  Value module = Cell(row, column);
  if (module == oNoone) return oNoone;
  return static_cast<int32_t>(Value(On(module, bv::object_index)).Int());
}

std::string HullTest::Picture() const {
  std::string picture;
  const int32_t firstRow = static_cast<int32_t>(Ship(iv::FirstRow).Int()), lastRow = static_cast<int32_t>(Ship(iv::LastRow).Int());
  const int32_t firstColumn = static_cast<int32_t>(Ship(iv::FirstColumn).Int()), lastColumn = static_cast<int32_t>(Ship(iv::LastColumn).Int());
  // Rows run downwards because fore, the highest row, is printed first. Rows 1..5 and columns 1..3
  // give seven lines of five characters. The border is read from the grid too, so a module just
  // outside the bounds shows up.
  for (int32_t r = lastRow + 1; r >= firstRow - 1; --r) {
    for (int32_t c = firstColumn - 1; c <= lastColumn + 1; ++c) {
      const int32_t kind = KindAt(r, c);
      // Stays '?' for a module of an object not listed below.
      char ch = '?';
      if (kind == oNoone) ch = '.';
      else if (kind == oStandardModule) ch = Value(On(Cell(r, c), iv::MyAirlock)) == oNoone ? 'o' : 'a';
      else if (kind == oBridgeModule) ch = 'B';
      else if (kind == oWindowModule) ch = 'W';
      else if (kind == oThrusterModule) ch = 'T';
      else if (kind == oTurretModule) ch = 'G';
      else if (kind == oSensorModule) ch = 'H';
      picture += ch;
    }
    picture += '\n';
  }
  return picture;
}

std::string HullTest::SegmentPicture() const {
  std::string picture;
  const int32_t firstRow = static_cast<int32_t>(Ship(iv::FirstRow).Int()), lastRow = static_cast<int32_t>(Ship(iv::LastRow).Int());
  const int32_t firstColumn = static_cast<int32_t>(Ship(iv::FirstColumn).Int()), lastColumn = static_cast<int32_t>(Ship(iv::LastColumn).Int());
  for (int32_t r = lastRow + 1; r >= firstRow - 1; --r) {
    for (int32_t c = firstColumn - 1; c <= lastColumn + 1; ++c) {
      Value module = Cell(r, c);
      if (module == oNoone) {
        picture += '.';
        continue;
      }
      // Each module needs a segment here. Letters repeat after 26 segments: index 26 is 'A' again.
      const int64_t index = Value(On(On(module, iv::Segment), iv::SegmentIndex)).Int();
      picture += static_cast<char>('A' + index % 26);
    }
    picture += '\n';
  }
  return picture;
}

// Goes by the module list and each module's own Row and Column, not by the grid, so cells come in
// list order.
std::vector<std::pair<int32_t, int32_t>> HullTest::Occupied() const {
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (int32_t n = 0; n < Ship(iv::ModuleCount).Int(); ++n) {
    Value module = Value(Ship(iv::ModuleList)[n]);
    cells.push_back({static_cast<int32_t>(Value(On(module, iv::Row)).Int()),
                     static_cast<int32_t>(Value(On(module, iv::Column)).Int())});
  }
  return cells;
}

int32_t HullTest::Count(int32_t objectIndex) const {
  int32_t count = 0;
  for (int32_t n = 0; n < Ship(iv::ModuleCount).Int(); ++n) {
    Value module = Value(Ship(iv::ModuleList)[n]);
    if (Value(On(module, bv::object_index)) == objectIndex) ++count;
  }
  return count;
}

bool HullTest::Connected() const {
  const std::vector<std::pair<int32_t, int32_t>> cells = Occupied();
  if (cells.empty()) return true;
  std::set<std::pair<int32_t, int32_t>> left(cells.begin(), cells.end()), reached;
  std::vector<std::pair<int32_t, int32_t>> frontier{cells.front()};
  reached.insert(cells.front());
  while (!frontier.empty()) {
    auto [r, c] = frontier.back();
    frontier.pop_back();
    for (auto [dr, dc] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      std::pair<int32_t, int32_t> next{r + dr, c + dc};
      // insert reports true only the first time a cell is reached, so each cell enters the
      // frontier once and the loop ends.
      if (left.count(next) && reached.insert(next).second) frontier.push_back(next);
    }
  }
  return reached.size() == left.size();
}

// Returns the first fault found. Rows without modules are not compared with the ship's extents.
std::string HullTest::ExtentFaults() const {
  const int64_t firstRow = Ship(iv::FirstRow).Int(), lastRow = Ship(iv::LastRow).Int();
  const int64_t firstColumn = Ship(iv::FirstColumn).Int(), lastColumn = Ship(iv::LastColumn).Int();
  std::map<int32_t, std::pair<int32_t, int32_t>> extents;
  for (auto [r, c] : Occupied()) {
    if (r < firstRow || r > lastRow || c < firstColumn || c > lastColumn)
      return "module at " + std::to_string(r) + "," + std::to_string(c) + " outside the hull";
    auto found = extents.find(r);
    if (found == extents.end()) extents[r] = {c, c};
    else found->second = {std::min(found->second.first, c), std::max(found->second.second, c)};
  }
  for (auto [r, extent] : extents) {
    const int64_t first = Value(Ship(iv::FirstColumnInRow)[r]).Int(), last = Value(Ship(iv::LastColumnInRow)[r]).Int();
    if (first != extent.first || last != extent.second)
      return "row " + std::to_string(r) + " extents " + std::to_string(first) + ".." + std::to_string(last) +
             " but modules span " + std::to_string(extent.first) + ".." + std::to_string(extent.second);
  }
  return "";
}

// Checking one direction is enough: swapping row and column twice gives the same cell back, so the
// mirror of each cell being present covers both.
bool HullTest::MirroredAboutDiagonal() const {
  const std::vector<std::pair<int32_t, int32_t>> cells = Occupied();
  std::set<std::pair<int32_t, int32_t>> set(cells.begin(), cells.end());
  for (auto [r, c] : cells)
    if (!set.count({c, r})) return false;
  return true;
}

std::vector<Value> HullTest::Segments() const {
  std::vector<Value> segments;
  for (int64_t n = 0; n < Ship(iv::SegmentCount).Int(); ++n) segments.push_back(Value(Ship(iv::Segments)[n]));
  return segments;
}

std::string HullTest::WritePicturePng(const std::string& name) const {
  constexpr int kCell = 16;
  // Covers row and column 0 up to one past the last, whatever FirstRow and FirstColumn are.
  // LastRow 11 gives 13 rows, 208 pixels high.
  const int rows = static_cast<int>(Ship(iv::LastRow).Int()) + 2, columns = static_cast<int>(Ship(iv::LastColumn).Int()) + 2;
  const int width = columns * kCell, height = rows * kCell;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF202020u);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Value module = Cell(r, c);
      if (module == oNoone) continue;
      // Unsigned multiplication wraps and scatters neighbouring indices into unlike colours.
      // Adding 1 keeps segment 0 from giving 0.
      const uint32_t hue = static_cast<uint32_t>(Value(On(On(module, iv::Segment), iv::SegmentIndex)).Int() + 1) * 2654435761u;
      // Each channel is 0x70 plus seven bits of the hash, so 112 to 239: brighter than the
      // background and never carrying into the next channel. Segment 0 comes out as 0xFFBF8BAC.
      const uint32_t colour = 0xFF000000u | (0x70 + (hue >> 25)) << 16 | (0x70 + ((hue >> 17) & 0x7F)) << 8 |
                              (0x70 + ((hue >> 9) & 0x7F));
      const bool sector = KindAt(r, c) != oStandardModule;
      // Pixel rows count from the top, so the grid is flipped: with 13 rows, row 0 starts at pixel
      // 192 and row 12 at 0.
      const int top = (rows - 1 - r) * kCell, left = c * kCell;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
          // Pixels 5 to 11 in both directions, a seven-pixel square.
          const bool centre = x > kCell / 4 && x < 3 * kCell / 4 && y > kCell / 4 && y < 3 * kCell / 4;
          pixels[static_cast<size_t>(top + y) * width + left + x] = edge ? 0xFF000000u : sector && centre ? 0xFF101010u : colour;
        }
    }
  }
  return WriteBuildPicture("hull_pictures", name, pixels, width, height);
}

std::vector<std::pair<int32_t, int32_t>> HullTest::Placed(int32_t sectorTemplate) const {
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (CInstance* in : LiveOf(sectorTemplate)) {
    if (std::find(earlierSectors_.begin(), earlierSectors_.end(), in->id) != earlierSectors_.end()) continue;
    // A sector is given by its aft-most row and port-most column, so one spanning several cells
    // yields a single corner cell.
    cells.push_back({static_cast<int32_t>(Value(On(in->id, iv::AftMost)).Int()),
                     static_cast<int32_t>(Value(On(in->id, iv::PortMost)).Int())});
  }
  return cells;
}
