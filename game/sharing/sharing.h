// Sharing with friends and the store's achievements: the workshop folder of the save area and its
// files, the manager that uploads it and finds, subscribes to and reads the friends' folders, the
// persona names and the block list, the friends' characters and items brought into play, the
// content-sharing menu page and the achievements. Scripts are reached through their generated
// wrappers (sharing_scripts.h).
#pragma once
#include "game/generated/sharing_scripts.h"
#include "game/script/runtime_constants.h"
#include "game/script/script.h"

namespace game {

// Numbers a friend's files may carry that the game keeps within reach: times used beyond this are
// read as this many, so a file cannot make one item win every comparison by an absurd count.
inline constexpr double kMaxSharedTimesUsed = 1000000;

// A request the store leaves unanswered this long is given up, as a lost service would be.
inline constexpr double kWorkshopRequestTimeoutSeconds = 60;

// Whether a name read from a friend's file can stand as a character's name: not empty and no
// part of a path (it becomes a file name of the save area).
bool IsPlainSharedName(const Value& name);

// Whether a text is a store user id as the store prints it: 1 to 20 decimal digits.
bool IsSteamIdText(const Value& id);

// Whether something stands at a path of the player's workshop files that is no file the game can
// read (a folder, a pipe, a link to nothing or out of the save area). The player is told once, and
// the thing is left where it is: a writer that went on would put its file in that place unsaid.
bool WorkshopPathTakenByNoFile(const Value& path);

}  // namespace game
