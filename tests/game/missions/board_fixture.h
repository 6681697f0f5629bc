// The mission board as the seated player sees it: a mission computer in a station's building, the
// player controlling it, the interface of the interface tests (controls, cursor, menu in "Game" on
// a 1440 by 900 GUI layer), the enumerations' names, a faction for the ships, and offers built by
// hand with their ships. The board's drawing is recorded (board_scene.h).
#pragma once
#include <string>
#include <vector>

#include "board_scene.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/ui/ui_fixture.h"

class BoardTest : public UiTest {
 protected:
  BoardTest();
  ~BoardTest() override;

  // An offer listed on the board (appended to the computer's Missions) with a ship of no hazards:
  // medium size, an alarm response of 60 s, one sentry in ten segments, three guards a cluster, no
  // kit; the ship counts as generated and carries an objective.
  CInstance* Offer(const std::string& description, double pay, double bonus, double difficulty, double clause = 0);
  // The two guard previews of the computer, made by hand for the offer's ship (guard A and the boss).
  void GivePreviews();
  // One frame of the board's draw-GUI event, recorded; a run-time error in it fails the test.
  void Frame();
  // A left click at a GUI point in the next step, then that step's frame.
  void ClickFrame(double x, double y);
  void Select(CInstance* mission);

  static std::vector<board_scene::Drawn> Boxes(bool outline) { return board_scene::Recording::Boxes(outline); }
  static std::vector<std::string> Texts() { return board_scene::Recording::TextsInOrder(); }
  static const board_scene::Drawn* TextNamed(const std::string& t) { return board_scene::Recording::Text(t); }
  // The titles of the detail notes drawn this frame, in order (the texts at the column's left edge
  // drawn in a colour other than white, whose next text is white).
  std::vector<std::string> NoteTitles() const;
  // Whether a filled box spans exactly these corners.
  static bool HasBox(double x1, double y1, double x2, double y2, bool outline);

  CInstance* station_ = nullptr;
  CInstance* building_ = nullptr;
  CInstance* computer_ = nullptr;
  CInstance* player_ = nullptr;
  CInstance* faction_ = nullptr;
  // Gives the player the lifetime progress at which it earns this share of the normal progress.
  void SetMultiplier(double m) { game::On(game::Global(game::gv::Player), game::iv::TotalLiberationProgress) = 4 - 2 * m; }

 private:
  BuiltinFunction savedCreate_ = nullptr;
  board_scene::Recording recording_;
};
