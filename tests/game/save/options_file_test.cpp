// "Options.txt": read over the defaults at start, rewritten whole; the music volume from its 0 to
// 100 form; only the half speed restored; only slot folders accepted.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/notices/notices.h"
#include "game_fixture.h"
#include "support/temp_folder.h"
#include "written_values.h"

using namespace game;

namespace {

class OptionsFileTest : public GameTest {
 protected:
  OptionsFileTest() {
    galaxy_ = Make(oGalaxy);
    menu_ = Make(oMenu);
    music_ = Make(oMusic);
    time_ = Make(oTime);
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
    On(menu_->id, iv::TipsEnabled) = 0;
    On(music_->id, iv::Volume) = 0.1;
    On(time_->id, iv::RealSeconds) = 0;
    Global(gv::AutoZoomEnabled) = 1;
    Global(gv::ControlList) = 0;
    Global(gv::DeveloperShortcut) = 0;
    Global(gv::GodMode) = 0;
    Global(gv::LogToDisk) = 0;
    Global(gv::ShadersEnabled) = 1;
    Global(gv::EnableSharing) = 1;
    Global(gv::WindowedMode) = 1;
  }
  void Load(const std::string& text) {
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", text));
    Run(qsl_Script_LoadOptions);
  }
  double Volume() { return On(music_->id, iv::Volume).Real(); }
  CInstance *galaxy_, *menu_, *music_, *time_;
};

TEST_F(OptionsFileTest, WithoutTheFileNothingChanges) {
  Run(qsl_Script_LoadOptions);
  EXPECT_EQ(Volume(), 0.1);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  EXPECT_TRUE(host_.Errors().Empty());
}

TEST_F(OptionsFileTest, TheMusicVolumeFromItsFileForm) {
  struct Case {
    const char* text;
    double volume, enabled;
  } cases[] = {
      {"GalaxyFolder = Galaxy 2\\\r\n", 0.2, 1},
      {"MusicVolume = 100\r\n", 0.5, 1},
      {"MusicVolume = 150\r\n", 0.5, 1},
      {"MusicVolume = 0\r\n", 0, 0},
      {"MusicEnabled = 0\r\nMusicVolume = 40\r\n", 0.2, 1},
      {"MusicVolume = 40\r\nMusicEnabled = 0\r\n", 0, 0},
      {"MusicEnabled = 1\r\n", 0.2, 1},
  };
  for (const Case& c : cases) {
    Load(c.text);
    EXPECT_DOUBLE_EQ(Volume(), c.volume) << c.text;
    EXPECT_EQ(On(music_->id, iv::Enabled).Real(), c.enabled) << c.text;
  }
}

TEST_F(OptionsFileTest, KeysInVariablesOut) {
  Load("GalaxyFolder = Galaxy 3\\\r\nTipsEnabled = 1\r\nAutoZoomEnabled = 0\r\nControlList = 1\r\n"
       "DeveloperShortcut = 1\r\nLogToDisk = 1\r\nGodMode = 1\r\nShadersEnabled = 0\r\nRealSeconds = 90.5\r\n"
       "EnableSharing = 0\r\nWindowedMode = 0\r\nroom_speed = 45\r\n\r\n");
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 3\\");
  EXPECT_EQ(On(menu_->id, iv::TipsEnabled).Real(), 1);
  EXPECT_EQ(Global(gv::AutoZoomEnabled).Real(), 0);
  EXPECT_EQ(Global(gv::ControlList).Real(), 1);
  EXPECT_EQ(Global(gv::DeveloperShortcut).Real(), 1);
  EXPECT_EQ(Global(gv::LogToDisk).Real(), 1);
  EXPECT_EQ(Global(gv::GodMode).Real(), 1);
  EXPECT_EQ(Global(gv::ShadersEnabled).Real(), 0);
  EXPECT_EQ(On(time_->id, iv::RealSeconds).Real(), 90.5);
  EXPECT_EQ(Global(gv::EnableSharing).Real(), 0);
  EXPECT_EQ(Global(gv::WindowedMode).Real(), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// A damaged options file (cut, bits flipped, emptied, random or NUL bytes, far too long, lines the
// game never writes) is set aside whole beside its name, the player is told once, and the game
// runs on the defaults a first start has: the next save writes them, the music at 20 as a first
// start writes it.
TEST_F(OptionsFileTest, ADamagedFileIsSetAsideToldOnceAndTheDefaultsSaved) {
  Run(qsl_Script_SaveOptions);
  const std::string firstStart = ReadTestFile(host_.SaveArea() + "/Options.txt");
  ASSERT_NE(firstStart.find("MusicVolume = 20\r\n"), std::string::npos) << firstStart;
  On(music_->id, iv::Volume) = 0.35;
  Global(gv::AutoZoomEnabled) = 0;
  Run(qsl_Script_SaveOptions);
  const std::string good = ReadTestFile(host_.SaveArea() + "/Options.txt");
  On(music_->id, iv::Volume) = 0.1;
  Global(gv::AutoZoomEnabled) = 1;
  auto flipped = [&](const std::string& in, const char* at, int bit) {
    std::string out = in;
    const size_t where = out.find(at);
    EXPECT_NE(where, std::string::npos) << at;
    out[where] = static_cast<char>(out[where] ^ (1 << bit));
    return out;
  };
  std::string random;
  for (uint32_t x = 12345, i = 0; i < 300; ++i) random += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  std::string withNul = good;
  withNul[good.find("MusicVolume") + 3] = '\0';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut within a line", good.substr(0, good.find("MusicVolume") + 8)},
      {"cut within a line end", good.substr(0, good.size() - 1)},
      {"a bit flipped in a key", flipped(good, "MusicVolume", 0)},
      {"a bit flipped in a number", flipped(good, "= 70", 6)},
      {"a bit flipped in a separator", flipped(good, " = 70", 0)},
      {"a bit flipped in a line end", flipped(good, "\r\nRealSeconds", 1)},
      {"empty", ""},
      {"only line ends", "\r\n\r\n"},
      {"random bytes", random},
      {"a NUL byte", withNul},
      {"only NUL bytes", std::string(64, '\0')},
      {"one endless line", std::string(100000, 'x')},
      {"lines past any the game writes", good + std::string(20000, '\n')},
      {"a section line", good + "<Section>\r\n"},
      {"a key the game never writes", good + "Unknown = 3\r\n"},
      {"a number that is none", good + "room_speed = abc\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(host_.SaveArea());
    std::filesystem::create_directories(host_.SaveArea());
    SaveNotice_Forget();
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", c.text));
    testing::internal::CaptureStderr();
    Run(qsl_Script_LoadOptions);
    Run(qsl_Script_LoadOptions);
    Run(qsl_Script_SaveOptions);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options (set aside 1).txt"), c.text);
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options.txt"), firstStart);
    EXPECT_DOUBLE_EQ(Volume(), 0.1);
    EXPECT_EQ(Global(gv::AutoZoomEnabled).Real(), 1);
    const std::string notice = "\"Options.txt\" is damaged: it was moved to \"Options (set aside 1).txt\" in the save folder, "
                               "and the game runs on the default options.";
    EXPECT_EQ(said, notice + "\n");
    EXPECT_EQ(Global(gv::PatchMessage).Text(), notice);
  }
  // A second damaged file goes beside the first, which stays.
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", "cut"));
  Run(qsl_Script_LoadOptions);
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options (set aside 2).txt"), "cut");
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options (set aside 1).txt"), cases[std::size(cases) - 1].text);
  // The game's own files, of either galaxy folder form, are whole.
  for (const std::string& whole : {good, firstStart, std::string("GalaxyFolder = Galaxy 3\\\r\n"), std::string("MusicEnabled = 0\n")}) {
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", whole));
    Run(qsl_Script_LoadOptions);
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options.txt"), whole);
    EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Options (set aside 3).txt")) << whole;
  }
}

// An options file the player made read-only is read, never replaced (the same file, its mode and
// bytes), and the player is told once that the game cannot keep settings there, however often
// the options are saved and whatever other save works between.
TEST_F(OptionsFileTest, AReadOnlyFileIsReadAndNeverReplaced) {
  const std::string path = host_.SaveArea() + "/Options.txt";
  const std::string mine = "GalaxyFolder = Galaxy 3/\r\nMusicVolume = 80\r\n";
  ASSERT_TRUE(WriteTestFile(path, mine));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  testing::internal::CaptureStderr();
  Run(qsl_Script_LoadOptions);
  // Said in the game as well, on the HUD's update line for ten seconds.
  const std::string notice = "\"Options.txt\" is read-only: the game reads it but cannot keep your settings there, and leaves the file as it is.";
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), notice);
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 10);
  On(music_->id, iv::Volume) = 0.25;
  Run(qsl_Script_SaveOptions);
  Global(gv::UniqueItemCount) = 0;
  Global(gv::SaveFileExtension) = ".dat";
  Run(qsl_Script_SaveProgress);  // a save that works
  Run(qsl_Script_SaveOptions);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(Volume(), 0.25);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 3\\");
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(ReadTestFile(path), mine);
  EXPECT_EQ(said, notice + "\n");
  // Whether the file is read-only is the answer, told or not.
  EXPECT_TRUE(SaveNotice_KeepReadOnly("Options.txt", "your settings"));
  chmod(path.c_str(), 0644);
  EXPECT_FALSE(SaveNotice_KeepReadOnly("Options.txt", "your settings"));
}

// Setting a damaged file aside answers whether it was moved: a file there goes, one that cannot be
// moved (here, none stands under that name) stays as it is and is said so.
TEST_F(OptionsFileTest, SettingAsideAnswersWhetherTheFileWasMoved) {
  const std::string path = host_.SaveArea() + "/Options.txt";
  ASSERT_TRUE(WriteTestFile(path, "MusicVolume = 8"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveNotice_SetAside("Options.txt", "the default options"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(SaveNotice_SetAside("Options.txt", "the default options"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\"Options.txt\" is damaged and could not be moved aside: the game runs on the default options and "
                      "leaves the file as it is."),
            std::string::npos)
      << said;
}

// A damaged file that could not be moved aside is kept as it is: the next save of the options
// leaves it, so what the player had stays to mend.
BuiltinFunction g_RenameAsTheGameDoes = nullptr;
void OptionsRenameRefused(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 0); }

TEST_F(OptionsFileTest, AFileThatCouldNotBeSetAsideIsNeverSavedOver) {
  const std::string path = host_.SaveArea() + "/Options.txt";
  ASSERT_TRUE(WriteTestFile(path, "MusicVolume = 8"));
  SaveNotice_Forget();
  g_RenameAsTheGameDoes = BuiltinTable_Entry(BuiltinTable_Find("file_rename"))->body;
  BuiltinTable_ReplaceBody("file_rename", OptionsRenameRefused);
  testing::internal::CaptureStderr();
  const bool moved = SaveNotice_SetAside("Options.txt", "the default options");
  BuiltinTable_ReplaceBody("file_rename", g_RenameAsTheGameDoes);
  Run(qsl_Script_SaveOptions);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(moved);
  EXPECT_EQ(ReadTestFile(path), "MusicVolume = 8");
  SaveNotice_Forget();
  Run(qsl_Script_SaveOptions);
  EXPECT_NE(ReadTestFile(path), "MusicVolume = 8") << "a new run saves the options again";
}

// The tips switch comes back as the player left it, either way, and survives a save and a load.
TEST_F(OptionsFileTest, TheTipsSwitchIsReadByItsValue) {
  struct Case {
    double before;
    const char* text;
    double after;
  } cases[] = {
      {0, "TipsEnabled = 1\r\n", 1},
      {1, "TipsEnabled = 0\r\n", 0},
      {0, "TipsEnabled = 0\r\n", 0},
      {1, "TipsEnabled = 1\r\n", 1},
      {1, "MusicVolume = 20\r\n", 1},  // no line: the menu's own value stands
  };
  for (const Case& c : cases) {
    On(menu_->id, iv::TipsEnabled) = c.before;
    Load(c.text);
    EXPECT_EQ(On(menu_->id, iv::TipsEnabled).Real(), c.after) << c.text;
  }
  On(menu_->id, iv::TipsEnabled) = 1;
  Run(qsl_Script_SaveOptions);
  On(menu_->id, iv::TipsEnabled) = 0;
  Run(qsl_Script_LoadOptions);
  EXPECT_EQ(On(menu_->id, iv::TipsEnabled).Real(), 1);
}

TEST_F(OptionsFileTest, AFolderThatIsNoSlotFallsBackToTheFirst) {
  for (const char* folder : {"..\\..\\", "Galaxy 4\\", "Galaxy 1", "", "C:\\Galaxy 1\\"}) {
    On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
    Load(std::string("GalaxyFolder = ") + folder + "\r\n");
    EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 1\\") << folder;
  }
}

TEST_F(OptionsFileTest, SavedOptionsReadBackTheSame) {
  On(music_->id, iv::Volume) = 0.2;
  On(time_->id, iv::RealSeconds) = 12.004;
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  Run(qsl_Script_SaveOptions);
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options.txt"),
            "GalaxyFolder = Galaxy 2/\r\nTipsEnabled = 0\r\nAutoZoomEnabled = 1\r\nControlList = 0\r\nMusicVolume = 40\r\n"
            "room_speed = 60\r\nRealSeconds = 12.00\r\nShadersEnabled = 1\r\nEnableSharing = 1\r\nWindowedMode = 1\r\n");
  On(time_->id, iv::RealSeconds) = 90.5;
  Global(gv::GodMode) = 1;
  Run(qsl_Script_SaveOptions);
  const std::string first = ReadTestFile(host_.SaveArea() + "/Options.txt");
  EXPECT_NE(first.find("RealSeconds = 90.50\r\n"), std::string::npos);
  EXPECT_NE(first.find("GodMode = 1\r\n"), std::string::npos);
  EXPECT_EQ(first.find("DeveloperShortcut"), std::string::npos);
  On(music_->id, iv::Volume) = 0;
  On(time_->id, iv::RealSeconds) = 0;
  Global(gv::GodMode) = 0;
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
  Run(qsl_Script_LoadOptions);
  EXPECT_DOUBLE_EQ(Volume(), 0.2);
  EXPECT_EQ(On(time_->id, iv::RealSeconds).Real(), 90.5);
  EXPECT_EQ(Global(gv::GodMode).Real(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFolder).Text(), "Galaxy 2\\");
  Run(qsl_Script_SaveOptions);
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options.txt"), first);
}

// Each developer switch is written only while it is on, and a load of what was written turns it on
// again; the others stay off and unwritten.
TEST_F(OptionsFileTest, EachDeveloperSwitchIsWrittenWhileOnAndReadBack) {
  const struct {
    const char* key;
    GlobalSlot slot;
  } switches[] = {{"DeveloperShortcut", gv::DeveloperShortcut}, {"GodMode", gv::GodMode}, {"LogToDisk", gv::LogToDisk}};
  for (const auto& on : switches) {
    SCOPED_TRACE(on.key);
    for (const auto& s : switches) Global(s.slot) = 0;
    Global(on.slot) = 1;
    Run(qsl_Script_SaveOptions);
    const std::string written = ReadTestFile(host_.SaveArea() + "/Options.txt");
    for (const auto& s : switches) {
      EXPECT_EQ(written.find(std::string("\r\n") + s.key + " = ") != std::string::npos, &s == &on) << s.key;
      if (&s == &on) {
        EXPECT_NE(written.find(std::string("\r\n") + s.key + " = 1\r\n"), std::string::npos);
      }
    }
    Global(on.slot) = 0;
    Run(qsl_Script_LoadOptions);
    for (const auto& s : switches) EXPECT_EQ(Global(s.slot).Real(), &s == &on ? 1 : 0) << s.key;
  }
}

// Every line the saver writes, each given another value in turn, comes back from a load and the
// next save; the developer switches are set so that their lines are written too.
TEST_F(OptionsFileTest, EveryValueWrittenIsReadBack) {
  On(music_->id, iv::Volume) = 0.3;
  On(time_->id, iv::RealSeconds) = 12.5;
  On(menu_->id, iv::TipsEnabled) = 1;
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 2\\";
  Global(gv::DeveloperShortcut) = 1;
  Global(gv::GodMode) = 1;
  Global(gv::LogToDisk) = 1;
  Global(gv::ControlList) = 1;
  Run(qsl_Script_SaveOptions);
  const std::string path = host_.SaveArea() + "/Options.txt";
  written_values::File file;
  file.read = [&] { return ReadTestFile(path); };
  file.write = [&](const std::string& bytes) { ASSERT_TRUE(WriteTestFile(path, bytes)); };
  // The game starts at its full speed; the file can only halve it.
  file.reload = [&] {
    host_.SetRoomSpeed(60);
    Run(qsl_Script_LoadOptions, {}, menu_);
    Run(qsl_Script_SaveOptions);
  };
  // A switch of 0 is not written; the speed's only other value is half; the folder another slot.
  file.other = [](const std::string& key, const std::string&) -> std::string {
    if (key == "DeveloperShortcut" || key == "GodMode" || key == "LogToDisk") return "2";
    if (key == "room_speed") return "30";
    if (key == "GalaxyFolder") return "Galaxy 3/";
    return "";
  };
  written_values::ExpectEveryWrittenValueReadBack(file, "Options.txt");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Cut at every line, with CR LF, lone CR, a byte-order mark and long or odd lines: the reader
// returns, the clamps hold and no file stays open.
TEST_F(OptionsFileTest, BadInputNeverStopsTheReader) {
  const std::string good =
      "GalaxyFolder = Galaxy 2\\\r\nMusicVolume = 60\r\nroom_speed = 30\r\nRealSeconds = 5\r\nWindowedMode = 1\r\n";
  std::vector<std::string> inputs = {"\xEF\xBB\xBF" + good, "GalaxyFolder = Galaxy 2\\\rMusicVolume = 500\r",
                                     std::string(100000, 'x'), "MusicVolume = " + std::string(5000, '9'),
                                     "GalaxyFolder = \xff\xfe\x00\x01\n", "MusicVolume = -7\n"};
  for (size_t cut = 0; cut <= good.size(); cut += 7) inputs.push_back(good.substr(0, cut));
  for (const std::string& input : inputs) {
    Load(input);
    EXPECT_GE(Volume(), 0) << input.substr(0, 40);
    EXPECT_LE(Volume(), 0.5) << input.substr(0, 40);
    const std::string folder = On(galaxy_->id, iv::GalaxyFolder).Text();
    EXPECT_TRUE(folder == "Galaxy 1\\" || folder == "Galaxy 2\\") << folder;
  }
  // Every file was closed: as many can be opened again as the runner has slots.
  for (int i = 0; i < 30; ++i) Run(qsl_Script_LoadOptions);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// The numbers of the file at the far ends a damaged file can hold: the volume stays within its
// range and the play time is finite and not negative.
TEST_F(OptionsFileTest, EveryNumberAtItsExtremesIsBounded) {
  for (const char* extreme : {"1e308", "-1e308", "nan", "9223372036854775808", "1e999", "-1e999"}) {
    SCOPED_TRACE(extreme);
    Load(std::string("MusicVolume = ") + extreme + "\r\nRealSeconds = " + extreme + "\r\n");
    EXPECT_GE(Volume(), 0);
    EXPECT_LE(Volume(), 0.5);
    const double seconds = On(time_->id, iv::RealSeconds).Real();
    EXPECT_TRUE(std::isfinite(seconds)) << seconds;
    EXPECT_GE(seconds, 0);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Stands for a file the system will not let the game read: every open of "Options.txt" fails.
BuiltinFunction g_OptionsOpenRead = nullptr;
void OptionsOpenReadRefused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (std::string(Arg_GetString(args, 0)) == "Options.txt") return ScriptValue_SetReal(result, -1);
  g_OptionsOpenRead(result, self, other, argc, args);
}

size_t LinesHolding(const std::vector<std::string>& lines, size_t from, const std::string& text) {
  size_t n = 0;
  for (size_t i = from; i < lines.size(); ++i) n += lines[i].find(text) != std::string::npos;
  return n;
}

// An options file that is there but cannot be read is never written over: the game runs on the
// defaults, says so once (in the game, on standard error, in the main log), and keeps the file.
TEST_F(OptionsFileTest, AFileThatCannotBeReadIsKeptAndSaidOnce) {
  const std::string mine = "GalaxyFolder = Galaxy 3\\\r\nMusicVolume = 80\r\n";
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Options.txt", mine));
  g_OptionsOpenRead = BuiltinTable_Entry(BuiltinTable_Find("file_text_open_read"))->body;
  BuiltinTable_ReplaceBody("file_text_open_read", OptionsOpenReadRefused);
  const size_t before = host_.MainLines().size();
  testing::internal::CaptureStderr();
  Run(qsl_Script_LoadOptions);
  Run(qsl_Script_LoadOptions);
  Run(qsl_Script_SaveOptions);
  const std::string said = testing::internal::GetCapturedStderr();
  BuiltinTable_ReplaceBody("file_text_open_read", g_OptionsOpenRead);
  EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Options.txt"), mine);
  EXPECT_EQ(Volume(), 0.1);
  EXPECT_EQ(LinesHolding(host_.MainLines(), before, "\"Options.txt\" could not be read"), 1u);
  EXPECT_NE(said.find("\"Options.txt\" could not be read"), std::string::npos);
  EXPECT_NE(Global(gv::PatchMessage).Text().find("could not be read"), std::string::npos);
}

// A save that fails (here a folder stands where the file belongs) is said once, however often it
// is tried; the next save that works takes the message back.
TEST_F(OptionsFileTest, AFailingSaveIsSaidOnceUntilASaveWorks) {
  const std::string path = host_.SaveArea() + "/Options.txt";
  std::filesystem::create_directories(path + "/inside");
  const size_t before = host_.MainLines().size();
  testing::internal::CaptureStderr();
  Run(qsl_Script_SaveOptions);
  Run(qsl_Script_SaveOptions);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  EXPECT_EQ(LinesHolding(host_.MainLines(), before, "Could not save \"Options.txt\""), 1u);
  EXPECT_NE(said.find("Could not save \"Options.txt\""), std::string::npos);
  EXPECT_NE(Global(gv::PatchMessage).Text().find("Could not save \"Options.txt\""), std::string::npos);
  EXPECT_NE(On(menu_->id, iv::UpdateText).Text().find("Could not save"), std::string::npos);

  std::filesystem::remove_all(path);
  Run(qsl_Script_SaveOptions);
  EXPECT_NE(ReadTestFile(path).find("MusicVolume = 20\r\n"), std::string::npos);
  EXPECT_EQ(Global(gv::PatchMessage).Text(), "");
  // Failing again is said again.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path + "/inside");
  Run(qsl_Script_SaveOptions);
  EXPECT_EQ(LinesHolding(host_.MainLines(), before, "Could not save \"Options.txt\""), 2u);
  std::filesystem::remove_all(path);
}

}  // namespace
