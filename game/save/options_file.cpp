// "Options.txt": the player's options and the developer switches, one plain "key = value" line
// each. Read once at start over the defaults; rewritten whole whenever an option changes, through
// the runner's writer, which replaces the file only once the new text is complete, so a save that
// fails leaves the previous options in place.
// file_text_close answers 0 for a write that failed, and the notices (game/notices) tell the
// player once until a save works again; a file there at start that cannot be read is kept and
// never written over. Progress.dat is read and written the same way.
#include <cctype>
#include <string>

#include "game/notices/notices.h"
#include "game/save/save.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/ui/ui.h"

namespace game {

namespace options_file_local {

// Only the slot folders may come from the file: any other text would become the path prefix of
// every galaxy and character file. The file shows the folder with "/", as the player reads paths;
// a file written before names it with "\\", the form the game joins its paths with. Either gives
// that form; "" for a text that is no slot folder.
Value SlotFolder(const Value& folder) {
  for (Value n = 1; n <= 3; n += 1) {
    const Value slot = "Galaxy " + string(n);
    if (folder == slot + "\\" || folder == slot + "/") return slot + "\\";
  }
  return "";
}

// An option whose controller holds no value for it yet (the music director and the menu set
// theirs in their create events) is written as the default those events give.
Value OptionOr(const Value& option, double fallback) { return option.IsNumber() ? option : Value(fallback); }

// The speed the game runs at unless the player halved it.
constexpr double kFullSpeed = 60;

// Keys whose value the game writes as a number.
constexpr const char* kNumberKeys[] = {"TipsEnabled", "AutoZoomEnabled", "ControlList", "MusicEnabled", "MusicVolume",
                                       "DeveloperShortcut", "LogToDisk", "GodMode", "room_speed", "ShadersEnabled",
                                       "RealSeconds", "EnableSharing", "WindowedMode"};

// A number as `string` writes one: digits with an optional sign, decimals and exponent.
bool IsNumberText(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t decimals = ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == decimals) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

// Whether the file reads whole as the game writes it: some lines, each ended, none longer than any
// the game writes and none holding a control byte, each empty or a key the game writes with " = "
// and, for the number keys, a number. A file cut, flipped, emptied or filled with other bytes
// fails one of these, and is set aside rather than read in part over the defaults. (The galaxy
// folder's text is not judged here: one that names no slot falls back to the first slot.)
constexpr int kLongestLine = 1024;
constexpr int kMostLines = 64;
bool WholeOptionsFile(const Value& name) {
  Value file = file_text_open_read(name);
  if (file < 0) return false;
  bool whole = true;
  int lines = 0, keys = 0;
  while (whole && !file_text_eof(file)) {
    const Value read = file_text_readln(file);
    std::string line = read.IsString() ? read.Text() : std::string();
    if (++lines > kMostLines || line.size() > kLongestLine || line.empty() || line.back() != '\n') {
      whole = false;
      break;
    }
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) whole = false;
    const std::size_t separator = line.find(" = ");
    if (!whole || separator == std::string::npos || separator == 0) {
      whole = false;
      break;
    }
    const std::string key = line.substr(0, separator), value = line.substr(separator + 3);
    bool known = key == "GalaxyFolder";
    for (const char* number : kNumberKeys)
      if (key == number) known = IsNumberText(value);
    whole = known;
    ++keys;
  }
  file_text_close(file);
  return whole && keys > 0;
}

}  // namespace options_file_local

GAME_SCRIPT(LoadOptions) {
  using options_file_local::kFullSpeed;
  if (!file_exists("Options.txt")) {
    if (SaveNotice_TakenByNoFile("Options.txt")) SaveNotice_KeepUnread("Options.txt");
    return {};
  }
  Value file = file_text_open_read("Options.txt");
  if (file < 0) {
    SaveNotice_KeepUnread("Options.txt");
    return {};
  }
  file_text_close(file);
  // A damaged file is set aside whole and the options stay the defaults, as on a first start.
  if (!options_file_local::WholeOptionsFile("Options.txt")) {
    SaveNotice_SetAside("Options.txt", "the default options");
    return {};
  }
  file = file_text_open_read("Options.txt");
  if (file < 0) {
    SaveNotice_KeepUnread("Options.txt");
    return {};
  }
  SaveNotice_KeepReadOnly("Options.txt", "your settings");
  Value musicVolume = 40;
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    Value key = Field(line);
    if (key == "GalaxyFolder") {
      Value folder = StringData(line);
      if (Value slot = options_file_local::SlotFolder(folder); slot != "") {
        On(oGalaxy, iv::GalaxyFolder) = slot;
      } else {
        // The next save writes the first slot over what the player had: they are told, and keep a
        // copy of the file as it was.
        DebugLog("Options.txt names no galaxy slot folder (" + folder + "), using Galaxy 1", "SaveSystem");
        SaveNotice_CopyAside("Options.txt", "its galaxy folder (\"" + string(folder).Text() +
                                                "\") is none of the galaxy slots, so the first slot is played");
        On(oGalaxy, iv::GalaxyFolder) = "Galaxy 1\\";
      }
    } else if (key == "TipsEnabled") {
      // The saver writes the switch as it stands, so it is read back as written: a player who
      // turned the tips on keeps them on.
      On(oMenu, iv::TipsEnabled) = NumberData(line);
    } else if (key == "AutoZoomEnabled") {
      Global(gv::AutoZoomEnabled) = NumberData(line);
    } else if (key == "ControlList") {
      Global(gv::ControlList) = NumberData(line);
    } else if (key == "MusicEnabled") {
      if (NumberData(line) == 0) musicVolume = 0;
    } else if (key == "MusicVolume") {
      musicVolume = NumberData(line);
    } else if (key == "DeveloperShortcut") {
      Global(gv::DeveloperShortcut) = NumberData(line);
    } else if (key == "LogToDisk") {
      Global(gv::LogToDisk) = NumberData(line);
    } else if (key == "GodMode") {
      Global(gv::GodMode) = NumberData(line);
    } else if (key == "room_speed") {
      // The game runs at its full speed or at half of it, and only the half is kept from the file.
      const Value speed = NumberData(line);
      if (speed == 30) Self(bv::room_speed) = 30;
      else if (speed != kFullSpeed)
        SaveNotice_CopyAside("Options.txt", "its speed (room_speed = " + string(StringData(line)).Text() +
                                                ") is none the game runs at, so it runs at its full speed");
    } else if (key == "ShadersEnabled") {
      Global(gv::ShadersEnabled) = NumberData(line);
    } else if (key == "RealSeconds") {
      On(oTime, iv::RealSeconds) = ReadBound(NumberData(line), 0, kNoUpperBound, 0);
    } else if (key == "EnableSharing") {
      Global(gv::EnableSharing) = NumberData(line);
    } else if (key == "WindowedMode") {
      Global(gv::WindowedMode) = NumberData(line);
    }
  }
  file_text_close(file);
  On(oMusic, iv::Volume) = ReadBound(musicVolume / 200, 0, 0.5, kDefaultMusicVolume);
  On(oMusic, iv::Enabled) = On(oMusic, iv::Volume) > 0;
  UpdateFullscreen();
  return {};
}

// A file that cannot be opened for writing is reported once and the old one stays; one that was
// there at start but could not be read is never written over.
GAME_SCRIPT(SaveOptions) {
  using options_file_local::OptionOr;
  if (SaveNotice_IsKept("Options.txt")) return {};
  Value musicVolume = round(OptionOr(On(oMusic, iv::Volume), kDefaultMusicVolume) * 200);
  Value file = file_text_open_write("Options.txt");
  if (file < 0) {
    SaveNotice_CouldNotOpen("Options.txt");
    return {};
  }
  auto write = [&](const char* key, const Value& value) {
    file_text_write_string(file, Value(key) + string(value));
    file_text_writeln(file);
  };
  write("GalaxyFolder = ", SaveNotice_Shown(On(oGalaxy, iv::GalaxyFolder)));
  write("TipsEnabled = ", OptionOr(On(oMenu, iv::TipsEnabled), 0));
  write("AutoZoomEnabled = ", Global(gv::AutoZoomEnabled));
  write("ControlList = ", Global(gv::ControlList));
  write("MusicVolume = ", musicVolume);
  write("room_speed = ", Self(bv::room_speed));
  write("RealSeconds = ", On(oTime, iv::RealSeconds));
  if (Global(gv::DeveloperShortcut)) write("DeveloperShortcut = ", Global(gv::DeveloperShortcut));
  if (Global(gv::GodMode)) write("GodMode = ", Global(gv::GodMode));
  if (Global(gv::LogToDisk)) write("LogToDisk = ", Global(gv::LogToDisk));
  write("ShadersEnabled = ", Global(gv::ShadersEnabled));
  write("EnableSharing = ", Global(gv::EnableSharing));
  write("WindowedMode = ", Global(gv::WindowedMode));
  SaveNotice_Close(file, "Options.txt");
  return {};
}

}  // namespace game
