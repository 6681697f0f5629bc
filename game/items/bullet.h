// What one step of a bullet hands from its flight (bullet.cpp) to its hit handling
// (bullet_hits.cpp); both run with the bullet as self.
#pragma once
#include "game/script/value.h"

namespace game {

struct BulletStep {
  Value distance;           // what the bullet covers in this step, up to a wall it stops at
  Value direction;          // its room-frame direction at the start of the step
  bool hitSomething = false;  // set by the wall test and by a hit that is not reflected
  Value hitX = -1, hitY = -1;  // the room point of the sample that touched the thing
  Value marched = 0;        // the march's counter after its last sample
};

// A thing was hit: damage, a shield's reflection, knock-back, particles, blood and the log.
void BulletHitsThing(BulletStep& s, const Value& thing);
// The wall test stopped the bullet: a window pane behind the wall takes the damage, else sparks.
void BulletHitsWall(BulletStep& s);

}  // namespace game
