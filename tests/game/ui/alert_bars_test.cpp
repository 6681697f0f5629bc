// The alert bar: the step's most urgent request wins and is drawn once, at its place on a
// 1920 by 1080 GUI layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "drawing_states.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class AlertBarsTest : public UiTest {
 protected:
  AlertBarsTest() {
    Global(gv::ScreenWidth) = 1920;
    Global(gv::ScreenHeight) = 1080;
    bars_ = Make(oAlertBars);
    Run(qsl_Object_oAlertBars_Create_0, {}, bars_);
    SetMenu(iv::HUD, 1);
  }
  void Request(const char* text, double fraction, double priority, double alpha = 0.7) {
    Run(qsl_Script_AlertBar, {text, fraction, 255, 0, 16777215, alpha, priority});
  }
  // The captions drawn by the bars' draw-GUI event, and its rectangles as numbers.
  std::vector<std::string> DrawBars() {
    ForgetDrawing();
    Run(qsl_Object_oAlertBars_Draw_64, {}, bars_);
    std::vector<std::string> captions;
    for (const HostCall& c : Drawn("draw_text")) captions.push_back(c.args.at(2));
    return captions;
  }
  std::vector<std::vector<double>> Rectangles() const {
    std::vector<std::vector<double>> out;
    for (const HostCall& c : Drawn("draw_rectangle")) {
      std::vector<double> r;
      for (int i = 0; i < 4; ++i) r.push_back(std::stod(c.args.at(i)));
      out.push_back(r);
    }
    return out;
  }
  CInstance* bars_ = nullptr;
};

TEST_F(AlertBarsTest, TheHighestPriorityOfTheStepWinsAndTheLastOfEqualOnes) {
  EXPECT_EQ(On(bars_->id, iv::BleedPriority).Real(), 100);
  EXPECT_EQ(On(bars_->id, iv::HacksPriority).Real(), 97);
  const struct {
    std::vector<std::pair<const char*, double>> requests;
    std::vector<std::string> drawn;
  } cases[] = {
      {{{"OXYGEN", 2}, {"UNCONSCIOUS", 1}}, {"OXYGEN"}},
      {{{"UNCONSCIOUS", 1}, {"OXYGEN", 2}}, {"OXYGEN"}},
      {{{"FIRST", 1}, {"SECOND", 1}}, {"SECOND"}},
      {{}, {}},
      {{{"ZERO", 0}}, {}},
      {{{"NEGATIVE", -1}}, {}},
  };
  for (const auto& c : cases) {
    for (const auto& [text, priority] : c.requests) Request(text, 0.5, priority);
    EXPECT_EQ(DrawBars(), c.drawn) << (c.requests.empty() ? "none" : c.requests[0].first);
    EXPECT_EQ(On(bars_->id, iv::Priority).Real(), 0);
  }
  // A negative priority never replaces the request: the fields keep the last accepted one.
  EXPECT_EQ(On(bars_->id, iv::Text).Text(), "ZERO");
}

TEST_F(AlertBarsTest, WithTheHudHiddenNothingIsDrawnAndTheRequestIsCleared) {
  SetMenu(iv::HUD, 0);
  Request("OXYGEN", 0.5, 2);
  EXPECT_TRUE(DrawBars().empty());
  SetMenu(iv::HUD, 1);
  EXPECT_TRUE(DrawBars().empty());
}

TEST_F(AlertBarsTest, TheBarSitsLowInTheMiddleAndFillsByItsFraction) {
  const struct {
    double fraction, fillEnd;
  } cases[] = {{0.5, 960}, {0, 768}, {1.25, 1248}, {-0.5, 576}};
  for (const auto& c : cases) {
    Request("OXYGEN", c.fraction, 2);
    EXPECT_EQ(DrawBars(), std::vector<std::string>{"OXYGEN"});
    const std::vector<std::vector<double>> r = Rectangles();
    ASSERT_EQ(r.size(), 2u) << c.fraction;
    EXPECT_EQ(r[0], (std::vector<double>{768, 702.8, c.fillEnd, 712.8})) << c.fraction;
    EXPECT_EQ(r[1], (std::vector<double>{c.fillEnd + 1, 702.8, 1152, 712.8})) << c.fraction;
    const HostCall caption = Drawn("draw_text").at(0);
    EXPECT_EQ(std::stod(caption.args.at(0)), 768);
    EXPECT_EQ(std::stod(caption.args.at(1)), 697.8);
    // The empty part is barely visible: a twentieth of the bar's alpha (printed to two places).
    std::vector<double> alphas;
    for (const HostCall& a : Drawn("draw_set_alpha")) alphas.push_back(std::stod(a.args.at(0)));
    ASSERT_EQ(alphas.size(), 3u);
    EXPECT_EQ(alphas[0], 0.7);
    EXPECT_NEAR(alphas[1], 0.035, 0.0051);
    EXPECT_EQ(alphas[2], 0.7);
    // Both parts in the bar's colour, the caption white from the left above it, sitting on its
    // line in the alert font; all added to what lies under them, the normal blend back after.
    const std::vector<StatedDraw> draws = DrawsWithState(host_.AllCalls());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].colour, "255");
    EXPECT_EQ(draws[1].colour, "255");
    EXPECT_EQ(draws[2].colour, "16777215");
    EXPECT_EQ(draws[2].font, std::to_string(fAlertBar));
    EXPECT_EQ(draws[2].halign, "0");
    EXPECT_EQ(draws[2].valign, "2");
    const std::vector<HostCall> blends = Drawn("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args.at(0), "1");
    EXPECT_EQ(blends[1].args.at(0), "0");
  }
}

}  // namespace
