// The current room as the room drawing reads it: settings, views, backgrounds, the active
// instances deepest first and their draw events.
#pragma once

// Installs the current room as the drawing's source.
void RoomDrawLink_Install();

// The particle systems drawn automatically, which the room merges with its instances by depth;
// the particle area above the room installs them (a null member draws none).
struct RoomDrawParticleHooks {
  float (*maxDepth)() = nullptr;
  float (*nextDepth)(float depth) = nullptr;
  void (*drawDepth)(float depth) = nullptr;
};
void RoomDrawLink_SetParticleHooks(const RoomDrawParticleHooks& hooks);
