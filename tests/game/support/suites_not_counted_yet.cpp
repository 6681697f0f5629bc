// The suites of the game's tests the check that every test lets go of what it made does not count
// yet (support/alive_check.h): one test or more of each still ends with more of the runner's
// counted things alive than it began with. What is left, as seen where it was made:
//  - sets a test makes itself and drops (the set scripts' tests, a set made by hand for a module's
//    targets, dialog data a galaxy host loads);
//  - one list that one test of each contents suite leaves, not traced yet;
//  - a session of the corpus replays that opens the game's log again for every seed;
//  - the lists, queues and sets a workshop manager's creation makes, in the sharing suites and
//    their corpus sessions, which their ends do not let go of yet;
//  - the whole game start run again over the fixture's own (its sets, tables, stations and the
//    home station's building).
// Every other suite of the program is counted. A suite leaves this list once its tests pass the
// check; the list shrinks, it never takes a new suite.
#include <cstring>

#include "support/alive_check.h"

namespace {
const char* const kSuitesNotCountedYet[] = {
    "DamagedFiles",
    "DialogFileCorpus",
    "ModulesContentsTest",
    "ModulesObjectsTest",
    "SetsTest",
    "SharedDataCorpus",
    "SharingListsCorpus",
    "ShipsContentsGridTest",
    "StartSequenceTest",
    "TwoPlayersTest",
    "WorkshopFolderTest",
};
}  // namespace

extern "C" bool AliveCheck_SuiteNotChecked(const char* suite) {
  for (const char* name : kSuitesNotCountedYet)
    if (std::strcmp(name, suite) == 0) return true;
  return false;
}
