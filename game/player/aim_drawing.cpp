// What the player's aim looks like: a faint line along the aim, cut at the first wall aboard with
// the attack cursor at the impact and, for what bounces, one bounce off that wall; the reach of a
// melee weapon or the noise ring of a gun around the player; and a person drawn somewhere else
// for the previews of the mission board and the inventory.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace aim_drawing_local {

constexpr double kLineAlpha = 0.2;
constexpr double kBounceAlpha = 0.4;
constexpr double kLongestBounce = 80;
// Range divided by this gives the sprite's scale: a range of 256 draws at scale 1, and 192 at
// 0.75.
constexpr double kRangeSpriteReach = 256;
constexpr double kSmallRangeBelow = 128;
constexpr double kRangeAlpha = 0.25;
constexpr double kSmallRangeAlpha = 0.5;
constexpr double kRingAlpha = 0.2;
constexpr double kRingWidth = 512;

// These are the values DrawAim compares its argument with, so renumbering one changes which aim a
// caller gets.
enum AimModeEnum { kNone = 0, kBeam = 1, kDash = 2, kGun = 3, kTrap = 4, kThrown = 5, kGrenade = 6 };

// Cancels the view's rotation, so a sprite drawn at this angle stands straight on the screen
// however the view is turned.
Value Upright() { return -Self(bv::view_angle)[0]; }

// `width` is the sprite's own width, so only the horizontal scale changes: a length of 50 on a
// sprite 200 wide is drawn at 0.25. The callers set the blend mode.
void Line(const Value& sprite, const Value& length, const Value& width) {
  draw_sprite_ext(sprite, 0, Self(bv::x), Self(bv::y), length / width, 1, Self(iv::AimDirection), c_white, kLineAlpha);
}

void CursorSign(const Value& fore, const Value& starboard, const Value& ship) {
  draw_sprite_ext(sCursorAttack, 0, GetX(fore, starboard, ship), GetY(fore, starboard, ship), 1, 1, Upright(), c_white,
                  kLineAlpha);
}

// Draws what is left of the throw after the wall, 80 at most: of a length of 200, 150 travelled
// leaves 50, while 50 travelled leaves 150, cut to 80. `uf` and `us` are the unit direction in the
// ship's own axes.
void Bounce(const Value& length, const Value& travelled, const Value& uf, const Value& us, const Value& ship) {
  Value b = min(kLongestBounce, length - travelled);
  Value impactFore = Self(iv::ImpactFore), impactStarboard = Self(iv::ImpactStarboard);
  Value direction;
  // Stepping back along one axis alone tells which way the wall faces. If the point is still
  // blocked after the starboard step is undone, the fore motion is what hit, so it is reversed:
  // (0.8, 0.6) leaves as (-0.8, 0.6). Otherwise the fore step is tried and starboard reversed.
  // When both are blocked the first test wins; when neither is, no bounce is drawn.
  if (CollisionAtShipwisePoint(impactFore, impactStarboard - us, ship)) direction = point_direction(0, 0, -uf, us);
  else if (CollisionAtShipwisePoint(impactFore - uf, impactStarboard, ship)) direction = point_direction(0, 0, uf, -us);
  else return;
  // The bounce was worked out in the ship's axes, so the ship's angle is added back to draw it in
  // the room.
  draw_sprite_ext(sGunAimBounce, 0, GetX(impactFore, impactStarboard, ship), GetY(impactFore, impactStarboard, ship),
                  b / sprite_get_width(sGunAimBounce), 1, AsAngle(direction) + On(ship, bv::image_angle), c_white,
                  kBounceAlpha);
}

// Whether the line was drawn against the walls aboard.
bool AgainstWalls(const Value& mode, const Value& sprite, const Value& width) {
  Value ship = Self(iv::Parent);
  // Fore and starboard turn with the ship, so its angle is taken off the aim: 100 aboard a ship
  // turned to 30 is 70.
  Value a = AsAngle(Self(iv::AimDirection) - On(ship, bv::image_angle));
  // The sprite's width is the default reach to test; a grenade may only shorten it, while a dash
  // replaces it and may exceed it.
  Value length = width;
  if (mode == kGrenade) {
    DebugLog("Draw aim received ItemBounceDistance", "ThrowingAimGone");
    length = min(Self(iv::AimDistance), width);
  }
  if (mode == kDash) length = Self(iv::AimDistance);
  Value uf = lengthdir_x(1, a), us = lengthdir_y(1, a);
  Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
  Value endFore = fore + length * uf, endStarboard = starboard + length * us;
  if (!ClearLineBetweenShipWisePoints(fore, starboard, endFore, endStarboard, ship)) {
    Value d = point_distance(fore, starboard, Self(iv::ImpactFore), Self(iv::ImpactStarboard));
    draw_set_blend_mode(bm_add);
    DebugLog("Shot will hit a wall", "AimDistance");
    Line(sprite, d, width);
    CursorSign(Self(iv::ImpactFore), Self(iv::ImpactStarboard), ship);
    if (mode == kThrown || mode == kGrenade) Bounce(length, d, uf, us, ship);
    // The blend mode is global drawing state: each path that sets it must reset it before
    // returning, or later drawing would be additive too.
    draw_set_blend_mode(bm_normal);
    return true;
  }
  // A clear line ends in a cursor only when shorter than the sprite. At full width or beyond,
  // false is returned and DrawAim draws the plain line to AimDistance.
  if (length > 0 && length < width) {
    DebugLog("Won't hit a wall", "AimDistance");
    draw_set_blend_mode(bm_add);
    Line(sprite, length, width);
    CursorSign(endFore, endStarboard, ship);
    draw_set_blend_mode(bm_normal);
    return true;
  }
  return false;
}

}  // namespace aim_drawing_local

GAME_SCRIPT(DrawAim) {
  using namespace aim_drawing_local;
  Value mode = Arg(0);
  DebugLog("AimMode being read", "AimMode");
  if (mode == kNone) return {};
  DebugLog("AImmode not noen in drawaim", "AimDistance");
  bool drawn = false;
  Value sprite = mode == kBeam || mode == kDash || mode == kTrap ? Value(sDashAim) : Value(sGunAim);
  Value width = sprite_get_width(sprite);
  if (mode == kTrap) {
    draw_set_blend_mode(bm_add);
    Line(sprite, Self(iv::AimDistance), width);
    draw_set_blend_mode(bm_normal);
  }
  // The wall test needs a ship's axes, so someone without a parent goes straight to the plain line
  // below.
  if (HasParent(SelfId()) && mode != kBeam && mode != kTrap) drawn = AgainstWalls(mode, sprite, width);
  if (!drawn && Self(iv::AimDistance) > 0) {
    draw_set_blend_mode(bm_add);
    Line(sprite, Self(iv::AimDistance), width);
    draw_set_blend_mode(bm_normal);
  }
  return {};
}

GAME_SCRIPT(DrawItemAimRange) {
  using namespace aim_drawing_local;
  Value item = Arg(0);
  if (!On(oMenu, iv::HUD)) return {};
  // An item that is gone draws nothing; it is not read.
  if (!Exists(item)) return {};
  if (IsInstanceOf(item, oMeleeWeapon)) {
    Value reticule = Self(iv::MyReticule);
    // The reach is hidden while the reticule is on and its target still exists.
    if (On(reticule, iv::OnState) != 0 && Exists(On(reticule, iv::Target))) return {};
    Value range = On(item, iv::AimRange);
    Value x = Self(bv::x) + lengthdir_x(range, Self(bv::image_angle));
    Value y = Self(bv::y) + lengthdir_y(range, Self(bv::image_angle));
    Value sprite = sRangeLimit, scale = range / kRangeSpriteReach, alpha = kRangeAlpha;
    // The small sprite needs twice the scale for the same reach: a range of 96 gives 0.375, drawn
    // at 0.75.
    if (range < kSmallRangeBelow) {
      sprite = sRangeLimitSmall;
      scale = scale * 2;
      alpha = kSmallRangeAlpha;
    }
    draw_sprite_ext(sprite, 0, x, y, scale, scale, Self(bv::image_angle), c_white, alpha);
  } else if (IsInstanceOf(item, oGun) || IsInstanceOf(item, oEverythingGun)) {
    // The radius is doubled to compare with the ring's full width: a NoiseRadius of 128 gives 0.5.
    Value scale = On(item, iv::NoiseRadius) * 2 / kRingWidth;
    draw_sprite_ext(sRangeRing, 0, Self(bv::x), Self(bv::y), scale, scale, Upright(), c_white, kRingAlpha);
  }
  return {};
}

// The person is put back where it was, so a preview never moves it.
GAME_SCRIPT(DrawPersonAt) {
  Value person = Arg(0), x = Arg(1), y = Arg(2);
  Value backdrop = ArgCount() > 3 ? Arg(3) : Value(false);
  // Inside the loop Self is the person, and a person that is gone gives no pass, so nothing is
  // drawn.
  for (With w(person); w.Next();) {
    Self(iv::OldX) = Self(bv::x);
    Self(iv::OldY) = Self(bv::y);
    // The drawing scripts called below take no position, so the person itself has to stand at the
    // preview's place while they run.
    Self(bv::x) = x;
    Self(bv::y) = y;
    // Colour 0 is black, so the backdrop shows as a dark shape; it is drawn first to lie behind
    // the person.
    if (backdrop) draw_sprite_ext(sPlayerIconBackground, 0, Self(bv::x), Self(bv::y), 1, 1, 0, 0, 1);
    if (IsInstanceOf(SelfId(), oEnemy)) {
      // The order makes the layers: kit under the body, the body, then kit over it.
      DrawKitUnderEnemy(SelfId());
      DrawSpineAnimation();
      DrawKitOverEnemy(SelfId());
    } else {
      DrawSpineAnimation();
    }
    Self(bv::x) = Self(iv::OldX);
    Self(bv::y) = Self(iv::OldY);
  }
  return {};
}

}  // namespace game
