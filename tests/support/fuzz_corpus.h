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
// Made absolute when the program starts: the path of this header may be relative to the build
// folder, and fixtures that run inside a temporary save area change the working folder.
inline const std::filesystem::path g_FuzzCorpusRoot =
    std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus");

inline std::vector<CorpusSeed> FuzzCorpus_Read(const std::string& corpus) {
  const std::filesystem::path folder = g_FuzzCorpusRoot / corpus;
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
