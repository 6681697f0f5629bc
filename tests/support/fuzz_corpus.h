// The checked-in seed corpora of the fuzz targets (tests/fuzz/corpus/<name>/), for the unit
// tests that replay them under the sanitizers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct CorpusSeed {
  std::string name;  // the file name
  std::vector<uint8_t> bytes;
};

// Every file of the corpus folder, in name order (none when the folder is missing).
inline std::vector<CorpusSeed> FuzzCorpus_Read(const std::string& corpus) {
  std::filesystem::path source = __FILE__;
  // A shared compiler cache may compile with paths relative to the build folder, which holds
  // the test programs' bin/ folder; the tests themselves run elsewhere.
  std::error_code error;
  if (source.is_relative())
    source = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / source;
  const std::filesystem::path folder = source.parent_path().parent_path() / "fuzz" / "corpus" / corpus;
  std::vector<CorpusSeed> seeds;
  if (!std::filesystem::is_directory(folder)) return seeds;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.push_back({entry.path().filename().string(),
                     std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  std::sort(seeds.begin(), seeds.end(), [](const CorpusSeed& a, const CorpusSeed& b) { return a.name < b.name; });
  return seeds;
}
