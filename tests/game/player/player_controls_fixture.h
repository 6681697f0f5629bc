// The played character aboard a whole generated ship, made by its own create event, with the
// controls object built from the shipped bindings, the time controller and the game cursor. Keys
// and mouse buttons go through the host's input and the controls' begin step, as in a frame; the
// state scripts run on the character as its step runs them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound_record.h"
#include "game/characters/person_fixture.h"
#include "game/script/script.h"

class PlayerControlsTest : public PersonTest {
 protected:
  PlayerControlsTest();
  ~PlayerControlsTest() override;

  // Windows key codes of the shipped bindings, and the mouse buttons.
  enum Key : int32_t {
    kUse = 69, kLoot = 82, kRight = 68, kLeft = 65, kDown = 83, kUp = 87, kThrow = 84, kItem1 = 49, kSlowMo = 16
  };
  enum Button : int32_t { kAttack = 1, kSecondary = 2, kPathfind = 3 };

  // The start of a frame: the input given since the last one is taken over and the controls'
  // begin step works out pressed, held and released.
  void Frame();
  // Press (and hold) or let go of a key or a mouse button; Frame() makes it count.
  void Key(int32_t key, bool down);
  void Button(int32_t button, bool down);
  // Lets go of everything held and runs a frame, so nothing is pressed or released after.
  void ReleaseAll();
  // The game cursor at a room point.
  void CursorAt(double x, double y);

  // The character in a state: entering it in this step, or staying in it.
  void InState(const char* state, bool entering);
  // Runs a script on the character.
  game::Value Do(ScriptFunction f, std::initializer_list<game::Value> args = {});
  std::string Requested() const;
  double Get(game::InstanceSlot slot) const;
  double Get(game::BuiltinVar slot) const;
  game::Value V(game::InstanceSlot slot) const;

  void Forget();
  // The sounds started since the test began or the last Forget.
  SoundRecorder sounds_;

  // A conscious guard aboard at a ship point, in the room where that point is, in the contents,
  // with no kit and no hit on it.
  game::Value GuardAt(double fore, double starboard, const char* state = "Idle");
  // An item of the object in the character's inventory slot `slot` (the inventory grows to hold it).
  game::Value ItemInSlot(int32_t objectIndex, int slot);
  // The room point of a ship point.
  double X(double fore, double starboard);
  double Y(double fore, double starboard);
  // Moves the character to a ship point (room position too).
  void PlaceAt(double fore, double starboard);
  // Two ship points a few cells apart with a wall between them, and both on floor.
  bool WallBetween(double* fore0, double* starboard0, double* fore1, double* starboard1);
  bool Floor(double fore, double starboard);

  CInstance* ship_ = nullptr;
  CInstance* player_ = nullptr;
  CInstance* controls_ = nullptr;
  CInstance* cursor_ = nullptr;
  game::Value id_;
  double fore0_ = 0, starboard0_ = 0;

 private:
  std::vector<std::string> answered_;
};
