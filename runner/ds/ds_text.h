// The text form of data structures: a little-endian byte image written as upper-case hex,
// one header per kind, and the value record every element, key and cell uses.
#pragma once
#include <cstdint>
#include "value/script_value.h"

enum DSTextResult : int {
  DS_TEXT_OK = 0,
  DS_TEXT_BAD_HEADER = 1,  // not a text of this kind; the structure is unchanged
  DS_TEXT_DAMAGED = 2,     // a count, length or field does not fit the text; unchanged
};

// Headers written (the older x01 form is still read).
constexpr int32_t DS_HEADER_STACK = 102;
constexpr int32_t DS_HEADER_QUEUE = 202;
constexpr int32_t DS_HEADER_LIST = 302;
constexpr int32_t DS_HEADER_MAP = 402;
constexpr int32_t DS_HEADER_PRIORITY = 502;
constexpr int32_t DS_HEADER_GRID = 602;

// Arrays inside arrays deeper than this are written as undefined and refused when read.
constexpr int DS_TEXT_MAX_DEPTH = 64;

// Why the last read returned DS_TEXT_DAMAGED ("" after a good read).
const char* DSText_LastError();

// Byte image of one value (kind word, then its payload) appended to a growing buffer;
// used by the containers' writers.
struct DSByteSink;
void ScriptValue_WriteToStream(DSByteSink* sink, const ScriptValue* value);
