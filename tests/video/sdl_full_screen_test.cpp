// Full screen as the player sees it, on an X server of its own with no window manager (as a
// virtual display runs the game): the SDL window's picture must cover the whole display, both
// when the window is made full screen before it is shown and when a shown window goes full
// screen, and a window that leaves full screen is back at its own size in the middle. The
// screen's pixels are read, not SDL's idea of the window's size, which claims the display's size
// whether or not the window on the screen has it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

#ifdef DW_WINDOW_PROBE_PROGRAM
namespace {

constexpr int kDisplayWidth = 1440, kDisplayHeight = 900;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Reads what a child writes on `fd` until it closes it or `seconds` pass.
std::string ReadAll(int fd, int seconds) {
  std::string text;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, seconds * 1000) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// An X server of the display's size on a free display number, ended with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string size = std::to_string(kDisplayWidth) + "x" + std::to_string(kDisplayHeight) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Covered {
  int left = 0, top = 0, width = 0, height = 0;
  long pixels = 0;
};

// Runs the probe on the display: each stage it reports, by name, and all it wrote (its errors too).
std::map<std::string, Covered> Probe(const std::string& display, std::string* out) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::string program = DW_WINDOW_PROBE_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  *out = started ? ReadAll(fds[0], 60) : "the probe did not start";
  close(fds[0]);
  if (started) waitpid(pid, nullptr, 0);
  std::map<std::string, Covered> stages;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string stage;
    Covered c;
    if (fields >> stage >> c.left >> c.top >> c.width >> c.height >> c.pixels) stages[stage] = c;
  }
  return stages;
}

TEST(SdlFullScreen, PictureCoversTheDisplayWithoutAWindowManager) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (make deps installs it)";
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  std::string said;
  const std::map<std::string, Covered> stages = Probe(display.Name(), &said);
  const long whole = static_cast<long>(kDisplayWidth) * kDisplayHeight;
  const struct {
    const char* stage;
    Covered expected;
  } cases[] = {
      {"made-full", {0, 0, kDisplayWidth, kDisplayHeight, whole}},
      // The probe's window is 800 × 600, centred again when it leaves full screen.
      {"windowed", {320, 150, 800, 600, 800L * 600}},
      {"full-again", {0, 0, kDisplayWidth, kDisplayHeight, whole}},
      // A mark at (10, 20) of the frame, in the window at (320, 150): upright and in place, its
      // colour exact, however the frame reaches the window.
      {"marked", {330, 170, 100, 50, 100L * 50}},
      // The picture already sent is what the window keeps, whatever is written for the next.
      {"kept", {330, 170, 100, 50, 100L * 50}},
      {"marked-gl", {330, 170, 100, 50, 100L * 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + "; the probe said:\n" + said);
    const auto found = stages.find(c.stage);
    ASSERT_NE(found, stages.end()) << "the probe did not report this stage";
    const Covered& got = found->second;
    EXPECT_EQ(c.expected.left, got.left);
    EXPECT_EQ(c.expected.top, got.top);
    EXPECT_EQ(c.expected.width, got.width);
    EXPECT_EQ(c.expected.height, got.height);
    EXPECT_EQ(c.expected.pixels, got.pixels);
  }
}

}  // namespace
#endif
