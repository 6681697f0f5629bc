// Reads and writes through one look-up of an instance id give what the reads and writes through
// the id give (whole values, elements of one- and two-dimensional arrays, built-in variables), for
// a live instance and a destroyed one; and a text written in the code compares with a value as a
// value made of that text would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game_fixture.h"

namespace {

using namespace game;

class InstanceRefTest : public GameTest {};

TEST_F(InstanceRefTest, ElementsAndWritesAnswerAsTheReadsThroughTheId) {
  CInstance* in = Make(oEnemy, 10, 20);
  const Value id = in->id;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) On(id, iv::ModuleGrid)(r, c) = r * 10 + c;
  for (int i = 0; i < 5; ++i) On(id, iv::ModuleList)[i] = 100 + i;
  On(id, iv::Fore) = "text";
  const InstanceRef ref(id);
  ASSERT_TRUE(ref.Found());
  EXPECT_TRUE(ref.HoldsArray(iv::ModuleGrid));
  EXPECT_TRUE(ref.HoldsArray(iv::ModuleList));
  EXPECT_FALSE(ref.HoldsArray(iv::Fore));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const Value whole = On(id, iv::ModuleGrid);
      EXPECT_EQ(ref.At(iv::ModuleGrid, r, c), whole.At(r, c)) << r << "," << c;
      EXPECT_EQ(ref.At(iv::ModuleGrid, r, c), Value(r * 10 + c));
    }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ref.At(iv::ModuleList, i), Value(On(id, iv::ModuleList)[i])) << i;
    EXPECT_EQ(ref.At(iv::ModuleList, i), Value(100 + i));
  }
  // A whole-value write, a built-in one, and the reads of both.
  ref.Set(iv::xReal, 12.5);
  EXPECT_EQ(Value(On(id, iv::xReal)), Value(12.5));
  ref.Set(bv::x, 33);
  EXPECT_EQ(Value(On(id, bv::x)), Value(33));
  EXPECT_EQ(ref.Get(bv::x), Value(33));
  // Once destroyed, an element reads as undefined, as through the id, and a slot write is lost.
  host_.Destroy(in);
  const InstanceRef gone(id);
  EXPECT_FALSE(gone.Found());
  EXPECT_FALSE(gone.HoldsArray(iv::ModuleList));
  EXPECT_TRUE(gone.At(iv::ModuleList, 0).IsUndefined());
  EXPECT_TRUE(Value(On(id, iv::ModuleList)[0]).IsUndefined());
  gone.Set(iv::xReal, 1);
  EXPECT_TRUE(gone.Get(iv::xReal).IsUndefined());
}

// The element reads and writes of arrays held in variables keep copy on write: a copy taken before
// a write keeps the old element, and the variable sees the new one.
TEST_F(InstanceRefTest, AnArrayCopiedBeforeAWriteKeepsItsElements) {
  CInstance* in = Make(oEnemy);
  const Value id = in->id;
  for (int i = 0; i < 4; ++i) On(id, iv::ModuleList)[i] = i;
  Value copy = On(id, iv::ModuleList);
  copy.Set(1, 50);
  EXPECT_EQ(copy[1], Value(50));
  EXPECT_EQ(Value(On(id, iv::ModuleList)[1]), Value(1));
  Value held = copy;
  held.Set(2, 70);
  EXPECT_EQ(copy[2], Value(2));
  EXPECT_EQ(held[2], Value(70));
  // An element past the end of a row, or of a later row, is not the first row's.
  On(id, iv::ModuleGrid)(1, 0) = 9;
  EXPECT_EQ(Value(On(id, iv::ModuleGrid)(1, 0)), Value(9));
  EXPECT_EQ(InstanceRef(id).At(iv::ModuleGrid, 1, 0), Value(9));
}

struct TextCase {
  Value value;
  const char* text;
  bool equal;
};

TEST_F(InstanceRefTest, ATextInTheCodeComparesAsAValueOfIt) {
  const std::vector<TextCase> cases = {
      {Value("Fore"), "Fore", true}, {Value("Fore"), "Aft", false}, {Value("Fore"), "For", false},
      {Value(""), "", true},         {Value(0), "", false},         {Value(0), "0", false},
      {Value(), "", false},          {Value("0"), "0", true},       {Value(" Fore"), "Fore", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " against " + c.value.Text());
    EXPECT_EQ(c.value == Value(c.text), c.equal);
  }
  // Written as literals, the forms the game's code takes, each way round and through a variable.
  EXPECT_TRUE(Value("Fore") == "Fore");
  EXPECT_FALSE(Value("Fore") == "Aft");
  EXPECT_TRUE("Aft" == Value("Aft"));
  EXPECT_FALSE("" == Value(0));
  EXPECT_FALSE(Value(0) == "");
  EXPECT_FALSE(Value() == "");
  // A literal 0 is the number, never an empty text.
  EXPECT_TRUE(Value(0) == 0);
  EXPECT_FALSE(Value("") == 0);
  CInstance* in = Make(oEnemy);
  On(in->id, iv::State) = "Flying";
  EXPECT_TRUE(On(in->id, iv::State) == "Flying");
  EXPECT_FALSE(On(in->id, iv::State) == "Docked");
}

}  // namespace
