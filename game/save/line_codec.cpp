// Reading and writing one line of the game's text files. Body lines pass through the encoding
// while EncodeSaves is on (standard base64, so an encoded line has no blank, no separator and no
// leading "<"); header lines are written plain whatever the flag holds. An empty text stays an
// empty line either way.
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/save_scripts.h"

namespace game {

GAME_SCRIPT(FileReadLine) {
  Value file = Arg(0);
  Value line = file_text_read_string(file);
  file_text_readln(file);
  return line;
}

GAME_SCRIPT(FileWriteString) {
  Value file = Arg(0);
  file_text_write_string(file, Arg(1));
  file_text_writeln(file);
  return {};
}

GAME_SCRIPT(FileReadEncryptedLine) {
  Value line = FileReadLine(Arg(0));
  if (Global(gv::EncodeSaves)) return base64_decode(line);
  return line;
}

GAME_SCRIPT(FileWriteEncryptedString) {
  Value file = Arg(0);
  Value text = Arg(1);
  if (Global(gv::EncodeSaves)) FileWriteString(file, base64_encode(text));
  else FileWriteString(file, text);
  return {};
}

}  // namespace game
