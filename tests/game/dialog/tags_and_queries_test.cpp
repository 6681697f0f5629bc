// Tags filled in at every fetch, and the queries on headers that are the end, empty or missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialog/dialog_fixture.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/crash.h"

using namespace game;

namespace {

// The limit counts replacements: of eleven tags ten become Tessa and the last stays as written.
// Tag names are matched by case, so playername is invalid, and a < with no > after it is left
// alone.
TEST_F(DialogTest, TagsAreReplacedByTheirValuesWithinTenReplacements) {
  const std::string eleven = "<PlayerName><PlayerName><PlayerName><PlayerName><PlayerName><PlayerName><PlayerName>"
                             "<PlayerName><PlayerName><PlayerName><PlayerName>";
  const struct {
    std::string text, expected;
  } cases[] = {
      {"Hello <PlayerName>!", "Hello Tessa!"},
      {"<Nope>", "(Invalid Tag: Nope)"},
      {"<playername>", "(Invalid Tag: playername)"},
      {"a < b", "a < b"},
      {eleven, "TessaTessaTessaTessaTessaTessaTessaTessaTessaTessa<PlayerName>"},
      {"no tags", "no tags"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(qsl_Script_ReplaceTags, {c.text}).Text(), c.expected) << c.text;
}

TEST_F(DialogTest, AClosingBracketBeforeTheFirstOpeningOneRepeatsTheTextBetweenUntilTheLimit) {
  // Each pass puts the empty tag's value after "x>y" and then everything after the ">" again, so
  // the part between the brackets doubles and gains one value: 2^10 - 1 values after ten passes.
  const std::string out = Run(qsl_Script_ReplaceTags, {"x>y<z"}).Text();
  // The first pass keeps "x>y" before the <, adds the value and then "y<z" from after the >,
  // giving "x>y(Invalid Tag: )y<z". Later passes keep that beginning and the "y<z" at the end, so
  // both can be checked whatever the number of passes.
  EXPECT_EQ(out.rfind("x>y(Invalid Tag: )y", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 3), "y<z");
  size_t count = 0;
  for (size_t at = out.find("(Invalid Tag: )"); at != std::string::npos; at = out.find("(Invalid Tag: )", at + 1)) ++count;
  // The count goes 1, 3, 7 and so on, doubling and adding one, up to 1023 at the tenth pass.
  EXPECT_EQ(count, 1023u);
}

TEST_F(DialogTest, ATagShowsItsValueAtTheMomentOfDrawing) {
  WriteDialog("Tagged", "[Start]\nHi <PlayerName>\n#Bye <PlayerName> {End}\n");
  Load("Tagged");
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), "Hi Tessa");
  // Changed without loading again: the data keeps the tag itself, so the same page now reads Hi
  // Ruth.
  On(player_->id, iv::Forename) = "Ruth";
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), "Hi Ruth");
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseText, {0}).Text(), "Bye Ruth");
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseHeader, {0}).Text(), "End");
  // 1 because Start's one answer leads to End.
  EXPECT_EQ(Run(qsl_Script_DialogHasEndResponse).Real(), 1);
}

TEST_F(DialogTest, MissionTagsReadThePersonalMissionAndItsShip) {
  CInstance* mission = Make(oMission);
  CInstance* ship = Make(oShip);
  // The fixture's own mission has no ship, so the hazards need this one.
  On(mission->id, iv::Ship) = ship->id;
  On(mission->id, iv::Target) = "The Warden";
  On(mission->id, iv::ProblemDescription) = "They took the crew.";
  On(player_->id, iv::PersonalMissionCost) = 1234.6;
  On(mission->id, iv::Started) = 1;
  On(ship->id, iv::ArmouredGuards) = 2;
  On(ship->id, iv::ShieldedGuards) = 1;
  On(player_->id, iv::PersonalMission) = mission->id;
  EXPECT_EQ(Run(qsl_Script_GetTagValue, {"PersonalMissionTarget"}).Text(), "The Warden");
  EXPECT_EQ(Run(qsl_Script_GetTagValue, {"ProblemDescription"}).Text(), "They took the crew.");
  // The cost is cut to whole dollars, not rounded: 1234.6 would otherwise show as $1235.
  EXPECT_EQ(Run(qsl_Script_GetTagValue, {"PersonalMissionCost"}).Text(), "$1234");
  // The value 2 gives the line about all guards and 1 the plain one. Each hazard ends with a #
  // line break, the last one too.
  EXPECT_EQ(Run(qsl_Script_GetTagValue, {"PersonalMissionHazards"}).Text(), "All guards have armour#Shield guards#");
  host_.Destroy(ship);
  // The mission still holds the id of the destroyed ship, so the tag has to notice that the ship
  // is gone before reading its guards.
  EXPECT_EQ(Run(qsl_Script_GetTagValue, {"PersonalMissionHazards"}).Text(), "Ship no longer detected");
}

TEST_F(DialogTest, QueriesOnTheEndAnEmptyBlockAndAMissingBlock) {
  // Two blocks that lead to each other, with no text and no answer to End, so the zeros below come
  // from blocks that do exist.
  WriteDialog("Q", "[Start]\n#Go {A}\n[A]\n#Back {Start}\n");
  Load("Q");
  StandOn("End");
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlockCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_DialogHasEndResponse).Real(), 0);
  // The file has no [End] block, yet standing on End is no fault: it answers as empty and is not
  // reported.
  EXPECT_TRUE(Reports().empty());
  StandOn("A");
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlockCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_DialogHasEndResponse).Real(), 0);
  // A header without a block answers 0 and the empty text after one report per call.
  StandOn("Nowhere");
  const long long before = Crash_ReportCount();
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlockCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseCount).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetDialogTextBlock, {0}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseText, {0}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseHeader, {0}).Text(), "");
  // Told once, in the game and the main log; no message box.
  EXPECT_EQ(Crash_ReportCount() - before, 0);
  // Nothing was cleared since the load, so this also shows that the queries on A, a block without
  // text, reported nothing.
  EXPECT_EQ(Reports(), std::vector<std::string>{"it has no block [Nowhere], so the conversation stops short"});
  // No data at all.
  Run(qsl_Script_FreeDialogData, {Global(gv::DialogData)});
  // Freeing the same data twice is allowed, and so is freeing -1, the value of a closed
  // conversation, which the fixture's first Load relies on.
  Run(qsl_Script_FreeDialogData, {Global(gv::DialogData)});
  Run(qsl_Script_FreeDialogData, {-1});
  EXPECT_FALSE(DataExists(Global(gv::DialogData), 1));
  // With the data gone the query still answers 0, though the header is still set to Nowhere.
  EXPECT_EQ(Run(qsl_Script_GetDialogResponseCount).Real(), 0);
}

}  // namespace
