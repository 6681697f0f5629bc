// The tutorial's first docking flown within a person's limits (steer.h: a look at the frame at most
// every 12 steps, acted on a reaction later and only on what it showed; each key held at least 6
// steps; each cursor move 16 pixels off where it was meant, in a direction the seed draws), from
// nothing but what the window shows. At least 8 flights in 10 must dock within three minutes of
// game time from the moment the pod is the player's to fly. `make test` flies the first seed on a
// 960x720 window; the soak (`make soak`) ten on each of three windows, and prints each result.
// A slower person (a look twice a second, acted on half a second later) flies both dockings on the
// 960x720 window, as it is and by the README's advice: the tutorial's first seed in `make test`,
// ten seeds of each in the soak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plan_file.h"
#include "playthrough_run.h"
#include "steer.h"
#include "support/image_encode.h"
#include "support/soak.h"

namespace playthrough {
namespace {

constexpr long kThreeMinutes = 3 * 60 * 60;

// The opening as the tutorial plays it (the monologue clicked through), then the flight; the pod's
// docked state is the referee's, never read by the pilot.
struct Display {
  int width, height;
};

// A person at the controls: the quick one (steer.h's limits), or a slower one, with its looks and
// reaction named in the flight's plan line.
struct Person {
  steering::PersonLimits limits;
  std::string advice;  // the plan's words for the advice it flies by ("" none)
  std::string Words(int seed) const {
    std::string w = "as a person seed " + std::to_string(seed);
    if (limits.lookSteps != steering::kPersonLookSteps) w += " looking every " + std::to_string(limits.lookSteps);
    if (limits.reactionSteps != steering::kPersonReactionSteps) w += " reacting after " + std::to_string(limits.reactionSteps);
    if (!advice.empty()) w += " " + advice;
    return w;
  }
};

std::string PlanFor(Display d, int seed, const Person& person, long within, int limit) {
  const std::string middle = std::to_string(d.width / 2) + " " + std::to_string(d.height / 2);
  return "display " + std::to_string(d.width) + "x" + std::to_string(d.height) + "\n"
         "limit " + std::to_string(limit) + "\n"
         "wait 120\n"
         "until oTutorial.State == 2 within 300\n"
         "move " + middle + "\nwait 35\nclick left\nwait 40\nclick left\nwait 40\nclick left\nwait 40\nclick left\nwait 5\n"
         "until oTutorial.State == 4 within 600\n"
         "now: oTutorial.State == 4\n"
         "dock by eye " + person.Words(seed) + " until pod.State == 1 within " + std::to_string(within) + "\n"
         "now: pod.State == 1\n";
}

// The first life after "Skip tutorial": a seated character chosen, the easiest offer at the
// station's mission computer accepted, the dock lift used; the flight is from the pod's first step
// out of the station's bay to its docking at the mission's ship.
std::string MissionPlanFor(Display d, int seed, const Person& person, long within, int limit) {
  return "display " + std::to_string(d.width) + "x" + std::to_string(d.height) + "\n"
         "limit " + std::to_string(100 + limit) + "\n"
         "wait 120\n"
         "until oTutorial.State == 1 within 300\n"
         "tap escape\nwait 30\n"
         "click text \"Skip tutorial\"\n"
         "until menu == \"Character Select\" within 600\n"
         "wait 120\n"
         "aim oPlayer where State == \"CharacterSelect\"\nwait 10\nclick left\n"
         "until menu == \"Game\" and player.State == \"Free\" within 300\n"
         "wait 60\n"
         "walk to oMissionComputer within 900\nwait 20\ntap e\n"
         "until player.State == \"Controlling\" within 300\nwait 60\n"
         "click offer Difficulty == 0\nclick accept\nwait 60\n"
         "now: global.Mission > 0\n"
         "walk to oStationDockLift within 900\nwait 25\ntap e\n"
         "until pod.State == 0 within 600\n"
         "now: pod.State == 0\n"
         "dock by eye " + person.Words(seed) + " until pod.State == 1 within " + std::to_string(within) + "\n"
         "now: pod.State == 1\n";
}

struct Flight {
  bool docked = false;
  long steps = 0;   // from the pod's first step of flight to its docking
  long paused = 0;  // ... of them, the steps the game stood paused
  std::string why;
};

// The steps of a steered flight that the game stood paused, from each Tab that pauses it to the
// next, as the script's commands count them.
long PausedSteps(const std::string& script) {
  std::istringstream in(script.substr(std::min(script.find("# dock by eye as a person"), script.size())));
  std::string command, argument;
  long at = 0, since = 0, paused = 0;
  bool still = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (!(words >> command) || command[0] == '#') continue;
    words >> argument;
    if (command == "down" && argument == "tab") {
      if (still) paused += at - since;
      since = at;
      still = !still;
    }
    at += command == "wait" ? std::stol(argument) : command == "tap" || command == "click" ? 2 : 1;
  }
  return paused + (still ? at - since : 0);
}

// `mission`: the first mission's flight, else the tutorial's; the flight counts from the step of
// the plan's milestone `start` and may last `within` steps, the whole run `limit` seconds of the
// machine's time.
Flight Fly(Display d, int seed, bool mission = false, const Person& person = {}, long within = kThreeMinutes, int limit = 300) {
  Flight f;
  Plan plan;
  std::string error;
  const std::string size = std::to_string(d.width) + "x" + std::to_string(d.height);
  const bool slower = person.limits.lookSteps != steering::kPersonLookSteps || person.limits.reactionSteps != steering::kPersonReactionSteps;
  std::string advised = person.advice;
  std::replace(advised.begin(), advised.end(), ' ', '_');
  const std::string kind = std::string(slower ? "slower_" : "") + (mission ? "person_mission_dock" : "person_dock") + (advised.empty() ? "" : "_" + advised);
  const std::string name = kind + "_" + size + "_seed_" + std::to_string(seed);
  const std::string start = mission ? "pod.State == 0" : "oTutorial.State == 4";
  if (!ParsePlan(mission ? MissionPlanFor(d, seed, person, within, limit) : PlanFor(d, seed, person, within, limit), name, std::string(DW_PLAYTHROUGH_FOLDER) + "/" + name,
                 &plan, &error))
    return f.why = error, f;
  RunOptions options;
  options.plan = &plan;
  options.closeWindow = false;
  options.pictureFolder = TestPictureFolder() + "/playthroughs/" + kind + "/" + size + "/seed-" + std::to_string(seed);
  std::filesystem::remove_all(options.pictureFolder);
  const Report r = Play(plan.setUp, options);
  // The flight as it was steered, beside its frames, for a person to replay and look at
  // (tools/screengrab/playthrough.py <that folder>).
  std::filesystem::create_directories(options.pictureFolder);
  std::ofstream(options.pictureFolder + "/script.txt") << r.steeredScript;
  std::ofstream milestones(options.pictureFolder + "/milestones.txt");
  milestones << "display " << size << "\nlimit " << plan.setUp.limitSeconds << "\n";
  for (const MilestoneOutcome& m : r.milestones) milestones << "step " << m.step << ": " << m.check << "\n";
  for (const std::string& failure : r.failures) f.why += failure + "\n";
  long flying = -1;
  for (const MilestoneOutcome& m : r.milestones) {
    if (m.check == start) flying = m.step;
    if (m.check == "pod.State == 1" && m.met && flying >= 0) f.docked = true, f.steps = m.step - flying;
  f.paused = PausedSteps(r.steeredScript);
  }
  // The limits are the flight's own (the monologue before it is clicked through): a flight whose
  // script broke one was no person's.
  const size_t flight = r.steeredScript.find("# dock by eye as a person");
  if (flight == std::string::npos) return f.docked = false, f.why += "the steered script holds no flight\n", f;
  const std::string broken = steering::PersonLimitsBroken(r.steeredScript.substr(flight), person.limits);
  if (!broken.empty()) f.docked = false, f.why += "the steered script breaks a person's limits at its " + broken + "\n";
  return f;
}

TEST(PersonDocking, EightFlightsInTenDockInTheTutorialWithinThreeMinutes) {
  // The window of the flights that count first; the soak flies as many on the smallest window a
  // player has and on a large one.
  const Display displays[] = {{960, 720}, {800, 600}, {1920, 1080}};
  for (int which = 0; which < SweepCount(3, 1); ++which) {
    const Display d = displays[which];
    const int seeds = SweepCount(10, 1);
    int docked = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      const Flight f = Fly(d, seed);
      if (f.docked && f.steps <= kThreeMinutes) ++docked;
      std::printf("%dx%d seed %d: %s\n", d.width, d.height, seed,
                  f.docked ? ("docked " + std::to_string(f.steps) + " steps (" + std::to_string(f.steps / 60) + " s of game time) into the flight").c_str()
                           : ("not docked: " + f.why).c_str());
      std::fflush(stdout);
    }
    // Eight in ten, or all of the few the short run flies.
    EXPECT_GE(docked * 10, 8 * seeds) << docked << " of " << seeds << " docked at " << d.width << "x" << d.height;
  }
}

TEST(PersonDocking, EightFlightsInTenDockAtTheFirstMissionsShipWithinThreeMinutes) {
  // From the station's bay out to the mission's ship, on the window of the tutorial's flights.
  const Display d{960, 720};
  const int seeds = SweepCount(10, 1);
  int docked = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const Flight f = Fly(d, seed, true);
    if (f.docked && f.steps <= kThreeMinutes) ++docked;
    std::printf("first mission %dx%d seed %d: %s\n", d.width, d.height, seed,
                f.docked ? ("docked " + std::to_string(f.steps) + " steps (" + std::to_string(f.steps / 60) + " s of game time) into the flight").c_str()
                         : ("not docked: " + f.why).c_str());
    std::fflush(stdout);
  }
  EXPECT_GE(docked * 10, 8 * seeds) << docked << " of " << seeds << " docked at the first mission's ship";
}

// A slower person: a look twice a second, acted on half a second later; and the same person
// flying by the README's advice.
constexpr steering::PersonLimits kSlower{30, 30};
constexpr long kTenMinutes = 10 * 60 * 60;

// The slower person's flights (ten seeds in the soak, the first in the short run) at the tutorial's
// ship or the first mission's, each result printed with its time: how many docked within `within`.
int FlySlower(bool mission, const std::string& advice, long within) {
  const Display d{960, 720};
  const int seeds = SweepCount(10, 1);
  int docked = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const Flight f = Fly(d, seed, mission, {kSlower, advice}, kTenMinutes, 1500);
    if (f.docked && f.steps <= within) ++docked;
    std::string paused;
    if (f.paused > 0) paused = ", " + std::to_string(f.paused / 60) + " s of it paused";
    std::printf("slower person%s%s, %s, %dx%d seed %d: %s\n", advice.empty() ? "" : " ", advice.c_str(), mission ? "first mission" : "tutorial",
                d.width, d.height, seed,
                f.docked ? ("docked " + std::to_string(f.steps) + " steps (" + std::to_string(f.steps / 60) + " s" + paused + ") into the flight").c_str()
                         : ("not docked: " + f.why).c_str());
    std::fflush(stdout);
  }
  EXPECT_GE(docked * 10, 8 * seeds) << docked << " of " << seeds << " docked within " << within / 60 << " s";
  return docked;
}

// The short run flies the tutorial's first seed; the rest are the soak's.
TEST(SlowerPersonDocking, DocksInTheTutorialWithinThreeMinutes) { FlySlower(false, "", kThreeMinutes); }

// Tab pauses the flight under the inventory: looked at and acted on from there, the reaction costs
// no drift. The time counts the pauses.
TEST(SlowerPersonDocking, PausingToLookDocksInTheTutorialWithinThreeMinutes) { FlySlower(false, "pausing to look", kThreeMinutes); }

// Leaving the station, the home station's green "Home" label lies behind the pod, often nearer than
// the mission's ship: taken for the airlock it sends the pod back, and a flight took minutes.
TEST(SlowerPersonDocking, DocksAtTheFirstMissionsShipWithinTenMinutes) { FlySlower(true, "", kTenMinutes); }

TEST(SlowerPersonDocking, PassingHomeByDocksAtTheFirstMissionsShipWithinThreeMinutes) {
  FlySlower(true, "passing Home by", kThreeMinutes);
}

}  // namespace
}  // namespace playthrough
