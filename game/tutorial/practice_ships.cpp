// The practice ships: the generator's own steps over a small fixed layout in place of a faction's
// hull shape, and the throw-away mission of a standard practice run. The pod always docks at the
// aft face of the aft-most module and the practice terminal stands in a guard-free room fore of it.
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/script/value.h"

namespace game {

namespace practice_ships_local {

// One layout, counted from the ship's first row and column once the grid is sized: the declared
// size, the two segments (aft, port, fore, starboard) and the cell of the airlock; the terminal's
// sector stands on the second segment's aft-port cell.
struct Layout {
  double width, length;
  double first[4];
  double second[4];
  double airlockRow, airlockColumn;
};

constexpr Layout kStandard = {5, 5, {0, 0, 2, 2}, {3, 1, 3, 1}, 0, 1};
constexpr Layout kTutorial = {3, 3, {0, 0, 0, 0}, {1, 0, 1, 0}, 0, 0};

// The aft face of the module: angle 180 in the ship's frame; 0 makes a regular airlock.
constexpr double kAftFace = 180;

void Generate(const Layout& layout) {
  Self(iv::WidthDimension) = layout.width;
  Self(iv::LengthDimension) = layout.length;
  SetShipDimensions(Self(iv::WidthDimension), Self(iv::LengthDimension));
  PrepareToGenerateShip();
  const Value row = Self(iv::FirstRow), column = Self(iv::FirstColumn);
  auto segment = [&](const double (&cells)[4]) {
    return CreateSegmentWithModules(row + cells[0], column + cells[1], row + cells[2], column + cells[3]);
  };
  segment(layout.first);
  Value second = segment(layout.second);
  On(second, iv::HasGuards) = 0;
  Self(iv::AirlockRow) = row + layout.airlockRow;
  Self(iv::AirlockColumn) = column + layout.airlockColumn;
  Self(iv::AirlockModule) = Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn));
  Self(iv::FirstAirlock) = CreateAirlock(Self(iv::AirlockModule), kAftFace, 0);
  ManuallyPlaceSector(oSector1x1PracticeTerminal, row + layout.second[0], column + layout.second[1]);
}

}  // namespace practice_ships_local

GAME_SCRIPT(GeneratePracticeShip) {
  practice_ships_local::Generate(practice_ships_local::kStandard);
  return {};
}

GAME_SCRIPT(GeneratePracticeTutorialShip) {
  practice_ships_local::Generate(practice_ships_local::kTutorial);
  return {};
}

// The level reaches only the ship's generation settings: the mission itself is always the easiest,
// pays nothing and names no target.
GAME_SCRIPT(SetUpPracticeMission) {
  Value station = Arg(0), level = Arg(1);
  Value mission = instance_create(0, 0, oMission);
  for (With m(mission); m.Next();) {
    Self(iv::Practice) = 1;
    Self(iv::IsPersonalMission) = 0;
    Self(iv::IsLiberation) = 0;
    Self(iv::Difficulty) = 1;
    Self(iv::Pay) = 0;
    Self(iv::Station) = station;
    Self(iv::Type) = "Practice";
    Self(iv::Description) = "Practice";
    Self(iv::Target) = "";
  }
  Value ship = instance_create(On(oGalaxy, bv::x), On(oGalaxy, bv::y), oShip);
  On(mission, iv::Ship) = ship;
  for (With s(ship); s.Next();) {
    Self(iv::Practice) = 1;
    Self(iv::ObjectiveType) = "Practice";
    SetFactionFromIndex(RandomNonPlayerFactionIndex());
    SetVariablesForDifficulty(level);
  }
  On(mission, iv::EnemyFactionIndex) = On(ship, iv::FactionIndex);
  On(mission, iv::EnemyFactionObject) = On(ship, iv::FactionObject);
  return mission;
}

}  // namespace game
