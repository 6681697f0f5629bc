// What the game tells the player when something is not as it should be: a save that could not
// be written, a save file kept as it is, moved or copied aside, a file the game reads (a save, a
// file beside the program, a store's answer) that is damaged, data the game's own package lacks,
// and the game's few plain messages ("There is no character to choose"). Each is said in the game
// (the HUD's update line for the moment, the pause menu's highlighted box holding the last), on
// standard error and in the main log, so a player who never opens the log still learns of it.
// How often each is said: SaveNotice_Tell, and a file set or moved aside, every time;
// SaveNotice_TellOnce, and what is built on it (a damaged file, a damage found with a copy kept
// aside, data the package lacks), once a run for each text; a file kept unread or read-only once
// a run for each file; a failed save (SaveNotice_Failed) once for each cause until a save works
// again, which takes it back, and a character's file once for itself and each cause.
#pragma once
#include <string>

#include "game/script/value.h"

namespace game {

// Tells the player something about their saves: in the game, on standard error and in the main log.
void SaveNotice_Tell(const std::string& text);
// The same, said only the first time in a run that this text is told.
void SaveNotice_TellOnce(const std::string& text);
// The game's own packed data lacks something it names (a skeleton's skin, animation or
// attachment): "The game's data lacks <what>.", told once per distinct text, and the game goes on
// without it.
void SaveNotice_DataLacks(const std::string& what);
// Whether a skeleton setter answered for a loaded skeleton: the runner answers 1 when the instance
// has one, and 0 or -1 when it has none (a sprite that is no skeleton, or a host without skeleton
// data), where nothing can be found missing from it.
inline bool SkeletonAnswered(const Value& answer) { return answer.IsNumber() && answer == 1; }
// A save that could not be written: said the first time it fails for this cause, not for every
// file that fails so or at every retry.
void SaveNotice_Failed(const std::string& cause, const std::string& text);
// The same for a file by its name, the cause in a player's words: "Could not save "<name>":
// <cause>", and that the previous file is kept when there is one. With `eachFile` (a character's
// file) it is said once for this file and cause, whatever other file failed so before: a
// character not saved is told even when the options failed first for the same cause.
void SaveNotice_CouldNotSave(const Value& name, const std::string& cause, bool eachFile);
// A save file's name as the player is shown it: with "/" between folders.
std::string SaveNotice_Shown(const Value& name);
// A save that worked: a save problem on show is taken back.
void SaveNotice_Succeeded();
// Closes a text file the game wrote and says whether it was saved, as the two above do; `name`
// is the file's name as the player sees it.
bool SaveNotice_Close(const Value& file, const Value& name, bool eachFile = false);
// A save file that could not even be opened for writing.
void SaveNotice_CouldNotOpen(const Value& name, bool eachFile = false);
// A save refused so as not to write over what is at its name: "Could not save "<name>": <why>.",
// once for the file and why until a save works again.
void SaveNotice_NotSavedOver(const Value& name, const std::string& why);
// The same for a file kept (below) or that is no file the game can read, with why it is kept.
void SaveNotice_NotSavedOverKept(const Value& name);
// Why the file is kept, in those words; "" for a file that is not.
std::string SaveNotice_KeptBecause(const Value& name);
// A save file there at start that could not be read: says so once, with what follows (the game
// runs on its defaults, or, `seatsNobody`, a character's file seats nobody), and from then on never
// writes over the file, so what the player had is still there to mend.
void SaveNotice_KeepUnread(const Value& name, bool seatsNobody = false);
// A character's file whose inside is not the character its name gives (`what`: "holds ..."): said
// once, nobody is seated for it, and no save writes over it.
void SaveNotice_KeepOther(const Value& name, const std::string& what);
bool SaveNotice_IsKept(const Value& name);
// A save file the player made read-only: read as ever, but never replaced; said once ("cannot keep
// <what> there"). Whether the file is read-only.
bool SaveNotice_KeepReadOnly(const Value& name, const std::string& what);
// A save file there at start that is damaged (it cannot be read whole): moved beside its name, as
// "Options (set aside 1).txt" (a character's file into "Set aside" in its folder), so the next
// save makes a new one and the player still has theirs;
// the player is told where it went and that the game runs on `what` ("the default options"). A
// file that cannot be moved is kept as SaveNotice_KeepUnread keeps it. Whether it was moved.
bool SaveNotice_SetAside(const Value& name, const std::string& what);
// A save file that holds nothing the game can use (a character's file that holds no character):
// moved aside under the name SaveNotice_SetAside gives it, and the player is told "<name> is
// damaged: <what>" and where it went. A file that cannot be moved is kept as SaveNotice_KeepUnread
// keeps it. Whether it was moved.
bool SaveNotice_MoveAside(const Value& name, const std::string& what);
// A save file there at start that is damaged but read as far as it goes: a copy is put beside it
// (as SaveNotice_SetAside names it), which the next save of the file does not replace, and the
// player is told "<name> is damaged: <what>" and where the copy is. One copy a run for each file,
// made at its first damage; each damage told once. A file no copy could be made of is kept as
// SaveNotice_KeepUnread keeps it, never written over.
void SaveNotice_CopyAside(const Value& name, const std::string& what);
// Whether the name holds something of the save area that is no file the game can read (a folder,
// a pipe, a link to nothing or out of the save area): the readers and the workshop ask when `file_exists` says no, as the writer would
// otherwise put a new file in its place without a word.
bool SaveNotice_TakenByNoFile(const Value& name);
// A file the game reads that does not hold what it should (a save, a file shipped beside the
// program, a file a store handed over): "<name>" is damaged: <what>, told once a run in the game
// and in the main log instead of a box that would stop the frames; the file is left as it is.
void SaveNotice_Damaged(const Value& name, const std::string& what);
// While one lives, the readers below it (an item block, a mission block) read from this file: a
// damage they find is told of it and a copy of it kept (SaveNotice_CopyAside), since the next save
// writes the file again without what was refused.
class SaveNotice_Reading {
 public:
  explicit SaveNotice_Reading(const Value& name);
  ~SaveNotice_Reading();
  SaveNotice_Reading(const SaveNotice_Reading&) = delete;
  SaveNotice_Reading& operator=(const SaveNotice_Reading&) = delete;

 private:
  std::string before_;
};
// What a reader found refused in the file being read (SaveNotice_Reading), or in a file read
// without a name when none is.
void SaveNotice_Refused(const std::string& what);
// A new run of a test host: no problem is on show and no file is kept.
void SaveNotice_Forget();

}  // namespace game
