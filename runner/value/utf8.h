// The runner's UTF-8: one to three bytes per character, 16-bit code points, texts ending at
// the first NUL. Decoding never steps over that NUL: a sequence cut short by it reads as
// one character "?" that ends at the NUL.
#pragma once
#include <cstdint>

// Code point at the cursor; the cursor moves past the character (never past the NUL).
uint16_t UTF8_DecodeChar(const char** cursor);
// Code point at the position; nothing moves.
uint16_t UTF8_PeekChar(const char* position);
// Writes 1 to 3 bytes of the code point at the cursor and moves it past them.
void UTF8_EncodeChar(char** cursor, uint16_t codePoint);
// Bytes the code point's encoding takes: 1, 2 or 3.
int UTF8_CharSize(uint16_t codePoint);
// Characters before the NUL (null text: 0).
int UTF8_Length(const char* text);
// Position just past `count` characters from `text` (stops at the NUL).
const char* UTF8_Skip(const char* text, int count);
// Case-blind comparison ("C" folding of A-Z); the difference of the raw code points where they part.
int UTF8_CompareNoCase(const char* a, const char* b);
// 0 when the first n characters are equal, else the difference of the code points where they part.
int UTF8_CompareN(const char* a, const char* b, int n);
// Position of the first character of `text` at which `needle` occurs, or null.
const char* UTF8_FindString(const char* text, const char* needle);
// 0-based character index of the first occurrence, or −1 (also for a missing or empty text).
int UTF8_StringPos(const char* needle, const char* text);
