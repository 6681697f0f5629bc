// People drawn from the game's skeleton art on a real device. On the game test host the game's
// scripts pose and draw people, and each skeleton drawn is recorded with its pose (skin, head and
// gear, animation, frame, place); the records are then drawn with the torso and legs skeletons
// loaded with their art as the runner loads them. Shared by the people's golden picture and the
// people benchmark's frame.
// The golden picture of a man, a woman and an armoured guard, idle, walking and seated, is
// tests/game/player/golden/people.png, written also to people_pictures/ in the build folder;
// DW_UPDATE_GOLDEN=1 rewrites it.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/characters/person_fixture.h"
#include "sprite/sprite_skeleton.h"

namespace people_art {

// One skeleton as draw_self drew it: which, where, and its pose.
struct Figure {
  bool torso;
  float frame, x, y, xscale, yscale, angle, alpha;
  std::string skin, animation;
  std::vector<std::pair<std::string, std::string>> attachments;  // slot, attachment (torso only)
};

// The figures of the skeletons drawn, read from the instances' poses as they stand now.
std::vector<Figure> FiguresOf(const std::vector<PersonTest::Drawn>& drawn);

// The game's two person skeletons with their art.
struct PeopleArt {
  std::unique_ptr<CSpineSprite> torso, legs;
  bool Loaded() const { return torso && legs && torso->Loaded() && legs->Loaded(); }
};
PeopleArt LoadPeopleArt();

// Any skeleton sprite of the manifest with its art, loaded as the runner loads it (the pod's too).
std::unique_ptr<CSpineSprite> LoadSkeletonArt(const char* name);

// Draws the figures on the current target at `enlarge` times their size. `poses` keeps one pose
// per figure from call to call, as the runner keeps each instance's.
void DrawFigures(const PeopleArt& art, const std::vector<Figure>& figures, float enlarge,
                 std::vector<std::unique_ptr<CSpinePose>>* poses);
// One figure, with the pose kept for it (a pose of the other skeleton is made anew).
void DrawFigure(const PeopleArt& art, const Figure& figure, float enlarge, std::unique_ptr<CSpinePose>* pose);

}  // namespace people_art
