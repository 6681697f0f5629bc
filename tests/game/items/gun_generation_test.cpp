// Guns as they are made and generated: golden guns of each rarity from fixed seeds, the rules of
// generation as a table, the sprite, base name, stance and shot sound that follow from the traits,
// a saved sprite name read back, the row of trait labels, and the routines that arm people.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "items_fixture.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace {

// Sprite names by index as the manifest gives them: the test host loads no sprites.
std::string GunGenerationTestNames(int32_t index);
// Declared ahead of the class because the fixture's constructor installs this function, while its
// body needs the name list further down.
void GunSpriteGetName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args);

// Base of every test here. GoogleTest builds a new fixture for each test, so the swap of the
// sprite_get_name entry in the constructor and its return in the destructor bracket one test and
// do not leak into the next.
class GunGenerationTest : public ItemsTest {
 protected:
  GunGenerationTest() {
    Registry();
    Run(qsl_Script_InitialiseEnums);
    const int32_t index = BuiltinTable_Find("sprite_get_name");
    // The old body has to be read before the replacement goes in. Read afterwards, it would be
    // GunSpriteGetName itself, and the destructor would put back the wrong function.
    savedSpriteGetName_ = BuiltinTable_Entry(index)->body;
    BuiltinTable_ReplaceBody("sprite_get_name", GunSpriteGetName);
    ConfigureGunSprites();
  }
  ~GunGenerationTest() override { BuiltinTable_ReplaceBody("sprite_get_name", savedSpriteGetName_); }
  BuiltinFunction savedSpriteGetName_ = nullptr;
  // A new gun of the rarity with the traits its creator gives it, not yet generated.
  CInstance* Gun(double rarity, std::initializer_list<const char*> traits = {}) {
    // The rarity goes on first, then each trait through the same script the game data uses. Tests
    // with their traits in a vector call Gun without traits and repeat this loop themselves, since
    // a vector does not convert to an initializer_list.
    CInstance* gun = Item(oGun);
    On(gun->id, iv::Rarity) = rarity;
    for (const char* t : traits) Run(qsl_Script_AddTraitToItem, {t, gun->id});
    return gun;
  }
  // Generation draws random numbers and may change the rarity, so a caller that expects fixed
  // results sets the seed first and reads the rarity back from the gun. Asked for 2 with seed 3,
  // for example, the golden gun ends at 1.
  CInstance* Generated(double rarity, std::initializer_list<const char*> traits = {}) {
    CInstance* gun = Gun(rarity, traits);
    Run(qsl_Script_GenerateGun, {gun->id});
    return gun;
  }
  // Reads only the first TraitCount entries, in stored order. The golden lines compare that order
  // too, so adding the same traits in another order would fail there.
  std::vector<std::string> TraitsOf(CInstance* item) const {
    std::vector<std::string> names;
    for (int i = 0; i < Get(item, iv::TraitCount); ++i) names.push_back(On(item->id, iv::Traits)[i].Text());
    return names;
  }
  bool Has(CInstance* item, const char* trait) {
    return Run(qsl_Script_ItemHasTrait, {item->id, trait}).Real() == 1;
  }
  std::string SpriteName(CInstance* gun) const { return ManifestSpriteName(static_cast<int32_t>(Get(gun, bv::sprite_index))); }
  std::string SoundName(CInstance* gun) const { return ManifestSoundName(static_cast<int32_t>(Get(gun, iv::GunshotSound))); }
  // The comma depends on whether anything has been written yet, not on the position. An empty list
  // gives an empty string, and empty parts at the front add no comma.
  static std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
  }
  static std::string ManifestSpriteName(int32_t index);
  static std::string ManifestSoundName(int32_t index);
};

// Has the signature of a built-in: the result goes out through r, and the sprite index is the
// first argument. It shares its lookup with ManifestSpriteName, so the scripts and the
// expectations see the same names.
void GunSpriteGetName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const std::string name = GunGenerationTestNames(Arg_GetInt32(args, 0));
  ScriptValue_SetString(r, name.c_str());
}

std::string GunGenerationTest::ManifestSpriteName(int32_t index) { return GunGenerationTestNames(index); }

std::string GunGenerationTestNames(int32_t index) {
  // A sprite that a test expects by name has to be listed here. sNull is an entry of its own, so a
  // gun that was given sNull can be told from one whose sprite is not in the list.
  static const std::pair<int32_t, const char*> names[] = {
      {sConcussiveRiflePiercing, "sConcussiveRiflePiercing"}, {sConcussiveShotgun, "sConcussiveShotgun"},
      {sConcussiveRifle, "sConcussiveRifle"},   {sRifleBullpupGreen, "sRifleBullpupGreen"},
      {sAutomaticPistol, "sAutomaticPistol"},   {sSlenderRifle, "sSlenderRifle"},
      {sShotgun, "sShotgun"},                   {sShotgunStrap, "sShotgunStrap"},
      {sAssaultRifle, "sAssaultRifle"},         {sAutomaticRifle, "sAutomaticRifle"},
      {sBoxyRifle, "sBoxyRifle"},               {sConcussivePistolHeavy, "sConcussivePistolHeavy"},
      {sConcussivePistol, "sConcussivePistol"}, {sGreenPistol, "sGreenPistol"},
      {sSnubPistol, "sSnubPistol"},             {sPistolStandard, "sPistolStandard"},
      {sPistolRed, "sPistolRed"},               {sPistolShortRed, "sPistolShortRed"},
      {sPistol, "sPistol"},                     {sNull, "sNull"},
      {sBullet, "sBullet"},                     {sMysteryObject, "sMysteryObject"}};
  for (const auto& [i, n] : names)
    if (i == index) return n;
  return "<undefined>";
}

// Differs from the sprite lookup in its fallback: an unlisted sound comes back as its number in
// decimal, so a failed comparison shows which index was set.
std::string GunGenerationTest::ManifestSoundName(int32_t index) {
  static const std::pair<int32_t, const char*> names[] = {
      {aConcussiveShotSilenced, "aConcussiveShotSilenced"}, {aConcussiveShot, "aConcussiveShot"},
      {aConcussiveShotgun, "aConcussiveShotgun"},           {aGunshotPunchy, "aGunshotPunchy"},
      {aConcussiveShotLoud, "aConcussiveShotLoud"},         {aGunshotSilenced, "aGunshotSilenced"},
      {aMerrowShotgunSmall, "aMerrowShotgunSmall"},         {aShotgunPunchy, "aShotgunPunchy"},
      {aGunshotQuiet, "aGunshotQuiet"},                     {aMerrowPistolBassy, "aMerrowPistolBassy"}};
  for (const auto& [i, n] : names)
    if (i == index) return n;
  return std::to_string(index);
}

// From fixed seeds, one gun of each rarity: its traits, rarity, name, sprite, sound and value. A
// change in the number or order of the draws changes these.
TEST_F(GunGenerationTest, GoldenGunsFromFixedSeeds) {
  std::vector<std::string> seen;
  for (int rarity = 0; rarity <= 4; ++rarity) {
    for (int seed : {3, 8}) {
      // Seeded again for each gun, so a line depends only on its own rarity and seed. Without
      // this, one extra draw for an early gun would shift all the later lines.
      Random_SetSeed(seed);
      CInstance* gun = Generated(rarity);
      seen.push_back(std::to_string(rarity) + "/" + std::to_string(seed) + ": " + Join(TraitsOf(gun)) + " | " +
                     std::to_string(static_cast<int>(Get(gun, iv::Rarity))) + " | " + Text(gun, iv::Name) + " | " +
                     Text(gun, iv::BaseName) + " | " + SpriteName(gun) + " | " + SoundName(gun) + " | " +
                     std::to_string(static_cast<int>(Get(gun, iv::Value))));
    }
  }
  // The number before the slash is the rarity asked for, the one after the traits is the rarity
  // the gun ended with. The values fit a base of 2 plus an amount per trait: Quiet adds 4 (1/3
  // gives 6), Rapid Fire 5 (1/8 gives 7) and Concussive with Rechargeable 2, so 2/3 is 2 + 5 + 4 +
  // 2 = 13.
  const std::vector<std::string> golden = {
      "0/3: Lethal | 0 | Gun | Gun | sPistolStandard | aMerrowPistolBassy | 2",
      "0/8: Lethal | 0 | Gun | Gun | sPistolStandard | aMerrowPistolBassy | 2",
      "1/3: Lethal,Quiet | 1 | Quiet Gun | Gun | sPistolRed | aMerrowPistolBassy | 6",
      "1/8: Lethal,Rapid Fire | 1 | Quickfire Gun | Gun | sPistol | aGunshotQuiet | 7",
      "2/3: Rapid Fire,Quiet,Concussive,Rechargeable | 1 | Quiet Quickfire Concussive Gun | Gun | sConcussivePistol | "
      "aConcussiveShot | 13",
      "2/8: Lethal,Shotgun,Silenced | 2 | Silenced Shotgun | Shotgun | sSlenderRifle | aGunshotSilenced | 20",
      "3/3: Lethal,Extreme Rapid Fire,Quiet,Ignores Armour,Needs Armour-Piercing Rounds | 3 | Quiet Automatic "
      "Armour-Piercing Rifle | Rifle | sRifleBullpupGreen | aGunshotPunchy | 36",
      "3/8: Lethal,Super Shotgun,Quiet,Ignores Armour,Needs Armour-Piercing Rounds | 3 | Quiet Armour-Piercing Shotgun | "
      "Shotgun | sGreenPistol | aMerrowShotgunSmall | 32",
      "4/3: Lethal,Ignores Armour,Needs Armour-Piercing Rounds | 4 | Armour-Piercing Gun | Gun | sGreenPistol | "
      "aGunshotPunchy | 22",
      "4/8: Lethal,Ignores Armour,Needs Armour-Piercing Rounds | 4 | Armour-Piercing Gun | Gun | sGreenPistol | "
      "aGunshotPunchy | 22",
  };
  EXPECT_EQ(seen, golden);
}

TEST_F(GunGenerationTest, TheRulesOfGeneration) {
  // One rule per row. The has and lacks lists are checked trait by trait and need not be complete:
  // a trait in neither list may be present or absent without failing the row.
  struct Case {
    const char* what;
    double rarity;
    std::vector<const char*> given;
    std::vector<const char*> has, lacks;
    double endRarity;
  };
  // Armour piercing ends at a different rarity depending on where it came from. A rarity-4 gun
  // that gets it from generation stays at 4, while one that already carries it when generation
  // starts ends at 3, whether it began at 4 or at 0.
  const Case cases[] = {
      {"a concussive gun is also rechargeable", 0, {"Concussive"}, {"Concussive", "Rechargeable"}, {"Lethal"}, 0},
      {"a rarity-0 gun draws no traits", 0, {}, {"Lethal"}, {"Quiet", "Rapid Fire", "Shotgun", "Silenced"}, 0},
      {"a rarity-4 gun draws none but armour piercing", 4, {}, {"Lethal", "Ignores Armour", "Needs Armour-Piercing Rounds"},
       {"Quiet", "Rapid Fire", "Shotgun", "Concussive", "Silenced", "Extreme Rapid Fire", "Super Shotgun"}, 4},
      {"armour piercing from the creator ends at rarity 3 from rarity 4", 4, {"Ignores Armour"},
       {"Ignores Armour", "Needs Armour-Piercing Rounds"}, {}, 3},
      {"armour piercing from the creator ends at rarity 3 from rarity 0", 0, {"Ignores Armour"},
       {"Ignores Armour", "Needs Armour-Piercing Rounds"}, {}, 3},
      {"a silenced rarity-0 gun is raised to 2", 0, {"Silenced"}, {"Silenced"}, {}, 2},
  };
  // Each rule must hold whatever numbers are drawn, so every row runs again for each seed from 0
  // up to this count.
  const int seeds = SweepCount(40, 8);
  for (const Case& c : cases) {
    for (int seed = 0; seed < seeds; ++seed) {
      SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
      Random_SetSeed(seed);
      CInstance* gun = Gun(c.rarity);
      for (const char* t : c.given) Run(qsl_Script_AddTraitToItem, {t, gun->id});
      // The given traits must be on the gun before this call, because the rules under test are
      // about how generation reacts to them, such as Rechargeable joining Concussive.
      Run(qsl_Script_GenerateGun, {gun->id});
      for (const char* t : c.has) EXPECT_TRUE(Has(gun, t)) << t;
      for (const char* t : c.lacks) EXPECT_FALSE(Has(gun, t)) << t;
      EXPECT_EQ(Get(gun, iv::Rarity), c.endRarity);
      EXPECT_EQ(Get(gun, iv::Generated), 1);
    }
  }
}

// A rarity-1 gun takes at most one minor trait; a rarity-2 gun ends at 2 only with a major trait.
TEST_F(GunGenerationTest, TraitPointsByRarity) {
  const int seeds = SweepCount(120, 30);
  // Counts the rarity-2 guns that got a major trait. The check on the end rarity accepts either
  // outcome, so without a count above zero at the end the sweep could pass having seen only guns
  // that fell to 1.
  int majors = 0;
  for (int seed = 0; seed < seeds; ++seed) {
    SCOPED_TRACE(seed);
    // Set once per pass, so the rarity-2 gun carries on with the draws left after the rarity-1
    // gun. A change in how many draws the first one takes also changes the second.
    Random_SetSeed(seed);
    CInstance* one = Generated(1);
    int minors = 0;
    // Has gives a bool, which adds 0 or 1, so minors is the number of these four traits on the
    // gun.
    for (const char* t : {"Quiet", "Rapid Fire", "Shotgun", "Concussive"}) minors += Has(one, t);
    EXPECT_LE(minors, 1);
    EXPECT_EQ(Get(one, iv::Rarity), 1);
    CInstance* two = Generated(2);
    bool major = false;
    for (const char* t : {"Silenced", "Extreme Rapid Fire", "Super Shotgun", "Self-Charging"}) major = major || Has(two, t);
    majors += major;
    EXPECT_EQ(Get(two, iv::Rarity), major ? 2 : 1);
  }
  EXPECT_GT(majors, 0);
}

TEST_F(GunGenerationTest, AGunWithNoListedTraitIsAPistolWithTheBassySound) {
  // The channel is switched on before the sound script runs, because the last check of the test
  // looks for a line written to it.
  LogChannels({"ArmourSound"});
  for (double rarity : {0.0, 1.0}) {
    SCOPED_TRACE(rarity);
    CInstance* gun = Gun(rarity);
    On(gun->id, iv::Rarity) = rarity;
    // The two scripts are called directly, not through generation, so no trait can be drawn. The
    // sprite script takes no argument and works on the gun it runs as, while the sound script is
    // given the gun's id.
    Run(qsl_Script_SetGunSprites, {}, gun);
    Run(qsl_Script_SetGunSoundFromTraits, {gun->id});
    EXPECT_EQ(Text(gun, iv::BaseName), "Gun");
    const std::string sprite = SpriteName(gun);
    // Rarity 0 has one fixed sprite. Above it the sprite is drawn from three, and as no seed is
    // set here the check accepts any of them.
    if (rarity == 0) EXPECT_EQ(sprite, "sPistolStandard");
    else EXPECT_TRUE(sprite == "sPistolRed" || sprite == "sPistolShortRed" || sprite == "sPistol") << sprite;
    EXPECT_EQ(SoundName(gun), "aMerrowPistolBassy");
    EXPECT_EQ(Text(gun, iv::AttachmentName), "Weapons/Pistol_1");
  }
  const std::vector<std::string> lines = Lines();
  // The search compares whole lines, so the space at the end of the text is part of what is
  // expected.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[ArmourSound] no traits recognised "), lines.end());
}

TEST_F(GunGenerationTest, SpriteBaseNameAndStanceFollowTheTraits) {
  // The rifle flag stands for three expectations at once: the attachment point, the shooting
  // animation and the idle animation.
  struct Case {
    std::vector<const char*> traits;
    const char* sprite;
    const char* baseName;
    bool rifle;
  };
  // Where traits compete, Concussive decides before Ignores Armour and that before Silenced:
  // Concussive with Ignores Armour gives sConcussivePistolHeavy, not sGreenPistol. Base name and
  // stance are separate results. Concussive with Super Shotgun is called Shotgun but held as a
  // pistol, and sAutomaticPistol is called Rifle and held as one.
  const Case cases[] = {
      {{"Concussive", "Ignores Armour", "Extreme Rapid Fire"}, "sConcussiveRiflePiercing", "Rifle", true},
      {{"Concussive", "Ignores Armour"}, "sConcussivePistolHeavy", "Gun", false},
      {{"Concussive", "Shotgun"}, "sConcussiveShotgun", "Shotgun", true},
      {{"Concussive", "Extreme Rapid Fire"}, "sConcussiveRifle", "Rifle", true},
      {{"Concussive", "Super Shotgun"}, "sConcussivePistol", "Shotgun", false},  // only "Shotgun" counts there
      {{"Ignores Armour", "Extreme Rapid Fire"}, "sRifleBullpupGreen", "Rifle", true},
      {{"Ignores Armour", "Silenced"}, "sAutomaticPistol", "Rifle", true},
      {{"Ignores Armour"}, "sGreenPistol", "Gun", false},
      {{"Silenced", "Extreme Rapid Fire"}, "sSlenderRifle", "Rifle", true},
      {{"Silenced", "Super Shotgun"}, "sSlenderRifle", "Shotgun", true},
      {{"Silenced"}, "sSnubPistol", "Gun", false},
      {{"Shotgun", "Extreme Rapid Fire"}, "sShotgun", "Shotgun", true},
      {{"Super Shotgun"}, "sShotgunStrap", "Shotgun", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(std::vector<std::string>(c.traits.begin(), c.traits.end())));
    CInstance* gun = Gun(2);
    for (const char* t : c.traits) Run(qsl_Script_AddTraitToItem, {t, gun->id});
    Run(qsl_Script_SetGunSprites, {}, gun);
    EXPECT_EQ(SpriteName(gun), c.sprite);
    EXPECT_EQ(Text(gun, iv::BaseName), c.baseName);
    EXPECT_EQ(Text(gun, iv::AttachmentName), c.rifle ? "Weapons/Rifle_1" : "Weapons/Pistol_1");
    EXPECT_EQ(Text(gun, iv::TorsoAttackAnim), c.rifle ? "RifleShoot" : "PistolShoot");
    EXPECT_EQ(Text(gun, iv::TorsoIdleAnim), c.rifle ? "RifleIdle" : "PistolIdle");
  }
  // An automatic gun is one of three rifles, a plain one above rarity 0 one of three pistols.
  for (int seed = 0; seed < 12; ++seed) {
    // The sprite of an automatic gun is drawn at random. The seeds make a failure repeatable, and
    // the check accepts any of the three because which one a seed gives is not the rule under
    // test.
    Random_SetSeed(seed);
    CInstance* automatic = Gun(2, {"Extreme Rapid Fire"});
    Run(qsl_Script_SetGunSprites, {}, automatic);
    const std::string s = SpriteName(automatic);
    EXPECT_TRUE(s == "sAssaultRifle" || s == "sAutomaticRifle" || s == "sBoxyRifle") << s;
  }
  EXPECT_EQ(Run(qsl_Script_IsSpriteARifle, {sBullet}).Real(), 0);
}

TEST_F(GunGenerationTest, TheShotSoundFollowsTheTraits) {
  struct Case {
    std::vector<const char*> traits;
    const char* sound;
  };
  // The rows also fix which trait wins. Silenced beats Shotgun, Ignores Armour beats both
  // Concussive and Rapid Fire, and Quiet alone ends at the same bassy sound as a gun with no
  // listed trait.
  const Case cases[] = {
      {{"Concussive", "Silenced"}, "aConcussiveShotSilenced"},
      {{"Concussive", "Quiet"}, "aConcussiveShot"},
      {{"Concussive", "Super Shotgun"}, "aConcussiveShotgun"},
      {{"Concussive", "Ignores Armour"}, "aGunshotPunchy"},
      {{"Concussive", "Rapid Fire"}, "aConcussiveShot"},
      {{"Concussive"}, "aConcussiveShotLoud"},
      {{"Silenced", "Shotgun"}, "aGunshotSilenced"},
      {{"Shotgun", "Quiet"}, "aMerrowShotgunSmall"},
      {{"Super Shotgun"}, "aShotgunPunchy"},
      {{"Ignores Armour", "Rapid Fire"}, "aGunshotPunchy"},
      {{"Extreme Rapid Fire"}, "aGunshotQuiet"},
      {{"Quiet"}, "aMerrowPistolBassy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(std::vector<std::string>(c.traits.begin(), c.traits.end())));
    CInstance* gun = Gun(2);
    for (const char* t : c.traits) Run(qsl_Script_AddTraitToItem, {t, gun->id});
    // The sprite script has not run on this gun, so the sound is shown to come from the traits
    // without help from the sprite or base name.
    Run(qsl_Script_SetGunSoundFromTraits, {gun->id});
    EXPECT_EQ(SoundName(gun), c.sound);
  }
}

TEST_F(GunGenerationTest, NameAndValueFromTheAdjectives) {
  struct Case {
    std::vector<const char*> traits;
    const char* name;
    double value;
  };
  // A trait can count towards the value without showing in the name: Quiet with High Velocity is
  // just "Quiet Gun", yet its 8 is the base 2 plus 4 and 2. The last row is 2 + 15 + 10 + 20 = 47.
  // The values are written before the currency multiplier.
  const Case cases[] = {
      {{"High Velocity"}, "High Velocity Gun", 4},
      {{"Quiet", "High Velocity"}, "Quiet Gun", 8},
      {{"High Velocity", "Concussive"}, "High Velocity Concussive Gun", 6},
      {{"Rapid Fire", "Shotgun"}, "Quickfire Shotgun", 10},
      {{"Silenced", "Extreme Rapid Fire", "Ignores Armour"}, "Silenced Automatic Armour-Piercing Rifle", 47},
  };
  // Set before any gun is generated, since the value is worked out during generation. With 2, the
  // row of 47 must come out as 94.
  Global(gv::CurrencyMultiplier) = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rarity 0 draws no traits, so name and value come from the listed traits alone and no seed is
    // needed.
    CInstance* gun = Gun(0);
    for (const char* t : c.traits) Run(qsl_Script_AddTraitToItem, {t, gun->id});
    Run(qsl_Script_GenerateGun, {gun->id});
    EXPECT_EQ(Text(gun, iv::Name), c.name);
    EXPECT_EQ(Get(gun, iv::Value), c.value * 2);
  }
  // A mysterious gun keeps its look and name, and is worth the base value.
  CInstance* mystery = Gun(0, {"Silenced"});
  // The flag and the look to be kept must be in place before generation, which would otherwise
  // choose a sprite and a name from the traits.
  On(mystery->id, iv::Mysterious) = 1;
  On(mystery->id, iv::Name) = "Odd Thing";
  On(mystery->id, bv::sprite_index) = sMysteryObject;
  Run(qsl_Script_GenerateGun, {mystery->id});
  EXPECT_EQ(Text(mystery, iv::Name), "Odd Thing");
  EXPECT_EQ(Get(mystery, bv::sprite_index), sMysteryObject);
  // The base 2 times the multiplier 2. The Silenced trait adds nothing here, though it still picks
  // the shot sound checked next.
  EXPECT_EQ(Get(mystery, iv::Value), 4);
  EXPECT_EQ(SoundName(mystery), "aGunshotSilenced");
}

// A saved name the table does not hold gives sNull; the reader then chooses afresh from the traits.
TEST_F(GunGenerationTest, ASavedSpriteNameIsRestoredOrGivesSNull) {
  CInstance* known = Gun(2, {"Shotgun"});
  // The saved name wins over the traits: a gun with Shotgun alone would be given sShotgunStrap, as
  // the end of this test shows, but here it keeps sShotgun. The stance is set along with the
  // sprite.
  Run(qsl_Script_RestoreGunSprite, {"sShotgun"}, known);
  EXPECT_EQ(SpriteName(known), "sShotgun");
  EXPECT_EQ(Text(known, iv::AttachmentName), "Weapons/Rifle_1");
  CInstance* pistol = Gun(2);
  Run(qsl_Script_RestoreGunSprite, {"sPistolRed"}, pistol);
  EXPECT_EQ(SpriteName(pistol), "sPistolRed");
  EXPECT_EQ(Text(pistol, iv::AttachmentName), "Weapons/Pistol_1");
  // sBullet is a sprite the name lookup knows, so it shows that being a real sprite is not enough
  // to be restored as a gun.
  for (const char* name : {"sNoSuchGun", "sBullet", ""}) {
    SCOPED_TRACE(name);
    CInstance* gun = Gun(2, {"Shotgun"});
    // A base name that the sprite script is not expected to give in any of these tests, so finding
    // "Shotgun" at the end proves that the second choice wrote it anew.
    On(gun->id, iv::BaseName) = "Pistol";
    Run(qsl_Script_RestoreGunSprite, {name}, gun);
    EXPECT_EQ(SpriteName(gun), "sNull");
    EXPECT_EQ(Text(gun, iv::AttachmentName), "Weapons/Pistol_1");
    Run(qsl_Script_SetGunSprites, {}, gun);
    EXPECT_EQ(SpriteName(gun), "sShotgunStrap");
    EXPECT_EQ(Text(gun, iv::BaseName), "Shotgun");
  }
}

TEST_F(GunGenerationTest, TheTraitRowNamesNoiseRateAndProjectiles) {
  struct Case {
    std::vector<const char*> traits;
    std::vector<std::string> labels;
  };
  // Labels come in a fixed order: noise, rate of fire, projectiles. Shotgun is shown as 8
  // projectiles and Super Shotgun as 16. The first row has no such trait and must draw neither
  // text nor box.
  const Case cases[] = {
      {{}, {}},
      {{"Shotgun"}, {"8 Projectiles"}},
      {{"Quiet", "Rapid Fire"}, {"Quiet", "Rapid Fire"}},
      {{"Silenced", "Extreme Rapid Fire", "Super Shotgun"}, {"Silenced", "Extreme Rapid Fire", "16 Projectiles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels.size());
    CInstance* gun = Gun(2);
    for (const char* t : c.traits) Run(qsl_Script_AddTraitToItem, {t, gun->id});
    // The records are emptied after the gun is set up, so the calls read below come from this one
    // drawing of the row.
    DeviceCalls().clear();
    host_.ClearCalls();
    Run(qsl_Script_ShowGunTraits, {gun->id, 100, 20, 24, 40});
    std::vector<std::string> drawn;
    for (const HostCall& call : host_.Calls("draw_text")) drawn.push_back(call.args[2]);
    EXPECT_EQ(drawn, c.labels);
    const auto boxes = host_.Calls("draw_rectangle");
    // An assertion that stops the test, because the loop below indexes the boxes and relies on
    // there being one per label.
    ASSERT_EQ(boxes.size(), c.labels.size());
    if (!boxes.empty()) {
      EXPECT_EQ(std::stod(boxes[0].args[0]), 108);  // 8 in from the left given
    }
    // Every label's box spans the top and bottom given, its text at the text line given, and
    // each box starts 8 past where the one before it ended.
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(std::stod(boxes[i].args[1]), 20) << i;
      EXPECT_EQ(std::stod(boxes[i].args[3]), 40) << i;
      if (i > 0) {
        EXPECT_EQ(std::stod(boxes[i].args[0]), std::stod(boxes[i - 1].args[2]) + 8) << i;
      }
    }
    for (const HostCall& call : host_.Calls("draw_text")) EXPECT_EQ(std::stod(call.args[1]), 24);
  }
}

TEST_F(GunGenerationTest, PeopleAreArmed) {
  // No instance has been made under this id, so the script has nobody to arm. It must return
  // undefined and, as the next check shows, leave no gun behind.
  EXPECT_TRUE(Run(qsl_Script_GivePersonAGunOfRarityAndAmmo, {123456, 2, 5}).IsUndefined());
  EXPECT_EQ(InstancesOf(oGun).size(), 0u);
  CInstance* guard = Person(oEnemy);
  // A single number at first, so the loop below shows that the script replaces it with an array
  // holding zero in its first four slots.
  On(guard->id, iv::Ammo) = 7;
  Run(qsl_Script_InitialiseGunOwnerShip, {}, guard);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(On(guard->id, iv::Ammo)[i].Real(), 0) << i;
  const Value gun = Run(qsl_Script_GivePersonAGunOfRarityAndAmmo, {guard->id, 2, 5});
  EXPECT_EQ(On(gun, bv::object_index).Real(), oGun);
  EXPECT_EQ(On(gun, iv::Rarity).Real(), 2);
  // On the gun the ammunition is one number, the amount passed in, unlike the array held by the
  // person.
  EXPECT_EQ(On(gun, iv::Ammo).Real(), 5);
  EXPECT_EQ(On(gun, iv::Owner).Real(), guard->id);
  EXPECT_EQ(On(gun, iv::Generated).Real(), 0);  // generated in its own first step
}

}  // namespace

namespace {

// Each label's box is as wide as its text in the font current when it is measured, with 8 either
// side; its text is drawn 8 in from the box's left, white in the inventory font, over a black box.
TEST_F(GunGenerationTest, EachTraitLabelsBoxFitsItsTextWithEightEitherSide) {
  CInstance* gun = Gun(2);
  for (const char* t : {"Quiet", "Rapid Fire", "Super Shotgun"}) Run(qsl_Script_AddTraitToItem, {t, gun->id});
  // string_width measures in the current font, so the inventory font is chosen first. Measured in
  // another font, the widths would not match the boxes the script draws.
  draw_set_font(fInventory);
  const std::vector<std::string> labels = {"Quiet", "Rapid Fire", "16 Projectiles"};
  std::vector<double> widths;
  for (const std::string& l : labels) widths.push_back(string_width(Value(l.c_str())).Real());
  ASSERT_GT(widths[0], 0) << "the font measures a label";
  // Two labels of equal width would let a box of fixed size pass, so the test insists that they
  // differ.
  ASSERT_NE(widths[0], widths[1]);
  // Cleared after measuring, so that the draw_set_font call made by the test itself cannot satisfy
  // the font check further down.
  host_.ClearCalls();
  Run(qsl_Script_ShowGunTraits, {gun->id, 100, 20, 24, 40});
  const auto boxes = host_.Calls("draw_rectangle");
  const auto texts = host_.Calls("draw_text");
  ASSERT_EQ(boxes.size(), labels.size());
  ASSERT_EQ(texts.size(), labels.size());
  // Holds the right edge of the box before, starting from the left edge passed to the script. With
  // a text 40 wide the first box runs from 108 to 164, its text starts at 116, and the next box
  // starts at 172.
  double left = 100;
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(std::stod(boxes[i].args[0]), left + 8);
    EXPECT_EQ(std::stod(boxes[i].args[2]), left + 8 + 8 + widths[i] + 8);
    EXPECT_EQ(boxes[i].args[4], "0") << "a filled box";
    EXPECT_EQ(texts[i].args[2], labels[i]);
    EXPECT_EQ(std::stod(texts[i].args[0]), left + 8 + 8);
    // Takes the recorded edge, not the calculated one, so a wrong width in one box is not reported
    // again for every box after it.
    left = std::stod(boxes[i].args[2]);
  }
  EXPECT_EQ(Get(gun, iv::TraitBoxLeft), left) << "the row ends where the last box ends";
  EXPECT_EQ(Get(gun, iv::TraitBoxMarginHorizontal), 8);
  for (const char* name : {"draw_set_font", "draw_set_colour"}) ASSERT_FALSE(host_.Calls(name).empty()) << name;
  EXPECT_EQ(host_.Calls("draw_set_font").back().args[0], std::to_string(static_cast<int>(fInventory)));
  // Black before each box, white before each text.
  std::vector<std::string> order;
  // AllCalls keeps calls of different names in the order they were made, which the lists per name
  // cannot show. Other calls are skipped, so the script may make them without failing this check.
  for (const HostCall& c : host_.AllCalls())
    if (c.name == "draw_set_colour") order.push_back(c.args[0]);
    else if (c.name == "draw_rectangle" || c.name == "draw_text") order.push_back(c.name);
  // The row sets black once before its first label, and each label then sets it again. Three
  // labels therefore give 1 + 3 * 4 = 13 entries.
  std::vector<std::string> expected = {"0"};
  for (size_t i = 0; i < labels.size(); ++i) {
    // Colours are recorded as decimal text, so white is compared as "16777215". The strings are
    // built explicitly because all items of the braced list must have one type.
    for (const std::string& s : {std::string("0"), std::string("draw_rectangle"), std::to_string(0xFFFFFF), std::string("draw_text")})
      expected.push_back(s);
  }
  EXPECT_EQ(order, expected);
}

}  // namespace
