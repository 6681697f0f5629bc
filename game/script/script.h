// The facade every script and event handler of the game is written in: the frame guard that
// names the running piece of code on the call stack, its arguments, variables on self, other,
// global and target instances by generated slot constants, with-loops, and the calls into
// builtins (through resolved slots) and into other scripts.
// A value with no payload to count is copied, dropped, compared and worked inline, and a call's
// argument list stays on the stack. Variable reads and writes by id, on self and through a
// selector, and builtin calls are made here in the facade itself: a whole read of anything but an
// array or an unset slot, of an instance's variable or a global, copies the variable's record, and
// one element is read or written in the variable's record found as a whole read finds it.
// Instances are only named here (a pointer); what looks into one inline is in instance_ref.h.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/with_statement.h"
#include "game/script/source_line.h"
#include "game/script/value.h"

class CInstance;  // the runner's instance, only pointed at here

namespace game {

// Slot kinds: the generated constants of each kind have their own type, so a slot can only be
// used the way it was declared (an instance variable on an instance, a global on the global object).
enum class GlobalSlot : int32_t {};
enum class InstanceSlot : int32_t {};
enum class BuiltinVar : int32_t {};  // index into the built-in part of the variable-slot list
enum class BuiltinFn : int32_t {};   // index into the builtin-slot list
// Slot n of the game's own variables (instance or global) is variable id kUserVariableBase + n: the
// runtime's number, which script.cpp holds equal to the runtime's own, so that a variable is named
// here without the variable area's headers.
inline constexpr int32_t kUserVariableBase = 100000;

// Where the running code stands: self, other and the innermost frame.
struct RunningCode {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  int32_t argc = 0;
  ScriptValue** args = nullptr;
  int32_t firstLine = 0;
  CallStackGuard* guard = nullptr;
  RunningCode* outer = nullptr;
};
// The innermost running piece of game code (null outside game code).
extern RunningCode* g_RunningCode;

// Pushes the call-stack frame of one script, event handler or room creation code and makes it
// the current one; pops both on every exit.
class Frame {
 public:
  // Made where the frame is pushed: every script call pushes one.
  Frame(const char* name, CInstance* self, CInstance* other, int32_t argc, ScriptValue** args, int32_t firstLine)
      : guard_(name, 0) {
    state_.self = self;
    state_.other = other;
    state_.argc = argc;
    state_.args = args;
    state_.firstLine = firstLine;
    state_.guard = &guard_;
    state_.outer = g_RunningCode;
    g_RunningCode = &state_;
  }
  ~Frame() { g_RunningCode = state_.outer; }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  CallStackGuard guard_;
  RunningCode state_;
};

// Records the running frame's line (the call site's line, counted from the script's first line).
inline void NoteLine(SourceLine at) {
  if (RunningCode* code = g_RunningCode) code->guard->Line(static_cast<int32_t>(at.line()) - code->firstLine);
}
// Sets the running frame's line outright.
void Line(int32_t line);

// The running script's arguments: argument i (undefined beyond the count) and the count.
inline Value Arg(int32_t i) {
  const RunningCode* code = g_RunningCode;
  if (!code || i < 0 || i >= code->argc || !code->args[i]) return Value();
  return Value(*code->args[i]);
}
inline int32_t ArgCount() { return g_RunningCode ? g_RunningCode->argc : 0; }
// Argument i's own record, to look at without a copy (null where Arg(i) is undefined for want of one).
inline const ScriptValue* ArgRecord(int32_t i) {
  const RunningCode* code = g_RunningCode;
  return code && i >= 0 && i < code->argc ? code->args[i] : nullptr;
}

// A variable of one holder, optionally one element of it: reads convert to Value, writes go
// straight into the holder's slot.
class Var {
 public:
  enum class Holder { kSelf, kGlobal, kTarget };
  Var(Holder holder, int32_t target, int32_t id, bool builtin)
      : holder_(holder), target_(target), id_(id), builtin_(builtin) {}
  Var(const Var&) = default;

  operator Value() const;
  // The record a whole read would copy, left where it is: for a variable of self or of an instance
  // by id, or a global, holding anything but an array or an unset slot. Null for anything else,
  // which the caller reads as a value. Good only until the next write of a variable.
  const ScriptValue* Peek() const;
  Var& operator=(const Value& v);
  Var& operator=(const Var& v) { return *this = static_cast<Value>(v); }
  Var& operator+=(const Value& v) { return *this = static_cast<Value>(*this) + v; }
  Var& operator-=(const Value& v) { return *this = static_cast<Value>(*this) - v; }
  // Element i of the variable's array, and element (row, column) of a two-dimensional one. An
  // element of the first row packs to its column (only the whole-value index is refused, as the
  // runtime's packing refuses it).
  Var operator[](const Value& i) const {
    Var element = *this;
    const int32_t column = static_cast<int32_t>(i.Int());
    element.index_ = column != ARRAY_INDEX_NONE ? column : ArrayIndex_Pack(0, column);
    return element;
  }
  Var operator()(const Value& row, const Value& column) const;
  explicit operator bool() const { return static_cast<bool>(static_cast<Value>(*this)); }
  // The variable's value read as a real, an integer or text.
  double Real() const { return static_cast<Value>(*this).Real(); }
  int64_t Int() const { return static_cast<Value>(*this).Int(); }
  std::string Text() const { return static_cast<Value>(*this).Text(); }

 private:
  ScriptValue* DirectRecord() const;

  Holder holder_;
  int32_t target_;
  int32_t id_;
  bool builtin_;
  int32_t index_ = INT32_MIN;  // the whole value
};

// Variables of self, of the global object, and of the instances a target names (an instance
// id, or an object index: reads take its first instance, writes reach all of them).
// They only name the variable (the look-up is made when it is read or written), so they are made
// here, where the compiler sees through them.
inline Var Self(InstanceSlot slot) {
  return Var(Var::Holder::kSelf, 0, kUserVariableBase + static_cast<int32_t>(slot), false);
}
inline Var Self(BuiltinVar var);
// What Global(slot).Peek() gives, asked without making the variable: code that asks after a flag
// or a number held in a global at every turn of a step reads it so.
const ScriptValue* PeekGlobal(GlobalSlot slot);
inline Var Global(GlobalSlot slot) {
  return Var(Var::Holder::kGlobal, 0, kUserVariableBase + static_cast<int32_t>(slot), false);
}
inline Var On(const Value& target, InstanceSlot slot) {
  return Var(Var::Holder::kTarget, static_cast<int32_t>(target.Int()),
             kUserVariableBase + static_cast<int32_t>(slot), false);
}
inline Var On(const Value& target, BuiltinVar var);

// What instance_exists answers for an object index (a live instance of the object or of one
// descending from it, or one activated in this step), asked of the runner's own body with no
// builtin call, for the running code's self and other.
bool ObjectHasLiveInstance(int32_t objectIndex);

// Whether the record is a text holding exactly the name object_get_name gives for the object (the
// object resource's name), an object index held as a whole real; false for anything else (the caller then asks the builtin).
// A list that keeps object names rebuilt every step checks a kept name with it, without the call.
bool IsObjectName(const ScriptValue* text, const Value& object);

// The running instance's own id and the other instance's id (the runtime's self and other ids).
Value SelfId();
Value OtherId();

// A with-loop: for (With w(target); w.Next();) runs the body once per instance the target
// names, each as self with the running instance as other; self and other come back after it.
class With {
 public:
  explicit With(const Value& target);
  ~With();
  With(const With&) = delete;
  With& operator=(const With&) = delete;
  bool Next();

 private:
  WithIterator it_{};
  int32_t count_ = 0;
  bool started_ = false;
  RunningCode* running_;
};

// The first argument of a call: its value and the caller's line, taken where the call is made.
struct CallArg {
  template <class T>
  CallArg(const T& v, SourceLine where = SourceLine::Here()) : value(v), at(where) {}
  Value value;
  SourceLine at;
};

// Calls builtin slot `fn` with the running self and other; returns its result.
Value CallBuiltin(BuiltinFn fn, SourceLine at, std::initializer_list<Value> args);
// Calls a compiled script with the running self and other; returns its result.
Value CallScript(ScriptFunction f, SourceLine at, std::initializer_list<Value> args);

// A script's quick entry ("quick" in code.txt): given the call's arguments, it either writes the
// script's result into `result` (which it finds holding nothing) and gives true, or gives false
// having changed nothing, and the call is made as usual. It answers only where the script would run
// to its end without reporting anything and without running other game code, so that the frame the
// call would push could be seen by nothing; the script itself asks it first, so that calls through
// the runtime give the same result.
using QuickScriptFunction = bool (*)(int argc, ScriptValue* const* args, ScriptValue* result);
// Calls compiled script `f` with the running self and other and the given argument records.
Value CallScriptWith(ScriptFunction f, int argc, ScriptValue** args);
// Calls a script with a quick entry: the caller's line is recorded as for any call, then the quick
// entry is asked, and the script is called only when it does not answer.
template <class... V>
Value CallQuickScript(ScriptFunction f, QuickScriptFunction quick, SourceLine at, const V&... args) {
  NoteLine(at);
  ScriptValue* records[sizeof...(V) + 1] = {const_cast<ScriptValue*>(args.Raw())..., nullptr};
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  if (quick(static_cast<int>(sizeof...(V)), records, &result)) return Value::Adopt(&result);
  return CallScriptWith(f, static_cast<int>(sizeof...(V)), records);
}

// Runs a compiled script without arguments, leaving the running frame's line as it stands.
Value RunScript(ScriptFunction f);

// Writes the script's result into the runtime's result cell and returns the cell.
ScriptValue* Finish(ScriptValue* result, Value&& value);

// Resolved slot records (generated): ids of variables and indexes of builtins, written at load.
int32_t BuiltinVarId(BuiltinVar var);
int32_t BuiltinFnIndex(BuiltinFn fn);

inline Var Self(BuiltinVar var) { return Var(Var::Holder::kSelf, 0, BuiltinVarId(var), true); }
inline Var On(const Value& target, BuiltinVar var) {
  return Var(Var::Holder::kTarget, static_cast<int32_t>(target.Int()), BuiltinVarId(var), true);
}

}  // namespace game

// A game script named as the game names it: GAME_SCRIPT(Crash) defines qsl_Script_Crash.
// The body returns its result (`return {};` for none).
#define GAME_SCRIPT(Name) GAME_CODE_(qsl_Script_##Name)
// An object's event handler: GAME_EVENT(oDebug, Draw, 64) defines qsl_Object_oDebug_Draw_64.
#define GAME_EVENT(Object, Event, Number) GAME_CODE_(qsl_Object_##Object##_##Event##_##Number)
// A room's creation code: GAME_ROOM_CREATION(rSpace) defines qsl_Room_rSpace_Create.
#define GAME_ROOM_CREATION(Room) GAME_CODE_(qsl_Room_##Room##_Create)

#define GAME_CODE_(Symbol)                                                                           \
  static ::game::Value Symbol##_Body();                                                              \
  ScriptValue* Symbol(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) { \
    ::game::Frame frame(#Symbol, self, other, argc, args, __LINE__);                                 \
    return ::game::Finish(result, Symbol##_Body());                                                  \
  }                                                                                                  \
  static ::game::Value Symbol##_Body()
