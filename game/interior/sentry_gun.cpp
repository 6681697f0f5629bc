// The sentry gun: it faces one doorway of its module and guards the line of modules seen through
// it. It arms, then shoots the player (while a threat) or, once hacked, its ship's conscious
// guards; with several doorways it turns to the next one every 5 game seconds and arms again.
// Lethal armour-piercing damage destroys it, a frazzling hit switches it off and a subverting hit
// hacks it for good. The Offworld gun knocks out instead of killing.
#include "game/interior/interior.h"
#include "game/ships/ships.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace sentry_gun_local {

// These are flag numbers to hand to DamageMaskFromFlags and the flag tests, not masks: lethal is
// number 0, which as a mask would hold no flag at all.
constexpr double kLethal = 0, kConcussive = 1, kIgnoresArmour = 2, kFrazzler = 4, kSubverter = 5;
constexpr double kTurnDegreesPerSecond = 60;
// Colours keep red in the lowest byte and blue in the third, so 255 is full red and 16711680
// (0xFF0000) full blue; 32768 (0x8000) is a half-bright green.
constexpr double kRed = 255, kGreen = 32768, kBlue = 16711680, kWhite = 16777215;

void Log(const Value& words) { DebugLog(SelfId(), words, "TurretTurning"); }
void Log(const Value& a, const Value& b, const Value& c, const Value& d) {
  DebugLog(SelfId(), a, b, c, d, "TurretTurning");
}

// Sets the countdown to exactly ArmingTime. The Arming branch of Step recognises its first step by
// that equality, so both must keep using the same value.
void StartArming() {
  Self(iv::State) = "Arming";
  Log("State = Arming");
  Self(iv::SecondsUntilArmed) = Self(iv::ArmingTime);
}

// A state that holds no string matches no name, so the type is tested before the comparison.
bool StateIs(const char* name) {
  Value state = Self(iv::State);
  return state.IsString() && state == name;
}

}  // namespace sentry_gun_local

GAME_EVENT(oSentryGun, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::Setup) = 0;
  Self(iv::TargetModuleCount) = 0;
  Self(iv::Suckable) = 0;
  Self(iv::Name) = "Sentry Gun";
  SetScale(0.5);
  Self(iv::Hacked) = 0;
  ResetDamageSignal();
  Self(iv::LaserUnits) = 0;
  CreateUseHandle(Value(Self(iv::Name)) + ": instantly kills you. Can be blown up, crashed or hacked.", "",
                  UseText(Value("Deactivate ") + Self(iv::Name)), 1, 32, sCursorUse);
  Self(iv::SentryDamageMask) = DamageMaskFromFlags(sentry_gun_local::kLethal, sentry_gun_local::kIgnoresArmour);
  Self(iv::ArmingTime) = 0.65;
  Self(iv::SecondsUntilArmed) = Self(iv::ArmingTime);
  Self(iv::SecondsBetweenTurns) = 5;
  // The first turn comes after a random part of the interval, so guns made in the same step do not
  // all turn together; later turns wait the full interval.
  Self(iv::SecondsUntilTurn) = random(Self(iv::SecondsBetweenTurns));
  Self(iv::State) = "Arming";
  Self(iv::BulletKnockbackSpeed) = 2000;
  Self(iv::BulletSpeed) = 9000;
  Self(iv::BulletSprite) = sBullet;
  Self(iv::Radius) = 12;
  // Counts the modules beyond the gun's own, so 2 lets TargetModules grow to three entries.
  Self(iv::ModuleRange) = 2;
  Self(iv::BaseSprite) = sNull;
  Self(iv::OnSprite) = sNull;
  Self(iv::OffSprite) = sNull;
  return {};
}

// The inherited Create has already set the name and made a handle with the killing text, so that
// handle is destroyed before its replacement is made. The mask and bullet sprite are likewise
// overwritten afterwards and would be lost if set before event_inherited.
GAME_EVENT(oSentryOffworld, Create, 0) {
  event_inherited();
  DestroyUseHandle();
  CreateUseHandle(Value(Self(iv::Name)) + ": instantly knocks you unconscious. Can be blown up, crashed or hacked.", "",
                  UseText(Value("Deactivate ") + Self(iv::Name)), 1, 32, sCursorUse);
  Self(iv::SentryDamageMask) = DamageMaskFromFlags(sentry_gun_local::kConcussive, sentry_gun_local::kIgnoresArmour);
  Self(iv::BulletSprite) = sConcussiveBullet;
  return {};
}

GAME_EVENT(oSentryGun, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oSentryGun, Step, 0) {
  UpdateUseHandle();
  // Runs once, in the first step rather than in Create, because it needs the gun's ship and its
  // place aboard. The sprites stay sNull until the faction's are read here.
  if (Self(iv::Setup) == 0) {
    Self(iv::MyModule) = ModuleAt(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
    Self(iv::FactionObject) = On(Self(iv::Parent), iv::FactionObject);
    Self(iv::DirectionCount) = 0;
    // Doorways are stored in ascending angle, and the gun later turns through them in that order.
    // Doorways at 90 and 270 give Directions 90, 270 and a count of 2.
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
      if (Truth(DoorwayInDirectionByWords(Self(iv::MyModule), DegreesToWords(angle)))) {
        Self(iv::Directions)[Self(iv::DirectionCount)] = angle;
        Self(iv::DirectionCount) = Self(iv::DirectionCount) + 1;
      }
    }
    if (Self(iv::DirectionCount) > 0) {
      Self(iv::DirectionIndex) = irandom_range(0, Self(iv::DirectionCount) - 1);
      Self(iv::MyImageAngle) = Self(iv::Directions)[Self(iv::DirectionIndex)];
      sentry_gun_local::StartArming();
    } else {
      Crash("Sentry Gun spawned in a room with seemingly no exits, what.");
    }
    Value faction = Self(iv::FactionObject);
    Self(iv::OnSprite) = On(faction, iv::Sentry);
    Self(iv::OffSprite) = On(faction, iv::SentryOff);
    Self(iv::BaseSprite) = On(faction, iv::SentryBase);
    Self(iv::Setup) = 1;
  }
  // The tests run from strongest to weakest and one signal has one effect: a hit that both
  // subverts and frazzles only hacks. The signal is cleared at the end, or the same hit would
  // count again in the next step.
  if (Truth(Self(iv::DamageSignal))) {
    Value mask = Self(iv::DamageMask);
    // Both flags are needed; a lethal hit that does not pierce armour falls through to the tests
    // below.
    if (Truth(HasAllDamageFlags(mask, sentry_gun_local::kIgnoresArmour, sentry_gun_local::kLethal))) {
      Self(iv::State) = "Destroyed";
    } else if (Truth(GetDamageFlag(mask, sentry_gun_local::kSubverter))) {
      CreateParticlesOnShip(15, Self(iv::Fore), Self(iv::Starboard), 0, Self(iv::Parent));
      Self(iv::Hacked) = 1;
    } else if (Truth(GetDamageFlag(mask, sentry_gun_local::kFrazzler)) && !sentry_gun_local::StateIs("Off") && !sentry_gun_local::StateIs("Destroyed")) {
      CreateParticlesOnShip(16, Self(iv::Fore), Self(iv::Starboard), 0, Self(iv::Parent));
      // Borrows the player's switch, which toggles. Without the test for Off above, a frazzling
      // hit would turn a switched-off gun back on.
      Self(iv::Activate) = 1;
    }
    ResetDamageSignal();
  }
  if (sentry_gun_local::StateIs("Destroyed")) {
    DestroyUseHandle();
  } else if (sentry_gun_local::StateIs("Turning")) {
    Value target = Self(iv::Directions)[Self(iv::DirectionIndex)];
    Value turnNeeded = AngleFromAndTo(Self(iv::MyImageAngle), target);
    Value turnAmount = sentry_gun_local::kTurnDegreesPerSecond * GameSecondsPassed();
    Self(iv::LaserUnits) = 0;
    sentry_gun_local::Log("abs(TurnNeeded)", abs(turnNeeded), "TurnAmountThisFrame", turnAmount);
    // Snaps to the target once less than one step's turn remains, as a full step would overshoot
    // and swing back. With 0.6 degrees left and a step of 1, the angle becomes the target exactly.
    // When no game time passes the amount is 0, so the gun neither moves nor arms.
    if (abs(turnNeeded) < turnAmount) {
      sentry_gun_local::Log("abs(TurnNeeded) < TurnAmountThisFrame, arming");
      Self(iv::MyImageAngle) = target;
      sentry_gun_local::StartArming();
    } else {
      sentry_gun_local::Log("abs(TurnNeeded) >= TurnAmountThisFrame, turning");
      Self(iv::MyImageAngle) = Self(iv::MyImageAngle) + sign(turnNeeded) * turnAmount;
    }
  } else if (sentry_gun_local::StateIs("Arming")) {
    // True until the first time is subtracted below. It drops the modules of the previous
    // direction and leaves only the gun's own as a target until arming is done.
    if (Self(iv::SecondsUntilArmed) == Self(iv::ArmingTime)) {
      Self(iv::TargetModuleCount) = 0;
      Self(iv::TargetModules)[0] = Self(iv::MyModule);
      Self(iv::TargetModuleCount) = 1;
      SentryFindLaserDistance();
    }
    Self(iv::SecondsUntilArmed) = Self(iv::SecondsUntilArmed) - GameSecondsPassed();
    if (Self(iv::SecondsUntilArmed) <= 0) {
      Value current = Self(iv::MyModule);
      Value word = DegreesToWords(Self(iv::MyImageAngle));
      // Walks outward from the gun's module, stopping at a missing module or a wall without a
      // doorway. With ModuleRange 2 the count goes 1, 2, 3 and the loop ends.
      while (!(Self(iv::TargetModuleCount) > Self(iv::ModuleRange))) {
        Value next = ModuleInDirection(current, word);
        if (next == oNoone) break;
        if (!Truth(DoorwayInDirectionByWords(current, word))) break;
        current = next;
        Self(iv::TargetModules)[Self(iv::TargetModuleCount)] = current;
        Self(iv::TargetModuleCount) = Self(iv::TargetModuleCount) + 1;
      }
      Self(iv::State) = "Armed";
      sentry_gun_local::Log("State = Armed");
    }
  } else if (sentry_gun_local::StateIs("Armed")) {
    // A countdown above zero holds fire even in this state. Shooting starts in the step after
    // arming at the earliest, since the state changed inside the same else-if chain.
    if (Self(iv::SecondsUntilArmed) > 0) {
      Self(iv::SecondsUntilArmed) = Self(iv::SecondsUntilArmed) - GameSecondsPassed();
    } else if (Truth(Self(iv::Hacked))) {
      // Being hacked is tested before the player is considered, so a hacked gun does not shoot at
      // the player from here. Every conscious oEnemy aboard is tried in the same step.
      Value ship = Self(iv::Parent);
      Value count = Count(On(ship, iv::ContentsCount));
      for (Value i = 0; i < count; i += 1) {
        Value thing = On(ship, iv::Contents)[i];
        if (On(thing, bv::object_index) == oEnemy && Truth(IsConscious(thing)))
          SentryTriesToShootAt(thing, Self(iv::SentryDamageMask));
      }
    } else if (Truth(PlayerExists()) && Truth(On(Global(gv::Player), iv::SeenAsThreat))) {
      SentryTriesToShootAt(Global(gv::Player), Self(iv::SentryDamageMask));
    }
    // The timer runs only while armed. A gun with doorways 90 degrees apart therefore takes 5
    // seconds armed, 1.5 turning and 0.65 arming, 7.15 game seconds for each direction. A single
    // doorway never starts a turn.
    if (Self(iv::DirectionCount) > 1) {
      Self(iv::SecondsUntilTurn) = Self(iv::SecondsUntilTurn) - GameSecondsPassed();
      if (Self(iv::SecondsUntilTurn) <= 0) {
        Self(iv::DirectionIndex) = Modulo(Self(iv::DirectionIndex) + 1, Self(iv::DirectionCount));
        Self(iv::State) = "Turning";
        sentry_gun_local::Log("State = Turning");
        Self(iv::SecondsUntilTurn) = Self(iv::SecondsBetweenTurns);
      }
    }
  }
  // Measures the laser again at intervals of real time, not game time. It reads the state as left
  // by the branches above, so a gun that has just begun to turn is skipped.
  if ((sentry_gun_local::StateIs("Arming") || sentry_gun_local::StateIs("Armed")) && Truth(RealSecondsHavePassedWithOffset(0.1, SelfId())))
    SentryFindLaserDistance();
  if (Truth(Self(iv::Activate))) {
    if (sentry_gun_local::StateIs("Off")) {
      // Resumes through Turning, not Arming, because the gun may have been switched off in
      // mid-swing. If it already faces its doorway, the next step with game time passing finds
      // nothing left to turn and starts arming.
      Self(iv::State) = "Turning";
      Self(iv::Activate) = 0;
      Self(iv::SecondsUntilArmed) = Self(iv::ArmingTime);
      On(Self(iv::UseHandle), iv::UseTip) = UseText(Value("Deactivate ") + Self(iv::Name));
      audio_play_sound(aCrashbeam, 2, false);
    } else if (sentry_gun_local::StateIs("Arming") || sentry_gun_local::StateIs("Armed") || sentry_gun_local::StateIs("Turning")) {
      Self(iv::State) = "Off";
      Self(iv::Activate) = 0;
      On(Self(iv::UseHandle), iv::UseTip) = UseText(Value("Activate ") + Self(iv::Name));
      audio_play_sound(aCrashbeam, 2, false);
    }
  }
  return {};
}

GAME_EVENT(oSentryGun, Draw, 0) {
  if (Value(Global(gv::Debug)).IsNumber() && Value(Global(gv::Debug)).Real() >= 1 && !sentry_gun_local::StateIs("Destroyed")) {
    Value count = Count(Self(iv::TargetModuleCount));
    for (Value i = 0; i < count; i += 1) {
      Value module = Self(iv::TargetModules)[i];
      WakeModule(module);
      if (Truth(Exists(module))) draw_sprite(sRedCross, 0, On(module, bv::x), On(module, bv::y));
    }
  }
  // Mode 1 is additive, so the lasers brighten what lies under them. It must be set back to 0
  // before the gun's own sprites are drawn.
  draw_set_blend_mode(1);
  if (sentry_gun_local::StateIs("Arming") || sentry_gun_local::StateIs("Armed")) {
    Value colour = sentry_gun_local::kRed;
    if (Truth(Self(iv::Hacked))) colour = sentry_gun_local::kGreen;
    // The last test wins: blue while a countdown runs, even on a hacked gun, then green if hacked
    // and red otherwise.
    if (Self(iv::SecondsUntilArmed) > 0) colour = sentry_gun_local::kBlue;
    Value x = Self(bv::x), y = Self(bv::y), angle = Self(bv::image_angle);
    draw_sprite_ext(sSentrySideLaser, 0, x, y, 0.5, 1, angle + 30, colour, 0.75);
    draw_sprite_ext(sSentryTargetingLaser, 0, x, y, Self(iv::LaserUnits) / 180, 1, angle, colour, 0.75);
    draw_sprite_ext(sSentrySideLaser, 0, x, y, 0.5, 1, angle - 30, colour, 0.75);
  }
  draw_set_blend_mode(0);
  // The base takes the ship's angle and stays fixed to the deck while the gun above it turns. A
  // destroyed gun shows its base alone.
  draw_sprite_ext(Self(iv::BaseSprite), 0, Self(bv::x), Self(bv::y), Self(bv::image_xscale), Self(bv::image_yscale),
                  On(Self(iv::Parent), bv::image_angle), Self(bv::image_blend), Self(bv::image_alpha));
  if (!sentry_gun_local::StateIs("Destroyed"))
    draw_sprite_ext(sentry_gun_local::StateIs("Off") ? Value(Self(iv::OffSprite)) : Value(Self(iv::OnSprite)), 0, Self(bv::x), Self(bv::y),
                    Self(bv::image_xscale), Self(bv::image_yscale), Self(bv::image_angle), Self(bv::image_blend),
                    Self(bv::image_alpha));
  // The ring starts full and empties as arming proceeds: 0.325 seconds left of 0.65 draws half.
  if (sentry_gun_local::StateIs("Arming") && Self(iv::SecondsUntilArmed) > 0)
    DrawProgressRing(Self(bv::x), Self(bv::y), Self(iv::SecondsUntilArmed) / Self(iv::ArmingTime));
  return {};
}

}  // namespace game
