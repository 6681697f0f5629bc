// Preparing a ship before any module is laid: its size in modules, its grid and module sizes from
// its faction, the rows kept for special modules, the placement state and an empty module grid;
// the ship colours and the old scripts that only keep their names.
#include "game/shipgen/shipgen.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Turns a requested width and length into grid bounds, takes cell sizes from the faction and
// resets the state that placement starts from. SetShipDimensions puts a one-module border around
// the usable cells; PrepareToGenerateShip picks its rows from that border and from ModulesWide and
// ModulesLong, so all three must be set before it runs. It calls SetGridSizes itself, which needs
// FactionIndex and Station. ObjectiveShipDefaults writes a random size and densities directly and
// leaves the border alone.
GAME_SCRIPT(SetShipDimensions) {
  Self(iv::WidthInModules) = round(Arg(0));
  Self(iv::LengthInModules) = round(Arg(1));
  Self(iv::EmptyModuleBorder) = 1;
  // The border counts on both sides: a width of 5 gives 7 columns, of which 1 to 5 are usable.
  Self(iv::ModulesWide) = Self(iv::WidthInModules) + Self(iv::EmptyModuleBorder) * 2;
  Self(iv::ModulesLong) = Self(iv::LengthInModules) + Self(iv::EmptyModuleBorder) * 2;
  Self(iv::FirstColumn) = Self(iv::EmptyModuleBorder);
  Self(iv::LastColumn) = Self(iv::FirstColumn) + Self(iv::WidthInModules) - 1;
  // The floor applies to the sum, before the halving: columns 1 to 5 give 3, while columns 1 to 4
  // give 2.5.
  Self(iv::CentralColumn) = floor(Self(iv::FirstColumn) + Self(iv::LastColumn)) / 2;
  Self(iv::FirstRow) = Self(iv::EmptyModuleBorder);
  Self(iv::LastRow) = Self(iv::FirstRow) + Self(iv::LengthInModules) - 1;
  return {};
}

// Station buildings have modules 26 cells square whatever their faction.
GAME_SCRIPT(SetGridSizes) {
  Self(iv::MyFaction) = Global(gv::Factions)[Self(iv::FactionIndex)];
  Value faction = Self(iv::MyFaction);
  Self(iv::UnitSize) = On(faction, iv::UnitSize);
  Self(iv::HalfUnit) = On(faction, iv::HalfUnit);
  if (Self(iv::Station)) {
    Self(iv::ModuleWidthGrid) = 26;
    Self(iv::ModuleLengthGrid) = 26;
    Self(iv::RoomWidthGrid) = 26;
    Self(iv::RoomLengthGrid) = 26;
  } else {
    Self(iv::ModuleWidthGrid) = On(faction, iv::ModuleWidthGrid);
    Self(iv::ModuleLengthGrid) = On(faction, iv::ModuleLengthGrid);
    Self(iv::RoomWidthGrid) = On(faction, iv::RoomWidthGrid);
    Self(iv::RoomLengthGrid) = On(faction, iv::RoomLengthGrid);
  }
  // Corridor width follows the faction even on a station, unlike the module and room sizes.
  Self(iv::CorridorWidthGrid) = On(faction, iv::CorridorWidthGrid);
  // Grid cells times the faction's unit: a station with a UnitSize of 4 gets modules 104 wide.
  Self(iv::ModuleWidth) = Self(iv::ModuleWidthGrid) * Self(iv::UnitSize);
  Self(iv::ModuleLength) = Self(iv::ModuleLengthGrid) * Self(iv::UnitSize);
  SetShipRadius();
  return {};
}

GAME_SCRIPT(PrepareToGenerateShip) {
  SetGridSizes();
  Self(iv::SideWindowPlaced) = false;
  Self(iv::CentralK) = floor(Self(iv::ModulesWide) / 2);
  // The foremost row inside the border: with ModulesLong 10 and a border of 1 this is row 8, and
  // BackRowI is row 1.
  Self(iv::FrontI) = Self(iv::ModulesLong) - 1 - Self(iv::EmptyModuleBorder);
  Self(iv::BackRowI) = Self(iv::EmptyModuleBorder);
  Self(iv::ComputerI) = Self(iv::BackRowI);
  Self(iv::ComputerPlaced) = false;
  Self(iv::AirlockPlaced) = false;
  Self(iv::RandomlyAddAirlockToThisModule) = false;
  Self(iv::AirlockI) = RandomIntRangeClamp(Self(iv::EmptyModuleBorder),
                                           Self(iv::ModulesLong) - 1 - Self(iv::EmptyModuleBorder));
  Self(iv::Bridge) = oNoone;
  Self(iv::Freight) = oNoone;
  // A long ship keeps its front row clear of the bridge: at ModulesLong 10 the bridge goes to row
  // 7, behind row 8. At 7 or fewer the bridge takes the front row itself and there is no front
  // window.
  if (Self(iv::ModulesLong) > 7) {
    Self(iv::BridgeI) = Self(iv::FrontI) - 1;
    Self(iv::FrontWindow) = true;
  } else {
    Self(iv::BridgeI) = Self(iv::FrontI);
    Self(iv::FrontWindow) = false;
  }
  Self(iv::SensorsPerModule) = 0.1;
  Self(iv::RowsBetweenSensors) = 8;
  Self(iv::RowWidthForDoubleSensors) = 8;
  // Starts one full interval before row 0, so the distance from it to row 0 is already 8.
  Self(iv::LastSensorPlacedOnRow) = -Self(iv::RowsBetweenSensors);
  // No grid row or column is -1, so these values mean that no essential place was chosen.
  Self(iv::EssentialI) = -1;
  Self(iv::EssentialK) = -1;
  if (Self(iv::EssentialObject) != oNoone) {
    DebugLog("Need an essential object, picking location", "Essential");
    Self(iv::EssentialI) = Self(iv::BridgeI);
    // Starting on the bridge row forces at least one draw, and draws repeat until another row
    // comes up. The length test stops the loop from running forever when the border leaves a
    // single usable row: at ModulesLong 3 the essential row stays the bridge row.
    while (Self(iv::EssentialI) == Self(iv::BridgeI) &&
           Self(iv::ModulesLong) > Self(iv::EmptyModuleBorder) + 1 + Self(iv::EmptyModuleBorder)) {
      Self(iv::EssentialI) = RandomIntRangeClamp(Self(iv::EmptyModuleBorder),
                                                 Self(iv::ModulesLong) - 1 - Self(iv::EmptyModuleBorder));
    }
    DebugLog(Value("i") + string(Self(iv::EssentialI)), "Essential");
  }
  Self(iv::i) = 0;
  Self(iv::k) = 0;
  Self(iv::RowWidth)[0] = Self(iv::ModulesWide);
  Self(iv::Indent) = Self(iv::EmptyModuleBorder);
  Self(iv::AftDoorK) = -1;
  Self(iv::DoorPlaced) = false;
  Self(iv::WidestRow) = 0;
  // The counters are the ship's own variables, so they end at the grid's size and not at zero.
  // Border cells are cleared too, so a lookup one step outside the usable area finds oNoone.
  for (Self(iv::i) = 0; Self(iv::i) < Self(iv::ModulesLong); Self(iv::i) += 1)
    for (Self(iv::k) = 0; Self(iv::k) < Self(iv::ModulesWide); Self(iv::k) += 1)
      Self(iv::ModuleGrid)(Self(iv::i), Self(iv::k)) = oNoone;
  // Each ship spends its own copy of its faction's decoration stock, so a decoration that runs
  // out on one ship is still there for the next.
  Value faction = Global(gv::Factions)[Self(iv::FactionIndex)];
  Value stock = Value();
  // A faction whose art gave no decorations may never have written its count: none, then.
  Value decorations = Count(On(faction, iv::DecoSpriteCount));
  for (Value e = 0; e < decorations; e += 1) stock.Set(e, On(faction, iv::DecoCounts)[e]);
  Self(iv::DecoCountsLeft) = stock;
  return {};
}

// The floor of 120 on value keeps the colour from coming out near black.
GAME_SCRIPT(RandomShipExteriorColour) {
  Value hue = irandom_range(0, 255);
  Value saturation = irandom_range(0, 220);
  Value value = irandom_range(120, 220);
  return make_color_hsv(hue, saturation, value);
}

// Saturation stops at 150 here against 220 for the exterior, so interiors can't be as vivid.
GAME_SCRIPT(RandomShipInteriorColour) {
  Value hue = irandom_range(0, 255);
  Value saturation = irandom_range(0, 150);
  Value value = irandom_range(120, 220);
  return make_color_hsv(hue, saturation, value);
}

GAME_SCRIPT(ObjectiveShipDefaults) {
  Self(iv::ModulesWide) = 11;
  // Gives a whole number from 5 to 14.
  Self(iv::ModulesLong) = 5 + floor(random(10));
  Self(iv::AirlockRow) = Self(iv::ModulesLong) - 1;
  Self(iv::GuardsPerRoom) = 0.1 + random(0.2);
  Self(iv::TurretsPerModule) = 0.25 + random(0.25);
  // The Value wrapper keeps the fraction; plain integer 1 / 18 would be 0.
  Self(iv::LootPerModule) = Value(1) / 18;
  Self(iv::ThrustersPerModule) = random(0.4);
  // Ranges from 35 down to -35, so the drift can go either way along each axis.
  Self(iv::xSpeedDesired) = 35 - random(70);
  Self(iv::ySpeedDesired) = 35 - random(70);
  return {};
}

GAME_SCRIPT(SetFirstAndLastRowsAndColumns) {
  // SetShipDimensions now sets these bounds.
  Crash("Obsolete");
  return {};
}

GAME_SCRIPT(CalculateShipDimensions) { return {}; }

GAME_SCRIPT(MatchShipColoursToFaction) { return {}; }

}  // namespace game
