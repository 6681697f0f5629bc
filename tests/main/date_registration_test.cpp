// Each date and time builtin is entered with the number of arguments its call takes and whether it
// is pure.
#include <gtest/gtest.h>

#include "main/builtins_date.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

// Compares the table with rows of name, argument count and purity. A builtin whose argument count
// changes must be changed here as well. None of the rows is pure, not even one such as
// date_leap_year that takes a single value.
TEST(DateRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  // Has to be read before the registration below, as afterwards the count no longer tells whether
  // the table was empty.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("date_current_datetime", RegisterDateBuiltins);
  // The counts follow the fields a call takes: six for a full date and time, three for either
  // half, two for a step or a span, one for reading a part of a date, none for the current moment.
  // Setting the timezone takes one argument and reading it none.
  ExpectEntered({
      {"date_current_datetime", 0, false}, {"date_current_date", 0, false}, {"date_current_time", 0, false},
      {"date_create_datetime", 6, false}, {"date_create_date", 3, false}, {"date_create_time", 3, false},
      {"date_valid_datetime", 6, false}, {"date_valid_date", 3, false}, {"date_valid_time", 3, false},
      {"date_inc_year", 2, false}, {"date_inc_month", 2, false}, {"date_inc_week", 2, false},
      {"date_inc_day", 2, false}, {"date_inc_hour", 2, false}, {"date_inc_minute", 2, false},
      {"date_inc_second", 2, false}, {"date_get_year", 1, false}, {"date_get_month", 1, false},
      {"date_get_week", 1, false}, {"date_get_day", 1, false}, {"date_get_hour", 1, false},
      {"date_get_minute", 1, false}, {"date_get_second", 1, false}, {"date_get_weekday", 1, false},
      {"date_get_day_of_year", 1, false}, {"date_get_hour_of_year", 1, false},
      {"date_get_minute_of_year", 1, false}, {"date_get_second_of_year", 1, false},
      {"date_year_span", 2, false}, {"date_month_span", 2, false}, {"date_week_span", 2, false},
      {"date_day_span", 2, false}, {"date_hour_span", 2, false}, {"date_minute_span", 2, false},
      {"date_second_span", 2, false}, {"date_compare_datetime", 2, false}, {"date_compare_date", 2, false},
      {"date_compare_time", 2, false}, {"date_date_of", 1, false}, {"date_time_of", 1, false},
      {"date_datetime_string", 1, false}, {"date_date_string", 1, false}, {"date_time_string", 1, false},
      {"date_days_in_month", 1, false}, {"date_days_in_year", 1, false}, {"date_leap_year", 1, false},
      {"date_is_today", 1, false}, {"date_set_timezone", 1, false}, {"date_get_timezone", 0, false},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
