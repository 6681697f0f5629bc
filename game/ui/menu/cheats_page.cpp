// The developers' page of the pause menu: god mode, ships spawned beside the camera or all
// destroyed, every item unlocked, a faction's stations liberated but one, and two rendering
// switches. A click acts in its own frame only: the factions chosen are forgotten every frame.
// Ships are spawned 3000 units to the camera's right and generated at once; every ship but the
// player's is destroyed; all but a faction's lowest-indexed station are liberated. The page is
// taller than the screen, so the menu key is its way back.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"

namespace game {
namespace cheats_page_local {

constexpr double kNoFaction = -1;
// How far to the camera's right a spawned ship appears, in room units: out of the player's way.
constexpr double kSpawnDistance = 3000;
constexpr double kSpawnDifficulty = 3;

void SpawnShipOfFaction(const Value& faction) {
  Value ship = instance_create(On(oCamera, bv::x) + kSpawnDistance, On(oCamera, bv::y), oShip);
  On(ship, iv::FactionIndex) = faction;
  for (With w(ship); w.Next();) {
    SetVariablesForDifficulty(kSpawnDifficulty);
    GenerateShip();
  }
}

// The faction's station with the lowest index is the one spared.
void LiberateAllButOneOf(const Value& faction) {
  for (With w(oGalaxy); w.Next();) {
    bool spare = true;
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      if (On(station, iv::FactionIndex) != faction) continue;
      if (spare) spare = false;
      else LiberateStation(station);
    }
  }
}

}  // namespace cheats_page_local

GAME_SCRIPT(CheatsMenu) {
  using namespace cheats_page_local;
  MenuTitle();
  Global(gv::GodMode) = OptionButton(Global(gv::GodMode), "God mode: on", "God mode: off");

  Value spawnFaction = kNoFaction;
  if (MainMenuButtonClicked("Spawn Foundry Ship")) spawnFaction = On(oFactionFoundry, iv::FactionIndex);
  if (MainMenuButtonClicked("Spawn Offworld Ship")) spawnFaction = On(oFactionOffworld, iv::FactionIndex);
  if (MainMenuButtonClicked("Spawn Sovereign Ship")) spawnFaction = On(oFactionSovereign, iv::FactionIndex);
  if (MainMenuButtonClicked("Spawn Glitchers Ship")) spawnFaction = On(oFactionGlitchers, iv::FactionIndex);
  if (spawnFaction != kNoFaction) SpawnShipOfFaction(spawnFaction);

  if (MainMenuButtonClicked("Destroy all ships")) {
    Value spared = PlayerParent();
    for (With w(oShip); w.Next();)
      if (SelfId() != spared) DestroyShip(SelfId());
  }

  if (MainMenuButtonClicked("Unlock everything")) UnlockEverything();

  Value liberationFaction = kNoFaction;
  if (MainMenuButtonClicked("Liberate All but one Foundry Stations"))
    liberationFaction = On(oFactionFoundry, iv::FactionIndex);
  if (MainMenuButtonClicked("Liberate All but one Sovereign Stations"))
    liberationFaction = On(oFactionSovereign, iv::FactionIndex);
  if (MainMenuButtonClicked("Liberate All but one Glitchers Stations"))
    liberationFaction = On(oFactionGlitchers, iv::FactionIndex);
  if (MainMenuButtonClicked("Liberate All but one Offworld Stations"))
    liberationFaction = On(oFactionOffworld, iv::FactionIndex);
  if (liberationFaction != kNoFaction) LiberateAllButOneOf(liberationFaction);

  Value full = Global(gv::ModulesDrawnToSurfacePerFrame) == 1;
  full = OptionButton(full, "Surface draw rate: 1",
                      "Surface draw rate: " + string(Global(gv::LowerModulesDrawnToSurfaceRate)));
  Global(gv::ModulesDrawnToSurfacePerFrame) = full ? Value(1) : Value(Global(gv::LowerModulesDrawnToSurfaceRate));

  // The page shows the god-mode switch twice; both change the one flag.
  Global(gv::GodMode) = OptionButton(Global(gv::GodMode), "God mode: on", "God mode: off");
  Global(gv::ParticleTrails) = OptionButton(Global(gv::ParticleTrails), "Particle Trails", "Object Trails");
  BackButton("Back", "Menu");
  return {};
}

}  // namespace game
