#include "core/console.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/memory_manager.h"

namespace {

constexpr int kLineCapacity = 4096;
constexpr int kStreamScratch = 16384;
constexpr int kStreamStart = 102400;

struct ConsoleSettings {
  std::mutex mutex;  // the consoles are called from any thread; settings change at start-up and in tests
  std::string debugOutputFile;
  std::string outputFile;
  bool headless = false;
  ConsoleCaptureHook capture = nullptr;
};

ConsoleSettings& Settings() {
  static ConsoleSettings* settings = new ConsoleSettings();  // outlives every static console user
  return *settings;
}

// Constant-initialised so that logging from other files' static initialisers finds them ready.
constinit TConsole g_MainConsoleObject(true);
constinit TConsole g_ScriptConsoleObject(false);

}  // namespace

tagIConsole* g_MainConsole = &g_MainConsoleObject;
tagIConsole* g_ScriptConsole = &g_ScriptConsoleObject;

void Console_SetLogFiles(const char* debugOutputFile, const char* outputFile) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.debugOutputFile = debugOutputFile ? debugOutputFile : "";
  s.outputFile = outputFile ? outputFile : "";
}

void Console_SetHeadless(bool headless) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.headless = headless;
}

bool Console_IsHeadless() {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.headless;
}

void Console_SetCaptureHook(ConsoleCaptureHook hook) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.capture = hook;
}

void TConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  OutputV(format, args);
  va_end(args);
}

void TConsole::OutputV(const char* format, va_list args) {
  if (format == nullptr) return;
  ConsoleSettings& s = Settings();
  bool headless;
  std::string file;
  ConsoleCaptureHook capture;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    headless = s.headless;
    file = mainConsole_ ? s.debugOutputFile : s.outputFile;
    capture = s.capture;
  }
  va_list forLine;
  va_copy(forLine, args);
  if (!headless || capture != nullptr) {
    // Standard output and the capture take the text whole, however long.
    va_list forWhole;
    va_copy(forWhole, args);
    int n = std::vsnprintf(nullptr, 0, format, forWhole);
    va_end(forWhole);
    if (n >= 0) {
      std::string whole(static_cast<std::size_t>(n), '\0');
      va_list again;
      va_copy(again, args);
      std::vsnprintf(whole.data(), whole.size() + 1, format, again);
      va_end(again);
      if (!headless) std::fwrite(whole.data(), 1, whole.size(), stdout);
      if (capture != nullptr) capture(mainConsole_, whole.c_str());
    }
  }
  char line[kLineCapacity];
  std::vsnprintf(line, sizeof(line), format, forLine);
  va_end(forLine);
  if (!file.empty()) {
    // Reopened for every line so that lines of different threads never interleave inside a line.
    if (FILE* f = std::fopen(file.c_str(), "a+")) {
      std::fputs(line, f);
      std::fclose(f);
    }
  }
  std::fflush(stdout);
}

namespace {
char g_StreamScratch[kStreamScratch];  // shared by every stream console: main thread only
}

TErrStreamConsole::TErrStreamConsole() : capacity_(kStreamStart) {
  text_ = static_cast<char*>(MM_AllocClear(static_cast<std::size_t>(capacity_)));
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager_Free(text_); }

void TErrStreamConsole::Output(const char* format, ...) {
  if (format == nullptr || text_ == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_StreamScratch, sizeof(g_StreamScratch), format, args);
  va_end(args);
  int add = static_cast<int>(std::strlen(g_StreamScratch));
  int have = static_cast<int>(std::strlen(text_));
  if (have + add + 2 >= capacity_) {
    int grown = capacity_ + add + 1024;
    char* bigger = static_cast<char*>(MM_Realloc(text_, static_cast<std::size_t>(grown)));
    if (bigger == nullptr) return;
    text_ = bigger;
    capacity_ = grown;
  }
  std::memcpy(text_ + have, g_StreamScratch, static_cast<std::size_t>(add) + 1);
}
