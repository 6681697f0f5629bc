// Untrusted bytecode: the load-time check of one piece and the disassembler. The first word of
// the input is the start offset, the rest the code. Code the check accepts decodes into
// instructions that end exactly at the end of the code, with every branch on an instruction; the
// listing of any bytes has one line per instruction and never reads past them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "vm/bytecode.h"
#include "vm/bytecode_load.h"

namespace bytecode_fuzz {

class CountingConsole : public tagIConsole {
 public:
  void Output(const char* format, ...) override {
    ++lines;
    (void)format;
  }
  size_t lines = 0;
};

// Answers whether the check accepted the code.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  uint32_t start;
  std::memcpy(&start, data, 4);
  // The code in a block of its own size, so that any read past it is caught.
  const std::vector<uint8_t> code(data + 4, data + size);
  const uint32_t length = static_cast<uint32_t>(code.size());
  char reason[160];
  const bool accepted = Bytecode_CheckPiece(code.data(), length, start, reason, sizeof reason);
  CountingConsole console;
  VM_DisassembleCode("fuzz", code.data(), length, &console);
  size_t instructions = 0;
  uint32_t at = 0;
  std::vector<bool> starts(length / 4 + 1, false);
  while (at < length) {
    if (length - at < 4) {
      at = length;
      ++instructions;
      break;
    }
    uint32_t word;
    std::memcpy(&word, code.data() + at, 4);
    starts[at / 4] = true;
    const uint32_t n = VM_InstructionLength(word);
    ++instructions;
    if (n > length - at) {
      if (accepted) __builtin_trap();
      at = length;
      break;
    }
    at += n;
  }
  if (console.lines != instructions) __builtin_trap();
  if (accepted) {
    if (length % 4 != 0 || start % 4 != 0 || start > length) __builtin_trap();
    starts[length / 4] = true;
    for (uint32_t i = 0, word = 0; i < length; i += VM_InstructionLength(word)) {
      std::memcpy(&word, code.data() + i, 4);
      const int op = VM_Op(word);
      const bool leaving = op == VMOP_POPENV && ((word >> 16) & 0xFF) == 0xF0;
      if ((op == VMOP_B || op == VMOP_BT || op == VMOP_BF || op == VMOP_PUSHENV || op == VMOP_POPENV) && !leaving) {
        const int64_t target = int64_t(i) + VM_BranchDistance(word);
        if (target < 0 || target > int64_t(length) || !starts[static_cast<size_t>(target) / 4]) __builtin_trap();
      }
    }
  }
  return accepted;
}

}  // namespace bytecode_fuzz
