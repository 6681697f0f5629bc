/*
 * Decodes instruction words into widths, mnemonics and printed listing lines, and translates old
 * operation numbers. VM_DisassembleCode starts at offset 0 and feeds each offset returned by
 * VM_DisassembleInstruction into the next call. Operand texts come from the lookups in
 * g_ListingNames, which VM_SetListingNames replaces, and from the builtin and variable name
 * tables.
 */
#include "vm/bytecode.h"

#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "code/builtin_table.h"
#include "core/console.h"
#include "gamedata/game_data.h"
#include "variable/variable_names.h"

// The string list holds container offsets; the text starts four bytes after the offset found
// there. An unreadable offset or text gives null, like an index outside the table.
const char* VM_GameString(int32_t index) {
  const GameDataState& g = g_GameData;
  if (index < 0 || static_cast<uint32_t>(index) >= g.stringCount) return nullptr;
  uint32_t at;
  // The size is compared with 4 before the subtraction, which is unsigned and would wrap for a
  // tiny container.
  if (!g.container.U32(uint64_t(g.stringList) + 4ull * uint32_t(index), &at) || g.container.size < 4 ||
      at > g.container.size - 4)
    return nullptr;
  const char* text = nullptr;
  if (!g.container.String(uint64_t(at) + 4, &text)) return nullptr;
  return text;
}

namespace {

VMListingNames g_ListingNames{VM_GameString, nullptr};

uint32_t ReadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Text that already reaches the column is left as it is. After an 8-byte instruction the count is
// 11 + 16 = 27, so nine spaces lead to column 36.
void PadTo(std::string* line, int* count, int column) {
  if (*count < column) {
    line->append(static_cast<size_t>(column - *count), ' ');
    *count = column;
  }
}

void AppendF(std::string* line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One call adds at most 511 characters; longer text is cut by the buffer.
void AppendF(std::string* line, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  line->append(buffer);
}

}  // namespace

int VM_NewOperation(int old) {
  // The position is the old number and the value the new one: 1 becomes 5 (pop), and 17 to 22 all
  // become 21 (set), so the caller has to keep which comparison it was. The mask below lets a
  // whole opcode byte be passed in, flags included.
  static const uint8_t kNew[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                   20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
  return kNew[old & 0x1F];
}

int VM_ImmediateSize(int type) {
  switch (type & 0xF) {
    case VMTYPE_DOUBLE:
    case VMTYPE_LONG: return 8;
    case VMTYPE_FLOAT:
    case VMTYPE_INT:
    case VMTYPE_BOOL:
    case VMTYPE_VARIABLE:
    case VMTYPE_STRING:
    case VMTYPE_DEBUG_STRING: return 4;
    default: return 0;
  }
}

int VM_StackItemSize(int type) {
  // Unlike VM_ImmediateSize this does not mask the type. The two widths also differ: a variable is
  // a 4-byte reference in the code but a 16-byte value on the stack.
  switch (type) {
    case VMTYPE_DOUBLE:
    case VMTYPE_LONG: return 8;
    case VMTYPE_VARIABLE: return 16;
    // A string item is the holder's address: a whole pointer of this machine.
    case VMTYPE_STRING: return static_cast<int>(sizeof(void*));
    case VMTYPE_FLOAT:
    case VMTYPE_INT:
    case VMTYPE_BOOL: return 4;
    default: return 0;
  }
}

const char* VM_OpcodeName(uint8_t b) {
  // The whole byte is matched, flag bits included, so one operation can have several names: 0xC0
  // and 0x80 are both operation 0. An operation under flags not listed here is unknown.
  switch (b) {
    case 0xC0: return "push";
    case 0x80: return "pushv";
    case 0xC1: return "push.l";
    case 0xC2: return "push.g";
    case 0xC3: return "push.b";
    case 0x84: return "push.i";
    case 0x45: return "pop";
    case 0x05: return "popv";
    case 0x86: return "dup";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0A: return "rem";
    case 0x0B: return "mod";
    case 0x0C: return "add";
    case 0x0D: return "sub";
    case 0x0E: return "and";
    case 0x0F: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0xB6: return "b";
    case 0xB7: return "bt";
    case 0xB8: return "bf";
    case 0x99:
    case 0xD9: return "call";
    case 0xBA: return "pushenv";
    case 0xBB: return "popenv";
    case 0x9C: return "ret";
    case 0x9D: return "exit";
    case 0x9E: return "popz";
    case 0xFF: return "break";
    default: return "unknown";
  }
}

const char* VM_TypeSuffix(int type) {
  static const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                          "",   "",   "",   "",   "",   "",   "",   ".e"};
  return kSuffix[type & 0xF];
}

void VM_SetListingNames(const VMListingNames& names) {
  // A null string lookup falls back to the game data's table, while a null debug lookup stays null
  // and lists as empty quotes.
  g_ListingNames.string = names.string ? names.string : VM_GameString;
  g_ListingNames.debugString = names.debugString;
}

uint32_t VM_DisassembleInstruction(const char* scriptName, const uint8_t* code, uint32_t length, uint32_t offset,
                                   tagIConsole* console) {
  if (offset >= length) return length;
  const uint32_t have = length - offset;
  if (have < 4) {
    // A tail shorter than a word: its bytes, and the listing moves to the end.
    std::string line;
    AppendF(&line, "%08x : ", offset);
    for (uint32_t i = 0; i < have; ++i) AppendF(&line, "%02x", code[offset + i]);
    console->Output("%s\n", line.c_str());
    return length;
  }
  const uint32_t word = ReadWord(code + offset);
  const uint32_t full = VM_InstructionLength(word);
  // Bytes past the end of the code are not read: a push of a double with 8 bytes left shows 8 of
  // its 12.
  const uint32_t shown = full <= have ? full : have;
  const uint8_t b = static_cast<uint8_t>(word >> 24);
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  std::string line;
  AppendF(&line, "%08x : ", offset);
  // Eight hex digits and the three characters of the separator are already in the line.
  int count = 11;
  for (uint32_t i = 0; i < shown; ++i) {
    AppendF(&line, "%02x", code[offset + i]);
    count += 2;
  }
  PadTo(&line, &count, 36);
  const char* name = VM_OpcodeName(b);
  line += name;
  count += static_cast<int>(std::strlen(name));
  // 0xA0 picks the one-type and branch bits. One-type alone prints one suffix (0xC0), neither
  // prints two (0x07), and a branch (0xB6) prints none because its offset occupies the type bits.
  if ((b & 0xA0) == 0x80) {
    line += VM_TypeSuffix(t1);
    count += 2;
  } else if ((b & 0xA0) == 0) {
    line += VM_TypeSuffix(t1);
    line += VM_TypeSuffix(t2);
    count += 4;
  }
  PadTo(&line, &count, 46);
  const uint8_t* imm = code + offset + 4;
  // The operand is decoded only when all its bytes are there, which keeps the reads below inside
  // the code.
  if ((word & VM_FLAG_IMMEDIATE) && shown == full) {
    switch (t1) {
      case VMTYPE_DOUBLE: {
        double d;
        std::memcpy(&d, imm, 8);
        AppendF(&line, "%f", d);
        break;
      }
      case VMTYPE_FLOAT: {
        float f;
        std::memcpy(&f, imm, 4);
        AppendF(&line, "%f", static_cast<double>(f));
        break;
      }
      case VMTYPE_INT: {
        const int32_t v = static_cast<int32_t>(ReadWord(imm));
        // Only the operand of a call is a function id; a pushed integer of the same value must
        // stay a number. An id without a builtin entry is also listed as a number.
        const BuiltinEntry* builtin = (b == 0xD9 && v >= 0 && v < 100000) ? BuiltinTable_Entry(v) : nullptr;
        if (builtin)
          AppendF(&line, "%s", builtin->name);
        else
          AppendF(&line, "%d", v);
        break;
      }
      case VMTYPE_LONG: {
        int64_t v;
        std::memcpy(&v, imm, 8);
        AppendF(&line, "%lld", static_cast<long long>(v));
        break;
      }
      case VMTYPE_BOOL: line += ReadWord(imm) == 1 ? "true" : "false"; break;
      case VMTYPE_VARIABLE: {
        const uint32_t ref = ReadWord(imm);
        // Without this flag the instruction word does not give the scope, so the id alone cannot
        // be turned into a name.
        if (ref & VMREF_FIELD_TARGET) {
          int32_t scope = VM_Field(word);
          // A field of 5 with this flag means instance 100005, which would not fit the signed
          // 16-bit field.
          if (ref & VMREF_ADD_100000) scope += 100000;
          const char* varName = Code_Variable_GetName(scriptName, scope, static_cast<int32_t>(ref & VMREF_ID_MASK));
          AppendF(&line, "$%s$", varName ? varName : "");
        } else {
          line += "$unknown$";
        }
        break;
      }
      case VMTYPE_STRING:
      case VMTYPE_DEBUG_STRING: {
        const int32_t index = static_cast<int32_t>(ReadWord(imm));
        auto lookup = t1 == VMTYPE_STRING ? g_ListingNames.string : g_ListingNames.debugString;
        const char* text = lookup ? lookup(index) : nullptr;
        AppendF(&line, "\"%s\"", text ? text : "");
        break;
      }
      case VMTYPE_SHORT: AppendF(&line, "%d", VM_Field(word)); break;
      default: break;
    }
  } else if (!(word & VM_FLAG_IMMEDIATE) && (word & VM_FLAG_BRANCH)) {
    // The distance counts from the branch itself in words: at offset 0x10 the word 0xB67FFFFE has
    // distance -2 words, or -8 bytes, and lists 0x00000008.
    AppendF(&line, "0x%08x", static_cast<uint32_t>(static_cast<int64_t>(offset) + VM_BranchDistance(word)));
  }
  console->Output("%s\n", line.c_str());
  // The full length is used even for a cut-off instruction, which puts the result past the end and
  // so stops VM_DisassembleCode.
  return offset + full;
}

void VM_DisassembleCode(const char* scriptName, const uint8_t* code, uint32_t length, tagIConsole* console) {
  // Each call advances by at least four bytes or to the end, so unknown words cannot stall the
  // loop.
  for (uint32_t offset = 0; offset < length;) offset = VM_DisassembleInstruction(scriptName, code, length, offset, console);
}
