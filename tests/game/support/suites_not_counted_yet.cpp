// The suites of the game's tests the check that every test lets go of what it made does not count
// yet (support/alive_check.h): each of them still ends a test with more of the runner's counted
// things alive than it began with, and what is left has not been told apart yet between
//  - the maps, lists, queues and stacks an instance's creation makes, which the host deletes with
//    its instances at the end of a test without their destroy event running (the galaxy fixture
//    destroys what it made with its creation through the destroy event; the other fixtures do not
//    yet);
//  - a set or list the game makes and drops while it plays: a leak a long play would feel.
// The start's lifelong tables (support/game_fixture.h) go at each fixture's end.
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
    "WorkshopManagerTest",
};
}  // namespace

extern "C" bool AliveCheck_SuiteNotChecked(const char* suite) {
  for (const char* name : kSuitesNotCountedYet)
    if (std::strcmp(name, suite) == 0) return true;
  return false;
}
