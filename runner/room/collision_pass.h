// The collision phase of a step: every pair of live instances whose objects have a collision
// event with each other meets, both get the event, and solid instances are put back.
#pragma once
#include <cstdint>
#include <vector>

class CInstance;

// Runs the phase: through the collision tree when the game's options use it, else through the
// object pairs that have collision events.
void HandleCollision();
// The tree's way of meeting a recorded pair: the events and the solid rule when they collide.
void Collision_ResolvePair(CInstance* a, CInstance* b);

// Object pairs (first, second) with a collision event between them, each unordered pair once, in
// ascending order of the first object; rebuilt whenever the handler tables change.
struct CollisionObjectPair {
  int32_t first, second;
  bool active;
};
const std::vector<CollisionObjectPair>& Collision_ObjectPairs();

// Moves an instance one step along its path when it has one; the path module installs it.
extern void (*g_CollisionAdvancePath)(CInstance* instance);

// Colliding pairs met by the last pass (each ordered pair counted once per meeting).
int64_t Collision_LastPassMeetings();
