// Arrays of the object runtime: an ordinary object whose slot 1 holds the element store, a dense
// object whose slot count is the length; the operations that make arrays and store elements.
// An element store is refused past 268,435,455 slots (JS_ARRAY_STORE_LIMIT).
#pragma once
#include <cstdint>

#include "object/js_object.h"

// The most slots a store may hold: their bytes must fit in 32 bits.
constexpr int64_t JS_ARRAY_STORE_LIMIT = 268435455;

// Makes the result an Array object whose store has `capacity` slots, all holes, counted.
void JS_NewArrayObject(ScriptValue* result, CInstance* self, CInstance* other, int capacity, ScriptValue* args);
// The element store of an Array this; TypeError "NoMessage" and null for anything else.
LMObjectBase* JS_ArrayStoreOfThis(CInstance* self);
// A new dense store of `count` holes.
LMObjectBase* JS_NewElementStore(int32_t count);
// Sets the store's count to n (capacity n); new slots are `fill` (undefined or holes), dropped
// ones freed. Above the limit it raises RangeError "Unable to resize array" and gives false.
bool JS_ElementStore_Resize(LMObjectBase* store, int64_t n, uint32_t fill);
// Puts a copy of the value at index i with attributes W E C, growing the store; false when refused.
bool JS_ArrayStore_Set(LMObjectBase* store, int64_t index, const ScriptValue* value);
bool JS_Array_PutIndex(ScriptValue* array, ScriptValue* index, ScriptValue* value);
int JS_Array_DefineOwnProperty(LMObjectBase* array, const char* name, ScriptValue* desc, bool throwing);
void JS_Array_DefineByName(LMObjectBase* array, ScriptValue* value, const char* name);
// "length" of an array: the getter and setter bodies (this is self).
void JS_Array_GetLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_SetLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
