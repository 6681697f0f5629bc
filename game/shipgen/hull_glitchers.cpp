// The Glitchers' hull: rectangular blocks in bands from aft to fore, one to three side by side,
// joined by one-module connectors between bands and one-row corridors inside a band.
#include <vector>

#include "game/shipgen/hulls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace hull_glitchers_local {

// A single module linking two blocks; links carry no security of their own.
Value MakeConnector(const Value& row, const Value& column) {
  Value connector = CreateSegmentOfDimensions(row, column, 1, 1);
  On(connector, iv::HasSecurity) = false;
  return connector;
}

// A one-row corridor between two blocks of a band.
void MakeCorridor(const Value& row, const Value& portColumn, const Value& starboardColumn) {
  Value corridor = CreateSegmentWithModules(row, portColumn, row, starboardColumn);
  On(corridor, iv::HasSecurity) = false;
}

// Windows on one side of the given segments, each at least four rows apart from the last one
// placed; only segments that have no window yet are tried.
void SideWindows(const std::vector<Value>& segments, size_t first, const Value& sector, InstanceSlot side) {
  Value lastWindowRow = -4;
  for (size_t n = first; n < segments.size(); ++n) {
    const Value& segment = segments[n];
    if (On(segment, iv::WindowCount) != 0) continue;
    if (!RandomBoolean(0.75)) continue;
    Value low = max(lastWindowRow + 4, On(segment, iv::AftMost));
    if (!(low <= On(segment, iv::ForeMost))) continue;
    Value row = irandom_range(low, On(segment, iv::ForeMost));
    if (ManuallyPlaceSector(sector, row, On(segment, side))) {
      On(segment, iv::WindowCount) += 1;
      lastWindowRow = row;
    }
  }
}

// Up to `remaining` one-module sectors over the main segments in a random order, one or two a segment.
void SpreadSectors(const std::vector<Value>& mainSegments, const Value& sector, Value remaining) {
  const Value count = static_cast<double>(mainSegments.size());
  Value order = RandomIndexArray(count);
  for (int32_t n = 0; n < count.Int() && remaining > 0; ++n) {
    Value perSegment = choose(1, 2);
    remaining -= RandomlyPlace1x1SectorsInSegment(sector, mainSegments[order[n].Int()], perSegment);
  }
}

}  // namespace hull_glitchers_local

// The layout leaves fewer segments than asked when the rows run out (at most 15 rows). A count
// below 1 is reported and laid out as one segment.
GAME_SCRIPT(GenerateShipShapeForGlitchers) {
  using namespace hull_glitchers_local;
  const Value desired = DesiredSegmentsAtLeastOne("Glitchers");

  // Size: segments side by side, bands, and the slots to leave empty.
  Value segmentsAcross, bandCount;
  if (desired >= 7) {
    segmentsAcross = 3;
    bandCount = ceil(desired / 3);
  } else if (desired >= 3) {
    segmentsAcross = 2;
    bandCount = ceil(desired / 2);
  } else {
    segmentsAcross = 1;
    bandCount = desired;
  }
  Value spareSlots = segmentsAcross * bandCount - desired;
  bool slotSkipped = false;
  Self(iv::WidthDimension) = min(15, segmentsAcross * 6);
  Self(iv::LengthDimension) = min(15, bandCount * 6);
  SetShipDimensions(Self(iv::WidthDimension), Self(iv::LengthDimension));
  PrepareToGenerateShip();

  std::vector<Value> mainSegments, portSegments, starboardSegments, bandSegments;
  const Value firstColumn = Self(iv::FirstColumn);
  Value bandAftRow = Self(iv::FirstRow);
  Value lastRowUsed = Self(iv::FirstRow);
  Value segmentsMade = 0;

  // Bands, aft to fore, one empty row between two bands.
  while (true) {
    Value bandLength = choose(3, 3, 4, 4, 5);
    if (desired == 1) bandLength = 5;
    else if (bandCount > 3) bandLength = 3;
    Value bandForeRow = bandAftRow + bandLength - 1;
    if (bandForeRow > Self(iv::LastRow) && bandAftRow + 1 <= Self(iv::LastRow)) {
      bandLength = 2;
      bandForeRow = bandAftRow + 1;
    }
    if (bandForeRow > Self(iv::LastRow) || segmentsMade >= desired) {
      SetShipDimensions(Self(iv::WidthInModules), lastRowUsed - Self(iv::FirstRow) + 1);
      break;
    }

    const bool firstBand = bandAftRow == Self(iv::FirstRow);
    bandSegments.clear();

    // Slot 1, which every band fills.
    Value p1 = firstColumn + irandom_range(0, 1);
    Value s1 = firstColumn + 3 - irandom_range(0, 1);
    Value current = CreateSegmentWithModules(bandAftRow, p1, bandForeRow, s1);
    segmentsMade += 1;
    lastRowUsed = bandForeRow;
    mainSegments.push_back(current);
    portSegments.push_back(current);
    bandSegments.push_back(current);
    if (!firstBand) {
      Value column = firstColumn + irandom_range(1, 2);
      MakeConnector(bandAftRow - 1, column);
    } else {
      Self(iv::AirlockRow) = irandom_range(bandAftRow, bandForeRow);
      Self(iv::AirlockColumn) = p1;
      Self(iv::AirlockModule) = Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn));
      Self(iv::FirstAirlock) = CreateAirlock(Self(iv::AirlockModule), 90, false);
    }

    // Slot 2, left empty while spare slots remain on a two-across ship.
    Value s2;
    const bool secondConsidered = segmentsAcross > 1 && segmentsMade < desired;
    if (secondConsidered) {
      if (segmentsAcross == 2 && spareSlots > 0) {
        spareSlots -= 1;
        slotSkipped = true;
      } else {
        Value p2 = firstColumn + 5 + irandom_range(0, 1);
        s2 = firstColumn + 8 - irandom_range(0, 1);
        current = CreateSegmentWithModules(bandAftRow, p2, bandForeRow, s2);
        segmentsMade += 1;
        mainSegments.push_back(current);
        bandSegments.push_back(current);
        if (!firstBand && (segmentsAcross > 2 || !slotSkipped)) {
          Value column = firstColumn + 5 + irandom_range(1, 2);
          MakeConnector(bandAftRow - 1, column);
        }
        Value row = irandom_range(bandAftRow, bandForeRow);
        MakeCorridor(row, s1 + 1, p2 - 1);
        if (segmentsAcross == 2) slotSkipped = false;
      }
    }
    if (!secondConsidered) starboardSegments.push_back(current);

    // Slot 3, left empty while spare slots remain.
    const bool thirdConsidered = segmentsAcross > 2 && segmentsMade < desired;
    if (thirdConsidered) {
      if (spareSlots > 0) {
        spareSlots -= 1;
        slotSkipped = true;
      } else {
        Value p3 = firstColumn + 10 + irandom_range(0, 1);
        Value s3 = firstColumn + 13 - irandom_range(0, 1);
        current = CreateSegmentWithModules(bandAftRow, p3, bandForeRow, s3);
        segmentsMade += 1;
        mainSegments.push_back(current);
        bandSegments.push_back(current);
        starboardSegments.push_back(current);
        if (!firstBand && !slotSkipped) {
          Value column = firstColumn + 10 + irandom_range(1, 2);
          MakeConnector(bandAftRow - 1, column);
        }
        Value row = irandom_range(bandAftRow, bandForeRow);
        MakeCorridor(row, s2 + 1, p3 - 1);
        slotSkipped = false;
      }
    }
    if (!thirdConsidered) starboardSegments.push_back(current);

    bandAftRow = bandForeRow + 2;
  }

  // Every row of the hull holds a module (the rows between bands hold their connectors).
  ScanRowExtentsKeepingRows();

  // Bridge, in the fore-most band; a random module when the chosen cell is a gap.
  Value bridgeRow = Self(iv::LastRow) - 1;
  Value bridgeColumn = irandom_range(Self(iv::FirstColumnInRow)[bridgeRow], Self(iv::LastColumnInRow)[bridgeRow]);
  if (!ManuallyPlaceSector(oSector1x1Bridge, bridgeRow, bridgeColumn)) {
    Value module = Self(iv::ModuleList)[RandomIntRangeClamp(0, Self(iv::ModuleCount) - 1)];
    if (!ManuallyPlaceSector(oSector1x1Bridge, On(module, iv::Row), On(module, iv::Column))) {
      Crash("Couldn't place Glitcher's ship bridge in expected position or in arandom position, something else "
            "might be wrong.");
    }
  }

  // Fore windows along the fore-most band, at least four columns apart.
  Value lastWindowColumn = -4;
  for (size_t n = 0; n < bandSegments.size(); ++n) {
    const Value& segment = bandSegments[n];
    if (!(n == 0 || n + 1 == bandSegments.size() || RandomBoolean(0.75))) continue;
    Value low = max(lastWindowColumn + 4, On(segment, iv::PortMost));
    if (!(low <= On(segment, iv::StarboardMost))) continue;
    Value column = irandom_range(low, On(segment, iv::StarboardMost));
    if (ManuallyPlaceSector(oSector1x1Window, On(segment, iv::ForeMost), column)) {
      On(segment, iv::WindowCount) += 1;
      lastWindowColumn = column;
    }
  }

  // Side windows: the aft-most port block carries the airlock and gets none.
  SideWindows(portSegments, 1, oSector1x1Window90, iv::PortMost);
  SideWindows(starboardSegments, 0, oSector1x1Window270, iv::StarboardMost);

  const int32_t count = static_cast<int32_t>(mainSegments.size());
  if (Self(iv::HasHeatSensors)) {
    Value start = irandom_range(0, count - 1);
    for (int32_t n = 0; n < count; ++n) {
      const Value& segment = mainSegments[Mod(start + n, count).Int()];
      if (RandomlyPlace1x1SectorsInSegment(oSector1x1HeatSensor, segment, 1) >= 1) break;
    }
  }

  SpreadSectors(mainSegments, oSector1x1Thruster, max(2, count));
  Value turrets = irandom_range(-1, 1);
  SpreadSectors(mainSegments, oSector1x1Turret, clamp(count + turrets, 0, 6));

  // Second roofs on a checkerboard of the plain modules.
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    if (On(module, bv::object_index) != oStandardModule) continue;
    Value half = (On(module, iv::Row) + On(module, iv::Column)) / 2;
    if (half == round(half)) On(module, iv::ModuleSprite) = On(oFactionGlitchers, iv::ModuleRoofB);
  }
  return {};
}

}  // namespace game
