#include "playthrough_run.h"

#include "playthrough_live.h"
#include "steer.h"

#include <EGL/egl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "audio/audio_engine.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "io/load_save.h"
#include "object/instance_id_map.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/video/device_stack.h"
#include "platform/video/video.h"
#include "room/run_state.h"
#include "core/memory_manager.h"
#include "graphics/layout_record.h"
#include "graphics/png_pixels.h"
#include "layout_rules.h"
#include "room/object_table.h"
#include "graphics/window_screen.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "tools/inputscript/script_recording.h"
#include "tools/packgame/manifest.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"

namespace fs = std::filesystem;

namespace playthrough {
namespace {

// The game's names: globals, instance variables and objects by name, from the manifest the
// program was packed from.
struct Names {
  std::map<std::string, int32_t> globals, instanceVariables, objects;
  std::string room;  // the game's one room
  std::string error;
};

const Names& GameNames() {
  static const Names names = [] {
    Names n;
    manifest::Manifest m;
    if (!manifest::Load(DW_MANIFEST_FOLDER, &m, &n.error)) return n;
    for (size_t i = 0; i < m.globals.size(); ++i) n.globals[m.globals[i]] = static_cast<int32_t>(i);
    for (size_t i = 0; i < m.instanceVariables.size(); ++i) n.instanceVariables[m.instanceVariables[i]] = static_cast<int32_t>(i);
    for (const manifest::Object& o : m.objects) n.objects[o.name] = o.index;
    if (auto it = m.room.find("name"); it != m.room.end()) n.room = it->second;
    return n;
  }();
  return names;
}

// A variable resolved: a user slot or a built-in variable's id.
struct Resolved {
  int32_t object = -1;     // the object named (kObject, kNumber, exists, absent)
  int32_t slot = -1;       // user variable slot
  int32_t builtinId = -1;  // built-in variable id
  std::string builtin;     // a built-in variable's name, looked up once the runner has its table
};

// The game's audio as the loopback output mixes it: each step played pulls that step's share of a
// second (the output plays nowhere, so nothing is mixed unless pulled), and the last game second of
// it is kept as each step's sum of squares over both channels and its largest magnitude.
constexpr int32_t kMixRate = 44100;
constexpr int kStepsPerSecond = 60;  // the game's room speed
struct Mix {
  bool on = false;
  std::deque<double> squares;  // one entry a step, the newest last
  std::deque<float> peaks;     // the same steps' largest magnitudes
  double sum = 0;
  long samples = 0;  // in the entries kept
  long samplesPerStep = 0;
};
Mix g_mix;

void HearStep(int stepsPerSecond) {
  if (!g_mix.on) return;
  const int32_t frames = kMixRate / std::max(1, stepsPerSecond);
  std::vector<float> mixed(2 * static_cast<size_t>(frames));
  AudioOut_Render(mixed.data(), frames);
  double squares = 0;
  float peak = 0;
  for (float v : mixed) squares += double(v) * v, peak = std::max(peak, std::fabs(v));
  g_mix.samplesPerStep = 2L * frames;
  g_mix.squares.push_back(squares);
  g_mix.peaks.push_back(peak);
  g_mix.sum += squares;
  while (static_cast<long>(g_mix.squares.size()) > stepsPerSecond) {
    g_mix.sum -= g_mix.squares.front();
    g_mix.squares.pop_front();
    g_mix.peaks.pop_front();
  }
  g_mix.samples = g_mix.samplesPerStep * static_cast<long>(g_mix.squares.size());
}

double Loudness() { return g_mix.samples > 0 ? std::sqrt(std::max(0.0, g_mix.sum) / g_mix.samples) : 0; }
double Peak() { return g_mix.peaks.empty() ? 0 : *std::max_element(g_mix.peaks.begin(), g_mix.peaks.end()); }

// Resolves the names an expression uses; "" when all are known, else what is not.
std::string Resolve(const Expression& e, Resolved* r) {
  const Names& names = GameNames();
  if (!names.error.empty()) return "the game's names cannot be read: " + names.error;
  if (!e.object.empty()) {
    auto it = names.objects.find(e.object);
    if (it == names.objects.end()) return "the game has no object " + e.object;
    r->object = it->second;
  }
  switch (e.subject) {
    case Subject::kGlobal: {
      auto it = names.globals.find(e.variable);
      if (it == names.globals.end()) return "the game has no global variable " + e.variable;
      r->slot = it->second;
      return "";
    }
    case Subject::kPlayer:
    case Subject::kPod:
    case Subject::kCamera:
    case Subject::kShip:
    case Subject::kObject: {
      auto it = names.instanceVariables.find(e.variable);
      if (it != names.instanceVariables.end()) r->slot = it->second;
      else r->builtin = e.variable;
      return "";
    }
    default: return "";
  }
}

// The built-in variable's id, once the run has registered them; "" when known.
std::string ResolveBuiltin(Resolved* r) {
  if (r->builtin.empty()) return "";
  r->builtinId = Variable_BuiltIn_Find(r->builtin.c_str());
  return r->builtinId < 0 ? "the game has no instance variable " + r->builtin : "";
}

// A value as the report shows it: numbers shortest-first, texts quoted.
std::string Show(const game::Value& v) {
  if (v.IsNumber()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v.Real());
    return buffer;
  }
  if (v.IsString()) return "\"" + v.Text() + "\"";
  if (v.IsArray()) return "<array of " + std::to_string(v.Length()) + ">";
  if (v.IsUndefined()) return "<undefined>";
  return v.Text();
}

game::Value Read(ScriptValue raw, bool found) {
  if (!found) return game::Value();
  return game::Value::Adopt(&raw);
}

// The instance a holder names, or -1 (noone) when there is none.
int64_t Holder(Subject subject, int32_t object) {
  using namespace game;
  auto first = [](int32_t o) -> int64_t {
    if (instance_number(o).Int() <= 0) return -1;
    return instance_find(o, 0).Int();
  };
  // The character being played once a life has begun; before that (the seats of the character
  // select hold several) the first one.
  auto played = [&first]() -> int64_t {
    const Value player = Global(gv::Player);
    if (player.IsNumber() && player.Real() >= 100000 && instance_exists(player) && On(player, bv::object_index) == oPlayer)
      return player.Int();
    return first(oPlayer);
  };
  switch (subject) {
    case Subject::kPlayer: return played();
    case Subject::kPod: return first(oPlayerShip);
    case Subject::kCamera: return first(oCamera);
    case Subject::kShip: {
      if (instance_number(oShip).Int() <= 0) return -1;
      const int64_t near = played() >= 0 ? played() : first(oPlayerShip);
      if (near < 0) return first(oShip);
      return instance_nearest(On(near, bv::x), On(near, bv::y), oShip).Int();
    }
    case Subject::kObject: return first(object);
    default: return -1;
  }
}

// Reads an expression's value now; false with why when there is nothing to read.
bool Evaluate(const Expression& e, const Resolved& r, game::Value* out, std::string* why) {
  using namespace game;
  if (e.gainOf) {
    Expression voice = e;
    voice.gainOf = false;
    voice.text = e.text.substr(5);
    Value v;
    if (!Evaluate(voice, r, &v, why)) return false;
    if (!g_mix.on) return *why = "the sound is not mixed (no \"sound loopback\")", false;
    if (!v.IsNumber()) return *why = voice.text + " reads " + Show(v) + ", no voice", false;
    *out = Value(Audio_SoundGetGain(static_cast<int32_t>(v.Real())));
    return true;
  }
  switch (e.subject) {
    case Subject::kRoom: {
      // The container keeps no room names: the game's one room is the manifest's.
      if (!Run_CurrentRoom()) return *why = "there is no room", false;
      *out = Value(GameNames().room);
      return true;
    }
    case Subject::kMenu:
      if (instance_number(oMenu).Int() <= 0) return *why = "there is no menu", false;
      *out = Value(On(oMenu, iv::Mode));
      return true;
    case Subject::kNumber: *out = instance_number(r.object); return true;
    case Subject::kLoudness:
    case Subject::kPeak:
      if (!g_mix.on) return *why = "the sound is not mixed (no \"sound loopback\")", false;
      *out = Value(e.subject == Subject::kPeak ? Peak() : Loudness());
      return true;
    case Subject::kGlobal: {
      ScriptValue raw;
      ScriptValue_InitUndefined(&raw);
      const bool found = Variable_GetGlobal(VARIABLE_ID_USER_BASE + r.slot, ARRAY_INDEX_NONE, &raw);
      *out = Read(raw, found);
      return true;
    }
    default: {
      const int64_t holder = Holder(e.subject, r.object);
      if (holder < 0) return *why = "there is no " + e.text.substr(0, e.text.find('.')), false;
      ScriptValue raw;
      ScriptValue_InitUndefined(&raw);
      const int32_t id = r.slot >= 0 ? VARIABLE_ID_USER_BASE + r.slot : r.builtinId;
      const bool found = Variable_GetOnTarget(static_cast<int32_t>(holder), id, ARRAY_INDEX_NONE, &raw);
      *out = Read(raw, found);
      return true;
    }
  }
}

bool Compare(const game::Value& v, const Check& c, std::string* why);

// The variable on every instance of the object, in the instance list's order (their ids in holders).
std::vector<game::Value> EvaluateEach(const Resolved& r, std::vector<int64_t>* holders = nullptr) {
  std::vector<game::Value> values;
  const int64_t n = game::instance_number(r.object).Int();
  for (int64_t i = 0; i < n; ++i) {
    ScriptValue raw;
    ScriptValue_InitUndefined(&raw);
    const int32_t id = r.slot >= 0 ? VARIABLE_ID_USER_BASE + r.slot : r.builtinId;
    const int64_t holder = game::instance_find(r.object, game::Value(i)).Int();
    const bool found = Variable_GetOnTarget(static_cast<int32_t>(holder), id, ARRAY_INDEX_NONE, &raw);
    values.push_back(Read(raw, found));
    if (holders) holders->push_back(holder);
  }
  return values;
}

std::string ShowEach(const std::vector<game::Value>& values) {
  std::string shown = "[";
  for (size_t i = 0; i < values.size(); ++i) shown += (i ? ", " : "") + Show(values[i]);
  return shown + "]";
}

// A comparison over the object's instances (some, every): whether it holds, with what each read.
bool CompareEach(const Check& c, const Resolved& r, std::string* shown, std::string* why) {
  const std::vector<game::Value> values = EvaluateEach(r);
  *shown = ShowEach(values);
  size_t holding = 0;
  for (const game::Value& v : values) {
    std::string ignored;
    if (Compare(v, c, &ignored)) ++holding;
  }
  const bool met = c.value.quantifier == Quantifier::kSome ? holding > 0 : !values.empty() && holding == values.size();
  if (!met) *why = values.empty() ? "there is no " + c.value.object : "it reads " + *shown;
  return met;
}

bool Compare(const game::Value& v, const Check& c, std::string* why) {
  int order = 0;
  if (c.textLiteral) {
    if (!v.IsString()) return *why = "not a text", false;
    const std::string t = v.Text();
    order = t < c.literal ? -1 : t > c.literal ? 1 : 0;
  } else {
    if (!v.IsNumber()) return *why = "not a number", false;
    const double d = v.Real();
    order = d < c.number ? -1 : d > c.number ? 1 : 0;
  }
  if (c.op == "==") return order == 0;
  if (c.op == "!=") return order != 0;
  if (c.op == "<") return order < 0;
  if (c.op == "<=") return order <= 0;
  if (c.op == ">") return order > 0;
  return order >= 0;
}

// The save area the game writes (with a trailing slash).
std::string SaveFolder() { return Platform_GetSaveFolder(); }

// The copy of the store root the run plays on ("" without a store).
std::string g_storeRoot;

// A character's file: "<galaxy folder>/Characters/<name>.dat".
bool IsCharacterFile(const fs::path& file) {
  return file.extension() == ".dat" && file.parent_path().filename() == "Characters" && !file.stem().empty();
}

// The files whose reader of the game is known: a galaxy's and a character's.
bool Readable(const fs::path& file) { return file.filename() == "Galaxy.txt" || IsCharacterFile(file); }

// A save-area path as the game names it, with its folder separators.
std::string GamePath(const fs::path& file) {
  std::string s = file.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// The character file read into a new character, as the game reads its saved characters: it must
// give the character a status and the forename and surname its file is named after.
std::string ReadCharacter(const fs::path& file) {
  using namespace game;
  const Value character = instance_create(0, 0, oPlayer);
  CInstance* self = InstanceTable_Lookup(static_cast<int32_t>(character.Int()));
  if (!self) return "no character could be made to read it into";
  // Run as the new character, as the game's own load of its saved characters runs it.
  ScriptValue path, result;
  ScriptValue_InitString(&path, GamePath(file).c_str());
  ScriptValue_InitUndefined(&result);
  ScriptValue* args[] = {&path};
  qsl_Script_LoadCharacterFromFile(self, self, &result, 1, args);
  ScriptValue_Release(&path);
  ScriptValue_Release(&result);
  // The name comes from the file's name; what the file holds must give the status and the names.
  const Value status = On(character, iv::Status), forename = On(character, iv::Forename), surname = On(character, iv::Surname);
  if (!status.IsString() || status.Text().empty()) return "the character loader read no status";
  if (!forename.IsString() || !surname.IsString() || forename.Text() + " " + surname.Text() != file.stem().string())
    return "the character loader read no forename and surname making " + file.stem().string();
  return "";
}

// Reads a save-area file back through the game's own loader, in a child of the running game so
// the game played on is not touched: the child loads from a copy of the save area. "" when it
// read back, else why not.
std::string ReadsBack(const TestHost& host, const std::string& path) {
  const fs::path file(path);
  if (!Readable(file)) return "no reader of the game is known for " + path;
  const std::string galaxyFolder = file.parent_path().string() + "\\";
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::string answer;
    {
      const std::string copy = std::string(getenv("TEST_TMPDIR") ? getenv("TEST_TMPDIR") : "/tmp/") +
                               "/playthrough-readback-" + std::to_string(getpid());
      std::error_code ec;
      fs::copy(SaveFolder(), copy, fs::copy_options::recursive, ec);
      if (ec) answer = "the save area could not be copied: " + ec.message();
      else {
        LoadSave_SetFolders((copy + "/").c_str(), Platform_GetGameFolder());
        const size_t errorsBefore = host.Errors().Reports().size();
        if (IsCharacterFile(file)) {
          answer = ReadCharacter(file);
        } else {
          const game::Value loaded = game::LoadGalaxy(game::Value(galaxyFolder));
          if (!(loaded == 1)) answer = "the galaxy loader refused it";
          else if (game::instance_number(game::oStation).Int() <= 0) answer = "the loaded galaxy holds no station";
        }
        if (answer.empty() && host.Errors().Reports().size() != errorsBefore) answer = "loading it raised a run-time error";
      }
      fs::remove_all(copy, ec);
    }
    if (write(ends[1], answer.data(), answer.size()) < 0) _exit(2);
    _exit(0);
  }
  close(ends[1]);
  std::string answer;
  char buffer[1024];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the loader's run ended abnormally";
  return answer;
}

// The window's close, delivered as the platform's event pump delivers it.
const VideoBackend* g_closedBackend = nullptr;
VideoBackend g_closingBackend;
void PumpWithClose(VideoEventHandler handler, void* user) {
  g_closedBackend->pumpEvents(handler, user);
  handler(VideoEvent{VEV_QUIT}, user);
}


// "" when the frame is the golden picture of the playthrough's folder: at most one pixel in two
// hundred may differ by more than 16 in a channel, as another software renderer may round a
// filtered edge differently. DW_UPDATE_GOLDEN=1 writes the frame as the golden picture first.
std::string MatchesGolden(const std::vector<uint32_t>& frame, const Playthrough& p, const std::string& name) {
  const std::string golden = p.folder + "/" + name;
  if (std::getenv("DW_UPDATE_GOLDEN") && !WriteFramePng(golden, frame, p.displayWidth, p.displayHeight, false))
    return "the golden picture could not be written";
  const std::string bytes = ReadTestFile(golden);
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  if (!Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &expected,
                      &w, &h))
    return "no golden picture " + name + " (DW_UPDATE_GOLDEN=1 writes it)";
  if (w != p.displayWidth || h != p.displayHeight || expected.size() != frame.size())
    return name + " is " + std::to_string(w) + "x" + std::to_string(h) + ", not the display's size";
  size_t differing = 0;
  for (size_t i = 0; i < frame.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>(frame[i] >> shift & 0xFF) - static_cast<int>(expected[i] >> shift & 0xFF)) > 16) {
        ++differing;
        break;
      }
  if (differing * 200 > frame.size())
    return std::to_string(differing) + " pixels differ from " + name + " (the frame is among the step's pictures)";
  return "";
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels)
    for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xFF)) * 1099511628211ull;
  return h;
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (FsAtomic_IsTemporaryName(it->path().filename().c_str())) found.push_back(fs::relative(it->path(), folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

// The values kept by the run's keep checks so far, by their words (a run is one process).
std::map<std::string, game::Value> g_kept;

// The check with the kept values its literal names written in: a whole {word} takes the value as
// it was read (a number or a text), a {word} inside a text takes its text.
Check WithKeptValues(const Check& c) {
  Check bound = c;
  if (!c.keptWord.empty()) {
    const game::Value& v = g_kept[c.keptWord];
    bound.textLiteral = v.IsString();
    if (v.IsString()) bound.literal = v.Text();
    else bound.number = v.IsNumber() ? v.Real() : std::numeric_limits<double>::quiet_NaN();
    return bound;
  }
  if (c.kind == CheckKind::kKeep || (c.kind == CheckKind::kCompare && !c.textLiteral)) return bound;
  for (const std::string& word : KeptWordsUsed(c)) {
    const auto it = g_kept.find(word);
    if (it == g_kept.end()) continue;
    const std::string text = it->second.IsString() ? it->second.Text() : Trim(Show(it->second));
    const std::string braced = "{" + word + "}";
    for (size_t at = bound.literal.find(braced); at != std::string::npos; at = bound.literal.find(braced, at + text.size()))
      bound.literal.replace(at, braced.size(), text);
  }
  return bound;
}

// A save-area file's bytes as a `same` check's step left them: nothing when the file was not there
// then; the word of a path naming a kept value ({first}) that was not yet kept then.
struct KeptFile {
  std::optional<std::string> bytes;
  std::string unkept;
};
// The files that `same` checks compare with, kept after the steps they name: (the path as written,
// step) to what that step left.
std::map<std::pair<std::string, long>, KeptFile> g_keptFiles;

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(SaveFolder() + path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Keeps the files the milestones compare with at this step, a path's kept values as read by then.
void KeepFilesOf(long step) {
  for (auto& [key, kept] : g_keptFiles) {
    if (key.second != step) continue;
    Check c;
    c.kind = CheckKind::kSame;
    c.literal = key.first;
    kept = KeptFile{};
    for (const std::string& word : KeptWordsUsed(c))
      if (!g_kept.count(word)) kept.unkept = word;
    if (kept.unkept.empty()) kept.bytes = FileBytes(WithKeptValues(c).literal);
  }
}

// Whether the check holds in the game now, with what it read; why it does not.
MilestoneOutcome Judge(const TestHost& host, const Playthrough& p, long step, const Check& written, const Resolved& names,
                       std::string* why) {
  const Check check = WithKeptValues(written);
  MilestoneOutcome o{step, written.text, false, ""};
  switch (check.kind) {
    case CheckKind::kKeep: {
      game::Value v;
      if (Evaluate(check.value, names, &v, why)) {
        o.value = Show(v);
        o.met = v.IsNumber() || v.IsString();
        if (o.met) g_kept[check.literal] = v;
        else *why = "it reads " + o.value + ", neither a number nor a text";
      }
      break;
    }
    case CheckKind::kCompare: {
      if (check.value.quantifier != Quantifier::kFirst) {
        o.met = CompareEach(check, names, &o.value, why);
        break;
      }
      game::Value v;
      if (Evaluate(check.value, names, &v, why)) {
        o.value = Show(v);
        o.met = Compare(v, check, why);
        if (!o.met && why->empty()) *why = "it reads " + o.value;
        else if (!o.met) *why = "it reads " + o.value + ", " + *why;
      }
      break;
    }
    case CheckKind::kDistinct: {
      const std::vector<game::Value> values = EvaluateEach(names);
      o.value = ShowEach(values);
      std::vector<std::string> seen;
      for (const game::Value& v : values) seen.push_back(Show(v));
      std::sort(seen.begin(), seen.end());
      const auto twice = std::adjacent_find(seen.begin(), seen.end());
      o.met = values.size() >= 2 && twice == seen.end();
      if (values.size() < 2) *why = std::to_string(values.size()) + " of " + check.value.object + " there, not two";
      else if (!o.met) *why = *twice + " is read twice: it reads " + o.value;
      break;
    }
    case CheckKind::kExists:
    case CheckKind::kAbsent: {
      const int64_t n = game::instance_number(names.object).Int();
      o.value = std::to_string(n);
      o.met = (check.kind == CheckKind::kExists) == (n > 0);
      if (!o.met) *why = std::to_string(n) + " there";
      break;
    }
    case CheckKind::kLog:
      for (const std::string& line : host.ScriptLines())
        if (line.find(check.literal) != std::string::npos) o.met = true;
      o.value = o.met ? "written" : "not written";
      if (!o.met) *why = "no such line in the script log";
      break;
    case CheckKind::kTold: {
      size_t lines = 0;
      for (const std::string& line : host.MainLines())
        if (line.find(check.literal) != std::string::npos) ++lines;
      o.met = lines == 1;
      o.value = lines == 0 ? "not written" : lines == 1 ? "written once" : "written " + std::to_string(lines) + " times";
      if (!o.met) *why = lines == 0 ? "no such line in the main log" : "the main log holds it " + std::to_string(lines) + " times";
      break;
    }
    case CheckKind::kFile:
      if (!fs::exists(SaveFolder() + check.literal)) *why = "not in the save area";
      else *why = ReadsBack(host, check.literal);
      o.met = why->empty();
      o.value = o.met ? "reads back" : *why;
      break;
    case CheckKind::kNoFile:
      o.met = !fs::exists(SaveFolder() + check.literal);
      o.value = o.met ? "not there" : "there";
      if (!o.met) *why = "in the save area";
      break;
    case CheckKind::kStoreFile: {
      std::error_code ec;
      const fs::path file = fs::path(g_storeRoot) / check.literal;
      const bool there = !g_storeRoot.empty() && fs::is_regular_file(file, ec);
      const uintmax_t bytes = there ? fs::file_size(file, ec) : 0;
      o.met = there && !ec && bytes > 0;
      o.value = !there ? "not there" : std::to_string(bytes) + " bytes";
      if (!o.met) *why = there ? "empty in the store's root" : "not in the store's root";
      break;
    }
    case CheckKind::kPlaying: {
      game::Value v;
      if (!Evaluate(check.value, names, &v, why)) break;
      if (!v.IsNumber()) {
        *why = "it reads " + Show(v) + ", no voice or sound";
        break;
      }
      o.met = g_mix.on && Audio_IsPlaying(static_cast<int32_t>(v.Real()));
      o.value = Show(v) + (o.met ? " playing" : " silent");
      if (!o.met) *why = Show(v) + " is not playing";
      break;
    }
    case CheckKind::kSame: {
      const auto kept = g_keptFiles.find({written.literal, check.asStep});
      const std::optional<std::string> now = FileBytes(check.literal);
      const std::string then = "step " + std::to_string(check.asStep);
      if (kept == g_keptFiles.end()) *why = "the file was not kept at " + then + " (same is a check of milestones.txt)";
      else if (!kept->second.unkept.empty())
        *why = "{" + kept->second.unkept + "} was not kept yet at " + then + ", so neither was the file";
      else if (!kept->second.bytes) *why = "not in the save area at " + then;
      else if (!now) *why = "not in the save area";
      else if (*now != *kept->second.bytes)
        *why = "differs from " + then + " (" + std::to_string(kept->second.bytes->size()) + " bytes then, " +
               std::to_string(now->size()) + " now)";
      o.met = why->empty();
      o.value = o.met ? "the same bytes" : *why;
      break;
    }
    case CheckKind::kLayout: {
      const std::vector<std::string> faults = LayoutFaults(LayoutRecord_Entries(), p.displayWidth, p.displayHeight, [](int32_t object) {
        const char* name = ObjectTable_GetName(object);
        return std::string(name ? name : "object " + std::to_string(object));
      });
      o.met = faults.empty();
      o.value = o.met ? "laid out" : std::to_string(faults.size()) + " faults";
      for (const std::string& f : faults) *why += (why->empty() ? "" : "; ") + f;
      break;
    }
    case CheckKind::kShows: {
      // The texts drawn, nearest the window's top first, for a failure to say what it showed instead.
      std::vector<std::string> shown;
      for (const LayoutEntry& e : LayoutRecord_Entries())
        if (e.kind == LayoutKind::kText && !e.text.empty()) {
          if (e.text == check.literal) o.met = true;
          if (std::find(shown.begin(), shown.end(), Trim(e.text)) == shown.end()) shown.push_back(Trim(e.text));
        }
      // Each instance's text drawn by that instance itself: its own label, not the same words in a list.
      std::string missing;
      if (check.value.quantifier == Quantifier::kEvery) {
        std::vector<int64_t> holders;
        const std::vector<game::Value> values = EvaluateEach(names, &holders);
        for (size_t i = 0; i < values.size(); ++i) {
          const game::Value& v = values[i];
          const std::string t = v.IsString() ? Trim(v.Text()) : Show(v);
          bool drawn = false;
          for (const LayoutEntry& e : LayoutRecord_Entries())
            drawn = drawn || (v.IsString() && e.kind == LayoutKind::kText && e.instance == holders[i] && Trim(e.text) == t);
          if (!drawn) missing += (missing.empty() ? "\"" : ", \"") + t + "\"";
        }
        o.met = !values.empty() && missing.empty();
        if (values.empty()) missing = "(there is no " + check.value.object + ")";
      }
      o.value = o.met ? "shown" : "not shown";
      if (!o.met) {
        *why = (missing.empty() ? "" : "not shown: " + missing + "; ") + "no line of the frame reads so; it shows";
        for (size_t i = 0; i < shown.size() && i < 40; ++i) *why += (i ? ", \"" : " \"") + shown[i] + "\"";
      }
      break;
    }
    case CheckKind::kPicture:
      *why = MatchesGolden(ReadBackWindowFrame(p.displayWidth, p.displayHeight), p, check.literal);
      o.met = why->empty();
      o.value = o.met ? "the golden picture" : *why;
      break;
  }
  return o;
}

// The names of a check resolved: "" when the game has them all, else what it lacks.
std::string ResolveCheck(const Check& check, Resolved* names) {
  std::string unknown;
  if (check.kind == CheckKind::kCompare || check.kind == CheckKind::kPlaying ||
      check.kind == CheckKind::kKeep || check.kind == CheckKind::kDistinct ||
      (check.kind == CheckKind::kShows && check.value.quantifier == Quantifier::kEvery))
    unknown = Resolve(check.value, names);
  if (check.kind == CheckKind::kExists || check.kind == CheckKind::kAbsent) {
    Expression e;
    e.subject = Subject::kNumber;
    e.object = check.literal;
    unknown = Resolve(e, names);
  }
  if (check.kind == CheckKind::kFile && !Readable(fs::path(check.literal)))
    unknown = "no reader of the game is known for " + check.literal;
  return unknown;
}

// The run being played, for the steering's reads between steps.
const TestHost* g_host = nullptr;
const Playthrough* g_playing = nullptr;
long g_step = 0;

// The parent's side of a steered run: the recording grows as the steering gives commands. The
// parent writes it, as this process's input state is the game's.
int g_toRecorder = -1, g_fromRecorder = -1;

bool WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c = 0;
  while (true) {
    const ssize_t n = read(fd, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    *line += c;
  }
}

// Asks the parent to record one command; its steps, or false with why.
bool Record(const std::string& command, long* steps, std::string* why) {
  std::string answer;
  if (!WriteAll(g_toRecorder, command + "\n") || !ReadLine(g_fromRecorder, &answer)) return *why = "the recorder is gone", false;
  if (!answer.empty() && answer[0] == '!') return *why = answer.substr(1), false;
  *steps = std::strtol(answer.c_str(), nullptr, 10);
  return true;
}

// Every file this process holds open inside the folder `from` opened again at the same place inside
// `to`, where a copy of it lies, the same way (reading, writing, appending) and at the same offset,
// in place of the one held: what the process reads and writes from then on is the copy's. False
// when one could not be opened there (those before it are moved already).
bool RetargetOpenFiles(const std::string& from, const std::string& to) {
  std::vector<int> held;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd", ec)) held.push_back(std::atoi(e.path().filename().c_str()));
  if (ec) return false;
  const std::string inside = from + "/";
  for (int fd : held) {
    char target[4096];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, static_cast<size_t>(n));
    if (path != from && path.rfind(inside, 0) != 0) continue;
    const int flags = fcntl(fd, F_GETFL);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (flags < 0) return false;
    const std::string copy = to + path.substr(from.size());
    const int opened = open(copy.c_str(), (flags & (O_ACCMODE | O_APPEND | O_DIRECTORY)) | O_CLOEXEC);
    if (opened < 0) return false;
    if (at >= 0 && lseek(opened, at, SEEK_SET) != at) return close(opened), false;
    const int keepsOnExec = fcntl(fd, F_GETFD);
    const bool moved = dup2(opened, fd) == fd;
    close(opened);
    if (!moved) return false;
    if (keepsOnExec >= 0) fcntl(fd, F_SETFD, keepsOnExec);
  }
  return true;
}

// The parent's service: records each command the child sends until the child closes its end (or,
// for a shared start, says "end"). "branch <from> <to>" makes a second recorder in a process of
// its own, with all that this one has recorded, writing the copy of the recording that lies in
// <to>: it answers with its pid and serves the branch's commands until that says "end", this one
// waiting meanwhile.
void ServeRecorder(int fromChild, int toChild) {
  ScriptRecorder recorder;
  for (std::string line; ReadLine(fromChild, &line);) {
    std::string why, answer;
    long steps = 0;
    if (line == "end") break;
    if (line.rfind("branch ", 0) == 0) {
      const size_t space = line.find(' ', 7);
      std::fflush(nullptr);
      const pid_t branch = space == std::string::npos ? -1 : fork();
      if (branch == 0) {
        if (!RetargetOpenFiles(line.substr(7, space - 7), line.substr(space + 1))) {
          WriteAll(toChild, "!the recording's copy cannot be opened\n");
          _exit(0);
        }
        answer = std::to_string(getpid());
      } else {
        if (branch < 0) {
          if (!WriteAll(toChild, "!no process for the branch's recorder\n")) break;
          continue;
        }
        int status = 0;
        while (waitpid(branch, &status, 0) < 0 && errno == EINTR) {
        }
        continue;
      }
      if (!WriteAll(toChild, answer + "\n")) break;
      continue;
    }
    if (line.rfind("open ", 0) == 0) answer = recorder.Open(line.substr(5), &why) ? "0" : "!" + why;
    else answer = recorder.Command(line, &steps, &why) ? std::to_string(steps) : "!" + why;
    if (!WriteAll(toChild, answer + "\n")) break;
  }
  recorder.Close();
}

// A failure as a run of the name `to` tells it where one of the name `from` told it: the run's name
// before it, and a plan's line it names ("<name>/plan.txt line <n>: ...") after that.
std::string RenamedFailure(const std::string& failure, const std::string& from, const std::string& to) {
  if (from == to || failure.rfind(from + ": ", 0) != 0) return failure;
  std::string rest = failure.substr(from.size() + 2);
  if (rest.rfind(from + "/plan.txt line ", 0) == 0) rest = to + rest.substr(from.size());
  return to + ": " + rest;
}

// A start shared by runs whose plans begin with the same lines (PlayShared): the game playing them,
// the trunk, forks at the line where each run's own lines begin; the fork, a branch, plays that
// run's lines on from there and reports it, while the trunk waits and then waits again for the
// test's word to go on to the next.
struct SharedBranch {
  size_t line = 0;  // the index in Plan::lines where the branch's own lines begin
  size_t run = 0;   // its index among the runs
  Plan plan;        // the run's whole plan: its lines before `line` are the trunk's
  std::string pictureFolder;
};
struct SharedTrunk {
  bool on = false;
  std::vector<SharedBranch> branches;  // in the order of their lines
  size_t next = 0;                     // the branch whose line comes next
  size_t run = 0;                      // the run this process reports
  bool inBranch = false;               // this process is one of the branches
  int messages = -1, go = -1;          // to the test, and its word to go on
};
SharedTrunk g_shared;

// The faults a test asked branches to show, by their runs' picture folders (SetBranchFault).
std::map<std::string, BranchFault> g_branchFaults;

// A message to the test: "<kind> <run> <length>", a new line, then the bytes.
bool SendShared(const std::string& kind, size_t run, const std::string& bytes = "") {
  return WriteAll(g_shared.messages, kind + " " + std::to_string(run) + " " + std::to_string(bytes.size()) + "\n" + bytes);
}

// The trunk waits for the test's word to go on, its time limit stopped meanwhile; a test that
// asks for no more ends it.
void AwaitGo(unsigned left) {
  std::string line;
  if (!ReadLine(g_shared.go, &line) || line != "go") _exit(0);
  alarm(std::max(1u, left));
}

int ThreadCount() {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return ec ? -1 : n;
}

// The exit code of a branch that could not set itself up, before it played anything.
constexpr int kBranchCannot = 3;
// The exit code of a branch that sent its run's report: any other end, an exit of 0 among them
// (a library ending the process, say), left the test waiting for a report that will not come.
constexpr int kBranchReported = 4;

// At a branch's line in the trunk: true in the branch, which then plays its run; false in the
// trunk once the branch has ended and the test has said to go on. The branch plays on a copy of
// the trunk's work folder (its save area, store and recording) at the same path, the trunk's own
// put aside meanwhile; a trunk that cannot fork soundly says so, and the test plays that run alone.
bool BranchHere(const std::string& work, const SharedBranch& b) {
  const unsigned left = alarm(0);
  const std::string aside = work + ".trunk";
  auto unshared = [&](const std::string& why) {
    SendShared("unshared", b.run, why);
    AwaitGo(left);
    return false;
  };
  // A fork takes only the calling thread: another thread's locks would stay held in the branch.
  if (ThreadCount() != 1) {
    std::string names;
    std::error_code ec;
    for (const fs::directory_entry& t : fs::directory_iterator("/proc/self/task", ec)) {
      std::ifstream comm(t.path() / "comm");
      std::string name;
      std::getline(comm, name);
      names += " " + name;
    }
    return unshared("the game runs more than one thread:" + names);
  }
  std::error_code ec;
  fs::rename(work, aside, ec);
  if (ec) return unshared("the work folder cannot be put aside: " + ec.message());
  // The trunk's folder back where it was; a trunk that cannot have it back cannot go on.
  auto restore = [&] {
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::rename(aside, work, ignored);
    if (ignored) SendShared("broken", b.run, "the work folder cannot be put back: " + ignored.message()), _exit(0);
  };
  fs::copy(aside, work, fs::copy_options::recursive, ec);
  if (ec) return restore(), unshared("the work folder cannot be copied: " + ec.message());
  // The OpenGL library's dispatch sees a fork at the next call of EGL (the window's swap) and lets
  // go of the current context there, after which every OpenGL call does nothing: the branch makes
  // the same context current again first.
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
  const EGLContext context = eglGetCurrentContext();
  if (context == EGL_NO_CONTEXT) return restore(), unshared("the game's OpenGL context is not made through EGL");
  long recorder = 0;
  std::string why;
  if (!Record("branch " + aside + " " + work, &recorder, &why)) return restore(), unshared("no recorder for the branch: " + why);
  std::fflush(nullptr);
  const pid_t branch = fork();
  if (branch == 0) {
    // A branch that cannot play on its own copy tells its recorder to end and the trunk that it
    // could not, and the run is played alone.
    if (!RetargetOpenFiles(aside, work) || !eglMakeCurrent(display, draw, read, context))
      WriteAll(g_toRecorder, "end\n"), _exit(kBranchCannot);
    g_shared.next = g_shared.branches.size();
    g_shared.run = b.run;
    g_shared.inBranch = true;
    alarm(std::max(1u, left));
    if (const auto asked = g_branchFaults.find(b.pictureFolder); asked != g_branchFaults.end()) {
      if (asked->second == BranchFault::kAbort) std::abort();
      if (asked->second == BranchFault::kOverrun)
        for (alarm(1);;) pause();
      WriteAll(g_toRecorder, "end\n"), _exit(0);
    }
    return true;
  }
  int status = 0;
  pid_t waited = branch;
  if (branch > 0)
    while ((waited = waitpid(branch, &status, 0)) < 0 && errno == EINTR) {
    }
  if (branch > 0 && waited == branch && WIFEXITED(status) && WEXITSTATUS(status) == kBranchCannot) {
    restore();
    return unshared("the branch could not play on its own copy of the work folder and its OpenGL context");
  }
  if (branch < 0 || waited != branch || !WIFEXITED(status) || WEXITSTATUS(status) != kBranchReported) {
    // The branch's recorder may wait for it still, and the pipes may hold what it left half said:
    // the trunk ends, and the runs after it start anew.
    kill(static_cast<pid_t>(recorder), SIGKILL);
    SendShared("died", b.run, branch < 0 ? "no process" : std::to_string(status));
    restore();
    _exit(0);
  }
  restore();
  AwaitGo(left);
  return false;
}

// How a headless run writes down the message box a window would have stopped on (the game's report
// of a broken expectation, which waits for OK there).
constexpr char kBoxLine[] = "Crash: ";

struct ResolvedCheck {
  const Milestone* milestone;
  Resolved names;
};

Report PlayHere(const Playthrough& p, const RunOptions& options) {
  Report report;
  // The name the failures are told under: a branch of a shared start takes its own run's.
  std::string runName = p.name;
  auto fail = [&](const std::string& what) { report.failures.push_back(runName + ": " + what); };
  auto failAt = [&](long step, const std::string& check, const std::string& what) {
    fail("step " + std::to_string(step) + ": " + check + ": " + what);
  };
  if (GameContainer().empty()) {
    fail("the game's container is missing (" DW_GAME_CONTAINER ")");
    return report;
  }
  // Names first: a milestone naming what the game does not have fails before anything is played.
  std::vector<ResolvedCheck> checks;
  for (const Milestone& m : p.milestones) {
    ResolvedCheck rc{&m, {}};
    const std::string unknown = ResolveCheck(m.check, &rc.names);
    if (!unknown.empty()) failAt(m.step, m.check.text, unknown);
    checks.push_back(rc);
  }
  std::vector<Resolved> prints(options.prints.size());
  for (size_t i = 0; i < options.prints.size(); ++i) {
    const std::string unknown = Resolve(options.prints[i], &prints[i]);
    if (!unknown.empty()) fail("--print " + options.prints[i].text + ": " + unknown);
  }
  if (!report.failures.empty()) return report;

  TempFolder work("playthrough");
  std::string pictureFolder = options.pictureFolder;
  const std::string userData = work / "data";
  fs::create_directories(userData);
  if (!p.save.empty()) {
    std::error_code ec;
    fs::copy(p.save, userData, fs::copy_options::recursive, ec);
    if (ec) {
      fail("its save area " + p.save + " cannot be copied: " + ec.message());
      return report;
    }
  }
  // The store is copied like the save area: the game writes into it, the folder given stays as it was.
  const std::string storeRoot = p.store.empty() ? std::string() : std::string(work / "store");
  if (!p.store.empty()) {
    std::error_code ec;
    fs::create_directories(storeRoot, ec);
    if (!ec) fs::copy(p.store, storeRoot, fs::copy_options::recursive, ec);
    if (ec || !fs::is_directory(p.store)) {
      fail("its store " + p.store + " cannot be copied: " + (ec ? ec.message() : "no such folder"));
      return report;
    }
  }
  g_storeRoot = storeRoot;
  const std::string recording = work / "script.rec";
  if (options.plan) {
    std::string why;
    long none = 0;
    if (!Record("open " + recording, &none, &why)) {
      fail("its recording cannot be written: " + why);
      return report;
    }
  } else {
    std::istringstream script(p.script);
    const ScriptRecordingResult made = InputScript_WriteRecording(script, recording);
    if (!made.ok) {
      fail((made.line > 0 ? "script.txt line " + std::to_string(made.line) + ": " : std::string()) + made.error);
      return report;
    }
    report.recordingSteps = made.steps;
  }
  const long lastMilestone = p.milestones.empty() ? 0 : p.milestones.back().step;
  if (!options.plan && options.stopAt < 0 && lastMilestone > report.recordingSteps) {
    const Milestone& last = p.milestones.back();
    failAt(last.step, last.check.text,
           "the script is cut short: its recording ends at step " + std::to_string(report.recordingSteps));
    return report;
  }
  const long lastStep = options.stopAt >= 0 ? options.stopAt
                       : options.plan        ? std::numeric_limits<long>::max()
                                             : std::max(lastMilestone, report.recordingSteps);

  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  std::vector<uint8_t> image = GameContainer();
  game::CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGameLink link{};
  CompiledGame_FillLink(&link);
  {
    TestHost::Options hostOptions;
    hostOptions.realDevice = true;
    hostOptions.allowFatal = true;  // reported as the playthrough's failure
    hostOptions.displayWidth = p.displayWidth;
    hostOptions.displayHeight = p.displayHeight;
    hostOptions.drawOnlyWhatIsRead = !options.drawEverything;
    hostOptions.asWindow = options.asWindow;
    hostOptions.drawEverything = options.drawEverything && !options.asWindow;
    hostOptions.arguments = {"-playback", recording};
    // The music draws its next track from the one random source when a track ends, so what a run
    // draws hangs on whether its sound plays: a run that does not mix its sound plays without any,
    // the same on a machine with a sound device as on one without.
    if (!p.loopbackSound) hostOptions.arguments.push_back("-noaudio");
    if (!storeRoot.empty()) {
      hostOptions.arguments.insert(hostOptions.arguments.end(), {"-storeroot", storeRoot});
      if (!p.user.empty()) hostOptions.arguments.insert(hostOptions.arguments.end(), {"-storeuser", p.user});
    }
    // The output opens in the game's preparation; the choice goes back to the default after the run.
    if (p.loopbackSound) Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
    g_mix = Mix{};
    // Declared before the host: its device stays in front of the host's until the host ends.
    std::optional<Tracer> tracer;
    TestHost host(hostOptions);
    if (options.trace) {
      tracer.emplace(work.Path(), p.loopbackSound);
      tracer->Install();
    }
    // The layout record costs a little on every draw: on only for a run that reads it.
    bool readsLayout = false;
    auto readsRecord = [](const Check& c) { return c.kind == CheckKind::kLayout || c.kind == CheckKind::kShows; };
    for (const Milestone& m : p.milestones) readsLayout = readsLayout || readsRecord(m.check);
    if (options.plan)
      for (const PlanLine& l : options.plan->lines)
        readsLayout = readsLayout || (l.kind == PlanKind::kMilestone && readsRecord(l.check)) ||
                      (l.kind == PlanKind::kGoal && (l.goal.kind == GoalKind::kClickText || l.goal.kind == GoalKind::kPointAtText || l.goal.kind == GoalKind::kClickEveryText ||
                                                       l.goal.kind == GoalKind::kClickAccept || l.goal.kind == GoalKind::kClickOffer ||
                                                       l.goal.kind == GoalKind::kPointAtEachRow || l.goal.kind == GoalKind::kPanText ||
                                                       l.goal.kind == GoalKind::kEscapeToMenu));
    LayoutRecord_SetOn(readsLayout || options.keepLayout || options.trace);
    report.started = host.Start(link);
    g_mix.on = p.loopbackSound && AudioOut_IsLoopback();
    if (report.started && p.loopbackSound && !g_mix.on) fail("its sound could not be mixed on the loopback output");
    if (!report.started) {
      fail("the game did not start");
      game::CompiledGame_SetContainer(nullptr, 0);
      return report;
    }
    auto picture = [&](long step, const char* why) {
      std::vector<uint32_t> pixels = ReadBackWindowFrame(p.displayWidth, p.displayHeight);
      Frame f{step, why, Hash(pixels), ""};
      if (!pictureFolder.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "step-%06ld.png", step);
        const std::string path = pictureFolder + "/" + name;
        if (WriteFramePng(path, pixels, p.displayWidth, p.displayHeight, false, PngEffort::kQuick)) f.path = path;
      }
      report.frames.push_back(f);
    };
    if (!pictureFolder.empty()) fs::create_directories(pictureFolder);
    for (ResolvedCheck& rc : checks)
      if (const std::string unknown = ResolveBuiltin(&rc.names); !unknown.empty())
        failAt(rc.milestone->step, rc.milestone->check.text, unknown);
    for (size_t i = 0; i < prints.size(); ++i)
      if (const std::string unknown = ResolveBuiltin(&prints[i]); !unknown.empty())
        fail("--print " + options.prints[i].text + ": " + unknown);
    if (!report.failures.empty()) {
      host.End();
      game::CompiledGame_SetContainer(nullptr, 0);
      return report;
    }
    g_keptFiles.clear();
    for (const Milestone& m : p.milestones)
      if (m.check.kind == CheckKind::kSame) g_keptFiles[{m.check.literal, m.check.asStep}];
    g_kept.clear();
    KeepFilesOf(0);
    picture(0, "first");
    size_t next = 0, errorsSeen = 0;
    // Each trace line as it is taken: kept, written out, and compared with the recorded one.
    bool traceDiffered = false, traceDetailFailed = false;
    auto writeText = [&](const std::string& path, const std::string& text) {
      std::ofstream out(path, std::ios::binary);
      out << text;
      return static_cast<bool>(out);
    };
    auto stepFile = [](const char* prefix, long step) {
      char name[48];
      std::snprintf(name, sizeof name, "%sstep-%06ld.txt", prefix, step);
      return std::string(name);
    };
    auto traceLine = [&](const TraceLine& line, long step) {
      report.trace.push_back(line);
      // A folder that cannot be written is told once, at the first line.
      if (!options.traceDetail.empty() && !traceDetailFailed && !writeText(options.traceDetail + "/" + stepFile("", step), tracer->Detail())) {
        fail("the trace's text of step " + std::to_string(step) + " could not be written in " + options.traceDetail);
        traceDetailFailed = true;
      }
      if (!options.recordedTrace || traceDiffered) return;
      const size_t i = report.trace.size() - 1;
      std::vector<TraceLine> recorded(options.recordedTrace->begin(),
                                      options.recordedTrace->begin() + static_cast<long>(std::min(options.recordedTrace->size(), i + 1)));
      size_t at = 0;
      std::string moved = TraceDifference(recorded, report.trace, &at);
      if (moved.empty()) return;
      traceDiffered = true;
      const std::string mine = options.pictureFolder.empty() ? std::string() : options.pictureFolder + "/" + stepFile("trace-", step);
      if (!mine.empty() && writeText(mine, tracer->Detail())) moved += "; this run's text of the step: " + mine;
      else moved += "; this run's text of the step could not be written (no picture folder)";
      const std::string theirs = options.recordedTraceDetail.empty() ? std::string() : options.recordedTraceDetail + "/" + stepFile("", step);
      std::error_code ec;
      if (!theirs.empty() && fs::is_regular_file(theirs, ec)) moved += "; the recorded one: " + theirs;
      else moved += "; the recorded run kept no text of it (DW_UPDATE_GOLDEN=1 keeps them)";
      fail(moved);
    };
    bool endedItself = false;
    bool stopped = false;
    g_host = &host;
    g_playing = &p;
    std::optional<Steerer> steerer;
    // The plan steered: a branch of a shared start takes its own lines in place of the trunk's.
    Plan steered;
    if (options.plan) steered = *options.plan;
    if (options.plan) steerer.emplace(steered, p.displayWidth, p.displayHeight);
    if (steerer && g_shared.on)
      steerer->beforeLine = [&](size_t at) {
        while (g_shared.next < g_shared.branches.size() && g_shared.branches[g_shared.next].line == at) {
          const SharedBranch& b = g_shared.branches[g_shared.next++];
          if (!BranchHere(work.Path(), b)) continue;
          steered.lines = b.plan.lines;
          // A run of another kind from the same start tells everything under its own name, what
          // the trunk told before the branch among it, as it would have told it alone.
          for (std::string& f : report.failures) f = RenamedFailure(f, steered.name, b.plan.name);
          steered.name = b.plan.name;
          runName = b.plan.setUp.name;
          pictureFolder = b.pictureFolder;
          if (!pictureFolder.empty()) fs::create_directories(pictureFolder);
          return;
        }
      };
    size_t steeredMilestones = 0;
    for (long step = 1; step <= lastStep && !stopped; ++step) {
      g_step = step - 1;
      bool planDone = false;
      while (steerer && report.recordingSteps < step && !stopped) {
        std::string command, why;
        if (!steerer->Next(step - 1, &command, &why)) {
          fail(why);
          stopped = true;
        } else if (command.empty()) {
          planDone = true;
          break;
        } else {
          long steps = 0;
          if (!Record(command, &steps, &why)) fail("plan: \"" + command + "\": " + why), stopped = true;
          report.recordingSteps += steps;
        }
      }
      // The milestones the plan reached at the step played last, and that step's frame.
      if (steerer) {
        const std::vector<Steerer::Reached>& reached = steerer->Milestones();
        for (; steeredMilestones < reached.size(); ++steeredMilestones) {
          const Steerer::Reached& r = reached[steeredMilestones];
          report.milestones.push_back({r.step, r.check, r.met, r.value});
          if (!r.met) failAt(r.step, r.check, r.value);
          if (steeredMilestones + 1 == reached.size() || reached[steeredMilestones + 1].step != r.step) picture(r.step, "milestone");
        }
      }
      if (planDone || stopped) break;
      const bool traced = tracer && (step % kTraceEvery == 0 || (next < checks.size() && checks[next].milestone->step == step));
      if (tracer) tracer->WillStep(traced);
      if (host.Step(1) != 1 || !host.Running()) {
        // Quitting from the game's own menu once every milestone is checked ends the playthrough
        // there, as the window's close would.
        if (next == checks.size() && !steerer) {
          endedItself = true;
          report.steps = step;
          // No code asked for (game_end asks none) is the program's 0, as at the window's close.
          if (host.ExitCode() > 0)
            fail("step " + std::to_string(step) + ": the game ended by itself with exit code " +
                 std::to_string(host.ExitCode()));
        } else {
          fail("step " + std::to_string(step) + ": the game ended before the playthrough did");
        }
        break;
      }
      report.steps = step;
      HearStep(kStepsPerSecond);
      KeepFilesOf(step);
      const std::vector<std::string>& errors = host.Errors().Reports();
      if (errors.size() > errorsSeen) {
        fail("step " + std::to_string(step) + ": run-time error: " + errors[errorsSeen]);
        errorsSeen = errors.size();
        stopped = true;
      }
      if (host.HadFatal()) {
        fail("step " + std::to_string(step) + ": fatal error" +
             (host.Errors().Messages().empty() ? std::string() : ": " + host.Errors().Last()));
        stopped = true;
      }
      if (traced) traceLine(tracer->Take(step), step), tracer->Taken();
      else if (tracer) tracer->Stepped(step);
      // Past the first line that moved every later one differs too: the run stops there, its last
      // frame that step's.
      if (traceDiffered) stopped = true;
      bool milestoneHere = false;
      for (; next < checks.size() && checks[next].milestone->step == step; ++next) {
        milestoneHere = true;
        const Milestone& m = *checks[next].milestone;
        std::string why;
        MilestoneOutcome o = Judge(host, p, step, m.check, checks[next].names, &why);
        if (!o.met) failAt(step, m.check.text, why.empty() ? "not met" : why);
        report.milestones.push_back(o);
      }
      if (milestoneHere) picture(step, "milestone");
      else if (options.everyFrameFrom >= 0 && step >= options.everyFrameFrom) picture(step, "every");
      if (options.afterStep) options.afterStep(step);
    }
    if (options.recordedTrace && !traceDiffered && !stopped) {
      size_t at = 0;
      const std::string moved = TraceDifference(*options.recordedTrace, report.trace, &at);
      if (!moved.empty()) fail(moved);
    }
    for (size_t i = 0; i < options.prints.size(); ++i) {
      game::Value v;
      std::string why;
      if (options.prints[i].quantifier != Quantifier::kFirst)
        report.printed.push_back(options.prints[i].text + " = " + ShowEach(EvaluateEach(prints[i])));
      else
        report.printed.push_back(options.prints[i].text + " = " + (Evaluate(options.prints[i], prints[i], &v, &why) ? Show(v) : why));
    }
    for (const std::string& line : host.ScriptLines())
      if (line.rfind(kBoxLine, 0) == 0) report.boxes.push_back(Trim(line.substr(std::strlen(kBoxLine))));
    report.drawsLeftOut = VideoStack_DrawsLeftOut(Video_Device());
    if (options.keepLayout)
      for (const LayoutEntry& e : LayoutRecord_Entries()) {
        const char* object = e.object >= 0 ? ObjectTable_GetName(e.object) : nullptr;
        report.layout.push_back({e.kind, e.box, object ? object : "", e.subtype, e.text, e.alpha});
      }
    g_host = nullptr;
    g_playing = nullptr;
    // A steering that failed keeps what it gave too, to be replayed up to where it failed.
    if (steerer) {
      report.steeredScript = steerer->ScriptText();
      report.steeredMilestones = steerer->MilestonesText();
    }
    if (endedItself) {
      host.End();
      for (const std::string& t : TemporaryFiles(userData)) fail("a temporary file is left in the save area: " + t);
    } else {
      picture(report.steps, "last");
    }
    if (options.closeWindow && report.failures.empty() && !endedItself) {
      g_closedBackend = Video_Backend();
      g_closingBackend = *g_closedBackend;
      g_closingBackend.pumpEvents = PumpWithClose;
      Video_InstallBackend(&g_closingBackend);
      // The close is seen at the next frame's message pump; the game may take a few frames to end.
      for (int frames = 0; frames < 600 && host.Running(); ++frames) host.Step(1);
      if (host.Running()) fail("the game did not end when its window was closed");
      else if (host.ExitCode() > 0) fail("the game ended with exit code " + std::to_string(host.ExitCode()) + " when its window was closed");
      host.End();
      Video_InstallBackend(g_closedBackend);
      for (const std::string& t : TemporaryFiles(userData)) fail("a temporary file is left in the save area: " + t);
    }
    host.End();
  }
  g_mix = Mix{};
  Sound_SetOutputChoice(AudioOutputChoice::kDefault);
  if (!options.keepSaveArea.empty()) {
    std::error_code ec;
    fs::remove_all(options.keepSaveArea, ec);
    fs::create_directories(options.keepSaveArea, ec);
    fs::copy(userData, options.keepSaveArea, fs::copy_options::recursive, ec);
    if (ec) fail("the save area could not be kept in " + options.keepSaveArea + ": " + ec.message());
  }
  if (!options.keepStore.empty() && !storeRoot.empty()) {
    std::error_code ec;
    fs::remove_all(options.keepStore, ec);
    fs::create_directories(options.keepStore, ec);
    fs::copy(storeRoot, options.keepStore, fs::copy_options::recursive, ec);
    if (ec) fail("the store could not be kept in " + options.keepStore + ": " + ec.message());
  }
  game::CompiledGame_SetContainer(nullptr, 0);
  return report;
}

// The report as text, one field after another, each with its length: the child's answer.
class Writer {
 public:
  void Put(const std::string& s) { out_ << s.size() << "\n" << s; }
  void Put(long n) { Put(std::to_string(n)); }
  std::string Text() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

class Reader {
 public:
  explicit Reader(const std::string& text) : in_(text) {}
  std::string Get() {
    size_t n = 0;
    if (!(in_ >> n)) return ok_ = false, "";
    in_.get();
    std::string s(n, '\0');
    in_.read(s.data(), static_cast<std::streamsize>(n));
    if (!in_) ok_ = false;
    return s;
  }
  long Number() { return std::strtol(Get().c_str(), nullptr, 10); }
  uint64_t Unsigned() { return std::strtoull(Get().c_str(), nullptr, 10); }
  bool Ok() const { return ok_; }

 private:
  std::istringstream in_;
  bool ok_ = true;
};

std::string Encode(const Report& r) {
  Writer w;
  w.Put(r.started ? 1 : 0);
  w.Put(r.steps);
  w.Put(r.recordingSteps);
  w.Put(static_cast<long>(r.drawsLeftOut));
  w.Put(static_cast<long>(r.failures.size()));
  for (const std::string& f : r.failures) w.Put(f);
  w.Put(static_cast<long>(r.milestones.size()));
  for (const MilestoneOutcome& m : r.milestones) w.Put(m.step), w.Put(m.check), w.Put(m.met ? 1 : 0), w.Put(m.value);
  w.Put(static_cast<long>(r.frames.size()));
  for (const Frame& f : r.frames) w.Put(f.step), w.Put(f.why), w.Put(std::to_string(f.hash)), w.Put(f.path);
  w.Put(static_cast<long>(r.printed.size()));
  for (const std::string& s : r.printed) w.Put(s);
  w.Put(r.steeredScript);
  w.Put(r.steeredMilestones);
  w.Put(static_cast<long>(r.boxes.size()));
  for (const std::string& b : r.boxes) w.Put(b);
  w.Put(static_cast<long>(r.layout.size()));
  char box[128];
  for (const LaidOut& e : r.layout) {
    std::snprintf(box, sizeof box, "%d %.9g %.9g %.9g %.9g %d %.9g", static_cast<int>(e.kind), e.box.left, e.box.top,
                  e.box.right, e.box.bottom, e.subtype, e.alpha);
    w.Put(box), w.Put(e.object), w.Put(e.text);
  }
  w.Put(static_cast<long>(r.trace.size()));
  for (const TraceLine& l : r.trace) w.Put(FormatTraceLine(l));
  return w.Text();
}

bool Decode(const std::string& text, Report* r) {
  Reader in(text);
  r->started = in.Number() != 0;
  r->steps = in.Number();
  r->recordingSteps = in.Number();
  r->drawsLeftOut = in.Number();
  for (long n = in.Number(); n > 0 && in.Ok(); --n) r->failures.push_back(in.Get());
  for (long n = in.Number(); n > 0 && in.Ok(); --n) {
    MilestoneOutcome m;
    m.step = in.Number();
    m.check = in.Get();
    m.met = in.Number() != 0;
    m.value = in.Get();
    r->milestones.push_back(m);
  }
  for (long n = in.Number(); n > 0 && in.Ok(); --n) {
    Frame f;
    f.step = in.Number();
    f.why = in.Get();
    f.hash = in.Unsigned();
    f.path = in.Get();
    r->frames.push_back(f);
  }
  for (long n = in.Number(); n > 0 && in.Ok(); --n) r->printed.push_back(in.Get());
  r->steeredScript = in.Get();
  r->steeredMilestones = in.Get();
  for (long n = in.Number(); n > 0 && in.Ok(); --n) r->boxes.push_back(in.Get());
  for (long n = in.Number(); n > 0 && in.Ok(); --n) {
    LaidOut e;
    int kind = 0;
    const std::string box = in.Get();
    if (std::sscanf(box.c_str(), "%d %f %f %f %f %d %f", &kind, &e.box.left, &e.box.top, &e.box.right, &e.box.bottom,
                    &e.subtype, &e.alpha) != 7)
      return false;
    e.kind = static_cast<LayoutKind>(kind);
    e.object = in.Get();
    e.text = in.Get();
    r->layout.push_back(e);
  }
  for (long n = in.Number(); n > 0 && in.Ok(); --n) {
    TraceLine l;
    if (!ParseTraceLine(in.Get(), &l)) return false;
    r->trace.push_back(l);
  }
  return in.Ok();
}

}  // namespace

namespace live {

int32_t Object(const std::string& name) {
  const Names& names = GameNames();
  auto it = names.objects.find(name);
  return it == names.objects.end() ? -1 : it->second;
}

bool Read(int64_t instance, const std::string& variable, game::Value* out) {
  Expression e;
  e.subject = Subject::kPlayer;
  e.variable = variable;
  Resolved r;
  if (!Resolve(e, &r).empty() || !ResolveBuiltin(&r).empty()) return false;
  ScriptValue raw;
  ScriptValue_InitUndefined(&raw);
  const int32_t id = r.slot >= 0 ? VARIABLE_ID_USER_BASE + r.slot : r.builtinId;
  const bool found = Variable_GetOnTarget(static_cast<int32_t>(instance), id, ARRAY_INDEX_NONE, &raw);
  *out = ::playthrough::Read(raw, found);
  return found;
}

bool ReadGlobal(const std::string& name, game::Value* out) {
  const Names& names = GameNames();
  auto it = names.globals.find(name);
  if (it == names.globals.end()) return false;
  ScriptValue raw;
  ScriptValue_InitUndefined(&raw);
  const bool found = Variable_GetGlobal(VARIABLE_ID_USER_BASE + it->second, ARRAY_INDEX_NONE, &raw);
  *out = ::playthrough::Read(raw, found);
  return found;
}

bool Holds(const game::Value& v, const Check& c) {
  std::string ignored;
  return Compare(v, WithKeptValues(c), &ignored);
}

bool CheckNow(const Check& c, std::string* value, std::string* why) {
  if (!g_host || !g_playing) return *why = "no game is running", false;
  Resolved names;
  if (std::string unknown = ResolveCheck(c, &names); !unknown.empty()) return *why = unknown, false;
  if (std::string unknown = ResolveBuiltin(&names); !unknown.empty()) return *why = unknown, false;
  why->clear();
  const MilestoneOutcome o = Judge(*g_host, *g_playing, g_step, c, names, why);
  *value = o.value;
  if (!o.met && why->empty()) *why = "not met";
  return o.met;
}

}  // namespace live

const std::vector<uint8_t>& GameContainer() {
  static const std::vector<uint8_t> bytes = [] {
    std::error_code ec;
    if (!fs::exists(DW_GAME_CONTAINER, ec)) return std::vector<uint8_t>();
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}

Report Play(const Playthrough& p, const RunOptions& options) {
  int ends[2];
  Report report;
  if (pipe(ends) != 0) {
    report.failures.push_back(p.name + ": no pipe to its run");
    return report;
  }
  // A steered run asks this process to grow its recording: a pipe each way.
  int toParent[2] = {-1, -1}, toChild[2] = {-1, -1};
  if (options.plan && (pipe(toParent) != 0 || pipe(toChild) != 0)) {
    report.failures.push_back(p.name + ": no pipe to its recorder");
    return report;
  }
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (options.plan) {
      close(toParent[0]);
      close(toChild[1]);
      g_toRecorder = toParent[1];
      g_fromRecorder = toChild[0];
    }
    alarm(static_cast<unsigned>(p.limitSeconds));
    Report played = PlayHere(p, options);
    if (options.plan) close(g_toRecorder);
    const std::string answer = Encode(played);
    for (size_t at = 0; at < answer.size();) {
      const ssize_t n = write(ends[1], answer.data() + at, answer.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  if (options.plan) {
    close(toParent[1]);
    close(toChild[0]);
    ServeRecorder(toParent[0], toChild[1]);
    close(toParent[0]);
    close(toChild[1]);
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    report = Report();
    report.failures.push_back(p.name + ": not finished within its limit of " + std::to_string(p.limitSeconds) + " s");
    return report;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Decode(answer, &report)) {
    report.failures.push_back(p.name + ": its run ended abnormally" +
                              (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : std::string()));
  }
  return report;
}

namespace {

// Whether the plan's run reads the layout record (PlayHere turns it on for such a run only).
bool ReadsLayout(const Plan& plan) {
  auto readsRecord = [](const Check& c) { return c.kind == CheckKind::kLayout || c.kind == CheckKind::kShows; };
  for (const Milestone& m : plan.setUp.milestones)
    if (readsRecord(m.check)) return true;
  for (const PlanLine& l : plan.lines)
    if ((l.kind == PlanKind::kMilestone && readsRecord(l.check)) ||
        (l.kind == PlanKind::kGoal && (l.goal.kind == GoalKind::kClickText || l.goal.kind == GoalKind::kPointAtText ||
                                       l.goal.kind == GoalKind::kClickEveryText || l.goal.kind == GoalKind::kClickAccept ||
                                       l.goal.kind == GoalKind::kClickOffer || l.goal.kind == GoalKind::kPointAtEachRow ||
                                       l.goal.kind == GoalKind::kPanText || l.goal.kind == GoalKind::kEscapeToMenu)))
      return true;
  return false;
}

// The lines two plans begin with alike: the index of the first that differs.
size_t SharedLines(const Plan& a, const Plan& b) {
  size_t n = 0;
  while (n < a.lines.size() && n < b.lines.size() && a.lines[n].line == b.lines[n].line && a.lines[n].text == b.lines[n].text) ++n;
  return n;
}

// The frames of a report that lie in another folder (a trunk's, for the steps it played before its
// branch) copied into the run's own, where its run alone would have written them.
void RehomeFrames(Report* r, const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (Frame& f : r->frames) {
    if (f.path.empty() || fs::path(f.path).parent_path() == fs::path(folder)) continue;
    const std::string mine = folder + "/" + fs::path(f.path).filename().string();
    fs::copy_file(f.path, mine, fs::copy_options::overwrite_existing, ec);
    if (ec) r->failures.push_back("its frame " + f.path + " cannot be copied into " + folder + ": " + ec.message());
    else f.path = mine;
  }
}

// The failure of a run whose process ended with `status` and reported nothing.
Report Abnormal(const Playthrough& p, int status) {
  Report report;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    report.failures.push_back(p.name + ": not finished within its limit of " + std::to_string(p.limitSeconds) + " s");
  else
    report.failures.push_back(p.name + ": its run ended abnormally" +
                              (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : std::string()));
  return report;
}

// The test's side of a shared start: the trunk under way, its recorder, and the runs it plays.
struct SharedStart {
  std::string start;
  std::vector<SharedRun> runs;    // the runs it was started for (from `first` on)
  std::vector<bool> branches;     // whether each is one of the trunk's branches (else played alone)
  pid_t game = -1, recorder = -1;
  int messages = -1, go = -1;
  bool awaitingGo = false;        // the trunk waits for the word to go on
  size_t next = 0;                // the first run not answered yet
  std::optional<Report> trunkReport;  // the trunk's own, once it came: the run of every branch it did not reach
  RunOptions options;

  bool Running() const { return game > 0; }
  void End() {
    if (go >= 0) close(go);
    if (messages >= 0) close(messages);
    go = messages = -1;
    for (pid_t* child : {&game, &recorder})
      if (*child > 0) {
        int status = 0;
        while (waitpid(*child, &status, 0) < 0 && errno == EINTR) {
        }
        *child = -1;
      }
  }
  ~SharedStart() { End(); }
};

SharedStart g_start;
// By their start and picture folder: the reports of runs the trunk reached before they were asked
// (with the plan each was played from), and the runs answered already.
std::map<std::pair<std::string, std::string>, std::pair<const Plan*, Report>> g_waiting;
std::set<std::pair<std::string, std::string>> g_answered;

bool ReadExactly(int fd, size_t n, std::string* out) {
  out->assign(n, '\0');
  for (size_t at = 0; at < n;) {
    const ssize_t got = read(fd, out->data() + at, n - at);
    if (got <= 0) return false;
    at += static_cast<size_t>(got);
  }
  return true;
}

// Whether two runs' set-up lines start the same game: the same window, limit and sound, and the
// same save area, store and user (a relative path is read from each plan's own folder).
bool SameSetUp(const Playthrough& a, const Playthrough& b) {
  auto samePlace = [](const std::string& x, const std::string& y) {
    if (x.empty() || y.empty()) return x == y;
    std::error_code ex, ey;
    const fs::path px = fs::weakly_canonical(x, ex), py = fs::weakly_canonical(y, ey);
    return !ex && !ey && px == py;
  };
  return a.displayWidth == b.displayWidth && a.displayHeight == b.displayHeight && a.limitSeconds == b.limitSeconds &&
         a.loopbackSound == b.loopbackSound && a.user == b.user && a.milestones.empty() && b.milestones.empty() &&
         samePlace(a.save, b.save) && samePlace(a.store, b.store);
}

// Starts the trunk for `runs`: the last one's plan is the one it steers, and it forks for each run
// before it whose own lines begin where the trunk's go on alike.
bool StartShared(const std::string& start, const std::vector<SharedRun>& runs, const RunOptions& options) {
  g_start.End();
  g_start = SharedStart();
  g_start.start = start;
  g_start.runs = runs;
  g_start.options = options;
  const Plan& trunk = *runs.back().plan;
  const bool layout = ReadsLayout(trunk);
  SharedTrunk shared;
  shared.on = true;
  shared.run = runs.size() - 1;
  size_t after = 0;
  g_start.branches.assign(runs.size(), false);
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    const Plan& own = *runs[i].plan;
    const size_t line = SharedLines(own, trunk);
    // Set-up lines among its own would give the run another start; a run whose lines part at the
    // very start, or before an earlier run's, shares nothing.
    bool setUpAfter = false;
    for (size_t l = line; l < own.lines.size(); ++l) setUpAfter = setUpAfter || own.lines[l].kind == PlanKind::kSetUp;
    // Runs parting at one line are forked there one after another, in their order.
    if (line == 0 || line < after || line >= own.lines.size() || line >= trunk.lines.size() || setUpAfter ||
        ReadsLayout(own) != layout || !SameSetUp(own.setUp, trunk.setUp))
      continue;
    shared.branches.push_back({line, i, own, runs[i].pictureFolder});
    g_start.branches[i] = true;
    after = line;
  }
  int toRecorder[2], fromRecorder[2], messages[2], go[2];
  if (pipe(toRecorder) != 0) return false;
  if (pipe(fromRecorder) != 0) return close(toRecorder[0]), close(toRecorder[1]), false;
  if (pipe(messages) != 0) {
    for (int fd : {toRecorder[0], toRecorder[1], fromRecorder[0], fromRecorder[1]}) close(fd);
    return false;
  }
  if (pipe(go) != 0) {
    for (int fd : {toRecorder[0], toRecorder[1], fromRecorder[0], fromRecorder[1], messages[0], messages[1]}) close(fd);
    return false;
  }
  std::fflush(nullptr);
  g_start.recorder = fork();
  if (g_start.recorder == 0) {
    for (int fd : {toRecorder[1], fromRecorder[0], messages[0], messages[1], go[0], go[1]}) close(fd);
    ServeRecorder(toRecorder[0], fromRecorder[1]);
    _exit(0);
  }
  if (g_start.recorder > 0) g_start.game = fork();
  if (g_start.recorder > 0 && g_start.game == 0) {
    for (int fd : {toRecorder[0], fromRecorder[1], messages[0], go[1]}) close(fd);
    g_toRecorder = toRecorder[1];
    g_fromRecorder = fromRecorder[0];
    g_shared = shared;
    g_shared.messages = messages[1];
    g_shared.go = go[0];
    // The OpenGL library's shader cache writes from threads of its own, which a fork would leave
    // behind holding their locks; the shaders it would keep compile as they do on a first run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const Playthrough& p = trunk.setUp;
    alarm(static_cast<unsigned>(p.limitSeconds));
    RunOptions own = options;
    own.plan = &trunk;
    own.pictureFolder = runs.back().pictureFolder;
    const Report played = PlayHere(p, own);
    WriteAll(g_toRecorder, "end\n");
    const bool sent = SendShared("report", g_shared.run, Encode(played));
    _exit(sent && g_shared.inBranch ? kBranchReported : 0);
  }
  for (int fd : {toRecorder[0], toRecorder[1], fromRecorder[0], fromRecorder[1], messages[1], go[0]}) close(fd);
  g_start.messages = messages[0];
  g_start.go = go[1];
  if (g_start.game <= 0) {
    g_start.End();
    return false;
  }
  return true;
}

}  // namespace

void SetBranchFault(const std::string& pictureFolder, BranchFault fault) {
  if (fault == BranchFault::kNone) g_branchFaults.erase(pictureFolder);
  else g_branchFaults[pictureFolder] = fault;
}

Report PlayShared(const std::string& start, const std::vector<SharedRun>& runs, size_t which, const RunOptions& options) {
  const SharedRun& asked = runs[which];
  RunOptions alone = options;
  alone.plan = asked.plan;
  alone.pictureFolder = asked.pictureFolder;
  auto playAlone = [&] { return Play(asked.plan->setUp, alone); };
  // What a trunk shares is its plan's lines alone: a run that reads or keeps more plays by itself.
  if (options.trace || !options.keepSaveArea.empty() || !options.keepStore.empty() || options.afterStep || !options.prints.empty() ||
      options.stopAt >= 0 || GameContainer().empty())
    return playAlone();
  // Where run i is among those the trunk under way was started for (a part of `runs` in their
  // order, from the first one asked that it was started for); -1 when it is not one of them.
  auto indexOf = [&](size_t i) -> long {
    if (g_start.start != start) return -1;
    long found = -1;
    size_t k = 0;
    for (size_t j = 0; j < runs.size() && k < g_start.runs.size(); ++j)
      if (g_start.runs[k].plan == runs[j].plan && g_start.runs[k].pictureFolder == runs[j].pictureFolder) {
        if (j == i) found = static_cast<long>(k);
        ++k;
      }
    return k == g_start.runs.size() ? found : -1;
  };
  const std::pair<std::string, std::string> key{start, asked.pictureFolder};
  // A run the trunk reached while it went on to another one asked before it.
  if (const auto waiting = g_waiting.find(key); waiting != g_waiting.end() && waiting->second.first == asked.plan) {
    Report r = std::move(waiting->second.second);
    g_waiting.erase(waiting);
    g_answered.insert(key);
    RehomeFrames(&r, asked.pictureFolder);
    return r;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    long mine = indexOf(which);
    if (mine < 0 || static_cast<size_t>(mine) < g_start.next || (!g_start.Running() && !g_start.trunkReport)) {
      // The asked run and those after it not answered yet: a run answered already is not played again.
      std::vector<SharedRun> rest;
      for (size_t i = which; i < runs.size(); ++i)
        if (i == which || !g_answered.count({start, runs[i].pictureFolder})) rest.push_back(runs[i]);
      if (!StartShared(start, rest, options)) return playAlone();
      mine = 0;
    }
    const size_t want = static_cast<size_t>(mine);
    // A run the trunk does not fork for is played alone, the trunk waiting where it is.
    if (!g_start.branches[want] && want + 1 != g_start.runs.size()) return playAlone();
    while (g_start.Running()) {
      if (g_start.awaitingGo) {
        if (!WriteAll(g_start.go, "go\n")) break;
        g_start.awaitingGo = false;
      }
      std::string head;
      if (!ReadLine(g_start.messages, &head)) {
        // Ended without a word: the trunk's process died with the asked run not yet reached.
        int status = 0;
        const pid_t game = g_start.game;
        while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
        }
        g_start.game = -1;
        g_start.End();
        g_start.trunkReport = Abnormal(runs.back().plan->setUp, status);
        break;
      }
      std::istringstream words(head);
      std::string kind;
      size_t run = 0, length = 0;
      words >> kind >> run >> length;
      std::string bytes;
      if (!words || !ReadExactly(g_start.messages, length, &bytes)) {
        g_start.End();
        break;
      }
      if (kind == "report" || kind == "unshared") g_start.next = std::max(g_start.next, std::min(run, want) + 1);
      if (kind == "report") {
        Report r;
        if (!Decode(bytes, &r)) r.failures.push_back(g_start.runs[run].plan->setUp.name + ": its run's report cannot be read");
        if (run + 1 == g_start.runs.size()) {
          g_start.End();
          g_start.trunkReport = r;
        } else {
          g_start.awaitingGo = true;
        }
        if (run == want) {
          g_answered.insert(key);
          RehomeFrames(&r, asked.pictureFolder);
          return r;
        }
        // Another run's, asked later (the runs of another kind at the same screen): kept till then.
        if (run < g_start.runs.size()) g_waiting[{start, g_start.runs[run].pictureFolder}] = {g_start.runs[run].plan, std::move(r)};
      } else if (kind == "unshared") {
        if (run == want) std::fprintf(stderr, "%s: played alone, not from the shared start: %s\n", asked.plan->setUp.name.c_str(), bytes.c_str());
        g_start.awaitingGo = true;
        if (run == want) return playAlone();
      } else if (kind == "died") {
        // The trunk ends after it: the runs after this one start anew.
        const int status = std::atoi(bytes.c_str());
        g_start.End();
        g_start.trunkReport.reset();
        if (run == want) return g_answered.insert(key), Abnormal(asked.plan->setUp, status);
        if (run < g_start.runs.size())
          g_waiting[{start, g_start.runs[run].pictureFolder}] = {g_start.runs[run].plan, Abnormal(g_start.runs[run].plan->setUp, status)};
      } else {
        // "broken", or a word not known: the trunk cannot go on.
        g_start.End();
        g_start.trunkReport.reset();
      }
    }
    // The trunk ended before the asked run's branch: its own report is that run's, which plays the
    // same lines up to where the trunk stopped.
    if (g_start.trunkReport && indexOf(which) >= 0) {
      g_start.next = want + 1;
      Report r = *g_start.trunkReport;
      // Told under the asked run's name, which may be of another kind than the trunk's.
      const std::string& trunkName = g_start.runs.back().plan->setUp.name;
      for (std::string& f : r.failures) f = RenamedFailure(f, trunkName, asked.plan->setUp.name);
      g_answered.insert(key);
      RehomeFrames(&r, asked.pictureFolder);
      return r;
    }
    g_start = SharedStart();
  }
  return playAlone();
}

}  // namespace playthrough
