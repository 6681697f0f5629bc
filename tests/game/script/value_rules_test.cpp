// The facade's rules for what a value means, over one table of the values game code meets: never
// set, an unset slot's record, read through an instance that is gone, 0 and minus 0, 0.5 and just
// above it, negative numbers, texts, arrays, the integer and boolean kinds, and instance ids live,
// destroyed and parked. Each rule answers for every value: the truth rule (a number above 0.5, an
// integer above 0; nothing else), a count (a number as it is, anything else none), the number and
// undefined tests, the whole number (cut towards zero; a text read for its leading number), an
// array's length, the one look-up of an id, and Exists (a live thing named by the value cut to a
// whole number, and the value itself above 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game_fixture.h"
#include "value/script_value.h"

namespace {

using namespace game;

class ValueRulesTest : public GameTest {
 protected:
  ValueRulesTest() {
    // An instance of object 0 exists, so that what names object 0 (0, 0.5, -0.5 cut to 0) finds
    // one: only the value's own sign and size then keep Exists at 0.
    Make(oFactions);
    live_ = Make(oShip);
    CInstance* gone = Make(oShip);
    goneId_ = gone->id;
    On(goneId_, iv::Fore) = 12;
    host_.Destroy(gone);
  }
  CInstance* live_ = nullptr;
  int32_t goneId_ = 0;
};

// What each rule gives for one value. `count` and `whole` are reals compared exactly; `exists` is
// the script's answer, 1 or 0. kLive stands for the live instance's id, kLiveAndAHalf for it and a
// half, kGone for the destroyed instance's id; kNotAsked for a rule the row does not ask (Exists of
// an object index whose instances the fixture does not decide, and what an array means as a number,
// which the runtime takes from its first element and the facade does not).
constexpr double kLive = -1e6 - 2, kLiveAndAHalf = -1e6 - 3, kGone = -1e6 - 4, kNotAsked = -1e6 - 5;
struct Meaning {
  const char* what;
  std::function<Value(int32_t live, int32_t gone)> make;
  bool truth;
  double count;
  bool number, undefined;
  double whole;
  int32_t length;
  bool instanceId, liveInstance;
  double exists;
};

Value Raw32(int32_t i) {
  ScriptValue raw;
  ScriptValue_InitInt32(&raw, i);
  return Value(raw);
}
Value RawBool(bool b) {
  ScriptValue raw;
  ScriptValue_InitBool(&raw, b);
  return Value(raw);
}
Value UnsetRecord() {
  ScriptValue raw;
  ScriptValue_InitUnset(&raw);
  return Value(raw);
}
Value ArrayOf(const Value& first) {
  Value a;
  a.Set(Value(0), first);
  a.Set(Value(1), Value(3));
  return a;
}

const Meaning kMeanings[] = {
    {"never set", [](int32_t, int32_t) { return Value(); }, false, 0, false, true, 0, 0, false, false, 0},
    {"an unset slot's record", [](int32_t, int32_t) { return UnsetRecord(); }, false, 0, false, true, 0, 0, false,
     false, 0},
    {"a variable read through a destroyed instance", [](int32_t, int32_t gone) { return Value(On(gone, iv::Fore)); },
     false, 0, false, true, 0, 0, false, false, 0},
    {"0", [](int32_t, int32_t) { return Value(0.0); }, false, 0, true, false, 0, 0, false, false, 0},
    {"minus 0", [](int32_t, int32_t) { return Value(-0.0); }, false, -0.0, true, false, 0, 0, false, false, 0},
    {"0.5", [](int32_t, int32_t) { return Value(0.5); }, false, 0.5, true, false, 0, 0, false, false, 1},
    {"just above 0.5", [](int32_t, int32_t) { return Value(0.5 + 1e-9); }, true, 0.5 + 1e-9, true, false, 0, 0, false,
     false, 1},
    {"0.75", [](int32_t, int32_t) { return Value(0.75); }, true, 0.75, true, false, 0, 0, false, false, 1},
    {"minus 0.6", [](int32_t, int32_t) { return Value(-0.6); }, false, -0.6, true, false, 0, 0, false, false, 0},
    {"minus 1 (self's selector)", [](int32_t, int32_t) { return Value(-1); }, false, -1, true, false, -1, 0, false,
     false, 0},
    {"minus 2.5", [](int32_t, int32_t) { return Value(-2.5); }, false, -2.5, true, false, -2, 0, false, false, 0},
    {"the text \"1\"", [](int32_t, int32_t) { return Value("1"); }, false, 0, false, false, 1, 0, false, false,
     kNotAsked},
    {"the empty text", [](int32_t, int32_t) { return Value(""); }, false, 0, false, false, 0, 0, false, false, 0},
    {"a text naming a live instance", [](int32_t live, int32_t) { return Value(std::to_string(live)); }, false, 0,
     false, false, kLive, 0, false, false, 1},
    {"an array of 1 and 3", [](int32_t, int32_t) { return ArrayOf(Value(1)); }, false, 0, false, false, kNotAsked, 2,
     false, false, kNotAsked},
    {"an array whose first element is a live instance", [](int32_t live, int32_t) { return ArrayOf(Value(live)); },
     false, 0, false, false, kNotAsked, 2, false, false, kNotAsked},
    {"the 32-bit integer 1", [](int32_t, int32_t) { return Raw32(1); }, true, 1, true, false, 1, 0, false, false,
     kNotAsked},
    {"the 32-bit integer 0", [](int32_t, int32_t) { return Raw32(0); }, false, 0, true, false, 0, 0, false, false, 0},
    {"the 64-bit integer -7", [](int32_t, int32_t) { return Value::Int64(-7); }, false, -7, true, false, -7, 0, false,
     false, 0},
    {"the boolean true", [](int32_t, int32_t) { return RawBool(true); }, true, 1, true, false, 1, 0, false, false,
     kNotAsked},
    {"the boolean false", [](int32_t, int32_t) { return RawBool(false); }, false, 0, true, false, 0, 0, false, false,
     0},
    // Arithmetic keeps the left operand's kind: a boolean times 0.5 is a boolean holding 0.5.
    {"a boolean holding 0.5", [](int32_t, int32_t) { return RawBool(true) * Value(0.5); }, false, 0.5, true, false, 0,
     0, false, false, 1},
    {"a live instance's id", [](int32_t live, int32_t) { return Value(live); }, true, kLive, true, false, kLive, 0,
     true, true, 1},
    {"a live instance's id and a half", [](int32_t live, int32_t) { return Value(live + 0.5); }, true, kLiveAndAHalf,
     true, false, kLive, 0, true, true, 1},
    {"a destroyed instance's id", [](int32_t, int32_t gone) { return Value(gone); }, true, kGone, true, false, kGone, 0,
     true, false, 0},
    {"oNoone, the game's no instance", [](int32_t, int32_t) { return Value(oNoone); }, true, oNoone, true, false,
     oNoone, 0, false, false, 0},
};

TEST_F(ValueRulesTest, EveryRuleAnswersForEveryKindOfValue) {
  const int32_t live = live_->id, gone = goneId_;
  auto stand = [&](double v) {
    if (v == kLive) return double(live);
    if (v == kLiveAndAHalf) return live + 0.5;
    if (v == kGone) return double(gone);
    return v;
  };
  for (const Meaning& m : kMeanings) {
    SCOPED_TRACE(m.what);
    const Value v = m.make(live, gone);
    EXPECT_EQ(Truth(v), m.truth);
    EXPECT_EQ(static_cast<bool>(v), m.truth);
    // What the code writes as `if (Self(iv::X))` reads the variable through the same rule.
    On(live, iv::Starboard) = v;
    EXPECT_EQ(static_cast<bool>(On(live, iv::Starboard)), m.truth);
    const Value count = Count(v);
    EXPECT_TRUE(count.IsNumber());
    const double wantCount = stand(m.count);
    EXPECT_EQ(count.Real(), wantCount);
    EXPECT_EQ(std::signbit(count.Real()), std::signbit(wantCount));
    EXPECT_EQ(v.IsNumber(), m.number);
    EXPECT_EQ(v.IsUndefined(), m.undefined);
    EXPECT_EQ(v.IsArray(), m.length > 0);
    if (m.whole != kNotAsked) {
      EXPECT_EQ(v.Int(), static_cast<int64_t>(stand(m.whole)));
    }
    EXPECT_EQ(v.Length(), m.length);
    const InstanceRef ref(v);
    EXPECT_EQ(ref.IsInstanceId(), m.instanceId);
    EXPECT_EQ(ref.Live(), m.liveInstance);
    EXPECT_EQ(ref.Found(), m.liveInstance);
    if (m.exists != kNotAsked) {
      EXPECT_EQ(Run(qsl_Script_Exists, {v}).Real(), m.exists);
    }
  }
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

// A parked (deactivated) instance's id is a number like any other id, and an id whose reads still
// find the instance; it names nothing live, so Exists is 0 until it is woken.
TEST_F(ValueRulesTest, AParkedInstancesIdIsFoundButNotLive) {
  RemakeStartSet(gv::DeactivatedInstances);
  CInstance* parked = Make(oShip);
  const Value id = parked->id;
  Run(qsl_Script_Deactivate, {id});
  EXPECT_TRUE(Truth(id));
  EXPECT_EQ(Count(id).Real(), id.Real());
  const InstanceRef ref(id);
  EXPECT_TRUE(ref.IsInstanceId());
  EXPECT_TRUE(ref.Found());
  EXPECT_FALSE(ref.Live());
  EXPECT_EQ(Run(qsl_Script_Exists, {id}).Real(), 0);
  Run(qsl_Script_Reactivate, {id});
  EXPECT_TRUE(InstanceRef(id).Live());
  EXPECT_EQ(Run(qsl_Script_Exists, {id}).Real(), 1);
}

// A loop up to a count runs as many times as the count says, and none for a count never set or
// one that is not a number: `for (i = 0; i < Count(n); ++i)`.
TEST_F(ValueRulesTest, ALoopUpToACountRunsItsCountAndNoneForNothing) {
  const struct {
    Value n;
    int turns;
  } cases[] = {{Value(), 0}, {Value(3), 3}, {Value(2.5), 3}, {Value(-1), 0}, {Value("3"), 0}, {ArrayOf(Value(3)), 0}};
  for (const auto& c : cases) {
    int turns = 0;
    for (Value i = 0; i < Count(c.n) && turns < 10; i += 1) ++turns;
    EXPECT_EQ(turns, c.turns) << c.n.Text();
  }
}

}  // namespace
