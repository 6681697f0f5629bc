// Upper and lower case of UTF-8 texts by fixed Unicode rules (never the process locale),
// so that the same text maps the same way on every machine.
#pragma once
#include <cstdint>
#include <string>

// One code point mapped; code points without a 16-bit counterpart stay as they are.
uint16_t CaseMap_Lower(uint16_t c);
uint16_t CaseMap_Upper(uint16_t c);
// Every character mapped and re-encoded.
std::string String_ToLower(const char* text);
std::string String_ToUpper(const char* text);
