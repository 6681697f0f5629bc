#include "support/private_home.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "io/load_save.h"
#include "platform/fs/fs.h"

namespace {

std::string g_Home;    // the private home, resolved
std::string g_RealData;  // the data folder of the environment the program was started with
pid_t g_Maker = 0;     // the process that made the private home removes it
// Passed on to the programs a test starts: the home made, and the real data folder it stands for.
constexpr const char* kMadeBy = "DW_PRIVATE_HOME";
constexpr const char* kRealData = "DW_PRIVATE_HOME_REAL_DATA";

// The folders the private home holds, and the variables that name them.
constexpr std::pair<const char*, const char*> kFolders[] = {{"HOME", ""},
                                                            {"XDG_DATA_HOME", "/.local/share"},
                                                            {"XDG_CONFIG_HOME", "/.config"},
                                                            {"XDG_CACHE_HOME", "/.cache"},
                                                            {"XDG_STATE_HOME", "/.local/state"}};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? buffer : path;
}

bool Within(std::string path, const std::string& folder) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return !folder.empty() && (path == folder || (path.size() > folder.size() &&
                                                path.compare(0, folder.size(), folder) == 0 &&
                                                path[folder.size()] == '/'));
}

void RemoveHome() {
  if (getpid() != g_Maker || g_Home.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_Home, ec);
}

class PrivateHomeCheck : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    const std::string problem = PrivateHome_Check();
    if (!problem.empty()) ADD_FAILURE() << "the test pointed outside its temporary folders: " << problem;
  }
};

}  // namespace

void PrivateHome_Install() {
  if (!g_Home.empty()) return;
  // A test program that a test starts again (a death test's child runs the program anew) finds
  // the home its parent made and keeps it: the parent removes it, once, when it ends.
  const std::string inherited = Env(kMadeBy);
  if (!inherited.empty() && std::filesystem::is_directory(inherited) && Within(Resolved(Env("HOME")), Resolved(inherited))) {
    g_Home = Resolved(inherited);
    const std::string xdg = Env(kRealData);
    g_RealData = xdg;
    return;
  }
  // Inside the program's own temporary folder, so a killed run's home goes with the rest.
  std::string base = ProcessTempRoot();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = base + "/dw_home_XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "cannot make a private home from %s: the tests would write into the real one\n",
                 pattern.c_str());
    std::exit(2);
  }
  g_Home = Resolved(pattern);
  // As the runner finds it: an absolute XDG_DATA_HOME, else the home's .local/share.
  const std::string xdg = Env("XDG_DATA_HOME");
  g_RealData = !xdg.empty() && xdg[0] == '/' ? xdg : Env("HOME").empty() ? "" : Env("HOME") + "/.local/share";
  if (!g_RealData.empty()) g_RealData = Resolved(g_RealData);
  setenv(kMadeBy, g_Home.c_str(), 1);
  setenv(kRealData, g_RealData.c_str(), 1);
  g_Maker = getpid();
  std::atexit(RemoveHome);
  for (const auto& [name, under] : kFolders) {
    const std::string folder = g_Home + under;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    setenv(name, folder.c_str(), 1);
  }
}

const std::string& PrivateHome_Folder() { return g_Home; }
const std::string& PrivateHome_RealDataFolder() { return g_RealData; }

std::string PrivateHome_Check() {
  std::string problem;
  for (const auto& [name, under] : kFolders) {
    const std::string v = Env(name);
    if (Within(v, g_Home)) continue;
    problem += std::string(name) + " was left at \"" + v + "\"; ";
    setenv(name, (g_Home + under).c_str(), 1);  // pointed back, for the tests after it
  }
  // What the runner would write under now, and where it last put its save area.
  const std::string data = Fs_UserDataFolder();
  if (!Within(Resolved(data), g_Home)) problem += "the save area's data folder is \"" + data + "\"; ";
  const std::string save = Platform_GetSaveFolder();
  if (!save.empty() && Within(Resolved(save), g_RealData)) problem += "the save area is \"" + save + "\"; ";
  return problem;
}

void PrivateHome_InstallTestCheck() {
  testing::UnitTest::GetInstance()->listeners().Append(new PrivateHomeCheck);
}
