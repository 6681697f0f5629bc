// Zip extraction of an untrusted archive into the save area: whatever the archive claims, every
// file written lies under the destination, together they stay within the size cap, and the
// entry names reported match the entry count.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "io/zip_extract.h"

namespace zip_extract_fuzz {

// Small, so that a few hundred bytes can already claim more.
constexpr int64_t kMaxTotalBytes = 1 << 20;
constexpr const char* kArchive = "fuzz.zip";
constexpr const char* kDestination = "out/deep";

struct Extracted {
  int entries = 0;
  std::vector<std::string> files;  // paths under the destination, in name order
};

// `saveArea` is the save area in use; the archive is written there and its output removed again.
inline Extracted FuzzOne(const uint8_t* data, size_t size, const std::string& saveArea) {
  namespace fs = std::filesystem;
  const fs::path root(saveArea);
  const fs::path archive = root / kArchive;
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Extracted result;
  std::vector<std::string> names;
  result.entries = Zip_Unzip(archive.c_str(), kDestination, &names, kMaxTotalBytes);
  if (result.entries < 0 || (result.entries > 0 && names.size() != static_cast<size_t>(result.entries))) __builtin_trap();
  for (const std::string& name : names)
    if (name.rfind(std::string(kDestination) + "/", 0) != 0) __builtin_trap();

  const fs::path destination = root / kDestination;
  int64_t total = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const fs::path file = it->path();
    if (file == archive) continue;
    const fs::path inside = file.lexically_relative(destination);
    if (inside.empty() || *inside.begin() == "..") __builtin_trap();
    total += static_cast<int64_t>(it->file_size());
    result.files.push_back(inside.generic_string());
  }
  if (error || total > kMaxTotalBytes) __builtin_trap();
  std::sort(result.files.begin(), result.files.end());
  fs::remove_all(root / "out");
  fs::remove(archive);
  return result;
}

}  // namespace zip_extract_fuzz
