/*
 * Turns assembly text into the machine's instruction words plus the lists of names those words
 * refer to. Assemble reads the source twice: the first pass parses each line, adds up instruction
 * lengths and places labels, and the second encodes, so a branch can name a label further down.
 * The two passes share the parsed lines and their byte offsets, and must agree on the length of an
 * instruction. Names of variables, functions and strings are not resolved here: each goes out with
 * the offset of its instruction, and ToCodeDesc copies them into a code description. A malformed
 * line throws an AssemblyError that carries its line number.
 */
#include "tools/bytecode/assembler.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "vm/bytecode.h"

namespace bytecode {
namespace {

// The byte says more than the operation, which is its low five bits. Bit 0x40 lets an operand
// follow, 0x20 without 0x40 makes a branch, and 0x80 and 0x20 together decide how many type
// suffixes are legal.
struct Mnemonic {
  const char* name;
  uint8_t byte;
};
// The forms the compiler emits; other bytes are given with byte=.
const Mnemonic kMnemonics[] = {
    {"push", 0xC0},   {"pushv", 0x80}, {"push.l", 0xC1}, {"push.g", 0xC2},  {"push.b", 0xC3}, {"push.i", 0x84},
    {"pop", 0x45},    {"popv", 0x05},  {"dup", 0x86},    {"conv", 0x07},    {"mul", 0x08},    {"div", 0x09},
    {"rem", 0x0A},    {"mod", 0x0B},   {"add", 0x0C},    {"sub", 0x0D},     {"and", 0x0E},    {"or", 0x0F},
    {"xor", 0x10},    {"neg", 0x11},   {"not", 0x12},    {"shl", 0x13},     {"shr", 0x14},    {"set", 0x15},
    {"b", 0xB6},      {"bt", 0xB7},    {"bf", 0xB8},     {"call", 0xD9},    {"pushenv", 0xBA}, {"popenv", 0xBB},
    {"ret", 0x9C},    {"exit", 0x9D},  {"popz", 0x9E},   {"break", 0xFF},   {"unknown", 0x00},
};

// The position in the table is the type code itself, so the order matters: "i" gives 2 and "v"
// gives 5. An unknown suffix gives -1.
int SuffixType(const std::string& s) {
  static const char* const kNames[] = {"d", "f", "i", "l", "b", "v", "s", "ds"};
  for (int i = 0; i < 8; ++i)
    if (s == kNames[i]) return i;
  if (s == "e") return VMTYPE_SHORT;
  return -1;
}

// Being noreturn lets callers use it as the last arm of a choice, as the branch target lookup
// does, without leaving a value unset.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw AssemblyError("line " + std::to_string(line) + ": " + what);
}

// Base 0 accepts decimal, 0x hex and leading-zero octal, with a sign. The whole text must be used
// up, so "12x" and an empty operand both fail.
long long Number(int line, const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end) Fail(line, "'" + text + "' is not a number");
  return v;
}

double Real(int line, const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end) Fail(line, "'" + text + "' is not a number");
  return v;
}

// Splits a line into tokens; a double-quoted token keeps its spaces (and its quotes).
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    if (text[i] == '"') {
      // An unclosed quote takes the rest of the line. Quotes count here only at the start of a
      // token, so a key=value pair cannot hold spaces.
      size_t close = text.find('"', i + 1);
      i = close == std::string::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    }
    out.push_back(text.substr(start, i - start));
  }
  return out;
}

struct Line {
  int number;
  std::string mnemonic;             // without type suffixes
  std::vector<int> types;           // from the suffixes
  std::optional<std::string> operand;
  // Holds key=value pairs and also the bare flags, stored with the value "1". A repeated key keeps
  // its last value.
  std::map<std::string, std::string> keys;
  std::optional<uint32_t> rawWord;  // .word
};

// Low byte first, whatever the host's order.
void PutU32(std::vector<uint8_t>* code, uint32_t v) {
  for (int i = 0; i < 4; ++i) code->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies the host's own byte order, which matches PutU32 on a little-endian machine.
void PutBytes(std::vector<uint8_t>* code, const void* p, size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  code->insert(code->end(), b, b + n);
}

// Checks the half-open range from..to and does no bounds check; the caller makes sure the text
// reaches that far.
bool IsHex(const std::string& t, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

// Drops the offset and hex-byte columns of a listing line ("%08x : <bytes>").
std::string WithoutListingColumns(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Eight offset digits and " : " make the 11 characters. The length test comes first because
  // IsHex indexes without checking. Text of another shape is returned whole.
  if (text.size() < i + 11 || !IsHex(text, i, i + 8) || text.compare(i + 8, 3, " : ") != 0) return text;
  size_t j = i + 11;
  while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j]))) ++j;
  // "00000008 : 84020005 push.i 5" leaves " push.i 5". The space after the bytes is needed: a
  // mnemonic such as "add" is itself made of hex digits and would be swallowed.
  return text.substr(j);
}

// Takes a leading "label:" off the line; false when there is none.
bool TakeLabel(std::string* text, std::string* label) {
  size_t i = 0;
  while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
  size_t j = i;
  if (j >= text->size() || !(std::isalpha(static_cast<unsigned char>((*text)[j])) || (*text)[j] == '_')) return false;
  while (j < text->size() && (std::isalnum(static_cast<unsigned char>((*text)[j])) || (*text)[j] == '_')) ++j;
  if (j >= text->size() || (*text)[j] != ':') return false;
  // The colon must end the line or be followed by a space. On false neither output has been
  // touched.
  if (j + 1 < text->size() && !std::isspace(static_cast<unsigned char>((*text)[j + 1]))) return false;
  *label = text->substr(i, j - i);
  *text = text->substr(j + 1);
  return true;
}

// These words are taken as flags before operands are considered, so a label with one of these
// names can be placed but not branched to.
bool IsFlag(const std::string& t) {
  return t == "stack" || t == "index" || t == "clear" || t == "plus100000" || t == "builtin";
}

}  // namespace

// Label values and recorded offsets are in bytes from the start of the code. Source without
// instructions gives empty code.
Assembled Assemble(const std::string& source) {
  Assembled out;
  std::vector<Line> lines;
  std::istringstream in(source);
  std::string text;
  int number = 0;
  // First pass: parse, lay out and place the labels.
  std::vector<uint32_t> offsets;
  uint32_t at = 0;
  while (std::getline(in, text)) {
    ++number;
    bool inQuote = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '"') inQuote = !inQuote;
      // A semicolon starts a comment unless it is inside quotes. There is no escape for a quote
      // character.
      if (text[i] == ';' && !inQuote) {
        text.resize(i);
        break;
      }
    }
    // Runs until no label is left, so several names can share an offset, and a label after the
    // last instruction marks the end of the code. A name placed twice keeps the later offset.
    // Labels are taken before the listing columns, so they must stand in front of them.
    for (std::string label; TakeLabel(&text, &label);) out.labels[label] = at;
    text = WithoutListingColumns(text);
    std::vector<std::string> tokens = Tokens(text);
    if (tokens.empty()) continue;
    Line line;
    line.number = number;
    if (tokens[0] == ".word") {
      if (tokens.size() != 2) Fail(number, ".word takes one value");
      // The word is emitted untouched and counts as four bytes; an immediate belonging to it needs
      // .word lines of its own.
      line.rawWord = static_cast<uint32_t>(Number(number, tokens[1]));
      lines.push_back(line);
      offsets.push_back(at);
      at += 4;
      continue;
    }
    // The mnemonic and its type suffixes.
    std::vector<std::string> parts;
    std::stringstream split(tokens[0]);
    for (std::string part; std::getline(split, part, '.');) parts.push_back(part);
    line.mnemonic = parts[0];
    size_t first = 1;
    // Three parts are needed to tell a push variant from a type suffix: "push.i 40" is push with
    // type i, while "push.i.e 40" is the variant push.i with type e.
    if (line.mnemonic == "push" && parts.size() >= 3 &&
        (parts[1] == "l" || parts[1] == "g" || parts[1] == "b" || parts[1] == "i")) {
      line.mnemonic += "." + parts[1];
      first = 2;
    }
    for (size_t i = first; i < parts.size(); ++i) {
      const int t = SuffixType(parts[i]);
      if (t < 0) Fail(number, "unknown type suffix ." + parts[i]);
      line.types.push_back(t);
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
      const std::string& t = tokens[i];
      // An equals sign inside quoted text or a $name$ belongs to the operand and does not make a
      // key.
      const size_t eq = t.find('=');
      if (IsFlag(t))
        line.keys[t] = "1";
      else if (eq != std::string::npos && t[0] != '"' && t[0] != '$')
        line.keys[t.substr(0, eq)] = t.substr(eq + 1);
      else if (!line.operand)
        line.operand = t;
      else
        Fail(number, "a second operand '" + t + "'");
    }
    // The length follows from the opcode byte and the first type.
    const Mnemonic* mn = nullptr;
    for (const Mnemonic& cand : kMnemonics)
      if (line.mnemonic == cand.name) mn = &cand;
    if (!mn) Fail(number, "unknown mnemonic " + line.mnemonic);
    lines.push_back(line);
    offsets.push_back(at);
    uint32_t word = 0;
    // The byte and first type worked out here must follow the same rules as in the second pass. If
    // they differ, the length is wrong and later labels and offsets no longer match the emitted
    // code.
    uint8_t byte = line.keys.count("byte") ? static_cast<uint8_t>(Number(number, line.keys["byte"])) : mn->byte;
    if (!line.keys.count("byte") && std::string(mn->name) == "unknown") Fail(number, "unknown needs byte=");
    int t1 = line.types.size() > 0 ? line.types[0] : 0;
    if (byte == 0xFF && line.types.empty()) t1 = 0xF;
    if (line.keys.count("t1")) t1 = static_cast<int>(Number(number, line.keys["t1"]));
    word = uint32_t(byte) << 24 | uint32_t(t1 & 0xF) << 16;
    at += VM_InstructionLength(word);
  }

  // Second pass: encode.
  for (size_t li = 0; li < lines.size(); ++li) {
    Line& line = lines[li];
    const uint32_t offset = offsets[li];
    if (line.rawWord) {
      PutU32(&out.code, *line.rawWord);
      continue;
    }
    const int n = line.number;
    auto key = [&](const char* k) { return line.keys.count(k) != 0; };
    // Call it after key(k) has said yes: the lookup inserts an empty entry for a missing key,
    // which Number then rejects.
    auto keyNumber = [&](const char* k) { return Number(n, line.keys[k]); };
    uint8_t byte = 0;
    for (const Mnemonic& cand : kMnemonics)
      if (line.mnemonic == cand.name) byte = cand.byte;
    if (key("byte")) byte = static_cast<uint8_t>(keyNumber("byte"));
    // For example add (0x0C) and pop (0x45) take two types, push (0xC0) takes one and b (0xB6)
    // takes none.
    const bool oneType = (byte & 0xA0) == 0x80, twoTypes = (byte & 0xA0) == 0;
    const size_t typesExpected = oneType ? 1 : twoTypes ? 2 : 0;
    // Too few suffixes are accepted; a missing type is 0 unless t1= or t2= sets it.
    if (line.types.size() > typesExpected)
      Fail(n, line.mnemonic + " takes " + std::to_string(typesExpected) + " type suffixes");
    int t1 = line.types.size() > 0 ? line.types[0] : 0;
    int t2 = line.types.size() > 1 ? line.types[1] : 0;
    if (byte == 0xFF && line.types.empty()) t1 = t2 = 0xF;
    if (key("t1")) t1 = static_cast<int>(keyNumber("t1"));
    if (key("t2")) t2 = static_cast<int>(keyNumber("t2"));
    uint32_t field = key("field") ? static_cast<uint32_t>(keyNumber("field")) & 0xFFFF : 0;
    // Replaces bits 8 to 11 of the field, so mode=3 gives 0x300 there and keeps the other bits.
    if (key("mode")) field = (field & ~0xF00u) | (static_cast<uint32_t>(keyNumber("mode")) & 0xF) << 8;
    uint32_t word = uint32_t(byte) << 24 | uint32_t(t2 & 0xF) << 20 | uint32_t(t1 & 0xF) << 16;
    std::vector<uint8_t> imm;
    const int op = byte & 0x1F;
    if (byte & 0x40) {
      const std::string operand = line.operand.value_or("");
      switch (t1 & 0xF) {
        case VMTYPE_DOUBLE: {
          const double d = Real(n, operand);
          PutBytes(&imm, &d, 8);
          break;
        }
        case VMTYPE_FLOAT: {
          const float f = static_cast<float>(Real(n, operand));
          PutBytes(&imm, &f, 4);
          break;
        }
        case VMTYPE_INT: {
          // A given id is written as it is and the operand is ignored, with no entry added to the
          // function list.
          if (key("id")) {
            PutU32(&imm, static_cast<uint32_t>(keyNumber("id")));
          } else if (op == VMOP_CALL && !operand.empty() &&
                     (std::isalpha(static_cast<unsigned char>(operand[0])) || operand[0] == '_' || operand[0] == '@')) {
            // A name: scripts and builtins, the runtime's "@@...@@" ones among them.
            out.functions.push_back({offset, operand});
            // Zero fills the place of the unresolved name. The recorded offset is that of the
            // instruction word, not of this immediate.
            PutU32(&imm, 0);
          } else {
            PutU32(&imm, static_cast<uint32_t>(Number(n, operand)));
          }
          break;
        }
        case VMTYPE_LONG: {
          const int64_t v = Number(n, operand);
          PutBytes(&imm, &v, 8);
          break;
        }
        case VMTYPE_BOOL:
          PutU32(&imm, operand == "true" ? 1u : operand == "false" ? 0u : static_cast<uint32_t>(Number(n, operand)));
          break;
        case VMTYPE_VARIABLE: {
          if (operand.size() < 2 || operand.front() != '$' || operand.back() != '$')
            Fail(n, "a variable operand is written $name$");
          std::string name = operand.substr(1, operand.size() - 2);
          const bool stack = key("stack") || name == "unknown";
          if (name == "unknown") name = key("name") ? line.keys["name"] : "";
          int32_t inst = line.mnemonic == "push.l" ? -7 : line.mnemonic == "push.g" ? -5 : line.mnemonic == "push.b" ? -6 : -1;
          if (key("inst")) inst = static_cast<int32_t>(keyNumber("inst"));
          // The instance kind sits in the low 16 bits of the instruction word, so -7 becomes
          // 0xFFF9. An explicit field= wins, though the variable's record still gets inst.
          if (!key("field")) field = (field & ~0xFFFFu) | (static_cast<uint32_t>(inst) & 0xFFFF);
          uint32_t ref = 0;
          // Stack and index work in reverse: leaving them out sets a bit. A plain $x$ therefore
          // carries both VMREF_FIELD_TARGET and VMREF_NO_INDEX.
          if (!stack) ref |= VMREF_FIELD_TARGET;
          if (!key("index")) ref |= VMREF_NO_INDEX;
          if (key("clear")) ref |= VMREF_CLEAR_FLAG;
          if (key("plus100000")) ref |= VMREF_ADD_100000;
          if (key("id")) {
            // With an id the name is just for the reader, and no entry goes into the variable
            // list.
            ref |= static_cast<uint32_t>(keyNumber("id")) & VMREF_ID_MASK;
          } else {
            if (name.empty()) Fail(n, "a variable needs a name (or id=)");
            out.variables.push_back({offset, name, inst, key("builtin") || line.mnemonic == "push.b"});
          }
          PutU32(&imm, ref);
          break;
        }
        case VMTYPE_STRING:
        case VMTYPE_DEBUG_STRING: {
          if (key("id")) {
            PutU32(&imm, static_cast<uint32_t>(keyNumber("id")));
          } else {
            if ((t1 & 0xF) != VMTYPE_STRING || operand.size() < 2 || operand.front() != '"' || operand.back() != '"')
              Fail(n, "a string operand is written \"text\" (a debugger string needs id=)");
            out.strings.push_back({offset, operand.substr(1, operand.size() - 2)});
            PutU32(&imm, 0);
          }
          break;
        }
        case VMTYPE_SHORT:
          // A short lives in the instruction's own low 16 bits and adds no immediate, so -1 is
          // stored as 0xFFFF. Without an operand the value from field= stays.
          if (!operand.empty()) field = static_cast<uint32_t>(Number(n, operand)) & 0xFFFF;
          break;
        default: break;
      }
      word |= VM_FLAG_IMMEDIATE & (uint32_t(byte) << 24);
    } else if (byte & 0x20) {
      if (!line.operand) Fail(n, "a branch needs a target");
      const std::string& target = *line.operand;
      int64_t to;
      // Labels are looked up first. Otherwise the target must be an absolute byte offset starting
      // with 0x; a plain decimal number is refused as an unknown label.
      auto it = out.labels.find(target);
      if (it != out.labels.end())
        to = it->second;
      else if (target.rfind("0x", 0) == 0)
        to = Number(n, target);
      else
        Fail(n, "unknown label " + target);
      // The distance is counted in words from the branch itself: from offset 8 to 20 is 3, and
      // from 20 back to 8 is -3, stored as 0x7FFFFD.
      const int64_t words = (to - int64_t(offset)) / 4;
      // The 23-bit distance overwrites the first type and the low three bits of the second. Bit 23
      // survives, which is how t2=8 on a pushenv still reaches the word.
      word = (word & 0xFF800000u) | (static_cast<uint32_t>(words) & 0x7FFFFFu);
      // The low bits now belong to the distance, so an earlier field or mode must not be merged
      // into them below. An explicit field= is still merged in.
      field = 0;
      if (key("field")) field = static_cast<uint32_t>(keyNumber("field")) & 0xFFFF;
    } else if (line.operand) {
      Fail(n, line.mnemonic + " takes no operand");
    }
    word |= field;
    PutU32(&out.code, word);
    out.code.insert(out.code.end(), imm.begin(), imm.end());
  }
  return out;
}

// Labels are left behind, since branches already hold their distances. The locals count is taken
// as given and is not compared with the number of names.
container::CodeDesc ToCodeDesc(const std::string& name, const Assembled& assembled, uint16_t locals,
                               uint16_t arguments, std::vector<std::string> localNames) {
  container::CodeDesc d;
  d.name = name;
  d.code = assembled.code;
  d.locals = locals;
  d.arguments = arguments;
  d.localNames = std::move(localNames);
  for (const VariableUse& v : assembled.variables) d.variables.push_back({v.offset, v.name, v.instanceKind, v.builtin});
  for (const FunctionUse& f : assembled.functions) d.functions.push_back({f.offset, f.name});
  for (const StringUse& s : assembled.strings) d.strings.push_back({s.offset, s.text});
  return d;
}

}  // namespace bytecode
