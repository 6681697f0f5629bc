// The value layer's compiler-support builtins, the Object constructor functions and the
// Object.prototype methods of the object runtime.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "core/console.h"
#include "core/run_error.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "object/js_array.h"
#include "object/js_function.h"
#include "object/js_object.h"
#include "object/js_value_tests.h"
#include "object/script_convert.h"
#include "value/ref_array.h"

namespace {

// Argument 0 as an object, or a TypeError "NoMessage" and null.
LMObjectBase* ObjectArgument(int argc, ScriptValue* args) {
  // No argument at all is treated like an argument that is not an object.
  LMObjectBase* o = argc > 0 ? JS_ObjectOf(&args[0]) : nullptr;
  if (!o) JS_ThrowTypeError("NoMessage");
  return o;
}

// A property name from a value through ToString; false when the conversion failed or threw.
bool NameOf(ScriptValue* value, std::string* name, int* code) {
  // The name is copied into a std::string before the temporary text is released. It is written on
  // failure too, so callers go by the return value and not by the string.
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  *code = JS_ToString(&text, value);
  const char* t = ScriptValue_GetText(&text);
  *name = t ? t : "";
  ScriptValue_Release(&text);
  return *code == JS_CONVERT_OK;
}

// Stands in for an absent argument, so the conversions below have a value to work on. An undefined
// value holds nothing and needs no release.
ScriptValue UndefinedArgument() {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  return v;
}

// Argument 0 as an object and argument 1 as a property name; null after a TypeError (with
// `message` when the name would not convert) or an exception of the conversion.
LMObjectBase* ObjectAndName(int argc, ScriptValue* args, std::string* name, const char* message) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return nullptr;
  ScriptValue none = UndefinedArgument();
  int code;
  // A missing name argument is converted like an explicit undefined and does not fail by itself.
  if (NameOf(argc > 1 ? &args[1] : &none, name, &code)) return o;
  // When script code run by the conversion threw, its exception is already pending, and a second
  // throw here would replace it. The TypeError is therefore kept for conversions that failed
  // without throwing.
  if (code != JS_CONVERT_THROWN) JS_ThrowTypeError(message);
  return nullptr;
}

// The own property names of an object in iterator order (mask 1: enumerable only).
std::vector<std::string> OwnNames(LMObjectBase* object, uint32_t mask) {
  // The names are copied out before the caller acts on them, so callers such as Restrict can
  // redefine properties without disturbing a running iterator.
  std::vector<std::string> names;
  JS_PropertyIterator it;
  JS_PropertyIterator_Init(&it, object, mask);
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  // One value is reused for the names and released once after the loop.
  while (JS_PropertyIterator_Next(&it, &name)) {
    const char* t = ScriptValue_GetText(&name);
    names.emplace_back(t ? t : "");
  }
  ScriptValue_Release(&name);
  return names;
}

// Makes the result an Array of the names as string elements (attributes 7).
void NamesToArray(ScriptValue* result, const std::vector<std::string>& names) {
  // The array is made with its final count and no values, then the slots are filled in place. The
  // loop relies on the element store having that many slots.
  JS_NewArrayObject(result, nullptr, nullptr, static_cast<int>(names.size()), nullptr);
  LMObjectBase* store = JS_ElementStore(result->obj);
  for (size_t i = 0; i < names.size(); ++i) {
    ScriptValue* slot = &store->slots[i];
    ScriptValue_InitString(slot, names[i].c_str());
    slot->flags = JS_ATTR_ALL;
  }
}

}  // namespace

// The temporary list of (name, descriptor) pairs Object.defineProperties collects before it
// defines anything, so an invalid descriptor leaves the object untouched.
class JS_PropertyPairList {
 public:
  ~JS_PropertyPairList() { Clear(); }
  // The list takes over the descriptor: the caller does not release it after Append, because Clear
  // does. Releasing it in both places would drop one reference too many.
  void Append(const char* name, const ScriptValue& descriptor) { pairs_.emplace_back(name, descriptor); }
  void Clear() {
    // The destructor comes through here, so the descriptors are released on each way out of
    // DefineProperties, early returns included.
    for (auto& pair : pairs_) ScriptValue_Release(&pair.second);
    pairs_.clear();
  }
  std::vector<std::pair<std::string, ScriptValue>>& Pairs() { return pairs_; }

 private:
  std::vector<std::pair<std::string, ScriptValue>> pairs_;
};

namespace {

// Object.defineProperties' collect-then-define over `properties`; false after a TypeError.
bool DefineProperties(LMObjectBase* object, ScriptValue* properties) {
  ScriptValue props;
  ScriptValue_InitUndefined(&props);
  if (JS_ToObjectNoWrap(&props, properties) != 0) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  JS_PropertyPairList list;
  ScriptValue value;
  ScriptValue_InitUndefined(&value);
  // First pass: just the enumerable own properties of `properties` act as descriptors. Each is
  // read through JS_GetValue and converted before `object` is touched.
  for (const std::string& name : OwnNames(props.obj, JS_ATTR_ENUMERABLE)) {
    JS_GetValue(props.obj, &value, name.c_str());
    // A property that has no value by the time it is read is passed over, for example one removed
    // after the names were collected.
    if (value.Kind() == KIND_UNSET) continue;
    ScriptValue descriptor;
    ScriptValue_InitUndefined(&descriptor);
    if (JS_ToPropertyDescriptor(&descriptor, &value) != 0) {
      // The early return has to release what this function holds. The pairs collected so far are
      // released by the list's destructor.
      ScriptValue_Release(&value);
      ScriptValue_Release(&props);
      JS_ThrowTypeError("NoMessage");
      return false;
    }
    list.Append(name.c_str(), descriptor);
  }
  ScriptValue_Release(&value);
  ScriptValue_Release(&props);
  for (auto& pair : list.Pairs()) {
    // Second pass. A refused definition stops here, and properties defined before it stay on the
    // object.
    if (JS_DefineOwnProperty(object, pair.first.c_str(), &pair.second, true) != JS_DEFINE_DONE) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  return true;
}

// Seal and freeze: clears `bits` on every own property, then makes the object not extensible.
void Restrict(ScriptValue* result, int argc, ScriptValue* args, uint32_t bits) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  // Mask 0 takes the names that are not enumerable as well, so hidden properties are restricted
  // too.
  for (const std::string& name : OwnNames(o, 0)) {
    ScriptValue own;
    JS_GetOwnProperty(o, &own, name.c_str());
    ScriptValue desc;
    ScriptValue_InitUndefined(&desc);
    ScriptValue_CopyFresh(&desc, &own);
    // The redefinition keeps the value and the other attributes and just loses `bits`. For a
    // property that is writable, enumerable and configurable, seal leaves it writable and
    // enumerable, and freeze leaves it enumerable.
    desc.flags = own.flags & JS_ATTR_ALL & ~bits;
    int r = JS_Object_DefineOwnProperty(o, name.c_str(), &desc, true);
    ScriptValue_Release(&desc);
    if (r != JS_DEFINE_DONE) {
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  // Done last, after each property has been accepted. A refusal above returns before this line, so
  // the object then stays as extensible as it was.
  JS_SetExtensible(o, false);
  // Seal and freeze return the object they were given, not a copy.
  ScriptValue_Assign(result, &args[0]);
}

}  // namespace

// ---- Compiler-support builtins of the value layer ----

void F_JS_This(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetObject(result, JS_AsObject(self));
}

void F_JS_Other(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetObject(result, JS_AsObject(other));
}

void F_JS_GlobalScope(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The answer does not depend on self or other.
  JS_SetObject(result, g_pGlobal);
}

void F_JS_TypeOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue none = UndefinedArgument();
  ScriptValue* v = argc > 0 ? &args[0] : &none;
  const char* text;
  // Null answers "object", as JavaScript demands, and a value that was never set answers
  // "undefined" instead of raising an error. Kinds without a case, such as the KIND_ARRAY made by
  // F_JS_NewQSLArray, give "[[unknown]]".
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
      text = "number";
      break;
    case KIND_STRING:
      text = "string";
      break;
    case KIND_UNDEFINED:
    case KIND_UNSET:
      text = "undefined";
      break;
    case KIND_OBJECT:
      // An object's answer depends on whether it can be called at this moment, not on its class.
      text = JS_ObjectIsCallable(v->obj) ? "function" : "object";
      break;
    case KIND_NULL:
      text = "object";
      break;
    case KIND_BOOL:
      text = "boolean";
      break;
    default:
      text = "[[unknown]]";
      break;
  }
  ScriptValue_SetString(result, text);
}

void JS_ReportTestFailure(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = argc > 0 ? Arg_GetString(args, 0) : nullptr;
  // The text goes in as an argument of "%s", so percent signs inside it are printed and not read
  // as a format.
  RunError_Fatal("%s", text ? text : "");
}

void F_JS_NewQSLArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_Release(result);
  // The result becomes an array of the value layer, not an object with an Array prototype as
  // F_JS_NewArray makes. The kind is set before the loop because RefArray_SetElement works on the
  // result as an array.
  result->arr = RefArray_New(result);
  result->kind = KIND_ARRAY;
  // Arguments fill row 0 in order: argument 2 goes to the index packed from 0 and 2.
  for (int i = 0; i < argc; ++i) RefArray_SetElement(result, &args[i], ArrayIndex_Pack(0, i));
}

void JS_EmptyFunction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}

void F_JS_ObjectValueOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  JS_SetObject(result, JS_AsObject(self));
}

void F_JS_ObjectIsPrototypeOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* v = argc > 0 ? JS_ObjectOf(&args[0]) : nullptr;
  if (!v) {
    ScriptValue_Release(result);
    ScriptValue_InitReal(result, 0);
    return;
  }
  bool found = false;
  // The walk starts at the prototype of the argument, so an object is not its own prototype. It
  // ends at a match or at the null that closes the chain.
  for (LMObjectBase* p = JS_GetPrototype(v); p && !found; p = JS_GetPrototype(p)) found = p == JS_AsObject(self);
  JS_SetBool(result, found);
}

// ---- Object ----

void F_JS_Object(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Null and undefined, like no argument, produce a new empty object. Other values go through
  // conversion to an object.
  if (argc > 0 && args[0].Kind() != KIND_UNDEFINED && args[0].Kind() != KIND_NULL) {
    if (JS_ToObjectValue(result, self, other, argc, args) != 0) JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_NewPlainObject(result, self, other, 0, nullptr);
}

void JS_ObjectCtor_Construct(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  uint32_t kind = argc > 0 ? args[0].Kind() : KIND_UNDEFINED;
  // Used for `new Object(x)`: a primitive is wrapped, an object comes back as the same object, and
  // the remaining kinds, null and undefined among them, give a fresh plain object.
  if (kind == KIND_REAL || kind == KIND_STRING || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL) {
    if (F_JS_ToObject(result, &args[0]) != JS_CONVERT_OK) JS_ThrowTypeError("Could not convert argument to new Object");
    return;
  }
  if (kind == KIND_OBJECT) {
    ScriptValue_Assign(result, &args[0]);
    return;
  }
  JS_NewPlainObject(result, self, other, 0, nullptr);
}

void F_JS_GetPrototypeOf(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  // The link is an ordinary named record on the object, so it is read by name. An object without
  // the record answers null.
  ScriptValue* proto = JS_FindNamed(o, "[[Prototype]]");
  if (proto)
    ScriptValue_Assign(result, proto);
  else
    JS_SetNull(result);
  // The copied value may bring the attribute flags of the internal record with it; a returned
  // value must not carry them.
  result->flags = 0;
}

void F_JS_GetOwnPropertyDescriptor(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  std::string name;
  LMObjectBase* o = ObjectAndName(argc, args, &name, "Could not convert property name to a string");
  if (!o) return;
  ScriptValue own;
  // The own record's value and flags together form the descriptor that is turned into a script
  // object.
  JS_GetOwnProperty(o, &own, name.c_str());
  JS_FromPropertyDescriptor(result, &own);
}

void F_JS_GetOwnPropertyNames(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (o) NamesToArray(result, OwnNames(o, 0));
}

void F_JS_Keys(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (o) NamesToArray(result, OwnNames(o, JS_ATTR_ENUMERABLE));
}

void F_JS_Create(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Null is allowed as a prototype, undefined is not. The explicit kind test is needed because
  // JS_ObjectOf gives null for both and could not tell them apart.
  if (argc < 1 || (args[0].Kind() != KIND_OBJECT && args[0].Kind() != KIND_NULL)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  LMObjectBase* made = JS_NewOrdinaryObject();
  // The new object starts with the default prototype link, which is replaced here. For a null
  // argument the link is null, so nothing is inherited.
  JS_SetInternalObject(made, "[[Prototype]]", JS_ObjectOf(&args[0]));
  // The result is set before the properties are defined, so it already holds the object while
  // DefineProperties reads values, which can run script getters.
  JS_SetObject(result, made);
  if (argc > 1 && args[1].Kind() != KIND_UNDEFINED) DefineProperties(made, &args[1]);
}

void F_JS_DefineProperty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::string name;
  LMObjectBase* o = ObjectAndName(argc, args, &name, "NoMessage");
  if (!o) return;
  ScriptValue none = UndefinedArgument();
  ScriptValue desc;
  ScriptValue_InitUndefined(&desc);
  // An absent third argument is passed on as undefined, and the conversion decides whether that is
  // acceptable.
  if (JS_ToPropertyDescriptor(&desc, argc > 2 ? &args[2] : &none) != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  int r = JS_DefineOwnProperty(o, name.c_str(), &desc, true);
  ScriptValue_Release(&desc);
  // The descriptor has been released by now, so both the refusal and the success path may return
  // directly.
  if (r != JS_DEFINE_DONE) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ScriptValue_Assign(result, &args[0]);
}

void F_JS_DefineProperties(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  ScriptValue none = UndefinedArgument();
  // DefineProperties has already thrown when it returns false, so the result is simply left alone.
  if (DefineProperties(o, argc > 1 ? &args[1] : &none)) ScriptValue_Assign(result, &args[0]);
}

void F_JS_Seal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Restrict(result, argc, args, JS_ATTR_CONFIGURABLE);
}

void F_JS_Freeze(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Restrict(result, argc, args, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
}

void F_JS_PreventExtensions(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  // Existing properties keep their attributes; seal and freeze are the calls that change those.
  JS_SetExtensible(o, false);
  ScriptValue_Assign(result, &args[0]);
}

void F_JS_IsExtensible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  // An object without its own entry (a constructor back-link) counts as extensible.
  if (o) JS_SetBool(result, JS_GetOwnExtensible(o));
}

void F_JS_IsSealed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  for (const std::string& name : OwnNames(o, JS_ATTR_ENUMERABLE)) {
    ScriptValue own;
    JS_GetOwnProperty(o, &own, name.c_str());
    if (own.flags & JS_ATTR_CONFIGURABLE) {
      JS_SetBool(result, false);
      return;
    }
  }
  // Reached when no configurable property was found. The object must also refuse new properties,
  // so an empty object is sealed once it is not extensible and not before.
  JS_SetBool(result, !JS_GetOwnExtensible(o));
}

void F_JS_IsFrozen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = ObjectArgument(argc, args);
  if (!o) return;
  for (const std::string& name : OwnNames(o, JS_ATTR_ENUMERABLE)) {
    ScriptValue own;
    JS_GetOwnProperty(o, &own, name.c_str());
    // The writable flag means something for data properties alone. An accessor pair passes on that
    // point and is judged by its configurable flag.
    bool plainData = own.Kind() != KIND_UNDEFINED && !JS_IsAccessorPair(&own);
    if ((plainData && (own.flags & JS_ATTR_WRITABLE)) || (own.flags & JS_ATTR_CONFIGURABLE)) {
      JS_SetBool(result, false);
      return;
    }
  }
  JS_SetBool(result, !JS_GetOwnExtensible(o));
}

// ---- Object.prototype ----

void F_JS_ObjectToString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* className = JS_GetClass(JS_AsObject(self));
  // The class name is placed between fixed parts: a class of Date reads "[object Date]".
  std::string text = std::string("[object ") + className + "]";
  ScriptValue_SetString(result, text.c_str());
}

void F_JS_ObjectToLocaleString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LMObjectBase* o = JS_AsObject(self);
  ScriptValue method;
  ScriptValue_InitUndefined(&method);
  // The method is looked up at call time, so an object that defines its own toString has that one
  // used here, with the object as this.
  if (o) JS_GetProperty(o, &method, "toString");
  if (method.Kind() == KIND_OBJECT && JS_ObjectIsCallable(method.obj)) {
    JS_CallObject(o, result, method.obj, 0, nullptr);
  } else {
    JS_ThrowTypeError("NoMessage");
  }
  // The method value is held until the call is over, so the function survives even if the script
  // replaces the property meanwhile.
  ScriptValue_Release(&method);
}

void F_JS_HasOwnProperty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue none = UndefinedArgument();
  std::string name;
  int code;
  if (!NameOf(argc > 0 ? &args[0] : &none, &name, &code)) return;
  ScriptValue own;
  JS_GetOwnProperty(JS_AsObject(self), &own, name.c_str());
  // KIND_UNSET means there is no such property. One that exists and holds undefined still answers
  // true.
  JS_SetBool(result, own.Kind() != KIND_UNSET);
}

void F_JS_PropertyIsEnumerable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue none = UndefinedArgument();
  std::string name;
  int code;
  if (!NameOf(argc > 0 ? &args[0] : &none, &name, &code)) return;
  ScriptValue own;
  JS_GetOwnProperty(JS_AsObject(self), &own, name.c_str());
  bool enumerable = own.Kind() != KIND_UNSET && own.Kind() != KIND_UNDEFINED && (own.flags & JS_ATTR_ENUMERABLE);
  ScriptValue_SetBool(result, enumerable);
}
