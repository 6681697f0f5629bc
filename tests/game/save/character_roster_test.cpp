// The roster scan over a galaxy's character folder, and character files that are damaged: item
// records with values out of range, files cut after any line, line ends and marks the writer never
// writes, and seeded mutations of a full file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace character_roster_test {

double Real(const Value& target, InstanceSlot slot) { return On(target, slot).Real(); }
double Real(const Value& target, BuiltinVar var) { return On(target, var).Real(); }
std::string Text(const Value& target, InstanceSlot slot) { return On(target, slot).Text(); }

class CharacterRosterTest : public CharacterFileTest {};

TEST_F(CharacterRosterTest, TheScanKeepsTheRetiredOrTheOthersInListingOrder) {
  for (const auto& [surname, status] : std::vector<std::pair<const char*, const char*>>{
           {"Cole", "Captured"}, {"Bell", "Retired"}, {"Abel", "Active"}, {"Dunn", "Active"}})
    SavedAndGone(surname, status);
  ASSERT_EQ(Count(oPlayer), 0);
  ASSERT_EQ(Count(oShip), 0);
  // Dunn is here already: its file is not loaded again.
  CInstance* dunn = Character("Ada", "Dunn");
  Run(qsl_Script_LoadCharacters, {0});
  EXPECT_EQ(CharacterNames(), (std::vector<std::string>{"Ada Dunn", "Ada Abel", "Ada Cole"}));
  EXPECT_EQ(Text(LiveOf(oPlayer)[2]->id, iv::Status), "Captured");
  for (int kept : {1, 2}) {
    EXPECT_EQ(Real(LiveOf(oPlayer)[size_t(kept)]->id, iv::InventoryCount), 2);
    EXPECT_EQ(Real(LiveOf(oPlayer)[size_t(kept)]->id, iv::StashCount), 1);
  }
  // The retired one was loaded and dropped, and its personal mission's ship with it: the ships of
  // the two kept characters remain.
  EXPECT_EQ(Count(oShip), 2);

  for (CInstance* p : LiveOf(oPlayer))
    if (p != dunn) Run(qsl_Script_DestroyContents, {p->id});
  for (CInstance* s : LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
  Run(qsl_Script_LoadCharacters, {1});
  EXPECT_EQ(CharacterNames(), (std::vector<std::string>{"Ada Dunn", "Ada Bell"}));
  // A retired character reads no items; its personal mission, still open, is read with its ship,
  // and the ships of the two dropped characters went with them.
  EXPECT_EQ(Real(LiveOf(oPlayer)[1]->id, iv::InventoryCount), 0);
  EXPECT_EQ(Count(oShip), 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(CharacterRosterTest, AnEmptyFolderLoadsNobody) {
  Run(qsl_Script_LoadCharacters, {0});
  Run(qsl_Script_LoadCharacters, {1});
  EXPECT_EQ(Count(oPlayer), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Item records out of range: an unknown trait is refused and told as a damaged save, rarity is clamped to the
// five levels, negative values, uses and counts read as 0; the rest of the character loads.
TEST_F(CharacterRosterTest, BadItemRecordsAreMendedAndTheRestLoads) {
  const std::string file =
      "<Header>\r\nEncoded = 0\r\n\r\n<Character>\r\nStatus = Active\r\nMoney = 40\r\nAmmo[0] = -6\r\nAmmo[1] = 900\r\n\r\n"
      "<Item>\r\nType = oGun\r\nName = Odd Gun\r\nRarity = 9\r\nValue = -5\r\nTimesUsed = -2\r\nTrait = Rechargeable\r\n"
      "Trait = Laser Eyes\r\nUses = -3\r\n\r\n"
      "<Item>\r\nType = oSword\r\nRarity = -1\r\nTrait = Ignores Armour\r\n\r\n"
      "<Item>\r\nType = oNothingAtAll\r\nName = Ghost\r\n\r\n"
      "<Item>\r\nType = oGun\r\nName = Full Gun\r\nTrait = Rechargeable\r\nUses = 99\r\n\r\n"
      "<Stash Item>\r\nType = oGun\r\nTrait = Rechargeable\r\nUses = 99\r\nSlot = PrimaryItem\r\n\r\n";
  Put(PathOf("Ada Broken"), file);
  const int reports = ReportsContaining("Laser Eyes");
  CInstance* ada = Load(PathOf("Ada Broken"));
  const Value id = ada->id;
  EXPECT_EQ(Real(id, iv::Money), 40);
  EXPECT_EQ(On(id, iv::Ammo)[0].Real(), 0);
  EXPECT_EQ(On(id, iv::Ammo)[1].Real(), 50);
  ASSERT_EQ(Real(id, iv::InventoryCount), 3);
  const Value gun = On(id, iv::Inventory)[0], sword = On(id, iv::Inventory)[1], full = On(id, iv::Inventory)[2];
  // No more uses than the traits give.
  EXPECT_NE(Real(full, iv::Capacity), -1);
  EXPECT_LT(Real(full, iv::Capacity), 99);
  EXPECT_EQ(Real(full, iv::Uses), Real(full, iv::Capacity));
  EXPECT_EQ(Text(gun, iv::Name), "Odd Gun");
  EXPECT_EQ(Real(gun, iv::Rarity), 4);
  EXPECT_EQ(Real(gun, iv::Value), 0);
  EXPECT_EQ(Real(gun, iv::TimesUsed), 0);
  EXPECT_EQ(Real(gun, iv::Uses), 0);
  EXPECT_EQ(Real(gun, iv::TraitCount), 2);  // the "Lethal" every gun is made with, then the file's
  EXPECT_EQ(On(gun, iv::Traits)[1].Text(), "Rechargeable");
  EXPECT_EQ(ReportsContaining("Laser Eyes"), reports);  // no crash report
  // Told as the other damages of the file are, each in its turn (the game shows the last).
  const std::vector<std::string>& told = host_.MainLines();
  EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& l) { return l.find("(\"Laser Eyes\")") != std::string::npos; }));
  EXPECT_NE(Global(gv::PatchMessage).Text().find("\"Galaxy 1/Characters/Ada Broken.dat\" is damaged: "), std::string::npos)
      << Global(gv::PatchMessage).Text();
  EXPECT_EQ(Real(sword, iv::Rarity), 0);
  // The stashed gun keeps no more uses than its traits give and takes no slot.
  ASSERT_EQ(Real(id, iv::StashCount), 1);
  const Value stashed = On(id, iv::Stash)[0];
  EXPECT_NE(Real(stashed, iv::Capacity), -1);
  EXPECT_EQ(Real(stashed, iv::Uses), Real(stashed, iv::Capacity));
  EXPECT_EQ(Real(id, iv::PrimaryItem), oNoone);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A unique item keeps only its ownership, uses, use count and slot from the block, and sets itself
// up again in its next step.
TEST_F(CharacterRosterTest, AUniqueItemRestoresOnlyItsOwnership) {
  Put(PathOf("Ada Unique"),
      "<Header>\r\nEncoded = 0\r\n\r\n<Character>\r\nStatus = Active\r\n\r\n<Item>\r\nType = oGrenadeGun\r\n"
      "Name = Renamed\r\nValue = 999\r\nRarity = 0\r\nTrait = Silenced\r\nOriginalOwner = 42\r\n"
      "OriginalCharacter = Old Friend\r\nTimesUsed = 3\r\nSlot = PrimaryItem\r\n\r\n");
  CInstance* ada = Load(PathOf("Ada Unique"));
  ASSERT_EQ(Real(ada->id, iv::InventoryCount), 1);
  const Value item = On(ada->id, iv::Inventory)[0];
  EXPECT_EQ(Real(item, bv::object_index), oGrenadeGun);
  EXPECT_NE(Text(item, iv::Name), "Renamed");
  EXPECT_NE(Real(item, iv::Value), 999);
  // Only the Multiball's own traits from its creation; none from the block.
  EXPECT_EQ(Real(item, iv::TraitCount), 5);
  for (int i = 0; i < Real(item, iv::TraitCount); ++i) EXPECT_NE(On(item, iv::Traits)[i].Text(), "Silenced");
  EXPECT_EQ(Text(item, iv::OriginalOwner), "42");
  EXPECT_EQ(Text(item, iv::OriginalCharacter), "Old Friend");
  EXPECT_EQ(Real(item, iv::TimesUsed), 3);
  EXPECT_EQ(Real(item, iv::Generated), 0);
  EXPECT_EQ(Real(ada->id, iv::PrimaryItem), item.Real());
}

// A character file cut after any line, with lone CRs, a byte-order mark or lines that are not
// base64 loads without a run-time error, keeps its values in range and writes nothing.
TEST_F(CharacterRosterTest, DamagedFilesLoadWithoutErrorsAndLoseNothingSaved) {
  CInstance* ada = FullCharacter();
  Save(ada);
  CInstance* bob = Character("Bob", "Keep");
  Save(bob);
  const std::string bobFile = Bytes(PathOf("Bob Keep"));
  const std::string full = Bytes(PathOf("Ada Lovelace"));
  std::vector<std::pair<std::string, std::string>> damaged;
  for (size_t at = full.find('\n'); at != std::string::npos; at = full.find('\n', at + 1))
    damaged.push_back({"cut after byte " + std::to_string(at), full.substr(0, at + 1)});
  damaged.push_back({"cut mid-line", full.substr(0, full.size() / 2)});
  std::string lone = full;
  std::replace(lone.begin(), lone.end(), '\n', '\r');
  damaged.push_back({"lone CRs", lone});
  damaged.push_back({"byte-order mark", "\xEF\xBB\xBF" + full});
  std::string notBase64 = full;
  for (size_t at = notBase64.find("\r\n\r\n") + 4; at < notBase64.size(); at += 37) notBase64[at] = '#';
  damaged.push_back({"lines not base64", notBase64});
  damaged.push_back({"empty", ""});
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    Put(PathOf("Ada Damaged"), bytes);
    CInstance* c = Load(PathOf("Ada Damaged"));
    ASSERT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    EXPECT_GE(Real(c->id, iv::Money), 0);
    EXPECT_GE(Real(c->id, iv::CapturedByFactionIndex), 0);
    EXPECT_EQ(Bytes(PathOf("Ada Damaged")), bytes);
    Run(qsl_Script_DestroyContents, {c->id});
  }
  EXPECT_EQ(Bytes(PathOf("Bob Keep")), bobFile);
}

// Seeded mutations of a full character file (bytes flipped, lines dropped, doubled or swapped):
// the reader raises no run-time error and every clamped value stays in its range.
TEST_F(CharacterRosterTest, SeededMutationsOfAFullFile) {
  for (double developer : {0.0, 1.0}) {
    Global(gv::DeveloperMode) = developer;
    CInstance* ada = FullCharacter();
    Save(ada);
  }
  Global(gv::DeveloperMode) = 0;
  // Both encodings: the last save was plain, the file before it encoded.
  const std::string plain = Bytes(PathOf("Ada Lovelace"));
  CInstance* again = FullCharacter();
  Save(again);
  const std::string encoded = Bytes(PathOf("Ada Lovelace"));
  const int rounds = SweepCount(2000, 120);
  for (int round = 0; round < rounds; ++round) {
    Random_SetSeed(round + 1);
    std::string bytes = round % 2 ? plain : encoded;
    std::vector<std::string> lines = RawLines(bytes);
    const int edits = 1 + Random_Int(4);
    for (int e = 0; e < edits && !lines.empty(); ++e) {
      const size_t i = size_t(Random_Int(int(lines.size())));
      switch (Random_Int(4)) {
        case 0:
          if (!lines[i].empty()) lines[i][size_t(Random_Int(int(lines[i].size())))] = char(Random_Int(256));
          break;
        case 1: lines.erase(lines.begin() + long(i)); break;
        case 2: lines.insert(lines.begin() + long(i), lines[i]); break;
        default: std::swap(lines[i], lines[size_t(Random_Int(int(lines.size())))]); break;
      }
    }
    bytes.clear();
    for (const std::string& l : lines) bytes += l;
    SCOPED_TRACE("round " + std::to_string(round));
    Put(PathOf("Ada Mutant"), bytes);
    CInstance* c = Load(PathOf("Ada Mutant"));
    ASSERT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    const Value id = c->id;
    EXPECT_GE(Real(id, iv::Money), 0);
    EXPECT_GE(Real(id, iv::SpecialPodType), 0);
    EXPECT_LE(Real(id, iv::SpecialPodType), 4);
    EXPECT_LE(Real(id, iv::BleedOutTime), 30);
    for (int a = 0; a < 2; ++a) {
      EXPECT_GE(On(id, iv::Ammo)[a].Real(), 0);
      EXPECT_LE(On(id, iv::Ammo)[a].Real(), 50);
    }
    for (int i = 0; i < Real(id, iv::InventoryCount); ++i) {
      const double rarity = Real(On(id, iv::Inventory)[i], iv::Rarity);
      EXPECT_TRUE(rarity >= 0 && rarity <= 4) << rarity;
      EXPECT_GE(Real(On(id, iv::Inventory)[i], iv::Value), 0);
    }
    Run(qsl_Script_DestroyContents, {id});
    for (CInstance* s : LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
  }
}

}  // namespace character_roster_test
