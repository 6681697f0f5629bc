// The line parsers the game's text files are read with: a section line ("<Name>") sets the
// reader's ReadMode; a key line is "key = value", read as its key, its value text or its value
// as a number, a boolean or a number within bounds. A number a save file holds out of its range
// is told as the file's damage (ReadBoundTold).
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "game/notices/notices.h"
#include "game/save/save.h"

namespace game {

namespace line_parsers_local {

// A text of plain ASCII characters, where every character is one byte, so the string builtins'
// positions and counts are byte offsets: its bytes and length; null for anything else, which the
// parsers hand to the builtins. Every line of every file is parsed this way, several times.
const char* AsciiText(const Value& line, size_t* length) {
  if (!line.IsString()) return nullptr;
  const char* text = ScriptValue_GetText(line.Raw());
  if (!text) return nullptr;
  size_t n = 0;
  for (; text[n]; ++n)
    if (static_cast<unsigned char>(text[n]) >= 0x80) return nullptr;
  *length = n;
  return text;
}

// Where " = " first stands in the text, or -1.
std::ptrdiff_t Separator(const char* text) {
  const char* at = std::strstr(text, " = ");
  return at ? at - text : -1;
}

}  // namespace line_parsers_local

GAME_SCRIPT(LineSetsReadMode) {
  using namespace line_parsers_local;
  Value line = Arg(0);
  size_t n = 0;
  if (const char* text = AsciiText(line, &n); text && (n >= 2 || (n == 1 && text[0] != '<') || n == 0)) {
    if (n == 0 || text[0] != '<') return false;
    Self(iv::ReadMode) = std::string(text + 1, n - 2);
    return true;
  }
  if (string_char_at(line, 1) != "<") return false;
  Self(iv::ReadMode) = string_copy(line, 2, string_length(line) - 2);
  return true;
}

GAME_SCRIPT(Field) {
  using namespace line_parsers_local;
  Value line = Arg(0);
  size_t n = 0;
  if (const char* text = AsciiText(line, &n)) {
    const std::ptrdiff_t at = Separator(text);
    if (at > 0) return std::string(text, static_cast<size_t>(at));
    if (at < 0 && n >= 2) return std::string(text, n - 1);
    if (n == 0) return "";
  }
  Value at = string_pos(" = ", line);
  if (at == 0) return string_copy(line, 1, string_length(line) - 1);
  return string_copy(line, 1, at - 1);
}

GAME_SCRIPT(StringData) {
  using namespace line_parsers_local;
  Value line = Arg(0);
  size_t n = 0;
  if (const char* text = AsciiText(line, &n)) {
    const std::ptrdiff_t at = Separator(text);
    if (at < 0) return "";
    const size_t from = static_cast<size_t>(at) + 3;
    if (from < n) return std::string(text + from, n - from);
  }
  Value at = string_pos(" = ", line);
  if (at == 0) return "";
  return string_copy(line, at + 3, string_length(line) - (at + 2));
}

GAME_SCRIPT(NumberData) { return real(StringData(Arg(0))); }

// At least 1, within the comparison tolerance: "0.99" is false, "2" true.
GAME_SCRIPT(BooleanData) { return NumberData(Arg(0)) >= 1; }

// A value outside the bounds gives the default; a bound itself stays.
GAME_SCRIPT(NumberDataWithinLimits) {
  Value number = NumberData(Arg(0));
  if (number < Arg(1) || number > Arg(2)) return Arg(3);
  return number;
}

namespace line_parsers_local {
std::string NumberShown(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}
}  // namespace line_parsers_local

Value ReadBoundTold(const Value& v, double low, double high, double fallback, const std::string& what) {
  const Value bounded = ReadBound(v, low, high, fallback);
  if (v.IsNumber() && bounded.Real() == v.Real()) return bounded;
  const std::string read = v.IsNumber() ? line_parsers_local::NumberShown(v.Real()) : "no number";
  SaveNotice_Refused(what + " (" + read + ") is out of range and is read as " + line_parsers_local::NumberShown(bounded.Real()));
  return bounded;
}


}  // namespace game
