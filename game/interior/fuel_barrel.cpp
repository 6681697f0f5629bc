// The fuel barrel: a lethal hit lights a one-second fuse (a second hit does not shorten it); when
// it burns out the barrel takes its module and the modules around it with it. The tutorial keeps
// its barrels whole: there a hit waits, pending, until the tutorial is over.
#include "game/interior/interior.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

#include <cmath>

namespace game {

namespace fuel_barrel_local {

constexpr double kLethalFlag = 0;
constexpr double kFuseSeconds = 1;
constexpr double kCloudColour = 255 + 104 * 256 + 45 * 65536;

}  // namespace fuel_barrel_local

GAME_EVENT(oFuelBarrel, Create, 0) {
  event_inherited();
  ResetDamageSignal();
  Self(bv::depth) = Global(gv::LootDepth);
  SetScale(0.5);
  GetRadius();
  SetBlastRadius(64);
  Self(iv::NormalInteriorTip) = "Fuel barrel: destroys the entire room if hit with lethal damage";
  Self(iv::TutorialInteriorTip) =
      "Fuel barrel: would normally destroy the room if you shot it, but that would really mess up this tutorial";
  CreateUseHandle(Self(iv::NormalInteriorTip), "", "", 0, 25, sCursorAttack);
  Self(iv::Suckable) = 0;
  Self(iv::Name) = "Fuel Barrel";
  Self(iv::SecondsUntilExplosion) = -1;
  return {};
}

GAME_EVENT(oFuelBarrel, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oFuelBarrel, Step, 0) {
  UpdateUseHandle();
  bool tutorial = Truth(InTutorial());
  Value handle = Self(iv::UseHandle);
  if (Exists(handle) > 0.5)
    On(handle, iv::InteriorTip) = tutorial ? Value(Self(iv::TutorialInteriorTip)) : Value(Self(iv::NormalInteriorTip));
  Value signal = Self(iv::DamageSignal);
  if (signal.IsNumber() && std::trunc(signal.Real()) > 0 &&
      Truth(HasAnyOfDamageFlags(Self(iv::DamageMask), fuel_barrel_local::kLethalFlag)) && !tutorial) {
    ProgressTip(On(oTips, iv::FuelBarrelTipIndex), 100);
    if (Self(iv::SecondsUntilExplosion) == -1) Self(iv::SecondsUntilExplosion) = fuel_barrel_local::kFuseSeconds;
    ResetDamageSignal();
  }
  if (Self(iv::SecondsUntilExplosion) != -1) {
    Self(iv::SecondsUntilExplosion) = Self(iv::SecondsUntilExplosion) - GameSecondsPassed();
    if (Self(iv::SecondsUntilExplosion) <= 0) {
      DestroyAllModulesInBlastRadius("Fuel Barrel");
      DestroyContents(SelfId());
    }
  }
  return {};
}

// The cloud grows from scale 1 to 5 over the fuse.
GAME_EVENT(oFuelBarrel, Draw, 0) {
  draw_self();
  if (Self(iv::SecondsUntilExplosion) != -1) {
    Value scale = 1 + 4 * FractionalProgress(Self(iv::SecondsUntilExplosion), fuel_barrel_local::kFuseSeconds, 0, 1);
    draw_sprite_ext(sDust2, 0, Self(bv::x), Self(bv::y), scale, scale, 0, fuel_barrel_local::kCloudColour, 1);
  }
  return {};
}

}  // namespace game
