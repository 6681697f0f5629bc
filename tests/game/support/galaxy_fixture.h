// A test of the galaxy: the game test host with the galaxy controller, the camera and the five
// factions, and stand-ins for what the galaxy needs of parts of the game not built here: the
// instance commands (instance_create runs the object's create event, instance_destroy its destroy
// event), sprite sizes and masks from the manifest, a recording surface device, and a short list of
// surnames for the stations' founders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "game_fixture.h"

// One recorded drawing or surface call: its name and its arguments as numbers.
struct GalaxyDrawCall {
  std::string name;
  std::vector<double> args;
};

class GalaxyTest : public GameTest {
 public:
  // A new instance as instance_create makes it: its create event runs.
  CInstance* Spawn(int32_t objectIndex, double x = 0, double y = 0);
  // Destroys an instance as instance_destroy does: its destroy event runs and it stops being live.
  void Kill(CInstance* instance);
  // Removes the destroyed instances for good, as the runner does at the end of a step.
  void RemoveDestroyed();
  static GalaxyTest* Current();
  // Live instances of exactly this object, in creation order.
  std::vector<CInstance*> Live(int32_t objectIndex) const;
  // Instances of exactly this object that are not destroyed, parked ones too (saving the galaxy
  // parks its stations and blobs), in creation order.
  std::vector<CInstance*> Kept(int32_t objectIndex) const;

 protected:
  GalaxyTest();
  ~GalaxyTest() override;

  // Seeds the random source, as the runner's random_set_seed does.
  static void Seed(uint32_t seed);
  // Runs a script on the galaxy controller.
  game::Value OnGalaxy(ScriptFunction f, std::initializer_list<game::Value> args = {});
  // Generates a whole galaxy on the controller from a seed.
  void Generate(uint32_t seed);
  // The controller's station list, in list order.
  std::vector<int32_t> StationList() const;
  // A station's connections, in list order.
  std::vector<int32_t> ConnectionsOf(int32_t station) const;
  // A station made without placement: at (x, y) with a faction, its galactic coordinates matching.
  CInstance* MakeStation(double x, double y, int faction);
  // A nebula blob made without a region: at (x, y), of the faction, with the radius, its galactic
  // coordinates matching.
  CInstance* MakeBlob(double x, double y, int faction, double radius, int32_t region = 0);
  // Galactic coordinates that match where the instance stands now.
  void SetGalacticFromPosition(CInstance* in);
  // Turns the log on: white-listed channels reach the log buffer.
  void WatchLog();
  // Lines of one channel that reached the log buffer (white-listed channels, with the log on),
  // each as its parts joined by single blanks.
  std::vector<std::string> LogLines(const std::string& channel) const;
  // The drawing and surface calls recorded so far (all, or of one name).
  static std::vector<GalaxyDrawCall>& DrawCalls();
  static std::vector<GalaxyDrawCall> DrawCalls(const std::string& name);
  // How many enemy factions the galaxy counts (4 in the game; fewer make small galaxies). The
  // faction set-up still makes all five faction objects; only the count it leaves is lowered.
  static void SetEnemyFactions(int count);
  // Whether the recording device says a surface exists.
  static void SetSurfaceExists(bool exists);
  // The surnames the stations' founders are drawn from, in turn from the first.
  static void SetSurnames(const std::vector<std::string>& surnames);

  CInstance* galaxy_;
  CInstance* camera_;

 private:
  std::vector<std::pair<int32_t, void*>> savedGetters_, savedSetters_;
  std::vector<std::pair<std::string, BuiltinFunction>> savedBodies_;
  std::vector<CInstance*> dead_;
  // The ids of the instances made with their create event run, in the order made.
  std::vector<int32_t> spawned_;
};
