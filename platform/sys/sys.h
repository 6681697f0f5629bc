// Services of the host system that are not files or windows: clocks and waiting, calendar
// fields, the environment, the program's own path, and the system's requests to stop or its
// report of a crash.
// The GL driver's disk cache is turned off by its own switch when the folder it would use has no
// ample room or cannot be written (Sys_TurnOffUnusableShaderCache, before the window starts: a
// mapped cache file on a disk that fills ends a shader compile with a bus error), and a fault of
// its mapping while it is on is survived and told (Sys_GuardMappedFolder). A waiting thread asks
// for the finest timer slack, so its sleeps end close to their deadlines; calendar fields are taken
// apart, joined and printed by "C" locale rules; also the kernel's version, the user's locale and
// whether a network interface is up. Terminate and interrupt only set the stop flag that the frame
// wait and the frame loop read, a pipe whose reader has gone only fails the write, and headless
// runs install the crash handlers.
#pragma once
#include <cstdint>
#include <string>

// --- Clocks and waiting ---

// Nanoseconds of a clock that never goes back; its zero is some fixed moment in the past.
int64_t Sys_MonotonicNanoseconds();
// Whole seconds since 1 January 1970, 00:00 UTC, by the calendar clock.
int64_t Sys_UnixSeconds();
// Waits `microseconds` on the monotonic clock. A stop request ends the wait early, within a
// few milliseconds wherever it arrives; nothing for a wait <= 0.
void Sys_Wait(int64_t microseconds);

// --- Calendar fields ---

// One moment taken apart. When fields are joined, values beyond their ranges carry over into
// the next larger field.
struct SysCalendarTime {
  int year = 1970;          // the full year
  int month = 1;            // 1-12
  int day = 1;              // 1-31
  int hour = 0;             // 0-23
  int minute = 0;           // 0-59
  int second = 0;           // 0-60 (a leap second)
  int weekday = 0;          // 0 Sunday to 6 Saturday; set when taking apart, ignored when joining
  int dayOfYear = 0;        // 0-365; set when taking apart, ignored when joining
  int daylightSaving = -1;  // > 0 in effect, 0 not, < 0 unknown (joining: the zone's rules decide)
};

// Takes `seconds` since 1970 apart in UTC or in the local time zone; false when the moment
// cannot be expressed.
bool Sys_SplitTime(int64_t seconds, bool utc, SysCalendarTime* out);
// Seconds since 1970 of the fields read in UTC or in the local time zone; false when the moment
// cannot be represented.
bool Sys_JoinTime(const SysCalendarTime& fields, bool utc, int64_t* seconds);
// The fields printed with a time format ("%c" date and time, "%x" date, "%X" time, and the
// other field conversions of the C library's time formatting; the fields carry no zone name or
// offset) by the fixed rules of the "C" locale, whatever the process locale; empty when the text
// would not fit in 64 KiB.
std::string Sys_FormatTime(const SysCalendarTime& fields, const char* format);

// --- The process ---

// Value of an environment variable; false when it is not set (or the name is null).
bool Sys_GetEnv(const char* name, std::string* value);
// The running program's absolute path; empty when the system cannot tell.
std::string Sys_ProgramPath();
// Hands the pages of memory freed inside the C library's heap back to the system. A freed block
// in the middle of the heap otherwise stays resident until something reuses it; after a large
// release (textures let go) this makes the process's resident size fall with it.
void Sys_ReturnFreedMemory();

// The GL driver keeps compiled shaders in a folder of its own, with an index file mapped into
// memory: when the file system fills, a page of that mapping cannot be made and the process ends
// with a bus error at the next shader compile, whenever that is. Before any GL library starts,
// this finds the folder the driver would use (its own folder variable, else the cache home, else
// the account's home's ".cache") and, when it cannot be written or has less room than the driver
// lets its cache grow to (so that a disk near full is never the cache's), turns the driver's disk
// cache off for this process with the driver's own switch. True (and `note` set to say so) when
// it turned it off; false when the cache is usable, or already off.
bool Sys_TurnOffUnusableShaderCache(std::string* note);
// Ample room for the driver's cache: as much as the driver lets its cache grow to unless told
// otherwise.
constexpr unsigned long long SYS_SHADER_CACHE_ROOM = 1ull << 30;
// The folder the driver's disk cache will use; empty when its cache is off.
std::string Sys_ShaderCacheInUse();
// A disk that fills later can still fault the driver's mapping of its cache. From now on a bus
// fault on a page mapped from a file under `folder` puts a page of the process's own memory in its
// place, so the driver reads it as empty and goes on, and says `recovered` (once) on standard error
// and in `logDescriptor` (an open file, of which the guard keeps a copy of its own; -1 for none);
// any other bus fault says `fatal` there and ends the process as the fault would have. A second
// call replaces what the first set.
void Sys_GuardMappedFolder(const std::string& folder, const std::string& recovered, const std::string& fatal,
                           int logDescriptor);
// Whether the guard holds its copy of a log's descriptor (kept until a later call replaces it).
bool Sys_GuardHoldsLogCopy();

// --- The system and the network ---

// The kernel's release as major and minor numbers; false when it cannot be read.
bool Sys_OsVersion(int* major, int* minor);
// The user's locale name for messages ("da_DK.UTF-8"): LC_ALL, else LC_MESSAGES, else LANG;
// empty when none is set.
std::string Sys_UserLocale();
// True when a network interface other than the loopback one is up. `interfacesFolder` lets tests
// point at a folder laid out like the system's list of interfaces (null: the system's own).
bool Sys_NetworkConnected(const char* interfacesFolder = nullptr);

// --- Scheduling ---

// How eagerly the system runs this program, from -3 (only when idle) through 0 (as usual) to
// 3 (ahead of most others); other values mean 0. Real-time scheduling is never asked for: a busy
// game loop at real-time priority can starve the rest of the system. Raising the priority above
// usual needs a privilege most users lack; false when the system refused.
bool Sys_SetSchedulingPriority(int level);
// The system's niceness for a level (-3..3), the value Sys_SetSchedulingPriority asks for.
int Sys_NicenessForLevel(int level);

// --- Requests to stop, and crashes ---

// From now on the system's requests to end the program (terminate, interrupt from the terminal,
// and the hang-up of a closed terminal) only record that a stop was asked for; the program ends itself in its own time.
// A write into a pipe whose reader has gone no longer ends the program either: it fails (EPIPE),
// as any failed write, and the program goes on.
void Sys_InstallStopHandlers();
// True once a stop was requested.
bool Sys_StopRequested();
// From now on a crash (invalid memory access, bus or arithmetic fault, illegal instruction,
// abort) writes `message` to standard output and ends the process at once with `exitCode`,
// running no clean-up. The text must live as long as the process.
void Sys_InstallCrashHandlers(const char* message, int exitCode);
