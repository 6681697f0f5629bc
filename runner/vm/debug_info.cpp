/*
 * Turns a chunked debug file into three tables and answers source lookups from them.
 * DebugInfo_Load stores pointers into the caller's bytes and copies no text or pairs, so those
 * bytes must stay in place until the tables are cleared or loaded again. A lookup runs in steps:
 * take the line table and source text of a code index, find the pair for a code offset, then hand
 * pair and text to the functions that give the line's number or its text. An index outside a table
 * gives an empty result that the next step accepts, so callers can chain the steps without tests.
 */
#include "vm/debug_info.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "value/script_value.h"

namespace {

struct DebugTables {
  std::vector<DebugLineTable> lines;
  std::vector<const char*> sources;
  std::vector<const char*> instanceNames;
};
// Made on the first call and never deleted, so no destructor takes the tables away at exit while a
// lookup may still run.
DebugTables& Tables() {
  static DebugTables* tables = new DebugTables();
  return *tables;
}

// Positions are 64-bit, so a sum such as payload + 4 + 4 * i cannot wrap round and pass a check
// against the 32-bit size.
struct Reader {
  const uint8_t* data;
  uint32_t size;
  bool Word(uint64_t at, uint32_t* out) const {
    // Testing at > size first keeps size - at from wrapping. The memcpy below allows positions
    // that are not multiples of 4.
    if (at > size || size - at < 4) return false;
    std::memcpy(out, data + at, 4);
    return true;
  }
  // A NUL-terminated text at `at` that ends inside the file.
  bool Text(uint64_t at, const char** out) const {
    if (at >= size || !std::memchr(data + at, 0, size - at)) return false;
    *out = reinterpret_cast<const char*>(data + at);
    return true;
  }
  // A list {count, count words} inside [payload, end).
  bool List(uint64_t payload, uint64_t end, uint32_t* count) const {
    // A chunk too short for its count word has no list (and the room left would wrap around).
    return end >= payload + 4 && Word(payload, count) && uint64_t(*count) <= (end - payload - 4) / 4;
  }
  // The text reached through the word at `at` (0: none).
  bool Indirect(uint32_t at, const char** out) const {
    *out = nullptr;
    if (at == 0) return true;
    uint32_t textAt;
    return Word(at, &textAt) && Text(textAt, out);
  }
  // A list of cells, each leading to a text (0: none).
  bool Texts(uint64_t payload, uint64_t end, std::vector<const char*>* out) const {
    uint32_t count;
    if (!List(payload, end, &count)) return false;
    out->assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t cell = 0;
      // List has shown that the cell lies inside the chunk, and DebugInfo_Load that the chunk lies
      // inside the file, so the result is not tested.
      Word(payload + 4 + 4ull * i, &cell);
      if (!Indirect(cell, &(*out)[i])) return false;
    }
    return true;
  }
};

// Drops the chunks read before the fault too: a file is used whole or not at all. Returns true so
// that DebugInfo_Load can pass the result straight on.
bool Damaged(const char* what) {
  DebugInfo_Clear();
  MainLog("Debug information is damaged (%s): it is not used\n", what);
  return true;
}

}  // namespace

void DebugInfo_Clear() {
  DebugTables& t = Tables();
  t.lines.clear();
  t.sources.clear();
  t.instanceNames.clear();
}

bool DebugInfo_Load(const uint8_t* data, uint32_t size) {
  DebugInfo_Clear();
  const Reader r{data, size};
  uint32_t declared;
  // The word at 4 must count the bytes after the first 8: a 100-byte file has to say 92. Word
  // fails for a file under 8 bytes, so size - 8 is not reached there. A mismatch leaves the tables
  // empty without a log line.
  if (!data || !r.Word(4, &declared) || declared != size - 8) return true;
  DebugTables& t = Tables();
  for (uint64_t at = 8; at < size;) {
    uint32_t payload;
    if (size - at < 8 || !r.Word(at + 4, &payload)) return Damaged("a chunk header runs past the file");
    MainLog("Process Chunk: %.4s   %d\n", reinterpret_cast<const char*>(data + at), static_cast<int>(payload));
    // Summed in 64 bits, a huge payload gives an end past the file and not a small wrapped one.
    // The end is at least 8 beyond `at`, so the loop always advances.
    const uint64_t start = at + 8, end = start + payload;
    if (end > size) return Damaged("a chunk runs past the file");
    uint32_t count;
    if (std::memcmp(data + at, "DBGI", 4) == 0) {
      if (!r.List(start, end, &count)) return Damaged("DBGI: the list runs past its chunk");
      t.lines.assign(count, DebugLineTable());
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t tableAt = 0, words = 0;
        r.Word(start + 4 + 4ull * i, &tableAt);
        if (tableAt == 0) continue;
        // Word has to come first: its success means tableAt + 4 is at most size, without which the
        // subtraction would wrap.
        if (!r.Word(tableAt, &words) || (size - tableAt - 4) / 4 < words || tableAt % 4 != 0)
          return Damaged("DBGI: a line table runs past the file");
        t.lines[i].pairs = reinterpret_cast<const DebugLinePair*>(data + tableAt + 4);
        // The count is in words and a pair takes two: 6 words give 3 pairs, and an odd last word
        // is left out.
        t.lines[i].count = static_cast<int32_t>(words / 2);
      }
    } else if (std::memcmp(data + at, "SCPT", 4) == 0) {
      if (!r.Texts(start, end, &t.sources)) return Damaged("SCPT: a source text lies outside the file");
    } else if (std::memcmp(data + at, "INST", 4) == 0) {
      if (!r.Texts(start, end, &t.instanceNames)) return Damaged("INST: a name lies outside the file");
    }
    at = end;
  }
  return true;
}

DebugLineTable DebugInfo_LineTable(int32_t codeIndex) {
  const DebugTables& t = Tables();
  if (codeIndex < 0 || static_cast<size_t>(codeIndex) >= t.lines.size()) return DebugLineTable();
  return t.lines[codeIndex];
}

const char* DebugInfo_SourceText(int32_t codeIndex) {
  const DebugTables& t = Tables();
  if (codeIndex < 0 || static_cast<size_t>(codeIndex) >= t.sources.size()) return nullptr;
  return t.sources[codeIndex];
}

const char* DebugInfo_InstanceName(int32_t n) {
  const DebugTables& t = Tables();
  if (n < 0 || static_cast<size_t>(n) >= t.instanceNames.size()) return nullptr;
  return t.instanceNames[n];
}

int32_t DebugInfo_InstanceNameCount() { return static_cast<int32_t>(Tables().instanceNames.size()); }

// Relies on ascending offsets, since it stops at the first pair beyond `offset`. With pairs at 0,
// 8 and 20, offset 12 gives the pair at 8.
const DebugLinePair* DebugInfo_FindLineEntry(const DebugLineTable& table, int32_t offset) {
  const DebugLinePair* found = nullptr;
  for (int32_t i = 0; i < table.count; ++i) {
    DebugLinePair p;
    std::memcpy(&p, &table.pairs[i], sizeof p);
    if (p.codeOffset > offset) break;
    found = &table.pairs[i];
  }
  return found;
}

int32_t DebugInfo_GetSourceLine(const DebugLinePair* pair, const char* text, char** name) {
  if (!pair || !text) return -1;
  DebugLinePair p;
  std::memcpy(&p, pair, sizeof p);
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  int64_t at = p.sourcePosition;
  // A position past the end falls back to the last byte; for an empty text that is -1, which the
  // next test turns away.
  if (at > length) at = length - 1;
  if (at < 0) return -1;
  // Line feeds met so far on the way back to the start of the text or to the nearest "#line "
  // directive.
  int32_t count = 0;
  for (;;) {
    if (at <= 0) return count + 1;
    if (text[at] == '\n') {
      if (std::strncmp(text + at + 1, "#line ", 6) == 0) {
        const char* s = text + at + 7;
        const char* nameEnd = s;
        while (*nameEnd && !std::isspace(static_cast<unsigned char>(*nameEnd))) ++nameEnd;
        const long number = std::strtol(nameEnd, nullptr, 10);
        // The copy is made only on request, and then belongs to the caller.
        if (name) {
          const size_t n = static_cast<size_t>(nameEnd - s);
          char* copy = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
          std::memcpy(copy, s, n);
          copy[n] = 0;
          *name = copy;
        }
        // The directive numbers the line after itself, and its own line feed is already in count.
        // With "#line foo 10" followed by lines A and B, a position in B has count 2 and gives 10
        // + 2 - 1 = 11.
        return static_cast<int32_t>(number) + count - 1;
      }
      ++count;
    }
    // One UTF-8 character back: continuation bytes are passed over.
    do --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  }
}

const char* DebugInfo_GetSourceLineText(const DebugLinePair* pair, const char* text) {
  static char buffer[256];
  if (!pair || !text) return "<unknown source line>";
  DebugLinePair p;
  std::memcpy(&p, pair, sizeof p);
  // Characters, not bytes: the position counts characters here.
  int64_t characters = 0;
  for (const char* c = text; *c; ++c)
    if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++characters;
  int64_t limit = p.sourcePosition;
  if (limit > characters) limit = characters - 1;
  const char* lineStart = text;
  const char* c = text;
  // lineStart moves on only once a line feed has been passed. In "ab\ncd", position 4 passes a, b,
  // the feed and c, so the line starts at "cd". A negative position passes nothing and gives the
  // first line.
  for (int64_t read = 0; read < limit && *c; ++read) {
    const bool feed = *c == '\n';
    do ++c;
    while (*c && (static_cast<unsigned char>(*c) & 0xC0) == 0x80);
    if (feed) lineStart = c;
  }
  size_t used = 0;
  for (c = lineStart; *c && *c != '\r' && *c != '\n';) {
    const char* next = c + 1;
    while (*next && (static_cast<unsigned char>(*next) & 0xC0) == 0x80) ++next;
    const size_t n = static_cast<size_t>(next - c);
    // Stops before a character that would not fit whole, so the cut never splits a UTF-8 sequence
    // and one byte stays for the NUL.
    if (used + n > 255) break;
    std::memcpy(buffer + used, c, n);
    used += n;
    c = next;
  }
  buffer[used] = 0;
  return buffer;
}
