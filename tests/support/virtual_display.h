// An X server of its own for a test (Xvfb on a free display number, no window manager), ended
// with the object; and a program run on it to its end or to a stop.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":<number>", or "" when the server did not start.
  const std::string& Name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

// True when the program can be found on PATH.
bool ProgramOnPath(const std::string& program);

struct ChildRun {
  bool started = false;
  bool stopped = false;  // ended by the stop signal the caller asked for
  int exitCode = -1;     // -1 when it did not exit by itself or through the stop
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string out, err;
};

// Runs `args` with the environment changed by `env` ("NAME=value" set, "NAME=" removed), its
// standard output and error in files of `folder`. `stopWhen` is asked every tenth of a second;
// once it answers true the child gets SIGTERM. After `seconds` the child is killed. The
// descriptors of `intoClosedPipes` (1, 2) go instead into a pipe whose reading end is closed as the
// child starts, as a reader that has gone leaves it. With `account` (not -1) the child runs as that
// account (only a test running as root can ask for another).
ChildRun RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
                  int seconds, const std::function<bool()>& stopWhen = nullptr,
                  const std::vector<int>& intoClosedPipes = {}, uid_t account = static_cast<uid_t>(-1));
