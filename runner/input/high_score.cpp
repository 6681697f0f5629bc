/*
 * Keeps a ranked score table in memory, highest first, and converts it to and from a compact byte
 * format for the save area. Reset should come before Init, because loading overwrites only the
 * places it can read and leaves the table alone when there is no file. Adding a score sets the
 * changed flag, which decides whether a later save writes anything.
 */
#include "input/high_score.h"

#include <cstring>

#include "core/memory_manager.h"
#include "io/load_save.h"

HighScoreTable g_HighScores;

namespace {

constexpr const char* kFileName = "hiscore.dat";
constexpr uint32_t kLongestName = 256;

// Lowest byte first: 300 is written as 2C 01 00 00 in hexadecimal.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SetU32(std::vector<uint8_t>* out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads a little-endian word; false at the end of the data.
bool GetU32(const uint8_t* data, int size, int* at, uint32_t* v) {
  // Subtracting from size avoids overflow in the position and also rejects a position already past
  // the end. On failure neither output is touched.
  if (*at < 0 || size - *at < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(data[*at + i]) << (8 * i);
  *at += 4;
  return true;
}

// Takes the name from the table's own look, so the look must be set first. The latest place and
// the changed flag are not touched.
void EmptyPlaces(HighScoreTable* table) {
  for (HighScoreEntry& entry : table->places) {
    entry.hasName = true;
    entry.name = table->look.emptyName;
    entry.score = 0;
  }
}

}  // namespace

void HighScore_Reset() {
  g_HighScores = HighScoreTable();
  EmptyPlaces(&g_HighScores);
}

std::vector<uint8_t> HighScore_Encode(const HighScoreTable& table) {
  std::vector<uint8_t> out = {'H', 'I', 'S', 'C'};
  // Holds the place of the total size, which is filled in at the end.
  PutU32(&out, 0);
  for (const HighScoreEntry& entry : table.places) {
    if (!entry.hasName) {
      // A zero length, then the place's own score: a score added without a name is kept.
      PutU32(&out, 0);
      PutU32(&out, static_cast<uint32_t>(entry.score));
      continue;
    }
    // Length, name, padding to a whole word, score: a five-letter name takes 4 + 5 + 3 + 4 = 16
    // bytes. An empty name writes length 0 and is read back as no name.
    PutU32(&out, static_cast<uint32_t>(entry.name.size()));
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    while (out.size() % 4 != 0) out.push_back(0xF0);
    PutU32(&out, static_cast<uint32_t>(entry.score));
  }
  SetU32(&out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

bool HighScore_Decode(const uint8_t* data, int size, HighScoreTable* table) {
  if (!data || size < 8 || std::memcmp(data, "HISC", 4) != 0) return false;
  int at = 4;
  uint32_t total = 0;
  GetU32(data, size, &at, &total);
  // A file longer than its stated size is accepted.
  if (static_cast<uint32_t>(size) < total) return false;
  for (HighScoreEntry& entry : table->places) {
    uint32_t length = 0;
    // A record that cannot be read ends the loop, yet the call still succeeds: earlier places are
    // loaded and later ones keep what they had.
    if (!GetU32(data, size, &at, &length) || length > kLongestName) break;
    if (length == 0) {
      entry.hasName = false;
      entry.name.clear();
    } else {
      // Checks the name without its padding, so the position may pass the end: with size 101,
      // position 96 and length 5 it becomes 104, and GetU32 then refuses the score.
      if (size - at < static_cast<int>(length)) break;
      entry.hasName = true;
      entry.name.assign(reinterpret_cast<const char*>(data + at), length);
      // The name is padded to a whole word in the file.
      at += static_cast<int>((length + 3) & ~3u);
    }
    uint32_t score = 0;
    if (!GetU32(data, size, &at, &score)) break;
    entry.score = static_cast<int32_t>(score);
  }
  return true;
}

void HighScore_Init() {
  int size = 0;
  unsigned char* data = LoadSave_ReadSaveFile(kFileName, &size);
  if (!data) return;
  // Bytes that are refused leave the changed flag as it was; the buffer is freed either way.
  if (HighScore_Decode(data, size, &g_HighScores)) g_HighScores.changed = false;
  MemoryManager_Free(data);
}

// The flag is cleared only after a successful write, so a failed save is tried again at the next
// call.
void HighScore_SaveIfChanged() {
  if (!g_HighScores.changed) return;
  const std::vector<uint8_t> bytes = HighScore_Encode(g_HighScores);
  // A save area that cannot be written is passed over silently: the table is only a courtesy.
  if (LoadSave_WriteSaveFile(kFileName, bytes.data(), static_cast<int>(bytes.size()))) g_HighScores.changed = false;
}

// Relies on the places being in descending order. Adding 80 to 100, 80, 80, 50 stops at index 3,
// ahead of the 50. In an emptied table a score of 0 or less finds no place.
void HighScore_Add(const char* name, int32_t score) {
  int place = 0;
  while (place < HIGHSCORE_PLACES && g_HighScores.places[place].score >= score) ++place;
  if (place == HIGHSCORE_PLACES) return;
  g_HighScores.latestPlace = place;
  // Runs from the bottom up so that no entry is overwritten before it is copied; the tenth drops
  // out.
  for (int i = HIGHSCORE_PLACES - 1; i > place; --i) g_HighScores.places[i] = g_HighScores.places[i - 1];
  HighScoreEntry& entry = g_HighScores.places[place];
  entry.hasName = name != nullptr;
  entry.name = name ? name : "";
  entry.score = score;
  g_HighScores.changed = true;
}

int32_t HighScore_Value(int32_t place) {
  if (place < 1 || place > HIGHSCORE_PLACES) return 0;
  return g_HighScores.places[place - 1].score;
}

std::string HighScore_Name(int32_t place) {
  if (place < 1 || place > HIGHSCORE_PLACES) return std::string();
  const HighScoreEntry& entry = g_HighScores.places[place - 1];
  return entry.hasName ? entry.name : std::string();
}

void HighScore_Clear() { EmptyPlaces(&g_HighScores); }
