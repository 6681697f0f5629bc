// Digests of byte runs and texts as lower-case hexadecimal texts.
#pragma once
#include <cstddef>
#include <string>

// 32 hex characters: the 16 MD5 bytes in order.
std::string Digest_MD5Hex(const void* bytes, size_t length);
// 40 hex characters: the five SHA-1 words in order.
std::string Digest_SHA1Hex(const void* bytes, size_t length);
// The text's characters as 16-bit units, low byte first, nothing after the last.
std::string Digest_TextAsUTF16(const char* text);
// Digests of a file read in pieces of 2048 bytes; false when it cannot be opened.
bool Digest_FileMD5Hex(const char* path, std::string* hex);
bool Digest_FileSHA1Hex(const char* path, std::string* hex);
