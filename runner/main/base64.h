// Base64 text (standard alphabet, "=" padding, no line breaks).
#pragma once
#include <cstddef>

// `text` holds at least 4 * ceil(length / 3) + 1 bytes.
void Base64_Encode(const unsigned char* bytes, std::size_t length, char* text);
// Writes at most capacity - 1 bytes; returns the number of bytes decoded into `bytes`.
std::size_t Base64_Decode(const char* text, std::size_t capacity, unsigned char* bytes, bool terminate);
