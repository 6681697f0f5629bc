// Taking whole things out of the world without damage: a ship (or a station's building) with its
// modules, sectors and everything aboard, and one thing that may stand in a ship's contents,
// which leaves the list before it goes. Sleeping instances are woken first, so that nothing of a
// parked ship is left behind.
// A contents entry that is gone or names another ship is reported and dropped, so the loop ends.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace destroying_local {

// Takes the first entry out of self's contents list as the list itself does: the last member
// moves into the freed slot and learns its new place.
void DropFirstEntry() {
  Value last = Self(iv::ContentsCount) - 1;
  if (last > 0) {
    Value moved = Self(iv::Contents)[last];
    Self(iv::Contents)[0] = moved;
    Self(iv::ContentsNames)[0] = Self(iv::ContentsNames)[last];
    On(moved, iv::ContentsIndex) = 0;
  }
  Self(iv::ContentsCount) = last;
}

Value CountOf(InstanceSlot slot) { return Count(Self(slot)); }

}  // namespace destroying_local

// The contents are worked off from the first entry. An entry that no longer exists, or that
// another ship holds, is reported, and then this ship's list drops it itself: destroying it
// cannot take it out of this list, and the loop would never end.
GAME_SCRIPT(DestroyShip) {
  Value ship = Arg(0);
  Reactivate(ship);
  for (With w(ship); w.Next();) {
    using destroying_local::CountOf;
    Value modules = CountOf(iv::ModuleCount);
    for (Value i = 0; i < modules; i += 1) {
      Value module = Self(iv::ModuleList)[i];
      WakeModule(module);
      for (With m(module); m.Next();) DestroyInstance();
    }
    Self(iv::ModuleCount) = 0;
    for (Value i = 0; i < CountOf(iv::SectorCount); i += 1) {
      Value sector = Self(iv::Sectors)[i];
      Reactivate(sector);
      for (With s(sector); s.Next();) DestroyInstance();
    }
    Self(iv::SectorCount) = 0;
    while (CountOf(iv::ContentsCount) > 0) {
      Value count = Self(iv::ContentsCount);
      Value first = Self(iv::Contents)[0];
      Reactivate(first);
      // A member that is gone has no parent or object to ask about: it gets the first report only.
      if (!Truth(Exists(first)))
        Crash(Value("Contents ") + string(Self(iv::ContentsNames)[0]) + " destroyed without removing itself from my contents");
      else if (On(first, iv::Parent) != Self(bv::id))
        Crash(Value("Contents ") + string(object_get_name(On(first, bv::object_index))) + " does not have me as its parent");
      DebugLog("Destroycontents called from DestroyShip", "RemoveFromContentsTooMuch");
      DestroyContents(first);
      if (!(Self(iv::ContentsCount) < count)) destroying_local::DropFirstEntry();
    }
    Self(iv::ContentsCount) = 0;
    DestroyInstance();
  }
  return {};
}

GAME_SCRIPT(DestroyContents) {
  for (With w(Arg(0)); w.Next();) {
    if (SelfId() == Global(gv::PlayerShip)) DebugLog("DestroyContents", "RemoveFromContentsTooMuch");
    if (Truth(HasParent(SelfId()))) RemoveFromParentsContents(SelfId());
    DestroyInstance();
  }
  return {};
}

// Nothing calls it; it does nothing.
GAME_SCRIPT(DestroyLostContents) { return {}; }

}  // namespace game
