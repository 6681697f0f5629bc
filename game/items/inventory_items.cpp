// The item objects' shared events: every kind of item runs these through its parent, and the bare
// hands, the item that stands for an empty hand, never runs the shared step.
// Also the end-step culling of forgotten items in space on the third check, and the trail drawn
// behind a sliding item.
#include "game/items/items.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace {

// The trail sprite's length in pixels: the trail is that sprite stretched to the trail's length.
constexpr double kTrailSpriteLength = 669;
// A view this tall shows items too small to matter: loose items in space are culled under it.
constexpr double kCullingViewHeight = 3000;

// A loose item floating in space that nobody can see (or that the view is zoomed too far out to
// show) and that no mission needs.
bool IsForgotten() {
  if (Self(iv::Carried)) return false;
  if (HasParent(SelfId())) return false;
  if (IsObjective(SelfId())) return false;
  return !IsAnywhereNearScreen(SelfId()) || Value(Self(bv::view_hview)[0]) >= kCullingViewHeight;
}

// The trail grows at the item's speed per second up to a quarter of that speed and shrinks at
// once; aboard a ship it points along the item's motion in the room, in space it keeps direction 0.
Value UpdateTrail() {
  Value direction = 0;
  if (Self(iv::ForeSpeed) == 0 && Self(iv::StarboardSpeed) == 0) {
    if (Self(iv::TrailLength) != 0) DebugLog("TrailLength set to zero in itemdraw, was", Self(iv::TrailLength), "TrailLength");
    Self(iv::TrailLength) = 0;
  } else if (HasParent(SelfId())) {
    Value speed = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
    direction = On(Self(iv::Parent), iv::MyImageAngle) + point_direction(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
    Value desired = speed / 4;
    DebugLog("TrailLengthDesired", desired, "TrailLength");
    if (Value(Self(iv::TrailLength)) < desired) {
      Value growth = speed * GameSecondsPassed();
      DebugLog("Less, increasing by", growth, "TrailLength");
      Self(iv::TrailLength) += growth;
    } else {
      DebugLog("More, constraining to desired", "TrailLength");
      Self(iv::TrailLength) = desired;
    }
  }
  return direction;
}

}  // namespace

GAME_EVENT(oInventoryItems, Create, 0) {
  event_inherited();
  InventoryItemInitialise();
  return {};
}

// The contents entry goes with the item; the destroy request that comes with it is for an
// instance already being destroyed, which the runner ignores.
GAME_EVENT(oInventoryItems, Destroy, 0) {
  DestroyUseHandle();
  DestroyContents(SelfId());
  event_inherited();
  return {};
}

GAME_EVENT(oInventoryItems, Step, 0) {
  InventoryItemStep();
  return {};
}

// The cull check runs four times a real second, staggered by id so the checks of many loose items
// spread over the frames; a loose item in space goes on the third failed check in a row.
GAME_EVENT(oInventoryItems, Step, 2) {
  ResetInventoryItemSignals();
  if (!Self(iv::Carried)) UpdatePosition();
  if (RealSecondsHavePassedWithOffset(0.25, SelfId()) && Self(bv::object_index) != oHands) {
    if (IsForgotten()) Self(iv::CullCounter) += 1;
    else Self(iv::CullCounter) = 0;
    if (Value(Self(iv::CullCounter)) >= 3) {
      DebugLog(object_get_name(Self(bv::object_index)), "culled", "Culling");
      DestroyContents(SelfId());
    }
  }
  return {};
}

// A carried item is drawn by its carrier as an attachment, and an item for sale by its shop.
GAME_EVENT(oInventoryItems, Draw, 0) {
  if (Self(iv::Carried) != 0 || Self(iv::ForSale) != 0) return {};
  if (HasParent(SelfId()) && !On(Self(iv::Parent), iv::InteriorRevealed)) return {};
  Value direction = UpdateTrail();
  if (Value(Self(iv::TrailLength)) > 0) {
    DebugLog("TrailLength > 0 " + string(Self(iv::TrailLength)), "TrailLength");
    draw_sprite_ext(sBulletTrail, 0, Self(bv::x), Self(bv::y), Self(iv::TrailLength) / kTrailSpriteLength, 2,
                    direction, c_white, 1);
  }
  DrawSpriteNormally();
  return {};
}

GAME_EVENT(oHands, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Empty hands";
  CreateUseHandle("", "", "", 0, 0, 30);
  return {};
}

// Empty on purpose: it stands in for the shared item step, so the hands never count down, charge
// or follow an owner.
GAME_EVENT(oHands, Step, 0) { return {}; }

}  // namespace game
