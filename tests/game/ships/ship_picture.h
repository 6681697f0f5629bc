// A generated ship drawn into a picture: the ship (and anything aboard that a test draws after it)
// drawn frame by frame on the game test host as the runner would draw it (the pools' manager,
// every module's draw event, the ship's, each with its inherited handlers), with the drawing
// recorded; the recording then replayed in a room on the real off-screen device, the ship's
// surfaces made there as the recording made them and the faction's own art standing in for the
// sprites it names. The room's part of the last frame is drawn shrunk into a square picture.
// Shared by the ship pictures and the pictures of things aboard.
// The pictures of each faction's generated ship (hull, interior, icon) are golden pictures in
// tests/game/ships/golden/, written also to ship_pictures/ in the build folder; DW_UPDATE_GOLDEN=1
// rewrites them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "object/instance.h"
#include "ship_draw_record.h"

namespace ship_picture {

// What a recording holds: the calls in order, where its last frame begins, and the square of the
// room the picture shows (its centre and side in room pixels). What the runner draws by itself
// rather than in a draw event (particle systems) is not among the calls: `afterRoom` draws it on the
// device after the last frame, through the view a picture seen through a view has, given the game's
// sprite for each sprite number; `sprites` names the numbers it draws beyond the calls' own.
struct Recording {
  std::vector<ships_drawing_local::Drawn> calls;
  size_t lastFrame = 0;
  double centreX = 0, centreY = 0, side = 1;
  std::vector<int> sprites;
  std::function<void(const std::map<int, int32_t>& sprites)> afterRoom;
};

// Runs the draw handler the object has, its own or inherited, with the object as the one running;
// event_inherited inside it runs the parent's, while a Drawing lives.
void RunDrawHandler(CInstance* self, int32_t object);

// The settings a picture's drawing needs while it lives: the surface pools' globals, the factions'
// art, event_inherited for draw handlers; the builtin comes back when it goes.
class Drawing {
 public:
  Drawing();
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  BuiltinFunction saved_;
};

// What the ship's create event gives its drawing, in surface range and awake, seen as its hull,
// its interior or its icon; the camera's zoom to match, and every module put where the ship's
// movement puts it.
void PrepareShip(CInstance* ship, CInstance* camera, bool interior, bool icon);
// Draws `frames` frames (the manager first, then every module and the ship, then `aboard` in
// order) and records them, the last frame marked. The square shown holds the ship with a margin.
Recording RecordShip(CInstance* ship, CInstance* manager, int frames, const std::vector<CInstance*>& aboard = {});
// Replays the recording into a picture of `size` pixels a side; empty when there is no device (or,
// reported, when nothing was read back).
// Sprites the recording draws that have no art go to `unknown`.
std::vector<uint32_t> ReplayPicture(int faction, const Recording& r, int size, std::vector<int>* unknown);

// A view as the game's camera sets one aboard a ship: its centre and side in room pixels and its
// turn in degrees.
struct TurnedView {
  double centreX = 0, centreY = 0, side = 1, angle = 0;
};
// The same, the room's part of the last frame drawn through the view instead of shrunk.
std::vector<uint32_t> ReplayPictureThroughView(int faction, const Recording& r, int size, const TurnedView& view,
                                               std::vector<int>* unknown);

}  // namespace ship_picture
