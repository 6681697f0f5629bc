/*
 * Prepares the bytecode of a game data container for running, changing it in place. Old code is
 * first rewritten to the current operation numbers, then Bytecode_IndexCode records which
 * instructions carry variable, function or string operands. The link functions follow the chains
 * of the VARI and FUNC chunks through those sites and replace each link with an id.
 * Bytecode_CheckLinked comes last, since it refuses an operand that no chain reached. All steps
 * share g_Index, which belongs to one container base at a time.
 */
#include "vm/bytecode_load.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "gamedata/script_table.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"
#include "vm/vm_calls.h"

namespace {

// Zero is left free to mean that an instruction has no such operand.
enum SiteKind : uint8_t { SITE_VARIABLE = 1, SITE_FUNCTION = 2, SITE_STRING = 3 };

// One operand a chain may name. FollowChain sets the linked mark, and Bytecode_CheckLinked later
// demands it of variable and function operands.
struct Site {
  uint8_t kind = 0;
  bool linked = false;
};

// Keyed by container offset, not by code entry, so entries that share code also share its sites
// and each operand is fixed once.
struct CodeIndex {
  const uint8_t* container = nullptr;  // the container the index was made for
  std::unordered_map<uint32_t, Site> sites;  // by container offset of the instruction word
  int32_t variableLimit = 0;                 // user variable ids lie below 100000 + this
  bool rewritten = false;                    // old operation numbers already rewritten
};
CodeIndex g_Index;

// The operation an instruction runs, in the numbering of the container's format.
int OperationOf(uint32_t word, bool oldNumbering) {
  const int op = VM_Op(word);
  return oldNumbering ? VM_NewOperation(op) : op;
}

SiteKind SiteOf(uint32_t word, int op) {
  if (!(word & VM_FLAG_IMMEDIATE)) return SiteKind(0);
  const int t1 = VM_Type1(word);
  // Covers the push operations 0 to 3; the other kinds of operand are each tied to one operation.
  if (op <= VMOP_PUSH_BUILTIN && t1 == VMTYPE_VARIABLE) return SITE_VARIABLE;
  if (op == VMOP_POP && (t1 == VMTYPE_VARIABLE || t1 == VMTYPE_INT)) return SITE_VARIABLE;
  if (op == VMOP_CALL && t1 == VMTYPE_INT) return SITE_FUNCTION;
  // String operands are already table indexes, so they are recorded for checking but not linked.
  if (op == VMOP_PUSH && t1 == VMTYPE_STRING) return SITE_STRING;
  return SiteKind(0);
}

// The branch target of an instruction whose handler branches, or false when it does not branch.
bool BranchTarget(uint32_t word, int op, uint32_t offset, int64_t* target) {
  // Takes the translated operation number, so one switch serves both numberings.
  switch (op) {
    case VMOP_B:
    case VMOP_BT:
    case VMOP_BF:
    case VMOP_PUSHENV: break;
    case VMOP_POPENV:
      // The leaving form never branches; its type byte fills the offset's bits.
      if (((word >> 16) & 0xFF) == 0xF0) return false;
      break;
    default: return false;
  }
  *target = int64_t(offset) + VM_BranchDistance(word);
  // The target is signed and 64 bits wide so that a branch before the start shows as negative
  // instead of wrapping. From offset 8 a distance of 3 words gives 20.
  return true;
}

// True when the handler of the word reads an operand the word does not carry.
bool LacksOperand(uint32_t word, int op) {
  const bool has = (word & VM_FLAG_IMMEDIATE) != 0;
  const int t1 = VM_Type1(word);
  switch (op) {
    // Types above the debug string, such as short, have no bytes after the word, and a variable
    // push without an operand is let through.
    case VMOP_PUSH: return !has && t1 <= VMTYPE_DEBUG_STRING && t1 != VMTYPE_VARIABLE;
    case VMOP_PUSH_LOCAL:
    case VMOP_PUSH_GLOBAL:
    // These operations need a variable reference, so another type is refused even when bytes
    // follow.
    case VMOP_PUSH_BUILTIN: return !has || t1 != VMTYPE_VARIABLE;
    case VMOP_CALL: return !has && t1 == VMTYPE_INT;
    default: return false;
  }
}

bool Fault(char* reason, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool Fault(char* reason, size_t size, const char* format, ...) {
  // The text is optional, but the result is false either way, so callers can return this call
  // directly.
  if (reason && size) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, size, format, args);
    va_end(args);
  }
  return false;
}

// Walks a piece; `visit` sees each instruction's offset, word and operation.
template <class F>
bool WalkPiece(const uint8_t* code, uint32_t length, uint32_t startOffset, bool oldNumbering, char* reason,
               size_t reasonSize, F&& visit) {
  if (length % 4 != 0) return Fault(reason, reasonSize, "code of %u bytes is not whole words", length);
  // One mark per word and one for the end. Two passes are needed because a branch may go forward
  // to an instruction not yet seen in the first.
  std::vector<uint8_t> starts(length / 4 + 1, 0);
  for (uint32_t at = 0; at < length;) {
    const uint32_t word = ReadU32At(code + at);
    const uint32_t n = VM_InstructionLength(word);
    // Compared with the bytes left rather than by adding to the offset, which could overflow. This
    // also makes the operand reads of the second pass and of the visitors stay inside the piece.
    if (n > length - at) return Fault(reason, reasonSize, "the instruction at %u runs past the end of its code", at);
    starts[at / 4] = 1;
    at += n;
  }
  starts[length / 4] = 1;  // the end: a branch there ends the run
  for (uint32_t at = 0; at < length;) {
    const uint32_t word = ReadU32At(code + at);
    const int op = OperationOf(word, oldNumbering);
    if (LacksOperand(word, op))
      return Fault(reason, reasonSize, "the instruction 0x%08x at %u lacks the operand it reads", word, at);
    int64_t target;
    // A push of a double at 0 fills 12 bytes and marks words 0 and 3, so a branch to 4 or 8,
    // inside its operand, is refused. The range test comes first because it guards the index into
    // the marks.
    if (BranchTarget(word, op, at, &target) &&
        (target < 0 || target > int64_t(length) || !starts[static_cast<size_t>(target) / 4]))
      return Fault(reason, reasonSize, "the branch at %u goes to %lld, which is not an instruction of its code", at,
                   static_cast<long long>(target));
    // A visitor that answers false must have filled in the reason itself, as nothing is written
    // here.
    if (!visit(at, word, op)) return false;
    at += VM_InstructionLength(word);
  }
  // The end counts as a start, so an empty piece with start offset 0 passes. The remainder test
  // catches offsets such as 5, which the division would round down to a marked word.
  if (startOffset > length || !starts[startOffset / 4] || startOffset % 4 != 0)
    return Fault(reason, reasonSize, "the start offset %u is not an instruction of its code", startOffset);
  return true;
}

bool ReadPiece(const ContainerView& c, uint32_t entry, int32_t version, BytecodePiece* out) {
  // An entry begins with the offset of its name and the length of its code. From version 15 the
  // counts, a relative code position and the start offset follow; before that the code itself
  // does.
  uint32_t nameAt, length;
  if (!c.U32(entry, &nameAt) || !c.U32(uint64_t(entry) + 4, &length)) return false;
  const char* name;
  if (!c.String(nameAt, &name)) return false;
  BytecodePiece p;
  p.name = name;
  p.length = length;
  if (version >= 15) {
    uint16_t locals, args;
    int32_t relative;
    uint32_t start;
    if (!c.U16(uint64_t(entry) + 8, &locals) || !c.U16(uint64_t(entry) + 10, &args) ||
        !c.I32(uint64_t(entry) + 12, &relative) || !c.U32(uint64_t(entry) + 16, &start))
      return false;
    // The distance counts from the field that holds it, at entry + 12: an entry at 1000 with -212
    // has its code at 800. Code may therefore lie before its entry, and several entries may point
    // to the same code.
    const int64_t codeAt = int64_t(entry) + 12 + relative;
    if (codeAt < 0 || codeAt > int64_t(c.size)) return false;
    p.codeAt = static_cast<uint32_t>(codeAt);
    p.localCount = locals;
    p.argumentCount = args;
    p.startOffset = start;
  } else {
    p.codeAt = entry + 8;
  }
  if (!c.Has(p.codeAt, p.length)) return false;
  *out = p;
  return true;
}

bool FailPiece(uint32_t index, const char* reason) { return GameData_Fail("CODE: entry %u: %s", index, reason); }

// Each entry of the CODE list, read and walked; `visit` sees the instructions.
template <class F>
bool WalkAllCode(const ContainerView& c, F&& visit) {
  const GameDataState& g = g_GameData;
  // Once the words are rewritten they must not be translated again, whatever the version says.
  const bool old = g.version < 15 && !g_Index.rewritten;
  for (uint32_t i = 0; i < g.codeCount; ++i) {
    uint32_t entry;
    if (!c.U32(uint64_t(g.codeEntries) + 4ull * i, &entry)) return GameData_Fail("CODE: entry list runs past the container");
    // A zero offset is an empty slot and keeps its index.
    if (entry == 0) continue;
    BytecodePiece p;
    if (!ReadPiece(c, entry, g.version, &p)) return GameData_Fail("CODE: entry %u does not fit the container", i);
    // The visitors write their reasons into this buffer with a fixed size of 160, so the two sizes
    // must stay equal.
    char reason[160];
    const uint8_t* code = c.At(p.codeAt);
    if (!WalkPiece(code, p.length, p.startOffset, old, reason, sizeof reason,
                   [&](uint32_t at, uint32_t word, int op) { return visit(i, p.codeAt + at, word, op, reason); }))
      return FailPiece(i, reason);
  }
  return true;
}

// Follows one chain of `count` occurrences from `first`; `write` fixes each operand and answers the
// distance to the next occurrence.
template <class F>
bool FollowChain(const ContainerView& c, const char* what, const char* name, uint32_t first, uint32_t count,
                 SiteKind kind, F&& write) {
  // Before linking, each operand holds the byte distance from its instruction to the next one in
  // the chain. The count ends the walk, so the distance in the last operand is not followed.
  int64_t at = first;
  for (uint32_t n = 0; n < count; ++n) {
    // The range is tested before the cast to 32 bits; a wrapped offset could otherwise hit a valid
    // site.
    auto it = (at >= 0 && at <= int64_t(UINT32_MAX)) ? g_Index.sites.find(static_cast<uint32_t>(at)) : g_Index.sites.end();
    if (it == g_Index.sites.end() || it->second.kind != kind)
      return GameData_Fail("%s: occurrence %u of %s at %lld is not an operand it may name", what, n, name ? name : "<null>",
                           static_cast<long long>(at));
    // A second visit would read the id written by the first as a distance and jump to an unrelated
    // place.
    if (it->second.linked)
      return GameData_Fail("%s: the occurrences of %s reach the operand at %lld twice", what, name ? name : "<null>",
                           static_cast<long long>(at));
    it->second.linked = true;
    uint8_t* operand = c.At(uint64_t(at) + 4);
    // The old word has to be read before the write, since it is the sole record of where the chain
    // goes on.
    const uint32_t old = ReadU32At(operand);
    at += write(operand, old);
  }
  return true;
}

bool NameError(const char* format, const char* name) {
  char text[1024];
  std::snprintf(text, sizeof text, format, name ? name : "<null>");
  // The finished text goes to the fail call as an argument, not as a format, so a percent sign in
  // a name does no harm there.
  RunError_Show(text, true);
  return GameData_Fail("%s", text);
}

}  // namespace

bool Bytecode_CheckPiece(const uint8_t* code, uint32_t length, uint32_t startOffset, char* reason, size_t reasonSize,
                         bool oldNumbering) {
  // The visitor accepts everything, so this checks the structure alone: whole words, operands,
  // branches and start offset. It neither reads nor changes g_Index.
  return WalkPiece(code, length, startOffset, oldNumbering, reason, reasonSize,
                   [](uint32_t, uint32_t, int) { return true; });
}

bool Bytecode_GetPiece(int32_t index, BytecodePiece* out) {
  const GameDataState& g = g_GameData;
  if (!g.codePresent || index < 0 || static_cast<uint32_t>(index) >= g.codeCount) return false;
  uint32_t entry;
  // An empty slot answers false like an index out of range. The code is checked to fit the
  // container, but its instructions are not walked.
  if (!g.container.U32(uint64_t(g.codeEntries) + 4ull * uint32_t(index), &entry) || entry == 0) return false;
  return ReadPiece(g.container, entry, g.version, out);
}

void Bytecode_ForgetCode() {
  // The index recognises its container by address alone, so it must be dropped before another
  // container can be loaded at the same place.
  g_Index = CodeIndex();
  VM_ForgetGameCode();
}

bool Bytecode_IndexCode(const ContainerView& c) {
  // The rewritten mark describes the words in memory and has to outlive a new index. Without it, a
  // rewritten pop (5) would be taken for an old number and read as div (9).
  const bool rewritten = g_Index.container == c.base && g_Index.rewritten;
  g_Index = CodeIndex();
  g_Index.container = c.base;
  g_Index.rewritten = rewritten;
  return WalkAllCode(c, [&](uint32_t, uint32_t at, uint32_t word, int op, char* reason) {
    const SiteKind kind = SiteOf(word, op);
    if (!kind) return true;
    auto [it, added] = g_Index.sites.emplace(at, Site{kind, false});
    // Entries may share code; they must agree on what each instruction is.
    if (!added && it->second.kind != kind)
      return Fault(reason, 160, "the instruction at container offset %u is read two ways", at);
    return true;
  });
}

bool Bytecode_RewriteOldCode(const ContainerView& c) {
  const GameDataState& g = g_GameData;
  // The mark makes a second call harmless; translating twice would scramble the operations.
  if (g.version >= 15 || (g_Index.container == c.base && g_Index.rewritten)) return true;
  for (uint32_t i = 0; i < g.codeCount; ++i) {
    uint32_t entry = 0, length;
    c.U32(uint64_t(g.codeEntries) + 4ull * i, &entry);
    if (entry == 0) continue;
    if (!c.U32(uint64_t(entry) + 4, &length) || !c.Has(uint64_t(entry) + 8, length))
      return GameData_Fail("CODE: code of entry %u runs past the container", i);
    for (uint64_t at = uint64_t(entry) + 8, end = at + length; at + 4 <= end;) {
      uint8_t* p = c.At(at);
      uint32_t w = ReadU32At(p);
      const uint32_t old = w >> 24;
      const uint32_t op = static_cast<uint32_t>(VM_NewOperation(static_cast<int>(old)));
      // Only the five operation bits change: an old opcode byte 0x41 becomes 0x45, with its
      // immediate flag kept.
      w = (w & ~0x1F000000u) | (op << 24);
      // The six old comparisons become set with the kinds 1 to 6.
      if (op == VMOP_SET) w = (w & ~0xFF00u) | (((old - 16) & 0xFF) << 8);
      WriteU32At(p, w);
      // The flags and type bits are unchanged, so the new word still gives the right length and
      // operands are stepped over, not rewritten.
      at += VM_InstructionLength(w);
    }
  }
  // A fresh index made here has no sites yet, so Bytecode_IndexCode must be called before linking:
  // the link functions see a matching container and do not build it themselves.
  if (g_Index.container != c.base) {
    g_Index = CodeIndex();
    g_Index.container = c.base;
  }
  g_Index.rewritten = true;
  return true;
}

bool Bytecode_LinkVariables(const ContainerView& c, uint32_t payload, uint32_t size) {
  if (g_Index.container != c.base && !Bytecode_IndexCode(c)) return false;
  const bool v15 = g_GameData.version >= 15;
  Code_Variable_SetBytecodeVersion(g_GameData.version);
  uint64_t at = payload;
  const uint64_t end = uint64_t(payload) + size;
  if (v15) {
    uint32_t globals, instances, locals;
    if (!c.U32(at, &globals) || !c.U32(at + 4, &instances) || !c.U32(at + 8, &locals) || size < 12)
      return GameData_Fail("VARI: the counts do not fit the chunk");
    if (instances == 0) instances = 2;
    // The name tables are sized from these counts: bounded by what the chunk could name.
    const uint64_t most = size / 20 + 2;
    if (globals > most || instances > most || locals > 65535)
      return GameData_Fail("VARI: %u globals, %u instance and %u local variables do not fit the chunk", globals,
                           instances, locals);
    Code_Variable_AllocNameTables(static_cast<int32_t>(globals), static_cast<int32_t>(instances));
    MainLog("got %d global variables\n", static_cast<int>(globals));
    MainLog("got %d instance variables\n", static_cast<int>(instances));
    MainLog("got %d local variables\n", static_cast<int>(locals));
    // An operand does not tell which table its id belongs to, so the largest count serves as the
    // limit for all of them.
    g_Index.variableLimit = static_cast<int32_t>(std::max({globals, instances, locals}));
    at += 12;
  }
  // The newer entry has name, kind, id, count and first occurrence; the older one lacks the kind
  // and id.
  const uint32_t entrySize = v15 ? 20 : 12;
  for (; at + entrySize <= end; at += entrySize) {
    uint32_t nameAt, count, first;
    const char* name;
    if (!c.U32(at, &nameAt) || !c.String(nameAt, &name)) return GameData_Fail("VARI: a name lies outside the container");
    int32_t id;
    if (v15) {
      int32_t kind, varId;
      c.I32(at + 4, &kind);
      c.I32(at + 8, &varId);
      c.U32(at + 12, &count);
      c.U32(at + 16, &first);
      // An id of -6 marks a built-in variable and overrides the kind. Otherwise the kind is the
      // scope and the id is the index in it.
      id = Code_Variable_SetName(name, varId == -6 ? -6 : kind, varId);
    } else {
      c.U32(at + 4, &count);
      c.U32(at + 8, &first);
      id = Code_Variable_FindOrAddName(name);
    }
    if (id < 0) return NameError("Error on load\nUnable to find variable %s\n", name);
    const bool ok = FollowChain(c, "VARI", name, first, count, SITE_VARIABLE, [&](uint8_t* operand, uint32_t old) {
      // The flags above the id are kept. In the newer form 0xA0000014 with id 100003 becomes
      // 0xA00186A3, and the chain goes on 20 bytes further.
      WriteU32At(operand, (old & ~VMREF_ID_MASK) | (uint32_t(id) & VMREF_ID_MASK));
      // The distance: 28 bits (29 in the old form), signed.
      return v15 ? int64_t(int32_t(old << 4) >> 4) : int64_t(int32_t(old << 3) >> 3);
    });
    if (!ok) return false;
  }
  // Older data has no counts, so there the length of the name list is what bounds the ids.
  g_Index.variableLimit = std::max(g_Index.variableLimit, Code_Variable_NameCount());
  return true;
}

bool Bytecode_LinkFunctions(const ContainerView& c, uint32_t payload, uint32_t size) {
  if (g_Index.container != c.base && !Bytecode_IndexCode(c)) return false;
  const bool v15 = g_GameData.version >= 15;
  uint64_t at = payload;
  const uint64_t end = uint64_t(payload) + size;
  uint64_t entriesEnd = end;
  if (v15) {
    uint32_t count;
    if (size < 4 || !c.U32(at, &count)) return GameData_Fail("FUNC: the count does not fit the chunk");
    at += 4;
    // Multiplied in 64 bits, so a huge count cannot wrap round to a small size and pass.
    if (uint64_t(count) * 12 > end - at) return GameData_Fail("FUNC: %u entries do not fit the chunk", count);
    entriesEnd = at + uint64_t(count) * 12;
  }
  for (; at + 12 <= entriesEnd; at += 12) {
    uint32_t nameAt, count, first;
    const char* name;
    if (!c.U32(at, &nameAt) || !c.String(nameAt, &name)) return GameData_Fail("FUNC: a name lies outside the container");
    c.U32(at + 4, &count);
    c.U32(at + 8, &first);
    int id = -1;
    if (!name || !FunctionId_FromName(name, &id) || id < 0)
      return NameError("Error on load\nUnable to find function %s\n", name);
    const bool ok = FollowChain(c, "FUNC", name, first, count, SITE_FUNCTION, [&](uint8_t* operand, uint32_t old) {
      // A function operand has no flag bits: the id replaces the whole word, and the old word is a
      // full 32-bit signed distance.
      WriteU32At(operand, static_cast<uint32_t>(id));
      return int64_t(int32_t(old));
    });
    if (!ok) return false;
  }
  // What follows the counted entries is the local-name records; a chunk that ends with its entries
  // has none.
  if (v15 && entriesEnd < end &&
      !Code_Variable_LoadLocalNames(c.At(entriesEnd), static_cast<size_t>(end - entriesEnd), c.base, c.size))
    return GameData_Fail("FUNC: the local-variable name tables run past the chunk");
  return true;
}

bool Bytecode_CheckLinked() {
  const GameDataState& g = g_GameData;
  // Data without code has nothing to link and passes.
  if (!g.codePresent || g.codeCount == 0) return true;
  const ContainerView& c = g.container;
  if (g_Index.container != c.base && !Bytecode_IndexCode(c)) return false;
  const int32_t builtinVariables = Variable_BuiltIn_Count();
  const int builtins = BuiltinTable_Count();
  const int scripts = ScriptTable_Count();
  // The fix-ups may have rewritten words shared by two entries: walk everything again.
  return WalkAllCode(c, [&](uint32_t, uint32_t at, uint32_t word, int op, char* reason) {
    const SiteKind kind = SiteOf(word, op);
    if (!kind) return true;
    auto it = g_Index.sites.find(at);
    const uint32_t operand = ReadU32At(c.At(uint64_t(at) + 4));
    if (kind == SITE_STRING) {
      if (operand >= g.stringCount)
        return Fault(reason, 160, "the string operand at %u names entry %u of %u", at, operand, g.stringCount);
      return true;
    }
    // An operand no chain reached still holds a distance, which the interpreter would take for an
    // id.
    if (it == g_Index.sites.end() || it->second.kind != kind || !it->second.linked)
      return Fault(reason, 160, "the %s operand at %u is named by no %s entry", kind == SITE_VARIABLE ? "variable" : "function",
                   at, kind == SITE_VARIABLE ? "VARI" : "FUNC");
    if (kind == SITE_VARIABLE) {
      const int32_t id = static_cast<int32_t>(operand & VMREF_ID_MASK);
      // The mask leaves 28 bits, so the id cannot be negative. Ids from the built-in count up to
      // 99999 belong to no variable and fall through to the fault.
      if (id < builtinVariables) return true;
      if (id >= VARIABLE_ID_USER_BASE && id - VARIABLE_ID_USER_BASE < g_Index.variableLimit) return true;
      return Fault(reason, 160, "the variable operand at %u names variable %d, which does not exist", at, id);
    }
    const int32_t id = static_cast<int32_t>(operand);
    // Each lower bound is tested before its subtraction. With 40 scripts the ids from the script
    // base to base + 39 pass. Extension ids are checked only to lie above their base, not against
    // a count.
    if ((id >= 0 && id < builtins) || (id >= FUNCTION_ID_SCRIPT_BASE && id - FUNCTION_ID_SCRIPT_BASE < scripts) ||
        id == FUNCTION_ID_SCRIPT_EXECUTE || id > FUNCTION_ID_EXTENSION_BASE)
      return true;
    return Fault(reason, 160, "the call at %u names function %d, which does not exist", at, id);
  });
}
