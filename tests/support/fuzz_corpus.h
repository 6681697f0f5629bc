// The checked-in seed corpora of the fuzz targets (tests/fuzz/corpus/<name>/), for the unit
// tests that replay them under the sanitizers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

struct CorpusSeed {
  std::string name;  // the file name
  std::vector<uint8_t> bytes;
};

// A path of the source tree as __FILE__ gives it, made absolute. A compiler cache may compile with paths relative
// to the build folder, while tests run from other folders (and some move into their own): such a path is resolved
// from the test program, which lives in <build folder>/bin.
inline std::filesystem::path TestSourcePath(const char* file) {
  std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? path : program.parent_path().parent_path() / path;
}

// Every file of the corpus folder, in name order (none when the folder is missing).
inline std::vector<CorpusSeed> FuzzCorpus_Read(const std::string& corpus) {
  const std::filesystem::path folder =
      TestSourcePath(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / corpus;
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

// What each seed gives on a session kept across inputs, as the fuzzer runs them (every seed in
// order, then in the other order, so each seed follows two others), beside what it gives on a
// session of its own: a kept session that lets one input see the one before it answers otherwise.
// `run(session, seed)` answers a text that says everything the input left to be seen.
template <class Session, class Run>
void FuzzCorpus_KeptAndFresh(const std::vector<CorpusSeed>& seeds, Run run,
                                  std::vector<std::string>* kept, std::vector<std::string>* fresh) {
  {
    Session session;
    for (size_t i = 0; i < seeds.size(); ++i) kept->push_back(run(session, seeds[i]));
    for (size_t i = seeds.size(); i-- > 0;) kept->push_back(run(session, seeds[i]));
  }
  for (size_t i = 0; i < seeds.size(); ++i) {
    Session session;
    fresh->push_back(run(session, seeds[i]));
  }
  for (size_t i = seeds.size(); i-- > 0;) fresh->push_back((*fresh)[i]);
}
