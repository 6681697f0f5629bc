// DebugLog: one line of values on a named channel, shown on screen when the channel is watched
// and kept for the log file when the channel is white-listed; and oDebug, which keeps and draws
// the on-screen lines.
#include "game/script/runner_seam.h"
#include "game/startup/startup.h"

#include <cstring>


#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/utilities/utilities.h"

namespace game {

namespace debug_log_local {

// A channel as DebugLog takes it, its last argument, or as a call site names it in its text: a
// text equals only a string of the same bytes, and a number never equals a text.
bool SameChannel(const Value& channel, const Value& v) { return channel == v; }
bool SameChannel(const char* channel, const Value& v) {
  if (!v.IsString()) return false;
  const char* own = ScriptValue_GetText(v.Raw());
  return own && std::strcmp(own, channel) == 0;
}
bool IsAll(const Value& channel) { return channel == "All"; }
bool IsAll(const char* channel) { return std::strcmp(channel, "All") == 0; }
const Value& ChannelValue(const Value& channel) { return channel; }
Value ChannelValue(const char* channel) { return Value(channel); }

// SetContains(white-list, channel), worked in place where it needs no call: the script is asked
// only where its builtins would have something to report.
template <class Channel>
bool WhiteListed(const Channel& channel) {
  const Value list = Global(gv::LogWhiteList);
  const auto& member = ChannelValue(channel);
  if (const int found = SetContainsInPlace(list.Raw(), member.Raw()); found >= 0) return found == 1;
  return static_cast<bool>(SetContains(list, member));
}
// A call site's channel: the answer kept for its text while the list is unchanged.
template <>
bool WhiteListed(const char* const& channel) {
  // The list is read where it is held when it can be; the in-place answer turns only on the list's
  // record, so a copy of it is made only for the script.
  const ScriptValue* held = PeekGlobal(gv::LogWhiteList);
  const Value copied = held ? Value() : static_cast<Value>(Global(gv::LogWhiteList));
  if (const int found = SetContainsTextInPlace(held ? held : copied.Raw(), channel); found >= 0) return found == 1;
  return static_cast<bool>(SetContains(held ? Value(*held) : copied, Value(channel)));
}

// Where one line goes.
struct Route {
  bool show = false;
  bool write = false;
};

// What DebugLog does on one oDebug (self) before it builds a line on `channel` from `caller`: the
// watched channel is "Workshop" from then on (rewritten only when it is not that already, which
// leaves the same text), and the line is shown when its channel is watched and the caller is the
// one watched, and written while logging to disk with its channel white-listed.
template <class Channel>
Route RouteLineAsValues(const Channel& channel, const Value& caller) {
  Value watched = Self(iv::DebugChannel);
  if (watched != "Workshop") {
    Self(iv::DebugChannel) = "Workshop";
    watched = Self(iv::DebugChannel);
  }
  Route route;
  route.show = (SameChannel(channel, watched) || IsAll(channel)) &&
               (Self(iv::ThingToDebug) == caller || Self(iv::ThingToDebug) == oNoone || IsAll(channel));
  route.write = Global(gv::LogToDisk) > 0.5 && WhiteListed(channel);
  return route;
}

template <class Channel>
Route RouteLine(const Channel& channel, const Value& caller) {
  return RouteLineAsValues(channel, caller);
}

// A call site's channel, with the watched channel and the logging flag read where they are held
// while they hold what they usually do (the text "Workshop", a number or a truth): the same route,
// with no value made for either. Anything else takes the way above.
template <>
Route RouteLine(const char* const& channel, const Value& caller) {
  const ScriptValue* watched = Self(iv::DebugChannel).Peek();
  const char* watchedText = watched && watched->Kind() == KIND_STRING ? ScriptValue_GetText(watched) : nullptr;
  const ScriptValue* logging = PeekGlobal(gv::LogToDisk);
  if (!watchedText || std::strcmp(watchedText, "Workshop") != 0 || !logging ||
      (logging->Kind() != KIND_REAL && logging->Kind() != KIND_BOOL))
    return RouteLineAsValues(channel, caller);
  // A number or truth copies as its record, with nothing to count or release.
  const bool logToDisk = Value(*logging) > 0.5;
  Route route;
  const bool all = IsAll(channel);
  route.show = (std::strcmp(channel, "Workshop") == 0 || all) &&
               (Self(iv::ThingToDebug) == caller || Self(iv::ThingToDebug) == oNoone || all);
  route.write = logToDisk && WhiteListed(channel);
  return route;
}

// Whether DebugLogWanted is sure to answer no and change nothing, told without its frame and loop:
// logging to disk off (a number or truth no more than a half), so no line is written; a channel
// other than "Workshop" and "All", so no line is shown; and every debug object the loop would visit
// (taken, as the loop takes them, straight from the object's list) watching "Workshop" already,
// so the loop would rewrite none. The channel of nearly every line asked for in a step is so. False
// whenever anything is otherwise, and the loop is run.
bool PlainlyUnwanted(const char* channel) {
  CInstance* debugs[WithIterator::kFew];
  const int32_t count = VM_FewWithObjectTargets(oDebug, debugs);
  if (count == 0) return true;
  // The first letter tells most channels from the two that are shown.
  if (count < 0 || (channel[0] == 'A' && IsAll(channel)) ||
      (channel[0] == 'W' && std::strcmp(channel, "Workshop") == 0))
    return false;
  const ScriptValue* logging = PeekGlobal(gv::LogToDisk);
  if (!logging || (logging->Kind() != KIND_REAL && logging->Kind() != KIND_BOOL)) return false;
  // A number or truth copies as its record, with nothing to count or release.
  if (Value(*logging) > 0.5) return false;
  for (int32_t i = 0; i < count; ++i) {
    // The record RouteLine peeks at, found as a read of self finds it.
    CInstance* debug = debugs[i];
    if (debug->variables) return false;
    const ScriptValue* watched = SlotLookup(debug, static_cast<int32_t>(iv::DebugChannel), g_InstanceSlotHints);
    // The text "Workshop" told by its length and its nine bytes with the end (a text of another
    // length, even one that compares equal up to a byte 0 inside it, takes the loop).
    const RefString* text = watched->Kind() == KIND_STRING ? watched->str : nullptr;
    if (!text || !text->text || text->length != 8 || std::memcmp(text->text, "Workshop", 9) != 0) return false;
  }
  return true;
}

}  // namespace debug_log_local

GAME_SCRIPT(DebugLog) {
  using namespace debug_log_local;
  if (ArgCount() == 0) return {};
  Value caller = SelfId();
  Value channel = Arg(ArgCount() - 1);
  for (With w(oDebug); w.Next();) {
    const Route route = RouteLine(channel, caller);
    const bool show = route.show, write = route.write;
    if (!show && !write) continue;
    Self(iv::DebugString) = "";
    for (int32_t i = 0; i + 1 < ArgCount(); ++i) Self(iv::DebugString) = Self(iv::DebugString) + string(Arg(i)) + " ";
    if (show) {
      if (Self(iv::DebugCount) > Self(iv::DebugCountMax)) Self(iv::DebugCount) = 0;
      if (Self(iv::DebugString) == Self(iv::DebugLastLine) && Self(iv::DebugCount) > 0) {
        Self(iv::DebugRepeatedLineCount) += 1;
        Self(iv::DebugText)[Self(iv::DebugCount) - 1] =
            Self(iv::DebugString) + " x" + string(Self(iv::DebugRepeatedLineCount) + 1);
      } else {
        Self(iv::DebugRepeatedLineCount) = 0;
        Self(iv::DebugText)[Self(iv::DebugCount)] = Self(iv::DebugString);
        Self(iv::DebugCount) += 1;
      }
      Self(iv::DebugLastLine) = Self(iv::DebugString);
    }
    if (write) LogFileLine(channel, Self(iv::DebugString));
  }
  return {};
}

// Runs in a frame of DebugLog's name, as the call it stands for would, so that what the set look-up
// records or reports belongs to the log, not to the caller's line.
bool DebugLogWanted(const char* channel) {
  using namespace debug_log_local;
  if (PlainlyUnwanted(channel)) return false;
  const RunningCode* running = g_RunningCode;
  Frame frame("qsl_Script_DebugLog", running ? running->self : nullptr, running ? running->other : nullptr, 0, nullptr,
              __LINE__);
  Value caller = SelfId();
  bool wanted = false;
  for (With w(oDebug); w.Next();) {
    const Route route = RouteLine(channel, caller);
    wanted = wanted || route.show || route.write;
  }
  return wanted;
}

GAME_SCRIPT(DebugLogInitialise) {
  Self(iv::DebugChannel) = "All";
  Self(iv::DebugCountMax) = 10000;
  Self(iv::DebugText)[10000] = "";
  Self(iv::DebugCount) = 0;
  Self(iv::DebugLastLine) = "";
  Self(iv::DebugRepeatedLineCount) = 0;
  Self(iv::DebugScroll) = 0;
  Self(iv::ThingToDebug) = oNoone;
  return {};
}

GAME_SCRIPT(SetOnlyMeAsThingToDebugOnChannel) {
  Value me = SelfId();
  if (On(oDebug, iv::DebugChannel) == Arg(0)) On(oDebug, iv::ThingToDebug) = me;
  return {};
}

GAME_EVENT(oDebug, Create, 0) {
  DebugLogInitialise();
  return {};
}

GAME_EVENT(oDebug, Draw, 64) {
  if (!(Global(gv::Debug) > 0.5)) return {};
  if (keyboard_check(vk_up)) Self(iv::DebugScroll) += 10;
  if (keyboard_check(vk_down)) Self(iv::DebugScroll) -= 10;
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_set_font(fHelpText);
  draw_set_halign(fa_left);
  draw_set_valign(fa_top);
  Value bottom = Global(gv::GameHeight) - 250 + Self(iv::DebugScroll);
  for (Value i = 0; i < Self(iv::DebugCount) && i < Self(iv::DebugCountMax); i += 1) {
    Value y = bottom - 20 * i;
    if (y > 0 && y < Self(bv::view_yport)[0] + Self(bv::view_hport)[0])
      draw_text(20, y, Self(iv::DebugText)[Self(iv::DebugCount) - 1 - i]);
  }
  draw_set_halign(fa_right);
  draw_text(Global(gv::GameWidth) - 20, 60, On(oTime, iv::Log));
  return {};
}

}  // namespace game
