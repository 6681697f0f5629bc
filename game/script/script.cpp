#include "game/script/script.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/script/instance_ref.h"
#include "game/script/runner_seam.h"
#include "core/call_context.h"
#include "core/console.h"
#include "object/instance.h"
#include "object/global_object.h"
#include "object/instance_id_map.h"
#include "object/object_resource_fwd.h"
#include "room/builtins_instance.h"
#include "value/ref_array.h"
#include "variable/variable_access.h"
#include "variable/slot_lookup.h"
#include "variable/variable_names.h"

namespace game {

static_assert(kUserVariableBase == VARIABLE_ID_USER_BASE);

RunningCode* g_RunningCode = nullptr;

Value SelfId() {
  CInstance* self = g_RunningCode ? g_RunningCode->self : nullptr;
  return Value(self ? self->id : TARGET_SELF);
}
Value OtherId() {
  CInstance* other = g_RunningCode ? g_RunningCode->other : nullptr;
  return Value(other ? other->id : TARGET_OTHER);
}

void Line(int32_t line) {
  if (g_RunningCode) g_RunningCode->guard->Line(line);
}

namespace {

CInstance* SelfInstance() { return g_RunningCode ? g_RunningCode->self : nullptr; }
CInstance* OtherInstance() { return g_RunningCode ? g_RunningCode->other : nullptr; }

// Self (-1) and other (-2) name the running pair; everything else goes to the target readers.
CInstance* SelectorInstance(int32_t target) {
  if (!g_RunningCode) return nullptr;
  if (target == TARGET_SELF) return g_RunningCode->self;
  if (target == TARGET_OTHER) return g_RunningCode->other;
  return nullptr;
}

}  // namespace

namespace {

// The live instance an instance id names (a destroyed one is not found, a deactivated one is), as
// the runtime's readers and writers by id find it.
inline CInstance* LiveInstance(int32_t id) {
  CInstance* in = InstanceTable_Lookup(id);
  return in && !in->marked ? in : nullptr;
}

// User-slot reads and writes as Variable_GetValue and Variable_SetValue make them on an instance
// in hand: through its named-variable list when it has one, else straight into its slot. Every
// variable access of game code comes here, so the common cases stay in this file.
inline void ReadUserSlot(CInstance* in, int32_t id, int32_t index, ScriptValue* out) {
  if (in->variables) Variable_GetValue(in, id, index, out);
  else ScriptValue_ReadElement(out, SlotLookup(in, id - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), index);
}
inline void WriteUserSlot(CInstance* in, int32_t id, int32_t index, ScriptValue* value) {
  if (in->variables) Variable_SetValue(in, id, index, value);
  else ScriptValue_WriteElement(SlotLookup(in, id - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), value, index);
}

}  // namespace

// The record a read or write of a user variable, whole or one element, finds directly: on self
// without a named-variable list (ReadUserSlot's and WriteUserSlot's slot case) and on a live
// instance named by its id (as the slot forms read and write it); null for every other form, which
// goes the general way below.
[[gnu::always_inline]] inline ScriptValue* Var::DirectRecord() const {
  if (builtin_) return nullptr;
  CInstance* in = nullptr;
  if (holder_ == Holder::kSelf) {
    in = SelfInstance();
    if (!in || in->variables) return nullptr;
  } else if (holder_ == Holder::kTarget && target_ >= INSTANCE_ID_BASE) {
    in = LiveInstance(target_);
    if (!in) return nullptr;
  } else {
    return nullptr;
  }
  return SlotLookup(in, id_ - VARIABLE_ID_USER_BASE, g_InstanceSlotHints);
}

// The record a whole read of a global finds where Variable_GetGlobal reads it through its slot
// (the global object without a named-variable list); null otherwise. Only reads take it: a write
// of a global also keeps the slot's attributes, which Variable_SetGlobal does.
[[gnu::always_inline]] inline const ScriptValue* GlobalReadRecord(int32_t id, int32_t index) {
  LMObjectBase* global = g_pGlobal;
  if (index != ARRAY_INDEX_NONE || !global || (!global->slots && global->variables)) return nullptr;
  return SlotLookup(global, id - VARIABLE_ID_USER_BASE, g_GlobalSlotHints);
}

// Whether a whole read of the record is the record copied as a value copies it: what the element
// read does for everything but an array (which it may first make the record's own) and an unset
// slot (read as undefined). Numbers, texts, pointers: nearly every read of game code.
[[gnu::always_inline]] inline bool ReadsAsCopy(const ScriptValue* record) {
  const uint32_t kind = record->Kind();
  return kind != KIND_ARRAY && kind != KIND_UNSET;
}

Var::operator Value() const {
  // Nearly every read is a number or a text in a variable of self or of an instance by id, or a
  // global.
  if (ScriptValue* record = DirectRecord()) {
    if (index_ == ARRAY_INDEX_NONE) {
      if (ReadsAsCopy(record)) return Value(*record);
    } else {
      // One element, read as ReadUserSlot and the slot form read it.
      ScriptValue out;
      ScriptValue_InitUndefined(&out);
      ScriptValue_ReadElement(&out, record, index_);
      if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
      return Value::Adopt(&out);
    }
  }
  if (holder_ == Holder::kGlobal && !builtin_) {
    if (const ScriptValue* record = GlobalReadRecord(id_, index_); record && ReadsAsCopy(record))
      return Value(*record);
  }
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  switch (holder_) {
    case Holder::kSelf:
      if (CInstance* self = SelfInstance()) {
        if (builtin_) Variable_GetValue(self, id_, index_, &out);
        else ReadUserSlot(self, id_, index_, &out);
      }
      break;
    case Holder::kGlobal:
      Variable_GetGlobal(id_, index_, &out);
      break;
    case Holder::kTarget:
      if (target_ >= INSTANCE_ID_BASE) {
        // As Variable_GetOnTarget and Variable_GetSlotOnTarget read through an id: the slot
        // form reads the slot itself, the built-in form records whether the instance was found.
        CInstance* in = LiveInstance(target_);
        if (builtin_) {
          Variable_InstanceNotFound = in == nullptr;
          if (in) Variable_GetValue(in, id_, index_, &out);
        } else if (in) {
          ScriptValue_ReadElement(&out, SlotLookup(in, id_ - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), index_);
        }
      } else if (CInstance* in = SelectorInstance(target_)) {
        if (builtin_) Variable_GetValue(in, id_, index_, &out);
        else ReadUserSlot(in, id_, index_, &out);
      } else if (builtin_) {
        Variable_GetOnTarget(target_, id_, index_, &out);
      } else {
        Variable_GetSlotOnTarget(target_, id_ - VARIABLE_ID_USER_BASE, index_, &out);
      }
      break;
  }
  if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
  return Value::Adopt(&out);
}

const ScriptValue* Var::Peek() const {
  if (index_ != ARRAY_INDEX_NONE) return nullptr;
  const ScriptValue* record = DirectRecord();
  if (!record && holder_ == Holder::kGlobal && !builtin_) record = GlobalReadRecord(id_, index_);
  return record && ReadsAsCopy(record) ? record : nullptr;
}

const ScriptValue* PeekGlobal(GlobalSlot slot) {
  const ScriptValue* record = GlobalReadRecord(VARIABLE_ID_USER_BASE + static_cast<int32_t>(slot), ARRAY_INDEX_NONE);
  return record && ReadsAsCopy(record) ? record : nullptr;
}

Var& Var::operator=(const Value& v) {
  ScriptValue* raw = const_cast<ScriptValue*>(v.Raw());
  if (ScriptValue* record = DirectRecord()) {
    ScriptValue_WriteElement(record, raw, index_);
    return *this;
  }
  switch (holder_) {
    case Holder::kSelf:
      if (CInstance* self = SelfInstance()) {
        if (builtin_) Variable_SetValue(self, id_, index_, raw);
        else WriteUserSlot(self, id_, index_, raw);
      }
      break;
    case Holder::kGlobal:
      Variable_SetGlobal(id_, index_, raw);
      break;
    case Holder::kTarget:
      if (CInstance* in = SelectorInstance(target_)) {
        if (builtin_) Variable_SetValue(in, id_, index_, raw);
        else WriteUserSlot(in, id_, index_, raw);
      } else if (!builtin_ && target_ >= INSTANCE_ID_BASE) {
        // As Variable_SetSlotOnTarget writes through an id: the slot itself, nothing when gone.
        if (CInstance* in = LiveInstance(target_))
          ScriptValue_WriteElement(SlotLookup(in, id_ - VARIABLE_ID_USER_BASE, g_InstanceSlotHints), raw, index_);
      } else if (builtin_) {
        Variable_SetOnTarget(target_, id_, index_, raw);
      } else {
        Variable_SetSlotOnTarget(target_, id_ - VARIABLE_ID_USER_BASE, index_, raw);
      }
      break;
  }
  return *this;
}

Var Var::operator()(const Value& row, const Value& column) const {
  Var element = *this;
  element.index_ = ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int()));
  return element;
}

bool IsObjectName(const ScriptValue* text, const Value& object) {
  if (!text || text->Kind() != KIND_STRING || !text->str || !text->str->text || !object.IsReal()) return false;
  const double index = object.Real();
  if (!(index >= 0 && index <= INT32_MAX) || std::floor(index) != index) return false;
  const char* name = ObjectResource_Name(static_cast<int32_t>(index));
  return name && static_cast<size_t>(text->str->length) == std::strlen(name) && std::strcmp(text->str->text, name) == 0;
}

double InstanceRef::ObjectIndex() const {
  Variable_InstanceNotFound = false;
  return static_cast<double>(in_->object_index);
}

// As On(id, ...) reads through an instance id (a destroyed instance is not found, a deactivated one
// is): the record copied as the element read copies it, unset read as undefined.
Value InstanceRef::ReadWhole(const ScriptValue* record) {
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ScriptValue_ReadElement(&out, const_cast<ScriptValue*>(record), ARRAY_INDEX_NONE);
  if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
  return Value::Adopt(&out);
}

// The element is read from the variable's own record: reading the whole array first would take a
// reference and give it back, and make the variable the array's owner when it had none, which the
// element read does as well.
Value InstanceRef::At(InstanceSlot slot, const Value& row, const Value& column) const {
  if (!Found()) return Value().At(row, column);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ScriptValue_ReadElement(&out, SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints),
                          ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int())));
  return Value::Adopt(&out);
}

// A missing instance reads as undefined here, as the element read through the id does.
Value InstanceRef::At(InstanceSlot slot, const Value& i) const {
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  if (Found()) {
    const int32_t column = static_cast<int32_t>(i.Int());
    ScriptValue_ReadElement(&out, SlotLookup(in_, static_cast<int32_t>(slot), g_InstanceSlotHints),
                            column != ARRAY_INDEX_NONE ? column : ArrayIndex_Pack(0, column));
  }
  if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
  return Value::Adopt(&out);
}

void InstanceRef::Set(BuiltinVar var, const Value& v) const {
  if (Found()) Variable_SetValue(in_, BuiltinVarId(var), INT32_MIN, const_cast<ScriptValue*>(v.Raw()));
  else On(Value(id_), var) = v;
}

Value InstanceRef::Get(BuiltinVar var) const {
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  Variable_InstanceNotFound = !(in_ && !in_->marked);
  if (!Variable_InstanceNotFound) Variable_GetValue(in_, BuiltinVarId(var), INT32_MIN, &out);
  if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
  return Value::Adopt(&out);
}

bool ObjectHasLiveInstance(int32_t objectIndex) { return F_InstanceExists(SelfInstance(), OtherInstance(), objectIndex); }

With::With(const Value& target) : running_(g_RunningCode) {
  // The runtime keeps the target list of one or two instances inside the iterator, off the heap.
  count_ = running_ ? VM_WithBegin(&it_, &running_->self, &running_->other, static_cast<int32_t>(target.Int())) : 0;
}

With::~With() {
  if (running_) VM_WithEnd(&it_, &running_->self, &running_->other);
}

bool With::Next() {
  if (!running_) return false;
  if (!started_) {
    started_ = true;
    return count_ >= 1;
  }
  return count_ >= 1 && VM_WithNext(&it_, &running_->self);
}

namespace {

// The argument records of one call as the runtime takes them: a pointer to each. Calls are made
// at every turn of game code, so the usual counts keep them on the stack.
class ArgPointers {
 public:
  explicit ArgPointers(std::initializer_list<Value> args) : count_(static_cast<int>(args.size())) {
    if (args.size() > kOnStack) {
      heap_.reserve(args.size());
      for (const Value& a : args) heap_.push_back(const_cast<ScriptValue*>(a.Raw()));
      data_ = heap_.data();
      return;
    }
    int i = 0;
    for (const Value& a : args) onStack_[i++] = const_cast<ScriptValue*>(a.Raw());
  }
  ArgPointers(const ArgPointers&) = delete;
  ArgPointers& operator=(const ArgPointers&) = delete;
  int Count() const { return count_; }
  ScriptValue** Data() { return data_; }

 private:
  static constexpr std::size_t kOnStack = 16;
  ScriptValue* onStack_[kOnStack];
  std::vector<ScriptValue*> heap_;
  ScriptValue** data_ = onStack_;
  int count_;
};

}  // namespace

Value CallBuiltin(BuiltinFn fn, SourceLine at, std::initializer_list<Value> args) {
  NoteLine(at);
  const int index = BuiltinFnIndex(fn);
  const BuiltinEntry* entry = BuiltinTable_Entry(index);
  const int argc = static_cast<int>(args.size());
  // Builtin_Call's own step, made here for the usual counts with the copies on the stack (the
  // values here give the borrowed payloads back): builtin calls are made at every turn of game
  // code, and this keeps them to one table look-up and the body.
  constexpr int kOnStack = 16;
  ScriptValue result;
  if (entry && entry->body && argc <= kOnStack && entry->argumentCount <= kOnStack) {
    alignas(16) ScriptValue copies[kOnStack];
    // Made fresh just before the step, with no call between, so that the step's release of the
    // result cell compiles to nothing here.
    ScriptValue_InitUndefined(&result);
    const Value* first = args.begin();
    BuiltinEntry_Run(entry, SelfInstance(), OtherInstance(), &result, argc, copies,
                     [first](int i) { return first[i].Raw(); });
    return Value::Adopt(&result);
  }
  ScriptValue_InitUndefined(&result);
  ArgPointers p(args);
  Builtin_Call(SelfInstance(), OtherInstance(), &result, p.Count(), index, p.Data());
  return Value::Adopt(&result);
}

Value CallScript(ScriptFunction f, SourceLine at, std::initializer_list<Value> args) {
  NoteLine(at);
  ArgPointers p(args);
  return CallScriptWith(f, p.Count(), p.Data());
}

Value CallScriptWith(ScriptFunction f, int argc, ScriptValue** args) {
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(SelfInstance(), OtherInstance(), &result, argc, args);
  return Value::Adopt(&result);
}

Value RunScript(ScriptFunction f) {
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(SelfInstance(), OtherInstance(), &result, 0, nullptr);
  return Value::Adopt(&result);
}

ScriptValue* Finish(ScriptValue* result, Value&& value) {
  if (result) {
    if (ScriptValue_NeedsFree(result)) ScriptValue_Free(result);
    ScriptValue* raw = value.Raw();
    *result = *raw;
    if (result->Kind() == KIND_ARRAY && result->arr && result->arr->owner == raw) result->arr->owner = result;
    ScriptValue_InitUndefined(raw);
  }
  return result;
}

}  // namespace game
