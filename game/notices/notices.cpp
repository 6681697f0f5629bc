// The notices of notices.h: what is on show and what was told, so each is said as often as its
// declaration says and no more.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "game/script/runner_seam.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/ui_scripts.h"
#include "game/notices/notices.h"

namespace game {
namespace {

// The save problems now on show: their causes (none when saving works), so a failing save is said
// once per cause, not for every file or at every retry, and the text last said, which the next
// save that works takes back.
struct ShownProblem {
  std::set<std::string> causes;
  std::string text;
};
ShownProblem& ShownSaveProblem() {
  static ShownProblem shown;
  return shown;
}

std::set<std::string>& ToldOnce() {
  static std::set<std::string> told;
  return told;
}

// The copy kept of each file copied aside this run, by the file's name ("" when none could be made).
std::map<std::string, std::string>& CopiedFiles() {
  static std::map<std::string, std::string> copied;
  return copied;
}

// The files never written over this run, each with why, in the words a refused save gives.
std::map<std::string, std::string>& KeptFiles() {
  static std::map<std::string, std::string> kept;
  return kept;
}
void Keep(const std::string& file, const std::string& why) { KeptFiles().emplace(file, why); }

void Say(const std::string& text) {
  MainLog("%s\n", text.c_str());
  std::fprintf(stderr, "%s\n", text.c_str());
  ShowUpdate(text, 10);
  Global(gv::PatchMessage) = text;
}

}  // namespace

void SaveNotice_Tell(const std::string& text) { Say(text); }

void SaveNotice_TellOnce(const std::string& text) {
  if (ToldOnce().insert(text).second) Say(text);
}

void SaveNotice_DataLacks(const std::string& what) { SaveNotice_TellOnce("The game's data lacks " + what + "."); }

void SaveNotice_Failed(const std::string& cause, const std::string& text) {
  if (!ShownSaveProblem().causes.insert(cause).second) return;
  ShownSaveProblem().text = text;
  Say(text);
}

void SaveNotice_Succeeded() {
  if (ShownSaveProblem().causes.empty()) return;
  if (Global(gv::PatchMessage) == Value(ShownSaveProblem().text)) Global(gv::PatchMessage) = "";
  MainLog("Saving works again.\n");
  ShownSaveProblem() = {};
}

// A name given with the save folder in front is shown without it, as every other save file is:
// the player knows the save area by the names within it. A file beside the program keeps the
// program's folder, where the player has to look for it.
std::string SaveNotice_Shown(const Value& name) {
  std::string text = string(name).Text();
  for (char& c : text)
    if (c == '\\') c = '/';
  const std::string root = Platform_GetSaveFolder() ? Platform_GetSaveFolder() : "";
  if (text.size() > root.size() && text.compare(0, root.size(), root) == 0) return text.substr(root.size());
  return text;
}

void SaveNotice_CouldNotSave(const Value& name, const std::string& cause, bool eachFile) {
  // The writer replaces a file only once the new one is whole, so what was there is still there.
  const std::string kept = file_exists(name) ? "; the previous one is kept." : ".";
  SaveNotice_Failed(eachFile ? cause + "\n" + string(name).Text() : cause,
                    "Could not save \"" + SaveNotice_Shown(name) + "\": " + cause + kept);
}

bool SaveNotice_Close(const Value& file, const Value& name, bool eachFile) {
  Value closed = file_text_close(file);
  if (closed.IsNumber() && closed == 0) {
    SaveNotice_CouldNotSave(name, LoadSave_LastWriteCause(), eachFile);
    return false;
  }
  SaveNotice_Succeeded();
  return true;
}

void SaveNotice_CouldNotOpen(const Value& name, bool eachFile) {
  SaveNotice_CouldNotSave(name, "it cannot be opened for writing there", eachFile);
}

void SaveNotice_NotSavedOver(const Value& name, const std::string& why) {
  SaveNotice_Failed(why + "\n" + string(name).Text(), "Could not save \"" + SaveNotice_Shown(name) + "\": " + why + ".");
}

void SaveNotice_NotSavedOverKept(const Value& name) {
  const auto kept = KeptFiles().find(string(name).Text());
  SaveNotice_NotSavedOver(name, kept != KeptFiles().end() ? kept->second
                                                          : "what stands at its name cannot be read, so the game leaves it as it is");
}

std::string SaveNotice_KeptBecause(const Value& name) {
  const auto kept = KeptFiles().find(string(name).Text());
  return kept == KeptFiles().end() ? std::string() : kept->second;
}

void SaveNotice_Damaged(const Value& name, const std::string& what) {
  SaveNotice_TellOnce("\"" + SaveNotice_Shown(name) + "\" is damaged: " + what + ".");
}

namespace {
std::string& FileBeingRead() {
  static std::string name;
  return name;
}
}  // namespace

SaveNotice_Reading::SaveNotice_Reading(const Value& name) : before_(FileBeingRead()) {
  FileBeingRead() = string(name).Text();
}
SaveNotice_Reading::~SaveNotice_Reading() { FileBeingRead() = before_; }

void SaveNotice_Refused(const std::string& what) {
  if (FileBeingRead().empty()) SaveNotice_TellOnce("A saved file is damaged: " + what + ".");
  else SaveNotice_CopyAside(FileBeingRead(), what);
}

void SaveNotice_KeepUnread(const Value& name, bool seatsNobody) {
  const std::string file = string(name).Text();
  if (KeptFiles().count(file)) return;
  Keep(file, "the file there could not be read, so the game leaves it as it is");
  Say("\"" + SaveNotice_Shown(name) + "\" could not be read: " +
      (seatsNobody ? "nobody is seated for it, and the game leaves" : "the game runs on its defaults and leaves") +
      " the file as it is.");
}

void SaveNotice_KeepOther(const Value& name, const std::string& what) {
  const std::string file = string(name).Text();
  if (KeptFiles().count(file)) return;
  Keep(file, "the file there holds another character, so the game leaves it as it is");
  Say("\"" + SaveNotice_Shown(name) + "\" " + what + ": nobody is seated for it, and the game leaves the file as it is.");
}

namespace {
// "Options.txt" goes to "Options (set aside 1).txt" (the first free number): the name keeps its
// extension, so the file still opens as what it is. A character's file goes into "Set aside" in
// its folder instead: the roster scan lists that folder's files, and would seat the copy as a
// character of its own.
Value AsideName(const Value& name) {
  const std::string text = string(name).Text();
  const std::size_t slash = text.find_last_of("\\/") + 1;
  const std::size_t dot = text.find('.', slash);
  std::string stem = dot == std::string::npos ? text : text.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : text.substr(dot);
  const std::string folder = text.substr(0, slash);
  const std::size_t parent = folder.size() < 2 ? 0 : folder.find_last_of("\\/", folder.size() - 2) + 1;
  if (folder.size() >= 2 && folder.substr(parent, folder.size() - 1 - parent) == "Characters")
    stem = folder + "Set aside" + folder.back() + stem.substr(slash);
  for (int n = 1;; ++n) {
    Value aside = stem + " (set aside " + std::to_string(n) + ")" + extension;
    if (!file_exists(aside) && !SaveNotice_TakenByNoFile(aside)) return aside;
  }
}
}  // namespace

void SaveNotice_CopyAside(const Value& name, const std::string& what) {
  const std::string file = string(name).Text();
  auto copied = CopiedFiles().find(file);
  if (copied == CopiedFiles().end()) {
    // One copy, of the file as it was before anything of this run wrote it.
    const Value aside = AsideName(name);
    file_copy(name, aside);  // gives no result: what is there afterwards tells
    copied = CopiedFiles().emplace(file, file_exists(aside) ? string(aside).Text() : std::string()).first;
  }
  // Each damage is told once; a file damaged in several ways tells each. One of which no copy
  // could be made is never written over: what it holds beyond what was read stays to mend.
  if (copied->second.empty()) {
    Keep(file, "the file there is damaged and no copy of it could be made, so the game leaves it as it is");
    SaveNotice_TellOnce("\"" + SaveNotice_Shown(name) + "\" is damaged: " + what +
                        "; no copy of it could be made, so the game leaves the file as it is.");
  } else
    SaveNotice_TellOnce("\"" + SaveNotice_Shown(name) + "\" is damaged: " + what + ", and a copy of it is kept as \"" +
                        SaveNotice_Shown(copied->second) + "\" in the save folder.");
}

bool SaveNotice_SetAside(const Value& name, const std::string& what) {
  const std::string text = string(name).Text();
  const Value aside = AsideName(name);
  if (file_rename(name, aside) && file_exists(aside) && !file_exists(name)) {
    SaveNotice_Tell("\"" + SaveNotice_Shown(name) + "\" is damaged: it was moved to \"" + SaveNotice_Shown(aside) +
                    "\" in the save folder, and the game runs on " + what + ".");
    return true;
  }
  // Never written over, so what the player had is still there to mend.
  Keep(text, "the file there is damaged and could not be moved aside, so the game leaves it as it is");
  SaveNotice_Tell("\"" + SaveNotice_Shown(name) + "\" is damaged and could not be moved aside: the game runs on " + what +
                  " and leaves the file as it is.");
  return false;
}

bool SaveNotice_MoveAside(const Value& name, const std::string& what) {
  const Value aside = AsideName(name);
  // A rename cannot make the folder a character's file goes to; a copy can, and the file it was
  // copied from goes only once the copy stands.
  bool moved = file_rename(name, aside) && file_exists(aside) && !file_exists(name);
  if (!moved) {
    file_copy(name, aside);
    if (file_exists(aside)) file_delete(name);
    moved = file_exists(aside) && !file_exists(name);
  }
  if (moved) {
    SaveNotice_Tell("\"" + SaveNotice_Shown(name) + "\" is damaged: " + what + "; it was moved to \"" +
                    SaveNotice_Shown(aside) + "\" in the save folder.");
    return true;
  }
  Keep(string(name).Text(), "the file there is damaged and could not be moved aside, so the game leaves it as it is");
  SaveNotice_Tell("\"" + SaveNotice_Shown(name) + "\" is damaged: " + what +
                  "; it could not be moved aside, and the game leaves the file as it is.");
  return false;
}

bool SaveNotice_KeepReadOnly(const Value& name, const std::string& what) {
  if (!LoadSave_SaveFileIsReadOnly(string(name).Text().c_str())) return false;
  if (!KeptFiles().count(string(name).Text())) {
    Keep(string(name).Text(), "the file there is read-only, so the game leaves it as it is");
    Say("\"" + SaveNotice_Shown(name) + "\" is read-only: the game reads it but cannot keep " + what +
        " there, and leaves the file as it is.");
  }
  return true;
}

bool SaveNotice_IsKept(const Value& name) { return KeptFiles().count(string(name).Text()) > 0; }

// The folder is listed rather than the name looked up: a link leading out of the save area is
// refused by every look-up of its own name, yet it stands there all the same. It is listed into a
// list of its own: the scripts' one file search may be a walk (the roster scan's) that called this.
bool SaveNotice_TakenByNoFile(const Value& name) {
  if (file_exists(name)) return false;
  const std::string text = string(name).Text();
  const std::size_t cut = text.find_last_of("\\/") + 1;
  const std::string pattern = text.substr(0, cut) + "*";
  char savePattern[1024], bundlePattern[1024];
  LoadSave_MapToSave(savePattern, sizeof savePattern, pattern.c_str());
  LoadSave_MapToBundle(bundlePattern, sizeof bundlePattern, pattern.c_str());
  FindList entries{};
  // Every entry of the folder by its name, folders too, whatever it is.
  File_FindCollect(&entries, savePattern, bundlePattern, FILE_ATTR_DIRECTORY);
  const Value wanted = string_lower(text.substr(cut));
  bool listed = false;
  for (int i = 0; i < entries.count && !listed; ++i) listed = string_lower(Value(entries.names[i])) == wanted;
  FindList_Clear(&entries);
  return listed;
}

void SaveNotice_Forget() {
  ShownSaveProblem() = {};
  KeptFiles().clear();
  ToldOnce().clear();
  CopiedFiles().clear();
}

}  // namespace game
