// A with-statement of game code over one instance id (which the facade runs without the runtime's
// list) visits what the runtime's with-statement over that id visits: the instance once while it
// is live, nothing when it is destroyed, asleep or was never made, with self the instance and other
// the code's self inside, and the code's own self and other back after it, nested or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/with_statement.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game_fixture.h"

namespace {

using namespace game;

// What a with-statement did: each visit's self and other, then self and other after it.
struct Visits {
  std::vector<std::pair<CInstance*, CInstance*>> inside;
  CInstance* selfAfter = nullptr;
  CInstance* otherAfter = nullptr;
  bool operator==(const Visits& o) const {
    return inside == o.inside && selfAfter == o.selfAfter && otherAfter == o.otherAfter;
  }
};

std::string Show(const Visits& v) {
  std::string out;
  for (const auto& [self, other] : v.inside)
    out += "(" + std::to_string(self ? self->id : 0) + "," + std::to_string(other ? other->id : 0) + ")";
  return out + " after " + std::to_string(v.selfAfter ? v.selfAfter->id : 0) + "," +
         std::to_string(v.otherAfter ? v.otherAfter->id : 0);
}

// The facade's with-statement, run as code on `self` with `other`.
Visits ThroughFacade(CInstance* self, CInstance* other, const Value& target, bool nested) {
  Visits v;
  Frame frame("with_test", self, other, 0, nullptr, 0);
  for (With w(target); w.Next();) {
    v.inside.push_back({g_RunningCode->self, g_RunningCode->other});
    if (nested)
      for (With inner(self->id); inner.Next();) v.inside.push_back({g_RunningCode->self, g_RunningCode->other});
  }
  v.selfAfter = g_RunningCode->self;
  v.otherAfter = g_RunningCode->other;
  return v;
}

// The runtime's with-statement on the same pair, as compiled code runs it.
void RunGeneral(CInstance*& self, CInstance*& other, int32_t target, bool nested, CInstance* codeSelf, Visits& v) {
  WithIterator it{};
  const int32_t count = VM_WithBegin(&it, &self, &other, target);
  if (count >= 1) {
    do {
      v.inside.push_back({self, other});
      if (nested) RunGeneral(self, other, static_cast<int32_t>(codeSelf->id), false, codeSelf, v);
    } while (VM_WithNext(&it, &self));
  }
  VM_WithEnd(&it, &self, &other);
}
Visits ThroughRuntime(CInstance* self, CInstance* other, const Value& target, bool nested) {
  Visits v;
  CInstance* s = self;
  CInstance* o = other;
  RunGeneral(s, o, static_cast<int32_t>(target.Int()), nested, self, v);
  v.selfAfter = s;
  v.otherAfter = o;
  return v;
}

class WithStatementTest : public GameTest {};

TEST_F(WithStatementTest, OneInstanceIdIsVisitedAsTheRuntimeVisitsIt) {
  CInstance* self = Make(oEnemy, 0, 0);
  CInstance* other = Make(oEnemy, 0, 0);
  CInstance* live = Make(oDoor, 0, 0);
  CInstance* destroyed = Make(oDoor, 0, 0);
  CInstance* asleep = Make(oDoor, 0, 0);
  destroyed->marked = 1;
  asleep->deactivated = 1;
  struct Case {
    const char* what;
    Value target;
    size_t visits;
  };
  const Case cases[] = {
      {"a live instance", live->id, 1},
      {"the code's own self", self->id, 1},
      {"the code's other", other->id, 1},
      {"a destroyed instance", destroyed->id, 0},
      {"an instance asleep", asleep->id, 0},
      {"an id never given", Value(live->id + 5000), 0},
      {"the first id of all", Value(100000), 0},
      {"an id given as a fraction", Value(live->id + 0.25), 1},
  };
  for (const Case& c : cases) {
    for (bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (nested ? ", with a with-statement inside" : ""));
      const Visits facade = ThroughFacade(self, other, c.target, nested);
      const Visits runtime = ThroughRuntime(self, other, c.target, nested);
      EXPECT_EQ(facade, runtime) << Show(facade) << " against " << Show(runtime);
      EXPECT_EQ(facade.inside.size(), c.visits * (nested ? 2 : 1));
      EXPECT_EQ(facade.selfAfter, self);
      EXPECT_EQ(facade.otherAfter, other);
      if (c.visits) {
        EXPECT_EQ(facade.inside[0].second, self);
      }
    }
  }
  destroyed->marked = 0;
  asleep->deactivated = 0;
}

// An instance destroyed by the body is still visited once, and self and other come back.
TEST_F(WithStatementTest, ABodyThatDestroysItsInstanceEndsTheStatement) {
  CInstance* self = Make(oEnemy, 0, 0);
  CInstance* target = Make(oDoor, 0, 0);
  Frame frame("with_test", self, nullptr, 0, nullptr, 0);
  int visits = 0;
  for (With w(target->id); w.Next();) {
    ++visits;
    g_RunningCode->self->marked = 1;
  }
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(g_RunningCode->self, self);
  EXPECT_EQ(g_RunningCode->other, nullptr);
  target->marked = 0;
}

}  // namespace
