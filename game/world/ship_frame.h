// A ship's frame read once for many placements: a caller that re-places every module of a ship
// (the pod's hull test does so for each ship near it, every step) reads the ship's anchor and unit
// vectors once here instead of once per module, and places each module as SetXYFromForeStarboard
// does, with the same arithmetic, so the positions are the same to the last bit.
// The pod's hull search and the ships' contact test measure with it; the hull search hands it each
// id of the ship's module list as the list's own record, read in place.
// ShipFrame::PlaceRun places each module found, read and placed before the next, from where it and
// its five variables were found at the ship's last search (ModuleRecords), taken again while the
// list names the same id, the id map has lost no id and the module's storage epoch is unchanged;
// the values are always read fresh; the elements below the ship's count are counted once a run, and
// a position record already holding the very real a placement writes is left as it is, so a ship at
// rest dirties nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "game/script/value.h"

class CInstance;

namespace game {

// A ship's anchor and its fore and starboard unit vectors, all reals.
struct ShipFrameValues {
  double ax, fx, sx, ay, fy, sy;
};

// A thing placed by a run over a list of ids: its id and where it then stands, as reads of its x
// and y give them.
struct PlacedInFrame {
  double id, x, y;
};

// What a run over a ship's list of modules keeps of each module it placed, for the next run over
// the same list: the module's instance and where its five variables lie, so that the next run
// neither looks the id up nor finds the variables again. An entry holds while its element still
// names the same id, no id can have come to name another instance since (the id map's stamp), and
// the module keeps the storage its records were found in (its storage epoch); the values are read
// afresh at every run, so a variable written in between is seen. An entry that fails is found
// again the general way and filled anew.
struct ModuleRecords {
  double id = 0;
  CInstance* thing = nullptr;
  uint64_t stamp = 0, epoch = 0;
  ScriptValue *parent = nullptr, *fore = nullptr, *starboard = nullptr, *xReal = nullptr, *yReal = nullptr;
};
using ModuleRecordCache = std::vector<ModuleRecords>;

class ShipFrame {
 public:
  explicit ShipFrame(const Value& ship);
  // SetXYFromForeStarboard(thing): worked here when the thing is found by its id, its Parent is
  // this ship and every value read is a real; anything else is left to the script itself.
  void Place(const Value& thing) const;
  // Place, and where the thing then stands as reads of its x and y give them, so that a caller
  // that measures each module right after placing it need not look it up again. False when the
  // thing was left to the script: the caller then reads x and y itself.
  bool Place(const Value& thing, double& x, double& y) const;
  // Place(Value(element), x, y) for a thing named by a record read in place (an element of a list
  // of ids): an id held as a real is looked up with no value made for it.
  bool Place(const ScriptValue& element, double& x, double& y) const;
  // A search's run over a list of ids that it places and passes over unseen: from element `first`
  // (a whole number) on, while it is below `count` as the values compare, each element an id held
  // as a real that Place(element, x, y) would place here, and which would then stand beyond `reach`
  // of (px, py) in x or in y (as the values compare, with the runtime epsilon), is placed as that
  // Place places it. The run stops at the first element that is not so, leaving it unplaced for the
  // caller to take the general way, and gives its index (one not below `count` when it ran to the
  // end). Only the elements it passes over are written.
  double PlaceFarRun(const RefArray* list, double first, double count, double px, double py, double reach) const;
  // A search's run over a list of ids that it places and then measures, one after another: from
  // element `first` (a whole number) on, while it is below `count` as the values compare and for
  // at most `room` elements, each element an id held as a real with no marks that
  // Place(element, x, y) would place here with every variable it reads already made, is placed as
  // that Place places it, and its id and where it then stands go to `out` in the list's order. The
  // run stops before the first element that is not so, for the caller to take the general way,
  // and gives how many it placed (none for a `first` past the range of list indices). With a
  // cache (one entry per position of the list, null for none) it keeps there what it finds of
  // each module, and takes it from there at the next run while it holds.
  int32_t PlaceRun(const RefArray* list, double first, double count, PlacedInFrame* out, int32_t room,
                   ModuleRecordCache* cache) const;

 private:
  Value ship_;
  bool plain_ = false;
  double shipId_ = 0;
  ShipFrameValues f_{};
};

}  // namespace game
