// The seats of a station's interior: the table every layout shares, who counts as sitting on a
// seat (resting, chooseable and within 4 px), the nearest empty seat, the seat a person is in, the
// "Choose a New Character" handles at the empty ones, and the seating of a faction visitor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/modules_scripts.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class StationSeatingTest : public GalaxyTest {
 protected:
  StationSeatingTest() {
    host_.Errors().Clear();
    Run(qsl_Script_SetUpStationSeating);
    station_ = Spawn(oStation, 0, 0);
    building_ = Make(oMarker);
    On(building_->id, iv::Station) = 1;
    On(building_->id, iv::MyStation) = station_->id;
    On(station_->id, iv::MyBuilding) = building_->id;
    On(station_->id, iv::OriginalFactionIndex) = layout_;
  }
  Value Seat(int i) const { return Value(Global(gv::CharacterSeats)).At(layout_, i); }
  double SeatFore(int i) const { return Seat(i)[0].Real(); }
  double SeatStarboard(int i) const { return Seat(i)[1].Real(); }
  // A person of the roster (resting and chooseable unless told otherwise) at a place aboard.
  CInstance* Person(double fore, double starboard, double resting = 1, double selectable = 1) {
    CInstance* p = Make(oPlayer);
    On(p->id, iv::Fore) = fore;
    On(p->id, iv::Starboard) = starboard;
    On(p->id, iv::Resting) = resting;
    On(p->id, iv::CharSelectable) = selectable;
    On(p->id, iv::Parent) = building_->id;
    return p;
  }
  std::vector<CInstance*> Handles() const { return Live(oCharacterSeat); }
  const double layout_ = On(oFactionGlitchers, iv::FactionIndex).Real();
  CInstance* station_;
  CInstance* building_;
};

// Each layout's row of the table, by the faction objects' own indexes.
TEST_F(StationSeatingTest, TheSeatTableHoldsEveryLayoutsSeats) {
  EXPECT_EQ(Global(gv::StationCharacterSeats).Real(), 4);
  const struct {
    int32_t faction;
    double vevere[3], npc[3], npcDialog[3], vevereDialog[3], last[3];
  } cases[] = {
      {oFactionSovereign, {1055, 1114, 308}, {1037, 1376, 69}, {1036, 1330, 290}, {1073, 1170, 92}, {1071, 1277, 158}},
      {oFactionOffworld, {1086, 1119, 243}, {1048, 1333, 0}, {1091, 1350, 144}, {1096, 1157, 149}, {1068, 1277, 173}},
      {oFactionFoundry, {1098, 1137, 0}, {1073, 1155, 161}, {1038, 1137, 342}, {1134, 1154, 157}, {1085, 1260, 180}},
      {oFactionGlitchers, {1113, 1110, 277}, {1119, 1297, 195}, {1090, 1285, 286}, {1132, 1110, 225}, {1091, 1245, 179}},
  };
  for (const auto& c : cases) {
    const Value r = On(c.faction, iv::FactionIndex);
    const Value vevere = Value(Global(gv::VevereSeat)[r]), npc = Value(Global(gv::NPCSeat)[r]);
    const Value npcDialog = Value(Global(gv::NPCDialogSeat)[r]), vevereDialog = Value(Global(gv::VevereDialogSeat)[r]);
    const Value last = Value(Global(gv::CharacterSeats)).At(r, 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(vevere[k].Real(), c.vevere[k]) << c.faction;
      EXPECT_EQ(npc[k].Real(), c.npc[k]) << c.faction;
      EXPECT_EQ(npcDialog[k].Real(), c.npcDialog[k]) << c.faction;
      EXPECT_EQ(vevereDialog[k].Real(), c.vevereDialog[k]) << c.faction;
      EXPECT_EQ(last[k].Real(), c.last[k]) << c.faction;
    }
    EXPECT_EQ(Run(qsl_Script_GetSeatPositionFore, {vevere}).Real(), c.vevere[0]);
    EXPECT_EQ(Run(qsl_Script_GetSeatPositionStarboard, {vevere}).Real(), c.vevere[1]);
    EXPECT_EQ(Run(qsl_Script_GetSeatLookAngle, {vevere}).Real(), c.vevere[2]);
  }
}

// Every seat of the characters' table, each layout's four in order.
TEST_F(StationSeatingTest, EveryCharacterSeatOfEveryLayout) {
  const struct {
    int32_t faction;
    double seats[4][3];
  } rows[] = {
      {oFactionSovereign, {{1095, 1211, 159}, {1086, 1233, 159}, {1079, 1255, 159}, {1071, 1277, 158}}},
      {oFactionOffworld, {{1053, 1188, 215}, {1065, 1215, 195}, {1068, 1246, 180}, {1068, 1277, 173}}},
      {oFactionFoundry, {{1061, 1188, 270}, {1085, 1209, 180}, {1083, 1232, 180}, {1085, 1260, 180}}},
      {oFactionGlitchers, {{1065, 1182, 227}, {1078, 1199, 209}, {1085, 1217, 199}, {1091, 1245, 179}}},
  };
  for (const auto& r : rows) {
    const Value layout = On(r.faction, iv::FactionIndex);
    for (int i = 0; i < 4; ++i) {
      const Value seat = Value(Global(gv::CharacterSeats)).At(layout, i);
      EXPECT_EQ(Run(qsl_Script_GetSeatPositionFore, {seat}).Real(), r.seats[i][0]) << r.faction << " " << i;
      EXPECT_EQ(Run(qsl_Script_GetSeatPositionStarboard, {seat}).Real(), r.seats[i][1]) << r.faction << " " << i;
      EXPECT_EQ(Run(qsl_Script_GetSeatLookAngle, {seat}).Real(), r.seats[i][2]) << r.faction << " " << i;
    }
  }
}

// Exactly 4 px away still sits; 4.001 does not; only resting, chooseable people count.
TEST_F(StationSeatingTest, ASeatIsTakenByARestingChooseablePersonWithinFourPixels) {
  const struct {
    double away, resting, selectable;
    bool taken;
  } cases[] = {
      {0, 1, 1, true}, {4, 1, 1, true}, {4.001, 1, 1, false}, {0, 0, 1, false}, {0, 1, 0, false}, {0, 0.4, 1, false},
  };
  CInstance* p = Person(0, 0);
  for (const auto& c : cases) {
    On(p->id, iv::Fore) = SeatFore(1) + c.away;
    On(p->id, iv::Starboard) = SeatStarboard(1);
    On(p->id, iv::Resting) = c.resting;
    On(p->id, iv::CharSelectable) = c.selectable;
    EXPECT_EQ(Run(qsl_Script_SeatHasPlayer, {Seat(1)}).Real(), c.taken ? 1 : 0) << c.away << " " << c.resting;
    // The seat a person is in asks neither: only how near it is.
    const Value in = Run(qsl_Script_SeatPlayerIsIn, {p->id});
    if (c.away <= 4) EXPECT_EQ(in[0].Real(), SeatFore(1)) << c.away;
    else EXPECT_EQ(in.Real(), -1) << c.away;
  }
}

TEST_F(StationSeatingTest, APersonOffAStationBuildingIsInNoSeat) {
  CInstance* p = Person(SeatFore(0), SeatStarboard(0));
  ASSERT_TRUE(Run(qsl_Script_SeatPlayerIsIn, {p->id}).IsArray());
  On(building_->id, iv::Station) = 0;
  EXPECT_EQ(Run(qsl_Script_SeatPlayerIsIn, {p->id}).Real(), -1);
  On(building_->id, iv::Station) = 1;
  On(p->id, iv::Parent) = oNoone;
  EXPECT_EQ(Run(qsl_Script_SeatPlayerIsIn, {p->id}).Real(), -1);
}

// The nearest empty seat; at equal distances the lower index; none empty gives oNoone.
TEST_F(StationSeatingTest, TheNearestEmptySeatSkipsTakenOnesAndPrefersTheLowerIndexOnATie) {
  const auto nearest = [&](double fore, double starboard) {
    return Run(qsl_Script_GetNearestEmptySeat, {station_->id, fore, starboard});
  };
  EXPECT_EQ(nearest(SeatFore(2), SeatStarboard(2))[1].Real(), SeatStarboard(2));
  // Half-way between seats 0 and 1: seat 0.
  const double midFore = (SeatFore(0) + SeatFore(1)) / 2, midStarboard = (SeatStarboard(0) + SeatStarboard(1)) / 2;
  EXPECT_EQ(nearest(midFore, midStarboard)[1].Real(), SeatStarboard(0));
  Person(SeatFore(2), SeatStarboard(2));
  // Seat 2 taken: seat 1 (19 px away) before seat 3 (29 px).
  EXPECT_EQ(nearest(SeatFore(2), SeatStarboard(2))[1].Real(), SeatStarboard(1));
  Person(SeatFore(0), SeatStarboard(0));
  Person(SeatFore(1), SeatStarboard(1));
  Person(SeatFore(3), SeatStarboard(3));
  EXPECT_EQ(nearest(SeatFore(2), SeatStarboard(2)).Real(), oNoone);
}

// Every old handle goes; one is made at each empty seat; the tutorial keeps the last one made,
// or its previous value when none is.
TEST_F(StationSeatingTest, HandlesStandAtTheEmptySeatsOnly) {
  CInstance* tutorial = Make(oTutorial);
  On(tutorial->id, iv::EmptySeat) = 77;
  Run(qsl_Script_CreateUseHandlesForEmptySeats, {station_->id});
  ASSERT_EQ(Handles().size(), 4u);
  Person(SeatFore(1), SeatStarboard(1));
  Person(SeatFore(3), SeatStarboard(3));
  Run(qsl_Script_CreateUseHandlesForEmptySeats, {station_->id});
  const std::vector<CInstance*> handles = Handles();
  ASSERT_EQ(handles.size(), 2u);
  for (size_t n = 0; n < handles.size(); ++n) {
    const int seat = n == 0 ? 0 : 2;
    EXPECT_EQ(On(handles[n]->id, iv::Fore).Real(), SeatFore(seat));
    EXPECT_EQ(On(handles[n]->id, iv::Starboard).Real(), SeatStarboard(seat));
    EXPECT_EQ(On(handles[n]->id, iv::Parent).Real(), building_->id);
    EXPECT_EQ(On(handles[n]->id, iv::Name).Text(), "Character Select");
  }
  EXPECT_EQ(On(tutorial->id, iv::EmptySeat).Real(), handles[1]->id);
  Person(SeatFore(0), SeatStarboard(0));
  Person(SeatFore(2), SeatStarboard(2));
  On(tutorial->id, iv::EmptySeat) = 77;
  Run(qsl_Script_CreateUseHandlesForEmptySeats, {station_->id});
  EXPECT_TRUE(Handles().empty());
  EXPECT_EQ(On(tutorial->id, iv::EmptySeat).Real(), 77);
}

// A handle offers a new character, unless the player plays the Rerodo; using it leaves the life
// as changing character does: a character knocked out in the open brings up the save warning,
// which comes back to the game when dismissed.
TEST_F(StationSeatingTest, UsingAnEmptySeatLeavesTheLifeExceptForTheRerodo) {
  Run(qsl_Script_CreateUseHandlesForEmptySeats, {station_->id});
  CInstance* seat = Handles().at(0);
  const Value handle = On(seat->id, iv::UseHandle);
  CInstance* menu = Make(oMenu);
  CInstance* player = Make(oPlayer);
  On(player->id, iv::Parent) = player->id;
  On(player->id, iv::Status) = "Active";
  On(player->id, iv::State) = "Unconscious";
  On(player->id, iv::IsChallengeCharacter) = 0;
  Global(gv::Player) = player->id;
  Global(gv::DeveloperMode) = 0;
  for (double vevere : {1.0, 0.0}) {
    SetTutorialStep(host_, vevere ? kTutorialAboardStep : 0);
    On(menu->id, iv::Mode) = "Game";
    On(seat->id, iv::Activate) = 1;
    Run(qsl_Object_oCharacterSeat_Step_0, {}, seat);
    EXPECT_EQ(On(handle, iv::Interactive).Real(), vevere ? 0 : 1);
    EXPECT_EQ(On(menu->id, iv::Mode).Text(), vevere ? "Game" : "Save Warning") << vevere;
  }
  EXPECT_EQ(On(menu->id, iv::SaveWarningResumeMode).Text(), "Game");
  EXPECT_EQ(On(menu->id, iv::QuitAfterSaving).Real(), 0);  // a change of character, not quitting
  EXPECT_EQ(On(seat->id, iv::Activate).Real(), 0);
}

// A new seat handle read back: still, unseen, on the floor markers' depth, named for character
// choice, with a prompt to choose a new character.
TEST_F(StationSeatingTest, ASeatHandleIsMadeStillUnseenOnTheFloorMarkersDepthWithItsPrompt) {
  Make(oTutorial);
  Global(gv::ShipFloorMarkerDepth) = -13;
  Run(qsl_Script_CreateUseHandlesForEmptySeats, {station_->id});
  const std::vector<CInstance*> handles = Handles();
  ASSERT_EQ(handles.size(), 4u);
  for (CInstance* seat : handles) {
    EXPECT_EQ(On(seat->id, bv::depth).Real(), -13);
    EXPECT_EQ(On(seat->id, bv::image_speed).Real(), 0);
    EXPECT_EQ(On(seat->id, bv::sprite_index).Real(), sNull);
    EXPECT_EQ(On(seat->id, iv::Name).Text(), "Character Select");
    const Value handle = On(seat->id, iv::UseHandle);
    EXPECT_EQ(Value(On(handle, iv::InteriorTip)).Text(), "Character Select");
    EXPECT_EQ(Value(On(handle, iv::ExteriorTip)).Text(), "");
    EXPECT_EQ(Value(On(handle, iv::UseTip)).Text(), Run(qsl_Script_UseText, {"Choose a New Character"}).Text());
    EXPECT_EQ(On(handle, iv::Radius).Real(), 25);
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  }
}

}  // namespace
