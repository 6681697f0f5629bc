// The string builtins' text operations. Positions count characters from 1; a null text
// counts as the empty text. Results are new texts built in growing storage.
#pragma once
#include <cstdint>
#include <string>

// chr: up to 127 (negatives too) the byte code & 0x7F, up to 2047 two bytes, else the three-byte
// form of the low 16 bits; a NUL byte gives the empty text.
std::string String_Chr(int32_t code);
// ansi_char: the byte code & 0xFF unencoded; 0 gives the empty text.
std::string String_AnsiChar(int32_t code);
// Code point of the first character; 0 for the empty text.
int String_Ord(const char* text);
// At most `count` characters from position `index` (below 1 counts as 1), bytes copied as they are.
std::string String_Copy(const char* text, int index, int count);
// The character at `index` (below 1 counts as 1), re-encoded; empty beyond the end.
std::string String_CharAt(const char* text, int index);
// Code point at `index` (below 1 counts as 1); −1 beyond the end.
int String_OrdAt(const char* text, int index);
// Byte `index` (1-based, clamped into the text) as a signed 8-bit number; 0 for the empty text.
int String_ByteAt(const char* text, int index);
// Copy of the text with byte `index` (1-based) set; false (copy unchanged) outside the text.
bool String_SetByteAt(const char* text, int index, int32_t byte, std::string* out);
// Copy without `count` characters from `index`; see UTF8_DeleteChars.
std::string String_Delete(const char* text, int index, int count);
// The first index − 1 characters (clamped), the substring, then the rest of the text.
std::string String_Insert(const char* substring, const char* text, int index);
// `count` copies joined; count ≤ 0 gives the empty text. Texts stop short of 2^31 bytes.
std::string String_Repeat(const char* text, int count);
// Only the characters in the chosen classes (A-Z and a-z, 0-9), in order.
std::string String_Filter(const char* text, bool letters, bool digits);
// Occurrences of the needle, overlapping ones included; an empty needle counts each character.
int String_Count(const char* needle, const char* text);
// Copy with the first or every occurrence replaced.
std::string String_Replace(const char* text, const char* needle, const char* replacement, bool all);
