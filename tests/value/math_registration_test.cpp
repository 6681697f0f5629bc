/*
 * Registers the math group and walks a written list of its names beside the builtin table,
 * comparing name, argument count, flag and body entry by entry. The order matters as much as the
 * names: each entry is found by its index, so one added, dropped or moved shifts all that follow.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "value/builtins_math_group.h"

namespace {

// Every name of the group, in registration order, with its argument count; flags are 0
// except clamp and lerp.
const char* const kMathGroup =
    "is_bool 1, is_real 1, is_string 1, is_array 1, is_undefined 1, is_int32 1, is_int64 1, is_ptr 1, "
    "is_vec3 1, is_vec4 1, is_matrix 1, array_length_1d 1, array_length_2d 2, array_height_2d 1, array_get 2, "
    "array_set 3, array_set_pre 3, array_set_post 3, array_get_2D 3, array_set_2D 4, array_set_2D_pre 4, "
    "array_set_2D_post 4, random 1, random_range 2, irandom 1, irandom_range 2, random_use_old_version 1, "
    "random_set_seed 1, random_get_seed 0, randomize 0, abs 1, round 1, floor 1, ceil 1, sign 1, frac 1, sqrt 1, "
    "sqr 1, exp 1, ln 1, log2 1, log10 1, sin 1, cos 1, tan 1, arcsin 1, arccos 1, arctan 1, arctan2 2, dsin 1, "
    "dcos 1, dtan 1, darcsin 1, darccos 1, darctan 1, darctan2 2, degtorad 1, radtodeg 1, power 2, logn 2, min -1, "
    "max -1, min3 3, max3 3, mean -1, median -1, choose -1, clamp 3, lerp 3, real 1, string 1, int64 1, ptr 1, "
    "string_format 3, chr 1, ansi_char 1, ord 1, string_length 1, string_pos 2, string_copy 3, string_char_at 2, "
    "string_ord_at 2, string_byte_length 1, string_byte_at 2, string_set_byte_at 3, string_delete 3, "
    "string_insert 3, string_lower 1, string_upper 1, string_repeat 2, string_letters 1, string_digits 1, "
    "string_lettersdigits 1, string_replace 3, string_replace_all 3, string_count 2, point_distance 4, "
    "point_direction 4, lengthdir_x 2, lengthdir_y 2, point_distance_3d 6, dot_product 4, "
    "dot_product_normalised 4, dot_product_3d 6, dot_product_3d_normalised 6, math_set_epsilon 1, "
    "math_get_epsilon 0, angle_difference 2";

TEST(MathGroup, RegistersEveryNameInOrder) {
  // Whatever the table held before is skipped, so the test does not depend on the group starting
  // at index 0.
  int first = BuiltinTable_Count();
  InitMathFunctions();
  std::stringstream list(kMathGroup);
  std::string item;
  int index = first;
  // Items are cut at the commas; reading the name with >> skips the space left in front of it.
  while (std::getline(list, item, ',')) {
    std::stringstream parts(item);
    std::string name;
    int count = 0;
    parts >> name >> count;
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    ASSERT_NE(nullptr, entry) << name;
    EXPECT_EQ(name, entry->name);
    // A count of -1 marks a builtin that takes any number of arguments, such as min or choose.
    EXPECT_EQ(count, entry->argumentCount) << name;
    EXPECT_EQ(name == "clamp" || name == "lerp", entry->registrationFlag) << name;
    EXPECT_NE(nullptr, entry->body) << name;
    ++index;
  }
  // This counts the names in the list, the next line the entries in the table; a builtin
  // registered after the last listed name is caught only by the second.
  EXPECT_EQ(108, index - first);
  EXPECT_EQ(first + 108, BuiltinTable_Count());
}

}  // namespace
