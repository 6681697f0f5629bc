// The plan a playthrough is steered from: its lines read into set-up lines, script commands,
// goals and milestones, a refused line named by its number, and the recording a growing script
// makes command by command.
#include "plan_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/temp_folder.h"
#include "tools/inputscript/script_recording.h"

namespace playthrough {
namespace {

// Only the kind is judged here; the parts of a line are left to the next test. The first word
// alone doesn't settle the kind: "click left" is a script command, while "click accept", "click
// offer" and "click text" are goals.
TEST(PlanFile, EachLineIsReadAsWhatItSays) {
  struct Case {
    const char* line;
    PlanKind kind;
  } cases[] = {
      {"", PlanKind::kBlank},
      {"# the seats", PlanKind::kComment},
      {"display 640x480", PlanKind::kSetUp},
      {"wait 300", PlanKind::kCommand},
      {"click left   # the third seat", PlanKind::kCommand},
      {"tap e", PlanKind::kCommand},
      {"now: menu == \"Game\"", PlanKind::kMilestone},
      {"now: keep player.Money as money", PlanKind::kMilestone},
      {"until pod.State == 0", PlanKind::kGoal},
      {"dock global.Mission.Ship", PlanKind::kGoal},
      {"click offer Difficulty == 0", PlanKind::kGoal},
      {"click accept", PlanKind::kGoal},
      {"click text \"Options\"", PlanKind::kGoal},
      {"point at text \"Shortblade\" within 60", PlanKind::kGoal},
      {"click every text except \"Quit\"", PlanKind::kGoal},
      {"now: layout", PlanKind::kMilestone},
      {"repeat", PlanKind::kRepeat},
      {"repeat at most 3  # the seating's draw", PlanKind::kRepeat},
      {"again unless pod.State == 2", PlanKind::kGoal},
  };
  // The set-up and the line are new for each case, so nothing read from one case can be mistaken
  // for the result of the next.
  for (const Case& c : cases) {
    Playthrough setUp;
    PlanLine l;
    std::string why;
    ASSERT_TRUE(ParsePlanLine(c.line, 1, "/p", &setUp, &l, &why)) << c.line << ": " << why;
    EXPECT_EQ(l.kind, c.kind) << c.line;
  }
}

// One PlanLine and one Playthrough serve the whole test, so each parse must start from a clean
// line. The later checks lean on this: a default such as personSeed -1 or within 10800 is expected
// right after lines that set other values.
TEST(PlanFile, GoalsAndTargetsAreReadWithTheirParts) {
  Playthrough setUp;
  PlanLine l;
  std::string why;
  // The comment comes off the end first, then the within, and what is left after "where" is the
  // condition. The 1200 stands in place of dock's default of 3000.
  ASSERT_TRUE(ParsePlanLine("dock oShip where Intent == \"Deliver\" within 1200  # a trader", 4, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kDock);
  EXPECT_EQ(l.goal.within, 1200);
  EXPECT_EQ(l.goal.target.kind, Target::Kind::kNearest);
  EXPECT_EQ(l.goal.target.object, "oShip");
  // An assertion, since `where` means something only when `filtered` is set.
  ASSERT_TRUE(l.goal.target.filtered);
  EXPECT_EQ(l.goal.target.where.value.variable, "Intent");
  EXPECT_EQ(l.goal.target.where.literal, "Deliver");
  EXPECT_EQ(l.comment, "# a trader");

  // The leading "global." makes this a kGlobal target: the next part is the global's name and the
  // last the variable of that instance. With no within written, walk to gets its 600 steps.
  ASSERT_TRUE(ParsePlanLine("walk to global.Mission.Ship", 5, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kWalkTo);
  EXPECT_EQ(l.goal.within, 600);
  EXPECT_EQ(l.goal.target.kind, Target::Kind::kGlobal);
  EXPECT_EQ(l.goal.target.global, "Mission");
  EXPECT_EQ(l.goal.target.field, "Ship");

  // The closing within belongs to the goal, not to the second check: "and" splits the text into
  // two checks and 90 becomes the goal's limit.
  ASSERT_TRUE(ParsePlanLine("until some oEnemy.State == \"Confronting\" and player.SecondsSinceSeen == 0 within 90", 6, "/p",
                            &setUp, &l, &why))
      << why;
  // The size is asserted before the elements are read, as indexing a shorter vector would be
  // undefined behaviour.
  ASSERT_EQ(l.goal.until.size(), 2u);
  EXPECT_EQ(l.goal.until[0].value.quantifier, Quantifier::kSome);
  EXPECT_EQ(l.goal.until[1].value.variable, "SecondsSinceSeen");
  EXPECT_EQ(l.goal.within, 90);

  // A "within" or an "and" inside a quoted text is the text's.
  ASSERT_TRUE(ParsePlanLine("until log \"in and within 5\"", 7, "/p", &setUp, &l, &why)) << why;
  ASSERT_EQ(l.goal.until.size(), 1u);
  EXPECT_EQ(l.goal.until[0].literal, "in and within 5");

  // What follows "click offer" picks the field that is filled: a quoted text goes to offerText,
  // comparisons go to offerWhere, one entry for each side of an "and".
  ASSERT_TRUE(ParsePlanLine("click offer \"rescue\"", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.offerText, "rescue");
  ASSERT_TRUE(ParsePlanLine("click offer Type == \"Rescue\" and Difficulty == 0", 8, "/p", &setUp, &l, &why)) << why;
  ASSERT_EQ(l.goal.offerWhere.size(), 2u);
  EXPECT_EQ(l.goal.offerWhere[1].value.variable, "Difficulty");

  // offerText also carries the text of the goals that look for drawn text, and the heading of the
  // row goal, so it has to be read together with the goal's kind.
  ASSERT_TRUE(ParsePlanLine("click text \"Restart tutorial\"", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kClickText);
  EXPECT_EQ(l.goal.offerText, "Restart tutorial");
  EXPECT_EQ(l.goal.within, 300);
  ASSERT_TRUE(ParsePlanLine("point at text \"Shortblade\" within 60", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kPointAtText);
  EXPECT_EQ(l.goal.offerText, "Shortblade");
  EXPECT_EQ(l.goal.within, 60);
  ASSERT_TRUE(ParsePlanLine("point at each row under \"Inventory\"", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kPointAtEachRow);
  EXPECT_EQ(l.goal.offerText, "Inventory");
  EXPECT_EQ(l.goal.within, 900);
  // The "until" here is part of the goal's own wording and opens no list of checks. Edges are
  // numbered left 0, right 1, top 2, bottom 3, hence the 3.
  ASSERT_TRUE(ParsePlanLine("pan until text \"Dock here\" near bottom edge within 300", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kPanText);
  EXPECT_EQ(l.goal.offerText, "Dock here");
  EXPECT_EQ(l.goal.edge, 3);
  EXPECT_EQ(l.goal.within, 300);
  // Quoted texts follow one another with only a space between them and are kept in the order
  // written. The bare form must give an empty list, meaning that no text is left out.
  for (const auto& [line, except] :
       {std::pair{"click every text", std::vector<std::string>{}},
        std::pair{"click every text except \"Quit\" \"Retire\"", std::vector<std::string>{"Quit", "Retire"}}}) {
    ASSERT_TRUE(ParsePlanLine(line, 8, "/p", &setUp, &l, &why)) << why;
    EXPECT_EQ(l.goal.kind, GoalKind::kClickEveryText) << line;
    EXPECT_EQ(l.goal.except, except) << line;
  }
  // A milestone's check lands in `check`, not in `goal.until`, and layout is a check word that
  // needs no comparison after it.
  ASSERT_TRUE(ParsePlanLine("now: layout", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.check.kind, CheckKind::kLayout);

  // The target ends where "until" begins, so the object's name must come out as "oEnemy" alone,
  // with the check and the limit read from the rest.
  ASSERT_TRUE(ParsePlanLine("walk to oEnemy until some oEnemy.State == \"Confronting\" within 400", 8, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.target.object, "oEnemy");
  ASSERT_EQ(l.goal.until.size(), 1u);
  EXPECT_EQ(l.goal.within, 400);

  // The L suffixes make both pairs hold a long, the type of Goal::within. The pairs in such a
  // braced list must share one type, or the loop doesn't compile.
  for (const auto& [line, within] : {std::pair{"dock by eye", 10800L}, std::pair{"dock by eye within 9000", 9000L}}) {
    ASSERT_TRUE(ParsePlanLine(line, 9, "/p", &setUp, &l, &why)) << why;
    EXPECT_EQ(l.goal.kind, GoalKind::kDockByEye) << line;
    EXPECT_EQ(l.goal.within, within) << line;
  }

  // A seed of -1 marks a flight that isn't flown as a person, which is why 0 has to stay usable as
  // a seed; a line further down checks that it is.
  ASSERT_TRUE(ParsePlanLine("dock by eye within 9000", 9, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.personSeed, -1);
  EXPECT_TRUE(l.goal.until.empty());
  ASSERT_TRUE(ParsePlanLine("dock by eye as a person seed 7 until pod.State == 1 and number oPlayer == 1 within 900", 9, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.kind, GoalKind::kDockByEye);
  EXPECT_EQ(l.goal.personSeed, 7);
  EXPECT_EQ(l.goal.within, 900);
  ASSERT_EQ(l.goal.until.size(), 2u);
  EXPECT_EQ(l.goal.until[0].value.variable, "State");
  // The checks may end a flight by eye that has no person's limits too. The seed must read -1
  // again although the line parsed just before left 7 in the same PlanLine.
  for (const char* line : {"dock by eye until pod.State == 1 within 700", "dock by eye until pod.State == 1"}) {
    ASSERT_TRUE(ParsePlanLine(line, 9, "/p", &setUp, &l, &why)) << line << ": " << why;
    EXPECT_EQ(l.goal.personSeed, -1) << line;
    EXPECT_EQ(l.goal.until.size(), 1u) << line;
  }
  ASSERT_TRUE(ParsePlanLine("dock by eye as a person seed 0", 9, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(l.goal.personSeed, 0);
  EXPECT_EQ(l.goal.within, 10800);
  EXPECT_EQ(l.goal.personLookSteps, 12);
  EXPECT_EQ(l.goal.personReactionSteps, 12);
  // `why` is overwritten by each refusal, so the message compared after the loop is that of the
  // last line, the one with seed -2. A negative seed is refused, which keeps it apart from the -1
  // that means no person.
  for (const char* bad : {"dock by eye as a person", "dock by eye as a person seed x", "dock by eye as a person seed -2 within 50"})
    EXPECT_FALSE(ParsePlanLine(bad, 9, "/p", &setUp, &l, &why)) << bad;
  EXPECT_EQ(why, "a person's flight is written \"dock by eye as a person seed N\"");
  // A slower person's looks and reaction, in either order, before the goal's checks.
  struct Limits {
    const char* line;
    int look, reaction;
  } limits[] = {
      {"dock by eye as a person seed 3 looking every 30 reacting after 24 until pod.State == 1 within 900", 30, 24},
      {"dock by eye as a person seed 3 reacting after 40", 12, 40},
      {"dock by eye as a person seed 3 reacting after 40 looking every 20", 20, 40},
  };
  // The second case names only a reaction, so its look must be back at 12 and not the 30 of the
  // case before. The third shows that the two limits may come in either order.
  for (const Limits& c : limits) {
    ASSERT_TRUE(ParsePlanLine(c.line, 9, "/p", &setUp, &l, &why)) << c.line << ": " << why;
    EXPECT_EQ(l.goal.personSeed, 3) << c.line;
    EXPECT_EQ(l.goal.personLookSteps, c.look) << c.line;
    EXPECT_EQ(l.goal.personReactionSteps, c.reaction) << c.line;
  }
  // The advice it flies by, each alone, all together, and none.
  struct Advice {
    // Each text brings its own leading space, so the empty one still joins up into a well-formed
    // line.
    const char* words;
    bool pauses, home;
  } advice[] = {
      {"", false, false},
      {" pausing to look", true, false},
      {" passing Home by", false, true},
      {" looking every 30 passing Home by reacting after 30 pausing to look", true, true},
  };
  // The advice is spliced in between the seed and the "until". The last case mixes it with the
  // numbered limits, so the words after the seed must be read in whatever order they come.
  for (const Advice& a : advice) {
    const std::string line = std::string("dock by eye as a person seed 3") + a.words + " until pod.State == 1 within 900";
    ASSERT_TRUE(ParsePlanLine(line, 9, "/p", &setUp, &l, &why)) << line << ": " << why;
    EXPECT_EQ(l.goal.personPausesToLook, a.pauses) << line;
    EXPECT_EQ(l.goal.personPassesHome, a.home) << line;
    EXPECT_EQ(l.goal.within, 900) << line;
  }
  // Advice that begins with the right word but goes on wrongly is told its own wording, not the
  // general message about limits that the next loop expects.
  for (const auto& [bad, told] : {std::pair{"dock by eye as a person seed 3 pausing to", "that advice is written \"pausing to look\""},
                                  std::pair{"dock by eye as a person seed 3 pausing for a look", "that advice is written \"pausing to look\""},
                                  std::pair{"dock by eye as a person seed 3 passing Home", "that advice is written \"passing Home by\""}}) {
    EXPECT_FALSE(ParsePlanLine(bad, 9, "/p", &setUp, &l, &why)) << bad;
    EXPECT_EQ(why, told) << bad;
  }
  // A missing number, a zero, a word in place of the number, the two prepositions swapped and an
  // unknown word all get the same message. A look every 0 steps is refused, so the least is 1.
  for (const char* bad : {"dock by eye as a person seed 3 looking every", "dock by eye as a person seed 3 looking every 0",
                          "dock by eye as a person seed 3 looking after 30", "dock by eye as a person seed 3 reacting every 30",
                          "dock by eye as a person seed 3 blinking every 30", "dock by eye as a person seed 3 reacting after x"}) {
    EXPECT_FALSE(ParsePlanLine(bad, 9, "/p", &setUp, &l, &why)) << bad;
    EXPECT_EQ(why, "a person's limits are written \"looking every N\" and \"reacting after N\" (steps)") << bad;
  }
  EXPECT_FALSE(ParsePlanLine("dock by eye global.Objective", 9, "/p", &setUp, &l, &why));

  // A set-up line leaves its value in the Playthrough passed in, not in the goal, so the limit is
  // looked for there.
  ASSERT_TRUE(ParsePlanLine("limit 200", 9, "/p", &setUp, &l, &why)) << why;
  EXPECT_EQ(setUp.limitSeconds, 200);
}

TEST(PlanFile, ABadLineIsRefusedWithItsNumber) {
  struct Case {
    const char* plan;
    const char* error;
  } cases[] = {
      {"wait 3\nfly home\nnow: menu == \"Game\"\n", "p/plan.txt line 2: unknown command \"fly\""},
      {"step 30: menu == \"Game\"\n", "p/plan.txt line 1: a plan's milestone is written \"now: <check>\": its step is the one the plan has reached"},
      {"wait 3\nnow: menu = 1\n", "p/plan.txt line 2: no comparison (== != < <= > >=) and no check word (keep, distinct, exists, absent, log, told, file, nofile, same, storefile, picture, playing, layout, shows)"},
      {"dock ship\n", "p/plan.txt line 1: \"ship\" is no target (an object, global.Name or global.Name.Variable)"},
      {"dock global.\n", "p/plan.txt line 1: \"global.\" is no target (global.Name or global.Name.Variable)"},
      {"walk to oGun where Carried\n", "p/plan.txt line 1: no comparison (== != < <= > >=) and no check word (keep, distinct, exists, absent, log, told, file, nofile, same, storefile, picture, playing, layout, shows)"},
      {"until pod.State == 1 within soon\n", "p/plan.txt line 1: within needs a number of steps"},
      {"until picture \"a.png\"\n", "p/plan.txt line 1: until waits for no picture"},
      {"click offer \"\"\n", "p/plan.txt line 1: click offer needs a text to look for"},
      {"click text Options\n", "p/plan.txt line 1: click text is written with a \"quoted text\""},
      {"point at text \"\"\n", "p/plan.txt line 1: point at text is written with a \"quoted text\""},
      {"pan until text \"Dock here\" near the middle\n",
       "p/plan.txt line 1: pan until text is written \"<text>\" near left|right|top|bottom edge"},
      {"point at each row under Inventory\n",
       "p/plan.txt line 1: point at each row under is written with the heading's \"quoted text\""},
      {"click every text except Quit\n", "p/plan.txt line 1: click every text except is followed by \"quoted texts\""},
      {"click every text except \"Quit\" Back\n", "p/plan.txt line 1: click every text except is followed by \"quoted texts\""},
      {"dock by eye oShip\n", "p/plan.txt line 1: dock by eye names no target: it flies to the marker it sees"},
      {"display big\n", "p/plan.txt line 1: display needs a size like 320x240"},
      {"wait 3\n", "p/plan.txt line 1: no milestone"},
      {"now: player.Money > {money}\n", "p/plan.txt line 1: {money} is kept by no line before this one"},
      {"until player.Money > {money}\nnow: keep player.Money as money\n", "p/plan.txt line 1: {money} is kept by no line before this one"},
      {"until keep player.Money as money\n", "p/plan.txt line 1: a goal keeps no value: keep is written as a milestone (now: keep ...)"},
      {"repeat at most 0\n", "p/plan.txt line 1: repeat is written \"repeat\" or \"repeat at most K\" (K passes, 1 or more)"},
      {"repeat twice\n", "p/plan.txt line 1: repeat is written \"repeat\" or \"repeat at most K\" (K passes, 1 or more)"},
      {"wait 3\nagain unless pod.State == 2\n", "p/plan.txt line 2: again unless without a repeat before it"},
      {"repeat\nwait 3\nrepeat\n", "p/plan.txt line 3: a repeat inside a repeat: close the first with again unless"},
      {"wait 1\nrepeat at most 2\nwait 3\nnow: pod.State == 2\n", "p/plan.txt line 2: repeat without an again unless after it"},
      {"repeat\nagain pod.State == 2\n", "p/plan.txt line 2: again is written \"again unless <check>\""},
      {"repeat\nagain unless picture \"a.png\"\n", "p/plan.txt line 2: again unless waits for no picture"},
      {"repeat\nagain unless keep pod.State as s\n", "p/plan.txt line 2: a goal keeps no value: keep is written as a milestone (now: keep ...)"},
      {"repeat\nagain unless pod.State > {s}\nnow: keep pod.State as s\n", "p/plan.txt line 2: {s} is kept by no line before this one"},
      {"walk to oKeycard until keep player.Money as money\n", "p/plan.txt line 1: a goal keeps no value: keep is written as a milestone (now: keep ...)"},
  };
  // Messages are compared in full, so rewording one in the parser means changing it here. The list
  // of check words stands in two of the cases, and a new check word has to be added to both.
  for (const Case& c : cases) {
    Plan plan;
    std::string error;
    EXPECT_FALSE(ParsePlan(c.plan, "p", "/p", &plan, &error)) << c.plan;
    EXPECT_EQ(error, c.error) << c.plan;
  }
}

TEST(PlanFile, APlanKeepsItsLinesInOrder) {
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan("# A start.\nsave ../saves/home\n\nwait 300\nnow: menu == \"Game\"  # seated\n", "p", "/work/p", &plan,
                        &error))
      << error;
  ASSERT_EQ(plan.lines.size(), 5u);
  // The save path is resolved against the plan's folder, so "../saves/home" from /work/p becomes
  // /work/saves/home. The command beside it stays as written, since it is copied to the milestone
  // file.
  EXPECT_EQ(plan.setUp.save, "/work/saves/home");
  EXPECT_EQ(plan.lines[1].command, "save ../saves/home");
  EXPECT_EQ(plan.lines[3].command, "wait 300");
  EXPECT_EQ(plan.lines[4].line, 5);
  // The check's text has lost both the "now:" before it and the comment after it; the comment is
  // held separately with its '#'.
  EXPECT_EQ(plan.lines[4].check.text, "menu == \"Game\"");
  EXPECT_EQ(plan.lines[4].comment, "# seated");
}

// A repeat's passes and where its again sends the steering back: the line after the repeat, with
// the passes it allows.
TEST(PlanFile, AnAgainGoesBackToItsRepeat) {
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan("wait 3\nrepeat at most 5\ntap e\nagain unless some oPlayer.Status == \"Captured\" and pod.State == 2 within 60\n"
                        "repeat\nwait 1\nagain unless pod.State == 0\nnow: pod.State == 0\n",
                        "p", "/p", &plan, &error))
      << error;
  ASSERT_EQ(plan.lines.size(), 8u);
  EXPECT_EQ(plan.lines[1].passes, 5);
  const Goal& first = plan.lines[3].goal;
  EXPECT_EQ(first.kind, GoalKind::kAgainUnless);
  // loopStart is the index of the repeat line itself, here 1, so the first line played again is
  // the one at index 2.
  EXPECT_EQ(plan.lines[3].loopStart, 1u);
  EXPECT_EQ(first.within, 60);
  ASSERT_EQ(first.until.size(), 2u);
  EXPECT_EQ(first.until[0].value.quantifier, Quantifier::kSome);
  EXPECT_EQ(first.until[1].number, 2);
  // The second loop must take nothing from the first: its repeat gives no number and gets 8
  // passes, not 5, its again points to index 4, and its limit is the default 600, not 60.
  EXPECT_EQ(plan.lines[4].passes, 8);
  EXPECT_EQ(plan.lines[6].loopStart, 4u);
  EXPECT_EQ(plan.lines[6].goal.within, 600);
}

// The steering tool records a script as it grows: command by command it must make the bytes the
// whole script makes, or the replay would not play what was steered.
TEST(PlanFile, ARecordingMadeCommandByCommandIsTheWholeScriptsRecording) {
  // Space is held down across a move and a click before it is let go, so the recorder has to carry
  // the state of the input from one command to the next. The comment line is there because it too
  // is handed to the recorder and must be accepted.
  const std::string script = "wait 3\nmove 10 20\ndown space\n# aim\nmove 30 40\nclick middle\nup space\ntap e\nwheel down\n";
  TempFolder folder("plan_recording");
  std::istringstream whole(script);
  // The recording made in one go is the reference for both the step count and the bytes compared
  // at the end.
  const ScriptRecordingResult r = InputScript_WriteRecording(whole, folder / "whole.rec");
  ASSERT_TRUE(r.ok) << r.error;
  ScriptRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(folder / "grown.rec", &error)) << error;
  std::istringstream lines(script);
  long total = 0;
  for (std::string line; std::getline(lines, line);) {
    long steps = 0;
    ASSERT_TRUE(recorder.Command(line, &steps, &error)) << line << ": " << error;
    total += steps;
    // Each command's steps are in the file when it returns: a game reading it finds them.
    EXPECT_EQ(ReadTestFile(folder / "grown.rec").size(), static_cast<size_t>(total) * 3034u) << line;
  }
  long steps = 0;
  // A refused command must report no steps and write nothing. It is tried before the file is
  // closed, so any stray bytes from it would show in the final comparison with the whole
  // recording.
  EXPECT_FALSE(recorder.Command("tap nokey", &steps, &error));
  EXPECT_EQ(error, "unknown key");
  EXPECT_EQ(steps, 0);
  recorder.Close();
  EXPECT_EQ(total, r.steps);
  EXPECT_EQ(ReadTestFile(folder / "grown.rec"), ReadTestFile(folder / "whole.rec"));
}

}  // namespace
}  // namespace playthrough
