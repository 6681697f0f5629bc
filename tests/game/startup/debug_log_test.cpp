// DebugLog's on-screen lines and file lines, repeats, wrapping, and oDebug's overlay.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/startup/startup.h"
#include "game_fixture.h"
#include "support/temp_folder.h"

using game::Value;
using namespace game;

namespace {

// Sends lines through the DebugLog script and checks where they end up: in the on-screen rows kept
// by oDebug, in the global log buffer, or nowhere. The constructor runs oDebug's creation event,
// which empties the rows and sets the watched channel and thing. A line's channel, its caller and
// the LogToDisk flag together decide whether it is built. DebugLogWanted answers the same question
// without building the line, so the later tests ask it and then make the real call to compare the
// two.
class DebugLogTest : public GameTest {
 protected:
  DebugLogTest() {
    debug_ = Make(oDebug);
    Run(qsl_Object_oDebug_Create_0, {}, debug_);
  }
  Value Line(int i) { return On(debug_->id, iv::DebugText)[i]; }
  // Also the index of the next free row: after one line it is 1 and the text is in row 0.
  Value Count() { return On(debug_->id, iv::DebugCount); }
  CInstance* debug_;
};

TEST_F(DebugLogTest, CreateEventResetsTheText) {
  EXPECT_EQ(On(debug_->id, iv::DebugChannel).Text(), "All");
  EXPECT_EQ(On(debug_->id, iv::ThingToDebug).Real(), oNoone);
  // Rows 0 to 10000, one more than DebugCountMax.
  EXPECT_EQ(Value(On(debug_->id, iv::DebugText)).Length(), 10001);
  EXPECT_EQ(Count().Real(), 0);
}

TEST_F(DebugLogTest, AWatchedLineAndItsRepeats) {
  // The last argument is the channel and the others form the text, each followed by a space:
  // "Items", 3 gives "Items 3 ". The call itself sets the watched channel to "Workshop", which is
  // why the line shows although creation set "All".
  Run(qsl_Script_DebugLog, {"Items", 3, "Workshop"});
  EXPECT_EQ(Count().Real(), 1);
  EXPECT_EQ(Line(0).Text(), "Items 3 ");
  Run(qsl_Script_DebugLog, {"Items", 3, "Workshop"});
  EXPECT_EQ(Count().Real(), 1);
  // A repeat rewrites its row and leaves the count alone. The text keeps its own trailing space
  // before " x2", hence two spaces.
  EXPECT_EQ(Line(0).Text(), "Items 3  x2");
  Run(qsl_Script_DebugLog, {"Items", 3, "Workshop"});
  EXPECT_EQ(Line(0).Text(), "Items 3  x3");
  Run(qsl_Script_DebugLog, {"Other", "Workshop"});
  Run(qsl_Script_DebugLog, {"Other", "Workshop"});
  // A different text takes a new row and starts its own tally, so this reads x2 and does not carry
  // on from x3.
  EXPECT_EQ(Line(1).Text(), "Other  x2");
  Run(qsl_Script_DebugLog, {"Items", 3, "Elsewhere"});  // neither watched nor white-listed
  EXPECT_EQ(Count().Real(), 2);
  // DebugString keeps the last text built, so the "Elsewhere" line was dropped before its text was
  // put together.
  EXPECT_EQ(On(debug_->id, iv::DebugString).Text(), "Other ");
  EXPECT_EQ(On(debug_->id, iv::DebugChannel).Text(), "Workshop");
}

TEST_F(DebugLogTest, ChannelAllIsAlwaysShownAndAChannelAloneIsEmpty) {
  Run(qsl_Script_DebugLog, {"x", "Workshop"});
  // An id that is not the caller's: the "Workshop" line is now held back, while channel "All"
  // passes whatever thing is watched.
  On(debug_->id, iv::ThingToDebug) = 123456;
  Run(qsl_Script_DebugLog, {"seen", "All"});
  Run(qsl_Script_DebugLog, {"hidden", "Workshop"});
  EXPECT_EQ(Count().Real(), 2);
  EXPECT_EQ(Line(1).Text(), "seen ");
  Run(qsl_Script_DebugLog, {"All"});
  EXPECT_EQ(Line(2).Text(), "");
}

TEST_F(DebugLogTest, WrapsAfterTheLastLine) {
  // One past the last row, 10000, so the next line has to start again at row 0.
  On(debug_->id, iv::DebugCount) = 10001;
  // Makes the next text look like a repeat. The wrap has to win: counted as a repeat, the line
  // would leave the count at 10001 and row 0 empty.
  On(debug_->id, iv::DebugLastLine) = "same ";
  Run(qsl_Script_DebugLog, {"same", "All"});
  EXPECT_EQ(Count().Real(), 1);
  EXPECT_EQ(Line(0).Text(), "same ");
}

TEST_F(DebugLogTest, OnlyMeAfterTheFirstLineChangesNothing) {
  Run(qsl_Script_SetOnlyMeAsThingToDebugOnChannel, {"All"});
  EXPECT_EQ(On(debug_->id, iv::ThingToDebug).Real(), runner_->id);
  // Raises the count to 1. From then on the script leaves the watched thing as it is, so the call
  // made as oPlayer below has no effect.
  Run(qsl_Script_DebugLog, {"x", "All"});
  Run(qsl_Script_SetOnlyMeAsThingToDebugOnChannel, {"PlayerSucking"}, Make(oPlayer));
  EXPECT_EQ(On(debug_->id, iv::ThingToDebug).Real(), runner_->id);
}

TEST_F(DebugLogTest, WithoutODebugNothingHappens) {
  host_.Destroy(debug_);
  // On, so that the missing oDebug alone accounts for the line not being counted.
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_DebugLog, {"x", "All"});
  EXPECT_EQ(Global(gv::LogLineCount).Real(), 0);
}

TEST_F(DebugLogTest, WhiteListedChannelsReachTheLogBuffer) {
  Global(gv::LogToDisk) = true;
  // The stamp is in whole milliseconds with the rest cut off: 1234567 microseconds gives 1234, not
  // 1235.
  host_.SetTimerMicroseconds(1234567);
  Run(qsl_Script_DebugLog, {"Saved", "SaveSystem"});
  Run(qsl_Script_DebugLog, {"fast", "TimeScales"});
  // Two calls but one line: "TimeScales" is not on the white list, so it stays out of the buffer.
  EXPECT_EQ(Global(gv::LogLineCount).Real(), 1);
  EXPECT_EQ(Global(gv::LogLines)[0].Text(), "1234 [SaveSystem] Saved ");
  Run(qsl_Script_DebugLog, {"All"});
  EXPECT_EQ(Global(gv::LogLines)[1].Text(), "1234 [All] ");
}

TEST_F(DebugLogTest, TheOverlayDrawsNewestAtTheBottomOnlyWhileDebugIsOn) {
  Global(gv::GameHeight) = 720;
  Global(gv::GameWidth) = 1280;
  Run(qsl_Script_DebugLog, {"first", "All"});
  Run(qsl_Script_DebugLog, {"second", "All"});
  // Debug is still off here, so this run must draw no text. It also means that the three texts
  // counted below all come from the second run.
  Run(qsl_Object_oDebug_Draw_64, {}, debug_);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
  Global(gv::Debug) = true;
  host_.HoldKey(vk_up, true);
  Run(qsl_Object_oDebug_Draw_64, {}, debug_);
  // One frame with the up key held scrolls by 10.
  EXPECT_EQ(On(debug_->id, iv::DebugScroll).Real(), 10);
  auto texts = host_.Calls("draw_text");
  // Two log rows and the time's log. The rows go upwards from the newest, 20 apart, and the third
  // text stands 20 in from the right edge: 1280 - 20 = 1260.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].args, (std::vector<std::string>{"20", "480", "second "}));
  EXPECT_EQ(texts[1].args, (std::vector<std::string>{"20", "460", "first "}));
  EXPECT_EQ(texts[2].args[0], "1260");
  // White, opaque, in the help font from the top; the lines from the left, the time's log from
  // the right, 60 down.
  std::string colour, alpha, font, halign, valign;
  // The alignment changes between the rows and the time's log, so it is noted at each text; the
  // other states are compared once, as they stand after the last call.
  std::vector<std::string> haligns;
  for (const HostCall& c : host_.AllCalls()) {
    if (c.name == "draw_set_colour") colour = c.args.at(0);
    if (c.name == "draw_set_alpha") alpha = c.args.at(0);
    if (c.name == "draw_set_font") font = c.args.at(0);
    if (c.name == "draw_set_halign") halign = c.args.at(0);
    if (c.name == "draw_set_valign") valign = c.args.at(0);
    if (c.name == "draw_text") haligns.push_back(halign);
  }
  EXPECT_EQ(colour, "16777215");
  EXPECT_EQ(alpha, "1");
  EXPECT_EQ(font, std::to_string(fHelpText));
  EXPECT_EQ(valign, "0");
  EXPECT_EQ(haligns, (std::vector<std::string>{"0", "0", "2"}));
  EXPECT_EQ(texts[2].args[1], "60");
}

// Asking whether a line is wanted answers whether the same DebugLog call would build its line
// (show it or write it), and leaves every oDebug watching "Workshop" as the call does, before its
// channel is compared: a channel watched until then is not watched any more.
TEST_F(DebugLogTest, AskingWhetherALineIsWantedAnswersAsTheCallWouldGo) {
  // kAnyone stands for oNoone as the watched thing, which lets every caller through.
  enum Thing { kCaller, kSomeoneElse, kAnyone };
  struct Case {
    const char* channel;
    Thing thing;
    bool logToDisk;
    const char* watchedBefore;
    bool wanted;
  };
  // A line is wanted if it can be shown or written. "Workshop" from someone else is refused with
  // logging off but wanted with it on, because the file does not look at the watched thing.
  // "Rocks" is refused even where it was watched before, since the watched channel becomes
  // "Workshop" before the comparison.
  const Case kCases[] = {
      {"Workshop", kAnyone, false, "All", true},       {"Workshop", kCaller, false, "All", true},
      {"Workshop", kSomeoneElse, false, "All", false}, {"Workshop", kSomeoneElse, true, "All", true},
      {"All", kSomeoneElse, false, "Rocks", true},     {"Rocks", kAnyone, false, "Rocks", false},
      {"Rocks", kAnyone, true, "Workshop", false},     {"SaveSystem", kSomeoneElse, true, "All", true},
      {"SaveSystem", kAnyone, false, "Workshop", false}, {"Workshop", kAnyone, false, "Workshop", true},
      {"Workshop", kSomeoneElse, false, "Workshop", false},
  };
  CInstance* other = Make(oMarker);
  // Run before the question and again before the call, because asking already changes the watched
  // channel and the call must start from the same state.
  const auto arrange = [&](const Case& c) {
    On(debug_->id, iv::DebugChannel) = c.watchedBefore;
    On(debug_->id, iv::ThingToDebug) = c.thing == kCaller ? Value(runner_->id) : c.thing == kSomeoneElse ? Value(other->id) : Value(oNoone);
    On(debug_->id, iv::DebugString) = "before";
    Global(gv::LogToDisk) = c.logToDisk;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.channel) + " watched before: " + c.watchedBefore);
    arrange(c);
    bool wanted = false;
    {
      // DebugLogWanted is called directly and not through Run, so the test supplies the frame that
      // makes runner_ the caller, the one the kCaller rows watch.
      Frame frame("test", runner_, runner_, 0, nullptr, 0);
      wanted = DebugLogWanted(c.channel);
    }
    EXPECT_EQ(wanted, c.wanted);
    EXPECT_EQ(On(debug_->id, iv::DebugChannel).Text(), "Workshop");
    // Asking must not build the text; the marker would be gone if it had.
    EXPECT_EQ(On(debug_->id, iv::DebugString).Text(), "before");
    arrange(c);
    Run(qsl_Script_DebugLog, {"line", c.channel});
    // The marker turns into "line " just when the call builds its text, which shows whether the
    // answer was right.
    EXPECT_EQ(On(debug_->id, iv::DebugString).Text() == "line ", c.wanted);
  }
  // Without oDebug nobody reads a line.
  host_.Destroy(debug_);
  Frame frame("test", runner_, runner_, 0, nullptr, 0);
  EXPECT_FALSE(DebugLogWanted("All"));
}

// Logging to disk is on when the flag compares above 0.5, as the values compare (within the
// runtime epsilon of 0.5 is not above it), whether it holds a number or a truth.
TEST_F(DebugLogTest, AWhiteListedLineIsWantedWhileTheLoggingFlagIsAboveAHalf) {
  struct Case {
    Value flag;
    bool wanted;
  };
  const Case kCases[] = {{Value(0.5), false}, {Value(0.5 + 1e-12), false}, {Value(0.6), true},
                         {Value(1), true},    {Value(true), true},         {Value(false), false},
                         {Value(-1), false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flag.Real());
    On(debug_->id, iv::DebugChannel) = "Workshop";
    // Any caller passes and the watched channel is not "SaveSystem", so the overlay does not want
    // the line and the flag alone decides.
    On(debug_->id, iv::ThingToDebug) = oNoone;
    On(debug_->id, iv::DebugString) = "before";
    Global(gv::LogToDisk) = c.flag;
    bool wanted = false;
    {
      Frame frame("test", runner_, runner_, 0, nullptr, 0);
      wanted = DebugLogWanted("SaveSystem");
    }
    EXPECT_EQ(wanted, c.wanted);
    Run(qsl_Script_DebugLog, {"line", "SaveSystem"});
    EXPECT_EQ(On(debug_->id, iv::DebugString).Text() == "line ", c.wanted);
  }
}

// A channel nobody shows, with logging off, is not wanted, and asking leaves every oDebug watching
// "Workshop": a second overlay watching another channel (one a letter longer, shorter or other
// among them) is rewritten too, whatever number or truth short of above a half the flag holds.
TEST_F(DebugLogTest, AnUnwantedLineLeavesEveryOverlayWatchingWorkshop) {
  struct Case {
    const char* secondWatches;
    Value flag;
  };
  // The near spellings catch a comparison that looks at the length or the first letters alone: it
  // would take "WorkshoX" or "Workshops" for "Workshop" and leave the second overlay as it was.
  const Case kCases[] = {{"Workshop", Value(0)},  {"Rocks", Value(0)},     {"Workshop", Value(0.5 + 1e-12)},
                         {"Rocks", Value(false)}, {"Workshops", Value(0)}, {"WorkshoX", Value(0)},
                         {"Works", Value(0)}};
  // The first overlay already watches "Workshop" in each case, so a check that stopped at it would
  // miss this one.
  CInstance* second = Make(oDebug);
  Run(qsl_Object_oDebug_Create_0, {}, second);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.secondWatches) + " flag " + std::to_string(c.flag.Real()));
    On(debug_->id, iv::DebugChannel) = "Workshop";
    On(second->id, iv::DebugChannel) = c.secondWatches;
    Global(gv::LogToDisk) = c.flag;
    // Starts as true so that the false expected below has to come from the call.
    bool wanted = true;
    {
      Frame frame("test", runner_, runner_, 0, nullptr, 0);
      wanted = DebugLogWanted("SaveSystem");
    }
    EXPECT_FALSE(wanted);
    EXPECT_EQ(On(debug_->id, iv::DebugChannel).Text(), "Workshop");
    EXPECT_EQ(On(second->id, iv::DebugChannel).Text(), "Workshop");
  }
}

// Every field the reset gives, each read as a number or a text.
TEST_F(DebugLogTest, CreateEventGivesEveryFieldItsFirstValue) {
  const struct {
    InstanceSlot slot;
    double value;
  } numbers[] = {{iv::DebugCountMax, 10000}, {iv::DebugCount, 0}, {iv::DebugRepeatedLineCount, 0},
                 {iv::DebugScroll, 0},       {iv::ThingToDebug, oNoone}};
  for (const auto& n : numbers) {
    const Value v = On(debug_->id, n.slot);
    // The kind of value is checked apart from its amount, so a field has to pass both.
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(n.slot);
    EXPECT_EQ(v.Real(), n.value) << "slot " << static_cast<int>(n.slot);
  }
  for (InstanceSlot s : {iv::DebugChannel, iv::DebugLastLine}) EXPECT_TRUE(Value(On(debug_->id, s)).IsString());
  EXPECT_EQ(On(debug_->id, iv::DebugLastLine).Text(), "");
  // The last row holds an empty text, so the reset reaches the far end of the array and a reader
  // there finds a string.
  EXPECT_TRUE(Line(10000).IsString());
  EXPECT_EQ(Line(10000).Text(), "");
}

}  // namespace
