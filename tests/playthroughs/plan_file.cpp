/*
 * Reads a plan's text into a Plan, line by line. LoadPlan fetches plan.txt from its folder and
 * passes the text to ParsePlan, which has ParsePlanLine sort a line into its kind and then checks
 * what a single line cannot tell: that a repeat is closed by its again, that checks fit the values
 * kept above them, that there is a milestone. Goal lines go on to ParseGoal, which cuts the
 * trailing "within" and "until" off before it reads the rest. Set-up lines gather in the one setUp
 * of the plan. A parser that fails returns false with its reason in *why, to which ParsePlan adds
 * the plan's name and the line number.
 */
#include "plan_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace playthrough {
namespace {

// First words that ParsePlanLine passes on as written. A command whose first word is not here is
// taken for a goal, so a new script command left out of this list ends as "unknown command".
const char* const kScriptCommands[] = {"wait", "down", "up", "tap", "move", "press", "release", "click", "wheel"};

// rfind from position 0 can match at the start alone, so the rest of a long text is not searched.
// Callers put a blank behind the word to keep "dock " from matching a longer word.
bool StartsWith(const std::string& s, const std::string& word) { return s.rfind(word, 0) == 0; }

// A trailing "within N" taken off the text into *steps; the default when there is none.
bool TakeWithin(std::string* text, long fallback, long* steps, std::string* why) {
  *steps = fallback;
  // The last "within" counts, since the limit ends the line: in `oShopMisc within 900` it is cut
  // off as 900 and `oShopMisc` stays. The blank before it is part of the match, so a text that
  // begins with "within" has no limit to take.
  const size_t at = text->rfind(" within ");
  if (at == std::string::npos) return true;
  // A "within" inside a quoted literal is part of it.
  size_t quotes = 0;
  // An odd count of quotes before the word means a literal is still open there. In `"stay within
  // reach"` one quote precedes it, so the text stays whole and the fallback holds.
  for (size_t i = 0; i < at; ++i) quotes += (*text)[i] == '"';
  if (quotes % 2) return true;
  const std::string n = Trim(text->substr(at + 8));
  if (!WholeNumber(n, steps) || *steps < 1) return *why = "within needs a number of steps", false;
  *text = Trim(text->substr(0, at));
  return true;
}

// "<Variable> <op> <literal>" read as a comparison of the object's variable.
bool ParseCondition(const std::string& object, const std::string& text, Check* out, std::string* why) {
  // `State == "CharacterSelect"` for oPlayer is parsed as `oPlayer.State == "CharacterSelect"`, so
  // conditions share the grammar of checks. What else that grammar allows is refused just below.
  if (!ParseCheck(object + "." + Trim(text), out, why)) return false;
  if (out->kind != CheckKind::kCompare || out->value.subject != Subject::kObject || out->value.quantifier != Quantifier::kFirst)
    return *why = "a condition is written <Variable> <op> <literal>", false;
  return true;
}

// The texts between " and " outside quotes.
std::vector<std::string> SplitAnd(const std::string& text) {
  // Gives at least one part, the whole text when there is no " and ". Parts are not trimmed.
  std::vector<std::string> parts;
  bool quoted = false;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (!quoted && text.compare(i, 5, " and ") == 0) {
      parts.push_back(text.substr(from, i - from));
      from = i + 5;
      // With the loop's own ++i this passes the five characters of " and ". For `a == 1 and b ==
      // 2` the match is at 6, the first part is `a == 1` and the next starts at 11.
      i += 4;
    }
  }
  parts.push_back(text.substr(from));
  return parts;
}

// One check a goal waits for: a keep is a milestone's, not a goal's.
bool ParseGoalCheck(const std::string& text, Check* out, std::string* why) {
  if (!ParseCheck(text, out, why)) return false;
  if (out->kind == CheckKind::kKeep) return *why = "a goal keeps no value: keep is written as a milestone (now: keep ...)", false;
  return true;
}

// A trailing "until <check> [and <check>]..." taken off the text: where a goal ends instead.
bool TakeUntil(std::string* text, std::vector<Check>* until, std::string* why) {
  // To be called after TakeWithin: the limit stands behind the checks, and left there it would
  // become part of the last one. `global.HomeStation until pod.State == 2 within 4000` loses its
  // 4000 first, then the check, and leaves the target.
  const size_t at = text->find(" until ");
  if (at == std::string::npos) return true;
  for (const std::string& part : SplitAnd(text->substr(at + 7))) {
    Check c;
    if (!ParseGoalCheck(part, &c, why)) return false;
    until->push_back(c);
  }
  *text = Trim(text->substr(0, at));
  return true;
}

// Tries the forms one after another, and the first that matches decides, so a longer form has to
// stand before a shorter one that begins alike: "dock by eye" before "dock ". On failure *goal may
// be partly filled; ParsePlanLine then drops it.
bool ParseGoal(const std::string& text, Goal* goal, std::string* why) {
  std::string rest = text;
  // Both words take the same rest: `until menu == "Game" and player.State == "Free" within 300`
  // gives two checks and a limit of 300 steps, 600 when none is written.
  for (const auto& [word, kind] : {std::pair{std::string("until"), GoalKind::kUntil},
                                   std::pair{std::string("again unless"), GoalKind::kAgainUnless}}) {
    if (!StartsWith(rest, word + " ")) continue;
    goal->kind = kind;
    rest = Trim(rest.substr(word.size() + 1));
    if (!TakeWithin(&rest, 600, &goal->within, why)) return false;
    for (const std::string& part : SplitAnd(rest)) {
      Check c;
      if (!ParseGoalCheck(part, &c, why)) return false;
      if (c.kind == CheckKind::kPicture) return *why = word + " waits for no picture", false;
      goal->until.push_back(c);
    }
    return true;
  }
  // Reached by an "again" without "unless" and a check behind it; it gets a message of its own
  // instead of "unknown command".
  if (rest == "again" || StartsWith(rest, "again ")) return *why = "again is written \"again unless <check>\"", false;
  if (rest == "dock by eye" || StartsWith(rest, "dock by eye ")) {
    goal->kind = GoalKind::kDockByEye;
    // Cut without a trim: TakeWithin and TakeUntil look for a blank before their word, and in
    // `dock by eye within 600` that is the one right after "eye".
    rest = rest.substr(11);
    // The default is three minutes of game time at 60 steps a second.
    if (!TakeWithin(&rest, 10800, &goal->within, why)) return false;
    // The within taken off trims the text: an until straight after the goal's words keeps its blank.
    rest = " " + Trim(rest);
    if (!TakeUntil(&rest, &goal->until, why)) return false;
    rest = Trim(rest);
    // Flown within a person's limits, the seed choosing how far off each cursor move lands.
    // A slower person names the steps between looks and from a look to acting on it.
    if (StartsWith(rest, "as a person")) {
      long seed = -1;
      std::istringstream words(Trim(rest.substr(11)));
      std::string word, number;
      if (!(words >> word >> number) || word != "seed" || !WholeNumber(number, &seed))
        return *why = "a person's flight is written \"dock by eye as a person seed N\"", false;
      // Set once the words `seed N` have been read; the clauses behind them may follow in any
      // order, and a limit written twice keeps its last value.
      goal->personSeed = seed;
      // ... and the advice it flies by, each named by its words.
      const std::pair<const char*, bool Goal::*> advice[] = {{"pausing to look", &Goal::personPausesToLook},
                                                             {"passing Home by", &Goal::personPassesHome}};
      while (words >> word) {
        bool taken = false;
        // Advice is known by its first word alone. Two entries that began with the same word could
        // not be told apart: the first would refuse the second's wording.
        for (const auto& [words_, flag] : advice) {
          std::istringstream wanted(words_);
          std::string first;
          wanted >> first;
          if (word != first) continue;
          std::string w, got;
          bool same = true;
          while (wanted >> w) same = same && (words >> got) && got == w;
          // The words compared are already taken from the stream and cannot be read again as
          // something else, so a mismatch has to end the parse here.
          if (!same) return *why = std::string("that advice is written \"") + words_ + "\"", false;
          goal->*flag = taken = true;
        }
        if (taken) continue;
        std::string joint;
        long steps = 0;
        // Stays null for an unknown word, and the test below then stops before it reads further or
        // writes through it. `looking every 30` stores 30 in personLookSteps.
        int* into = word == "looking" ? &goal->personLookSteps : word == "reacting" ? &goal->personReactionSteps : nullptr;
        const char* wanted = word == "looking" ? "every" : "after";
        if (!into || !(words >> joint >> number) || joint != wanted || !WholeNumber(number, &steps) || steps < 1)
          return *why = "a person's limits are written \"looking every N\" and \"reacting after N\" (steps)", false;
        *into = static_cast<int>(steps);
      }
      // The loop has used up all the words, so nothing is left for the test below to take for a
      // target.
      rest.clear();
    }
    if (!rest.empty()) return *why = "dock by eye names no target: it flies to the marker it sees", false;
    return true;
  }
  if (StartsWith(rest, "dock ")) {
    goal->kind = GoalKind::kDock;
    rest = Trim(rest.substr(5));
    return TakeWithin(&rest, 3000, &goal->within, why) && ParseTarget(rest, &goal->target, why);
  }
  if (StartsWith(rest, "approach ")) {
    goal->kind = GoalKind::kApproach;
    rest = Trim(rest.substr(9));
    if (!TakeWithin(&rest, 3000, &goal->within, why)) return false;
    return TakeUntil(&rest, &goal->until, why) && ParseTarget(rest, &goal->target, why);
  }
  // Takes no "within": all that follows is read as the target, and the limit is one step.
  if (StartsWith(rest, "aim ")) {
    goal->kind = GoalKind::kAim;
    goal->within = 1;
    return ParseTarget(Trim(rest.substr(4)), &goal->target, why);
  }
  if (StartsWith(rest, "walk to ")) {
    goal->kind = GoalKind::kWalkTo;
    rest = Trim(rest.substr(8));
    return TakeWithin(&rest, 600, &goal->within, why) && TakeUntil(&rest, &goal->until, why) &&
           ParseTarget(rest, &goal->target, why);
  }
  if (rest == "click accept") {
    goal->kind = GoalKind::kClickAccept;
    goal->within = 300;
    return true;
  }
  if (rest == "click every text" || StartsWith(rest, "click every text except ")) {
    goal->kind = GoalKind::kClickEveryText;
    goal->within = 1;
    std::string texts = rest == "click every text" ? std::string() : Trim(rest.substr(24));
    while (!texts.empty()) {
      // Finds the quote that closes the text at the front. For `"Buy" "Sell"` it is at 4, "Buy" is
      // stored and `"Sell"` is left for the next round. Texts are parted by blanks; a comma would
      // stand where the next quote is expected and is refused.
      const size_t end = texts.size() > 1 && texts[0] == '"' ? texts.find('"', 1) : std::string::npos;
      std::string text;
      if (end == std::string::npos || !Quoted(texts.substr(0, end + 1), &text) || text.empty())
        return *why = "click every text except is followed by \"quoted texts\"", false;
      goal->except.push_back(text);
      texts = Trim(texts.substr(end + 1));
    }
    if (rest != "click every text" && goal->except.empty())
      return *why = "click every text except is followed by \"quoted texts\"", false;
    return true;
  }
  if (StartsWith(rest, "click text ") || StartsWith(rest, "point at text ")) {
    const bool click = StartsWith(rest, "click text ");
    goal->kind = click ? GoalKind::kClickText : GoalKind::kPointAtText;
    rest = Trim(rest.substr(click ? 11 : 14));
    if (!TakeWithin(&rest, 300, &goal->within, why)) return false;
    // The text sought shares the field offerText with the other goals that look for a quoted text;
    // goal->kind tells them apart.
    if (!Quoted(rest, &goal->offerText) || goal->offerText.empty())
      return *why = std::string(click ? "click text" : "point at text") + " is written with a \"quoted text\"", false;
    return true;
  }
  if (StartsWith(rest, "point at each row under ")) {
    goal->kind = GoalKind::kPointAtEachRow;
    rest = Trim(rest.substr(24));
    if (!TakeWithin(&rest, 900, &goal->within, why)) return false;
    if (!Quoted(rest, &goal->offerText) || goal->offerText.empty())
      return *why = "point at each row under is written with the heading's \"quoted text\"", false;
    return true;
  }
  if (StartsWith(rest, "pan until text ")) {
    goal->kind = GoalKind::kPanText;
    rest = Trim(rest.substr(15));
    if (!TakeWithin(&rest, 600, &goal->within, why)) return false;
    static const char* const kEdges[] = {"left", "right", "top", "bottom"};
    const std::string form = "pan until text is written \"<text>\" near left|right|top|bottom edge";
    // The last " near " parts text from edge, so `"Base near Home" near left edge` still looks for
    // the whole quoted text.
    const size_t near = rest.rfind(" near ");
    if (near == std::string::npos || !Quoted(Trim(rest.substr(0, near)), &goal->offerText) || goal->offerText.empty())
      return *why = form, false;
    const std::string edge = Trim(rest.substr(near + 6));
    for (int i = 0; i < 4; ++i)
      if (edge == std::string(kEdges[i]) + " edge") {
        // The edge is stored as its place in kEdges, 0 for left to 3 for bottom, so reordering
        // that list changes what the number means to its readers.
        goal->edge = i;
        return true;
      }
    return *why = form, false;
  }
  if (rest == "escape to the pause menu" || StartsWith(rest, "escape to the pause menu ")) {
    goal->kind = GoalKind::kEscapeToMenu;
    rest = rest.substr(24);
    if (!TakeWithin(&rest, 300, &goal->within, why)) return false;
    if (!Trim(rest).empty()) return *why = "escape to the pause menu takes nothing but \"within N\"", false;
    return true;
  }
  if (StartsWith(rest, "click offer ")) {
    goal->kind = GoalKind::kClickOffer;
    goal->within = 300;
    rest = Trim(rest.substr(12));
    // An offer is named by a quoted text or by conditions on oMission: `Difficulty == 0` becomes
    // the check `oMission.Difficulty == 0` in offerWhere, and offerText plays no part.
    if (Quoted(rest, &goal->offerText)) {
      if (goal->offerText.empty()) return *why = "click offer needs a text to look for", false;
      return true;
    }
    for (const std::string& part : SplitAnd(rest)) {
      Check c;
      if (!ParseCondition("oMission", part, &c, why)) return false;
      goal->offerWhere.push_back(c);
    }
    return true;
  }
  return *why = "unknown command \"" + text.substr(0, text.find(' ')) + "\"", false;
}

}  // namespace

// Works on a local Target and copies it out at the end, so *out is untouched when the text is
// refused.
bool ParseTarget(const std::string& written, Target* out, std::string* why) {
  const std::string text = Trim(written);
  Target t;
  t.text = text;
  if (StartsWith(text, "global.")) {
    t.kind = Target::Kind::kGlobal;
    const std::string names = text.substr(7);
    const size_t dot = names.find('.');
    // Without a dot the count is npos and the whole of `HomeStation` is the global's name, with
    // field left empty.
    t.global = names.substr(0, dot);
    if (dot != std::string::npos) t.field = names.substr(dot + 1);
    if (!IsName(t.global) || (dot != std::string::npos && !IsName(t.field)))
      return *why = "\"" + text + "\" is no target (global.Name or global.Name.Variable)", false;
    *out = t;
    return true;
  }
  const size_t where = text.find(" where ");
  t.kind = Target::Kind::kNearest;
  // Without a "where" this is the whole text. `oShip where Intent == "Deliver"` gives the object
  // oShip and the check `oShip.Intent == "Deliver"`.
  t.object = Trim(text.substr(0, where));
  if (!IsObjectName(t.object))
    return *why = "\"" + t.object + "\" is no target (an object, global.Name or global.Name.Variable)", false;
  if (where != std::string::npos) {
    t.filtered = true;
    if (!ParseCondition(t.object, text.substr(where + 7), &t.where, why)) return false;
  }
  *out = t;
  return true;
}

// *out is written on success alone, while a set-up line changes *setUp directly, which is why the
// same Playthrough has to be passed for all lines of a plan.
bool ParsePlanLine(const std::string& text, int number, const std::string& folder, Playthrough* setUp, PlanLine* out,
                   std::string* why) {
  PlanLine l;
  l.line = number;
  l.text = text;
  const std::string body = Trim(WithoutComment(text));
  // Relies on WithoutComment returning a leading part of its input: the length of that part is
  // where the comment starts.
  if (body.size() < Trim(text).size()) l.comment = Trim(Trim(text).substr(WithoutComment(Trim(text)).size()));
  if (body.empty()) {
    l.kind = l.comment.empty() ? PlanKind::kBlank : PlanKind::kComment;
    *out = l;
    return true;
  }
  const std::string word = body.substr(0, body.find(' '));
  const std::string rest = Trim(body.substr(word.size()));
  if (IsSetUpCommand(word)) {
    if (!ParseSetUpLine(word, rest, folder, setUp, why)) return false;
    l.kind = PlanKind::kSetUp;
    l.command = body;
  } else if (word == "now:") {
    if (!ParseCheck(rest, &l.check, why)) return false;
    l.kind = PlanKind::kMilestone;
  } else if (word == "repeat") {
    l.kind = PlanKind::kRepeat;
    // Passes when the line names no number; `repeat at most 30` replaces it with 30.
    l.passes = 8;
    if (!rest.empty()) {
      long passes = 0;
      if (!StartsWith(rest, "at most ") || !WholeNumber(Trim(rest.substr(8)), &passes) || passes < 1)
        return *why = "repeat is written \"repeat\" or \"repeat at most K\" (K passes, 1 or more)", false;
      l.passes = static_cast<int>(passes);
    }
  } else if (word == "step") {
    return *why = "a plan's milestone is written \"now: <check>\": its step is the one the plan has reached", false;
  } else if (StartsWith(body, "click offer ") || StartsWith(body, "click text ") || StartsWith(body, "click every text") ||
             StartsWith(body, "point at text ") || StartsWith(body, "point at each row under ") || StartsWith(body, "pan until text ") ||
             body == "click accept" ||
             !std::count(std::begin(kScriptCommands), std::end(kScriptCommands), word)) {
    // "click" is a script command as well, so its goal forms are named in the condition above;
    // `click left` matches none of them and goes on as a command.
    if (!ParseGoal(body, &l.goal, why)) return false;
    l.kind = PlanKind::kGoal;
  } else {
    l.kind = PlanKind::kCommand;
    // Kept as written: the arguments are not looked at here, so a mistake in them does not fail
    // this parse.
    l.command = body;
  }
  *out = l;
  return true;
}

bool ParsePlan(const std::string& text, const std::string& name, const std::string& folder, Plan* out, std::string* error) {
  Plan plan;
  plan.name = name;
  plan.folder = folder;
  plan.setUp.name = name;
  plan.setUp.folder = folder;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  bool anyMilestone = false;
  std::vector<std::string> kept;  // the words kept so far
  long openRepeat = -1;           // the index of a repeat line not yet closed by its again
  while (std::getline(lines, raw)) {
    ++number;
    // LoadPlan reads the file in binary mode, so lines ended by CR LF still carry their CR here.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    PlanLine l;
    std::string why;
    bool follows = ParsePlanLine(raw, number, folder, &plan.setUp, &l, &why);
    if (follows && l.kind == PlanKind::kMilestone) follows = FollowsItsKeeps(l.check, &kept, &why);
    // A goal's checks are held against the same list as the milestones', in line order. The
    // conditional makes a copy of the checks, which lives as long as the loop.
    for (const Check& c : l.kind == PlanKind::kGoal ? l.goal.until : std::vector<Check>{})
      follows = follows && FollowsItsKeeps(c, &kept, &why);
    // Returns before the pairing checks, so the first reason found is the one reported.
    if (!follows) {
      *error = name + "/plan.txt line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (follows && l.kind == PlanKind::kRepeat && openRepeat >= 0)
      follows = false, why = "a repeat inside a repeat: close the first with again unless";
    if (follows && l.kind == PlanKind::kGoal && l.goal.kind == GoalKind::kAgainUnless) {
      // Storing the index closes the repeat: openRepeat goes back to -1, and a later repeat may
      // open again.
      if (openRepeat < 0) follows = false, why = "again unless without a repeat before it";
      else l.loopStart = static_cast<size_t>(openRepeat), openRepeat = -1;
    }
    if (!follows) {
      *error = name + "/plan.txt line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (l.kind == PlanKind::kRepeat) openRepeat = static_cast<long>(plan.lines.size());
    anyMilestone = anyMilestone || l.kind == PlanKind::kMilestone;
    plan.lines.push_back(l);
  }
  if (openRepeat >= 0) {
    *error = name + "/plan.txt line " + std::to_string(plan.lines[openRepeat].line) + ": repeat without an again unless after it";
    return false;
  }
  if (!anyMilestone) {
    *error = name + "/plan.txt line " + std::to_string(number) + ": no milestone";
    return false;
  }
  *out = plan;
  return true;
}

bool LoadPlan(const std::string& folder, Plan* out, std::string* error) {
  // The last part of the path names the plan, so the folder is to be given without a trailing
  // slash, for which filename() is empty.
  const std::string name = std::filesystem::path(folder).filename().string();
  std::ifstream in(std::filesystem::path(folder) / "plan.txt", std::ios::binary);
  if (!in) return *error = name + ": no plan.txt", false;
  std::ostringstream all;
  all << in.rdbuf();
  return ParsePlan(all.str(), name, folder, out, error);
}

}  // namespace playthrough
