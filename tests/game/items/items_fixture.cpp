/*
 * Sets up the game state the item scripts read, then offers helpers to make items and people and
 * to read the debug log back. The constructor runs the start tables first, then the log, word
 * lists, item tables, colours and gun sprites. Registry stays out of the constructor, so a derived
 * fixture or test calls it when it needs the item arrays and lock status. LogChannels turns
 * channels on, and Lines and LinesOn read what the scripts then logged.
 */
#include "items_fixture.h"

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"

using namespace game;

ItemsTest::ItemsTest() {
  RunStartTables();
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LootDepth) = -5;
  Global(gv::FloatingObjectsDepth) = -30;
  // The start-up tables the item scripts read: rarity, capacity and range figures, ammunition
  // names and sprites, and the palette.
  Global(gv::CurrencyMultiplier) = 1;
  SetWordLists();
  SetItemTables();
  Run(qsl_Script_SetUpColours);
  ConfigureGunSprites();
}

void ItemsTest::Registry() {
  Global(gv::UniqueItemCount) = 0;
  Run(qsl_Script_SetupItemIndexAndNameArrays);
  Run(qsl_Script_SetDefaultLockStatusForTechnologies);
}

CInstance* ItemsTest::Item(int32_t objectIndex) { return Create(objectIndex); }

CInstance* ItemsTest::Person(int32_t objectIndex) {
  CInstance* person = Make(objectIndex);
  // A person who is his own parent is aboard no ship; the tests for space rely on this.
  On(person->id, iv::Parent) = person->id;
  On(person->id, iv::Name) = objectIndex == oPlayer ? "Ada" : "Guard";
  On(person->id, iv::PrimaryItem) = oNoone;
  On(person->id, iv::SecondaryItem) = oNoone;
  On(person->id, iv::LastPrimaryItem) = oNoone;
  On(person->id, iv::LastSecondaryItem) = oNoone;
  On(person->id, iv::CurrentlySelectedItem) = oNoone;
  On(person->id, iv::StashCount) = 0;
  On(person->id, iv::Status) = "Available";
  StartPersonKit(person->id);
  Run(qsl_Script_InitialiseInventory, {}, person);
  return person;
}

void ItemsTest::LogChannels(std::initializer_list<const char*> channels) {
  Global(gv::LogToDisk) = true;
  for (const char* channel : channels) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
}

std::vector<std::string> ItemsTest::Lines() const {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
    std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
    // Cuts through the first space, so "0:01 [Items] text" gives "[Items] text". For a line with
    // no space, find gives npos, npos + 1 wraps to 0, and the whole line is kept.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

int ItemsTest::LinesOn(const std::string& channel) const {
  int n = 0;
  // Searching backwards from position 0 can match just at the start, so a channel name quoted
  // later in a line is not counted.
  for (const std::string& line : Lines()) n += line.rfind("[" + channel + "]", 0) == 0;
  return n;
}
