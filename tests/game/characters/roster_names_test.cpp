// The roster's small rules: chooseable statuses, finding by name, status and save flag, and
// names drawn from the lists without reusing a saved character's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game_fixture.h"
#include "support/temp_folder.h"

using namespace game;

namespace {

// Checks the roster's rules for status, lookup and naming against instances and name lists that
// each test builds itself. Lists replaces both global name lists, which the naming scripts draw
// from. The constructor sets the save extension and the galaxy folder, so that the character files
// a test writes under Galaxy 1/Characters are the ones RandomName finds as taken.
class RosterNamesTest : public GameTest {
 protected:
  RosterNamesTest() {
    Global(gv::SaveFileExtension) = ".dat";
    On(Make(oGalaxy)->id, iv::GalaxyFolder) = "Galaxy 1\\";
  }
  // The count doubles as the next free index. Setting it to 0 is what empties a list: entries of a
  // longer earlier list may stay in the array, but lie beyond the count.
  void Lists(std::initializer_list<const char*> forenames, std::initializer_list<const char*> surnames) {
    Global(gv::ForenameCount) = 0;
    for (const char* f : forenames) {
      Global(gv::Forenames)[Global(gv::ForenameCount)] = f;
      Global(gv::ForenameCount) += 1;
    }
    Global(gv::SurnameCount) = 0;
    for (const char* s : surnames) {
      Global(gv::Surnames)[Global(gv::SurnameCount)] = s;
      Global(gv::SurnameCount) += 1;
    }
  }
};

TEST_F(RosterNamesTest, OnlyActiveAndAvailableAreChooseable) {
  // The status is a Value so that a row can also hold a number or nothing at all. Both must give
  // 0, as must "active", since the comparison minds the case.
  struct Case {
    Value status;
    double chooseable;
  } cases[] = {{"Active", 1}, {"Available", 1}, {"active", 0}, {"Retired", 0}, {"Captured", 0}, {"Dead", 0}, {1, 0}, {Value(), 0}};
  for (const Case& c : cases) {
    CInstance* p = Make(oPlayer);
    On(p->id, iv::Status) = c.status;
    EXPECT_EQ(Run(qsl_Script_CharacterIsChooseable, {p->id}).Real(), c.chooseable) << c.status.Text();
    host_.Destroy(p);
  }
}

TEST_F(RosterNamesTest, FindingSettingAndLiberating) {
  CInstance* a = Make(oPlayer);
  CInstance* b = Make(oPlayer);
  On(a->id, iv::Name) = "Ada Vos";
  On(b->id, iv::Name) = "Ada Vos";
  // Both instances bear the name and the order of the search isn't fixed here, so either id
  // passes.
  const double found = Run(qsl_Script_FindPlayerByName, {"Ada Vos"}).Real();  // the last one examined
  EXPECT_TRUE(found == a->id || found == b->id) << found;
  EXPECT_EQ(Run(qsl_Script_FindPlayerByName, {"Nobody"}).Real(), oNoone);
  // Given the object rather than an instance id, the script must change both players, which the
  // loop below checks.
  Run(qsl_Script_SetAgentStatus, {oPlayer, "Retired", 0});
  for (CInstance* p : {a, b}) {
    EXPECT_EQ(On(p->id, iv::Status).Text(), "Retired");
    EXPECT_EQ(On(p->id, iv::Save).Real(), 0);
  }
  On(a->id, iv::LiberatingStation) = oNoone;
  On(b->id, iv::LiberatingStation) = 100123;
  EXPECT_EQ(Run(qsl_Script_LiberatingAStation, {a->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_LiberatingAStation, {b->id}).Real(), 1);
}

TEST_F(RosterNamesTest, SurnamesRedrawOnceAndNamesAvoidSavedCharacters) {
  // With a single surname the redraw can only give the name to be avoided. Redrawing until it
  // differs would never end.
  Lists({"Vos"}, {"Vos"});
  EXPECT_EQ(Run(qsl_Script_RandomSurname, {"Vos"}).Text(), "Vos");  // one redraw, kept whatever it is
  // With two surnames, "Vos" can still come up twice in a row, so the loop accepts both and only
  // rules out a name from outside the list.
  Lists({"Ada", "Bram"}, {"Vos", "Lin"});
  for (int i = 0; i < 20; ++i) {
    const std::string s = Run(qsl_Script_RandomSurname, {"Vos"}).Text();
    EXPECT_TRUE(s == "Vos" || s == "Lin") << s;
  }
  // Every name is saved: six tries, and the sixth is kept.
  std::filesystem::create_directories(host_.SaveArea() + "/Galaxy 1/Characters");
  // Two forenames and two surnames give four full names, and all four get a file, so none of the
  // tries can find a free one.
  for (const char* n : {"Ada Vos", "Ada Lin", "Bram Vos", "Bram Lin"})
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Galaxy 1/Characters/" + n + ".dat", "x"));
  const std::string name = Run(qsl_Script_RandomName).Text();
  EXPECT_TRUE(name == "Ada Vos" || name == "Ada Lin" || name == "Bram Vos" || name == "Bram Lin") << name;
  // With one free name among the four, a draw finds it within its six tries often enough.
  std::remove((host_.SaveArea() + "/Galaxy 1/Characters/Bram Lin.dat").c_str());
  // With even draws, six tries all miss the one free name with a chance of (3/4)^6, about 0.18, so
  // some 33 of 40 runs should find it. A single try would find it only about 10 times, well short
  // of the bound of 20.
  int free = 0;
  for (int i = 0; i < 40; ++i) free += Run(qsl_Script_RandomName).Text() == "Bram Lin";
  EXPECT_GT(free, 20);
}

TEST_F(RosterNamesTest, AnEmptyListIsReportedOnceAndGivesAFixedName) {
  // Each list is asked three times, yet the main log may name each file only once, and the host's
  // error list must stay empty.
  Lists({}, {});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Run(qsl_Script_RandomForename).Text(), "Alex");
    EXPECT_EQ(Run(qsl_Script_RandomSurname).Text(), "Smith");
  }
  int forenames = 0, surnames = 0;
  for (const std::string& line : host_.MainLines()) {
    forenames += line.find("Forenames.txt") != std::string::npos;
    surnames += line.find("Surnames.txt") != std::string::npos;
  }
  EXPECT_EQ(forenames, 1);
  EXPECT_EQ(surnames, 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
