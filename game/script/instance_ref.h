// InstanceRef: one instance named by its id, read, written and indexed through one look-up, its
// whole-number reads and writes made inline in the caller. The rest of the facade only names
// instances; this header looks into them, so it stands on the runner's instance table and slot
// look-up, and game code reaches it through game/script/runner_seam.h.
#pragma once
#include <cstdint>

#include "game/script/script.h"
#include "game/script/value.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "variable/slot_lookup.h"

namespace game {

// One instance named by an instance id, looked up once for several questions: a loop that walks a
// list of ids every step asks these instead of a builtin call and a look-up per question. For an
// instance id, Live() is what instance_exists answers (neither destroyed nor deactivated) and Get()
// what On(id, ...) reads; anything else (an object index, a selector, no number) is not an
// instance id, and the caller asks instance_exists and On as usual.
class InstanceRef {
 public:
  explicit InstanceRef(const Value& id) {
    if (!id.IsNumber()) return;
    const int64_t n = id.Int();
    if (n < INSTANCE_ID_BASE || n > INT32_MAX) return;
    isId_ = true;
    id_ = static_cast<int32_t>(n);
    in_ = InstanceTable_Lookup(id_);
  }
  bool IsInstanceId() const { return isId_; }
  bool Live() const { return in_ && in_->IsLive(); }
  // Whether reads through the id find the instance (it is not destroyed; it may be deactivated).
  bool Found() const { return in_ && !in_->marked; }
  // The instance the id names, or null.
  CInstance* Instance() const { return in_; }
  // These are asked for every field of every module a ship's code walks, so the usual case (a
  // number in the slot) is made here, in the caller; everything else is read in script.cpp.
  [[gnu::always_inline]] Value Get(InstanceSlot slot) const {
    if (!Found()) return Value();
    const ScriptValue* record = SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints);
    if (ValueKind_IsPlainCopy(record->Kind())) return Value(*record);
    return ReadWhole(record);
  }
  Value Get(BuiltinVar var) const;
  // The object_index a read through the id gives, for a live instance.
  double ObjectIndex() const;
  // Whether the variable holds an array, and element (row, column) of it: what On(id, slot) read
  // whole and then .At(row, column) gives, without taking a copy of the array.
  bool HoldsArray(InstanceSlot slot) const {
    return Found() && SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints)->Kind() == KIND_ARRAY;
  }
  Value At(InstanceSlot slot, const Value& row, const Value& column) const;
  // The variable's own record, found (or added) as a read finds it, to look at without a copy;
  // null when reads through the id do not find the instance.
  const ScriptValue* Record(InstanceSlot slot) const {
    return Found() ? SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints) : nullptr;
  }
  // Element i of an array variable, as On(id, slot)[i] reads it.
  Value At(InstanceSlot slot, const Value& i) const;
  // What On(id, ...) = v writes: a slot written through the id of a destroyed instance is not
  // written, and nothing is reported.
  [[gnu::always_inline]] void Set(InstanceSlot slot, const Value& v) const {
    if (Found())
      ScriptValue_WriteElement(SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints),
                               const_cast<ScriptValue*>(v.Raw()), ARRAY_INDEX_NONE);
  }
  void Set(BuiltinVar var, const Value& v) const;

 private:
  // A whole read of a record that is not a plain number (a string, an array, unset, ...).
  static Value ReadWhole(const ScriptValue* record);

  CInstance* in_ = nullptr;
  int32_t id_ = 0;
  bool isId_ = false;
};

}  // namespace game
