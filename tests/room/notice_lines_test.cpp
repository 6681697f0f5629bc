// Lines the room, object and timeline builtins tell on the main log or as run-time errors: each
// once, in its words, and nothing else done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

// Copies the log lines from index `from` to the end: with 5 lines and `from` 4 it gives one line,
// and with `from` equal to the line count an empty list. `from` must not exceed that count.
std::vector<std::string> LinesSince(const TestHost& host, size_t from) {
  return std::vector<std::string>(host.MainLines().begin() + static_cast<std::ptrdiff_t>(from), host.MainLines().end());
}

TEST(NoticeLines, DeprecatedCallsTellTheirLineOnceAndDoNothingElse) {
  TestGame game;
  const int32_t thing = game.AddObject("oThing");
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const double timeline = CallBuiltin("timeline_add", {}).Real();
  const struct {
    const char* name;
    std::vector<TestValue> args;
    const char* line;
  } rows[] = {
      {"timeline_moment_add", {timeline, 0, 0}, "timeline_moment_add :: deprecated function\n"},
      {"object_event_add", {thing, 0, 0, 0}, "object_event_add :: deprecated function\n"},
  };
  for (const auto& row : rows) {
    // Taken just before the call, so lines logged by start-up or by the earlier row don't count.
    // Comparing whole vectors then fails on a missing, repeated or extra line.
    const size_t before = host.MainLines().size();
    CallBuiltin(row.name, row.args);
    EXPECT_EQ(std::vector<std::string>{row.line}, LinesSince(host, before)) << row.name;
  }
  EXPECT_EQ(0, CallBuiltin("timeline_size", {timeline}).Real()) << "the deprecated call adds no moment";
  EXPECT_TRUE(host.Errors().Empty());
}

// The only room is both the first and the last of the room order.
TEST(NoticeLines, MovingPastEitherEndOfTheRoomOrderIsFatalAndEndsTheRun) {
  const struct {
    const char* name;
    const char* message;
  } rows[] = {
      {"room_goto_previous", "Moving to previous room before the first room."},
      {"room_goto_next", "Moving to next room after the last room."},
  };
  for (const auto& row : rows) {
    // A new game and host for each row, as the first row's fatal error has already ended its run.
    TestGame game;
    game.AddRoom("rOnly");
    TestHost::Options options;
    options.allowFatal = true;
    TestHost host(options);
    ASSERT_TRUE(host.Start(game));
    CallBuiltin(row.name, {});
    EXPECT_EQ(std::vector<std::string>{row.message}, host.Errors().Messages()) << row.name;
    // One flag per reported error, so this demands a single error and that it is fatal.
    EXPECT_EQ(std::vector<bool>{true}, host.Errors().Fatal()) << row.name;
    // The run's end is requested through the pending room, which holds this marker instead of a
    // neighbouring room.
    EXPECT_EQ(ROOM_END_RUN, g_Run.pendingRoom) << row.name;
  }
}

}  // namespace
