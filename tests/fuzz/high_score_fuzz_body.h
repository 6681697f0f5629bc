// "hiscore.dat" from untrusted bytes: a file the reader refuses leaves the table as it was; one
// it takes gives names of at most 256 bytes, and the table written back reads as itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/high_score.h"

namespace high_score_fuzz {

// The writer keeps no score for a place without a name (it writes two zero words), so a nameless
// place's score is not compared.
inline bool SameEntries(const HighScoreTable& a, const HighScoreTable& b) {
  for (int i = 0; i < HIGHSCORE_PLACES; ++i) {
    const HighScoreEntry &x = a.places[i], &y = b.places[i];
    if (x.hasName != y.hasName || x.name != y.name || (x.hasName && x.score != y.score)) return false;
  }
  return true;
}

// Answers the table read over a table of empty places (as the runner starts), or nothing.
inline bool FuzzOne(const uint8_t* data, size_t size, HighScoreTable* out = nullptr) {
  HighScoreTable table;
  table.places[3] = {true, "kept", 77};
  const HighScoreTable before = table;
  if (size > 0x7FFFFFFF) return false;
  if (!HighScore_Decode(data, static_cast<int>(size), &table)) {
    if (!SameEntries(table, before)) __builtin_trap();
    return false;
  }
  for (const HighScoreEntry& entry : table.places)
    if (entry.name.size() > 256 || (!entry.hasName && !entry.name.empty())) __builtin_trap();
  const std::vector<uint8_t> bytes = HighScore_Encode(table);
  HighScoreTable again;
  if (!HighScore_Decode(bytes.data(), static_cast<int>(bytes.size()), &again) || !SameEntries(again, table)) __builtin_trap();
  if (out) *out = table;
  return true;
}

}  // namespace high_score_fuzz
