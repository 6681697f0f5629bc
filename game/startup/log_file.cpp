// The game's own log, "Logs\Log.txt": a header line per start, then blocks of the buffered lines
// of white-listed channels, appended at the three flush points.
#include "game/startup/startup.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace {

// When the log started, with two digits to every field after the year (a time read as "13:39:4"
// looks like 13:39:40). It reads the clock as CurrentTimeString does, which first puts the date
// functions in UTC.
Value LogStartTime() {
  CurrentTimeString();
  auto two = [](const Value& field) { return AddLeadingZeroesUpTo(field, 2); };
  return string(Self(bv::current_year)) + "-" + two(Self(bv::current_month)) + "-" + two(Self(bv::current_day)) + " " +
         two(Self(bv::current_hour)) + ":" + two(Self(bv::current_minute)) + ":" + two(Self(bv::current_second)) +
         " UTC";
}

}  // namespace

GAME_SCRIPT(LogFileInitialise) {
  Global(gv::LogFilename) = "Logs\\Log.txt";
  Global(gv::LogToDisk) = true;
  if (file_exists(Global(gv::LogFilename))) file_delete(Global(gv::LogFilename));
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Global(gv::LogLineMaxCount) = 1000;
  Global(gv::LogLines)[999] = "";
  Global(gv::LogWhiteList) = CreateSet();
  SetAddAll(Global(gv::LogWhiteList), "Crash", "Error", "Warning", "All", "Quit", "SaveSystem", "GalaxyGen", "Workshop",
            "Steam");
  Value file = file_text_open_write(Global(gv::LogFilename));
  file_text_write_string(file, "=== Thermal Trace Version: " + string(Global(gv::PatchVersion)) +
                                   ". Galaxy Version: " + string(Global(gv::GalaxyVersion)) +
                                   ". Log started at: " + LogStartTime() + ". ===");
  file_text_writeln(file);
  file_text_writeln(file);
  file_text_close(file);
  return {};
}

GAME_SCRIPT(LogFileLine) {
  Value channel = Arg(0), text = Arg(1);
  Global(gv::LogLines)[Global(gv::LogLineIndex)] = string(floor(get_timer() / 1000)) + " [" + channel + "] " + text;
  Global(gv::LogLineCount) += 1;
  Global(gv::LogLineIndex) = Mod(Global(gv::LogLineIndex) + 1, Global(gv::LogLineMaxCount));
  return {};
}

GAME_SCRIPT(LogFileWrite) {
  if (!(Global(gv::LogToDisk) > 0.5)) return {};
  if (Global(gv::LogLineCount) > 0) {
    Value file = file_text_open_append(Global(gv::LogFilename));
    file_text_write_string(file, "= Flushing log lines at " + CurrentTimeString() + " =");
    file_text_writeln(file);
    if (Global(gv::LogLineCount) < Global(gv::LogLineMaxCount)) {
      for (Value i = 0; i < Global(gv::LogLineCount); i += 1) {
        file_text_write_string(file, Global(gv::LogLines)[i]);
        file_text_writeln(file);
      }
      file_text_write_string(file, "= Wrote " + string(Global(gv::LogLineCount)) + " lines =");
    } else {
      for (Value i = 0; i < Global(gv::LogLineMaxCount); i += 1) {
        file_text_write_string(file,
                               Global(gv::LogLines)[Mod(Global(gv::LogLineIndex) + i, Global(gv::LogLineMaxCount))]);
        file_text_writeln(file);
      }
      file_text_write_string(file, "= Wrote " + string(Global(gv::LogLineMaxCount)) + " of " +
                                       string(Global(gv::LogLineCount)) + " lines =");
    }
    file_text_writeln(file);
    file_text_writeln(file);
    file_text_close(file);
  }
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  return {};
}

}  // namespace game
