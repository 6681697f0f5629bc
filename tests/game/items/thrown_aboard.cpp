#include "thrown_aboard.h"

#include <cmath>
#include <vector>

#include "camera_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance_id_map.h"

using namespace game;

namespace thrown_aboard_local {

// No other guard stands this close to the line of a throw, so the throw reaches its target first.
constexpr double kLineClearance = 40;

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::fmax(0, std::fmin(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// While an item's step event runs, the object whose handler is running, so that a kind's step
// that inherits (the gun's) runs its parent's step; otherwise the ship fixture's own inheritance
// of create events.
int32_t g_StepObject = -1, g_StepSubtype = -1;
BuiltinFunction g_CreateInherited = nullptr;
void StepEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_StepObject < 0) {
    if (g_CreateInherited) g_CreateInherited(r, self, other, argc, args);
    return;
  }
  ScriptValue_SetReal(r, 0);
  int32_t parent = -1;
  for (const HostObject& o : ManifestObjects())
    if (o.index == g_StepObject) parent = o.parent;
  ScriptFunction f = parent < 0 ? nullptr : CameraTest::HandlerFor(parent, 3, g_StepSubtype);
  if (!f) return;
  const int32_t saved = g_StepObject;
  g_StepObject = parent;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, other, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_StepObject = saved;
}

}  // namespace thrown_aboard_local

using thrown_aboard_local::DistanceToSegment;
using thrown_aboard_local::kLineClearance;

ThrownAboardTest::ThrownAboardTest() {
  const int32_t inherited = BuiltinTable_Find("event_inherited");
  thrown_aboard_local::g_CreateInherited = BuiltinTable_Entry(inherited)->body;
  BuiltinTable_ReplaceBody("event_inherited", thrown_aboard_local::StepEventInherited);
  Global(gv::MaxThrowSpeed) = 1200;
  Global(gv::StunMomentum) = 600;
  Global(gv::KnockoutMomentum) = 10000;
  Global(gv::LootDepth) = -26;
  Global(gv::FloatingObjectsDepth) = -9;
  Global(gv::Player) = oNoone;
  // What a gun's generation in its first step reads: the rarity tables and colours and the gun
  // sprite table the start script builds.
  SetItemTables();
  Run(qsl_Script_SetUpColours);
  ConfigureGunSprites();
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Objective) = oNoone;
  // The time controller's step count staggers the items' checks.
  if (Run(qsl_Script_Exists, {oTime}).Real() < 0.5) Make(oTime);
  On(oTime, iv::Step) = 0;
  On(oTime, iv::SpeedItemScale) = 0.2;
}

ThrownAboardTest::Throw ThrownAboardTest::ThrowAcrossShip(CInstance* ship, int32_t object, double weight,
                                                         double distance) {
  Throw t;
  const std::vector<Value> guards = ContentsOf(ship, oEnemy);
  for (const Value& target : guards) {
    const double tf = On(target, iv::Fore).Real(), ts = On(target, iv::Starboard).Real();
    for (int a = 0; a < 360 && !t.item; a += 45) {
      const double pf = tf + distance * std::cos(a * M_PI / 180), ps = ts + distance * std::sin(a * M_PI / 180);
      if (Run(qsl_Script_CollisionAtShipwisePoint, {pf, ps, ship->id}).Real() > 0.5) continue;
      if (Run(qsl_Script_ClearLineBetweenShipWisePoints, {pf, ps, tf, ts, ship->id}).Real() < 0.5) continue;
      Value thrower;
      bool crowded = false;
      for (const Value& other : guards) {
        if (other == target) continue;
        const double d = DistanceToSegment(On(other, iv::Fore).Real(), On(other, iv::Starboard).Real(), pf, ps, tf, ts);
        if (thrower.IsUndefined()) thrower = other;
        else crowded = crowded || d < kLineClearance;
      }
      if (thrower.IsUndefined() || crowded) continue;
      // The thrower is moved to the spot; its place in the room follows from the ship's frame.
      On(thrower, iv::Fore) = pf;
      On(thrower, iv::Starboard) = ps;
      On(thrower, iv::ForeSpeed) = 0;
      On(thrower, iv::StarboardSpeed) = 0;
      const Value x = Run(qsl_Script_GetX, {pf, ps, ship->id}), y = Run(qsl_Script_GetY, {pf, ps, ship->id});
      On(thrower, bv::x) = x;
      On(thrower, bv::y) = y;
      On(thrower, iv::xReal) = x;
      On(thrower, iv::yReal) = y;
      CInstance* item = Spawn(object, x.Real(), y.Real());
      On(item->id, iv::Weight) = weight;
      On(item->id, iv::Name) = "Thrown";
      CInstance* throwerIn = InstanceTable_Lookup(static_cast<int32_t>(thrower.Int()));
      Run(qsl_Script_AddToInventory, {item->id, thrower});
      Run(qsl_Script_JustPickedUp, {}, item);
      // Where the target stands in the room, from its place in the ship's frame.
      const Value tx = Run(qsl_Script_GetX, {tf, ts, ship->id}), ty = Run(qsl_Script_GetY, {tf, ts, ship->id});
      On(target, bv::x) = tx;
      On(target, bv::y) = ty;
      Run(qsl_Script_ThrowInventoryItem, {item->id, tx, ty, false}, throwerIn);
      t.item = item;
      t.thrower = throwerIn;
      t.target = target.Real();
    }
    if (t.item) break;
  }
  return t;
}

void ThrownAboardTest::StepItem(CInstance* item) {
  // The ship stands still: it counts as moved already, as after its own end step.
  CInstance* ship = InstanceTable_Lookup(static_cast<int32_t>(On(item->id, iv::Parent).Int()));
  for (int subtype : {1, 0, 2}) {
    if (ScriptFunction f = CameraTest::HandlerFor(item->object_index, 3, subtype)) {
      if (ship && ship->object_index == oShip) On(ship->id, iv::Updated) = 1;
      thrown_aboard_local::g_StepObject = item->object_index;
      thrown_aboard_local::g_StepSubtype = subtype;
      ScriptValue result = host_.Run(f, item);
      ScriptValue_Release(&result);
      thrown_aboard_local::g_StepObject = -1;
    }
  }
}

ThrownAboardTest::~ThrownAboardTest() {
  BuiltinTable_ReplaceBody("event_inherited", thrown_aboard_local::g_CreateInherited);
}
