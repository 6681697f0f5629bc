// The game's tests go on from one game world their fixtures build once: the check that every test
// lets go of what it made counts the runner's own programs only (support/alive_check.h).
#include "support/alive_check.h"

extern "C" const bool kAliveCheckKeepsAGameWorld = true;
