// Debug information of bytecode: the table from code offsets to source positions, the source
// texts, and the names of the rooms' instance creation codes, read from the ".lmdebug" file beside
// the game data; and the lookups of a source line for a code position. The file is outside input:
// every count and offset is checked, and a damaged file gives no entries and a log line.
#pragma once
#include <cstdint>

// One line-table pair.
struct DebugLinePair {
  int32_t codeOffset;
  int32_t sourcePosition;
};

// A code piece's line table: its pairs in ascending code offset.
struct DebugLineTable {
  const DebugLinePair* pairs = nullptr;
  int32_t count = 0;
};

// Reads the file (kept by the caller while the tables are used); true, also when it is ignored.
bool DebugInfo_Load(const uint8_t* data, uint32_t size);
// Forgets every table.
void DebugInfo_Clear();
// The line table of a code index (none: no pairs), its source text (null: none), and instance
// creation code name `n` (null: none).
DebugLineTable DebugInfo_LineTable(int32_t codeIndex);
const char* DebugInfo_SourceText(int32_t codeIndex);
const char* DebugInfo_InstanceName(int32_t n);
int32_t DebugInfo_InstanceNameCount();

// The last pair whose code offset is at most `offset`; null when there is none.
const DebugLinePair* DebugInfo_FindLineEntry(const DebugLineTable& table, int32_t offset);
// The 1-based line of the pair's source position, honouring "#line " directives (the directive's
// name into *name when one was used and name is given: a new memory-manager text); -1 without a
// pair or with a negative position.
int32_t DebugInfo_GetSourceLine(const DebugLinePair* pair, const char* text, char** name);
// The text of the line holding the pair's source position, in a buffer the next call reuses;
// "<unknown source line>" without a pair.
const char* DebugInfo_GetSourceLineText(const DebugLinePair* pair, const char* text);
