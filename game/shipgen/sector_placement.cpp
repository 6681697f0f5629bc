// Placing one sector: by growth, with a corner on the start module in the first of eight
// orientations that fits, or by hand at a fixed cell, unrotated. A placed sector is written into
// its modules, which take its module kind, decoration, corridor flag, angle and reveal order.
#include "game/shipgen/sectors.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace sector_placement_local {

// Row and column extents of the eight orientations, for long side L and short side S (both one
// less than the sides): the long side along the rows or the columns, either way.
struct Orientation {
  int longRows, shortRows, longColumns, shortColumns;
};
constexpr Orientation kOrientations[8] = {
    {1, 0, 0, 1},  {-1, 0, 0, 1},  {1, 0, 0, -1},  {-1, 0, 0, -1},
    {0, 1, 1, 0},  {0, -1, 1, 0},  {0, 1, -1, 0},  {0, -1, -1, 0},
};

}  // namespace sector_placement_local

GAME_SCRIPT(TryToPlaceSectorOfType) {
  Value sectorTemplate = Arg(0);
  Self(iv::ThisSector) = instance_create(0, 0, sectorTemplate);
  Self(iv::CreatedASector) = 0;
  Value sector = Self(iv::ThisSector);
  Value longSide = On(sector, iv::LongSide) - 1, shortSide = On(sector, iv::ShortSide) - 1;
  Value offset = irandom(7);
  for (int i = 0; i < 8; ++i) {
    const auto& o = sector_placement_local::kOrientations[(i + offset.Int()) % 8];
    Value rows = longSide * o.longRows + shortSide * o.shortRows;
    Value columns = longSide * o.longColumns + shortSide * o.shortColumns;
    TryToCreateRotatedSector(rows, columns);
  }
  if (!Self(iv::CreatedASector))
    for (With w(Self(iv::ThisSector)); w.Next();) instance_destroy();
  return Self(iv::CreatedASector);
}

GAME_SCRIPT(TryToCreateRotatedSector) {
  if (Self(iv::CreatedASector)) return {};
  Value rows = Arg(0), columns = Arg(1);
  Value sector = Self(iv::ThisSector), start = Self(iv::SectorStartModule);
  Value row = On(start, iv::Row), column = On(start, iv::Column);
  On(sector, iv::AftMost) = row;
  On(sector, iv::ForeMost) = row;
  On(sector, iv::PortMost) = column;
  On(sector, iv::StarboardMost) = column;
  if (rows > 0) On(sector, iv::ForeMost) = row + rows;
  else On(sector, iv::AftMost) = row + rows;
  if (columns > 0) On(sector, iv::StarboardMost) = column + columns;
  else On(sector, iv::PortMost) = column + columns;
  // The segment test reads cells without a bounds check, so it runs only once the first passed.
  if (SpaceForSector(sector) > 0.5 && SectorIsWithinSegment(sector, Self(iv::CurrentSegment)) > 0.5) {
    CreateThisSector();
    Self(iv::CreatedASector) = 1;
  }
  return {};
}

GAME_SCRIPT(CreateThisSector) {
  AttachSectorToItsModules(Self(iv::ThisSector));
  AddSectorToSectorList(Self(iv::ThisSector));
  return {};
}

GAME_SCRIPT(AttachSectorToItsModules) {
  Value sector = Arg(0);
  Value aft = On(sector, iv::AftMost), fore = On(sector, iv::ForeMost);
  Value port = On(sector, iv::PortMost), starboard = On(sector, iv::StarboardMost);
  Value moduleType = On(sector, iv::ModuleType);
  for (Value i = aft; i <= fore; i += 1)
    for (Value k = port; k <= starboard; k += 1) {
      Value module = Self(iv::ModuleGrid)(i, k);
      On(module, iv::Sector) = sector;
      if (i == aft + On(sector, iv::SpecialModuleForeInset) && k == port + On(sector, iv::SpecialModuleStarboardInset)) {
        On(module, iv::DecoType) = On(sector, iv::SpecialDecoType);
        DebugLog("Special module's decotype set to " + string(On(sector, iv::SpecialDecoType)), "FreightDeco");
      } else if (moduleType != oStandardModule) {
        module = ReplaceModule(module, moduleType);
        if (moduleType == oBridgeModule && Self(iv::ObjectiveType) == "Hijack") Self(iv::Objective) = module;
      }
      // From here on the module is the one now in the cell.
      module = Self(iv::ModuleGrid)(i, k);
      if (On(sector, iv::InteriorType) == "Corridor") On(module, iv::Corridor) = 1;
      On(module, iv::RevealTime) = Self(iv::CurrentRevealTime);
      if (i > aft) On(module, iv::AftDoorway) = 1;
      if (i < fore) On(module, iv::ForeDoorway) = 1;
      if (k > port) On(module, iv::PortDoorway) = 1;
      if (k < starboard) On(module, iv::StarboardDoorway) = 1;
      if (On(module, iv::DecoType) == sNull) On(module, iv::DecoType) = On(sector, iv::DecoType);
      On(module, iv::MyImageAngle) = On(sector, iv::MyImageAngle);
      DebugLog("Giving module a DecoType of " + string(On(module, iv::DecoType)), "DecoTypes");
    }
  if (On(sector, iv::InteriorType) == "Big Room") CreateABigRoomSector(aft, port, fore, starboard);
  Self(iv::CurrentRevealTime) += 1;
  return {};
}

GAME_SCRIPT(ManuallyPlaceSector) {
  Value sectorTemplate = Arg(0), row = Arg(1), column = Arg(2);
  Value sector = instance_create(0, 0, sectorTemplate);
  On(sector, iv::AftMost) = row;
  On(sector, iv::PortMost) = column;
  On(sector, iv::ForeMost) = row + On(sector, iv::LongSide) - 1;
  On(sector, iv::StarboardMost) = column + On(sector, iv::ShortSide) - 1;
  Value placed = 0;
  if (SpaceForSector(sector) > 0.5) {
    Value segment = On(Self(iv::ModuleGrid)(row, column), iv::Segment);
    if (SectorIsWithinSegment(sector, segment) > 0.5) {
      AttachSectorToItsModules(sector);
      AddSectorToSectorList(sector);
      placed = 1;
    }
  }
  if (!placed)
    for (With w(sector); w.Next();) instance_destroy();
  return placed;
}

}  // namespace game
