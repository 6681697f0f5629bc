// Base64 text (standard alphabet, "=" padding, no line breaks).
#pragma once
#include <cstddef>

// `text` holds at least 4 * ceil(length / 3) + 1 bytes.
void Base64_Encode(const unsigned char* bytes, std::size_t length, char* text);
// Decodes up to the end, the first "=" or the first character outside the alphabet; writes at
// most capacity - 1 bytes (then a 0 when `terminate`); returns the number of bytes written.
std::size_t Base64_Decode(const char* text, std::size_t capacity, unsigned char* bytes, bool terminate);
