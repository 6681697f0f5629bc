// A reply's raw header text, as a server may send anything, turned into the header map the
// HTTP builtins hand to scripts. Whatever the text: no name stands twice, no name or value holds
// a line break, every entry is a line of the text split at its first ": " (each part a text that
// ends at a NUL byte), and a name's value is the one of its first line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/async_map.h"
#include "io/http_request.h"

namespace http_headers_fuzz {

struct Read {
  std::vector<std::pair<std::string, std::string>> entries;  // in the map's order
  std::string broken;  // the first expectation that did not hold, empty when all did
};

inline std::vector<std::pair<std::string, std::string>>& Captured() {
  static std::vector<std::pair<std::string, std::string>> entries;
  return entries;
}

inline int CaptureMap(const AsyncMapPair* pairs, int count) {
  Captured().clear();
  for (int i = 0; i < count; ++i) Captured().emplace_back(pairs[i].key, pairs[i].text ? pairs[i].text : "<real>");
  return 1;
}

inline void DropMap(int) {}

// The lines of the text as the reader splits them: at every CR or LF.
inline std::vector<std::string> Lines(const std::string& raw) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find_first_of("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    lines.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline Read FuzzOne(const uint8_t* data, size_t size) {
  AsyncMap_SetHooks(CaptureMap, DropMap);
  Captured().clear();
  const std::string raw(reinterpret_cast<const char*>(data), size);
  Read read;
  const int id = Http_BuildHeaderMap(raw);
  read.entries = Captured();
  auto check = [&](bool holds, const char* what) {
    if (!holds && read.broken.empty()) read.broken = what;
  };
  check(id == 1, "a map made");
  // The first line of each name, in the text's order: the entries must be exactly these.
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& line : Lines(raw)) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon).c_str();  // a text ends at a NUL byte
    bool seen = false;
    for (const auto& e : expected) seen = seen || e.first == name;
    if (!seen) expected.emplace_back(name, line.substr(colon + 2).c_str());
  }
  check(read.entries == expected, "one entry for the first line of each name");
  for (const auto& e : read.entries)
    check(e.first.find_first_of("\r\n") == std::string::npos && e.second.find_first_of("\r\n") == std::string::npos,
          "no line break in a name or value");
  AsyncMap_SetHooks(nullptr, nullptr);
  return read;
}

}  // namespace http_headers_fuzz
