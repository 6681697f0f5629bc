// The older file builtins' reads over an untrusted file in the save area: the first byte gives
// the number of operation bytes that follow (1 to 8), the rest is the file, read by repeating
// those operations (read a real, read a string, read a line) until the end. Whatever the bytes,
// no real read is NaN, a string holds no line break, a line holds its line feed only at its end,
// and a file whose operations all move on comes to its end.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_slots.h"
#include "io/legacy_file.h"
#include "io/load_save.h"

namespace legacy_file_real_fuzz {

struct Read {
  std::vector<double> reals;  // every real read, in order
  size_t reads = 0;
  bool ended = false;
  std::string broken;  // the first expectation that did not hold, empty when all did
};

// A save area of its own for the program's life; the file is rewritten for each input.
class Session {
 public:
  Session() {
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/legacy_real_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) folder_ = name.data();
    LoadSave_SetFolders(folder_.c_str(), folder_.c_str());
  }
  ~Session() {
    LegacyFile_Close();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Read FuzzOne(const uint8_t* data, size_t size) {
    Read read;
    if (size == 0) return read;
    const size_t opCount = data[0] % 8 + 1;
    if (size < 1 + opCount) return read;
    const uint8_t* ops = data + 1;
    const size_t fileSize = size - 1 - opCount;
    if (FILE* out = std::fopen((folder_ + "/legacy.txt").c_str(), "wb")) {
      std::fwrite(data + 1 + opCount, 1, fileSize, out);
      std::fclose(out);
    }
    LegacyFile_OpenRead("legacy.txt");
    auto check = [&](bool holds, const char* what) {
      if (!holds && read.broken.empty()) read.broken = what;
    };
    check(LegacyFile_State() == TEXT_READING, "the file open for reading");
    bool allMove = true;  // reals alone may stand still before a byte that begins no number
    for (size_t i = 0; i < opCount; ++i) allMove = allMove && ops[i] % 3 != 0;
    const size_t limit = 4 * (fileSize + 1) * opCount;
    for (; read.reads < limit && !LegacyFile_AtEnd(); ++read.reads) {
      switch (ops[read.reads % opCount] % 3) {
        case 0: {
          const double value = LegacyFile_ReadReal();
          check(!std::isnan(value), "no real read is NaN");
          read.reals.push_back(value);
          break;
        }
        case 1: {
          const std::string s = LegacyFile_ReadString();
          check(s.find_first_of("\r\n") == std::string::npos && s.size() <= fileSize, "a string without line breaks");
          break;
        }
        default: {
          const std::string line = LegacyFile_ReadLine();
          const size_t feed = line.find('\n');
          check(feed == std::string::npos || feed + 1 == line.size(), "a line feed only at a line's end");
          break;
        }
      }
    }
    read.ended = LegacyFile_AtEnd();
    if (allMove) check(read.ended, "a file read by moving operations comes to its end");
    LegacyFile_Close();
    return read;
  }

 private:
  std::string folder_;
};

}  // namespace legacy_file_real_fuzz
