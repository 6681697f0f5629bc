// "Galaxy.txt" written and read back on the galaxy test host: a seeded galaxy saved and loaded
// gives the same stations, routes and blobs; the header's clamps; and the
// galaxy slots at start (first start, an older version, a finished campaign, a file that is no
// galaxy, slot switches).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "galaxy_save_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/temp_folder.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace {

class GalaxyFileTest : public GalaxySaveTest {
 protected:
  // What a galaxy is made of, independent of instance ids: each station's fields and the names at
  // both ends of its routes, and each blob.
  std::multiset<std::string> Contents() {
    std::multiset<std::string> facts;
    for (CInstance* s : Kept(oStation)) {
      std::string fact = On(s->id, iv::Name).Text() + "|" + On(s->id, iv::Founder).Text() + "|" +
                         On(s->id, iv::Noun).Text() + "|" + std::to_string(On(s->id, iv::FactionIndex).Int()) + "|" +
                         std::to_string(On(s->id, iv::OriginalFactionIndex).Int()) + "|" +
                         On(s->id, iv::TraitToUnlock).Text() + "|" + std::to_string(On(s->id, iv::Stronghold).Int());
      std::vector<std::string> routes;
      for (int32_t other : ConnectionsOf(s->id)) routes.push_back(On(other, iv::Name).Text());
      std::sort(routes.begin(), routes.end());
      for (const std::string& r : routes) fact += "|" + r;
      facts.insert(fact);
    }
    for (CInstance* b : Kept(oBlob))
      facts.insert("blob|" + std::to_string(b->sprite_index) + "|" + std::to_string(On(b->id, iv::Size).Real()));
    return facts;
  }
};

TEST_F(GalaxyFileTest, ASeededGalaxySavedAndLoadedIsTheSame) {
  SetEnemyFactions(1);
  Generate(5);
  const std::string first = Saved();
  ASSERT_EQ(first.rfind("VersionNumber = 20170822\r\n", 0), 0u) << first.substr(0, 200);
  const std::multiset<std::string> before = Contents();
  ASSERT_GT(Kept(oStation).size(), 3u);
  EXPECT_NE(first.find("\r\nConnection = "), std::string::npos);

  // Loaded, the galaxy holds the same stations (names, factions, technologies), routes (both
  // ends) and blobs.
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  EXPECT_EQ(Contents(), before);
}

// The file itself survives a round trip: a loaded galaxy saved again gives the same bytes, its
// stations and each station's routes in the order they were written.
TEST_F(GalaxyFileTest, ALoadedGalaxySavedAgainGivesTheSameBytes) {
  SetEnemyFactions(1);
  Generate(5);
  const std::string first = Saved();
  ASSERT_EQ(Load("Galaxy 1\\"), 1);
  RemoveDestroyed();
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_EQ(Saved(), first);
}

// A write that fails half way (here the process may write no file above 64 bytes, which holds for
// root as well) leaves the previous galaxy file whole, with no temporary file beside it, and says
// so once on the main log.
TEST_F(GalaxyFileTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
  SetEnemyFactions(1);
  Generate(5);
  const std::string before = Saved();
  ASSERT_GT(before.size(), 64u);
  const size_t linesBefore = host_.MainLines().size();
  On(galaxy_->id, iv::LiberationsAvailable) = 3;  // a save would change the file
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OnGalaxy(qsl_Script_SaveGalaxy);
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Saved(), before);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(host_.SaveArea() + "/Galaxy 1"))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"Galaxy.txt"});
  std::vector<std::string> said(host_.MainLines().begin() + static_cast<std::ptrdiff_t>(linesBefore), host_.MainLines().end());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Could not write"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("Galaxy.txt"), std::string::npos) << said[0];
  // With room again, the next save goes through.
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_NE(Saved(), before);
}

TEST_F(GalaxyFileTest, TheHeaderIsClamped) {
  struct Case {
    const char* line;
    InstanceSlot slot;
    double expected;
  } cases[] = {
      {"LiberationsAvailable = 2.7", iv::LiberationsAvailable, 2}, {"LiberationsAvailable = -3", iv::LiberationsAvailable, 0},
      {"LiberationProgress = 1.5", iv::LiberationProgress, 0.99},  {"LiberationProgress = -0.2", iv::LiberationProgress, 0},
      {"LiberationProgress = 0.5", iv::LiberationProgress, 0.5},   {"Over = 2", iv::Over, 0},
  };
  for (const Case& c : cases) {
    Put("Galaxy 1/Galaxy.txt", std::string("VersionNumber = 20170822\r\n") + c.line +
                                   "\r\n<Station>\r\nName = Home\r\nFactionIndex = 4\r\n\r\n");
    EXPECT_EQ(Load("Galaxy 1\\"), 1) << c.line;
    EXPECT_DOUBLE_EQ(On(galaxy_->id, c.slot).Real(), c.expected) << c.line;
  }
  // Faction indexes name one of the five factions; a name index below 0 or no number gives none.
  Put("Galaxy 1/Galaxy.txt",
      "VersionNumber = 20170822\r\n<Station>\r\nName = A\r\nFactionIndex = 5\r\nOriginalFactionIndex = -2\r\n"
      "StationNameIndex = -4\r\n<Station>\r\nName = B\r\nFactionIndex = 4\r\nStationNameIndex = abc\r\n");
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  std::vector<CInstance*> stations = Live(oStation);
  ASSERT_EQ(stations.size(), 2u);
  EXPECT_EQ(On(stations[0]->id, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(On(stations[0]->id, iv::OriginalFactionIndex).Real(), 0);
  EXPECT_EQ(On(stations[0]->id, iv::StationNameIndex).Real(), 0);
  EXPECT_EQ(On(stations[1]->id, iv::StationNameIndex).Real(), 0);
}

// A route takes the faction of its first station at both ends, as routes join stations of one
// faction; the friendly station C has none.
// A file of its version line alone (a file cut after it) holds no station: the galaxy loads empty,
// with the reports of a missing home, and nothing tries to configure a home that does not exist.
TEST_F(GalaxyFileTest, AFileWithoutStationsLoadsAnEmptyGalaxy) {
  Put("Galaxy 1/Galaxy.txt", "VersionNumber = 20170822\r\n");
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  EXPECT_TRUE(Live(oStation).empty());
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  const std::vector<std::string>& lines = host_.ScriptLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Couldn't create home station") != std::string::npos; }));
}

TEST_F(GalaxyFileTest, RoutesNeedBothStationsAndABlobWithoutASpriteGoes) {
  Put("Galaxy 1/Galaxy.txt",
      "VersionNumber = 20170822\r\n<Station>\r\nName = A\r\nFactionIndex = 0\r\nConnection = B\r\nConnection = C\r\n"
      "<Station>\r\nName = B\r\nFactionIndex = 0\r\nConnection = A\r\n<Station>\r\nName = C\r\nFactionIndex = 4\r\n"
      "<Blob>\r\nsprite_index = sNull\r\nSize = 999\r\n<Blob>\r\nsprite_index = sBlob1\r\nSize = 4\r\n");
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  std::vector<CInstance*> stations = Live(oStation);
  ASSERT_EQ(stations.size(), 3u);
  EXPECT_EQ(ConnectionsOf(stations[0]->id), std::vector<int32_t>{stations[1]->id});
  EXPECT_EQ(ConnectionsOf(stations[2]->id), std::vector<int32_t>{});
  std::vector<CInstance*> blobs = Live(oBlob);
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_EQ(blobs[0]->sprite_index, sBlob1);
  EXPECT_EQ(ConnectionsOf(stations[1]->id), std::vector<int32_t>{stations[0]->id});
  EXPECT_EQ(Global(gv::HomeStation).Real(), stations[2]->id);
  EXPECT_EQ(On(stations[2]->id, iv::Name).Text(), "C");
}

// A route finds the station that holds the name at that line: of two of the same name the one
// read first, and a station renamed by a second "Name" line only by its new name.
TEST_F(GalaxyFileTest, ARouteFindsTheStationThatHoldsTheNameNow) {
  Put("Galaxy 1/Galaxy.txt",
      "VersionNumber = 20170822\r\n<Station>\r\nName = Dup\r\nFactionIndex = 0\r\n<Station>\r\nName = Dup\r\n"
      "FactionIndex = 0\r\n<Station>\r\nName = Old\r\nName = New\r\nFactionIndex = 0\r\nConnection = Dup\r\n"
      "<Station>\r\nName = Last\r\nFactionIndex = 4\r\nConnection = Old\r\nConnection = New\r\n");
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  std::vector<CInstance*> stations = Live(oStation);
  ASSERT_EQ(stations.size(), 4u);
  EXPECT_EQ(ConnectionsOf(stations[2]->id), (std::vector<int32_t>{stations[0]->id, stations[3]->id}));
  EXPECT_EQ(ConnectionsOf(stations[1]->id), std::vector<int32_t>{});
  EXPECT_EQ(ConnectionsOf(stations[3]->id), std::vector<int32_t>{stations[2]->id});
}

TEST_F(GalaxyFileTest, TheSlotsAtStart) {
  // First start: nothing there, nothing deleted, a galaxy generated into slot 1, the options name it.
  SetEnemyFactions(1);
  Seed(3);
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  EXPECT_TRUE(There("Galaxy 1/Galaxy.txt"));
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 1\\\r\n"), std::string::npos);
  EXPECT_EQ(std::count(AwaitedScriptCalls().begin(), AwaitedScriptCalls().end(), "StartTutorial"), 1);
  const std::string slot1 = Saved();

  // An older version in slot 2: the folder goes, with its characters, and a new galaxy takes it.
  Put("Galaxy 2/Galaxy.txt", "VersionNumber = 20170821\r\n");
  Put("Galaxy 2/Characters/Ada Vos.dat", "x");
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  EXPECT_FALSE(There("Galaxy 2/Characters/Ada Vos.dat"));
  EXPECT_EQ(Saved("Galaxy 2").rfind("VersionNumber = 20170822\r\n", 0), 0u);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");

  // A finished campaign: read, then the folder goes and the previous folder is active again.
  Put("Galaxy 3/Galaxy.txt", "VersionNumber = 20170822\r\nOver = 1\r\n<Station>\r\nName = A\r\nFactionIndex = 4\r\n");
  EXPECT_EQ(Load("Galaxy 3\\"), 0);
  EXPECT_FALSE(There("Galaxy 3"));
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFilename).Text(), "Galaxy 2\\Galaxy.txt");

  // A file that is no galaxy (empty, cut, a stray first line): the folder is set aside, kept whole.
  for (const char* text : {"", "<Galaxy>\r\nVersionNumber = 20170822\r\n", "Versio"}) {
    Put("Galaxy 3/Galaxy.txt", text);
    Put("Galaxy 3/Characters/Bo Lin.dat", "y");
    EXPECT_EQ(Load("Galaxy 3\\"), 0) << text;
    EXPECT_FALSE(There("Galaxy 3")) << text;
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  }
  EXPECT_TRUE(There("Galaxy 3 (set aside 1)/Characters/Bo Lin.dat"));
  EXPECT_TRUE(There("Galaxy 3 (set aside 3)/Galaxy.txt"));

  // Switching back to slot 1 loads its galaxy, and the options follow.
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 1\\\r\n"), std::string::npos);
  EXPECT_EQ(Saved(), slot1);  // loading never rewrites the file
}

// The writer replaces the file whole, so a save deletes nothing first (a save that cannot be
// written leaves what was there). Only a finished campaign's save deletes.
std::vector<std::string> g_SaveDeleted;
BuiltinFunction g_SaveFileDelete = nullptr;
void SaveRecordDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_SaveDeleted.push_back(Arg_GetString(args, 0));
  g_SaveFileDelete(result, self, other, argc, args);
}

TEST_F(GalaxyFileTest, ASaveDeletesNothingFirstAndOnlyAFinishedCampaignDeletes) {
  g_SaveFileDelete = BuiltinTable_Entry(BuiltinTable_Find("file_delete"))->body;
  ReplaceBuiltin("file_delete", SaveRecordDelete);
  g_SaveDeleted.clear();
  On(galaxy_->id, iv::Over) = 0;
  Put("Galaxy 1/Galaxy.txt", "old");
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_TRUE(g_SaveDeleted.empty());
  EXPECT_EQ(Saved().rfind("VersionNumber = 20170822\r\n", 0), 0u);

  On(galaxy_->id, iv::GalaxyFilename) = "Galaxy 1\\Galaxy.txt";
  On(galaxy_->id, iv::Over) = 1;
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_EQ(g_SaveDeleted, std::vector<std::string>{"Galaxy 1\\Galaxy.txt"});
}

TEST_F(GalaxyFileTest, AFinishedGalaxyKeepsNoFile) {
  Put("Galaxy 1/Galaxy.txt", "VersionNumber = 20170822\r\n");
  On(galaxy_->id, iv::Over) = 1;
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_FALSE(There("Galaxy 1/Galaxy.txt"));
}

}  // namespace
