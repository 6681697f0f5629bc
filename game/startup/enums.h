// The enumeration members game code names. The other members are known by their numbers.
#pragma once

namespace game {

inline constexpr int kDifficultyAudacious = 3;  // DifficultyLevel.Audacious
inline constexpr int kGuardKitArmour = 5;       // GuardKitTypes.Armour
inline constexpr int kDifficultyLevelCount = 12;
inline constexpr int kGuardKitTypeCount = 14;

}  // namespace game
