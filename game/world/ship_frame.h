// A ship's frame read once for many placements: a caller that re-places every module of a ship
// (the pod's hull test does so for each ship near it, every step) reads the ship's anchor and unit
// vectors once here instead of once per module, and places each module as SetXYFromForeStarboard
// does, with the same arithmetic, so the positions are the same to the last bit.
#pragma once
#include "game/script/value.h"

namespace game {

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

 private:
  Value ship_;
  bool plain_ = false;
  double ax_ = 0, fx_ = 0, sx_ = 0, ay_ = 0, fy_ = 0, sy_ = 0;
};

}  // namespace game
