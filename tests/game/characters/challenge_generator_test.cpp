// The challenge generator: run twice it writes the same 150 plain files, 000 to 149, whose
// characters the reader loads back with bare hands first, their items, and a mission description
// naming those items with their articles; the encoding stays off after the run.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ui_scripts.h"
#include "lives_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class ChallengeGeneratorTest : public LivesTest {
 protected:
  ChallengeGeneratorTest() {
    current_ = this;
    // An item's step, which completes its generation (a gun's base name among it), runs as the
    // runner runs it.
    ReplaceBuiltin("event_perform", [](ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue* args) {
      current_->RunEvent(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
      ScriptValue_SetReal(r, 0);
    });
    std::filesystem::create_directories(Folder());
    Global(gv::NormalChallengeFolder) = "Scenarios\\Challenges\\";  // as the start sets it
  }
  ~ChallengeGeneratorTest() override { current_ = nullptr; }
  static inline ChallengeGeneratorTest* current_ = nullptr;
  std::string Folder() const { return host_.SaveArea() + "/Scenarios/Challenges"; }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(ChallengeGeneratorTest, TwoRunsWriteTheSame150FilesTheReaderLoadsBack) {
  std::set<std::string> expected;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.dat", i);
    expected.insert(name);
  }
  const int before = Count(oPlayer);
  for (uint32_t seed : {5u, 6u}) {
    Random_SetSeed(seed);
    Global(gv::EncodeSaves) = 1;
    Run(qsl_Script_GenerateChallengeCharacters);
    EXPECT_EQ(Files(), expected) << seed;
    EXPECT_EQ(Value(Global(gv::EncodeSaves)).Real(), 0) << seed;  // left off
    EXPECT_EQ(Count(oPlayer), before) << seed;                   // each character gone again
  }
  for (const char* id : {"000", "001", "002", "073", "148", "149"}) {
    const std::string path = std::string("Scenarios\\Challenges\\") + id + ".dat";
    EXPECT_EQ(Bytes(path).find("Encoded = 1"), std::string::npos) << id;  // plain lines
    CInstance* c = Load(path, 0);
    const Value cid = c->id;
    EXPECT_FALSE(On(cid, iv::Name).Text().empty()) << id;
    const int count = static_cast<int>(On(cid, iv::InventoryCount).Real());
    ASSERT_TRUE(count == 3 || count == 4) << id << " " << count;
    EXPECT_EQ(On(On(cid, iv::Inventory)[0], bv::object_index).Real(), oHands) << id;
    EXPECT_EQ(Value(On(cid, iv::Ammo)[0]).Real(), 48) << id;
    EXPECT_EQ(Value(On(cid, iv::Ammo)[1]).Real(), 24) << id;
    // The description ends with the items, each with its article, joined as a sentence.
    std::string list = " with ";
    for (int k = 1; k < count; ++k) {
      const std::string base = On(On(cid, iv::Inventory)[double(k)], iv::BaseName).Text();
      list += (std::tolower(static_cast<unsigned char>(base[0])) == 'a' ? "an " : "a ") + base;
      list += k == count - 1 ? "." : k == count - 2 ? " and " : ", ";
    }
    const Value mission = Run(qsl_Script_LoadMissionFromFile, {path, cid});
    const std::string description = On(mission, iv::Description).Text();
    ASSERT_GE(description.size(), list.size()) << id;
    EXPECT_EQ(description.substr(description.size() - list.size()), list) << id;
  }
}

// The tool answers Control+S only in developer mode.
TEST_F(ChallengeGeneratorTest, OnlyControlSInDeveloperModeRunsTheTool) {
  const struct {
    bool developer, control, runs;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    Global(gv::DeveloperMode) = c.developer ? 1 : 0;
    host_.HoldKey(17, c.control);
    Run(qsl_Object_oMenu_KeyPress_83, {}, menu_);
    host_.HoldKey(17, false);
    EXPECT_EQ(Files().size(), c.runs ? 150u : 0u) << c.developer << c.control;
  }
  Global(gv::DeveloperMode) = 0;
}

}  // namespace
