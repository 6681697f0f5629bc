// Arrays of the object runtime: making them and storing their elements.
#include "object/js_array.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/memory_manager.h"
#include "object/js_function.h"
#include "object/script_convert.h"

namespace {

// Overwrites slots without releasing what they held, so the range must not contain a value that
// owns anything. With flags of 0, a for-in that uses a mask passes over these slots even when
// their kind is undefined.
void FillSlots(ScriptValue* slots, int64_t from, int64_t to, uint32_t kind) {
  for (int64_t i = from; i < to; ++i) {
    slots[i].i64 = 0;
    slots[i].flags = 0;
    slots[i].kind = kind;
  }
}

// Reallocates the store's slot array to `capacity` slots; new ones are holes.
void Reallocate(LMObjectBase* store, int64_t capacity) {
  // A capacity of zero still asks for one slot's bytes, which avoids a reallocation to zero bytes.
  size_t bytes = sizeof(ScriptValue) * static_cast<size_t>(capacity > 0 ? capacity : 1);
  store->slots = static_cast<ScriptValue*>(MemoryManager_Realloc(store->slots, bytes, __FILE__, __LINE__));
  // The block may have moved, so slot pointers taken before this call are stale.
  store->RenewStorageEpoch();
  // Spare slots beyond the count become holes, so a later assignment finds a well-formed value to
  // replace.
  if (capacity > store->slotCapacity) FillSlots(store->slots, store->slotCapacity, capacity, KIND_UNSET);
  store->slotCapacity = static_cast<int32_t>(capacity);
}

}  // namespace

// An Array without an element store is refused like any other object. The error is raised before
// null is returned, so a caller only has to stop.
LMObjectBase* JS_ArrayStoreOfThis(CInstance* self) {
  LMObjectBase* o = JS_AsObject(self);
  LMObjectBase* store = o && JS_HasClass(o, "Array") ? JS_ElementStore(o) : nullptr;
  if (!store) JS_ThrowTypeError("NoMessage");
  return store;
}

LMObjectBase* JS_NewElementStore(int32_t count) { return LMObjectBase_Alloc(count, KIND_UNSET, true); }

// Builds on an ordinary object and then replaces its prototype, class and two property hooks. The
// length is an accessor pair that reads the store's count, so there is no second number to keep in
// step when elements are added.
void JS_NewArrayObject(ScriptValue* result, CInstance*, CInstance*, int capacity, ScriptValue*) {
  LMObjectBase* array = JS_NewOrdinaryObject();
  JS_SetInternalObject(array, "[[Prototype]]", g_JSCells.arrayPrototype);
  JS_SetInternalString(array, "[[Class]]", "Array");
  JS_SetInternalPointer(array, "[[GetOwnProperty]]", reinterpret_cast<void*>(&JS_Array_GetOwnProperty));
  JS_SetInternalPointer(array, "[[DefineOwnProperty]]", reinterpret_cast<void*>(&JS_Array_DefineOwnProperty));
  ScriptValue length;
  ScriptValue_InitUndefined(&length);
  JS_SetObject(&length, JS_NewAccessorPair(&JS_Array_GetLength, &JS_Array_SetLength));
  JS_DefineNamed(array, "length", &length, JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  JS_SetConstructorLink(array);
  ScriptValue* slot1 = array->GetSlot(1);
  ScriptValue_Release(slot1);
  // A negative capacity gives an empty store.
  JS_SetObject(slot1, JS_NewElementStore(capacity > 0 ? capacity : 0));
  JS_SetObject(result, array);
}

bool JS_ElementStore_Resize(LMObjectBase* store, int64_t n, uint32_t fill) {
  if (n < 0 || n > JS_ARRAY_STORE_LIMIT) {
    JS_ThrowRangeError("Unable to resize array");
    return false;
  }
  int64_t old = store->slotCount;
  // An unchanged count leaves any spare capacity in place.
  if (n == old) return true;
  // Dropped values are released first, because the smaller block no longer contains their slots.
  for (int64_t i = n; i < old; ++i) ScriptValue_Release(&store->slots[i]);
  Reallocate(store, n);
  // This also covers slots that were spare before. With count 3, capacity 6 and n 5, the block
  // shrinks to 5 and slots 3 and 4 receive the fill.
  if (n > old) FillSlots(store->slots, old, n, fill);
  store->slotCount = static_cast<int32_t>(n);
  return true;
}

bool JS_ArrayStore_Set(LMObjectBase* store, int64_t index, const ScriptValue* value) {
  if (index < 0) return false;
  if (index >= store->slotCapacity) {
    // Growing by half keeps repeated appends from reallocating each time: capacity 10 and index 10
    // give 15. Where half is not enough, the index decides: capacity 1 stays 1 after rounding, so
    // index 1 gives 2, and capacity 10 with index 40 gives 41.
    int64_t capacity = static_cast<int64_t>(store->slotCapacity) * 3 / 2;
    if (capacity <= index) capacity = index + 1;
    if (capacity > JS_ARRAY_STORE_LIMIT) {
      JS_ThrowRangeError("Unable to resize array");
      return false;
    }
    Reallocate(store, capacity);
  }
  if (index >= store->slotCount) {
    // A write past the end fills the gap with undefined, not holes. With count 2 and index 5,
    // slots 2 to 4 are filled and the count becomes 6.
    FillSlots(store->slots, store->slotCount, index, KIND_UNDEFINED);
    store->slotCount = static_cast<int32_t>(index + 1);
  }
  ScriptValue_Assign(&store->slots[index], value);
  // Elements are enumerable, as every array element is: for-in and Object.keys list them.
  store->slots[index].flags = JS_ATTR_ALL;
  return true;
}

// True means the value went into the element store; false covers both a named property and a value
// that is no object.
bool JS_Array_PutIndex(ScriptValue* array, ScriptValue* index, ScriptValue* value) {
  LMObjectBase* object = JS_ObjectOf(array);
  if (!object) return false;
  // Only whole, non-negative reals address the store; -0.0 passes and becomes index 0.
  if (JS_HasClass(object, "Array") && index->Kind() == KIND_REAL && index->real >= 0 &&
      index->real == std::floor(index->real)) {
    LMObjectBase* store = JS_ElementStore(object);
    if (store && JS_ArrayStore_Set(store, static_cast<int64_t>(index->real), value)) return true;
  }
  // Anything else goes to a named property keyed by the index value.
  char name[64];
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  // Finite reals are printed without decimals, so -1 is stored under the name "-1".
  if (index->Kind() == KIND_REAL && std::isfinite(index->real)) {
    std::snprintf(name, sizeof name, "%.0f", index->real);
  } else {
    JS_ToString(&text, index);
    const char* t = ScriptValue_GetText(&text);
    std::snprintf(name, sizeof name, "%s", t ? t : "");
  }
  ScriptValue_Release(&text);
  // The named property takes over the attribute bits the value carries, whereas a stored element
  // gets the full set.
  JS_DefineNamed(object, name, value, value->flags & JS_ATTR_ALL);
  return false;
}

// A name of digits is turned back into a number, so "7" reaches the store as index 7.0; other
// names take the ordinary object path.
int JS_Array_DefineOwnProperty(LMObjectBase* array, const char* name, ScriptValue* desc, bool throwing) {
  if (!JS_IsDigitName(name, true)) return JS_Object_DefineOwnProperty(array, name, desc, throwing);
  ScriptValue arrayValue, index;
  ScriptValue_InitUndefined(&arrayValue);
  JS_SetObject(&arrayValue, array);
  ScriptValue_InitReal(&index, static_cast<double>(std::atol(name)));
  JS_Array_PutIndex(&arrayValue, &index, desc);
  return JS_DEFINE_DONE;
}

void JS_Array_DefineByName(LMObjectBase* array, ScriptValue* value, const char* name) {
  if (!JS_IsDigitName(name, true)) {
    JS_Object_DefineOwnProperty(array, name, value, false);
    return;
  }
  JS_Array_DefineOwnProperty(array, name, value, false);
}

// Runs as the getter half of length, where self is the array object passed under the instance
// type. Holes count towards the result, and anything without a store reads as 0.
void JS_Array_GetLength(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
  auto* object = reinterpret_cast<LMObjectBase*>(self);
  LMObjectBase* store = object && JS_HasClass(object, "Array") ? JS_ElementStore(object) : nullptr;
  ScriptValue_SetReal(result, store ? static_cast<double>(store->slotCount) : 0.0);
}

// The setter half of length: args[0] is the new length. Lengthening adds undefined slots,
// shortening releases the values cut off.
void JS_Array_SetLength(ScriptValue*, CInstance* self, CInstance*, int argc, ScriptValue* args) {
  auto* object = reinterpret_cast<LMObjectBase*>(self);
  if (!object || argc < 1 || !JS_HasClass(object, "Array")) return;
  LMObjectBase* store = JS_ElementStore(object);
  if (!store) return;
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  JS_ToUint32(&n, &args[0]);
  // Refused above the store limit (RangeError) instead of allocating gigabytes.
  JS_ElementStore_Resize(store, static_cast<int64_t>(n.real), KIND_UNDEFINED);
}
