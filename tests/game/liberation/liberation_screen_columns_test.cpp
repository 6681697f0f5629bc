// The liberation screen's words: the hovered station's annotation and the boxes of the two columns
// (the campaign on the left, the hovered station's technology, boost and defector on the right),
// the screen with no galaxy, and texts from challenge files that are not what they should be.
#include "game/generated/items_scripts.h"
#include "liberation_screen_fixture.h"

namespace {

class LiberationColumnsTest : public LiberationScreenTest {
 protected:
  LiberationColumnsTest() {
    Global(gv::ShipsNeededForLiberation) = 1;
    Global(gv::EconomyBoostWindfallMultiplier) = 50;
    Global(gv::CurrencyMultiplier) = 1;
    home_ = AtColumn(0, player_);
    Global(gv::HomeStation) = home_->id;
  }
  // Draws a frame with the pointer on the station and returns the texts drawn.
  std::vector<ScreenText> HoverFrame(CInstance* station) {
    PointerBeside(station, 0);
    FreshFrame();
    return Texts();
  }
  // The annotation is the one text drawn centred under the station.
  std::string AnnotationOf(CInstance* station) {
    const double x = On(station->id, iv::GUIx).Real();
    for (const ScreenText& t : Texts())
      if (t.x == x && t.y > On(station->id, iv::GUIy).Real() && t.text.rfind("Play", 0) != 0) return t.text;
    return "<none>";
  }
  bool DrewStartingWith(const std::string& start) {
    for (const ScreenText& t : Texts())
      if (t.text.rfind(start, 0) == 0) return true;
    return false;
  }
  double Faction(int index) { return Run(qsl_Script_FactionObjectFromIndex, {index}).Real(); }
  std::string FactionName(int index) { return On(Faction(index), iv::Name).Text(); }
  double TextColourOf(int index) { return On(Faction(index), iv::TextColour).Real(); }
  CInstance* home_;
};

// The hovered station's annotation and right-hand boxes, one case a row.
TEST_F(LiberationColumnsTest, TheHoveredStationsText) {
  const std::string foundry = FactionName(1);
  struct Case {
    const char* what;
    int faction;  // -1: the player's
    bool stronghold;
    int friendlyFormerStations;  // former stations of faction 1 the player holds
    double object;
    const char* trait;
    double boost;
    bool offered, available;
    std::string annotationTail;               // after the station's name
    std::vector<std::string> rightBoxes;      // texts of the right column that must be drawn
    std::vector<std::string> absent;          // beginnings of texts that must not be drawn
  };
  const std::string economy =
      "Liberating this station will give you $100 and add $2 to all future character's starting funds.";
  std::vector<Case> cases = {
      {"the player's own", -1, false, 0, oNoone, "", 0, false, false, "", {}, {"Liberating this station"}},
      {"a stronghold, ten stations to go", 1, true, 0, oNoone, "", 0, false, false,
       "#Vulnerable when we liberate 10 more " + foundry + " stations#Liberating all strongholds will end the war",
       {"After liberating this stronghold, new characters have a chance to already own " +
        On(Faction(1), iv::FactionPodName).Text() + " pod."},
       {"Conversation: "}},
      {"a stronghold, one station to go", 1, true, 9, oNoone, "", 0, false, false,
       "#Vulnerable when we liberate 1 more " + foundry + " station#Liberating all strongholds will end the war", {}, {}},
      {"a stronghold ready", 1, true, 10, oNoone, "", 0, false, false,
       "#Ready to be liberated - see missions board#Liberating all strongholds will end the war", {}, {}},
      {"another faction's stronghold", 2, true, 0, oNoone, "", 0, false, false,
       "#Vulnerable when we liberate 10 more " + FactionName(2) + " stations#Liberating all strongholds will end the war",
       {"Conversation: " + On(Faction(2), iv::CharacterName).Text()}, {}},
      {"an economy box", 1, false, 0, oNoone, "", 2, false, false, "#" + foundry + "#Acid Extractor: Boosts Economy",
       {economy}, {"Liberating this station will make"}},
      {"on offer", 1, false, 0, oNoone, "", 0, true, true, "#" + foundry, {}, {"Liberating this station"}},
      {"a replacement pod", 1, false, 0, oReplacementPod, "Foundry Brick", 1, false, false, "", {"Foundry Brick"},
       {"Liberating this station will give"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* s : Live(oStation))
      if (s != home_) Kill(s);
    RemoveDestroyed();
    CInstance* station = AtColumn(3, c.faction < 0 ? player_ : c.faction);
    On(station->id, iv::Stronghold) = c.stronghold ? 1 : 0;
    On(station->id, iv::ObjectToUnlock) = c.object;
    On(station->id, iv::TraitToUnlock) = c.trait;
    On(station->id, iv::EconomyBoost) = c.boost;
    for (int k = 0; k < c.friendlyFormerStations; ++k) On(AtColumn(10 + k, player_)->id, iv::OriginalFactionIndex) = 1;
    On(galaxy_->id, iv::LiberationsAvailable) = c.available ? 1 : 0;
    On(menu_->id, iv::Mode) = "Game";
    Enter(home_->id);
    if (c.offered) Offer({station});
    HoverFrame(station);
    std::string tail = c.annotationTail;
    if (c.object == oReplacementPod)
      tail = "#" + foundry + "#Unlocks " + Run(qsl_Script_GetNameOfStationsTechnology, {station->id}).Text();
    const std::string name = On(station->id, iv::Name).Text();
    EXPECT_EQ(AnnotationOf(station), (c.offered && c.available ? "Liberate#" : "") + name + tail);
    const double colour = c.offered && c.available ? Global(gv::FriendlyBlue).Real()
                                                   : TextColourOf(c.faction < 0 ? player_ : c.faction);
    EXPECT_EQ(ColourOf(AnnotationOf(station)), colour);
    for (const std::string& box : c.rightBoxes) EXPECT_GE(ColourOf(box), 0) << box;
    // Each right-hand box in its own colour: what a stronghold's fall brings and a pod's trait in
    // yellow, the representative's conversation in orange, a windfall in gold.
    for (const std::string& box : c.rightBoxes) {
      const double want = box.rfind("After liberating", 0) == 0 || box == "Foundry Brick" ? Global(gv::ElectricYellow).Real()
                          : box.rfind("Conversation: ", 0) == 0                           ? Global(gv::ExcitingOrange).Real()
                          : box == economy                                              ? Global(gv::Gold).Real()
                                                                                        : double(c_white);
      EXPECT_EQ(ColourOf(box), want) << box;
    }
    for (const std::string& gone : c.absent) EXPECT_FALSE(DrewStartingWith(gone)) << gone;
    EXPECT_EQ(ColourOf("Play Defector Mission") >= 0, c.faction < 0);
    if (c.object == oReplacementPod) {
      EXPECT_EQ(ColourOf("Liberating this station will make " + Run(qsl_Script_GetNameOfStationsTechnology, {station->id}).Text() +
                         " permanently available in all our shops."),
                c_white);
      EXPECT_EQ(ColourOf("Foundry Brick"), Global(gv::ElectricYellow).Real());
      EXPECT_EQ(ColourOf(Run(qsl_Script_DescriptionOfTrait, {"Foundry Brick"}).Text()), c_white);
    }
    if (c.boost == 2) { EXPECT_EQ(ColourOf(economy), Global(gv::Gold).Real()); }
  }
}

// The hovered station's defector, one case a row: its title in its colour, the invitation or its
// success over the description, and the prompt on the player's own station.
TEST_F(LiberationColumnsTest, TheHoveredStationsDefector) {
  const double red = 255, orange = Global(gv::WarningOrange).Real(), green = Global(gv::AppealingGreen).Real();
  const std::string invitation = "Play as Ada, who's planning an audacious mission against " +
                                 Run(qsl_Script_GetFactionName, {2}).Text() + " to demonstrate their loyalty and join us:##";
  struct Case {
    const char* what;
    bool friendly, special, completed;
    const char* description;
    std::string title;
    double colour;
    std::string text;
    const char* prompt;
  } cases[] = {
      {"a numbered defector, hostile", false, false, false, "Steal the core.", "Unlocks Defector \\#12", red,
       invitation + "Steal the core.", nullptr},
      {"a numbered defector, friendly", true, false, false, "Steal the core.", "Defector \\#12 Available", red,
       invitation + "Steal the core.", "Play"},
      {"a special defector", true, true, false, "Steal the core.", "Special Defector \\#12 Available", orange,
       invitation + "Steal the core.", "Play"},
      {"completed", true, true, true, "Steal the core.", "Defection \\#12 Successful", green,
       "Ada completed their mission and came in from the cold.##Steal the core.", "Replay"},
      {"completed, hostile", false, false, true, "Steal the core.", "Defection \\#12 Successful", green,
       "Ada completed their mission and came in from the cold.##Steal the core.", nullptr},
      {"no description", true, false, true, "", "", 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* station = AtColumn(2, c.friendly ? player_ : 1);
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    On(menu_->id, iv::Mode) = "Game";
    Enter(home_->id);
    On(station->id, iv::ChallengeDescription) = c.description;
    On(station->id, iv::ChallengeName) = "Ada";
    On(station->id, iv::ChallengeFactionIndex) = 2;
    On(station->id, iv::DefectorID) = " \\#12";
    On(station->id, iv::SpecialChallenge) = c.special ? 1 : 0;
    On(station->id, iv::ChallengeCompleted) = c.completed ? 1 : 0;
    HoverFrame(station);
    if (c.title.empty()) {
      EXPECT_LT(ColourOf("Defection \\#12 Successful"), 0);
      EXPECT_FALSE(DrewStartingWith("Defector \\#12"));
      EXPECT_FALSE(DrewStartingWith("Play as"));
      EXPECT_LT(ColourOf("Replay"), 0);
    } else {
      EXPECT_EQ(ColourOf(c.title), c.colour);
      EXPECT_EQ(ColourOf(c.text), c_white);
    }
    if (c.prompt) EXPECT_EQ(ColourOf(c.prompt), green);
    else {
      EXPECT_LT(ColourOf("Play"), 0);
      EXPECT_LT(ColourOf("Replay"), 0);
    }
    Kill(station);
    RemoveDestroyed();
  }
}

// The left column: the liberations with their bar, the help for the moment, and the count of the
// player's stations whose defector has not come over yet; none of it in trailer mode.
TEST_F(LiberationColumnsTest, TheCampaignColumn) {
  CInstance* open = AtColumn(1, player_);
  CInstance* done = AtColumn(2, player_);
  On(done->id, iv::ChallengeCompleted) = 1;
  AtColumn(3, 1);  // a hostile station is not counted, whatever its defector
  On(galaxy_->id, iv::LiberationsAvailable) = 2;
  Enter(home_->id);
  FreshFrame();
  EXPECT_EQ(ColourOf("Liberations available: 2"), Global(gv::LiberationColour).Real());
  EXPECT_TRUE(DrewStartingWith("The blue stations want to go indepedent, like us, but they need help.\r\n            #"));
  EXPECT_EQ(ColourOf("Defector missions: 2"), Global(gv::AppealingGreen).Real());
  EXPECT_EQ(ColourOf("Click on a friendly station to try its Defector mission."), c_white);

  On(galaxy_->id, iv::LiberationsAvailable) = 0;
  On(home_->id, iv::ChallengeCompleted) = 1;
  On(open->id, iv::ChallengeCompleted) = 1;
  FreshFrame();
  EXPECT_TRUE(DrewStartingWith("Completing missions destabilises the region"));
  EXPECT_FALSE(DrewStartingWith("Defector missions"));

  Global(gv::TrailerMode) = 1;
  FreshFrame();
  EXPECT_FALSE(DrewStartingWith("Liberations available"));
  EXPECT_FALSE(DrewStartingWith("Completing missions"));
}

// With no galaxy the screen has nothing to show and no way out of its own: the menu goes back to
// the game.
TEST_F(LiberationColumnsTest, WithoutAGalaxyTheMenuReturnsToTheGame) {
  Enter(home_->id);
  ASSERT_EQ(Mode(), "Liberation");
  Kill(galaxy_);
  RemoveDestroyed();
  Frame();
  EXPECT_EQ(Mode(), "Game");
}

// A stronghold whose faction index names no faction: no pod note and no conversation line, which
// would read an owner that is not there.
TEST_F(LiberationColumnsTest, AStrongholdOfNoFactionHasNoPodNoteAndNoConversation) {
  CInstance* stray = AtColumn(2, 7);
  On(stray->id, iv::Stronghold) = 1;
  Enter(home_->id);
  HoverFrame(stray);
  EXPECT_NE(AnnotationOf(stray), "<none>");
  EXPECT_FALSE(DrewStartingWith("After liberating this stronghold"));
  EXPECT_FALSE(DrewStartingWith("Conversation: "));
}

// Texts from challenge files may be anything: what is no text drops out of the sentences, a long
// description wraps in its box, and the frame goes on.
TEST_F(LiberationColumnsTest, TextsThatAreNoTextsDropOutAndLongOnesWrap) {
  CInstance* station = AtColumn(2, 1);
  Enter(home_->id);
  On(station->id, iv::ChallengeName) = 42;
  On(station->id, iv::DefectorID) = Value();
  On(station->id, iv::ChallengeFactionIndex) = 9;  // no faction: its name is no text
  On(station->id, iv::ChallengeDescription) = 3;
  On(station->id, iv::SpecialChallenge) = 0;
  On(station->id, iv::ChallengeCompleted) = 0;
  // Naming a faction that does not exist is a run-time error of its own; the text goes on without it.
  ExpectRunErrors missingFaction;
  HoverFrame(station);
  EXPECT_EQ(ColourOf("Unlocks Defector"), 255);
  const std::string invitation = "Play as , who's planning an audacious mission against " +
                                 (Run(qsl_Script_GetFactionName, {9}).IsString() ? Run(qsl_Script_GetFactionName, {9}).Text() : "") +
                                 " to demonstrate their loyalty and join us:##";
  EXPECT_EQ(ColourOf(invitation), c_white);

  const std::string longText(2000, 'w');
  On(station->id, iv::ChallengeDescription) = longText;
  On(station->id, iv::ChallengeName) = "";
  HoverFrame(station);
  bool wrapped = false;
  for (const HostCall& c : host_.Calls("draw_text_ext"))
    if (c.args[2].size() > longText.size()) wrapped = c.args[4] == "250";
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(Mode(), "Liberation");
}

}  // namespace

namespace {

// The prompt on the player's own station with a defector starts its challenge when "Menu Click" is
// pressed (the start makes the station home before anything else); not in trailer mode, and not
// from a hostile station.
TEST_F(LiberationColumnsTest, ThePromptStartsTheDefectorsChallenge) {
  struct Case {
    const char* what;
    bool friendly, trailer, press, starts;
  } cases[] = {
      {"pressed on the player's station", true, false, true, true},
      {"not pressed", true, false, false, false},
      {"in trailer mode", true, true, true, false},
      {"on a hostile station", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* station = AtColumn(2, c.friendly ? player_ : 1);
    Global(gv::TrailerMode) = c.trailer ? 1 : 0;
    On(galaxy_->id, iv::LiberationsAvailable) = 0;
    On(menu_->id, iv::Mode) = "Game";
    Global(gv::HomeStation) = home_->id;
    Enter(home_->id);
    On(station->id, iv::ChallengeDescription) = "Steal the core.";
    On(station->id, iv::ChallengeName) = "Ada";
    On(station->id, iv::ChallengeFactionIndex) = 1;  // the faction the defector's mission is against
    if (c.press) host_.MouseDown(1);
    InputStep();
    PointerBeside(station, 0);
    FreshFrame();
    EXPECT_EQ(Global(gv::HomeStation).Real() == station->id, c.starts);
    EXPECT_EQ(ColourOf("Play") >= 0, c.friendly && !c.trailer);
    host_.MouseUp(1);
    InputStep();
    InputStep();
    Kill(station);
    RemoveDestroyed();
  }
}

}  // namespace
