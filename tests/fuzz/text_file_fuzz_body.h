// The text-file readers over untrusted text: the first byte gives the number of operation
// bytes that follow (1 to 8), the rest is the file's text, read by repeating those operations
// (read a string, read a line, scan a number, ask for the line end) until the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/text_file.h"

namespace text_file_fuzz {

// Answers the number of reads made.
inline int FuzzOne(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t opCount = data[0] % 8 + 1;
  if (size < 1 + opCount) return 0;
  const uint8_t* ops = data + 1;
  std::string text(reinterpret_cast<const char*>(data + 1 + opCount), size - 1 - opCount);
  text = text.c_str();  // the file is a NUL-terminated text
  const int slot = TextFile_OpenFromText(text.c_str());
  if (slot < 0) __builtin_trap();
  // Every line read moves on; strings and numbers alone may stand still, so the count is bounded.
  const size_t limit = 4 * (text.size() + 1) * opCount;
  size_t reads = 0;
  for (; reads < limit && !TextFile_AtEnd(slot); ++reads) {
    switch (ops[reads % opCount] % 4) {
      case 0: {
        const std::string s = TextFile_ReadString(slot);
        if (s.size() > text.size() || s.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        break;
      }
      case 1: {
        const std::string line = TextFile_ReadLine(slot);
        const size_t feed = line.find('\n');
        if (line.empty() || (feed != std::string::npos && feed + 1 != line.size())) __builtin_trap();
        break;
      }
      case 2:
        TextFile_ReadReal(slot);
        break;
      default:
        if (TextFile_AtLineEnd(slot)) TextFile_ReadLine(slot);
        break;
    }
  }
  TextFile_Close(slot);
  return static_cast<int>(reads);
}

}  // namespace text_file_fuzz
