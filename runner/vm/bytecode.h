// The interpreter's bytecode: the instruction word, the data types and their widths, the operation
// numbers with their mnemonics, and the listing of code (the disassembler).
#pragma once
#include <cstdint>

class tagIConsole;

// Data types of an instruction's type fields.
enum VMType : int {
  VMTYPE_DOUBLE = 0,
  VMTYPE_FLOAT = 1,
  VMTYPE_INT = 2,
  VMTYPE_LONG = 3,
  VMTYPE_BOOL = 4,
  VMTYPE_VARIABLE = 5,
  VMTYPE_STRING = 6,
  VMTYPE_DEBUG_STRING = 7,
  VMTYPE_SHORT = 15,
};

// Operation numbers (bits 24-28 of the word).
enum VMOp : int {
  VMOP_PUSH = 0,
  VMOP_PUSH_LOCAL = 1,
  VMOP_PUSH_GLOBAL = 2,
  VMOP_PUSH_BUILTIN = 3,
  VMOP_PUSH_SHORT = 4,
  VMOP_POP = 5,
  VMOP_DUP = 6,
  VMOP_CONV = 7,
  VMOP_MUL = 8,
  VMOP_DIV = 9,
  VMOP_REM = 10,
  VMOP_MOD = 11,
  VMOP_ADD = 12,
  VMOP_SUB = 13,
  VMOP_AND = 14,
  VMOP_OR = 15,
  VMOP_XOR = 16,
  VMOP_NEG = 17,
  VMOP_NOT = 18,
  VMOP_SHL = 19,
  VMOP_SHR = 20,
  VMOP_SET = 21,
  VMOP_B = 22,
  VMOP_BT = 23,
  VMOP_BF = 24,
  VMOP_CALL = 25,
  VMOP_PUSHENV = 26,
  VMOP_POPENV = 27,
  VMOP_RET = 28,
  VMOP_EXIT = 29,
  VMOP_POPZ = 30,
  VMOP_BREAK = 31,
};

constexpr uint32_t VM_FLAG_BRANCH = 0x20000000u;     // low 23 bits are a branch offset
constexpr uint32_t VM_FLAG_IMMEDIATE = 0x40000000u;  // immediate data follows the word
constexpr uint32_t VM_FLAG_ONE_TYPE = 0x80000000u;
// The word a debugger breakpoint writes over an instruction, and the one the debug loop runs in
// place of an instruction when a step ends.
constexpr uint32_t VM_BREAK_WORD = 0xFFFF0000u;
constexpr uint32_t VM_STEP_BREAK_WORD = 0xFF0F0000u;

// Variable reference (the 4-byte operand of variable instructions).
constexpr uint32_t VMREF_ID_MASK = 0x0FFFFFFFu;
constexpr uint32_t VMREF_CLEAR_FLAG = 1u << 28;    // pop.i: the taken value loses flags bit 1
constexpr uint32_t VMREF_FIELD_TARGET = 1u << 29;  // the target is the word's 16-bit field
constexpr uint32_t VMREF_ADD_100000 = 1u << 30;    // the field holds an instance id less 100000
constexpr uint32_t VMREF_NO_INDEX = 1u << 31;      // no array index on the stack

inline int VM_Op(uint32_t word) { return static_cast<int>((word >> 24) & 0x1F); }
inline int VM_Type1(uint32_t word) { return static_cast<int>((word >> 16) & 0xF); }
inline int VM_Type2(uint32_t word) { return static_cast<int>((word >> 20) & 0xF); }
inline int32_t VM_Field(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline int VM_Mode(uint32_t word) { return static_cast<int>((word >> 8) & 0xF); }
// Signed byte distance of a branch from the branching instruction.
inline int32_t VM_BranchDistance(uint32_t word) {
  return static_cast<int32_t>(static_cast<uint32_t>(word << 9)) >> 9 << 2;
}

// The operation number that code of containers below format version 15 means by `old`.
int VM_NewOperation(int old);

// Immediate bytes of a type (only its low 4 bits count): 8 for double and long, 4 for float, int,
// bool, variable, string and debug string, 0 for the rest.
int VM_ImmediateSize(int type);
// Bytes of a stack item of a type: 8 for double and long, 16 for a variable, 4 for float, int and
// bool, a pointer's size for a string (the holder's address), 0 above 6.
int VM_StackItemSize(int type);
// Bytes of the instruction that starts with `word` (the word and its immediate).
inline uint32_t VM_InstructionLength(uint32_t word) {
  return 4u + ((word & VM_FLAG_IMMEDIATE) ? static_cast<uint32_t>(VM_ImmediateSize(VM_Type1(word))) : 0u);
}
// The mnemonic of an opcode byte; "unknown" for a byte outside the operations table.
const char* VM_OpcodeName(uint8_t opcodeByte);
// ".d", ".f", ... for a type code (low 4 bits); "" for codes 8 to 14.
const char* VM_TypeSuffix(int type);

// The text of entry `index` of the game data's string table (the operand of push.s); null outside it.
const char* VM_GameString(int32_t index);

// The names the listing shows for string and debug-string operands and for builtins: the game
// data's string table and the debugger's table by default; tests and tools may set others.
struct VMListingNames {
  const char* (*string)(int32_t index) = nullptr;       // null for an index outside the table
  const char* (*debugString)(int32_t index) = nullptr;  // null for an index outside the table
};
void VM_SetListingNames(const VMListingNames& names);

// Prints one listing line for the instruction at `offset` of `length` code bytes and answers the
// offset of the next instruction. An instruction cut off by the end of the code lists the bytes
// that are there and no operand.
uint32_t VM_DisassembleInstruction(const char* scriptName, const uint8_t* code, uint32_t length, uint32_t offset,
                                   tagIConsole* console);
// Lists every instruction from offset 0 while the offset is below the length.
void VM_DisassembleCode(const char* scriptName, const uint8_t* code, uint32_t length, tagIConsole* console);
