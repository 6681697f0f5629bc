// The security camera: while on, the player aboard its ship, nearer than 256 pixels and inside its
// cone raises the ship's alarm once per sighting; a sighting ends on the first step the player is
// out of view (or the camera is off), so stepping out and back in raises it again.
#include "game/interior/interior.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace security_camera_local {

constexpr double kSightRange = 256;

}  // namespace security_camera_local

GAME_EVENT(oSecurityCamera, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::SecurityCameraDepth);
  Self(iv::On) = 1;
  Self(bv::image_speed) = 0;
  Self(iv::Sounded) = 0;
  SetScale(0.5);
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oSecurityCamera, Step, 0) {
  bool seen = false;
  if (Truth(Self(iv::On))) {
    Value player = Global(gv::Player);
    if (PlayerParent() == Self(iv::Parent) &&
        point_distance(Self(bv::x), Self(bv::y), On(player, bv::x), On(player, bv::y)) <
            security_camera_local::kSightRange &&
        instance_position(On(player, bv::x), On(player, bv::y), SelfId()) == SelfId()) {
      seen = true;
      if (Self(iv::Sounded) == 0) {
        Self(iv::Sounded) = 1;
        TriggerShipsAlarm(Self(iv::Parent));
      }
    }
    Self(bv::image_index) = 0;
  } else {
    Self(bv::image_index) = 1;
  }
  if (!seen) Self(iv::Sounded) = 0;
  return {};
}

GAME_EVENT(oSecurityCamera, Draw, 0) {
  if (Truth(Self(iv::On))) draw_self();
  draw_sprite_ext(sSecurityCamera, 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                  Self(bv::image_angle), Self(bv::image_blend), Self(bv::image_alpha));
  return {};
}

}  // namespace game
