// A test of people: a generated ship from the modules' ship fixture, with the game's two person
// skeletons (built as packgame builds them) in the sprite table at their indexes, and a small
// skeleton of plain animations with exact frame counts for the frame rules. Skeleton frame counts
// are taken at the game's 60 steps a second. draw_self records what each skeleton would draw.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/generated/resources.h"
#include "game/modules/modules_ship_fixture.h"

class PersonTest : public ModulesShipTest {
 public:
  // What draw_self was asked to draw: the instance, its sprite, frame, place, angle and alpha.
  struct Drawn {
    int32_t id, sprite;
    double frame, x, y, angle, alpha;
  };
  std::vector<Drawn> drawn;

 protected:
  PersonTest();
  ~PersonTest() override;

  // A new instance as instance_create makes it (its create event runs).
  CInstance* NewPerson(int32_t objectIndex, double x = 0, double y = 0);
  CInstance* NewPlayer(double x, double y) override { return NewPerson(game::oPlayer, x, y); }
  // A person with its looks set up: skin, head and the default legs.
  CInstance* DressedPerson(int32_t objectIndex = 0, const char* skin = "Male_SkinA_1",
                           const char* head = "HeadMale_HairA_1");
  // The sprite index of the frame-count skeleton: animations "F<n>" of n frames for n in 10, 25,
  // 31, 40, and a second sprite with the same animations.
  int32_t FramesSprite() const { return framesSprite_; }
  int32_t OtherFramesSprite() const { return otherFramesSprite_; }

  // The instance's skeleton as the runner keeps it: its main animation, skin and a slot's attachment.
  static std::string Animation(CInstance* in);
  static std::string Animation(const game::Value& id);
  static std::string SkinOf(const game::Value& id);
  static std::string AttachmentOf(const game::Value& id, const char* slot);
  static CInstance* Lookup(const game::Value& id);
  // Reports through Crash since the test began that contain `text`.
  int ReportsContaining(const std::string& text) const;
  // Lines of the main log since the test began that contain `text`: what the player was told.
  int ToldContaining(const std::string& text) const;
  // Puts the game's skeleton of the named sprite (built as packgame builds it) in the sprite table
  // at the sprite's index, with the manifest's size and origin.
  void LoadGameSkeleton(const char* name);

  // The start's controllers the people read, made by their creation.
  CInstance* galaxy_ = nullptr;
  CInstance* tips_ = nullptr;
  CInstance* time_ = nullptr;

 private:
  void MakeStartControllers();
  float (*savedSpeed_)() = nullptr;
  int32_t framesSprite_ = -1, otherFramesSprite_ = -1;
  std::vector<int32_t> madeSprites_;
  void* savedDrawSelf_ = nullptr;
};
