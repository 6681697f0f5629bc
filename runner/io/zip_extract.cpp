#include "io/zip_extract.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/console.h"
#include "io/load_save.h"

bool Zip_EntryNameSafe(const char* name) {
  if (!name || !name[0]) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (std::strlen(name) >= 2 && name[1] == ':') return false;
  // Components are split at either separator: archives made on Windows use backslashes.
  const char* start = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (p - start == 2 && start[0] == '.' && start[1] == '.') return false;
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return true;
}

namespace {
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
}  // namespace

int Zip_Unzip(const char* archivePath, const char* destination, std::vector<std::string>* names,
              int64_t maxTotalBytes) {
  if (names) names->clear();
  int error = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(archivePath ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr);
  if (!archive) {
    ScriptLog("Unable to open %s for decompression\n", archivePath ? archivePath : "");
    return 0;
  }
  const char* folder = destination ? destination : "";
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  int64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    const std::string target = std::string(folder) + "/" + name;
    if (names) names->push_back(target);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      continue;
    if (st.size == 0) continue;  // a folder entry
    if (!Zip_EntryNameSafe(name)) {
      ScriptLog("UNZIP: refusing entry '%s' outside the destination\n", name);
      continue;
    }
    if (st.size > uint64_t(std::max<int64_t>(maxTotalBytes - total, 0)) || target.size() > 1023) {
      ScriptLog("UNZIP: entry '%s' is too large to extract\n", name);
      continue;
    }
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!entry) continue;
    std::vector<uint8_t> bytes(st.size);
    uint64_t got = 0;
    while (got < st.size) {
      const zip_int64_t n = zip_fread(entry.get(), bytes.data() + got, st.size - got);
      if (n <= 0) break;
      got += static_cast<uint64_t>(n);
    }
    // Reading on to the end makes the library compare the checksum; an entry with more bytes
    // than it declared, or whose checksum fails, is as damaged as a short one.
    uint8_t extra = 0;
    if (got == st.size && zip_fread(entry.get(), &extra, 1) != 0) got = 0;
    entry.reset();
    if (got != st.size) {
      MainLog("read underflow detected\n");
      continue;
    }
    total += static_cast<int64_t>(got);
    if (!LoadSave_WriteSaveFile(target.c_str(), bytes.data(), static_cast<int>(bytes.size())))
      ScriptLog("UNZIP: Failed to write compressed file entry :o\n");
  }
  return static_cast<int>(count);
}
