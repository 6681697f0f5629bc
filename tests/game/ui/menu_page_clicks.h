// Clicks on a menu page in a test whose fixture is not the interface's own (a generated galaxy, a
// ship generator): the menu controller, the controls of the shipped default bindings and the
// cursor are made in the host, and a page is drawn by running its routine on the menu.
#pragma once
#include <string>

#include "code/script_entry.h"
#include "support/game_host.h"

class MenuPageClicks {
 public:
  explicit MenuPageClicks(GameHost& host);
  // Draws the page, then clicks the box drawn with the label while the page is drawn again.
  // False when no box bears the label.
  bool Click(ScriptFunction page, const std::string& label);
  CInstance* menu() const { return menu_; }

 private:
  void Draw(ScriptFunction page);
  GameHost& host_;
  CInstance* menu_ = nullptr;
  CInstance* controls_ = nullptr;
  CInstance* cursor_ = nullptr;
};
