// The sector record: the defaults every sector starts from, and the ship's list of its sectors,
// which exist only while the ship is generated.
#include "game/shipgen/sectors.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

GAME_SCRIPT(InitialiseSector) {
  Self(iv::Security) = 0;
  Self(iv::Exits) = 0;
  Self(iv::PrecedingSectors)[0] = oNoone;
  Self(iv::PrecedingSectorCount) = -1;
  Self(iv::InteriorType) = "Corridor";
  Self(iv::ModuleType) = oStandardModule;
  // "Living" is listed twice: the living quarters are the commonest kind of room.
  Self(iv::DecoType) = choose("Medical", "Security", "Other", "Living", "Living", "Brig");
  Self(iv::MyImageAngle) = 0;
  Self(iv::SpecialModuleForeInset) = -1;
  Self(iv::SpecialModuleStarboardInset) = -1;
  return {};
}

GAME_SCRIPT(AddSectorToSectorList) {
  Self(iv::Sectors)[Self(iv::SectorCount)] = Arg(0);
  Self(iv::SectorCount) += 1;
  return {};
}

GAME_SCRIPT(DestroyShipSectors) {
  for (With ship(Arg(0).Int()); ship.Next();) {
    for (Value i = 0; i < Self(iv::SectorCount); i += 1) {
      Value sector = Self(iv::Sectors)[i];
      for (With w(sector.Int()); w.Next();) instance_destroy();
    }
    // The elements stay; the next sector added overwrites them.
    Self(iv::SectorCount) = 0;
  }
  return {};
}

}  // namespace game
