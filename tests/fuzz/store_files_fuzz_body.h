// The store stand-in's readers on untrusted bytes. The first byte picks the reader: an even
// byte reads the rest as an item record of the shared folder (through a query, as another
// user's item would be read), an odd byte as the achievement cache file. Both readers keep to
// their bounds: every field stays under its caps and reads back to itself when written again,
// and the cache's entries are exactly the leading bytes of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "main/achievement_cache.h"
#include "platform/fs/fs.h"
#include "platform/store/folder/folder_files.h"
#include "platform/store/store.h"
#include "tests/support/remove_when_process_ends.h"

namespace store_files_fuzz {

// A shared folder with one user, made once per process and removed at its exit (the path is
// kept on the heap, so it outlives the other statics the exit destroys).
inline const std::string& Root() {
  static const std::string* root = [] {
    const std::string base = Fs_IsDirectory("/dev/shm") ? "/dev/shm" : Fs_TempFolder();
    auto* folder = new std::string(base + "/store_files_fuzz_" + std::to_string(static_cast<long>(getpid())));
    Fs_CreateDirectories((*folder + "/users/76561198000000001").c_str());
    Fs_WriteWhole((*folder + "/users/76561198000000001/user.txt").c_str(), "name = F\n", 9);
    Fs_CreateDirectories((*folder + "/items/9007199254740993").c_str());
    // A run killed part-way leaves nothing in the shared folder either.
    RemoveWhenTheProcessEnds(*folder);
    return folder;
  }();
  static const bool removed = [] {
    std::atexit([] { Fs_DeleteTree(root->c_str()); });
    return true;
  }();
  (void)removed;
  return *root;
}

inline void CheckFields(const std::string& text) {
  store::Fields fields;
  store::ParseFields(text, "fuzz", &fields, nullptr);
  for (const auto& [key, value] : fields) {
    if (value.size() > store::kMaxFieldText || key.empty()) __builtin_trap();
    store::FieldU64(fields, key.c_str(), 7, nullptr);
    store::FieldI64(fields, key.c_str(), 7, -3, 3, nullptr);
  }
  store::Fields again;
  store::ParseFields(store::FormatFields(fields), "fuzz", &again, nullptr);
  // Values that held line ends lose them; every other field reads back unchanged.
  for (const auto& [key, value] : fields)
    if (value.find_first_of("\r\n") == std::string::npos && key.find_first_of("\r\n") == std::string::npos &&
        key.find(" = ") == std::string::npos && again[key] != value)
      __builtin_trap();
}

inline size_t FuzzItem(const std::string& text) {
  CheckFields(text);
  const std::string path = Root() + "/items/9007199254740993/item.txt";
  Fs_WriteWhole(path.c_str(), text.data(), text.size());
  std::string error;
  auto service = store::OpenFolderStore(Root(), "76561198000000001", 42, nullptr, &error);
  if (!service) __builtin_trap();
  const uint64_t query = service->CreateQueryAll(0, 0, 0, 42, 1);
  service->SendQuery(query);
  std::vector<store::Event> due;
  service->Pump(&due);
  size_t found = 0;
  for (const store::Event& e : due) {
    for (uint32_t i = 0; i < e.count; ++i) {
      store::ItemDetails d;
      if (!service->QueryResult(query, i, &d)) __builtin_trap();
      if (d.publishedId != 9007199254740993ull || d.visibility < 0 || d.visibility > 2) __builtin_trap();
      if (d.title.size() > store::kMaxFieldText) __builtin_trap();
      ++found;
    }
  }
  return found;
}

inline size_t FuzzCache(const unsigned char* bytes, size_t size) {
  const std::vector<AchievementCacheEntry> entries = AchievementCache_Parse(bytes, static_cast<int>(size));
  size_t at = 0;
  for (const AchievementCacheEntry& e : entries) {
    at += 9 + e.name.size();
    if (at > size || e.name.find('\0') != std::string::npos) __builtin_trap();
  }
  // Written back, the entries are the file's leading bytes.
  AchievementCache_Reset();
  for (const AchievementCacheEntry& e : entries) AchievementCache_Append(new AchievementCacheEntry(e));
  const std::vector<unsigned char> image = AchievementCache_Image();
  if (image.size() != at || std::string(image.begin(), image.end()) != std::string(reinterpret_cast<const char*>(bytes), at))
    __builtin_trap();
  AchievementCache_Reset();
  return entries.size();
}

// Answers the number of items or cache entries read.
inline size_t FuzzOne(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) return FuzzItem(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return FuzzCache(data + 1, size - 1);
}

}  // namespace store_files_fuzz
