// The three galaxy slots, "Galaxy 1\" to "Galaxy 3\" in the save area: each holds its galaxy
// file, its picture and its characters. One is active and named in the options; at start its
// galaxy is loaded, or a new one is generated into it and the tutorial starts; a loaded galaxy
// whose picture is missing has it taken again.
#include "game/generated/builtins.h"
#include "game/notices/notices.h"
#include "game/script/runner_seam.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

GAME_SCRIPT(SetGalaxyFolder) {
  On(oGalaxy, iv::GalaxyFolder) = Arg(0);
  SaveOptions();
  return {};
}

GAME_SCRIPT(DeleteGalaxyFolder) {
  Value folder = Arg(0);
  if (directory_exists(folder)) directory_destroy(folder);
  return {};
}

// A galaxy that could not be played and could not be moved aside still holds its folder: the new
// galaxy goes to the first slot holding none (or, with every slot taken, a folder of its own
// beside them), never over the old file and among its characters.
namespace {
Value FolderForANewGalaxy(const Value& folder) {
  if (!file_exists(folder + "Galaxy.txt")) return folder;
  for (int slot = 1; slot <= 3; ++slot) {
    Value candidate = "Galaxy " + string(slot) + "\\";
    if (!file_exists(candidate + "Galaxy.txt")) return candidate;
  }
  Value name = string_copy(folder, 1, string_length(folder) - 1);
  Value n = 1;
  while (directory_exists(name + " (new " + string(n) + ")")) n += 1;
  return name + " (new " + string(n) + ")\\";
}
}  // namespace

GAME_SCRIPT(LoadOrCreateGalaxy) {
  Self(iv::GalaxyFilename) = Self(iv::GalaxyFolder) + "Galaxy.txt";
  // A folder holding nothing but the temporary file of a galaxy being written when the game was
  // stopped is a galaxy never finished, and an empty one holds nothing either: nothing of the
  // player's is in it, so it is not set aside as a lost galaxy; the temporaries go and a new galaxy
  // is made in its place.
  const Value folder = Self(iv::GalaxyFolder);
  const int unfinished = LoadSave_ClearUnfinishedFolder(string(folder).Text().c_str());
  if (unfinished >= 0) {
    const std::string name = SaveNotice_Shown(string_copy(folder, 1, string_length(folder) - 1));
    SaveNotice_Tell(unfinished > 0 ? "The galaxy in \"" + name + "\" was never finished (the game was stopped while making it): "
                                     "a new one is made, and nothing is lost."
                                   : "The galaxy folder \"" + name + "\" was empty: a new galaxy is made in it, and nothing is lost.");
  }
  if (unfinished >= 0 || LoadGalaxy(Self(iv::GalaxyFolder)) == 0) {
    Self(iv::GalaxyFolder) = FolderForANewGalaxy(Self(iv::GalaxyFolder));
    Self(iv::GalaxyFilename) = Self(iv::GalaxyFolder) + "Galaxy.txt";
    On(oGalaxy, iv::WhitelistOption) = 1;
    GenerateGalaxy(Self(iv::GalaxyFilename));
    SaveOptions();
    StartTutorial();
  } else if (!file_exists(Self(iv::GalaxyFolder) + "Galaxy.png")) {
    // The picture is taken a few seconds after the galaxy is written: a first start stopped in
    // between left the slot without one. It is taken now, as after a generation.
    Self(iv::ScreenshotStatus) = "Preparing";
  }
  return {};
}

}  // namespace game
