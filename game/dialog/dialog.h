// Conversations: the dialog files beside the program and their loader, the open conversation's
// state and queries with the history of headers left behind, the tags filled from the running
// game, opening and closing, the number-key input, and the speaker box and numbered buttons drawn
// on the GUI layer. Scripts are reached through their generated wrappers (dialog_scripts.h).
#pragma once
#include <string>

#include "game/generated/dialog_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/value.h"

namespace game {

// The header every conversation begins at, and the target that ends it (never a block itself).
inline constexpr const char* kDialogStart = "Start";
inline constexpr const char* kDialogEnd = "End";

// The five elements of a stored dialog block, in their fixed order.
enum DialogBlockElement {
  kTextBlockCount = 0,
  kTextBlockArray = 1,
  kResponseCount = 2,
  kResponseTextArray = 3,
  kResponseHeaderArray = 4,
};

// A dialog file that does not hold what it should: told once, in the game and the main log, as
// "<file>" is damaged: <what>, and the conversation goes on as far as it can. The file is the one
// being loaded (while a DialogFileBeingRead lives), else the open conversation's.
void DialogFault(const std::string& what);
class DialogFileBeingRead {
 public:
  explicit DialogFileBeingRead(const Value& path);
  ~DialogFileBeingRead();
  DialogFileBeingRead(const DialogFileBeingRead&) = delete;
  DialogFileBeingRead& operator=(const DialogFileBeingRead&) = delete;

 private:
  std::string before_;
};

}  // namespace game
