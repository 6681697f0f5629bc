// The short ways the facade and the variable layer take to a variable's record (the remembered
// place of a slot in an instance's property map, a number read or written as its record) give
// what the general way gives: the slot found by walking the map and read or written through the
// general element read and write, whatever the variable holds, for a variable added after the
// first read, on objects whose maps are laid out differently, and on an instance destroyed in
// between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game_fixture.h"
#include "object/global_object.h"
#include "value/ref_array.h"
#include "variable/slot_lookup.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"
#include "support/run_error_capture.h"

namespace {

using namespace game;

// The general way: the slot as the object itself finds it (walking its map, adding a missing
// slot), read whole through the general element read, unset read as undefined.
Value GeneralRead(LMObjectBase* object, int32_t slot) {
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ScriptValue_ReadElementAny(&out, object->GetSlot(slot), ARRAY_INDEX_NONE);
  if (out.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&out);
  return Value::Adopt(&out);
}
Value GeneralRead(CInstance* in, InstanceSlot slot) { return GeneralRead(in, static_cast<int32_t>(slot)); }

// Two values are the same record: kind, flags and payload (a real's bits, a text's holder, an
// array's block).
void ExpectSameRecord(const Value& got, const Value& want, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(got.Raw()->kind, want.Raw()->kind);
  EXPECT_EQ(got.Raw()->flags, want.Raw()->flags);
  EXPECT_EQ(got.Raw()->i64, want.Raw()->i64);
}

// Runs `body` as code running on `self`, so that Self() names it.
void AsSelf(CInstance* self, const std::function<void()>& body) {
  Frame frame("slot_lookup_test", self, nullptr, 0, nullptr, 0);
  body();
}

class SlotLookupTest : public GameTest {};

struct Held {
  const char* name;
  std::function<void(CInstance*, InstanceSlot)> put;  // leaves the variable holding it (or not)
};

const std::vector<Held>& Helds() {
  static const std::vector<Held> helds = {
      {"a number", [](CInstance* in, InstanceSlot s) { On(in->id, s) = 12.5; }},
      {"a text", [](CInstance* in, InstanceSlot s) { On(in->id, s) = "Fore"; }},
      {"an array", [](CInstance* in, InstanceSlot s) { On(in->id, s)[2] = 7; }},
      {"never written", [](CInstance*, InstanceSlot) {}},
      {"undefined", [](CInstance* in, InstanceSlot s) { On(in->id, s) = Value(); }},
      {"a 64-bit integer", [](CInstance* in, InstanceSlot s) { On(in->id, s) = Value::Int64(1LL << 40); }},
      {"a boolean", [](CInstance* in, InstanceSlot s) { ScriptValue_InitBool(in->GetSlot(static_cast<int32_t>(s)), true); }},
  };
  return helds;
}

TEST_F(SlotLookupTest, EveryReadGivesWhatTheGeneralReadGives) {
  for (const Held& held : Helds()) {
    CInstance* in = Make(oEnemy);
    // Other variables first, so that the slot does not sit at its home place in the map.
    for (InstanceSlot other : {iv::Parent, iv::Starboard, iv::xReal, iv::yReal, iv::ModuleList}) On(in->id, other) = 3;
    held.put(in, iv::Fore);
    // Unset reads as undefined: the record compared below has the undefined kind, never the unset one.
    const Value want = GeneralRead(in, iv::Fore);
    ExpectSameRecord(On(in->id, iv::Fore), want, std::string(held.name) + ", through the id");
    ExpectSameRecord(InstanceRef(in->id).Get(iv::Fore), want, std::string(held.name) + ", through one look-up");
    AsSelf(in, [&] { ExpectSameRecord(Self(iv::Fore), want, std::string(held.name) + ", on self"); });
    ScriptValue raw;
    ScriptValue_InitUndefined(&raw);
    Variable_GetValue(in, VARIABLE_ID_USER_BASE + static_cast<int32_t>(iv::Fore), ARRAY_INDEX_NONE, &raw);
    if (raw.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&raw);
    ExpectSameRecord(Value::Adopt(&raw), want, std::string(held.name) + ", through the variable layer");
    // A read of a variable never written leaves the slot in the map, as the general read does.
    EXPECT_NE(in->PeekSlot(static_cast<int32_t>(iv::Fore)), nullptr) << held.name;
  }
}

// An array that no value owns yet becomes the variable's own when it is read, as the general read
// makes it, through the id, on self and as a global: the value read then writes a copy of its own,
// and the variable keeps what it held.
TEST_F(SlotLookupTest, AnArrayWithoutItsOwnerIsTheVariablesOwnAfterARead) {
  struct Way {
    const char* name;
    std::function<ScriptValue*()> record;  // the variable's record, the array put in it
    std::function<Value()> read;
  };
  CInstance* in = Make(oEnemy);
  const GlobalSlot g = gv::PlayerSensorRange;
  const Value kept = Global(g);
  const Way kWays[] = {
      {"through the id",
       [&] {
         On(in->id, iv::Fore)[1] = 5;
         return in->GetSlot(static_cast<int32_t>(iv::Fore));
       },
       [&] { return Value(On(in->id, iv::Fore)); }},
      {"on self",
       [&] {
         On(in->id, iv::Starboard)[1] = 5;
         return in->GetSlot(static_cast<int32_t>(iv::Starboard));
       },
       [&] {
         Value v;
         AsSelf(in, [&] { v = Self(iv::Starboard); });
         return v;
       }},
      {"a global",
       [&] {
         Global(g)[1] = 5;
         return g_pGlobal->GetSlot(static_cast<int32_t>(g));
       },
       [&] { return Value(Global(g)); }},
  };
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    ScriptValue* record = way.record();
    ASSERT_EQ(record->Kind(), KIND_ARRAY);
    record->arr->owner = nullptr;
    Value read = way.read();
    EXPECT_EQ(record->arr->owner, record);
    read.Set(1, 9);
    EXPECT_EQ(read[1], Value(9));
    const RefArray* held = record->arr;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Value(*RefArray_ElementAt(held, 1)), Value(5));
  }
  Global(g) = kept;
}

// One element read or written through the id and on self gives what the general element read and
// write give, whatever the variable holds: an element of a list and of a grid, an element past the
// end, and an element of something that is no array (which the runtime reports the same way).
TEST_F(SlotLookupTest, EveryElementReadAndWriteIsTheGeneralOne) {
  ExpectRunErrors expected;  // an element of a number is an error, through either read
  const auto grid = [](CInstance* in, InstanceSlot s) {
    On(in->id, s)(0, 1) = 4;
    On(in->id, s)(1, 2) = "Aft";
  };
  const struct {
    const char* name;
    std::function<void(CInstance*, InstanceSlot)> put;
  } kHelds[] = {
      {"a list", [](CInstance* in, InstanceSlot s) { On(in->id, s)[2] = 7; On(in->id, s)[1] = "Fore"; }},
      {"a grid", grid},
      {"a number", [](CInstance* in, InstanceSlot s) { On(in->id, s) = 12.5; }},
      {"never written", [](CInstance*, InstanceSlot) {}},
  };
  const struct {
    const char* name;
    int32_t row, column;
  } kElements[] = {{"first", 0, 0}, {"second", 0, 1}, {"third", 0, 2}, {"past the end", 0, 9}, {"second row", 1, 2}};
  for (const auto& held : kHelds) {
    for (const auto& e : kElements) {
      const std::string where = std::string(held.name) + ", " + e.name;
      const int32_t index = ArrayIndex_Pack(e.row, e.column);
      CInstance* in = Make(oEnemy);
      for (InstanceSlot other : {iv::Parent, iv::Starboard}) On(in->id, other) = 3;
      held.put(in, iv::Fore);
      ScriptValue want;
      ScriptValue_InitUndefined(&want);
      ScriptValue_ReadElementAny(&want, in->GetSlot(static_cast<int32_t>(iv::Fore)), index);
      if (want.Kind() == KIND_UNSET) ScriptValue_InitUndefined(&want);
      const Value wanted = Value::Adopt(&want);
      ExpectSameRecord(On(in->id, iv::Fore)(e.row, e.column), wanted, where + ", through the id");
      AsSelf(in, [&] { ExpectSameRecord(Self(iv::Fore)(e.row, e.column), wanted, where + ", on self"); });

      // The same write made the general way on a twin, and through the id and on self.
      CInstance* twin = Make(oEnemy);
      CInstance* bySelf = Make(oEnemy);
      for (CInstance* c : {twin, bySelf}) {
        for (InstanceSlot other : {iv::Parent, iv::Starboard}) On(c->id, other) = 3;
        held.put(c, iv::Fore);
      }
      Value written = 31.5;
      ScriptValue_WriteElementAny(twin->GetSlot(static_cast<int32_t>(iv::Fore)), written.Raw(), index);
      On(in->id, iv::Fore)(e.row, e.column) = written;
      AsSelf(bySelf, [&] { Self(iv::Fore)(e.row, e.column) = written; });
      for (const auto& check : kElements) {
        const Value general = On(twin->id, iv::Fore)(check.row, check.column);
        ExpectSameRecord(On(in->id, iv::Fore)(check.row, check.column), general, where + ", written through the id");
        ExpectSameRecord(On(bySelf->id, iv::Fore)(check.row, check.column), general, where + ", written on self");
      }
    }
  }
}

// Writes over every kind of holding: the record is the written one, a text given over loses the
// reference the variable held, and a text written gains one.
TEST_F(SlotLookupTest, EveryWriteLeavesWhatTheGeneralWriteLeaves) {
  struct Way {
    const char* name;
    std::function<void(CInstance*, const Value&)> write;
  };
  const std::vector<Way> ways = {
      {"through the id", [](CInstance* in, const Value& v) { On(in->id, iv::Fore) = v; }},
      {"through one look-up", [](CInstance* in, const Value& v) { InstanceRef(in->id).Set(iv::Fore, v); }},
      {"on self", [](CInstance* in, const Value& v) { AsSelf(in, [&] { Self(iv::Fore) = v; }); }},
      {"through the variable layer",
       [](CInstance* in, const Value& v) {
         Variable_SetValue(in, VARIABLE_ID_USER_BASE + static_cast<int32_t>(iv::Fore), ARRAY_INDEX_NONE,
                           const_cast<ScriptValue*>(v.Raw()));
       }},
  };
  Value list;
  list.Set(1, 5);
  const std::vector<std::pair<const char*, Value>> written = {
      {"a number", Value(4.25)}, {"a text", Value("Aft")}, {"an array", list}, {"undefined", Value()}};
  for (const Way& way : ways)
    for (const Held& held : Helds())
      for (const auto& [writtenName, v] : written) {
        const std::string where = std::string(way.name) + ": " + writtenName + " over " + held.name;
        CInstance* in = Make(oEnemy);
        held.put(in, iv::Fore);
        // Held elsewhere too, so that the counts show what the write gave back and took.
        const Value before = GeneralRead(in, iv::Fore);
        const int32_t beforeCount = before.IsString() ? before.Raw()->str->refCount : 0;
        const int32_t writtenCount = v.IsString() ? v.Raw()->str->refCount : 0;
        way.write(in, v);
        const Value after = GeneralRead(in, iv::Fore);
        SCOPED_TRACE(where);
        EXPECT_EQ(after.Raw()->Kind(), v.Raw()->Kind());
        if (v.IsArray()) {
          EXPECT_EQ(after.Raw()->arr, v.Raw()->arr);
        } else {
          ExpectSameRecord(after, v, where);
        }
        if (before.IsString() && !v.IsString()) {
          EXPECT_EQ(before.Raw()->str->refCount, beforeCount - 1);
        }
        if (v.IsString()) {
          EXPECT_EQ(v.Raw()->str->refCount, writtenCount + 2);  // the slot's and `after`'s
        }
      }
}

// Instances whose maps hold the same slots in other places, read in turn: each reads its own.
TEST_F(SlotLookupTest, InstancesLaidOutDifferentlyEachReadTheirOwn) {
  const std::vector<InstanceSlot> slots = {iv::Fore, iv::Starboard, iv::Parent, iv::xReal, iv::yReal, iv::ModuleCount};
  CInstance* first = Make(oEnemy);
  CInstance* second = Make(oStation);
  for (size_t i = 0; i < slots.size(); ++i) On(first->id, slots[i]) = 100 + static_cast<double>(i);
  for (size_t i = slots.size(); i-- > 0;) On(second->id, slots[i]) = 200 + static_cast<double>(i);
  // A third with many more variables, so that its map is larger and its places differ again.
  CInstance* third = Make(oEnemy);
  for (int32_t s = 0; s < 60; ++s) On(third->id, static_cast<InstanceSlot>(s)) = 1000 + s;
  for (size_t i = 0; i < slots.size(); ++i) On(third->id, slots[i]) = 300 + static_cast<double>(i);
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < slots.size(); ++i) {
      SCOPED_TRACE("slot " + std::to_string(i) + ", round " + std::to_string(round));
      EXPECT_EQ(InstanceRef(first->id).Get(slots[i]), Value(100 + static_cast<double>(i)));
      EXPECT_EQ(Value(On(second->id, slots[i])), Value(200 + static_cast<double>(i)));
      AsSelf(third, [&] { EXPECT_EQ(Value(Self(slots[i])), Value(300 + static_cast<double>(i))); });
      InstanceRef(second->id).Set(slots[i], 400 + static_cast<double>(i));
      EXPECT_EQ(GeneralRead(second, slots[i]), Value(400 + static_cast<double>(i)));
      EXPECT_EQ(GeneralRead(first, slots[i]), Value(100 + static_cast<double>(i)));
      On(second->id, slots[i]) = 200 + static_cast<double>(i);
    }
}

// A slot read, then many variables added (the map grows and every entry moves), then read again.
// The map starts from the smallest, whatever the last enemy destroyed left its own at.
TEST_F(SlotLookupTest, AVariableReadAgainAfterTheMapHasGrown) {
  CInstance* in = Make(oEnemy);
  ASSERT_EQ(in->propertyMap, nullptr);
  in->firstMapCapacity = 8;
  On(in->id, iv::Fore) = 5;
  EXPECT_EQ(Value(On(in->id, iv::Fore)), Value(5));
  const CObjectPropertyMap* map = in->propertyMap;
  ASSERT_NE(map, nullptr);
  const int32_t capacity = map->capacity;
  for (int32_t s = 0; s < 200; ++s)
    if (s != static_cast<int32_t>(iv::Fore)) On(in->id, static_cast<InstanceSlot>(s)) = s;
  EXPECT_GT(in->propertyMap->capacity, capacity);
  EXPECT_EQ(Value(On(in->id, iv::Fore)), Value(5));
  EXPECT_EQ(InstanceRef(in->id).Get(iv::Fore), Value(5));
  On(in->id, iv::Fore) = 6;
  EXPECT_EQ(GeneralRead(in, iv::Fore), Value(6));
  for (int32_t s = 0; s < 200; ++s) {
    if (s != static_cast<int32_t>(iv::Fore)) {
      EXPECT_EQ(GeneralRead(in, s), Value(s)) << s;
    }
  }
  // A variable first added now is found too, at its new place.
  CInstance* other = Make(oEnemy);
  On(other->id, iv::Fore) = 9;
  EXPECT_EQ(Value(On(other->id, iv::Fore)), Value(9));
  EXPECT_EQ(Value(On(in->id, iv::Fore)), Value(6));
}

// A variable's first write leaves its new entry as the guess for its slot, through every growth
// of the map, so the reads after it find it at once; the values are those the general way reads.
// The map starts from the smallest, whatever the last enemy destroyed left its own at.
TEST_F(SlotLookupTest, AFirstWriteLeavesItsEntryAsTheGuess) {
  CInstance* in = Make(oEnemy);
  ASSERT_EQ(in->propertyMap, nullptr);
  in->firstMapCapacity = 8;
  for (int32_t s = 0; s < 150; ++s) {
    const InstanceSlot slot = static_cast<InstanceSlot>(s * 7 % 1000);
    if (in->propertyMap && in->propertyMap->Find(static_cast<int32_t>(slot)) >= 0) continue;
    On(in->id, slot) = s;
    const CObjectPropertyMap* map = in->propertyMap;
    ASSERT_NE(map, nullptr);
    const PropertyMapEntry& guessed = map->entries[g_InstanceSlotHints.index[static_cast<int32_t>(slot)] & map->mask];
    EXPECT_EQ(guessed.key, static_cast<int32_t>(slot)) << s;
    EXPECT_EQ(guessed.hash, CObjectPropertyMap::HashKey(static_cast<int32_t>(slot))) << s;
    EXPECT_EQ(GeneralRead(in, slot), Value(s)) << s;
  }
}

// Destroyed between two reads: through the id nothing is found and nothing written, both while
// the instance is only marked as destroyed (as it stays until the end of the step that destroyed
// it) and once it is gone; a reference taken before says so too.
TEST_F(SlotLookupTest, AnInstanceDestroyedInBetweenIsNotFound) {
  CInstance* in = Make(oEnemy);
  const Value id = in->id;
  On(id, iv::Fore) = 3;
  const InstanceRef before(id);
  EXPECT_EQ(before.Get(iv::Fore), Value(3));
  in->marked = 1;
  EXPECT_EQ(Value(On(id, iv::Fore)).Raw()->Kind(), KIND_UNDEFINED);
  EXPECT_EQ(before.Get(iv::Fore).Raw()->Kind(), KIND_UNDEFINED);
  On(id, iv::Fore) = 4;
  before.Set(iv::Fore, 4);
  EXPECT_EQ(GeneralRead(in, iv::Fore), Value(3));
  in->marked = 0;
  EXPECT_EQ(Value(On(id, iv::Fore)), Value(3));
  host_.Destroy(in);
  EXPECT_EQ(Value(On(id, iv::Fore)).Raw()->Kind(), KIND_UNDEFINED);
  EXPECT_EQ(InstanceRef(id).Get(iv::Fore).Raw()->Kind(), KIND_UNDEFINED);
  On(id, iv::Fore) = 4;
  InstanceRef(id).Set(iv::Fore, 4);
  EXPECT_TRUE(Value(On(id, iv::Fore)).IsUndefined());
}

// Globals have their own table of places: a global and an instance variable of the same slot
// number each read their own.
TEST_F(SlotLookupTest, GlobalsReadAndWriteAsTheGeneralWay) {
  const int32_t n = static_cast<int32_t>(gv::SpeedLimit);
  const Value kept = Global(gv::SpeedLimit);
  CInstance* in = Make(oEnemy);
  On(in->id, static_cast<InstanceSlot>(n)) = -1;
  for (double v : {0.5, 2.0, 3.0}) {
    Global(gv::SpeedLimit) = v;
    EXPECT_EQ(GeneralRead(g_pGlobal, n), Value(v));
    EXPECT_EQ(Value(Global(gv::SpeedLimit)), Value(v));
    EXPECT_EQ(Value(On(in->id, static_cast<InstanceSlot>(n))), Value(-1));
  }
  Global(gv::SpeedLimit) = "slow";
  EXPECT_EQ(GeneralRead(g_pGlobal, n).Text(), "slow");
  EXPECT_EQ(Value(Global(gv::SpeedLimit)).Text(), "slow");
  Global(gv::SpeedLimit) = kept;
}

// A whole read of a global gives the record the general read gives, whatever the global holds:
// kind, attributes and payload.
TEST_F(SlotLookupTest, EveryGlobalReadGivesWhatTheGeneralReadGives) {
  const GlobalSlot g = gv::PlayerSensorRange;
  const int32_t n = static_cast<int32_t>(g);
  const GlobalSlot next{n + 1};
  const Value kept = Global(g), keptNext = Global(next);
  struct GlobalHeld {
    const char* name;
    std::function<void()> put;
  };
  const GlobalHeld kHelds[] = {
      {"a number", [&] { Global(g) = 12.5; }},
      {"a text", [&] { Global(g) = "Fore"; }},
      {"an array", [&] { Global(g)[2] = 7; }},
      {"undefined", [&] { Global(g) = Value(); }},
      {"a 64-bit integer", [&] { Global(g) = Value::Int64(1LL << 40); }},
      {"a boolean", [&] { ScriptValue_InitBool(g_pGlobal->GetSlot(n), true); }},
      {"a number again", [&] { Global(g) = -3; }},
  };
  for (const GlobalHeld& h : kHelds) {
    h.put();
    // The next global holds something else, so a read of the wrong slot shows.
    Global(next) = 99;
    ExpectSameRecord(Global(g), GeneralRead(g_pGlobal, n), h.name);
  }
  Global(g) = kept;
  Global(next) = keptNext;
}

}  // namespace
