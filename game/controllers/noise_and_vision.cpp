// Two objects that only draw: the ring of a noise that guards can hear, which grows to the noise's
// radius, fades and removes itself; and the cone of sight in front of a window module.
#include "game/controllers/controllers.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// A ring reaches full size in 0.2 real seconds and is gone after 0.4, whatever the time scale.
static constexpr double kRingGrowSeconds = 0.2;
static constexpr double kRingLifeSeconds = 0.4;
static constexpr double kRingStartAlpha = 0.05;

GAME_EVENT(oSound, Create, 0) {
  event_inherited();
  Self(iv::SecondsSinceCreation) = 0;
  Self(iv::SpriteRadius) = 256;
  Self(iv::Radius) = 0;
  Self(iv::MaxScale) = 0;
  Self(bv::depth) = Global(gv::SoundPingDepth);
  Self(bv::visible) = false;
  return {};
}

GAME_EVENT(oSound, Step, 0) {
  Self(bv::visible) = true;
  Self(iv::SecondsSinceCreation) += RealSecondsPassed();
  Value age = Self(iv::SecondsSinceCreation);
  if (age <= kRingLifeSeconds) {
    Self(iv::MaxScale) = Self(iv::Radius) / Self(iv::SpriteRadius);
    Value fade = age / kRingLifeSeconds;
    Value grow = min(1, age / kRingGrowSeconds);
    SetScale(lerp(0, Self(iv::MaxScale), grow));
    Self(bv::image_alpha) = lerp(kRingStartAlpha, 0, fade);
  } else {
    DestroyContents(SelfId());
  }
  return {};
}

// The full-size ring, then the growing one.
GAME_EVENT(oSound, Draw, 0) {
  draw_sprite_ext(Self(bv::sprite_index), 0, Self(bv::x), Self(bv::y), Self(iv::MaxScale), Self(iv::MaxScale), 0,
                  c_white, Self(bv::image_alpha));
  draw_self();
  return {};
}

GAME_EVENT(oVisionCone, Create, 0) {
  Self(bv::depth) = Global(gv::ShipVisionConeDepth);
  Self(iv::ConeAlpha) = 1;
  Self(iv::AngryConeAlpha) = 0;
  return {};
}

// The plain cone adds light; the tinted overlay adds on top while the window's watcher is angry.
GAME_EVENT(oVisionCone, Draw, 0) {
  Value module = Self(iv::MyModule);
  Value x = On(module, bv::x), y = On(module, bv::y);
  Value scale = On(module, iv::ConeFactor), angle = On(module, bv::image_angle);
  draw_set_blend_mode(bm_add);
  draw_sprite_ext(sVisionCone, 0, x, y, scale, scale, angle, c_white, Self(bv::image_alpha));
  if (Self(iv::AngryConeAlpha) > 0)
    draw_sprite_ext(sVisionConePlain, 0, x, y, scale, scale, angle, Self(bv::image_blend), Self(iv::AngryConeAlpha));
  draw_set_blend_mode(bm_normal);
  return {};
}

}  // namespace game
