#include "achievement_log.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/script.h"
#include "support/game_host.h"

namespace {

// The pieces of the lines the game writes for a raise, each followed by the id.
constexpr const char* kRaiseLines[] = {"[Steam] Unlocking Steam Achievement: ", "[Steam] Steam Achievement already unlocked: ",
                                       "[Steam] Steam Achievement already unlocked this game: ",
                                       "[Steam] Can't unlock achievement, steam unavailable: "};

// The id a line names when it is a raise's line, else empty.
std::string RaiseIn(const std::string& text) {
  for (const char* piece : kRaiseLines) {
    const size_t at = text.find(piece);
    if (at == std::string::npos) continue;
    std::string id = text.substr(at + std::string(piece).size());
    while (!id.empty() && (id.back() == ' ' || id.back() == '\r')) id.pop_back();
    return id;
  }
  return "";
}

}  // namespace

AchievementLog::AchievementLog(GameHost& host) : host_(&host) {
  using namespace game;
  if (!instance_exists(oDebug)) host.Run(qsl_Script_DebugLogInitialise, host.Create(oDebug));
  Global(gv::LogToDisk) = 1;
  if (!Value(Global(gv::LogWhiteList)).IsNumber() || !ds_exists(Global(gv::LogWhiteList), ds_type_map))
    Global(gv::LogWhiteList) = CreateSet();
  SetAdd(Global(gv::LogWhiteList), "Steam");
  if (!Value(Global(gv::LogLineMaxCount)).IsNumber()) {
    Global(gv::LogLineCount) = 0;
    Global(gv::LogLineIndex) = 0;
    Global(gv::LogLineMaxCount) = 1000;
  }
  if (!Value(Global(gv::LogFilename)).IsString()) Global(gv::LogFilename) = "Logs\\Log.txt";
  Global(gv::SteamEnabled) = 1;
  Forget();
}

// Each debug object writes its own copy of a line, so a host with several writes each raise as
// that many lines in a row; one of each run is kept.
std::vector<std::string> AchievementLog::AllRaised() const {
  using namespace game;
  std::vector<std::string> lines, ids;
  std::ifstream in(host_->SaveArea() + "/Logs/Log.txt");
  for (std::string line; std::getline(in, line);)
    if (std::string id = RaiseIn(line); !id.empty()) lines.push_back(id);
  const double count = Value(Global(gv::LogLineCount)).Real();
  const double max = Value(Global(gv::LogLineMaxCount)).Real();
  for (double i = count > max ? count - max : 0; i < count; ++i) {
    const Value line = Global(gv::LogLines)[static_cast<int>(std::fmod(i, max))];
    if (!line.IsString()) continue;
    if (std::string id = RaiseIn(line.Text()); !id.empty()) lines.push_back(id);
  }
  const size_t writers = std::max<size_t>(1, static_cast<size_t>(instance_number(oDebug).Real()));
  for (size_t i = 0; i < lines.size(); i += writers) ids.push_back(lines[i]);
  return ids;
}

std::vector<std::string> AchievementLog::Raised() const {
  std::vector<std::string> all = AllRaised();
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip_, all.size())), all.end());
}

void AchievementLog::Forget() {
  using namespace game;
  // The set of those unlocked is made afresh, and the one before goes.
  DestroySet(Global(gv::UnlockedAchievements));
  Global(gv::UnlockedAchievements) = CreateSet();
  skip_ = AllRaised().size();
}
