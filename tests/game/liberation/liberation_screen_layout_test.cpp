// Where the liberation screen puts its boxes: the two columns stacked from their top with their
// gaps and paddings, the annotation and the defector prompt below the hovered station, the back
// strip along the bottom, and the star markers' scale and opacity while a liberation is chosen.
// Each box is read back as the drawn text with the filled rectangle drawn just before it.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/items_scripts.h"
#include "liberation_screen_fixture.h"
#include "support/variable_override.h"

namespace {

// A box: where its text was written and the rectangle filled behind it.
struct Box {
  std::string text;
  double x, y;
  double left, top, right, bottom;
};

class LiberationLayoutTest : public LiberationScreenTest {
 protected:
  LiberationLayoutTest() {
    Global(gv::ShipsNeededForLiberation) = 1;
    Global(gv::EconomyBoostWindfallMultiplier) = 50;
    Global(gv::CurrencyMultiplier) = 1;
    home_ = AtColumn(0, player_);
    Global(gv::HomeStation) = home_->id;
  }
  static double Number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
  // Every text of the last frame with the filled rectangle drawn last before it.
  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    double rect[4] = {-1, -1, -1, -1};
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_rectangle" && Number(c.args[4]) == 0)
        for (int i = 0; i < 4; ++i) rect[i] = Number(c.args[i]);
      if (c.name == "draw_text" || c.name == "draw_text_ext")
        boxes.push_back({c.args[2], Number(c.args[0]), Number(c.args[1]), rect[0], rect[1], rect[2], rect[3]});
    }
    return boxes;
  }
  // The first box whose text begins so (or reads so exactly, when `whole`).
  Box BoxOf(const std::string& text, bool whole = false) const {
    for (const Box& b : Boxes())
      if (whole ? b.text == text : b.text.rfind(text, 0) == 0) return b;
    ADD_FAILURE() << "no box " << text;
    return {};
  }
  static double Height(const Box& b) { return b.bottom - b.top; }
  // A defector of the station's, Ada, whose mission is against faction 2.
  static void WithDefector(CInstance* station, const char* id) {
    On(station->id, iv::ChallengeDescription) = "Steal the core.";
    On(station->id, iv::ChallengeName) = "Ada";
    On(station->id, iv::ChallengeFactionIndex) = 2;
    On(station->id, iv::DefectorID) = id;
  }
  // The test host's view port.
  static constexpr double kPortWidth = 1280, kPortHeight = 720;
  CInstance* home_;
};

// The left column from 30 pixels in, its top 250 pixels above the middle of the screen (never above
// 20): the liberations box is centred on its line, with the progress bar across its middle, 15
// pixels wider than the text on each side; then each box 20 pixels below the last, except the line
// under the defector count, which overlaps by the padding.
TEST_F(LiberationLayoutTest, TheLeftColumnStacksItsBoxes) {
  VariableOverride port("view_hport", 720);
  for (double portHeight : {720.0, 540.0, 542.0, 538.0, 400.0}) {
    SCOPED_TRACE(portHeight);
    port.Set(portHeight);
    On(menu_->id, iv::Mode) = "Game";
    Enter(home_->id);
    FreshFrame();
    const double top = std::max(20.0, portHeight / 2.0 - 250);
    const Box lib = BoxOf("Liberations available: 0");
    EXPECT_EQ(lib.x, 30);
    EXPECT_EQ(lib.y, top);
    EXPECT_EQ(lib.left, 15);
    EXPECT_EQ(lib.right, 15 + 250 + 2 * 15);
    EXPECT_DOUBLE_EQ((lib.top + lib.bottom) / 2, top);  // centred on its line
    EXPECT_DOUBLE_EQ(On(galaxy_->id, iv::BarY).Real(), top + Height(lib) / 2);
    const Box help = BoxOf("Completing missions destabilises");
    EXPECT_EQ(help.x, 30);
    EXPECT_DOUBLE_EQ(help.y, top + Height(lib) + 20);
    EXPECT_DOUBLE_EQ(help.top, help.y - 15);
    EXPECT_EQ(help.left, 15);
    const Box count = BoxOf("Defector missions: 1");
    EXPECT_DOUBLE_EQ(count.y, help.y + Height(help) + 20);
    const Box click = BoxOf("Click on a friendly station");
    EXPECT_DOUBLE_EQ(click.y, count.y + Height(count) - 15);
  }
  // The bar spans the box: from its left edge to its right one, on the middle line.
  bool bar = false;
  for (const HostCall& c : host_.Calls("draw_rectangle"))
    if (Number(c.args[0]) == 15 && Number(c.args[2]) == 295 && Number(c.args[1]) == On(galaxy_->id, iv::BarY).Real())
      bar = true;
  EXPECT_TRUE(bar);
}

// The right column ends 30 pixels and a padding short of the screen's right edge and starts level
// with the left one; a box 20 pixels below the last, a trait's description overlapping its name's
// box by the padding, the defector's title 40 below the technology's boxes, and its prompt
// centred on the column 20 below its text.
TEST_F(LiberationLayoutTest, TheRightColumnStacksItsBoxes) {
  CInstance* stronghold = AtColumn(3, 2);
  On(stronghold->id, iv::Stronghold) = 1;
  On(stronghold->id, iv::ObjectToUnlock) = oReplacementPod;
  On(stronghold->id, iv::TraitToUnlock) = "Foundry Brick";
  WithDefector(stronghold, " \\#12");
  Enter(home_->id);
  PointerBeside(stronghold, 0);
  FreshFrame();
  const double x = kPortWidth - (250 + 30 + 15);
  const double top = std::max(20.0, kPortHeight / 2 - 250);
  const Box pod = BoxOf("After liberating this stronghold");
  EXPECT_EQ(pod.x, x);
  EXPECT_EQ(pod.y, top);
  EXPECT_EQ(pod.left, x - 15);
  EXPECT_EQ(pod.top, top - 15);
  EXPECT_EQ(pod.right, x - 15 + 250 + 30);
  const Box talk = BoxOf("Conversation: ");
  EXPECT_DOUBLE_EQ(talk.y, pod.y + Height(pod) + 20);
  const Box tech = BoxOf("Liberating this station will make");
  EXPECT_DOUBLE_EQ(tech.y, talk.y + Height(talk) + 20);
  const Box trait = BoxOf("Foundry Brick");
  EXPECT_DOUBLE_EQ(trait.y, tech.y + Height(tech));
  const Box description = BoxOf(Run(qsl_Script_DescriptionOfTrait, {"Foundry Brick"}).Text());
  EXPECT_DOUBLE_EQ(description.y, trait.y + Height(trait) - 15);
  const Box title = BoxOf("Unlocks Defector");
  EXPECT_DOUBLE_EQ(title.y, description.y + Height(description) + 40);
  const Box text = BoxOf("Play as Ada");
  EXPECT_DOUBLE_EQ(text.y, title.y + Height(title) - 15);

  // An economy boost's box, and on the player's own station the defector prompt.
  CInstance* boosted = AtColumn(5, 1);
  On(boosted->id, iv::EconomyBoost) = 2;
  WithDefector(boosted, " \\#13");
  PointerBeside(boosted, 0);
  FreshFrame();
  const Box economy = BoxOf("Liberating this station will give you");
  EXPECT_EQ(economy.y, top);
  EXPECT_DOUBLE_EQ(BoxOf("Unlocks Defector").y, economy.y + Height(economy) + 20);

  CInstance* own = AtColumn(7, player_);
  WithDefector(own, " \\#14");
  PointerBeside(own, 0);
  FreshFrame();
  const Box available = BoxOf("Defector \\#14 Available");
  EXPECT_EQ(available.y, top);
  const Box ownText = BoxOf("Play as Ada");
  const Box prompt = BoxOf("Play", true);
  EXPECT_DOUBLE_EQ((prompt.left + prompt.right) / 2, x + 125);
  EXPECT_DOUBLE_EQ((prompt.top + prompt.bottom) / 2, ownText.y + Height(ownText) + 20);
}

// The annotation hangs 10 pixels below the hovered station; on the player's own station the
// defector prompt stands 70 pixels and the annotation's height below it.
TEST_F(LiberationLayoutTest, TheAnnotationAndThePromptHangBelowTheStation) {
  CInstance* own = AtColumn(3, player_);
  Enter(home_->id);
  PointerBeside(own, 0);
  FreshFrame();
  const double gx = On(own->id, iv::GUIx).Real(), gy = On(own->id, iv::GUIy).Real();
  const std::string name = On(own->id, iv::Name).Text();
  const Box annotation = BoxOf(name);
  EXPECT_EQ(annotation.x, std::round(gx));
  EXPECT_EQ(annotation.y, Run(qsl_Script_DrawAnnotationBoxWithAlpha, {std::round(gx), std::round(gy + 10), name, 1}).Real());
  const Box prompt = BoxOf("Play Defector Mission");
  EXPECT_DOUBLE_EQ((prompt.top + prompt.bottom) / 2, gy + 70 + string_height(name).Real());
  EXPECT_DOUBLE_EQ((prompt.left + prompt.right) / 2, gx);
}

// The back strip: 150 pixels above the bottom edge, 30 high, the whole width, margins and gaps of
// 10; its button 8 percent of the strip wide.
TEST_F(LiberationLayoutTest, TheBackStripLiesAlongTheBottom) {
  Enter(home_->id);
  FreshFrame();
  EXPECT_DOUBLE_EQ(On(galaxy_->id, iv::ContainerTop).Real(), 720 - 150);
  EXPECT_DOUBLE_EQ(On(galaxy_->id, iv::ContainerHeight).Real(), 30);
  EXPECT_DOUBLE_EQ(On(galaxy_->id, iv::ContainerWidth).Real(), 1280);
  EXPECT_EQ(On(galaxy_->id, iv::ContainerMargin).Real(), 10);
  EXPECT_EQ(On(galaxy_->id, iv::ContainerMinimumVerticalSeparation).Real(), 10);
  // The button is centred on the strip, 8 percent of its width wide, from the strip's top.
  const Box back = BoxOf("Back", true);
  EXPECT_EQ(back.left, std::round(640 - 1280 * 0.08 / 2));
  EXPECT_EQ(back.right, std::round(back.left + 1280 * 0.08));
  EXPECT_EQ(back.top, 570);
  EXPECT_GE(back.bottom - back.top, 30);
}

// The player's stars while a liberation can be chosen shrink to half and dim to 0.65; the stars
// on the stations offered are half size and twice size under the pointer; the markers of the
// rest take the galaxy's hue, dark (saturation 255, value 90) under a pale ring (50, 190).
TEST_F(LiberationLayoutTest, TheStarsAndColoursOfTheMarkers) {
  CInstance* offered = AtColumn(2, 1);
  CInstance* other = AtColumn(4, 1);
  On(offered->id, iv::EconomyBoost) = 1;
  On(other->id, iv::EconomyBoost) = 1;
  On(galaxy_->id, iv::LiberationsAvailable) = 1;
  Enter(home_->id);
  Offer({offered, other});
  PointerBeside(offered, 0);
  FreshFrame();
  const double blue = Global(gv::FriendlyBlue).Real();
  const std::vector<ScreenSprite> homeSprites = SpritesAt(home_);
  ASSERT_EQ(homeSprites.size(), 1u);
  EXPECT_EQ(homeSprites[0].xscale, 0.5);
  EXPECT_FLOAT_EQ(homeSprites[0].alpha, 0.65);
  auto starScale = [&](CInstance* s) {
    for (const ScreenSprite& sp : SpritesAt(s))
      if (sp.sprite == sFriendlyStationStar && sp.colour == blue) return sp.xscale;
    return -1.0;
  };
  EXPECT_EQ(starScale(offered), 2);
  EXPECT_EQ(starScale(other), 0.5);

  On(galaxy_->id, iv::LiberationsAvailable) = 0;
  for (CInstance* s : {offered, other}) On(s->id, iv::CanBeLiberated) = 0;
  PointerBeside(other, 500);
  FreshFrame();
  // The defector icons have faded out: the star alone, full size.
  const std::vector<ScreenSprite> plain = SpritesAt(home_);
  ASSERT_EQ(Alpha(), 0);
  EXPECT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].xscale, 1);
  EXPECT_EQ(plain[0].alpha, 1);
  On(galaxy_->id, iv::ColourA) = make_color_hsv(100, 200, 200);
  FreshFrame();
  const double hue = colour_get_hue(On(galaxy_->id, iv::ColourA)).Real();
  const double dark = make_color_hsv(hue, 255, 90).Real(), pale = make_color_hsv(hue, 50, 190).Real();
  std::vector<double> colours;
  for (const ScreenSprite& sp : SpritesAt(other))
    if (sp.sprite == sLiberationTechBackground || sp.sprite == sLiberationTechRing) colours.push_back(sp.colour);
  EXPECT_EQ(colours, (std::vector<double>{dark, pale}));
}

// Leaving with no size kept for the manual zoom zooms it to 600, the interior's view size.
TEST_F(LiberationLayoutTest, LeavingWithoutAKeptSizeZoomsToTheInteriorsSize) {
  Global(gv::AutoZoomEnabled) = 0;
  On(camera_->id, iv::ManualViewSizePower) = 3;
  Enter(home_->id);
  On(character_->id, iv::ManualViewSizeToRestore) = -1;
  host_.KeyDown(27);
  InputStep();
  Frame();
  host_.KeyUp(27);
  InputStep();
  ASSERT_EQ(Mode(), "Game");
  EXPECT_DOUBLE_EQ(On(camera_->id, iv::ManualViewSizePower).Real(), std::log10(600.0));
}

}  // namespace
