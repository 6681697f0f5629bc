// The dialogs scripts open: modal and queued, answered by the test host as a player would, and
// what every dialog does when none can be shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "core/run_error.h"
#include "input/dialog_modal.h"
#include "input/dialogs.h"
#include "input/input_state.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "support/builtin_harness.h"
#include "support/map_text.h"
#include "support/test_host.h"

namespace {

using DialogEvent = std::map<std::string, std::string>;
// Points at the running fixture's events vector and is null between tests. The recorder is a plain
// function with no fixture argument, so this pointer is its way back to the test.
std::vector<DialogEvent>* g_DialogEvents = nullptr;

// Runs as the asker object's script for the dialog event. It reads the map that g_AsyncLoad names
// while the event is being dispatched and copies the values out as text, so the tests can compare
// them after the step.
ScriptValue* RecordDialogEvent(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  if (!map || !g_DialogEvents) return r;
  DialogEvent event;
  for (const char* key : {"id", "status", "result", "value", "username", "password"}) {
    // A key the map lacks stays out of the event rather than being stored as empty. That lets the
    // message test compare a whole event and so prove that, of these six keys, just id and status
    // were posted.
    if (const std::optional<std::string> value = MapText(map, key)) event[key] = *value;
  }
  g_DialogEvents->push_back(event);
  return r;
}

// Prints whole numbers without a decimal point, so 12 becomes "12", the form in which the tests
// compare numeric map entries with recorded text.
std::string Num(double d) {
  char number[32];
  std::snprintf(number, sizeof number, "%.15g", d);
  return number;
}

// An accepted answer. The defaults suit messages and questions, where acceptance alone matters; a
// login uses both strings, the text being the user name.
DialogAnswer Ok(const std::string& text = "", const std::string& password = "") {
  DialogAnswer a;
  a.accepted = true;
  a.text = text;
  a.password = password;
  return a;
}
// Relies on a default-made answer counting as not accepted.
DialogAnswer Cancel() { return DialogAnswer(); }

class Dialogs : public ::testing::Test {
 protected:
  // The order matters: the script needs its index before the object can be wired to it, the object
  // must exist before it is placed, and the whole game must be described before the host starts.
  // The instance can be looked up once the start has created it.
  void SetUp() override {
    g_DialogEvents = &events;
    const int32_t record = game.AddCode("gml_RecordDialog", RecordDialogEvent);
    const int32_t object = game.AddObject("oAsker");
    game.On(object, EV_OTHER, ASYNC_SUBTYPE_DIALOG, record);
    game.AddRoom("rRoom");
    game.Place(0, object);
    ASSERT_TRUE(host.Start(game));
    // The single placed instance is found under id 100001 after the start; the builtins are then
    // called on its behalf.
    self = InstanceTable_Lookup(100001);
  }
  // The vector dies with the fixture, so the global must let go of it first. A dialog event
  // arriving later then records nothing, because the recorder checks for null.
  void TearDown() override { g_DialogEvents = nullptr; }
  TestValue Call(const char* name, std::vector<TestValue> args) {
    return CallBuiltin(self, self, name, std::move(args));
  }

  std::vector<DialogEvent> events;
  TestGame game;
  TestHost host;
  // Null until SetUp has started the game. If the start fails, the fatal assertion ends SetUp and
  // gtest skips the test body, so no test runs with it unset.
  CInstance* self = nullptr;
};

TEST_F(Dialogs, QuestionTextTurnsHashIntoLineBreaksAndAnswersYesOrNo) {
  host.AnswerDialogs({Ok(), Cancel()});
  EXPECT_EQ(1, Call("show_question", {"a#b"}).Real());
  // The script sees a backslash before the hash. The pair comes out as a plain hash, with the
  // backslash dropped and no line break.
  EXPECT_EQ(0, Call("show_question", {"keep \\# this"}).Real());
  ASSERT_EQ(2u, host.DialogsAsked().size());
  EXPECT_EQ(DialogKind::Question, host.DialogsAsked()[0].kind);
  // The break is a single carriage return, not a line feed.
  EXPECT_EQ("a\rb", host.DialogsAsked()[0].text);
  EXPECT_EQ("keep # this", host.DialogsAsked()[1].text);
  EXPECT_TRUE(host.MainLogHas("Finished dialog - IDOK"));
  EXPECT_TRUE(host.MainLogHas("Finished dialog - IDCANCEL"));
}

TEST_F(Dialogs, ModalCallsThatCannotOpenGiveTheirCancelledResultsAndSaySo) {
  // No answers: the host behaves as a run with no display.
  EXPECT_EQ(0, Call("show_question", {"anyone?"}).Real());
  // The offered default "Ann" is not handed back: a dialog that cannot open counts as cancelled,
  // and that gives an empty string.
  EXPECT_EQ("", Call("get_string", {"name", "Ann"}).Text());
  const TestValue integer = Call("get_integer", {"count", 5});
  EXPECT_TRUE(integer.IsUndefined());  // left as the call began, not the default offered
  EXPECT_EQ("", Call("get_open_filename", {"Text|*.txt", "a.txt"}).Text());
  EXPECT_TRUE(host.MainLogHas("No question dialog can be shown"));
  EXPECT_TRUE(host.MainLogHas("No text entry dialog can be shown"));
  EXPECT_TRUE(host.MainLogHas("No open file dialog can be shown"));
}

TEST_F(Dialogs, GetStringOffersTheDefaultAndReturnsTheWholeAnswer) {
  const std::string longAnswer(20000, 'x');  // far more than any fixed text buffer would hold
  host.AnswerDialogs({Ok(longAnswer), Cancel()});
  EXPECT_EQ(longAnswer, Call("get_string", {"Your name", "first#second"}).Text());
  // A cancelled entry also gives the empty string, not the default "x" that was on offer.
  EXPECT_EQ("", Call("get_string", {"Again", "x"}).Text());
  ASSERT_EQ(2u, host.DialogsAsked().size());
  EXPECT_EQ(DialogKind::Input, host.DialogsAsked()[0].kind);
  EXPECT_EQ("Your name", host.DialogsAsked()[0].text);
  // The hash rule holds for the default text as well as for the prompt.
  EXPECT_EQ("first\rsecond", host.DialogsAsked()[0].defaultText);
}

TEST_F(Dialogs, GetIntegerReadsTheLeadingNumeralOfTheAnswer) {
  struct Case {
    const char* typed;
    double value;
  };
  // The numeral ends at the first character that cannot continue it: "-3e2x" keeps its exponent
  // and gives -300, "7e" drops an exponent with no digits and gives 7, and "0x1F" stops after its
  // 0. Words such as "inf", which the C library's strtod would accept, give 0.
  const Case cases[] = {{"2.5", 2.5}, {"12abc", 12}, {"abc", 0}, {"-3e2x", -300}, {".5", 0.5},
                        {"inf", 0},   {"0x1F", 0},   {"7e", 7}, {"+4", 4},       {"", 0}};
  std::vector<DialogAnswer> answers;
  // Answers are used up in the order given, so this list must be built in the same order as the
  // calls below.
  for (const Case& c : cases) answers.push_back(Ok(c.typed));
  host.AnswerDialogs(answers);
  for (const Case& c : cases) EXPECT_EQ(c.value, Call("get_integer", {"n", 0}).Real()) << c.typed;
}

// A step first finishes the open dialog and then opens the next. Step 1 opens "one", step 2 posts
// its event and opens "two", step 3 does the same for "two" and "three", and step 4 posts the
// last. A queue of n dialogs thus needs n + 1 steps.
TEST_F(Dialogs, ThreeQueuedMessagesOpenOneAtATimeAndEachPostsItsOwnEvent) {
  host.AnswerDialogs({Ok(), Ok(), Ok()});
  const double first = Call("show_message_async", {"one"}).Real();
  const double second = Call("show_message_async", {"two"}).Real();
  const double third = Call("show_message_async", {"three"}).Real();
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  host.Step(1);
  ASSERT_EQ(1u, host.DialogsAsked().size());
  EXPECT_EQ("one", host.DialogsAsked()[0].text);
  // The first dialog has been asked and its answer was ready, yet its event has to wait for the
  // following step.
  EXPECT_TRUE(events.empty());
  host.Step(1);
  ASSERT_EQ(2u, host.DialogsAsked().size());
  EXPECT_EQ("two", host.DialogsAsked()[1].text);
  ASSERT_EQ(1u, events.size());
  // Comparing the whole map also shows that a message carries no result or value entry.
  EXPECT_EQ((DialogEvent{{"id", Num(first)}, {"status", Num(1)}}), events[0]);
  host.Step(2);
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ(Num(second), events[1]["id"]);
  EXPECT_EQ(Num(third), events[2]["id"]);
  EXPECT_EQ(0, Dialog_QueueLength());
}

TEST_F(Dialogs, QueuedInputAndQuestionResults) {
  host.AnswerDialogs({Ok("12abc"), Cancel(), Ok(), Cancel()});
  Call("get_integer_async", {"How many?", 3});
  Call("get_string_async", {"Name?", "Ann"});
  Call("show_question_async", {"Sure?"});
  Call("show_question_async", {"Really?"});
  // Four queued dialogs take five steps, the last one posting the fourth event.
  host.Step(5);
  ASSERT_EQ(4u, events.size());
  // The typed text is passed on whole, while value holds just its leading numeral, 12.
  EXPECT_EQ("12abc", events[0]["result"]);
  EXPECT_EQ(Num(12), events[0]["value"]);
  EXPECT_EQ(Num(1), events[0]["status"]);
  EXPECT_EQ("", events[1]["result"]);
  EXPECT_EQ(Num(0), events[1]["value"]);
  EXPECT_EQ(Num(0), events[1]["status"]);
  // An accepted question reports "1" as its result, whereas a refused one reports empty text
  // rather than "0".
  EXPECT_EQ("1", events[2]["result"]);
  EXPECT_EQ(Num(1), events[2]["value"]);
  EXPECT_EQ(Num(1), events[2]["status"]);
  EXPECT_EQ("", events[3]["result"]);
  EXPECT_EQ(Num(0), events[3]["status"]);
  // The numeric default 3 reaches the dialog as text.
  EXPECT_EQ("3", host.DialogsAsked()[0].defaultText);
}

TEST_F(Dialogs, LoginKeepsUserAndPasswordApartWhateverTheirLength) {
  const std::string user = "ann", password(9000, 'p');
  // The second answer is accepted but has no user name. It must end with status 0, just like the
  // cancelled third one, even though a password was typed.
  host.AnswerDialogs({Ok(user, password), Ok("", "secret"), Cancel()});
  Call("get_login_async", {"guest", "hunter2"});
  Call("get_login_async", {"", ""});
  Call("get_login_async", {"x", "y"});
  host.Step(4);
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ(user, events[0]["username"]);
  // The 9000 characters must arrive unshortened and without any of the user name mixed in.
  EXPECT_EQ(password, events[0]["password"]);
  EXPECT_EQ(Num(4), events[0]["status"]);  // the user name's length plus one
  EXPECT_EQ(Num(0), events[1]["status"]);  // no user name
  EXPECT_EQ(Num(0), events[2]["status"]);
  EXPECT_EQ("", events[2]["username"]);
  EXPECT_EQ(DialogKind::Login, host.DialogsAsked()[0].kind);
  EXPECT_EQ("guest", host.DialogsAsked()[0].defaultText);
  EXPECT_EQ("hunter2", host.DialogsAsked()[0].password);
}

// With no answers given nothing can open, yet an event is still posted for each call, so a script
// waiting for its reply gets one. The offered "default" is not used as the result.
TEST_F(Dialogs, QueuedDialogsThatCannotOpenAreAnsweredAsCancelled) {
  Call("show_message_async", {"nobody reads this"});
  Call("get_string_async", {"prompt", "default"});
  host.Step(3);
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(Num(0), events[0]["status"]);
  EXPECT_EQ(Num(0), events[1]["status"]);
  EXPECT_EQ("", events[1]["result"]);
}

TEST_F(Dialogs, PickedFileNamesMayBeUsedOutsideTheSaveAreaAndBundle) {
  const std::string saved = "/tmp/dialogs-test-picked-save.txt", opened = "/tmp/dialogs-test-picked-open.txt";
  host.AnswerDialogs({Ok(saved), Ok(opened), Cancel()});
  EXPECT_EQ(saved, Call("get_save_filename", {"Text|*.txt", "out.txt"}).Text());
  EXPECT_EQ(opened, Call("get_open_filename_ext", {"Text|*.txt", "in.txt", "/tmp", "Pick one"}).Text());
  EXPECT_EQ("", Call("get_open_filename", {"Text|*.txt", "in.txt"}).Text());
  // A picked name is entered in the list for its own direction, saving or opening. The check two
  // lines down shows that a name picked for saving does not also become one picked for opening.
  EXPECT_TRUE(PathList_Contains(PATHLIST_SAVE_PICKED, saved.c_str()));
  EXPECT_TRUE(PathList_Contains(PATHLIST_OPEN_PICKED, opened.c_str()));
  EXPECT_FALSE(PathList_Contains(PATHLIST_OPEN_PICKED, saved.c_str()));
  ASSERT_EQ(3u, host.DialogsAsked().size());
  EXPECT_EQ(DialogKind::SaveFile, host.DialogsAsked()[0].kind);
  EXPECT_EQ("Text|*.txt", host.DialogsAsked()[0].text);
  // Entry 1 comes from the _ext call, whose third and fourth arguments are the starting folder and
  // the caption.
  EXPECT_EQ("Pick one", host.DialogsAsked()[1].caption);
  EXPECT_EQ("/tmp", host.DialogsAsked()[1].folder);
  // Clears the picked names so that they do not carry over into a test that runs later.
  PathList_ClearAll();
}

TEST_F(Dialogs, InertBuiltinsLogAndGiveTheirFixedResults) {
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    const char* logged;
    const char* result;  // "none", or the printed result
  };
  // The logged texts are matched as the builtins print them, unusual spelling and spacing
  // included, so a change to either side has to be made in both.
  const std::vector<Case> cases = {
      {"show_info", {}, "show_info(str) not supported", "none"},
      {"load_info", {"f"}, "load_info(str) not supported", "0"},
      {"show_message_ext", {"s", "a", "b", "c"}, "show_message_ext(str,but1,but2,but3) not impleneted", "1"},
      {"message_size", {1, 2}, "message_size(w,h)not impleneted", "none"},
      {"show_menu_pos", {1, 2, "s", 0}, "show_menu_pos(X,Y,str,default) not implemented.", "0"},
      {"get_color", {0}, "get_color(def) is not implemented", "0"},
      {"get_directory_alt", {"c", "r"}, "get_directory_alt(capt,root) not implemented.", ""},
  };
  for (const Case& c : cases) {
    const TestValue result = Call(c.name, c.args);
    EXPECT_TRUE(host.MainLogHas(c.logged)) << c.name;
    // Undefined is tested first, so that "none" stays distinct from an empty string, which prints
    // as "" for get_directory_alt.
    const std::string printed = result.IsUndefined()              ? "none"
                                : result.Kind() == KIND_STRING ? result.Text()
                                                                 : std::to_string(static_cast<int>(result.Real()));
    EXPECT_EQ(c.result, printed) << c.name;
  }
  EXPECT_TRUE(host.DialogsAsked().empty());
}

TEST_F(Dialogs, ShowBuiltinsShowNothingAndClearTheKeys) {
  host.Step(1);  // the first step starts from the state as it was
  host.KeyDown('A');
  host.Step(1);
  // Proves the key was held to begin with; otherwise the check after the call would pass without
  // anything having been cleared.
  ASSERT_TRUE(Input_KeyDown('A'));
  Call("splash_show_image", {"intro.png", 1});
  EXPECT_FALSE(Input_KeyDown('A'));
  EXPECT_TRUE(host.DialogsAsked().empty());
}

// Every builtin that shows something or asks the player lets go of the keys held before it, as the
// player's answer would have been typed over them; the keys of a builtin that shows nothing here
// go too. Each is called with a key held and an answer ready for the ones that ask.
TEST_F(Dialogs, EveryShowAndAskBuiltinLetsGoOfTheKeysHeld) {
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    // True when the call itself puts a query to the host. The async rows are false because they
    // merely join the queue, to be opened by a later step.
    bool asks;
  };
  const Row rows[] = {
      {"splash_show_video", {"intro.ogv", 1}, false},
      {"splash_show_image", {"intro.png", 1}, false},
      {"splash_show_text", {"intro.txt", 1}, false},
      {"show_image", {"intro.png", 1, 0}, false},
      {"show_video", {"intro.ogv", 0, 1}, false},
      {"show_text", {"intro.txt", 1, 0xFF, 0}, false},
      {"show_message", {"hello"}, false},  // a message box, not one of the host's queries
      {"show_question", {"well?"}, true},
      {"show_message_async", {"hello"}, false},
      {"show_question_async", {"well?"}, false},
      {"highscore_show", {10}, false},
      {"get_integer", {"how many?", 3}, true},
      {"get_string", {"name?", "ann"}, true},
      {"get_open_filename", {"*.txt", "a.txt"}, true},
      {"get_save_filename", {"*.txt", "a.txt"}, true},
      {"get_open_filename_ext", {"*.txt", "a.txt", "", "Open"}, true},
      {"get_save_filename_ext", {"*.txt", "a.txt", "", "Save"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Takes in the previous row's key release before the key goes down again, so each row starts
    // with a fresh press.
    host.Step(1);
    host.KeyDown('A');
    host.Step(1);
    ASSERT_TRUE(Input_KeyDown('A'));
    // Counted after the steps, because they may have opened a dialog queued by the previous row,
    // which must not be credited to this one.
    const size_t asked = host.DialogsAsked().size();
    // "7" serves as a number, a string or a file name, so one answer fits all the asking rows.
    host.AnswerDialogs({Ok("7")});
    Call(r.name, r.args);
    EXPECT_FALSE(Input_KeyDown('A'));
    EXPECT_EQ(asked + (r.asks ? 1 : 0), host.DialogsAsked().size());
    host.KeyUp('A');
  }
}

// show_error reports its text as a run-time error, ending the game only when asked to.
TEST(DialogsShowError, TheTextIsAnErrorThatEndsTheGameOnlyWhenAsked) {
  for (const bool fatal : {false, true}) {
    SCOPED_TRACE(fatal);
    TestGame game;
    game.AddObject("oAsker");
    game.AddRoom("rRoom");
    game.Place(0, 0);
    TestHost::Options options;
    // Set in both passes, so the builtin's second argument is the one thing that differs between
    // them.
    options.allowFatal = true;
    TestHost host(options);
    ASSERT_TRUE(host.Start(game));
    CallBuiltin("show_error", {"The floor gave way", fatal ? 1 : 0});
    ASSERT_FALSE(host.Errors().Messages().empty());
    EXPECT_EQ("The floor gave way", host.Errors().Last());
    EXPECT_EQ(fatal, host.HadFatal());
  }
}

TEST(DialogLeadingNumber, ReadsOnlyTheNumeral) {
  EXPECT_EQ(12, Dialog_LeadingNumber("12abc"));
  EXPECT_EQ(0, Dialog_LeadingNumber(nullptr));
  // A sign with no digits after it is not a numeral.
  EXPECT_EQ(0, Dialog_LeadingNumber("-"));
  EXPECT_EQ(0, Dialog_LeadingNumber(" 5"));  // a blank before the numeral is not skipped
  EXPECT_EQ(-0.25, Dialog_LeadingNumber("-.25kg"));
}

TEST(DialogModalEdit, TypingErasingAndAnswering) {
  DialogQuery query;
  query.kind = DialogKind::Input;
  query.defaultText = "caf\xC3\xA9";
  DialogModalEdit edit(query);
  // Erasing removes a whole UTF-8 character. Taking off one byte would leave a stray 0xC3 at the
  // end of the field.
  edit.Feed("", true, false, false, false);  // the last character is two bytes
  EXPECT_EQ("caf", edit.Field(0));
  edit.Feed("e!", false, true, false, false);  // Tab has only one field to go to
  EXPECT_EQ(0, edit.Focus());
  EXPECT_FALSE(edit.Finished());
  // Null text adds nothing; this call just accepts the answer.
  edit.Feed(nullptr, false, false, true, false);
  ASSERT_TRUE(edit.Finished());
  DialogAnswer answer;
  edit.Fill(&answer);
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ("cafe!", answer.text);
  // Once finished, the edit ignores further typing.
  edit.Feed("ignored", false, false, false, false);
  EXPECT_EQ("cafe!", edit.Field(0));
}

TEST(DialogModalEdit, LoginMovesBetweenItsFieldsAndEscapeCancels) {
  DialogQuery query;
  query.kind = DialogKind::Login;
  query.defaultText = "ann";
  query.password = "";
  DialogModalEdit edit(query);
  ASSERT_EQ(2, edit.FieldCount());
  // The text goes in before Tab moves the focus, so "e" ends up in the user name, giving "anne",
  // and the next text goes to the password.
  edit.Feed("e", false, true, false, false);
  edit.Feed("pw", false, false, false, false);
  EXPECT_EQ("anne", edit.Field(0));
  EXPECT_EQ("pw", edit.Field(1));
  edit.Feed("", false, false, false, true);
  ASSERT_TRUE(edit.Finished());
  DialogAnswer answer;
  // A marker that shows whether Fill writes the text of a cancelled edit; it must leave it alone.
  answer.text = "untouched";
  edit.Fill(&answer);
  EXPECT_FALSE(answer.accepted);
  EXPECT_EQ("untouched", answer.text);
}

}  // namespace

namespace {

TEST(DialogsUnderNoErrors, NoDialogOpensEvenWithAnAnswerReady) {
  TestGame game;
  game.AddObject("oAsker");
  game.AddRoom("rRoom");
  game.Place(0, 0);
  TestHost::Options options;
  options.arguments = {"-noerrors"};
  {
    // The inner scope ends this run before the switches are set back below.
    TestHost host(options);
    host.AnswerDialogs({Ok("typed")});
    ASSERT_TRUE(host.Start(game));
    CInstance* self = InstanceTable_Lookup(100001);
    EXPECT_EQ("", CallBuiltin(self, self, "get_string", {"prompt", "d"}).Text());
    EXPECT_TRUE(host.DialogsAsked().empty());
    EXPECT_TRUE(host.MainLogHas("No text entry dialog can be shown"));
  }
  // Without this, later tests in the same process would find their dialogs refused.
  g_ErrorDialogEnabled = g_DialogsEnabled = true;  // the switch outlives the run
}

// Every logged and inert builtin: its line told once in its words, its result, and whether the keys
// held before it are cleared.
TEST_F(Dialogs, EachInertBuiltinTellsItsLineOnceAndGivesItsResult) {
  struct Row {
    const char* name;
    // How many arguments to pass. All are zeros, since the line and the result do not depend on
    // them here.
    int arguments;
    const char* line;
    const char* result;  // "none", or the printed result
    bool clearsKeys;
  };
  const std::vector<Row> rows = {
      {"show_info", 0, "show_info(str) not supported\n", "none", true},
      {"load_info", 1, "load_info(str) not supported\n", "0", false},
      {"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n", "1", true},
      {"message_background", 1, "message_background(back) not impleneted\n", "none", false},
      {"message_button", 1, "message_button(spr) not impleneted\n", "none", false},
      {"message_alpha", 1, "message_alpha(alpha) not impleneted\n", "none", false},
      {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", "none", false},
      {"message_button_font", 4, "message_button_font(name,size,color,style) not impleneted\n", "none", false},
      {"message_input_font", 4, "message_input_font(name,size,color,style) not impleneted\n", "none", false},
      {"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", "none", false},
      {"message_input_color", 1, "message_input_color(col) not impleneted\n", "none", false},
      {"message_position", 2, "message_position(x,y) not impleneted\n", "none", false},
      {"message_size", 2, "message_size(w,h)not impleneted\n", "none", false},
      {"message_caption", 2, "message_caption(show,str) not impleneted\n", "none", false},
      {"show_menu", 2, "show_menu(str,default) not implemented.\n", "0", true},
      {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", "0", true},
      {"get_color", 1, "get_color(def) is not implemented\n", "0", true},
      {"get_directory", 1, "get_directory(dname) not implemented.\n", "", true},
      {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", "", true},
  };
  host.Step(1);  // the first step starts from the state as it was
  // Each row holds a key of its own, from 'A' to 'S' over the nineteen rows. A release still
  // pending from the row before therefore cannot disturb this row's press, and no extra step is
  // needed between rows.
  int32_t key = 'A';
  for (const Row& row : rows) {
    host.KeyDown(key);
    host.Step(1);
    ASSERT_TRUE(Input_KeyDown(key)) << row.name;
    // Taken after the step, so that whatever the step logs is not counted as the builtin's.
    const size_t before = host.MainLines().size();
    const TestValue result = Call(row.name, std::vector<TestValue>(static_cast<size_t>(row.arguments), TestValue(0)));
    // Compares all the lines added by the call, so a repeated line, an extra one or a missing line
    // end fails the row.
    EXPECT_EQ(std::vector<std::string>{row.line},
              std::vector<std::string>(host.MainLines().begin() + static_cast<std::ptrdiff_t>(before),
                                       host.MainLines().end()))
        << row.name;
    const std::string printed = result.IsUndefined()              ? "none"
                                : result.Kind() == KIND_STRING ? result.Text()
                                                                 : std::to_string(static_cast<int>(result.Real()));
    EXPECT_EQ(row.result, printed) << row.name;
    EXPECT_EQ(!row.clearsKeys, Input_KeyDown(key)) << row.name;
    host.KeyUp(key);
    ++key;
  }
  EXPECT_TRUE(host.DialogsAsked().empty());
}

}  // namespace
