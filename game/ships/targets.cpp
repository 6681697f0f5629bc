// A ship and the ships around it: overlapping ships start their collision response (once a pair,
// from the ship with the larger id) and wake each other's modules; a ship keeps one target, the
// first ship of another faction within its bridge's sensor range, and marks it every step so the
// target's modules stay awake. A target wrecked down to a few modules sends the ship fleeing.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/pod_scripts.h"

namespace game {

// Station buildings neither examine other ships nor are examined. Once a collision response found
// contact no further ship is examined in this step.
Value ShipProximityStage() {
  Value close = 0, collided = 0;
  if (Self(iv::Station) != 0) return close;
  Value me = Self(bv::id);
  for (With w(oShip); w.Next();) {
    if (Self(bv::id) == me || !(Value(Self(iv::Generated)).Int() > 0) || Self(iv::Station) != 0 || Truth(collided))
      continue;
    if (DistanceBetweenSquared(Self(bv::id), me) < sqr(Self(iv::Radius) + On(me, iv::Radius))) {
      close = 1;
      if (Self(bv::id) < me) collided = CheckShipCollision(Self(bv::id), me);
    }
  }
  return close;
}

// The choice runs every quarter of a real second per ship; the mark every step.
void ShipTargetStage() {
  if (Truth(RealSecondsHavePassedWithOffset(0.25, Self(bv::id)))) {
    if (Value(Self(iv::Dead)).Int() > 0 || !Exists(Self(iv::Bridge))) {
      Self(iv::Target) = oNoone;
    } else {
      if (!Exists(Self(iv::Target))) {
        Value me = Self(bv::id);
        Self(iv::Target) = oNoone;
        for (With w(oShip); w.Next();) {
          if (Exists(Self(iv::Bridge)) && On(me, iv::Target) == oNoone && Self(bv::id) != me &&
              Self(iv::FactionIndex) != On(me, iv::FactionIndex) &&
              DistanceBetweenSquared(Self(bv::id), me) <
                  sqr(On(On(me, iv::Bridge), iv::SensorRange) + Self(iv::Radius)))
            On(me, iv::Target) = Self(bv::id);
        }
      }
      Value target = Self(iv::Target);
      if (Exists(target) && On(target, bv::object_index) == oShip) {
        if (!Exists(On(target, iv::Bridge)) && !(On(target, iv::ModuleCount) > 4)) {
          Self(iv::Target) = oNoone;
          Self(iv::FleeSignal) = 1;
        }
      }
      target = Self(iv::Target);
      if (Exists(target) && On(target, bv::object_index) == oPlayerShip && Truth(PlayerShipIsDockedAtStation()))
        Self(iv::Target) = oNoone;
    }
  }
  Value target = Self(iv::Target);
  if (Exists(target) && On(target, bv::object_index) == oShip) On(target, iv::TargetedByOtherShip) = 1;
}

}  // namespace game
