/*
 * Finds the program's path, pumps messages, and sorts files with "@" in their names into
 * subfolders. The move first vets the name as text in SplitAtName, then checks every folder on the
 * way against the root, because a harmless name can still pass through a link.
 */
#include "main/platform_process.h"

#include <vector>

#include "graphics/window.h"
#include "input/dialogs.h"
#include "room/run_state.h"
#include "platform/fs/fs.h"
#include "platform/sys/sys.h"

namespace {

// The "@"-separated parts of a name, or nothing when a part could lead elsewhere.
bool SplitAtName(const std::string& name, std::vector<std::string>* parts) {
  parts->clear();
  size_t start = 0;
  for (;;) {
    const size_t at = name.find('@', start);
    const std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
    parts->push_back(part);
    if (at == std::string::npos) return parts->size() > 1;
    start = at + 1;
  }
}

}  // namespace

const char* Platform_GetExePath() {
  static std::string path;
  if (path.empty()) {
    path = Sys_ProgramPath();
    if (path.empty()) path = Fs_ProgramFolder() + "/runner";
  }
  return path.c_str();
}

void Platform_PumpMessages() {
  Dialog_PumpQueue();
  // Dialogs are pumped even when no window exists, but only an existing window can end the run.
  if (!g_MainWindow.exists) return;
  if (!Window_PumpMessages()) g_Run.running = false;
}

int Platform_MoveAtFiles(const std::string& folder) {
  std::vector<FsEntry> entries;
  if (!Fs_List(folder.c_str(), &entries)) return 0;
  const std::string root = FsPath_TrimSlash(folder);
  int moved = 0;
  std::vector<std::string> parts;
  for (const FsEntry& e : entries) {
    if (e.isDirectory || e.isReadOnly || e.isHidden || e.name.find('@') == std::string::npos) continue;
    if (!SplitAtName(e.name, &parts)) continue;
    std::string target = root;
    bool ok = true;
    // Stops before the last part, which is the file's name and not a folder.
    for (size_t i = 0; i + 1 < parts.size() && ok; ++i) {
      target += "/" + parts[i];
      // A folder that is a link out of the working folder is not followed.
      ok = Fs_ResolvesWithin(root, target) && Fs_CreateDirectory(target.c_str()) && Fs_ResolvesWithin(root, target);
    }
    target += "/" + parts.back();
    // Existing targets are skipped so that the rename replaces nothing; folders created above stay
    // even then.
    if (!ok || target.size() > 2047 || Fs_Exists(target.c_str()) || !Fs_ResolvesWithin(root, target)) continue;
    const std::string source = root + "/" + e.name;
    if (Fs_Rename(source.c_str(), target.c_str())) ++moved;
  }
  return moved;
}
