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
    {"GuardGeneratedTest", "invalid type for *= lhs=undefined (type=5), rhs=1 (type=0) (in MovePersonOutOfWalls, from oNotShips' end step)"},
    {"GuardPictures", "skeleton_skin_set argument 1 incorrect type (5) expecting a String (LMGS) (in SetSkin): the ships fixture\'s factions, made without their creation, are the ones the faction objects name"},
    {"GuardSpritePages", "skeleton_skin_set argument 1 incorrect type (5) expecting a String (LMGS) (in SetSkin)"},
    {"InventoryRightColumnTest", "object_is_ancestor argument 1 incorrect type (5) expecting a Number (LMGI32) (in IsInstanceOf, from DrawInventoryList)"},
    {"ItemRecordTest", "mp_grid_get_cell argument 1 incorrect type (5) expecting a Number (LMGI32) (in CollisionAtShipwisePoint): the collision grid of the ship it is checked against is not a grid"},
    {"LegendsScreensTest", "trying to index a variable which is not an array (in SaveCharacter, from RetireCharacter)"},
    {"LiberationShipsTest", "file_exists argument 1 incorrect type (5) expecting a String (LMGS) (in SaveGalaxy, from LiberateStation): the galaxy's file name is not set"},
    {"MenuModesTest", "object_get_name argument 1 incorrect type (5) expecting a Number (LMGI32) (in CharacterSelect, from oMenu's step)"},
    {"MenuPagesTest", "Creating instance for non-existing object: 3 (in SetUpFactions, from DestroyTheGalaxy)"},
    {"MissionLifeTest", "instance_exists argument 1 incorrect type (5) expecting a Number (LMGI32) (in oShip's destroy, from oMission's destroy)"},
    {"MissionResultTest", "file_text_open_write argument 1 incorrect type (5) expecting a String (LMGS) (in SaveGalaxy, from oMissionEndScreen's step): the galaxy's file name is not set"},
    {"MissionScenarioTest", "invalid type for *= lhs=undefined (type=5), rhs=undefined (type=5) (in oMissionEndScreen's step)"},
    {"MysteryCrateTest", "invalid type for += lhs=undefined (type=5), rhs=1 (type=0) (in AddItemToItsShop, from oLootBoxKey's step)"},
    {"PlayerFloatingTest", "invalid type for += lhs=undefined (type=5), rhs=undefined (type=5) (in SetUpMissionFor, from CreateStationBuilding): the friendly station that takes the body builds its interior, whose characters\' personal missions need the mission tables the start makes"},
    {"PodHullTest", "invalid type for += lhs=undefined (type=5), rhs=1 (type=0) (in DestroyModule): the hull fixture\'s ships are made by hand without their generation defaults; another test\'s ship is of a faction with no hull algorithm (in AssignShipSecurityLevels)"},
    {"PodStationDockedTest", "invalid type for += lhs=undefined (type=5), rhs=80 (type=0) (in PlayerArrivesOnStation): the station\'s interior is a marker, not a built interior"},
    {"SaveWarningTest", "trying to index a variable which is not an array (in SaveCharacter): the character is made without its creation; given it (with the name lists, the skeletons, the shipgen factions and its reticule made by its creation), saving it reads the factions' articles their own creation gives (GetFactionName in LoadMissionFromFile), which the UI host, running no inherited creation, does not make"},
    {"ShipsDockingTest", "invalid type for += lhs=Helped liberate Haven from  (type=1), rhs=undefined (type=5) (in LiberateStation): the ships fixture's factions are made without their creation (no article, no name), and made by it they load their art through the start's map of faction art, which the ships host has not; past that, the liberation reaches the galaxy (its routes, its technologies, its surface) and the undocking the stations' collision grids, neither of which the flight host makes"},
    {nullptr, nullptr},
};

}  // namespace run_errors_not_mended
