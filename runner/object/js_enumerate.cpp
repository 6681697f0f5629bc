// for-in enumeration of the object runtime's objects: variable slots from 2, then the
// elements of an element store, then the named list; internal names are never listed.
#include <cstdio>
#include <cstring>

#include "core/run_error.h"
#include "object/js_function.h"
#include "object/js_object.h"

namespace {

// Same kind and the same payload bits.
bool SameBits(const ScriptValue* a, const ScriptValue* b) { return a->Kind() == b->Kind() && a->i64 == b->i64; }

// Raised by both iterator builtins when the argument is not the iterator they expect.
const char* kIteratorMissing =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

}  // namespace

// Each iterator owns the one for its prototype, so this frees the rest of the chain recursively.
JS_PropertyIterator::~JS_PropertyIterator() { delete prototypeIterator; }

// Also restarts a used iterator, so prototypeIterator must be null or owned on entry. The index
// starts at 2 because slot 0 is for the constructor link and slot 1 for the element store. An
// object without slots or a property map begins at the named list, and a null object ends at the
// first step.
void JS_PropertyIterator_Init(JS_PropertyIterator* it, LMObjectBase* object, uint32_t mask) {
  delete it->prototypeIterator;
  it->prototypeIterator = nullptr;
  it->object = object;
  it->state = 0;
  it->index = 2;
  it->mask = mask;
  it->showInternal = false;
  it->walkPrototypes = false;
  it->receiver = nullptr;
  it->cursor = VariableListCursor{};
  if (!object || object->slotCount <= 0 || !object->propertyMap) it->state = 2;
}

// Yields one raw entry per call: state 0 walks the variable slots, 1 the elements, 2 the named
// list, and 3 is the end. Moving on from a finished part may yield an empty name with an unset
// value, which JS_PropertyIterator_Next skips. The value is a plain copy of the slot's bits, so
// the caller must not release it.
bool JS_PropertyIterator_Step(JS_PropertyIterator* it, ScriptValue* name, ScriptValue* value) {
  LMObjectBase* o = it->object;
  ScriptValue_InitUnset(value);
  switch (it->state) {
    case 0: {
      if (it->index >= o->slotCount) {
        // Elements are tried only if slot 1 exists; the index restarts at 0 for them.
        it->state = o->slotCount >= 2 ? 1 : 2;
        it->index = 0;
        ScriptValue_SetString(name, "");
        return true;
      }
      const char* slotName = g_VariableListOps.nameOfSlot ? g_VariableListOps.nameOfSlot(it->index) : "";
      ScriptValue_SetString(name, slotName);
      // With no slot to read, the value stays unset and the entry is skipped.
      if (ScriptValue* v = JS_PeekSlot(o, it->index)) *value = *v;
      ++it->index;
      return true;
    }
    case 1: {
      LMObjectBase* store = JS_ElementStore(o);
      if (!store || it->index >= store->slotCount) {
        it->state = 2;
        ScriptValue_SetString(name, "");
        return true;
      }
      // The longest int32 text has 11 characters, so 16 bytes are enough.
      char text[16];
      std::snprintf(text, sizeof text, "%d", it->index);
      ScriptValue_SetString(name, text);
      *value = store->slots[it->index];
      // Switching state on the last element saves an empty step.
      if (++it->index >= store->slotCount) it->state = 2;
      return true;
    }
    case 2: {
      const ScriptValue* key = nullptr;
      ScriptValue* v = nullptr;
      if (!o || !o->variables || !g_VariableListOps.next || !g_VariableListOps.next(o->variables, &it->cursor, &key, &v)) {
        it->state = 3;
        return false;
      }
      ScriptValue_Assign(name, key);
      *value = *v;
      return true;
    }
    default:
      return false;
  }
}

bool JS_PropertyIterator_Next(JS_PropertyIterator* it, ScriptValue* name) {
  ScriptValue value;
  // Filters the raw entries: internal names, holes and, with a nonzero mask, properties that are
  // not enumerable are dropped. A mask of 0 lists those too.
  while (it->state != 3) {
    if (!JS_PropertyIterator_Step(it, name, &value)) break;
    const char* text = name->Kind() == KIND_STRING ? ScriptValue_GetText(name) : nullptr;
    if (!text) continue;
    if (!it->showInternal && JS_IsInternalName(text)) continue;
    if (value.Kind() == KIND_UNSET) continue;
    if (it->mask != 0 && !(value.flags & JS_ATTR_ENUMERABLE)) continue;
    // Set while walking a prototype. The name is read from both the starting object and this one,
    // and it is listed only if the results match: with x as 2 on the receiver and 1 on the
    // prototype, the prototype's x is dropped.
    if (it->receiver) {
      ScriptValue seen, own;
      ScriptValue_InitUndefined(&seen);
      ScriptValue_InitUndefined(&own);
      JS_GetProperty(it->receiver, &seen, text);
      JS_GetProperty(it->object, &own, text);
      bool same = SameBits(&seen, &own);
      ScriptValue_Release(&seen);
      ScriptValue_Release(&own);
      if (!same) continue;  // shadowed by the receiver's own property
    }
    return true;
  }
  // The object's own names are used up, so the search continues in its prototype.
  if (!it->walkPrototypes || !it->object) return false;
  if (!it->prototypeIterator) {
    LMObjectBase* proto = JS_GetPrototype(it->object);
    if (!proto) return false;
    it->prototypeIterator = new JS_PropertyIterator();
    JS_PropertyIterator_Init(it->prototypeIterator, proto, it->mask);
    // Both fields are set after the Init call, which clears them. The receiver stays the object
    // the walk began with, however deep the chain goes.
    it->prototypeIterator->walkPrototypes = true;
    it->prototypeIterator->receiver = it->receiver ? it->receiver : it->object;
  }
  if (JS_PropertyIterator_Next(it->prototypeIterator, name)) return true;
  delete it->prototypeIterator;
  it->prototypeIterator = nullptr;
  it->walkPrototypes = false;  // the chain is exhausted: later calls end at once
  return false;
}

void F_JS_ForInIteratorGetNext(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  if (argc < 1 || args[0].Kind() != KIND_ITERATOR) {
    RunError_Fatal("%s", kIteratorMissing);
    return;
  }
  auto* it = static_cast<JS_PropertyIterator*>(args[0].ptr);
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  // A deleted iterator has a null pointer and gives undefined, the same as a finished one.
  if (it && JS_PropertyIterator_Next(it, &name)) {
    // The name's ownership moves to the result, so it is not released here.
    ScriptValue_Release(result);
    *result = name;
    result->flags = 0;
    return;
  }
  ScriptValue_Release(&name);
  JS_SetUndefined(result);
}

void F_JS_ForInIteratorDelete(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
  if (argc < 1 || args[0].Kind() == KIND_UNDEFINED) return;
  if (args[0].Kind() != KIND_ITERATOR) {
    RunError_Fatal("%s", kIteratorMissing);
    return;
  }
  delete static_cast<JS_PropertyIterator*>(args[0].ptr);
  // The value keeps its iterator kind, so clearing the pointer makes a second delete harmless.
  args[0].ptr = nullptr;
}

// Releases the argument in place; the result is undefined, not a success flag.
void F_JS_Delete(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  if (argc > 0) ScriptValue_Release(&args[0]);
  JS_SetUndefined(result);
}

void F_JS_NewProperty(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  LMObjectBase* pair = JS_NewAccessorPairObject();
  // Arguments: setter, getter.
  for (int i = 0; i < 2 && i < argc; ++i) {
    if (args[i].Kind() != KIND_OBJECT || !args[i].obj) continue;
    // The argument order is the reverse of the slot order: argument 0, the setter, goes to slot 1,
    // and argument 1, the getter, to slot 0. An argument that is not an object leaves its half as
    // the new pair had it.
    ScriptValue* slot = pair->GetSlot(i == 0 ? 1 : 0);
    slot->i64 = 0;
    slot->obj = args[i].obj;
    slot->flags = 0;
    slot->kind = KIND_ACCESSOR;
  }
  JS_SetObject(result, pair);
}
