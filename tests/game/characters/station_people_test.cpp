// The people of a station's interior besides the roster: the Rerodo's choice of conversation by the
// character's personal-mission progress, the effects of the responses (each once), the end of the
// game; the faction characters' names, files and seats; and the silent bartender.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "achievement_log.h"
#include "game/missions/board_scene.h"
#include "lives_fixture.h"

using namespace game;

namespace {

class StationPeopleTest : public LivesTest {
 protected:
  StationPeopleTest() {
    On(home_->id, iv::MyBuilding) = interior_->id;
    player_ = Saved("Ada", "Vos", "Active", false);
    Aboard(player_, 500, 60);
    Global(gv::Player) = player_->id;
    On(player_->id, iv::Money) = 5000;
    On(player_->id, iv::PersonalMissionCost) = 4000;
    On(player_->id, iv::PersonalMissionState) = 0;
    On(player_->id, iv::ScriptedSignal) = 0;
    On(menu_->id, iv::Mode) = "Game";
    Global(gv::DialogName) = "";
  }
  CInstance* Person(int32_t object) {
    CInstance* p = NewPerson(object);
    On(p->id, iv::Parent) = interior_->id;
    return p;
  }
  // A step of the person as the runner dispatches it: its own handler or its nearest parent's.
  void Step(CInstance* p) { RunEvent(p, 3, 0); }
  // The dialog as the player's response leaves it: open on that file at that block.
  void Respond(const char* dialog, const char* header) {
    On(menu_->id, iv::Mode) = "Dialog";
    Global(gv::DialogName) = dialog;
    Global(gv::DialogHeader) = header;
  }
  Value Handle(CInstance* p) const { return On(p->id, iv::UseHandle); }
  // The seat of the home station's layout in a seat array of the table (the Rerodo's or a
  // visitor's dialog seat): fore, starboard and look angle.
  std::vector<double> DialogSeat(GlobalSlot seats) const {
    const Value seat = Value(Global(seats))[On(home_->id, iv::OriginalFactionIndex)];
    return {seat[0].Real(), seat[1].Real(), seat[2].Real()};
  }
  std::vector<double> PlayerSeat() const {
    return {On(player_->id, iv::ScriptedPositionFore).Real(), On(player_->id, iv::ScriptedPositionStarboard).Real(),
            On(player_->id, iv::ScriptedImageAngle).Real()};
  }
  CInstance* player_ = nullptr;
};

TEST_F(StationPeopleTest, TheRerodoOffersTheConversationThePersonalMissionHasReached) {
  const struct {
    const char* what;
    bool player;
    double state, money;
    bool endGame;
    const char* dialog;  // "" none
    const char* annotation;
  } cases[] = {
      {"between lives", false, 0, 5000, false, "", ""},
      {"between lives, the ending pending", false, 0, 5000, true, "", ""},
      {"not met", true, 0, 5000, false, "VevereMeetPlayer", "Personal Mission"},
      {"met, can pay", true, 1, 4000, false, "VeverePersonalMissionStart", "Start Personal Mission"},
      {"met, cannot pay", true, 1, 3999, false, "VeverePersonalMissionNeedMoney", ""},
      {"bought", true, 2, 5000, false, "", ""},
      {"the ending pending", true, 2, 5000, true, "VevereEndGame", "Rerodo wants to talk"},
  };
  CInstance* rerodo = Person(oVevere);
  for (const auto& c : cases) {
    Global(gv::Player) = c.player ? Value(player_->id) : Value(oNoone);
    On(player_->id, iv::PersonalMissionState) = c.state;
    On(player_->id, iv::Money) = c.money;
    On(player_->id, iv::ScriptedSignal) = 0;
    On(rerodo->id, iv::EndGameConversationReady) = c.endGame ? 1 : 0;
    On(rerodo->id, iv::Annotation) = "";
    On(menu_->id, iv::Mode) = "Game";
    Global(gv::DialogName) = "";
    On(rerodo->id, iv::Activate) = 1;
    Step(rerodo);
    const bool offered = std::string(c.dialog) != "";
    EXPECT_EQ(On(Handle(rerodo), iv::Interactive).Real(), offered ? 1 : 0) << c.what;
    EXPECT_EQ(On(rerodo->id, iv::Activate).Real(), 0) << c.what;  // dropped when nothing is offered
    EXPECT_EQ(Value(Global(gv::DialogName)).Text(), c.dialog) << c.what;
    EXPECT_EQ(On(rerodo->id, iv::Annotation).Text(), c.annotation) << c.what;
    if (offered) {
      EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Dialog") << c.what;
      EXPECT_EQ(Value(Global(gv::DialogSpeakerName)).Text(), "RURUV AVERUZ") << c.what;
      EXPECT_EQ(On(player_->id, iv::ScriptedSignal).Real(), 1) << c.what;
      EXPECT_EQ(PlayerSeat(), DialogSeat(gv::VevereDialogSeat)) << c.what;
      EXPECT_EQ(On(player_->id, iv::ScriptedSitAtPosition).Real(), 1) << c.what;
    } else {
      EXPECT_EQ(On(player_->id, iv::ScriptedSignal).Real(), 0) << c.what;
    }
    if (std::string(c.what) == "the ending pending") {
      EXPECT_EQ(On(rerodo->id, iv::AnnotationColour).Real(), Value(Global(gv::Gold)).Real());
    }
  }
}

TEST_F(StationPeopleTest, EachResponseActsOnceThoughTheDialogRestsOnItsBlock) {
  CInstance* rerodo = Person(oVevere);
  Respond("VevereMeetPlayer", "EngageVevere");
  for (int i = 0; i < 3; ++i) Step(rerodo);
  EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::Money).Real(), 5000);
  // Aboard the station the character's file is written with its progress.
  ASSERT_TRUE(FileOf("Ada Vos"));
  Respond("VeverePersonalMissionStart", "AcceptPersonalMission");
  for (int i = 0; i < 3; ++i) Step(rerodo);
  EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 2);
  EXPECT_EQ(On(player_->id, iv::Money).Real(), 1000);  // the cost taken once
  // A response of another file, or another block, does nothing.
  On(player_->id, iv::PersonalMissionState) = 1;
  Respond("VeverePersonalMissionStart", "Start");
  Step(rerodo);
  Respond("VevereMeetPlayer", "AcceptPersonalMission");
  Step(rerodo);
  EXPECT_EQ(On(player_->id, iv::PersonalMissionState).Real(), 1);
  EXPECT_EQ(On(player_->id, iv::Money).Real(), 1000);
}

TEST_F(StationPeopleTest, PuttingOffTheEndingOpensThePersonalMissionConversationNextStep) {
  CInstance* rerodo = Person(oVevere);
  On(rerodo->id, iv::EndGameConversationReady) = 1;
  On(player_->id, iv::PersonalMissionState) = 1;
  Respond("VevereEndGame", "PersonalMission");
  Step(rerodo);
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Game");  // the ending's conversation is closed
  EXPECT_EQ(On(rerodo->id, iv::EndGameConversationReady).Real(), 0);
  EXPECT_EQ(On(rerodo->id, iv::Activate).Real(), 1);
  Step(rerodo);
  EXPECT_EQ(Value(Global(gv::DialogName)).Text(), "VeverePersonalMissionStart");
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Dialog");
  EXPECT_EQ(On(rerodo->id, iv::Annotation).Text(), "Start Personal Mission");
}

// Whether the war is won is asked of the galaxy's strongholds, and only with the developer flag on.
TEST_F(StationPeopleTest, ARerodoMadeAfterTheLastStrongholdFellHasTheEndingReady) {
  // Two strongholds of enemy factions join the galaxy's stations.
  std::vector<Value> strongholds, owners;
  for (int faction : {1, 2}) {
    CInstance* s = Make(oStation, 3000.0f * faction, 0);
    On(s->id, iv::FactionIndex) = faction;
    On(s->id, iv::Stronghold) = 1;
    On(galaxy_->id, iv::Stations)[On(galaxy_->id, iv::StationCount)] = s->id;
    On(galaxy_->id, iv::StationCount) += 1;
    strongholds.push_back(s->id);
    owners.push_back(faction);
  }
  const struct {
    double developer;
    bool strongholdsFallen, ready;
  } cases[] = {{1, false, false}, {1, true, true}, {0, true, false}, {0, false, false}};
  for (const auto& c : cases) {
    Global(gv::DeveloperShortcut) = c.developer;
    for (size_t i = 0; i < strongholds.size(); ++i)
      On(strongholds[i], iv::FactionIndex) = c.strongholdsFallen ? Global(gv::PlayerFactionIndex) : owners[i];
    CInstance* rerodo = Person(oVevere);
    EXPECT_EQ(On(rerodo->id, iv::EndGameConversationReady).Real(), c.ready ? 1 : 0)
        << c.developer << " " << c.strongholdsFallen;
    EXPECT_EQ(On(rerodo->id, iv::Name).Text(), "Devov Rerodo");
    EXPECT_EQ(On(Handle(rerodo), iv::UseTip).Text(), "Talk to Devov Rerodo");
    EXPECT_EQ(On(Handle(rerodo), iv::Radius).Real(), 64);
    EXPECT_EQ(SkinOf(rerodo->id), "Female_SkinD_1");
    EXPECT_EQ(On(rerodo->id, iv::AnnotationColour).Real(), Value(Global(gv::PersonalMissionColour)).Real());
  }
  for (size_t i = 0; i < strongholds.size(); ++i) On(strongholds[i], iv::FactionIndex) = owners[i];
  Global(gv::DeveloperShortcut) = 0;
}

TEST_F(StationPeopleTest, TheEndingSendsOneShipAtEveryStationAndDeletesTheGalaxysFolder) {
  CInstance* rerodo = Person(oVevere);
  On(rerodo->id, iv::EndGameConversationReady) = 1;
  On(player_->id, iv::PersonalMissionState) = 2;
  const int stations = static_cast<int>(On(galaxy_->id, iv::StationCount).Real());
  On(galaxy_->id, iv::yMin) = 0;
  On(galaxy_->id, iv::yMax) = 40000;
  On(galaxy_->id, iv::Over) = 0;
  On(oMusic, iv::IntroSignal) = 0;
  const std::string folder = host_.SaveArea() + "/Galaxy 1";
  ASSERT_TRUE(std::filesystem::exists(folder));
  Forget();
  AchievementLog achievements(host_);
  Respond("VevereEndGame", "EndGame");
  Step(rerodo);
  EXPECT_EQ(achievements.Raised(), std::vector<std::string>{"ACH_END_GAME"});
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "End Game");
  EXPECT_EQ(On(menu_->id, iv::SecondsSinceEndGame).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::Over).Real(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder));
  const std::vector<CInstance*> ships = LiveOf(oScriptedLiberationShip);
  ASSERT_EQ(static_cast<int>(ships.size()), stations);
  for (int i = 0; i < stations; ++i) {
    const Value station = On(galaxy_->id, iv::Stations)[i];
    CInstance* ship = ships[i];
    EXPECT_EQ(On(ship->id, iv::DestinationStation), station) << i;
    const double f = On(station, bv::y).Real() / 40000;
    EXPECT_NEAR(ship->x, On(station, bv::x).Real(), 0.5) << i;
    EXPECT_NEAR(ship->y, On(station, bv::y).Real() - (3000000 + (18000000 - 3000000) * f), 2) << i;
    const double speed = On(ship->id, iv::Speed).Real();
    EXPECT_TRUE(speed >= 0.9 * 466666.666666667 - 1e-6 && speed <= 1.1 * 466666.666666667 + 1e-6) << speed;
  }
}

TEST_F(StationPeopleTest, EachFactionCharacterTalksThroughItsFilesAndSeatsThePlayerOnTheVisitorsSeat) {
  On(oFactionGlitchers, iv::CharacterName) = "Zeru Vudav";
  const struct {
    int32_t object;
    const char* name, *file, *type, *speaker, *skin;
  } cases[] = {
      {oSovereignCharacter, "Darara Revazado", "BartenderDialogueSovereign", "Sovereign", "DARARA REVAZADO", "Male_SkinD_2"},
      {oFoundryCharacter, "Didivav Ovuvuz", "BartenderDialogueFoundry", "Foundry", "DIDIVAV OVUVUZ", "Male_SkinC_1"},
      {oGlitchersCharacter, "Zeru Vudav", "BartenderDialogueGlitchers", "Glitchers", "Zeru Vudav", "Female_SkinC_2"},
      {oOffworldCharacter, "Zezedu Rereduziv", "BartenderDialogueOffworld", "Offworld", "ZEZEDU REREDUZIV", "Female_SkinC_3"},
  };
  for (const auto& c : cases) {
    CInstance* p = Person(c.object);
    EXPECT_EQ(On(p->id, iv::Name).Text(), c.name);
    EXPECT_EQ(On(p->id, iv::DialogueFile).Text(), c.file);
    EXPECT_EQ(On(p->id, iv::DialogueType).Text(), c.type);
    EXPECT_EQ(SkinOf(p->id), c.skin);
    EXPECT_EQ(On(Handle(p), iv::UseTip).Text(), std::string("Talk to ") + c.name);
    EXPECT_EQ(On(Handle(p), iv::InteriorTip).Text(), c.name);
    EXPECT_EQ(On(Handle(p), iv::Interactive).Real(), 1);
    On(menu_->id, iv::Mode) = "Game";
    On(player_->id, iv::ScriptedSignal) = 0;
    Global(gv::DialogName) = "";
    Step(p);
    EXPECT_EQ(Value(Global(gv::DialogName)).Text(), "") << c.name;  // nothing until used
    On(p->id, iv::Activate) = 1;
    Step(p);
    EXPECT_EQ(Value(Global(gv::DialogName)).Text(), c.file) << c.name;
    EXPECT_EQ(Value(Global(gv::DialogSpeakerName)).Text(), c.speaker) << c.name;
    EXPECT_EQ(On(p->id, iv::Activate).Real(), 0) << c.name;
    EXPECT_EQ(On(player_->id, iv::ScriptedSignal).Real(), 1) << c.name;
    EXPECT_EQ(PlayerSeat(), DialogSeat(gv::NPCDialogSeat)) << c.name;
  }
}

TEST_F(StationPeopleTest, WhileThePlayerIsTheRerodoTheFoundryCharacterEndsTheTutorialFromTheNextStep) {
  CInstance* p = Person(oFoundryCharacter);
  SetTutorialStep(host_, kTutorialAboardStep);
  On(p->id, iv::Activate) = 1;
  Step(p);
  EXPECT_EQ(Value(Global(gv::DialogName)).Text(), "BartenderDialogueFoundry");  // the change comes after
  EXPECT_EQ(On(p->id, iv::DialogueFile).Text(), "TutorialEnd");
  On(p->id, iv::Activate) = 1;
  Step(p);
  EXPECT_EQ(Value(Global(gv::DialogName)).Text(), "TutorialEnd");
  SetTutorialStep(host_, 0);
  Step(p);
  EXPECT_EQ(On(p->id, iv::DialogueFile).Text(), "BartenderDialogueFoundry");
}

TEST_F(StationPeopleTest, TheBartenderStandsSilentInItsOwnClothes) {
  const size_t handles = LiveOf(oUseHandle).size();
  CInstance* b = Person(oBartender);
  EXPECT_EQ(On(b->id, iv::State).Text(), "");
  EXPECT_EQ(On(b->id, bv::depth).Real(), Value(Global(gv::ShipCrewDepth)).Real());
  EXPECT_EQ(Animation(b), "Casual_Idle3");
  EXPECT_FALSE(SkinOf(b->id).empty());
  EXPECT_EQ(LiveOf(oUseHandle).size(), handles);  // nothing to talk to
  Step(b);
  EXPECT_EQ(Value(Global(gv::DialogName)).Text(), "");
}

// The Rerodo is made seated: her body in one of the seated poses and her legs in the seated idle,
// with the legs' frame count taken from that animation.
TEST_F(StationPeopleTest, TheRerodoIsMadeSittingDown) {
  CInstance* rerodo = Person(oVevere);
  const Value legs = On(rerodo->id, iv::MyLegs);
  EXPECT_EQ(Animation(legs), "LegsIdleSat");
  EXPECT_EQ(On(rerodo->id, iv::LegFrameCount).Real(), On(legs, bv::image_number).Real());
  const std::string torso = Animation(rerodo);
  EXPECT_TRUE(torso == "Casual_IdleSat" || torso == "Casual_Idle2" || torso == "Casual_Idle3") << torso;
}

// Every station person's step turns its legs with its body and moves its animation on: the Rerodo,
// each faction's character and the bartender, each stepped once with its body turned.
TEST_F(StationPeopleTest, EachStationPersonsStepTurnsItsLegsWithItsBodyAndMovesItsFrames) {
  Global(gv::TimeScale) = 1;
  On(oFactionGlitchers, iv::CharacterName) = "Zeru Vudav";
  for (int32_t object : {oVevere, oSovereignCharacter, oFoundryCharacter, oGlitchersCharacter, oOffworldCharacter,
                         oBartender}) {
    SCOPED_TRACE(object);
    CInstance* p = Person(object);
    On(p->id, bv::image_angle) = 37;
    On(p->id, iv::LegAngle) = 0;
    On(p->id, iv::TorsoFrame) = 0;
    On(p->id, iv::LegFrame) = 0;
    Step(p);
    EXPECT_EQ(On(p->id, iv::LegAngle).Real(), 37);
    EXPECT_GT(On(p->id, iv::TorsoFrame).Real(), 0);
    EXPECT_GT(On(p->id, iv::LegFrame).Real(), 0);
  }
}

// Every station person draws its body and then its legs' own frame under it, through the person's
// skeleton: the body at its torso frame (at least 1), the legs at their frame and angle, both where
// the body stands.
TEST_F(StationPeopleTest, EachStationPersonDrawsItsBodyAndItsLegs) {
  On(oFactionGlitchers, iv::CharacterName) = "Zeru Vudav";
  for (int32_t object : {oVevere, oSovereignCharacter, oFoundryCharacter, oGlitchersCharacter, oOffworldCharacter,
                         oBartender}) {
    SCOPED_TRACE(object);
    CInstance* p = Person(object);
    const Value legs = On(p->id, iv::MyLegs);
    ASSERT_GT(legs.Real(), 0);
    On(p->id, iv::TorsoFrame) = 0;
    On(p->id, iv::LegFrame) = 4;
    On(p->id, iv::LegAngle) = 33;
    p->x = 120;
    p->y = 80;
    drawn.clear();
    RunEvent(p, 8, 0);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].id, legs.Int());
    EXPECT_EQ(drawn[0].frame, 4);
    EXPECT_EQ(drawn[0].angle, 33);
    EXPECT_EQ(drawn[0].x, 120);
    EXPECT_EQ(drawn[0].y, 80);
    EXPECT_EQ(drawn[1].id, p->id);
    EXPECT_EQ(drawn[1].frame, 1);
  }
}

// Over the game, a faction's character is named in white below itself, and the Rerodo shows the
// annotation its step set, in its colour, then forgets it (the next step sets it again); neither
// while the HUD is off, and the Rerodo's not without a text.
TEST_F(StationPeopleTest, TheFactionCharactersNameAndTheRerodosAnnotationShowOverTheGame) {
  On(menu_->id, iv::HUD) = 1;
  Global(gv::PersonalMissionColour) = 4444;
  CInstance* character = Person(oFoundryCharacter);
  On(character->id, iv::Name) = "Kessa Brand";
  CInstance* rerodo = Person(oVevere);
  board_scene::Recording recording;  // the drawing kept, with the colour of each text
  auto texts = [] {
    std::vector<std::pair<std::string, double>> out;
    for (const board_scene::Drawn& d : board_scene::Recording::Texts()) out.emplace_back(d.text, d.colour);
    return out;
  };
  using Texts = std::vector<std::pair<std::string, double>>;
  for (bool hud : {true, false}) {
    SCOPED_TRACE(hud);
    On(menu_->id, iv::HUD) = hud ? 1 : 0;
    board_scene::Recording::Clear();
    RunEvent(character, 8, 64);
    const Texts named = hud ? Texts{{"Kessa Brand", c_white}} : Texts{};
    EXPECT_EQ(texts(), named);
    for (const char* annotation : {"Talk to the Rerodo", ""}) {
      On(rerodo->id, iv::Annotation) = annotation;
      On(rerodo->id, iv::AnnotationColour) = 255;
      board_scene::Recording::Clear();
      RunEvent(rerodo, 8, 64);
      const Texts shown = hud && *annotation ? Texts{{annotation, 255}} : Texts{};
      EXPECT_EQ(texts(), shown) << annotation;
      EXPECT_EQ(On(rerodo->id, iv::Annotation).Text(), "");
      EXPECT_EQ(On(rerodo->id, iv::AnnotationColour).Real(), 4444);
    }
  }
}

}  // namespace
