// The tuning numbers, the draw-order scale and the short word lists the start script sets once,
// before any controller exists.
#include "game/startup/startup.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Order matters here: values derived from SpeedLimit and CurrencyMultiplier are computed once,
// when their line runs, so those two must be set first, and changing either later does not update
// them.
void SetTuningConstants() {
  Global(gv::SpeedLimit) = 30000;
  // With a limit of 30000, big ships get a top speed of 21000 and, on the next line, a cruising
  // speed of 12000.
  Global(gv::BigShipSpeedLimit) = Global(gv::SpeedLimit) * 0.7;
  Global(gv::BigShipCruiseSpeed) = Global(gv::SpeedLimit) * 0.4;
  Global(gv::ThrusterThrust) = 3600;
  Global(gv::PlayerSensorRange) = 500000;
  Global(gv::Economy) = 0;
  Global(gv::CurrencyMultiplier) = 1;
  Global(gv::EconomyBoostPerStation) = 2;
  Global(gv::EconomyBoostWindfallMultiplier) = 50;
  Global(gv::PersonalMissionIntelCostReduction) = 40;
  Global(gv::MaxThrowSpeed) = 1200;
  Global(gv::WindowBreakMomentum) = 12000;
  Global(gv::KnockoutMomentum) = 10000;
  Global(gv::StunMomentum) = 600;
  Global(gv::MomentumToTriggerGun) = 2400;
  Global(gv::ShipsNeededForLiberation) = 1;
  Global(gv::FancyMode) = false;
  Global(gv::PayForOneLiberation) = 125 * Global(gv::CurrencyMultiplier);
  Global(gv::VapourBurn) = false;
  Global(gv::LowerModulesDrawnToSurfaceRate) = 0.2;
  Global(gv::ModulesDrawnToSurfacePerFrame) = 1;
  Global(gv::Fringes) = true;
  Global(gv::Nebulae) = true;
  Global(gv::BackgroundLayers) = true;
  Global(gv::Surfaces) = true;
  Global(gv::ParticleTrails) = true;
  Global(gv::ShipSurfaceSize) = 2048;
  Global(gv::ShipSurfaceCount) = 16;
  Global(gv::ShipSurfaceModuleOffset) = 0.5;
  Global(gv::IconSurfaceSize) = 128;
  Global(gv::IconSurfaceCount) = 16;
  Global(gv::MinModulesForSurface) = 10;
  // The count has to start at 0 because it is passed along with the array on every append below.
  Global(gv::OffsetCount) = 0;
  const int offsets[4][2] = {{0, 48}, {0, -48}, {48, 0}, {-48, 0}};
  for (const auto& offset : offsets) {
    // The array that AddPositionToArray returns is stored back, and the count is raised here by
    // hand; after the four offsets, one step of 48 along each axis direction, it stands at 4.
    Global(gv::OffsetArray) =
        AddPositionToArray(Global(gv::OffsetArray), Global(gv::OffsetCount), offset[0], offset[1]);
    Global(gv::OffsetCount) += 1;
  }
}

// The one value of the depth scale that no name takes.
constexpr GlobalSlot kNoDepthName{-1};

// Each name takes the counter's value, then the counter falls by one; one value has no name.
void SetDepthConstants() {
  // GameMaker draws lower depths later, so this list runs from the back of the picture to the
  // front, and inserting a name pushes everything after it one step nearer. PlayerShipDockedDepth
  // comes out at -21, above the ship floor at -16 but under the hull at -39, while PlayerShipDepth
  // at -44 puts the pod over the hull.
  const GlobalSlot scale[] = {
      gv::GalaxySurfaceDepth,     gv::DustLayerDepth,        gv::StarDepth,
      gv::WindowParticleDepth,    gv::VapourCloudDepth,      gv::NebulaFeatureDepth,
      gv::VapourShadowDepth,      gv::TradeRouteDepth,       gv::ShipVisionConeDepth,
      gv::FloatingObjectsDepth,   gv::StationRockDepth,      gv::StationDepth,
      gv::VapourTrailDepth,       gv::ScreenMaskDepth,       gv::ShipHUDDepth,
      gv::TransitTubeDepth,       gv::ShipFloorDepth,        gv::ShipFloorFeaturesDepth,
      gv::AirlockInteriorDepth,   gv::DoorOpenDepth,         gv::ForcefieldJoinerDepth,
      gv::PlayerShipDockedDepth,  gv::TerminalDepth,         gv::BloodSplatterDepth,
      gv::CorpseDepth,            gv::LootBoxDepth,          gv::LootDepth,
      gv::LootBoxLidDepth,        gv::ShipFloorMarkerDepth,  gv::KeycardDepth,
      gv::ShopDepth,              gv::PersonalBulletDepth,   gv::ShipCrewDepth,
      gv::PlayerDepth,            gv::BloodDepth,            gv::WindowGlassDepth,
      gv::SecurityCameraDepth,    gv::DoorClosedDepth,       gv::StationLiftRoofDepth,
      gv::ShipHullDepth,          gv::ShipHullFeaturesDepth, gv::AsteroidExteriorDepth,
      gv::AirlockExteriorDepth,   kNoDepthName,              gv::PlayerShipDepth,
      gv::MissileDepth,           gv::ExplosionDepth,        gv::SlowMotionEffectDepth,
      gv::SaturationEffectDepth,  gv::TeleportEffectDepth,   gv::BlackoutEffectDepth,
      gv::CrtEffectDepth,         gv::ShipOverlayDepth,      gv::GunRangeDepth,
      gv::CursorTipCircleDepth,   gv::CharacterMarkerDepth,  gv::HighlightedCharacterMarkerDepth,
      gv::SoundPingDepth,         gv::ReticuleDepth,         gv::MenuDepth,
      gv::LiberationShipDepth,    gv::CursorDepth,           gv::TipsDepth,
      gv::TutorialDepth,          gv::DebugStuffDepth,       gv::CameraDepth,
  };
  // The counter is an instance variable, so this must run with an instance as self; after the 66
  // entries it is left at -66.
  Self(iv::i) = 0;
  for (GlobalSlot name : scale) {
    if (name != kNoDepthName) Global(name) = Self(iv::i);
    // The counter falls for the unnamed entry too, which leaves -43 unused between
    // AirlockExteriorDepth at -42 and PlayerShipDepth at -44.
    Self(iv::i) -= 1;
  }
}

void SetWordLists() {
  const char* greek[] = {"Alpha", "Beta",  "Gamma", "Delta", "Epsilon", "Zeta",    "Eta", "Theta",
                         "Iota",  "Kappa", "Lambda", "Mu",   "Nu",      "Ksi",     "Omicron", "Pi",
                         "Rho",   "Sigma", "Tau",   "Upsilon", "Phi",   "Chi",     "Psi", "Omega"};
  // The bound and GreekLetterCount are both written out as 24, so a change to the list has to be
  // made in all three places.
  for (int i = 0; i < 24; ++i) Global(gv::GreekLetters)[i] = greek[i];
  Global(gv::GreekLetterCount) = 24;
  // AmmoNames and AmmoSprites share one index per ammo type, and AmmoTypeCount must match their
  // length; a new type needs an entry in both.
  Global(gv::AmmoNames)[0] = "Preston Standard Rounds";
  Global(gv::AmmoNames)[1] = "Armour Piercing Rounds";
  Global(gv::AmmoTypeCount) = 2;
  Global(gv::AmmoSprites)[0] = sAmmo3;
  Global(gv::AmmoSprites)[1] = sAmmo1;
  Global(gv::MaxAmmo) = 72;
}

// Each table is indexed by rarity, from 0 for Standard to 4 for Unique, so position r in all four
// lists describes the same rarity. SetTuningConstants has to run first, because the maximum values
// are scaled by CurrencyMultiplier.
void SetItemTables() {
  const char* rarityNames[] = {"Standard", "Interesting", "Rare", "Exceptional", "Unique"};
  const double maxValues[] = {6, 20, 40, 200, 200};
  const double chances[] = {1, 1, 0.5, 0.02, 0.002};
  const double workshopChances[] = {1, 0.1, 0.1, 0.25, 0.25};
  for (int r = 0; r < 5; ++r) Global(gv::RarityNames)[r] = rarityNames[r];
  Global(gv::MediumCapacity) = 3;
  Global(gv::HighCapacity) = 5;
  Global(gv::LongRange) = 1.5;
  Global(gv::ExtremeRange) = 2;
  Global(gv::CapacityForRechargeableGun) = 16;
  Global(gv::UniqueItemCount) = 0;
  Global(gv::WorkshopItemsInUse) = CreateSet();
  for (int r = 0; r < 5; ++r) {
    // At a multiplier of 1, Rare items top out at 40, and the two highest rarities share the limit
    // of 200.
    Global(gv::MaxValueForRarity)[r] = maxValues[r] * Global(gv::CurrencyMultiplier);
    Global(gv::ChanceOfRarity)[r] = chances[r];
    // The workshop has its own scale: its chance rises from 0.1 to 0.25 for the two highest
    // rarities, where the general chance drops to 0.02 and 0.002.
    Global(gv::WorkshopChanceForRarity)[r] = workshopChances[r];
  }
  Global(gv::DesiredWorkshopItemCount) = 4;
  // This is the highest index, not the number of rarities; a sixth would need a value in every
  // list, both loop bounds raised to 6 and a 5 here.
  Global(gv::MaxRarity) = 4;
  Global(gv::MaxThrustVolume) = 0.5;
}

void SetLoadingTips() {
  // Neighbouring string literals with no comma between them join into one tip, so a missing comma
  // would silently merge two tips.
  const char* tips[] = {
      "Press T to enter throwing mode. It pauses the game and lets you throw what's in your primary or secondary slot.",
      "At any time, hold Shift and move the mouse to pan the camera - including when paused.",
      "Pause a lot! Especially in combat or any time anything doesn't go as planned.",
      "If you can get to a turret without being shot, you can just turn it off.",
      "If you can get close to a guard with a keycard, you can press Use to steal it.",
      "Any time there's more than one useable thing in range, pause to see a list and choose the right one.",
      "You can kill nearby unconscious guards from the pause menu.",
      "You unlock new types of items in shops by liberating stations. These combine: if you unlock both Silenced guns "
      "and "
      "Automatic guns, shops will sometimes also have Silenced Automatic guns.",
      "Liberating a station that unlocks eg Long Range teleporters can still be useful even if you've already unlocked "
      "Extreme Range teleporters, because they're cheaper.",
      "You can hold B to see a log of what's happened recently.",
      "When you save yourself from bleeding to death, you're not fully healed. You'll have a few seconds less to save "
      "yourself next time.",
      "Hit Escape any time to see all the controls for your current situation.",
      "You can middle-click aboard a ship to automatically walk to that point, and hold F to fast-forward the journey.",
  };
  // Counting while filling means a new tip only has to be added to the list.
  Global(gv::TipCount) = 0;
  for (const char* tip : tips) {
    Global(gv::Tips)[Global(gv::TipCount)] = tip;
    Global(gv::TipCount) += 1;
  }
  // irandom_range includes both ends, hence the minus one: 13 tips give an index from 0 to 12. The
  // tips must be filled before this draw.
  Global(gv::TipIndex) = irandom_range(0, Global(gv::TipCount) - 1);
}

}  // namespace game
