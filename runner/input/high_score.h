// The table of the ten best scores with the players' names, kept in "hiscore.dat" in the save
// area, and the look settings of its display form (stored; nothing on this platform shows it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int HIGHSCORE_PLACES = 10;

struct HighScoreEntry {
  bool hasName = false;
  std::string name;
  int32_t score = 0;
};

struct HighScoreLook {
  int32_t background = -1;
  bool border = true;
  uint32_t backgroundColour = 0xFFFBF000u;
  uint32_t newEntryColour = 0xFF000000u;
  uint32_t otherEntryColour = 0;
  std::string fontName = "Times New Roman";
  int32_t fontSize = 12;
  std::string caption = "Top Ten Players";
  std::string emptyName = "<nobody>";
  std::string closeHint = "press <Escape> to close";
};

struct HighScoreTable {
  HighScoreEntry places[HIGHSCORE_PLACES];
  int32_t latestPlace = -1;  // 0-based place of the latest entry
  bool changed = false;
  HighScoreLook look;
};
extern HighScoreTable g_HighScores;

// Every place becomes the empty-place name with score 0, and the look its settings at start.
void HighScore_Reset();
// Loads "hiscore.dat" from the save area.
void HighScore_Init();
// Writes "hiscore.dat" when the table changed since it was loaded or saved.
void HighScore_SaveIfChanged();
// Inserts below the equal scores; a score no better than the tenth is not added.
void HighScore_Add(const char* name, int32_t score);
// Place 1 to 10; 0 and "" outside.
int32_t HighScore_Value(int32_t place);
std::string HighScore_Name(int32_t place);
// Every place the empty-place name with score 0; the changed flag is left as it is.
void HighScore_Clear();

// The file's bytes for the table, and the table read back from bytes: a file not starting with
// "HISC", or shorter than the size it states, changes nothing; false then.
std::vector<uint8_t> HighScore_Encode(const HighScoreTable& table);
bool HighScore_Decode(const uint8_t* data, int size, HighScoreTable* table);
