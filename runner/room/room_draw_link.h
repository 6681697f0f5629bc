// The current room as the room drawing reads it: settings, views, backgrounds, the active
// instances deepest first and their draw events.
// The instance order is kept until a depth list changes, and the draw walks resolve each object's
// handler once.
#pragma once
#include <cstdint>

// Installs the current room as the drawing's source.
void RoomDrawLink_Install();

// The particle systems drawn automatically, which the room merges with its instances by depth;
// the particle area above the room installs them (a null member draws none).
struct RoomDrawParticleHooks {
  float (*maxDepth)() = nullptr;
  float (*nextDepth)(float depth) = nullptr;
  void (*drawDepth)(float depth) = nullptr;
  // One system, whatever its automatic drawing: a room layer's particle-system element.
  void (*drawSystem)(int32_t system) = nullptr;
};
void RoomDrawLink_SetParticleHooks(const RoomDrawParticleHooks& hooks);
// Draws the particle system through the installed hook; nothing without one.
void RoomDrawLink_DrawParticleSystem(int32_t system);
