// The faction table: the five faction objects in index order, their table names, and the queries
// that turn a faction index into its object, name or colour. Faction indexes are written into
// galaxy and character files, so the order in which the factions are made is fixed.
#include <cmath>

#include "game/factions/factions.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

GAME_SCRIPT(SetUpFactions) {
  Value counter = 0;
  struct Enemy {
    const char* tableName;
    int32_t object;
  };
  const Enemy enemies[] = {{"Glitchers", oFactionGlitchers},
                           {"Foundry", oFactionFoundry},
                           {"Offworld Security", oFactionOffworld},
                           {"Sovereign", oFactionSovereign}};
  for (const Enemy& enemy : enemies) {
    Global(gv::FactionNames)[counter] = enemy.tableName;
    Global(gv::Factions)[counter] = enemy.object;
    instance_create(0, 0, enemy.object);
    // Written after the creation event has run: that event must not rely on its index.
    On(enemy.object, iv::FactionIndex) = counter;
    counter += 1;
  }
  Global(gv::EnemyFactionCount) = counter;
  // The player's own faction comes last: it borrows a sprite the Foundry loaded before it.
  Global(gv::FactionNames)[4] = "Player Faction";
  Global(gv::Factions)[4] = oFactionDrift;
  instance_create(0, 0, oFactionDrift);
  On(oFactionDrift, iv::FactionIndex) = 4;
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::IndependentFactionIndex) = 4;
  counter += 1;
  Global(gv::FactionCount) = counter;
  return {};
}

GAME_SCRIPT(FactionObjectFromIndex) {
  Value index = Arg(0);
  if (index >= 0 && index < Global(gv::FactionCount)) return Global(gv::Factions)[std::trunc(index.Real())];
  return oNoone;
}

GAME_SCRIPT(GetFactionName) {
  Value faction = FactionObjectFromIndex(Arg(0));
  return On(faction, iv::DefiniteArticle) + On(faction, iv::Name);
}

GAME_SCRIPT(GetFactionHUDColour) { return On(Global(gv::Factions)[Arg(0)], iv::HUDColour); }

GAME_SCRIPT(IsFriendly) { return On(Arg(0), iv::FactionIndex) == NeutralFactionIndex(); }

GAME_SCRIPT(NeutralFactionIndex) { return Global(gv::PlayerFactionIndex); }

GAME_SCRIPT(PlayerFaction) { return Global(gv::PlayerFactionIndex); }

GAME_SCRIPT(PlayerFactionObject) { return Global(gv::Factions)[PlayerFaction()]; }

GAME_SCRIPT(RandomNonPlayerFactionIndex) { return irandom(Global(gv::PlayerFactionIndex) - 1); }

GAME_SCRIPT(SetFaction) {
  Value thing = Arg(0), faction = Arg(1);
  On(thing, iv::FactionIndex) = On(faction, iv::FactionIndex);
  On(thing, iv::FactionObject) = faction;
  return {};
}

GAME_SCRIPT(SetFactionFromIndex) {
  Self(iv::FactionIndex) = Arg(0);
  Self(iv::FactionObject) = Global(gv::Factions)[Self(iv::FactionIndex)];
  return {};
}

// Each faction's label sits at the mean position of its stations; a faction without stations
// stays at (0, 0).
GAME_SCRIPT(SetAllFactionLabelPositions) {
  for (With w(oFactions); w.Next();) {
    Self(bv::x) = 0;
    Self(bv::y) = 0;
    Self(iv::Stations) = 0;
  }
  for (With w(oGalaxy); w.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      Value factionIndex = On(station, iv::FactionIndex);
      if (factionIndex > -1) {
        Value faction = Global(gv::Factions)[factionIndex];
        On(faction, bv::x) = On(faction, bv::x) + On(station, bv::x);
        On(faction, bv::y) = On(faction, bv::y) + On(station, bv::y);
        On(faction, iv::Stations) = On(faction, iv::Stations) + 1;
      }
    }
  }
  for (With w(oFactions); w.Next();) {
    if (Self(iv::Stations) > 0) {
      Self(bv::x) = Self(bv::x) / Self(iv::Stations);
      Self(bv::y) = Self(bv::y) / Self(iv::Stations);
    }
  }
  return {};
}

}  // namespace game
