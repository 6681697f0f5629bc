// Gadgets aboard a generated mission ship: the item tables and registry as the game's start leaves
// them, the player put aboard with an inventory, a gadget made through its create event and put in
// his hands, and its step run as the frame loop runs it (the shared item step that its
// event_inherited runs first, then its own). Targets are the ship's own guards, sentries, doors and
// terminals, placed by the test where the beam should or should not reach; everything else that a
// beam could reach is moved out of the room's way first. Sounds played, achievements asked for and
// particle bursts are recorded.
#pragma once
#include <string>
#include <vector>

#include "game/interior/interior_fixture.h"
#include "game/script/value.h"

class GadgetTest : public InteriorTest {
 public:
  std::vector<double> sounds_;  // the sounds played, by index
  std::vector<std::string> allowedReports_;  // reports a test expects from the fixture's own gaps

 protected:
  GadgetTest();
  ~GadgetTest() override;
  // No test here may leave a run-time error or a report behind.
  void TearDown() override;

  // The mission ship of the seed, with the player aboard at the middle of its first module, resting.
  CInstance* Board(int32_t seed);
  // A gadget of the object, created loose, generated as plain (no traits rolled) unless asked, and
  // held by `person` (the player unless named).
  game::Value Gadget(int32_t object, bool generated = true);
  game::Value GadgetFor(int32_t object, const game::Value& person, bool generated = true);
  // One step of the item as the frame loop runs it.
  void StepItem(const game::Value& item);
  // The item's own handler of the event ("Step_0", "Draw_64").
  ScriptFunction Handler(const game::Value& item, const char* event);
  // Sets the item's use signal (as using it does) and runs one step.
  void Use(const game::Value& item, double signal = 1);

  // Puts the holder so that `target` lies `distance` pixels ahead of it along its facing and
  // `beside` pixels to its left, standing on free floor, with a wall crossing the line between
  // them when `throughWall` is set. The target is put back at its place aboard first. Returns false when the ship has no such place.
  bool Aim(const game::Value& holder, const game::Value& target, double distance, double beside, bool throughWall);
  // Moves every guard, sentry, door, terminal and keycard but these far outside the room.
  void Isolate(std::initializer_list<game::Value> keep);
  // Puts an instance at the ship-frame point, in the room as well.
  void Place(const game::Value& id, double fore, double starboard);
  // A guard of the ship with the kit entries set (all others cleared), awake, not hacked.
  game::Value GuardWithKit(std::initializer_list<int> kit);
  // A sentry gun of the ship (one put aboard when it has none), stepped until armed.
  game::Value ArmedSentry();
  // A door of the ship with a security level above 0.
  game::Value SecuredDoor();
  // Runs the sentry's step once.
  void StepSentry(const game::Value& sentry);

  int Sounds(double sound) const;
  std::vector<std::string> Achievements() const;
  double Real(const game::Value& id, game::InstanceSlot slot) const { return game::On(id, slot).Real(); }
  double Real(const game::Value& id, game::BuiltinVar var) const { return game::On(id, var).Real(); }
  std::string Text(const game::Value& id, game::InstanceSlot slot) const { return game::On(id, slot).Text(); }

  CInstance* ship_ = nullptr;
  game::Value player_;
};
