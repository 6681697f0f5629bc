// Where particles meet the room: the room's drawing asks for the auto-drawn systems by depth,
// and every room start empties the effects' systems.
// Also the drawing of one system for a room layer's element.
#include "particle/particle.h"
#include "particle/particle_effects.h"
#include "room/room_draw_link.h"
#include "room/room_enter.h"

void Particles_InstallHooks() {
  RoomDrawParticleHooks hooks;
  hooks.maxDepth = ParticleSystem_GetMaxDepth;
  hooks.nextDepth = ParticleSystem_GetNextDepth;
  hooks.drawDepth = ParticleSystem_DrawDepth;
  hooks.drawSystem = [](int32_t system) {
    if (ParticleSystem_Exists(system)) ParticleSystem_Draw(system);
  };
  RoomDrawLink_SetParticleHooks(hooks);
  g_RoomStartHook = Effect_Clear;
}
