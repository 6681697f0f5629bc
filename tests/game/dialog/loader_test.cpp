// The dialog file loader and the checks of freshly loaded data: small files written beside the
// program for each case, read back through the queries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/dialog/dialog_fixture.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/startup/crash.h"

using namespace game;

namespace {

using ResponseList = std::vector<std::pair<std::string, std::string>>;

// In the expected pages # is a line break, while in a file a line opening with # is a response and
// one opening with = starts a page. Each further text line adds one break, blank or not: A, two
// blank lines and B give A###B. A bare = opens a page with an empty line, so the B after it reads
// #B.
TEST_F(DialogTest, FilesLoadIntoPagesAndResponsesByTheirLineKinds) {
  const struct {
    const char* what;
    const char* file;
    const char* header;
    std::vector<std::string> pages;
    // A response is split at its opening brace, and what follows the closing one is dropped. "Back
    // }{ Start" keeps "Back }" as its text, and with no brace closing after the opening one its
    // target is empty.
    ResponseList responses;
  } cases[] = {
      {"pages and a response with a tail", "[Start]\nHello.\nHow are you?\n=Bye then.\nSee you.\n#Goodbye. {End} leaves\n",
       "Start", {"Hello.#How are you?", "Bye then.#See you."}, {{"Goodbye.", "End"}}},
      {"only a header and a line", "[Start]\nHi", "Start", {"Hi"}, {}},
      {"a break right after a header is dropped with its text", "[Start]\n=Hello\nText\n", "Start", {"Text"}, {}},
      {"a bare break opens a page that begins with an empty line", "[Start]\nA\n=\nB\n", "Start", {"A", "#B"}, {}},
      {"a break after a break is dropped", "[Start]\nA\n=\n=\nB\n", "Start", {"A", "#B"}, {}},
      {"blank lines each add a line break", "[Start]\nA\n\n\nB\n", "Start", {"A###B"}, {}},
      {"blank lines after a header lead the page", "[Start]\n\nA\n", "Start", {"#A"}, {}},
      {"text after a response joins without a break", "[Start]\nA\n#R {End}\nB\n", "Start", {"AB"}, {{"R", "End"}}},
      {"CR LF line ends", "[Start]\r\nA\r\nB\r\n#R {End}\r\n", "Start", {"A#B"}, {{"R", "End"}}},
      {"blanks round lines are trimmed, tabs stay", "  [Start]  \n  A  \n\tB\n", "Start", {"A#\tB"}, {}},
      {"a tab before a bracket makes text", "[Start]\n\t[X]\n", "Start", {"\t[X]"}, {}},
      {"response parts", "[Start]\n#Yes please {Shop}\n#{Start}\n#Hello\n#Back }{ Start\n[Shop]\nOk\n", "Start", {},
       {{"Yes please", "Shop"}, {"", "Start"}, {"Hello", ""}, {"Back }", ""}}},
      {"a header holding brackets", "[Start]\n#Go {A] and [B}\n[A] and [B]\nInside\n", "A] and [B", {"Inside"}, {}},
      {"lines before the first header are dropped", "Intro\n[Start]\nA\n", "Start", {"A"}, {}},
      {"no header at all is kept under the empty name", "Just text\n", "", {"Just text"}, {}},
      {"a block without text answers one empty page", "[Start]\n#Go {End}\n", "Start", {}, {{"Go", "End"}}},
  };
  // Numbers the files, so that each case reads its own and not one left by the case before.
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Case" + std::to_string(n++);
    WriteDialog(name, c.file);
    Load(name);
    // Load stands on Start, but two cases keep their text under another header: "A] and [B" and
    // the empty name.
    StandOn(c.header);
    EXPECT_EQ(TextBlocks(), c.pages) << c.what;
    EXPECT_EQ(Responses(), c.responses) << c.what;
    // Page 0 is also fetched where the count is 0: the answer is then the empty text.
    EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), c.pages.empty() ? "" : c.pages[0]) << c.what;
  }
}

// The reports are compared whole and in order, so a file with only [End] must tell of the missing
// start first. A response to {End} adds no report, as that name needs no block, while one without
// braces is reported with the empty target [].
TEST_F(DialogTest, FaultsInTheDataAreEachReportedAndTheDataStillLoads) {
  const struct {
    const char* what;
    const char* file;
    std::vector<std::string> reports;
    std::vector<std::string> startPages;
  } cases[] = {
      {"a duplicate header keeps the first block", "[Start]\nFirst\n#Go {A}\n[A]\nOne\n[A]\nTwo\n",
       {"it holds the block [A] twice; the first is used"}, {"First"}},
      {"End defined and Start missing", "[End]\nx\n",
       {"it has no [Start] block", "it holds an [End] block, a name that ends every conversation"}, {}},
      {"two missing targets", "[Start]\nHi\n#A {Shop}\n#B {Bar}\n#C {End}\n",
       {"a response leads to [Shop], which it does not hold", "a response leads to [Bar], which it does not hold"},
       {"Hi"}},
      {"a response without braces", "[Start]\nHi\n#Hello\n", {"a response leads to [], which it does not hold"}, {"Hi"}},
      {"no headers", "Text\n", {"it has no [Start] block"}, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Faulty" + std::to_string(n++);
    WriteDialog(name, c.file);
    // Without this the list would still hold the notices of the earlier cases.
    ClearReports();
    // The count runs on through the whole test, so it is compared with its value before the load:
    // faults in a file are told as notices, never in a message box.
    const long long boxes = Crash_ReportCount();
    Value map = Load(name);
    EXPECT_EQ(Reports(), c.reports) << c.what;
    EXPECT_EQ(Crash_ReportCount(), boxes) << c.what << ": a message box";
    EXPECT_TRUE(DataExists(map, 1)) << c.what;
    // An empty list marks a file without a [Start] block, which has no pages to compare.
    if (!c.startPages.empty()) {
      StandOn("Start");
      EXPECT_EQ(TextBlocks(), c.startPages) << c.what;
    }
  }
  // The kept duplicate is the first one.
  WriteDialog("Dup", "[Start]\n#Go {A}\n[A]\nOne\n[A]\nTwo\n");
  // The first case above reads only Start, so it can't show which [A] was kept; standing on A
  // does.
  Load("Dup");
  StandOn("A");
  EXPECT_EQ(TextBlocks(), std::vector<std::string>{"One"});
}

TEST_F(DialogTest, AMissingFileGivesAConversationThatSaysSoWithoutValidating) {
  Value map = Load("NoSuchDialog");
  EXPECT_TRUE(DataExists(map, 1));
  // The page sits under Start, where Load stands, and names the path with a backslash although the
  // fixture writes its files with a forward slash.
  EXPECT_EQ(TextBlocks(), std::vector<std::string>{"Unable to load dialog: Dialog\\NoSuchDialog.txt"});
  EXPECT_TRUE(Responses().empty());
  EXPECT_TRUE(Reports().empty());
}

// A dialog file of the wrong kind, or with nothing in it, never hangs or ends the game: a folder
// or a pipe in its place loads as a missing file does, its one page naming the file; an empty file
// loads as no blocks, which the validation reports as missing its start.
TEST_F(DialogTest, ADialogFileOfTheWrongKindLoadsAsOneThatCannotBeLoaded) {
  // Nothing writes to the pipe, and an ordinary blocking open for reading waits for a writer, so a
  // loader that opened it that way would hang here.
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
  } kinds[] = {
      {"AFolder", [](const std::string& path) { return std::filesystem::create_directory(path); }},
      {"APipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = std::string("Dialog/") + kind.name + ".txt";
    // Stops if the folder or pipe was not made: a path with nothing there gives the same page, and
    // the case would pass without testing its kind.
    ASSERT_TRUE(kind.make(path));
    Value map = Load(kind.name);
    EXPECT_TRUE(DataExists(map, 1));
    EXPECT_EQ(TextBlocks(), std::vector<std::string>{std::string("Unable to load dialog: Dialog\\") + kind.name + ".txt"});
    EXPECT_TRUE(Reports().empty());
    // Works for both kinds, as remove also takes away an empty folder.
    std::filesystem::remove(path);
  }
  WriteDialog("Empty", "");
  // Run directly rather than through Load, so DialogData still holds the pipe's data and this map
  // is the test's own to free at the end.
  Value map = Run(qsl_Script_LoadDialogFile, {"Empty"});
  EXPECT_TRUE(DataExists(map, 1));
  // 0 is the answer for data that fails the validation, here for want of a start.
  EXPECT_EQ(0, Run(qsl_Script_ValidateDialogData, {map}).Real());
  // Once as the file is loaded, once more for the data validated again on its own.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"it has no [Start] block", "it has no [Start] block"}));
  Run(qsl_Script_FreeDialogData, {map});
}

}  // namespace
