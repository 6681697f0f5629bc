// The log consoles: printf-style lines to standard output and the log files.
#pragma once
#include <cstdarg>

// The console interface every diagnostic goes through.
class tagIConsole {
 public:
  virtual ~tagIConsole() = default;
  virtual bool Query(int, int) { return true; }  // always true
  // printf-style text; callers put the line feed in their own texts.
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Standard output (unless -headless) whole, and the console's log file cut at 4095 characters.
class TConsole : public tagIConsole {
 public:
  // mainConsole: the -debugoutput file; otherwise the -output file.
  constexpr explicit TConsole(bool mainConsole) : mainConsole_(mainConsole) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void OutputV(const char* format, va_list args);  // Output with a va_list

 private:
  bool mainConsole_;
};

// Collects text in a growing memory buffer (capacity 102,400 at start).
class TErrStreamConsole : public tagIConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  // Appends (each text cut at 16,383 characters), growing by the text's length + 1,024 as needed.
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return text_; }  // everything collected
  int Capacity() const { return capacity_; }

 private:
  int capacity_;
  char* text_;
};

extern tagIConsole* g_MainConsole;    // start-up, loading; also to the -debugoutput file
extern tagIConsole* g_ScriptConsole;  // scripts and run-time errors; also to the -output file

// Settings read from the command line (null or "" for no file).
void Console_SetLogFiles(const char* debugOutputFile, const char* outputFile);
void Console_SetHeadless(bool headless);
// -headless: no standard output, no dialogs.
bool Console_IsHeadless();
// Test hosts capture both consoles' lines; null stops capturing.
using ConsoleCaptureHook = void (*)(bool mainConsole, const char* line);
void Console_SetCaptureHook(ConsoleCaptureHook hook);

#define MainLog(...) g_MainConsole->Output(__VA_ARGS__)
#define ScriptLog(...) g_ScriptConsole->Output(__VA_ARGS__)
