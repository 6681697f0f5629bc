// A ship's own frame: everything aboard keeps its place as Fore and Starboard from the ship's
// anchor, so it moves and turns with the ship for free. These scripts convert between the room and
// the frame, move the anchor with the ship, and save and restore a position and speed the same way
// in space and aboard.
#include "game/world/world.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/world/ship_frame.h"
#include "game/script/runner_seam.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace ship_frame_local {

// What the builtins take a real argument as: a single, as their argument reader makes it.
float AsSingle(double real) {
  ScriptValue arg;
  ScriptValue_InitReal(&arg, real);
  return Arg_GetFloat(&arg, 0);
}

// The distance from a ship's anchor to a point and the direction to it less the ship's heading, as
// GetFore and GetStarboard work them through point_distance, point_direction and the values'
// arithmetic, worked here with the builtins' own arithmetic where the ship is found by its id and
// every value is a real (no builtin could then report anything). False, with nothing read but the
// ship's values, otherwise. Every ship-relative test of the pod asks both, every step.
bool AnchorPolar(const Value& x, const Value& y, const Value& ship, Value& distance, Value& turned) {
  const InstanceRef ref(ship);
  if (!ref.IsInstanceId() || !ref.Found() || !x.IsReal() || !y.IsReal()) return false;
  const Value ax = ref.Get(iv::AnchorX), ay = ref.Get(iv::AnchorY), heading = ref.Get(iv::MyImageAngle);
  if (!ax.IsReal() || !ay.IsReal() || !heading.IsReal()) return false;
  const float x1 = AsSingle(ax.Real()), y1 = AsSingle(ay.Real()), x2 = AsSingle(x.Real()), y2 = AsSingle(y.Real());
  distance = Value(static_cast<double>(Math_PointDistance(x1, y1, x2, y2)));
  const Value direction(static_cast<double>(Math_PointDirection(x1, y1, x2, y2)));
  turned = Mod(direction - heading, 360);
  return true;
}

}  // namespace ship_frame_local

GAME_SCRIPT(GetX) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2);
  return On(ship, iv::AnchorX) + fore * On(ship, iv::ForeUnitX) + starboard * On(ship, iv::StarboardUnitX);
}

GAME_SCRIPT(GetY) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2);
  return On(ship, iv::AnchorY) + fore * On(ship, iv::ForeUnitY) + starboard * On(ship, iv::StarboardUnitY);
}

// A ship that is gone has no anchor to measure from: after the report the point is at fore 0.
GAME_SCRIPT(GetFore) {
  Value x = Arg(0), y = Arg(1), ship = Arg(2);
  if (!Exists(ship)) {
    Crash("Ship does not exist");
    return 0;
  }
  if (Value distance, turned; ship_frame_local::AnchorPolar(x, y, ship, distance, turned))
    return static_cast<double>(
        Math_LengthdirX(ship_frame_local::AsSingle(distance.Real()), ship_frame_local::AsSingle(turned.Real())));
  Value distance = point_distance(On(ship, iv::AnchorX), On(ship, iv::AnchorY), x, y);
  Value direction = point_direction(On(ship, iv::AnchorX), On(ship, iv::AnchorY), x, y);
  return lengthdir_x(distance, Mod(direction - On(ship, iv::MyImageAngle), 360));
}

GAME_SCRIPT(GetStarboard) {
  Value x = Arg(0), y = Arg(1), ship = Arg(2);
  if (Value distance, turned; ship_frame_local::AnchorPolar(x, y, ship, distance, turned))
    return static_cast<double>(
        Math_LengthdirY(ship_frame_local::AsSingle(distance.Real()), ship_frame_local::AsSingle(turned.Real())));
  Value distance = point_distance(On(ship, iv::AnchorX), On(ship, iv::AnchorY), x, y);
  Value direction = point_direction(On(ship, iv::AnchorX), On(ship, iv::AnchorY), x, y);
  return lengthdir_y(distance, Mod(direction - On(ship, iv::MyImageAngle), 360));
}

namespace ship_frame_local {

using FrameValues = ShipFrameValues;

// The frame values of a ship found by its id, all reals; false, with nothing read, otherwise.
bool ReadFrame(const InstanceRef& ship, FrameValues& f) {
  if (!ship.IsInstanceId() || !ship.Found()) return false;
  const Value ax = ship.Get(iv::AnchorX), fx = ship.Get(iv::ForeUnitX), sx = ship.Get(iv::StarboardUnitX);
  const Value ay = ship.Get(iv::AnchorY), fy = ship.Get(iv::ForeUnitY), sy = ship.Get(iv::StarboardUnitY);
  for (const Value* v : {&ax, &fx, &sx, &ay, &fy, &sy})
    if (!v->IsReal()) return false;
  f = {ax.Real(), fx.Real(), sx.Real(), ay.Real(), fy.Real(), sy.Real()};
  return true;
}

// A variable's record on an instance that reads through its id find, as InstanceRef::Record gives it.
[[gnu::always_inline]] inline ScriptValue* RecordOf(CInstance* in, InstanceSlot slot) {
  return SlotLookup(in, static_cast<int32_t>(slot), g_InstanceSlotHints);
}

// The arithmetic of GetX and GetY on reals: the same sums in the same order, so the same bits.
// False, with nothing computed, when Fore or Starboard is not a real.
[[gnu::always_inline]] inline bool PositionInFrame(CInstance* placed, const FrameValues& f, double& x, double& y) {
  const ScriptValue* fore = RecordOf(placed, iv::Fore);
  const ScriptValue* starboard = RecordOf(placed, iv::Starboard);
  if (fore->Kind() != KIND_REAL || starboard->Kind() != KIND_REAL) return false;
  const double fo = fore->real, st = starboard->real;
  x = f.ax + fo * f.fx + st * f.sx;
  y = f.ay + fo * f.fy + st * f.sy;
  return true;
}

// What a whole write of a real to a variable's record leaves there. Over a record with nothing to
// release that is the real's record itself, stored here field by field: a record made on the
// stack and copied whole would be read back as one 16-byte load from two 8-byte stores, which
// cannot be forwarded and stalls every placement.
// A record that already holds that very real (its bits, no flags) is left as it is: it would be
// written with what it holds, and a ship at rest places every module where it stands, so most
// of a search's writes were of that kind, each making its line dirty for nothing.
[[gnu::always_inline]] inline void WriteReal(ScriptValue* record, double d) {
  if (record->kind == KIND_REAL && record->flags == 0 &&
      std::bit_cast<uint64_t>(record->real) == std::bit_cast<uint64_t>(d))
    return;
  if (!ScriptValue_NeedsFree(record)) {
    record->real = d;
    record->flags = 0;
    record->kind = KIND_REAL;
    return;
  }
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  ScriptValue_WriteElement(record, &v, ARRAY_INDEX_NONE);
}

// The writes of a placement at (px, py) to records already found, x and y taking what xReal and
// yReal were given, through the setters a write of x and then of y calls.
[[gnu::always_inline]] inline void WritePlaceTo(CInstance* placed, ScriptValue* xReal, ScriptValue* yReal, double px,
                                                double py) {
  // What On(id, xReal) = x and then On(id, yReal) = y write.
  WriteReal(xReal, px);
  WriteReal(yReal, py);
  // What the setters of x and then of y do with a real: each takes it as a single, and a change of
  // either marks the box to be made again (marking it twice is marking it once). A thing already
  // standing there is left as the setter leaves it, without the call.
  const float singleX = static_cast<float>(px), singleY = static_cast<float>(py);
  if (!(singleX == placed->x && singleY == placed->y)) placed->SetPosition(singleX, singleY);
}

// The four writes of a placement at (px, py), each record found as the write finds it.
[[gnu::always_inline]] inline void WritePlace(CInstance* placed, double px, double py) {
  ScriptValue* xReal = RecordOf(placed, iv::xReal);
  WritePlaceTo(placed, xReal, RecordOf(placed, iv::yReal), px, py);
}

// The placement on reals: the position and the four writes. The instance is one that reads through
// its id find (writing its numbers finds it still). The instance placed, or null, with nothing
// written, when Fore or Starboard is not a real.
[[gnu::always_inline]] inline CInstance* PlaceInFrame(CInstance* placed, const FrameValues& f) {
  // Set for the compiler, which cannot see that a position is written whenever one is given.
  double x = 0, y = 0;
  if (!PositionInFrame(placed, f, x, y)) return nullptr;
  WritePlace(placed, x, y);
  return placed;
}

// The thing's Parent record when it holds the ship of that id, a real; null otherwise.
[[gnu::always_inline]] inline const ScriptValue* InShip(CInstance* thing, double ship) {
  const ScriptValue* parent = RecordOf(thing, iv::Parent);
  return parent->Kind() == KIND_REAL && parent->real == ship ? parent : nullptr;
}

// PlaceInFrame for a thing found by its id whose Parent is the ship of that id (a real) and not
// the thing itself; null, with nothing written, for anything else. Both are made where they are
// called: a ship's modules are placed one after another at every contact and hull test.
[[gnu::always_inline]] inline CInstance* PlaceInShip(const InstanceRef& thing, const Value& in, double ship,
                                                     const FrameValues& f) {
  if (!thing.IsInstanceId() || !thing.Found()) return nullptr;
  CInstance* placed = thing.Instance();
  const ScriptValue* parent = InShip(placed, ship);
  if (!parent) return nullptr;
  // A thing that is its own parent (as the values compare, with the runtime epsilon) goes to the
  // script, which reports it.
  const ScriptValue* id = in.Raw();
  if (id->Kind() == KIND_REAL ? g_MathEpsilon >= std::fabs(ship - id->real) : Value(*parent) == in) return nullptr;
  return PlaceInFrame(placed, f);
}

// The thing an id held as a real names, as InstanceRef finds it (a number in the range of instance
// ids, looked up, and found when it is not destroyed), when its Parent is the ship of that id (a
// real) and it is not the ship itself; null otherwise. Only reads are made.
[[gnu::always_inline]] inline CInstance* FindInShipByRealId(double id, double ship) {
  const int64_t n = Real_TruncInt64(id);
  if (n < INSTANCE_ID_BASE || n > INT32_MAX) return nullptr;
  CInstance* placed = InstanceTable_Lookup(static_cast<int32_t>(n));
  if (!placed || placed->marked || !InShip(placed, ship)) return nullptr;
  if (g_MathEpsilon >= std::fabs(ship - id)) return nullptr;
  return placed;
}

// PlaceInShip for an id held as a real.
CInstance* PlaceInShipByRealId(double id, double ship, const FrameValues& f) {
  CInstance* placed = FindInShipByRealId(id, ship);
  return placed ? PlaceInFrame(placed, f) : nullptr;
}

// The three-way comparison of two reals with the runtime epsilon, as Value's comparison makes it
// (a NaN difference gives 1).
[[gnu::always_inline]] inline int CompareReals(double a, double b) {
  const double d = a - b;
  if (g_MathEpsilon >= std::fabs(d)) return 0;
  return d < 0 ? -1 : 1;
}

// SetXYFromForeStarboard for a thing and a parent found by id whose frame values are all reals,
// with each instance looked up once (ships place every module this way at every contact and hull
// test). False, with nothing written, for anything else, which the script below works through its
// calls.
bool PlaceByFrame(const Value& in) {
  const InstanceRef thing(in);
  if (!thing.IsInstanceId() || !thing.Found()) return false;
  const Value parent = thing.Get(iv::Parent);
  if (parent == in) return false;
  FrameValues f;
  if (!ReadFrame(InstanceRef(parent), f)) return false;
  return PlaceInFrame(thing.Instance(), f) != nullptr;
}

}  // namespace ship_frame_local

ShipFrame::ShipFrame(const Value& ship) : ship_(ship) {
  plain_ = ship_.IsReal() && ship_frame_local::ReadFrame(InstanceRef(ship_), f_);
  if (plain_) shipId_ = ship_.Real();
}

// The frame read at the start holds for every module: placing one writes only that module.
void ShipFrame::Place(const Value& in) const {
  double x, y;
  Place(in, x, y);
}

bool ShipFrame::Place(const Value& in, double& x, double& y) const {
  if (plain_) {
    const InstanceRef thing(in);
    if (CInstance* placed = ship_frame_local::PlaceInShip(thing, in, shipId_, f_)) {
      x = placed->x;
      y = placed->y;
      return true;
    }
  }
  SetXYFromForeStarboard(in);
  return false;
}

bool ShipFrame::Place(const ScriptValue& element, double& x, double& y) const {
  // The tests made before the general way are reads (a slot looked up is made once, the same
  // either way), so a thing they pass over is placed as Place(Value) places it.
  if (plain_ && element.Kind() == KIND_REAL) {
    if (CInstance* placed = ship_frame_local::PlaceInShipByRealId(element.real, shipId_, f_)) {
      x = placed->x;
      y = placed->y;
      return true;
    }
  }
  return Place(Value(element), x, y);
}

double ShipFrame::PlaceFarRun(const RefArray* list, double first, double count, double px, double py,
                              double reach) const {
  using namespace ship_frame_local;
  double i = first;
  if (!plain_) return i;
  // A list of ids is one row: its elements are found there by their index while it lasts (no row
  // holds an index past the stride, which is where the next row starts).
  const ScriptValue* row = list->rowCount > 0 ? list->rows[0].items : nullptr;
  const int32_t rowLength = list->rowCount > 0 ? std::min(list->rows[0].length, ARRAY_ROW_STRIDE) : 0;
  for (; CompareReals(i, count) < 0; i += 1) {
    // The element as the search reads it in place, a plain id held as a real.
    const int32_t index = static_cast<int32_t>(Real_TruncInt64(i));
    const ScriptValue* element = index >= 0 && index < rowLength ? &row[index] : RefArray_ElementAt(list, index);
    if (!element || element->Kind() != KIND_REAL) break;
    CInstance* thing = FindInShipByRealId(element->real, shipId_);
    double x, y;
    if (!thing || !PositionInFrame(thing, f_, x, y)) break;
    // Where reads of x and y find it once placed: the singles the setters keep.
    const double placedX = static_cast<float>(x), placedY = static_cast<float>(y);
    if (!(CompareReals(std::fabs(placedX - px), reach) > 0 || CompareReals(std::fabs(placedY - py), reach) > 0)) break;
    WritePlace(thing, x, y);
  }
  return i;
}

namespace ship_frame_local {

// A variable's record as RecordOf finds it when the instance already has it, found by reads
// alone; null when RecordOf would have to add it.
[[gnu::always_inline]] inline ScriptValue* MadeRecordOf(CInstance* in, InstanceSlot slot) {
  const int32_t s = static_cast<int32_t>(slot);
  if (in->slots) return &in->slots[s];
  const CObjectPropertyMap* map = in->propertyMap;
  if (!map) return nullptr;
  if (static_cast<uint32_t>(s) < static_cast<uint32_t>(SlotHints::kCount)) {
    const PropertyMapEntry& e = map->entries[g_InstanceSlotHints.index[s] & map->mask];
    if (e.hash == CObjectPropertyMap::HashKey(s)) return e.value;
  }
  return in->PeekSlot(s);
}

}  // namespace ship_frame_local

int32_t ShipFrame::PlaceRun(const RefArray* list, double first, double count, PlacedInFrame* out, int32_t room,
                            ModuleRecordCache* cache) const {
  using namespace ship_frame_local;
  if (!plain_ || room <= 0) return 0;
  // The elements the run may reach, counted once: the counter is a whole number in the range of
  // list indices (else the run is left to the caller), stepping by one stays exact, and its
  // difference with the count never falls as it grows, so the elements below the count are a
  // prefix of the run.
  if (!(first >= 0 && first <= static_cast<double>(INT32_MAX - room))) return 0;
  const int32_t start = static_cast<int32_t>(first);
  int32_t reach = 0;
  if (CompareReals(first + (room - 1), count) < 0)
    reach = room;
  else
    while (reach < room && CompareReals(first + reach, count) < 0) ++reach;
  const ScriptValue* row = list->rowCount > 0 ? list->rows[0].items : nullptr;
  const int32_t rowLength = list->rowCount > 0 ? std::min(list->rows[0].length, ARRAY_ROW_STRIDE) : 0;
  const uint64_t stamp = InstanceTable_Stamp();
  const size_t kept = cache ? cache->size() : 0;
  ModuleRecords found;
  int32_t m = 0;
  // Each module is found, tested and placed before the next is read: nothing a placement writes
  // (its own xReal, yReal and position) is read for another module, so the run places what the
  // finding of all, then the testing of all, then the placing of all would place.
  for (; m < reach; ++m) {
    // The element, a plain id held as a real.
    const int32_t index = start + m;
    const ScriptValue* element = index >= 0 && index < rowLength ? &row[index] : RefArray_ElementAt(list, index);
    if (!element || element->kind != KIND_REAL || element->flags != 0) break;
    const double id = element->real;
    // The thing it names, as FindInShipByRealId finds it (in the range of instance ids, found,
    // not destroyed), and where its variables lie: from the cache while its entry holds.
    ModuleRecords* entry = index >= 0 && static_cast<size_t>(index) < kept ? &(*cache)[index] : nullptr;
    const ModuleRecords* records = entry;
    if (!(entry && entry->id == id && entry->thing && entry->stamp == stamp && !entry->thing->marked &&
          entry->epoch == entry->thing->storageEpoch)) {
      const int64_t whole = Real_TruncInt64(id);
      if (whole < INSTANCE_ID_BASE || whole > INT32_MAX) break;
      CInstance* thing = InstanceTable_Lookup(static_cast<int32_t>(whole));
      if (!thing || thing->marked) break;
      if (entry && entry->id == id && entry->thing == thing && entry->epoch == thing->storageEpoch) {
        // Found again where it was: its records still lie where they were found.
        entry->stamp = stamp;
      } else {
        found.id = id;
        found.thing = thing;
        found.stamp = stamp;
        found.epoch = thing->storageEpoch;
        if (!(found.parent = MadeRecordOf(thing, iv::Parent)) || !(found.fore = MadeRecordOf(thing, iv::Fore)) ||
            !(found.starboard = MadeRecordOf(thing, iv::Starboard)) || !(found.xReal = MadeRecordOf(thing, iv::xReal)) ||
            !(found.yReal = MadeRecordOf(thing, iv::yReal)))
          break;
        records = &found;
        if (cache && index >= 0) {
          if (static_cast<size_t>(index) >= cache->size()) cache->resize(static_cast<size_t>(index) + 1);
          (*cache)[index] = found;
        }
      }
    }
    // Its values: in this ship, not the ship itself, Fore and Starboard reals.
    const ScriptValue* parent = records->parent;
    if (parent->Kind() != KIND_REAL || parent->real != shipId_) break;
    if (g_MathEpsilon >= std::fabs(shipId_ - id)) break;
    const ScriptValue* fore = records->fore;
    const ScriptValue* starboard = records->starboard;
    if (fore->Kind() != KIND_REAL || starboard->Kind() != KIND_REAL) break;
    // The placement, with PositionInFrame's sums and WritePlace's writes.
    const double fo = fore->real, st = starboard->real;
    const double px = f_.ax + fo * f_.fx + st * f_.sx;
    const double py = f_.ay + fo * f_.fy + st * f_.sy;
    CInstance* thing = records->thing;
    WritePlaceTo(thing, records->xReal, records->yReal, px, py);
    out[m].id = id;
    out[m].x = thing->x;
    out[m].y = thing->y;
  }
  return m;
}

GAME_SCRIPT(SetXYFromForeStarboard) {
  Value in = Arg(0);
  if (ship_frame_local::PlaceByFrame(in)) return {};
  Value parent = On(in, iv::Parent);
  if (parent == in) {
    Crash("Called SetXYFromForeStarboard but doesn't have a parent");
    return {};
  }
  On(in, iv::xReal) = GetX(On(in, iv::Fore), On(in, iv::Starboard), parent);
  On(in, iv::yReal) = GetY(On(in, iv::Fore), On(in, iv::Starboard), parent);
  On(in, bv::x) = On(in, iv::xReal);
  On(in, bv::y) = On(in, iv::yReal);
  return {};
}

GAME_SCRIPT(SetForeStarboardFromXY) {
  for (With w(Arg(0)); w.Next();) {
    if (!HasParent(SelfId())) continue;
    Self(iv::Fore) = GetFore(Self(bv::x), Self(bv::y), Self(iv::Parent));
    Self(iv::Starboard) = GetStarboard(Self(bv::x), Self(bv::y), Self(iv::Parent));
  }
  return {};
}

GAME_SCRIPT(UpdateAnchor) {
  SetForeAndStarboardUnits(Self(iv::MyImageAngle));
  Self(iv::AnchorX) = Self(bv::x) - Self(iv::ForeUnitX) * Self(iv::AverageFore) -
                      Self(iv::StarboardUnitX) * Self(iv::AverageStarboard);
  Self(iv::AnchorY) = Self(bv::y) - Self(iv::ForeUnitY) * Self(iv::AverageFore) -
                      Self(iv::StarboardUnitY) * Self(iv::AverageStarboard);
  return {};
}

GAME_SCRIPT(SetImageAngle) {
  Self(bv::image_angle) = Mod(On(Self(iv::Parent), bv::image_angle) + Self(iv::MyImageAngle), 360);
  return {};
}

// Through the instance id, so that a deactivated instance moves as well.
GAME_SCRIPT(SubtractCoordinates) {
  Value in = Arg(0), dx = Arg(1), dy = Arg(2);
  On(in, bv::x) -= dx;
  On(in, bv::y) -= dy;
  On(in, iv::xReal) -= dx;
  On(in, iv::yReal) -= dy;
  return {};
}

GAME_SCRIPT(InGridUnits) { return round(Arg(0) / Self(iv::UnitSize)); }

GAME_SCRIPT(SetHorizontalAndVertical) {
  if (HasParent(SelfId())) {
    Self(iv::HorizontalSpeed) = Self(iv::ForeSpeed);
    Self(iv::VerticalSpeed) = Self(iv::StarboardSpeed);
    Self(iv::Horizontal) = Self(iv::Fore);
    Self(iv::Vertical) = Self(iv::Starboard);
  } else {
    Self(iv::HorizontalSpeed) = Self(iv::xSpeed);
    Self(iv::VerticalSpeed) = Self(iv::ySpeed);
    Self(iv::Horizontal) = Self(bv::x);
    Self(iv::Vertical) = Self(bv::y);
  }
  return {};
}

GAME_SCRIPT(RestoreFromHorizontalAndVertical) {
  if (HasParent(SelfId())) {
    Self(iv::ForeSpeed) = Self(iv::HorizontalSpeed);
    Self(iv::StarboardSpeed) = Self(iv::VerticalSpeed);
    Self(iv::Fore) = Self(iv::Horizontal);
    Self(iv::Starboard) = Self(iv::Vertical);
  } else {
    Self(iv::xSpeed) = Self(iv::HorizontalSpeed);
    Self(iv::ySpeed) = Self(iv::VerticalSpeed);
    Self(iv::xReal) = Self(iv::Horizontal);
    Self(iv::yReal) = Self(iv::Vertical);
    Self(bv::x) = Self(iv::Horizontal);
    Self(bv::y) = Self(iv::Vertical);
  }
  return {};
}

GAME_SCRIPT(AdjustUseHandleOffsetIfRoom) {
  Value dx = Arg(1), dy = Arg(2);
  Value moved = 0;
  for (With w(Arg(0)); w.Next();) {
    Value offsetX = Self(iv::OffsetX) + dx, offsetY = Self(iv::OffsetY) + dy;
    Value object = Self(iv::MyObject);
    bool blocked = HasParent(object) &&
                   InteriorCollisionAtXY(On(object, bv::x) + offsetX, On(object, bv::y) + offsetY, On(object, iv::Parent));
    if (blocked) continue;
    Self(iv::OffsetX) = offsetX;
    Self(iv::OffsetY) = offsetY;
    moved = 1;
  }
  return moved;
}

GAME_SCRIPT(RoundImageAngleIfPlayerParent) {
  Crash("RoundImageAngleIfPlayerParent should never be called");
  return {};
}

}  // namespace game
