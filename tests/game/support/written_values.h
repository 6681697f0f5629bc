// Every value a file's writer writes is read back. The rows are the "Key = Value" lines of the file
// the game's own writer left: for each row the file is given another value on that line alone, the
// game loads it and writes it again, and the line must come back with the other value. A key the
// reader passes over (its old value is written again), a key the writer stops writing (the row
// finds no line) and a read into the wrong place (another row's line changes or goes) each fail a
// row.
// Between rows the file as first written is loaded again where a load keeps what it does not read,
// so no row leans on the one before it.
// Keys not varied are named with why (a clock or a format mark the game makes afresh at every
// write, a type that picks which keys follow); they must still be written, so dropping one of
// them fails too.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace written_values {

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n" or ""
};

inline std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t nl = bytes.find('\n', at);
    Line line;
    if (nl == std::string::npos) {
      line.text = bytes.substr(at);
      at = bytes.size();
    } else {
      line.text = bytes.substr(at, nl - at);
      line.end = "\n";
      at = nl + 1;
    }
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end = "\r" + line.end;
    }
    lines.push_back(line);
  }
  return lines;
}

inline std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return out;
}

// A key line's key and value; false for a section header, an empty line or free text.
inline bool KeyValue(const std::string& text, std::string* key, std::string* value) {
  const size_t at = text.find(" = ");
  if (at == std::string::npos || at == 0 || text[0] == '<') return false;
  *key = text.substr(0, at);
  *value = text.substr(at + 3);
  return true;
}

inline bool Number(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Another value of the same form: a whole number moved by one toward 1 (0 and 1 swap), a decimal
// halved with as many decimals, a text with a letter added.
inline std::string OtherOf(const std::string& value) {
  double v = 0;
  if (!Number(value, &v)) return value + "b";
  const size_t dot = value.find('.');
  char buffer[64];
  if (dot == std::string::npos) {
    const long long n = static_cast<long long>(v);
    const long long other = n == 0 ? 1 : n == 1 ? 0 : n > 1 ? n - 1 : n + 1;
    std::snprintf(buffer, sizeof buffer, "%lld", other);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(value.size() - dot - 1), v / 2);
  }
  return buffer;
}

// Numbers by their value ("2" and "2.00"), but for texts of digits longer than a double holds
// exactly (an account's id), which are compared as texts.
inline bool SameValue(const std::string& a, const std::string& b) {
  if (a == b) return true;
  double x = 0, y = 0;
  if (a.size() < 16 && b.size() < 16 && Number(a, &x) && Number(b, &y)) return x == y;
  return false;
}

// The value of the n-th line (from 0) of that key, or false when there are fewer.
inline bool ValueOf(const std::vector<Line>& lines, const std::string& key, int n, std::string* value) {
  for (const Line& l : lines) {
    std::string k, v;
    if (KeyValue(l.text, &k, &v) && k == key && n-- == 0) {
      *value = v;
      return true;
    }
  }
  return false;
}

struct File {
  std::function<std::string()> read;              // the file's bytes as they are now
  std::function<void(const std::string&)> write;   // puts bytes in the file's place
  std::function<void()> reload;                    // the game loads the file and writes it again
  // The other value a key's row gives its line, by its key and the value written; OtherOf(value)
  // where it answers "".
  std::function<std::string(const std::string& key, const std::string& value)> other;
  // Keys not varied, with why; they must be written.
  std::map<std::string, std::string> kept;
  // Keys whose value the game derives from another key's (a text colour from a rarity): a row of
  // the first lets the second change.
  std::multimap<std::string, std::string> follows;
  // Only the first line of each key in each kind of section ("<Station>", "<Blob>") is varied: a
  // file of many like sections takes one row per key and kind.
  bool oncePerSection = false;
  // Whether each row's load starts from what the first file gives: needed where a load keeps what
  // it does not find (the options over the running game's), not where every load builds anew.
  bool restoreBetweenRows = true;
};

// Runs every row of the file as its writer left it; `what` names the file in failures.
inline void ExpectEveryWrittenValueReadBack(const File& file, const std::string& what) {
  const std::string first = file.read();
  const std::vector<Line> lines = SplitLines(first);
  for (const auto& [key, why] : file.kept) {
    std::string v;
    EXPECT_TRUE(ValueOf(lines, key, 0, &v)) << what << " has no " << key << " line (" << why << ")";
  }
  std::map<std::string, int> seen;
  std::map<std::string, bool> varied;
  std::string section;
  int rows = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string key, value;
    if (!lines[i].text.empty() && lines[i].text[0] == '<') section = lines[i].text;
    if (!KeyValue(lines[i].text, &key, &value)) continue;
    const int occurrence = seen[key]++;
    if (file.kept.count(key)) continue;
    if (file.oncePerSection && varied[section + key]) continue;
    varied[section + key] = true;
    std::string other = file.other ? file.other(key, value) : std::string();
    if (other.empty()) other = OtherOf(value);
    SCOPED_TRACE(what + ", line " + std::to_string(i + 1) + ": " + lines[i].text + " given " + other);
    ASSERT_FALSE(SameValue(other, value)) << "no other value for the row";
    std::vector<Line> changed = lines;
    changed[i].text = key + " = " + other;
    file.write(Join(changed));
    file.reload();
    const std::vector<Line> again = SplitLines(file.read());
    std::string got;
    if (!ValueOf(again, key, occurrence, &got)) {
      ADD_FAILURE() << "written again without the line";
    } else {
      EXPECT_TRUE(SameValue(got, other)) << "written again as " << got;
    }
    // Every other line keeps what it had (a read into the wrong place moves another one).
    for (size_t j = 0; j < lines.size(); ++j) {
      std::string k, v, w;
      if (j == i || !KeyValue(lines[j].text, &k, &v) || k == key) continue;
      int n = 0;
      for (size_t m = 0; m < j; ++m) {
        std::string mk, mv;
        if (KeyValue(lines[m].text, &mk, &mv) && mk == k) ++n;
      }
      bool derived = false;
      for (auto [at, end] = file.follows.equal_range(key); at != end; ++at) derived = derived || at->second == k;
      if (derived) continue;
      if (!ValueOf(again, k, n, &w)) {
        ADD_FAILURE() << k << " (" << v << ") was not written again";
      } else if (!file.kept.count(k)) {
        EXPECT_TRUE(SameValue(w, v)) << k << " became " << w << " from " << v;
      }
    }
    if (file.restoreBetweenRows) {
      file.write(first);
      file.reload();
    }
    ++rows;
  }
  EXPECT_GT(rows, 0) << what << " has no key lines";
}

}  // namespace written_values
