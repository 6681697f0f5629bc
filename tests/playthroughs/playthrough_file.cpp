/*
 * Turns the text of a playthrough's milestones.txt into a Playthrough, stopping at the first line
 * that breaks a rule with a message that names it. LoadPlaythrough reads the folder's two files
 * and gives one to ParseMilestones, which sends set-up lines to ParseSetUpLine and step lines to
 * ParseCheck, whose values ParseExpression reads. The parsers return false and leave the reason in
 * *why, and ParseMilestones puts the playthrough's name and line number before it. The order of
 * lines matters: some checks are accepted only after the set-up line or the keep they depend on.
 * Object and variable names are tested for their shape alone.
 */
#include "playthrough_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace playthrough {

std::string Trim(const std::string& s) {
  // The casts below matter: isspace on a negative char is undefined, and bytes above 127 can be
  // negative. For a text of spaces alone, a reaches b and the result is empty.
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The line without its comment: a '#' outside double quotes starts one.
std::string WithoutComment(const std::string& line) {
  // There is no escape for a quote, so each one flips the state: log "#1" # note keeps the first
  // '#' and is cut at the second. After a quote left open, no '#' cuts the line.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

bool IsName(const std::string& s) {
  // The empty test comes first because s[0] is read next. A digit may follow but not lead: x2 is a
  // name, 2x is not.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool IsObjectName(const std::string& s) {
  // An 'o' and then a capital: oEnemy passes, while "other" and a lone "o" do not. The size test
  // keeps s[1] within the text.
  return IsName(s) && s.size() >= 2 && s[0] == 'o' && std::isupper(static_cast<unsigned char>(s[1]));
}

bool Quoted(const std::string& s, std::string* out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  const std::string inner = s.substr(1, s.size() - 2);
  // Without this, "a" "b" would pass as one text, since it also begins and ends with a quote.
  if (inner.find('"') != std::string::npos) return false;
  *out = inner;
  return true;
}

bool WholeNumber(const std::string& s, long* out) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // At most nine digits, so the largest value is 999999999, which fits a 32-bit long and the int
  // that the limit line casts it to. Signs were already refused above, as they are not digits.
  if (s.size() > 9) return false;
  *out = std::strtol(s.c_str(), nullptr, 10);
  return true;
}

bool RealNumber(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it can't use, so 12abc ends early and is refused. The
  // finite test refuses "inf", "nan" and numbers too large for a double.
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

namespace {

// The order here doesn't matter: ParseCheck takes the operator found furthest left and, at the
// same place, the longest.
const char* const kOps[] = {"==", "!=", "<=", ">=", "<", ">"};

}  // namespace

bool ParseExpression(const std::string& written, Expression* out, std::string* why) {
  const std::string text = Trim(written);
  // The word is cut off and the remainder parsed by a second call: "every oEnemy.State" becomes
  // oEnemy.State with kEvery set on it. Searching with rfind from position 0 matches only at the
  // very start.
  for (const auto& [word, quantifier] : {std::pair{"some ", Quantifier::kSome}, std::pair{"every ", Quantifier::kEvery}}) {
    if (text.rfind(word, 0) != 0) continue;
    Expression e;
    if (!ParseExpression(text.substr(std::strlen(word)), &e, why)) return false;
    // In the returns of this form, the comma sets the message first and then yields false as the
    // result.
    if (e.subject != Subject::kObject)
      return *why = std::string(word) + "reads a variable of an object's instances (" + word + "oEnemy.State)", false;
    e.quantifier = quantifier;
    // The inner call kept only its own part as text, so the whole expression is put back here.
    e.text = text;
    *out = e;
    return true;
  }
  if (text.rfind("gain ", 0) == 0) {
    Expression e;
    // The inner value may not carry a quantifier, so "some gain oX.Y" parses while "gain some
    // oX.Y" is refused.
    if (!ParseExpression(text.substr(5), &e, why)) return false;
    if (e.subject == Subject::kRoom || e.subject == Subject::kMenu || e.subject == Subject::kLoudness || e.subject == Subject::kPeak ||
        e.subject == Subject::kNumber || e.quantifier != Quantifier::kFirst || e.gainOf)
      return *why = "gain reads a voice from a variable (gain oLoopingSounds.ThrustSound)", false;
    e.gainOf = true;
    e.text = text;
    *out = e;
    return true;
  }
  Expression e;
  e.text = text;
  if (text == "room") e.subject = Subject::kRoom;
  else if (text == "menu") e.subject = Subject::kMenu;
  else if (text == "loudness") e.subject = Subject::kLoudness;
  else if (text == "peak") e.subject = Subject::kPeak;
  else if (text.rfind("number ", 0) == 0) {
    e.subject = Subject::kNumber;
    e.object = Trim(text.substr(7));
    // Only the shape of the name is tested; a misspelt object such as oEnmy still parses.
    if (!IsObjectName(e.object)) return *why = "number needs an object name, not \"" + e.object + "\"", false;
  } else {
    // The cut is at the first dot, and what follows must be a plain name, so global.a.b is refused
    // for its variable "a.b".
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return *why = "\"" + text + "\" is no value (global.X, player.X, number oX, room, menu, ...)", false;
    const std::string holder = text.substr(0, dot);
    e.variable = text.substr(dot + 1);
    if (!IsName(e.variable)) return *why = "\"" + e.variable + "\" is no variable name", false;
    if (holder == "global") e.subject = Subject::kGlobal;
    else if (holder == "player") e.subject = Subject::kPlayer;
    else if (holder == "pod") e.subject = Subject::kPod;
    else if (holder == "camera") e.subject = Subject::kCamera;
    else if (holder == "ship") e.subject = Subject::kShip;
    else if (IsObjectName(holder)) e.subject = Subject::kObject, e.object = holder;
    else return *why = "\"" + holder + "\" holds no variables (global, player, pod, camera, ship or an object)", false;
  }
  *out = e;
  return true;
}

bool ParseCheck(const std::string& written, Check* out, std::string* why) {
  const std::string text = Trim(written);
  Check c;
  c.text = text;
  // The space is part of the test, and the text is trimmed, so a check word with nothing after it
  // doesn't match and ends in the comparison branch, refused for having no operator.
  auto word = [&](const char* w) { return text.rfind(std::string(w) + " ", 0) == 0; };
  if (text == "layout") {
    c.kind = CheckKind::kLayout;
    *out = c;
    return true;
  }
  if (word("keep")) {
    c.kind = CheckKind::kKeep;
    const std::string rest = Trim(text.substr(5));
    // The last " as " is the one that counts. In "global.hp as start" it is at 9, so the value is
    // global.hp and the word, read from 13, is start.
    const size_t as = rest.rfind(" as ");
    if (as == std::string::npos) return *why = "keep is written \"keep <value> as <word>\"", false;
    c.literal = Trim(rest.substr(as + 4));
    if (!IsName(c.literal)) return *why = "\"" + c.literal + "\" is no word to keep a value as", false;
    if (!ParseExpression(rest.substr(0, as), &c.value, why)) return false;
    if (c.value.quantifier != Quantifier::kFirst) return *why = "keep keeps one value, not some or every", false;
    *out = c;
    return true;
  }
  if (word("distinct")) {
    c.kind = CheckKind::kDistinct;
    if (!ParseExpression(text.substr(9), &c.value, why)) return false;
    // Distinct compares the instances with one another, so a quantifier, a gain or a value that is
    // not an object's variable is refused.
    if (c.value.subject != Subject::kObject || c.value.quantifier != Quantifier::kFirst || c.value.gainOf)
      return *why = "distinct reads a variable of an object's instances (distinct oPlayer.Name)", false;
    *out = c;
    return true;
  }
  if (word("exists") || word("absent")) {
    c.kind = word("exists") ? CheckKind::kExists : CheckKind::kAbsent;
    // Both words have six letters, so one offset serves for either.
    c.literal = Trim(text.substr(6));
    if (!IsObjectName(c.literal)) return *why = "\"" + c.literal + "\" is no object name", false;
  } else if (word("playing")) {
    c.kind = CheckKind::kPlaying;
    if (!ParseExpression(text.substr(8), &c.value, why)) return false;
    if (c.value.subject == Subject::kRoom || c.value.subject == Subject::kMenu || c.value.subject == Subject::kLoudness || c.value.subject == Subject::kPeak ||
        c.value.subject == Subject::kNumber || c.value.quantifier != Quantifier::kFirst || c.value.gainOf)
      return *why = "playing reads a voice or a sound from a variable (playing oMusic.PeaceMusic)", false;
  } else if (word("log") || word("told") || word("shows") || word("file") || word("nofile") || word("storefile") ||
             word("picture")) {
    c.kind = word("log")      ? CheckKind::kLog
             : word("told")   ? CheckKind::kTold
             : word("shows")  ? CheckKind::kShows
             : word("file")   ? CheckKind::kFile
             : word("nofile") ? CheckKind::kNoFile
             : word("storefile") ? CheckKind::kStoreFile
                                 : CheckKind::kPicture;
    const std::string rest = Trim(text.substr(text.find(' ')));
    // "shows every oPlayer.Name": each instance's text is a line of the frame.
    if (c.kind == CheckKind::kShows && rest.rfind("every ", 0) == 0) {
      // The quantifier is left in rest for ParseExpression to read. The literal stays empty in
      // this form, and the value holds what is to be shown.
      if (!ParseExpression(rest, &c.value, why)) return false;
      *out = c;
      return true;
    }
    if (!Quoted(rest, &c.literal) || c.literal.empty()) return *why = "a \"quoted text\" must follow", false;
    // Any ".." in the text refuses it, so a file named a..b is refused as well as a path that
    // climbs out of its folder.
    if ((c.kind == CheckKind::kFile || c.kind == CheckKind::kNoFile) &&
        (c.literal[0] == '/' || c.literal.find("..") != std::string::npos))
      return *why = "the file must be named inside the save area", false;
    if (c.kind == CheckKind::kStoreFile && (c.literal[0] == '/' || c.literal.find("..") != std::string::npos))
      return *why = "the file must be named inside the store's root", false;
    if (c.kind == CheckKind::kPicture && (c.literal[0] == '/' || c.literal.find("..") != std::string::npos))
      return *why = "the picture must be named inside the playthrough's folder", false;
  } else if (word("same")) {
    c.kind = CheckKind::kSame;
    const std::string rest = Trim(text.substr(4));
    // The path ends at the second quote, not at the end of the line, because "as step N" follows
    // it. The size test comes before rest[0] is read.
    const size_t close = rest.size() > 1 && rest[0] == '"' ? rest.find('"', 1) : std::string::npos;
    if (close == std::string::npos || !Quoted(rest.substr(0, close + 1), &c.literal) || c.literal.empty())
      return *why = "same needs a \"quoted path\" and \"as step N\"", false;
    if (c.literal[0] == '/' || c.literal.find("..") != std::string::npos)
      return *why = "the file must be named inside the save area", false;
    const std::string tail = Trim(rest.substr(close + 1));
    // "as step " is eight characters, so "as step 12" leaves 12 for WholeNumber.
    if (tail.rfind("as step ", 0) != 0 || !WholeNumber(Trim(tail.substr(8)), &c.asStep))
      return *why = "same needs \"as step N\" after its path", false;
  } else {
    size_t at = std::string::npos, length = 0;
    for (const char* op : kOps) {
      const size_t found = text.find(op);
      // For "global.hp >= 10" both ">=" and ">" are found at 10, and the longer one wins;
      // otherwise the right side would begin with "=". Taking the leftmost keeps an operator
      // inside a quoted right side from being chosen: in global.s == "a<b" the "==" comes first.
      if (found != std::string::npos && (at == std::string::npos || found < at || (found == at && std::strlen(op) > length)))
        at = found, length = std::strlen(op);
    }
    if (at == std::string::npos) return *why = "no comparison (== != < <= > >=) and no check word (keep, distinct, exists, absent, log, told, file, nofile, same, storefile, picture, playing, layout, shows)", false;
    c.kind = CheckKind::kCompare;
    c.op = text.substr(at, length);
    if (!ParseExpression(text.substr(0, at), &c.value, why)) return false;
    const std::string right = Trim(text.substr(at + length));
    // The right side is tried as a quoted text, then as a {kept} word, then as a number. An empty
    // quoted text is accepted here, unlike after the check words.
    if (Quoted(right, &c.literal)) c.textLiteral = true;
    else if (right.size() > 2 && right.front() == '{' && right.back() == '}' && IsName(right.substr(1, right.size() - 2)))
      c.keptWord = right.substr(1, right.size() - 2);
    else if (!RealNumber(right, &c.number)) return *why = "\"" + right + "\" is neither a number nor a \"quoted text\"", false;
  }
  *out = c;
  return true;
}

std::vector<std::string> KeptWordsUsed(const Check& c) {
  std::vector<std::string> words;
  if (!c.keptWord.empty()) words.push_back(c.keptWord);
  // A keep's literal is the word it defines, not a use of one, and a comparison without a quoted
  // text has no literal to search.
  if (c.kind == CheckKind::kKeep || (c.kind == CheckKind::kCompare && !c.textLiteral)) return words;
  // The search goes on one past the last opening brace, not past its closing one, so "{{a}" first
  // gives "{a", which is no name, and then a. A word used twice is returned twice.
  for (size_t open = c.literal.find('{'); open != std::string::npos; open = c.literal.find('{', open + 1)) {
    const size_t close = c.literal.find('}', open);
    if (close == std::string::npos) break;
    const std::string word = c.literal.substr(open + 1, close - open - 1);
    if (IsName(word)) words.push_back(word);
  }
  return words;
}

bool FollowsItsKeeps(const Check& c, std::vector<std::string>* kept, std::string* why) {
  for (const std::string& word : KeptWordsUsed(c))
    if (std::find(kept->begin(), kept->end(), word) == kept->end())
      return *why = "{" + word + "} is kept by no line before this one", false;
  // Added only after the check passed, so that later lines can use it. Keeping the same word again
  // is accepted.
  if (c.kind == CheckKind::kKeep) kept->push_back(c.literal);
  return true;
}

bool IsSetUpCommand(const std::string& command) {
  // These names must match the branches of ParseSetUpLine: one missing here makes ParseMilestones
  // refuse the line as unknown before it gets there.
  return command == "save" || command == "display" || command == "limit" || command == "sound" || command == "store" ||
         command == "user";
}

bool ParseSetUpLine(const std::string& command, const std::string& rest, const std::string& folder, Playthrough* p,
                    std::string* why) {
  if (command == "save") {
    if (rest.empty()) return *why = "save needs a folder", false;
    // The path is taken relative to the playthrough's folder and tidied as text without touching
    // the disk: plays/a with ../saves gives plays/saves. An absolute path replaces the folder. A
    // second save line overrides the first.
    p->save = (std::filesystem::path(folder) / rest).lexically_normal().string();
  } else if (command == "store") {
    if (rest.empty()) return *why = "store needs a folder", false;
    p->store = (std::filesystem::path(folder) / rest).lexically_normal().string();
  } else if (command == "user") {
    // The stand-in's user folders are named by the 17-digit ids; a name would not find one.
    if (rest.size() != 17 || !std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); }))
      return *why = "user needs a store user's 17-digit id", false;
    p->user = rest;
  } else if (command == "display") {
    const size_t x = rest.find('x');
    long w = 0, h = 0;
    // 320x240 splits at 3 into 320 and 240. Each side must lie from 16 to 4096, and 320x240x2
    // fails because "240x2" is no whole number.
    if (x == std::string::npos || !WholeNumber(rest.substr(0, x), &w) || !WholeNumber(rest.substr(x + 1), &h) || w < 16 ||
        h < 16 || w > 4096 || h > 4096)
      return *why = "display needs a size like 320x240", false;
    p->displayWidth = static_cast<int>(w), p->displayHeight = static_cast<int>(h);
  } else if (command == "limit") {
    long s = 0;
    if (!WholeNumber(rest, &s) || s < 1) return *why = "limit needs a number of seconds", false;
    p->limitSeconds = static_cast<int>(s);
  } else if (command == "sound") {
    if (rest != "loopback") return *why = "sound takes the one output \"loopback\"", false;
    p->loopbackSound = true;
  } else {
    return *why = "unknown command \"" + command + "\"", false;
  }
  return true;
}

bool ParseMilestones(const std::string& text, const std::string& name, const std::string& folder, Playthrough* out,
                     std::string* error) {
  // Built in a local and copied to *out only at the end, so a refused text leaves the caller's
  // playthrough as it was.
  Playthrough p;
  p.name = name;
  p.folder = folder;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  long lastStep = 0;
  std::vector<std::string> kept;  // the words kept so far
  auto refuse = [&](const std::string& why) {
    *error = name + "/milestones.txt line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, raw)) {
    // Counted before blank and comment lines are skipped, so the number in a message is the line's
    // place in the file.
    ++number;
    const std::string line = Trim(WithoutComment(raw));
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string command;
    words >> command;
    // The line is trimmed, so the command starts at 0 and its length is where the remainder
    // begins.
    std::string rest = Trim(line.substr(command.size()));
    if (IsSetUpCommand(command)) {
      std::string why;
      if (!ParseSetUpLine(command, rest, folder, &p, &why)) return refuse(why);
    } else if (command == "step") {
      // The first colon ends the step number; later ones, as in step 5: log "a: b", belong to the
      // check.
      const size_t colon = rest.find(':');
      long step = 0;
      if (colon == std::string::npos || !WholeNumber(Trim(rest.substr(0, colon)), &step))
        return refuse("a milestone is written \"step N: <check>\"");
      // Steps may repeat but not go back, so several checks can stand at one step and the
      // milestones are stored in step order.
      if (step < lastStep)
        return refuse("step " + std::to_string(step) + " comes after step " + std::to_string(lastStep));
      lastStep = step;
      Milestone m;
      m.step = step;
      m.line = number;
      std::string why;
      // ParseCheck must succeed first, as FollowsItsKeeps reads the check it fills in.
      if (!ParseCheck(rest.substr(colon + 1), &m.check, &why) || !FollowsItsKeeps(m.check, &kept, &why)) return refuse(why);
      // The store line must already have been read at this point; one further down doesn't help.
      if (m.check.kind == CheckKind::kStoreFile && p.store.empty())
        return refuse("a store's file is read only after the set-up line \"store <folder>\"");
      // A playing check needs the loopback line whatever its value is; a comparison or a keep
      // needs it only when it reads loudness, peak or a gain.
      if ((m.check.kind == CheckKind::kCompare || m.check.kind == CheckKind::kPlaying || m.check.kind == CheckKind::kKeep) &&
          (m.check.value.subject == Subject::kLoudness || m.check.value.subject == Subject::kPeak || m.check.value.gainOf || m.check.kind == CheckKind::kPlaying) &&
          !p.loopbackSound)
        return refuse("the sound is heard only after the set-up line \"sound loopback\"");
      // Its own step is allowed; only a later one is refused.
      if (m.check.kind == CheckKind::kSame && m.check.asStep > step)
        return refuse("same compares with step " + std::to_string(m.check.asStep) + ", which comes after step " +
                      std::to_string(step));
      p.milestones.push_back(m);
    } else {
      return refuse("unknown command \"" + command + "\"");
    }
  }
  // Tested after the last line, so user and store may come in either order. The message then
  // carries the number of the last line read.
  if (!p.user.empty() && p.store.empty()) return refuse("a user plays on a store: the set-up line \"store <folder>\" is missing");
  if (p.milestones.empty()) return refuse("no milestone");
  *out = p;
  return true;
}

bool LoadPlaythrough(const std::string& folder, Playthrough* out, std::string* error) {
  // The folder is to be given without a trailing slash, since filename() of such a path is empty
  // and this name heads the messages.
  const std::string name = std::filesystem::path(folder).filename().string();
  auto read = [&](const char* file, std::string* text) {
    // Read as binary, so the script keeps its bytes unchanged. A carriage return at the end of a
    // milestones line is removed by Trim.
    std::ifstream in(std::filesystem::path(folder) / file, std::ios::binary);
    if (!in) return *error = name + ": no " + file, false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
  };
  std::string milestones, script;
  // Both files must open before anything is parsed. An empty script.txt is accepted, while an
  // empty milestones.txt is refused later for having no milestone.
  if (!read("milestones.txt", &milestones) || !read("script.txt", &script)) return false;
  if (!ParseMilestones(milestones, name, folder, out, error)) return false;
  // Set after ParseMilestones, which overwrites the whole of *out on success and would drop a
  // script stored earlier.
  out->script = script;
  return true;
}

}  // namespace playthrough
