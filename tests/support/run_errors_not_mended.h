// The test suites whose fixtures still raise run-time errors that no assertion reads, each with
// the first cause seen. Their errors are printed ("[ NOT MENDED ]") instead of failing their tests;
// every suite not listed fails a test on such an error. The list only shrinks: mend the cause (in
// the fixture or the game, whichever is wrong) and take the suite's line out.
#pragma once

namespace run_errors_not_mended {

struct Suite {
  const char* name;   // the test suite (fixture) name, as gtest gives it
  const char* cause;  // the first error its tests raise, and where
};

inline constexpr Suite kSuites[] = {
    {"SaveWarningTest", "trying to index a variable which is not an array (in SaveCharacter): the character is made without its creation; given it (with the name lists, the skeletons, the shipgen factions and its reticule made by its creation), saving it reads the factions' articles their own creation gives (GetFactionName in LoadMissionFromFile), which the UI host, running no inherited creation, does not make; past the save, leaving for a new life starts one (StartANewLife, PlayAsCharacter, LoadCharacterFromFile), which poses the character's skeleton and ends practice in a host that has neither the people's skeletons nor inherited creation"},
    {"ShipsDockingTest", "invalid type for += lhs=Helped liberate Haven from  (type=1), rhs=undefined (type=5) (in LiberateStation): the ships fixture's factions are made without their creation (no article, no name), and made by it they load their art through the start's map of faction art, which the ships host has not; past that, the liberation reaches the galaxy (its routes, its technologies, its surface) and the undocking the stations' collision grids, neither of which the flight host makes"},
    {nullptr, nullptr},
};

}  // namespace run_errors_not_mended
