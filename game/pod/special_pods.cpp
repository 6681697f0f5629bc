// The five kinds of pod: the standard pod and four faction pods that differ in look, in where they
// seat the pilot and meet an airlock, in the colours of their trail, and (three of them) in an
// ability worked by the use control. Configuring a pod for its kind, and the names the interface
// shows.
#include "game/pod/pod.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace special_pods_local {

constexpr int kStandard = 0, kColdfire = 1, kTick = 2, kDerud = 3, kBrick = 4;

struct PodLayout {
  int type;
  int sprite, interior;
  double dockingOffset, gridLength, thrusterOffset, seatFore, seatStarboard;
  int trailStart, trailEnd;
};

// Offsets in the sprite's own pixels; the pod's scale shrinks them to the world.
constexpr PodLayout kLayouts[] = {
    {kTick, sPlayerShipGlitchers, sPlayerShipGlitchersInterior, 292, 4, 300, -42, 0, 32768, 16711680},
    {kBrick, sPlayerShipFoundry, sPlayerShipFoundryInterior, 300, 5, 300, -145, 94, 4235519, 255},
    {kDerud, sPlayerShipOffworld, sPlayerShipOffworldInterior, 352, 4, 240, -55, 0, 16777215, 16776960},
    {kColdfire, sPlayerShipSovereign, sPlayerShipSovereignInterior, 384, 4, 200, 65, 0, 255, 16711680},
};
constexpr PodLayout kStandardLayout = {kStandard, sPlayerShipSpine, sPlayerShipSpineInterior, 390, 5, 300, -46, 0, 0, 0};

void ApplyLayout(const PodLayout& l) {
  Value scale = Self(iv::Scale);
  Self(bv::sprite_index) = l.sprite;
  Self(iv::InteriorSprite) = l.interior;
  Self(iv::DockingOffset) = l.dockingOffset * scale;
  Self(iv::GridLength) = l.gridLength;
  Self(iv::ThrusterOffset) = l.thrusterOffset * scale;
  Self(iv::SeatForeOffset) = l.seatFore * scale;
  Self(iv::SeatStarboardOffset) = l.seatStarboard * scale;
}

}  // namespace special_pods_local

// A standard pod asked for "default", or for a skin its sprite lacks, wears one of its five skins.
GAME_SCRIPT(PlayerShipSetTypeAndSkin) {
  using namespace special_pods_local;
  Value type = Arg(0), skin = Arg(1);
  Self(iv::SpecialPodType) = type;
  const PodLayout* special = nullptr;
  for (const PodLayout& l : kLayouts)
    if (type == l.type) special = &l;
  if (special) {
    ApplyLayout(*special);
    SetTrailColour(special->trailStart, special->trailEnd);
    skeleton_skin_set("default");
  } else {
    ApplyLayout(kStandardLayout);
    skeleton_skin_set(skin);
    if (skeleton_skin_get() != skin || skin == "default")
      skeleton_skin_set(choose("Skin1", "Skin2", "Skin3", "Skin4", "Skin5"));
  }
  Self(iv::DockingOffset) = floor(Self(iv::DockingOffset));
  skeleton_animation_set("Idle");
  return {};
}

// A type outside the table has no name (the result is undefined).
GAME_SCRIPT(SpecialPodName) {
  using namespace special_pods_local;
  Value type = Arg(0);
  if (type == kStandard) return "Breacher Pod";
  if (type == kColdfire) return "Sovereign Coldfire";
  if (type == kTick) return "Glitchers Tick";
  if (type == kDerud) return "Zadadedi Derud";
  if (type == kBrick) return "Foundry Brick";
  return {};
}

GAME_SCRIPT(PlayerShipName) {
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod)) return "[Pod Destroyed]";
  Value name = SpecialPodName(On(pod, iv::SpecialPodType));
  if (name.IsString() && name == "Breacher Pod") return "pod";
  return name;
}

}  // namespace game
