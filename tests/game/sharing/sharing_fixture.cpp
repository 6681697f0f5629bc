#include "sharing_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "platform/fs/fs.h"

using namespace game;

SharingTest::SharingTest() {
  Global(gv::MaxRarity) = 4;
  const char* names[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
  // Filled from index 4 down, so the first write already reaches the array's full length.
  for (int r = 4; r >= 0; --r) Global(gv::RarityNames)[r] = names[r];
  Global(gv::SteamEnabled) = 1;
  Global(gv::EnableSharing) = 1;
  Global(gv::DeveloperMode) = 0;
  Global(gv::TrailerMode) = 0;
  Global(gv::UnlockedAchievements) = CreateSet();
  Global(gv::WorkshopItemsInUse) = CreateSet();
  Global(gv::DesiredWorkshopItemCount) = 4;
  const double chances[] = {1, 0.1, 0.1, 0.25, 0.25};
  for (int r = 4; r >= 0; --r) Global(gv::WorkshopChanceForRarity)[r] = chances[r];
  // The log's switch and file name are in place before LogFileInitialise runs.
  Global(gv::LogToDisk) = 1;
  Global(gv::LogFilename) = "Logs\\Log.txt";
  LogFileInitialise();
  host_.SetTimerMicroseconds(1000000);
  store_.StartAs(kStandInAda);
}

SharingTest::~SharingTest() = default;

void SharingTest::MakeManager() {
  manager_ = Make(oSteamWorkshopManager);
  Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, manager_);
  store_.Deliver(manager_);
}

// Each round moves the step counter, then the manager, then the store, so the manager's step code
// first meets what a pump changed in the next round. Without a manager only the counter and the
// store move on.
void SharingTest::Step(int steps) {
  for (int i = 0; i < steps; ++i) {
    On(time_->id, iv::Step) += 1;
    if (manager_) Run(qsl_Object_oSteamWorkshopManager_Step_0, {}, manager_);
    store_.Pump();
  }
}

// The log keeps its lines in memory until it is flushed; the tests read them there.
static std::vector<std::string> LogLinesNow() {
  std::vector<std::string> lines;
  const Value count = Global(gv::LogLineCount);
  const int n = count.IsNumber() ? static_cast<int>(count.Real()) : 0;
  // A count that is no number gives no lines, and at most the first 1000 are taken.
  for (int i = 0; i < n && i < 1000; ++i) lines.push_back(Value(Global(gv::LogLines)[i]).Text());
  return lines;
}

// Returns the lines added since the last call and moves logRead_ to the end. If 8 were read and
// the log now holds 3, the start is held at 3 and nothing is returned, where 8 would lie past the
// end.
std::vector<std::string> SharingTest::NewLog() {
  std::vector<std::string> all = LogLinesNow();
  std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(logRead_, all.size())), all.end());
  logRead_ = all.size();
  return lines;
}

// Searches all the lines held, not just the new ones, and leaves logRead_ alone.
bool SharingTest::Logged(const std::string& piece) {
  for (const std::string& line : LogLinesNow())
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

void SharingTest::PutFile(const std::string& path, const std::string& text) {
  const std::string full = SavePath(path);
  Fs_CreateDirectories(full.substr(0, full.rfind('/')).c_str());
  // A failed ASSERT leaves only this function; the calling test is marked failed but runs on.
  ASSERT_TRUE(WriteTestFile(full, text));
}

std::string SharingTest::Encoded(const std::vector<std::string>& lines) {
  std::string out;
  // Each line is encoded by itself and its line end stays plain, so "a" becomes "YQ==" and a line
  // break.
  for (const std::string& l : lines) out += base64_encode(l).Text() + "\r\n";
  return out;
}

std::string SharingTest::ItemFile(const std::string& type, const std::string& name, double timesUsed, double rarity,
                                  double timeNumber) {
  std::ostringstream header;
  // The header stays plain and announces the encoded lines after it. The cast writes 1234567 in
  // full, where a double would print as 1.23457e+06.
  header << "<Header>\r\nTime = 2017-9-21 8:5:3\r\nTimeNumber = " << static_cast<long long>(timeNumber)
         << "\r\nEncoded = 1\r\n\r\n";
  std::ostringstream used, rare;
  used << "TimesUsed = " << timesUsed;
  rare << "Rarity = " << rarity;
  return header.str() + Encoded({"<Item>", "Type = " + type, "Name = " + name, "BaseName = " + name, used.str(),
                                 rare.str(), "</Item>"});
}

std::string SharingTest::CharacterFile(const std::string& forename, const std::string& surname, double timeNumber) {
  std::ostringstream header;
  header << "<Header>\r\nTime = 2017-9-21 8:5:3\r\nTimeNumber = " << static_cast<long long>(timeNumber)
         << "\r\nEncoded = 1\r\n\r\n";
  return header.str() + Encoded({"<Character>", "Forename = " + forename, "Surname = " + surname});
}

// Unlike the item and character files this one has no plain header: all three lines are encoded.
std::string SharingTest::SharedData(const std::string& steamId, const std::string& persona) {
  return Encoded({"SteamID = " + steamId, "PersonaName = " + persona, "PublishTime = 2017-9-21 8:5:3"});
}
