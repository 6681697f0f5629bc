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
    {"CaptureTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home's interior for faction 4, which has no layout (No generation algorithm for factionindex: 4); given the founder's faction, the character files' fixture's own five faction objects, made without their creation and in another order than the faction table, have no unit size"},
    {"ChallengeGeneratorTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home's interior for faction 4, which has no layout (No generation algorithm for factionindex: 4); given the founder's faction, the character files' fixture's own five faction objects, made without their creation and in another order than the faction table, have no unit size"},
    {"ChallengesTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home's interior for faction 4, which has no layout (No generation algorithm for factionindex: 4); given the founder's faction, the character files' fixture's own five faction objects, made without their creation and in another order than the faction table, have no unit size"},
    {"DeathZoomTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home's interior for faction 4, which has no layout (No generation algorithm for factionindex: 4); given the founder's faction, the character files' fixture's own five faction objects, made without their creation and in another order than the faction table, have no unit size"},
    {"DefectionTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home's interior for faction 4, which has no layout (No generation algorithm for factionindex: 4); given the founder's faction, the character files' fixture's own five faction objects, made without their creation and in another order than the faction table, have no unit size"},
    {"LifeTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels)"},
    {"RandomCharactersTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home station\'s interior as a ship of the player\'s faction, which has no hull algorithm; the game builds it with CreateStationBuilding, whose seated characters need the mission tables"},
    {"RetirementTest", "trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the home station\'s interior as a ship of the player\'s faction, which has no hull algorithm; the game builds it with CreateStationBuilding, whose seated characters need the mission tables"},
    {"SaveWarningTest", "trying to index a variable which is not an array (in SaveCharacter): the character is made without its creation; given it (with the name lists, the skeletons, the shipgen factions and its reticule made by its creation), saving it reads the factions' articles their own creation gives (GetFactionName in LoadMissionFromFile), which the UI host, running no inherited creation, does not make; past the save, leaving for a new life starts one (StartANewLife, PlayAsCharacter, LoadCharacterFromFile), which poses the character's skeleton and ends practice in a host that has neither the people's skeletons nor inherited creation"},
    {"SelectScreenTest", "No generation algorithm for factionindex: 4, then trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the station interior for the player's faction, which has no generation; a founder's generation cannot run either, as the character files' fixture makes a second set of faction instances, without the start's sizes and in another order than the shipgen factions the table names"},
    {"ShipsDockingTest", "invalid type for += lhs=Helped liberate Haven from  (type=1), rhs=undefined (type=5) (in LiberateStation): the ships fixture's factions are made without their creation (no article, no name), and made by it they load their art through the start's map of faction art, which the ships host has not; past that, the liberation reaches the galaxy (its routes, its technologies, its surface) and the undocking the stations' collision grids, neither of which the flight host makes"},
    {"StationCharactersTest", "No generation algorithm for factionindex: 4, then trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the station interior for the player's faction, which has no generation; a founder's generation cannot run either, as the character files' fixture makes a second set of faction instances, without the start's sizes and in another order than the shipgen factions the table names"},
    {"StationPeopleTest", "No generation algorithm for factionindex: 4, then trying to index a variable which is not an array (in AssignShipSecurityLevels): the lives fixture generates the station interior for the player's faction, which has no generation; a founder's generation cannot run either, as the character files' fixture makes a second set of faction instances, without the start's sizes and in another order than the shipgen factions the table names"},
    {nullptr, nullptr},
};

}  // namespace run_errors_not_mended
