// The media command layer: the music player's and the CD operations' command strings (against a
// fake device that answers like a drive), the built-in device that plays WAVE and Ogg files on
// the sound output, and the CD builtins on this machine, which has no drive.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/builtins_audio.h"
#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "io/load_save.h"
#include "support/builtin_harness.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace {

// A device that records every command and answers like a drive holding a ten-track disc.
struct MciFakeDevice {
  std::vector<std::string> commands;
  std::string mode = "stopped";
  std::string position = "01:02:03:04";
  bool disc = true;
};
MciFakeDevice* g_mciFake = nullptr;

int32_t MciFakeSend(const char* command, char* reply, int32_t capacity) {
  g_mciFake->commands.emplace_back(command);
  const std::string c = command;
  std::string answer;
  if (c == "status cdaudio media present") answer = g_mciFake->disc ? "true" : "false";
  else if (c == "status cdaudio number of tracks") answer = "10";
  else if (c == "status cdaudio position") answer = g_mciFake->position;
  else if (c == "status cdaudio mode" || c.rfind("status MediaFile", 0) == 0) answer = g_mciFake->mode;
  else if (c.rfind("status cdaudio length track ", 0) == 0) answer = "180000";
  std::snprintf(reply, size_t(capacity), "%s", answer.c_str());
  return 0;
}

bool MciSent(const std::string& command) {
  for (const std::string& c : g_mciFake->commands)
    if (c == command) return true;
  return false;
}

class MciFakeTest : public testing::Test {
 protected:
  void SetUp() override {
    g_mciFake = &device_;
    previous_ = Mci_SetSender(MciFakeSend);
    while (MP3_Alias() != 0) {
      device_.mode = "playing";
      MP3_Stop();
    }
    device_ = MciFakeDevice();
  }
  void TearDown() override {
    device_.mode = "playing";
    MP3_Stop();
    Mci_SetSender(previous_);
    g_mciFake = nullptr;
  }
  MciFakeDevice device_;
  MciSender previous_ = nullptr;
};

// The disc has 10 tracks: a range ending at the last, or past it, plays to the disc's end.
TEST_F(MciFakeTest, PlayingATrackRangeAsksForTheTrackAfterTheLast) {
  struct Case {
    int32_t first, last;
    const char* play;  // null: no play command at all
  } cases[] = {{3, 2, nullptr}, {0, 99, "play cdaudio from 1"}, {2, 5, "play cdaudio from 2 to 6"},
               {4, 10, "play cdaudio from 4"}, {4, 9, "play cdaudio from 4 to 10"}, {4, 11, "play cdaudio from 4"},
               {1, 1, "play cdaudio from 1 to 2"}, {-3, 0, "play cdaudio from 1 to 1"}};
  for (const Case& c : cases) {
    device_.commands.clear();
    CD_Play(c.first, c.last);
    std::string played;
    for (const std::string& command : device_.commands)
      if (command.rfind("play ", 0) == 0) played = command;
    EXPECT_EQ(played, c.play ? c.play : "") << c.first << ".." << c.last;
    if (c.play == nullptr) {
      EXPECT_EQ(device_.commands.back(), "set cdaudio time format tmsf wait");
    }
  }
  device_.disc = false;
  device_.commands.clear();
  CD_Play(1, 2);
  EXPECT_FALSE(MciSent("set cdaudio time format tmsf wait"));
}

TEST_F(MciFakeTest, PositionsAreReadFromTheTrackMinuteSecondFrameReply) {
  EXPECT_EQ(CD_TrackPosition(), 123000);
  EXPECT_EQ(CD_CurrentTrack(), 1);
  device_.position = "07:0";
  EXPECT_EQ(CD_TrackPosition(), 0);
  device_.position = "07:05";
  EXPECT_EQ(CD_TrackPosition(), 300000);
  device_.position = "";
  EXPECT_EQ(CD_CurrentTrack(), 0);
  // The track is the first two characters only, whatever follows them.
  device_.position = "123:04:05:06";
  EXPECT_EQ(CD_CurrentTrack(), 12);
  device_.position = "9";
  EXPECT_EQ(CD_CurrentTrack(), 9);
}

TEST_F(MciFakeTest, TrackLengthChecksTheTrackFirst) {
  CD_TrackLength(0);
  EXPECT_EQ(device_.commands, std::vector<std::string>{"open cdaudio"});
  EXPECT_EQ(CD_TrackLength(11), 0);
  EXPECT_EQ(CD_TrackLength(3), 180000);
  EXPECT_TRUE(MciSent("status cdaudio length track 3"));
  EXPECT_EQ(CD_TrackCount(), 10);
  EXPECT_EQ(device_.commands.back(), "status cdaudio number of tracks");
}

TEST_F(MciFakeTest, SeekingWithinTheTrackDependsOnPlaying) {
  CD_SetTrackPosition(125000);
  EXPECT_TRUE(MciSent("seek cdaudio to 1:2:5"));
  device_.mode = "playing";
  CD_SetPosition(4000);
  EXPECT_TRUE(MciSent("play cdaudio from 4000"));
  EXPECT_EQ(device_.commands.back(), "set cdaudio time format tmsf");
  EXPECT_TRUE(CD_IsPlaying());
  EXPECT_FALSE(CD_IsPaused());
  device_.mode = "stopped";
  EXPECT_TRUE(CD_IsPaused());
}

// Every CD operation sends the drive its commands in order: it opens the drive, sets the time format
// each reply or position is given in before asking, and puts the track format back after a figure in
// milliseconds.
TEST_F(MciFakeTest, EachCdOperationSendsItsCommandsInOrder) {
  const std::string open = "open cdaudio", present = "status cdaudio media present", tmsf = "set cdaudio time format tmsf wait",
                    ms = "set cdaudio time format milliseconds wait", mode = "status cdaudio mode",
                    tracks = "status cdaudio number of tracks", position = "status cdaudio position";
  using Commands = std::vector<std::string>;
  const Commands isPresent = {open, present}, isPlaying = {open, open, present, mode},
                 trackCount = {open, open, present, tracks}, currentTrack = {open, tmsf, open, present, position};
  auto join = [](std::initializer_list<Commands> parts) {
    Commands all;
    for (const Commands& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const struct {
    const char* name;
    std::function<void()> call;
    Commands sent;
  } cases[] = {
      {"init", [] { CD_Init(); }, {"close cdaudio", open}},
      {"present", [] { CD_IsPresent(); }, isPresent},
      {"track count", [] { CD_TrackCount(); }, trackCount},
      {"playing", [] { CD_IsPlaying(); }, isPlaying},
      {"paused", [] { CD_IsPaused(); }, isPlaying},
      {"current track", [] { CD_CurrentTrack(); }, currentTrack},
      {"length", [] { CD_Length(); },
       {open, "set cdaudio time format ms wait", open, present, "status cdaudio length wait", tmsf}},
      {"track length", [] { CD_TrackLength(3); },
       join({{open}, trackCount, {ms}, isPresent, {"status cdaudio length track 3", tmsf}})},
      {"position", [] { CD_Position(); }, {open, ms, open, present, position, tmsf}},
      {"track position", [] { CD_TrackPosition(); }, currentTrack},
      {"play", [] { CD_Play(2, 5); }, join({isPresent, {tmsf}, trackCount, {"play cdaudio from 2 to 6"}})},
      {"stop", [] { CD_Stop(); }, join({isPresent, {"stop cdaudio"}})},
      {"pause", [] { CD_Pause(); }, join({isPresent, {"pause cdaudio"}})},
      {"resume", [] { CD_Resume(); }, join({isPresent, {"play cdaudio"}})},
      {"set position", [] { CD_SetPosition(4000); },
       join({isPresent, {ms}, isPlaying, {"seek cdaudio to 4000", "set cdaudio time format tmsf"}})},
      {"set track position", [] { CD_SetTrackPosition(125000); },
       join({isPresent, currentTrack, {tmsf}, isPlaying, {"seek cdaudio to 1:2:5", "set cdaudio time format tmsf"}})},
      {"open door", [] { CD_OpenDoor(); }, {open, "set cdaudio door open"}},
      {"close door", [] { CD_CloseDoor(); }, {open, "set cdaudio door closed"}},
  };
  for (const auto& c : cases) {
    device_.commands.clear();
    c.call();
    EXPECT_EQ(c.sent, device_.commands) << c.name;
  }
}

// The CD builtins hand their arguments on: each reaches the drive as the command it makes.
TEST_F(MciFakeTest, TheCdBuiltinsHandTheirArgumentsToTheDrive) {
  EnsureRegistered("cd_present", RegisterAudioBuiltins);
  CallBuiltin("cd_set_track_position", {185000});
  EXPECT_TRUE(MciSent("seek cdaudio to 1:3:5"));
  CallBuiltin("cd_set_position", {7000});
  EXPECT_TRUE(MciSent("seek cdaudio to 7000"));
  EXPECT_EQ(CallBuiltin("cd_track_length", {3}).Real(), 180000);
  EXPECT_TRUE(MciSent("status cdaudio length track 3"));
  EXPECT_EQ(CallBuiltin("cd_number", {}).Real(), 10);
  EXPECT_EQ(CallBuiltin("cd_track", {}).Real(), 1);
}

TEST_F(MciFakeTest, SecondMusicWhileTheFirstPlaysReusesTheFirstAlias) {
  MP3_Play("/music/one.mp3", false);
  EXPECT_EQ(device_.commands[0], "open \"/music/one.mp3\" type mpegvideo alias MediaFile1");
  EXPECT_EQ(device_.commands[1], "set MediaFile1 time format milliseconds");
  EXPECT_EQ(device_.commands[2], "set MediaFile1 seek exactly on");
  EXPECT_EQ(device_.commands[3], "play MediaFile1");
  device_.mode = "playing";
  device_.commands.clear();
  MP3_Stop();
  EXPECT_EQ(device_.commands, (std::vector<std::string>{"status MediaFile1 mode", "seek MediaFile1 to start",
                                                         "stop MediaFile1", "close MediaFile1"}));
  EXPECT_EQ(MP3_Alias(), 0);
  MP3_Play("two.mp3", true);
  EXPECT_TRUE(MciSent("open \"" + std::string(Platform_GetGameFolder()) + "two.mp3\" type mpegvideo alias MediaFile1"));
  EXPECT_TRUE(MciSent("play MediaFile1 repeat"));
}

TEST_F(MciFakeTest, MusicThatEndedStaysOpenAndTheNextTakesANewAlias) {
  MP3_Play("/a.mp3", false);
  device_.mode = "stopped";
  MP3_Stop();
  EXPECT_EQ(MP3_Alias(), 1);
  EXPECT_FALSE(MciSent("close MediaFile1"));
  MP3_Play("/b.mp3", false);
  EXPECT_TRUE(MciSent("open \"/b.mp3\" type mpegvideo alias MediaFile2"));
}

TEST_F(MciFakeTest, VolumeIsSentInThousandths) {
  MP3_SetVolume(0.5);
  EXPECT_TRUE(device_.commands.empty());  // no file open: nothing to set
  MP3_Play("/a.mp3", false);
  device_.commands.clear();
  MP3_SetVolume(0.5);
  EXPECT_EQ(device_.commands, std::vector<std::string>{"setaudio MediaFile1 volume to 500"});
}

// The built-in device on the loopback output.
class MciDeviceTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    Mci_InstallMusic();
    const auto wav = MakeToneWav(441, 1.0, 0.5);
    ASSERT_TRUE(WriteTestFile(folder_ / "tune.wav", std::string(wav.begin(), wav.end())));
    ASSERT_TRUE(WriteTestFile(folder_ / "tune.mp3", std::string("ID3\x03\0\0\0\0\0\0", 10)));
  }
  void TearDown() override {
    MP3_Stop();
    AudioEngineTest::TearDown();
  }
  TempFolder folder_{"mci"};
};

TEST_F(MciDeviceTest, AWaveFilePlaysThroughTheOutputAndStops) {
  MP3_Play((folder_ / "tune.wav").c_str(), true);
  EXPECT_EQ(MP3_Alias(), 1);
  EXPECT_TRUE(MP3_IsPlaying());
  EXPECT_TRUE(MP3_IsOpen());
  const auto loud = Render(4410);
  EXPECT_NEAR(Frequency(loud, 0), 441, 10);
  MP3_SetVolume(0.5);
  const auto soft = Render(4410);
  EXPECT_NEAR(Rms(soft, 0) / Rms(loud, 0), 0.5, 0.05);
  MP3_Stop();
  EXPECT_EQ(MP3_Alias(), 0);
  EXPECT_LT(Rms(Render(4410), 0), 1e-3);
  EXPECT_FALSE(MP3_IsPlaying());
}

// The hooks the legacy layer plays its music through are the device's own: each reaches the file
// the one before it opened.
TEST_F(MciDeviceTest, TheInstalledMusicHooksPlayAskTurnDownAndStopTheDevicesFile) {
  ASSERT_TRUE(g_LegacyMusic.play && g_LegacyMusic.stop && g_LegacyMusic.isPlaying && g_LegacyMusic.setVolume &&
              g_LegacyMusic.shutdown);
  g_LegacyMusic.play((folder_ / "tune.wav").c_str(), true);
  EXPECT_EQ(MP3_Alias(), 1);
  EXPECT_TRUE(g_LegacyMusic.isPlaying());
  const auto loud = Render(4410);
  EXPECT_NEAR(Frequency(loud, 0), 441, 10);
  g_LegacyMusic.setVolume(0.5);
  EXPECT_NEAR(Rms(Render(4410), 0) / Rms(loud, 0), 0.5, 0.05);
  g_LegacyMusic.stop();
  EXPECT_EQ(MP3_Alias(), 0);
  EXPECT_FALSE(g_LegacyMusic.isPlaying());
  EXPECT_LT(Rms(Render(4410), 0), 1e-3);
  g_LegacyMusic.play((folder_ / "tune.wav").c_str(), true);
  ASSERT_EQ(MP3_Alias(), 1);
  g_LegacyMusic.shutdown();
  EXPECT_EQ(MP3_Alias(), 0);
  EXPECT_LT(Rms(Render(4410), 0), 1e-3);
}

TEST_F(MciDeviceTest, AFileItCannotDecodeIsReportedAndStaysSilent) {
  MP3_Play((folder_ / "tune.mp3").c_str(), false);
  EXPECT_TRUE(Logged("error opening mp3 file " + (folder_ / "tune.mp3") +
                     " - the file cannot be read as WAVE or Ogg Vorbis audio"));
  EXPECT_TRUE(Logged("error playing file for "));
  EXPECT_FALSE(MP3_IsPlaying());
}

TEST_F(MciDeviceTest, TheLegacyLayerStopsItsMusicBeforeTheOutputCloses) {
  MP3_Play((folder_ / "tune.wav").c_str(), false);
  ASSERT_TRUE(MP3_IsPlaying());
  Sound_QuitHardware();
  EXPECT_EQ(MP3_Alias(), 0);
  EXPECT_FALSE(Logged("error stopping mp3"));
  Sound_InitHardware(false, true);
}

TEST_F(MciDeviceTest, ThereIsNoCdDrive) {
  EnsureRegistered("cd_present", RegisterAudioBuiltins);
  char reply[64];
  const int32_t error = Mci_SendString("open cdaudio", reply, sizeof reply);
  ASSERT_NE(error, 0);
  Mci_ErrorText(error, reply, sizeof reply);
  EXPECT_STREQ(reply, "no drive");
  struct Case {
    const char* name;
    std::vector<TestValue> args;
  };
  const Case zeros[] = {{"cd_present", {}},        {"cd_number", {}},   {"cd_playing", {}},
                        {"cd_paused", {}},         {"cd_track", {}},    {"cd_length", {}},
                        {"cd_track_length", {1}},  {"cd_position", {}}, {"cd_track_position", {}}};
  for (const Case& c : zeros) EXPECT_EQ(CallBuiltin(c.name, c.args).Real(), 0) << c.name;
  const char* actions[] = {"cd_init", "cd_stop", "cd_pause", "cd_resume", "cd_open_door", "cd_close_door"};
  for (const char* name : actions) EXPECT_TRUE(CallBuiltin(name, {}).IsUndefined()) << name;
  EXPECT_TRUE(CallBuiltin("cd_play", {1, 3}).IsUndefined());
  EXPECT_TRUE(CallBuiltin("cd_set_position", {1000}).IsUndefined());
  const TestValue text = CallBuiltin("MCI_command", {"status cdaudio media present"});
  EXPECT_EQ(text.Kind(), KIND_STRING);
  EXPECT_EQ(text.Text(), "");
}

// Before any music was asked for no file is open: volume and stop send nothing, and the first
// music opens the first alias. Only a new process shows the player as it starts.
TEST(MciMusicStart, NothingIsOpenUntilTheFirstMusic) {
  if (FreshProcessArgument() != nullptr) {
    MciFakeDevice device;
    g_mciFake = &device;
    Mci_SetSender(MciFakeSend);
    if (MP3_Alias() != 0) std::exit(3);
    MP3_SetVolume(0.5);
    device.mode = "playing";
    MP3_Stop();
    if (!device.commands.empty()) std::exit(4);
    MP3_Play("/first.mp3", false);
    if (device.commands.empty() || device.commands[0] != "open \"/first.mp3\" type mpegvideo alias MediaFile1")
      std::exit(5);
    std::exit(0);
  }
  EXPECT_EQ(RunTestInFreshProcess("start"), 0)
      << "3: an alias at the start, 4: commands sent with none open, 5: not MediaFile1";
}

// Whatever the command, the caller's reply holds only what this command answered: a command that
// answers nothing leaves it empty, and a missing reply buffer is no fault.
TEST_F(MciDeviceTest, EveryCommandEmptiesTheReplyFirst) {
  const std::string open = "open \"" + (folder_ / "tune.wav") + "\" alias song";
  const char* commands[] = {open.c_str(), "play song", "stop song", "close song", "nonsense", "", "status"};
  for (const char* command : commands) {
    char reply[64];
    std::strcpy(reply, "left from before");
    Mci_BuiltinSend(command, reply, sizeof reply);
    EXPECT_STREQ(reply, "") << command;
  }
  EXPECT_EQ(Mci_BuiltinSend(open.c_str(), nullptr, 16), 0);
  EXPECT_EQ(Mci_BuiltinSend("status song mode", nullptr, 16), 0);
  EXPECT_EQ(Mci_BuiltinSend("close song", nullptr, 0), 0);
}

TEST_F(MciDeviceTest, TheMediaCommandBuiltinReturnsTheReply) {
  EnsureRegistered("MCI_command", RegisterAudioBuiltins);
  const std::string open = "open \"" + (folder_ / "tune.wav") + "\" alias song";
  EXPECT_EQ(CallBuiltin("MCI_command", {open}).Text(), "");
  EXPECT_EQ(CallBuiltin("MCI_command", {"status song mode"}).Text(), "stopped");
  CallBuiltin("MCI_command", {"play song"});
  EXPECT_EQ(CallBuiltin("MCI_command", {"status song mode"}).Text(), "playing");
  CallBuiltin("MCI_command", {"close song"});
  EXPECT_EQ(CallBuiltin("MCI_command", {"status song mode"}).Text(), "");
}

}  // namespace
