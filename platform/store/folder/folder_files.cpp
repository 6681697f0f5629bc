#include "platform/store/folder/folder_files.h"

#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"

namespace store {

namespace {

void Say(const LogSink& log, const std::string& line) {
  if (log) log(line);
}

}  // namespace

void ParseFields(const std::string& bytes, const std::string& where, Fields* out, const LogSink& log) {
  std::size_t at = 0;
  int lineNo = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t eq = line.find(" = ");
    if (eq == std::string::npos || eq == 0) {
      Say(log, "store: " + where + " line " + std::to_string(lineNo) + " skipped: no key\n");
      continue;
    }
    std::string key = line.substr(0, eq), value = line.substr(eq + 3);
    if (value.size() > kMaxFieldText) {
      Say(log, "store: " + where + " line " + std::to_string(lineNo) + " skipped: value too long\n");
      continue;
    }
    if (!out->emplace(key, value).second)
      Say(log, "store: " + where + " line " + std::to_string(lineNo) + " skipped: key " + key + " seen before\n");
  }
}

bool ReadFields(const std::string& path, Fields* out, const LogSink& log) {
  out->clear();
  if (!Fs_IsFile(path.c_str())) return false;
  std::vector<unsigned char> bytes;
  if (!Fs_ReadWhole(path.c_str(), &bytes)) {
    Say(log, "store: " + path + " could not be read\n");
    return false;
  }
  if (bytes.size() > kMaxFieldFile) {
    Say(log, "store: " + path + " is larger than " + std::to_string(kMaxFieldFile) + " bytes; the rest is ignored\n");
    bytes.resize(kMaxFieldFile);
  }
  ParseFields(std::string(bytes.begin(), bytes.end()), path, out, log);
  return true;
}

std::string FormatFields(const Fields& fields) {
  std::string text;
  for (const auto& [key, value] : fields) {
    std::string v = value;
    for (char& c : v)
      if (c == '\n' || c == '\r') c = ' ';
    text += key + " = " + v + "\n";
  }
  return text;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  FsAtomicFile* file = FsAtomic_Open(path.c_str());
  if (!file) return false;
  if (!FsAtomic_Write(file, bytes.data(), bytes.size())) {
    FsAtomic_Abort(file);
    return false;
  }
  return FsAtomic_Commit(file);
}

bool WriteFields(const std::string& path, const Fields& fields) { return WriteFileAtomic(path, FormatFields(fields)); }

bool ParseU64(const std::string& text, uint64_t* value, bool* clamped) {
  *clamped = false;
  if (text.empty() || text.size() > 64) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) {
      v = UINT64_MAX;
      *clamped = true;
    } else if (!*clamped) {
      v = v * 10 + digit;
    }
  }
  *value = v;
  return true;
}

bool ParseI64(const std::string& text, int64_t low, int64_t high, int64_t* value, bool* clamped) {
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t magnitude = 0;
  if (!ParseU64(negative ? text.substr(1) : text, &magnitude, clamped)) return false;
  if (negative) {
    const uint64_t limit = static_cast<uint64_t>(-(low + 1)) + 1;
    if (magnitude > limit) {
      *value = low;
      *clamped = true;
    } else {
      *value = magnitude == limit ? low : -static_cast<int64_t>(magnitude);
    }
  } else {
    *value = magnitude > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(magnitude);
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) *clamped = true;
  }
  if (*value < low) { *value = low; *clamped = true; }
  if (*value > high) { *value = high; *clamped = true; }
  return true;
}

uint64_t FieldU64(const Fields& f, const char* key, uint64_t fallback, const LogSink& log) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  uint64_t v = 0;
  bool clamped = false;
  if (!ParseU64(it->second, &v, &clamped)) {
    Say(log, std::string("store: ") + key + " is not a number; " + std::to_string(fallback) + " used\n");
    return fallback;
  }
  if (clamped) Say(log, std::string("store: ") + key + " is out of range; clamped\n");
  return v;
}

int64_t FieldI64(const Fields& f, const char* key, int64_t fallback, int64_t low, int64_t high, const LogSink& log) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  int64_t v = 0;
  bool clamped = false;
  if (!ParseI64(it->second, low, high, &v, &clamped)) {
    Say(log, std::string("store: ") + key + " is not a number; " + std::to_string(fallback) + " used\n");
    return fallback;
  }
  if (clamped) Say(log, std::string("store: ") + key + " is out of range; clamped\n");
  return v;
}

std::string FieldText(const Fields& f, const char* key) {
  auto it = f.find(key);
  return it == f.end() ? std::string() : it->second;
}

std::vector<std::string> SplitList(const std::string& text, const char* separators) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (std::strchr(separators, c) != nullptr) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

bool FromHex(const std::string& hex, std::string* bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes->clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

}  // namespace store
