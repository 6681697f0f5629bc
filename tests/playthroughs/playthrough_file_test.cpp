// Reading a playthrough's milestone list and script: what each line means, and the lines refused
// with their number.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/input_recording.h"
#include "input/input_state.h"
#include "playthrough_file.h"
#include "support/temp_folder.h"
#include "tools/inputscript/script_recording.h"

namespace playthrough {
namespace {

// One list carries a line of nearly every plain form, so the indexes used below follow the order
// of its step lines: the first `step 10:` is milestone 0 and `shows every` is milestone 17. A line
// added in the middle shifts every later index.
TEST(PlaythroughFile, ReadsSetUpAndMilestones) {
  Playthrough p;
  std::string error;
  // Nothing is opened on disk here: the text, the name and the folder are handed in, so `/p/start`
  // need not exist. The parser's own message is streamed, so a failure tells which line of the
  // list was refused.
  ASSERT_TRUE(ParseMilestones("# a start\nsave ../saves/home\ndisplay 400x300\nlimit 90\n"
                              "step 10: global.Debug == 0   # a comment\n"
                              "step 10: player.x >= -2.5\n"
                              "step 20: ship.Name != \"x # y\"\n"
                              "step 30: number oStation > 3\n"
                              "step 31: oGalaxy.GalaxyFolder == \"Galaxy 1\\\\\"\n"
                              "step 40: exists oMenu\nstep 41: absent oPlayer\n"
                              "step 50: log \"Galaxy saved\"\nstep 60: file \"Galaxy 1/Galaxy.txt\"\n"
                              "step 70: menu == \"Options\"\nstep 70: room == \"rSpace\"\n"
                              "step 80: nofile \"Galaxy 1/Characters/Ada Lovelace.dat\"\n"
                              "step 90: picture \"options page.png\"\n"
                              "step 95: same \"Galaxy 1/Characters/Ada Lovelace.dat\" as step 90\n"
                              "step 95: same \"Options.txt\"  as step 0\n"
                              "step 96: shows \"Shortblade $6\"\n"
                              "step 97: told \"is damaged\"\n"
                              "step 98: shows every oPlayer.Name\n",
                              "start", "/p/start", &p, &error))
      << error;
  EXPECT_EQ(p.name, "start");
  // `../saves/home` is resolved from `/p/start` and the `..` is folded away, so the result is a
  // plain path and not `/p/start/../saves/home`.
  EXPECT_EQ(p.save, "/p/saves/home");
  EXPECT_EQ(p.displayWidth, 400);
  EXPECT_EQ(p.displayHeight, 300);
  EXPECT_EQ(p.limitSeconds, 90);
  // An assertion that stops the test, since the indexing below up to 17 would read past the end of
  // a shorter vector.
  ASSERT_EQ(p.milestones.size(), 18u);
  const Check& debug = p.milestones[0].check;
  EXPECT_EQ(p.milestones[0].step, 10);
  EXPECT_EQ(p.milestones[0].line, 5);
  EXPECT_EQ(debug.kind, CheckKind::kCompare);
  EXPECT_EQ(debug.value.subject, Subject::kGlobal);
  EXPECT_EQ(debug.value.variable, "Debug");
  EXPECT_EQ(debug.op, "==");
  // The flag tells which field holds the literal: false here means `number` is the one to read,
  // true means `literal`, as for the ship's name further down.
  EXPECT_FALSE(debug.textLiteral);
  EXPECT_EQ(debug.number, 0);
  // The kept text is the check alone: the `step 10:` before it, the trailing comment and the
  // blanks between the two are gone.
  EXPECT_EQ(debug.text, "global.Debug == 0");
  EXPECT_EQ(p.milestones[1].check.value.subject, Subject::kPlayer);
  EXPECT_EQ(p.milestones[1].check.op, ">=");
  // The sign belongs to the literal, and -2.5 has an exact binary form, so plain equality is sound
  // here.
  EXPECT_EQ(p.milestones[1].check.number, -2.5);
  EXPECT_EQ(p.milestones[2].check.value.subject, Subject::kShip);
  EXPECT_TRUE(p.milestones[2].check.textLiteral);
  EXPECT_EQ(p.milestones[2].check.literal, "x # y");  // a '#' inside quotes is no comment
  // For `number oStation` the object's name goes into `value.object`, while `exists oMenu` below
  // puts its name into `literal`. Code that reads a check has to look at the kind first to know
  // where the name is.
  EXPECT_EQ(p.milestones[3].check.value.subject, Subject::kNumber);
  EXPECT_EQ(p.milestones[3].check.value.object, "oStation");
  EXPECT_EQ(p.milestones[4].check.value.subject, Subject::kObject);
  EXPECT_EQ(p.milestones[4].check.value.object, "oGalaxy");
  // After C++ unescaping, both the list and the expectation hold two backslashes. The parser takes
  // a backslash as an ordinary character, so one right before the closing quote does not keep the
  // text open.
  EXPECT_EQ(p.milestones[4].check.literal, "Galaxy 1\\\\");
  EXPECT_EQ(p.milestones[5].check.kind, CheckKind::kExists);
  EXPECT_EQ(p.milestones[5].check.literal, "oMenu");
  EXPECT_EQ(p.milestones[6].check.kind, CheckKind::kAbsent);
  EXPECT_EQ(p.milestones[7].check.kind, CheckKind::kLog);
  EXPECT_EQ(p.milestones[7].check.literal, "Galaxy saved");
  // The path stays relative as written; unlike `save`, it is not joined to the playthrough's
  // folder while parsing.
  EXPECT_EQ(p.milestones[8].check.kind, CheckKind::kFile);
  EXPECT_EQ(p.milestones[8].check.literal, "Galaxy 1/Galaxy.txt");
  EXPECT_EQ(p.milestones[9].check.value.subject, Subject::kMenu);
  EXPECT_EQ(p.milestones[10].check.value.subject, Subject::kRoom);
  EXPECT_EQ(p.milestones[11].check.kind, CheckKind::kNoFile);
  EXPECT_EQ(p.milestones[11].check.literal, "Galaxy 1/Characters/Ada Lovelace.dat");
  EXPECT_EQ(p.milestones[12].check.kind, CheckKind::kPicture);
  EXPECT_EQ(p.milestones[12].check.literal, "options page.png");
  EXPECT_EQ(p.milestones[13].check.kind, CheckKind::kSame);
  EXPECT_EQ(p.milestones[13].check.literal, "Galaxy 1/Characters/Ada Lovelace.dat");
  // Step 90 is allowed here because the milestone itself is at step 95; a step later than the
  // milestone's own is refused, as the next test shows.
  EXPECT_EQ(p.milestones[13].check.asStep, 90);
  // This line has two blanks before `as step 0`, so the gap between the closing quote and `as` may
  // be wider than one blank.
  EXPECT_EQ(p.milestones[14].check.literal, "Options.txt");
  EXPECT_EQ(p.milestones[14].check.asStep, 0);
  EXPECT_EQ(p.milestones[15].check.kind, CheckKind::kShows);
  EXPECT_EQ(p.milestones[15].check.literal, "Shortblade $6");
  // Both forms of `shows` share one kind, and the quantifier tells them apart: kFirst means the
  // text to find is in `literal`, kEvery means it is read from the instances named in `value`.
  EXPECT_EQ(p.milestones[15].check.value.quantifier, Quantifier::kFirst);
  EXPECT_EQ(p.milestones[16].check.kind, CheckKind::kTold);
  EXPECT_EQ(p.milestones[16].check.literal, "is damaged");
  const Check& labels = p.milestones[17].check;
  EXPECT_EQ(labels.kind, CheckKind::kShows);
  // With kEvery the object and the variable come from `value`, split at the dot: `oPlayer.Name`
  // gives `oPlayer` and `Name`.
  EXPECT_EQ(labels.value.quantifier, Quantifier::kEvery);
  EXPECT_EQ(labels.value.object, "oPlayer");
  EXPECT_EQ(labels.value.variable, "Name");
}

TEST(PlaythroughFile, RefusesABadLineWithItsNumber) {
  // Some rows put a valid set-up line first so that the refusal comes from the rule under test:
  // without `sound loopback`, `playing oMusic.PeaceMusic` is refused for the missing sound, and
  // with it `playing menu` gets as far as the rule on variables. The bad user ids go round the
  // limit of 17: 16 digits, 18 digits, and 17 characters ending in a letter.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"step 5: room == \"rSpace\"\nstep 4: menu == \"Game\"\n", "p/milestones.txt line 2: step 4 comes after step 5"},
      {"step 5: room == \"rSpace\"\n\njump 7\n", "p/milestones.txt line 3: unknown command \"jump\""},
      {"step five: room == \"rSpace\"\n", "p/milestones.txt line 1: a milestone is written \"step N: <check>\""},
      {"step 5 room == \"rSpace\"\n", "p/milestones.txt line 1: a milestone is written \"step N: <check>\""},
      {"step -5: room == \"rSpace\"\n", "p/milestones.txt line 1: a milestone is written \"step N: <check>\""},
      {"step 5: room\n", "p/milestones.txt line 1: no comparison (== != < <= > >=) and no check word (keep, distinct, exists, absent, log, told, file, nofile, same, storefile, picture, playing, layout, shows)"},
      {"step 5: room == rSpace\n", "p/milestones.txt line 1: \"rSpace\" is neither a number nor a \"quoted text\""},
      {"step 5: pod == 3\n", "p/milestones.txt line 1: \"pod\" is no value (global.X, player.X, number oX, room, menu, ...)"},
      {"step 5: station.x == 3\n", "p/milestones.txt line 1: \"station\" holds no variables (global, player, pod, camera, ship or an object)"},
      {"step 5: player.2x == 3\n", "p/milestones.txt line 1: \"2x\" is no variable name"},
      {"step 5: number ship > 0\n", "p/milestones.txt line 1: number needs an object name, not \"ship\""},
      {"step 5: exists player\n", "p/milestones.txt line 1: \"player\" is no object name"},
      {"step 5: log Galaxy\n", "p/milestones.txt line 1: a \"quoted text\" must follow"},
      {"step 5: shows Shop\n", "p/milestones.txt line 1: a \"quoted text\" must follow"},
      {"step 5: told is damaged\n", "p/milestones.txt line 1: a \"quoted text\" must follow"},
      {"step 5: shows every global.Name\n", "p/milestones.txt line 1: every reads a variable of an object's instances (every oEnemy.State)"},
      {"step 5: shows every oPlayer.Name == 3\n", "p/milestones.txt line 1: \"Name == 3\" is no variable name"},
      {"step 5: file \"../Galaxy.txt\"\n", "p/milestones.txt line 1: the file must be named inside the save area"},
      {"step 5: file \"/etc/passwd\"\n", "p/milestones.txt line 1: the file must be named inside the save area"},
      {"step 5: nofile \"../Options.txt\"\n", "p/milestones.txt line 1: the file must be named inside the save area"},
      {"step 5: nofile Options.txt\n", "p/milestones.txt line 1: a \"quoted text\" must follow"},
      {"step 5: picture \"../golden.png\"\n", "p/milestones.txt line 1: the picture must be named inside the playthrough's folder"},
      {"step 5: same \"Options.txt\" as step 6\n", "p/milestones.txt line 1: same compares with step 6, which comes after step 5"},
      {"step 5: same \"../Options.txt\" as step 1\n", "p/milestones.txt line 1: the file must be named inside the save area"},
      {"step 5: same Options.txt as step 1\n", "p/milestones.txt line 1: same needs a \"quoted path\" and \"as step N\""},
      {"step 5: same \"Options.txt\"\n", "p/milestones.txt line 1: same needs \"as step N\" after its path"},
      {"step 5: same \"Options.txt\" as 1\n", "p/milestones.txt line 1: same needs \"as step N\" after its path"},
      {"step 5: picture golden.png\n", "p/milestones.txt line 1: a \"quoted text\" must follow"},
      {"display 320\nstep 5: room == \"rSpace\"\n", "p/milestones.txt line 1: display needs a size like 320x240"},
      {"limit soon\n", "p/milestones.txt line 1: limit needs a number of seconds"},
      {"save\n", "p/milestones.txt line 1: save needs a folder"},
      {"sound speakers\n", "p/milestones.txt line 1: sound takes the one output \"loopback\""},
      {"step 5: loudness > 0.01\n", "p/milestones.txt line 1: the sound is heard only after the set-up line \"sound loopback\""},
      {"step 5: peak <= 0.9\n", "p/milestones.txt line 1: the sound is heard only after the set-up line \"sound loopback\""},
      {"sound loopback\nstep 5: playing peak\n", "p/milestones.txt line 2: playing reads a voice or a sound from a variable (playing oMusic.PeaceMusic)"},
      {"step 5: playing oMusic.PeaceMusic\n", "p/milestones.txt line 1: the sound is heard only after the set-up line \"sound loopback\""},
      {"sound loopback\nstep 5: playing menu\n", "p/milestones.txt line 2: playing reads a voice or a sound from a variable (playing oMusic.PeaceMusic)"},
      {"sound loopback\nstep 5: playing some oMusic.PeaceMusic\n", "p/milestones.txt line 2: playing reads a voice or a sound from a variable (playing oMusic.PeaceMusic)"},
      {"step 5: gain oMusic.PeaceMusic > 0\n", "p/milestones.txt line 1: the sound is heard only after the set-up line \"sound loopback\""},
      {"sound loopback\nstep 5: gain loudness > 0\n", "p/milestones.txt line 2: gain reads a voice from a variable (gain oLoopingSounds.ThrustSound)"},
      {"sound loopback\nstep 5: gain gain oMusic.PeaceMusic > 0\n", "p/milestones.txt line 2: gain reads a voice from a variable (gain oLoopingSounds.ThrustSound)"},
      {"sound loopback\nstep 5: playing gain oMusic.PeaceMusic\n", "p/milestones.txt line 2: playing reads a voice or a sound from a variable (playing oMusic.PeaceMusic)"},
      {"sound loopback\nstep 5: playing\n", "p/milestones.txt line 2: no comparison (== != < <= > >=) and no check word (keep, distinct, exists, absent, log, told, file, nofile, same, storefile, picture, playing, layout, shows)"},
      {"# nothing\n", "p/milestones.txt line 1: no milestone"},
      {"store\n", "p/milestones.txt line 1: store needs a folder"},
      {"store ../stores/friends\nuser A\n", "p/milestones.txt line 2: user needs a store user's 17-digit id"},
      {"store ../stores/friends\nuser 7656119796028793\n", "p/milestones.txt line 2: user needs a store user's 17-digit id"},
      {"store ../stores/friends\nuser 765611979602879301\n", "p/milestones.txt line 2: user needs a store user's 17-digit id"},
      {"store ../stores/friends\nuser 7656119796028793x\n", "p/milestones.txt line 2: user needs a store user's 17-digit id"},
      {"user 76561197960287930\nstep 5: menu == \"Game\"\n",
       "p/milestones.txt line 2: a user plays on a store: the set-up line \"store <folder>\" is missing"},
      {"step 5: storefile \"users/76561197960287930/user.txt\"\n",
       "p/milestones.txt line 1: a store's file is read only after the set-up line \"store <folder>\""},
      {"store s\nstep 5: storefile \"../app.txt\"\n", "p/milestones.txt line 2: the file must be named inside the store's root"},
      {"store s\nstep 5: storefile \"/etc/passwd\"\n", "p/milestones.txt line 2: the file must be named inside the store's root"},
      {"store s\nstep 5: storefile app.txt\n", "p/milestones.txt line 2: a \"quoted text\" must follow"},
  };
  for (const Case& c : cases) {
    // A new playthrough for each row, so that no store, sound setting or earlier step of one row
    // can change how the next is judged.
    Playthrough p;
    std::string error;
    // Expectations that let the loop go on, with the row's text streamed, so one run names every
    // row that differs.
    EXPECT_FALSE(ParseMilestones(c.text, "p", "/p", &p, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A store stand-in's root and its user: the root found from the playthrough's folder as a save area
// is, in either order of the lines; the store's files checked by their path in that root.
TEST(PlaythroughFile, ReadsAStoreAndItsUser) {
  // Both orders must give the same playthrough, so the need for a store cannot be judged at the
  // `user` line itself. The two milestones added below share step 9: the word `item` counts as
  // kept because its line comes first, not because its step is earlier.
  for (const char* text : {"store ../stores/friends\nuser 76561197960287930\n", "user 76561197960287930\nstore ../stores/friends\n"}) {
    Playthrough p;
    std::string error;
    ASSERT_TRUE(ParseMilestones(std::string(text) + "step 9: keep oSteamWorkshopManager.ItemId as item\n"
                                                    "step 9: storefile \"items/{item}/content/Characters/Character0.dat\"\n",
                                "b", "/p/b", &p, &error))
        << error;
    // The same folding as for a save area: `../stores/friends` from `/p/b` becomes
    // `/p/stores/friends`.
    EXPECT_EQ(p.store, "/p/stores/friends");
    EXPECT_EQ(p.user, "76561197960287930");
    // A store line leaves the save area alone, so the run would still start from a fresh one.
    EXPECT_TRUE(p.save.empty());
    ASSERT_EQ(p.milestones.size(), 2u);
    const Check& file = p.milestones[1].check;
    EXPECT_EQ(file.kind, CheckKind::kStoreFile);
    // Parsing leaves `{item}` in the path as written, since its value is known only once the game
    // has run to the keeping step.
    EXPECT_EQ(file.literal, "items/{item}/content/Characters/Character0.dat");
    // The word comes back without its braces, in the form in which the `keep` line stored it.
    EXPECT_EQ(KeptWordsUsed(file), std::vector<std::string>{"item"});
  }
  // Without a user the stand-in chooses; without a store there is no store service at all.
  Playthrough alone, none;
  std::string error;
  ASSERT_TRUE(ParseMilestones("store s\nstep 1: menu == \"Menu\"\n", "a", "/p/a", &alone, &error)) << error;
  // A folder without `..` is simply put under the playthrough's own: `s` from `/p/a` is `/p/a/s`.
  EXPECT_EQ(alone.store, "/p/a/s");
  EXPECT_TRUE(alone.user.empty());
  ASSERT_TRUE(ParseMilestones("step 1: menu == \"Menu\"\n", "n", "/p/n", &none, &error)) << error;
  EXPECT_TRUE(none.store.empty());
  EXPECT_TRUE(IsSetUpCommand("store"));
  EXPECT_TRUE(IsSetUpCommand("user"));
}

// The game's sound mixed on the loopback output: its loudness compared, a voice's playing checked.
TEST(PlaythroughFile, TheSoundIsHeardOnTheLoopbackOutput) {
  Playthrough p;
  std::string error;
  ASSERT_TRUE(ParseMilestones("sound loopback\nstep 10: loudness > 0.002\nstep 10: playing oLoopingSounds.ThrustSound\n"
                              "step 11: playing global.Voice\nstep 12: gain oMusic.TensionMusic >= 0.05\n"
                              "step 13: peak <= 0.8913\n",
                              "p", "/p", &p, &error))
      << error;
  EXPECT_TRUE(p.loopbackSound);
  // Three milestones are enough for the indexes 0 to 2 read next; the exact count is asserted
  // before 3 and 4 are used.
  ASSERT_GE(p.milestones.size(), 3u);
  EXPECT_EQ(p.milestones[0].check.kind, CheckKind::kCompare);
  EXPECT_EQ(p.milestones[0].check.value.subject, Subject::kLoudness);
  // `loudness` is a subject of its own, compared like any other number; the flag is set by the
  // word `gain` alone.
  EXPECT_FALSE(p.milestones[0].check.value.gainOf);
  EXPECT_EQ(p.milestones[0].check.op, ">");
  // Exact equality holds only if the parser rounds the decimal text to the same double as the
  // compiler does for this literal.
  EXPECT_EQ(p.milestones[0].check.number, 0.002);
  EXPECT_EQ(p.milestones[1].check.kind, CheckKind::kPlaying);
  EXPECT_EQ(p.milestones[1].check.value.subject, Subject::kObject);
  EXPECT_EQ(p.milestones[1].check.value.object, "oLoopingSounds");
  EXPECT_EQ(p.milestones[1].check.value.variable, "ThrustSound");
  EXPECT_EQ(p.milestones[2].check.value.subject, Subject::kGlobal);
  EXPECT_FALSE(p.milestones[2].check.value.gainOf);
  ASSERT_EQ(p.milestones.size(), 5u);
  EXPECT_EQ(p.milestones[4].check.value.subject, Subject::kPeak);
  EXPECT_EQ(p.milestones[4].check.op, "<=");
  const Check& gain = p.milestones[3].check;
  EXPECT_EQ(gain.kind, CheckKind::kCompare);
  // `gain` is a flag laid over an ordinary value: the subject, object and variable are still those
  // of `oMusic.TensionMusic`, and the check stays a comparison. That is why it takes an operator,
  // while `playing` takes none.
  EXPECT_TRUE(gain.value.gainOf);
  EXPECT_EQ(gain.value.subject, Subject::kObject);
  EXPECT_EQ(gain.value.object, "oMusic");
  EXPECT_EQ(gain.value.variable, "TensionMusic");
  EXPECT_EQ(gain.op, ">=");
  Playthrough silent;
  ASSERT_TRUE(ParseMilestones("step 1: menu == \"Menu\"\n", "p", "/p", &silent, &error)) << error;
  // Without the set-up line the loopback output stays off, and that is what makes the sound checks
  // refusable in the test above.
  EXPECT_FALSE(silent.loopbackSound);
}

// The order rule is "not lower than the step before", not "higher": 5 after 5 passes, while 4
// after 5 is refused.
TEST(PlaythroughFile, MilestonesOfOneStepMayFollowEachOther) {
  Playthrough p;
  std::string error;
  ASSERT_TRUE(ParseMilestones("step 5: room == \"rSpace\"\nstep 5: menu == \"Game\"\n", "p", "/p", &p, &error)) << error;
  EXPECT_EQ(p.milestones.size(), 2u);
}

// A value kept at one milestone is written into later literals by its word: as the whole literal
// or inside a quoted text; a word not kept by an earlier line is refused.
TEST(PlaythroughFile, AKeptValueIsNamedByItsWordInLaterLiterals) {
  Playthrough p;
  std::string error;
  // The doubled blank after `keep` and the blank at the end of the second line are there on
  // purpose: the word must still come out as `money`.
  ASSERT_TRUE(ParseMilestones("step 5: keep player.Name as first\n"
                              "step 5: keep  global.Money as money \n"
                              "step 6: player.Name == {first}\n"
                              "step 6: global.Money > {money}\n"
                              "step 7: file \"Galaxy 1/Characters/{first}.dat\"\n"
                              "step 8: player.Name != \"{first} the second\"\n",
                              "p", "/p", &p, &error))
      << error;
  ASSERT_EQ(p.milestones.size(), 6u);
  const Check& keep = p.milestones[0].check;
  EXPECT_EQ(keep.kind, CheckKind::kKeep);
  EXPECT_EQ(keep.value.subject, Subject::kPlayer);
  EXPECT_EQ(keep.value.variable, "Name");
  // A `keep` check stores its word in `literal`, the same field that holds a path or a text for
  // other kinds.
  EXPECT_EQ(keep.literal, "first");
  EXPECT_EQ(p.milestones[1].check.literal, "money");
  // The word a check keeps is not one it uses. If it were counted, the first `keep` of a word
  // would be refused for needing itself.
  EXPECT_TRUE(KeptWordsUsed(keep).empty());
  EXPECT_EQ(p.milestones[2].check.keptWord, "first");
  // For a bare `{first}` neither literal field is settled: whether it is a number or a text
  // depends on the value read at the keeping step. So `keptWord` has to be looked at before this
  // flag, whose false does not mean a number here.
  EXPECT_FALSE(p.milestones[2].check.textLiteral);
  EXPECT_EQ(p.milestones[3].check.keptWord, "money");
  EXPECT_EQ(KeptWordsUsed(p.milestones[4].check), std::vector<std::string>{"first"});
  // A word inside a quoted text stays in `literal` and leaves `keptWord` empty, so KeptWordsUsed
  // has to gather from both places. Reading `keptWord` alone would miss the path of this file
  // check.
  EXPECT_TRUE(p.milestones[4].check.keptWord.empty());
  EXPECT_EQ(KeptWordsUsed(p.milestones[5].check), std::vector<std::string>{"first"});

  // The misspelt `{firts}` is caught while parsing, before any game step is run. `{}` holds no
  // word, so it falls through to the message for a bad literal. In `keep player.x == 3 as x` the
  // part before `as` is taken whole as the value, so the name after the dot is `x == 3`.
  struct Case {
    const char* text;
    const char* error;
  } refused[] = {
      {"step 5: player.Name == {first}\n", "p/milestones.txt line 1: {first} is kept by no line before this one"},
      {"step 5: keep player.Name as first\nstep 6: file \"{firts}.dat\"\n",
       "p/milestones.txt line 2: {firts} is kept by no line before this one"},
      {"step 5: keep player.x == 3 as x\n",
       "p/milestones.txt line 1: \"x == 3\" is no variable name"},
      {"step 5: keep player.Name\n", "p/milestones.txt line 1: keep is written \"keep <value> as <word>\""},
      {"step 5: keep player.Name as the name\n", "p/milestones.txt line 1: \"the name\" is no word to keep a value as"},
      {"step 5: keep player.Name as 2nd\n", "p/milestones.txt line 1: \"2nd\" is no word to keep a value as"},
      {"step 5: keep some oEnemy.State as state\n", "p/milestones.txt line 1: keep keeps one value, not some or every"},
      {"step 5: player.Name == {}\n", "p/milestones.txt line 1: \"{}\" is neither a number nor a \"quoted text\""},
  };
  for (const Case& c : refused) {
    // The words kept by one list must not reach the next: each row is parsed on its own, so
    // `{first}` in the first row is unknown although the list above kept that word.
    Playthrough q;
    EXPECT_FALSE(ParseMilestones(c.text, "p", "/p", &q, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// "some" and "every" read an object's variable on each of its instances; nothing else has
// instances to go over.
TEST(PlaythroughFile, SomeAndEveryReadAnObjectsInstances) {
  struct Case {
    const char* check;
    Quantifier quantifier;
  } cases[] = {
      {"some oEnemy.State == \"Down\"", Quantifier::kSome},
      {"every  oGun.Carried >= 1", Quantifier::kEvery},
      {"oEnemy.State == \"Down\"", Quantifier::kFirst},
  };
  for (const Case& c : cases) {
    Check check;
    std::string why;
    // ParseCheck is called directly, without a step or set-up lines, so its reasons carry no file
    // name or line number; ParseMilestones puts that prefix on.
    ASSERT_TRUE(ParseCheck(c.check, &check, &why)) << c.check << ": " << why;
    EXPECT_EQ(check.value.quantifier, c.quantifier) << c.check;
    EXPECT_EQ(check.value.subject, Subject::kObject) << c.check;
    // The value's text is what stands before the operator, quantifier word included. For `every
    // oGun.Carried >= 1` the `>` is at index 20, and one less for the blank gives 19 characters,
    // both blanks after `every` among them. This works for rows with one blank before an operator
    // that starts with `=` or `>`.
    EXPECT_EQ(check.value.text, std::string(c.check).substr(0, std::string(c.check).find_first_of("=>") - 1)) << c.check;
  }
  Check check;
  std::string why;
  // There is one player, so there is nothing to go over; the message takes up the word that was
  // used, `some` here and `every` in the next case.
  EXPECT_FALSE(ParseCheck("some player.x > 0", &check, &why));
  EXPECT_EQ(why, "some reads a variable of an object's instances (some oEnemy.State)");
  EXPECT_FALSE(ParseCheck("every number oShip > 0", &check, &why));
  EXPECT_EQ(why, "every reads a variable of an object's instances (every oEnemy.State)");
  // An object alone is not enough: a variable has to follow, as the quantifier compares a value of
  // each instance.
  EXPECT_FALSE(ParseCheck("some oShip > 0", &check, &why));
}

// "distinct" reads an object's variable on each of its instances, as "every" does, and nothing
// that has one value only.
TEST(PlaythroughFile, DistinctReadsAnObjectsInstances) {
  Check check;
  std::string why;
  ASSERT_TRUE(ParseCheck("distinct  oPlayer.Name", &check, &why)) << why;
  EXPECT_EQ(check.kind, CheckKind::kDistinct);
  EXPECT_EQ(check.value.subject, Subject::kObject);
  EXPECT_EQ(check.value.object, "oPlayer");
  EXPECT_EQ(check.value.variable, "Name");
  // Each of these fails for the same reason, one value instead of one for each instance. `some
  // oPlayer.Name` is refused too, because `distinct` already goes over the instances and takes no
  // quantifier of its own.
  for (const char* refused : {"distinct player.Name", "distinct some oPlayer.Name", "distinct number oPlayer", "distinct menu",
                              "distinct global.Player"}) {
    EXPECT_FALSE(ParseCheck(refused, &check, &why)) << refused;
    EXPECT_EQ(why, "distinct reads a variable of an object's instances (distinct oPlayer.Name)") << refused;
  }
  EXPECT_FALSE(ParseCheck("distinct oPlayer", &check, &why));
  // `distinct` is a whole check and not a value, so nothing may be compared with it.
  EXPECT_FALSE(ParseCheck("distinct oPlayer.Name == 1", &check, &why));
}

// The script's commands are those of the input_script tool, read by the same code: a line it
// refuses is named by its number.
TEST(PlaythroughFile, AScriptLineTheRecordingRefusesIsNamed) {
  struct Case {
    const char* script;
    int line;
    const char* error;
  } cases[] = {
      {"wait 5\nhop 3\n", 2, "unknown command"},
      {"# start\n\ntap nokey\n", 3, "unknown key"},
      {"wait soon\n", 1, "wait needs a number of steps"},
      {"move 10\n", 1, "move needs two numbers"},
      {"wait 1\nclick thumb\n", 2, "unknown mouse button"},
      {"wait 1\nwheel sideways\n", 2, "the wheel turns up or down"},
  };
  TempFolder folder("playthrough_script");
  for (const Case& c : cases) {
    std::istringstream script(c.script);
    // All rows write to the same path, so a recording left by one row would show up in the check
    // of the next.
    const ScriptRecordingResult r = InputScript_WriteRecording(script, folder / "script.rec");
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_EQ(r.error, c.error) << c.script;
    // ReadTestFile gives "<missing>" for a file that is not there. In the first row `wait 5` is
    // already accepted when `hop` is refused, so the steps gathered up to then must not stay
    // behind as a half recording.
    EXPECT_EQ(ReadTestFile(folder / "script.rec"), "<missing>") << "a refused script leaves no recording";
  }
  std::istringstream good("wait 3\ntap escape\nmove 10 20\nclick left\n");
  const ScriptRecordingResult r = InputScript_WriteRecording(good, folder / "script.rec");
  ASSERT_TRUE(r.ok) << r.error;
  // In script order: three steps for `wait 3`, two for `tap`, one for `move` and two for `click`,
  // eight in all.
  EXPECT_EQ(r.steps, 3 + 2 + 1 + 2);
  // Records have one fixed size and nothing stands before or after them, so eight steps make 8 *
  // 3034 = 24272 bytes. A change to the record's layout changes this number.
  EXPECT_EQ(ReadTestFile(folder / "script.rec").size(), static_cast<size_t>(r.steps) * 3034u);
}

// A notch of the wheel is one step of its own, seen in that step's record alone.
TEST(PlaythroughFile, AWheelNotchIsOneStepsRecord) {
  TempFolder folder("playthrough_script");
  std::istringstream script("wait 2\nwheel down\nwheel up\nwait 1\n");
  const ScriptRecordingResult r = InputScript_WriteRecording(script, folder / "script.rec");
  ASSERT_TRUE(r.ok) << r.error;
  // Two steps of waiting, one for each notch and one more of waiting: 2 + 1 + 1 + 1 = 5.
  ASSERT_EQ(r.steps, 5);
  const std::string bytes = ReadTestFile(folder / "script.rec");
  // The pointer looks into `bytes`, so that string has to stay alive and unchanged until the loop
  // below is done.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // One state is filled again for each record, so a notch that was not cleared by the next record
  // would show as {1, 1} where {1, 0} is expected.
  auto state = std::make_unique<InputState>();
  size_t offset = 0;
  std::vector<std::pair<int, int>> wheel;
  // Each call reads one record at `offset` and moves it on; the loop ends when no further record
  // can be read, so the length of `wheel` also checks the number of records.
  while (InputRecord_Next(data, bytes.size(), &offset, state.get()))
    wheel.emplace_back(state->mouse[0].wheelUp, state->mouse[0].wheelDown);
  // The pairs are {up, down}: after two idle steps, `wheel down` gives {0, 1}, `wheel up` gives
  // {1, 0}, and the last wait is back at {0, 0}.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 0}};
  EXPECT_EQ(wheel, expected);
}

}  // namespace
}  // namespace playthrough
