// The binding files: "DefaultControls.txt" beside the program decides which controls exist, in
// which order and with which default bindings; the player's "Controls.txt" in the save area lays
// its bindings over them by control name and is rewritten whole after every change.
//
// Each file is blocks of a "<Control>" section line, "Name = ", "KeyboardButton = ",
// "MouseButton = " and "GamepadButton = " lines and an empty line.
// A default file missing, of the wrong kind or holding no named control is reported in one line and
// the start stops there (Controls_DefaultsUnusable); the player's file is rewritten through the
// atomic writer; both files are read a whole line per call.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/controls/controls.h"
#include "game/notices/notices.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/script/runner_seam.h"

namespace game {

bool g_DefaultControlsUnusable = false;
bool Controls_DefaultsUnusable() { return g_DefaultControlsUnusable; }

namespace {

// Only the first lines of the player's file take part in matching.
constexpr int kUserLinesExamined = 1000;

enum LineKind { kOtherLine, kSectionLine, kNameLine, kBindingLine };
constexpr int kBindingKinds = 3;
// The keys a line of the file can have: the control's name, then a binding of each kind.
constexpr int kKeyCount = 1 + kBindingKinds;
constexpr int kNameKey = 0;
constexpr const char* kKeys[kKeyCount] = {"Name", "KeyboardButton", "MouseButton", "GamepadButton"};
constexpr InstanceSlot kBindingSlots[kBindingKinds] = {iv::KeyboardButton, iv::MouseButton, iv::GamepadButton};

// What a line's first bytes tell of its key, as Field would answer, and of its value, as
// StringData would: a key is the start of its line compared bytewise, so a line that does not
// begin with a key's name has none of the keys; one that begins "<key> = " has that key (no
// key's name holds a space, so that " = " is the first) and its value is the rest of the line.
// Only the other lines beginning with a key's name need the parsers.
struct LineStart {
  int key = -1;          // the key's index in kKeys, or -1 for none
  bool decided = true;   // false: only the parsers can tell
  std::size_t valueAt = 0;  // where the value starts, when decided with a key
};
LineStart ReadLineStart(std::string_view text) {
  if (text.empty()) return {};
  for (int k = 0; k < kKeyCount; ++k) {
    if (text[0] != kKeys[k][0]) continue;  // most lines begin with no key's first letter
    const std::size_t length = std::strlen(kKeys[k]);
    if (text.compare(0, length, kKeys[k]) != 0) continue;
    if (text.compare(length, 3, " = ") == 0) return {k, true, length + 3};
    return {-1, false, 0};
  }
  return {};
}

// What file_text_read_string gives for a line that file_text_readln read whole from its start:
// the bytes up to the line end (a CR or LF) with every 0xFF byte left out (the text reader skips
// them). Both builtins end their text at a NUL byte, which lies before the line end if anywhere.
std::string LineText(std::string wholeLine) {
  // Two searches for one byte each: a search for either byte goes a byte at a time.
  const std::size_t end = std::min(wholeLine.find('\r'), wholeLine.find('\n'));
  if (end != std::string::npos) wholeLine.resize(end);
  if (wholeLine.find('\xFF') != std::string::npos) std::erase(wholeLine, '\xFF');
  return wholeLine;
}

// Text that a string value compares equal to, or null when it is not a string with text (such a
// value equals no string).
const char* TextOf(const Value& v) { return v.IsString() ? ScriptValue_GetText(v.Raw()) : nullptr; }

// LineText of the line file_text_readln gave, cut from the value's own text into `line`, whose
// room is kept from one line to the next: copying the whole line out first and cutting the copy
// cost a second copy of every line, and a new string per line a heap block each.
void CutLineText(const Value& wholeLine, std::string* line) {
  const char* text = TextOf(wholeLine);
  if (!text) {
    *line = LineText(wholeLine.Text());
    return;
  }
  // Up to the first CR, LF or NUL: the text's end is its first NUL.
  line->assign(text, std::strcspn(text, "\r\n"));
  if (line->find('\xFF') != std::string::npos) std::erase(*line, '\xFF');
}

// The value of LineText of the line file_text_readln gave. That call's value is the caller's
// alone, so it is cut at its line end where it lies: its text copied out and made a value again
// cost, per line, two blocks of the memory manager made and two given back. A line holding a
// 0xFF byte before its end is copied without them (through `scratch`, whose room is kept).
Value LineValue(Value wholeLine, std::string* scratch) {
  if (const char* text = TextOf(wholeLine)) {
    const std::size_t end = std::strcspn(text, "\r\n");
    if (std::memchr(text, 0xFF, end) == nullptr && ScriptValue_CutString(wholeLine.Raw(), static_cast<int32_t>(end)))
      return wholeLine;
  }
  CutLineText(wholeLine, scratch);
  return Value(*scratch);
}

// The text of a line as kept (a string value, ending at its first NUL as every line text does).
std::string_view ViewOf(const Value& line) {
  const char* text = TextOf(line);
  return text ? std::string_view(text) : std::string_view();
}

// Lays the lines read (the first of `Lines`, as they were read into it) over the table: each
// control takes, from the first "Name" line naming it up to the next section line, the last value
// given for each binding.
//
// Each line is parsed once, and for every line the section line and last bindings after it are
// worked out in one backward pass; comparing every control with every line through the parsers
// made a file of a thousand lines cost tens of thousands of parses. Most lines are settled by
// their first bytes without the parsers (see ReadLineStart; a first character that is plain
// ASCII other than '<' makes no section line, and a first '<' always does); the parsers answer
// the rest. A name is found through the first line giving each name's text.
//
// The lines are the values kept in `Lines`: the work reads their texts in place, and the parsers
// are given the values themselves, without a string or a value made per line.
void ApplyUserLines(const std::vector<Value>& lines) {
  const int n = static_cast<int>(lines.size());
  // The texts the parsers' answers are compared with, each a heap block, made when a line first
  // needs them: most files hold no line that does.
  std::optional<Value> sectionMark;
  std::optional<std::array<Value, kKeyCount>> keys;
  // The section line and the last line of each binding after a line, up to the next section line.
  struct After {
    int section = -1;
    int last[kBindingKinds] = {-1, -1, -1};
  };
  // What is known of each line, in one block (a list per fact was a heap block each per read).
  struct Facts {
    std::string_view text;
    // A binding line's value text when its start gave it (a line it did not goes through
    // NumberData). It runs to the end of the line's text, so its end is that text's NUL.
    std::string_view value;
    int kind = kOtherLine;
    int binding = -1;
    bool valueKnown = false;
    After after;
  };
  std::vector<Facts> facts(n);
  // The names "Name" lines gave where only the parsers could tell (a name its start gave is
  // text), with their lines, in line order.
  std::vector<std::pair<int, Value>> parsedNames;
  // Each name's text (in a kept line or a parsed name, both held to the end) with the line giving
  // it and the text's hash, sorted below by hash and then line, so that one search finds the lines
  // that may give a text, first line first. Texts are compared only there: a comparison of texts
  // is a call to memcmp, which is costly under the sanitizers.
  struct Naming {
    std::size_t hash;
    int line;
    std::string_view text;
    bool operator<(const Naming& o) const { return hash != o.hash ? hash < o.hash : line < o.line; }
  };
  const std::hash<std::string_view> hashOf;
  std::vector<Naming> namings;
  for (int i = 0; i < n; ++i) {
    Facts& f = facts[i];
    f.text = ViewOf(lines[i]);
    const std::string_view text = f.text;
    const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    // The section test LineSetsReadMode makes: a first byte below 0x80 is its own character.
    if (first >= 0x80 && !sectionMark) sectionMark.emplace("<");
    if (first == '<' || (first >= 0x80 && string_char_at(lines[i], 1) == *sectionMark)) {
      f.kind = kSectionLine;
      continue;
    }
    LineStart start = ReadLineStart(text);
    if (!start.decided) {
      Value field = Field(lines[i]);
      if (!keys) {
        keys.emplace();
        for (int k = 0; k < kKeyCount; ++k) (*keys)[k] = kKeys[k];
      }
      for (int k = 0; k < kKeyCount; ++k)
        if (field == (*keys)[k]) start.key = k;
    }
    if (start.key == kNameKey) {
      f.kind = kNameLine;
      if (start.decided) {
        const std::string_view name = text.substr(start.valueAt);
        namings.push_back({hashOf(name), i, name});
      } else {
        Value name = StringData(lines[i]);
        if (const char* own = TextOf(name)) namings.push_back({hashOf(own), i, own});
        parsedNames.emplace_back(i, std::move(name));
      }
    } else if (start.key > kNameKey) {
      f.kind = kBindingLine;
      f.binding = start.key - 1;
      if (start.decided) {
        f.value = text.substr(start.valueAt);
        f.valueKnown = true;
      }
    }
  }
  std::sort(namings.begin(), namings.end());
  After running;
  for (int i = n - 1; i >= 0; --i) {
    Facts& f = facts[i];
    f.after = running;
    if (f.kind == kSectionLine) running = After{.section = i};
    else if (f.kind == kBindingLine && running.last[f.binding] == -1) running.last[f.binding] = i;
  }
  // Nothing below changes the count (only bindings and the read mode are written).
  const Value count = Self(iv::ControlCount);
  // The section line ending the block of the last control matched whose block has one: reading a
  // section line always sets the read mode from that line alone, so of the controls' readings only
  // the last one's is left, and it is the one made (a script call per control was a good part of
  // reading a whole file).
  int lastSection = -1;
  for (Value c = 0; c < count; c += 1) {
    Value name = Self(iv::ControlNames)[c];
    int match = -1;
    if (const char* own = TextOf(name)) {
      // A string equals a string of the same text and nothing else.
      const std::string_view wanted(own);
      const std::size_t hash = hashOf(wanted);
      for (auto it = std::lower_bound(namings.begin(), namings.end(), Naming{hash, -1, {}});
           it != namings.end() && it->hash == hash && match == -1; ++it)
        if (it->text == wanted) match = it->line;
    } else {
      // Only a name the parsers gave can be other than text.
      for (auto it = parsedNames.begin(); it != parsedNames.end() && match == -1; ++it)
        if (it->second == name) match = it->first;
    }
    if (match == -1) continue;
    const After& segment = facts[match].after;
    for (int b = 0; b < kBindingKinds; ++b)
      if (const int at = segment.last[b]; at != -1)
        // A value text is read as a number as `real` reads a string of it (without the string).
        Self(kBindingSlots[b])[c] = facts[at].valueKnown ? Value(Text_ToReal(facts[at].value.data())) : NumberData(lines[at]);
    if (segment.section != -1) lastSection = segment.section;
  }
  if (lastSection != -1) LineSetsReadMode(lines[lastSection]);  // leaves ReadMode as reading it did
}

}  // namespace

// A default file that cannot be opened is reported like a missing one; organising then runs
// over the entries the table already has (none at start-up, which ends the game there).
GAME_SCRIPT(LoadDefaultControls) {
  for (With w(oControls); w.Next();) {
    Self(iv::ReadMode) = "";
    Value name = Self(iv::DefaultControlsFilename);
    Value file = file_exists(name) ? file_text_open_read(name) : Value(-1);
    g_DefaultControlsUnusable = false;
    if (file == -1) {
      // A folder or a pipe in its place is no file either.
      SaveNotice_TellOnce("The controls' bindings \"" + SaveNotice_Shown(name) + "\" are missing or no file.");
      g_DefaultControlsUnusable = true;
    } else {
      Self(iv::ControlCount) = 0;
      std::string text;
      while (!file_text_eof(file)) {
        Value line = LineValue(file_text_readln(file), &text);  // a line read whole, as in LoadUserControls
        if (LineSetsReadMode(line)) {
          if (Self(iv::ReadMode) == "Control") {
            CreateControl();
            Self(iv::ControlCount) += 1;
          }
        } else if (Self(iv::ReadMode) == "Control") {
          Value at = Self(iv::ControlCount) - 1;
          Value key = Field(line);
          if (key == "Name") Self(iv::ControlNames)[at] = StringData(line);
          else if (key == "KeyboardButton") Self(iv::KeyboardButton)[at] = NumberData(line);
          else if (key == "MouseButton") Self(iv::MouseButton)[at] = NumberData(line);
          else if (key == "GamepadButton") Self(iv::GamepadButton)[at] = NumberData(line);
        }
      }
      file_text_close(file);
      if (Self(iv::ControlCount) == 0) {
        SaveNotice_Damaged(name, "it binds no control");
        g_DefaultControlsUnusable = true;
      }
    }
    OrganiseControls();
  }
  return {};
}

// Whether a line file_text_readln gave (with its line end) is one the writer writes: ended, free
// of control bytes, and empty, a section line, a name or a binding with a number.
bool WrittenLine(const Value& wholeLine) {
  const char* text = TextOf(wholeLine);
  if (!text) return false;
  std::string_view line(text);  // a NUL ends the text before its line end, which is then missing
  if (line.empty() || line.back() != '\n') return false;
  line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  if (line.empty() || line == "<Control>") return true;
  const LineStart start = ReadLineStart(line);
  if (!start.decided || start.key < 0) return false;
  const std::string_view value = line.substr(start.valueAt);
  if (start.key == kNameKey) return !value.empty();
  std::size_t i = value.size() > 0 && value[0] == '-' ? 1 : 0;
  if (i == value.size()) return false;
  for (; i < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return false;
  return true;
}

GAME_SCRIPT(LoadUserControls) {
  for (With w(oControls); w.Next();) {
    Value name = Self(iv::ControlsFilename);
    if (!file_exists(name)) {
      if (SaveNotice_TakenByNoFile(name)) SaveNotice_KeepUnread(name);
      continue;
    }
    Value file = file_text_open_read(name);
    if (file == -1) {
      // Unreadable: the defaults stand, as for a missing file, but the player's file is left for
      // them to mend rather than replaced at the next rebinding.
      SaveNotice_KeepUnread(name);
      continue;
    }
    // Lines past those examined are never kept: a huge file costs no more than its first part.
    // Each line is read whole with its line end, in one call instead of a read of its text and a
    // read past its end; its text is what the read of its text gives (see LineText).
    std::vector<Value> lines;
    lines.reserve(64);
    std::string text;
    bool whole = true;
    while (static_cast<int>(lines.size()) < kUserLinesExamined && !file_text_eof(file)) {
      Value line = file_text_readln(file);
      if (whole) whole = WrittenLine(line);
      lines.push_back(LineValue(std::move(line), &text));
    }
    if (lines.empty() || !file_text_eof(file)) whole = false;
    file_text_close(file);
    // A file not whole as the writer leaves it is read all the same as far as its lines go, the
    // defaults standing for the rest; the player is told, and keeps a copy the next rebinding
    // does not replace.
    if (!whole) SaveNotice_CopyAside(name, "the controls it does not bind whole are on their defaults");
    // Kept in `Lines` last line first, so that its array grows once to the count read rather
    // than block by block as the lines come (what it ends holding is the same either way; the
    // entries past the count are left as they were).
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) Self(iv::Lines)[i] = lines[i];
    ApplyUserLines(lines);
  }
  return {};
}

// The file is replaced whole: the text-file layer writes it through the atomic writer when it
// is closed, so the player's old bindings stay on disk until the new file is complete (no delete
// comes first). A file that cannot be opened for writing is reported and the old one kept; one
// there at start that could not be read is never written over.
// The blocks are put together here and written at once: the same bytes as a write per line and
// line end, in one call.
GAME_SCRIPT(SaveControls) {
  for (With w(oControls); w.Next();) {
    Self(iv::ControlBeingConfigured) = -1;
    if (SaveNotice_IsKept(Self(iv::ControlsFilename))) continue;
    Value file = file_text_open_write(Self(iv::ControlsFilename));
    if (file == -1) {
      SaveNotice_CouldNotOpen(Self(iv::ControlsFilename));
      continue;
    }
    // The blocks are printed into one buffer, each value as `string` prints it: a text made per
    // value, and a print buffer for each, were a good part of what saving cost.
    PrintBuffer text;
    PrintBuffer_Init(&text, kShortPrintCapacity);
    const auto print = [&text](Value v) { ScriptValue_ToText(&text, v.Raw()); };
    // Printing changes nothing, the count among it.
    const Value count = Self(iv::ControlCount);
    for (Value i = 0; i < count; i += 1) {
      PrintBuffer_Append(&text, "<Control>\nName = ");
      print(Self(iv::ControlNames)[i]);
      PrintBuffer_Append(&text, "\nKeyboardButton = ");
      print(Self(iv::KeyboardButton)[i]);
      PrintBuffer_Append(&text, "\nMouseButton = ");
      print(Self(iv::MouseButton)[i]);
      PrintBuffer_Append(&text, "\nGamepadButton = ");
      print(Self(iv::GamepadButton)[i]);
      PrintBuffer_Append(&text, "\n\n");
    }
    if (text.start != nullptr && text.pos != text.start) file_text_write_string(file, Value(text.start));
    PrintBuffer_FreeBlock(&text);
    SaveNotice_Close(file, Self(iv::ControlsFilename));
  }
  return {};
}

}  // namespace game
