// The module under a position of a ship's frame, and the two unit vectors of a frame (the bounds
// the hull may occupy are generation's, in shipgen). The lookup is the most asked question of the
// ship runtime, so it reads one cell of the grid and searches nothing.
// The quick way takes the ship's five fields by the shared slot guesses at once, checks every guess
// and every bound before one branch, and calls nothing; the fields are read one by one in a
// function apart when a guess misses.
#include "game/script/runner_seam.h"
#include "game/ships/ships.h"

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

Value FloorOf(const Value& v, SourceLine at) {
  if (v.IsReal()) return Value(std::floor(v.Real()));
  return floor(CallArg(v, at));
}

namespace lookup_local {

// The lookup through anything that is not an instance id (an object index, a selector, no number).
Value ModuleAtThroughTarget(const Value& fore, const Value& starboard, const Value& ship) {
  Value module = oNoone;
  if (!Truth(Exists(ship))) Crash("Parent doesn't exist");
  if (On(ship, bv::object_index) != oShip) Crash("Parent not a ship");
  Value row = FloorOf(fore / On(ship, iv::ModuleLength));
  Value column = FloorOf(starboard / On(ship, iv::ModuleWidth));
  if (!(row < 0) && row < On(ship, iv::ModulesLong) && !(column < 0) && column < On(ship, iv::ModulesWide)) {
    Value grid = On(ship, iv::ModuleGrid);
    if (grid.IsArray()) module = grid.At(row, column);
  }
  return module;
}

// The three-way comparison of two reals with the runtime epsilon, as Value's comparison makes it
// (a NaN difference gives 1).
int CompareReals(double a, double b) {
  const double d = a - b;
  if (g_MathEpsilon >= std::fabs(d)) return 0;
  return d < 0 ? -1 : 1;
}

// The answer of a lookup that finds no module.
const ScriptValue kNoModule = [] {
  ScriptValue v;
  ScriptValue_InitReal(&v, oNoone);
  return v;
}();

// The cell at a row and a column each under the packing stride, where it lies, when it holds a
// plain copy; null for a cell past its row's end or holding anything else.
[[gnu::always_inline]] inline const ScriptValue* CellInStride(const RefArray* grid, int32_t r, int32_t c) {
  if (r >= grid->rowCount || c >= grid->rows[r].length) return nullptr;
  const ScriptValue* cell = &grid->rows[r].items[c];
  return ValueKind_IsPlainCopy(cell->Kind()) ? cell : nullptr;
}

// The cell (r, c) of a grid that has its owner, cut and packed as the element read cuts and packs
// them, or null where the general way must answer (an index that does not pack, which it reports,
// or a cell holding anything but a plain copy). A row and a column each under the packing stride
// are the row and column the packed index splits into again.
[[gnu::always_inline]] inline const ScriptValue* GridCell(const RefArray* grid, double row, double column) {
  const int32_t r = static_cast<int32_t>(Real_TruncInt64(row)), c = static_cast<int32_t>(Real_TruncInt64(column));
  if (r >= 0 && r < ARRAY_ROW_STRIDE && c >= 0 && c < ARRAY_ROW_STRIDE) return CellInStride(grid, r, c);
  const int64_t packed = static_cast<int64_t>(r) * ARRAY_ROW_STRIDE + c;
  if (packed <= INT32_MIN || packed > INT32_MAX) return nullptr;
  const ScriptValue* cell = RefArray_ElementAt(grid, static_cast<int32_t>(packed));
  return cell && ValueKind_IsPlainCopy(cell->Kind()) ? cell : nullptr;
}

// The cell of the grid under (fore, starboard), or kNoModule, from the ship's fields as `field`
// finds them; null where the general way must answer. The fields are read in the order and on the
// conditions the general way reads them (a read of a field the ship lacks adds it).
template <class Field>
[[gnu::always_inline]] inline const ScriptValue* CellAt(double fore, double starboard, Field field) {
  const ScriptValue* length = field(iv::ModuleLength);
  const ScriptValue* width = field(iv::ModuleWidth);
  if (length->Kind() != KIND_REAL || width->Kind() != KIND_REAL) return nullptr;
  const double row = std::floor(fore / length->real), column = std::floor(starboard / width->real);
  if (CompareReals(row, 0) < 0) return &kNoModule;
  const ScriptValue* longCells = field(iv::ModulesLong);
  if (longCells->Kind() != KIND_REAL) return nullptr;
  if (!(CompareReals(row, longCells->real) < 0) || CompareReals(column, 0) < 0) return &kNoModule;
  const ScriptValue* wideCells = field(iv::ModulesWide);
  if (wideCells->Kind() != KIND_REAL) return nullptr;
  if (!(CompareReals(column, wideCells->real) < 0)) return &kNoModule;
  const ScriptValue* gridRecord = field(iv::ModuleGrid);
  if (gridRecord->Kind() != KIND_ARRAY) return &kNoModule;
  const RefArray* grid = gridRecord->arr;
  if (!grid || !grid->owner) return nullptr;
  return GridCell(grid, row, column);
}

// Whether a - b compares below 0 with the runtime epsilon: CompareReals(a, b) < 0, with no branch.
[[gnu::always_inline]] inline bool BelowReal(double a, double b, double epsilon) {
  const double d = a - b;
  return (d < 0) & (d < -epsilon);
}

// The five fields' records where the slot guesses find them all in the ship's map, read with no
// side effect, so that they may be read all at once and in any order; false when a guess misses
// (or the ship keeps its slots in an array, as an instance never does), and the reads are then
// made one by one as the general way makes them.
struct ShipGridFields {
  const ScriptValue *length, *width, *longCells, *wideCells, *grid;
};
[[gnu::always_inline]] inline bool GuessedFields(CInstance* in, ShipGridFields* f) {
  constexpr int32_t kLength = static_cast<int32_t>(iv::ModuleLength), kWidth = static_cast<int32_t>(iv::ModuleWidth),
                    kLong = static_cast<int32_t>(iv::ModulesLong), kWide = static_cast<int32_t>(iv::ModulesWide),
                    kGrid = static_cast<int32_t>(iv::ModuleGrid);
  static_assert(kLength < SlotHints::kCount && kWidth < SlotHints::kCount && kLong < SlotHints::kCount &&
                kWide < SlotHints::kCount && kGrid < SlotHints::kCount);
  const CObjectPropertyMap* map = in->propertyMap;
  if (in->slots || !map) return false;
  const int32_t* hint = g_InstanceSlotHints.index;
  const PropertyMapEntry& length = map->entries[hint[kLength] & map->mask];
  const PropertyMapEntry& width = map->entries[hint[kWidth] & map->mask];
  const PropertyMapEntry& longCells = map->entries[hint[kLong] & map->mask];
  const PropertyMapEntry& wideCells = map->entries[hint[kWide] & map->mask];
  const PropertyMapEntry& grid = map->entries[hint[kGrid] & map->mask];
  const bool found = (length.hash == CObjectPropertyMap::HashKey(kLength)) &
                     (width.hash == CObjectPropertyMap::HashKey(kWidth)) &
                     (longCells.hash == CObjectPropertyMap::HashKey(kLong)) &
                     (wideCells.hash == CObjectPropertyMap::HashKey(kWide)) &
                     (grid.hash == CObjectPropertyMap::HashKey(kGrid));
  *f = {length.value, width.value, longCells.value, wideCells.value, grid.value};
  return found;
}

// CellAt over fields read at once: the four sizes real and the grid an array with its owner, the
// answer is CellAt's whatever order the fields were read in, and every test is made before the one
// branch on them all. Any other case is CellAt's, null for the caller to read the fields one by one.
[[gnu::always_inline]] inline const ScriptValue* CellAtOnce(double fore, double starboard, const ShipGridFields& f) {
  if ((f.length->Kind() != KIND_REAL) | (f.width->Kind() != KIND_REAL) | (f.longCells->Kind() != KIND_REAL) |
      (f.wideCells->Kind() != KIND_REAL) | (f.grid->Kind() != KIND_ARRAY))
    return nullptr;
  const RefArray* grid = f.grid->arr;
  if (!grid || !grid->owner) return nullptr;
  const double epsilon = g_MathEpsilon;
  const double rowQuotient = fore / f.length->real, columnQuotient = starboard / f.width->real;
  // The case nearly every lookup is: both quotients at or past 0 and under the packing stride. There
  // the floor is the truncation the index is made by anyway, so the cell's address waits on the
  // divisions alone and not on the floor's longer sequence as well; a row or a column at or past 0
  // is never below 0, whatever the epsilon, and only the far edges are left to test.
  if ((rowQuotient >= 0) & (rowQuotient < ARRAY_ROW_STRIDE) & (columnQuotient >= 0) &
      (columnQuotient < ARRAY_ROW_STRIDE)) [[likely]] {
    const int32_t r = static_cast<int32_t>(rowQuotient), c = static_cast<int32_t>(columnQuotient);
    if (!BelowReal(r, f.longCells->real, epsilon) | !BelowReal(c, f.wideCells->real, epsilon)) [[unlikely]]
      return &kNoModule;
    return CellInStride(grid, r, c);
  }
  const double row = std::floor(rowQuotient), column = std::floor(columnQuotient);
  const bool off = BelowReal(row, 0, epsilon) | !BelowReal(row, f.longCells->real, epsilon) |
                   BelowReal(column, 0, epsilon) | !BelowReal(column, f.wideCells->real, epsilon);
  if (off) [[unlikely]]
    return &kNoModule;
  // A row and a column of whole numbers under the packing stride are their own cut: the cell is
  // read where it lies. Any other cell is left to CellAt, so that this way calls nothing.
  if ((row >= 0) & (row < ARRAY_ROW_STRIDE) & (column >= 0) & (column < ARRAY_ROW_STRIDE)) [[likely]]
    return CellInStride(grid, static_cast<int32_t>(row), static_cast<int32_t>(column));
  return nullptr;
}

// The fields read one by one, apart from the quick way so that it saves no registers for the calls
// this way may make.
[[gnu::noinline]] const ScriptValue* CellAtReadingEachField(CInstance* in, double fore, double starboard) {
  return CellAt(fore, starboard, [in](InstanceSlot slot) __attribute__((always_inline)) {
    return SlotLookup(in, static_cast<int32_t>(slot), g_InstanceSlotHints);
  });
}

// The lookup as ModuleAt below makes it, worked in doubles for the case it is nearly always asked:
// two real positions, a live ship by its id with real sizes, and the cell's entry a number in a
// grid that has its owner. The module's record is given, or null for every other case (the
// reports of a missing or wrong parent included), which goes the general way from its start. The
// arguments are the call's records (null where the call gave none).
[[gnu::always_inline]] inline const ScriptValue* ModuleAtInReals(const ScriptValue* fore, const ScriptValue* starboard,
                                                                 const ScriptValue* ship) {
  if (!fore || !starboard || !ship || fore->Kind() != KIND_REAL || starboard->Kind() != KIND_REAL ||
      ship->Kind() != KIND_REAL)
    return nullptr;
  // The ship as InstanceRef finds it by its id, and its fields read where they lie (a read through
  // the id copies them, which is all the general way does with them).
  const int64_t id = Real_TruncInt64(ship->real);
  if (id < INSTANCE_ID_BASE || id > INT32_MAX) return nullptr;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
  if (!in || !in->IsLive()) return nullptr;
  Variable_InstanceNotFound = false;  // as the read of its object index leaves it
  if (in->object_index != oShip) return nullptr;
  ShipGridFields fields;
  if (GuessedFields(in, &fields))
    if (const ScriptValue* cell = CellAtOnce(fore->real, starboard->real, fields)) return cell;
  return CellAtReadingEachField(in, fore->real, starboard->real);
}

}  // namespace lookup_local

// A parent that is missing or no ship is reported and the lookup goes on with what it holds: a
// sleeping ship is reported but still answers from its grid. A parent with no grid answers oNoone.
// The ship is looked up once for all its fields: the lookup is asked at every turn of the ship's
// code. What an id reads is what the reads through it gave (see ModuleAtThroughTarget).
// The lookup's quick entry: the wrappers of the game's calls ask it before any frame is pushed.
// What it answers (a plain number, a copy of its bytes) needs nothing given back.
bool qsl_Quick_ModuleAt(int argc, ScriptValue* const* args, ScriptValue* result) {
  if (argc < 3) return false;
  const ScriptValue* found = lookup_local::ModuleAtInReals(args[0], args[1], args[2]);
  if (!found) return false;
  *result = *found;
  return true;
}

GAME_SCRIPT(ModuleAt) {
  if (const ScriptValue* found = lookup_local::ModuleAtInReals(ArgRecord(0), ArgRecord(1), ArgRecord(2)))
    return Value(*found);
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2);
  const InstanceRef ref(ship);
  if (!ref.IsInstanceId()) return lookup_local::ModuleAtThroughTarget(fore, starboard, ship);
  Value module = oNoone;
  if (!ref.Live()) Crash("Parent doesn't exist");
  // Object names are unique, so the object index tells an oShip exactly as its name would.
  if (!(ref.Found() && Value(ref.ObjectIndex()) == oShip)) Crash("Parent not a ship");
  Value row = FloorOf(fore / ref.Get(iv::ModuleLength));
  Value column = FloorOf(starboard / ref.Get(iv::ModuleWidth));
  if (!(row < 0) && row < ref.Get(iv::ModulesLong) && !(column < 0) && column < ref.Get(iv::ModulesWide)) {
    if (ref.HoldsArray(iv::ModuleGrid)) module = ref.At(iv::ModuleGrid, row, column);
  }
  return module;
}

GAME_SCRIPT(ThereIsAModuleAt) {
  Value module = ModuleAt(Arg(0), Arg(1), Arg(2));
  if (Truth(Exists(module))) return 1;
  return Truth(ObjectIsDeactivated(module));
}

// Nothing calls it; an area is inside a segment when it lies within the segment's four extremes.
GAME_SCRIPT(AreaIsInSegmentBounds) {
  Value aft = Arg(0), fore = Arg(1), port = Arg(2), starboard = Arg(3), segment = Arg(4);
  return !(aft < On(segment, iv::AftMost)) && !(fore > On(segment, iv::ForeMost)) &&
         !(port < On(segment, iv::PortMost)) && !(starboard > On(segment, iv::StarboardMost));
}

// The starboard axis points 90 degrees clockwise on screen from fore: the right hand of someone
// facing fore. The remainder keeps the sign of the sum, as the runtime's mod does.
GAME_SCRIPT(SetForeAndStarboardUnits) {
  Value angle = Arg(0);
  Self(iv::ForeUnitX) = lengthdir_x(1, angle);
  Self(iv::ForeUnitY) = lengthdir_y(1, angle);
  Value starboard = Mod(270 + angle, 360);
  Self(iv::StarboardUnitX) = lengthdir_x(1, starboard);
  Self(iv::StarboardUnitY) = lengthdir_y(1, starboard);
  return {};
}

}  // namespace game
