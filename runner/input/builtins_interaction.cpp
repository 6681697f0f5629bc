// Builtins of splash screens, messages and questions and the high-score display (the
// "Interaction.." group), and of the clipboard and the process priority.
#include "input/builtins_interaction.h"

#include <string>
#include <utility>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "graphics/draw_assets.h"
#include "input/dialogs.h"
#include "input/high_score.h"
#include "input/input_state.h"
#include "platform/dialog/clipboard.h"
#include "platform/sys/sys.h"
#include "room/run_state.h"
#include "value/value_convert.h"

namespace {

// Stored for the splash screens; nothing on this platform shows one.
struct SplashSettings {
  // Holds its own copy of the text, so it doesn't depend on how long the script's string lives.
  std::string caption;
  // The show builtins keep fullScreen and main opposite to each other, but the splash_set
  // functions set them separately, so code can't rely on that relation.
  bool fullScreen = false, border = true, adapt = false, top = false, main = true, cursor = true;
  bool interrupt = false, stopKey = false, stopMouse = false;
  int32_t width = 0, height = 0, colour = 0;
  double scale = 1;
} g_Splash;

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// The pointer handed on is good only while this call runs, since callers pass temporaries and
// locals.
void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// Building or assigning a std::string from a null pointer is undefined behaviour, so text
// arguments pass through here before they are stored.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// --- Splash settings and the show builtins, which show nothing here ---

void F_SplashSetCaption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.caption = OrEmpty(Arg_GetString(args, 0));
}
void F_SplashSetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.width = Arg_GetInt32(args, 0);
  g_Splash.height = Arg_GetInt32(args, 1);
}
void F_SplashSetColor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.colour = Arg_GetInt32(args, 0);
}
void F_SplashSetScale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.scale = Arg_GetReal(args, 0);
}
// The flag is a pointer to member given as a template argument, so one body serves the nine on/off
// settings. A new switch needs a field in SplashSettings and a line in InitInteractionFunctions.
template <bool SplashSettings::*Flag>
void F_SplashSetFlag(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.*Flag = Arg_GetBool(args, 0);
}

void F_SplashShow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The values aren't used, but both arguments still go through their getters, so whatever those
  // do with a wrong type still happens.
  Arg_GetString(args, 0);
  Arg_GetBool(args, 1);
  // Clears input as the calls that open a dialog do, so a script sees the same input state after a
  // show call whether or not anything appeared.
  Input_Clear();
}
void F_ShowImageOrVideo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Only the full-screen argument is read; the file argument and the last one are ignored.
  g_Splash.fullScreen = Arg_GetBool(args, 1);
  // Derived from the line above: full screen on turns main off, and the reverse. A value set
  // earlier through splash_set_main is lost here.
  g_Splash.main = !g_Splash.fullScreen;
  Input_Clear();
}
void F_ShowText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Splash.fullScreen = Arg_GetBool(args, 1);
  g_Splash.main = !g_Splash.fullScreen;
  // The colour is the third argument; the file name before it and the last argument stay unread.
  g_Splash.colour = Arg_GetInt32(args, 2);
  Input_Clear();
}

// --- Messages and questions ---

void F_ShowMessage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The text is a temporary that lives to the end of this statement, long enough for the box.
  // Converting through ScriptValue_ToShownText lets a script pass a number as well as a string.
  Platform_ShowMessageBox(ScriptValue_ToShownText(&args[0]).c_str());
  // Runs after the box has closed, so keys and buttons from before or during it don't count as
  // input to the game. Cleared earlier, the click that closes the box could still come in
  // afterwards.
  Input_Clear();
}

void F_ShowQuestion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const bool yes = Dialog_ShowModal(Dialog_Caption().c_str(), ScriptValue_ToShownText(&args[0]).c_str());
  // The answer is stored before the input is cleared, so it doesn't depend on the input state.
  ScriptValue_SetBool(result, yes);
  Input_Clear();
}

void F_ShowMessageAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The result is the number the queue function returns, not an answer from the player; the script
  // carries on with it at once.
  ScriptValue_SetReal(result, Dialog_QueueMessage(Dialog_Caption().c_str(), ScriptValue_ToShownText(&args[0]).c_str()));
  Input_Clear();
}

void F_ShowQuestionAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Differs from show_question in not waiting: the yes or no isn't known when this returns, and
  // the number is what the script has to go by.
  ScriptValue_SetReal(result, Dialog_QueueQuestion(Dialog_Caption().c_str(), ScriptValue_ToShownText(&args[0]).c_str()));
  Input_Clear();
}

void F_ShowError(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The second argument goes on as the flag of RunError_Report. Unlike the message builtins, this
  // one leaves the input state alone.
  RunError_Report(OrEmpty(Arg_GetString(args, 0)), Arg_GetBool(args, 1));
}

// --- Text entry and login ---

void F_GetString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The prompt is copied before the second argument is converted, so it stays valid whatever that
  // conversion does.
  const std::string prompt = OrEmpty(Arg_GetString(args, 0));
  std::string entered;
  // Cancel gives an empty text, which a script can't tell from an empty entry that was confirmed.
  // The default passes through ScriptValue_ToShownText, so a numeric default works too.
  if (Dialog_InputQuery(Dialog_Caption().c_str(), prompt.c_str(), ScriptValue_ToShownText(&args[1]).c_str(), &entered))
    SetText(result, entered);
  else
    SetText(result, "");
  Input_Clear();
}

// On Cancel the call's result stays as the call began.
void F_GetInteger(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string prompt = OrEmpty(Arg_GetString(args, 0));
  std::string entered;
  // The entry is asked for as text, and the number is taken from it afterwards. The default is
  // turned into text as well, so a default of 5 is offered as "5".
  if (Dialog_InputQuery(Dialog_Caption().c_str(), prompt.c_str(), ScriptValue_ToShownText(&args[1]).c_str(), &entered))
    ScriptValue_SetReal(result, Dialog_LeadingNumber(entered.c_str()));
  Input_Clear();
}

void F_GetInputAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string prompt = OrEmpty(Arg_GetString(args, 0));
  // Serves both get_integer_async and get_string_async; the queue isn't told which name was
  // called, so it handles both as text. Input isn't cleared here, unlike in the message and
  // question variants.
  ScriptValue_SetReal(result,
                      Dialog_QueueInput(Dialog_Caption().c_str(), prompt.c_str(), ScriptValue_ToShownText(&args[1]).c_str()));
}

void F_GetLoginAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Both texts are copied into strings first, so neither depends on a pointer from the other
  // getter call, and null becomes an empty text.
  const std::string user = OrEmpty(Arg_GetString(args, 0));
  const std::string password = OrEmpty(Arg_GetString(args, 1));
  ScriptValue_SetReal(result, Dialog_QueueLogin(user.c_str(), password.c_str()));
}

// --- File names ---

void F_GetOpenFilename(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The two texts that only the _ext form takes are passed as null here.
  SetText(result, Dialog_GetOpenFileName(Arg_GetString(args, 0), Arg_GetString(args, 1), nullptr, nullptr));
  Input_Clear();
}
void F_GetSaveFilename(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, Dialog_GetSaveFileName(Arg_GetString(args, 0), Arg_GetString(args, 1), nullptr, nullptr));
  Input_Clear();
}
void F_GetOpenFilenameExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Same dialog as get_open_filename, with the third and fourth arguments in the places that the
  // short form fills with null.
  SetText(result, Dialog_GetOpenFileName(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2),
                                         Arg_GetString(args, 3)));
  Input_Clear();
}
void F_GetSaveFilenameExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, Dialog_GetSaveFileName(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2),
                                         Arg_GetString(args, 3)));
  Input_Clear();
}

// --- Logged and inert ---

enum InertResult { kNone, kZero, kOne, kEmpty };
// One row per builtin that only logs. The name has to match the one given to AddInert exactly, and
// the argument count is what the script table will enforce or report for it.
struct InertBuiltin {
  const char* name;
  int arguments;
  const char* logged;
  // kNone leaves the result untouched, which differs from kZero, where 0 is written.
  InertResult result;
  // True for the rows that stand for something the player would have had to close, as far as the
  // input state goes: they clear it like a real dialog.
  bool clearsInput;
};
// The texts are logged as they have always read, spelling included: logs are compared by tools.
constexpr InertBuiltin kInert[] = {
    {"show_info", 0, "show_info(str) not supported\n", kNone, true},
    {"load_info", 1, "load_info(str) not supported\n", kZero, false},
    {"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n", kOne, true},
    {"message_background", 1, "message_background(back) not impleneted\n", kNone, false},
    {"message_button", 1, "message_button(spr) not impleneted\n", kNone, false},
    {"message_alpha", 1, "message_alpha(alpha) not impleneted\n", kNone, false},
    {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", kNone, false},
    {"message_button_font", 4, "message_button_font(name,size,color,style) not impleneted\n", kNone, false},
    {"message_input_font", 4, "message_input_font(name,size,color,style) not impleneted\n", kNone, false},
    {"message_mouse_color", 1, "message_mouse_color(col) not impleneted\n", kNone, false},
    {"message_input_color", 1, "message_input_color(col) not impleneted\n", kNone, false},
    {"message_position", 2, "message_position(x,y) not impleneted\n", kNone, false},
    {"message_size", 2, "message_size(w,h)not impleneted\n", kNone, false},
    {"message_caption", 2, "message_caption(show,str) not impleneted\n", kNone, false},
    {"show_menu", 2, "show_menu(str,default) not implemented.\n", kZero, true},
    {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", kZero, true},
    {"get_color", 1, "get_color(def) is not implemented\n", kZero, true},
    {"get_directory", 1, "get_directory(dname) not implemented.\n", kEmpty, true},
    {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", kEmpty, true},
};

// A Body carries no extra data, so a shared function couldn't know which builtin was called.
// Making the row number a template argument gives each row a function of its own.
template <int Index>
void F_Inert(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const InertBuiltin& b = kInert[Index];
  // The text goes through "%s", so a percent sign in a row would be printed and not read as a
  // format.
  MainLog("%s", b.logged);
  switch (b.result) {
    case kZero: ScriptValue_SetReal(result, 0); break;
    case kOne: ScriptValue_SetReal(result, 1); break;
    case kEmpty: ScriptValue_SetString(result, ""); break;
    case kNone: break;
  }
  // Comes after the result is set and applies whatever that result is; show_info clears input
  // although it returns nothing.
  if (b.clearsInput) Input_Clear();
}

// Expands to one F_Inert per number in the sequence and picks one at run time, which a template
// argument alone couldn't do. The index must be below the length of the sequence; AddInert
// guarantees that by using one count for both.
template <int... I>
constexpr Body InertBody(int index, std::integer_sequence<int, I...>) {
  constexpr Body bodies[] = {F_Inert<I>...};
  return bodies[index];
}
// Finds the row by name and registers its function with its argument count. "show_menu" is row 14,
// so F_Inert<14> is added with 2 arguments; calling it logs the text, returns 0 and clears input.
// A name without a row adds nothing and reports nothing, so a spelling mistake shows up only as a
// missing builtin.
void AddInert(const char* name) {
  // Taken from the table itself, so a new row needs no change here, only an AddInert call at its
  // place in the registration.
  constexpr int count = static_cast<int>(sizeof kInert / sizeof kInert[0]);
  for (int i = 0; i < count; ++i)
    if (std::string(kInert[i].name) == name)
      BuiltinTable_Add(name, InertBody(i, std::make_integer_sequence<int, count>()), kInert[i].arguments, false);
}

// --- High scores ---

void F_HighscoreShow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The place number is read and dropped, as no table is shown; clearing the input is the visible
  // effect.
  Arg_GetInt32(args, 0);
  Input_Clear();
}
void F_HighscoreSetBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_HighScores.look.background = Arg_GetInt32(args, 0);
}
void F_HighscoreSetBorder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_HighScores.look.border = Arg_GetBool(args, 0);
}
void F_HighscoreSetFont(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  // Without a name the size is left alone too, so font name and size change together or not at
  // all. highscore_show_ext differs and sets the size in either case.
  if (!name) return;
  g_HighScores.look.fontName = name;
  g_HighScores.look.fontSize = Arg_GetInt32(args, 1);
}
void F_HighscoreSetStrings(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Null texts are stored as empty ones, replacing the earlier text instead of keeping it.
  g_HighScores.look.caption = OrEmpty(Arg_GetString(args, 0));
  g_HighScores.look.emptyName = OrEmpty(Arg_GetString(args, 1));
  g_HighScores.look.closeHint = OrEmpty(Arg_GetString(args, 2));
}
void F_HighscoreSetColors(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The order of the arguments is background, new entry, other entries.
  g_HighScores.look.backgroundColour = Arg_GetUInt32(args, 0);
  g_HighScores.look.newEntryColour = Arg_GetUInt32(args, 1);
  g_HighScores.look.otherEntryColour = Arg_GetUInt32(args, 2);
}
void F_HighscoreShowExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Arg_GetInt32(args, 0);
  // Writes straight into the shared look, so these settings stay in force for later calls and
  // aren't limited to this one.
  HighScoreLook& look = g_HighScores.look;
  look.background = Arg_GetInt32(args, 1);
  look.border = Arg_GetBool(args, 2);
  look.backgroundColour = Arg_GetUInt32(args, 3);
  // The fifth argument sets the colour of the other entries; the colour for a new entry keeps its
  // earlier value.
  look.otherEntryColour = Arg_GetUInt32(args, 4);
  // A null name keeps the current font, while the size below is replaced regardless.
  if (const char* name = Arg_GetString(args, 5)) look.fontName = name;
  look.fontSize = Arg_GetInt32(args, 6);
  Input_Clear();
}
void F_HighscoreClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  HighScore_Clear();
}
void F_HighscoreAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  HighScore_Add(name, Arg_GetInt32(args, 1));
}
void F_HighscoreAddCurrent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Uses the run's current score under a fixed name, since the call takes no arguments.
  HighScore_Add("DEFAULT", g_Run.score);
  Input_Clear();
}
void F_HighscoreValue(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The place is passed on without a range test. Places count from 1, as the loop in
  // draw_highscore shows.
  ScriptValue_SetReal(result, HighScore_Value(Arg_GetInt32(args, 0)));
}
void F_HighscoreName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, HighScore_Name(Arg_GetInt32(args, 0)));
}
void F_DrawHighscore(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
  const int32_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
  // The drawing functions are pointers that may not be set yet; with either one missing nothing is
  // drawn, as each row needs both.
  if (!g_DrawAssets.textDraw || !g_DrawAssets.textWidth) return;
  // Whole-number division, so leftover pixels stay empty at the bottom: a height of 205 shared by
  // ten rows would give 20 each and leave 5. If y2 lies above y1 the height is negative and the
  // rows run upwards.
  const int32_t rowHeight = (y2 - y1) / HIGHSCORE_PLACES;
  for (int place = 1; place <= HIGHSCORE_PLACES; ++place) {
    // Place 1 sits exactly at y1, and each later place is one row further on.
    const float y = static_cast<float>(y1 + (place - 1) * rowHeight);
    g_DrawAssets.textDraw(static_cast<float>(x1), y, HighScore_Name(place).c_str(), -1, -1);
    const std::string score = std::to_string(HighScore_Value(place));
    // The width is measured so the score can end at x2: with x2 at 300 and a width of 42 it starts
    // at 258. The last two arguments have to be the same as in the drawing call, or the measured
    // width wouldn't fit the drawn text.
    const float width = g_DrawAssets.textWidth(score.c_str(), -1, -1);
    g_DrawAssets.textDraw(static_cast<float>(x2) - width, y, score.c_str(), -1, -1);
  }
}

// --- Clipboard and priority ---

void F_ClipboardHasText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Clipboard_HasText());
}
void F_ClipboardGetText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, Clipboard_GetText());
}
void F_ClipboardSetText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Arg_GetString(args, 0);
  // Null text leaves the clipboard as it is and returns 0. A successful call doesn't write a
  // result, so a script shouldn't take the result as a sign of success.
  if (!text) {
    ScriptValue_SetReal(result, 0);
    return;
  }
  Clipboard_SetText(text);
}
void F_SetProgramPriority(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t level = Arg_GetInt32(args, 0);
  // A refusal is only logged; the script isn't told, and the game runs on.
  if (!Sys_SetSchedulingPriority(level))
    MainLog("set_program_priority(%d): the system refused the priority\n", static_cast<int>(level));
}

}  // namespace

// AddInert calls stand between the direct ones so that the logging builtins take their own place
// in the sequence; gathering them in one block would change the order of registration. As the
// functions don't check argc, each count has to cover the arguments its function reads.
void InitInteractionFunctions() {
  BuiltinTable_Add("splash_set_caption", F_SplashSetCaption, 1, true);
  BuiltinTable_Add("splash_set_fullscreen", F_SplashSetFlag<&SplashSettings::fullScreen>, 1, true);
  BuiltinTable_Add("splash_set_border", F_SplashSetFlag<&SplashSettings::border>, 1, true);
  BuiltinTable_Add("splash_set_size", F_SplashSetSize, 2, true);
  BuiltinTable_Add("splash_set_adapt", F_SplashSetFlag<&SplashSettings::adapt>, 1, true);
  BuiltinTable_Add("splash_set_top", F_SplashSetFlag<&SplashSettings::top>, 1, true);
  BuiltinTable_Add("splash_set_color", F_SplashSetColor, 1, true);
  BuiltinTable_Add("splash_set_main", F_SplashSetFlag<&SplashSettings::main>, 1, true);
  BuiltinTable_Add("splash_set_scale", F_SplashSetScale, 1, true);
  BuiltinTable_Add("splash_set_cursor", F_SplashSetFlag<&SplashSettings::cursor>, 1, true);
  BuiltinTable_Add("splash_set_interrupt", F_SplashSetFlag<&SplashSettings::interrupt>, 1, true);
  BuiltinTable_Add("splash_set_stop_key", F_SplashSetFlag<&SplashSettings::stopKey>, 1, true);
  BuiltinTable_Add("splash_set_stop_mouse", F_SplashSetFlag<&SplashSettings::stopMouse>, 1, true);
  // The three splash_show names share one function, since they differ only in what would have been
  // shown.
  BuiltinTable_Add("splash_show_video", F_SplashShow, 2, true);
  BuiltinTable_Add("splash_show_image", F_SplashShow, 2, true);
  BuiltinTable_Add("splash_show_text", F_SplashShow, 2, true);
  BuiltinTable_Add("show_image", F_ShowImageOrVideo, 3, true);
  BuiltinTable_Add("show_video", F_ShowImageOrVideo, 3, true);
  BuiltinTable_Add("show_text", F_ShowText, 4, true);
  BuiltinTable_Add("show_message", F_ShowMessage, 1, false);
  BuiltinTable_Add("show_question", F_ShowQuestion, 1, false);
  BuiltinTable_Add("show_message_async", F_ShowMessageAsync, 1, false);
  BuiltinTable_Add("show_question_async", F_ShowQuestionAsync, 1, false);
  BuiltinTable_Add("show_error", F_ShowError, 2, false);
  AddInert("show_info");
  AddInert("load_info");
  BuiltinTable_Add("highscore_show", F_HighscoreShow, 1, false);
  BuiltinTable_Add("highscore_set_background", F_HighscoreSetBackground, 1, false);
  BuiltinTable_Add("highscore_set_border", F_HighscoreSetBorder, 1, false);
  BuiltinTable_Add("highscore_set_font", F_HighscoreSetFont, 3, false);
  BuiltinTable_Add("highscore_set_strings", F_HighscoreSetStrings, 3, false);
  BuiltinTable_Add("highscore_set_colors", F_HighscoreSetColors, 3, false);
  BuiltinTable_Add("highscore_show_ext", F_HighscoreShowExt, 7, false);
  BuiltinTable_Add("highscore_clear", F_HighscoreClear, 0, false);
  BuiltinTable_Add("highscore_add", F_HighscoreAdd, 2, false);
  BuiltinTable_Add("highscore_add_current", F_HighscoreAddCurrent, 0, false);
  BuiltinTable_Add("highscore_value", F_HighscoreValue, 1, false);
  BuiltinTable_Add("highscore_name", F_HighscoreName, 1, false);
  BuiltinTable_Add("draw_highscore", F_DrawHighscore, 4, false);
  // Registers in the order of this list, not in the order of kInert, so the list decides the
  // sequence.
  for (const char* name : {"show_message_ext", "message_background", "message_button", "message_alpha",
                           "message_text_font", "message_button_font", "message_input_font", "message_mouse_color",
                           "message_input_color", "message_position", "message_size", "message_caption",
                           "show_menu", "show_menu_pos"})
    AddInert(name);
  BuiltinTable_Add("get_integer", F_GetInteger, 2, false);
  // Shares its function with get_string_async below, so a change to F_GetInputAsync affects both.
  BuiltinTable_Add("get_integer_async", F_GetInputAsync, 2, false);
  BuiltinTable_Add("get_string", F_GetString, 2, false);
  BuiltinTable_Add("get_string_async", F_GetInputAsync, 2, false);
  BuiltinTable_Add("get_login_async", F_GetLoginAsync, 2, false);
  AddInert("get_color");
  BuiltinTable_Add("get_open_filename", F_GetOpenFilename, 2, false);
  BuiltinTable_Add("get_save_filename", F_GetSaveFilename, 2, false);
  BuiltinTable_Add("get_open_filename_ext", F_GetOpenFilenameExt, 4, false);
  BuiltinTable_Add("get_save_filename_ext", F_GetSaveFilenameExt, 4, false);
  AddInert("get_directory");
  AddInert("get_directory_alt");
}

// A separate group from InitInteractionFunctions: neither calls the other, so both have to run for
// scripts to have the full set.
void RegisterClipboardBuiltins() {
  BuiltinTable_Add("clipboard_has_text", F_ClipboardHasText, 0, false);
  BuiltinTable_Add("clipboard_get_text", F_ClipboardGetText, 0, false);
  BuiltinTable_Add("clipboard_set_text", F_ClipboardSetText, 1, false);
  BuiltinTable_Add("set_program_priority", F_SetProgramPriority, 1, false);
}
