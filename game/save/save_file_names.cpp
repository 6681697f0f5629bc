// Where character and challenge files live, in one place: a player's characters in the active
// galaxy's "Characters\" folder, challenge characters in the two challenge folders. Names become
// paths by joining and come back by removing the first occurrence of each part.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"

namespace game {

namespace save_file_names_local {

Value CharacterFolder() { return Value(On(oGalaxy, iv::GalaxyFolder)) + "Characters\\"; }

}  // namespace save_file_names_local

GAME_SCRIPT(FilenameFromCharacterName) {
  return save_file_names_local::CharacterFolder() + Arg(0) + Global(gv::SaveFileExtension);
}

GAME_SCRIPT(CharacterNameFromFilename) {
  Value name = string_replace(Arg(0), save_file_names_local::CharacterFolder(), "");
  return string_replace(name, Global(gv::SaveFileExtension), "");
}

GAME_SCRIPT(DeleteFileByCharacterName) {
  Value file = FilenameFromCharacterName(Arg(0));
  if (file_exists(file)) file_delete(file);
  return {};
}

GAME_SCRIPT(FilenameFromChallengeName) { return Global(gv::NormalChallengeFolder) + Arg(0) + Global(gv::SaveFileExtension); }

GAME_SCRIPT(ChallengeIDFromFilename) {
  Value id = string_replace(Arg(0), Global(gv::NormalChallengeFolder), "");
  id = string_replace(id, Global(gv::SpecialChallengeFolder), "");
  return string_replace(id, Global(gv::SaveFileExtension), "");
}

}  // namespace game
