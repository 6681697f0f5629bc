// The played character aboard a generated ship with the inventory screen reachable: the colours,
// the camera on the character, its own bare hands and money, carried and held items of the test's
// own, the pointer on the GUI layer, and one frame of the side panel recorded (texts measured as
// the interface tests' host measures them).
// Shared by bench/inventory_panel_bench.cpp (a frame of the panel, and of the whole panel while the
// stash is browsed with 40 items and 60 nearby) and the golden pictures of the left column, of the
// right column with the personal mission over the stash and of the prompts of play
// (tests/game/ui/golden/). The inventory screen's own tests run on the player's controls fixture,
// with MakeInventoryScreenReachable in tests/game/support/game_fixture.h.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/missions/board_scene.h"
#include "game/player/player_controls_fixture.h"
#include "game/script/value.h"

class InventoryPanelTest : public PlayerControlsTest {
 protected:
  using Painted = board_scene::Drawn;
  // Slot 1's row: below the two headings and the character's row.
  static constexpr double kSlotRowY = 144;

  // Texts are measured as the interface tests' host measures them, or in the game's own fonts.
  explicit InventoryPanelTest(board_scene::Measures measures = board_scene::Measures::kHost);
  ~InventoryPanelTest() override;

  // The player practising, as practice mode leaves it (a practice ship and its terminal), or not.
  void Practising(bool on);
  // A carried item of the test's own in the next slot: the fields its row and description read.
  game::Value Carried(const char* name, int32_t object = -1);
  void Describe(const game::Value& item, const char* name);
  // An item lying aboard the ship, offered on the cursor as a full inventory or a loot box does.
  game::Value Held(const char* name);
  void PointAtGui(double x, double y);
  // Opens the screen and keeps what is held.
  void OpenScreen();
  // One frame of the panel, the drawing of this frame only; keys and buttons pressed for it.
  std::vector<Painted> Draw(std::initializer_list<int32_t> keys = {}, std::initializer_list<int32_t> buttons = {});
  CInstance* Menu();
  static std::vector<std::string> Texts(const std::vector<Painted>& drawn);
  static bool Shows(const std::vector<Painted>& drawn, const std::string& text);
  std::vector<double> InventoryIds() const;
  void AtStation(bool station);
  int LogLines() const;

  board_scene::Recording recording_;
};
