// What a teleporter leaves aboard: the Visitor's return point, which counts down in game seconds,
// reaches its arm out toward its owner and pulls the owner back to where it stood, and the
// Sidewinder's route drawn as a chain of segments that fades over two game seconds.
// The snake releases its route when it goes; a return point whose owner is gone reads nothing of it
// and is not drawn.
#include "game/interior/interior.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace teleporter_marks_local {

// Below this a countdown or an opacity counts as spent.
constexpr double kSpent = 1e-10;
constexpr double kDefaultReturnSeconds = 3;
constexpr double kLargestColourSplit = 16;
// The screen effect grows over the last half second, to half strength.
constexpr double kEffectRampSeconds = 0.5;
constexpr double kEffectStrength = 0.5;
// The colour split has closed by this share of the countdown.
constexpr double kSplitClosed = 0.95;
constexpr double kArmFramesPerSecond = 60;
constexpr double kRed = 255, kGreen = 32768, kBlue = 16711680;
// The route fades out over two game seconds.
constexpr double kFadePerSecond = 0.5;
constexpr double kSegmentScale = 0.85;
constexpr double kSegmentAlpha = 0.65;
constexpr double kNoPath = -4;

// The owner comes back to the point: it boards the point's ship if it is elsewhere, and an owner
// being carried at that moment earns its achievement.
void BringOwnerBack(const Value& owner, bool aboard, bool ownerAboard) {
  if (On(owner, iv::State) == "Carried") UnlockAchievement("ACH_WEIGHT_LIFTED");
  Value ship = oNoone;
  if (aboard) ship = Self(iv::Parent);
  else if (ownerAboard) ship = On(owner, iv::Parent);
  if (ship != oNoone) {
    Value ownerX = On(owner, bv::x), ownerY = On(owner, bv::y);
    PlayTeleportEffectOnShip(GetFore(ownerX, ownerY, ship), GetStarboard(ownerX, ownerY, ship),
                             GetFore(Self(bv::x), Self(bv::y), ship), GetStarboard(Self(bv::x), Self(bv::y), ship), ship, 1,
                             1, 1, 0);
  }
  if (On(owner, iv::Parent) != Self(iv::Parent)) {
    if (ownerAboard) RemoveFromParentsContents(owner);
    if (aboard) {
      Value pointShip = Self(iv::Parent);
      On(owner, iv::Parent) = pointShip;
      AddToParentsContents(owner);
      for (With w(owner); w.Next();) PlayerArrivesOnShip(pointShip);
    }
  }
  if (aboard) {
    On(owner, iv::Fore) = Self(iv::Fore);
    On(owner, iv::Starboard) = Self(iv::Starboard);
    SetXYFromForeStarboard(owner);
  } else {
    On(owner, iv::xReal) = Self(iv::xReal);
    On(owner, iv::yReal) = Self(iv::yReal);
  }
  TeleportedPersonChangesState(owner);
  audio_play_sound(aTeleport, 1, false);
  DestroyContents(SelfId());
}

// In the second half of the countdown the screen shows the pull, in the direction of the owner.
void PlayPull(const Value& owner, bool aboard) {
  Value direction;
  if (aboard) {
    Value ship = Self(iv::Parent);
    Value ownerX = On(owner, bv::x), ownerY = On(owner, bv::y);
    direction = point_direction(Self(iv::Fore), Self(iv::Starboard), GetFore(ownerX, ownerY, ship),
                                GetStarboard(ownerX, ownerY, ship)) -
                On(ship, iv::MyImageAngle);
  } else {
    direction = point_direction(Self(bv::x), Self(bv::y), On(owner, bv::x), On(owner, bv::y));
  }
  PlayTeleportScreenEffect(direction);
  SetTeleportEffectStrength(kEffectStrength * FractionalProgress(Self(iv::SecondsUntilReturn), kEffectRampSeconds, 0, 1));
}

}  // namespace teleporter_marks_local

GAME_EVENT(oTeleporterReturn, Create, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  Self(iv::InitialSecondsToReturn) = kDefaultReturnSeconds;
  Self(iv::SecondsUntilReturn) = Self(iv::InitialSecondsToReturn);
  Self(iv::Owner) = oNoone;
  Self(bv::depth) = Global(gv::LootDepth);
  Self(iv::ColourOffset) = kLargestColourSplit;
  Self(iv::RedAngle) = random(360);
  Value blue = random_range(60, 150);
  Self(iv::BlueAngle) = Self(iv::RedAngle) + blue;
  Value green = random_range(60, 150);
  Self(iv::GreenAngle) = Self(iv::RedAngle) - green;
  Self(iv::Suckable) = 0;
  return {};
}

// A point whose owner is gone reads nothing of it: its countdown runs out and it stays inert, not
// drawn, until its ship takes it away.
GAME_EVENT(oTeleporterReturn, Step, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  if (Value(Self(iv::SecondsUntilReturn)) > kSpent) {
    Value owner = Self(iv::Owner);
    const bool ownerExists = Truth(Exists(owner));
    const bool aboard = Truth(HasParent(SelfId()));
    const bool ownerAboard = ownerExists && Truth(HasParent(owner));
    if (ownerExists && Value(Self(iv::SecondsUntilReturn)) < Self(iv::InitialSecondsToReturn) / 2) PlayPull(owner, aboard);
    if (aboard) On(Self(iv::Parent), iv::ContentsMustStayActive) = 1;
    Self(iv::SecondsUntilReturn) -= GameSecondsPassed();
    if (!(Value(Self(iv::SecondsUntilReturn)) > kSpent) && ownerExists) {
      BringOwnerBack(owner, aboard, ownerAboard);
      return {};
    }
  }
  Self(bv::image_speed) = kArmFramesPerSecond * GameSecondsPassed();
  return {};
}

GAME_EVENT(oTeleporterReturn, Draw, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  Value owner = Self(iv::Owner);
  if (!Truth(Exists(owner))) return {};
  Value progress = FractionalProgress(Self(iv::SecondsUntilReturn), Self(iv::InitialSecondsToReturn), 0, 1);
  Value reach = progress * point_distance(Self(bv::x), Self(bv::y), On(owner, bv::x), On(owner, bv::y));
  Value direction = DirectionFromAndTo(SelfId(), owner);
  Value handX = Self(bv::x) + lengthdir_x(reach, direction);
  Value handY = Self(bv::y) + lengthdir_y(reach, direction);
  Value split = Self(iv::ColourOffset) * FractionalProgress(progress, kSplitClosed, 0, 1);
  Self(bv::image_alpha) = progress * 1.5;
  draw_set_blend_mode(1);
  const struct {
    double colour;
    InstanceSlot angle;
  } copies[] = {{kRed, iv::RedAngle}, {kGreen, iv::GreenAngle}, {kBlue, iv::BlueAngle}};
  for (const auto& copy : copies)
    draw_sprite_ext(Self(bv::sprite_index), Self(bv::image_index), handX + lengthdir_x(split, Self(copy.angle)),
                    handY + lengthdir_y(split, Self(copy.angle)), 1, 1, direction, copy.colour, Self(bv::image_alpha));
  draw_set_blend_mode(0);
  return {};
}

GAME_EVENT(oTeleporterSnakePath, Create, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  Self(iv::MyPath) = kNoPath;
  Self(bv::depth) = Global(gv::LootDepth);
  return {};
}

// The route is the snake's own: it is released when the snake goes, so a long run of Sidewinder
// jumps leaves no paths behind.
GAME_EVENT(oTeleporterSnakePath, Step, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  if (Value(Self(bv::image_alpha)) > kSpent) {
    Self(bv::image_alpha) -= kFadePerSecond * GameSecondsPassed();
    return {};
  }
  Self(iv::MyPath) = DeletePath(Self(iv::MyPath));
  DestroyContents(SelfId());
  return {};
}

GAME_EVENT(oTeleporterSnakePath, Draw, 0) {
  using namespace teleporter_marks_local;
  event_inherited();
  Value path = Self(iv::MyPath);
  if (!Truth(path_exists(path)) || !Truth(HasParent(SelfId()))) return {};
  Value ship = Self(iv::Parent);
  Value previousX = -1, previousY = -1;
  draw_set_blend_mode(1);
  for (Value i = 0; i < path_get_number(path); i += 1) {
    Value fore = path_get_point_x(path, i), starboard = path_get_point_y(path, i);
    Value x = On(ship, iv::AnchorX) + On(ship, iv::ForeUnitX) * fore + On(ship, iv::StarboardUnitX) * starboard;
    Value y = On(ship, iv::AnchorY) + On(ship, iv::ForeUnitY) * fore + On(ship, iv::StarboardUnitY) * starboard;
    if (previousX != -1)
      draw_sprite_ext(sTeleporterPath, 0, previousX, previousY, kSegmentScale, kSegmentScale,
                      point_direction(previousX, previousY, x, y), Global(gv::FriendlyBlue),
                      kSegmentAlpha * Self(bv::image_alpha));
    previousX = x;
    previousY = y;
  }
  draw_set_blend_mode(0);
  return {};
}

}  // namespace game
