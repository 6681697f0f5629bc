// A ship's (or station's) contents list: everything aboard names its container in Parent and is
// listed in the container's Contents, with the object names beside it for diagnostics. The list
// lets a ship put everything aboard to sleep and wake it with itself; removal keeps the list
// packed by moving the last member into the freed slot.
// A container without a count holds nothing.
#include "game/modules/modules.h"

#include <cmath>
#include <cstdint>

#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"

namespace game {

namespace contents_local {

// The object name of an instance, else undefined. Read through the id, so that a member asleep
// with its ship keeps its name in the list when the names are rebuilt.
Value NameOf(const Value& instance) {
  Value object = On(instance, bv::object_index);
  if (!object.IsNumber()) return Value();
  return object_get_name(object);
}

// The number of members of a container. A container that never started its list (no count yet)
// holds none: a scan against a missing count would never end.
Value CountOf(const Value& container) { return Count(On(container, iv::ContentsCount)); }

// Whether `a` is below `b` as the runtime compares two reals: not within the epsilon, and less.
inline bool RealBelow(double a, double b) {
  const double d = a - b;
  return !(g_MathEpsilon >= std::fabs(d)) && d < 0;
}

// Whether member i of the list, read as contents[i] reads it, equals the instance as == compares
// them. A ship adds hundreds of forcefields and airlocks to a list of hundreds when it loses
// modules, and each addition asks this of every member: the usual case (a number in a row the
// list owns, asked about a number) is compared here, as == compares two numbers; any other element
// (past the row's end, not a number, a list without an owner) is read and compared as usual.
[[gnu::always_inline]] inline bool MemberIs(const Value& contents, const ArrayRow* row, int32_t i, const Value& instance) {
  const ScriptValue* wanted = instance.Raw();
  if (row && i < row->length && wanted->Kind() == KIND_REAL) {
    const ScriptValue& member = row->items[i];
    const uint32_t kind = member.Kind();
    if (kind == KIND_REAL || kind == KIND_BOOL) return g_MathEpsilon >= std::fabs(member.real - wanted->real);
  }
  return contents[i] == instance;
}

// How many of the places 0, 1, 2 ... up to `limit` the scan's loop walks before the count stops
// it: the places below the count as RealBelow compares them, which are the first ones (the
// difference to the count only grows with the place), found by halving the range.
int64_t PlacesBelow(int64_t limit, double count) {
  int64_t lo = 0, hi = limit;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (RealBelow(static_cast<double>(mid), count)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The first row of the list, when the list is an array with an owner and a row; else null.
const ArrayRow* FirstRow(const Value& contents) {
  const ScriptValue* raw = contents.Raw();
  if (raw->Kind() != KIND_ARRAY || !raw->arr || !raw->arr->owner || raw->arr->rowCount < 1 || !raw->arr->rows)
    return nullptr;
  return &raw->arr->rows[0];
}

}  // namespace contents_local

GAME_SCRIPT(AddToParentsContents) {
  Value instance = Arg(0);
  if (!(HasParent(instance) > 0.5)) {
    Crash("Add to parents contents, but I don't have a parent. I'm a ", contents_local::NameOf(instance));
    return {};
  }
  Value name = contents_local::NameOf(instance);
  for (With w(On(instance, iv::Parent)); w.Next();) {
    Value count = contents_local::CountOf(SelfId());
    {
      // The list is read once for the scan, which writes nothing (a ship adds hundreds of
      // forcefields and airlocks to a list of hundreds when it loses modules); the copy is let go
      // before the list is written.
      // A count that is a real is walked in doubles (0, 1, 2 ... while below the count, as the
      // loop's Value arithmetic walks it); any other count as before.
      const Value contents = Self(iv::Contents);
      // The places inside the row are walked first, a number member of a row asked about a number
      // compared in place (as MemberIs compares it); then the places past the row's end, if the
      // count reaches beyond it, as before.
      if (count.IsReal()) {
        const ArrayRow* row = contents_local::FirstRow(contents);
        const double end = count.Real();
        const int64_t inRow = contents_local::PlacesBelow(row ? row->length : 0, end);
        const ScriptValue* wanted = instance.Raw();
        const bool number = wanted->Kind() == KIND_REAL;
        const double w = wanted->real;
        for (int64_t k = 0; k < inRow; ++k) {
          const ScriptValue& member = row->items[k];
          const uint32_t kind = member.Kind();
          const bool listed = number && (kind == KIND_REAL || kind == KIND_BOOL)
                                  ? g_MathEpsilon >= std::fabs(member.real - w)
                                  : contents_local::MemberIs(contents, row, static_cast<int32_t>(k), instance);
          if (listed) Crash("Adding ", name, "to parents contents but I'm already in there!");
        }
        for (double i = static_cast<double>(inRow); contents_local::RealBelow(i, end); i += 1)
          if (contents_local::MemberIs(contents, row, static_cast<int32_t>(i), instance))
            Crash("Adding ", name, "to parents contents but I'm already in there!");
      } else {
        for (Value i = 0; i < count; i += 1)
          if (contents[i] == instance) Crash("Adding ", name, "to parents contents but I'm already in there!");
      }
    }
    Self(iv::Contents)[count] = instance;
    Self(iv::ContentsNames)[count] = name;
    Self(iv::ContentsCount) = count + 1;
    On(instance, iv::ContentsIndex) = count;
  }
  return {};
}

// Each slot that holds the instance takes the last member and is looked at again, so a list
// that holds the instance twice loses exactly those two entries and keeps every other member.
// A member moved into a freed slot learns its new place (ContentsIndex).
GAME_SCRIPT(RemoveFromParentsContents) {
  Value instance = Arg(0);
  Reactivate(instance);
  bool reached = false;
  Value name;
  for (With w(instance); w.Next();) {
    bool pod = SelfId() == Global(gv::PlayerShip);
    if (pod) DebugLog("Removefromparentscontents", "RemoveFromContentsTooMuch");
    reached = true;
    name = object_get_name(Self(bv::object_index));
    if (pod) DebugLog("With child", "PodUndockCrash");
    if (HasParent(SelfId()) > 0.5) {
      if (pod) DebugLog("HasParent(id)", "PodUndockCrash");
      Value parent = Self(iv::Parent);
      if (Exists(parent) > 0.5) {
        if (pod) DebugLog("Exists(Parent)", "PodUndockCrash");
        if (SelfId() != Global(gv::Player)) {
          if (On(parent, bv::object_index) == oShip && On(parent, iv::Objective) == SelfId()) {
            On(parent, iv::Objective) = oNoone;
            On(parent, iv::ObjectiveType) = "";
          }
        } else {
          DebugLog("Removed from contents", "EjectWithNoParent");
        }
        Value found = 0;
        Value count = contents_local::CountOf(parent);
        for (Value i = 0; i < count;) {
          if (On(parent, iv::Contents)[i] == SelfId()) {
            Value moved = On(parent, iv::Contents)[count - 1];
            On(parent, iv::Contents)[i] = moved;
            if (moved != SelfId()) On(moved, iv::ContentsIndex) = i;
            count -= 1;
            found += 1;
          } else {
            i += 1;
          }
        }
        On(parent, iv::ContentsCount) = contents_local::CountOf(parent) - found;
        for (Value i = 0; i < On(parent, iv::ContentsCount); i += 1)
          if (On(parent, iv::Contents)[i] == SelfId())
            Crash("I'm still in parents contents after I JUST NOW removed myself.");
        if (found == 0) Crash("Trying to remove a", name, "from contents list, but couldn't find it in there.");
        if (found > 1) Crash("Found ", name, found, "times when trying to remove from contents list.");
        for (Value i = 0; i < On(parent, iv::ContentsCount); i += 1)
          On(parent, iv::ContentsNames)[i] = contents_local::NameOf(On(parent, iv::Contents)[i]);
      } else {
        Crash("Trying to removefromcontents ", name, " but parent doesn't exist");
      }
      Self(iv::Parent) = SelfId();
    } else if (name == "oPlayerShip") {
      Crash("Trying to removefromcontents ", name, " which has no parent");
    }
  }
  if (!reached) Crash("'with' failed in removefromcontents,", name, "probably doesnt exist");
  return {};
}

GAME_SCRIPT(ActivateMyContents) {
  for (Value i = 0; i < contents_local::CountOf(SelfId()); i += 1) Reactivate(Self(iv::Contents)[i]);
  Self(iv::ContentsActive) = true;
  return {};
}

// Airlocks, the pod, the played character and both objectives stay awake with a sleeping ship;
// a resting character sleeps with it.
GAME_SCRIPT(DeactivateMyContents) {
  for (Value i = 0; i < contents_local::CountOf(SelfId()); i += 1) {
    Value member = Self(iv::Contents)[i];
    Value object = On(member, bv::object_index);
    if (object != oAirlock && object != oPlayerShip && object != oPlayer &&
        member != Self(iv::Objective) && member != Global(gv::Objective)) {
      DeactivateThingThatMightHaveAUseHandle(member);
    } else if (object == oPlayer && On(member, iv::Resting) > 0.5) {
      DeactivateThingThatMightHaveAUseHandle(member);
    }
  }
  ClearContentsGrid();
  Self(iv::ContentsActive) = false;
  return {};
}

GAME_SCRIPT(DeactivateThingThatMightHaveAUseHandle) {
  Value thing = Arg(0);
  Deactivate(On(thing, iv::UseHandle));
  Deactivate(thing);
  return {};
}

GAME_SCRIPT(NearestContentsOfType) {
  Value x = Arg(0), y = Arg(1), object = Arg(2), container = Arg(3);
  Value nearest = oNoone, best = -1;
  for (With c(container); c.Next();) {
    for (Value i = 0; i < contents_local::CountOf(SelfId()); i += 1) {
      for (With m(Self(iv::Contents)[i]); m.Next();) {
        if (Self(bv::object_index) != object) continue;
        Value d = point_distance(Self(bv::x), Self(bv::y), x, y);
        if (nearest == oNoone || d < best) {
          nearest = SelfId();
          best = d;
        }
      }
    }
  }
  return nearest;
}

}  // namespace game
