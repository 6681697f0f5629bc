// Bullets aboard the small ship of the people tests (three modules in a row; module 0's floor is
// fore and starboard 32 to 223, its fore wall at fore 224 but for the doorway at starboard 96 to
// 159, which opens a straight run along starboard 128 from fore 0 to 447): bullets made as a
// gun makes them, the things they may hit put aboard, and each step run as the frame loop runs
// it (the begin step, the step, then the end step that moves it). The shield query and the sounds
// are answered here and recorded; the blood splatters are read back from the instances.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "bursts_seen.h"
#include "sound_record.h"
#include "game/guards/people_fixture.h"
#include "game/script/value.h"

class BulletTest : public PeopleTest {
 protected:
  BulletTest();
  ~BulletTest() override;

  // A bullet fired by `firer` (an instance id, or oNoone) from (fore, starboard) aboard, flying
  // at `angle` in the ship's frame at `speed`, with the damage mask; no step has run.
  game::Value Bullet(const game::Value& firer, double fore, double starboard, double angle, double speed,
                     const game::Value& mask);
  game::Value Bullet(const game::Value& firer, double fore, double starboard, double angle, double speed);
  // One frame of the bullet: its begin step, its step, and when it still stands, its end step.
  void Step(const game::Value& bullet);
  // A hittable thing of the object aboard at (fore, starboard), radius 10, in the state.
  CInstance* Thing(int32_t object, double fore, double starboard, const char* state = "Idle");
  static bool Stands(const game::Value& id);
  // The damage mask of the flags.
  game::Value Mask(std::initializer_list<int> flags);
  double DamageSignal(CInstance* thing) const;
  // Gives a person the shield kit, which the shield query reads.
  void Shield(CInstance* thing);
  // Moves a thing off to the third module, out of every later bullet's way.
  void Aside(CInstance* thing);
  // Keeps the debug log's lines of the channel from now on (the log emptied); LinesOn gives the
  // kept lines that start with `start`, without their time stamp and channel.
  void LogChannel(const char* channel);
  std::vector<std::string> LinesOn(const std::string& start) const;

  // Blood splatters (not scorches) alive now and not at the mark (set when the test begins).
  void MarkSplatters();
  int BloodSplatters() const;
  std::set<int32_t> splattersBefore_;
  // The sounds played through PlaySound (priority 2), by index.
  std::vector<double> Sounds() const {
    std::vector<double> found;
    for (const PlayedSound& p : recorder_.played)
      if (p.priority == 2) found.push_back(p.sound);
    return found;
  }
  SoundRecorder recorder_;
  BurstWatch bursts_;
};
