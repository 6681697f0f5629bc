// What the sound library's own back end reports while the output runs goes to the sink the runner
// set (its log) as one line, rather than to the terminal.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/audio/audio.h"
#include "support/fresh_process.h"

namespace {

std::string g_told;
int g_lines = 0;

void Keep(const char* line) {
  g_told += line;
  ++g_lines;
}

// ALSA, asked for a device it has no entry for, reports it through its error handler: the one
// the output set.
TEST(AudioDiagnostics, AnAlsaErrorReachesTheSinkAsOneLine) {
  if (FreshProcessArgument() != nullptr) {
    // The copy: the handler and the library's log level stay set for the rest of a process.
    AudioOut_SetDiagnosticSink(Keep);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) std::exit(3);
    using Open = int (*)(void**, const char*, int, int);
    auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
    if (open == nullptr) std::exit(3);
    void* pcm = nullptr;
    if (open(&pcm, "no_such_device_here", 0, 0) >= 0) std::exit(4);
    if (g_lines < 1 || g_told.rfind("ALSA: ", 0) != 0 || g_told.back() != '\n') {
      std::fprintf(stderr, "told %d lines: %s\n", g_lines, g_told.c_str());
      std::exit(5);
    }
    // Set back, nothing more reaches it.
    AudioOut_SetDiagnosticSink(nullptr);
    const int before = g_lines;
    open(&pcm, "no_such_device_here", 0, 0);
    std::exit(g_lines == before ? 0 : 6);
  }
  const pid_t child = StartTestInFreshProcess("alsa");
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no ALSA library here";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
