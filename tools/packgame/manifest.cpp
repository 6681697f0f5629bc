/*
 * Turns the manifest folder's text tables into one Manifest and checks them before the packer
 * relies on them. ReadRows splits a table into words and keeps line numbers for messages; Load
 * then converts the rows table by table, and the record's position must match the index written in
 * its row. Names of parents, sprites and masks are kept as text while reading and are checked
 * after all tables are in, because a row may refer to one further down. The first fault ends the
 * load with a message, and the Manifest then holds whatever was read up to that point.
 */
#include "tools/packgame/manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace manifest {
namespace {

// The position in this array is the event type number, so the order is fixed: "Draw" is 8 because
// it stands ninth. Both name lookups below and the handler names built by the packer depend on it.
constexpr const char* kEventNames[12] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                          "Mouse", "Other", "Draw", "KeyPress", "KeyRelease", "Trigger"};

// Lines without comments and blank lines, each with its 1-based line number.
bool ReadRows(const std::string& path, std::vector<std::pair<int, std::vector<std::string>>>* rows,
              std::string* error) {
  // Rows are appended to what the vector already holds, so a caller that reuses it has to clear it
  // between tables.
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A '#' starts a comment anywhere in the line, not just in the first column, so no cell of a
    // table can contain one.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> cells;
    std::string w;
    while (words >> w) cells.push_back(w);
    if (!cells.empty()) rows->push_back({number, std::move(cells)});
  }
  return true;
}

// Values here may hold spaces and '#', unlike table cells: a '#' marks a comment only as the first
// character of the line. When a key occurs twice, the later line replaces the earlier.
bool ReadKeyValues(const std::string& path, std::map<std::string, std::string>* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // The separator is the first " = " with both spaces, so "a = b = c" gives key "a" and value "b
    // = c", while "a=b" is refused. An empty value still needs the space after the equals sign.
    size_t eq = line.find(" = ");
    if (eq == std::string::npos) {
      *error = path + ":" + std::to_string(number) + ": expected key = value";
      return false;
    }
    (*out)[line.substr(0, eq)] = line.substr(eq + 3);
  }
  return true;
}

// Order matters to the callers: a name's position in the file becomes its position in the list,
// which is the slot number for globals, instance variables and builtins. Inserting or reordering
// lines renumbers the slots after them.
bool ReadNames(const std::string& path, std::vector<std::string>* out, std::string* error) {
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  if (!ReadRows(path, &rows, error)) return false;
  std::set<std::string> seen;
  for (auto& [line, cells] : rows) {
    // The name is inserted only when the row has one cell; a failed insert means the name was
    // already seen.
    if (cells.size() != 1 || !seen.insert(cells[0]).second) {
      *error = path + ":" + std::to_string(line) + ": one new name per line expected";
      return false;
    }
    out->push_back(cells[0]);
  }
  return true;
}

// A first column once used for a script called before it was written; every script the game
// calls is written now, so such a row is refused by name rather than read as a folder.
constexpr const char* kAwaited = "awaited";
// The third column of a code.txt row naming a script with a quick entry.
constexpr const char* kQuick = "quick";

// A folder name becomes a file name of the generated code and a folder under game/: lower-case
// letters, digits and underscores, starting with a letter; not the facade's own folder.
bool IsGameFolder(const std::string& s) {
  // The emptiness test has to come first, since the next tests read the first character.
  if (s.empty() || s[0] < 'a' || s[0] > 'z' || s == "script" || s == "generated" || s == kAwaited) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// code.txt: "<folder> <name>" a row, names unique; "<folder> qsl_Script_<Name> quick" for a
// script whose folder also writes its quick entry.
bool ReadCode(const std::string& path, std::vector<CodePiece>* out, std::string* error) {
  // The checks run from the most specific message to the general ones, and the order also protects
  // the indexing: a one-cell row is turned away before anything reads cells[1].
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  if (!ReadRows(path, &rows, error)) return false;
  std::set<std::string> seen;
  for (auto& [line, cells] : rows) {
    std::string at = path + ":" + std::to_string(line) + ": ";
    if (cells.size() == 1) {
      *error = at + cells[0] + " names no folder: write \"<folder> " + cells[0] +
               "\", the game/<folder>/ it is written in";
      return false;
    }
    if (cells[0] == kAwaited) {
      *error = at + "\"awaited " + cells[1] +
               "\": a script the game calls must be written; write it and name its folder, "
               "\"<folder> " + cells[1] + "\"";
      return false;
    }
    // A third cell other than "quick" leaves this false, and the three-cell row then fails the
    // size test that follows.
    const bool quick = cells.size() == 3 && cells[2] == kQuick;
    if (cells.size() != 2 && !quick) {
      *error = at + "expected \"<folder> <name>\" or \"<folder> qsl_Script_<Name> quick\"";
      return false;
    }
    // The prefix "qsl_Script_" is 11 characters long, so a name of exactly 11 is the bare prefix
    // with no script name behind it.
    if (quick && (cells[1].rfind("qsl_Script_", 0) != 0 || cells[1].size() == 11)) {
      *error = at + "only a written script (qsl_Script_<Name>) can have a quick entry, not " + cells[1];
      return false;
    }
    if (!IsGameFolder(cells[0])) {
      *error = at + "folder \"" + cells[0] + "\" of " + cells[1] +
               " is not a game folder name (lower-case letters, digits and _, not script or generated)";
      return false;
    }
    // Names must be unique because the packer finds a piece's code index by name; two rows with
    // one name could not both be reached.
    if (!seen.insert(cells[1]).second) {
      *error = at + "duplicate name " + cells[1];
      return false;
    }
    // The row gives the folder first, but CodePiece takes the name first, hence the swapped cells.
    out->push_back({cells[1], cells[0], quick});
  }
  return true;
}

// Base 0 lets the prefix choose the radix: "0x10" is 16, "-1" is -1 and "010" is octal 8. Trailing
// characters, as in "12a", make it fail, and *v then keeps its old value.
bool ToInt(const std::string& s, int32_t* v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 0);
  // The empty string needs its own test: strtol would stop at its end at once and look like a
  // complete parse.
  if (s.empty() || *end) return false;
  *v = static_cast<int32_t>(n);
  return true;
}

// Cells are split at white space, so an empty cell cannot be written; "-" holds its place.
std::string Dash(const std::string& s) { return s == "-" ? std::string() : s; }

// Checks the index column against the row position and the arity of a table.
bool RowHeader(const std::string& path, int line, const std::vector<std::string>& cells, size_t arity, size_t position,
               std::string* error) {
  // The arity is tested before cells[0] is read, and it also guarantees that the fixed column
  // numbers used in Load exist. The position is the count of records already stored, so the third
  // row of a table has to begin with 2.
  int32_t index = -1;
  if (cells.size() != arity || !ToInt(cells[0], &index) || index != static_cast<int32_t>(position)) {
    *error = path + ":" + std::to_string(line) + ": expected " + std::to_string(arity) +
             " columns starting with index " + std::to_string(position);
    return false;
  }
  return true;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

}  // namespace

int32_t EventTypeFromName(const std::string& name) {
  for (int32_t i = 0; i < 12; ++i)
    if (name == kEventNames[i]) return i;
  return -1;
}

const char* EventTypeName(int32_t type) { return type >= 0 && type < 12 ? kEventNames[type] : ""; }

// The whole value has to be a number: "0x20" gives 32, but "12 px" gives the fallback. A leading
// zero means octal, as in ToInt.
int64_t NumberOf(const std::map<std::string, std::string>& table, const std::string& key, int64_t fallback) {
  auto it = table.find(key);
  if (it == table.end()) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(it->second.c_str(), &end, 0);
  return (it->second.empty() || *end) ? fallback : n;
}

// The line ends are spelled out as CR LF, so the text has to be written in binary mode to keep
// them unchanged.
std::string DefaultControlsText(const Manifest& m) {
  std::string text;
  for (const Control& c : m.controls) {
    text += "<Control>\r\n";
    text += "Name = " + c.name + "\r\n";
    text += "KeyboardButton = " + std::to_string(c.keyboard) + "\r\n";
    text += "MouseButton = " + std::to_string(c.mouse) + "\r\n";
    text += "GamepadButton = " + std::to_string(c.gamepad) + "\r\n";
    text += "\r\n";
  }
  return text;
}

// Returns the first match; Load refuses duplicate names, so in a loaded manifest there is no
// second one.
int32_t Manifest::ObjectIndex(const std::string& name) const {
  for (const Object& o : objects)
    if (o.name == name) return o.index;
  return -1;
}

int32_t Manifest::SpriteIndex(const std::string& name) const {
  for (const Sprite& s : sprites)
    if (s.name == name) return s.index;
  return -1;
}

// Expects an empty Manifest: the row indexes are compared with the sizes of its vectors, so
// loading a table into one already filled fails at index 0.
bool Load(const std::string& folder, Manifest* m, std::string* error) {
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  std::string path = folder + "/sprites.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    if (!RowHeader(path, line, c, 9, m->sprites.size(), error)) return false;
    Sprite s;
    s.index = static_cast<int32_t>(m->sprites.size());
    s.name = c[1];
    // The origin may be any integer, even outside the frame, but the size and frame count have to
    // be at least 1.
    if (!ToInt(c[2], &s.width) || !ToInt(c[3], &s.height) || !ToInt(c[4], &s.originX) || !ToInt(c[5], &s.originY) ||
        !ToInt(c[6], &s.frames) || s.width < 1 || s.height < 1 || s.frames < 1 || (c[7] != "precise" && c[7] != "rect"))
      return Fail(error, path + ":" + std::to_string(line) + ": bad size, origin, frames or mask");
    s.precise = c[7] == "precise";
    s.recipe = c[8];
    m->sprites.push_back(s);
  }

  // ReadRows appends, so without this the sprite rows would be read again as objects.
  rows.clear();
  path = folder + "/objects.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    if (!RowHeader(path, line, c, 8, m->objects.size(), error)) return false;
    Object o;
    o.index = static_cast<int32_t>(m->objects.size());
    o.name = c[1];
    o.parent = Dash(c[2]);
    o.sprite = Dash(c[3]);
    o.mask = Dash(c[4]);
    if (!ToInt(c[5], &o.depth)) return Fail(error, path + ":" + std::to_string(line) + ": bad depth");
    // The flags are letters in any order: "VP" is visible and persistent but not solid, and "-"
    // sets none of them.
    o.visible = c[6].find('V') != std::string::npos;
    o.solid = c[6].find('S') != std::string::npos;
    o.persistent = c[6].find('P') != std::string::npos;
    if (c[7] != "-") {
      std::istringstream list(c[7]);
      std::string item;
      // An empty item between two commas is refused below as a bad event, while a single comma at
      // the end adds no item.
      while (std::getline(list, item, ',')) {
        // The split is at the first underscore: "Draw_64" becomes type 8 with subtype 64. Without
        // an underscore the type is -1, which ends the test before the subtype is parsed.
        size_t us = item.find('_');
        int32_t type = us == std::string::npos ? -1 : EventTypeFromName(item.substr(0, us));
        int32_t sub = -1;
        if (type < 0 || !ToInt(item.substr(us + 1), &sub) || sub < 0)
          return Fail(error, path + ":" + std::to_string(line) + ": bad event " + item);
        o.events.push_back({type, sub});
      }
    }
    m->objects.push_back(o);
  }

  rows.clear();
  path = folder + "/fonts.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    if (!RowHeader(path, line, c, 6, m->fonts.size(), error)) return false;
    Font f;
    f.index = static_cast<int32_t>(m->fonts.size());
    f.name = c[1];
    int32_t bold = 0;
    // The character range includes both ends, so first may equal last for a font of one glyph.
    if (!ToInt(c[2], &f.size) || !ToInt(c[3], &bold) || !ToInt(c[4], &f.first) || !ToInt(c[5], &f.last) || f.size < 1 ||
        f.first > f.last)
      return Fail(error, path + ":" + std::to_string(line) + ": bad font row");
    f.bold = bold != 0;
    m->fonts.push_back(f);
  }

  rows.clear();
  path = folder + "/sounds.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    if (!RowHeader(path, line, c, 5, m->sounds.size(), error)) return false;
    Sound s;
    s.index = static_cast<int32_t>(m->sounds.size());
    s.name = c[1];
    if (c[2] != "ogg" && c[2] != "wav") return Fail(error, path + ":" + std::to_string(line) + ": kind is ogg or wav");
    s.streamed = c[2] == "ogg";
    s.volume = std::strtof(c[3].c_str(), nullptr);
    s.recipe = c[4];
    m->sounds.push_back(s);
  }

  rows.clear();
  path = folder + "/shaders.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    if (!RowHeader(path, line, c, 2, m->shaders.size(), error)) return false;
    m->shaders.push_back({static_cast<int32_t>(m->shaders.size()), c[1]});
  }

  if (!ReadKeyValues(folder + "/header.txt", &m->header, error)) return false;
  if (!ReadKeyValues(folder + "/room.txt", &m->room, error)) return false;
  if (!ReadNames(folder + "/globals.txt", &m->globals, error)) return false;
  if (!ReadNames(folder + "/instance_variables.txt", &m->instanceVariables, error)) return false;
  if (!ReadNames(folder + "/builtin_variables.txt", &m->builtinVariables, error)) return false;
  if (!ReadNames(folder + "/builtins.txt", &m->builtins, error)) return false;
  // The order of code.txt is kept as well: a piece's position is the code index that the
  // container's scripts and events refer to.
  if (!ReadCode(folder + "/code.txt", &m->code, error)) return false;

  rows.clear();
  path = folder + "/controls.txt";
  if (!ReadRows(path, &rows, error)) return false;
  for (auto& [line, c] : rows) {
    Control control;
    // The size test comes first because the row has no fixed arity: three codes, then a name of
    // one or more words.
    if (c.size() < 4 || !ToInt(c[0], &control.keyboard) || !ToInt(c[1], &control.mouse) ||
        !ToInt(c[2], &control.gamepad))
      return Fail(error, path + ":" + std::to_string(line) + ": expected key, mouse and gamepad codes and a name");
    // The words of the name are joined again with single spaces, so "80 -1 -1 Pause Game" names
    // the control "Pause Game"; wider gaps in the file shrink to one space.
    for (size_t i = 3; i < c.size(); ++i) control.name += (i > 3 ? " " : "") + c[i];
    m->controls.push_back(control);
  }

  // Names are unique per kind, and parents and sprites name resources that exist.
  std::set<std::string> names;
  for (const Object& o : m->objects)
    if (!names.insert(o.name).second) return Fail(error, "objects.txt: duplicate name " + o.name);
  names.clear();
  for (const Control& c : m->controls)
    if (!names.insert(c.name).second) return Fail(error, "controls.txt: duplicate name " + c.name);
  names.clear();
  for (const Sprite& s : m->sprites)
    if (!names.insert(s.name).second) return Fail(error, "sprites.txt: duplicate name " + s.name);
  // Runs once all objects and sprites are known, so a parent may stand below its child in the
  // table.
  for (const Object& o : m->objects) {
    if (!o.parent.empty() && m->ObjectIndex(o.parent) < 0)
      return Fail(error, "objects.txt: unknown parent of " + o.name);
    if (!o.sprite.empty() && m->SpriteIndex(o.sprite) < 0)
      return Fail(error, "objects.txt: unknown sprite of " + o.name);
    if (!o.mask.empty() && m->SpriteIndex(o.mask) < 0) return Fail(error, "objects.txt: unknown mask of " + o.name);
  }
  // A parent chain never loops.
  for (const Object& o : m->objects) {
    std::string p = o.parent;
    // A chain without a loop visits each object at most once. With 3 objects, reaching step 4
    // therefore proves a loop; the count ends a walk that would otherwise go on forever.
    for (size_t steps = 0; !p.empty(); ++steps) {
      if (steps > m->objects.size()) return Fail(error, "objects.txt: parent loop through " + o.name);
      // The index cannot be -1 here, because the loop above has already refused unknown parents.
      p = m->objects[m->ObjectIndex(p)].parent;
    }
  }
  return true;
}

}  // namespace manifest
