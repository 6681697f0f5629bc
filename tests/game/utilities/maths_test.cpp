// Maths and geometry scripts, direction words, and the guards that keep bad moduli and grids from
// looping or dividing by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;

namespace {

// Checks the maths, geometry and direction-word scripts by running them through the fixture and
// comparing numbers or text. Ordinary results sit in one table that also requires an empty error
// log, while inputs a script reports, such as a zero modulus, are tested apart against the script
// lines. Random results are checked by range or by set, and direction between instances uses
// objects placed at known positions.
class MathsTest : public GameTest {};

struct Case {
  ScriptFunction f;
  // Plain numbers keep the rows short. They become script values only when a row is run, so text
  // arguments cannot go in this table.
  std::vector<double> args;
  double expected;
};

TEST_F(MathsTest, TableOfResults) {
  // Some rows fix conventions that are easy to break. AngleBetween is first minus second, wrapped
  // to -180 up to but not including 180, so 190 and 10 give -180; AngleFromAndTo has the opposite
  // sign. RoundTo sends halves to the even multiple: 12.5 / 5 = 2.5 gives 10, and 17.5 / 5 = 3.5
  // gives 20. Rectangles that only share an edge do not overlap, yet lines that meet at an end do
  // cross unless a tolerance is given. DegreesToIndex cuts toward zero and does not wrap, so -0.5
  // gives 0 and 360 gives 4.
  const Case cases[] = {
      {game::qsl_Script_AsAngle, {-90}, 270},          {game::qsl_Script_AsAngle, {725}, 5},
      {game::qsl_Script_AsAngle, {-360}, 0},           {game::qsl_Script_AngleBetween, {10, 350}, 20},
      {game::qsl_Script_AngleBetween, {350, 10}, -20}, {game::qsl_Script_AngleBetween, {190, 10}, -180},
      {game::qsl_Script_AngleBetween, {10, 190}, -180}, {game::qsl_Script_AngleFromAndTo, {350, 10}, 20},
      {game::qsl_Script_Average, {1, 2, 4}, 7.0 / 3},  {game::qsl_Script_Difference, {2, -3}, 5},
      {game::qsl_Script_Modulo, {-30, 360}, 330},      {game::qsl_Script_Modulo, {725, 360}, 5},
      {game::qsl_Script_Modulo, {360, 360}, 0},        {game::qsl_Script_IsEven, {0}, 1},
      {game::qsl_Script_IsEven, {-4}, 1},              {game::qsl_Script_IsOdd, {-3}, 1},
      {game::qsl_Script_IsEven, {2.5}, 0},             {game::qsl_Script_IsOdd, {2.5}, 1},
      {game::qsl_Script_RoundTo, {7, 5}, 5},           {game::qsl_Script_RoundTo, {12.5, 5}, 10},
      {game::qsl_Script_RoundTo, {17.5, 5}, 20},       {game::qsl_Script_RoundToGrid, {7.9, 2.5}, 7.5},
      {game::qsl_Script_RoundToGrid, {-5, 4}, -4},     {game::qsl_Script_RoundToGridCenterpoints, {7, 4}, 6},
      {game::qsl_Script_RoundToGridCenterpoints, {-1, 4}, -2}, {game::qsl_Script_Between, {5, 1, 5, 1}, 1},
      {game::qsl_Script_Between, {5, 1, 5, 0}, 0},     {game::qsl_Script_Between, {3, 5, 1, 0}, 1},
      {game::qsl_Script_Between, {1, 5, 1, 1}, 1},     {game::qsl_Script_Between, {1, 5, 1, 0}, 0},
      {game::qsl_Script_RectanglesOverlap, {0, 10, 0, 10, 10, 20, 0, 10}, 0},
      {game::qsl_Script_RectanglesOverlap, {0, 10, 0, 10, 9, 20, 5, 6}, 1},
      {game::qsl_Script_LinesCross, {0, 0, 10, 0, 10, 0, 10, 10}, 1},
      {game::qsl_Script_LinesCross, {0, 0, 10, 0, 0, 1, 10, 1}, 0},
      {game::qsl_Script_LinesCrossWithTolerance, {0, 0, 10, 0, 10, 0, 10, 10, 0.1}, 0},
      {game::qsl_Script_LinesCross, {0, 0, 10, 10, 0, 10, 10, 0}, 1},
      {game::qsl_Script_RandomBoolean, {0}, 0},        {game::qsl_Script_RandomBoolean, {1.5}, 1},
      {game::qsl_Script_RandomIntRangeClamp, {5, 2}, 5},
      {game::qsl_Script_DegreesToIndex, {270}, 3},     {game::qsl_Script_DegreesToIndex, {359.9}, 3},
      {game::qsl_Script_DegreesToIndex, {-0.5}, 0},    {game::qsl_Script_DegreesToIndex, {360}, 4},
      {game::qsl_Script_DegreesToIndex, {-90}, -1},    {game::qsl_Script_WordsToDegrees, {90}, -1},
  };
  for (const Case& c : cases) {
    std::vector<Value> args(c.args.begin(), c.args.end());
    Value r;
    // Only the lengths used in the table have a case. FAIL also leaves the test at once, so a row
    // of another length stops the rows after it from running.
    switch (args.size()) {
      case 1: r = Run(c.f, {args[0]}); break;
      case 2: r = Run(c.f, {args[0], args[1]}); break;
      case 3: r = Run(c.f, {args[0], args[1], args[2]}); break;
      case 4: r = Run(c.f, {args[0], args[1], args[2], args[3]}); break;
      case 8: r = Run(c.f, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]}); break;
      case 9: r = Run(c.f, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]}); break;
      default: FAIL() << "no case for " << args.size() << " arguments";
    }
    EXPECT_NEAR(r.Real(), c.expected, 1e-9) << "case with first argument " << c.args[0];
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(MathsTest, DirectionWords) {
  EXPECT_EQ(Run(game::qsl_Script_OppositeDirection, {"Port"}).Text(), "Starboard");
  // Words are matched with their exact case. An unknown word or a number gives empty text here,
  // and -1 from WordsToDegrees, where 0 could be mistaken for a real angle.
  EXPECT_EQ(Run(game::qsl_Script_OppositeDirection, {"port"}).Text(), "");
  EXPECT_EQ(Run(game::qsl_Script_OppositeDirection, {3}).Text(), "");
  // Index 3 stands for 270 degrees, which is why Starboard appears for both. Index 4 is past the
  // last side and is not wrapped back to 0.
  EXPECT_EQ(Run(game::qsl_Script_DirectionIndexToWords, {3}).Text(), "Starboard");
  EXPECT_EQ(Run(game::qsl_Script_DirectionIndexToWords, {4}).Text(), "");
  EXPECT_EQ(Run(game::qsl_Script_CornerIndexToWords, {0}).Text(), "ForeStar");
  EXPECT_EQ(Run(game::qsl_Script_CornerIndexToWords, {4}).Text(), "");
  EXPECT_EQ(Run(game::qsl_Script_WordsToDegrees, {"fore"}).Real(), -1);
  EXPECT_EQ(Run(game::qsl_Script_WordsToDegrees, {"Starboard"}).Real(), 270);
  EXPECT_EQ(Run(game::qsl_Script_DegreesToWords, {90}).Text(), "Port");
}

TEST_F(MathsTest, DegreesToWordsReportsAnAngleOffTheSides) {
  Value r = Run(game::qsl_Script_DegreesToWords, {45});
  EXPECT_EQ(r.Text(), "");
  std::string line = LastScriptLine();
  // The message is matched in two pieces, which leaves the text between them free. The second
  // piece also fixes the angle's ten decimals.
  EXPECT_NE(line.find("Degrees to words called on "), std::string::npos) << line;
  EXPECT_NE(line.find("45.0000000000 which is not a multiple of 90"), std::string::npos) << line;
}

TEST_F(MathsTest, ModuloOfZeroOrLessIsReportedAndGivesTheValue) {
  // With a modulus of 360 the same 725 gives 5. Zero and negative moduli return the value
  // untouched, including its sign.
  EXPECT_EQ(Run(game::qsl_Script_Modulo, {725, 0}).Real(), 725);
  EXPECT_NE(LastScriptLine().find("Modulo called with a modulus that is not positive"), std::string::npos);
  EXPECT_EQ(Run(game::qsl_Script_Modulo, {-5, -3}).Real(), -5);
}

TEST_F(MathsTest, DivisionsByZeroAreReportedAndGiveDefinedValues) {
  EXPECT_EQ(Run(game::qsl_Script_Average).Real(), 0);
  EXPECT_EQ(Run(game::qsl_Script_RoundToGridCenterpoints, {7, 0}).Real(), 7);
  // 7 is already a multiple of 0.5, so the result alone cannot show that this grid size is
  // reported. The count of four lines below covers that.
  EXPECT_EQ(Run(game::qsl_Script_RoundToGrid, {7, 0.5}).Real(), 7);
  EXPECT_EQ(Run(game::qsl_Script_RoundTo, {7, 0}).Real(), 7);
  EXPECT_EQ(host_.ScriptLines().size(), 4u);
}

TEST_F(MathsTest, RandomIntRangeClampNeverGoesBelowLow) {
  for (int i = 0; i < 50; ++i) {
    // A low bound of 2.5 is not whole, so 2.5 itself is an accepted result beside the whole
    // numbers 3, 4 and 5, while 2 is not. The draw is random, hence the 50 rounds.
    double r = Run(game::qsl_Script_RandomIntRangeClamp, {2.5, 5}).Real();
    EXPECT_TRUE(r == 2.5 || r == 3 || r == 4 || r == 5) << r;
  }
}

TEST_F(MathsTest, DirectionFromAndToReadsBothInstances) {
  // The y axis points down, so b at y 40 is straight above a at y 100, which is 90 degrees. c
  // shares a's position, where no direction exists and 0 is expected.
  CInstance* a = Make(game::oEverything, 100, 100);
  CInstance* b = Make(game::oEverything, 100, 40);
  CInstance* c = Make(game::oEverything, 100, 100);
  EXPECT_NEAR(Run(game::qsl_Script_DirectionFromAndTo, {a->id, b->id}).Real(), 90, 1e-4);
  EXPECT_EQ(Run(game::qsl_Script_DirectionFromAndTo, {a->id, c->id}).Real(), 0);
}

}  // namespace
