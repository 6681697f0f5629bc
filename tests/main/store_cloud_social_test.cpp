// Cloud files, the older publishing chain, the overlay, persona names, screenshots and the
// user and application queries through the store builtins.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/store_fixture.h"
#include "main/store_layer.h"
#include "support/builtin_harness.h"

namespace {

// Adds a count of matching log lines to the base fixture, for tests where a message must appear
// exactly once. The alias StoreSocial further down reuses this same class, so a change here
// reaches both groups of tests.
class StoreCloud : public StoreFixture {
 protected:
  // Counts lines, not occurrences: a line that holds the text twice still adds one. The match is
  // by substring, so a short text can also hit longer messages.
  int CountLogged(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
};

TEST_F(StoreCloud, AWriteTakesNoMoreThanTheTextsOwnBytes) {
  // The count is clamped to the range from 0 to the text's length: 3 keeps "hel", 1000 is cut to
  // the 5 bytes of "hello", and -4 acts as 0. The length of the stored text doubles as the
  // expected file size.
  const struct {
    int count;
    std::string stored;
  } cases[] = {{3, "hel"}, {5, "hello"}, {1000, "hello"}, {0, ""}, {-4, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Each case writes to the same name, so the later ones also prove replacement: the write with
    // count 0 must leave an empty file, not the five bytes of the case before it. A write of no
    // bytes still reports 1.
    ASSERT_EQ(1, CallBuiltin("steam_file_write", {"a.txt", "hello", c.count}).Real());
    EXPECT_EQ(static_cast<double>(c.stored.size()), CallBuiltin("steam_file_size", {"a.txt"}).Real());
    EXPECT_EQ(c.stored, CallBuiltin("steam_file_read", {"a.txt"}).Text());
  }
}

TEST_F(StoreCloud, FilesAreWrittenReadTestedAndDeletedWithinTheQuota) {
  EXPECT_EQ(1, CallBuiltin("steam_is_cloud_enabled_for_app", {}).Real());
  EXPECT_EQ(1000, CallBuiltin("steam_get_quota_total", {}).Real());
  EXPECT_EQ(1000, CallBuiltin("steam_get_quota_free", {}).Real());
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"save.txt", "0123456789", 10}).Real());
  // The ten bytes just written come off the total: 1000 - 10 = 990.
  EXPECT_EQ(990, CallBuiltin("steam_get_quota_free", {}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_file_exists", {"save.txt"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_file_persisted", {"save.txt"}).Real());
  EXPECT_EQ("0123456789", CallBuiltin("steam_file_read", {"save.txt"}).Text());
  EXPECT_EQ(1, CallBuiltin("steam_file_delete", {"save.txt"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_file_exists", {"save.txt"}).Real());
  // Reading a missing file yields an empty text, the same as reading an empty file, so the log
  // line is what tells the two apart.
  EXPECT_EQ("", CallBuiltin("steam_file_read", {"save.txt"}).Text());
  EXPECT_TRUE(Logged("File read failed: file does not exist"));
  // One byte above the whole quota of 1000, so it can't fit even now that the store is empty
  // again.
  const std::string big(1001, 'x');
  EXPECT_EQ(0, CallBuiltin("steam_file_write", {"big.txt", big, 1001}).Real());
  // One byte would fit easily, so these are refused for their names: a path separator or a parent
  // directory isn't accepted in a remote file name.
  for (const char* name : {"../escape.txt", "a/b", ".."}) EXPECT_EQ(0, CallBuiltin("steam_file_write", {name, "x", 1}).Real());
}

// The quota at its figure: a write that fills it exactly is taken, one byte more is refused and
// leaves the file as it was; a file written again counts its old bytes as free.
TEST_F(StoreCloud, AWriteFillingTheQuotaExactlyIsTakenAndOneByteMoreIsRefused) {
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"save.txt", "0123456789", 10}).Real());
  // What the earlier writes of this store left counts as well.
  const int room = static_cast<int>(CallBuiltin("steam_get_quota_free", {}).Real());
  // The string lengths below are built from this figure. A negative one would turn into a huge
  // unsigned length, and zero would make the filling write an empty one, so the test stops here
  // instead.
  ASSERT_GT(room, 0);
  EXPECT_EQ(0, CallBuiltin("steam_file_write", {"other.txt", std::string(room + 1, 'o'), room + 1}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_file_exists", {"other.txt"}).Real());
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"other.txt", std::string(room, 'o'), room}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_get_quota_free", {}).Real());
  // Nothing is free now, but the ten old bytes of save.txt count as available to its own rewrite:
  // 11 exceeds 10 and is refused, while the rewrite with 10 below fits exactly.
  EXPECT_EQ(0, CallBuiltin("steam_file_write", {"save.txt", std::string(11, 's'), 11}).Real());
  EXPECT_EQ("0123456789", CallBuiltin("steam_file_read", {"save.txt"}).Text());
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"save.txt", std::string(10, 's'), 10}).Real());
  EXPECT_EQ(std::string(10, 's'), CallBuiltin("steam_file_read", {"save.txt"}).Text());
  EXPECT_EQ(1, CallBuiltin("steam_file_delete", {"other.txt"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_file_delete", {"save.txt"}).Real());
}

TEST_F(StoreCloud, ALocalFileIsWrittenFromTheSaveArea) {
  ASSERT_TRUE(WriteTestFile(Save("local.txt"), "from disk"));
  // The remote name comes first and the local one second. The content is read back through the
  // remote name to show that the bytes were copied.
  EXPECT_EQ(1, CallBuiltin("steam_file_write_file", {"copy.txt", "local.txt"}).Real());
  EXPECT_EQ("from disk", CallBuiltin("steam_file_read", {"copy.txt"}).Text());
  EXPECT_EQ(0, CallBuiltin("steam_file_write_file", {"copy.txt", "absent.txt"}).Real());
  EXPECT_TRUE(Logged("Failed to find local file absent.txt"));
}

// Descriptors this process has open now.
int OpenDescriptors() {
  // Entries in /proc/self/fd are named by descriptor number, so skipping names that start with a
  // dot drops only "." and "..". The descriptor opendir itself holds is counted too, equally in
  // every call, so it cancels out when two results are compared.
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* d = readdir(dir)) n += d->d_name[0] != '.';
    // Without this each call would leave a descriptor behind and raise the next count by one.
    closedir(dir);
  }
  return n;
}

// A game that sends its local files up again and again (each save) keeps none of them open.
TEST_F(StoreCloud, WritingALocalFileLeavesNoDescriptorOpen) {
  ASSERT_TRUE(WriteTestFile(Save("local.txt"), "from disk"));
  // One write goes ahead of the baseline, so that anything opened once on first use is already in
  // the count. A descriptor left by each of the eight repeats would then show as a difference of
  // 8.
  ASSERT_EQ(1, CallBuiltin("steam_file_write_file", {"copy.txt", "local.txt"}).Real());
  const int before = OpenDescriptors();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(1, CallBuiltin("steam_file_write_file", {"copy.txt", "local.txt"}).Real());
  EXPECT_EQ(before, OpenDescriptors());
}

TEST_F(StoreCloud, SharingAFileThatWasNeverWrittenNamesIt) {
  EXPECT_EQ(0, CallBuiltin("steam_file_share", {"ghost.txt"}).Real());
  EXPECT_TRUE(Logged("File share failed: \"ghost.txt\" does not exist, must write first"));
  CallBuiltin("steam_file_write", {"real.txt", "x", 1});
  EXPECT_EQ(1, CallBuiltin("steam_file_share", {"real.txt"}).Real());
  EXPECT_TRUE(Step().empty());  // no script event follows a share
  EXPECT_TRUE(Logged("File share success"));
}

TEST_F(StoreCloud, APublishWithoutAPreviewSharesOneFileThenPublishes) {
  CallBuiltin("steam_file_write", {"item.txt", "x", 1});
  // The publish runs as a chain: this call starts the share, the first Step takes the share's
  // answer and sends the publish, and the second Step takes the publish's answer. Until then
  // another request is turned down with 0.
  EXPECT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Title", "Text"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Title", "Text"}).Real());
  EXPECT_TRUE(Logged("Workshop publish already in progress..."));
  Step();
  // With an empty preview name only the item itself is shared, hence exactly one success line.
  EXPECT_EQ(1, CountLogged("File share success"));
  Step();
  EXPECT_TRUE(Logged("workshop publish success"));
  // The finished chain has cleared its in-progress state, so a new request is accepted.
  EXPECT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Again", "Text"}).Real());
}

// A publish the store refuses, or never hears of, says so with the store's code (none when unheard).
TEST_F(StoreCloud, AFailedPublishLogsTheStoresCodeOrNoneAndAllowsTheNext) {
  // The expected lines include the newline, which ties the match to the whole code: a code such as
  // 20 would not pass for 2.
  const struct {
    store::Fault fault;
    const char* line;
  } cases[] = {{store::Fault::IoFailure, "Error publishing to workshop - error code 0\n"},
               {store::Fault::Fail, "Error publishing to workshop - error code 2\n"}};
  CallBuiltin("steam_file_write", {"item.txt", "x", 1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // On the second pass this also shows that the first failure released the chain. The call after
    // the loop shows the same for the second failure.
    ASSERT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Title", "Text"}).Real());
    store::Knobs knobs;
    knobs.fault = c.fault;
    // A single fault is armed, so it is used up by one answer and the next case starts without a
    // leftover.
    knobs.faultCount = 1;
    Store_Service()->SetKnobs(knobs);  // the share's answer is queued already: the publish's takes it
    Step();
    Step();
    EXPECT_EQ(1, CountLogged(c.line));
    EXPECT_FALSE(Logged("workshop publish success"));
  }
  EXPECT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Title", "Text"}).Real());
}

// A publish whose file or preview was never written to the remote storage is refused, naming it.
TEST_F(StoreCloud, APublishOfAFileOrPreviewNeverWrittenNamesIt) {
  EXPECT_EQ(0, CallBuiltin("steam_publish_workshop_file", {"ghost.txt", "", "Title", "Text"}).Real());
  EXPECT_TRUE(Logged("Write file \"ghost.txt\" to remote storage first"));
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"item.txt", "x", 1}).Real());
  // item.txt exists by now, so only the missing preview can be the cause of this refusal.
  EXPECT_EQ(0, CallBuiltin("steam_publish_workshop_file", {"item.txt", "shot.png", "Title", "Text"}).Real());
  EXPECT_TRUE(Logged("Write file \"shot.png\" to remote storage first"));
  EXPECT_EQ(1, CallBuiltin("steam_file_delete", {"item.txt"}).Real());
}

TEST_F(StoreCloud, AFailedShareEndsTheChainWithoutPublishing) {
  CallBuiltin("steam_file_write", {"item.txt", "x", 1});
  CallBuiltin("steam_file_write", {"preview.png", "p", 1});
  store::Knobs knobs;
  knobs.fault = store::Fault::Fail;
  knobs.faultCount = 1;
  // Armed before the publish call, unlike in the test of failed publishes, so the fault falls on a
  // share and not on the publish.
  Store_Service()->SetKnobs(knobs);
  EXPECT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "preview.png", "Title", "Text"}).Real());
  Step();
  Step();
  EXPECT_TRUE(Logged("File share failed with error: 2"));
  // Two files are shared and the one fault hits one of them, so the other still logs its success.
  // That single success must not be enough to go on.
  EXPECT_EQ(1, CountLogged("File share success"));
  EXPECT_FALSE(Logged("workshop publish success"));
  // Neither a success nor an error of the publish is logged, which shows that it was never sent.
  EXPECT_FALSE(Logged("Error publishing to workshop"));
  EXPECT_EQ(1, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "Title", "Text"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_publish_workshop_file", {"absent.txt", "", "Title", "Text"}).Real());
}

TEST_F(StoreCloud, ALoggedOffUserSharesAndPublishesNothing) {
  // Written while still logged on, so the refusals below come from the login state and not from a
  // missing file.
  CallBuiltin("steam_file_write", {"item.txt", "x", 1});
  store::Knobs knobs;
  knobs.loggedOff = true;
  Store_Service()->SetKnobs(knobs);
  EXPECT_EQ(0, CallBuiltin("steam_is_user_logged_on", {}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_file_share", {"item.txt"}).Real());
  EXPECT_TRUE(Logged("File share failed: must be logged on"));
  EXPECT_EQ(0, CallBuiltin("steam_publish_workshop_file", {"item.txt", "", "T", "D"}).Real());
  EXPECT_TRUE(Logged("Workshop publish error - user must be logged on"));
}

using StoreSocial = StoreCloud;

TEST_F(StoreSocial, TheOverlayOpensOnlyItsSixDialogs) {
  // The accepted indices run from 0 to 5; the cases take both ends and the first value outside
  // each.
  const struct {
    int index;
    double result;
  } cases[] = {{-1, 0}, {6, 0}, {0, 1}, {5, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.result, CallBuiltin("steam_activate_overlay", {c.index}).Real()) << c.index;
  EXPECT_TRUE(Logged("Achievements"));
  // A result of 1 from the calls above means the request was taken, not that an overlay is
  // showing: both queries still answer 0.
  EXPECT_EQ(0, CallBuiltin("steam_is_overlay_enabled", {}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_is_overlay_activated", {}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_activate_overlay_browser", {"https://example.org"}).Real());
}

TEST_F(StoreSocial, TwoScreenshotRequestsBeforeOneQueryCountAsOne) {
  Store_Service()->PressScreenshotKey();
  Store_Service()->PressScreenshotKey();
  // The key presses reach the builtins through a pass, so the query needs this Step first. The
  // request is kept as a flag, not a counter, and the first query clears it: the second one gets 0
  // despite two presses.
  Step();
  EXPECT_EQ(1, CallBuiltin("steam_is_screenshot_requested", {}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_is_screenshot_requested", {}).Real());
}

TEST_F(StoreSocial, AScreenshotIsHandedOverOnlyWhenItsFileIsFound) {
  EXPECT_EQ(-1, CallBuiltin("steam_send_screenshot", {"shot.png", 64, 32}).Real());
  EXPECT_TRUE(Logged("steam_send_screenshot: failed to find file shot.png"));
  ASSERT_TRUE(WriteTestFile(Save("shot.png"), "png bytes"));
  const double handle = CallBuiltin("steam_send_screenshot", {"shot.png", 64, 32}).Real();
  EXPECT_GT(handle, 0);
  // Handed-over files are numbered from 1 in the user's own folder. The failed attempt above used
  // up no number.
  EXPECT_EQ("png bytes", ReadTestFile(StoreRoot("users/" + std::to_string(kUserAda) + "/screenshots/1.png")));
}

// A screenshot shipped with the game, in the bundle only, is handed over from there; one in the
// save area as well is handed over from the save area.
TEST_F(StoreSocial, AScreenshotInTheBundleIsHandedOverFromThereAndTheSaveAreaComesFirst) {
  ASSERT_TRUE(WriteTestFile(Bundle("shipped.png"), "bundle png"));
  EXPECT_GT(CallBuiltin("steam_send_screenshot", {"shipped.png", 64, 32}).Real(), 0);
  EXPECT_EQ("bundle png", ReadTestFile(StoreRoot("users/" + std::to_string(kUserAda) + "/screenshots/1.png")));
  // The same name now exists in both places with different bytes, so the content of 2.png shows
  // which one was picked.
  ASSERT_TRUE(WriteTestFile(Save("shipped.png"), "save png"));
  EXPECT_GT(CallBuiltin("steam_send_screenshot", {"shipped.png", 64, 32}).Real(), 0);
  EXPECT_EQ("save png", ReadTestFile(StoreRoot("users/" + std::to_string(kUserAda) + "/screenshots/2.png")));
}

TEST_F(StoreSocial, EveryPersonaNameRequestEndsInItsOwnEvent) {
  // The user's own name is known: its event comes with the next pass. A stranger's name is not
  // known yet: its event comes once the service has learned it.
  const double own = CallBuiltin("steam_get_user_persona_name", {Id(kUserAda)}).Real();
  // Asking again for the same user yields a new request id, and each request is answered by an
  // event of its own instead of being merged.
  const double again = CallBuiltin("steam_get_user_persona_name", {Id(kUserAda)}).Real();
  const double stranger = CallBuiltin("steam_get_user_persona_name", {Id(kUserCy)}).Real();
  EXPECT_NE(own, again);
  std::vector<StoreEvent> events = Step();
  // The pass may carry events of other types, so only the persona name answers are kept before
  // counting.
  events.erase(std::remove_if(events.begin(), events.end(), [](const StoreEvent& e) { return e.Type() != "user_persona_name"; }),
               events.end());
  ASSERT_EQ(3u, events.size());
  for (const StoreEvent& e : events) {
    // Events are matched by request id, so the test doesn't depend on the order in which they
    // arrive.
    if (e.Real("id") == stranger) {
      EXPECT_EQ("Cy", e.Text("persona_name"));
      EXPECT_EQ(static_cast<int64_t>(kUserCy), e.Id64("steamid"));
    } else {
      EXPECT_TRUE(e.Real("id") == own || e.Real("id") == again);
      EXPECT_EQ("Ada", e.Text("persona_name"));
    }
  }
  // Known now, as a friend's name is from the start: answered in the next pass.
  for (uint64_t user : {kUserCy, kUserBo}) {
    CallBuiltin("steam_get_user_persona_name", {Id(user)});
    std::optional<StoreEvent> e = Await("user_persona_name", 1);
    ASSERT_TRUE(e);
    // Bo's name holds quotes and a backslash, which must come through the event unchanged.
    EXPECT_EQ(user == kUserBo ? "Bo \"the\\ builder\"" : "Cy", e->Text("persona_name"));
  }
}

TEST_F(StoreSocial, TheUserAndApplicationQueries) {
  EXPECT_EQ("Ada", CallBuiltin("steam_get_persona_name", {}).Text());
  TestValue id = CallBuiltin("steam_get_user_steam_id", {});
  // The id has to arrive as a 64-bit integer: a double is exact only up to 53 bits and could alter
  // it. The account id below is the low 32 bits, which a double holds exactly.
  ASSERT_EQ(KIND_INT64, id.Kind());
  EXPECT_EQ(static_cast<int64_t>(kUserAda), id.v.i64);
  EXPECT_EQ(static_cast<double>(kUserAda & 0xFFFFFFFFu), CallBuiltin("steam_get_user_account_id", {}).Real());
  EXPECT_EQ(kStoreAppId, CallBuiltin("steam_get_app_id", {}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_is_user_logged_on", {}).Real());
  EXPECT_EQ("english", CallBuiltin("steam_current_game_language", {0}).Text());
  EXPECT_EQ("english,german", CallBuiltin("steam_available_languages", {0}).Text());
}

}  // namespace
