// Where character and challenge files live, in one place: a player's characters in the active
// galaxy's "Characters\" folder, challenge characters in the two challenge folders. Names become
// paths by joining and come back by removing the first occurrence of each part.
#include <string>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"

namespace game {

namespace save_file_names_local {

Value CharacterFolder() { return Value(On(oGalaxy, iv::GalaxyFolder)) + "Characters\\"; }

// A name may come from anywhere a character can: a friend's shared file, an edited save. A folder
// separator, a drive colon, a control character or ".." would put its file outside the characters
// folder, so each becomes "_"; every other name is its own file name unchanged.
Value SafeFileName(const Value& name) {
  std::string text = string(name).Text();
  for (size_t at; (at = text.find("..")) != std::string::npos;) text.replace(at, 2, 1, '_');
  for (char& c : text)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
  return text;
}

}  // namespace save_file_names_local

GAME_SCRIPT(FilenameFromCharacterName) {
  using namespace save_file_names_local;
  return CharacterFolder() + SafeFileName(Arg(0)) + Global(gv::SaveFileExtension);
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
