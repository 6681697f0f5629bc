// Extracting every entry of a zip archive into a folder of the save area.
// Names that would leave the destination are refused, and the total size is capped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every entry an archive may unpack to, together: the declared sizes are checked against it
// before anything is allocated, so a small archive cannot claim a huge output.
constexpr int64_t ZIP_MAX_TOTAL_BYTES = int64_t{512} << 20;

// An entry name that may be written under the destination: not empty, not absolute (no
// leading separator, no drive letter) and without a ".." component.
bool Zip_EntryNameSafe(const char* name);

// Writes each file entry to "<destination>/<entry name>" through the save-area writer and
// returns the archive's entry count, 0 when it cannot be opened. Names that would leave the
// destination, entries whose bytes do not read back whole and entries past the total cap are
// skipped with a console line. `names`, when given, receives "<destination>/<entry name>" of
// every entry in index order.
int Zip_Unzip(const char* archivePath, const char* destination, std::vector<std::string>* names = nullptr,
              int64_t maxTotalBytes = ZIP_MAX_TOTAL_BYTES);
