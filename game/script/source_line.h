// The caller's line, taken where a call is written: a default argument `SourceLine::Here()`
// records the line of the call that uses it. Built on the compilers' __builtin_LINE() because
// <source_location> is missing from some clang and libstdc++ pairings the fuzz build uses.
#pragma once
#include <cstdint>

namespace game {

class SourceLine {
 public:
  static constexpr SourceLine Here(uint32_t line = __builtin_LINE()) { return SourceLine(line); }
  constexpr uint32_t line() const { return line_; }

 private:
  explicit constexpr SourceLine(uint32_t line) : line_(line) {}
  uint32_t line_;
};

}  // namespace game
