// The Foundry's hull: rows of one or two rectangular blocks stacked from aft to fore, centred, with
// the aft third randomly narrowed, and its fixed sectors along the edges.
#include "game/shipgen/hulls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A count below 1 is reported and laid out as one segment.
GAME_SCRIPT(GenerateShipShapeForFoundry) {
  const Value desired = DesiredSegmentsAtLeastOne("Foundry");

  // Size: one block abreast up to four blocks, two above; a single block is five rows long.
  Value segmentLength = 4;
  const Value segmentWidth = 3;
  Value segmentRows = desired;
  Value segmentsAbreast = 1;
  if (desired > 4) {
    segmentRows = ceil(segmentRows / 2);
    segmentsAbreast = 2;
  } else if (desired == 1) {
    segmentLength = 5;
  }
  SetShipDimensions(segmentsAbreast * segmentWidth, segmentRows * segmentLength);
  PrepareToGenerateShip();

  // Block rows, each centred; an odd count starts with a single block.
  Value aftRow = Self(iv::FirstRow);
  for (Value i = 0; i < segmentRows; i += 1) {
    Value abreastHere = segmentsAbreast;
    Value widthHere = segmentWidth;
    Value lengthHere = segmentLength;
    if (i > 0 && desired > 2) lengthHere = choose(3, 4);
    if (i == 0 && Mod(desired, 2) == 1) abreastHere = 1;
    if (IsOdd(abreastHere) && segmentsAbreast > 1) widthHere = 4;
    Value firstColumnHere = Self(iv::FirstColumn) + (Self(iv::WidthInModules) - abreastHere * widthHere) / 2;
    if (round(firstColumnHere) != firstColumnHere) {
      Crash("Firstcolumn not an integer", "FirstColumnHere", firstColumnHere, "WidthInModules",
            Self(iv::WidthInModules), "SegmentsWideHere", abreastHere, "SegmentWidth", segmentWidth,
            "SegmentsWideHere * SegmentWidth", abreastHere * segmentWidth, "SegmentWidths");
    }
    for (Value j = 0; j < abreastHere; j += 1)
      CreateSegmentOfDimensions(aftRow, firstColumnHere + j * segmentWidth, lengthHere, widthHere);
    aftRow = aftRow + lengthHere;
  }

  // Aft taper: each row of the aft third loses both edge modules, or neither, at even odds.
  FindFirstAndLastColumnsInEachRow();
  for (Value r = Self(iv::FirstRow); r < round(Self(iv::FirstRow) + Self(iv::LengthInModules) / 3); r += 1) {
    if (!Truth(choose(1, 0))) continue;
    if (Exists(Self(iv::ModuleGrid)(r, Self(iv::FirstColumn))) && Exists(Self(iv::ModuleGrid)(r, Self(iv::LastColumn)))) {
      UndoModuleCreation(Self(iv::ModuleGrid)(r, Self(iv::FirstColumn)));
      UndoModuleCreation(Self(iv::ModuleGrid)(r, Self(iv::LastColumn)));
    }
  }
  FindFirstAndLastColumnsInEachRow();
  DebugLog("ModuleCount", Self(iv::ModuleCount), "DesiredVsActualModules");
  DebugLog("ModulesWide", Self(iv::ModulesWide), "WidthInModules", Self(iv::WidthInModules), "FirstColumn",
           Self(iv::FirstColumn), "LastColumn", Self(iv::LastColumn), "ModulesWideWeirdness");

  // First airlock on the port edge of the aft third.
  Self(iv::AirlockRow) =
      irandom_range(Self(iv::FirstRow), Self(iv::FirstRow) + ceil((Self(iv::LastRow) - Self(iv::FirstRow)) / 3));
  Self(iv::AirlockColumn) = Self(iv::FirstColumnInRow)[Self(iv::AirlockRow)];
  Self(iv::FirstAirlock) =
      CreateAirlock(Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn)), 90, false);

  // Indents from the nominal size: how far in from the fore end and the port side the bridge sits.
  if (Self(iv::WidthInModules) > 8) Self(iv::ColumnIndent) = 2;
  else if (Self(iv::WidthInModules) > 5) Self(iv::ColumnIndent) = 1;
  else Self(iv::ColumnIndent) = 0;
  if (Self(iv::LengthInModules) > 10) Self(iv::RowIndent) = 2;
  else if (Self(iv::LengthInModules) > 4) Self(iv::RowIndent) = 1;
  else Self(iv::RowIndent) = 0;

  const Value bridgeRow = Self(iv::LastRow) - Self(iv::RowIndent);
  const Value bridgeColumn = max(Self(iv::FirstColumnInRow)[bridgeRow], Self(iv::FirstColumn) + Self(iv::ColumnIndent));
  ManuallyPlaceSector(oSector1x1Bridge, bridgeRow, bridgeColumn);

  // Fore windows: one in a narrow fore row (or now and then in a wide one), else a pair.
  const Value lastRow = Self(iv::LastRow);
  if (bridgeRow != lastRow) {
    Value frontWidth = Self(iv::LastColumnInRow)[lastRow] - Self(iv::FirstColumnInRow)[lastRow] + 1;
    if (frontWidth < 5 || random(1) < 0.1) {
      Value column = irandom_range(Self(iv::FirstColumnInRow)[lastRow], Self(iv::LastColumnInRow)[lastRow]);
      ManuallyPlaceSector(oSector1x1Window, lastRow, column);
    } else {
      Value inset = choose(0, 1);
      ManuallyPlaceSector(oSector1x1Window, lastRow, Self(iv::FirstColumnInRow)[lastRow] + inset);
      ManuallyPlaceSector(oSector1x1Window, lastRow, Self(iv::LastColumnInRow)[lastRow] - inset);
    }
  }

  // Turret strip on the starboard side from the aft end of the bridge's block; a single turret
  // beside the bridge when it does not fit, and always on a ship of one block.
  Value turretRow = bridgeRow;
  const Value turretColumn = Self(iv::LastColumn) - Self(iv::ColumnIndent);
  Value turretCell = Self(iv::ModuleGrid)(turretRow, turretColumn);
  if (Exists(turretCell) && Exists(On(turretCell, iv::Segment))) turretRow = On(On(turretCell, iv::Segment), iv::AftMost);
  if (desired == 1 || !ManuallyPlaceSector(oSector1x3Turrets, turretRow, turretColumn)) {
    turretRow = bridgeRow;
    ManuallyPlaceSector(oSector1x1Turret, turretRow, turretColumn);
  }

  // At most one pair of side windows, in the fore third.
  const Value lowest = Self(iv::FirstRow) + ceil((Self(iv::LastRow) - Self(iv::FirstRow)) * 0.666666666666667);
  const Value highest = Self(iv::LastRow) - 4;
  if (highest >= lowest) {
    Value r = irandom_range(lowest, highest);
    Value first = Self(iv::FirstColumnInRow)[r];
    Value last = Self(iv::LastColumnInRow)[r];
    if (first != last && On(Self(iv::ModuleGrid)(r, last), bv::object_index) != oTurretModule) {
      ManuallyPlaceSector(oSector1x1Window90, r, first);
      ManuallyPlaceSector(oSector1x1Window270, r, last);
    }
  }

  // Thrusters across the aft row.
  const Value aft = Self(iv::FirstRow);
  const Value rowWidth = Self(iv::LastColumnInRow)[aft] - Self(iv::FirstColumnInRow)[aft] + 1;
  if (round(rowWidth / 2) == rowWidth / 2) {
    ManuallyPlaceSector(oSector1x1Thruster, aft, Self(iv::FirstColumnInRow)[aft]);
    ManuallyPlaceSector(oSector1x1Thruster, aft, Self(iv::LastColumnInRow)[aft]);
    ManuallyPlaceSector(oSector1x1Thruster, aft, Self(iv::FirstColumnInRow)[aft] + 1);
    ManuallyPlaceSector(oSector1x1Thruster, aft, Self(iv::LastColumnInRow)[aft] - 1);
  } else {
    for (Value c = Self(iv::FirstColumnInRow)[aft]; c <= Self(iv::LastColumn); c += 2)
      ManuallyPlaceSector(oSector1x1Thruster, aft, c);
  }

  // Heat sensors two rows aft of the turret: one in the middle of a narrow row, else one at each end.
  if (Self(iv::HasHeatSensors) && turretRow - 2 > Self(iv::FirstRow)) {
    const Value sensorRow = turretRow - 2;
    if (Self(iv::LastColumnInRow)[sensorRow] - Self(iv::FirstColumnInRow)[sensorRow] + 1 < 4) {
      ManuallyPlaceSector(oSector1x1HeatSensor, sensorRow, Self(iv::CentralColumn));
    } else {
      ManuallyPlaceSector(oSector1x1HeatSensor, sensorRow, Self(iv::FirstColumnInRow)[sensorRow]);
      ManuallyPlaceSector(oSector1x1HeatSensor, sensorRow, Self(iv::LastColumnInRow)[sensorRow]);
    }
  }
  return {};
}

}  // namespace game
