// Text helpers: leading zeros, trimming, spaced capitals, precise reals, hours and minutes, the
// UTC time stamps, and base64 with its padding character swapped.
#include "game/utilities/utilities.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"

namespace game {

GAME_SCRIPT(AddLeadingZeroesUpTo) {
  Value text = string(Arg(0)), length = Arg(1);
  while (string_length(text) < length) text = "0" + text;
  return text;
}

GAME_SCRIPT(TrimString) {
  Value text = Arg(0);
  Value n = string_length(text);
  Value i = 1;
  while (i <= n && string_char_at(text, i) == " ") i += 1;
  if (!(i > n)) {
    if (i - 1 > 0) text = string_delete(text, 1, i - 1);
    n = string_length(text);
  }
  i = n;
  while (i >= 1 && string_char_at(text, i) == " ") i -= 1;
  if (!(i < 1) && i + 1 <= n) text = string_delete(text, i + 1, n - i);
  return text;
}

GAME_SCRIPT(InsertSpacesBetweenLetters) {
  Value upper = string_upper(Arg(0));
  Value result = string_char_at(upper, 1);
  for (Value i = 2; i <= string_length(upper); i += 1) result = result + "    " + string_char_at(upper, i);
  return result;
}

GAME_SCRIPT(StringPrecise) {
  if (Arg(0).IsString()) return Arg(0);
  return string_format(Arg(0), 16, 16);
}

GAME_SCRIPT(TimeStringFromSeconds) {
  Value seconds = Arg(0);
  Value hours = floor(seconds / 3600);
  Value minutes = floor((seconds - hours * 3600) / 60);
  return string(hours) + "h " + string(minutes) + "m";
}

GAME_SCRIPT(CurrentTimeNumber) {
  date_set_timezone(timezone_utc);
  Value months = (Self(bv::current_year) - 2000) * 12 + Self(bv::current_month);
  Value days = months * 31 + Self(bv::current_day);
  Value hours = days * 24 + Self(bv::current_hour);
  Value minutes = hours * 60 + Self(bv::current_minute);
  return minutes * 60 + Self(bv::current_second);
}

GAME_SCRIPT(CurrentTimeString) {
  date_set_timezone(timezone_utc);
  return string(Self(bv::current_year)) + "-" + string(Self(bv::current_month)) + "-" + string(Self(bv::current_day)) +
         " " + string(Self(bv::current_hour)) + ":" + string(Self(bv::current_minute)) + ":" +
         string(Self(bv::current_second)) + " UTC";
}

// The argument's date is read as the game always has, then the current time is what is
// returned: no caller depends on the argument.
GAME_SCRIPT(TimeToString) {
  Value date = Arg(0);
  Value text =
      string(date_get_day(date)) + " " + string(date_get_month(date)) + " " + string(date_get_year(date)) + " ";
  return CurrentTimeString();
}

GAME_SCRIPT(Base64Encode) { return string_replace(base64_encode(Arg(0)), "=", "*"); }

GAME_SCRIPT(Base64Decode) { return base64_decode(string_replace(Arg(0), "*", "=")); }

}  // namespace game
