// "Galaxy.txt" written and read back on the galaxy test host: a seeded galaxy saved and loaded
// gives the same stations, routes and blobs; the header's clamps; and the
// galaxy slots at start (first start, an older version, a finished campaign, a file that is no
// galaxy, slot switches).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "sound_record.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/notices/notices.h"
#include "galaxy_save_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/temp_folder.h"
#include "written_values.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace {

// A galaxy file of this version that ends as the writer ends one: its galaxy section, the lines
// given, and the empty line that closes the last group.
std::string WholeFile(const std::string& lines) { return "VersionNumber = 20170822\r\n<Galaxy>\r\n" + lines + "\r\n"; }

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

// Every value a station holds is still there once the galaxy is written and read back, each set
// away from what a fresh station starts with so that a line the writer leaves out shows.
TEST_F(GalaxyFileTest, EveryStationValueWrittenIsReadBack) {
  SetEnemyFactions(1);
  Generate(5);
  const InstanceSlot kSlots[] = {iv::FactionIndex, iv::OriginalFactionIndex, iv::TraitToUnlock,
                                 iv::ObjectToUnlock, iv::EconomyBoost,       iv::Founder,
                                 iv::Noun,         iv::StationNameIndex,     iv::IsGreek,
                                 iv::Stronghold,   iv::ChallengeFilename,    iv::ChallengeCompleted};
  auto Shown = [](const Value& v) { return v.IsNumber() ? std::to_string(v.Real()) : v.Text(); };
  std::map<std::string, std::vector<std::string>> before;
  for (CInstance* s : Kept(oStation)) {
    On(s->id, iv::ChallengeCompleted) = 1;
    On(s->id, iv::IsGreek) = 1 - On(s->id, iv::IsGreek).Real();
    On(s->id, iv::Stronghold) = 1 - On(s->id, iv::Stronghold).Real();
    On(s->id, iv::EconomyBoost) = On(s->id, iv::EconomyBoost).Real() + 3;
    On(s->id, iv::ChallengeFilename) = "Challenge " + On(s->id, iv::Name).Text() + ".txt";
    for (InstanceSlot slot : kSlots) before[On(s->id, iv::Name).Text()].push_back(Shown(On(s->id, slot)));
  }
  OnGalaxy(qsl_Script_SaveGalaxy);
  ASSERT_EQ(Load("Galaxy 1\\"), 1);
  RemoveDestroyed();
  std::map<std::string, std::vector<std::string>> after;
  for (CInstance* s : Kept(oStation))
    for (InstanceSlot slot : kSlots) after[On(s->id, iv::Name).Text()].push_back(Shown(On(s->id, slot)));
  EXPECT_EQ(after, before);
}

// Every line the writer writes, the campaign's, the backdrop's and each station's and blob's,
// given another value in turn, comes back from a load and the next save. The galaxy is a small one
// the writer wrote, its values away from what a fresh galaxy, station or blob starts with, and
// without routes (a route gives both its stations one faction; the routes have their own tests).
TEST_F(GalaxyFileTest, EveryValueWrittenIsReadBack) {
  SetEnemyFactions(2);
  const std::string station =
      "OriginalFactionIndex = 2\r\nTraitToUnlock = Silenced\r\nObjectToUnlock = oGun\r\n"
      "EconomyBoost = 3\r\nNoun = Hub\r\nStationNameIndex = 4\r\nIsGreek = 1\r\nStronghold = 1\r\n"
      "ChallengeCompleted = 1\r\n";
  Put("Galaxy 1/Galaxy.txt",
      "VersionNumber = 20170822\r\nLiberationProgress = 0.5\r\nLiberationsAvailable = 2\r\nOver = 0\r\n"
      "ColourA =  99, 89,117\r\nColourB =  77,213,244\r\n\r\n<Galaxy>\r\nBackgroundVapourCloud = sBlob5\r\n"
      "BackgroundColour = 101,255, 16\r\n\r\n<Station>\r\nName = Tamsin Hub\r\nx = 25000\r\ny = 24000\r\n"
      "FactionIndex = 1\r\n" +
          station + "Founder = Tamsin\r\nChallengeFilename = Challenge A.txt\r\n\r\n"
          "<Station>\r\nName = Okafor Hub\r\nx = 26000\r\ny = 23000\r\nFactionIndex = 4\r\n" + station +
          "Founder = Okafor\r\nChallengeFilename = Challenge B.txt\r\n\r\n"
          "<Blob>\r\nx = 25500\r\ny = 24500\r\nsprite_index = sBlob2\r\nimage_blend =  21,255,255\r\n"
          "InitialImageAngle = 30\r\nSize = 3\r\n\r\n");
  ASSERT_EQ(Load("Galaxy 1\\"), 1);
  RemoveDestroyed();
  OnGalaxy(qsl_Script_SaveGalaxy);
  const std::string path = host_.SaveArea() + "/Galaxy 1/Galaxy.txt";
  written_values::File file;
  file.read = [&] { return ReadTestFile(path); };
  file.write = [&](const std::string& bytes) { ASSERT_TRUE(WriteTestFile(path, bytes)); };
  file.reload = [&] {
    ASSERT_EQ(Load("Galaxy 1\\"), 1);
    RemoveDestroyed();
    OnGalaxy(qsl_Script_SaveGalaxy);
  };
  file.kept = {{"VersionNumber", "the format the writer writes"},
               {"Name", "a station's name, which the other stations' routes name"},
               {"TraitToUnlock", "a technology, one of its object's traits"},
               {"ObjectToUnlock", "a technology's object, whose traits the trait is one of"},
               {"Over", "a finished campaign keeps no file"},
               {"StationCount", "counted from the sections at every write"},
               {"BlobCount", "counted from the sections at every write"}};
  // Names and colours the game has (the writer gives such a colour as it read it).
  file.other = [](const std::string& key, const std::string& value) -> std::string {
    if (key == "ColourA" || key == "ColourB" || key == "BackgroundColour" || key == "image_blend")
      return value == " 21,255,255" ? " 74,171,189" : " 21,255,255";
    if (key == "BackgroundVapourCloud" || key == "sprite_index") return value == "sBlob3" ? "sBlob4" : "sBlob3";
    if (key == "FactionIndex") return value == "4" ? "1" : "4";
    return "";
  };
  file.restoreBetweenRows = false;  // every load builds anew
  file.oncePerSection = true;
  written_values::ExpectEveryWrittenValueReadBack(file, "Galaxy.txt");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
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
  // The writer's line, and the player's: the same is on the pause menu until a save works.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("Could not write"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("Galaxy.txt"), std::string::npos) << said[0];
  EXPECT_EQ(said[1], "Could not save \"Galaxy 1/Galaxy.txt\": the file is larger than this system lets the game write; the previous one is kept.\n");
  EXPECT_EQ(Global(gv::PatchMessage).Text() + "\n", said[1]);
  // With room again, the next save goes through, and the message goes.
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_NE(Saved(), before);
  EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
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
    Put("Galaxy 1/Galaxy.txt", WholeFile(std::string(c.line) + "\r\n<Station>\r\nName = Home\r\nFactionIndex = 4\r\n"));
    EXPECT_EQ(Load("Galaxy 1\\"), 1) << c.line;
    EXPECT_DOUBLE_EQ(On(galaxy_->id, c.slot).Real(), c.expected) << c.line;
  }
  // Faction indexes name one of the five factions; a name index below 0 or no number gives none.
  // A station founded by the player's faction, as no galaxy is made, keeps the founder it had: a
  // friendly one founded so had no interior to start a new life in.
  const size_t errorsBefore = host_.Errors().Messages().size();
  Put("Galaxy 1/Galaxy.txt",
      WholeFile("<Station>\r\nName = A\r\nFactionIndex = 5\r\nOriginalFactionIndex = -2\r\n"
                "StationNameIndex = -4\r\n<Station>\r\nName = B\r\nFactionIndex = 4\r\nOriginalFactionIndex = 4\r\n"
                "StationNameIndex = abc\r\n"));
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  std::vector<CInstance*> stations = Live(oStation);
  ASSERT_EQ(stations.size(), 2u);
  EXPECT_EQ(On(stations[0]->id, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(On(stations[0]->id, iv::OriginalFactionIndex).Real(), 0);
  EXPECT_EQ(On(stations[0]->id, iv::StationNameIndex).Real(), 0);
  EXPECT_EQ(On(stations[1]->id, iv::OriginalFactionIndex).Real(), On(oFactionFoundry, iv::FactionIndex).Real());
  EXPECT_EQ(On(stations[1]->id, iv::StationNameIndex).Real(), 0);
  EXPECT_EQ(host_.Errors().Messages().size(), errorsBefore) << host_.Errors().Last();
}

// A route takes the faction of its first station at both ends, as routes join stations of one
// faction; the friendly station C has none.
// A whole file of no station (the writer's file of an empty galaxy) loads an empty galaxy, with the
// notice of a missing home, and nothing tries to configure a home that does not exist.
TEST_F(GalaxyFileTest, AFileWithoutStationsLoadsAnEmptyGalaxy) {
  Put("Galaxy 1/Galaxy.txt", WholeFile("BackgroundVapourCloud = sNull\r\n"));
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  EXPECT_TRUE(Live(oStation).empty());
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  const std::vector<std::string>& lines = host_.MainLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("The galaxy holds no station, so there is no home station") != std::string::npos;
  }));
}

TEST_F(GalaxyFileTest, RoutesNeedBothStationsAndABlobWithoutASpriteGoes) {
  Put("Galaxy 1/Galaxy.txt",
      WholeFile("<Station>\r\nName = A\r\nFactionIndex = 0\r\nConnection = B\r\nConnection = C\r\n"
                "<Station>\r\nName = B\r\nFactionIndex = 0\r\nConnection = A\r\n<Station>\r\nName = C\r\nFactionIndex = 4\r\n"
                "<Blob>\r\nsprite_index = sNull\r\nSize = 999\r\n<Blob>\r\nsprite_index = sBlob1\r\nSize = 4\r\n"));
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
      WholeFile("<Station>\r\nName = Dup\r\nFactionIndex = 0\r\n<Station>\r\nName = Dup\r\n"
                "FactionIndex = 0\r\n<Station>\r\nName = Old\r\nName = New\r\nFactionIndex = 0\r\nConnection = Dup\r\n"
                "<Station>\r\nName = Last\r\nFactionIndex = 4\r\nConnection = Old\r\nConnection = New\r\n"));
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
  SoundRecorder sounds;
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  EXPECT_TRUE(There("Galaxy 1/Galaxy.txt"));
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 1/\r\n"), std::string::npos);
  // The new galaxy starts the tutorial, which first clears the run away, its sounds too.
  EXPECT_EQ(sounds.stops, 1);
  const std::string slot1 = Saved();

  // An older version in slot 2: the folder is set aside with its characters, the player is told
  // where it went, and a new galaxy takes the slot.
  Make(oMenu);
  Put("Galaxy 2/Galaxy.txt", "VersionNumber = 20170821\r\n");
  Put("Galaxy 2/Characters/Ada Vos.dat", "x");
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  testing::internal::CaptureStderr();
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Galaxy 2 (set aside 1)\""), std::string::npos);
  EXPECT_TRUE(There("Galaxy 2 (set aside 1)/Characters/Ada Vos.dat"));
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Galaxy 2 (set aside 1)/Galaxy.txt"), "VersionNumber = 20170821\r\n");
  EXPECT_EQ(Saved("Galaxy 2").rfind("VersionNumber = 20170822\r\n", 0), 0u);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  EXPECT_NE(Global(gv::PatchMessage).Text().find("Galaxy 2 (set aside 1)"), std::string::npos) << Global(gv::PatchMessage).Text();
  EXPECT_NE(On(oMenu, iv::UpdateText).Text().find("Galaxy 2 (set aside 1)"), std::string::npos);
  const std::vector<std::string>& main = host_.MainLines();
  EXPECT_TRUE(std::any_of(main.begin(), main.end(), [](const std::string& l) { return l.find("Galaxy 2 (set aside 1)") != std::string::npos; }));

  // A finished campaign: read, then the folder is set aside and the previous folder is active again.
  Put("Galaxy 3/Galaxy.txt", WholeFile("Over = 1\r\n<Station>\r\nName = A\r\nFactionIndex = 4\r\n"));
  Put("Galaxy 3/Characters/Cy Ren.dat", "z");
  EXPECT_EQ(Load("Galaxy 3\\"), 0);
  EXPECT_FALSE(There("Galaxy 3"));
  // A file that holds no character is moved aside in its folder by the roster scan, and goes with
  // the folder.
  EXPECT_TRUE(There("Galaxy 3 (set aside 1)/Characters/Set aside/Cy Ren (set aside 1).dat"));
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
  EXPECT_TRUE(There("Galaxy 3 (set aside 2)/Characters/Bo Lin.dat"));
  EXPECT_TRUE(There("Galaxy 3 (set aside 4)/Galaxy.txt"));

  // Switching back to slot 1 loads its galaxy, and the options follow.
  EXPECT_EQ(Load("Galaxy 1\\"), 1);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 1/\r\n"), std::string::npos);
  EXPECT_EQ(Saved(), slot1);  // loading never rewrites the file
}

// A run of letters glued to the version number of the first line is passed over: the galaxy is
// played, and the player is told, with a copy of the file as it was kept beside it. The version
// line as the writer gives it says nothing.
TEST_F(GalaxyFileTest, LettersGluedToTheVersionNumberAreToldAndACopyKept) {
  const std::string rest = "<Galaxy>\r\n<Station>\r\nName = A\r\nFactionIndex = 4\r\n\r\n";
  const std::string glued = "VersionNumber = 20170822" + std::string(1 << 20, 'q') + "\r\n" + rest;
  const struct {
    std::string text;
    bool told;
  } cases[] = {{"VersionNumber = 20170822\r\n" + rest, false}, {glued, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told ? "glued" : "as written");
    SaveNotice_Forget();
    std::filesystem::remove_all(host_.SaveArea() + "/Galaxy 2");
    Put("Galaxy 2/Galaxy.txt", c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load("Galaxy 2\\"), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Live(oStation).size(), 1u);
    const std::string copy = host_.SaveArea() + "/Galaxy 2/Galaxy (set aside 1).txt";
    if (c.told) {
      EXPECT_NE(said.find("\"Galaxy 2/Galaxy.txt\" is damaged: its first line holds more than the version number, which is "
                          "passed over, and a copy of it is kept as \"Galaxy 2/Galaxy (set aside 1).txt\""),
                std::string::npos)
          << said.substr(0, 400);
      EXPECT_TRUE(ReadTestFile(copy) == c.text);
    } else {
      EXPECT_EQ(said.find("is damaged"), std::string::npos) << said.substr(0, 400);
      EXPECT_FALSE(std::filesystem::exists(copy));
    }
  }
  SaveNotice_Forget();
}

// A first start stopped after the galaxy was written but before its picture was taken leaves a
// slot without "Galaxy.png": the next start that loads it takes the picture as a generation does.
TEST_F(GalaxyFileTest, AGalaxyLoadedWithoutItsPictureHasItTakenAgain) {
  SetEnemyFactions(1);
  Seed(3);
  Make(oMenu);
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  ASSERT_TRUE(There("Galaxy 1/Galaxy.txt"));
  EXPECT_EQ(On(galaxy_->id, iv::ScreenshotStatus).Text(), "Preparing");
  const struct {
    bool picture;
    const char* status;
  } cases[] = {{false, "Preparing"}, {true, "Off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture ? "with its picture" : "without its picture");
    if (c.picture) Put("Galaxy 1/Galaxy.png", "a picture");
    On(galaxy_->id, iv::ScreenshotStatus) = "Off";
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
    EXPECT_FALSE(There("Galaxy 1 (set aside 1)"));
    EXPECT_EQ(On(galaxy_->id, iv::ScreenshotStatus).Text(), c.status);
  }
}

// A first start stopped while it wrote the galaxy leaves the slot folder holding only the writer's
// temporary file (or nothing, once a later start has swept it): that is a galaxy never finished,
// not a lost one. The temporary goes, no folder is set aside, a new galaxy is made in the slot and
// the player is told nothing is lost. A folder holding anything else is still set aside.
TEST_F(GalaxyFileTest, AGalaxyNeverFinishedIsMadeAgainNotSetAside) {
  SetEnemyFactions(1);
  Make(oMenu);
  const struct {
    const char* what;
    std::vector<std::string> files;
    const char* said;
  } cases[] = {
      {"only the writer's temporary file", {"Galaxy 1/.Galaxy.txt.dwtmp-a1B2c3"},
       "The galaxy in \"Galaxy 1\" was never finished (the game was stopped while making it): a new one is made, and nothing is "
       "lost."},
      {"nothing", {}, "The galaxy folder \"Galaxy 1\" was empty: a new galaxy is made in it, and nothing is lost."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(host_.SaveArea());
    std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1");
    for (const std::string& f : c.files) Put(f, std::string(5000, 'V'));
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    Seed(3);
    testing::internal::CaptureStderr();
    OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("could not be played"), std::string::npos) << said;
    EXPECT_FALSE(There("Galaxy 1 (set aside 1)"));
    EXPECT_EQ(Saved().rfind("VersionNumber = 20170822\r\n", 0), 0u);
    for (const std::string& f : c.files) EXPECT_FALSE(There(f));
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  }
  // A character beside the temporary file is the player's: that folder is set aside whole.
  std::filesystem::remove_all(host_.SaveArea());
  Put("Galaxy 1/.Galaxy.txt.dwtmp-a1B2c3", "V");
  Put("Galaxy 1/Characters/Ada Vos.dat", "x");
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
  testing::internal::CaptureStderr();
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(it has no galaxy file)"), std::string::npos) << said;
  EXPECT_TRUE(There("Galaxy 1 (set aside 1)/Characters/Ada Vos.dat"));
}

// A damaged galaxy whose folder cannot be renamed stays as it is, and the new galaxy goes to the
// first slot without one, never over the old file or among its characters.
BuiltinFunction g_FileRename = nullptr;
void RenameRefused(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 0); }

TEST_F(GalaxyFileTest, ADamagedGalaxyThatCannotBeMovedIsNeverGeneratedOver) {
  SetEnemyFactions(1);
  Seed(3);
  Make(oMenu);
  Put("Galaxy 1/Galaxy.txt", "Versio");
  Put("Galaxy 1/Characters/Ada Vos.dat", "x");
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
  g_FileRename = BuiltinTable_Entry(BuiltinTable_Find("file_rename"))->body;
  BuiltinTable_ReplaceBody("file_rename", RenameRefused);
  testing::internal::CaptureStderr();
  OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
  const std::string said = testing::internal::GetCapturedStderr();
  BuiltinTable_ReplaceBody("file_rename", g_FileRename);
  EXPECT_NE(said.find("could not be moved aside"), std::string::npos) << said;
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Galaxy 1/Galaxy.txt"), "Versio");
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Galaxy 1/Characters/Ada Vos.dat"), "x");
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  EXPECT_EQ(Saved("Galaxy 2").rfind("VersionNumber = 20170822\r\n", 0), 0u);
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("GalaxyFolder = Galaxy 2/\r\n"), std::string::npos);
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
  // A galaxy is saved once it has been made: its colours and backdrop are what the file writes.
  SetEnemyFactions(1);
  Generate(5);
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

// A galaxy file cut short after any of its lines, or within one, is damaged: the folder is set
// aside whole and the galaxy in memory stays as it was. Cuts fall at every tenth of a seeded
// galaxy's file, at the line end nearest each and in the middle of a line.
TEST_F(GalaxyFileTest, AFileCutShortIsSetAsideAndTheGalaxyInMemoryStays) {
  SetEnemyFactions(1);
  Generate(5);
  const std::string whole = Saved();
  const std::multiset<std::string> before = Contents();
  ASSERT_GT(whole.size(), 200u);
  ASSERT_EQ(whole.substr(whole.size() - 4), "\r\n\r\n");
  std::vector<size_t> cuts;
  for (int tenth = 1; tenth <= 9; ++tenth) {
    const size_t at = whole.size() * static_cast<size_t>(tenth) / 10;
    cuts.push_back(at);
    const size_t lineEnd = whole.find("\r\n", at);
    if (lineEnd != std::string::npos) cuts.push_back(lineEnd + 2);
  }
  cuts.push_back(whole.size() - 2);  // the closing empty line lost
  // Right after a whole group: the file then ends as a whole one does, with its empty line, after
  // a station's section and after a blob's.
  size_t afterStation = 0, afterBlob = 0;
  for (size_t at = whole.find("\r\n\r\n"); at != std::string::npos && at + 4 < whole.size(); at = whole.find("\r\n\r\n", at + 4)) {
    const size_t start = whole.rfind("\r\n<", at);
    const std::string group = start == std::string::npos ? "" : whole.substr(start + 2, 9);
    if (group.rfind("<Station>", 0) == 0) afterStation = at + 4;
    if (group.rfind("<Blob>", 0) == 0) afterBlob = at + 4;
  }
  ASSERT_GT(afterStation, 0u);
  ASSERT_GT(afterBlob, 0u);
  cuts.push_back(afterStation);
  cuts.push_back(afterBlob);
  int n = 0;
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
    Put("Galaxy 2/Galaxy.txt", whole.substr(0, cut));
    Put("Galaxy 2/Characters/Di Aro.dat", "w");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load("Galaxy 2\\"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("(its galaxy file is cut short)"), std::string::npos) << said;
    ++n;
    EXPECT_TRUE(There("Galaxy 2 (set aside " + std::to_string(n) + ")/Characters/Di Aro.dat"));
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Galaxy 2 (set aside " + std::to_string(n) + ")/Galaxy.txt"), whole.substr(0, cut));
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
    EXPECT_EQ(Contents(), before);
  }
  // The whole file still loads.
  Put("Galaxy 2/Galaxy.txt", whole);
  EXPECT_EQ(Load("Galaxy 2\\"), 1);
  EXPECT_EQ(Contents(), before);
}

// The reason the player is given names what is wrong: a whole file with other contents is
// damaged, not cut; a file written before the sections were counted may be either; a galaxy file
// that is there but does not open is unreadable, not missing.
TEST_F(GalaxyFileTest, TheReasonAGalaxyCannotBePlayedIsTheRealOne) {
  SetEnemyFactions(1);
  Generate(5);
  const std::string whole = Saved();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const size_t route = whole.find("Connection = ");
  ASSERT_NE(route, std::string::npos);
  const std::string routeLine = whole.substr(route, whole.find("\r\n", route) - route);
  const size_t lastBlob = whole.rfind("<Blob>");
  const struct {
    const char* what;
    std::string text;
    const char* why;
  } cases[] = {
      {"a bit flipped in the galaxy section's line", replaced("<Galaxy>", "<Galaxz>"), "its galaxy file is damaged"},
      {"a route to a station of no name there", replaced(routeLine, routeLine + "x"), "its galaxy file is damaged"},
      {"a blob more than counted", whole + whole.substr(lastBlob), "its galaxy file is damaged"},
      {"an old file with a route to no station", WholeFile("<Station>\r\nName = A\r\nConnection = B\r\n"),
       "its galaxy file is cut short or damaged"},
      {"an old file cut within a line", WholeFile("<Station>\r\nName = A\r\n").substr(0, 50), "its galaxy file is cut short"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("Galaxy 2/Galaxy.txt", c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load("Galaxy 2\\"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string("(") + c.why + ")"), std::string::npos) << said;
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Galaxy 2 (set aside " + std::to_string(++n) + ")/Galaxy.txt"), c.text);
  }
  // A galaxy file that is there but cannot be opened: a folder in its place, and a file no one
  // may read (which root reads all the same, so only another account tries it).
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 2/Galaxy.txt/inside");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load("Galaxy 2\\"), 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(its galaxy file cannot be read)"), std::string::npos) << said;
  if (geteuid() != 0) {
    Put("Galaxy 2/Galaxy.txt", whole);
    std::filesystem::permissions(host_.SaveArea() + "/Galaxy 2/Galaxy.txt", std::filesystem::perms::none);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load("Galaxy 2\\"), 0);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("(its galaxy file cannot be read)"), std::string::npos) << said;
  }
  // Nothing at all is still said as missing.
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 2");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load("Galaxy 2\\"), 0);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(it has no galaxy file)"), std::string::npos) << said;
}

// Numbers that place or size the galaxy are bounded as they are read: a blob's size or a position
// far past any galaxy's, or no finite number, cannot make the colour map walk sectors without
// end. Each is held at its bound or not used, with a line in the main log.
TEST_F(GalaxyFileTest, PositionsAndSizesAreBoundedAsTheyAreRead) {
  const struct {
    const char* size;
    const char* x;
    double expectedSize;
    bool said;  // "NaN" (what the writer gives a value that is no number) reads as 0
  } cases[] = {
      {"1e308", "0", 1e8, true}, {"5e9", "0", 1e8, true},   {"NaN", "0", 0, false},
      {"-3", "0", 0, true},      {"4", "1e308", 4, true},   {"4", "-1e308", 4, true},
      {"4", "NaN", 4, false},    {"9223372036854775808", "9223372036854775808", 1e8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Size = ") + c.size + ", x = " + c.x);
    const size_t linesBefore = host_.MainLines().size();
    Put("Galaxy 1/Galaxy.txt", WholeFile(std::string("<Station>\r\nName = Home\r\nx = ") + c.x +
                                         "\r\nFactionIndex = 4\r\n\r\n<Blob>\r\nsprite_index = sBlob1\r\nx = " + c.x +
                                         "\r\ny = " + c.x + "\r\nSize = " + c.size + "\r\n"));
    EXPECT_EQ(Load("Galaxy 1\\"), 1);
    std::vector<CInstance*> blobs = Live(oBlob), stations = Live(oStation);
    ASSERT_EQ(blobs.size(), 1u);
    ASSERT_EQ(stations.size(), 1u);
    const Value sizeRead = On(blobs[0]->id, iv::Size);
    const double size = sizeRead.IsNumber() ? sizeRead.Real() : -1;
    EXPECT_EQ(size, c.expectedSize);
    for (CInstance* i : {blobs[0], stations[0]}) {
      EXPECT_TRUE(std::isfinite(On(i->id, iv::GalacticX).Real()));
      EXPECT_LE(std::fabs(On(i->id, iv::GalacticX).Real()), 2e8 + 1e8);
    }
    std::vector<std::string> said(host_.MainLines().begin() + static_cast<std::ptrdiff_t>(linesBefore), host_.MainLines().end());
    EXPECT_EQ(std::any_of(said.begin(), said.end(), [](const std::string& l) { return l.find("Galaxy file: ") == 0; }), c.said);
    EXPECT_LE(On(galaxy_->id, iv::MaxColourSectorX).Real(), 512);
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  }
}

// The colour map walks at most 512 sectors a side, whatever extent the galaxy was given.
TEST_F(GalaxyFileTest, TheColourMapOfAnEndlessGalaxyEnds) {
  MakeBlob(0, 0, 0, 100, 0);
  On(galaxy_->id, iv::xMin) = -std::numeric_limits<double>::infinity();
  On(galaxy_->id, iv::xMax) = std::numeric_limits<double>::infinity();
  On(galaxy_->id, iv::yMin) = 0;
  On(galaxy_->id, iv::yMax) = 1;
  OnGalaxy(qsl_Script_CreateGalaxyColourMap);
  const std::vector<std::string>& main = host_.MainLines();
  EXPECT_TRUE(std::any_of(main.begin(), main.end(), [](const std::string& l) { return l.find("its colour map covers 512 by 512") != std::string::npos; }));
}

TEST_F(GalaxyFileTest, AFinishedGalaxyKeepsNoFile) {
  Put("Galaxy 1/Galaxy.txt", "VersionNumber = 20170822\r\n");
  On(galaxy_->id, iv::Over) = 1;
  OnGalaxy(qsl_Script_SaveGalaxy);
  EXPECT_FALSE(There("Galaxy 1/Galaxy.txt"));
}

// Every other number of the file at the far ends a damaged file can hold, one field at a time in
// a galaxy of one station and one blob: what counts, indexes or pays is held within what the game
// uses, and nothing is left that is no finite number.
TEST_F(GalaxyFileTest, EveryOtherNumberAtItsExtremesIsBounded) {
  const char* const kExtremes[] = {"1e308", "-1e308", "NaN", "9223372036854775808"};
  const double kAny = std::numeric_limits<double>::max();
  enum Where { kGalaxy, kStation, kBlob };
  const struct {
    Where where;
    const char* key;
    InstanceSlot slot;
    double low, high;
  } fields[] = {
      {kGalaxy, "LiberationsAvailable", iv::LiberationsAvailable, 0, kAny},
      {kGalaxy, "LiberationProgress", iv::LiberationProgress, 0, 0.99},
      {kGalaxy, "Over", iv::Over, 0, 0},  // 1 ends the campaign: no extreme reads as 1
      {kGalaxy, "ColourA", iv::ColourA, 0, 0xFFFFFF},
      {kGalaxy, "ColourB", iv::ColourB, 0, 0xFFFFFF},
      {kStation, "FactionIndex", iv::FactionIndex, 0, 4},
      {kStation, "OriginalFactionIndex", iv::OriginalFactionIndex, 0, 3},  // never the player's faction
      {kStation, "EconomyBoost", iv::EconomyBoost, -kAny, kAny},
      {kStation, "StationNameIndex", iv::StationNameIndex, 0, kAny},
      {kStation, "IsGreek", iv::IsGreek, -kAny, kAny},
      {kStation, "Stronghold", iv::Stronghold, -kAny, kAny},
      {kStation, "ChallengeCompleted", iv::ChallengeCompleted, -kAny, kAny},
      {kBlob, "InitialImageAngle", iv::InitialImageAngle, -kAny, kAny},
  };
  size_t errorsBefore = 0;
  for (const auto& f : fields) {
    for (const char* extreme : kExtremes) {
      SCOPED_TRACE(std::string(f.key) + " = " + extreme);
      const std::string line = std::string(f.key) + " = " + extreme + "\r\n";
      Put("Galaxy 1/Galaxy.txt", WholeFile((f.where == kGalaxy ? line : "") + "<Station>\r\nName = Home\r\nFactionIndex = 4\r\n" +
                                           (f.where == kStation ? line : "") + "\r\n<Blob>\r\nsprite_index = sBlob1\r\nSize = 4\r\n" +
                                           (f.where == kBlob ? line : "")));
      EXPECT_EQ(Load("Galaxy 1\\"), 1);
      std::vector<CInstance*> stations = Live(oStation), blobs = Live(oBlob);
      ASSERT_EQ(stations.size(), 1u);
      ASSERT_EQ(blobs.size(), 1u);
      const int32_t id = f.where == kGalaxy ? galaxy_->id : (f.where == kStation ? stations[0]->id : blobs[0]->id);
      const Value read = On(id, f.slot);
      ASSERT_TRUE(read.IsNumber());
      EXPECT_TRUE(std::isfinite(read.Real())) << read.Real();
      EXPECT_GE(read.Real(), f.low);
      EXPECT_LE(read.Real(), f.high);
      EXPECT_TRUE(std::isfinite(Global(gv::Economy).Real())) << Global(gv::Economy).Real();
      const size_t errors = host_.Errors().Messages().size();
      EXPECT_EQ(errors, errorsBefore) << host_.Errors().Reports().back();
      errorsBefore = errors;
    }
  }
}

}  // namespace
