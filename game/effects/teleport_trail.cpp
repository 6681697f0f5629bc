// The teleport aboard a ship: up to four effects a caller picks by flags (the screen split, a
// trail, sparks, scorch marks), and the trail itself, a line from the point of arrival back to
// the point of departure drawn in red, blue and green whose copies drift apart as it fades over
// one real second. The trail lives in the ship's contents and moves with it; its drawn angle is
// the world angle of its first draw.
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace teleport_trail_local {

constexpr int kTeleportSparks = 22, kTeleportSparksSmall = 23;
constexpr int kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;

bool Set(const Value& flag) { return flag > 0.5; }

}  // namespace teleport_trail_local

GAME_SCRIPT(CreateTeleportTrail) {
  Value originFore = Arg(0), originStarboard = Arg(1), fore = Arg(2), starboard = Arg(3), parent = Arg(4);
  Value trail = CreateAtShipPoint(oTeleportTrail, fore, starboard, parent);
  On(trail, iv::OriginFore) = originFore;
  On(trail, iv::OriginStarboard) = originStarboard;
  return trail;
}

GAME_SCRIPT(PlayTeleportEffectOnShip) {
  using namespace teleport_trail_local;
  Value fore1 = Arg(0), starboard1 = Arg(1), fore2 = Arg(2), starboard2 = Arg(3), ship = Arg(4);
  Value screen = Arg(5), trail = Arg(6), scorch = Arg(7), small = Arg(8);
  Value d = point_direction(fore1, starboard1, fore2, starboard2);
  if (Set(screen)) PlayTeleportScreenEffect(d - On(ship, iv::MyImageAngle));
  if (Set(trail)) {
    CreateTeleportTrail(fore1, starboard1, fore2, starboard2, ship);
    CreateParticlesOnShip(Set(small) ? kTeleportSparksSmall : kTeleportSparks, fore1, starboard1, d, ship);
  }
  if (Set(scorch)) CreateTeleporterScorch(fore1, starboard1, fore2, starboard2, ship);
  return {};
}

GAME_EVENT(oTeleportTrail, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::ExplosionDepth);
  Self(iv::EffectTime) = 1;
  Self(iv::TimeRemaining) = Self(iv::EffectTime);
  Self(iv::Scale) = -1;
  Self(iv::Direction) = -1;
  Self(iv::OffsetFore) = -1;
  Self(iv::OffsetStarboard) = -1;
  Self(iv::Suckable) = 0;
  return {};
}

GAME_EVENT(oTeleportTrail, Step, 0) {
  event_inherited();
  if (Self(iv::TimeRemaining) > 0) Self(iv::TimeRemaining) -= RealSecondsPassed();
  else DestroyContents(SelfId());
  return {};
}

GAME_EVENT(oTeleportTrail, Draw, 0) {
  using namespace teleport_trail_local;
  event_inherited();
  if (!static_cast<bool>(HasParent(SelfId()))) {
    DestroyContents(SelfId());
    return {};
  }
  const Value parent = Self(iv::Parent);
  if (Self(iv::Scale) == -1 || Self(iv::Direction) == -1) {
    Self(iv::Scale) = point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::OriginFore), Self(iv::OriginStarboard)) /
                      sprite_get_width(sGunAimBounce);
    Self(iv::Direction) = point_direction(Self(iv::Fore), Self(iv::Starboard), Self(iv::OriginFore),
                                          Self(iv::OriginStarboard)) +
                          On(parent, iv::MyImageAngle);
    // A world angle's perpendicular added to points of the ship's frame, as the trail has always
    // drifted.
    Self(iv::OffsetFore) = lengthdir_x(1, Self(iv::Direction) + 90);
    Self(iv::OffsetStarboard) = lengthdir_y(1, Self(iv::Direction) + 90);
  }
  Value f = EaseInOutQuadratic(Self(iv::TimeRemaining) / Self(iv::EffectTime));
  Value g = 5 * (1 - f);
  const Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
  const Value df = Self(iv::OffsetFore) * g, ds = Self(iv::OffsetStarboard) * g;
  draw_set_blend_mode(bm_add);
  struct Copy {
    Value fore, starboard;
    int colour;
  };
  for (const Copy& c : {Copy{fore, starboard, kRed}, Copy{fore + df, starboard + ds, kBlue},
                        Copy{fore - df, starboard - ds, kGreen}})
    draw_sprite_ext(sGunAimBounce, 0, GetX(c.fore, c.starboard, parent), GetY(c.fore, c.starboard, parent),
                    Self(iv::Scale), 1, Self(iv::Direction), c.colour, f);
  draw_set_blend_mode(bm_normal);
  return {};
}

}  // namespace game
