// Offworld Security's hull: a square grid mirrored about its diagonal, a band of square blocks along
// the fore rows and the starboard columns with part of an inner band near their corner, some
// blocks cut at their aft-port corner; every sector goes in a mirrored pair.
#include "game/shipgen/hulls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace hull_offworld_local {

void PlaceMirrored(const Value& sector, const Value& row, const Value& column) {
  ManuallyPlaceSector(sector, row, column);
  ManuallyPlaceSector(sector, column, row);
}

// Removes the modules of the block just made that lie within cut - 1 steps of its aft-port corner.
void CutAftPortCorner(const Value& cut) {
  Value segment = Self(iv::Segments)[Self(iv::SegmentCount) - 1];
  Value count = 0;
  for (Value n = 0; n < On(segment, iv::ModuleCount); n += 1) {
    Value module = On(segment, iv::ModuleList)[n];
    if ((On(module, iv::Row) - On(segment, iv::AftMost)) + (On(module, iv::Column) - On(segment, iv::PortMost)) < cut) {
      Self(iv::ModulesToUndo)[count] = module;
      count += 1;
    }
  }
  // Collected first: undoing a module moves the block's last module into its list entry.
  for (Value n = 0; n < count; n += 1) UndoModuleCreation(Self(iv::ModulesToUndo)[n]);
}

}  // namespace hull_offworld_local

GAME_SCRIPT(GenerateShipShapeForOffworld) {
  using namespace hull_offworld_local;
  const Value desired = Self(iv::DesiredSegmentCount);

  // Size: blocks of 3 (one block of 4 for the smallest ships), a hull of at most 15 by 15.
  Self(iv::AngleOffset) = 315;
  Value side = 3;
  Value hull = max(1, floor((desired + 1) / 2)) * side;
  hull = min(15, hull);
  Value cut = -1;
  if (hull == 3) {
    side = 4;
    hull = 4;
    cut = choose(2, 3);
  }
  SetShipDimensions(hull, hull);
  PrepareToGenerateShip();
  const Value blocks = round(hull / side);
  DebugLog("Offworld segments long:", blocks, "ShipGenSegments");
  const Value extra = desired - blocks * 2 + 1;
  Value diagonalLimit = blocks * 2 - 2;
  if (extra >= 4) {
    diagonalLimit = diagonalLimit - 4;
    cut = 2;
  } else if (extra >= 2) {
    diagonalLimit = diagonalLimit - 3;
  } else if (extra >= 1 || blocks >= 3) {
    diagonalLimit = diagonalLimit - 2;
  }
  if (cut == -1) cut = choose(1, 1, 2);

  // Blocks: the outer band along the fore rows and starboard columns, cut at its two ends, and
  // the inner band from the diagonal limit on, cut on the limit.
  for (Value a = 0; a < blocks; a += 1) {
    for (Value b = 0; b < blocks; b += 1) {
      bool made = false, cutThis = false;
      if (b == blocks - 1 || a == blocks - 1) {
        made = true;
        cutThis = b == 0 || a == 0;
      } else if (a + b >= diagonalLimit && (b == blocks - 2 || a == blocks - 2)) {
        made = true;
        cutThis = a + b == diagonalLimit;
      }
      if (!made) continue;
      CreateSegmentOfDimensions(Self(iv::FirstRow) + a * side, Self(iv::FirstColumn) + b * side, side, side);
      if (cutThis) CutAftPortCorner(cut);
    }
  }

  FindFirstAndLastColumnsInEachRow();

  // First airlock on the port edge of any row; it has no twin.
  Self(iv::AirlockRow) = irandom_range(Self(iv::FirstRow), Self(iv::LastRow));
  Self(iv::AirlockColumn) = Self(iv::FirstColumnInRow)[Self(iv::AirlockRow)];
  Self(iv::FirstAirlock) =
      CreateAirlock(Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn)), 90, false);

  // Bridge on the diagonal at or next to the fore-starboard corner.
  Value bridge = Self(iv::LastRow);
  if (hull > 5) bridge = Self(iv::LastRow) - 1;
  ManuallyPlaceSector(oSector1x1Bridge, bridge, bridge);

  // Thrusters over the aft half: always on the first row, rarely on two rows running.
  bool place = true;
  const Value middle = ceil((Self(iv::FirstRow) + Self(iv::LastRow)) / 2);
  for (Value r = Self(iv::FirstRow); r <= middle; r += 1) {
    if (place) PlaceMirrored(oSector1x1Thruster, r, Self(iv::FirstColumnInRow)[r]);
    Value chance = Value(4) / Self(iv::LengthInModules);
    if (place) chance = chance / 6;
    place = random(1) < chance;
  }

  // Windows on the fore row, mirrored on the starboard column; a second pair in a long fore row.
  const Value lastRow = Self(iv::LastRow);
  const Value foreStart = Self(iv::FirstColumnInRow)[lastRow];
  Value c1 = Self(iv::LastColumnInRow)[lastRow] - irandom_range(1, 4);
  c1 = max(foreStart, c1);
  ManuallyPlaceSector(oSector1x1Window, lastRow, c1);
  ManuallyPlaceSector(oSector1x1Window270, c1, lastRow);
  const Value spread = min(6, c1 - foreStart);
  if (spread >= 5) {
    Value c2 = max(foreStart, c1 - irandom_range(4, spread));
    ManuallyPlaceSector(oSector1x1Window, lastRow, c2);
    ManuallyPlaceSector(oSector1x1Window270, c2, lastRow);
  }

  // Turret in the bridge's row to port of it, and its twin.
  Value turret = irandom_range(Self(iv::FirstColumnInRow)[bridge], bridge - 1);
  PlaceMirrored(oSector1x1Turret, bridge, turret);

  if (Self(iv::HasHeatSensors)) PlaceMirroredHeatSensors();

  // Alternative roofs, about one plain module in eight, with their twins.
  const Value draws = floor(Self(iv::ModuleCount) / 8);
  for (Value n = 0; n < draws; n += 1) {
    Value rr = irandom_range(Self(iv::FirstRow), Self(iv::LastRow));
    Value cc = irandom_range(Self(iv::FirstRow), Self(iv::LastRow));
    Value module = Self(iv::ModuleGrid)(rr, cc);
    if (module != oNoone && On(module, bv::object_index) == oStandardModule) {
      On(module, iv::ModuleSprite) = On(oFactionOffworld, iv::ModuleRoofB);
      On(Self(iv::ModuleGrid)(cc, rr), iv::ModuleSprite) = On(oFactionOffworld, iv::ModuleRoofB);
    }
  }
  return {};
}

}  // namespace game
