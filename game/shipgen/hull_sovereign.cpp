// The Sovereign's hull: a chain of square blocks along the diagonal of a square grid, each touching
// the next at a corner and joined to it by two mirrored connectors; sectors go in mirrored pairs.
#include "game/shipgen/hulls.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace hull_sovereign_local {

// A sector at (row, column) and its twin mirrored about the diagonal.
void PlaceMirrored(const Value& sector, const Value& row, const Value& column) {
  ManuallyPlaceSector(sector, row, column);
  ManuallyPlaceSector(sector, column, row);
}

}  // namespace hull_sovereign_local

// A count below 1 is reported and laid out as one segment: one square.
GAME_SCRIPT(GenerateShipShapeForSovereign) {
  using namespace hull_sovereign_local;
  Self(iv::AngleOffset) = 315;
  const Value desired = DesiredSegmentsAtLeastOne("Sovereign");

  // Square sizes, 3 or 4 modules each.
  const Value squareCount = ceil((desired + 2) / 3);
  Self(iv::ShipDimension) = 0;
  for (Value n = 0; n < squareCount; n += 1) {
    Self(iv::SegmentSize)[n] = choose(3, 4);
    Self(iv::ShipDimension) += Self(iv::SegmentSize)[n];
  }
  if (squareCount == 1) {
    Self(iv::SegmentSize)[0] = 4;
    Self(iv::ShipDimension) = 4;
  }

  // Trimming to 23 modules: the 4-module squares nearest the fore end lose a module first.
  if (Self(iv::ShipDimension) > 23) {
    Value excess = Self(iv::ShipDimension) - 23;
    while (excess > 0) {
      bool shrunk = false;
      for (Value n = squareCount - 1; n >= 0 && excess > 0; n -= 1) {
        if (Self(iv::SegmentSize)[n] > 3) {
          Self(iv::SegmentSize)[n] -= 1;
          Self(iv::ShipDimension) -= 1;
          excess -= 1;
          shrunk = true;
        }
      }
      if (!shrunk) break;
    }
  }

  SetShipDimensions(Self(iv::ShipDimension), Self(iv::ShipDimension));
  PrepareToGenerateShip();
  Self(iv::SegmentCount) = 0;
  Self(iv::ThisSegmentFore) = Self(iv::FirstRow);
  Self(iv::ThisSegmentStarboard) = Self(iv::FirstColumn);
  Value connectorWindowRow = -1;

  // Squares, each starting diagonally past the fore-starboard corner of the one before.
  Value thisSegment;
  for (Value n = 0; n < squareCount; n += 1) {
    Value size = Self(iv::SegmentSize)[n];
    thisSegment = CreateSegmentOfDimensions(Self(iv::ThisSegmentFore), Self(iv::ThisSegmentStarboard), size, size);
    Value aft = On(thisSegment, iv::AftMost);
    Value port = On(thisSegment, iv::PortMost);
    if (n > 0) {
      Value connectorDepth = RandomIntRangeClamp(2, Self(iv::SegmentSize)[n - 1] - 1);
      Value connectorLength = RandomIntRangeClamp(2, size - 1);
      CreateSegmentOfDimensions(aft, port - connectorDepth, connectorLength, connectorDepth);
      CreateSegmentOfDimensions(aft - connectorDepth, port, connectorDepth, connectorLength);
      if (n < squareCount - 1 && connectorDepth >= 2) {
        connectorWindowRow = aft + connectorLength - 1;
        Self(iv::WindowStarboard) = irandom_range(port - connectorDepth, port - 2);
      }
    }
    if (n == 0) {
      Self(iv::AirlockRow) =
          RandomIntRangeClamp(Self(iv::ThisSegmentFore) + 1, Self(iv::ThisSegmentFore) + Self(iv::SegmentSize)[0] - 1);
      Self(iv::AirlockColumn) = Self(iv::ThisSegmentStarboard);
      Value cell = Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn));
      if (!Exists(cell)) {
        Crash("Airlcok module doesn't exist, it's", cell, "oNoone is ", oNoone, "coords:", Self(iv::AirlockRow),
              Self(iv::AirlockColumn));
      }
      Self(iv::FirstAirlock) = CreateAirlock(cell, 90, 0);
    }
    Self(iv::ThisSegmentFore) = On(thisSegment, iv::ForeMost) + 1;
    Self(iv::ThisSegmentStarboard) = On(thisSegment, iv::StarboardMost) + 1;
  }

  // The two tips of the diagonal lose their modules.
  UndoModuleCreation(Self(iv::ModuleGrid)(Self(iv::FirstRow), Self(iv::FirstColumn)));
  UndoModuleCreation(Self(iv::ModuleGrid)(Self(iv::LastRow), Self(iv::LastColumn)));

  DebugLog("ThisSegment.ForeMost", On(thisSegment, iv::ForeMost), "ThisSegment.StarboardMost",
           On(thisSegment, iv::StarboardMost), "SovereignModuleCount");
  DebugLog("LastRow", Self(iv::LastRow), "LastColumn", Self(iv::LastColumn), "SovereignModuleCount");

  ScanRowExtentsKeepingRows();

  // Bridge, on the diagonal inside the last square: the one sector placed once.
  Value bridgeDimension = Self(iv::LastRow) - 1;
  if (Self(iv::ShipDimension) > 5) bridgeDimension = Self(iv::LastRow) - 2;
  ManuallyPlaceSector(oSector1x1Bridge, bridgeDimension, bridgeDimension);

  // Thrusters over the aft half: always on the first row, rarely on two rows running.
  bool placeThrusters = true;
  const Value thrusterRowLimit = ceil((Self(iv::FirstRow) + Self(iv::LastRow)) / 2);
  for (Value r = Self(iv::FirstRow); r <= thrusterRowLimit; r += 1) {
    if (placeThrusters) PlaceMirrored(oSector1x1Thruster, r, Self(iv::FirstColumnInRow)[r]);
    Value thrusterChance = Value(4) / Self(iv::LengthInModules);
    if (placeThrusters) thrusterChance = thrusterChance / 6;
    placeThrusters = random(1) < thrusterChance;
  }

  // Fore window on the fore edge of the last square, mirrored on its starboard edge.
  const Value windowRow = Self(iv::LastRow);
  Value windowColumn = Self(iv::LastColumnInRow)[windowRow] - irandom_range(1, 4);
  windowColumn = max(Self(iv::FirstColumnInRow)[windowRow], windowColumn);
  DebugLog("LastColumnInRow[WindowRow]", Self(iv::LastColumnInRow)[windowRow], "FirstColumnInRow[WindowRow]",
           Self(iv::FirstColumnInRow)[windowRow], "WindowColumn", windowColumn, "SovereignModuleCount");
  Value windowCell = Self(iv::ModuleGrid)(windowRow, windowColumn);
  DebugLog("ModuleAt WindowRow,WindowColumn", windowCell, "Exists?", Exists(windowCell), "oNoone", oNoone,
           "SovereignModuleCount");
  ManuallyPlaceSector(oSector1x1Window, windowRow, windowColumn);
  ManuallyPlaceSector(oSector1x1Window270, windowColumn, windowRow);

  // Side window on the first connector of the chosen junction.
  if (connectorWindowRow != -1 && Self(iv::WindowStarboard) != -1) {
    ManuallyPlaceSector(oSector1x1Window, connectorWindowRow, Self(iv::WindowStarboard));
    ManuallyPlaceSector(oSector1x1Window270, Self(iv::WindowStarboard), connectorWindowRow);
  }

  // Turret to port of the bridge, and its twin aft of it.
  const Value turretRow = bridgeDimension;
  DebugLog("TurretRow", turretRow, "LastRow", Self(iv::LastRow), "SovereignTurrets");
  Value turretColumn = RandomIntRangeClamp(Self(iv::FirstColumnInRow)[turretRow], bridgeDimension - 1);
  DebugLog("TurretColumn", turretColumn, "FirstColumnInRow[TurretRow]", Self(iv::FirstColumnInRow)[turretRow],
           "BridgeDimension - 1", bridgeDimension - 1, "SovereignTurrets");
  PlaceMirrored(oSector1x1Turret, turretRow, turretColumn);

  if (Self(iv::HasHeatSensors)) PlaceMirroredHeatSensors();

  // Second roofs on mirrored pairs of plain-roofed modules.
  const Value pairs = floor(Self(iv::ModuleCount) / 4);
  for (Value n = 0; n < pairs; n += 1) {
    Value r = irandom_range(Self(iv::FirstRow), Self(iv::LastRow));
    Value c = irandom_range(Self(iv::FirstRow), Self(iv::LastRow));
    Value module = Self(iv::ModuleGrid)(r, c);
    Value twin = Self(iv::ModuleGrid)(c, r);
    if (module == oNoone || twin == oNoone) continue;
    if (On(module, iv::ModuleSprite) == sNull && On(twin, iv::ModuleSprite) == sNull) {
      On(module, iv::ModuleSprite) = On(oFactionSovereign, iv::ModuleRoofB);
      On(twin, iv::ModuleSprite) = On(oFactionSovereign, iv::ModuleRoofB);
    }
  }
  return {};
}

}  // namespace game
