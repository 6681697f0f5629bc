// The window module: a room with a window in the hull, the ship's eyes. Its vision cone watches for
// the player's pod; a pod that stays in view for half a second is spotted and fired at. A window
// whose glass breaks bursts: broken sprite, particles, and blind for good.
#include "game/modules/modules.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace window_module_local {

// Time in view needed before the ship fires. It is also the ceiling of SecondsDetected and the
// divisor that turns it into the cone's alpha.
constexpr double kFullDetectionSeconds = 0.5;
constexpr double kConeHalfAngle = 45;
constexpr int kRed = 255;
constexpr int kBurstEffect = 21;

}  // namespace window_module_local

// The inherited Create runs first because the standard module's Create resets BigRoom and
// Deactivatable, which are set differently here.
GAME_EVENT(oWindowModule, Create, 0) {
  event_inherited();
  Self(iv::SpriteWidth) = 290;
  Self(iv::VisionRange) = 1000;
  Value cone = instance_create(Self(bv::x), Self(bv::y), oVisionCone);
  Self(iv::MyCone) = cone;
  On(cone, iv::MyModule) = SelfId();
  // The ratio of the range to the sprite's width, here 1000 / 290 or about 3.45. Step computes it
  // again, so a later change to VisionRange carries through.
  Self(iv::ConeFactor) = Self(iv::VisionRange) / Self(iv::SpriteWidth);
  Self(iv::RoomSprite) = sNull;
  Self(iv::DecoSprite) = sNull;
  Self(iv::WindowSprite) = sNull;
  Self(iv::WindowSpriteBroken) = sNull;
  Self(iv::Enabled) = 1;
  Self(iv::Burst) = 0;
  Self(iv::BigRoom) = 1;
  Self(iv::Deactivatable) = 0;
  Self(iv::MyWindow) = oNoone;
  Self(iv::SecondsDetected) = 0;
  SetScale(1);
  return {};
}

// The cone is handled before the burst, so a window that bursts in this step still watches once
// more and its cone is hidden from the next step on.
GAME_EVENT(oWindowModule, Step, 0) {
  using namespace window_module_local;
  event_inherited();
  Value ship = Self(iv::Parent);
  Value cone = Self(iv::MyCone);
  if (Exists(On(ship, iv::Bridge)) > 0.5 && int64(Self(iv::Enabled)) > 0 && !(On(ship, iv::Dead) > 0.5)) {
    On(cone, bv::visible) = true;
    bool spotted = false;
    Self(iv::ConeFactor) = Self(iv::VisionRange) / Self(iv::SpriteWidth);
    On(cone, bv::image_blend) = c_white;
    On(cone, iv::AngryConeAlpha) = 0;
    // The cone fades out as the ship's icon fades in, and is gone at an IconAlpha of 1.
    On(cone, bv::image_alpha) = On(cone, iv::ConeAlpha) * (1 - On(ship, iv::IconAlpha));

    Value pod = Global(gv::PlayerShip);
    // Exists comes first so that the later terms read only a living pod. Once the ship targets the
    // pod this turns false, so the window does not log or fire again while that target holds.
    bool canSee = Exists(pod) > 0.5 && On(ship, iv::Target) != pod && !(PlayerShipIsDockedAtStation() > 0.5) &&
                  On(ship, iv::FactionIndex) != PlayerFaction() && On(oCamera, iv::Object) == oPlayerShip &&
                  point_distance(Self(bv::x), Self(bv::y), On(pod, bv::x), On(pod, bv::y)) < Self(iv::VisionRange) &&
                  On(pod, iv::State) != 1 && On(pod, iv::Spottable) == 1 &&
                  abs(AngleBetween(Self(bv::image_angle),
                                   point_direction(Self(bv::x), Self(bv::y), On(pod, bv::x), On(pod, bv::y)))) <
                      kConeHalfAngle;
    if (canSee) {
      if (InTutorial() > 0.5) {
        On(cone, bv::image_blend) = kRed;
        On(cone, bv::image_alpha) = On(cone, iv::AngryConeAlpha);
      } else if (On(pod, iv::SpecialPodType) == 1) {
        UnlockAchievement("ACH_POD_COLDFIRE");
      } else {
        spotted = true;
        // The time is tested before this step's share is added. With steps of 0.25 seconds, two
        // steps fill it to 0.5 and the third one fires.
        if (Self(iv::SecondsDetected) >= kFullDetectionSeconds) {
          BlackBoxLog(On(pod, iv::Name) + " entered the vision range of " + On(ship, iv::Name) + " and was spotted");
          ShowLog("SEEN by " + On(ship, iv::Name), On(pod, bv::x), On(pod, bv::y));
          TargetAndFireMissileAt(ship, pod);
        }
      }
    }
    if (spotted) Self(iv::SecondsDetected) += GameSecondsPassed();
    else Self(iv::SecondsDetected) -= GameSecondsPassed();
    // The clamp stops the time at exactly the threshold, which the >= test above accepts. It also
    // means a full detection drains in half a second once the pod is out of view, however long it
    // was seen.
    Self(iv::SecondsDetected) = clamp(Self(iv::SecondsDetected), 0, kFullDetectionSeconds);
    // The cone is red while detection is building or draining, and also while the ship has any
    // living target, even one this window never saw.
    if (Exists(On(ship, iv::Target)) > 0.5 || Self(iv::SecondsDetected) > 0) {
      On(cone, bv::image_blend) = kRed;
      // A detection time of 0.25 gives an alpha of 0.25 / 0.5 = 0.5. With the time at 0 only the
      // ship's target brought us here, and the alpha is full.
      if (Self(iv::SecondsDetected) > 0) On(cone, iv::AngryConeAlpha) = Self(iv::SecondsDetected) / kFullDetectionSeconds;
      else On(cone, iv::AngryConeAlpha) = 1;
    }
    // The red cone fades with the icon as well: 0.5 at an IconAlpha of 0.2 becomes 0.4.
    On(cone, iv::AngryConeAlpha) = On(cone, iv::AngryConeAlpha) * (1 - On(ship, iv::IconAlpha));
  } else {
    // SecondsDetected is left alone here, so it neither grows nor drains while the window is not
    // watching.
    On(cone, bv::visible) = false;
  }

  // A burst waits for a step in which game time passes, so one flagged during a pause keeps its
  // flag until then. Clearing Burst makes the particles appear once per flag.
  if (int64(Self(iv::Burst)) > 0 && GameSecondsPassed() > 0) {
    DebugLog("Window", SelfId(), "Burst", Self(iv::Burst), "OverBurst");
    Self(iv::WindowSprite) = Self(iv::WindowSpriteBroken);
    CreateParticlesOnShip(kBurstEffect, Self(iv::Fore), Self(iv::Starboard), Self(iv::MyImageAngle), ship);
    Self(iv::Enabled) = 0;
    Self(iv::Burst) = 0;
    DebugLog("Window", SelfId(), "Burst", Self(iv::Burst), "OverBurst");
  }
  return {};
}

GAME_EVENT(oWindowModule, Draw, 0) {
  event_inherited();
  // The window sprite belongs to the interior view and is left out while the module shows its
  // exterior.
  if (!(ModuleShouldDrawExterior() > 0.5))
    draw_sprite_ext(Self(iv::WindowSprite), 0, Self(bv::x), Self(bv::y), 0.5, 0.5, Self(bv::image_angle), c_white, 1);
  return {};
}

GAME_EVENT(oWindowModule, Destroy, 0) {
  event_inherited();
  // The cone is an instance of its own and would stay behind without its module.
  for (With w(Self(iv::MyCone)); w.Next();) DestroyInstance();
  return {};
}

}  // namespace game
