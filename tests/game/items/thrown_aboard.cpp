#include "thrown_aboard.h"

#include <cmath>
#include <vector>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"

using namespace game;

namespace thrown_aboard_local {

// No other guard stands this close to the line of a throw, so the throw reaches its target first.
constexpr double kLineClearance = 40;

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::fmax(0, std::fmin(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace thrown_aboard_local

using thrown_aboard_local::DistanceToSegment;
using thrown_aboard_local::kLineClearance;

ThrownAboardTest::ThrownAboardTest() {
  Global(gv::MaxThrowSpeed) = 1200;
  Global(gv::StunMomentum) = 600;
  Global(gv::KnockoutMomentum) = 10000;
  Global(gv::LootDepth) = -26;
  Global(gv::FloatingObjectsDepth) = -9;
  Global(gv::Player) = oNoone;
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Objective) = oNoone;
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
      CInstance* throwerIn = nullptr;
      for (CInstance* in : LiveOf(oEnemy))
        if (in->id == thrower.Real()) throwerIn = in;
      Run(qsl_Script_AddToInventory, {item->id, thrower});
      Run(qsl_Script_JustPickedUp, {}, item);
      Run(qsl_Script_ThrowInventoryItem, {item->id, On(target, bv::x), On(target, bv::y), false}, throwerIn);
      t.item = item;
      t.thrower = throwerIn;
      t.target = target.Real();
    }
    if (t.item) break;
  }
  return t;
}

void ThrownAboardTest::StepItem(CInstance* item) {
  CInstance* ship = nullptr;
  for (CInstance* in : LiveOf(oShip))
    if (in->id == On(item->id, iv::Parent).Real()) ship = in;
  struct Event {
    CInstance* who;
    int subtype;
  };
  for (const Event e : {Event{ship, 1}, Event{item, 1}, Event{item, 0}, Event{item, 2}}) {
    if (!e.who) continue;
    if (ScriptFunction f = CameraTest::HandlerFor(e.who->object_index, 3, e.subtype)) {
      ScriptValue result = host_.Run(f, e.who);
      ScriptValue_Release(&result);
    }
  }
}
