// A value stack for calling the interpreter's handlers one at a time, and running assembled code.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bytecode/assembler.h"
#include "value/script_value.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

class HandlerStack {
 public:
  HandlerStack() : block_(8192, 0) {
    ctx.stack = block_.data();
    ctx.stackSize = 4096;
    ctx.frame = block_.data() + 4096;
    ctx.length = 1000;
    sp = ctx.frame;
  }
  void PushD(double v) { Push(v); }
  void PushF(float v) { Push(v); }
  void PushI(int32_t v) { Push(v); }
  void PushL(int64_t v) { Push(v); }
  void PushS(const char* text) { Push(text ? new RefString(text) : static_cast<RefString*>(nullptr)); }
  void PushV(const ScriptValue& v) { Push(v); }
  void PushReal(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    Push(v);
  }
  void PushStringValue(const char* text) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    ScriptValue_InitString(&v, text);
    Push(v);
  }
  // Runs the instruction `source` (one line of the assembler) on the stack.
  void Run(const std::string& source) {
    const bytecode::Assembled a = bytecode::Assemble(source);
    uint32_t word;
    std::memcpy(&word, a.code.data(), 4);
    sp = VM_OperationHandler(VM_Op(word))(word, sp, a.code.data() + 4, &ctx);
  }
  template <class T>
  T Top() const {
    return VMStack_Read<T>(sp);
  }
  ScriptValue TopValue() const { return VMStack_Value(sp); }
  // Bytes on the stack.
  size_t Depth() const { return static_cast<size_t>(ctx.frame - sp); }
  // Releases a value or string result on the top.
  void DropValue() {
    ScriptValue v = TopValue();
    ScriptValue_Release(&v);
    sp += 16;
  }
  void DropString() {
    RefString_Unref(Top<RefString*>());
    sp += sizeof(RefString*);
  }

  VMExecContext ctx;
  uint8_t* sp;

 private:
  template <class T>
  void Push(T v) {
    sp -= sizeof(T);
    VMStack_Write<T>(sp, v);
  }
  std::vector<uint8_t> block_;
};

// Assembles and runs a program; the value it returns (undefined when none).
inline ScriptValue RunProgram(const std::string& source, int32_t locals = 8, CInstance* self = nullptr) {
  const bytecode::Assembled a = bytecode::Assemble(source);
  VMBuffer buffer(a.code.data(), static_cast<uint32_t>(a.code.size()));
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  VM_Execute(&buffer, 0, "gml_Script_test", self, self, &result, nullptr, locals, 0, nullptr);
  return result;
}
