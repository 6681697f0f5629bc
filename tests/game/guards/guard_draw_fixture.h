// Guards drawn on the game test host: the drawing builtins a guard's drawing calls are replaced by
// one recorder that keeps every call in order (a body drawn by draw_self is kept with the drawing
// instance's place, alpha and blend), and view 0 is one the test sets. Shared by the drawing tests,
// the guards' golden pictures and the drawing benchmark.
// The golden picture of a guard of each faction and sex is tests/game/guards/golden/guards.png.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/script/script.h"
#include "game/player/people_art_fixture.h"
#include "guard_fixture.h"

namespace guard_draw {

struct Call {
  std::string name;
  std::vector<double> args;  // reals; a text argument is kept in `text`
  std::string text;
  int32_t self = -1;         // draw_self: the instance drawn
};

// View 0 as the drawing reads it.
struct View {
  double xview = 0, yview = 0, wview = 1280, hview = 720, angle = 0;
};

// Installs the recorder and the view while it lives.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  static std::vector<Call>& Calls();
  static View& ViewOf();
  // Centres view 0 on a room point at the view height given (16:9).
  static void CentreOn(double x, double y, double hview);

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> savedBuiltins_;
  std::vector<std::pair<int32_t, std::pair<void*, void*>>> savedVariables_;
};

// The figure a recorded draw_self shows: the drawn instance's skeleton pose at the call's place,
// angle and alpha. False when the instance is gone or shows no figure.
bool FigureOf(const Call& call, people_art::Figure* figure);

}  // namespace guard_draw

// A guard on the open ship, with the world its drawing reads: the time controller's clocks, the
// menu's HUD switch, the screen, a revealed interior; every drawing call recorded.
class GuardDrawingTest : public GuardTest {
 protected:
  GuardDrawingTest();
  // Runs the piece with the guard as self, the record emptied first.
  void DrawWith(ScriptFunction piece, CInstance* self = nullptr);
  std::vector<guard_draw::Call> CallsOf(const std::string& name) const;
  std::vector<guard_draw::Call> SpriteDraws(int32_t sprite) const;
  // Index in the record of the first call of that name drawing that sprite (-1 none).
  int IndexOf(const std::string& name, int32_t sprite = -1) const;
  // The four factions' looks a guard is dressed in as the game dresses it, the seed fixed; the
  // factions in their order, for MatchEnemyApperanceToFaction.
  std::array<int32_t, 4> SetUpFactionLooks();
  // Guard i of a crowd in rows of five on the open ship: each faction and sex in turn, a mix of
  // shield, explosive and glitch-dash kit, patrolling or searching, never alarmed.
  CInstance* CrowdGuard(int i, const std::array<int32_t, 4>& factions);

  guard_draw::Recorder recorder_;
  CInstance* guard_ = nullptr;
  CInstance* menu_ = nullptr;
};
