// Two ships whose outlines come close: the five modules of each nearest the other ship are tested
// pair by pair; touching ships are thrown apart (the lighter one harder), and ships that meet fast
// queue the touching modules for their end step's batch removal.
// The nearest-module search keeps its short bounded queue of module ids itself, ordered and
// tie-broken as the data structure's queue orders them, and makes that queue only for what its own
// cannot hold; it places a ship's plain modules a run at a time through the frame
// (ShipFrame::PlaceRun), bounces a pair with each ship looked up once (BounceFound), and hands the
// contact test its modules without a list.
#include "game/ships/ships.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/script/runner_seam.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/world/ship_frame.h"

namespace game {

namespace ship_collision_local {

constexpr double kContact = 307.2;
// sqr(kContact), as the builtin squares it.
constexpr double kContactSquared = kContact * kContact;
constexpr double kWreckingSpeed = 4000;
constexpr double kBounce = 500;

void Queue(const Value& ship, const Value& module) {
  Value count = On(ship, iv::DestroyModuleCount);
  On(ship, iv::DestroyedModules)[count] = module;
  On(ship, iv::DestroyModuleCount) = count + 1;
}

// An instance and its position, read once for several distances while it does not move.
struct Placed {
  explicit Placed(const Value& instance) : id(instance) {
    const InstanceRef ref(instance);
    if (!ref.IsInstanceId() || !ref.Found()) return;
    // What reads of x and y through the id give (the position's singles as reals), and leave behind.
    Variable_InstanceNotFound = false;
    x = ref.Instance()->x;
    y = ref.Instance()->y;
    worked = true;
  }
  // An instance just placed here, at the position reads of its x and y give.
  Placed(const Value& instance, double placedX, double placedY) : id(instance), x(placedX), y(placedY), worked(true) {}
  Value id;
  double x = 0, y = 0;
  bool worked = false;  // found by id (so at a real position)
};

// sqr of each difference of two real positions as the builtin squares a real, summed.
double DistanceSquared(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  return dx * dx + dy * dy;
}

// DistanceBetweenSquared(a, b), worked here for two instances found by id at real positions.
// Anything else goes to the script.
Value DistanceSquared(const Placed& a, const Placed& b) {
  if (a.worked && b.worked) return DistanceSquared(a.x, a.y, b.x, b.y);
  return DistanceBetweenSquared(a.id, b.id);
}

// The walk `for (Value i = 0; i < Self(ModuleCount); i += 1)` reading Self(ModuleList)[i], for a
// ship found by its id that keeps no named variables: the count and the list are read where the
// reads of self find them, the list is not copied for each module, and the counter (a whole real)
// is compared with a real count as two reals compare. Anything else is read through self. Where
// the two lie is looked up when the loop's reads would first find them, and again after anything
// that may have run a script: placing a module by the frame writes only the module.
class ShipModules {
 public:
  explicit ShipModules(const Value& ship) : ship_(ship) { Refresh(); }
  void Refresh() {
    direct_ = ship_.Found() && !ship_.Instance()->variables;
    count_ = direct_ ? ship_.Record(iv::ModuleCount) : nullptr;
    list_ = nullptr;
  }
  bool More() const {
    if (!count_ || count_->Kind() != KIND_REAL) return Value(i_) < Self(iv::ModuleCount);
    const double d = i_ - count_->real;
    return !(g_MathEpsilon >= std::fabs(d)) && d < 0;
  }
  Value Module() {
    if (direct_ && !list_) {
      list_ = ship_.Record(iv::ModuleList);
      // Found again: finding the list may have added its slot, which can move the others.
      count_ = ship_.Record(iv::ModuleCount);
    }
    if (!list_ || list_->Kind() != KIND_ARRAY) return Self(iv::ModuleList)[Value(i_)];
    Value module;
    ScriptValue_ReadElement(module.Raw(), const_cast<ScriptValue*>(list_), static_cast<int32_t>(i_));
    if (module.Raw()->Kind() == KIND_UNSET) ScriptValue_InitUndefined(module.Raw());
    return module;
  }
  void Next() { i_ += 1; }
  // The list as a run over its elements reads them in place, looked up where Module() would look
  // it up: null unless the ship keeps no named variables, the list is an array and the count a
  // real.
  const RefArray* RunList() {
    if (!direct_) return nullptr;
    if (!list_) {
      list_ = ship_.Record(iv::ModuleList);
      count_ = ship_.Record(iv::ModuleCount);
    }
    if (!list_ || list_->Kind() != KIND_ARRAY || !count_ || count_->Kind() != KIND_REAL) return nullptr;
    return list_->arr;
  }
  // The counter and the count a run goes between (the count as RunList found it), and the run's
  // modules passed over.
  double Index() const { return i_; }
  double Count() const { return count_->real; }
  void Skip(int32_t modules) { i_ += modules; }

 private:
  InstanceRef ship_;
  bool direct_ = false;
  const ScriptValue* count_ = nullptr;
  const ScriptValue* list_ = nullptr;
  double i_ = 0;
};

// The bounded priority queue of the nearest-module search, kept here while it is small, its
// values are plain reals (module ids) and its priorities are reals: it holds the entries in the
// order the queue stores them, takes the largest as the queue's scan picks it (priorities compared
// within the data structures' precision, a tie going to the lower position), and moves the last
// entry into the place of the one taken, as the queue does. The queue's contents are never read
// but through what it hands back, so the modules come out the same. An entry it cannot take is
// refused, and the caller hands everything kept to a real queue and goes on with that.
class SmallQueue {
 public:
  explicit SmallQueue(const Value& bound) : bound_(bound) {
    // A real bound is exceeded by every size from the first that exceeds it (by a size more than
    // the runtime epsilon past it, or by all when it is NaN), found once here for the sizes the
    // queue can reach.
    if (bound_.Raw()->Kind() != KIND_REAL) return;
    int32_t size = 0;
    while (size <= kRoom + 1 && !ExceedsAsCompared(size)) ++size;
    firstExceeding_ = size;
  }
  // The add and the delete of the largest when the size then exceeds the bound. False, with
  // nothing changed, when the entry is not one kept here or there is no room for it.
  bool Offer(const Value& value, const Value& priority) {
    return priority.Raw()->Kind() == KIND_REAL ? Offer(value, priority.Raw()->real) : Refuse();
  }
  bool Offer(const Value& value, double priority) {
    const ScriptValue* v = value.Raw();
    if (v->kind != KIND_REAL || v->flags != 0 || !Takes(v->real, priority)) return Refuse();
    return true;
  }
  // Offer of a plain real id when it can take it; false, with nothing changed (the queue still
  // working), when it cannot, for the caller to make the offer that hands the queue over.
  bool Takes(double id, double priority) {
    if (!working_ || count_ == kRoom) return false;
    // The scan over one entry more than the known largest's scan picks the new one only when it
    // compares greater than that largest: taking it then leaves the entries before as they were.
    if (largest_ >= 0 && Exceeds(count_ + 1)) {
      if (Greater(priority, top_)) return true;
      values_[largest_] = id;
      priorities_[largest_] = priority;
      scanned_ = std::min(scanned_, largest_);
      largest_ = Largest();
      return true;
    }
    values_[count_] = id;
    priorities_[count_] = priority;
    ++count_;
    largest_ = -1;
    if (Exceeds(count_)) Take();
    return true;
  }
  bool Working() const { return working_; }
  // Whether Offer would take a plain real id at this priority and drop it at once, leaving the
  // entries as they were: true only then, so that the caller may pass over it without the offer.
  [[gnu::always_inline]] bool Drops(double priority) const {
    return working_ && count_ != kRoom && largest_ >= 0 && Greater(priority, top_) &&
           Exceeds(count_ + 1);
  }
  // The entries kept, added in their order to the queue, which stores them in the same order.
  void HandTo(const Value& queue) {
    for (int32_t i = 0; i < count_; ++i) ds_priority_add(queue, values_[i], priorities_[i]);
    count_ = 0;
    scanned_ = 0;
    working_ = false;
  }
  // What emptying the queue by its largest hands out, in that order.
  template <class Taker>
  void Drain(Taker&& take) {
    while (count_ > 0) take(Value(Take()));
  }

 private:
  static constexpr int32_t kRoom = 16;
  bool Refuse() {
    working_ = false;
    return false;
  }
  // Whether a queue of this size is past the bound, as its size (a real) compares with the bound.
  bool Exceeds(int32_t size) const { return firstExceeding_ >= 0 ? size >= firstExceeding_ : ExceedsAsCompared(size); }
  bool ExceedsAsCompared(int32_t size) const {
    const ScriptValue* bound = bound_.Raw();
    if (bound->Kind() != KIND_REAL) return Value(size) > bound_;
    const double d = size - bound->real;
    return !(g_MathEpsilon >= std::fabs(d)) && !(d < 0);  // a NaN difference compares greater
  }
  // The position the queue's scan takes as the largest. The priority it holds so far is kept at
  // hand rather than read again through its position at each step. The scan is a walk from the
  // first entry on whose every step depends only on the entries before it, so where it stood
  // after each entry is kept, and a later scan takes up the walk after the entries left as they
  // were (and under the same precision) instead of walking them again: most offers a ship's
  // search takes change one entry, often far from the first.
  int32_t Largest() {
    const int32_t from = scanPrecision_ == g_DSPrecision ? scanned_ : 0;
    // A walk from the first starts holding it: the first step then keeps it (an entry never
    // compares greater than itself but for NaN, which it holds either way).
    int32_t best = from > 0 ? stoodAt_[from - 1] : 0;
    double held = from > 0 ? heldAt_[from - 1] : priorities_[0];
    for (int32_t i = from; i < count_; ++i) {
      const double p = priorities_[i];
      if (Greater(p, held)) {
        best = i;
        held = p;
      }
      stoodAt_[i] = best;
      heldAt_[i] = held;
    }
    scanned_ = count_;
    scanPrecision_ = g_DSPrecision;
    top_ = held;
    return best;
  }
  // Whether a compares greater than b as the data structures compare two reals: not equal within
  // their precision and not less (so a NaN difference compares greater), worked without branches.
  // The two tests are made as one pair of compares whose masks are joined: written as two
  // conditions the compiler branched on the first, and symmetric modules lie at exactly equal
  // distances, so that branch went either way and was mispredicted at every other scan.
  static bool Greater(double a, double b) {
    const double d = a - b;
#if defined(__SSE2__)
    const __m128d diff = _mm_set_sd(d);
    const __m128d magnitude = _mm_andnot_pd(_mm_set_sd(-0.0), diff);
    const __m128d equal = _mm_cmpge_sd(_mm_set_sd(g_DSPrecision), magnitude);
    const __m128d less = _mm_cmplt_sd(diff, _mm_setzero_pd());
    return (_mm_movemask_pd(_mm_or_pd(equal, less)) & 1) == 0;
#else
    return !(g_DSPrecision >= std::fabs(d)) & !(d < 0);
#endif
  }
  // The largest entry removed, the last moving into its place; its value returned. The entries
  // left are the ones whose largest the next offer asks for.
  double Take() {
    const int32_t best = Largest();
    const double taken = values_[best];
    --count_;
    values_[best] = values_[count_];
    priorities_[best] = priorities_[count_];
    scanned_ = std::min(scanned_, best);
    largest_ = count_ > 0 ? Largest() : -1;
    return taken;
  }
  Value bound_;
  bool working_ = true;
  int32_t count_ = 0;
  int32_t largest_ = -1;  // the scan's pick among the entries, or -1 when not yet known
  double top_ = 0;        // its priority, while it is known
  int32_t firstExceeding_ = -1;  // the least size past a real bound, or -1 for a bound of another kind
  double values_[kRoom];
  double priorities_[kRoom];
  // Where the scan stood after each of the first `scanned_` entries (the position it took and
  // the priority held), under the precision `scanPrecision_`: the entries before it are as they
  // were when it walked them.
  int32_t scanned_ = 0;
  double scanPrecision_ = 0;
  int32_t stoodAt_[kRoom];
  double heldAt_[kRoom];
};

// What the search keeps of each ship's modules between searches, by the ship's id: a ship is
// searched at every contact and hull test, and finding its modules and their variables again each
// time cost more than the placements. The caches of ships gone are dropped whenever the table has
// doubled since it was last swept, so it stays within twice the ships searched.
class ModuleCaches {
 public:
  ModuleRecordCache* For(const InstanceRef& ship) {
    if (!ship.IsInstanceId() || !ship.Found()) return nullptr;
    const int32_t id = ship.Instance()->id;
    if (caches_.size() >= sweepAt_ && !caches_.count(id)) {
      for (auto it = caches_.begin(); it != caches_.end();) {
        const CInstance* in = InstanceTable_Lookup(it->first);
        it = in && !in->marked ? std::next(it) : caches_.erase(it);
      }
      sweepAt_ = std::max<size_t>(kFirstSweep, caches_.size() * 2);
    }
    return &caches_[id];
  }

 private:
  static constexpr size_t kFirstSweep = 64;
  std::unordered_map<int32_t, ModuleRecordCache> caches_;
  size_t sweepAt_ = kFirstSweep;
};
ModuleCaches g_moduleCaches;

// Where the search hands its modules when the contact test asks for them: into the test's own
// short list instead of a list it would read once and destroy. Taken by the search it is set for.
std::vector<Value>* g_nearestTaker = nullptr;

// What a list gives back of a value added to it: marks are not read back. A plain real comes back
// as it went in.
Value AsListed(const Value& v) {
  if (v.Raw()->kind == KIND_REAL && v.Raw()->flags == 0) return v;
  ScriptValue stored, out;
  ScriptValue_InitUndefined(&stored);
  ScriptValue_InitUndefined(&out);
  DSRecord_Store(&stored, v.Raw());
  DSValue_CopyOut(&out, &stored, true);
  DSRecord_Free(&stored);
  return Value::Adopt(&out);
}

// FindModulesNearestObject(ship, thing, n) for the contact test: the modules as its list would
// hold them.
std::vector<Value> NearestModules(const Value& ship, const Value& thing, const Value& n) {
  std::vector<Value> near;
  near.reserve(6);
  g_nearestTaker = &near;
  FindModulesNearestObject(ship, thing, n);
  g_nearestTaker = nullptr;
  return near;
}

// The push of a touching pair at their positions: ship a is 0 and b is 1 to `get(ship, slot)` and
// `set(ship, slot, value)`, read and written in this order, so the same ship named twice sees its
// own writes.
template <class Get, class Set>
void Push(const Value& ax, const Value& ay, const Value& bx, const Value& by, const Get& get, const Set& set) {
  Value d = max(1, point_distance(ax, ay, bx, by));
  Value nx = (bx - ax) / d, ny = (by - ay) / d;
  Value ratio = clamp(max(1, get(0, iv::ModuleCount)) / max(1, get(1, iv::ModuleCount)), 0.1, 10);
  set(1, iv::xSpeed, get(1, iv::xSpeed) + nx * kBounce * ratio);
  set(1, iv::ySpeed, get(1, iv::ySpeed) + ny * kBounce * ratio);
  set(1, iv::xSpeedDesired, get(1, iv::xSpeed));
  set(1, iv::ySpeedDesired, get(1, iv::ySpeed));
  set(0, iv::xSpeed, get(0, iv::xSpeed) - nx * kBounce / ratio);
  set(0, iv::ySpeed, get(0, iv::ySpeed) - ny * kBounce / ratio);
  set(0, iv::xSpeedDesired, get(0, iv::xSpeed));
  set(0, iv::ySpeedDesired, get(0, iv::ySpeed));
}

// The push of a touching pair. Two ships found by their ids have their variables found once
// through the ids instead of at every read and write, their positions read as reads of x and y
// give them (singles as reals), with the not-found flag left clear; anything else goes through
// each variable's read and write.
void Bounce(const Value& a, const Value& b) {
  const InstanceRef ra(a), rb(b);
  if (ra.IsInstanceId() && ra.Found() && rb.IsInstanceId() && rb.Found()) {
    const Value ax = static_cast<double>(ra.Instance()->x), ay = static_cast<double>(ra.Instance()->y);
    const Value bx = static_cast<double>(rb.Instance()->x), by = static_cast<double>(rb.Instance()->y);
    Variable_InstanceNotFound = false;
    Push(
        ax, ay, bx, by, [&](int ship, auto slot) { return (ship ? rb : ra).Get(slot); },
        [&](int ship, auto slot, const Value& v) { (ship ? rb : ra).Set(slot, v); });
    return;
  }
  Push(
      On(a, bv::x), On(a, bv::y), On(b, bv::x), On(b, bv::y),
      [&](int ship, auto slot) { return static_cast<Value>(On(ship ? b : a, slot)); },
      [&](int ship, auto slot, const Value& v) { On(ship ? b : a, slot) = v; });
}

}  // namespace ship_collision_local

// A bounded queue never holds more than n + 1 modules; the list comes out farthest first. The
// thing's position is read once: placing a module moves only that module.
GAME_SCRIPT(FindModulesNearestObject) {
  using ship_collision_local::DistanceSquared;
  using ship_collision_local::Placed;
  std::vector<Value>* taker = std::exchange(ship_collision_local::g_nearestTaker, nullptr);
  Value ship = Arg(0), thing = Arg(1), n = Arg(2);
  Value list = taker ? Value() : ds_list_create();
  auto take = [&](const Value& module) {
    if (taker)
      taker->push_back(ship_collision_local::AsListed(module));
    else
      ds_list_add(list, module);
  };
  for (With w(ship); w.Next();) {
    // Two modules are compared and one dropped for each module of the ship: while it can, the
    // queue is kept here. The data structure's queue is made only if it cannot: a queue made and
    // destroyed in here is seen by nobody, and placing and measuring modules makes none, so one
    // made later takes the same index.
    ship_collision_local::SmallQueue small(n);
    Value queue;
    const Placed target(thing);
    ship_collision_local::ShipModules modules(SelfId());
    // Placing a module writes only that module, so the ship's frame is read once for all of them.
    const ShipFrame frame(SelfId());
    ModuleRecordCache* records = ship_collision_local::g_moduleCaches.For(InstanceRef(SelfId()));
    // A module goes to the queue kept here while it can take it (a priority that is no real hands
    // the queue over), else to the data structure's queue, which then drops its farthest past n.
    auto consider = [&](const Value& module, const auto& d) {
      if (small.Working()) {
        if (small.Offer(module, d)) return;
        queue = ds_priority_create();
        small.HandTo(queue);
      }
      ds_priority_add(queue, module, d);
      if (ds_priority_size(queue) > n) ds_priority_delete_max(queue);
      modules.Refresh();
    };
    // The thing as a module's id is compared with it, when it is a real.
    const ScriptValue* thingId = thing.Raw();
    const bool thingReal = thingId->Kind() == KIND_REAL;
    while (modules.More()) {
      // The plain modules are placed a run at a time, each measured as the loop below measures it.
      if (target.worked) {
        if (const RefArray* list = modules.RunList()) {
          PlacedInFrame run[32];
          const int32_t placed = frame.PlaceRun(list, modules.Index(), modules.Count(), run, 32, records);
          modules.Skip(placed);
          for (int32_t k = 0; k < placed; ++k) {
            const double x = run[k].x, y = run[k].y;
            const bool itself = thingReal ? g_MathEpsilon >= std::fabs(run[k].id - thingId->real)
                                          : Value(run[k].id) == thing;
            const double d = itself ? DistanceSquared(x, y, x, y) : DistanceSquared(x, y, target.x, target.y);
            // Most modules of a big ship are farther than the five kept: the queue drops them.
            if (small.Drops(d) || small.Takes(run[k].id, d)) continue;
            consider(Value(run[k].id), d);
          }
          if (placed > 0) continue;
        }
      }
      Value module = modules.Module();
      modules.Next();
      double x, y;
      const bool placedHere = frame.Place(module, x, y);
      const bool itself = module == thing;
      if (placedHere && (itself || target.worked)) {
        // The distance of two real positions, worked in reals.
        consider(module, itself ? DistanceSquared(x, y, x, y) : DistanceSquared(x, y, target.x, target.y));
        continue;
      }
      const Placed placed = placedHere ? Placed(module, x, y) : Placed(module);
      const Value priority = DistanceSquared(placed, itself ? placed : target);
      modules.Refresh();
      consider(module, priority);
    }
    if (small.Working()) {
      small.Drain(take);
      continue;
    }
    while (!Truth(ds_priority_empty(queue))) take(ds_priority_delete_max(queue));
    ds_priority_destroy(queue);
  }
  return list;
}

// The kick is added whatever the ships' relative motion, so ships still overlapping next step are
// pushed again. Distance and masses are raised to 1, so nothing divides by zero.
GAME_SCRIPT(CheckShipCollision) {
  using namespace ship_collision_local;
  Value a = Arg(0), b = Arg(1);
  Value collided = 0;
  const std::vector<Value> nearA = NearestModules(a, b, 5);
  const std::vector<Value> nearB = NearestModules(b, a, 5);
  Value relative = point_distance(0, 0, On(a, iv::xSpeed) - On(b, iv::xSpeed), On(a, iv::ySpeed) - On(b, iv::ySpeed));
  // The two short lists and their modules' positions are read once: the pair loop writes only
  // the ships' batches.
  std::vector<Placed> placedB;
  placedB.reserve(nearB.size());
  for (const Value& mb : nearB) placedB.emplace_back(mb);
  for (const Value& ma : nearA) {
    const Placed placedA(ma);
    for (const Placed& placed : placedB) {
      const Value& mb = placed.id;
      if (!(DistanceSquared(placedA, placed) < kContactSquared)) continue;
      collided = 1;
      if (relative > kWreckingSpeed) {
        Queue(a, ma);
        Queue(b, mb);
      }
    }
  }
  if (collided == 1) {
    Bounce(a, b);
    audio_play_sound(aShipClang, 2, false);
  }
  return collided;
}

}  // namespace game
