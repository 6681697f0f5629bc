// The characters of a friendly station: seats filled from saved and random characters, extras by
// the lift, retired and pending-rescue characters sent off, captives settled, and extras restored
// when seats free up.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "lives_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class StationCharactersTest : public LivesTest {
 protected:
  // The station's building exists before its characters are generated.
  StationCharactersTest() { On(home_->id, iv::MyBuilding) = interior_->id; }
  void Generate() { Run(qsl_Script_GenerateCharactersOnStation, {home_->id}); }
  double Get(CInstance* c, InstanceSlot s) const { return On(c->id, s).Real(); }
};

TEST_F(StationCharactersTest, SavedCharactersAreToppedUpWithRandomOnesAndTakeTheSeatsInOrder) {
  Random_SetSeed(3);
  CInstance* a = Saved("Ada", "Vos", "Available");
  CInstance* b = Saved("Bram", "Lin", "Active");
  Generate();
  const std::vector<CInstance*> all = Chooseable();
  ASSERT_EQ(all.size(), 4u);  // two random characters fill the four seats
  std::set<std::vector<double>> seats;
  for (size_t i = 0; i < all.size(); ++i) {
    CInstance* c = all[i];
    seats.insert({Get(c, iv::Fore), Get(c, iv::Starboard), Get(c, iv::MyImageAngle)});
    EXPECT_EQ(Get(c, iv::Parent), interior_->id) << i;
    EXPECT_EQ(Get(c, iv::CharSelectable), 1) << i;
    EXPECT_EQ(Get(c, iv::CharExtra), 0) << i;
    EXPECT_EQ(Get(c, iv::Resting), 1) << i;
  }
  // Seats 0 to 3 of the station's layout, one character each.
  EXPECT_EQ(seats, (std::set<std::vector<double>>{SeatOfHome(0), SeatOfHome(1), SeatOfHome(2), SeatOfHome(3)}));
  EXPECT_EQ(Get(a, iv::CharSelectable), 1);
  EXPECT_EQ(Get(b, iv::CharSelectable), 1);
  EXPECT_TRUE(EmptySeatHandles().empty());  // every seat is taken: none offers a new character
  EXPECT_EQ(ContentsFaults(interior_), "");
}

TEST_F(StationCharactersTest, BeyondTheSeatsCharactersWaitByTheLiftAndThePlayerKeepsWalking) {
  const struct {
    const char* what;
    bool player;
    int saved;
    size_t chooseable;
    int extras;
  } cases[] = {
      {"five saved, nobody in play", false, 5, 5, 1},
      {"four saved", false, 4, 4, 0},
      {"the player and three saved", true, 3, 4, 0},
      {"the player and four saved", true, 4, 5, 1},
  };
  const char* names[] = {"Ada", "Bram", "Celi", "Dora", "Eli"};
  for (const auto& c : cases) {
    ClearRoster();
    Global(gv::Player) = oNoone;
    CInstance* player = nullptr;
    if (c.player) {
      player = Saved("Zed", "Player", "Active", false);
      Aboard(player, 333, 44);
      Global(gv::Player) = player->id;
    }
    std::vector<CInstance*> saved;
    for (int i = 0; i < c.saved; ++i) saved.push_back(Saved(names[i], "Vos", "Available"));
    Generate();
    EXPECT_EQ(Chooseable().size(), c.chooseable) << c.what;  // no random character added
    int extras = 0;
    for (CInstance* s : saved) {
      if (Get(s, iv::CharExtra) == 1) {
        extras += 1;
        EXPECT_EQ(Get(s, iv::CharSelectable), 0) << c.what;
        EXPECT_EQ(Get(s, iv::Fore), 640) << c.what;
        EXPECT_EQ(Get(s, iv::Starboard), 96) << c.what;
        EXPECT_EQ(Get(s, iv::MyImageAngle), 0) << c.what;
      }
    }
    EXPECT_EQ(extras, c.extras) << c.what;
    if (player) {
      EXPECT_EQ(Get(player, iv::Fore), 333) << c.what;
      EXPECT_EQ(Get(player, iv::CharExtra), 0) << c.what;
    }
  }
}

TEST_F(StationCharactersTest, RetiredAndPendingRescueCharactersLeaveAndOnlyTheWantedKeepTheirFiles) {
  CInstance* rescuer = Saved("Ada", "Vos", "Available");
  On(rescuer->id, iv::PersonalMissionRescueAgent) = "Bram Lin";
  On(rescuer->id, iv::PersonalMissionState) = 1;
  CInstance* wanted = Saved("Bram", "Lin", "PendingRescue");
  CInstance* unwanted = Saved("Celi", "Vos", "PendingRescue");
  CInstance* retired = Saved("Dora", "Lin", "Retired");
  CInstance* dead = Saved("Eli", "Vos", "Dead", false);
  Generate();
  EXPECT_TRUE(Destroyed(wanted->id));
  EXPECT_TRUE(Destroyed(unwanted->id));
  EXPECT_TRUE(Destroyed(retired->id));
  EXPECT_TRUE(FileOf("Bram Lin"));    // someone is on the way
  EXPECT_FALSE(FileOf("Celi Vos"));   // nobody is: the file goes
  EXPECT_TRUE(FileOf("Dora Lin"));    // kept for the legends
  EXPECT_FALSE(Destroyed(dead->id));  // left as it is, and not seated
  EXPECT_NE(Get(dead, iv::Parent), interior_->id);
  // A rescue is pending: no new character is made a rescuer, the seats still fill.
  EXPECT_EQ(Chooseable().size(), 4u);
}

// A captive the chosen character was not sent for, whose rescuer is gone: nobody will rescue it
// now, so the player's own reaches the friends through the workshop, and a friend's (come from the
// workshop) goes with its file. Either way it leaves the roster and the station.
TEST_F(StationCharactersTest, AnUnwantedCaptiveOfThePlayersOwnGoesToTheWorkshop) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "the player's own" : "a friend's");
    ClearRoster();
    const int sent = SentToWorkshop();
    CInstance* captive = Saved("Celi", "Vos", "PendingRescue");
    if (!own) On(captive->id, iv::OriginalOwner) = "76561198000000002";
    Generate();
    EXPECT_EQ(SentToWorkshop() - sent, own ? 1 : 0);
    EXPECT_FALSE(FileOf("Celi Vos"));
    EXPECT_TRUE(Destroyed(captive->id));
  }
}

TEST_F(StationCharactersTest, ACaptiveGoesToTheWorkshopWhenARescueIsPendingOrTheSeatsAreFull) {
  const struct {
    const char* what;
    int available;
    bool rescuePending;
    bool sent;
  } cases[] = {
      {"seats to fill, no rescue", 1, false, false},
      {"a rescue pending", 1, true, true},
      {"enough characters", 4, false, true},
  };
  const char* names[] = {"Ada", "Bram", "Celi", "Dora"};
  for (const auto& c : cases) {
    ClearRoster();
    const int sent = SentToWorkshop();
    Global(gv::CapturedAgent) = oNoone;
    for (int i = 0; i < c.available; ++i) {
      CInstance* s = Saved(names[i], "Vos", "Available");
      if (c.rescuePending && i == 0) {
        On(s->id, iv::PersonalMissionRescueAgent) = "Someone Else";
        On(s->id, iv::PersonalMissionState) = 0;
      }
    }
    CInstance* captive = Saved("Eli", "Byron", "Captured");
    Generate();
    EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), captive->id) << c.what;
    EXPECT_EQ(SentToWorkshop() - sent, c.sent ? 1 : 0) << c.what;
    EXPECT_FALSE(Destroyed(captive->id)) << c.what;
  }
}

TEST_F(StationCharactersTest, TheFirstNewCharacterMaySometimesTakeTheCaptivesSurname) {
  int family = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    ClearRoster();
    Global(gv::CapturedAgent) = oNoone;
    CInstance* captive = Saved("Eli", "Tamsin", "Captured", false);
    Random_SetSeed(seed);
    Generate();
    int namesakes = 0;
    for (CInstance* c : Chooseable()) {
      if (On(c->id, iv::Surname).Text() == "Tamsin") {
        namesakes += 1;
        EXPECT_EQ(On(c->id, iv::Name).Text(), On(c->id, iv::Forename).Text() + " Tamsin");
      }
    }
    EXPECT_LE(namesakes, 1) << seed;  // only the first new character
    family += namesakes;
    (void)captive;
  }
  EXPECT_GT(family, 3);   // one chance in three
  EXPECT_LT(family, 20);
}

TEST_F(StationCharactersTest, AChallengeCharacterStandsByTheLiftAndItsSeatStaysEmpty) {
  Saved("Ada", "Vos", "Available");
  CInstance* challenger = Saved("Bram", "Lin", "Available", false);
  On(challenger->id, iv::IsChallengeCharacter) = 1;
  Saved("Celi", "Lin", "Available");
  Generate();
  EXPECT_EQ(Get(challenger, iv::Fore), 640);
  EXPECT_EQ(Get(challenger, iv::Starboard), 96);
  EXPECT_EQ(Get(challenger, iv::CharExtra), 0);
  // Not counted: two are made up to the four seats. The challenger uses up a seat number, so one
  // seat of the four stays empty and the character numbered past the seats waits as an extra.
  const std::vector<CInstance*> all = Chooseable();
  ASSERT_EQ(all.size(), 5u);
  std::set<std::pair<double, double>> seated;
  int extras = 0;
  for (CInstance* c : all) {
    if (c == challenger) continue;
    if (Get(c, iv::CharExtra) == 1) extras += 1;
    else seated.insert({Get(c, iv::Fore), Get(c, iv::Starboard)});
  }
  EXPECT_EQ(extras, 1);
  EXPECT_EQ(seated.size(), 3u);
  EXPECT_FALSE(seated.count({640, 96}));
  // The seat left empty, and only that one, offers a new character.
  std::vector<std::pair<double, double>> empty;
  for (int n = 0; n < 4; ++n)
    if (!seated.count({SeatOfHome(n)[0], SeatOfHome(n)[1]})) empty.push_back({SeatOfHome(n)[0], SeatOfHome(n)[1]});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(EmptySeatHandles(), empty);
}

TEST_F(StationCharactersTest, BeforeAnyCaptureThereIsNoCaptiveToRescue) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    ClearRoster();
    Global(gv::CapturedAgent) = Value();  // as the start leaves it
    Random_SetSeed(seed);
    Generate();
    EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), oNoone);
    for (CInstance* c : Chooseable()) EXPECT_TRUE(Value(On(c->id, iv::Surname)).IsString()) << seed;
  }
}

TEST_F(StationCharactersTest, ExtrasComeBackAsSeatsFreeUp) {
  const struct {
    int extras, chooseable;
    int restored;
    double left;
  } cases[] = {{2, 3, 1, 1}, {2, 1, 2, 0}, {0, 2, 0, 0}, {3, 4, 0, 3}};
  for (const auto& c : cases) {
    ClearRoster();
    std::vector<CInstance*> extras;
    for (int i = 0; i < c.chooseable; ++i) Saved("Ada", "Vos", "Available", false);
    for (int i = 0; i < c.extras; ++i) {
      CInstance* e = Saved("Bram", "Lin", "Available", false);
      On(e->id, iv::CharExtra) = 1;
      extras.push_back(e);
    }
    Run(qsl_Script_RestoreExtraCharacters);
    int restored = 0;
    for (CInstance* e : extras) restored += Get(e, iv::CharExtra) == 0;
    EXPECT_EQ(restored, c.restored) << c.extras << " " << c.chooseable;
    EXPECT_EQ(On(oMenu, iv::ExtraCharacters).Real(), c.left) << c.extras << " " << c.chooseable;
  }
}

// A character put out near its station leaves whatever carried it and stands a fifth of the HUD's
// tracking range from the station, in a direction of chance; one with no station takes home.
TEST_F(StationCharactersTest, ACharacterPlacedNearItsStationStandsAFifthOfTheTrackingRangeFromIt) {
  CInstance* camera = instance_exists(oCamera) ? nullptr : Make(oCamera);
  (void)camera;
  On(Value(oCamera), iv::HUDTrackingRange) = 5000;
  Global(gv::HomeStation) = home_->id;
  home_->x = 3000;
  home_->y = -2000;
  CInstance* other = Make(oStation, -700, 400);
  std::set<double> directions;
  for (int seed = 1; seed <= 6; ++seed) {
    for (bool homeless : {true, false}) {
      SCOPED_TRACE(testing::Message() << seed << (homeless ? " no station" : " its own station"));
      Random_SetSeed(seed);
      CInstance* c = Saved("Ada", "Vos", "Active", false);
      Aboard(c, 500, 60);
      const double carried = On(interior_->id, iv::ContentsCount).Real();
      On(c->id, iv::MyStation) = homeless ? Value(oNoone) : Value(other->id);
      // The direction is the next draw of the random stream.
      Random_SetSeed(seed + 100);
      const double direction = random_range(0, 360).Real() * M_PI / 180;
      Random_SetSeed(seed + 100);
      Run(qsl_Script_PlacePlayerNearTheirStation, {}, c);
      CInstance* station = homeless ? home_ : other;
      EXPECT_EQ(Get(c, iv::MyStation), station->id);
      EXPECT_EQ(On(interior_->id, iv::ContentsCount).Real(), carried - 1);
      EXPECT_NEAR(std::hypot(c->x - station->x, c->y - station->y), 1000, 1e-3);
      EXPECT_NEAR(c->x, station->x + 1000 * std::cos(direction), 1e-3);
      EXPECT_NEAR(c->y, station->y - 1000 * std::sin(direction), 1e-3);
      directions.insert(std::round(std::atan2(c->y - station->y, c->x - station->x) * 1000));
    }
  }
  EXPECT_GT(directions.size(), 3u);
}

}  // namespace
