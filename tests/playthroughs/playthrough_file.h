// A playthrough as its folder gives it: the input script beside a milestone list. The list's lines
// (one a line, '#' starts a comment outside quotes):
//   save <folder>            a save area (relative to the playthrough's folder) copied into the
//                            fresh one before the start
//   display <W>x<H>          the size of the one display the run sees (default 320x240)
//   limit <seconds>          the run's time limit (default 150)
//   store <folder>           a store stand-in's root (relative to the playthrough's folder) copied
//                            into a fresh one, which the game plays on as its store service
//   user <id>                the 17-digit id of the store's user the game plays as (needs a store;
//                            without one the stand-in takes its lowest user id)
//   sound loopback           the game's audio mixed on the audio engine's loopback output, a game
//                            second of it kept for `loudness` and `peak`
//   step <N>: <check>        after the game's N-th step the check holds; N never goes back
// A check reads the game's own state:
//   <value> <op> <literal>   op one of == != < <= > >=; literal a number or a "quoted text"
//   exists <object>          an instance of the object (or of a child of it) is there
//   absent <object>          none is
//   log "<text>"             a line of the script log holding the text was written by then
//   told "<text>"            one line of the main log (where the game's notices go) holds the text
//                            by then, and only one
//   file "<path>"            the file is in the save area and reads back through the game's loader
//   nofile "<path>"          the file is not in the save area
//   same "<path>" as step <M> the file holds the bytes it held after step M (0: at the start),
//                            M at most the milestone's own step
//   storefile "<path>"       the file is in the store's root, not empty (a store set-up line only)
//   picture "<png>"          the frame drawn at that step is the golden picture beside the
//                            playthrough (a few pixels may round differently)
//   layout                   the frame drawn at that step lays out its texts and panels as a player
//                            can read them (layout_rules.h): no text partly off the window, no
//                            two texts over each other, nothing of the world over an interface
//                            panel, but for the rows of the allow-list
//   shows "<text>"           a line of text of the frame drawn at that step reads exactly so (the
//                            runner's layout record: what the window shows, not what a variable holds)
//   distinct <object>.<name> no two instances of the object read the same value, and there are
//                            at least two (the seats' names, say)
//   shows every oName.Var    each instance's text (its blanks around it aside) is a line of that
//                            frame drawn by that instance, and there is one: each thing's own label
//   keep <value> as <word>   the value read now (a number or a text) kept under the word; a later
//                            literal writes it as {word}: the whole literal (a number or a text, as
//                            read) or inside a "quoted text" (its text)
//   playing <value>          the voice or sound the value holds plays on the audio engine
// and a value is one of
//   global.<name>            a global variable
//   player.<name> pod.<name> camera.<name> ship.<name> <object>.<name>
//                            a variable (user or built-in) of the player (the character played,
//                            else the first character), the pod (the player's ship), the camera,
//                            the ship nearest the player (else the pod), or an object's first
//                            instance
//   number <object>          how many instances of the object (and its children) there are
//   some <object>.<name>     in a comparison: it holds for at least one instance of the object
//   every <object>.<name>    in a comparison: it holds for every instance, and there is one
//   room                     the current room's name
//   menu                     the menu's mode word ("Game", "Menu", "Options", ...)
//   gain <value>             the gain of the voice the value holds (sound loopback only)
//   loudness                 the root mean square of the mixed samples over the last game second
//                            (sound loopback only)
//   peak                     the largest magnitude of a mixed sample over the last game second, 1
//                            at full scale (sound loopback only)
#pragma once
#include <string>
#include <vector>

namespace playthrough {

// What a value reads.
enum class Subject { kGlobal, kPlayer, kPod, kCamera, kShip, kObject, kNumber, kRoom, kMenu, kLoudness, kPeak };

// Which instances of an object a comparison reads: the first, any one of them, or all.
enum class Quantifier { kFirst, kSome, kEvery };

struct Expression {
  Subject subject = Subject::kRoom;
  Quantifier quantifier = Quantifier::kFirst;  // kObject only
  std::string object;    // kObject and kNumber: the object's name
  std::string variable;  // the variable's name, for the subjects that read one
  bool gainOf = false;   // the gain of the voice the value holds, not the value
  std::string text;      // as written
};

enum class CheckKind { kCompare, kExists, kAbsent, kLog, kFile, kNoFile, kSame, kStoreFile, kPicture, kPlaying, kKeep, kLayout, kShows, kDistinct, kTold };

struct Check {
  CheckKind kind = CheckKind::kCompare;
  Expression value;     // kCompare, kPlaying, kKeep, kDistinct
  std::string op;       // kCompare
  bool textLiteral = false;
  double number = 0;    // kCompare with a number
  std::string literal;  // kCompare with a text; the object (kExists, kAbsent); the text (kLog, kTold, kShows); the path (kFile,
                        // kNoFile, kSame; kStoreFile: in the store's root; kPicture: in the playthrough's
                        // folder); the word (kKeep)
  std::string keptWord; // kCompare whose literal is a kept value, {word}: the word
  long asStep = 0;      // kSame: the step whose bytes the file must still hold
  std::string text;     // as written
};

struct Milestone {
  long step = 0;
  int line = 0;  // in the milestone file
  Check check;
};

struct Playthrough {
  std::string name;    // the folder's name
  std::string folder;  // the folder's path
  std::string save;    // the save area to start from, a path; "" for a fresh one
  std::string store;   // the store root to start from, a path; "" for no store service
  std::string user;    // the store user's id; "" for the stand-in's own choice
  int displayWidth = 320, displayHeight = 240;
  int limitSeconds = 150;
  bool loopbackSound = false;  // the audio mixed on the loopback output (sound loopback)
  std::vector<Milestone> milestones;
  std::string script;  // the input script's text
};

// The text without the blanks around it.
std::string Trim(const std::string& s);
// The line without its comment: a '#' outside double quotes starts one.
std::string WithoutComment(const std::string& line);
// A variable's name; an object's name as the game gives them ("o" and a capital).
bool IsName(const std::string& s);
bool IsObjectName(const std::string& s);
// A whole "quoted text" (no quote inside) without its quotes; false when the text is not one.
bool Quoted(const std::string& s, std::string* out);
// A whole number of at most nine digits.
bool WholeNumber(const std::string& s, long* out);
// Whether the word starts a set-up line (save, display, limit, sound, store, user), and that line read into the
// playthrough; false with why when it is refused. `folder` is where relative save paths start.
bool IsSetUpCommand(const std::string& command);
bool ParseSetUpLine(const std::string& command, const std::string& rest, const std::string& folder, Playthrough* p,
                    std::string* why);
// A value as written after --print or on the left of a check; false with the reason when it is none.
bool ParseExpression(const std::string& text, Expression* out, std::string* why);
// A check as written after "step N:"; false with the reason when it is none.
bool ParseCheck(const std::string& text, Check* out, std::string* why);
// The words a check's literal takes from kept values ({word}), in order.
std::vector<std::string> KeptWordsUsed(const Check& c);
// Whether every kept value the check uses was kept before it (the words in *kept), then the word
// it keeps added; false with why.
bool FollowsItsKeeps(const Check& c, std::vector<std::string>* kept, std::string* why);
// The milestone file's text; false with "<name>/milestones.txt line <n>: <reason>" on the first
// line it refuses. `folder` is where relative save paths start.
bool ParseMilestones(const std::string& text, const std::string& name, const std::string& folder, Playthrough* out,
                     std::string* error);
// Reads <folder>/milestones.txt and <folder>/script.txt; false with the reason.
bool LoadPlaythrough(const std::string& folder, Playthrough* out, std::string* error);

}  // namespace playthrough
