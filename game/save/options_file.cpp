// "Options.txt": the player's options and the developer switches, one plain "key = value" line
// each. Read once at start over the defaults; rewritten whole whenever an option changes, through
// the runner's writer, which replaces the file only once the new text is complete, so a save that
// fails leaves the previous options in place.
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

}  // namespace options_file_local

GAME_SCRIPT(LoadOptions) {
  if (!file_exists("Options.txt")) {
    if (SaveNotice_TakenByNoFile("Options.txt")) SaveNotice_KeepUnread("Options.txt");
    return {};
  }
  Value file = file_text_open_read("Options.txt");
  if (file < 0) {
    SaveNotice_KeepUnread("Options.txt");
    return {};
  }
  Value musicVolume = 40;
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    Value key = Field(line);
    if (key == "GalaxyFolder") {
      Value folder = StringData(line);
      if (Value slot = options_file_local::SlotFolder(folder); !(slot == "")) {
        On(oGalaxy, iv::GalaxyFolder) = slot;
      } else {
        DebugLog("Options.txt names no galaxy slot folder (" + folder + "), using Galaxy 1", "SaveSystem");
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
      if (NumberData(line) == 30) Self(bv::room_speed) = 30;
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
