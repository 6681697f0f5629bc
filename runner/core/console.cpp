#include "core/console.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/memory_manager.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kLineCapacity = 4096;
constexpr int kStreamScratch = 16384;
constexpr int kStreamStart = 102400;
// Lines kept for the main log before the save area is known: a start's own come to some 10 KiB.
constexpr std::size_t kMainLogWaitingCap = 256 * 1024;

enum class MainLogState { kWaiting, kOpen, kClosed };

struct ConsoleSettings {
  std::mutex mutex;  // the consoles are called from any thread; settings change at start-up and in tests
  std::string debugOutputFile;
  std::string outputFile;
  bool headless = false;
  bool terminalDetail = false;
  ConsoleCaptureHook capture = nullptr;
  MainLogState mainLogState = MainLogState::kWaiting;
  std::string mainLogWaiting;  // lines before the main log opened
  int mainLogDropped = 0;      // lines past the waiting cap
  FILE* mainLog = nullptr;
};

ConsoleSettings& Settings() {
  static ConsoleSettings* settings = new ConsoleSettings();  // outlives every static console user
  return *settings;
}

// Constant-initialised so that logging from other files' static initialisers finds them ready.
constinit TConsole g_MainConsoleObject(true);
constinit TConsole g_ScriptConsoleObject(false);

// Called with the settings locked.
void ToMainLog(ConsoleSettings& s, const char* line) {
  switch (s.mainLogState) {
    case MainLogState::kWaiting:
      if (s.mainLogWaiting.size() + std::strlen(line) <= kMainLogWaitingCap) s.mainLogWaiting += line;
      else ++s.mainLogDropped;
      break;
    case MainLogState::kOpen:
      std::fputs(line, s.mainLog);
      std::fflush(s.mainLog);  // what a crash leaves behind is there
      break;
    case MainLogState::kClosed: break;
  }
}

// One line of a console. `terminal` is where the line goes whatever the switches (the version
// line, a problem the player is told); null leaves it to the detail switch.
void Write(bool mainConsole, FILE* terminal, const char* format, va_list args) {
  ConsoleSettings& s = Settings();
  bool detail;
  std::string file;
  ConsoleCaptureHook capture;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    detail = s.terminalDetail;
    file = mainConsole ? s.debugOutputFile : s.outputFile;
    capture = s.capture;
  }
  FILE* shownOn = terminal ? terminal : detail ? stdout : nullptr;
  va_list forLine;
  va_copy(forLine, args);
  if (shownOn != nullptr || capture != nullptr) {
    // The terminal and the capture take the text whole, however long.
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
      if (shownOn != nullptr) std::fwrite(whole.data(), 1, whole.size(), shownOn);
      if (capture != nullptr) capture(mainConsole, whole.c_str());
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
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    ToMainLog(s, line);
  }
  if (shownOn != nullptr) std::fflush(shownOn);
}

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

void Console_SetTerminalDetail(bool on) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.terminalDetail = on;
}

bool Console_TerminalDetail() {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.terminalDetail;
}

void Console_SetCaptureHook(ConsoleCaptureHook hook) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.capture = hook;
}

void Console_OpenMainLog(const char* path, const char* header) {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.mainLog != nullptr) std::fclose(s.mainLog);
  s.mainLog = Fs_OpenStreamForWriting(path, true);
  if (s.mainLog == nullptr) {
    s.mainLogState = MainLogState::kClosed;
  } else {
    s.mainLogState = MainLogState::kOpen;
    if (header != nullptr) std::fprintf(s.mainLog, "%s\n", header);
    std::fputs(s.mainLogWaiting.c_str(), s.mainLog);
    if (s.mainLogDropped > 0)
      std::fprintf(s.mainLog, "(%d earlier lines did not fit in memory before this log opened)\n", s.mainLogDropped);
    std::fflush(s.mainLog);
  }
  s.mainLogWaiting.clear();
  s.mainLogWaiting.shrink_to_fit();
  s.mainLogDropped = 0;
}

int Console_MainLogDescriptor() {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.mainLogState == MainLogState::kOpen && s.mainLog != nullptr ? fileno(s.mainLog) : -1;
}

void Console_CloseMainLog() {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.mainLog != nullptr) std::fclose(s.mainLog);
  s.mainLog = nullptr;
  s.mainLogState = MainLogState::kClosed;
  s.mainLogWaiting.clear();
  s.mainLogDropped = 0;
}

void Console_WaitForMainLog() {
  ConsoleSettings& s = Settings();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.mainLogState == MainLogState::kWaiting) return;  // what already waits stays
  if (s.mainLog != nullptr) std::fclose(s.mainLog);
  s.mainLog = nullptr;
  s.mainLogState = MainLogState::kWaiting;
}

void Console_Tell(bool mainConsole, const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  Write(mainConsole, stderr, format, args);
  va_end(args);
}

void Console_TellVersion(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  Write(true, stdout, format, args);
  va_end(args);
}

void TConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  OutputV(format, args);
  va_end(args);
}

void TConsole::OutputV(const char* format, va_list args) {
  if (format == nullptr) return;
  Write(mainConsole_, nullptr, format, args);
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
