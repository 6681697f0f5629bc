// A ship's contents grid: for each cell of its module grid, a list of the people standing there,
// rebuilt from the contents list in every step while the contents are awake, so that guards ask
// who stands near a point without walking the whole list. The lists are made the first time a
// cell has someone and only emptied after that, until the ship is destroyed. The ship is self.
// A cell holding a real has the list it names found, emptied and added to directly, as the list
// builtins would; anything else is asked through them.
#include "game/ships/ships.h"
#include "game/modules/modules.h"

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/runner_seam.h"

namespace game {

namespace contents_grid_local {

Value LastCell() { return GridPositionToIndex(Self(iv::ModulesLong) - 1, Self(iv::ModulesWide) - 1); }

// Only these objects themselves stand in the grid; their children (a rescue agent is a guard's
// child) do not.
bool IsPerson(const Value& object) { return object == oPlayer || object == oEnemy || object == oObjectiveEnemy; }

// Whether a real is a whole number from 0 up to the array packing stride, as an element's place
// must be to be looked at directly (within that range the cut to an integer is exact).
bool WholeIndexUnderStride(double at) {
  return at >= 0 && at < ARRAY_ROW_STRIDE && static_cast<double>(static_cast<int32_t>(at)) == at;
}

// The name kept in ContentsNames at place i, when the list is an array that holds the place; else
// null. Looked at without a copy and without reading past the list's end, which would report.
const ScriptValue* NameKeptAt(const InstanceRef& self, const Value& i) {
  const ScriptValue* names = self.IsInstanceId() ? self.Record(iv::ContentsNames) : nullptr;
  if (!names || names->Kind() != KIND_ARRAY || !names->arr || !i.IsReal()) return nullptr;
  const double at = i.Real();
  if (!WholeIndexUnderStride(at)) return nullptr;
  return RefArray_ElementAt(names->arr, static_cast<int32_t>(at));
}

// The grid's record, found once for the clearing's cells and again after any cell the clearing
// asks or writes.
const ScriptValue* GridRecord(const InstanceRef& self) {
  return self.IsInstanceId() ? self.Record(iv::ContentsGrid) : nullptr;
}

// The list a real names, found as ds_exists(v, ds_type_list) and the list builtins find it: the
// number cut toward zero, one that is not finite naming list 0. Null when no list has that number.
CDS_List* ListNamedByReal(double v) { return DS_List_Get(std::isfinite(v) ? Real_TruncInt32(v) : 0); }

// The grid's array when its cells can be looked at in place (an array with its owner, which an
// element read would only copy from); else null.
const RefArray* CellsOf(const ScriptValue* grid) {
  return grid && grid->Kind() == KIND_ARRAY && grid->arr && grid->arr->owner ? grid->arr : nullptr;
}

// Cell i of such an array when it holds a real, as a read of the element would give it (a read
// past the grid's end reports, so it is not looked at here); else null.
const ScriptValue* RealCell(const RefArray* cells, const Value& i) {
  if (!cells || !i.IsReal()) return nullptr;
  const double at = i.Real();
  if (!WholeIndexUnderStride(at)) return nullptr;
  const ScriptValue* cell = RefArray_ElementAt(cells, static_cast<int32_t>(at));
  return cell && cell->Kind() == KIND_REAL ? cell : nullptr;
}

}  // namespace contents_grid_local

// The highest entry is written first, so the array is sized once.
GAME_SCRIPT(InitialiseContentsGrid) {
  for (Value i = contents_grid_local::LastCell(); !(i < 0); i -= 1) Self(iv::ContentsGrid)[i] = -1;
  return {};
}

// Most cells never had anyone and hold -1, which names no list: the existence test would only
// write -1 over it again, so such a cell is passed over. A ship whose grid was never made has no
// cells to read: the grid is made, every cell -1, as the cells no list stands in become.
// A cell holding any other real is seen in the grid's own record too, and the list it names is
// found and emptied as the two builtins would find and empty it, without their calls (this runs
// in every step while the contents are awake). Anything else is asked through the builtins.
GAME_SCRIPT(ClearContentsGrid) {
  if (!Value(Self(iv::ContentsGrid)).IsArray()) return InitialiseContentsGrid();
  Value last = contents_grid_local::LastCell();
  const InstanceRef self(SelfId());
  const RefArray* cells = nullptr;
  bool looked = false;  // whether `cells` is the grid's array now: found again after a cell is used
  for (Value i = 0; i <= last; i += 1) {
    if (!looked) {
      cells = contents_grid_local::CellsOf(contents_grid_local::GridRecord(self));
      looked = true;
    }
    if (const ScriptValue* held = contents_grid_local::RealCell(cells, i)) {
      if (held->real == -1) continue;
      looked = false;
      if (CDS_List* list = contents_grid_local::ListNamedByReal(held->real)) list->Clear();
      else Self(iv::ContentsGrid)[i] = -1;
      continue;
    }
    looked = false;
    Value list = Self(iv::ContentsGrid)[i];
    if (list.IsReal() && list.Real() == -1) continue;
    if (Truth(ds_exists(list, ds_type_list))) ds_list_clear(list);
    else Self(iv::ContentsGrid)[i] = -1;
  }
  return {};
}

// An entry that neither exists nor sleeps is reported with the last name seen at its place, and
// left out: a missing instance has no object and no position to read.
// Each entry is looked up once for its questions (the rebuild runs every step while the contents are
// awake): an instance id is asked through one reference, anything else as the scripts ask it.
// The ship's grid measures are read once: nothing in the loop changes them.
GAME_SCRIPT(UpdateContentsGrid) {
  ClearContentsGrid();
  const ShipGridShape shape = ShipGridShapeOfSelf();
  const InstanceRef self(SelfId());
  for (Value i = 0; i < Self(iv::ContentsCount); i += 1) {
    Value thing = Self(iv::Contents)[i];
    const InstanceRef ref(thing);
    const bool id = ref.IsInstanceId();
    const bool exists = id ? ref.Live() : Truth(Exists(thing));
    if (!exists && !Truth(ObjectIsDeactivated(thing))) {
      Crash("Non-existing contents, last known type for thing at this contents index was", Self(iv::ContentsNames)[i]);
      continue;
    }
    const Value object = id ? ref.Get(bv::object_index) : On(thing, bv::object_index);
    // The name kept at the place is nearly always the one the builtin would write over it again.
    if (!IsObjectName(contents_grid_local::NameKeptAt(self, i), object)) Self(iv::ContentsNames)[i] = object_get_name(object);
    if (!contents_grid_local::IsPerson(object)) continue;
    Value fore = id ? ref.Get(iv::Fore) : On(thing, iv::Fore);
    Value starboard = id ? ref.Get(iv::Starboard) : On(thing, iv::Starboard);
    Value cell = GridCellOfShipwisePoint(shape, fore, starboard);
    if (cell == -1) continue;
    // A cell at -1 names no list (as in the clearing above). Any other real there names its list
    // as the list builtins take it, which is found and added to directly; anything else is asked.
    if (const ScriptValue* held = contents_grid_local::RealCell(
            contents_grid_local::CellsOf(contents_grid_local::GridRecord(self)), cell)) {
      CDS_List* list = held->real == -1 ? nullptr : contents_grid_local::ListNamedByReal(held->real);
      Value made;
      if (!list) {
        made = ds_list_create();
        Self(iv::ContentsGrid)[cell] = made;
        list = made.IsReal() ? contents_grid_local::ListNamedByReal(made.Real()) : nullptr;
      }
      if (list) list->Add(thing.Raw());
      else ds_list_add(made, thing);
      continue;
    }
    Value list = Self(iv::ContentsGrid)[cell];
    if ((list.IsReal() && list.Real() == -1) || !Truth(ds_exists(list, ds_type_list))) {
      list = ds_list_create();
      Self(iv::ContentsGrid)[cell] = list;
    }
    ds_list_add(list, thing);
  }
  return {};
}

// The entries keep the ids of the lists destroyed.
GAME_SCRIPT(DestroyContentsGrid) {
  if (!Truth(is_array(Self(iv::ContentsGrid)))) return {};
  Value last = contents_grid_local::LastCell();
  for (Value i = 0; i <= last; i += 1) {
    Value list = Self(iv::ContentsGrid)[i];
    if (Truth(ds_exists(list, ds_type_list))) ds_list_destroy(list);
  }
  return {};
}

// The cells the square of half side `radius` around the point touches, aft to fore, port to
// starboard, each in contents order; a missing or sleeping ship adds nobody.
GAME_SCRIPT(GetContentsInNearbyModules) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), ship = Arg(3), result = Arg(4);
  for (With w(ship); w.Next();) {
    Value firstRow = floor((fore - radius) / Self(iv::ModuleLength));
    Value lastRow = floor((fore + radius) / Self(iv::ModuleLength));
    Value firstColumn = floor((starboard - radius) / Self(iv::ModuleWidth));
    Value lastColumn = floor((starboard + radius) / Self(iv::ModuleWidth));
    for (Value row = firstRow; row <= lastRow; row += 1) {
      for (Value column = firstColumn; column <= lastColumn; column += 1) {
        Value cell = GridPositionToIndex(row, column);
        if (cell == -1) continue;
        Value list = Self(iv::ContentsGrid)[cell];
        if (!Truth(ds_exists(list, ds_type_list)) || Truth(ds_list_empty(list))) continue;
        Value size = ds_list_size(list);
        for (Value n = 0; n < size; n += 1) ds_list_add(result, ds_list_find_value(list, n));
      }
    }
  }
  return result;
}

}  // namespace game
