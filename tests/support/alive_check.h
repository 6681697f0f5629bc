// The check, after every test, that what the test made of the runner's counted things is let go.
//
// A value a test (or the code under it) forgot to release stays reachable: the runner's pools,
// counts and tables keep its memory, so the heap's leak check is silent and nothing the test reads
// changes. The check counts what is alive when the test starts and again once its fixture is gone,
// and fails the test naming each kind whose count grew and by how much. Every test program's main
// installs it (AliveCheck_Install). The kinds are counters kept where each thing is made and freed
// (the value layer's, the runner heap's blocks in use, an AliveCount member of each sprite, texture,
// font, sound, voice, emitter, physics world and body and file being written), so a check is a few
// reads whatever the test left; only the id tables and the particle tables, a few dozen slots in a
// test, are walked.
//
// The game's test program keeps process-long what its code caches for every run (the holders of
// the texts written in the game's code, a bounded table): it defines AliveCheck_TestStarts and
// AliveCheck_TestEnds, which mark that cache as a test starts and let go of what the test added to
// it before the counts are taken, so only what the test's own steps left is counted.
//
// Something a test may rightly leave behind is owned by one global torn down later (a table grown
// for the process, a free list kept for reuse, the one window's caption); such an owner is named
// with its reason in AliveCheck_Exempt below, and what it holds at the moment is taken off its
// kind's count, never a tolerance: an owner that forgets its pointer stops being subtracted, so the
// thing it leaked shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One counted kind: its name and how many are alive now.
struct AliveKind {
  const char* name;
  int64_t (*count)();
};
// An owner that rightly keeps some of a kind for the process, and why: what it holds now is taken
// off that kind's count before it is compared, exactly, so a leak beside it still shows.
struct AliveExempt {
  const char* kind;  // the name of an AliveKind
  const char* owner;
  const char* reason;
  int64_t (*held)();
};
const std::vector<AliveExempt>& AliveCheck_Exempt();
// Defined only by a test program whose fixtures keep something for the process: its owners.
const std::vector<AliveExempt>& AliveCheck_ProgramExempt() __attribute__((weak));
// Every kind the check compares, from the counters the runner keeps where each is made and freed.
const std::vector<AliveKind>& AliveCheck_Kinds();
// What is alive now, one figure a kind in AliveCheck_Kinds' order.
std::vector<int64_t> AliveCheck_Snapshot();
// "kind: +n" for each kind grown from `before` to `after`, joined; empty when none grew.
std::string AliveCheck_Grown(const std::vector<int64_t>& before, const std::vector<int64_t>& after);
// Defined only by a test program whose code caches something for the process (see above).
extern "C" void AliveCheck_TestStarts() __attribute__((weak));
extern "C" void AliveCheck_TestEnds() __attribute__((weak));
// Defined only by a test program with suites the check does not count yet, each named with its
// reason where it is defined: true for such a suite.
extern "C" bool AliveCheck_SuiteNotChecked(const char* suite) __attribute__((weak));
// Defined only by a test program whose tests leave no descriptor open that the program keeps for
// the process, true there: its tests' open descriptors are counted too. Elsewhere a first test
// opens what stays for the process (the display's connection, the graphics driver's files, the
// crash guard's copy of the main log) and no owner names them yet.
extern "C" bool AliveCheck_CountsDescriptors() __attribute__((weak));
// Each descriptor the process holds open now, as "number target".
std::vector<std::string> AliveCheck_OpenDescriptors();
void AliveCheck_Install();
