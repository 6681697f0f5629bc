// The airlock: a two-door chamber in a module's outer wall where the pod docks, or a hull breach
// turned into an opening. Each step it keeps its look, keeps both doors on one security level,
// cycles by itself for a cleared player walking up to a closed door, performs a requested cycle
// (ejecting what is loose by the outer door when it opens with no pod docked) and latches the
// docked pod's signal. Its drawing shows the entrance marker, the breach marker and the lock sign.
#include "game/modules/modules.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

#include <vector>

namespace game {

namespace airlock_local {

// The lane the player must walk in is 64 wide; the zones reach 30 beyond each door.
constexpr double kLaneHalfWidth = 32;
constexpr double kZoneMargin = 30;
constexpr int kAppealingGreenRed = 95, kAppealingGreenGreen = 189, kAppealingGreenBlue = 62;

// Whether the player carries a keycard of the inner door's ship of at least its level. A missing
// door has no level, so a breach never clears anyone.
bool PlayerCleared(const Value& innerDoor) {
  // Tested first, so that no variable is read from a door that is not there. A level that is not a
  // number clears nobody either.
  if (!(Exists(innerDoor) > 0.5)) return false;
  Value level = SecurityLevel(Global(gv::Player), On(innerDoor, iv::OriginalShip));
  Value needed = On(innerDoor, iv::Security);
  if (!level.IsNumber() || !needed.IsNumber()) return false;
  return level >= needed;
}

// The door's level is above the player's keycards: exactly where a present door does not clear.
bool PlayerLockedOut(const Value& innerDoor) {
  // Not the negation of PlayerCleared: with a missing door, or a level that is not a number, both
  // return false. Otherwise a level 2 card at a level 3 door is locked out, and a level 3 card is
  // cleared.
  if (!(Exists(innerDoor) > 0.5)) return false;
  Value level = SecurityLevel(Global(gv::Player), On(innerDoor, iv::OriginalShip));
  Value needed = On(innerDoor, iv::Security);
  if (!level.IsNumber() || !needed.IsNumber()) return false;
  return needed > level;
}

// A missing door counts as not open.
bool DoorOpen(const Value& door) { return Exists(door) > 0.5 && On(door, iv::Open) > 0.5; }

}  // namespace airlock_local

GAME_EVENT(oAirlock, Create, 0) {
  InitialiseVelocities();
  Self(iv::Type) = "Airlock";
  Self(iv::Breach) = false;
  Self(iv::Security) = 0;
  // The doors are assigned after creation. Until then oNoone keeps Step from levelling them and
  // Draw from looking up a lock.
  Self(iv::InnerDoor) = oNoone;
  Self(iv::OuterDoor) = oNoone;
  // A request for one cycle. Step raises it for a player at a closed door and clears it on
  // performing the cycle.
  Self(iv::Activate) = 0;
  Self(iv::SecondsUntilAutoOpenAgain) = 0;
  Self(iv::Dockable) = 1;
  Self(iv::DockingDistance) = 16;
  Self(iv::NewAirlockDockingDistance) = 77.7;
  Self(iv::DistanceFromCenterOfModule) = 112;
  Self(iv::DockedSignal) = 0;
  Self(iv::DockedState) = 0;
  // Keeps the airlock itself out of the ejection in Step, which passes over contents not marked as
  // suckable.
  Self(iv::Suckable) = 0;
  Self(iv::ClearedCollisionGrid) = 0;
  // These four bound the rectangle that Draw outlines in debug mode.
  Self(iv::ForeLeft) = 0;
  Self(iv::StarTop) = 0;
  Self(iv::ForeRight) = 0;
  Self(iv::StarBottom) = 0;
  SetScale(1);
  return {};
}

GAME_EVENT(oAirlock, Destroy, 0) {
  // Airlocks walk their parent's contents in Step, so an entry left behind would have them read an
  // instance that is gone.
  RemoveFromParentsContents(SelfId());
  DebugLog("Airlock destroyed for some reason", "BreachCreation");
  return {};
}

// The order matters. The doors are levelled before the keycard is compared with one of them. A
// player at a closed door raises Activate ahead of the block that performs it, so the cycle
// happens in the same step. The docked signal is latched last, so a cycle goes by the state
// latched one step earlier.
GAME_EVENT(oAirlock, Step, 0) {
  using namespace airlock_local;
  Value parent = Self(iv::Parent);
  Value inner = Self(iv::InnerDoor), outer = Self(iv::OuterDoor);

  // Look: a breach flickers about once a game second at any frame rate; an airlock animates.
  if (Self(iv::Breach) > 0.5) {
    Self(bv::image_speed) = 0;
    Self(bv::image_index) = 0;
    // The chance equals the step's length: at 0.02 game seconds it is 2 in 100, or about one step
    // in 50. The index goes back to 0 on the next step, so the flicker lasts a single step unless
    // drawn again.
    if (random(1) < GameSecondsPassed()) Self(bv::image_index) = 1;
    if (!(Self(bv::visible) > 0.5)) {
      DebugLog("visible = false, unsetting", "BreachCreation");
      Self(bv::visible) = true;
    }
  } else {
    // Image speed counts frames per step, so this plays two frames per game second and stands
    // still when no game time passes.
    Self(bv::image_speed) = 2 * GameSecondsPassed();
  }
  bool interiorShown = On(parent, iv::ExteriorAlpha) <= 0;
  Self(bv::depth) = interiorShown ? Global(gv::AirlockInteriorDepth) : Global(gv::AirlockExteriorDepth);
  // Breaches and station airlocks keep the sprite they have. For the others it is rewritten every
  // step, so a sprite set elsewhere does not last.
  if (!(Self(iv::Breach) > 0.5) && !(On(parent, iv::Station) > 0.5)) {
    Value faction = Self(iv::FactionObject);
    Self(bv::sprite_index) = interiorShown ? On(faction, iv::Airlock) : On(faction, iv::AirlockRoof);
  }

  if (inner != oNoone && outer != oNoone) {
    if (On(inner, iv::Security) != On(outer, iv::Security)) {
      DebugLog("Adjusting Security for doors", "Airlocks");
      // The lower level wins: 3 and 1 both become 1. Testing the inner door's level is then enough
      // for both.
      Value level = min(On(inner, iv::Security), On(outer, iv::Security));
      On(inner, iv::Security) = level;
      On(outer, iv::Security) = level;
      Self(iv::Security) = level;
    }
    // With both open, a player on either side would find his door open and no cycle would start.
    // Closing the inner one leaves the outer open, so the next cycle swaps them.
    if (DoorOpen(inner) && DoorOpen(outer)) {
      DebugLog("Both doors open, must be just created", "AirlockJam");
      On(inner, iv::JustCreated) = 1;
      CloseDoor(inner);
    }
  }

  if (Self(iv::SecondsUntilAutoOpenAgain) > 0) Self(iv::SecondsUntilAutoOpenAgain) -= GameSecondsPassed();

  if (PlayerExists() > 0.5 && Self(iv::SecondsUntilAutoOpenAgain) <= 0) {
    Value player = Global(gv::Player);
    // False when the inner door is missing, so the limits below are worked out with an inner door
    // present.
    bool cleared = PlayerCleared(inner);
    if (!(On(player, iv::SeenAsThreat) > 0.5 && cleared)) {
      DebugLog("Player not seen as threat", "AirlockJam");
    } else {
      // At 0 and 180 the way through runs along Fore and the lane is measured across Starboard. At
      // other angles the two swap.
      Value angle = Self(iv::MyImageAngle);
      if (angle == 0 || angle == 180) {
        Self(iv::LeftSide) = Self(iv::Starboard) - kLaneHalfWidth;
        Self(iv::RightSide) = Self(iv::Starboard) + kLaneHalfWidth;
        Self(iv::PlayerSide) = On(player, iv::Starboard);
        Self(iv::PlayerInner) = On(player, iv::Fore);
        // The midpoint splits the way through into an inner and an outer zone. At angle 0, doors
        // at 100 and 160 give an inner zone of 70 to 130 and an outer one of 130 to 190.
        Self(iv::MiddleLimit) = Average(On(inner, iv::Fore), On(outer, iv::Fore));
        if (angle == 0) {
          Self(iv::InnerLimit) = On(inner, iv::Fore) - kZoneMargin;
          Self(iv::OuterLimit) = On(outer, iv::Fore) + kZoneMargin;
        } else {
          // Facing the other way, the inner door has the larger value. Both margins change sign,
          // and Between receives its bounds in descending order.
          Self(iv::InnerLimit) = On(inner, iv::Fore) + kZoneMargin;
          Self(iv::OuterLimit) = On(outer, iv::Fore) - kZoneMargin;
        }
      } else {
        Self(iv::LeftSide) = Self(iv::Fore) - kLaneHalfWidth;
        Self(iv::RightSide) = Self(iv::Fore) + kLaneHalfWidth;
        Self(iv::PlayerSide) = On(player, iv::Fore);
        Self(iv::PlayerInner) = On(player, iv::Starboard);
        Self(iv::MiddleLimit) = Average(On(inner, iv::Starboard), On(outer, iv::Starboard));
        // Along Starboard, 270 plays the part that 0 plays along Fore. Whatever angle remains
        // takes the reversed margins.
        if (angle == 270) {
          Self(iv::InnerLimit) = On(inner, iv::Starboard) - kZoneMargin;
          Self(iv::OuterLimit) = On(outer, iv::Starboard) + kZoneMargin;
        } else {
          Self(iv::InnerLimit) = On(inner, iv::Starboard) + kZoneMargin;
          Self(iv::OuterLimit) = On(outer, iv::Starboard) - kZoneMargin;
        }
      }
      if (!(Between(Self(iv::PlayerSide), Self(iv::LeftSide), Self(iv::RightSide), true) > 0.5)) {
        DebugLog("Player not between sides", "AirlockJam");
      } else if (Between(Self(iv::PlayerInner), Self(iv::InnerLimit), Self(iv::MiddleLimit), true) > 0.5) {
        DebugLog("Player in innerlimit", "AirlockJam");
        // A player beside a door that is already open needs no cycle, and starting one would close
        // that door. The outer zone follows the same rule.
        if (!DoorOpen(inner)) {
          DebugLog("and innerdoor closed, activating", "AirlockJam");
          Self(iv::Activate) = 1;
        } else {
          DebugLog("but innerdoor open, so it's fine", "AirlockJam");
        }
      } else if (Between(Self(iv::PlayerInner), Self(iv::MiddleLimit), Self(iv::OuterLimit), true) > 0.5) {
        DebugLog("Player in outerlimit", "AirlockJam");
        if (!DoorOpen(outer)) {
          DebugLog("and outerdoor closed, activating", "AirlockJam");
          Self(iv::Activate) = 1;
        } else {
          DebugLog("but outerdoor open, so it's fine", "AirlockJam");
        }
      }
    }
  } else {
    DebugLog("Player doesn't exist", "AirlockJam");
  }

  if (Self(iv::Activate) > 0.5) {
    DebugLog("Activated", "AirlockJam");
    // Cleared at once, so one request gives one cycle rather than one in each step.
    Self(iv::Activate) = 0;
    DebugLog("At activation time, DockedState:", Self(iv::DockedState), "DockedSignal", Self(iv::DockedSignal),
             "DockedEject");
    // The inner door alone decides which way the cycle goes. With both doors closed it opens the
    // inner one, whichever zone the player stands in.
    if (DoorOpen(inner)) {
      DebugLog("InnerDoor.Open, closing it and opening outer", "AirlockJam");
      OpenDoor(outer);
      CloseDoor(inner);
      if (Self(iv::DockedState) == 0) {
        // Every member in the list when the walk begins is visited once, however the ejections
        // reorder the list under it.
        Value range = 1.5 * On(parent, iv::UnitSize);
        std::vector<Value> members;
        Value count = Count(On(parent, iv::ContentsCount));  // a parent that never started its list holds nothing
        for (Value i = 0; i < count; i += 1) members.push_back(On(parent, iv::Contents)[i]);
        for (const Value& member : members) {
          // Only what is marked as loose goes: a fitting whose flag was never set (a door, say)
          // counts as not suckable and stays.
          if (!Value(On(member, iv::Suckable))) continue;
          // Each axis is tested by itself, so the reach is a square around the outer door, not a
          // circle: with a UnitSize of 40 it extends 60 each way.
          if (Difference(On(member, iv::Fore), On(outer, iv::Fore)) <= range &&
              Difference(On(member, iv::Starboard), On(outer, iv::Starboard)) <= range) {
            // Turns each ejected thing up to 3 degrees off the airlock's facing, so they do not
            // all leave along one line.
            Value scatter = random_range(-3, 3);
            EjectContentsFromAirlock(member, SelfId(), 5000, Self(bv::image_angle) + scatter);
          }
        }
      }
    } else {
      DebugLog("InnerDoor not Open, opening it and closing outer", "AirlockJam");
      OpenDoor(inner);
      CloseDoor(outer);
    }
  }

  // The signal has to be raised again in every step while docked. It is cleared here, and without
  // a new one the state falls back to 0 at the end of the next step.
  Self(iv::DockedState) = Self(iv::DockedSignal);
  Self(iv::DockedSignal) = 0;
  DebugLog("DockedState:", Self(iv::DockedState), "DockedEject");
  return {};
}

GAME_EVENT(oAirlock, Draw, 0) {
  using namespace airlock_local;
  Value inner = Self(iv::InnerDoor);
  bool locked = false;
  if (inner != oNoone) locked = PlayerLockedOut(inner);
  bool breach = Self(iv::Breach) > 0.5;
  if (int64(Self(iv::Dockable)) > 0 && Self(iv::DockedState) == 0) {
    Self(bv::image_alpha) = 1;
    if (breach) {
      Self(bv::image_alpha) = 0.65;
      Value pod = Global(gv::PlayerShip);
      // Full strength marks the breach that the player's pod has as its MyAirlock. The Exists
      // tests come first so that nothing is read from a missing pod.
      if (Exists(pod) > 0.5 && Exists(On(pod, iv::MyAirlock)) > 0.5 && On(pod, iv::MyAirlock) == SelfId())
        Self(bv::image_alpha) = 1;
    }
    // The blend mode stays in force for later drawing, so it is set back to normal below even when
    // the player is locked out and no marker was drawn.
    draw_set_blend_mode(bm_add);
    if (breach) {
      DrawThisSpriteNormally(sBreachEntranceMarker);
    } else if (!locked) {
      // The marker grows as the zoom value falls, up to 7. At an image scale of 1, zoom 0.05 gives
      // 5, zoom 0.02 gives 12.5 cut to 7, and zoom 0.5 gives 0.5 raised to 1. The lower limit is
      // applied last, so an image scale above 7 would win.
      Value scale = 0.25 * Self(bv::image_xscale) / On(oCamera, iv::CurrentZoom);
      scale = min(scale, 7);
      scale = max(scale, Self(bv::image_xscale));
      Value reach = 88 * Self(bv::image_xscale);
      Value angle = Self(bv::image_angle);
      draw_sprite_ext(sAirlockEntranceMarker, Self(bv::image_index), Self(bv::x) + lengthdir_x(reach, angle),
                      Self(bv::y) + lengthdir_y(reach, angle), scale, scale, angle,
                      make_colour_rgb(kAppealingGreenRed, kAppealingGreenGreen, kAppealingGreenBlue),
                      Self(bv::image_alpha));
    }
    draw_set_blend_mode(bm_normal);
  }
  if (!breach && !(On(Self(iv::Parent), iv::Station) > 0.5) && locked) {
    Value angle = Self(bv::image_angle);
    // Images count from 0, so level 1 shows image 0. The sign does not depend on docking and
    // appears with a pod docked too.
    draw_sprite_ext(sLockLevel, Self(iv::Security) - 1, Self(bv::x) + lengthdir_x(140, angle),
                    Self(bv::y) + lengthdir_y(140, angle), 2, 2, angle + 90, c_white, 1);
  }
  if (int64(Global(gv::Debug)) >= 1 && int64(Self(iv::ClearedCollisionGrid)) >= 1) {
    draw_set_alpha(1);
    draw_text(Self(bv::x), Self(bv::y), string(Self(iv::Security)));
    draw_sprite(sWhiteCross, 0, Self(bv::x), Self(bv::y));
    Value module = Self(iv::MyModule);
    if (Exists(module) > 0.5) {
      draw_set_colour(make_colour_rgb(255, 0, 255));
      draw_line(Self(bv::x), Self(bv::y), On(module, bv::x), On(module, bv::y));
      draw_set_colour(c_white);
    }
    Value parent = Self(iv::Parent);
    // The corners are listed in order around the rectangle, so each shares an edge with the next,
    // and the modulo below joins the last to the first.
    Value fores[4] = {Self(iv::ForeLeft), Self(iv::ForeRight), Self(iv::ForeRight), Self(iv::ForeLeft)};
    Value stars[4] = {Self(iv::StarTop), Self(iv::StarTop), Self(iv::StarBottom), Self(iv::StarBottom)};
    Value xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
      xs[i] = GetX(fores[i], stars[i], parent);
      ys[i] = GetY(fores[i], stars[i], parent);
    }
    draw_set_colour(make_colour_rgb(0, 128, 0));
    for (int i = 0; i < 4; ++i) draw_line(xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]);
    if (PlayerParent() == parent) {
      DebugLog("Parent.ForeUnitX: " + string(On(parent, iv::ForeUnitX)), "GetX");
      DebugLog("Parent.ForeUnitY: " + string(On(parent, iv::ForeUnitY)), "GetX");
      DebugLog("Parent.StarboardUnitX: " + string(On(parent, iv::StarboardUnitX)), "GetX");
      DebugLog("Parent.StarboardUnitY: " + string(On(parent, iv::StarboardUnitY)), "GetX");
    }
  }
  return {};
}

}  // namespace game
