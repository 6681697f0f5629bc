// Objects of the object runtime: where a property lives, its attributes, the internal
// properties every object carries, and the internal methods ([[GetOwnProperty]], [[Get]],
// [[CanPut]], [[Put]], [[DefineOwnProperty]], [[Delete]]), descriptors and for-in enumeration.
#pragma once
#include <cstdint>

#include "object/lm_object_base.h"
#include "value/script_value.h"

class CInstance;

// Property attributes in a value's flags word.
constexpr uint32_t JS_ATTR_ENUMERABLE = 1;
constexpr uint32_t JS_ATTR_CONFIGURABLE = 2;
constexpr uint32_t JS_ATTR_WRITABLE = 4;
constexpr uint32_t JS_ATTR_ALL = 7;

// Results of [[DefineOwnProperty]].
constexpr int JS_DEFINE_REJECTED = 0;
constexpr int JS_DEFINE_DONE = 1;
constexpr int JS_DEFINE_REJECTED_THROW = 2;

// A native body: (result, this, other, argument count, arguments); the builtin signature.
using JS_NativeBody = void (*)(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The hooks an object carries as internal properties.
using JS_GetOwnPropertyHook = void (*)(LMObjectBase* object, ScriptValue* out, const char* name);
using JS_DefineOwnPropertyHook = int (*)(LMObjectBase* object, const char* name, ScriptValue* desc, bool throwing);
using JS_DeleteHook = void (*)(LMObjectBase* object, ScriptValue* out, const char* name, bool throwing);
using JS_HasInstanceHook = int (*)(LMObjectBase* function, ScriptValue* value);
// A built-in variable's getter or setter (instance, array index, value).
using JS_VariableAccessor = bool (*)(CInstance* self, int32_t index, ScriptValue* value);

// The objects later code must find, filled by the built-in set-up (tests fill what they use).
struct JSBuiltinCells {
  LMObjectBase* objectPrototype = nullptr;
  LMObjectBase* functionPrototype = nullptr;
  LMObjectBase* arrayPrototype = nullptr;
  LMObjectBase* stringPrototype = nullptr;
  LMObjectBase* numberPrototype = nullptr;
  LMObjectBase* booleanPrototype = nullptr;
  LMObjectBase* errorPrototype = nullptr;
  LMObjectBase* evalErrorPrototype = nullptr;
  LMObjectBase* rangeErrorPrototype = nullptr;
  LMObjectBase* referenceErrorPrototype = nullptr;
  LMObjectBase* syntaxErrorPrototype = nullptr;
  LMObjectBase* typeErrorPrototype = nullptr;
  LMObjectBase* uriErrorPrototype = nullptr;
  LMObjectBase* datePrototype = nullptr;
  LMObjectBase* regExpPrototype = nullptr;
  ScriptValue objectConstructor{};
  LMObjectBase* holder = nullptr;
  // The constructors ToObject wraps numbers and strings with (null: no wrapper, the conversion fails).
  JS_NativeBody numberConstruct = nullptr;
  JS_NativeBody stringConstruct = nullptr;
  // A plain string's property reads and String-method calls, answered without its String object
  // (JS_String_GetPlainProperty and JS_String_CallOnPlain; null: the object is made for each).
  int (*stringGetPlain)(ScriptValue* plain, const char* name, ScriptValue* out) = nullptr;
  bool (*stringCallOnPlain)(ScriptValue* plain, LMObjectBase* function, ScriptValue* out, int argc, ScriptValue* args) = nullptr;
};
extern JSBuiltinCells g_JSCells;

// ---- Values ----
// A value of a builtin's own, undefined at first and released when it goes out of scope.
struct JS_HeldValue {
  ScriptValue v;
  JS_HeldValue() { ScriptValue_InitUndefined(&v); }
  ~JS_HeldValue() { ScriptValue_Release(&v); }
  JS_HeldValue(const JS_HeldValue&) = delete;
  JS_HeldValue& operator=(const JS_HeldValue&) = delete;
};

// Release `v` and make it an object value (null gives the null value).
void JS_SetObject(ScriptValue* v, LMObjectBase* object);
void JS_SetNull(ScriptValue* v);
void JS_SetBool(ScriptValue* v, bool b);
void JS_SetUndefined(ScriptValue* v);
void JS_SetUnset(ScriptValue* v);
// The object behind a builtin's self or other.
inline LMObjectBase* JS_AsObject(CInstance* instance) { return reinterpret_cast<LMObjectBase*>(instance); }
// The object a value holds (kind object), else null.
inline LMObjectBase* JS_ObjectOf(const ScriptValue* v) { return v->Kind() == KIND_OBJECT ? v->obj : nullptr; }
// Whether a value is an object whose object kind is the accessor pair.
bool JS_IsAccessorPair(const ScriptValue* v);
// A name longer than two characters that begins with "[[": an internal property's.
bool JS_IsInternalName(const char* name);
// A name made only of the digits 0-9; `emptyCounts` says whether "" passes.
bool JS_IsDigitName(const char* name, bool emptyCounts);

// ---- Storage ----
// A property name with its CRC-32, the hash of the named list, taken once for many lookups.
struct JS_Name {
  const char* text;
  uint32_t hash;
};
JS_Name JS_MakeName(const char* text);
ScriptValue* JS_FindNamed(LMObjectBase* object, const JS_Name& name);
// The newest named-list value of the name, or null.
ScriptValue* JS_FindNamed(LMObjectBase* object, const char* name);
// A new named-list node for the name (the list made when missing); its value is unset.
ScriptValue* JS_AddNamed(LMObjectBase* object, const char* name);
// Makes now the table of texts nearly every object's names share (else made on first use; kept
// for the process, one string each) and gives how many it holds.
int32_t JS_PrepareSharedTexts();
// The instance-variable slot of the name, -1 when none.
int32_t JS_SlotOfName(LMObjectBase* object, const char* name);
// The same without that shortcut, for a write that may use the slot first.
int32_t JS_SlotOfNameForWrite(LMObjectBase* object, const char* name);
// The slot's record when it exists (never adds one), else null; dense arrays are bound-checked.
ScriptValue* JS_PeekSlot(LMObjectBase* object, int32_t slot);
// The element store held in slot 1 (Array and Arguments objects), or null.
LMObjectBase* JS_ElementStore(LMObjectBase* object);

// ---- Internal properties ----
// Stores a copy of the value as an own internal property (attributes 0), replacing an old one.
void JS_SetInternal(LMObjectBase* object, const char* name, const ScriptValue* value);
void JS_SetInternalPointer(LMObjectBase* object, const char* name, void* pointer);
void JS_SetInternalObject(LMObjectBase* object, const char* name, LMObjectBase* value);  // null: the null value
void JS_SetInternalString(LMObjectBase* object, const char* name, const char* text);
void JS_SetInternalBool(LMObjectBase* object, const char* name, bool b);
// The pointer held by an own internal property, or null.
void* JS_GetInternalPointer(LMObjectBase* object, const char* name);
// The pointer of the first object along the [[Prototype]] chain that holds the hook, or null.
void* JS_FindHook(LMObjectBase* object, const char* name);
void* JS_FindHook(LMObjectBase* object, const JS_Name& name);
// The own [[Prototype]] object, or null.
LMObjectBase* JS_GetPrototype(LMObjectBase* object);
// The own [[Class]] text; an object without one reads as "Object".
const char* JS_GetClass(LMObjectBase* object);
bool JS_HasClass(LMObjectBase* object, const char* className);
// The own [[Extensible]] value; an object without one counts as extensible.
bool JS_GetOwnExtensible(LMObjectBase* object);
void JS_SetExtensible(LMObjectBase* object, bool extensible);
// [[Extensible]] read along the [[Prototype]] chain; none anywhere counts as extensible.
bool JS_IsExtensibleAlongChain(LMObjectBase* object);
// Gives the object the three default hooks.
void JS_SetDefaultHooks(LMObjectBase* object);

// ---- Internal methods ----
void JS_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
void JS_Object_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
void JS_Array_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
void JS_Arguments_GetOwnProperty(LMObjectBase* object, ScriptValue* out, const char* name);
bool JS_ArrayGetElement(ScriptValue* array, ScriptValue* index, ScriptValue* out);
// [[Get]]: out receives a counted copy of the value (getters called), unset when nothing has it.
int JS_GetProperty(LMObjectBase* object, ScriptValue* out, const char* name);
int JS_GetValue(LMObjectBase* object, ScriptValue* out, const char* name);
// [[Get]]'s walk without running getters: a borrowed view of the first own property along the
// chain (an accessor pair as it is), unset when none has it.
void JS_FindProperty(LMObjectBase* object, ScriptValue* out, const char* name);
bool JS_CanPut(LMObjectBase* object, const char* name);
// [[Put]]: 0 done, 2 when an exception was raised.
int JS_PutValue(LMObjectBase* object, ScriptValue* value, const char* name, bool throwing);
int JS_DefineOwnProperty(LMObjectBase* object, const char* name, ScriptValue* desc, bool throwing);
int JS_Object_DefineOwnProperty(LMObjectBase* object, const char* name, ScriptValue* desc, bool throwing);
void JS_Arguments_Put(LMObjectBase* object, ScriptValue* value, const char* name);
void JS_Object_Delete(LMObjectBase* object, ScriptValue* out, const char* name, bool throwing);
// The delete operator: the object's [[Delete]] hook (the default when none); out a bool value.
void JS_Delete(LMObjectBase* object, ScriptValue* out, const char* name, bool throwing);
// Defines the value under the name with the attributes, straight into the own store (the
// named-property definer objects use while they are built).
void JS_DefineNamed(LMObjectBase* object, const char* name, const ScriptValue* value, uint32_t attributes);

// ---- Descriptors ----
int JS_ToPropertyDescriptor(ScriptValue* out, ScriptValue* descriptor);
void JS_FromPropertyDescriptor(ScriptValue* out, ScriptValue* descriptor);
bool JS_SameValue(const ScriptValue* a, const ScriptValue* b);
// A new accessor pair (object kind 2, two unset slots).
LMObjectBase* JS_NewAccessorPairObject();

// ---- Enumeration ----
struct JS_PropertyIterator {
  LMObjectBase* object = nullptr;
  int32_t state = 3;
  int32_t index = 0;
  uint32_t mask = 0;
  bool showInternal = false;
  bool walkPrototypes = false;
  LMObjectBase* receiver = nullptr;
  VariableListCursor cursor{};
  JS_PropertyIterator* prototypeIterator = nullptr;

  JS_PropertyIterator() = default;
  ~JS_PropertyIterator();
  JS_PropertyIterator(const JS_PropertyIterator&) = delete;
  JS_PropertyIterator& operator=(const JS_PropertyIterator&) = delete;
};
void JS_PropertyIterator_Init(JS_PropertyIterator* it, LMObjectBase* object, uint32_t mask);
// The next accepted name (a counted string value in `name`); false when finished.
bool JS_PropertyIterator_Next(JS_PropertyIterator* it, ScriptValue* name);
// One raw candidate: name (a string value) and a borrowed view of its value (unset for none).
bool JS_PropertyIterator_Step(JS_PropertyIterator* it, ScriptValue* name, ScriptValue* value);

// ---- Compiler-support bodies of the value layer ----
void F_JS_ForInIteratorGetNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_ForInIteratorDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_Delete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_NewProperty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
