// The check, after every test, that what the test made of the runner's counted things is let go.
//
// A value a test (or the code under it) forgot to release stays reachable: the runner's pools,
// counts and tables keep its memory, so the heap's leak check is silent and nothing the test reads
// changes. The check counts what is alive when the test starts and again once its fixture is gone,
// and fails the test naming each kind whose count grew and by how much. Every test program's main
// installs it (AliveCheck_Install).
//
// The game's test program keeps process-long what its code caches for every run (the holders of
// the texts written in the game's code, a bounded table): it defines AliveCheck_TestStarts and
// AliveCheck_TestEnds, which mark that cache as a test starts and let go of what the test added to
// it before the counts are taken, so only what the test's own steps left is counted.
//
// Something a test may rightly leave behind is owned by one global torn down later; such an owner
// is named with its reason in AliveCheck_Exempt below, never a tolerance on the count.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One counted kind: its name and how many are alive now.
struct AliveKind {
  const char* name;
  int64_t (*count)();
};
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
void AliveCheck_Install();
