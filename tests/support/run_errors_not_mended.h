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
    {"ShipsDockingTest", "invalid type for += lhs=Helped liberate Haven from  (type=1), rhs=undefined (type=5) (in LiberateStation): the ships fixture's factions are made without their creation (no article, no name), and made by it they load their art through the start's map of faction art, which the ships host has not; past that, the liberation reaches the galaxy (its routes, its technologies, its surface) and the undocking the stations' collision grids, neither of which the flight host makes"},
    {nullptr, nullptr},
};

}  // namespace run_errors_not_mended
