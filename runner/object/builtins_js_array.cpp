// The Array built-in object's constructor and prototype methods. "Named" methods reach elements
// through properties named by the index in decimal, so they work on any object with a "length";
// "store" methods walk this's element store, re-reading it after every call into script code,
// which may have resized the array meanwhile.
#include <cmath>
#include <string>
#include <vector>

#include "object/builtins_js.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"

namespace {

// The number is unpadded, so index 3 gives "3". The callers pass c_str() of the temporary, which
// lives just until the end of that call's full expression; don't keep the pointer.
std::string ArrIndexName(int64_t i) { return std::to_string(i); }

// "length" of the object as an unsigned 32-bit integer.
int64_t ArrLengthOf(LMObjectBase* o) {
  // The result is a signed 64-bit number although the length has 32 unsigned bits: it holds
  // 4294967295 whole, and sums such as len - 1 or len + position can go below zero without
  // wrapping.
  JS_HeldValue length, n;
  JS_GetValue(o, &length.v, "length");
  ScriptValue_InitReal(&n.v, 0.0);
  JS_ToUint32(&n.v, &length.v);
  return static_cast<int64_t>(n.v.real);
}

void ArrPutLength(LMObjectBase* o, int64_t n) {
  ScriptValue v;
  ScriptValue_InitReal(&v, static_cast<double>(n));
  JS_PutValue(o, &v, "length", true);
}

// Element k by its name into out; false when the object has no such property.
bool ArrGetElement(LMObjectBase* o, int64_t k, ScriptValue* out) {
  // An element that holds undefined still counts as present; just an unset value means absent. The
  // methods below rely on this to move holes as holes instead of turning them into undefined.
  JS_GetValue(o, out, ArrIndexName(k).c_str());
  return out->Kind() != KIND_UNSET;
}

void ArrPutElement(LMObjectBase* o, int64_t k, ScriptValue* value) { JS_PutValue(o, value, ArrIndexName(k).c_str(), true); }

void ArrDeleteElement(LMObjectBase* o, int64_t k) {
  JS_HeldValue out;
  JS_Delete(o, &out.v, ArrIndexName(k).c_str(), true);
}

// Defines the value on the new array A at index k (W E C).
void ArrDefineOn(LMObjectBase* a, int64_t k, ScriptValue* value) {
  // This is a plain struct copy, made so that the caller's value keeps its own flags while the new
  // element gets the full set, whatever attributes the source element had.
  ScriptValue copy = *value;
  copy.flags = JS_ATTR_ALL;
  JS_Array_DefineByName(a, &copy, ArrIndexName(k).c_str());
}

// Argument i as a 32-bit integer (absent and undefined give 0).
int64_t ArrIntegerArgument(int argc, ScriptValue* args, int i) {
  // Where a missing argument has to mean something other than 0, the caller tests argc itself
  // first, as slice does for its end.
  if (i >= argc) return 0;
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  JS_ToInt32(&n, &args[i]);
  return static_cast<int64_t>(n.real);
}

// A relative position clamped to 0 .. len.
int64_t ArrClampPosition(int64_t position, int64_t len) {
  // With len 5, position -2 gives 3, -9 gives 0 and 7 gives 5. The result may equal len, which is
  // one past the last element.
  if (position < 0) return len + position > 0 ? len + position : 0;
  return position < len ? position : len;
}

// Property reads and writes, conversions and callbacks can each run script code that throws. Loops
// test this before going on, so that no more script runs on top of a raised exception.
bool ArrPending() { return g_JSException.exceptionPending; }

// The slot at i of the store as it is now; null past its current count (the array shrank).
ScriptValue* ArrSlotNow(LMObjectBase* store, int64_t i) {
  // The pointer holds just until the store is next resized, so fetch it again after anything that
  // may run script code.
  return i >= 0 && i < store->slotCount ? &store->slots[i] : nullptr;
}

// Null counts as a hole, so a walk whose array has shrunk passes over the remaining indices
// instead of reading beyond the store.
bool ArrIsHole(const ScriptValue* v) { return !v || v->Kind() == KIND_UNSET; }

// The callback of a store method, or null after the TypeError naming the method.
LMObjectBase* ArrCallbackArgument(int argc, ScriptValue* args, const char* method) {
  // The returned object is borrowed from args[0]; no reference is added for the caller to release.
  if (argc < 1 || !JS_IsCallable(&args[0])) {
    const std::string message = std::string("Could not call comparison function from Array.prototype.") + method;
    JS_ThrowTypeError(message.c_str());
    return nullptr;
  }
  return args[0].obj;
}

// Calls the callback with copies of the arguments; false when it raised an exception.
bool ArrCallBack(LMObjectBase* callback, LMObjectBase* thisObject, ScriptValue* out, std::vector<ScriptValue*> values) {
  // The arguments are copied because the callback may resize the store they came from. The out
  // value is reused from one round to the next, so the previous round's value is released before
  // the call writes a new one.
  std::vector<ScriptValue> copies(values.size());
  for (size_t i = 0; i < values.size(); ++i) ScriptValue_CopyFresh(&copies[i], values[i]);
  ScriptValue_Release(out);
  JS_CallObject(thisObject, out, callback, static_cast<int>(copies.size()), copies.data());
  for (ScriptValue& c : copies) ScriptValue_Release(&c);
  return !ArrPending();
}

// ---- sort ----

struct ArrSortState {
  // One state is passed by reference through the whole recursion. It holds the element store, not
  // the array object, and the comparison function is borrowed from the arguments.
  LMObjectBase* store;
  LMObjectBase* compare;  // null: the default order
};

// -1, 0 or 1; -5 for a failed conversion, -4 for an exception, -3 when the store shrank away.
int ArrCompare(ArrSortState& s, int64_t i, int64_t pivot) {
  // Every failure code lies below -1, so the sort can tell failures from orderings with a single
  // test. Both slots are looked up anew for each comparison, since the one before may have run
  // script code.
  ScriptValue* a = ArrSlotNow(s.store, i);
  ScriptValue* b = ArrSlotNow(s.store, pivot);
  if (!a || !b) return -3;
  // Copies: a conversion or the compare function may resize the store under the slots.
  JS_HeldValue x, y, out;
  ScriptValue_CopyFresh(&x.v, a);
  ScriptValue_CopyFresh(&y.v, b);
  // The result goes up unchanged, so the default comparison has to keep to the same codes.
  if (!s.compare) return JS_SortCompareDefault(&x.v, &y.v);
  // The array shares the values held by x and y, which stay alive until the call is over; it must
  // not release them itself.
  ScriptValue args[2] = {x.v, y.v};
  JS_CallObject(nullptr, &out.v, s.compare, 2, args);
  if (ArrPending()) return -4;
  JS_HeldValue n;
  ScriptValue_InitReal(&n.v, 0.0);
  // An exception raised by the conversion wins over the plain failure code, so that the caller
  // doesn't replace it with its own TypeError.
  if (JS_ToInt32(&n.v, &out.v) != JS_CONVERT_OK) return ArrPending() ? -4 : -5;
  return n.v.real < 0 ? -1 : n.v.real > 0 ? 1 : 0;
}

// Each value ends up in exactly one slot, so nothing is copied fresh or released. It returns
// false, with nothing changed, when either index is now past the store's end.
bool ArrSwap(LMObjectBase* store, int64_t i, int64_t j) {
  ScriptValue* a = ArrSlotNow(store, i);
  ScriptValue* b = ArrSlotNow(store, j);
  if (!a || !b) return false;
  const ScriptValue t = *a;
  *a = *b;
  *b = t;
  return true;
}

// 0 when sorted, else the failing comparison's code.
int ArrQuickSort(ArrSortState& s, int64_t left, int64_t right) {
  // Ranges of one or no element are sorted already; this also ends the call for an empty array,
  // whose right is -1.
  if (left >= right) return 0;
  // The middle element becomes the pivot and waits at left while the others are compared with it.
  if (!ArrSwap(s.store, left, (left + right) / 2)) return -3;
  int64_t last = left;
  // Before each round, left + 1 .. last holds the elements below the pivot and last + 1 .. i - 1
  // the others. For 3, 1, 2 the pivot 1 moves to the front, giving 1, 3, 2; nothing is below it,
  // so last stays 0 and the second half, 3 and 2, is sorted next.
  for (int64_t i = left + 1; i <= right; ++i) {
    const int c = ArrCompare(s, i, left);
    if (c < -1) return c;
    if (c < 0 && !ArrSwap(s.store, ++last, i)) return -3;
  }
  // The pivot goes between the two halves. It is then in its final place and left out of both
  // recursive calls, so the ranges keep getting smaller.
  if (!ArrSwap(s.store, left, last)) return -3;
  if (const int c = ArrQuickSort(s, left, last - 1)) return c;
  return ArrQuickSort(s, last + 1, right);
}

// every, some, forEach, map and filter over the store.
enum class ArrWalk { kEvery, kSome, kForEach, kMap, kFilter };

void ArrWalkStore(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args, ArrWalk walk,
               const char* method) {
  LMObjectBase* store = JS_ArrayStoreOfThis(self);
  if (!store) return;
  LMObjectBase* callback = ArrCallbackArgument(argc, args, method);
  if (!callback) return;
  LMObjectBase* thisArg = argc > 1 ? JS_ObjectOf(&args[1]) : nullptr;
  // The count is fixed before the first callback: elements the callback appends are not visited,
  // and those it removes are passed over as holes.
  const int64_t count = store->slotCount;
  LMObjectBase* a = nullptr;
  // map asks for the full count because it writes to the index it reads from; filter starts empty
  // because it appends. The array is put in result at once, so a callback that throws leaves there
  // what was built so far.
  if (walk == ArrWalk::kMap || walk == ArrWalk::kFilter) {
    JS_NewArrayObject(result, self, other, walk == ArrWalk::kMap ? static_cast<int>(count) : 0, nullptr);
    a = result->obj;
  }
  JS_HeldValue storeValue, index, out;
  JS_SetObject(&storeValue.v, store);
  for (int64_t i = 0; i < count; ++i) {
    ScriptValue* slot = ArrSlotNow(store, i);
    // The callback isn't run for holes. An element holding undefined is not a hole and is passed
    // on.
    if (ArrIsHole(slot)) continue;
    JS_HeldValue element;
    // The copy also serves filter below, which stores the element as it was read even if the
    // callback has since changed the slot.
    ScriptValue_CopyFresh(&element.v, slot);
    ScriptValue_InitReal(&index.v, static_cast<double>(i));
    if (!ArrCallBack(callback, thisArg, &out.v, {&element.v, &index.v, &storeValue.v})) return;
    switch (walk) {
      case ArrWalk::kEvery:
        if (!JS_ToBoolean(&out.v)) return JS_SetBool(result, false);
        break;
      case ArrWalk::kSome:
        if (JS_ToBoolean(&out.v)) return JS_SetBool(result, true);
        break;
      case ArrWalk::kForEach:
        break;
      case ArrWalk::kMap:
        JS_ArrayStore_Set(JS_ElementStore(a), i, &out.v);
        break;
      case ArrWalk::kFilter:
        // It keeps the element, not the callback's answer, and writes at the current end so that
        // kept elements close up: keeping the values above 6 of 5, 8, 9 fills slots 0 and 1.
        if (JS_ToBoolean(&out.v)) JS_ArrayStore_Set(JS_ElementStore(a), JS_ElementStore(a)->slotCount, &element.v);
        break;
    }
  }
  // Reached when no callback decided the matter early, which includes an empty array and one with
  // nothing but holes: every then gives true and some gives false.
  if (walk == ArrWalk::kEvery) JS_SetBool(result, true);
  if (walk == ArrWalk::kSome) JS_SetBool(result, false);
  if (walk == ArrWalk::kForEach) JS_SetUndefined(result);
}

// reduce (step 1) and reduceRight (step -1).
void ArrReduce(ScriptValue* result, CInstance* self, int argc, ScriptValue* args, int step, const char* method) {
  LMObjectBase* store = JS_ArrayStoreOfThis(self);
  if (!store) return;
  LMObjectBase* callback = ArrCallbackArgument(argc, args, method);
  if (!callback) return;
  // As in the walk above, elements appended by the callback are not visited. reduceRight over
  // three elements starts at 2 and goes down to 0.
  const int64_t count = store->slotCount;
  JS_HeldValue accumulator;
  int64_t i = step > 0 ? 0 : count - 1;
  // The number of arguments decides, not the value, so an undefined passed on purpose is still a
  // starting value and the walk covers all the slots.
  if (argc > 1) {
    ScriptValue_CopyFresh(&accumulator.v, &args[1]);
  } else {
    if (count == 0) return JS_SetUndefined(result);
    // The first slot starts the accumulator, hole or not.
    ScriptValue* first = ArrSlotNow(store, i);
    if (first && first->Kind() != KIND_UNSET) ScriptValue_CopyFresh(&accumulator.v, first);
    // Summing 1, 2, 3 without a starting value begins with accumulator 1 and i = 1; the callback
    // gets (1, 2, 1), then (3, 3, 2), and the result is 6.
    i += step;
  }
  JS_HeldValue index, out;
  // Both bounds are tested because the same loop runs in either direction.
  for (; i >= 0 && i < count; i += step) {
    ScriptValue* slot = ArrSlotNow(store, i);
    if (ArrIsHole(slot)) continue;
    JS_HeldValue element;
    ScriptValue_CopyFresh(&element.v, slot);
    ScriptValue_InitReal(&index.v, static_cast<double>(i));
    if (!ArrCallBack(callback, nullptr, &out.v, {&accumulator.v, &element.v, &index.v})) return;
    ScriptValue_Assign(&accumulator.v, &out.v);
  }
  ScriptValue_Assign(result, &accumulator.v);
  // The accumulator may be a copy of an array slot; a returned value carries no property
  // attributes, so they are cleared.
  result->flags = 0;
}

// join's and toLocaleString's walk: each present element's text (by `text`), the separator
// before it unless the element before was absent.
template <typename TextOf>
void ArrJoinElements(ScriptValue* result, LMObjectBase* o, const std::string& separator, TextOf text) {
  const int64_t len = ArrLengthOf(o);
  std::string joined;
  bool previousAbsent = false;
  for (int64_t k = 0; k < len; ++k) {
    // Only an absent element suppresses the next separator; undefined and null add no text but
    // count as present. With "," the elements 1, hole, 3 give "1,3", while 1, undefined, 3 give
    // "1,,3".
    if (k > 0 && !previousAbsent) joined += separator;
    JS_HeldValue element;
    previousAbsent = !ArrGetElement(o, k, &element.v);
    // Reading an element may run a getter that throws. The result is written at the end alone, so
    // this return leaves it untouched.
    if (ArrPending()) return;
    if (previousAbsent || element.v.Kind() == KIND_UNDEFINED || element.v.Kind() == KIND_NULL) continue;
    if (!text(&element.v, &joined)) return;
  }
  ScriptValue_SetString(result, joined.c_str());
}

}  // namespace

// ---- Constructor ----

void F_JS_Array(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // A single number is a length, anything else is a list of elements: Array(3) has three holes,
  // Array("3") has one element and Array(2, 3) has two.
  if (argc == 1) {
    const uint32_t kind = args[0].Kind();
    // Stays -1 unless the single argument is a number, and so tells the element case from a length
    // of 0.
    double count = -1;
    if (kind == KIND_REAL) {
      const double d = args[0].real;
      // A length has to be a whole number from 0 to 4294967295, the largest ECMAScript array
      // length; 2.5, -1 and infinity are all refused.
      if (std::isnan(d) || d < 0 || d > 4294967295.0 || d != std::floor(d)) return JS_ThrowRangeError("NoMessage");
      count = d;
    } else if (kind == KIND_INT32 || kind == KIND_INT64) {
      const int64_t n = kind == KIND_INT32 ? args[0].i32 : args[0].i64;
      if (n < 0 || n > 4294967295LL) return JS_ThrowRangeError("NoMessage");
      count = static_cast<double>(n);
    }
    if (count >= 0) {
      // A count the store cannot hold is refused with RangeError "Unable to resize array".
      JS_NewArrayObject(result, self, other, 0, nullptr);
      // The new slots are unset, so the array has the length but no elements, and the store
      // methods' callbacks pass them over.
      JS_ElementStore_Resize(JS_ElementStore(result->obj), static_cast<int64_t>(count), KIND_UNSET);
      return;
    }
  }
  JS_NewArrayObject(result, self, other, 0, nullptr);
  LMObjectBase* store = JS_ElementStore(result->obj);
  for (int i = 0; i < argc; ++i) JS_ArrayStore_Set(store, i, &args[i]);
}

// ---- Named methods ----

void F_JS_ArrayJoin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  std::string separator = ",";
  if (argc > 0) {
    JS_HeldValue text;
    if (JS_ToString(&text.v, &args[0]) != JS_CONVERT_OK || text.v.Kind() != KIND_STRING) {
      // When the conversion itself threw, that exception is kept; the TypeError is raised just for
      // a failure that left none pending.
      if (!ArrPending()) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
      return;
    }
    separator = ScriptValue_GetText(&text.v) ? ScriptValue_GetText(&text.v) : "";
  }
  // A false return ends the join, and each path to it leaves an exception pending.
  ArrJoinElements(result, o, separator, [](ScriptValue* element, std::string* joined) {
    JS_HeldValue text;
    if (JS_ToString(&text.v, element) != JS_CONVERT_OK || text.v.Kind() != KIND_STRING) {
      if (!ArrPending()) JS_ThrowTypeError("Array.join : toString on element caused exception");
      return false;
    }
    *joined += ScriptValue_GetText(&text.v) ? ScriptValue_GetText(&text.v) : "";
    return true;
  });
}

void F_JS_ArrayToLocaleString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  ArrJoinElements(result, o, ",", [](ScriptValue* element, std::string* joined) {
    JS_HeldValue object, method, out, text;
    // The element is turned into an object so that a primitive's toLocaleString can be looked up
    // and called with that object as this.
    if (F_JS_ToObject(&object.v, element) != JS_CONVERT_OK || object.v.Kind() != KIND_OBJECT) {
      JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
      return false;
    }
    JS_GetValue(object.v.obj, &method.v, "toLocaleString");
    if (ArrPending()) return false;
    // Without a callable method the element adds no text, but the walk goes on and its separators
    // remain.
    if (!JS_IsCallable(&method.v)) return true;
    JS_CallObject(object.v.obj, &out.v, method.v.obj, 0, nullptr);
    if (ArrPending()) return false;
    JS_ToString(&text.v, &out.v);
    if (ArrPending()) return false;
    *joined += ScriptValue_GetText(&text.v) ? ScriptValue_GetText(&text.v) : "";
    return true;
  });
}

void F_JS_ArrayPop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  const int64_t len = ArrLengthOf(o);
  // Set first so that the return for an empty object already has its answer.
  JS_SetUndefined(result);
  if (len == 0) return;
  ArrGetElement(o, len - 1, result);
  // A popped hole must reach the script as undefined, not as an unset value.
  if (result->Kind() == KIND_UNSET) JS_SetUndefined(result);
  result->flags = 0;
  // The element is read before it is deleted. The delete is needed because on an ordinary object a
  // smaller "length" removes nothing.
  ArrDeleteElement(o, len - 1);
  ArrPutLength(o, len - 1);
}

void F_JS_ArrayPush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  int64_t n = ArrLengthOf(o);
  // Pushing two values on an object of length 2 writes "2" and "3" and leaves n at 4. An exception
  // stops the loop: values already written stay, and the length is not written.
  for (int i = 0; i < argc && !ArrPending(); ++i) ArrPutElement(o, n++, &args[i]);
  if (ArrPending()) return;
  ArrPutLength(o, n);
  ScriptValue_SetReal(result, static_cast<double>(n));
}

void F_JS_ArrayReverse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  const int64_t len = ArrLengthOf(o);
  // The ends are swapped pairwise towards the middle: with length 5 the pairs are 0 and 4, then 1
  // and 3, and element 2 stays where it is.
  for (int64_t lower = 0; lower < len / 2 && !ArrPending(); ++lower) {
    const int64_t upper = len - lower - 1;
    JS_HeldValue lowerValue, upperValue;
    // Both ends are read before either is written, since the first write overwrites the other's
    // source. A missing element is carried across by deleting the name on the opposite side.
    const bool lowerExists = ArrGetElement(o, lower, &lowerValue.v);
    const bool upperExists = ArrGetElement(o, upper, &upperValue.v);
    if (upperExists) ArrPutElement(o, lower, &upperValue.v);
    else ArrDeleteElement(o, lower);
    if (lowerExists) ArrPutElement(o, upper, &lowerValue.v);
    else ArrDeleteElement(o, upper);
  }
  JS_SetObject(result, o);
}

void F_JS_ArrayShift(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  const int64_t len = ArrLengthOf(o);
  JS_SetUndefined(result);
  if (len == 0) return ArrPutLength(o, 0);
  JS_HeldValue first;
  ArrGetElement(o, 0, &first.v);
  // Going upwards, each element is read before the next round overwrites it. The first element had
  // to be saved beforehand, as the first round replaces it.
  for (int64_t k = 1; k < len && !ArrPending(); ++k) {
    JS_HeldValue value;
    if (ArrGetElement(o, k, &value.v)) ArrPutElement(o, k - 1, &value.v);
    else ArrDeleteElement(o, k - 1);
  }
  if (ArrPending()) return;
  // After the move the last name still holds its old value, so it is removed before the length is
  // lowered.
  ArrDeleteElement(o, len - 1);
  ArrPutLength(o, len - 1);
  if (first.v.Kind() != KIND_UNSET) ScriptValue_Assign(result, &first.v);
  result->flags = 0;
}

void F_JS_ArraySlice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  const int64_t len = ArrLengthOf(o);
  const int64_t start = ArrClampPosition(ArrIntegerArgument(argc, args, 0), len);
  // The end is exclusive. With length 5, slice(1, -1) gives start 1 and end 4, so elements 1 to 3
  // become 0 to 2 of the new array.
  const int64_t end = argc < 2 ? len : ArrClampPosition(ArrIntegerArgument(argc, args, 1), len);
  JS_NewArrayObject(result, self, other, 0, nullptr);
  LMObjectBase* a = result->obj;
  for (int64_t k = start; k < end && !ArrPending(); ++k) {
    JS_HeldValue value;
    // A hole defines nothing on the new array.
    if (ArrGetElement(o, k, &value.v)) ArrDefineOn(a, k - start, &value.v);
  }
}

void F_JS_ArraySplice(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  if (!o) return JS_ThrowTypeError("NoMessage");
  const int64_t len = ArrLengthOf(o);
  const int64_t start = ArrClampPosition(ArrIntegerArgument(argc, args, 0), len);
  int64_t deleteCount = argc > 1 ? ArrIntegerArgument(argc, args, 1) : 0;
  if (deleteCount < 0) deleteCount = 0;
  // The count can't reach past the end, so start + deleteCount stays within len in all the moves
  // below.
  if (deleteCount > len - start) deleteCount = len - start;
  const int64_t itemCount = argc > 2 ? argc - 2 : 0;
  JS_NewArrayObject(result, self, other, 0, nullptr);
  LMObjectBase* a = result->obj;
  // The removed elements are saved in the new array first, because the moves below overwrite them.
  for (int64_t k = 0; k < deleteCount && !ArrPending(); ++k) {
    JS_HeldValue value;
    if (ArrGetElement(o, start + k, &value.v)) ArrDefineOn(a, k, &value.v);
  }
  if (itemCount < deleteCount) {
    // The tail moves down, lowest first, so no source is overwritten before it is read. With
    // length 6, start 1, three removed and one inserted, 4 and 5 move to 2 and 3.
    for (int64_t k = start; k < len - deleteCount && !ArrPending(); ++k) {
      JS_HeldValue value;
      if (ArrGetElement(o, k + deleteCount, &value.v)) ArrPutElement(o, k + itemCount, &value.v);
      else ArrDeleteElement(o, k + itemCount);
    }
    // Removes the names left over above the new end, from the top down: 5 and 4 in the example
    // above, for a new length of 4.
    for (int64_t k = len; k > len - deleteCount + itemCount && !ArrPending(); --k) ArrDeleteElement(o, k - 1);
  } else if (itemCount > deleteCount) {
    // The tail moves up, so it has to go highest first. With length 4, start 1, one removed and
    // two inserted, 3 moves to 4 and then 2 to 3, which frees 1 and 2.
    for (int64_t k = len - deleteCount; k > start && !ArrPending(); --k) {
      JS_HeldValue value;
      if (ArrGetElement(o, k + deleteCount - 1, &value.v)) ArrPutElement(o, k + itemCount - 1, &value.v);
      else ArrDeleteElement(o, k + itemCount - 1);
    }
  }
  // The gap now has exactly itemCount places. The items begin at args[2], after the start and the
  // count; when the counts are equal no tail was moved.
  for (int64_t k = 0; k < itemCount && !ArrPending(); ++k) ArrPutElement(o, start + k, &args[2 + k]);
  if (!ArrPending()) ArrPutLength(o, len - deleteCount + itemCount);
}

// ---- Store methods ----

void F_JS_ArrayConcat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_NewArrayObject(result, self, other, 0, nullptr);
  LMObjectBase* a = result->obj;
  LMObjectBase* into = JS_ElementStore(a);
  JS_HeldValue thisValue;
  JS_SetObject(&thisValue.v, JS_AsObject(self));
  // Index -1 stands for this, so the object the method was called on goes through the same steps
  // as the arguments and comes first.
  for (int i = -1; i < argc; ++i) {
    ScriptValue* item = i < 0 ? &thisValue.v : &args[i];
    LMObjectBase* itemObject = JS_ObjectOf(item);
    LMObjectBase* from = itemObject && JS_HasClass(itemObject, "Array") ? JS_ElementStore(itemObject) : nullptr;
    if (from) {
      // Arrays are opened one level deep and holes are dropped, so 1, hole, 3 adds two elements.
      // The target store belongs to the new array, so joining an array to itself doesn't grow the
      // store being read.
      for (int32_t k = 0; k < from->slotCount; ++k)
        if (!ArrIsHole(&from->slots[k]) && !JS_ArrayStore_Set(into, into->slotCount, &from->slots[k])) return;
      continue;
    }
    // Anything that is not an Array is appended as its text.
    JS_HeldValue text;
    if (JS_ToString(&text.v, item) != JS_CONVERT_OK || text.v.Kind() != KIND_STRING) {
      if (!ArrPending()) JS_ThrowTypeError("Array.concat : toString on element caused exception");
      return;
    }
    if (!JS_ArrayStore_Set(into, into->slotCount, &text.v)) return;
  }
}

void F_JS_ArraySort(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* store = JS_ArrayStoreOfThis(self);
  if (!store) return;
  ArrSortState s{store, nullptr};
  if (argc > 0) {
    if (!JS_IsCallable(&args[0])) return JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
    s.compare = args[0].obj;
  }
  // The subtraction is done in 64 bits and gives -1 for an empty store, which the sort takes as
  // nothing to do.
  const int code = ArrQuickSort(s, 0, static_cast<int64_t>(store->slotCount) - 1);
  if (code == -5) return JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
  // The exception is already raised and result is left alone. Code -3, for a store that shrank
  // during the sort, raises no error and goes on to return this.
  if (code == -4) return;
  // The sort is in place, so the result is the same array object and not a new one.
  JS_SetObject(result, JS_AsObject(self));
}

void F_JS_ArrayEvery(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrWalkStore(result, self, other, argc, args, ArrWalk::kEvery, "every");
}
void F_JS_ArraySome(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrWalkStore(result, self, other, argc, args, ArrWalk::kSome, "some");
}
void F_JS_ArrayForEach(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrWalkStore(result, self, other, argc, args, ArrWalk::kForEach, "forEach");
}
void F_JS_ArrayMap(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrWalkStore(result, self, other, argc, args, ArrWalk::kMap, "map");
}
void F_JS_ArrayFilter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrWalkStore(result, self, other, argc, args, ArrWalk::kFilter, "filter");
}
void F_JS_ArrayReduce(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrReduce(result, self, argc, args, 1, "reduce");
}
void F_JS_ArrayReduceRight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ArrReduce(result, self, argc, args, -1, "reduceRight");
}
