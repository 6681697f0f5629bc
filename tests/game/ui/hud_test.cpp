// Text boxes and tips, annotations, use handles and progress displays, from their edges as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/ui/ui.h"
#include "support/variable_override.h"
#include "drawing_states.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class HudTest : public UiTest {
 protected:
  std::vector<double> Corners(const HostCall& c) const {
    std::vector<double> v;
    for (int i = 0; i < 4; ++i) v.push_back(std::stod(c.args.at(i)));
    return v;
  }
  std::vector<double> Rectangle(size_t i) const { return Corners(host_.Calls("draw_rectangle").at(i)); }
  // In the frame after the one a panel marked its box in, the GUI cover holds that box to the pixel:
  // a sliver just inside two opposite corners is covered, a strip just outside each edge is not.
  void ExpectCovered(const std::vector<double>& box, const std::string& what) {
    const double l = box.at(0), t = box.at(1), r = box.at(2), b = box.at(3);
    On(time_->id, iv::Step) = On(time_->id, iv::Step).Real() + 1;
    ExpectGuiCoversToThePixel(l, t, r, b, what);
  }
  // Ada, an active character of the player's own (no challenge's, not highlighted), her label at
  // (x, y) on the GUI.
  CInstance* Ada(double x, double y) {
    CInstance* character = Make(oMarker);
    On(character->id, iv::Name) = "Ada";
    On(character->id, iv::Status) = "Active";
    On(character->id, iv::IsChallengeCharacter) = 0;
    On(character->id, iv::Highlighted) = 0;
    On(character->id, iv::GUIx) = x;
    On(character->id, iv::GUIy) = y;
    return character;
  }
};

TEST_F(HudTest, TextBoxesSitThePaddingAroundTheirText) {
  // "Hello" is 40 by 20 on the host.
  const struct {
    std::vector<Value> args;
    double height;
    std::vector<double> box;
  } cases[] = {
      {{100, 200, "Hello", 16777215, 300}, 50, {85, 185, 155, 235}},
      {{100, 200, "Hello", 16777215, 300, 1}, 50, {65, 185, 135, 235}},
      {{100, 200, "Hello", 16777215, 300, 0, 1}, 50, {85, 185, 415, 235}},
      {{100, 200, "Hello", 16777215, 300, 0, 0, 1}, 50, {85, 175, 155, 225}},
      {{100, 200, "Hello", 16777215, 300, 0, 0, 2, 10}, 40, {90, 190, 150, 230}},
  };
  On(time_->id, iv::Step) = 500;
  for (const auto& c : cases) {
    ForgetDrawing();
    On(time_->id, iv::Step) = On(time_->id, iv::Step).Real() + 1;
    Value height;
    switch (c.args.size()) {
      case 5: height = Run(qsl_Script_DrawTextInABox, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
      case 6:
        height = Run(qsl_Script_DrawTextInABox, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
        break;
      case 7:
        height = Run(qsl_Script_DrawTextInABox,
                     {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6]});
        break;
      case 8:
        height = Run(qsl_Script_DrawTextInABox,
                     {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6], c.args[7]});
        break;
      default:
        height = Run(qsl_Script_DrawTextInABox, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                                 c.args[6], c.args[7], c.args[8]});
    }
    EXPECT_EQ(height.Real(), c.height) << c.args.size();
    EXPECT_EQ(Rectangle(0), c.box) << c.args.size();
    // The text itself, at the point given, wrapped at the width given, over the box in its colour.
    const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
    ASSERT_EQ(texts.size(), 1u) << c.args.size();
    EXPECT_EQ(texts[0].args, (std::vector<std::string>{"100", "200", "Hello", "-1", "300"})) << c.args.size();
    const std::vector<HostCall> colours = host_.Calls("draw_set_colour");
    ASSERT_EQ(colours.size(), 2u) << c.args.size();
    EXPECT_EQ(colours[0].args.at(0), "0");
    EXPECT_EQ(colours[1].args.at(0), "16777215");
    ExpectCovered(c.box, "the box of " + std::to_string(c.args.size()) + " arguments");
  }
}

// The tutorial's text: centred on its point unless asked otherwise, on a black box seven pixels
// round it (two more on its left), its width the text's or the wrap width given; the width is
// returned. "Hello" is 40 by 20 on the host.
TEST_F(HudTest, TutorialTextSitsOnABoxSevenPixelsRoundIt) {
  const struct {
    std::vector<Value> args;
    double width;
    std::vector<double> box;
    const char* halign;
  } cases[] = {
      {{100, 200, "Hello", 255, 300}, 40, {71, 193, 127, 227}, "1"},
      {{100, 200, "Hello", 65280, 300, 0}, 40, {91, 193, 147, 227}, "0"},
      {{100, 200, "Hello", 16711680, 300, 0, 1}, 300, {91, 193, 407, 227}, "0"},
      {{100, 200, "Hello", 255, 300, 1, 1}, 300, {-59, 193, 257, 227}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    ForgetDrawing();
    Value width;
    if (c.args.size() == 5) width = Run(qsl_Script_DrawTutorialText, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
    if (c.args.size() == 6)
      width = Run(qsl_Script_DrawTutorialText, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
    if (c.args.size() == 7)
      width = Run(qsl_Script_DrawTutorialText,
                  {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6]});
    EXPECT_EQ(width.Real(), c.width);
    ASSERT_EQ(host_.Calls("draw_rectangle").size(), 1u);
    EXPECT_EQ(Rectangle(0), c.box);
    const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<std::string>{"100", "200", "Hello", "-1", "300"}));
    const std::vector<HostCall> colours = host_.Calls("draw_set_colour");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].args.at(0), "0");
    EXPECT_EQ(colours[1].args.at(0), std::to_string(c.args[3].Int()));
    ASSERT_FALSE(host_.Calls("draw_set_halign").empty());
    EXPECT_EQ(host_.Calls("draw_set_halign").back().args.at(0), c.halign);
    // Measured and drawn in the inventory's font, whichever font was set before.
    const std::vector<HostCall> fonts = host_.Calls("draw_set_font");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].args.at(0), std::to_string(fInventory));
  }
}

TEST_F(HudTest, ControlTipsStackByHeightAndVanishWithTheHud) {
  // Whatever font the caller left in force, the tip measures and writes its label in the
  // inventory's.
  draw_set_font(fBadges);
  // A label shorter than the icon: the box is the icon's 32.5 plus two gaps high.
  EXPECT_EQ(Run(qsl_Script_DrawControlTip, {On(controls_->id, iv::Use), "Use", 100, 100, 16777215, 0}).Real(), 42.5);
  EXPECT_EQ(Rectangle(0).at(0), 100);
  EXPECT_EQ(Rectangle(0).at(2), 100 + 24 + 57.5);
  EXPECT_EQ(TheText(DrawsWithState(host_.AllCalls()), "Use").font, std::to_string(fInventory));
  SetMenu(iv::HUD, 0);
  ForgetDrawing();
  EXPECT_EQ(Run(qsl_Script_DrawControlTip, {On(controls_->id, iv::Use), "Use", 100, 100, 16777215}).Real(), 0);
  EXPECT_TRUE(host_.Calls("draw_rectangle").empty());
}

TEST_F(HudTest, AContextTipDrawsItsBoxAtFourFifthsOfItsAlpha) {
  CInstance* thing = Make(oMarker);
  On(thing->id, iv::TextColour) = 255;
  Run(qsl_Script_DrawContextTip, {"Open", 100, 100, thing->id, 0.5});
  std::vector<HostCall> alphas = host_.Calls("draw_set_alpha");
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_EQ(alphas[0].args[0], "0.40");
  EXPECT_EQ(alphas[1].args[0], "0.50");
  // The box in black, the words in the colour of the thing the tip is about.
  std::vector<HostCall> colours = host_.Calls("draw_set_colour");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].args[0], "0");
  EXPECT_EQ(colours[1].args[0], "255");
  EXPECT_EQ(Rectangle(0), (std::vector<double>{74, 110, 126, 140}));  // 32 + 20 wide, 20 + 10 high
  // Under a point by an edge of the window the box stands against that edge, whole inside.
  const double width = 800;
  VariableOverride port("view_wport", width);
  for (const double x : {10.0, width - 10}) {
    ForgetDrawing();
    Run(qsl_Script_DrawContextTip, {"Open", x, 100, thing->id, 1});
    const double left = x < 100 ? 0 : width - 52;
    EXPECT_EQ(Rectangle(0), (std::vector<double>{left, 110, left + 52, 140})) << x;
    ASSERT_EQ(host_.Calls("draw_text").size(), 1u);
    EXPECT_EQ(host_.Calls("draw_text")[0].args.at(0), std::to_string(static_cast<int>(left + 10))) << x;
  }
  ForgetDrawing();
  Run(qsl_Script_DrawContextTip, {"", 100, 100, thing->id, 1});
  EXPECT_TRUE(host_.Calls("draw_rectangle").empty());
}

TEST_F(HudTest, AnAnnotationHangsUnderItsPointOnWholePixels) {
  Run(qsl_Script_Annotate, {100.4, 199.6, "Hello", 255});
  std::vector<HostCall> arrows = Drawn("draw_sprite");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].args.at(0), std::to_string(sUpArrow15));
  EXPECT_EQ(arrows[0].args.at(2), "100");
  EXPECT_EQ(arrows[0].args.at(3), "215");
  EXPECT_EQ(Rectangle(0), (std::vector<double>{100 - 25 - 2, 215, 100 + 25 + 2, 245}));
  std::vector<HostCall> texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].args, (std::vector<std::string>{"100", "220", "Hello"}));
  // Hidden HUD: nothing at all.
  SetMenu(iv::HUD, 0);
  ForgetDrawing();
  Run(qsl_Script_Annotate, {100, 200, "Hello", 255});
  CInstance* thing = Make(oMarker);
  On(thing->id, iv::GUIx) = 10;
  On(thing->id, iv::GUIy) = 10;
  Run(qsl_Script_AnnotateObject, {thing->id, "Hello", 255});
  EXPECT_TRUE(Drawn("draw_sprite").empty());
  EXPECT_TRUE(host_.Calls("draw_text").empty());
  // A room offset follows the zoom.
  SetMenu(iv::HUD, 1);
  On(camera_->id, iv::CurrentZoom) = 0.5;
  ForgetDrawing();
  Run(qsl_Script_AnnotateObject, {thing->id, "Hello", 255, 40});
  EXPECT_EQ(Drawn("draw_sprite").at(0).args.at(3), std::to_string(10 + 20 + 15));
}

// The world's labels are drawn before the interface's panels in a frame: a label is left out where
// a panel of the last frame (here a text box of the interface) met its box, and drawn again once
// the panel is gone; a label clear of it is drawn throughout. A name tag left out leaves no
// backdrop to be drawn either. A label drawn after the panel in the frame (as the tutorial's labels
// after its tips) stands in front of it and is drawn while the panel stays.
TEST_F(HudTest, ALabelOfTheWorldIsLeftOutWhereTheInterfaceCoveredItTheFrameBefore) {
  CInstance* character = Ada(100, 300);
  auto labels = [&](double step, bool panel) {
    On(time_->id, iv::Step) = step;
    ForgetDrawing();
    Run(qsl_Script_Annotate, {100, 200, "Hello", 255});   // under the panel
    Run(qsl_Script_Annotate, {600, 600, "Far", 255});     // clear of it
    Run(qsl_Script_Annotate, {100, 100, "Above", 255});   // and ending above it
    Run(qsl_Script_AnnotateCharacter, {character->id, 1});  // under it too
    std::vector<std::string> drawn;
    for (const HostCall& t : host_.Calls("draw_text")) drawn.push_back(t.args.at(2));
    // The panel, drawn after the labels: six lines from (85, 185) down past the name tag.
    if (panel) Run(qsl_Script_DrawTextInABox, {100, 200, "A panel#of the#interface#with lines#down to#the tag", 0, 400});
    // A label drawn after the panel's place, over it.
    Run(qsl_Script_Annotate, {120, 220, "Front", 255});
    for (const HostCall& t : host_.Calls("draw_text"))
      if (t.args.at(2) == "Front") drawn.push_back("Front");
    return drawn;
  };
  labels(9, false);  // a frame of nothing covered first
  EXPECT_EQ(labels(10, true), (std::vector<std::string>{"Hello", "Far", "Above", "Ada", "Front"}));
  EXPECT_EQ(On(character->id, iv::AnnotationAlpha).Real(), 1);
  EXPECT_EQ(labels(11, true), (std::vector<std::string>{"Far", "Above", "Front"}));
  EXPECT_EQ(On(character->id, iv::AnnotationAlpha).Real(), 0);
  EXPECT_EQ(Drawn("draw_sprite").size(), 3u);  // the arrows of the labels clear of it, and of the one in front
  // The panel gone, the last frame's still counts once, now before every label's place.
  EXPECT_EQ(labels(12, false), (std::vector<std::string>{"Far", "Above"}));
  EXPECT_EQ(labels(13, false), (std::vector<std::string>{"Hello", "Far", "Above", "Ada", "Front"}));
  EXPECT_EQ(labels(14, false), (std::vector<std::string>{"Hello", "Far", "Above", "Ada", "Front"}));
}

// What a panel must meet to leave a label out: the label's own arrow, box and text, to the pixel.
// "Hello" at (100, 200) hangs its arrow from 200 and its box from 73 to 127 across and down to 245;
// Ada's name tag at (100, 300) is 29 high about its middle and reaches 74 right, past its box, to
// the marker. A panel ending where a label begins, or beginning where it ends, leaves it drawn.
TEST_F(HudTest, ALabelIsLeftOutOnlyWhereAPanelMetItsOwnBox) {
  CInstance* character = Ada(100, 300);
  const struct {
    const char* what;
    double left, top, right, bottom;
    bool hello, ada;  // drawn
  } cases[] = {
      {"ending on the label's left", 0, 210, 73, 230, true, true},
      {"reaching half a pixel into it from the left", 0, 210, 73.5, 230, false, true},
      {"starting on its right", 127, 210, 300, 230, true, true},
      {"starting half a pixel inside its right", 126.5, 210, 300, 230, false, true},
      {"ending on the arrow's tip", 90, 150, 110, 200, true, true},
      {"reaching half a pixel under the tip", 90, 150, 110, 200.5, false, true},
      {"starting on the box's bottom", 90, 245, 110, 260, true, true},
      {"starting half a pixel above the bottom", 90, 244.5, 110, 260, false, true},
      {"ending on the name tag's top", 150, 270, 160, 285.5, true, true},
      {"reaching half a pixel into the tag's top", 150, 270, 160, 286, true, false},
      {"starting on the tag's bottom", 150, 314.5, 160, 330, true, true},
      {"starting half a pixel above it", 150, 314, 160, 330, true, false},
      {"starting past the marker", 174, 290, 200, 310, true, true},
      {"starting half a pixel short of it", 173.5, 290, 200, 310, true, false},
  };
  double step = 100;
  for (const auto& c : cases) {
    On(time_->id, iv::Step) = step++;
    CoverGui(c.left, c.top, c.right, c.bottom);
    On(time_->id, iv::Step) = step++;
    ForgetDrawing();
    Run(qsl_Script_Annotate, {100, 200, "Hello", 255});
    Run(qsl_Script_AnnotateCharacter, {character->id, 1});
    bool hello = false, ada = false;
    for (const HostCall& t : host_.Calls("draw_text")) {
      hello = hello || t.args.at(2) == "Hello";
      ada = ada || t.args.at(2) == "Ada";
    }
    EXPECT_EQ(c.hello, hello) << c.what;
    EXPECT_EQ(c.ada, ada) << c.what;
    EXPECT_EQ(c.ada ? 1 : 0, On(character->id, iv::AnnotationAlpha).Real()) << c.what;
  }
}

TEST_F(HudTest, ACharacterLabelGetsTheActiveMarkerOnlyAtFullAlpha) {
  CInstance* character = Ada(50, 60);
  const struct {
    double alpha, challenge, width;
    size_t markers;
  } cases[] = {{1, 0, 24 + 44, 1}, {0.99, 0, 24 + 40, 0}, {1, 1, 8 * 20 + 40, 0}, {0, 0, 24 + 40, 0}};
  for (const auto& c : cases) {
    On(character->id, iv::IsChallengeCharacter) = c.challenge;
    ForgetDrawing();
    Run(qsl_Script_AnnotateCharacter, {character->id, c.alpha});
    EXPECT_EQ(On(character->id, iv::AnnotationBoxWidth).Real(), c.width) << c.alpha << c.challenge;
    EXPECT_EQ(On(character->id, iv::AnnotationBoxHeight).Real(), 29);
    EXPECT_EQ(On(character->id, iv::AnnotationAlpha).Real(), c.alpha);
    EXPECT_EQ(Drawn("draw_sprite_ext").size(), c.markers) << c.alpha << c.challenge;
    std::vector<HostCall> texts = host_.Calls("draw_text");
    ASSERT_EQ(texts.size(), c.challenge ? 2u : 1u);
    if (c.challenge) {
      EXPECT_EQ(texts[1].args.at(2), "Defector:");
    }
  }
}

// A character's name in white, or exciting green while highlighted, 30 right of its point, from the
// left and middled in the inventory's font at the label's alpha; a defector's name is pushed right
// past a red "Defector:" drawn at the same point.
TEST_F(HudTest, ACharacterLabelsWordsTakeTheirColourAlignmentAndAlpha) {
  CInstance* character = Ada(50, 60);
  const struct {
    double highlighted, challenge, alpha;
    std::string colour;
  } cases[] = {
      {0, 0, 1, "16777215"},
      {1, 0, 0.5, ColourText(Global(gv::ExcitingGreen).Real())},
      {0, 1, 1, "16777215"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highlighted + 2 * c.challenge);
    On(character->id, iv::Highlighted) = c.highlighted;
    On(character->id, iv::IsChallengeCharacter) = c.challenge;
    ForgetDrawing();
    Run(qsl_Script_AnnotateCharacter, {character->id, c.alpha});
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), c.challenge ? 2u : 1u);
    EXPECT_EQ(draws[0].Text(), c.challenge ? "                 Ada" : "Ada");
    EXPECT_EQ(draws[0].colour, c.colour);
    EXPECT_EQ(draws[0].alpha, c.alpha == 1 ? "1" : "0.50");
    EXPECT_EQ(draws[0].halign, "0");
    EXPECT_EQ(draws[0].valign, "1");
    EXPECT_EQ(draws[0].font, std::to_string(fInventory));
    EXPECT_EQ(draws[0].Arg(0), 80);
    EXPECT_EQ(draws[0].Arg(1), 60);
    if (c.challenge) {
      EXPECT_EQ(draws[1].Text(), "Defector:");
      EXPECT_EQ(draws[1].colour, ColourText(Global(gv::BadRed).Real()));
      EXPECT_EQ(draws[1].Arg(0), 80);
      EXPECT_EQ(draws[1].Arg(1), 60);
    }
  }
}

// An annotation's words in the colour given, centred across and hung from their top, at the alpha
// given; the arrow is drawn at that alpha too.
TEST_F(HudTest, AnAnnotationsWordsTakeTheColourAndAlphaGiven) {
  for (const double alpha : {1.0, 0.25}) {
    ForgetDrawing();
    Run(qsl_Script_AnnotateWithAlpha, {100, 200, "Hello", 65280, alpha});
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    const StatedDraw words = TheText(draws, "Hello");
    EXPECT_EQ(words.colour, "65280") << alpha;
    EXPECT_EQ(words.alpha, alpha == 1 ? "1" : "0.25") << alpha;
    EXPECT_EQ(words.halign, "1") << alpha;
    EXPECT_EQ(words.valign, "0") << alpha;
    EXPECT_EQ(words.font, std::to_string(fInventory)) << alpha;
    // On a black box at the same alpha, five round the words (two less across, for the arrow's
    // rounding), its top at the words'.
    const StatedDraw box = DrawBefore(draws, words);
    EXPECT_EQ(box.name, "draw_rectangle") << alpha;
    EXPECT_EQ(box.colour, "0") << alpha;
    EXPECT_EQ(box.alpha, words.alpha) << alpha;
    EXPECT_EQ(box.Arg(1), words.Arg(1) - 5) << alpha;
    EXPECT_EQ(box.Arg(3), words.Arg(1) + 20 + 5) << alpha;
    EXPECT_EQ(box.Arg(0), 100 - (40 + 10) / 2.0 - 2) << alpha;
    // The alpha in force when the arrow is drawn: the first set, before any box.
    const std::vector<HostCall> alphas = host_.Calls("draw_set_alpha");
    ASSERT_FALSE(alphas.empty());
    EXPECT_EQ(alphas[0].args.at(0), alpha == 1 ? "1" : "0.25") << alpha;
  }
}

TEST_F(HudTest, AUseHandleShowsItsInteriorTipFadingWithThePromptsCountdown) {
  CInstance* thing = Make(oMarker);
  On(thing->id, iv::TextColour) = 255;
  CInstance* handle = Make(oUseHandle, 100, 100);
  Run(qsl_Object_oUseHandle_Create_0, {}, handle);
  On(handle->id, iv::InteriorTip) = "Open";
  On(handle->id, iv::MyObject) = thing->id;
  SetMenu(iv::UseHandleTipSeconds, 0);
  Run(qsl_Object_oUseHandle_Draw_64, {}, handle);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
  SetMenu(iv::UseHandleTipSeconds, 0.5);
  Run(qsl_Object_oUseHandle_Draw_64, {}, handle);
  EXPECT_EQ(On(handle->id, iv::Tip).Text(), "Open");
  ASSERT_EQ(host_.Calls("draw_text").size(), 1u);
  EXPECT_EQ(host_.Calls("draw_set_alpha").back().args.at(0), "0.50");
  // In the world: opaque while highlighted, for one draw; else the countdown's alpha.
  SetMenu(iv::UseHandleTipSeconds, 0);
  On(handle->id, iv::Highlight) = 1;
  Run(qsl_Object_oUseHandle_Draw_0, {}, handle);
  EXPECT_EQ(On(handle->id, bv::image_alpha).Real(), 1);
  EXPECT_EQ(On(handle->id, iv::Highlight).Real(), 0);
  Run(qsl_Object_oUseHandle_Draw_0, {}, handle);
  EXPECT_EQ(On(handle->id, bv::image_alpha).Real(), 0);
}

TEST_F(HudTest, ProgressDisplaysFromTheirEdges) {
  const struct {
    double fraction, frame;
  } rings[] = {{0, 0}, {1, 59}, {0.5, 30}};
  for (const auto& r : rings) {
    ForgetDrawing();
    Run(qsl_Script_DrawProgressRing, {10, 20, r.fraction});
    EXPECT_EQ(Drawn("draw_sprite_ext").at(0).args.at(1), std::to_string(static_cast<int>(r.frame))) << r.fraction;
  }
  {
    // The ring is added to what lies under it, upright on the view, white at half alpha, and the
    // normal blend is back after it.
    BlendsAtSprites blends;
    ForgetDrawing();
    Run(qsl_Script_DrawProgressRing, {10, 20, 0.5});
    ASSERT_EQ(BlendsAtSprites::drawn.size(), 1u);
    EXPECT_EQ(BlendsAtSprites::drawn[0].sprite, sProgressRing);
    EXPECT_EQ(BlendsAtSprites::drawn[0].blend, bm_add);
    EXPECT_EQ(BlendsAtSprites::blend, bm_normal);
    const std::vector<std::string> ring = Drawn("draw_sprite_ext").at(0).args;
    EXPECT_EQ(ring.at(2), "10");
    EXPECT_EQ(ring.at(3), "20");
    EXPECT_EQ(ring.at(6), "90");
    EXPECT_EQ(ring.at(7), "16777215");
    EXPECT_EQ(ring.at(8), "0.50");
  }
  // Both fractions 0: the box and the text only; a fraction of 1 spans the box with its margins.
  ForgetDrawing();
  EXPECT_EQ(Run(qsl_Script_DrawProblemProgress, {100, 100, "FIXED!", 255, 300, 0, 0}).Real(), 48);
  EXPECT_EQ(host_.Calls("draw_rectangle").size(), 1u);
  ForgetDrawing();
  Run(qsl_Script_DrawProblemProgress, {100, 100, "FIXED!", 255, 300, 1, 0.5});
  ASSERT_EQ(host_.Calls("draw_rectangle").size(), 3u);
  EXPECT_EQ(Rectangle(1), (std::vector<double>{85, 85, 85 + 39, 90}));
  EXPECT_EQ(Rectangle(2), (std::vector<double>{85, 130, 85 + 78, 135}));
  {
    // The box black, the upper bar green along the top, the lower red along the bottom, the words in
    // the colour given from the left and top, in the inventory's font at full alpha.
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].colour, "0");
    EXPECT_EQ(draws[0].alpha, "1");
    EXPECT_EQ(draws[1].colour, ColourText(Global(gv::AppealingGreen).Real()));
    EXPECT_EQ(draws[2].colour, "255");
    EXPECT_EQ(draws[3].Text(), "FIXED!");
    EXPECT_EQ(draws[3].colour, "255");
    EXPECT_EQ(draws[3].halign, "0");
    EXPECT_EQ(draws[3].valign, "0");
    EXPECT_EQ(draws[3].font, std::to_string(fInventory));
    ForgetDrawing();
    Run(qsl_Script_DrawProblemProgress, {100, 100, "FIXED!", 65280, 300, 0, 0});
    EXPECT_EQ(TheText(DrawsWithState(host_.AllCalls()), "FIXED!").colour, "65280");
  }
  // The liberation bar: the extra segment is capped at the right end.
  On(galaxy_->id, iv::LiberationProgress) = 0;
  ForgetDrawing();
  Run(qsl_Script_DrawLiberationProgressBar, {0, 100, 10});
  EXPECT_EQ(host_.Calls("draw_rectangle").size(), 1u);
  On(galaxy_->id, iv::LiberationProgress) = 0.9;
  ForgetDrawing();
  Run(qsl_Script_DrawLiberationProgressBar, {0, 100, 10, 0.5});
  ASSERT_EQ(host_.Calls("draw_rectangle").size(), 3u);
  EXPECT_EQ(Rectangle(1), (std::vector<double>{0, 10, 90, 12}));
  EXPECT_EQ(Rectangle(2), (std::vector<double>{90, 10, 100, 12}));
  // The track black and opaque, the progress in the liberation colour, the extra in white.
  const std::vector<StatedDraw> bar = DrawsWithState(host_.AllCalls());
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[0].colour, "0");
  EXPECT_EQ(bar[0].alpha, "1");
  EXPECT_EQ(bar[1].colour, ColourText(Global(gv::LiberationColour).Real()));
  EXPECT_EQ(bar[2].colour, "16777215");
  EXPECT_NE(ColourText(Global(gv::LiberationColour).Real()), "16777215");
}

}  // namespace

