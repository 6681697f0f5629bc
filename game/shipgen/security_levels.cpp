// Security levels of a freshly generated ship: the entrance segment is 0 and each door path into
// a segment that has security raises the level by one. Modules, sectors and doors take the levels
// of their segments; the ship records its most secure plain module and each segment its entrance.
#include "game/shipgen/sectors.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A ship whose entrance module or entrance segment is missing cannot be levelled: the report is
// made and the levelling stops there. A missing entry of the module list is reported and skipped.
GAME_SCRIPT(AssignShipSecurityLevels) {
  Self(iv::HighestSecurityModule) = oNoone;
  if (Self(iv::SegmentCount) < 1) Crash("Ship has no segments");
  Value entrance = Self(iv::ModuleGrid)(Self(iv::AirlockRow), Self(iv::AirlockColumn));
  if (!(Exists(entrance) > 0.5)) {
    Crash("Airlcok module doesn't exist, it's", entrance, "oNoone is ", oNoone, "coords:", Self(iv::AirlockRow),
          Self(iv::AirlockColumn));
    return {};
  }
  Value entranceSegment = On(entrance, iv::Segment);
  if (!(Exists(entranceSegment) > 0.5)) {
    Crash("Airlcok module SEGMENT doesn't exist, it's", entranceSegment, "oNoone is", oNoone);
    return {};
  }
  On(entranceSegment, iv::EntranceModule) = entrance;
  On(entranceSegment, iv::Security) = 0;

  if (Self(iv::SegmentCount) > 1) {
    // Sweep until a pass assigns nothing: a segment takes its level from the first assigned
    // segment joined to it that the sweep meets.
    for (bool assigned = true; assigned;) {
      assigned = false;
      for (Value p = 0; p < Self(iv::SegmentCount); p += 1) {
        Value from = Self(iv::Segments)[p];
        if (On(from, iv::Security) == -1) continue;
        for (Value j = 0; j < Self(iv::SegmentCount); j += 1) {
          Value to = Self(iv::Segments)[j];
          if (!On(from, iv::SegmentsJoined)[j] || On(to, iv::Security) != -1) continue;
          if (On(to, iv::HasSecurity)) On(to, iv::Security) = On(from, iv::Security) + 1;
          else On(to, iv::Security) = On(from, iv::Security);
          assigned = true;
        }
      }
    }
  }

  Value best = 0;
  const bool practice = Value(Self(iv::Practice)).Int() > 0;
  for (Value n = 0; n < Self(iv::ModuleCount); n += 1) {
    Value module = Self(iv::ModuleList)[n];
    if (module == oNoone) {
      Crash("Module", n, "is oNoone");
      continue;
    }
    if (!(Exists(module) > 0.5)) {
      Crash("Module", n, "doesn't exist");
      continue;
    }
    On(module, iv::Security) = On(On(module, iv::Segment), iv::Security);
    Value sector = On(module, iv::Sector);
    if (Exists(sector) > 0.5) On(sector, iv::Security) = On(module, iv::Security);
    Value kind = On(module, bv::object_index);
    if (!(kind == oStandardModule || (practice && kind == oPracticeTerminalModule))) continue;
    Value level = On(module, iv::Security);
    Value current = Self(iv::HighestSecurityModule);
    if (current == oNoone || level > best || (level == best && NumberOfExits(module) < NumberOfExits(current))) {
      Self(iv::HighestSecurityModule) = module;
      best = level;
    }
  }

  for (Value n = 0; n < Self(iv::DoorCount); n += 1) {
    Value door = Self(iv::Doors)[n];
    if (!(Exists(door) > 0.5)) continue;
    Value a = On(door, iv::ModuleA), b = On(door, iv::ModuleB);
    if (On(a, iv::Security) > On(b, iv::Security)) On(On(a, iv::Segment), iv::EntranceModule) = a;
    else On(On(b, iv::Segment), iv::EntranceModule) = b;
    On(door, iv::Security) = max(On(a, iv::Security), On(b, iv::Security));
  }
  Self(iv::Security) = best;
  return {};
}

}  // namespace game
