// With-statements of bytecode: pushenv gathers the targets into a record on the value stack and
// popenv moves to the next one or leaves. Record words are pointer-sized, from the top: single
// form {0, saved other, saved self}; pair form {second target, 0, other, self}; list form
// {-1, cursor, array, other, self}. Saved self and other words hold the script object (an
// instance or, with the object runtime, any object), so an object as self survives the record.
// A with-statement runs over an object of the object runtime too.
#include <cstdint>

#include "code/with_statement.h"
#include "core/memory_manager.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

using Word = intptr_t;

uint8_t* PushWord(uint8_t* sp, Word w) {
  sp -= sizeof(Word);
  VMStack_Write<Word>(sp, w);
  return sp;
}
Word WordAt(const uint8_t* sp, int n) { return VMStack_Read<Word>(sp + n * sizeof(Word)); }

void Jump(uint32_t word, VMExecContext* ctx) {
  const uint32_t target = static_cast<uint32_t>(int64_t(ctx->current) + VM_BranchDistance(word));
  ctx->position = target;
  ctx->handlerNumber = ctx->positionIndex[target / 4];
}

int64_t FromEnd(const VMExecContext* ctx, const uint8_t* sp) { return (ctx->stack + ctx->stackSize) - sp; }

Word ThisWord(const VMThis& t) { return reinterpret_cast<Word>(t.Object()); }
Word InstanceWord(CInstance* in) { return ThisWord(VMThis(in)); }
VMThis ThisOf(Word w) { return VMThis::FromObject(reinterpret_cast<LMObjectBase*>(w)); }

// Restores other (the word nearer the top) and self, and drops both.
uint8_t* Restore(uint8_t* sp, VMExecContext* ctx) {
  ctx->other = ThisOf(WordAt(sp, 0));
  ctx->self = ThisOf(WordAt(sp, 1));
  return sp + 2 * sizeof(Word);
}

// The object form: the object on top becomes self for the body, the old self other.
uint8_t* PushEnvObject(uint8_t* sp, VMExecContext* ctx) {
  ScriptValue target = VMStack_Value(sp);
  if (target.Kind() != KIND_OBJECT || !target.obj) {
    VM_Error(ctx, "FOo");
    return sp;
  }
  sp += 16;
  const VMThis savedSelf = ctx->self, savedOther = ctx->other;
  sp = PushWord(sp, ThisWord(savedSelf));
  sp = PushWord(sp, ThisWord(savedOther));
  sp = PushWord(sp, 0);
  ctx->withRecords.push_back(FromEnd(ctx, sp));
  ctx->other = savedSelf;
  ctx->self = VMThis::FromObject(target.obj);
  ScriptValue_Release(&target);
  return sp;
}

}  // namespace

uint8_t* VM_PushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (word & 0x800000u) return PushEnvObject(sp, ctx);
  const int32_t target = VMStack_Read<int32_t>(sp);
  sp += 4;
  if (target == -7 || target == -5) {
    VM_Error(ctx, target == -7 ? "Cannot use local in with statement" : "Cannot use global in with statement");
    return sp;
  }
  WithIterator it;
  const VMThis savedSelf = ctx->self, savedOther = ctx->other;
  CInstance* self = savedSelf;
  CInstance* other = savedOther;
  const int32_t count = VM_WithBegin(&it, &self, &other, target);
  if (count > 0) {
    // With self or other as the target, the body's self is that whole this (an object too).
    ctx->self = target == -1 || target == -6 ? savedSelf : target == -2 ? savedOther : VMThis(self);
    ctx->other = savedSelf;
  }
  sp = PushWord(sp, ThisWord(savedSelf));
  sp = PushWord(sp, ThisWord(savedOther));
  if (count >= 3) {
    sp = PushWord(sp, reinterpret_cast<Word>(it.list));
    sp = PushWord(sp, reinterpret_cast<Word>(it.cursor));
    sp = PushWord(sp, -1);
    ctx->withRecords.push_back(FromEnd(ctx, sp));
    return sp;
  }
  sp = PushWord(sp, 0);
  if (count == 2) sp = PushWord(sp, InstanceWord(*(it.cursor - 1)));
  VM_WithFreeList(&it);
  ctx->withRecords.push_back(FromEnd(ctx, sp));
  // No target: the body is skipped and the matching popenv restores self and other.
  if (count <= 0) Jump(word, ctx);
  return sp;
}

uint8_t* VM_PopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  // The words on top are read as pointers: they must be the record its pushenv left.
  if (ctx->withRecords.empty() || ctx->withRecords.back() != FromEnd(ctx, sp)) {
    VM_Error(ctx, "popenv at %u finds no with-statement on the stack", ctx->current);
    return sp;
  }
  ctx->withRecords.pop_back();
  const bool leaving = ((word >> 16) & 0xFF) == 0xF0;
  const Word top = WordAt(sp, 0);
  if (top == -1) {
    auto** array = reinterpret_cast<CInstance**>(WordAt(sp, 2));
    auto** cursor = reinterpret_cast<CInstance**>(WordAt(sp, 1));
    CInstance* next = leaving ? nullptr : *(cursor - 1);
    if (next) {
      VMStack_Write<Word>(sp + sizeof(Word), reinterpret_cast<Word>(cursor - 1));
      ctx->self = next;
      ctx->withRecords.push_back(FromEnd(ctx, sp));
      Jump(word, ctx);
      return sp;
    }
    MemoryManager_Free(array);
    return Restore(sp + 3 * sizeof(Word), ctx);
  }
  if (leaving) {
    // Up to and including the first 0 word.
    while (sp < ctx->frame && WordAt(sp, 0) != 0) sp += sizeof(Word);
    return Restore(sp + sizeof(Word), ctx);
  }
  if (top != 0) {
    ctx->self = ThisOf(top);
    ctx->withRecords.push_back(FromEnd(ctx, sp + sizeof(Word)));
    Jump(word, ctx);
    return sp + sizeof(Word);
  }
  return Restore(sp + sizeof(Word), ctx);
}

void VM_DropWithRecords(VMExecContext* ctx, const uint8_t* above, bool restoreScope) {
  // Records left below `above` (a call that returned from inside its with-statements, or a throw
  // caught outside them): their lists go with them. Left by a throw, self and other become what
  // the outermost of them saved.
  while (!ctx->withRecords.empty()) {
    const int64_t at = ctx->withRecords.back();
    uint8_t* record = ctx->stack + ctx->stackSize - at;
    if (record >= above) break;
    const Word top = WordAt(record, 0);
    if (top == -1) MemoryManager_Free(reinterpret_cast<void*>(WordAt(record, 2)));
    if (restoreScope) Restore(record + (top == -1 ? 3 : top == 0 ? 1 : 2) * sizeof(Word), ctx);
    ctx->withRecords.pop_back();
  }
}
