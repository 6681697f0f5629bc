// The log consoles: printf-style lines to standard output and the log files.
#pragma once
#include <cstdarg>

class tagIConsole {
 public:
  virtual ~tagIConsole() = default;
  virtual bool Query(int, int) { return true; }
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TConsole : public tagIConsole {
 public:
  constexpr explicit TConsole(bool mainConsole) : mainConsole_(mainConsole) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void OutputV(const char* format, va_list args);

 private:
  bool mainConsole_;
};

// Collects text in a growing memory buffer (capacity 102,400 at start).
class TErrStreamConsole : public tagIConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return text_; }
  int Capacity() const { return capacity_; }

 private:
  int capacity_;
  char* text_;
};

extern tagIConsole* g_MainConsole;    // start-up, loading; also to the -debugoutput file
extern tagIConsole* g_ScriptConsole;  // scripts and run-time errors; also to the -output file

// Settings read from the command line.
void Console_SetLogFiles(const char* debugOutputFile, const char* outputFile);
void Console_SetHeadless(bool headless);
// -headless: no standard output, no dialogs.
bool Console_IsHeadless();
// Test hosts capture both consoles' lines; null stops capturing.
using ConsoleCaptureHook = void (*)(bool mainConsole, const char* line);
void Console_SetCaptureHook(ConsoleCaptureHook hook);

#define MainLog(...) g_MainConsole->Output(__VA_ARGS__)
#define ScriptLog(...) g_ScriptConsole->Output(__VA_ARGS__)
