// The game's own log, "Logs\Log.txt": a header line per start, then blocks of the buffered lines
// of white-listed channels, appended at the three flush points. A log the player made read-only is
// kept as it is, as a read-only options file is, and the run writes no log of its own; a log that
// cannot be written (its folder read-only or a file, the disk full) is told once a run, in the
// game, on standard error and in the main log, and the game goes on without it.
#include <string>

#include "game/startup/startup.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/utilities_scripts.h"
#include "game/notices/notices.h"
#include "game/script/runner_seam.h"

namespace game {
namespace {

// What this run knows of its log: kept as the player made it (read-only), or told already that it
// is not being written.
struct LogFileState {
  bool kept = false;
  bool toldNotWritten = false;
};
LogFileState& ThisRunsLog() {
  static LogFileState state;
  return state;
}

void TellNotWritten(const std::string& cause) {
  if (ThisRunsLog().toldNotWritten) return;
  ThisRunsLog().toldNotWritten = true;
  SaveNotice_Tell("The game's log \"" + SaveNotice_Shown(Global(gv::LogFilename)) + "\" is not being written (" +
                  cause + "): the game goes on without it.");
}

// Closes the log after a write; a write that did not reach the file is told.
void CloseLog(const Value& file) {
  const Value closed = file_text_close(file);
  if (closed.IsNumber() && closed == 0) TellNotWritten(LoadSave_LastWriteCause());
}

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
  ThisRunsLog() = {};
  ThisRunsLog().kept = LoadSave_SaveFileIsReadOnly(string(Global(gv::LogFilename)).Text().c_str());
  if (ThisRunsLog().kept)
    SaveNotice_TellOnce("\"" + SaveNotice_Shown(Global(gv::LogFilename)) +
                        "\" is read-only: the game writes no log of its own there, and leaves the file as it is.");
  else if (file_exists(Global(gv::LogFilename)))
    file_delete(Global(gv::LogFilename));
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Global(gv::LogLineMaxCount) = 1000;
  Global(gv::LogLines)[999] = "";
  Global(gv::LogWhiteList) = CreateSet();
  SetAddAll(Global(gv::LogWhiteList), "Crash", "Error", "Warning", "All", "Quit", "SaveSystem", "GalaxyGen", "Workshop",
            "Steam");
  if (ThisRunsLog().kept) return {};
  Value file = file_text_open_write(Global(gv::LogFilename));
  if (file < 0) {
    TellNotWritten("it cannot be opened for writing");
    return {};
  }
  file_text_write_string(file, "=== Thermal Trace Version: " + string(Global(gv::PatchVersion)) +
                                   ". Galaxy Version: " + string(Global(gv::GalaxyVersion)) +
                                   ". Log started at: " + LogStartTime() + ". ===");
  file_text_writeln(file);
  file_text_writeln(file);
  CloseLog(file);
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
  // The lines of a run whose log is kept as the player made it go nowhere, as with logging off.
  if (Global(gv::LogLineCount) > 0 && !ThisRunsLog().kept) {
    Value file = file_text_open_append(Global(gv::LogFilename));
    if (file < 0) {
      TellNotWritten("it cannot be opened for writing");
      Global(gv::LogLineCount) = 0;
      Global(gv::LogLineIndex) = 0;
      return {};
    }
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
    CloseLog(file);
  }
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  return {};
}

}  // namespace game
