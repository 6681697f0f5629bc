// Properties of the object runtime's objects and their internal methods. A property lives in
// the object's named list, or in the variable slot its name has; every lookup tries the list
// first. Reads of [[GetOwnProperty]] are borrowed views: nothing is counted on the way.
// The qf holder's builtins become function objects when first read (its own [[GetOwnProperty]]
// makes them, with the body and count the table had at set-up), and the names every object carries
// and the class texts are one shared string each (SharedText, through the variable list's
// addSharedName).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/crc32.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/script_convert.h"

// Implements property get, put, define and delete for script objects, and converts between
// descriptor objects and the packed form, a ScriptValue whose flags hold the attributes. An
// operation looks for its hook along the prototype chain and, where the name's hash is already at
// hand, runs the default hook's work directly. JS_PutValue decides whether a write is allowed,
// then hands it to a setter, an element store or the define step, which writes the value first and
// the flags after it. KIND_UNSET means no such property, while KIND_UNDEFINED is a property that
// exists. An object needs [[GetOwnProperty]] somewhere on its chain, or its properties read as
// absent.
JSBuiltinCells g_JSCells;

namespace {

// Hashed once at start-up, so the hook, prototype and class look-ups on each property access need
// no new CRC.
const JS_Name kGetOwnProperty = JS_MakeName("[[GetOwnProperty]]");
const JS_Name kDefineOwnProperty = JS_MakeName("[[DefineOwnProperty]]");
const JS_Name kDelete = JS_MakeName("[[Delete]]");
const JS_Name kPrototype = JS_MakeName("[[Prototype]]");
const JS_Name kClass = JS_MakeName("[[Class]]");
const JS_Name kExtensible = JS_MakeName("[[Extensible]]");

// Stores a copy of `src` over `dst` (payload released first), keeping the copy's flags.
void StoreOver(ScriptValue* dst, const ScriptValue* src) { ScriptValue_Assign(dst, src); }

// The own property record of a name: the named-list node, else the slot; null when neither.
ScriptValue* OwnRecord(LMObjectBase* object, const JS_Name& name) {
  if (ScriptValue* v = JS_FindNamed(object, name)) return v;
  int32_t slot = JS_SlotOfName(object, name.text);
  return slot >= 0 ? JS_PeekSlot(object, slot) : nullptr;
}

// Overwrites `out` without releasing it and takes no count, so `out` must own nothing beforehand
// and the view must not be released afterwards. A missing record gives zero flags, so every
// attribute test on it fails.
void ViewOf(const ScriptValue* v, ScriptValue* out) {
  if (!v) {
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_UNSET;
    return;
  }
  *out = *v;
}

// [[GetOwnProperty]] with the name's hash known: the default hook is run here directly.
void GetOwn(LMObjectBase* object, ScriptValue* out, const JS_Name& name) {
  // Comparing the hook with the default one lets the known hash be used; calling it through the
  // pointer would pass only the text and hash it again.
  auto hook = reinterpret_cast<JS_GetOwnPropertyHook>(JS_FindHook(object, kGetOwnProperty));
  if (hook == &JS_Object_GetOwnProperty) {
    ViewOf(OwnRecord(object, name), out);
  } else if (hook) {
    hook(object, out, name.text);
  } else {
    JS_SetUnset(out);
  }
}

// A stored undefined is not absent: it stops a chain walk, while KIND_UNSET lets the walk go on to
// the prototype.
bool Absent(const ScriptValue* v) { return v->Kind() == KIND_UNSET; }

// A [[Get]]-style walk without getters: the first own property along the chain that is set.
void FindAlongChain(LMObjectBase* object, ScriptValue* out, const JS_Name& name) {
  // An accessor pair comes back as the pair itself, with its flags, so the caller can pick out the
  // setter or read the attributes.
  for (LMObjectBase* o = object; o; o = JS_GetPrototype(o)) {
    GetOwn(o, out, name);
    if (!Absent(out)) return;
  }
  JS_SetUnset(out);
}

}  // namespace

// ---- Values ----

void JS_SetObject(ScriptValue* v, LMObjectBase* object) {
  // The old payload goes first, then the pointer is stored without raising any count. A null
  // object becomes script null, not undefined.
  ScriptValue_Release(v);
  if (!object) {
    v->kind = KIND_NULL;
    return;
  }
  v->obj = object;
  v->kind = KIND_OBJECT;
}

void JS_SetNull(ScriptValue* v) {
  ScriptValue_Release(v);
  v->kind = KIND_NULL;
}

void JS_SetBool(ScriptValue* v, bool b) {
  ScriptValue_Release(v);
  ScriptValue_InitBool(v, b);
}

// Releasing a value leaves it undefined, which is why nothing more is set here and why JS_SetUnset
// must write its kind after the release.
void JS_SetUndefined(ScriptValue* v) { ScriptValue_Release(v); }

void JS_SetUnset(ScriptValue* v) {
  ScriptValue_Release(v);
  v->kind = KIND_UNSET;
}

// A pair is an ordinary object value told apart only by its objectKind. Slot 0 holds the getter
// and slot 1 the setter.
bool JS_IsAccessorPair(const ScriptValue* v) {
  return v->Kind() == KIND_OBJECT && v->obj && v->obj->objectKind == OBJECT_KIND_ACCESSOR;
}

// The tests run left to right, so a short name stops at its terminator. "[[" alone is not
// internal, "[[x" is.
bool JS_IsInternalName(const char* name) { return name && name[0] == '[' && name[1] == '[' && name[2] != 0; }

// Accepts plain digits only, so "-1" and "1.5" are not element names, while "007" is and is later
// read as 7. With `emptyCounts` an empty name passes too, and atol then turns it into index 0.
bool JS_IsDigitName(const char* name, bool emptyCounts) {
  if (!name) return false;
  if (!*name) return emptyCounts;
  for (const char* p = name; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// ---- Storage ----

JS_Name JS_MakeName(const char* text) { return JS_Name{text, CRC32_String(text)}; }

// Returns null both when the object has no list yet and when the list's function table has not
// been filled in, so callers treat either as not found.
ScriptValue* JS_FindNamed(LMObjectBase* object, const JS_Name& name) {
  if (!object->variables || !g_VariableListOps.findNameHashed) return nullptr;
  return g_VariableListOps.findNameHashed(object->variables, name.text, name.hash);
}

ScriptValue* JS_FindNamed(LMObjectBase* object, const char* name) {
  if (!object->variables || !g_VariableListOps.findName) return nullptr;
  return g_VariableListOps.findName(object->variables, name);
}

namespace {

// The names nearly every object carries and the class texts of the built-in objects: one string
// each, shared by every node and value that holds it (the table keeps a count of its own, so a
// shared string is never freed), instead of a copy per object.
struct SharedTextEntry {
  JS_Name name;
  RefString* text;
};
const char* const kSharedTexts[] = {
      "[[Prototype]]", "[[Class]]", "[[Extensible]]", "[[GetOwnProperty]]", "[[Delete]]", "[[DefineOwnProperty]]",
      "[[HasInstance]]", "[[Call_Cpp]]", "[[Construct]]", "[[PrimitiveValue]]", "length", "constructor",
      "Object", "Function",
};
// Made on first use and kept for the process.
SharedTextEntry* SharedTexts() {
  // The static initialiser runs once, on the first call, and the RefStrings it creates are never
  // released here.
  static SharedTextEntry* entries = [] {
    static SharedTextEntry table[std::size(kSharedTexts)];
    for (size_t i = 0; i < std::size(kSharedTexts); ++i)
      table[i] = SharedTextEntry{JS_MakeName(kSharedTexts[i]), new RefString(kSharedTexts[i])};
    return table;
  }();
  return entries;
}

// The hash is a quick filter; the strcmp then makes sure that two texts with the same CRC are not
// taken for each other.
RefString* SharedText(const JS_Name& n) {
  const SharedTextEntry* entries = SharedTexts();
  for (size_t i = 0; i < std::size(kSharedTexts); ++i)
    if (entries[i].name.hash == n.hash && entries[i].text && std::strcmp(entries[i].name.text, n.text) == 0)
      return entries[i].text;
  return nullptr;
}

// Creates the variable list on the first named property. It does not look for an existing node, so
// a caller must search first, as JS_SetInternal does.
ScriptValue* AddNamed(LMObjectBase* object, const JS_Name& n) {
  if (!object->variables) object->variables = g_VariableListOps.create();
  RefString* shared = g_VariableListOps.addSharedName ? SharedText(n) : nullptr;
  if (shared) return g_VariableListOps.addSharedName(object->variables, shared, n.hash);
  return g_VariableListOps.addName(object->variables, n.text);
}

}  // namespace

ScriptValue* JS_AddNamed(LMObjectBase* object, const char* name) { return AddNamed(object, JS_MakeName(name)); }

// Builds the table at a moment the caller chooses; a repeated call only returns the number of
// texts.
int32_t JS_PrepareSharedTexts() {
  SharedTexts();
  return static_cast<int32_t>(std::size(kSharedTexts));
}

// Gives the slot even if the object has never used its slots, which a first write needs. A slot
// beyond this object's range becomes -1: with slotCount 2 and slot 5, the property goes to the
// named list instead.
int32_t JS_SlotOfNameForWrite(LMObjectBase* object, const char* name) {
  if (!g_VariableListOps.slotOfName) return -1;
  int32_t slot = g_VariableListOps.slotOfName(object == g_pGlobal, name);
  return slot < object->slotCount ? slot : -1;
}

int32_t JS_SlotOfName(LMObjectBase* object, const char* name) {
  // An object none of whose slots was ever used holds nothing in them: the name table is not asked.
  if (!object->propertyMap && !object->slots) return -1;
  return JS_SlotOfNameForWrite(object, name);
}

// The flat array is used when there is one, with its bounds checked here; otherwise the object's
// own PeekSlot answers. The result can be null, so test it before use.
ScriptValue* JS_PeekSlot(LMObjectBase* object, int32_t slot) {
  if (slot < 0) return nullptr;
  if (object->slots) return slot < object->slotCount ? &object->slots[slot] : nullptr;
  return object->PeekSlot(slot);
}

// Array and Arguments objects keep their elements in a second object held in slot 1, where element
// i is that object's slot i. Null means slot 1 holds no object.
LMObjectBase* JS_ElementStore(LMObjectBase* object) {
  if (!object) return nullptr;
  ScriptValue* v = JS_PeekSlot(object, 1);
  return v && v->Kind() == KIND_OBJECT ? v->obj : nullptr;
}

// ---- Internal properties ----

void JS_SetInternal(LMObjectBase* object, const char* name, const ScriptValue* value) {
  const JS_Name n = JS_MakeName(name);
  ScriptValue* v = JS_FindNamed(object, n);
  // Reusing a node that exists keeps one node per internal name.
  if (!v) v = AddNamed(object, n);
  StoreOver(v, value);
  // The store copies the value's flags, so they are cleared afterwards. With no attributes set,
  // JS_Object_Delete refuses to remove an internal property, because it is not configurable.
  v->flags = 0;
}

void JS_SetInternalPointer(LMObjectBase* object, const char* name, void* pointer) {
  ScriptValue v;
  // Clears the whole 64-bit payload first, so no stray bits remain where a pointer is narrower
  // than that.
  v.i64 = 0;
  v.ptr = pointer;
  v.flags = 0;
  v.kind = KIND_PTR;
  JS_SetInternal(object, name, &v);
}

// The temporary is not released at the end because JS_SetObject took no count for it.
void JS_SetInternalObject(LMObjectBase* object, const char* name, LMObjectBase* value) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  JS_SetObject(&v, value);
  JS_SetInternal(object, name, &v);
}

void JS_SetInternalString(LMObjectBase* object, const char* name, const char* text) {
  ScriptValue v;
  if (RefString* shared = text ? SharedText(JS_MakeName(text)) : nullptr) {
    // This count belongs to the temporary and is given back by the release at the end. Without it
    // each call would use up one of the shared string's counts, until the table's own was gone.
    ++shared->refCount;
    v.i64 = 0;
    v.str = shared;
    v.flags = 0;
    v.kind = KIND_STRING;
  } else {
    ScriptValue_InitString(&v, text);
  }
  JS_SetInternal(object, name, &v);
  ScriptValue_Release(&v);
}

void JS_SetInternalBool(LMObjectBase* object, const char* name, bool b) {
  ScriptValue v;
  ScriptValue_InitBool(&v, b);
  JS_SetInternal(object, name, &v);
}

void* JS_GetInternalPointer(LMObjectBase* object, const char* name) {
  ScriptValue* v = JS_FindNamed(object, name);
  return v && v->Kind() == KIND_PTR ? v->ptr : nullptr;
}

// The nearest object that has the name decides, even if its value is not a pointer: the result is
// then null and the walk does not go on to a hook further up.
void* JS_FindHook(LMObjectBase* object, const JS_Name& name) {
  for (LMObjectBase* o = object; o; o = JS_GetPrototype(o))
    if (ScriptValue* v = JS_FindNamed(o, name)) return v->Kind() == KIND_PTR ? v->ptr : nullptr;
  return nullptr;
}

void* JS_FindHook(LMObjectBase* object, const char* name) { return JS_FindHook(object, JS_MakeName(name)); }

// Returns null when there is no [[Prototype]] node or it holds no object. That null is what ends
// the chain walks here, so prototype links must not form a cycle.
LMObjectBase* JS_GetPrototype(LMObjectBase* object) {
  ScriptValue* v = JS_FindNamed(object, kPrototype);
  return v ? JS_ObjectOf(v) : nullptr;
}

// Falls back to "Object" for a null object, a missing class or one that is not a string, so
// JS_HasClass can compare the result without a null test. The text is borrowed from the property.
const char* JS_GetClass(LMObjectBase* object) {
  ScriptValue* v = object ? JS_FindNamed(object, kClass) : nullptr;
  const char* text = v && v->Kind() == KIND_STRING ? ScriptValue_GetText(v) : nullptr;
  return text ? text : "Object";
}

bool JS_HasClass(LMObjectBase* object, const char* className) {
  return std::strcmp(JS_GetClass(object), className) == 0;
}

// The nearest [[Extensible]] mark on the chain decides, so an object without its own takes its
// prototype's; with no mark at all the answer is true. Booleans are stored as reals, hence the
// test against 0.5.
bool JS_IsExtensibleAlongChain(LMObjectBase* object) {
  for (LMObjectBase* o = object; o; o = JS_GetPrototype(o))
    if (ScriptValue* v = JS_FindNamed(o, kExtensible)) return v->real > 0.5;
  return true;
}

// Looks at the object's own mark only, so it can differ from JS_IsExtensibleAlongChain when just a
// prototype carries one.
bool JS_GetOwnExtensible(LMObjectBase* object) {
  ScriptValue* v = JS_FindNamed(object, kExtensible);
  return !v || v->real > 0.5;
}

void JS_SetExtensible(LMObjectBase* object, bool extensible) { JS_SetInternalBool(object, "[[Extensible]]", extensible); }

// The hooks become internal properties of this object, and objects that have it on their prototype
// chain find them through JS_FindHook.
void JS_SetDefaultHooks(LMObjectBase* object) {
  JS_SetInternalPointer(object, kGetOwnProperty.text, reinterpret_cast<void*>(&JS_Object_GetOwnProperty));
  JS_SetInternalPointer(object, kDelete.text, reinterpret_cast<void*>(&JS_Object_Delete));
  JS_SetInternalPointer(object, kDefineOwnProperty.text, reinterpret_cast<void*>(&JS_Object_DefineOwnProperty));
}

// ---- [[GetOwnProperty]] ----

void JS_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  auto hook = reinterpret_cast<JS_GetOwnPropertyHook>(JS_FindHook(object, kGetOwnProperty));
  if (!hook) {
    JS_SetUnset(out);
    return;
  }
  hook(object, out, name);
}

void JS_Object_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  // A borrowed view: the record's bits are copied without counting.
  ViewOf(OwnRecord(object, JS_MakeName(name)), out);
}

void JS_Array_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  // Names that are not all digits, such as "length", take the ordinary path. An empty name counts
  // as digits here and reads index 0.
  if (!JS_IsDigitName(name, true)) {
    JS_Object_GetOwnProperty(object, out, name);
    return;
  }
  long i = std::atol(name);
  out->i64 = 0;
  out->flags = 0;
  if (JS_HasClass(object, "Array")) {
    // Past the end reads undefined and counts as found; a hole reads as absent.
    LMObjectBase* store = JS_ElementStore(object);
    if (!store || i < 0 || i >= store->slotCount) {
      out->kind = KIND_UNDEFINED;
      return;
    }
    *out = store->slots[i];
    return;
  }
  // An object of another class with this hook keeps numeric keys in its variable list, so "12" is
  // searched for as the real 12.
  ScriptValue index;
  ScriptValue_InitReal(&index, static_cast<double>(i));
  ScriptValue* v = object->variables && g_VariableListOps.findValue
                       ? g_VariableListOps.findValue(object->variables, &index)
                       : nullptr;
  if (v) {
    *out = *v;
    return;
  }
  out->kind = KIND_UNSET;
}

// Unlike the [[GetOwnProperty]] hooks this gives `out` a copy of its own. False means that `array`
// is not an object or, for a class other than Array, that the key was not found, and `out` is then
// untouched.
bool JS_ArrayGetElement(ScriptValue* array, ScriptValue* index, ScriptValue* out) {
  LMObjectBase* object = JS_ObjectOf(array);
  if (!object) return false;
  if (JS_HasClass(object, "Array")) {
    int64_t i;
    if (index->Kind() == KIND_REAL) {
      // Fractions are cut toward zero, so 2.9 reads element 2 and -0.5 reads element 0. NaN and
      // the infinities read element 0.
      i = std::isfinite(index->real) ? static_cast<int64_t>(index->real) : 0;
    } else {
      ScriptValue n;
      ScriptValue_InitReal(&n, 0.0);
      JS_ToNumber(&n, index);
      // An index that is not a real is wrapped to 32 bits after conversion: the string
      // "4294967297" is 2^32 + 1 and reads element 1.
      i = std::isfinite(n.real) ? static_cast<int64_t>(static_cast<int32_t>(static_cast<int64_t>(n.real))) : 0;
    }
    LMObjectBase* store = JS_ElementStore(object);
    // The release comes before the range test so that an index outside the store leaves `out`
    // undefined.
    ScriptValue_Release(out);
    if (!store || i < 0 || i >= store->slotCount) return true;  // undefined, found
    ScriptValue_CopyFresh(out, &store->slots[i]);
    return true;
  }
  if (!object->variables || !g_VariableListOps.findValue) return false;
  ScriptValue* v = g_VariableListOps.findValue(object->variables, index);
  if (!v) return false;
  ScriptValue_Assign(out, v);
  return true;
}

void JS_Arguments_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  LMObjectBase* store = JS_ElementStore(object);
  if (store && JS_IsDigitName(name, true)) {
    long i = std::atol(name);
    // Only an index inside the store is answered from it. With two stored arguments, "5" falls
    // through to the ordinary look-up, whereas an Array would report a found undefined.
    if (i >= 0 && i < store->slotCount) {
      *out = store->slots[i];
      return;
    }
  }
  JS_Object_GetOwnProperty(object, out, name);
}

// ---- [[Get]] ----

int JS_GetProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  // Holds a borrowed view and is therefore never released; the caller gets its own copy through
  // ScriptValue_Assign.
  ScriptValue own;
  const JS_Name n = JS_MakeName(name);
  for (LMObjectBase* o = object; o; o = JS_GetPrototype(o)) {
    GetOwn(o, &own, n);
    if (Absent(&own)) continue;
    if (JS_IsAccessorPair(&own)) {
      ScriptValue_Release(out);
      // The getter receives the object the read started from, not the prototype `o` on which the
      // pair was found.
      JS_CallGetter(object, out, &own);
      return g_JSException.unwinding ? 2 : 0;
    }
    ScriptValue_Assign(out, &own);
    return 0;
  }
  // A missing property also returns 0; the caller recognises it by the KIND_UNSET in `out`. The
  // result 2 is kept for a getter that left an exception unwinding.
  JS_SetUnset(out);
  return 0;
}

int JS_GetValue(LMObjectBase* object, ScriptValue* out, const char* name) { return JS_GetProperty(object, out, name); }

void JS_FindProperty(LMObjectBase* object, ScriptValue* out, const char* name) {
  FindAlongChain(object, out, JS_MakeName(name));
}

// ---- [[CanPut]] ----

namespace {

// [[CanPut]] with the own property already looked up.
bool CanPutWith(LMObjectBase* object, const JS_Name& n, const ScriptValue& own) {
  if (JS_IsAccessorPair(&own)) {
    // A new pair starts with both slots unset, so a property with only a getter fails this test
    // and cannot be written.
    ScriptValue* setter = JS_PeekSlot(own.obj, 1);
    return setter && setter->Kind() != KIND_UNDEFINED && setter->Kind() != KIND_UNSET;
  }
  if (!Absent(&own) && own.Kind() != KIND_UNDEFINED) return (own.flags & JS_ATTR_WRITABLE) != 0;
  if (LMObjectBase* proto = JS_GetPrototype(object)) {
    ScriptValue inherited;
    FindAlongChain(proto, &inherited, n);
    // Only an inherited data property that is not undefined decides by its writable flag. An
    // inherited pair or undefined leaves the answer to the extensible test.
    if (!Absent(&inherited) && inherited.Kind() != KIND_UNDEFINED && !JS_IsAccessorPair(&inherited))
      return (inherited.flags & JS_ATTR_WRITABLE) != 0;
  }
  return JS_IsExtensibleAlongChain(object);
}

int ObjectDefineOwn(LMObjectBase* object, const JS_Name& n, ScriptValue* desc, bool throwing);
// The default [[DefineOwnProperty]] with the own property and the extensible test already known.
int ObjectDefineOwnKnown(LMObjectBase* object, const JS_Name& n, ScriptValue* desc, bool throwing,
                         const ScriptValue& current, bool extensible);

// [[DefineOwnProperty]] with the name's hash known; the default hook runs here directly.
int DefineOwn(LMObjectBase* object, const JS_Name& n, ScriptValue* desc, bool throwing) {
  auto hook = reinterpret_cast<JS_DefineOwnPropertyHook>(JS_FindHook(object, kDefineOwnProperty));
  // A missing hook means the default here, unlike in GetOwn, where it means that the property is
  // absent.
  if (!hook || hook == &JS_Object_DefineOwnProperty) return ObjectDefineOwn(object, n, desc, throwing);
  return hook(object, n.text, desc, throwing);
}

// Stores a property the object does not have yet: in the name's slot, else a new named node.
void DefineNew(LMObjectBase* object, const JS_Name& n, const ScriptValue* value, uint32_t attributes) {
  // Asks for the slot in the form meant for writes, because the object may never have used its
  // slots. GetSlot then supplies the record where JS_PeekSlot could return null.
  int32_t slot = JS_SlotOfNameForWrite(object, n.text);
  ScriptValue* record = slot >= 0 ? object->GetSlot(slot) : AddNamed(object, n);
  StoreOver(record, value);
  // Must follow the store, which brings the value's own flags with it.
  record->flags = attributes;
}

void DefineNamed(LMObjectBase* object, const JS_Name& n, const ScriptValue* value, uint32_t attributes) {
  // An existing record is overwritten where it lives, in the list or in a slot, so a name does not
  // end up with two records.
  ScriptValue* record = OwnRecord(object, n);
  if (!record) {
    DefineNew(object, n, value, attributes);
    return;
  }
  StoreOver(record, value);
  record->flags = attributes;
}

}  // namespace

bool JS_CanPut(LMObjectBase* object, const char* name) {
  ScriptValue own;
  const JS_Name n = JS_MakeName(name);
  GetOwn(object, &own, n);
  return CanPutWith(object, n, own);
}

// ---- [[Put]] ----

int JS_PutValue(LMObjectBase* object, ScriptValue* value, const char* name, bool throwing) {
  // Returns 0 when the write is done or silently refused, and 2 when an exception was raised. An
  // own data value takes the short path at the end; an absent, undefined or accessor property goes
  // through the checks first.
  ScriptValue own;
  const JS_Name n = JS_MakeName(name);
  GetOwn(object, &own, n);
  const bool ownData = !Absent(&own) && own.Kind() != KIND_UNDEFINED && !JS_IsAccessorPair(&own);
  if (!ownData) {
    // [[CanPut]] and the search for a setter share one walk of the chain: the first property of
    // the name is the own one when there is one, else the prototypes' first.
    ScriptValue found = own;
    // The prototypes are searched only when the own property is absent, so an own accessor or an
    // own undefined stays in `found` as it is.
    LMObjectBase* proto = Absent(&own) ? JS_GetPrototype(object) : nullptr;
    if (proto) FindAlongChain(proto, &found, n);
    // `extensibleRead` records whether the chain was already walked for the mark, so that the
    // define step below does not walk it again.
    bool extensible = true, extensibleRead = false;
    bool canPut;
    if (JS_IsAccessorPair(&own)) {
      ScriptValue* setter = JS_PeekSlot(own.obj, 1);
      canPut = setter && setter->Kind() != KIND_UNDEFINED && setter->Kind() != KIND_UNSET;
    } else {
      // An own undefined value looks past itself for an inherited data property.
      ScriptValue inherited = found;
      if (!Absent(&own)) {
        LMObjectBase* p = JS_GetPrototype(object);
        if (p) FindAlongChain(p, &inherited, n);
        else JS_SetUnset(&inherited);
      }
      if (!Absent(&inherited) && inherited.Kind() != KIND_UNDEFINED && !JS_IsAccessorPair(&inherited)) {
        canPut = (inherited.flags & JS_ATTR_WRITABLE) != 0;
      } else {
        extensible = JS_IsExtensibleAlongChain(object);
        extensibleRead = true;
        canPut = extensible;
      }
    }
    if (!canPut) {
      if (throwing) {
        JS_ThrowTypeError("NoMessage");
        return 2;
      }
      return 0;
    }
    // Covers both an own pair and an inherited one. In either case the setter gets the object
    // being written to, and no own property is created.
    if (JS_IsAccessorPair(&found)) {
      JS_CallSetter(object, value, &found);
      return g_JSException.unwinding ? 2 : 0;
    }
    // A bit copy, so changing the flags leaves the caller's value alone. It owns no count and is
    // not released. A property created by assignment gets all the attributes.
    ScriptValue desc = *value;
    desc.flags = JS_ATTR_ALL;
    auto hook = reinterpret_cast<JS_DefineOwnPropertyHook>(JS_FindHook(object, kDefineOwnProperty));
    int r;
    if (!hook || hook == &JS_Object_DefineOwnProperty)
      r = ObjectDefineOwnKnown(object, n, &desc, throwing, own,
                               extensibleRead ? extensible : JS_IsExtensibleAlongChain(object));
    else
      r = hook(object, n.text, &desc, throwing);
    // Only the throwing form of rejection raises an error; a plain rejection still returns 0, like
    // any other silent refusal.
    if (r == JS_DEFINE_REJECTED_THROW) {
      JS_ThrowTypeError("NoMessage");
      return 2;
    }
    return 0;
  }
  if (!(own.flags & JS_ATTR_WRITABLE)) {
    if (throwing) {
      JS_ThrowTypeError("NoMessage");
      return 2;
    }
    return 0;
  }
  ScriptValue desc = *value;
  // Assignment changes the value but keeps the attributes: a writable property that is not
  // enumerable stays so, and equal attributes also pass the checks for a property that is not
  // configurable.
  desc.flags = own.flags & JS_ATTR_ALL;
  if (JS_HasClass(object, "Array")) {
    JS_Array_DefineByName(object, &desc, name);
    return g_JSException.unwinding ? 2 : 0;
  }
  if (JS_HasClass(object, "Arguments")) {
    JS_Arguments_Put(object, &desc, name);
    return 0;
  }
  if (JS_DefineOwnProperty(object, name, &desc, throwing) == JS_DEFINE_REJECTED_THROW) {
    JS_ThrowTypeError("NoMessage");
    return 2;
  }
  return 0;
}

void JS_Arguments_Put(LMObjectBase* object, ScriptValue* value, const char* name) {
  LMObjectBase* store = JS_ElementStore(object);
  if (store && JS_IsDigitName(name, true)) {
    long i = std::atol(name);
    if (i >= 0 && i < store->slotCount) {
      StoreOver(&store->slots[i], value);
      return;
    }
  }
  // Names outside the store become ordinary properties. The call does not throw and its result is
  // dropped, so a refusal here goes unnoticed by the caller.
  JS_DefineOwnProperty(object, name, value, false);
}

// ---- [[DefineOwnProperty]] ----

int JS_DefineOwnProperty(LMObjectBase* object, const char* name, ScriptValue* desc, bool throwing) {
  return DefineOwn(object, JS_MakeName(name), desc, throwing);
}

// Writes without asking the hooks, the extensible mark or the current attributes, so it cannot be
// refused; JS_DefineOwnProperty is the checked way.
void JS_DefineNamed(LMObjectBase* object, const char* name, const ScriptValue* value, uint32_t attributes) {
  DefineNamed(object, JS_MakeName(name), value, attributes);
}

int JS_Object_DefineOwnProperty(LMObjectBase* object, const char* name, ScriptValue* desc, bool throwing) {
  return ObjectDefineOwn(object, JS_MakeName(name), desc, throwing);
}

namespace {

int ObjectDefineOwn(LMObjectBase* object, const JS_Name& n, ScriptValue* desc, bool throwing) {
  ScriptValue current;
  // Reads through the object's own hook, so an object with a special [[GetOwnProperty]] is checked
  // against what it reports rather than against its raw record.
  GetOwn(object, &current, n);
  return ObjectDefineOwnKnown(object, n, desc, throwing, current, JS_IsExtensibleAlongChain(object));
}

int ObjectDefineOwnKnown(LMObjectBase* object, const JS_Name& n, ScriptValue* desc, bool throwing,
                         const ScriptValue& current, bool extensible) {
  const int reject = throwing ? JS_DEFINE_REJECTED_THROW : JS_DEFINE_REJECTED;
  const uint32_t descAttrs = desc->flags & JS_ATTR_ALL;
  const uint32_t curAttrs = current.flags & JS_ATTR_ALL;

  // An own undefined is treated like a new property: it needs an extensible object, and its old
  // attributes are not consulted. Its record exists already, though, so it goes to DefineNamed,
  // which finds and reuses it.
  if (Absent(&current) || current.Kind() == KIND_UNDEFINED) {
    if (!extensible) return reject;
    if (Absent(&current))
      DefineNew(object, n, desc, descAttrs);
    else
      DefineNamed(object, n, desc, descAttrs);
    return JS_DEFINE_DONE;
  }
  if (Absent(desc)) return JS_DEFINE_DONE;
  // Nothing would change, so this succeeds even for a property that is neither writable nor
  // configurable.
  if (JS_SameValue(desc, &current) && descAttrs == curAttrs) return JS_DEFINE_DONE;
  const bool curConfigurable = (curAttrs & JS_ATTR_CONFIGURABLE) != 0;
  if (!curConfigurable) {
    // Once configurable is off it cannot be turned on again, and enumerable cannot be turned on
    // either.
    if (descAttrs & JS_ATTR_CONFIGURABLE) return reject;
    if ((descAttrs & JS_ATTR_ENUMERABLE) && !(curAttrs & JS_ATTR_ENUMERABLE)) return reject;
  }
  const bool descAccessor = JS_IsAccessorPair(desc);
  const bool curAccessor = JS_IsAccessorPair(&current);
  if (descAccessor != curAccessor) {
    RunError_Fatal("one of these is an accessor i guess??");
    if (!curConfigurable) return reject;
  } else if (descAccessor) {
    RunError_Fatal("these are both accessors i guess??");
  } else if (!curConfigurable && !(curAttrs & JS_ATTR_WRITABLE)) {
    // A data property that is neither writable nor configurable is frozen: with the value 5,
    // defining 6 is rejected. Were it still writable, the same change would pass.
    if ((descAttrs & JS_ATTR_WRITABLE) || !JS_SameValue(desc, &current)) return reject;
  }
  // `current` may be a view of the record overwritten here, so it must not be read after this
  // call.
  DefineNamed(object, n, desc, descAttrs);
  return JS_DEFINE_DONE;
}

}  // namespace

// ---- [[Delete]] ----

void JS_Object_Delete(LMObjectBase* object, ScriptValue* out, const char* name, bool throwing) {
  // An empty name does not count as digits here, so it is deleted as an ordinary property,
  // although the read hooks take it as index 0.
  if (JS_IsDigitName(name, false) && (JS_HasClass(object, "Array") || JS_HasClass(object, "Arguments"))) {
    LMObjectBase* store = JS_ElementStore(object);
    long i = std::atol(name);
    if (!store || i < 0 || i >= store->slotCount) {
      JS_SetBool(out, false);
      return;
    }
    // Only this element's value is dropped; the store keeps its size and later elements keep their
    // indexes.
    ScriptValue_Release(&store->slots[i]);
    JS_SetBool(out, true);
    return;
  }
  ScriptValue* named = JS_FindNamed(object, name);
  ScriptValue* record = named;
  int32_t slot = -1;
  if (!record) {
    slot = JS_SlotOfName(object, name);
    record = slot >= 0 ? JS_PeekSlot(object, slot) : nullptr;
  }
  // Deleting something that does not exist reports success, as the delete operator does in
  // JavaScript.
  if (!record || Absent(record)) {
    JS_SetBool(out, true);
    return;
  }
  if (!(record->flags & JS_ATTR_CONFIGURABLE)) {
    if (throwing) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
    JS_SetBool(out, false);
    return;
  }
  if (named) {
    g_VariableListOps.removeName(object->variables, name);
  } else {
    ScriptValue_Release(record);
    // A slot belongs to its name and cannot be taken out like a list node, so it is marked unset.
    // The release alone would leave undefined, which look-ups treat as a property that is present.
    record->kind = KIND_UNSET;
  }
  JS_SetBool(out, true);
}

void JS_Delete(LMObjectBase* object, ScriptValue* out, const char* name, bool throwing) {
  auto hook = reinterpret_cast<JS_DeleteHook>(JS_FindHook(object, kDelete));
  if (!hook) hook = &JS_Object_Delete;
  hook(object, out, name, throwing);
}

// ---- Descriptors ----

LMObjectBase* JS_NewAccessorPairObject() {
  // Both halves start unset, which is how a getter or setter that was never given is later
  // recognised.
  LMObjectBase* pair = LMObjectBase_Alloc(2, KIND_UNSET, false);
  pair->objectKind = OBJECT_KIND_ACCESSOR;
  return pair;
}

// Turns a script descriptor into a value with its attributes in the flags: {value: 5, writable:
// true} gives 5 with only the writable flag, as fields left out count as false. Returns 0 on
// success and 1 for a descriptor that is not an object, mixes the two forms, has an unusable half
// or whose getters threw.
int JS_ToPropertyDescriptor(ScriptValue* out, ScriptValue* descriptor) {
  LMObjectBase* d = JS_ObjectOf(descriptor);
  if (!d) return 1;
  ScriptValue_Release(out);
  bool data = false;
  uint32_t attrs = 0;
  ScriptValue field;
  ScriptValue_InitUnset(&field);
  int result = 0;
  auto read = [&](const char* name) {
    // Reads with the full [[Get]], so inherited fields count and getters run. A failure is
    // remembered in `result`, and a later successful read does not clear it.
    if (JS_GetProperty(d, &field, name) != 0) result = 2;
    return !Absent(&field);
  };
  if (read("value")) {
    ScriptValue_Assign(out, &field);
    data = true;
  }
  if (read("enumerable") && JS_ToBoolean(&field)) attrs |= JS_ATTR_ENUMERABLE;
  if (read("configurable") && JS_ToBoolean(&field)) attrs |= JS_ATTR_CONFIGURABLE;
  if (read("writable")) {
    if (JS_ToBoolean(&field)) attrs |= JS_ATTR_WRITABLE;
    // The mere presence of "writable", even when false, makes this a data descriptor, which may
    // not have "get" or "set".
    data = true;
  }
  LMObjectBase* pair = nullptr;
  const char* halves[2] = {"get", "set"};
  for (int half = 0; half < 2 && result == 0; ++half) {
    if (!read(halves[half])) continue;
    bool callable = field.Kind() == KIND_OBJECT && JS_ObjectIsCallable(field.obj);
    // Each half must be callable or undefined: {get: undefined} is accepted and its slot stays
    // unset, while {value: 1, get: f} fails because `data` is already set.
    if ((!callable && field.Kind() != KIND_UNDEFINED) || data) {
      result = 1;
      break;
    }
    if (!pair) pair = JS_NewAccessorPairObject();
    if (callable) {
      ScriptValue* slot = pair->GetSlot(half);
      slot->obj = field.obj;
      slot->flags = 0;
      slot->kind = KIND_ACCESSOR;
    }
  }
  ScriptValue_Release(&field);
  if (result != 0) {
    // Drops a value that may have been copied into `out` before the failure was found.
    ScriptValue_Release(out);
    return result == 2 ? 1 : result;
  }
  if (pair) JS_SetObject(out, pair);
  // Set last, because the steps above may have replaced the whole value, flags included.
  out->flags = attrs;
  return 0;
}

// The reverse of JS_ToPropertyDescriptor: the flags become boolean fields of a new object.
// Undefined or unset input gives undefined, so an own property whose value is undefined yields no
// descriptor object.
void JS_FromPropertyDescriptor(ScriptValue* out, ScriptValue* d) {
  if (d->Kind() == KIND_UNDEFINED || d->Kind() == KIND_UNSET) {
    JS_SetUndefined(out);
    return;
  }
  LMObjectBase* result = JS_NewOrdinaryObject();
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  auto define = [&](const char* name) {
    v.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(result, name, &v, false);
    // Gives back what `v` holds and leaves it undefined. The next ScriptValue_Init call can then
    // overwrite it, and a missing getter or setter is written as undefined.
    ScriptValue_Release(&v);
  };
  if (JS_IsAccessorPair(d)) {
    const char* halves[2] = {"get", "set"};
    for (int half = 0; half < 2; ++half) {
      ScriptValue* slot = JS_PeekSlot(d->obj, half);
      if (slot && slot->Kind() == KIND_ACCESSOR) JS_SetObject(&v, slot->obj);
      define(halves[half]);
    }
  } else {
    ScriptValue_CopyFresh(&v, d);
    define("value");
    ScriptValue_InitBool(&v, (d->flags & JS_ATTR_WRITABLE) != 0);
    define("writable");
  }
  ScriptValue_InitBool(&v, (d->flags & JS_ATTR_ENUMERABLE) != 0);
  define("enumerable");
  ScriptValue_InitBool(&v, (d->flags & JS_ATTR_CONFIGURABLE) != 0);
  define("configurable");
  JS_SetObject(out, result);
}

// Compares without converting, so an int32 5 and a real 5 differ. ObjectDefineOwnKnown uses it to
// tell whether a definition changes the value.
bool JS_SameValue(const ScriptValue* a, const ScriptValue* b) {
  if (a->Kind() != b->Kind()) return false;
  switch (a->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return a->real == b->real;
    case KIND_INT32:
      return a->i32 == b->i32;
    case KIND_INT64:
      return a->i64 == b->i64;
    case KIND_STRING: {
      const char* x = ScriptValue_GetText(a);
      const char* y = ScriptValue_GetText(b);
      return std::strcmp(x ? x : "", y ? y : "") == 0;
    }
    case KIND_UNDEFINED:
    case KIND_NULL:
      return true;
    case KIND_OBJECT:
      return a->obj == b->obj;
    // Other kinds, raw pointers and unset among them, never compare equal, even to themselves.
    default:
      return false;
  }
}
