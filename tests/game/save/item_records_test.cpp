// Item records a character file cannot be trusted with, each one beside good records: the bad
// field is refused, clamped or zeroed (and an unknown trait said), while the character, its other
// items, its slot and its stash load as written. Names the trait rules know come back as the game
// wrote them, without a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace item_records_test {

double Real(const Value& target, InstanceSlot slot) { return On(target, slot).Real(); }
std::string Text(const Value& target, InstanceSlot slot) { return On(target, slot).Text(); }

std::vector<std::string> TraitsOf(const Value& item) {
  std::vector<std::string> traits;
  for (int i = 0; i < Real(item, iv::TraitCount); ++i) traits.push_back(On(item, iv::Traits)[i].Text());
  return traits;
}

using Traits = std::vector<std::string>;

// The lines every item block holds, given before its type.
const std::string kItemLines = "Name = \r\nBaseName = \r\nTimesUsed = 0\r\nValue = 0\r\nRarity = 0\r\nTextColour = 0,0,100\r\n";

// One bad record: the block between the good ones (after its "<Item>" line), lines added at the
// end of the character section, and what must hold of the loaded bad item (oNoone when the block
// makes none).
struct BadRecord {
  const char* what;
  const char* block;
  const char* characterLines;
  const char* report;  // text of the one new report the record gives, or null for none
  void (*check)(const Value& character, const Value& bad);
};

const BadRecord kBadRecords[] = {
    // A name no trait has comes only from a damaged or foreign file: the player is told as of any
    // other damaged save (no crash report, nothing put on the clipboard).
    {"unknown trait", "Type = oGun\r\nName = Odd Gun\r\nTrait = Laser Eyes\r\nTrait = Quiet\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(TraitsOf(bad), (Traits{"Lethal", "Quiet"}));
       EXPECT_EQ(Global(gv::PatchMessage).Text(),
                 "A saved item holds a trait the game does not know (\"Laser Eyes\"): the item is kept without it.");
     }},
    {"empty trait", "Type = oGun\r\nName = Odd Gun\r\nTrait = \r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(TraitsOf(bad), Traits{"Lethal"});
       EXPECT_EQ(Global(gv::PatchMessage).Text(), "A saved item holds a trait the game does not know (\"\"): the item is kept without it.");
     }},
    {"trait of another kind of item", "Type = oGun\r\nName = Odd Gun\r\nTrait = Sticky\r\nTrait = Visitor\r\n", "",
     nullptr, [](const Value&, const Value& bad) {
       EXPECT_EQ(TraitsOf(bad), Traits{"Lethal"});
       EXPECT_EQ(Real(bad, iv::Sticky), 0);
     }},
    // Told as a damaged file (the table of damaged files checks the notice), no crash report.
    {"retired trait", "Type = oGun\r\nName = Odd Gun\r\nTrait = Shiplocked\r\n", "", nullptr,
     [](const Value&, const Value& bad) { EXPECT_EQ(TraitsOf(bad), Traits{"Lethal"}); }},
    {"rarity above the highest", "Type = oGun\r\nName = Odd Gun\r\nRarity = 9\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(Real(bad, iv::Rarity), 4);
       EXPECT_EQ(Real(bad, iv::TextColour), Global(gv::RarityColours)[4].Real());
     }},
    {"rarity below the lowest", "Type = oGun\r\nName = Odd Gun\r\nRarity = -3\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(Real(bad, iv::Rarity), 0);
       EXPECT_EQ(Real(bad, iv::TextColour), Global(gv::RarityColours)[0].Real());
     }},
    {"rarity not a number", "Type = oGun\r\nName = Odd Gun\r\nRarity = lots\r\n", "", nullptr,
     [](const Value&, const Value& bad) { EXPECT_EQ(Real(bad, iv::Rarity), 0); }},
    {"rarity past every number", "Type = oGun\r\nName = Odd Gun\r\nRarity = 1e999\r\n", "", nullptr,
     [](const Value&, const Value& bad) { EXPECT_EQ(Real(bad, iv::Rarity), 4); }},
    {"rarity nan", "Type = oGun\r\nName = Odd Gun\r\nRarity = nan\r\nValue = nan\r\nUses = nan\r\nTrait = Rechargeable\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(Real(bad, iv::Rarity), 0);
       EXPECT_EQ(Real(bad, iv::Value), 0);
       EXPECT_EQ(Real(bad, iv::Uses), 0);
     }},
    {"negative uses", "Type = oGun\r\nName = Odd Gun\r\nTrait = Rechargeable\r\nUses = -3\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_NE(Real(bad, iv::Capacity), -1);
       EXPECT_EQ(Real(bad, iv::Uses), 0);
     }},
    {"negative value and use count", "Type = oGun\r\nName = Odd Gun\r\nValue = -5\r\nTimesUsed = -2\r\n", "", nullptr,
     [](const Value&, const Value& bad) {
       EXPECT_EQ(Real(bad, iv::Value), 0);
       EXPECT_EQ(Real(bad, iv::TimesUsed), 0);
     }},
    {"negative ammunition", "Type = oGun\r\nName = Odd Gun\r\n", "Ammo[1] = -9\r\n", nullptr,
     [](const Value& character, const Value&) { EXPECT_EQ(On(character, iv::Ammo)[1].Real(), 0); }},
    {"unknown type", "Type = oNothingAtAll\r\nName = Ghost\r\nRarity = 9\r\n", "", nullptr,
     [](const Value&, const Value& bad) { EXPECT_EQ(bad.Real(), oNoone); }},
    // Not bad at all: traits the game's own guns are made or generated with come back with their
    // effects (armour-piercing rounds), and one the gun's creation already gave is quietly kept once.
    {"the game's own gun traits",
     "Type = oGun\r\nName = Odd Gun\r\nTrait = Lethal\r\nTrait = Ignores Armour\r\n"
     "Trait = Needs Armour-Piercing Rounds\r\n",
     "", nullptr, [](const Value&, const Value& bad) {
       EXPECT_EQ(TraitsOf(bad), (Traits{"Lethal", "Ignores Armour", "Needs Armour-Piercing Rounds"}));
       EXPECT_EQ(Real(bad, iv::AmmoType), 1);
     }},
};

class ItemRecordsTest : public CharacterFileTest {
 protected:
  static std::string File(const BadRecord& r) {
    // Whole but for the bad record: every key the writer puts in the header, the character and pod
    // sections and each item block (an item's before its type, where the reader passes them over).
    return std::string("<Header>\r\nTime = 2027-1-3 6:0:0 UTC\r\nTimeNumber = 0\r\nEncoded = 0\r\n\r\n<Character>\r\nStatus = Active\r\nForename = Ada\r\n"
                       "Surname = Record\r\nSkin = Male_SkinA_4\r\nHead = HeadMale_HairD_4\r\nBleedOutTime = 30\r\nMoney = 40\r\n"
                       "Ammo[0] = 12\r\nAmmo[1] = 3\r\nAmmo[2] = 0\r\nAmmo[3] = 0\r\nAccolades = \r\n"
                       "PersonalMissionRescueAgent = \r\nPersonalMissionCost = 0\r\nPersonalMissionState = 3\r\n"
                       "PersonalMissionIntel = 0\r\nKills = 0\r\nKnockouts = 0\r\nTimesInjured = 0\r\n"
                       "MissionsCompleted = 0\r\nMissionsTaken = 0\r\nClausesTaken = 0\r\nClausesCompleted = 0\r\n"
                       "Alarms = 0\r\nLivingWitnesses = 0\r\nAveragePay = 0\r\nTotalLiberationProgress = 0\r\n"
                       "EasyMissionsCompleted = 0\r\nMediumMissionsCompleted = 0\r\n") +
           r.characterLines +
           "\r\n<Pod>\r\nPodState = 0\r\nSpecialPodType = 0\r\nPodSkin = \r\nPodThrustColour = 0,0,100\r\n"
           "PodMaxFuel = 100\r\n"
           "\r\n<Item>\r\n" + kItemLines + "Type = oWrench\r\nName = Good Wrench\r\nRarity = 1\r\nValue = 7\r\n\r\n"
           "<Item>\r\n" + kItemLines + r.block +
           "\r\n<Item>\r\n" + kItemLines + "Type = oGun\r\nName = Good Gun\r\nRarity = 2\r\nValue = 30\r\nTrait = Silenced\r\n"
           "Slot = PrimaryItem\r\n\r\n"
           "<Stash Item>\r\n" + kItemLines + "Type = oSword\r\nName = Good Sword\r\nRarity = 3\r\n\r\n";
  }
};

TEST_F(ItemRecordsTest, EachBadRecordIsMendedAndTheGoodOnesBesideItLoad) {
  int n = 0;
  for (const BadRecord& r : kBadRecords) {
    SCOPED_TRACE(r.what);
    const std::string path = PathOf("Ada Record " + std::to_string(n++));
    Put(path, File(r));
    const size_t reportsBefore = Reports().size();
    const int traitReportsBefore = ReportsContaining("trait");
    CInstance* ada = Load(path);
    const Value id = ada->id;

    // The character and its good records, whatever the bad one held.
    EXPECT_EQ(Real(id, iv::Money), 40);
    EXPECT_EQ(On(id, iv::Ammo)[0].Real(), 12);
    const bool made = Real(id, iv::InventoryCount) == 3;
    ASSERT_EQ(Real(id, iv::InventoryCount), made ? 3 : 2);
    const Value wrench = On(id, iv::Inventory)[0];
    // The gun, read last, is the primary item: loading assigns it again, which moves it to place 1.
    const Value gun = On(id, iv::Inventory)[1];
    const Value bad = made ? On(id, iv::Inventory)[2] : Value(oNoone);
    EXPECT_EQ(Text(wrench, iv::Name), "Good Wrench");
    EXPECT_EQ(Real(wrench, iv::Rarity), 1);
    EXPECT_EQ(Real(wrench, iv::Value), 7);
    EXPECT_EQ(Text(gun, iv::Name), "Good Gun");
    EXPECT_EQ(Real(gun, iv::Rarity), 2);
    EXPECT_EQ(Real(gun, iv::Value), 30);
    EXPECT_EQ(TraitsOf(gun), (Traits{"Lethal", "Silenced"}));
    EXPECT_EQ(Real(id, iv::PrimaryItem), gun.Real());
    ASSERT_EQ(Real(id, iv::StashCount), 1);
    const Value sword = On(id, iv::Stash)[0];
    EXPECT_EQ(Text(sword, iv::Name), "Good Sword");
    EXPECT_EQ(Real(sword, iv::Rarity), 3);
    if (!(r.characterLines[0])) {
      EXPECT_EQ(On(id, iv::Ammo)[1].Real(), 3);
    }
    if (made) {
      EXPECT_EQ(Text(bad, iv::Name), "Odd Gun");
    }

    r.check(id, bad);
    // Only the record's own report, and only an unknown name is said to be unknown.
    if (r.report) {
      ASSERT_EQ(Reports().size(), reportsBefore + 1);
      EXPECT_NE(Reports().back().find(r.report), std::string::npos) << Reports().back();
    } else {
      EXPECT_EQ(Reports().size(), reportsBefore) << (Reports().empty() ? "" : Reports().back());
    }
    EXPECT_EQ(ReportsContaining("trait"), traitReportsBefore + (r.report && std::string(r.report).find("trait") != std::string::npos));
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  }
}

// A gun the game made and the player saved comes back with the same traits and their effects,
// and without a report: every name it wrote is one the trait rules know.
TEST_F(ItemRecordsTest, AGeneratedArmourPiercingGunSavedAndLoadedKeepsItsRounds) {
  CInstance* ada = Character();
  CInstance* gun = NewItem(oGun);
  Run(qsl_Script_AddTraitToItem, {"Ignores Armour", gun->id});
  Run(qsl_Script_AddTraitToItem, {"Needs Armour-Piercing Rounds", gun->id});
  Run(qsl_Script_AddTraitToItem, {"High Velocity", gun->id});
  ASSERT_EQ(Real(gun->id, iv::AmmoType), 1);
  Run(qsl_Script_AddToInventory, {gun->id, ada->id});
  const Traits written = TraitsOf(gun->id);
  Save(ada);
  const size_t reportsBefore = Reports().size();
  CInstance* back = Load(PathOf("Ada Lovelace"));
  Value loaded = oNoone;
  for (int i = 0; i < Real(back->id, iv::InventoryCount); ++i)
    if (On(On(back->id, iv::Inventory)[i], bv::object_index).Real() == oGun) loaded = On(back->id, iv::Inventory)[i];
  ASSERT_NE(loaded.Real(), oNoone);
  EXPECT_EQ(TraitsOf(loaded), written);
  EXPECT_EQ(Real(loaded, iv::AmmoType), 1);
  EXPECT_EQ(Real(loaded, iv::BulletSpeed), Real(gun->id, iv::BulletSpeed));
  EXPECT_EQ(Reports().size(), reportsBefore) << (Reports().empty() ? "" : Reports().back());
}

// A shared file as the workshop writes it: every line in the save-line encoding.
std::string EncodedLines(const std::string& plain) {
  std::string out;
  size_t from = 0;
  for (size_t at; (at = plain.find("\r\n", from)) != std::string::npos; from = at + 2)
    out += base64_encode(plain.substr(from, at - from)).Text() + "\r\n";
  return out;
}

// The unique draw asks for a friend's shared unique of the one unique left; a shared file that
// cannot be read gives none and the draw makes a fresh unique of that object at rarity 4, as
// when nobody shares one; a readable one is returned as it was loaded.
TEST_F(ItemRecordsTest, AnUnreadableSharedUniqueGivesAFreshUniqueOfItsObject) {
  struct Case {
    const char* what;
    const char* file;
    bool shared;
  } cases[] = {
      {"a block naming no item", "<Item>\r\nType = oNoSuchThing\r\nName = Ghost\r\nTimesUsed = 5\r\n\r\n", false},
      {"no item block", "Type = oGrenadeGun\r\nTimesUsed = 5\r\n", false},
      {"an empty file", "", false},
      {"a readable shared unique", "<Item>\r\nType = oGrenadeGun\r\nOriginalCharacter = Old Friend\r\nTimesUsed = 5\r\n\r\n",
       true},
  };
  // A friend's shared Multiball, listed as the workshop lists it, and one of another object, which
  // is never read.
  Global(gv::MaxRarity) = 4;
  CInstance* manager = Make(oSteamWorkshopManager);
  Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, manager);
  const Value uniques = Value(On(manager->id, iv::RarityItemLists))[4];
  ds_list_add(uniques, Run(qsl_Script_CreateItemInfo, {"76561", "Shared.txt", "Multiball", oGrenadeGun, 5}));
  ds_list_add(uniques, Run(qsl_Script_CreateItemInfo, {"76562", "Other.txt", "Other", oSword, 9}));
  Put("Other.txt", EncodedLines("<Item>\r\nType = oSword\r\n\r\n"));
  CInstance* box = NewPerson(oPlayer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("Shared.txt", EncodedLines(c.file));
    Global(gv::UniqueItemsInUse)[0] = 1;  // only the Multiball is left to draw
    Global(gv::UniqueItemsInUse)[1] = 0;
    const int before = Count(oGrenadeGun);
    const int swords = Count(oSword);
    const size_t reportsBefore = Reports().size();
    Value item = Run(qsl_Script_CreateRandomItemOfRarity, {4}, box);
    EXPECT_EQ(Count(oSword), swords);
    ASSERT_TRUE(Run(qsl_Script_Exists, {item}).Real() > 0.5);
    EXPECT_EQ(On(item, bv::object_index).Real(), oGrenadeGun);
    EXPECT_EQ(Count(oGrenadeGun), before + 1);  // nothing half-read is left behind
    EXPECT_EQ(Real(item, iv::Rarity), 4);
    EXPECT_EQ(string(On(item, iv::OriginalOwner)).Text(), c.shared ? "76561" : "-1");
    EXPECT_EQ(Real(item, iv::TimesUsed), c.shared ? 5 : 0);
    EXPECT_EQ(Reports().size(), reportsBefore) << (Reports().empty() ? "" : Reports().back());
    if (c.shared) {
      // The friend's Multiball is out in the world once read: the next unique draw finds no
      // unique left and falls back to a gun of rarity 3 rather than a second Multiball.
      EXPECT_EQ(Global(gv::UniqueItemsInUse)[1].Real(), 1);
      Value next = Run(qsl_Script_CreateRandomItemOfRarity, {4}, box);
      ASSERT_TRUE(Run(qsl_Script_Exists, {next}).Real() > 0.5);
      EXPECT_EQ(On(next, bv::object_index).Real(), oGun);
      EXPECT_EQ(Real(next, iv::Rarity), 3);
      EXPECT_EQ(Count(oGrenadeGun), before + 1);
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace item_records_test
