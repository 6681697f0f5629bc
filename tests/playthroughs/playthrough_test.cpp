// The playthroughs of this folder played on the real game. ctest runs Folders/PlaythroughFolder.Plays
// once per playthrough folder, each by its filter (Folders/PlaythroughFolder.Plays/<folder>), each
// checking its milestones and its recorded trace; Playthrough.Plays plays the one DW_PLAYTHROUGH
// names. The other tests here hold the runner's own rules: a script cut short, an unknown name and
// a repeated run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plan_file.h"
#include "plan_play.h"
#include "playthrough_file.h"
#include "playthrough_run.h"
#include "graphics/png_pixels.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/temp_folder.h"

namespace playthrough {
namespace {

std::string FolderOf(const std::string& name) { return std::string(DW_PLAYTHROUGH_FOLDER) + "/" + name; }

// The folders holding a playthrough (a milestones.txt), by name.
std::vector<std::string> Folders() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DW_PLAYTHROUGH_FOLDER, ec))
    if (std::filesystem::is_regular_file(entry.path() / "milestones.txt")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Plays the folder's playthrough: its milestones, and its trace against the folder's trace.txt
// (DW_UPDATE_GOLDEN=1 writes the trace, and each line's full text into trace-detail/ beside it,
// which is not kept in the repository).
void PlayFolder(const std::string& name) {
  ASSERT_FALSE(GameContainer().empty()) << "the game's container is missing: " << DW_GAME_CONTAINER;
  Playthrough p;
  std::string error;
  ASSERT_TRUE(LoadPlaythrough(FolderOf(name), &p, &error)) << error;
  RunOptions options;
  options.pictureFolder = TestPictureFolder() + "/playthroughs/" + name;
  // DW_DRAW_EVERYTHING=1 draws every frame whole, to compare its index with the usual run's.
  options.drawEverything = std::getenv("DW_DRAW_EVERYTHING") != nullptr;
  std::filesystem::remove_all(options.pictureFolder);
  std::filesystem::create_directories(options.pictureFolder);
  const std::string traceFile = FolderOf(name) + "/trace.txt";
  const bool update = std::getenv("DW_UPDATE_GOLDEN") != nullptr;
  std::vector<TraceLine> recorded;
  options.trace = true;
  options.recordedTraceDetail = FolderOf(name) + "/trace-detail";
  if (update) {
    std::filesystem::remove_all(options.recordedTraceDetail);
    std::filesystem::create_directories(options.recordedTraceDetail);
    options.traceDetail = options.recordedTraceDetail;
  } else {
    std::error_code ec;
    ASSERT_TRUE(std::filesystem::is_regular_file(traceFile, ec)) << name << ": no trace.txt (DW_UPDATE_GOLDEN=1 writes it)";
    ASSERT_TRUE(ParseTrace(ReadTestFile(traceFile), &recorded, &error)) << name << ": " << error;
    options.recordedTrace = &recorded;
  }
  const Report r = Play(p, options);
  if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  // One line a frame: where a person finds the pictures of the run.
  std::ofstream index(options.pictureFolder + "/index.txt");
  for (const Frame& f : r.frames) index << "step " << f.step << " " << f.why << " " << std::hex << f.hash << std::dec << " " << f.path << "\n";
  // This run's trace beside its pictures, to set against the recorded one.
  std::ofstream(options.pictureFolder + "/trace.txt") << TraceText(r.trace);
  EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  EXPECT_EQ(r.milestones.size(), p.milestones.size()) << Joined(r.failures);
  if (update && r.failures.empty()) {
    std::ofstream out(traceFile, std::ios::binary);
    out << TraceText(r.trace);
    EXPECT_TRUE(static_cast<bool>(out)) << traceFile << " could not be written";
  }
}

class PlaythroughFolder : public testing::TestWithParam<std::string> {};

TEST_P(PlaythroughFolder, Plays) { PlayFolder(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Folders, PlaythroughFolder, testing::ValuesIn(Folders()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The playthrough DW_PLAYTHROUGH names, for a person playing one by name.
TEST(Playthrough, Plays) {
  const char* name = std::getenv("DW_PLAYTHROUGH");
  if (!name) GTEST_SKIP() << "DW_PLAYTHROUGH names no playthrough";
  PlayFolder(name);
}

// A short playthrough made here: the opening steps of a later start, in the home galaxy (a first
// start plays the tutorial far from every station).
// A short playthrough from a fresh save area, or from the home galaxy's (where no tutorial runs).
Playthrough Fresh(const std::string& script, const std::string& milestones) {
  Playthrough p;
  std::string error;
  EXPECT_TRUE(ParseMilestones(milestones, "short", FolderOf("short"), &p, &error)) << error;
  p.script = script;
  return p;
}
Playthrough Short(const std::string& script, const std::string& milestones) {
  return Fresh(script, "save ../saves/home\n" + milestones);
}

TEST(Playthrough, AScriptCutShortFailsNamingTheStepAndTheCheck) {
  const Playthrough p = Short("wait 30\n", "step 10: room == \"rSpace\"\nstep 40: menu == \"Game\"\n");
  const Report r = Play(p, RunOptions());
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_EQ(r.failures[0], "short: step 40: menu == \"Game\": the script is cut short: its recording ends at step 30");
  EXPECT_EQ(r.steps, 0);  // refused before anything is played
}

TEST(Playthrough, AnUnknownNameFailsNamingTheStepAndTheCheck) {
  struct Case {
    const char* milestone;
    const char* failure;
  } cases[] = {
      {"step 5: global.NoSuchGlobal == 1", "short: step 5: global.NoSuchGlobal == 1: the game has no global variable NoSuchGlobal"},
      {"step 6: player.NoSuchVariable > 0", "short: step 6: player.NoSuchVariable > 0: the game has no instance variable NoSuchVariable"},
      {"step 7: exists oNoSuchObject", "short: step 7: exists oNoSuchObject: the game has no object oNoSuchObject"},
      {"step 8: number oNoSuchObject == 0", "short: step 8: number oNoSuchObject == 0: the game has no object oNoSuchObject"},
      {"step 9: oNoSuchObject.x == 0", "short: step 9: oNoSuchObject.x == 0: the game has no object oNoSuchObject"},
  };
  for (const Case& c : cases) {
    const Playthrough p = Short("wait 20\n", c.milestone);
    const Report r = Play(p, RunOptions());
    ASSERT_EQ(r.failures.size(), 1u) << c.milestone << "\n" << Joined(r.failures);
    EXPECT_EQ(r.failures[0], c.failure);
  }
}

// A milestone that does not hold at its step fails with what it read; the play goes on to the end,
// so every milestone's outcome is there.
TEST(Playthrough, AMilestoneNotMetFailsWithWhatItRead) {
  const Playthrough p = Short("wait 12\n",
                              "step 4: menu == \"Options\"\n"
                              "step 5: number oStation < 0\n"
                              "step 6: absent oMenu\n"
                              "step 7: log \"no such line at all\"\n"
                              "step 8: file \"Galaxy 9/Galaxy.txt\"\n"
                              "step 8: nofile \"Options.txt\"\n"
                              "step 9: camera.x == \"far\"\n"
                              "step 10: menu == \"Character Select\"\n"
                              "step 11: picture \"nowhere.png\"\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  // How many stations a first start draws is the galaxy's business; the message must give it.
  const std::string stationsRead = "short: step 5: number oStation < 0: it reads ";
  ASSERT_GE(r.failures.size(), 2u) << Joined(r.failures);
  ASSERT_EQ(r.failures[1].rfind(stationsRead, 0), 0u) << r.failures[1];
  EXPECT_GT(std::stoi(r.failures[1].substr(stationsRead.size())), 1) << r.failures[1];
  const std::vector<std::string> expected = {
      "short: step 4: menu == \"Options\": it reads \"Character Select\"",
      r.failures[1],
      "short: step 6: absent oMenu: 1 there",
      "short: step 7: log \"no such line at all\": no such line in the script log",
      "short: step 8: file \"Galaxy 9/Galaxy.txt\": not in the save area",
      "short: step 8: nofile \"Options.txt\": in the save area",
      "short: step 9: camera.x == \"far\": it reads -175, not a text",
      "short: step 11: picture \"nowhere.png\": no golden picture nowhere.png (DW_UPDATE_GOLDEN=1 writes it)",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
  ASSERT_EQ(r.milestones.size(), 9u);
  EXPECT_TRUE(r.milestones[7].met);
  EXPECT_EQ(r.steps, 12);
}

// With the game's sound mixed on the loopback output, a life begun at the home station is heard: the
// loudness over the last second is above silence and below full scale, the looping sounds' voices
// play, and a check that does not hold shows what it read. Tension has played nothing yet.
TEST(Playthrough, TheSoundIsMixedOnTheLoopbackOutput) {
  const Playthrough p = Short("wait 300\nmove 166 141\nwait 30\nclick left\nwait 160\n",
                              "sound loopback\n"
                              "step 490: loudness > 0.0001\n"
                              "step 490: loudness < 1\n"
                              "step 490: playing oLoopingSounds.ThrustSound\n"
                              "step 490: gain oLoopingSounds.ThrustSound == 0\n"
                              "step 490: loudness > 10\n"
                              "step 490: playing oMusic.TensionMusic\n"
                              "step 490: gain oLoopingSounds.ThrustSound > 0.5\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(r.milestones.size(), 7u) << Joined(r.failures);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.milestones[i].met) << r.milestones[i].check << " read " << r.milestones[i].value;
  ASSERT_EQ(r.failures.size(), 3u) << Joined(r.failures);
  const std::string loud = "short: step 490: loudness > 10: it reads 0.";
  EXPECT_EQ(r.failures[0].rfind(loud, 0), 0u) << r.failures[0];
  EXPECT_EQ(r.failures[1], "short: step 490: playing oMusic.TensionMusic: -4 is not playing");
  EXPECT_EQ(r.failures[2], "short: step 490: gain oLoopingSounds.ThrustSound > 0.5: it reads 0");
}

// A shown text is a whole line the frame drew, read from the window's layout, not a variable's
// value: the pause menu's "Skip tutorial" shows, no line reads "Skip" alone, and the failure lists
// what the frame showed instead.
TEST(Playthrough, AShownTextIsAWholeLineOfTheFrame) {
  const Playthrough p = Fresh("wait 120\ntap escape\nwait 30\n",
                              "step 150: shows \"Skip tutorial\"\nstep 150: shows \"Skip\"\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(r.milestones.size(), 2u) << Joined(r.failures);
  EXPECT_TRUE(r.milestones[0].met) << r.milestones[0].value;
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_EQ(r.failures[0].rfind("short: step 150: shows \"Skip\": no line of the frame reads so; it shows ", 0), 0u) << r.failures[0];
  EXPECT_NE(r.failures[0].find("\"Skip tutorial\""), std::string::npos) << r.failures[0];
}

// "some" holds when one instance of the object meets the comparison, "every" when all of them do;
// one that does not hold shows what each instance read.
TEST(Playthrough, SomeAndEveryGoOverTheInstances) {
  const Playthrough p = Short("wait 12\n",
                              "step 10: some oStation.x < 0\n"
                              "step 10: every oStation.x > -2000000\n"
                              "step 11: every oStation.x < 0\n"
                              "step 11: some oStation.x > 1000000000\n"
                              "step 12: some oDestination.x == 0\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(r.milestones.size(), 5u) << Joined(r.failures);
  EXPECT_TRUE(r.milestones[0].met);
  EXPECT_TRUE(r.milestones[1].met);
  const std::string places = r.milestones[0].value;
  EXPECT_EQ(places, r.milestones[2].value);
  const std::vector<std::string> expected = {
      "short: step 11: every oStation.x < 0: it reads " + places,
      "short: step 11: some oStation.x > 1000000000: it reads " + places,
      "short: step 12: some oDestination.x == 0: there is no oDestination",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
  EXPECT_NE(places.find("-0.5"), std::string::npos) << places;
  EXPECT_NE(places.find(", "), std::string::npos) << "more than one station read: " << places;

}

// "distinct" holds when no two instances of the object read the same value and there are two at
// least; one that does not hold names the value read twice, or how few there are.
TEST(Playthrough, DistinctWantsEveryInstanceToReadItsOwnValue) {
  const Playthrough p = Short("wait 12\n",
                              "step 10: distinct oStation.x\n"
                              "step 10: distinct oStation.visible\n"
                              "step 10: distinct oCamera.x\n"
                              "step 10: distinct oDestination.x\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(r.milestones.size(), 4u) << Joined(r.failures);
  EXPECT_TRUE(r.milestones[0].met) << r.milestones[0].value;
  EXPECT_NE(r.milestones[0].value.find(", "), std::string::npos) << "more than one station read: " << r.milestones[0].value;
  const std::string shown = r.milestones[1].value;
  const std::vector<std::string> expected = {
      "short: step 10: distinct oStation.visible: " + shown.substr(1, shown.find_first_of(",]") - 1) +
          " is read twice: it reads " + shown,
      "short: step 10: distinct oCamera.x: 1 of oCamera there, not two",
      "short: step 10: distinct oDestination.x: 0 of oDestination there, not two",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
}

// A kept value is what the game read at the keep's step, written later as the whole literal (a
// text or a number as read) or into a quoted text; a comparison with it that fails shows the read.
TEST(Playthrough, AKeptValueIsComparedAtALaterStep) {
  const Playthrough p = Short("wait 12\n",
                              "step 4: keep menu as mode\n"
                              "step 4: keep camera.x as x\n"
                              "step 6: menu == {mode}\n"
                              "step 6: camera.x == {x}\n"
                              "step 7: menu == \"{mode}\"\n"
                              "step 7: menu != \"{mode} again\"\n"
                              "step 8: menu != {mode}\n"
                              "step 9: camera.x > {x}\n");
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(r.milestones.size(), 8u) << Joined(r.failures);
  EXPECT_TRUE(r.milestones[0].met);
  EXPECT_EQ(r.milestones[0].value, "\"Character Select\"");
  const std::string x = r.milestones[1].value;
  const std::vector<std::string> expected = {
      "short: step 8: menu != {mode}: it reads \"Character Select\"",
      "short: step 9: camera.x > {x}: it reads " + x,
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
}

// A golden picture written by one run is met by the frame of the next; once a part of it is painted
// over, the frame no longer is that picture, and the failure says by how many pixels.
TEST(Playthrough, APictureMilestoneComparesTheFrameWithItsGoldenPicture) {
  TempFolder folder("golden_playthrough");
  Playthrough p = Short("wait 12\n", "step 10: picture \"frame.png\"\n");
  p.folder = folder.Path();
  setenv("DW_UPDATE_GOLDEN", "1", 1);
  const Report written = Play(p, RunOptions());
  unsetenv("DW_UPDATE_GOLDEN");
  if (!written.started && written.failures.size() == 1 && written.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  EXPECT_TRUE(written.failures.empty()) << Joined(written.failures);
  EXPECT_TRUE(Play(p, RunOptions()).failures.empty());
  // A white band across the top tenth: 320 x 24 pixels.
  std::vector<uint32_t> painted(320 * 240, 0xFF000000u);
  {
    const std::string bytes = ReadTestFile(folder / "frame.png");
    std::vector<uint32_t> golden;
    int w = 0, h = 0;
    ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                               &golden, &w, &h));
    ASSERT_EQ(golden.size(), painted.size());
    painted = golden;
  }
  size_t changed = 0;
  for (size_t i = 0; i < 320 * 24; ++i) {
    changed += (painted[i] & 0xFFFFFF) != 0xFFFFFF;
    painted[i] = 0xFFFFFFFFu;
  }
  ASSERT_TRUE(WriteFramePng(folder / "frame.png", painted, 320, 240, false));
  const Report r = Play(p, RunOptions());
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_EQ(r.failures[0], "short: step 10: picture \"frame.png\": " + std::to_string(changed) +
                               " pixels differ from frame.png (the frame is among the step's pictures)");
}

// A run's frames are written quickly, their golden pictures smallest: the two files read back as
// the same pixels, those of the frame (opaque unless its alpha is kept), for pictures of every
// kind of row a frame has (one colour, noise, a gradient) and a width no word of a row fits.
TEST(Playthrough, AFrameWrittenQuicklyReadsBackAsThePixelsWrittenSmallest) {
  TempFolder folder("quick_frames");
  const int width = 203, height = 37;
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
  uint32_t noise = 12345u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      uint32_t& p = frame[static_cast<size_t>(y) * width + x];
      p = y < 12 ? 0x80102030u : y < 24 ? noise : 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y * 6) << 8;
    }
  for (bool keepAlpha : {false, true}) {
    SCOPED_TRACE(keepAlpha ? "alpha kept" : "opaque");
    std::vector<uint32_t> want = frame;
    if (!keepAlpha)
      for (uint32_t& p : want) p |= 0xFF000000u;
    size_t sizes[2] = {0, 0};
    for (PngEffort effort : {PngEffort::kSmallest, PngEffort::kQuick}) {
      const std::string path = folder / (effort == PngEffort::kQuick ? "quick.png" : "smallest.png");
      ASSERT_TRUE(WriteFramePng(path, frame, width, height, keepAlpha, effort));
      const std::string bytes = ReadTestFile(path);
      sizes[effort == PngEffort::kQuick] = bytes.size();
      std::vector<uint32_t> read;
      int w = 0, h = 0;
      ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &read, &w, &h));
      ASSERT_EQ(w, width);
      ASSERT_EQ(h, height);
      EXPECT_TRUE(read == want) << path;
    }
    // The quick file is the unfiltered one: larger on these rows.
    EXPECT_GT(sizes[1], sizes[0]);
  }
  // A folder that is not there takes no file, either way.
  for (PngEffort effort : {PngEffort::kSmallest, PngEffort::kQuick})
    EXPECT_FALSE(WriteFramePng(folder / "nowhere/frame.png", frame, width, height, false, effort));
}

// The most any channel of one PNG's pixels differs from the other's, and how many pixels differ at
// all; -1 when either does not decode or their sizes differ.
std::pair<int, size_t> ChannelDistance(const std::string& a, const std::string& b) {
  std::vector<uint32_t> pa, pb;
  int wa = 0, ha = 0, wb = 0, hb = 0;
  const std::string ba = ReadTestFile(a), bb = ReadTestFile(b);
  if (!Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(ba.data()), static_cast<uint32_t>(ba.size()), &pa, &wa, &ha) ||
      !Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bb.data()), static_cast<uint32_t>(bb.size()), &pb, &wb, &hb) ||
      wa != wb || ha != hb)
    return {-1, 0};
  int most = 0;
  size_t differing = 0;
  for (size_t i = 0; i < pa.size(); ++i) {
    const int d = PixelDistance(pa[i], pb[i]);
    most = std::max(most, d);
    differing += d != 0;
  }
  return {most, differing};
}

// Two runs of the same playthrough, each in a child process of its own, read the same values and
// draw the same frames, to the bit; a third that draws every frame whole, as the renderer alone
// draws it, where the others leave out the draws nothing reads back and hand blended lists on
// within the cells that show, reads the same values and draws the same frames to the bit too.
TEST(Playthrough, TwoRunsReadTheSameValuesAndDrawTheSameFrames) {
  const Playthrough p = Short(
      "wait 100\ntap escape\nwait 20\n",
      "step 60: number oStation > 0\nstep 60: camera.x > -1000000\nstep 100: camera.y > -1000000\nstep 122: menu == \"Menu\"\n");
  TempFolder folder("two_runs");
  RunOptions firstOptions;
  firstOptions.pictureFolder = folder / "first";
  const Report first = Play(p, firstOptions);
  if (!first.started && first.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  RunOptions again, whole;
  again.pictureFolder = folder / "again";
  whole.drawEverything = true;
  whole.pictureFolder = folder / "whole";
  for (const RunOptions& options : {again, whole}) {
    const Report second = Play(p, options);
    const char* how = options.drawEverything ? "drawn whole" : "drawn again";
    ASSERT_TRUE(first.failures.empty()) << Joined(first.failures);
    ASSERT_TRUE(second.failures.empty()) << how << ": " << Joined(second.failures);
    ASSERT_EQ(first.milestones.size(), 4u);
    ASSERT_EQ(second.milestones.size(), first.milestones.size()) << how;
    for (size_t i = 0; i < first.milestones.size(); ++i) {
      EXPECT_EQ(second.milestones[i].value, first.milestones[i].value) << how << ": " << first.milestones[i].check;
    }
    ASSERT_EQ(second.frames.size(), first.frames.size()) << how;
    for (size_t i = 0; i < first.frames.size(); ++i) {
      EXPECT_EQ(second.frames[i].step, first.frames[i].step) << how;
      if (!options.drawEverything) {
        EXPECT_EQ(second.frames[i].hash, first.frames[i].hash) << how << ": the frame of step " << first.frames[i].step;
        continue;
      }
      const auto [most, differing] = ChannelDistance(first.frames[i].path, second.frames[i].path);
      EXPECT_GE(most, 0) << how << ": the frame of step " << first.frames[i].step << " not written";
      EXPECT_EQ(most, 0) << how << ": the frame of step " << first.frames[i].step << ", " << differing << " pixels differ";
    }
    EXPECT_EQ(options.drawEverything, second.drawsLeftOut == 0) << how << ": " << second.drawsLeftOut << " left out";
  }
  EXPECT_GT(first.drawsLeftOut, 0);
}

// A trace line reads back as it was written; a line that is not one is refused with its number.
TEST(Playthrough, ATraceFileReadsBackAndRefusesABadLine) {
  const TraceLine line{4590, 0x0123456789abcdefull, 0xfedcba9876543210ull, 1, 0xffffffffffffffffull, 0};
  std::vector<TraceLine> lines;
  std::string error;
  ASSERT_TRUE(ParseTrace(TraceText({line, line}), &lines, &error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(FormatTraceLine(lines[1]), FormatTraceLine(line));
  EXPECT_EQ(lines[1].step, 4590);
  EXPECT_EQ(lines[1].layout, 0xffffffffffffffffull);
  const std::string good = FormatTraceLine(line);
  const struct {
    std::string text;
    const char* error;
  } bad[] = {
      {good + "\nstep 60 state 1\n", "trace.txt line 2: not a trace line: step 60 state 1"},
      {"# a comment\n\n" + good + " more\n", "trace.txt line 3: not a trace line: "},
      {good.substr(0, good.size() - 2) + "\n", "trace.txt line 1: not a trace line: "},
  };
  for (const auto& c : bad) {
    std::vector<TraceLine> read;
    std::string why;
    EXPECT_FALSE(ParseTrace(c.text, &read, &why)) << c.text;
    EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
  }
}

// A playthrough's trace: a line every 30 steps and at each milestone, the same on a second run
// drawn whole; a recorded trace that differs fails the run at its first differing line, naming
// the step and the digest that moved, stops it there and writes this run's text of that step
// beside the pictures, pointing at the recorded one. Five plays of the real game's first two
// seconds: some seconds.
TEST(Playthrough, ATraceThatMovedFailsAtItsFirstLineNamingTheStepAndTheDigest) {
  const Playthrough p = Short("wait 100\ntap escape\nwait 20\n", "step 45: number oStation > 0\nstep 122: menu == \"Menu\"\n");
  TempFolder folder("trace");
  std::filesystem::create_directories(folder / "detail");
  RunOptions recording;
  recording.trace = true;
  recording.traceDetail = folder / "detail";
  const Report recorded = Play(p, recording);
  if (!recorded.started && recorded.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_TRUE(recorded.failures.empty()) << Joined(recorded.failures);
  std::vector<long> steps;
  for (const TraceLine& l : recorded.trace) steps.push_back(l.step);
  ASSERT_EQ(steps, (std::vector<long>{30, 45, 60, 90, 120, 122}));
  // Each line's text begins with the line, and holds what each digest was made of.
  const std::string text60 = ReadTestFile(folder / "detail/step-000060.txt");
  EXPECT_EQ(text60.rfind("# " + FormatTraceLine(recorded.trace[2]) + "\n## state\n", 0), 0u) << text60.substr(0, 200);
  for (const char* part : {"\n## draw\n", "\n## drawn\n", "\n## layout\n", "\n## audio\n", " oStation", "DrawUser "})
    EXPECT_NE(text60.find(part), std::string::npos) << part;
  EXPECT_EQ(text60.find(folder.Path()), std::string::npos) << "the run's temporary folder is left out";
  EXPECT_EQ(recorded.trace[0].audio, 0u) << "no sound mixed, no voices traced";
  for (size_t i = 1; i < recorded.trace.size(); ++i) EXPECT_NE(recorded.trace[i].drawn, recorded.trace[i].draw);

  RunOptions whole;
  whole.trace = true;
  whole.drawEverything = true;
  whole.recordedTrace = &recorded.trace;
  const Report again = Play(p, whole);
  EXPECT_TRUE(again.failures.empty()) << "drawn whole: " << Joined(again.failures);

  auto moved = [&](size_t line, uint64_t TraceLine::*digest) {
    std::vector<TraceLine> t = recorded.trace;
    t[line].*digest ^= 1;
    return t;
  };
  // Each digest, and a trace of another length: the first line that differs, by its number.
  std::vector<TraceLine> shorter(recorded.trace.begin(), recorded.trace.end() - 1), longer = recorded.trace;
  longer.push_back({150, 1, 2, 3, 4, 0});
  std::vector<TraceLine> twoMoved = moved(3, &TraceLine::layout);
  twoMoved[3].state ^= 1;
  std::vector<TraceLine> stepMoved = recorded.trace;
  stepMoved[4].step += 1;
  const struct {
    std::vector<TraceLine> trace;
    std::string difference;
    size_t at;
  } differences[] = {
      {moved(2, &TraceLine::state), "trace line 3: step 60: state moved", 2},
      {moved(0, &TraceLine::draw), "trace line 1: step 30: draw moved", 0},
      {moved(1, &TraceLine::drawn), "trace line 2: step 45: drawn moved", 1},
      {moved(3, &TraceLine::layout), "trace line 4: step 90: layout moved", 3},
      {moved(5, &TraceLine::audio), "trace line 6: step 122: audio moved", 5},
      {twoMoved, "trace line 4: step 90: state, layout moved", 3},
      {stepMoved, "trace line 5: step 120 where the recorded line is step 121", 4},
      {shorter, "the run went on past the recorded trace's last line, to step 122", 5},
      {longer, "the run ended before the recorded trace's step 150", 6},
      {recorded.trace, "", 0},
  };
  for (const auto& d : differences) {
    size_t at = 99;
    EXPECT_EQ(TraceDifference(d.trace, recorded.trace, &at), d.difference);
    if (!d.difference.empty()) {
      EXPECT_EQ(at, d.at) << d.difference;
    }
  }

  // In a run: the failure, the run stopped at that line, and this run's text of the step as the
  // recorded run's text of it reads where nothing moved.
  const std::string mine = folder / "pictures";
  const std::string theirs = folder / "detail";
  {
    RunOptions options;
    options.trace = true;
    options.pictureFolder = mine;
    const std::vector<TraceLine> at60 = moved(2, &TraceLine::state);
    options.recordedTrace = &at60;
    options.recordedTraceDetail = theirs;
    const Report r = Play(p, options);
    ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
    EXPECT_EQ(r.failures[0], "short: trace line 3: step 60: state moved; this run's text of the step: " + mine +
                                 "/trace-step-000060.txt; the recorded one: " + theirs + "/step-000060.txt");
    EXPECT_EQ(r.steps, 60);
    EXPECT_EQ(r.milestones.size(), 1u) << "the milestones after the line are not judged";
    const std::string now = ReadTestFile(mine + "/trace-step-000060.txt");
    EXPECT_EQ(now.substr(now.find('\n')), text60.substr(text60.find('\n')));
  }
  // A recorded run that kept no texts is said so; a folder for the texts that cannot be written is
  // told once, and the run plays on.
  RunOptions unkept;
  unkept.trace = true;
  unkept.pictureFolder = mine;
  const std::vector<TraceLine> first = moved(0, &TraceLine::state);
  unkept.recordedTrace = &first;
  const Report r = Play(p, unkept);
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_EQ(r.failures[0], "short: trace line 1: step 30: state moved; this run's text of the step: " + mine +
                               "/trace-step-000030.txt; the recorded run kept no text of it (DW_UPDATE_GOLDEN=1 keeps them)");
  RunOptions nowhere;
  nowhere.trace = true;
  nowhere.traceDetail = folder / "no/such/folder";
  const Report told = Play(p, nowhere);
  EXPECT_EQ(told.failures, std::vector<std::string>{"short: the trace's text of step 30 could not be written in " +
                                                     (folder / "no/such/folder")});
  EXPECT_EQ(told.trace.size(), 6u);
}

// A character's file is read back as the game reads its saved characters: one that holds another
// character than its name says fails.
TEST(Playthrough, ACharacterFileReadsBackThroughTheCharacterLoader) {
  TempFolder save("playthrough_character");
  const std::string galaxy = save / "Driftwake/Galaxy 1";
  std::filesystem::create_directories(galaxy + "/Characters");
  std::filesystem::copy_file(FolderOf("saves/home/Driftwake/Galaxy 1/Galaxy.txt"), galaxy + "/Galaxy.txt");
  ASSERT_TRUE(WriteTestFile(galaxy + "/Characters/Ada Lovelace.dat",
                            "<Header>\nEncoded = 0\n\n<Character>\nForename = Bob\nSurname = Other\n"));
  Playthrough p = Short("wait 12\n",
                        "step 10: file \"Galaxy 1/Characters/Ada Lovelace.dat\"\n"
                        "step 10: nofile \"Galaxy 1/Characters/Nobody.dat\"\n");
  p.save = save.Path();
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<std::string> expected = {
      "short: step 10: file \"Galaxy 1/Characters/Ada Lovelace.dat\": the character loader read no forename and "
      "surname making Ada Lovelace",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
}

// "told" wants the text in one line of the main log, where the game's notices go: a notice told
// for one file holds, one told for two files is there twice and fails, as does one never told.
TEST(Playthrough, ATextToldIsOneLineOfTheMainLog) {
  TempFolder save("playthrough_told");
  const std::string galaxy = save / "Driftwake/Galaxy 1";
  std::filesystem::create_directories(galaxy + "/Characters");
  std::filesystem::copy_file(FolderOf("saves/home/Driftwake/Galaxy 1/Galaxy.txt"), galaxy + "/Galaxy.txt");
  for (const char* name : {"Ada Lovelace", "Cy Twice"})
    ASSERT_TRUE(WriteTestFile(galaxy + "/Characters/" + name + ".dat",
                              "<Header>\nEncoded = 0\n\n<Character>\nForename = Bob\nSurname = Other\n"));
  Playthrough p = Short("wait 12\n",
                        "step 10: told \"Ada Lovelace.dat\"\n"
                        "step 10: told \"holds the character Bob Other\"\n"
                        "step 10: told \"Nobody Else.dat\"\n");
  p.save = save.Path();
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<std::string> expected = {
      "short: step 10: told \"holds the character Bob Other\": the main log holds it 2 times",
      "short: step 10: told \"Nobody Else.dat\": no such line in the main log",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
  ASSERT_EQ(r.milestones.size(), 3u);
  EXPECT_EQ(r.milestones[0].value, "written once");
}

// A file compared with its own bytes at an earlier step: a file the game leaves alone holds, a file
// that was not there then fails saying so; a path naming a kept value is the value's file, kept at
// a step after the value was.
TEST(Playthrough, ASameCheckComparesAFileWithItsBytesAtAnEarlierStep) {
  TempFolder save("playthrough_same");
  const std::string galaxy = save / "Driftwake/Galaxy 1";
  std::filesystem::create_directories(galaxy + "/Characters");
  std::filesystem::copy_file(FolderOf("saves/home/Driftwake/Galaxy 1/Galaxy.txt"), galaxy + "/Galaxy.txt");
  // Not a character's file, which the game reads and may set aside.
  ASSERT_TRUE(WriteTestFile(galaxy + "/Characters/Ada Lovelace.txt", "kept as it is\n"));
  ASSERT_TRUE(WriteTestFile(galaxy + "/Characters/Character Select.txt", "kept under the menu's word\n"));
  Playthrough p = Short("wait 12\n",
                        "step 4: keep menu as mode\n"
                        "step 5: same \"Galaxy 1/Characters/Ada Lovelace.txt\" as step 0\n"
                        "step 10: same \"Galaxy 1/Characters/Ada Lovelace.txt\" as step 5\n"
                        "step 10: same \"Galaxy 1/Characters/Nobody.dat\" as step 3\n"
                        "step 10: same \"Galaxy 1/Characters/{mode}.txt\" as step 6\n"
                        "step 10: same \"Galaxy 1/Characters/{mode}.txt\" as step 3\n");
  p.save = save.Path();
  const Report r = Play(p, RunOptions());
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<std::string> expected = {
      "short: step 10: same \"Galaxy 1/Characters/Nobody.dat\" as step 3: not in the save area at step 3",
      "short: step 10: same \"Galaxy 1/Characters/{mode}.txt\" as step 3: {mode} was not kept yet at step 3, so "
      "neither was the file",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
  ASSERT_EQ(r.milestones.size(), 6u);
  EXPECT_EQ(r.milestones[0].value, "\"Character Select\"");
  EXPECT_EQ(r.milestones[1].value, "the same bytes");
  EXPECT_EQ(r.milestones[2].value, "the same bytes");
  EXPECT_EQ(r.milestones[4].value, "the same bytes");
}

// The game quitting itself (Alt+F4 quits it) once every milestone is checked ends the playthrough
// there with exit code 0; quitting before a milestone is reached fails it.
TEST(Playthrough, TheGameMayQuitItselfAfterTheLastMilestone) {
  const char kQuit[] = "wait 12\ndown alt\ntap f4\nup alt\nwait 60\n";
  const Report r = Play(Short(kQuit, "step 10: number oStation > 0\n"), RunOptions());
  if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  EXPECT_LT(r.steps, r.recordingSteps);
  const Report early = Play(Short(kQuit, "step 10: number oStation > 0\nstep 70: menu == \"Game\"\n"), RunOptions());
  ASSERT_EQ(early.failures.size(), 1u) << Joined(early.failures);
  EXPECT_NE(early.failures[0].find("the game ended before the playthrough did"), std::string::npos) << early.failures[0];
}

// A store named by the set-up runs the game on a copy of it as the user named: the store's files
// are checked in that copy, and the copy is what --keep-store keeps.
TEST(Playthrough, AStoreIsPlayedOnAsItsUser) {
  TempFolder kept("playthrough_store");
  Playthrough p = Short("wait 40\n",
                        "store ../stores/friends\nuser 76561197960287931\n"
                        "step 30: storefile \"users/76561197960287931/user.txt\"\n"
                        "step 30: storefile \"users/76561197960287931/cloud/nothing.txt\"\n");
  RunOptions options;
  options.keepSaveArea = kept / "save";
  options.keepStore = kept / "store";
  const Report r = Play(p, options);
  if (!r.started && r.failures.size() == 1 && r.failures[0] == "short: the game did not start")
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  const std::vector<std::string> expected = {
      "short: step 30: storefile \"users/76561197960287931/cloud/nothing.txt\": not in the store's root",
  };
  EXPECT_EQ(r.failures, expected) << Joined(r.failures);
  std::ifstream log(kept / "save/Driftwake/Logs/Main.txt");
  std::ostringstream all;
  all << log.rdbuf();
  EXPECT_NE(all.str().find("Logged in steam user id 76561197960287931"), std::string::npos) << all.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(kept / "store/users/76561197960287930/user.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(kept / "store/app.txt"));
}

// A plan steered on the real game: its plain commands, a goal answered from the game's state and
// its milestones at the steps reached. What it wrote replays open-loop to the same milestones.
TEST(Playthrough, ASteeredPlanIsWhatItsWrittenScriptReplays) {
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan("# A first start.\ndisplay 640x480\nwait 20\nuntil menu == \"Game\" within 400\n"
                        "# The pause menu, once it shows.\ntap escape\nuntil menu == \"Menu\" within 60\n"
                        "# Shown.\nnow: menu == \"Menu\"  # paused\nwait 5\nnow: number oPlayer > 0\n",
                        "short", FolderOf("short"), &plan, &error))
      << error;
  RunOptions steering;
  steering.plan = &plan;
  const Report steered = Play(plan.setUp, steering);
  if (!steered.started && steered.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_TRUE(steered.failures.empty()) << Joined(steered.failures);
  ASSERT_EQ(steered.milestones.size(), 2u);
  const long menuStep = steered.milestones[0].step;
  EXPECT_GE(menuStep, 20 + 2);  // after the wait and the tap
  EXPECT_EQ(steered.milestones[1].step, menuStep + 5);
  // The goal's steps are waits, as many as the game took to show the menu; comments go with the
  // line after them.
  EXPECT_NE(steered.steeredScript.find("# The pause menu, once it shows.\ntap escape\n# until menu == \"Menu\" within 60\nwait " +
                                       std::to_string(menuStep - 22 + 5) + "\n"),
            std::string::npos)
      << steered.steeredScript;
  EXPECT_NE(steered.steeredMilestones.find("display 640x480\n# Shown.\nstep " + std::to_string(menuStep) +
                                           ": menu == \"Menu\"  # paused\nstep " + std::to_string(menuStep + 5) +
                                           ": number oPlayer > 0\n"),
            std::string::npos)
      << steered.steeredMilestones;
  const Playthrough replayed = Fresh(steered.steeredScript, steered.steeredMilestones);
  RunOptions replay;
  const Report r = Play(replayed, replay);
  EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  ASSERT_EQ(r.milestones.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(r.milestones[i].step, steered.milestones[i].step);
    EXPECT_EQ(r.milestones[i].value, steered.milestones[i].value);
  }
}

// A goal whose checks already hold is done where it stands: a walk before its target is looked
// for (the card it went for may be in the pocket already), an approach while the pod is not flying
// (landed in a station's bay).
TEST(Playthrough, AGoalWhoseChecksHoldEndsAtOnce) {
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan("save ../saves/home\nwait 300\nmove 166 141\nwait 30\nclick left\nwait 9\n"
                        "now: menu == \"Game\"\n"
                        "walk to oKeycard until player.State == \"Free\" within 30\n"
                        "approach global.HomeStation until pod.State == 2 within 30\n"
                        "now: pod.State == 2\n",
                        "short", FolderOf("short"), &plan, &error))
      << error;
  RunOptions steering;
  steering.plan = &plan;
  const Report r = Play(plan.setUp, steering);
  if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_TRUE(r.failures.empty()) << Joined(r.failures);
  ASSERT_EQ(r.milestones.size(), 2u);
  EXPECT_EQ(r.milestones[1].step, r.milestones[0].step);  // neither goal took a step
  EXPECT_EQ(r.steeredScript.find("click middle"), std::string::npos) << r.steeredScript;
  EXPECT_EQ(r.steeredScript.find("down space"), std::string::npos) << r.steeredScript;
}

// A goal not met in its steps, or a milestone that does not hold as steered, fails the steering
// naming the plan's line and the step; the script as far as it went comes back.
TEST(Playthrough, ASteeringThatFailsNamesThePlansLineAndTheStep) {
  struct Case {
    const char* plan;
    const char* failure;
  } cases[] = {
      {"wait 5\nuntil menu == \"Nowhere\" within 30\nnow: menu == \"Game\"\n",
       "short: short/plan.txt line 2: until menu == \"Nowhere\" within 30: not done within 30 steps (at step 36)"},
      {"wait 5\nnow: number oStation > 100000\n", "short: short/plan.txt line 2: number oStation > 100000: it reads "},
      {"wait 5\nwalk to oNoSuchThing\nnow: menu == \"Game\"\n", "short: short/plan.txt line 2: walk to oNoSuchThing: there is no oNoSuchThing"},
  };
  for (const Case& c : cases) {
    Plan plan;
    std::string error;
    ASSERT_TRUE(ParsePlan(c.plan, "short", FolderOf("short"), &plan, &error)) << error;
    RunOptions steering;
    steering.plan = &plan;
    const Report r = Play(plan.setUp, steering);
    if (!r.started && r.failures.empty()) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    ASSERT_EQ(r.failures.size(), 1u) << c.plan << Joined(r.failures);
    EXPECT_EQ(r.failures[0].substr(0, std::string(c.failure).size()), c.failure) << r.failures[0];
    EXPECT_NE(r.steeredScript.find("wait 5"), std::string::npos) << r.steeredScript;
  }
}

}  // namespace
}  // namespace playthrough
