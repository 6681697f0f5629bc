// The runner's own modal for what the system's message boxes cannot ask: a line of text, a user
// name with a password, or a file name. It takes over the window until the player answers: the
// frame shows the question and what has been typed; Return accepts, Escape cancels, Tab moves
// between the login's two fields.
#pragma once
#include "platform/dialog/dialog.h"

// False when there is no window to draw in.
bool DialogModal_Run(const DialogQuery& query, DialogAnswer* answer);

// What the modal keeps between frames: its fields and whether the player has answered. Kept
// apart from the drawing so the editing rules can be checked without a window.
class DialogModalEdit {
 public:
  explicit DialogModalEdit(const DialogQuery& query);
  // One frame's input: the text typed (UTF-8) and the keys pressed.
  void Feed(const char* typed, bool backspace, bool tab, bool enter, bool escape);
  bool Finished() const { return finished_; }
  bool Accepted() const { return accepted_; }
  int FieldCount() const { return fieldCount_; }
  int Focus() const { return focus_; }
  const std::string& Field(int index) const { return fields_[index]; }
  // The answer as the dialog's caller receives it.
  void Fill(DialogAnswer* answer) const;

 private:
  std::string fields_[2];
  int fieldCount_ = 1;
  int focus_ = 0;
  bool finished_ = false, accepted_ = false;
};
