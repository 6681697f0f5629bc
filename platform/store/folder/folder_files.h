// The stand-in's files: lines of a key, " = " and a value, read with every size and number
// bounded (the folder is shared by other programs, so nothing in it is trusted), and written
// whole through the atomic writer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace store {

constexpr std::size_t kMaxFieldFile = 256 * 1024;
constexpr std::size_t kMaxFieldText = 8 * 1024;

using Fields = std::map<std::string, std::string>;

// The fields of a file; false when it is missing or unreadable. Lines without " = ", keys seen
// twice and values past the text cap are skipped with a line to `log`; a file over the size cap
// is read up to it.
bool ReadFields(const std::string& path, Fields* out, const LogSink& log);
// Parses what ReadFields reads, from bytes already in hand.
void ParseFields(const std::string& bytes, const std::string& where, Fields* out, const LogSink& log);
// The file text of the fields (values lose their line ends).
std::string FormatFields(const Fields& fields);
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
bool WriteFields(const std::string& path, const Fields& fields);

// Decimal numbers; a text that is not one gives `fallback`, a number out of range the nearest
// bound, each with a line to `log` naming the key.
uint64_t FieldU64(const Fields& f, const char* key, uint64_t fallback, const LogSink& log);
int64_t FieldI64(const Fields& f, const char* key, int64_t fallback, int64_t low, int64_t high, const LogSink& log);
std::string FieldText(const Fields& f, const char* key);
// Parses one decimal text; false for anything but digits (a leading '-' when allowed). Out of
// range clamps and sets *clamped.
bool ParseU64(const std::string& text, uint64_t* value, bool* clamped);
bool ParseI64(const std::string& text, int64_t low, int64_t high, int64_t* value, bool* clamped);

// Splits on any of the separators, dropping empty parts.
std::vector<std::string> SplitList(const std::string& text, const char* separators);
// A name that may be one component of a path in the folder: not empty, no separator, not
// "." or "..", no control characters, at most 255 bytes.
bool IsPlainName(const std::string& name);
// Hex text of bytes and back (false on a bad digit or an odd length).
std::string ToHex(const std::string& bytes);
bool FromHex(const std::string& hex, std::string* bytes);

}  // namespace store
