// The workshop folder: slot choice for items and characters, the oldest-file search, the readers,
// sending by character status, and "SteamInfo.txt" with the upload decision it makes.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/sharing/sharing.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance_id_map.h"
#include "sharing_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class WorkshopFolderTest : public SharingTest {
 protected:
  WorkshopFolderTest() { MakeManager(); }
  // A plain item to send: a wrench with the fields the item writer reads.
  CInstance* Wrench(const char* name, double rarity, double timesUsed) {
    CInstance* item = NewItem(oWrench);
    On(item->id, iv::Name) = name;
    On(item->id, iv::BaseName) = name;
    On(item->id, iv::Rarity) = rarity;
    On(item->id, iv::TimesUsed) = timesUsed;
    return item;
  }
  bool ThereFile(const std::string& path) const { return std::filesystem::is_regular_file(SavePath(path)); }
};

TEST_F(WorkshopFolderTest, AnItemGoesToTheLowestFreeSlotAndAFullFamilyGivesUpItsOldestFile) {
  for (int k : {0, 1, 3}) PutFile("Workshop/Items/Item" + std::to_string(k) + ".dat", ItemFile("oWrench", "Old", 0, 1));
  Run(qsl_Script_SendItemToWorkshop, {Wrench("Spanner", 2, 3)->id});
  EXPECT_TRUE(ThereFile("Workshop/Items/Item2.dat"));
  EXPECT_FALSE(ThereFile("Workshop/Items/Item4.dat"));
  Value meta = Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item2.dat"});
  EXPECT_EQ(meta[0].Real(), 2);
  EXPECT_EQ(meta[1].Text(), "Spanner");
  EXPECT_EQ(meta[2].Real(), oWrench);
  EXPECT_EQ(meta[3].Real(), 3);
  EXPECT_EQ(On(manager_->id, iv::NeedToSendData).Real(), 1);

  // All twenty taken: the smallest time stamp goes, compared as a number. Slot 7's stamp has one
  // digit fewer than the others but is the newest; slot 12's is the oldest.
  for (int k = 0; k < 20; ++k)
    PutFile("Workshop/Items/Item" + std::to_string(k) + ".dat", ItemFile("oWrench", "Full", 0, 1, 1000000000.0 + k));
  PutFile("Workshop/Items/Item7.dat", ItemFile("oWrench", "Short", 0, 1, 999999999));
  PutFile("Workshop/Items/Item12.dat", ItemFile("oWrench", "Oldest", 0, 1, 900000000));
  EXPECT_EQ(Run(qsl_Script_FindOldestFileInFolder, {"Workshop\\Items\\", "Item*.dat"}).Text(), "Workshop\\Items\\Item12.dat");
  Run(qsl_Script_SendItemToWorkshop, {Wrench("Newest", 1, 0)->id});
  EXPECT_EQ(Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item12.dat"})[1].Text(), "Newest");
  EXPECT_EQ(Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item7.dat"})[1].Text(), "Short");
}

TEST_F(WorkshopFolderTest, TheOldestSearchSkipsFilesWithoutAStampAndFindsNothingInAnEmptyFamily) {
  EXPECT_EQ(Run(qsl_Script_FindOldestFileInFolder, {"Workshop\\Items\\", "Item*.dat"}).Text(), "");
  PutFile("Workshop/Items/Item0.dat", "no header here\r\n");
  PutFile("Workshop/Items/Item25.dat", ItemFile("oWrench", "Outside", 0, 1, 5));
  EXPECT_EQ(Run(qsl_Script_FindOldestFileInFolder, {"Workshop\\Items\\", "Item*.dat"}).Text(), "Workshop\\Items\\Item25.dat");
  EXPECT_EQ(Run(qsl_Script_GetTimeFromFile, {"Workshop\\Items\\Item0.dat"}).Real(), -1);
  EXPECT_EQ(Run(qsl_Script_GetTimeFromFile, {"Workshop\\Items\\Item25.dat"}).Text(), "5");
}

// A full family whose first listed entries are no files (a pipe, a link to nothing): the search
// goes on past them to the oldest file, and the new item takes that file's slot, leaving them be.
TEST_F(WorkshopFolderTest, AFullFamilyGivesUpItsOldestFilePastEntriesThatAreNoFiles) {
  for (int k = 2; k < 20; ++k)
    PutFile("Workshop/Items/Item" + std::to_string(k) + ".dat", ItemFile("oWrench", "Full", 0, 1, 1000000000.0 + k));
  PutFile("Workshop/Items/Item7.dat", ItemFile("oWrench", "Oldest", 0, 1, 900000000));
  ASSERT_EQ(mkfifo(SavePath("Workshop/Items/Item0.dat").c_str(), 0666), 0);
  ASSERT_EQ(symlink("nowhere.dat", SavePath("Workshop/Items/Item1.dat").c_str()), 0);
  EXPECT_EQ(Run(qsl_Script_FindOldestFileInFolder, {"Workshop\\Items\\", "Item*.dat"}).Text(), "Workshop\\Items\\Item7.dat");
  Run(qsl_Script_SendItemToWorkshop, {Wrench("Newest", 1, 0)->id});
  EXPECT_EQ(Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item7.dat"})[1].Text(), "Newest");
  EXPECT_TRUE(std::filesystem::is_fifo(SavePath("Workshop/Items/Item0.dat")));
  EXPECT_TRUE(std::filesystem::is_symlink(SavePath("Workshop/Items/Item1.dat")));
}

TEST_F(WorkshopFolderTest, TheReadersTakeWhatTheFileSaysAndDefaultsForTheRest) {
  struct Case {
    const char* body;
    double rarity;
    const char* name;
    double timesUsed;
  } cases[] = {
      {"Name = A|TimesUsed = 4|Rarity = 3|Name = Later", 3, "A", 4},
      {"Rarity = 1|Name = Late", 1, "", 0},          // reading stops at the rarity
      {"Name = Huge|TimesUsed = 1e300|Rarity = 0", 0, "Huge", kMaxSharedTimesUsed},
      {"Name = Bad|TimesUsed = -7|Rarity = -1|Rarity = 2", 2, "Bad", 0},
      {"Name = Cut", -1, "Cut", 0},                  // a file cut before its rarity
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::string body = c.body;
    for (size_t at; (at = body.find('|')) != std::string::npos; body.erase(0, at + 1)) lines.push_back(body.substr(0, at));
    lines.push_back(body);
    PutFile("Workshop/Items/Item0.dat", "<Header>\r\nTimeNumber = 1\r\n\r\n" + Encoded(lines));
    Value meta = Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item0.dat"});
    EXPECT_EQ(meta[0].Real(), c.rarity) << c.body;
    EXPECT_EQ(meta[1].Text(), c.name) << c.body;
    EXPECT_EQ(meta[3].Real(), c.timesUsed) << c.body;
  }
  Value missing = Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item9.dat"});
  EXPECT_EQ(missing[0].Real(), -1);
  EXPECT_EQ(missing[2].Real(), -1);
  PutFile("Workshop/Characters/Character0.dat", CharacterFile("", "Vos"));
  EXPECT_EQ(Run(qsl_Script_GetNameFromCharacterFile, {"Workshop\\Characters\\Character0.dat"}).Text(), "");
  PutFile("Workshop/Characters/Character0.dat", CharacterFile("Ada", "Vos"));
  EXPECT_EQ(Run(qsl_Script_GetNameFromCharacterFile, {"Workshop\\Characters\\Character0.dat"}).Text(), "Ada Vos");
  // The shared-data file keeps the first of a repeated key.
  PutFile("Friend/SharedData.dat", Encoded({"SteamID = 11", "SteamID = 22", "PersonaName = A = B"}));
  Value map = ds_map_create();
  Run(qsl_Script_ReadSharedDataFile, {"Friend", map}, manager_);
  EXPECT_EQ(Value(ds_map_find_value(map, "SteamID")).Text(), "11");
  EXPECT_EQ(Value(ds_map_find_value(map, "PersonaName")).Text(), "A = B");
  ds_map_destroy(map);
}

// The folder's format as the manager's creation sets it, one row a variable.
TEST_F(WorkshopFolderTest, TheManagerHoldsTheFolderAndItsSlotLimits) {
  EXPECT_EQ(On(manager_->id, iv::WorkshopFolder).Text(), "Workshop\\");
  EXPECT_EQ(On(manager_->id, iv::WorkshopDataFileName).Text(), "SharedData.dat");
  EXPECT_EQ(On(manager_->id, iv::MaxCharacters).Real(), 10);
  EXPECT_EQ(On(manager_->id, iv::MaxItems).Real(), 20);
  EXPECT_EQ(On(manager_->id, iv::DefaultPersonaName).Text(), "[Requesting name from Steam]");
  // The states' names, by state number, as the log lines print them.
  const char* states[] = {"Done",           "FindActiveUserItem",     "FindInactiveUserItem", "CreateUserItem",
                          "UpdateUserItem", "RemoveUserItems",        "FindFriendItems",      "SubscribeToFriendItems",
                          "UnsubscribeFromItems", "GetPersonaName"};
  const Value names = On(manager_->id, iv::StateNames);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(names[i].Text(), states[i]) << i;
}

// The shared-data file: exactly three lines, each encoded, naming the publisher's id, persona
// name and the time of writing, in that order; written afresh over an older one.
TEST_F(WorkshopFolderTest, TheSharedDataFileNamesThePublisherInThreeLines) {
  PutFile("Workshop/SharedData.dat", Encoded({"SteamID = 1", "PersonaName = Old", "PublishTime = then", "Extra = 1"}));
  const std::string before = Run(qsl_Script_CurrentTimeString).Text();
  Run(qsl_Script_WriteSharedDataFile, {}, manager_);
  const std::string after = Run(qsl_Script_CurrentTimeString).Text();
  const std::string written = ReadTestFile(SavePath("Workshop/SharedData.dat"));
  const std::string id = "SteamID = " + std::to_string(kStandInAda);
  const std::string persona = "PersonaName = " + Value(steam_get_persona_name()).Text();
  EXPECT_TRUE(written == Encoded({id, persona, "PublishTime = " + before}) ||
              written == Encoded({id, persona, "PublishTime = " + after}))
      << written;
  // It reads back through the reader, from the folder's root without its separator.
  Value map = ds_map_create();
  Run(qsl_Script_ReadSharedDataFile, {"Workshop", map}, manager_);
  EXPECT_EQ(Value(ds_map_find_value(map, "SteamID")).Text(), std::to_string(kStandInAda));
  EXPECT_TRUE(static_cast<bool>(ds_map_exists(map, "PublishTime")));
  EXPECT_FALSE(static_cast<bool>(ds_map_exists(map, "Extra")));
  ds_map_destroy(map);
  EXPECT_TRUE(Logged("Reading workshop file ( Workshop\\SharedData.dat )"));
}

// The name reader wants both names, in either order, and stops at the first complete pair; the
// time reader takes the first stamp; an item's record holds its five fields in order.
TEST_F(WorkshopFolderTest, TheReadersStopAtTheirAnswer) {
  struct Case {
    std::vector<std::string> lines;
    const char* name;
  } cases[] = {
      {{"Forename = Ada", "Surname = Vos", "Forename = Bo"}, "Ada Vos"},
      {{"Surname = Vos", "Forename = Ada"}, "Ada Vos"},
      {{"Forename = Ada"}, ""},
      {{"Surname = Vos"}, ""},
      {{"Forename = Ada", "Surname = "}, ""},
  };
  for (const Case& c : cases) {
    PutFile("Workshop/Characters/Character0.dat", "<Header>\r\nTimeNumber = 1\r\n\r\n" + Encoded(c.lines));
    EXPECT_EQ(Run(qsl_Script_GetNameFromCharacterFile, {"Workshop\\Characters\\Character0.dat"}).Text(), c.name)
        << c.lines.size() << " " << c.lines[0];
  }
  PutFile("Workshop/Items/Item0.dat", "<Header>\r\nTime = x\r\nTimeNumber = 7\r\nTimeNumber = 9\r\n");
  EXPECT_EQ(Run(qsl_Script_GetTimeFromFile, {"Workshop\\Items\\Item0.dat"}).Text(), "7");
  Value info = Run(qsl_Script_CreateItemInfo, {-1, "Workshop\\Items\\Item0.dat", "Spanner", oWrench, 3});
  EXPECT_EQ(info[0].Real(), -1);
  EXPECT_EQ(info[1].Text(), "Workshop\\Items\\Item0.dat");
  EXPECT_EQ(info[2].Text(), "Spanner");
  EXPECT_EQ(info[3].Real(), oWrench);
  EXPECT_EQ(info[4].Real(), 3);
}

// Of two files with one stamp the one listed first is the oldest: a later one must be strictly
// older to take its place.
TEST_F(WorkshopFolderTest, AnEqualStampKeepsTheFileListedFirst) {
  PutFile("Workshop/Items/Item3.dat", ItemFile("oWrench", "A", 0, 1, 500));
  PutFile("Workshop/Items/Item8.dat", ItemFile("oWrench", "B", 0, 1, 500));
  std::vector<std::string> listed;
  for (Value name = file_find_first("Workshop\\Items\\Item*.dat", 0); !(name == ""); name = file_find_next())
    listed.push_back(name.Text());
  file_find_close();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(Run(qsl_Script_FindOldestFileInFolder, {"Workshop\\Items\\", "Item*.dat"}).Text(), "Workshop\\Items\\" + listed[0]);
}

// What a friend's folder may name: an owner's id is one to twenty digits (a 64-bit id at most); a
// character's name is a plain text of one to two hundred characters with no path in it.
TEST_F(WorkshopFolderTest, AFriendsIdsAndNamesAreCheckedAtTheirLimits) {
  const struct {
    Value id;
    bool valid;
  } ids[] = {{"1", true},  {std::string(20, '9'), true}, {std::string(21, '9'), false}, {"", false},
             {"12a", false}, {"-5", false},              {5, false}};
  for (const auto& c : ids) EXPECT_EQ(IsSteamIdText(c.id), c.valid) << (c.id.IsString() ? c.id.Text() : "a number");
  const struct {
    Value name;
    bool valid;
  } names[] = {{"Ada Vos", true}, {std::string(200, 'a'), true}, {std::string(201, 'a'), false},
               {"", false},       {".", false},                  {"..", false},
               {"Ada..Vos", false}, {"Ada/Vos", false},           {"Ada\\Vos", false},
               {"Ada:Vos", false},  {"Ada\tVos", false},          {7, false}};
  for (const auto& c : names) EXPECT_EQ(IsPlainSharedName(c.name), c.valid) << (c.name.IsString() ? c.name.Text() : "a number");
}

// The chance of a shared item of a rarity is the table's, scaled by how full the rarity's list is
// against the count wanted, and never beyond the table's: a list fuller than wanted keeps the
// table's chance (0.6 is sometimes refused); a list a quarter full of a sure table is a quarter.
TEST_F(WorkshopFolderTest, AFullerListThanWantedKeepsTheTablesChance) {
  const Value lists = On(manager_->id, iv::RarityItemLists);
  const Value list = lists[2];
  ds_list_clear(list);
  for (int i = 0; i < 2; ++i) ds_list_add(list, Run(qsl_Script_CreateItemInfo, {-1, "Workshop\\Items\\Item0.dat", "A", oWrench, 0}));
  Global(gv::DesiredWorkshopItemCount) = 1;
  Global(gv::WorkshopChanceForRarity)[2] = 0.6;
  auto yes = [this] {
    int n = 0;
    for (int k = 0; k < 60; ++k) n += Run(qsl_Script_GetRandomChanceOfWorkshopForRarity, {2}).Real() > 0.5;
    return n;
  };
  const int full = yes();
  EXPECT_GT(full, 0);
  EXPECT_LT(full, 60);
  Global(gv::DesiredWorkshopItemCount) = 8;
  Global(gv::WorkshopChanceForRarity)[2] = 1;
  const int quarter = yes();
  EXPECT_GT(quarter, 0);
  EXPECT_LT(quarter, 40);
  ds_list_clear(list);
  EXPECT_EQ(yes(), 0);
}

// A shared unique stands in for a fresh one of its type: of the uniques of that type, one of those
// used most often, whichever the rotation meets first; never one of another type, and never a
// rarer-listed good of rarity 3 however much it was used. The owner comes with it.
TEST_F(WorkshopFolderTest, TheMostUsedSharedUniqueOfTheTypeStandsInForAFreshOne) {
  const Value lists = On(manager_->id, iv::RarityItemLists);
  ds_list_clear(lists[4]);
  ds_list_clear(lists[3]);
  struct Record {
    int slot;
    const char* name;
    int32_t type;
    double timesUsed;
    int rarity;
  } records[] = {{0, "Three", oWrench, 3, 4}, {1, "SevenA", oWrench, 7, 4}, {2, "SevenB", oWrench, 7, 4},
                 {3, "Nine", oDagger, 9, 4},  {4, "Listed", oWrench, 20, 3}};
  for (const Record& r : records) {
    const std::string file = "Workshop/Items/Item" + std::to_string(r.slot) + ".dat";
    PutFile(file, ItemFile(r.type == oWrench ? "oWrench" : "oDagger", r.name, r.timesUsed, r.rarity));
    ds_list_add(lists[r.rarity], Run(qsl_Script_CreateItemInfo, {"7656119800000000" + std::to_string(r.slot),
                                                                   "Workshop\\Items\\Item" + std::to_string(r.slot) + ".dat",
                                                                   r.name, r.type, r.timesUsed}));
  }
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    // The rotation's start is the draw's first number: from the third record (SevenB) on, SevenB
    // is met first of the two, from any other SevenA.
    Random_SetSeed(seed);
    const int64_t start = Value(irandom_range(0, 3)).Int();
    Random_SetSeed(seed);
    const Value item = Run(qsl_Script_GetUniqueWorkshopItem, {oWrench});
    ASSERT_TRUE(instance_exists(item)) << seed;
    const std::string name = On(item, iv::Name).Text();
    seen.insert(name);
    EXPECT_EQ(name, start == 2 ? "SevenB" : "SevenA") << "rotation from " << start;
    EXPECT_EQ(string(On(item, iv::OriginalOwner)).Text(), name == "SevenA" ? "76561198000000001" : "76561198000000002");
  }
  EXPECT_EQ(seen.size(), 2u) << "the rotation starts anywhere";
  EXPECT_EQ(Run(qsl_Script_GetUniqueWorkshopItem, {oSword}).Real(), oNoone);
}

// A friend's character keeps the faction that captured it, the first faction as much as any other.
TEST_F(WorkshopFolderTest, AFriendsCharacterKeepsTheFactionThatCapturedIt) {
  for (double faction : {0.0, 2.0}) {
    SCOPED_TRACE(faction);
    CInstance* made = Character("Ada", "Held");
    On(made->id, iv::CapturedByFactionIndex) = faction;
    Save(made);
    std::filesystem::create_directories(SavePath("Workshop/Characters"));
    std::filesystem::copy_file(SavePath("Galaxy 1/Characters/Ada Held.dat"), SavePath("Workshop/Characters/Character0.dat"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(SavePath("Galaxy 1/Characters/Ada Held.dat"));
    host_.Destroy(made);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      Random_SetSeed(seed);
      On(manager_->id, iv::WorkshopCharacters)(0, 0) = "76561198000000003";
      On(manager_->id, iv::WorkshopCharacters)(0, 1) = "Ada Held";
      On(manager_->id, iv::WorkshopCharacters)(0, 2) = "Workshop\\Characters\\Character0.dat";
      On(manager_->id, iv::WorkshopCharacterCount) = 1;
      const Value met = Run(qsl_Script_GetRandomWorkshopCharacter);
      ASSERT_TRUE(instance_exists(met)) << seed;
      EXPECT_EQ(On(met, iv::CapturedByFactionIndex).Real(), faction) << seed;
      host_.Destroy(InstanceTable_Lookup(static_cast<int32_t>(met.Real())));
    }
  }
}

TEST_F(WorkshopFolderTest, AnItemIsAWorkshopItemWhenItNamesTheCharacterItCameFrom) {
  CInstance* item = Wrench("W", 0, 0);
  for (const auto& [character, shared] : std::vector<std::pair<Value, bool>>{{"", false}, {"Ada Vos", true}, {0, true}}) {
    On(item->id, iv::OriginalCharacter) = character;
    EXPECT_EQ(Run(qsl_Script_IsWorkshopItem, {item->id}).Real(), shared ? 1 : 0);
  }
}

TEST_F(WorkshopFolderTest, SendingACharacterDependsOnItsStatusAndOwner) {
  struct Case {
    const char* status;
    double owner;
    double answer;
    const char* statusAfter;  // "" when the instance is gone
    bool inSlot, ownFileAfter;
  } cases[] = {
      {"Captured", -1, 1, "CapturedNoRescue", true, false},
      {"PendingRescue", -1, 1, "CapturedNoRescue", true, false},
      {"Active", -1, 0, "Active", false, true},
      {"Captured", 76561198000000002.0, 0, "", false, false},
  };
  int slot = 0;
  for (const Case& c : cases) {
    const std::string surname = std::string("Case") + std::to_string(&c - cases);
    CInstance* character = Character("Ada", surname.c_str());
    On(character->id, iv::Status) = c.status;
    On(character->id, iv::OriginalOwner) = c.owner;
    Save(character);
    const std::string own = "Galaxy 1/Characters/Ada " + surname + ".dat";
    ASSERT_TRUE(ThereFile(own));
    const double id = character->id;
    EXPECT_EQ(Run(qsl_Script_SendCapturedCharacterToWorkshop, {id}).Real(), c.answer) << c.status;
    EXPECT_EQ(ThereFile(own), c.ownFileAfter) << c.status;
    const std::string slotFile = "Workshop/Characters/Character" + std::to_string(slot) + ".dat";
    EXPECT_EQ(ThereFile(slotFile), c.inSlot) << c.status;
    if (c.inSlot) {
      EXPECT_EQ(Run(qsl_Script_GetNameFromCharacterFile, {"Workshop\\Characters\\Character" + std::to_string(slot) + ".dat"}).Text(),
                "Ada " + surname);
      ++slot;
    }
    if (std::string(c.statusAfter).empty()) {
      EXPECT_FALSE(instance_exists(id)) << c.status;
    } else {
      EXPECT_EQ(On(id, iv::Status).Text(), c.statusAfter);
      if (c.inSlot) {
        EXPECT_EQ(On(id, bv::visible).Real(), 0);
        EXPECT_EQ(On(id, iv::Save).Real(), 0);
      }
    }
  }
  EXPECT_EQ(Run(qsl_Script_GetNameFromCharacterFile, {"Workshop\\Characters\\Character2.dat"}).Text(), "");
}

// Only in developer mode does sending a captured character say so, for five seconds.
TEST_F(WorkshopFolderTest, ADeveloperIsToldOfASentCharacterForFiveSeconds) {
  CInstance* menu = Make(oMenu);
  const struct {
    double developer;
    const char* text;
    double seconds;
  } cases[] = {{1, "Ada Told added to Steam Workshop characters.", 5}, {0, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.developer);
    Global(gv::DeveloperMode) = c.developer;
    On(menu->id, iv::UpdateText) = "";
    On(menu->id, iv::SecondsToShowUpdateFor) = 0;
    CInstance* character = Character("Ada", "Told");
    On(character->id, iv::Status) = "Captured";
    Save(character);
    EXPECT_EQ(Run(qsl_Script_SendCapturedCharacterToWorkshop, {character->id}).Real(), 1);
    EXPECT_EQ(On(menu->id, iv::UpdateText).Text(), c.text);
    EXPECT_EQ(On(menu->id, iv::SecondsToShowUpdateFor).Real(), c.seconds);
  }
  Global(gv::DeveloperMode) = 0;
}

// The slot copy must exist and read back before the character's own file goes: with every slot
// held by something the copy cannot replace (here folders stand where the files would go), the
// character stays.
TEST_F(WorkshopFolderTest, ACharacterWhoseCopyFailsKeepsItsOwnFile) {
  for (int k = 0; k < 10; ++k)
    std::filesystem::create_directories(SavePath("Workshop/Characters/Character" + std::to_string(k) + ".dat"));
  CInstance* character = Character("Ada", "Kept");
  On(character->id, iv::Status) = "Captured";
  Save(character);
  EXPECT_EQ(Run(qsl_Script_SendCapturedCharacterToWorkshop, {character->id}).Real(), 1);
  EXPECT_TRUE(ThereFile("Galaxy 1/Characters/Ada Kept.dat"));
  EXPECT_TRUE(Logged("Could not copy"));
}

TEST_F(WorkshopFolderTest, TheInfoFileDecidesWhetherAStartUploads) {
  struct Case {
    const char* info;
    bool uploads;
  } cases[] = {{"ModifiedTime = 100\r\nUploadTime = 100\r\n", false},
               {"ModifiedTime = 200\r\nUploadTime = 100\r\nWorkshopItem = 5\r\n", true},
               {"", false}};
  for (const Case& c : cases) {
    if (*c.info) PutFile("SteamInfo.txt", c.info);
    else std::filesystem::remove(SavePath("SteamInfo.txt"));
    MakeManager();
    On(manager_->id, iv::CompletedFindFriendItems) = 1;
    NewLog();
    Step();  // the idle scheduler decides
    EXPECT_EQ(On(manager_->id, iv::NextState).Real(), c.uploads ? 1 : 0) << c.info;
    EXPECT_EQ(Logged("Last uploaded ("), !c.uploads) << c.info;
    EXPECT_EQ(On(manager_->id, iv::NeedToSendData).Real(), 0);
    host_.Destroy(manager_);
    LogFileInitialise();
    logRead_ = 0;
  }
}

// The info file is replaced whole: a write that fails leaves the previous one, not none.
TEST_F(WorkshopFolderTest, AnInfoFileThatCannotBeWrittenKeepsThePreviousOne) {
  PutFile("SteamInfo.txt", "ModifiedTime = 100\r\nUploadTime = 100\r\nWorkshopItem = -1\r\n");
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Run(qsl_Script_SaveWorkshopInfo);
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadTestFile(SavePath("SteamInfo.txt")), "ModifiedTime = 100\r\nUploadTime = 100\r\nWorkshopItem = -1\r\n");
}

TEST_F(WorkshopFolderTest, LoadingLocalItemsListsOwnFilesByRarityAndLeavesBadOnesOut) {
  PutFile("Workshop/Items/Item0.dat", ItemFile("oWrench", "Gold", 1, 4));
  PutFile("Workshop/Items/Item7.dat", ItemFile("oWrench", "Plain", 2, 0));
  PutFile("Workshop/Items/Item3.dat", ItemFile("oWrench", "Five", 0, 5));
  PutFile("Workshop/Items/Item4.dat", ItemFile("oWrench", "Minus", 0, -1));
  NewLog();
  Run(qsl_Script_LoadWorkshopData, {1});
  EXPECT_TRUE(Logged("Ignoring workshop data, only loading local items"));
  EXPECT_EQ(On(manager_->id, iv::WorkshopGameItemCount).Real(), 0);
  Value lists = On(manager_->id, iv::RarityItemLists);
  ASSERT_EQ(ds_list_size(lists[4]).Real(), 1);
  ASSERT_EQ(ds_list_size(lists[0]).Real(), 1);
  Value gold = ds_list_find_value(lists[4], 0);
  EXPECT_EQ(gold[0].Real(), -1);
  EXPECT_EQ(gold[2].Text(), "Gold");
  EXPECT_EQ(gold[1].Text(), "Workshop\\\\Items\\Item0.dat");
  EXPECT_TRUE(Logged("Bad item file ( Workshop\\\\Items\\Item3.dat )"));
  EXPECT_TRUE(Logged("Bad item file ( Workshop\\\\Items\\Item4.dat )"));
  EXPECT_TRUE(Logged("Found 2 local game items"));
}

}  // namespace
