// Crash: never a dialog in a headless run; a box and the clipboard the first time otherwise; the
// log line on channel "Crash" and the flush every time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <cstddef>

#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"
#include "core/console.h"

using game::Value;
using namespace game;

namespace {

// Runs the Crash script and looks for its report in three places: the script lines on the console,
// the host's recorded box and clipboard calls, and the log file read back from the save area. The
// constructor makes an oDebug and turns LogToDisk on, without which the file gets no report. Tests
// that expect a box leave headless mode for the reports and return to it before checking.
class CrashTest : public GameTest {
 protected:
  CrashTest() {
    Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
    Global(gv::LogToDisk) = true;
  }
  // Reads the file afresh at each call. A file that is not there gives an empty text, so a search
  // for a missing line also passes when no log was written.
  std::string Log() {
    std::ifstream in(host_.SaveArea() + "/Logs/Log.txt");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The text file layer ends lines the Windows way; compare the lines themselves.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
};

TEST_F(CrashTest, HeadlessReportsEachDistinctMessageOnceAndNeverOpensABox) {
  Run(qsl_Script_Crash, {"Couldn't create home station"});
  Run(qsl_Script_Crash, {"Couldn't create home station"});
  Run(qsl_Script_Crash, {"Another", 2});
  // Three reports give two lines: the repeated message is not printed again.
  ASSERT_EQ(host_.ScriptLines().size(), 2u);
  EXPECT_EQ(host_.ScriptLines()[0], "Crash: Couldn't create home station \n");
  // Each argument is followed by a space, so "Another" and 2 become "Another 2 " before the line
  // end.
  EXPECT_EQ(host_.ScriptLines()[1], "Crash: Another 2 \n");
  EXPECT_TRUE(host_.Calls("show_message").empty());
  EXPECT_TRUE(host_.Calls("clipboard_set_text").empty());
  EXPECT_EQ(Global(gv::CrashedOnce).Real(), 1);
  // Every report still reaches the log at once.
  std::string log = Log();
  EXPECT_NE(log.find("[Crash] Couldn't create home station  \n"), std::string::npos);
  EXPECT_NE(log.find("[Crash] Another 2  \n"), std::string::npos);
}

TEST_F(CrashTest, WithAScreenTheFirstReportShowsABoxAndLaterOnesOnlyLog) {
  Console_SetHeadless(false);
  Run(qsl_Script_Crash, {"Broken "});
  Run(qsl_Script_Crash, {"Again"});
  // Put back before the first ASSERT, which leaves the test when it fails and would skip a later
  // reset.
  Console_SetHeadless(true);
  auto boxes = host_.Calls("show_message");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].args[0], "2017.09.21.3: Broken  #This message has been copied to your clipboard.");
  auto clip = host_.Calls("clipboard_set_text");
  ASSERT_EQ(clip.size(), 1u);
  // The clipboard gets the message alone, without the prefix and the notice that the box adds. Its
  // second space is the one put after each argument.
  EXPECT_EQ(clip[0].args[0], "Broken  ");
  EXPECT_NE(Log().find("[Crash] Again  \n"), std::string::npos);
}

TEST_F(CrashTest, DeveloperModeShowsEveryReport) {
  Console_SetHeadless(false);
  Global(gv::DeveloperMode) = true;
  Run(qsl_Script_Crash, {"One"});
  Run(qsl_Script_Crash, {"Two"});
  // With no arguments the message is empty, and the notice follows the prefix directly.
  Run(qsl_Script_Crash);
  Console_SetHeadless(true);
  auto boxes = host_.Calls("show_message");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].args[0], "2017.09.21.3: #This message has been copied to your clipboard.");
}

TEST_F(CrashTest, WithLoggingOffTheLogStaysAsItWas) {
  Global(gv::LogToDisk) = false;
  Run(qsl_Script_Crash, {"quiet"});
  EXPECT_EQ(Log().find("quiet"), std::string::npos);
}

}  // namespace
