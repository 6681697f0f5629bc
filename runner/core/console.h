// The log consoles: printf-style lines to standard output and the log files.
// The terminal shows only the version line and the problems the player is told (Console_Tell), on
// standard error; every line of both consoles goes to the main log, Logs/Main.txt in the save area,
// which start-up opens once the header names the save area, the lines before it waiting in memory;
// -debug, -trace and -debugoutput put every line on the terminal too.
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

// The console's log file cut at 4095 characters, the save area's main log, and standard output
// whole only while the terminal shows the detail (Console_SetTerminalDetail).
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
// -headless: no dialogs.
bool Console_IsHeadless();
// -debug, -trace and -debugoutput: every line of both consoles also on standard output. Without
// them the terminal shows only what the player is told (Console_Tell, Console_TellVersion).
void Console_SetTerminalDetail(bool on);
bool Console_TerminalDetail();

// The main log in the save area: both consoles' lines of the run. Until it opens they wait in
// memory (the first 256 KiB of them), then go to the file after its header line; every start
// begins the file afresh. The file is opened as Fs_OpenStreamForWriting opens it for its owner
// alone (0600 whatever its folder's mode, a link is refused): it holds the paths and problems of the
// player's run. One that cannot be opened drops them, and so does a closed log.
void Console_OpenMainLog(const char* path, const char* header);
void Console_CloseMainLog();
// Lines wait for the main log again, as they do when the process starts: a run's beginning.
void Console_WaitForMainLog();
// The open main log's file descriptor, for a signal handler's last words; -1 while it is not open.
int Console_MainLogDescriptor();

// A problem the player can act on: standard error, whatever the switches, and the console's own
// destinations (its log file, the main log, the capture).
void Console_Tell(bool mainConsole, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The version line: standard output, whatever the switches, and the main console's destinations.
void Console_TellVersion(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Test hosts capture both consoles' lines; null stops capturing.
using ConsoleCaptureHook = void (*)(bool mainConsole, const char* line);
void Console_SetCaptureHook(ConsoleCaptureHook hook);

#define MainLog(...) g_MainConsole->Output(__VA_ARGS__)
#define ScriptLog(...) g_ScriptConsole->Output(__VA_ARGS__)
#define MainTell(...) Console_Tell(true, __VA_ARGS__)
