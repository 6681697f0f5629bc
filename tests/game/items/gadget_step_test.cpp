// The opening the gadgets' steps share: each step asks for the parent item's step once, first,
// while a gadget not generated yet still is so; the gadget rolls its kind and traits in that same
// step, and a generated one keeps its traits.
#include <gtest/gtest.h>

#include <vector>

#include "code/builtin_table.h"
#include "gadget_fixture.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "object/instance.h"

using namespace game;

namespace {

// What Generated read on the watched gadget each time it asked for its parent's handler (others'
// asks, as creation makes them, pass unrecorded).
std::vector<double> g_GeneratedWhenInherited;
double g_Watched = -1;
BuiltinFunction g_Inherited = nullptr;

void RecordInherited(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self && self->id == g_Watched) g_GeneratedWhenInherited.push_back(On(self->id, iv::Generated).Real());
  g_Inherited(r, self, other, argc, args);
}

class GadgetStepTest : public GadgetTest, public testing::WithParamInterface<int32_t> {
 protected:
  GadgetStepTest() {
    g_GeneratedWhenInherited.clear();
    g_Watched = -1;
    const int index = BuiltinTable_Find("event_inherited");
    g_Inherited = index < 0 ? nullptr : BuiltinTable_Entry(index)->body;
    if (g_Inherited) BuiltinTable_ReplaceBody("event_inherited", RecordInherited);
  }
  ~GadgetStepTest() override {
    if (g_Inherited) BuiltinTable_ReplaceBody("event_inherited", g_Inherited);
    g_Inherited = nullptr;
  }
};

TEST_P(GadgetStepTest, TheParentsStepComesFirstAndOnceThenTheRoll) {
  ASSERT_NE(g_Inherited, nullptr) << "no event_inherited builtin to watch";
  Board(101);
  const Value gadget = Gadget(GetParam(), /*generated=*/false);
  ASSERT_EQ(Real(gadget, iv::Generated), 0);
  g_Watched = gadget.Real();
  StepItem(gadget);
  EXPECT_EQ(g_GeneratedWhenInherited, std::vector<double>{0});
  EXPECT_EQ(Real(gadget, iv::Generated), 1);
  const double rarity = Real(gadget, iv::Rarity);
  StepItem(gadget);
  EXPECT_EQ(g_GeneratedWhenInherited, (std::vector<double>{0, 1}));
  EXPECT_EQ(Real(gadget, iv::Rarity), rarity);
}

INSTANTIATE_TEST_SUITE_P(Gadgets, GadgetStepTest, testing::Values(oTeleporter, oKeyCloner),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return info.param == oTeleporter ? "Teleporter" : "KeyCloner";
                         });

}  // namespace
