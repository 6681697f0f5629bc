// The step every item runs before its kind's own: it follows its owner, counts down its cooldown,
// charges itself, and, lying loose, lets the pod catch the mission objective, keeps its prompt,
// leaves through a forcefield it touches, flies, spins and hits people, slows, is sucked out
// through a breach; then its depth, its ship lock and its removal once sold.
// An owner that is gone leaves the item dropped; the pod catches only the floating objective.
#include "game/items/items.h"
#include "game/controllers/controllers.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/pod_scripts.h"

namespace game {

namespace {

// A speed component below this in magnitude means the throw is over.
constexpr double kThrowOverSpeed = 0.1;
constexpr double kSpinPerSpeed = 1.5;
// The pod's hold, in its own frame.
constexpr double kHoldAft = -16, kHoldFore = 92, kHoldSide = 16;

// An owner that is gone leaves the item dropped rather than following a position that is gone. An
// owner parked with its ship's contents is still the owner: the item is still in its lists, and
// dropping it here would leave an entry there naming an item that lies loose (and, in space, is
// soon culled).
void FollowOwner() {
  if (Self(iv::Owner) != oNoone && !Truth(ExistsOrIsDeactivated(Self(iv::Owner)))) {
    Self(iv::Owner) = oNoone;
    Self(iv::Carried) = 0;
  }
  if (Self(iv::Owner) == oNoone) {
    Self(iv::Carried) = 0;
    return;
  }
  Self(bv::x) = On(Self(iv::Owner), bv::x);
  Self(bv::y) = On(Self(iv::Owner), bv::y);
}

// The player in its speed state runs its items' cooldowns five times faster on top of game time.
void CountDown() {
  if (!(Value(Self(iv::SecondsUntilReady)) > 0)) return;
  Self(iv::SecondsUntilReady) -= GameSecondsPassed();
  Value owner = Self(iv::Owner);
  if (Exists(owner) && owner == Global(gv::Player) && On(owner, iv::SpeedState))
    Self(iv::SecondsUntilReady) -= GameSecondsPassed() / On(oTime, iv::SpeedItemScale);
}

void Fly() {
  if (Self(iv::HorizontalSpeed) == 0 && Self(iv::VerticalSpeed) == 0 && Self(iv::Spin) == 0) return;
  if (Self(iv::Sucking)) return;
  Self(iv::Speed) = point_distance(0, 0, Self(iv::HorizontalSpeed), Self(iv::VerticalSpeed));
  const double h = static_cast<float>(Value(Self(iv::HorizontalSpeed)).Real());
  const double v = static_cast<float>(Value(Self(iv::VerticalSpeed)).Real());
  Self(iv::Direction) = point_direction(0, 0, h, v);
  Self(iv::Spin) = Self(iv::Speed) * kSpinPerSpeed;
  Self(iv::MyImageAngle) += PerSecond(Self(iv::Spin));
  Value item = SelfId();
  for (With w(oPerson); w.Next();)
    if (Self(bv::object_index) != oVevere) InventoryItemImpactsObject(item, SelfId());
  RestoreFromHorizontalAndVertical();
}

// The prompt text of the item's use handle, written every step (a sleeping or missing handle keeps
// nothing).
void SetPrompt(const Value& text) {
  Value handle = Self(iv::UseHandle);
  if (Exists(handle)) On(handle, iv::InteriorTip) = text;
}

void WhileLoose() {
  ItemCanBeCollectedInPlayerShip();
  UpdateUseHandle();
  SetPrompt(Self(iv::ForSale) ? Value("Shop") : Value(Self(iv::Name)));
  const bool aboard = HasParent(SelfId()) > 0.5;
  if (aboard && (Self(iv::ForeSpeed) != 0 || Self(iv::StarboardSpeed) != 0 ||
                 RealSecondsHavePassedWithOffset(0.1, SelfId())))
    EjectIfTouchingForcefield();
  SetHorizontalAndVertical();
  if (Value(abs(Self(iv::HorizontalSpeed))) < kThrowOverSpeed || Value(abs(Self(iv::VerticalSpeed))) < kThrowOverSpeed)
    Self(iv::ThrownBy) = oNoone;
  Fly();
  if (aboard) {
    AccelerateToDesiredSpeed();
    GetSucked();
  }
}

// The lock keeps the parent's id but compares with the current ship's original id, so a lock taken
// aboard a split-off piece does not hold.
void ShipLock() {
  Value owner = Self(iv::Owner);
  const bool ownerExists = Exists(owner) > 0.5;
  if (Self(iv::LockedToShip) == oNoone) {
    if (HasParent(SelfId())) Self(iv::LockedToShip) = Self(iv::Parent);
    else if (ownerExists && HasParent(owner)) Self(iv::LockedToShip) = On(owner, iv::Parent);
    DebugLog("LockedToShip set to", Self(iv::LockedToShip), "GuardWeaponsGone");
  }
  Value ship = oNoone;
  if (ownerExists) {
    if (HasParent(owner)) ship = On(On(owner, iv::Parent), iv::OriginalID);
    if (ship != Self(iv::LockedToShip)) {
      DebugLog("Owner.Parent != LockedToShip", "GuardWeaponsGone");
      RemoveFromOwnersInventory(SelfId());
      DestroyContents(SelfId());
    }
  } else {
    if (HasParent(SelfId())) ship = On(Self(iv::Parent), iv::OriginalID);
    if (ship != Self(iv::LockedToShip)) {
      DebugLog("Parent != LockedToShip", "GuardWeaponsGone");
      DestroyContents(SelfId());
    }
  }
}

}  // namespace

GAME_SCRIPT(InventoryItemStep) {
  FollowOwner();
  CountDown();
  SelfChargeIfPossible();
  if (Self(iv::Carried) == 0) WhileLoose();
  if (HasParent(SelfId()) || Value(Self(iv::Carried)).Int() > 0) Self(bv::depth) = Global(gv::LootDepth);
  else Self(bv::depth) = Global(gv::FloatingObjectsDepth);
  if (Self(iv::Shiplocked)) ShipLock();
  if (Self(iv::SoldByPlayer)) DestroyContents(SelfId());
  return {};
}

// The pod catches only the mission objective, floating in space over the pod while it flies.
GAME_SCRIPT(ItemCanBeCollectedInPlayerShip) {
  if (HasParent(SelfId()) || !PlayerShipExists() || On(Global(gv::PlayerShip), iv::State) != 0) return {};
  if (SelfId() != Global(gv::Objective)) return {};
  if (!Exists(instance_position(Self(bv::x), Self(bv::y), oPlayerShip))) return {};
  AddToPlayerShipsContents(SelfId());
  Self(iv::Fore) = clamp(Self(iv::Fore), kHoldAft, kHoldFore);
  Self(iv::Starboard) = clamp(Self(iv::Starboard), -kHoldSide, kHoldSide);
  Value line = Value(Self(iv::Name)) + " caught by pod.";
  BlackBoxLog(line);
  ShowLog(line, On(Global(gv::PlayerShip), bv::x), On(Global(gv::PlayerShip), bv::y));
  PlaySound(aSteal);
  return {};
}

GAME_SCRIPT(AnyExistingTeleporterReturn) {
  Value person = Arg(0);
  for (With w(oTeleporterReturn); w.Next();)
    if (Self(iv::Owner) == person) return true;
  return false;
}

}  // namespace game
