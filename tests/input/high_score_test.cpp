// The high-score table: ordering, its file, and the builtins that read, change and draw it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/draw_assets.h"
#include "input/high_score.h"
#include "io/load_save.h"
#include "object/instance_id_map.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

// These tests share the one global table g_HighScores, so it is reset both before and after each
// test: entries, the changed flag or look settings from one test would otherwise show up in the
// next.
class HighScores : public ::testing::Test {
 protected:
  void SetUp() override { HighScore_Reset(); }
  void TearDown() override { HighScore_Reset(); }
  // Reads through HighScore_Value, whose places run from 1 to 10, while g_HighScores.places is
  // indexed from 0; place 3 here is places[2] there.
  static std::vector<int32_t> Scores() {
    std::vector<int32_t> out;
    for (int p = 1; p <= HIGHSCORE_PLACES; ++p) out.push_back(HighScore_Value(p));
    return out;
  }
};

// The order grows as 50, then 70 50, then 70 60 50. The second 60 goes below the first, so an
// earlier entry wins a tie.
TEST_F(HighScores, EntriesAreKeptBestFirstAndEqualScoresGoBelow) {
  HighScore_Add("fifty", 50);
  HighScore_Add("seventy", 70);
  HighScore_Add("sixty", 60);
  HighScore_Add("second sixty", 60);
  EXPECT_EQ((std::vector<int32_t>{70, 60, 60, 50, 0, 0, 0, 0, 0, 0}), Scores());
  EXPECT_EQ("seventy", HighScore_Name(1));
  EXPECT_EQ("sixty", HighScore_Name(2));
  EXPECT_EQ("second sixty", HighScore_Name(3));
  EXPECT_EQ("<nobody>", HighScore_Name(5));
  // latestPlace counts from 0: "second sixty" stands in place 3, so the index is 2.
  EXPECT_EQ(2, g_HighScores.latestPlace);
  EXPECT_TRUE(g_HighScores.changed);
}

TEST_F(HighScores, ScoresNoBetterThanTheLastPlaceAreNotAdded) {
  // Empty places already hold 0, and an equal score goes below what is there, so even 0 finds no
  // room in an empty table.
  HighScore_Add("zero", 0);
  HighScore_Add("negative", -5);
  EXPECT_FALSE(g_HighScores.changed);
  // Eleven entries for ten places: adding 110 pushes the 10 out, which leaves 20 as the score to
  // beat.
  for (int i = 1; i <= 11; ++i) HighScore_Add("n", i * 10);
  EXPECT_EQ((std::vector<int32_t>{110, 100, 90, 80, 70, 60, 50, 40, 30, 20}), Scores());
  // A tie with the last place is refused too. The score would be 20 either way, so only the name
  // in place 10 shows that nothing was replaced.
  HighScore_Add("too low", 20);
  EXPECT_EQ(20, HighScore_Value(10));
  EXPECT_EQ("n", HighScore_Name(10));
}

TEST_F(HighScores, PlacesOutsideOneToTenReadAsNothing) {
  HighScore_Add("a", 5);
  for (int place : {0, 11, -1, 1000}) {
    EXPECT_EQ(0, HighScore_Value(place)) << place;
    EXPECT_EQ("", HighScore_Name(place)) << place;
  }
}

TEST_F(HighScores, ClearEmptiesThePlacesWithoutMarkingAChange) {
  HighScore_Add("a", 5);
  // HighScore_Add has set the flag; it is lowered by hand so that a raised flag at the end could
  // only come from HighScore_Clear.
  g_HighScores.changed = false;
  // Clearing takes the name for empty places from the look settings at that moment, not from a
  // fixed text.
  g_HighScores.look.emptyName = "---";
  HighScore_Clear();
  EXPECT_EQ("---", HighScore_Name(1));
  EXPECT_EQ(0, HighScore_Value(1));
  EXPECT_FALSE(g_HighScores.changed);
}

TEST_F(HighScores, NamesArePaddedToWholeWordsInTheFile) {
  HighScore_Add("abcde", 9);
  HighScore_Add("abcd", 7);
  g_HighScores.places[2].hasName = false;
  const std::vector<uint8_t> bytes = HighScore_Encode(g_HighScores);
  ASSERT_GE(bytes.size(), 40u);
  EXPECT_EQ(std::string("HISC"), std::string(bytes.begin(), bytes.begin() + 4));
  // The word after the tag is the size of the whole file, low byte first, and it counts the eight
  // header bytes themselves.
  EXPECT_EQ(bytes.size(), bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24));
  // Place 1: length 5, "abcde", three 0xF0, score 9.
  const std::vector<uint8_t> first = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0xF0, 0xF0, 0xF0, 9, 0, 0, 0};
  // Places start right after the header: 4 bytes of length, 8 of padded name and 4 of score take
  // place 1 from byte 8 to byte 24. The stored length stays 5, which is how a reader tells the
  // name from its padding.
  EXPECT_EQ(first, std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 24));
  // Place 2: length 4, "abcd" and no padding, score 7; place 3 has no name: two zero words.
  const std::vector<uint8_t> second = {4, 0, 0, 0, 'a', 'b', 'c', 'd', 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(second, std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 44));
}

TEST_F(HighScores, TheFileReadsBackAsItWasWritten) {
  // The star takes three bytes in UTF-8, so this name is 8 bytes long and needs no padding, while
  // "abc" needs one byte; both cases go through the round trip.
  HighScore_Add("\xE2\x98\x85 star", 300);
  HighScore_Add("abc", 200);
  g_HighScores.places[3].hasName = false;
  const std::vector<uint8_t> bytes = HighScore_Encode(g_HighScores);
  HighScoreTable read;
  ASSERT_TRUE(HighScore_Decode(bytes.data(), static_cast<int>(bytes.size()), &read));
  for (int p = 0; p < HIGHSCORE_PLACES; ++p) {
    EXPECT_EQ(g_HighScores.places[p].hasName, read.places[p].hasName) << p;
    // The file holds no text for a nameless place, so whatever name the table read into has there
    // is not compared.
    if (read.places[p].hasName) {
      EXPECT_EQ(g_HighScores.places[p].name, read.places[p].name) << p;
    }
    EXPECT_EQ(g_HighScores.places[p].score, read.places[p].score) << p;
  }
}

TEST_F(HighScores, APlaceWithoutANameKeepsItsScoreInTheFile) {
  // A null name still takes a place by its score, but with hasName false, which the file shows as
  // a zero length followed directly by the score.
  HighScore_Add(nullptr, 60);
  HighScore_Add("named", 50);
  const std::vector<uint8_t> bytes = HighScore_Encode(g_HighScores);
  // Place 1: a zero length, then its score.
  const std::vector<uint8_t> first = {0, 0, 0, 0, 60, 0, 0, 0};
  EXPECT_EQ(first, std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 16));
  HighScoreTable read;
  ASSERT_TRUE(HighScore_Decode(bytes.data(), static_cast<int>(bytes.size()), &read));
  EXPECT_FALSE(read.places[0].hasName);
  EXPECT_EQ(60, read.places[0].score);
  EXPECT_EQ("named", read.places[1].name);
  EXPECT_EQ(50, read.places[1].score);
}

TEST_F(HighScores, DamagedFilesChangeOnlyWhatTheyHoldWhole) {
  HighScore_Add("kept", 40);
  std::vector<uint8_t> bytes = HighScore_Encode(g_HighScores);
  HighScore_Reset();
  // A copy of the reset table is the target, so "<nobody>" surviving in a place proves that the
  // decoder left it alone.
  HighScoreTable table = g_HighScores;

  std::vector<uint8_t> bigger = bytes;
  // Only the lowest of the four size bytes is raised, which states one byte too many as long as
  // that byte does not wrap from 255 to 0.
  bigger[4] = static_cast<uint8_t>(bytes.size() + 1);  // states more than there is
  EXPECT_FALSE(HighScore_Decode(bigger.data(), static_cast<int>(bigger.size()), &table));
  EXPECT_EQ("<nobody>", table.places[0].name);

  std::vector<uint8_t> wrongTag = bytes;
  wrongTag[0] = 'X';
  EXPECT_FALSE(HighScore_Decode(wrongTag.data(), static_cast<int>(wrongTag.size()), &table));

  // A name longer than 256 bytes ends the reading: that place and those after keep their entries.
  std::vector<uint8_t> longName = bytes;
  // Place 1 takes 12 bytes (length 4, "kept" 4, score 4), so place 2's length word starts at byte
  // 20. Bytes 1 and 1 make 1 + 256 = 257, one over the limit.
  longName[8 + 12] = 0x01;  // place 2's length becomes 257
  longName[8 + 13] = 0x01;
  // Decoding still succeeds, because the header is right; success does not mean that all ten
  // places were read.
  ASSERT_TRUE(HighScore_Decode(longName.data(), static_cast<int>(longName.size()), &table));
  EXPECT_EQ("kept", table.places[0].name);
  EXPECT_EQ("<nobody>", table.places[1].name);

  // Cut short: nothing is read past the end.
  HighScoreTable cut = g_HighScores;
  // Fourteen bytes hold the header, place 1's length and just "ke" of its name. The size word is
  // set to 14 to match, so the header passes and the cut is met inside the place.
  std::vector<uint8_t> shortFile(bytes.begin(), bytes.begin() + 14);
  shortFile[4] = 14;
  shortFile[5] = shortFile[6] = shortFile[7] = 0;
  ASSERT_TRUE(HighScore_Decode(shortFile.data(), static_cast<int>(shortFile.size()), &cut));
  EXPECT_EQ("<nobody>", cut.places[0].name);
}

TEST_F(HighScores, TheSaveAreaKeepsTheTableOnlyWhenItChanged) {
  TempFolder save("hiscore-save"), bundle("hiscore-bundle");
  LoadSave_SetFolders(save.Path().c_str(), bundle.Path().c_str());
  // Nothing has been added yet, so no file may appear.
  HighScore_SaveIfChanged();
  EXPECT_EQ("<missing>", ReadTestFile(save / "hiscore.dat"));
  HighScore_Add("saved", 77);
  HighScore_SaveIfChanged();
  EXPECT_FALSE(g_HighScores.changed);
  // The table is emptied in memory, so the entry seen after HighScore_Init can only have come from
  // the file. Loading must not raise the changed flag either.
  HighScore_Reset();
  HighScore_Init();
  EXPECT_EQ("saved", HighScore_Name(1));
  EXPECT_EQ(77, HighScore_Value(1));
  EXPECT_FALSE(g_HighScores.changed);
}

// A save area that cannot be written keeps the table marked changed, so that the next save
// tries again; nothing is left half written, and a writable area then takes it whole.
TEST_F(HighScores, ASaveAreaThatCannotBeWrittenKeepsTheTableForTheNextSave) {
  TempFolder root("hiscore-blocked"), bundle("hiscore-bundle");
  // A plain file stands where the save folder's parent should be: nothing can be made below it.
  WriteTestFile(root / "plain", "not a folder");
  const std::string blocked = root / "plain/save";
  LoadSave_SetFolders(blocked.c_str(), bundle.Path().c_str());
  HighScore_Add("kept", 55);
  HighScore_SaveIfChanged();
  EXPECT_TRUE(g_HighScores.changed);
  EXPECT_EQ("not a folder", ReadTestFile(root / "plain"));
  HighScore_SaveIfChanged();  // a second try fails the same way
  EXPECT_TRUE(g_HighScores.changed);
  // The table is still only in memory after two failed saves; pointing the save area at a real
  // folder lets the same call succeed and lower the flag.
  TempFolder save("hiscore-open");
  LoadSave_SetFolders(save.Path().c_str(), bundle.Path().c_str());
  HighScore_SaveIfChanged();
  EXPECT_FALSE(g_HighScores.changed);
  HighScore_Reset();
  HighScore_Init();
  EXPECT_EQ("kept", HighScore_Name(1));
  EXPECT_EQ(55, HighScore_Value(1));
}

struct DrawnText {
  float x, y;
  std::string text;
};
// The drawing hook is a lambda without captures, so it reaches the test's local vector through
// this pointer, which is set only while that test draws.
std::vector<DrawnText>* g_Drawn = nullptr;

// Runs the builtins inside a started game, with the placed instance as the one calling them.
class HighScoreBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's save area follows the data home: keep it inside the test's own folder.
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv, which may invalidate the pointer from getenv. The flag
    // beside it tells a variable that was unset from one that was empty, so that TearDown can
    // restore either.
    savedDataHome_ = old ? old : "";
    hadDataHome_ = old != nullptr;
    setenv("XDG_DATA_HOME", dataHome_.Path().c_str(), 1);
    game.AddObject("oScorer");
    game.AddRoom("rRoom");
    game.Place(0, 0);
    ASSERT_TRUE(host.Start(game));
    self = InstanceTable_Lookup(100001);
    // Comes after the start, so each test begins with empty places whatever starting the game did
    // to the table.
    HighScore_Clear();
  }
  void TearDown() override {
    // The game ends while the data home still points at the test's folder, so anything written on
    // the way out stays there.
    host.End();
    if (hadDataHome_)
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  TempFolder dataHome_{"hiscore-home"};
  std::string savedDataHome_;
  bool hadDataHome_ = false;
  TestGame game;
  TestHost host;
  CInstance* self = nullptr;
};

TEST_F(HighScoreBuiltins, AddReadAndAddTheCurrentScore) {
  CallBuiltin(self, self, "highscore_add", {"Ann", 30});
  // highscore_add_current takes no arguments: it uses the run's score and the name "DEFAULT". Its
  // 45 beats Ann's 30, so Ann moves to place 2.
  g_Run.score = 45;
  CallBuiltin(self, self, "highscore_add_current", {});
  EXPECT_EQ("DEFAULT", CallBuiltin(self, self, "highscore_name", {1}).Text());
  EXPECT_EQ(45, CallBuiltin(self, self, "highscore_value", {1}).Real());
  EXPECT_EQ("Ann", CallBuiltin(self, self, "highscore_name", {2}).Text());
  EXPECT_EQ("", CallBuiltin(self, self, "highscore_name", {11}).Text());
  EXPECT_EQ(0, CallBuiltin(self, self, "highscore_value", {0}).Real());
}

TEST_F(HighScoreBuiltins, LookSettingsAreStored) {
  CallBuiltin(self, self, "highscore_set_strings", {"Best", "-", "Esc"});
  CallBuiltin(self, self, "highscore_set_font", {"Serif", 20, 1});
  CallBuiltin(self, self, "highscore_set_colors", {1, 2, 3});
  // Overrides part of what the calls above stored: background colour 1 becomes 5, other entries'
  // colour 3 becomes 6, and the font becomes "Mono" 9. The new entry colour keeps the 2 from
  // highscore_set_colors.
  CallBuiltin(self, self, "highscore_show_ext", {10, 4, 0, 5, 6, "Mono", 9});
  const HighScoreLook& look = g_HighScores.look;
  EXPECT_EQ("Best", look.caption);
  EXPECT_EQ("-", look.emptyName);
  EXPECT_EQ("Esc", look.closeHint);
  EXPECT_EQ(4, look.background);
  EXPECT_FALSE(look.border);
  EXPECT_EQ(5u, look.backgroundColour);
  EXPECT_EQ(2u, look.newEntryColour);
  EXPECT_EQ(6u, look.otherEntryColour);
  EXPECT_EQ("Mono", look.fontName);
  EXPECT_EQ(9, look.fontSize);
  CallBuiltin(self, self, "highscore_clear", {});
  EXPECT_EQ("-", HighScore_Name(10));
}

TEST_F(HighScoreBuiltins, DrawingPutsNamesLeftAndScoresEndingAtTheRightEdge) {
  std::vector<DrawnText> drawn;
  g_Drawn = &drawn;
  const DrawAssetHooks saved = g_DrawAssets;
  g_DrawAssets.textDraw = [](float x, float y, const char* text, float, float) {
    g_Drawn->push_back({x, y, text});
  };
  // A fixed 6 pixels per character makes the right-aligned positions computable without a real
  // font.
  g_DrawAssets.textWidth = [](const char* text, float, float) { return 6.0f * static_cast<float>(std::strlen(text)); };
  HighScore_Add("Ann", 1234);
  CallBuiltin(self, self, "draw_highscore", {10, 20, 200, 125});
  // The hooks are put back before the first assertion, since a failing ASSERT leaves the test at
  // once and would leave them pointing at a vector that is gone.
  g_DrawAssets = saved;
  g_Drawn = nullptr;
  // Ten rows of two texts, name then score: even indices are names, odd ones scores, and empty
  // places are drawn too.
  ASSERT_EQ(20u, drawn.size());
  EXPECT_EQ("Ann", drawn[0].text);
  EXPECT_EQ(10, drawn[0].x);
  EXPECT_EQ(20, drawn[0].y);
  EXPECT_EQ("1234", drawn[1].text);
  EXPECT_EQ(200 - 24, drawn[1].x);
  // Rows are (125 - 20) / 10 = 10 pixels apart, counted in whole pixels.
  EXPECT_EQ(30, drawn[2].y);
  // Index 18 is the name in row 10, at 20 + 9 * 10 = 110; an unrounded step of 10.5 would give
  // 114.5.
  EXPECT_EQ(110, drawn[18].y);
  EXPECT_EQ("0", drawn[19].text);
  EXPECT_EQ(200 - 6, drawn[19].x);
}

}  // namespace
