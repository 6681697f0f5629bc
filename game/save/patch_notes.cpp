// The version and the notes of the latest patch, set before anything else at start: the log
// file's header and the crash report carry the version, the pause menu shows the notes.
#include "game/generated/globals.h"
#include "game/generated/save_scripts.h"

namespace game {

GAME_SCRIPT(SetPatchNotes) {
  Global(gv::PatchVersion) = "2017.09.21.3";
  Global(gv::PatchMessage) = "";
  Global(gv::PatchNotes) = "Version: " + Value(Global(gv::PatchVersion)) + "##" +
                           "2017.09.21.3\r\n"
                           "Added Window mode to Options menu.\r\n"
                           "Potential fix for slowdown with large resolutions.\r\n";
  return {};
}

}  // namespace game
