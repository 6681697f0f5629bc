// The tip table: every tip's text, priority, pointed-at object, list picture and learning
// progress, in parallel arrays on the tips controller. Scripts everywhere hold a tip by its key
// (an index kept on the controller), so the table is always built in the same order: building it
// again gives the same indexes and forgets all progress.
// The controller's 37 tips are in their fixed order, built again for a new galaxy; the developers'
// list of them, ListAllTips, is drawn by nothing in play.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace {

struct TipRow {
  InstanceSlot key;
  const char* text;
  double priority;
  int32_t object;
  int32_t sprite;
  int showInList;
  // Keys with no entry of their own, which name the no-tip entry from here on.
  std::initializer_list<InstanceSlot> retiredAfter;
};

const TipRow kTips[] = {
    {iv::NoTipIndex, "", 0, oNoone, sNull, 0, {}},
    {iv::CharacterSelectTipIndex, "Click another character to play as them", 900, oNoone, sNull, 1, {}},
    {iv::ThrustTipIndex, "Click closer to your ship for smaller thrusts", 895, oNoone, sNull, 1, {}},
    {iv::ScanTipIndex, "Press Space to scan for missions", 885, oNoone, sNull, 1, {}},
    {iv::StopTipIndex, "Right Click to slow down", 880, oNoone, sNull, 1, {}},
    {iv::HeatSensorTipIndex, "Don't thrust when you're inside this sensor range, or you'll be detected", 891,
     oSensorModule, sNull, 0, {iv::DockingTipIndex}},
    {iv::EmptyPodDockingTipIndex,
     "Your ship won't dock without you inside - it's possible you left yourself behind somewhere", 800, oAirlock,
     sNull, 1, {}},
    {iv::ZoomTipIndex, "Mouse wheel to zoom in or out", 120, oNoone, sNull, 1, {}},
    {iv::CarriedTipIndex, "You're not dead yet, they're going to throw you out of the nearest airlock", 300, oNoone,
     sNull, 0, {iv::BridgeControlTipIndex, iv::BridgeTurretsTipIndex, iv::TurretControlTipIndex}},
    {iv::DoorComputerControlTipIndex, "", 230, oComputerModule, sComputer, 1, {}},
    {iv::WalkControlsTipIndex, "", 200, oPlayer, sNull, 1, {}},
    {iv::AttackControlsTipIndex, "", 190, oNoone, sNull, 1, {}},
    {iv::ThrowControlsTipIndex, "", 140, oNoone, sNull, 1, {}},
    {iv::GuardTipIndex, "Guards shoot on sight. Try to attack from behind", 180, oEnemy, sNull, 1, {}},
    {iv::SlowMoTipIndex, "", 100, oNoone, sNull, 0, {}},
    {iv::FriendlyStationTipIndex, "Friendly station, you can dock here to buy things", 120, oStation, sDust2, 1, {}},
    {iv::EnemyStationTipIndex, "Enemy station, fly around near these to find missions", 120, oStation, sDust2, 1, {}},
    {iv::ObjectiveLootTipIndex, "Stealing this is your objective", 120, oObjectiveLoot, sNull, 0, {}},
    {iv::ObjectiveEnemyTipIndex, "Your objective is to take this person out", 120, oObjectiveEnemy, sNull, 0, {}},
    {iv::ObjectiveArrowTipIndex, "Follow the red arrow to your objective", 100, oNoone, sNull, 1, {}},
    {iv::AutopilotTipIndex, "Middle-click to autopilot - much faster for long distances", 110, oNoone, sNull, 1, {}},
    {iv::MissionComputerArrowTipIndex, "", 100, oStation, sNull, 1, {}},
    {iv::PanTipIndex, "", 200, oNoone, sNull, 1, {}},
    {iv::MissionSelectTipIndex, "", 150, oNoone, sNull, 1, {}},
    {iv::MaxThrustTipIndex, "", 80, oNoone, sNull, 1, {}},
    {iv::ShootingTipIndex, "Guards inside the ring around you will hear the shot", 95, oNoone, sNull, 1, {}},
    {iv::InventoryTipIndex, "Use the number keys to switch weapons", 70, oNoone, sNull, 1,
     {iv::BridgeSeatTipIndex, iv::TurretSeatTipIndex}},
    {iv::DoorComputerTipIndex, "Use this seat to open or seal doors", 40, oComputerModule, sComputer, 1, {}},
    {iv::KeycardLootTipIndex, "Keycard: opens doors of this level or lower on all this faction's ships", 30,
     oKeycard, sKeycard, 1, {}},
    {iv::ThrusterUpgradeTipIndex, "Pick this up to increase your pod's acceleration", 30, oLootThruster,
     sLootThruster, 1, {}},
    {iv::CoolantUpgradeTipIndex, "Pick this up to let your pod lose heat faster", 30, oLootCoolant, sLootCoolant, 1,
     {}},
    {iv::EjectTipIndex, "", 10, oNoone, sNull, 0, {}},
    {iv::FloatingTipIndex, "You can shoot to propel yourself and enter airlocks", 10, oNoone, sNull, 0, {}},
    {iv::FuelBarrelTipIndex, "Shooting a fuel barrel destroys the entire module and can suck you into space", 10,
     oFuelBarrel, sNull, 0, {}},
    {iv::RemoteControlTipIndex, "You can remote control your pod at any time (see controls list)", 10, oNoone, sNull,
     0, {}},
    {iv::FastMoTipIndex, "Hold F to speed up time, for long journeys", 9, oNoone, sNull, 0, {}},
    {iv::ControlListTipIndex, "Press Esc at any time to see all current controls", 1, oNoone, sNull, 1, {}},
};

}  // namespace

// As oTips: appends one entry and answers its index.
GAME_SCRIPT(SetUpTip) {
  Value index = Self(iv::TipCount);
  Self(iv::TipEnabled)[index] = 1;
  Self(iv::TipPriority)[index] = Arg(0);
  Self(iv::TipObject)[index] = Arg(1);
  Self(iv::TipSprite)[index] = Arg(2);
  Self(iv::ShowInList)[index] = Arg(3);
  Self(iv::TipText)[index] = Arg(4);
  Self(iv::TipProgress)[index] = 0;
  Self(iv::TipCount) += 1;
  return Self(iv::TipCount) - 1;
}

// As oTips: the tip state reset and the whole table built afresh.
GAME_SCRIPT(SetUpAllTips) {
  Self(iv::CheckToDoThisFrame) = 0;
  Self(iv::CheckIndex) = 0;
  Self(bv::depth) = Global(gv::TipsDepth);
  Self(iv::TipCount) = 0;
  Self(iv::CurrentTipIndex) = 0;
  Self(iv::SecondsBetweenTipChecks) = 0.2;
  Self(iv::SecondsSinceTipCheck) = Self(iv::SecondsBetweenTipChecks);  // the first step already chooses
  Self(iv::SecondsSinceTipChange) = 0;
  Self(iv::SecondsUntilForceChange) = 20;
  Self(iv::SecondsToFadeOut) = 1;
  Self(iv::SecondsToFadeIn) = 0.3;
  Self(iv::ObjectToAnnotate) = oNoone;
  Self(iv::BoxMargin) = 5;
  Self(bv::image_xscale) = 1;
  Self(bv::image_yscale) = Self(bv::image_xscale);
  Self(iv::TipScroll) = 0;
  Self(iv::Tip) = "";
  Self(iv::OldTip) = "";
  // The arrow's box at scale 1: the instance's box is the sprite's, moved by its origin.
  Self(iv::ArrowHeight) = sprite_get_bbox_bottom(sUpArrow15) - sprite_get_bbox_top(sUpArrow15);
  Self(iv::SecondsPlayed) = 0;
  Self(iv::EmptyPodTryingToDock) = 0;
  for (const TipRow& row : kTips) {
    Self(row.key) = SetUpTip(row.priority, row.object, row.sprite, row.showInList, row.text);
    for (InstanceSlot retired : row.retiredAfter) Self(retired) = 0;
  }
  Self(iv::DockingTipPossible) = 0;
  return {};
}

GAME_EVENT(oTips, Create, 0) {
  SetUpAllTips();
  return {};
}

// The whole table as a list for developers, scrolled with Page Up and Page Down; an entry kept out
// of the list leaves no gap, and a tip of no priority is listed faded.
GAME_SCRIPT(ListAllTips) {
  constexpr double kMargin = 10, kPicture = 60, kScrollStep = 70;
  constexpr double kPictureX = kMargin + kPicture / 2, kTextX = kPictureX + kPicture / 2 + kMargin;
  draw_set_font(fHelpText);
  draw_set_halign(fa_left);
  draw_set_colour(c_white);
  draw_set_alpha(1);
  Value y = kPicture + Self(iv::TipScroll);
  for (Value i = 0; i < Self(iv::TipCount); i += 1) {
    if (!(Self(iv::ShowInList)[i] > 0.5)) continue;
    Value alpha = Self(iv::TipPriority)[i] > 0 ? 1 : 0.5;
    draw_set_alpha(alpha);
    Value sprite = Self(iv::TipSprite)[i];
    if (sprite != sNull) {
      Value scale = GetScaleToFitSpriteInto(sprite, kPicture);
      draw_sprite_ext(sprite, 0, kPictureX, y + kPicture / 2, scale, scale, 0, c_white, alpha);
    }
    draw_text(kTextX, y, Self(iv::TipText)[i]);
    y += kPicture + kMargin;
  }
  if (keyboard_check_pressed(33)) Self(iv::TipScroll) -= kScrollStep;
  if (keyboard_check_pressed(34)) Self(iv::TipScroll) += kScrollStep;
  return {};
}

}  // namespace game
