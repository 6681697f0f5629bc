// The layout rules on hand-made records: each rule's fault, the cases each rule lets pass (a
// shadow, a text wholly off the window, the world drawn before the panel or beside it, the
// interface over itself), and an allowance sparing only what it names.
#include "layout_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playthrough {
namespace {

// Objects 0 and 1 are the interface's, 2 and 3 the world's.
std::string NameOf(int32_t object) {
  static const char* const kNames[] = {"oMenu", "oMissionComputer", "oTips", "oPlayer"};
  return object >= 0 && object < 4 ? kNames[object] : "object " + std::to_string(object);
}

LayoutEntry Text(int32_t object, const char* text, float l, float t, float r, float b, int32_t subtype = 64) {
  LayoutEntry e;
  e.kind = LayoutKind::kText;
  e.object = object;
  e.subtype = subtype;
  e.text = text;
  e.box = {l, t, r, b};
  return e;
}

LayoutEntry Box(LayoutKind kind, int32_t object, float l, float t, float r, float b) {
  LayoutEntry e;
  e.kind = kind;
  e.object = object;
  e.subtype = 64;
  e.box = {l, t, r, b};
  return e;
}

struct RuleCase {
  const char* what;
  std::vector<LayoutEntry> entries;
  std::vector<std::string> faults;  // each a fault's opening words
};

TEST(LayoutRules, FindEachFaultAndLetTheRestPass) {
  const RuleCase cases[] = {
      {"texts apart, inside", {Text(0, "Resume", 10, 10, 60, 30), Text(0, "Options", 10, 30, 70, 50)}, {}},
      {"a text past the right edge", {Text(0, "Move the camera around", 760, 10, 830, 30)}, {"partly off the window"}},
      {"a text cut by the bottom edge", {Text(0, "me", 10, 590, 30, 610)}, {"past the window's top or bottom edge"}},
      {"a text past the bottom and a side", {Text(0, "me", 790, 590, 830, 610)}, {"partly off the window"}},
      {"a text wholly off the window is not shown", {Text(2, "far", 900, 10, 950, 30)}, {}},
      {"half a pixel past the edge is rounding", {Text(0, "edge", 700, 0, 800.4f, 20)}, {}},
      {"two texts over each other", {Text(0, "Pay", 10, 10, 60, 30), Text(0, "Details", 40, 20, 90, 40)}, {"texts over each other"}},
      {"boxes sharing two pixels are apart", {Text(0, "a", 10, 10, 60, 30), Text(0, "b", 10, 28, 60, 48)}, {}},
      {"a shadow under its text", {Text(0, "Title", 10, 10, 60, 30), Text(0, "Title", 12, 12, 62, 32)}, {}},
      {"the same text further off is two texts", {Text(0, "Title", 10, 10, 60, 30), Text(0, "Title", 20, 15, 70, 35)},
       {"texts over each other"}},
      {"world texts in the room are not judged", {Text(2, "a", 10, 10, 60, 30, 0), Text(3, "b", 10, 10, 60, 30, 0)}, {}},
      {"a world prompt over the menu's panel",
       {Box(LayoutKind::kPanel, 0, 0, 0, 400, 300), Text(2, "Take his gun", 100, 100, 200, 120)},
       {"the world over the interface"}},
      {"a world picture over the mission computer's panel",
       {Box(LayoutKind::kPanel, 1, 0, 0, 400, 300), Box(LayoutKind::kPicture, 3, 390, 290, 420, 320)},
       {"the world over the interface"}},
      {"the world drawn before the panel is under it",
       {Text(2, "Take his gun", 100, 100, 200, 120), Box(LayoutKind::kPanel, 0, 0, 0, 400, 300)}, {}},
      {"the world beside the panel", {Box(LayoutKind::kPanel, 0, 0, 0, 400, 300), Text(2, "Dock here", 500, 100, 560, 120)}, {}},
      {"the interface over its own panel", {Box(LayoutKind::kPanel, 0, 0, 0, 400, 300), Text(1, "Back", 10, 10, 50, 30)}, {}},
      {"a text a later panel covers is out of sight",
       {Text(2, "Home", 100, 100, 140, 120), Box(LayoutKind::kPanel, 1, 0, 0, 400, 300), Text(1, "Pay: $20", 110, 100, 180, 120)},
       {}},
      {"a text the panel covers only in part shows where it is not covered",
       {Text(2, "Home", 390, 100, 440, 120), Box(LayoutKind::kPanel, 1, 0, 0, 400, 300), Text(1, "Pay: $20", 380, 100, 430, 120)},
       {"texts over each other"}},
      {"a panel before both covers neither",
       {Box(LayoutKind::kPanel, 1, 0, 0, 400, 300), Text(0, "Home", 100, 100, 140, 120), Text(1, "Pay: $20", 110, 100, 180, 120)},
       {"texts over each other"}},
      {"a world panel is no interface panel", {Box(LayoutKind::kPanel, 2, 0, 0, 400, 300), Text(3, "E", 10, 10, 50, 30)}, {}},
  };
  for (const RuleCase& c : cases) {
    const std::vector<std::string> got = LayoutFaults(c.entries, 800, 600, NameOf, {});
    ASSERT_EQ(c.faults.size(), got.size()) << c.what << (got.empty() ? "" : ": " + got[0]);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(0u, got[i].rfind(c.faults[i], 0)) << c.what << ": " << got[i];
  }
}

TEST(LayoutRules, AFaultNamesTheObjectsTheTextsAndTheBoxes) {
  const std::vector<std::string> got = LayoutFaults(
      {Box(LayoutKind::kPanel, 0, 0, 0, 400, 300), Text(2, "This door is locked", 100, 100, 220, 120)}, 800, 600, NameOf, {});
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("the world over the interface: oTips's \"This door is locked\" at 100,100-220,120 over oMenu's a panel at 0,0-400,300",
            got[0]);
}

TEST(LayoutRules, AnAllowanceSparesOnlyTheRuleObjectAndTextItNames) {
  const std::vector<LayoutAllowance> allowed = {{LayoutRule::kTextsOverlap, "oMenu", "Lifetime", 0, "laid so"},
                                                {LayoutRule::kOffWindow, "oMenu", "Back", 1000, "laid so"},
                                                {LayoutRule::kPastTopOrBottom, "oMenu", "Row", 0, "scrolls"}};
  const std::vector<LayoutEntry> overlapping = {Text(0, "Lifetime stats", 10, 10, 60, 30), Text(0, "Kills", 40, 20, 90, 40)};
  EXPECT_TRUE(LayoutFaults(overlapping, 800, 600, NameOf, allowed).empty());
  const std::vector<LayoutEntry> otherText = {Text(0, "Money", 10, 10, 60, 30), Text(0, "Kills", 40, 20, 90, 40)};
  EXPECT_EQ(1u, LayoutFaults(otherText, 800, 600, NameOf, allowed).size());
  const std::vector<LayoutEntry> otherObject = {Text(1, "Lifetime stats", 10, 10, 60, 30), Text(1, "Kills", 40, 20, 90, 40)};
  EXPECT_EQ(1u, LayoutFaults(otherObject, 800, 600, NameOf, allowed).size());
  const std::vector<LayoutEntry> otherRule = {Text(0, "Lifetime stats", 790, 10, 860, 30)};
  EXPECT_EQ(1u, LayoutFaults(otherRule, 800, 600, NameOf, allowed).size());
  const std::vector<LayoutEntry> cut = {Text(0, "Back", 990, 10, 1040, 30)};
  EXPECT_TRUE(LayoutFaults(cut, 999, 600, NameOf, allowed).empty()) << "below the width named";
  EXPECT_EQ(1u, LayoutFaults(cut, 1000, 600, NameOf, allowed).size()) << "at the width named";
  EXPECT_TRUE(LayoutFaults({Text(0, "Row 9", 10, 590, 60, 610)}, 800, 600, NameOf, allowed).empty());
  EXPECT_EQ(1u, LayoutFaults({Text(0, "Row 9", 790, 590, 860, 610)}, 800, 600, NameOf, allowed).size())
      << "past the bottom is no leave to run off a side";
}

}  // namespace
}  // namespace playthrough
