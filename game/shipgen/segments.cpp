// Segments: the closed-off rectangles of modules a hull is built from. They are made with their
// modules, filled with sectors, joined by one door per touching pair and opened up inside, and
// thrown away when the ship is finished; the modules stay.
#include "game/shipgen/shipgen.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {
namespace shipgen_segments_local {

// The segment that holds the divided cell (band, block), or a new one at that module's cell.
Value SegmentForBlock(const Value& module) {
  // Both block coordinates must already be set on the module, since the search matches on the
  // pair. Entries at or beyond SegmentCount are ignored.
  for (Value s = 0; s < Self(iv::SegmentCount); s += 1) {
    Value segment = Self(iv::Segments)[s];
    if (On(segment, iv::SegmentRow) == On(module, iv::SegmentRow) &&
        On(segment, iv::SegmentColumn) == On(module, iv::SegmentColumn))
      return segment;
  }
  Value segment = instance_create(0, 0, oSegment);
  On(segment, iv::ModuleCount) = 0;
  // The rectangle starts as this one cell, so FillDividedSegments has real bounds to widen. The
  // module itself is not listed here; that pass adds it.
  On(segment, iv::AftMost) = On(module, iv::Row);
  On(segment, iv::ForeMost) = On(module, iv::Row);
  On(segment, iv::PortMost) = On(module, iv::Column);
  On(segment, iv::StarboardMost) = On(module, iv::Column);
  On(segment, iv::SegmentRow) = On(module, iv::SegmentRow);
  On(segment, iv::SegmentColumn) = On(module, iv::SegmentColumn);
  // This is the segment's slot in the ship's list, taken before the count rises. GenerateSegments
  // uses it as the subscript into SegmentsJoined.
  On(segment, iv::SegmentIndex) = Self(iv::SegmentCount);
  Self(iv::Segments)[Self(iv::SegmentCount)] = segment;
  Self(iv::SegmentCount) += 1;
  return segment;
}

// Every module joins its segment's list, widening the segment's rectangle to cover it.
void FillDividedSegments(bool setIndexInSegment) {
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    Value segment = On(module, iv::Segment);
    // Read before the count rises, this equals the slot filled on the next line.
    // UndoModuleCreation relies on that match when it moves the last entry into a freed slot.
    if (setIndexInSegment) On(module, iv::IndexInSegment) = On(segment, iv::ModuleCount);
    On(segment, iv::ModuleList)[On(segment, iv::ModuleCount)] = module;
    On(segment, iv::ModuleCount) += 1;
    Value row = On(module, iv::Row), column = On(module, iv::Column);
    On(segment, iv::ForeMost) = max(On(segment, iv::ForeMost), row);
    On(segment, iv::AftMost) = min(On(segment, iv::AftMost), row);
    On(segment, iv::StarboardMost) = max(On(segment, iv::StarboardMost), column);
    On(segment, iv::PortMost) = min(On(segment, iv::PortMost), column);
  }
}

}  // namespace shipgen_segments_local

// Turns a corner and two side lengths into inclusive bounds: row 3 with length 4 covers rows 3 to
// 6.
GAME_SCRIPT(CreateSegmentOfDimensions) {
  Value row = Arg(0), column = Arg(1), length = Arg(2), width = Arg(3);
  return CreateSegmentWithModules(row, column, row + length - 1, column + width - 1);
}

// An empty rectangle is reported and still registered, with no modules.
GAME_SCRIPT(CreateSegmentWithModules) {
  Value segment = instance_create(0, 0, oSegment);
  On(segment, iv::AftMost) = Arg(0);
  On(segment, iv::PortMost) = Arg(1);
  On(segment, iv::ForeMost) = Arg(2);
  On(segment, iv::StarboardMost) = Arg(3);
  Value aft = On(segment, iv::AftMost), port = On(segment, iv::PortMost);
  Value fore = On(segment, iv::ForeMost), starboard = On(segment, iv::StarboardMost);
  if (aft > fore || port > starboard)
    Crash("Trying to create segment with a dimension < 1", aft, port, fore, starboard);
  On(segment, iv::SegmentIndex) = Self(iv::SegmentCount);
  Self(iv::Segments)[Self(iv::SegmentCount)] = segment;
  Self(iv::SegmentCount) += 1;
  On(segment, iv::ModuleCount) = 0;
  for (Value r = aft; r <= fore; r += 1) {
    for (Value c = port; c <= starboard; c += 1) {
      // The ship's count is passed before it is raised, so this number runs on across segments,
      // while IndexInSegment restarts at 0 in each.
      Value module = CreateModule(r, c, Self(iv::ModuleCount), oStandardModule);
      Self(iv::ModuleCount) += 1;
      On(module, iv::Segment) = segment;
      On(module, iv::IndexInSegment) = On(segment, iv::ModuleCount);
      On(segment, iv::ModuleList)[On(segment, iv::ModuleCount)] = module;
      On(segment, iv::ModuleCount) += 1;
    }
  }
  return segment;
}

// A segment without modules (left by the empty-rectangle report) has no first module to start
// its sectors from and no module to open up: the passes leave it alone.
GAME_SCRIPT(GenerateSegments) {
  Self(iv::Security) = 0;
  for (Value s = 0; s < Self(iv::SegmentCount); s += 1) {
    Value segment = Self(iv::Segments)[s];
    // TryToCreateRotatedSector tests its candidates against CurrentSegment, so this must be set
    // before any sector grows.
    Self(iv::CurrentSegment) = segment;
    Self(iv::ModuleFromPreviousSector) = oNoone;
    if (On(segment, iv::ModuleCount) > 0) CreateSectorsStartingFrom(On(segment, iv::ModuleList)[0]);
    for (Value j = 0; j < Self(iv::SegmentCount); j += 1) On(segment, iv::SegmentsJoined)[j] = false;
  }
  // The first contact met in module list order, trying angles from 0 upwards, decides where a
  // pair's door stands. This waits for the loop above, which clears the joined flags of all
  // segments.
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value a = Self(iv::ModuleList)[n];
    for (Value angle = 0; angle < 360; angle += 90) {
      Value b = AdjacentModuleInDirection(a, DegreesToWords(angle));
      if (Exists(b) == 0) continue;
      Value segmentA = On(a, iv::Segment), segmentB = On(b, iv::Segment);
      if (segmentB == segmentA || On(segmentA, iv::SegmentsJoined)[On(segmentB, iv::SegmentIndex)]) continue;
      Self(iv::Doors)[Self(iv::DoorCount)] = JoinModules(a, b, true);
      Self(iv::DoorCount) += 1;
      // Sector placement may have marked either module as a corridor; this takes the mark off, and
      // so has to come after it.
      On(a, iv::Corridor) = false;
      On(b, iv::Corridor) = false;
      // Marking both directions stops the pair from being joined again from the other side, and
      // lets AssignShipSecurityLevels cross the door either way.
      On(segmentA, iv::SegmentsJoined)[On(segmentB, iv::SegmentIndex)] = true;
      On(segmentB, iv::SegmentsJoined)[On(segmentA, iv::SegmentIndex)] = true;
    }
  }
  for (Value s = 0; s < Self(iv::SegmentCount); s += 1) {
    Value segment = Self(iv::Segments)[s];
    // AssignShipSecurityLevels reads -1 as "no level yet" and passes over any other value. It is
    // set before the empty check so that segments without modules carry it too.
    On(segment, iv::Security) = -1;
    if (On(segment, iv::ModuleCount) <= 0) continue;
    // These are attempts, not promised openings: a pick may repeat, or face a missing neighbour or
    // another segment. A segment of one module gets none.
    for (int attempt = 0; attempt < 6; ++attempt) {
      Self(iv::k) = RandomIntRangeClamp(0, On(segment, iv::ModuleCount) - 1);
      Value m = On(segment, iv::ModuleList)[Self(iv::k)];
      if (m == oNoone) {
        Crash("Segment", s, ".ModuleList[", Self(iv::k), "] is oNoone");
      } else if (Exists(m) == 0) {
        Crash("Segment", s, ".ModuleList[", Self(iv::k), "] isn't oNoone but doesn't exist");
      }
      Value turn = irandom_range(0, 3);
      Value n = AdjacentModuleInDirection(m, DegreesToWords(turn * 90));
      if (Exists(n) && On(n, iv::Segment) == On(m, iv::Segment)) JoinModules(m, n, false);
    }
  }
  return {};
}

// Walks the segment's modules in a random order, offering each cell to ManuallyPlaceSector, which
// makes a new instance per try and destroys it if it does not fit. The result is below the
// requested count when the modules run out first.
GAME_SCRIPT(RandomlyPlace1x1SectorsInSegment) {
  Value sector = Arg(0), segment = Arg(1), count = Arg(2);
  Value placed = 0;
  Value order = RandomIndexArray(On(segment, iv::ModuleCount));
  for (Value n = 0; n < On(segment, iv::ModuleCount); n += 1) {
    Value m = On(segment, iv::ModuleList)[order[n]];
    if (ManuallyPlaceSector(sector, On(m, iv::Row), On(m, iv::Column))) {
      placed += 1;
      if (placed >= count) {
        DebugLog("Placed", placed, object_get_name(sector), "Sectors", "NewShipGen");
        return placed;
      }
    }
  }
  return placed;
}

// Zeroing the count is what empties the list, as the old entries stay in the array. The modules'
// own Segment variables are not touched.
GAME_SCRIPT(DestroyShipSegments) {
  for (With ship(Arg(0)); ship.Next();) {
    for (Value s = 0; s < Self(iv::SegmentCount); s += 1)
      for (With w(Self(iv::Segments)[s]); w.Next();) DestroyInstance();
    Self(iv::SegmentCount) = 0;
  }
  return {};
}

// Cuts the hull into bands of rows, then cuts each band by its own width. For a length of 10,
// ceil(10 / 4) gives 3 bands and ceil(10 / 3) gives 4 rows each, so the last band holds only 2.
GAME_SCRIPT(DivideShipIntoSegments) {
  using namespace shipgen_segments_local;
  Self(iv::SegmentsLong) = ceil(Self(iv::LengthInModules) / 4);
  Self(iv::SegmentLength) = ceil(Self(iv::LengthInModules) / Self(iv::SegmentsLong));
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    On(module, iv::SegmentRow) = floor((On(module, iv::Row) - Self(iv::FirstRow)) / Self(iv::SegmentLength));
  }
  Self(iv::SegmentCount) = 0;
  for (Value band = 0; band <= Self(iv::SegmentsLong); band += 1) {
    Value minColumn = Self(iv::ModuleCount), maxColumn = 0;
    for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
      Value module = Self(iv::ModuleList)[n];
      if (On(module, iv::SegmentRow) != band) continue;
      minColumn = min(minColumn, On(module, iv::Column));
      maxColumn = max(maxColumn, On(module, iv::Column));
    }
    // A band spanning columns 2 to 8 is 7 wide: ceil(7 / 5) gives 2 blocks of ceil(7 / 2) = 4
    // columns, so columns 2 to 5 form the first and 6 to 8 the second.
    Value bandWidth = maxColumn - minColumn + 1;
    Self(iv::SegmentsWide) = ceil(bandWidth / 5);
    Self(iv::SegmentWidth) = ceil(bandWidth / Self(iv::SegmentsWide));
    for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
      Value module = Self(iv::ModuleList)[n];
      if (On(module, iv::SegmentRow) != band) continue;
      On(module, iv::SegmentColumn) = floor((On(module, iv::Column) - minColumn) / Self(iv::SegmentWidth));
      // Block columns restart at 0 in each band; the lookup keeps the bands apart by comparing
      // SegmentRow as well.
      On(module, iv::Segment) = SegmentForBlock(module);
    }
  }
  FillDividedSegments(false);
  return {};
}

// Unlike DivideShipIntoSegments, this lays one grid of square blocks over the whole ship, counted
// from FirstRow and FirstColumn. With a block side of 4, a module 6 rows and 3 columns in lands in
// block row 1, column 0. A block that holds no module gets no segment.
GAME_SCRIPT(DivideShipIntoSegmentsOffworld) {
  using namespace shipgen_segments_local;
  Self(iv::SegmentsLong) = ceil(Self(iv::LengthInModules) / 4);
  Self(iv::SegmentLength) = RoundTo(Self(iv::LengthInModules) / Self(iv::SegmentsLong), 2);
  Self(iv::SegmentsWide) = Self(iv::SegmentsLong);
  Self(iv::SegmentWidth) = Self(iv::SegmentLength);
  Self(iv::SegmentCount) = 0;
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    On(module, iv::SegmentRow) = floor((On(module, iv::Row) - Self(iv::FirstRow)) / Self(iv::SegmentLength));
    On(module, iv::SegmentColumn) = floor((On(module, iv::Column) - Self(iv::FirstColumn)) / Self(iv::SegmentWidth));
    On(module, iv::Segment) = SegmentForBlock(module);
  }
  // The lists are filled only once each module has its segment, because the pass reads it from the
  // module.
  FillDividedSegments(true);
  return {};
}

}  // namespace game
