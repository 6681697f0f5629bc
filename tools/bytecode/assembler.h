// A test assembler for the runner's bytecode. It reads the listing syntax the disassembler
// prints, one instruction a line, so a listing assembles back to the same code:
//
//   [label:] [00000000 : <hex bytes>] mnemonic[.suffix[.suffix]] [operand] [key=value ...]
//
// The offset and hex columns of a listing line are skipped. Operands: numbers for push.d/.f/.i/.l,
// true/false for .b, "text" for .s (an entry of the game data's string table) and .ds, $name$
// for a variable, a builtin or script name (or a number) for call.i, and a label or an absolute
// "0x%08x" offset for branches. What a listing does not show is given as keys:
//   field=N     the 16-bit field (argument count of call, value of push.i, dup count, ...)
//   mode=N      bits 8-11 (operator mode, comparison kind of set)
//   byte=N      the opcode byte (forms the compiler does not emit, "unknown" bytes)
//   t1=N t2=N   the type fields
//   inst=N      a variable's instance field (default -1, self)
//   stack       a variable whose instance is popped (listed as $unknown$); with name=NAME
//   index       a variable that pops an array index
//   clear       bit 28 of the variable reference
//   plus100000  bit 30 of the variable reference
//   id=N        a variable or function id written as it is (no VARI or FUNC entry)
//   builtin     a built-in variable (its VARI entry has the id -6)
// `.word 0x...` writes a raw word. A `;` starts a comment.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/container/game_data_desc.h"

namespace bytecode {

// A variable operand for the container writer's VARI chunk: the instruction's offset in the code.
struct VariableUse {
  uint32_t offset;
  std::string name;
  int32_t instanceKind;  // the instance field: -1 self, -5 global, -7 local, ...
  bool builtin;
};
struct FunctionUse {
  uint32_t offset;
  std::string name;
};
// A string operand: the writer puts the text in the string table and its index in the operand.
struct StringUse {
  uint32_t offset;
  std::string text;
};

struct Assembled {
  std::vector<uint8_t> code;
  std::vector<VariableUse> variables;
  std::vector<FunctionUse> functions;
  std::vector<StringUse> strings;
  std::map<std::string, uint32_t> labels;
};

// A fault in the source, with its line number.
struct AssemblyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Assembled Assemble(const std::string& source);
// The container writer's description of a CODE entry holding the assembled code.
container::CodeDesc ToCodeDesc(const std::string& name, const Assembled& assembled, uint16_t locals = 0,
                               uint16_t arguments = 0, std::vector<std::string> localNames = {});

}  // namespace bytecode
