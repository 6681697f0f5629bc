// Sets (maps whose keys are the members), copies and shuffles of lists and arrays, the sort by a
// parallel array of keys, and the two weighted choices.
#include "game/utilities/utilities.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

#include <cmath>
#include <cstring>
#include <string>

#include "game/script/runner_seam.h"

namespace game {

GAME_SCRIPT(CreateSet) { return ds_map_create(); }

GAME_SCRIPT(DestroySet) {
  if (SetExists(Arg(0)) > 0.5) ds_map_destroy(Arg(0));
  return {};
}

GAME_SCRIPT(SetAdd) {
  ds_map_add(Arg(0), Arg(1), 1);
  return {};
}

namespace sets_local {

// SetContains for a set named by a real that names a map, and a member whose stored mark is a
// number: the key found once where the two builtins would each find it, and the mark compared as
// the values compare (with the runtime epsilon). -1 for anything else (a missing map is reported by
// the builtins), which the script asks them.
int ContainsInPlace(const ScriptValue* set, const ScriptValue* key) {
  if (!set || !key || set->Kind() != KIND_REAL) return -1;
  const CDS_KeyMap* map = DS_Map_Get(Arg_GetInt32(const_cast<ScriptValue*>(set), 0));
  if (!map) return -1;
  const CDS_KeyMapEntry* e = map->Find(key);
  if (!e) return 0;
  const uint32_t kind = e->value.Kind();
  if (kind != KIND_REAL && kind != KIND_BOOL) return -1;
  const double d = e->value.real - 0.5;
  if (g_MathEpsilon >= std::fabs(d)) return 0;
  return d < 0 ? 0 : 1;  // a NaN difference counts as greater
}

}  // namespace sets_local

int SetContainsInPlace(const ScriptValue* set, const ScriptValue* member) {
  return sets_local::ContainsInPlace(set, member);
}

namespace sets_local {

// One kept answer: what the in-place look-up said for this text, with everything it read. Found by
// the caller's pointer (call sites pass their own literal), kept only while the text there is the
// same as the copy.
struct TextAnswer {
  const char* where = nullptr;  // the caller's text, to find the entry; the copy decides
  std::string member;
  uint32_t setKind = 0;
  uint64_t setBits = 0;
  const CDS_KeyMap* map = nullptr;
  uint64_t generation = 0;
  double epsilon = 0;
  int found = -1;
};

// One place for each text, chosen by its address; two texts sharing a place take turns.
constexpr uintptr_t kTextAnswers = 64;
TextAnswer g_TextAnswers[kTextAnswers];

uint64_t BitsOf(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

}  // namespace sets_local

int SetContainsTextInPlace(const ScriptValue* set, const char* member) {
  using namespace sets_local;
  if (!set || !member || set->Kind() != KIND_REAL) return -1;
  const CDS_KeyMap* map = DS_Map_Get(Arg_GetInt32(const_cast<ScriptValue*>(set), 0));
  if (!map) return -1;
  const uint64_t bits = BitsOf(set->real);
  TextAnswer& a = g_TextAnswers[(reinterpret_cast<uintptr_t>(member) >> 3) % kTextAnswers];
  if (a.where == member && a.found >= 0 && a.map == map && a.generation == map->Generation() && a.setBits == bits &&
      a.setKind == set->Kind() && BitsOf(a.epsilon) == BitsOf(g_MathEpsilon) && a.member == member)
    return a.found;
  const Value key(member);
  const int found = ContainsInPlace(set, key.Raw());
  if (found < 0) return found;
  a = {member, member, set->Kind(), bits, map, map->Generation(), g_MathEpsilon, found};
  return found;
}

// Asked for every debug line's channel, and by whoever keeps a set of ids.
GAME_SCRIPT(SetContains) {
  if (const int found = sets_local::ContainsInPlace(ArgRecord(0), ArgRecord(1)); found >= 0) return found;
  if (ds_map_exists(Arg(0), Arg(1)) > 0.5 && ds_map_find_value(Arg(0), Arg(1)) > 0.5) return 1;
  return 0;
}

GAME_SCRIPT(SetExists) { return ds_exists(Arg(0), ds_type_map); }

GAME_SCRIPT(SetRemove) {
  ds_map_delete(Arg(0), Arg(1));
  return {};
}

GAME_SCRIPT(CreateSetFromList) {
  Value list = Arg(0);
  Value set = CreateSet();
  if (Truth(ds_exists(list, ds_type_list)))
    for (Value i = 0; i < ds_list_size(list); i += 1) SetAdd(set, ds_list_find_value(list, i));
  return set;
}

GAME_SCRIPT(SetAddAll) {
  for (int32_t i = 1; i < ArgCount(); ++i) SetAdd(Arg(0), Arg(i));
  return {};
}

// A missing list has no size to count to (the copy loop would never end): after the report the
// clone is a new empty list.
GAME_SCRIPT(CloneList) {
  Value list = Arg(0);
  Value copy = ds_list_create();
  if (ds_exists(list, ds_type_list) == 0) {
    Crash("Can't clone a non-existant List");
    return copy;
  }
  Value count = ds_list_size(list);
  for (Value i = 0; i < count; i += 1) ds_list_add(copy, ds_list_find_value(list, i));
  return copy;
}

GAME_SCRIPT(CopyArray) {
  Value source = Arg(0), count = Arg(1);
  Value copy;
  copy.Set(0, "");
  for (Value i = 0; i < count; i += 1) copy.Set(i, source[i]);
  return copy;
}

GAME_SCRIPT(RandomizeArray) {
  Value a = Arg(0), n = Arg(1);
  for (Value i = 0; i < n - 1; i += 1) {
    Value j = irandom_range(i, n - 1);
    Value t = a[i];
    array_set(a, i, a[j]);
    array_set(a, j, t);
  }
  return a;
}

GAME_SCRIPT(RandomIndexArray) {
  Value n = Arg(0);
  Value a;
  for (Value i = 0; i < n; i += 1) a.Set(i, i);
  if (!(n > 0)) return {};
  return RandomizeArray(a, n);
}

GAME_SCRIPT(SortArrayByField) {
  Value values = Arg(0), keys = Arg(1), n = Arg(2);
  Value ascending = ArgCount() > 3 ? Arg(3) : Value(1);
  ds_priority_clear(Global(gv::ScratchHeap));
  for (Value i = 0; i < n; i += 1) ds_priority_add(Global(gv::ScratchHeap), values[i], keys[i]);
  Value sorted;
  for (Value i = n - 1; i >= 0; i -= 1) {
    if (ascending > 0.5) sorted.Set(i, ds_priority_delete_max(Global(gv::ScratchHeap)));
    else sorted.Set(i, ds_priority_delete_min(Global(gv::ScratchHeap)));
  }
  return sorted;
}

// The pass both weighted choices share: the last value whose range holds the draw wins.
static Value PickByWeight(const Var& elements, const Value& count, const Value& draw) {
  Value result, cumulative = 0;
  for (Value j = 0; j < count; j += 1) {
    Value previous = cumulative;
    cumulative = previous + Self(iv::ElementChances)[j];
    if (draw >= previous && draw <= cumulative) result = elements[j];
  }
  return result;
}

GAME_SCRIPT(ChooseWithWeights) {
  Value count = 0, total = 0;
  for (int32_t k = 0; k + 1 < ArgCount(); k += 2) {
    Self(iv::Elements)[count] = Arg(k);
    Self(iv::ElementChances)[count] = Arg(k + 1);
    total += Self(iv::ElementChances)[count];
    count += 1;
  }
  Value draw = random(total);
  return PickByWeight(Self(iv::Elements), count, draw);
}

GAME_SCRIPT(ChooseFromArrayWithWeightArray) {
  Value n = Arg(2);
  Self(iv::ElementsToChooseFrom) = Arg(0);
  Self(iv::ElementChances) = Arg(1);
  Value total = 0;
  for (Value i = 0; i < n; i += 1) total += Self(iv::ElementChances)[i];
  Value draw = random(total);
  return PickByWeight(Self(iv::ElementsToChooseFrom), n, draw);
}

}  // namespace game
