// The manifest holds every index, size, origin and frame count the game's code and data rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "tools/packgame/manifest.h"

namespace {

// Compares the asset manifest on disk with values written out here, so that a shifted index or a
// changed size fails a test. Loaded() reads the folder on the first call and hands out the same
// const object afterwards, which lets the tests run alone or in any order. Objects, fonts, shaders
// and sounds are looked up by position and their names compared; sprites and parent links start
// from a name. ASSERT mostly guards a later subscript, while EXPECT lets one run report several
// mismatches. The last test builds a small manifest of its own and checks the text made from it.
const manifest::Manifest& Loaded() {
  static manifest::Manifest m;
  // Separate from the manifest itself, because a failed load may leave nothing in m by which to
  // tell that loading was already tried.
  static bool done = false;
  if (!done) {
    std::string error;
    std::string here = __FILE__;
    // Cuts the source path at the last "/tests/", so the tests don't depend on the working
    // directory. For example "/work/game/tests/assets/manifest_test.cpp" gives "/work/game" and
    // then "/work/game/assets/manifest". The path the compiler puts in __FILE__ has to contain
    // "/tests/" with both slashes, and moving this source out of the tests tree breaks the lookup.
    std::string folder = here.substr(0, here.rfind("/tests/")) + "/assets/manifest";
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so doesn't
    // compile in a function that returns a reference.
    EXPECT_TRUE(manifest::Load(folder, &m, &error)) << error;
    // Set after a failed load too. The load error is then reported once, in whichever test called
    // first, and later tests go on to compare against whatever m holds.
    done = true;
  }
  return m;
}

// Pairs a name with the position it must have. The object table uses it, and so do the shader and
// sound tables further down. The position is the entry's place in the manifest's vector, counted
// from 0.
struct NamedIndex {
  const char* name;
  int index;
};

// Object indexes the game names in its code and data.
const NamedIndex kObjects[] = {
    {"oFactions", 0},
    {"oFactionFoundry", 1},
    {"oFactionOffworld", 2},
    {"oFactionGlitchers", 3},
    {"oFactionSovereign", 4},
    {"oFactionDrift", 5},
    {"oAlertBars", 7},
    {"oBlackBox", 8},
    {"oCamera", 9},
    {"oCameraFocus", 10},
    {"oCameraLerp", 11},
    {"oCollisionMask", 12},
    {"oControls", 13},
    {"oCreditsFull", 14},
    {"oCreditsIntro", 15},
    {"oCursor", 16},
    {"oDebug", 17},
    {"oDestination", 18},
    {"oGalaxy", 19},
    {"oHeatRadius", 20},
    {"oLiberationMessage", 21},
    {"oClientUnlockMessage", 22},
    {"oLoopingSounds", 23},
    {"oMarker", 24},
    {"oMenu", 25},
    {"oMission", 26},
    {"oMissionEndScreen", 27},
    {"oMovingCameraFocus", 28},
    {"oMusic", 29},
    {"oScreenshake", 32},
    {"oSegment", 33},
    {"oShipSpawner", 36},
    {"oShipSurfaceManager", 38},
    {"oSound", 39},
    {"oSteamWorkshopManager", 40},
    {"oTime", 41},
    {"oTips", 42},
    {"oTutorial", 43},
    {"oTutorialMarker", 44},
    {"oUseHandle", 45},
    {"oEverything", 47},
    {"oNoone", 48},
    {"oNotShips", 49},
    {"oEnemies", 50},
    {"oPerson", 51},
    {"oHitableThings", 52},
    {"oLoot", 53},
    {"oShipModule", 54},
    {"oDoor", 57},
    {"oForcefield", 58},
    {"oForcefieldJoiner", 59},
    {"oLootBox", 62},
    {"oSentryFoundry", 69},
    {"oSentryGlitchers", 70},
    {"oSentryGun", 71},
    {"oSentryOffworld", 72},
    {"oSentrySovereign", 73},
    {"oTeleporterReturn", 74},
    {"oTerminal", 76},
    {"oNavComputer", 77},
    {"oWindowGlass", 78},
    {"oConcussionHammer", 79},
    {"oDagger", 80},
    {"oGlitchTrap", 81},
    {"oVeveresWeapon", 82},
    {"oLootBoxKey", 83},
    {"oFrazzler", 84},
    {"oGrenade", 85},
    {"oGrenadeGun", 86},
    {"oGrenadeLauncher", 87},
    {"oEverythingGun", 88},
    {"oGun", 89},
    {"oHands", 90},
    {"oInventoryItems", 91},
    {"oKeycard", 92},
    {"oKeyCloner", 93},
    {"oMeleeWeapon", 94},
    {"oReplacementPod", 95},
    {"oEmergencyShield", 96},
    {"oTimeGadget", 97},
    {"oStealthShield", 98},
    {"oSubverter", 99},
    {"oSword", 100},
    {"oTeleporter", 101},
    {"oWrench", 102},
    {"oAirlock", 103},
    {"oBridgeModule", 104},
    {"oPracticeTerminalModule", 105},
    {"oComputerModule", 106},
    {"oControlModules", 107},
    {"oFreightModule", 108},
    {"oSensorModule", 109},
    {"oStandardModule", 110},
    {"oTerminalModule", 111},
    {"oThrusterModule", 112},
    {"oTurretModule", 113},
    {"oWindowModule", 114},
    {"oLegs", 115},
    {"oVevere", 116},
    {"oSovereignCharacter", 117},
    {"oFoundryCharacter", 118},
    {"oGlitchersCharacter", 119},
    {"oOffworldCharacter", 120},
    {"oFactionCharacter", 121},
    {"oBartender", 122},
    {"oPlayer", 123},
    {"oRescueAgent", 124},
    {"oEnemy", 125},
    {"oObjectiveEnemy", 126},
    {"oSector", 127},
    {"oSector1x1Bridge", 128},
    {"oSector1x1Cell", 129},
    {"oSector1x1Corridor", 130},
    {"oSector1x1HeatSensor", 131},
    {"oSector1x1Office", 132},
    {"oSector1x1PracticeTerminal", 133},
    {"oSector1x1Thruster", 134},
    {"oSector1x1Turret", 135},
    {"oSector1x1Window", 136},
    {"oSector1x1Window270", 137},
    {"oSector1x1Window90", 138},
    {"oSector1x3Corridor", 139},
    {"oSector1x3Room", 140},
    {"oSector1x3Turrets", 141},
    {"oSector2x3Room", 142},
    {"oSector3x3Freight", 143},
    {"oSectorDebug", 144},
    {"oScriptedLiberationShip", 145},
    {"oLiberationShip", 146},
    {"oLiberationExplosion", 147},
    {"oPlayerShip", 148},
    {"oShip", 149},
    {"oBlob", 150},
    {"oBloodDrop", 151},
    {"oLaser", 153},
    {"oMissile", 154},
    {"oNebulaFeature", 155},
    {"oRegion", 157},
    {"oScalingBackgroundLayer", 158},
    {"oShrapnel", 159},
    {"oTarget", 160},
    {"oAgentDrop", 163},
    {"oCharacterSeat", 165},
    {"oJukebox", 166},
    {"oMissionComputer", 167},
    {"oPracticeTerminal", 168},
    {"oShop", 169},
    {"oShopGadgets", 170},
    {"oShopGrenades", 171},
    {"oShopGuns", 172},
    {"oShopMisc", 173},
    {"oShopPods", 174},
    {"oStash", 175},
    {"oStation", 176},
    {"oStationBar", 177},
    {"oStationDockLift", 178},
    {"oStationModule", 180},
    {"oStationResidentialLift", 181},
    {"oStationSingleModule", 183},
    {"oStrategyMap", 185},
    {"oBlackoutEffect", 186},
    {"oCrtEffect", 188},
    {"oGlintEffect", 189},
    {"oParticleBurst", 190},
    {"oSaturationEffect", 191},
    {"oSlowMotionEffect", 192},
    {"oTeleportationEffect", 193},
    {"oTeleportTrail", 194},
    {"oUnconsciousGreyscale", 195},
};

// Sprites: index (-1 not fixed), size (-1 not fixed), origin (-1000 not fixed), frames (-1 not fixed).
struct SpriteFacts {
  const char* name;
  // The markers differ because 0 is a real origin, as in the portraits' originY, and origins are
  // tested with "> -1000" where the other fields are tested with ">= 0". With this, an origin of
  // -1 could still be written as a fixed value. The row {"sKeyControls", 24, -1, -1, -1000, -1000,
  // 76} therefore checks the index and the frame count and leaves size and origin open.
  int index, width, height, originX, originY, frames;
};
// Row order has no effect, because the test finds each sprite by name. A row with every number
// left open would still be useful, since the sprite has to exist. Take sMysteryObject: it may sit
// at any index and have any size, but must be present with 5 frames.
const SpriteFacts kSprites[] = {
    {"sLegsSpine", 16, 246, 357, 122, 177, -1},
    // The speaker box draws a portrait at its own left edge: the portraits' origin is their
    // top-right corner, so they lie to the left of the speaker's name.
    {"sPortraitFoundry", 140, 128, 128, 128, 0, 1},
    {"sPortraitGlitchers", 141, 128, 128, 128, 0, 1},
    {"sPortraitOffworld", 142, 128, 128, 128, 0, 1},
    {"sPortraitSovereign", 143, 128, 128, 128, 0, 1},
    {"sPortraitVevere", 144, 128, 128, 128, 0, 1},
    {"sTorsoSpine", 17, 256, 172, 127, 85, -1},
    {"sMouseControls", 22, 50, 50, -1000, -1000, 5},
    {"sKeyControls", 24, -1, -1, -1000, -1000, 76},
    {"sXboxControls", 25, 50, 50, 25, 25, 16},
    {"sCursorDefault", 26, 32, 32, -1000, -1000, -1},
    {"sCursorAttack", 28, 32, 32, 16, 16, -1},
    {"sCursorThrustSmall", 29, -1, -1, -1000, -1000, -1},
    {"sCursorUse", 30, -1, -1, -1000, -1000, -1},
    {"sDustCursor", 31, 32, 32, -1000, -1000, -1},
    {"sLiberationSpecialRing", 35, 50, 50, 25, 25, -1},
    {"sLiberationTechBackground", 36, -1, -1, -1000, -1000, -1},
    {"sLiberationTechRing", 37, 40, 40, 20, 20, -1},
    {"sDefectorAvailable", 38, 22, 22, 11, 11, -1},
    {"sDefectorComplete", 39, 26, 26, 13, 13, -1},
    {"sDefectorBackground", 40, 26, 26, 13, 13, -1},
    {"sStrongholdBorder", 51, 50, 50, 25, 25, -1},
    {"sCharacterActiveMarker", 72, 10, 10, 5, 5, -1},
    {"sCursorItemTagArrow", 74, 41, 51, 41, 25, -1},
    {"sEntryMarker", 76, -1, -1, -1000, -1000, -1},
    {"sItemSpriteHighlight", 83, 68, 68, 34, 34, 1},
    {"sLogo", 86, 983, 108, 491, 54, -1},
    {"sProgressRing", 90, 35, 34, 17, 17, 60},
    {"sRedCross", 94, -1, -1, -1000, -1000, -1},
    {"sScrollArrow", 95, 27, 13, -1000, -1000, -1},
    {"sThinArrow", 98, 35, 68, -1000, -1000, -1},
    {"sUpArrow15", 103, 20, 15, 10, 15, -1},
    {"sUseSquare", 104, 19, 19, -1000, -1000, -1},
    {"sWhiteSprite", 110, 1, 1, 0, 0, 1},
    {"sGrenadeRemote", 111, -1, -1, -1000, -1000, -1},
    {"sGrenadeCoreBreach", 112, -1, -1, -1000, -1000, -1},
    {"sGrenadeCoreConcussion", 113, -1, -1, -1000, -1000, -1},
    {"sGrenadeCoreExplosive", 114, -1, -1, -1000, -1000, -1},
    {"sAutomaticRifle", 123, -1, -1, -1000, -1000, -1},
    {"sConcussivePistol", 125, -1, -1, -1000, -1000, -1},
    {"sPiercingRifle", 131, -1, -1, -1000, -1000, -1},
    {"sPistol", 132, -1, -1, -1000, -1000, -1},
    {"sShotgun", 137, -1, -1, -1000, -1000, -1},
    {"sSlenderRifle", 139, -1, -1, -1000, -1000, -1},
    {"sBullet", 145, 44, 7, 37, 3, -1},
    {"sConcussionHammer", 147, -1, -1, -1000, -1000, -1},
    {"sCrashbeam", 149, -1, -1, -1000, -1000, -1},
    {"sDagger", 150, -1, -1, -1000, -1000, -1},
    {"sEmergencyShield", 151, -1, -1, -1000, -1000, -1},
    {"sGlitchTrap", 153, -1, -1, -1000, -1000, -1},
    {"sKeyCloner", 157, -1, -1, -1000, -1000, -1},
    {"sSidewinder", 170, -1, -1, -1000, -1000, -1},
    {"sSlipstream", 171, -1, -1, -1000, -1000, -1},
    {"sStealthShield", 172, -1, -1, -1000, -1000, -1},
    {"sSubverter", 174, -1, -1, -1000, -1000, -1},
    {"sSwapper", 175, -1, -1, -1000, -1000, -1},
    {"sSword", 176, -1, -1, -1000, -1000, -1},
    {"sVisitor", 179, -1, -1, -1000, -1000, -1},
    {"sModuleBackground", 190, -1, -1, -1000, -1000, -1},
    {"sComputer", 194, -1, -1, -1000, -1000, -1},
    {"sNull", 206, 1, 1, -1000, -1000, -1},
    {"sFriendlyStationStar", 228, 246, 246, 123, 123, -1},
    {"sDust2", 229, 200, 200, -1000, -1000, -1},
    {"sVapourParticle", 242, -1, -1, -1000, -1000, -1},
    {"sStationLandingPad", 252, -1, -1, -1000, -1000, -1},
    {"sStationGreenLight", 254, -1, -1, -1000, -1000, -1},
    {"sStationRockSmall", 255, -1, -1, -1000, -1000, -1},
    {"sStationRockBig", 256, -1, -1, -1000, -1000, -1},
    {"sStationRedLight", 257, -1, -1, -1000, -1000, -1},
    {"sStationAsteroidExterior", 266, -1, -1, -1000, -1000, -1},
    {"sStationDoor", 267, -1, -1, -1000, -1000, -1},
    {"sPlayerShip", 270, -1, -1, -1000, -1000, -1},
    {"sPlayerShipFoundry", 271, -1, -1, -1000, -1000, -1},
    {"sPlayerShipGlitchers", 273, -1, -1, -1000, -1000, -1},
    {"sPlayerShipOffworld", 276, -1, -1, -1000, -1000, -1},
    {"sPlayerShipSovereign", 278, -1, -1, -1000, -1000, -1},
    {"sAlarmBorderHorizontal", -1, 1700, 41, -1000, -1000, -1},
    {"sAlarmBorderVertical", -1, 24, 1100, -1000, -1000, -1},
    {"sAlarmScreenGlow", -1, 512, 512, -1000, -1000, -1},
    {"sAmmo1", -1, 48, 57, 24, 28, 1},
    {"sAmmo3", -1, 48, 57, 24, 28, 1},
    {"sBarrel", -1, 32, 64, -1000, -1000, -1},
    {"sBigRoomForcefield", -1, 70, 388, 35, 194, 21},
    {"sBlob8", -1, 512, 512, -1000, -1000, -1},
    {"sBloodDrop", -1, 8, 7, 4, 3, 1},
    {"sBloodSplat", -1, 100, 100, 50, 50, -1},
    {"sBulletTrail", -1, 669, 5, 667, 2, -1},
    {"sBypassPanel", -1, 128, 128, 64, 64, 1},
    {"sClearControl", -1, 32, 32, -1000, -1000, -1},
    {"sDashAim", -1, 150, 26, 0, 13, -1},
    {"sDustLayerSolid", -1, 1920, 1200, -1000, -1000, -1},
    {"sExplosiveGlow", -1, 73, 73, -1000, -1000, 1},
    {"sForcefield", -1, 68, 130, 34, 65, 21},
    {"sForcefieldJoiner", -1, 32, 32, 16, 16, 1},
    {"sGlitchDash", -1, 128, 128, -1000, -1000, 25},
    {"sGuardHeatSensor", -1, 509, 509, -1000, -1000, 1},
    {"sGunAim", -1, 798, 2, 0, 1, -1},
    {"sGunAimBounce", -1, 256, 2, 0, 1, -1},
    {"sHumanThermalTrace", -1, 62, 62, -1000, -1000, 1},
    {"sLaserBeam", -1, 128, 32, -1000, -1000, -1},
    {"sMysteryObject", -1, -1, -1, -1000, -1000, 5},
    {"sNebula8", -1, 2048, 2048, -1000, -1000, -1},
    {"sPlayerIconBackground", -1, 64, 64, 32, 32, -1},
    {"sRangeLimit", -1, 64, 324, 52, 162, -1},
    {"sRangeLimitSmall", -1, 32, 162, 26, 81, -1},
    {"sRangeRing", -1, 512, 512, 256, 256, -1},
    {"sShieldBubble", -1, 100, 100, -1000, -1000, 1},
    {"sShieldOff", -1, 96, 96, -1000, -1000, 1},
    {"sShrapnel1", -1, 65, 87, 32, 43, -1},
    {"sSoundPing", -1, 512, 512, -1000, -1000, -1},
    {"sStarLayer4", -1, 1920, 1200, -1000, -1000, -1},
    {"sTeleporterScorch", -1, 96, 96, 48, 48, -1},
    {"sTradeRoute", -1, 128, 16, 0, 8, 1},
    {"sVapourTrail", -1, 43, 43, 21, 21, 1},
    {"sVisionCone", -1, 365, 502, -1000, -1000, -1},
    {"sWhiteCross", -1, 48, 48, -1000, -1000, -1},
    {"sWhiteMask", -1, 960, 540, 0, 0, 1},
    {"sWindowGlass", -1, 64, 384, 32, 192, 1},
};

TEST(Manifest, Counts) {
  const auto& m = Loaded();
  // Catches what the name tables can't. 196 objects means the last index is 195, which is
  // oUnconsciousGreyscale in kObjects; one more object appended after it would pass the name check
  // and fail here. These totals have to be updated together with any entry added or removed.
  EXPECT_EQ(m.objects.size(), 196u);
  EXPECT_EQ(m.sprites.size(), 282u);
  EXPECT_EQ(m.fonts.size(), 19u);
  EXPECT_EQ(m.shaders.size(), 7u);
  ASSERT_EQ(m.sounds.size(), 76u);
  int streamed = 0;
  // A true flag adds 1, so the sum is the number of streamed sounds. A sound switching between
  // streamed and not streamed changes it even though the total of 76 stays the same.
  for (const auto& s : m.sounds) streamed += s.streamed;
  EXPECT_EQ(streamed, 20);
}

TEST(Manifest, ObjectIndexesTheGameNames) {
  const auto& m = Loaded();
  // Gaps in the table, such as 6, 30 and 31, are objects whose names aren't checked. They still
  // hold their places: removing the object at 6 would move oAlertBars from 7 to 6 and make the
  // rows from there on fail.
  for (const NamedIndex& o : kObjects) {
    // Must come before the subscript below, which has no bounds check of its own. The cast turns a
    // negative index into a huge number, so that is stopped here as well. A failure ends the whole
    // test, leaving later rows unchecked.
    ASSERT_LT(static_cast<size_t>(o.index), m.objects.size()) << o.name;
    EXPECT_EQ(m.objects[o.index].name, o.name) << "object " << o.index;
  }
}

TEST(Manifest, SpriteIndexesSizesOriginsAndFrames) {
  const auto& m = Loaded();
  for (const SpriteFacts& f : kSprites) {
    // Goes from name to index, the reverse of the object test, because many rows leave the index
    // open and the name is then the only way to find the sprite.
    int index = m.SpriteIndex(f.name);
    // A negative result is taken as "no such sprite". The test has to stop here, since the next
    // line uses the index as a subscript.
    ASSERT_GE(index, 0) << f.name;
    const manifest::Sprite& s = m.sprites[index];
    if (f.index >= 0) {
      EXPECT_EQ(index, f.index) << f.name;
    }
    if (f.width >= 0) {
      EXPECT_EQ(s.width, f.width) << f.name;
    }
    if (f.height >= 0) {
      EXPECT_EQ(s.height, f.height) << f.name;
    }
    if (f.originX > -1000) {
      EXPECT_EQ(s.originX, f.originX) << f.name;
    }
    if (f.originY > -1000) {
      EXPECT_EQ(s.originY, f.originY) << f.name;
    }
    if (f.frames >= 0) {
      EXPECT_EQ(s.frames, f.frames) << f.name;
    }
  }
}

// The icons that stand for the pod and a missile when the view is zoomed far out are drawn at
// their own size on the screen whatever the zoom: at a stand-in's full size they would hide the
// ship and the marker the pilot steers for.
TEST(Manifest, ZoomedOutIconsAreIconSizedOnTheScreen) {
  const auto& m = Loaded();
  for (const char* name : {"sPlayerShipIcon", "sMissileIcon"}) {
    const int index = m.SpriteIndex(name);
    ASSERT_GE(index, 0) << name;
    // Limits the longer side, so shape doesn't matter: 40 by 12 passes, 12 by 41 fails. The limit
    // is inclusive.
    EXPECT_LE(std::max(m.sprites[index].width, m.sprites[index].height), 40) << name;
  }
}

TEST(Manifest, ObjectParentsTheEventOrderAndCollisionsRelyOn) {
  const auto& m = Loaded();
  // Child first, then its direct parent. Longer chains are covered link by link: oRescueAgent to
  // oEnemy, oEnemies, oPerson, oHitableThings, oNotShips and finally oEverything. Putting a new
  // object between two of these changes the child's direct parent, so its row here must change
  // too.
  const std::pair<const char*, const char*> parents[] = {
      {"oNotShips", "oEverything"},      {"oHitableThings", "oNotShips"},     {"oPerson", "oHitableThings"},
      {"oEnemies", "oPerson"},           {"oEnemy", "oEnemies"},              {"oRescueAgent", "oEnemy"},
      {"oObjectiveEnemy", "oEnemy"},     {"oPlayer", "oPerson"},              {"oVevere", "oPerson"},
      {"oStandardModule", "oShipModule"}, {"oControlModules", "oStandardModule"}, {"oBridgeModule", "oControlModules"},
      {"oComputerModule", "oControlModules"}, {"oTurretModule", "oControlModules"}, {"oGun", "oInventoryItems"},
      {"oGrenadeGun", "oGun"},           {"oMeleeWeapon", "oInventoryItems"}, {"oWindowGlass", "oHitableThings"},
      {"oStationSingleModule", "oStationModule"}, {"oFactionFoundry", "oFactions"}, {"oSentryFoundry", "oSentryGun"},
  };
  for (const auto& [child, parent] : parents) {
    int c = m.ObjectIndex(child);
    ASSERT_GE(c, 0) << child;
    EXPECT_EQ(m.objects[c].parent, parent) << child;
  }
  // The "no instance" object has no events: nothing may ever happen to it.
  EXPECT_TRUE(m.objects[48].events.empty());
}

TEST(Manifest, ControllersCarryTheEventsTheirScriptsRunIn) {
  const auto& m = Loaded();
  // Tells whether an object's own event list holds the given type and subtype pair. It doesn't
  // climb to the parent, so an event present only on a parent counts as missing. The object name
  // must exist in the manifest, because the index found is used directly as a subscript; the names
  // passed below are all in kObjects.
  auto has = [&](const char* object, int type, int subtype) {
    const auto& ev = m.objects[m.ObjectIndex(object)].events;
    // Both halves of the pair must match: an object with (8, 64) doesn't satisfy a search for (8,
    // 73).
    for (const auto& e : ev)
      if (e.first == type && e.second == subtype) return true;
    return false;
  };
  // No extra message is needed on these lines, as a failed EXPECT_TRUE prints its expression,
  // including the object name and both numbers.
  EXPECT_TRUE(has("oDebug", 0, 0));
  EXPECT_TRUE(has("oDebug", 8, 64));
  EXPECT_TRUE(has("oBlackBox", 0, 0));
  EXPECT_TRUE(has("oBlackBox", 8, 64));
  EXPECT_TRUE(has("oTime", 3, 0));
  EXPECT_TRUE(has("oGlintEffect", 3, 1));
  EXPECT_TRUE(has("oCrtEffect", 8, 73));
}

TEST(Manifest, FontsShadersAndSoundsAtTheirIndexes) {
  const auto& m = Loaded();
  const struct {
    const char* name;
    // A size of -1 leaves the size open, as for fAccolades, while index, name and bold are
    // compared for every row. Positions 7, 11, 12, 16 and 18 have no row, so their fonts are
    // covered by the total count alone.
    int index, size;
    bool bold;
  } fonts[] = {{"fHelpText", 0, 12, false},   {"fAccolades", 1, -1, false},      {"fInventory", 2, 12, false},
               {"fSellIcon", 3, 24, true},    {"fRarity", 4, 8, false},          {"fBadges", 5, 10, false},
               {"fClauses", 6, 10, false},    {"fAlertBar", 8, 15, false},       {"fInventoryItemCounts", 9, 8, true},
               {"fCursorTips", 10, 10, false}, {"fDistanceReadout", 13, 8, false}, {"fCreditsBig", 14, 48, false},
               {"fCreditsSmall", 15, 24, false}, {"fMenus", 17, 15, false}};
  for (const auto& f : fonts) {
    ASSERT_LT(static_cast<size_t>(f.index), m.fonts.size());
    EXPECT_EQ(m.fonts[f.index].name, f.name);
    if (f.size > 0) {
      EXPECT_EQ(m.fonts[f.index].size, f.size) << f.name;
    }
    EXPECT_EQ(m.fonts[f.index].bold, f.bold) << f.name;
  }
  const NamedIndex shaders[] = {{"shCrtShader", 0}, {"shGlintShader", 2}, {"shSaturation", 4}, {"shSlowMotion", 5},
                                {"shTeleportationShader", 6}};
  // Subscripts without a bounds check, as does the sound loop below. The highest positions used, 6
  // for shaders and 71 for sounds, lie within the 7 and 76 entries that the Counts test expects,
  // and a new row has to stay within them too.
  for (const auto& s : shaders) EXPECT_EQ(m.shaders[s.index].name, s.name);
  const NamedIndex sounds[] = {{"mIntroMusic", 0},       {"aAirlockFlush", 18},  {"aAlarm", 25},
                               {"aBodyImpact", 27},      {"aCooling", 35},       {"aHackBeep", 50},
                               {"aIntroEndSound", 52},   {"aKeycardPickup", 53}, {"aStationDoorClose", 62},
                               {"aStationDoorOpen", 63}, {"aSteal", 64},         {"aTeleport", 68},
                               {"aThrustSoft", 71}};
  for (const auto& s : sounds) EXPECT_EQ(m.sounds[s.index].name, s.name);
  // Collected by name so the next check doesn't depend on where the two sounds sit in the
  // manifest.
  std::set<std::string> streamed;
  for (const auto& s : m.sounds)
    if (s.streamed) streamed.insert(s.name);
  // These two need their own check because their names start with "a", which the prefix rule below
  // doesn't cover.
  EXPECT_TRUE(streamed.count("aAirlockFlush") && streamed.count("aAlarm"));
  for (const auto& s : m.sounds)
    if (s.name[0] == 'm') {
      // The rule runs one way: a name starting with "m" must be streamed, but a streamed sound may
      // have another prefix, as aAlarm does.
      EXPECT_TRUE(s.streamed) << s.name;
    }
  for (const auto& s : m.sounds) {
    // Every sound is expected at full volume except these two. Giving another sound its own volume
    // in the manifest means adding a case here, or this loop fails for it.
    float expected = s.name == "aHeavyMetalBounce" ? 0.15f : s.name == "aLightMetalBounce" ? 0.13f : 1.0f;
    // Compares with a small tolerance, since 0.15 and 0.13 have no exact binary form and an exact
    // match could fail on the last bit.
    EXPECT_FLOAT_EQ(s.volume, expected) << s.name;
  }
}

TEST(Manifest, HeaderAndRoomValuesTheRunnerReads) {
  const auto& m = Loaded();
  // None of the numbers expected in this test is 0, the last argument passed to NumberOf, so a
  // result of 0 can't pass for a correct value.
  EXPECT_EQ(manifest::NumberOf(m.header, "format_version", 0), 15);
  EXPECT_EQ(manifest::NumberOf(m.header, "major_version", 0), 1);
  // This and the options value are compared whole, so a change in any single bit fails the test.
  EXPECT_EQ(manifest::NumberOf(m.header, "info_flags", 0), 0x28fb);
  EXPECT_EQ(manifest::NumberOf(m.header, "options_flags", 0), 0x00CC7A37);
  EXPECT_EQ(m.header.at("game_name"), "Driftwake");
  EXPECT_EQ(m.header.at("display_name"), "Driftwake");
  EXPECT_EQ(m.room.at("name"), "rSpace");
  EXPECT_EQ(manifest::NumberOf(m.room, "width", 0), 50000);
  EXPECT_EQ(manifest::NumberOf(m.room, "height", 0), 50000);
  EXPECT_EQ(manifest::NumberOf(m.room, "speed", 0), 60);
  EXPECT_EQ(m.room.at("creation_code"), "qsl_Room_rSpace_Create");
}

// The controls in the order of the control table, so a shipped default file needs no reordering.
const char* const kManifestControlNames[] = {
    "Use", "Loot", "Attack", "Secondary Attack", "Inventory", "Thrust", "Brake", "Move Right", "Move Left",
    "Move Down", "Move Up", "Pathfind To Cursor", "Menu Click", "Menu", "Menu Back", "Zoom In", "Zoom Out",
    "Gradual Zoom In", "Gradual Zoom Out", "Pan", "Restart Practice", "Set Course",
    "Fire Ship Weapons (if it has any)", "Slow Mo", "Fast Mo", "Throw", "Eject", "Sell", "Item 1", "Item 2",
    "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8", "Item 9",
};

TEST(Manifest, ControlsInTableOrderWithBindingsOfTheirKinds) {
  const auto& m = Loaded();
  // The loop below uses one index for both lists, so their lengths must agree before it starts.
  // std::size takes the expected length, 37, from the name table, and a control added there needs
  // no second number changed.
  ASSERT_EQ(m.controls.size(), std::size(kManifestControlNames));
  for (size_t i = 0; i < m.controls.size(); ++i) {
    const manifest::Control& c = m.controls[i];
    EXPECT_EQ(c.name, kManifestControlNames[i]);
    // -1 means no key is bound. 0 is outside the accepted values here and in the mouse and gamepad
    // checks, so a binding that ends up as 0 is reported instead of passing as unbound.
    EXPECT_TRUE(c.keyboard == -1 || (c.keyboard >= 8 && c.keyboard <= 255)) << c.name;
    // Besides -1 for no binding, -2 and -3 are accepted as bindings next to 1 to 3. A plain
    // "negative means unbound" test would therefore be wrong for the mouse.
    EXPECT_TRUE(c.mouse == -1 || c.mouse == -2 || c.mouse == -3 || (c.mouse >= 1 && c.mouse <= 3)) << c.name;
    // Both ends are included, which gives 16 accepted values besides -1.
    EXPECT_TRUE(c.gamepad == -1 || (c.gamepad >= 32769 && c.gamepad <= 32784)) << c.name;
    // A gamepad binding alone isn't enough. A control with keyboard -1 and mouse -2 passes,
    // because -2 counts as bound; keyboard -1 and mouse -1 fails whatever the gamepad value is.
    EXPECT_TRUE(c.keyboard != -1 || c.mouse != -1) << c.name << " has no key or mouse binding";
  }
}

TEST(Manifest, DefaultControlsTextIsSixLinesPerControl) {
  // Built by hand instead of taken from Loaded(), so the expected text stays the same when the
  // shipped controls change.
  manifest::Manifest m;
  // The values are in the order name, keyboard, mouse, gamepad. The second control has a negative
  // number in all three places, which shows that such values are written out like any other.
  m.controls = {{"Use", 69, -1, 32769}, {"Zoom In", -1, -2, -1}};
  // The match is exact, down to the line endings. A control gives its heading, four "key = value"
  // lines and an empty line, each ended by \r\n. An unbound -1 is printed and not left out, and
  // the empty line follows the last control as well.
  EXPECT_EQ(manifest::DefaultControlsText(m),
            "<Control>\r\nName = Use\r\nKeyboardButton = 69\r\nMouseButton = -1\r\nGamepadButton = 32769\r\n\r\n"
            "<Control>\r\nName = Zoom In\r\nKeyboardButton = -1\r\nMouseButton = -2\r\nGamepadButton = -1\r\n\r\n");
}

}  // namespace
