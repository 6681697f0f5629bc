// Save files that are not files: each one replaced by a link to a file outside the save area, a
// link to nothing, a folder or a named pipe. Starting or loading with it never hangs (a watchdog
// ends the test program rather than let it wait), never reads or writes through to the outside
// file, and never loses what was there without a word: the thing is still in its place, or set
// aside, and the main log names it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/notices/notices.h"
#include "character_fixture.h"
#include "game/controls/controls_fixture.h"
#include "galaxy_save_fixture.h"
#include "support/temp_folder.h"
#include "hostile_files.h"

using namespace game;

namespace hostile_files {
namespace {

class HostileSaveFilesTest : public GalaxySaveTest {
 protected:
  Hostile hostile_;
};

// A file of the save area, how the game starts or loads with it and saves again, where the game
// sets aside what it cannot use ("" when it only keeps it in place), and the name its notice
// gives ("" for a picture the game takes again, which it only leaves alone).
struct Case {
  const char* file;
  std::function<void()> run;
  const char* asidePath;
  const char* said;
};

TEST_F(HostileSaveFilesTest, NoSaveFileThatIsNoFileHangsLeaksOrIsLostUnsaid) {
  SetEnemyFactions(1);
  Make(oMenu);
  Make(oMusic);
  Make(oTime);
  On(galaxy_->id, iv::GalaxySlots) = 3;
  Global(gv::UniqueItemCount) = 0;
  const Case cases[] = {
      {"Options.txt",
       [this] {
         Run(qsl_Script_LoadOptions);
         Run(qsl_Script_SaveOptions);
       },
       "", "Options.txt"},
      {"Progress.dat",
       [this] {
         Run(qsl_Script_LoadProgress);
         Run(qsl_Script_SaveProgress);
       },
       "", "Progress.dat"},
      {"Galaxy 1/Galaxy.txt",
       [this] {
         Seed(3);
         On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
         OnGalaxy(qsl_Script_LoadOrCreateGalaxy);
         OnGalaxy(qsl_Script_SaveGalaxy);
       },
       "Galaxy 1 (set aside 1)/Galaxy.txt", "\"Galaxy 1"},
      {"Galaxy 1/Galaxy.png", [this] { Run(qsl_Script_LoadGalaxyThumbnails); }, "", ""},
  };
  Watchdog watchdog(120);
  for (const Case& c : cases) {
    for (Kind kind : kKinds) {
      SCOPED_TRACE(std::string(c.file) + " as a " + KindName(kind));
      std::filesystem::remove_all(host_.SaveArea());
      std::filesystem::create_directories(host_.SaveArea());
      SaveNotice_Forget();
      const std::string planted = hostile_.Plant(host_.SaveArea() + "/" + c.file, kind);
      const size_t linesBefore = host_.MainLines().size();

      c.run();

      hostile_.ExpectOutsideUntouched();
      const std::string name = c.said;
      const std::string inPlace = WhatIsAt(host_.SaveArea() + "/" + c.file);
      const std::string aside = *c.asidePath ? WhatIsAt(host_.SaveArea() + "/" + c.asidePath) : "nothing";
      EXPECT_TRUE(inPlace == planted || aside == planted) << "in its place: " << inPlace << ", set aside: " << aside;
      if (!name.empty()) { EXPECT_TRUE(Said(host_.MainLines(), linesBefore, name)) << "nothing said of " << name; }
      // What stands in the save area, a link leading out of it too, is known unread at the start,
      // so no save even tries it.
      if (!name.empty()) { EXPECT_FALSE(Said(host_.MainLines(), linesBefore, "Could not save \"" + name)); }
      EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    }
  }
}

// The finder the readers ask when `file_exists` says no: whatever stands at the name, in the save
// area's root or in a folder of it, and in another case than asked, is found; a real file and
// nothing at all are not.
TEST_F(HostileSaveFilesTest, WhatStandsWhereNoFileIsFoundWhateverItIs) {
  for (const char* file : {"Options.txt", "Galaxy 1/Characters/Ada.dat"}) {
    std::string asked = file;
    std::replace(asked.begin(), asked.end(), '/', '\\');
    std::string upper = asked;
    upper.back() = 'T';
    for (Kind kind : kKinds) {
      SCOPED_TRACE(std::string(file) + " as a " + KindName(kind));
      std::filesystem::remove_all(host_.SaveArea());
      std::filesystem::create_directories(host_.SaveArea());
      hostile_.Plant(host_.SaveArea() + "/" + file, kind);
      EXPECT_TRUE(SaveNotice_TakenByNoFile(asked.c_str()));
      EXPECT_TRUE(SaveNotice_TakenByNoFile(upper.c_str()));
    }
    std::filesystem::remove_all(host_.SaveArea());
    std::filesystem::create_directories(host_.SaveArea());
    EXPECT_FALSE(SaveNotice_TakenByNoFile(asked.c_str())) << file << ": nothing there";
    std::filesystem::create_directories(std::filesystem::path(host_.SaveArea() + "/" + file).parent_path());
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/" + file, "x = 1\r\n"));
    EXPECT_FALSE(SaveNotice_TakenByNoFile(asked.c_str())) << file << ": a file";
  }
  hostile_.ExpectOutsideUntouched();
}

// A character file of the galaxy's folder: the roster scan at start passes it by with a notice and
// still finds the characters listed after it, and saving those leaves it where it is.
class HostileCharacterFileTest : public CharacterFileTest {
 protected:
  Hostile hostile_;
};

TEST_F(HostileCharacterFileTest, TheRosterScanKeepsACharacterFileThatIsNoFile) {
  CInstance* bob = Character("Bob", "Keep");
  Save(bob);
  Run(qsl_Script_DestroyContents, {bob->id});
  Watchdog watchdog(120);
  for (Kind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const std::string full = host_.SaveArea() + "/Galaxy 1/Characters/Ada Lovelace.dat";
    std::filesystem::remove_all(full);
    SaveNotice_Forget();
    const std::string planted = hostile_.Plant(full, kind);
    const size_t linesBefore = host_.MainLines().size();
    Run(qsl_Script_LoadCharacters, {0});
    Run(qsl_Script_LoadCharacters, {1});
    EXPECT_EQ(CharacterNames(), std::vector<std::string>{"Bob Keep"});
    for (CInstance* c : LiveOf(oPlayer)) Save(c);
    hostile_.ExpectOutsideUntouched();
    EXPECT_EQ(WhatIsAt(full), planted);
    EXPECT_EQ(WhatIsAt(host_.SaveArea() + "/Galaxy 1/Characters/Bob Keep.dat"), "file");
    // A folder is no file the scan lists: it is passed by unsaid, as any other folder is.
    if (kind != Kind::kFolder) { EXPECT_TRUE(Said(host_.MainLines(), linesBefore, "Ada Lovelace.dat")) << "nothing said of the file"; }
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    for (CInstance* c : LiveOf(oPlayer)) Run(qsl_Script_DestroyContents, {c->id});
  }
}

// The player's controls file: the defaults stand, the file is kept, and a rebinding's save never
// writes through or over it.
class HostileControlsFileTest : public ControlsTest {
 protected:
  Hostile hostile_;
};

TEST_F(HostileControlsFileTest, AControlsFileThatIsNoFileIsKept) {
  WriteDefaults(ShippedDefaults());
  Watchdog watchdog(120);
  for (Kind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const std::string full = host_.SaveArea() + "/Controls.txt";
    std::filesystem::remove_all(full);
    SaveNotice_Forget();
    const std::string planted = hostile_.Plant(full, kind);
    const size_t linesBefore = host_.MainLines().size();
    CInstance* controls = CreateControls();
    Run(qsl_Script_SaveControls);
    hostile_.ExpectOutsideUntouched();
    EXPECT_EQ(WhatIsAt(full), planted);
    EXPECT_TRUE(Said(host_.MainLines(), linesBefore, "Controls.txt")) << "nothing said of the file";
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    host_.Destroy(controls);
  }
}

}  // namespace
}  // namespace hostile_files
