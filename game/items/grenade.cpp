// Grenades as items: the trigger and payload a new grenade gets by its rarity, its body and
// trigger sprites and their drawing, and remote detonation (counting and signalling every armed
// remote grenade).
#include "game/items/items.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

#include <cmath>

namespace game {

namespace grenade_local {

// Empty only as a string of no length: any other kind of value counts as chosen.
bool Empty(const Value& v) { return v.IsString() && v.Length() == 0; }
bool Is(const Value& v, const char* text) { return v.IsString() && v == text; }

}  // namespace grenade_local

GAME_SCRIPT(GenerateGrenadeTraits) {
  Value me = SelfId();
  if (Self(iv::Rarity) <= 1) {
    if (grenade_local::Empty(Self(iv::Trigger))) AddOneOfTheseTraitsToItemIfUnlocked(me, "Timed", 8, "Impact", 1, "Proximity", 1);
    if (grenade_local::Empty(Self(iv::DamageType)))
      AddOneOfTheseTraitsToItemIfUnlocked(me, "Concussive", 2, "Breach", 1, "Explosive", 2);
  } else {
    if (grenade_local::Empty(Self(iv::Trigger)))
      AddOneOfTheseTraitsToItemIfUnlocked(me, "Impact", 1, "Timed", 1, "Remote", 1, "Proximity", 0.1);
    if (grenade_local::Empty(Self(iv::DamageType))) {
      if (grenade_local::Is(Self(iv::Trigger), "Proximity")) AddOneOfTheseTraitsToItemIfUnlocked(me, "Concussive", 2, "Explosive", 2);
      else AddOneOfTheseTraitsToItemIfUnlocked(me, "Concussive", 2, "Subverter", 2, "Explosive", 2);
    }
  }
  if (grenade_local::Is(Self(iv::Trigger), "Remote")) AddOneOfTheseTraitsToItemIfUnlocked(me, "Sticky", 1);
  return {};
}

GAME_SCRIPT(SetGrenadeSprites) {
  Value type = Self(iv::DamageType);
  if (grenade_local::Is(type, "Breach")) Self(bv::sprite_index) = sGrenadeCoreBreach;
  else if (grenade_local::Is(type, "Concussive")) Self(bv::sprite_index) = sGrenadeCoreConcussion;
  else Self(bv::sprite_index) = sGrenadeCoreExplosive;
  Value trigger = Self(iv::Trigger);
  if (grenade_local::Is(trigger, "Proximity")) Self(iv::TriggerSprite) = sGrenadeProximity;
  else if (grenade_local::Is(trigger, "Impact")) Self(iv::TriggerSprite) = sGrenadeImpact;
  else if (grenade_local::Is(trigger, "Timed")) Self(iv::TriggerSprite) = sGrenadeTimed;
  else if (grenade_local::Is(trigger, "Remote")) Self(iv::TriggerSprite) = sGrenadeRemote;
  SetSpriteSize();
  if (Self(bv::object_index) == oGrenadeLauncher)
    Self(iv::SpriteSize) = max(sprite_get_width(sGrenadeLauncher), sprite_get_height(sGrenadeLauncher));
  return {};
}

GAME_SCRIPT(DrawGrenade) {
  Value grenade = Arg(0), x = Arg(1), y = Arg(2), scale = Arg(3), angle = Arg(4);
  Value blend = On(grenade, bv::image_blend), alpha = On(grenade, bv::image_alpha);
  Value frame = On(grenade, bv::image_index);
  if (ArgCount() > 5 && Truth(Arg(5))) draw_sprite_ext(sGrenadeLauncher, frame, x, y, scale, scale, angle, blend, alpha);
  draw_sprite_ext(On(grenade, bv::sprite_index), frame, x, y, scale, scale, angle, blend, alpha);
  Value trigger = On(grenade, iv::TriggerSprite);
  if (trigger != sNull) draw_sprite_ext(trigger, 0, x, y, scale, scale, angle, blend, alpha);
  return {};
}

GAME_SCRIPT(GetRemoteGrenadeCount) {
  Value count = 0;
  for (With w(oGrenade); w.Next();) {
    Value armed = Self(iv::Armed);
    if (armed.IsNumber() && std::trunc(armed.Real()) >= 1 && Self(iv::Uses) >= 1 &&
        grenade_local::Is(Self(iv::Trigger), "Remote"))
      count += 1;
  }
  return count;
}

// Whoever threw them, whatever uses they have left: each acts on the signal in its next step.
GAME_SCRIPT(DetonateRemoteGrenades) {
  for (With w(oGrenade); w.Next();)
    if (Truth(Self(iv::Armed)) && grenade_local::Is(Self(iv::Trigger), "Remote")) Self(iv::RemoteTriggerSignal) = 1;
  return {};
}

}  // namespace game
