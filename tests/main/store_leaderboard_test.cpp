// Leaderboards through the store builtins: finding by name, queued uploads and downloads,
// sorting and paging, and the entries' JSON text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/buffer.h"
#include "io/buffer_table.h"
#include "main/store_fixture.h"
#include "main/store_layer.h"
#include "support/builtin_harness.h"

namespace {

// Boards are made by name and found only after some steps, so uploads and downloads asked for
// straight away are queued until their board is there. The helpers step the service until the
// answer arrives.
class StoreBoards : public StoreFixture {
 protected:
  int CountLogged(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  // Uploads a score for each user, each on a service of their own.
  void Scores(const std::vector<std::pair<uint64_t, int>>& scores, const std::string& board = "Heists") {
    // A service signs in one user, so each score needs a restart. The last user stays signed in,
    // and a test that cares who is asking calls StartAs again afterwards.
    for (const auto& [user, score] : scores) {
      StartAs(user);
      CallBuiltin("steam_create_leaderboard", {board, 2, 1});
      // Forced, so the score is written whatever the user had before. Awaiting its event keeps the
      // next restart from cutting the upload off.
      CallBuiltin("steam_upload_score_ext", {board, score, TestValue::Bool(true)});
      ASSERT_TRUE(Await("leaderboard_upload"));
    }
  }
  // Ties the answer to its request: the id the builtin returned must come back in the event. Gives
  // nothing when no answer comes within Await's default steps, so callers assert on it.
  std::optional<StoreEvent> Download(const char* builtin, std::vector<TestValue> args) {
    const double id = CallBuiltin(builtin, args).Real();
    std::optional<StoreEvent> e = Await("leaderboard_download");
    if (e) { EXPECT_EQ(id, e->Real("id")); }
    return e;
  }
};

TEST_F(StoreBoards, UploadsWaitingForTheirBoardAreSentNewestFirstWithTheirOwnIds) {
  // No step follows until both uploads are made, so both find the board still missing and are
  // queued.
  CallBuiltin("steam_create_leaderboard", {"Heists", 2, 1});
  const double first = CallBuiltin("steam_upload_score", {"Heists", 10}).Real();
  const double second = CallBuiltin("steam_upload_score_ext", {"Heists", 5, TestValue::Bool(true)}).Real();
  EXPECT_EQ(first + 1, second);
  std::vector<StoreEvent> uploads;
  for (int i = 0; i < 4; ++i)
    for (const StoreEvent& e : Step())
      if (e.Type() == "leaderboard_upload") uploads.push_back(e);
  ASSERT_EQ(2u, uploads.size());
  // The queue is emptied from its newest end, so the second upload arrives first; post_id is what
  // lets a script tell them apart.
  EXPECT_EQ(second, uploads[0].Real("post_id"));
  EXPECT_EQ(5, uploads[0].Real("score"));
  EXPECT_EQ(1, uploads[0].Real("updated"));  // forced, though worse for a descending board
  EXPECT_EQ(first, uploads[1].Real("post_id"));
  // The forced 5 went out first, so this unforced 10 beats it and the board ends at 10. Sent in
  // the order of the calls, the forced 5 would have come last and stayed.
  EXPECT_EQ(1, uploads[1].Real("updated"));
  EXPECT_EQ("Heists", uploads[1].Text("lb_name"));
  EXPECT_TRUE(Logged("Sending queued LB post: Heists, 5"));
  // Keep-best: a lower score on a descending board changes nothing.
  CallBuiltin("steam_upload_score", {"Heists", 1});
  std::optional<StoreEvent> kept = Await("leaderboard_upload");
  ASSERT_TRUE(kept);
  // Keeping the old score is still a success; only updated tells that the board did not change, as
  // 1 is below the 10 it holds.
  EXPECT_EQ(1, kept->Real("success"));
  EXPECT_EQ(0, kept->Real("updated"));
}

TEST_F(StoreBoards, DownloadsSortAndPageByRank) {
  // The board is descending, so the ranks are Bo 70, Cy 60, Ada 50.
  Scores({{kUserAda, 50}, {kUserBo, 70}, {kUserCy, 60}});
  StartAs(kUserAda);
  // The range counts ranks from 1 and includes both ends, so 1 to 2 gives Bo and Cy. Cy is not on
  // Ada's friends list and is shown as [unknown].
  std::optional<StoreEvent> top = Download("steam_download_scores", {"Heists", 1, 2});
  ASSERT_TRUE(top);
  EXPECT_EQ(0, top->Real("status"));
  EXPECT_EQ(2, top->Real("num_entries"));
  EXPECT_EQ("{\n\"entries\": [\n"
            "{ \"name\":\"Bo \\\"the\\\\ builder\\\"\" , \"score\":70 , \"rank\":1 },\n"
            "{ \"name\":\"[unknown]\" , \"score\":60 , \"rank\":2 }\n"
            "]}",
            top->Text("entries"));
  // Here the range is relative to the signed-in user: Ada is third, so -1 to 0 gives ranks 2 and
  // 3.
  std::optional<StoreEvent> around = Download("steam_download_scores_around_user", {"Heists", -1, 0});
  ASSERT_TRUE(around);
  EXPECT_NE(std::string::npos, around->Text("entries").find("\"score\":60 , \"rank\":2"));
  EXPECT_NE(std::string::npos, around->Text("entries").find("\"score\":50 , \"rank\":3"));
  EXPECT_EQ(2, around->Real("num_entries"));
  std::optional<StoreEvent> friends = Download("steam_download_friends_scores", {"Heists"});
  ASSERT_TRUE(friends);
  EXPECT_EQ(2, friends->Real("num_entries"));  // Bo and Ada, not Cy
  EXPECT_EQ(std::string::npos, friends->Text("entries").find("\"score\":60"));
}

TEST_F(StoreBoards, AnEmptyRangeGivesTheOpeningTextThenItsEnd) {
  Scores({{kUserAda, 50}});
  // The board holds one entry, so ranks 10 to 20 are empty. The text is still complete JSON with
  // an empty list, which a script can parse without a special case.
  std::optional<StoreEvent> e = Download("steam_download_scores", {"Heists", 10, 20});
  ASSERT_TRUE(e);
  EXPECT_EQ(0, e->Real("num_entries"));
  EXPECT_EQ("{\n\"entries\": [\n]}", e->Text("entries"));
}

TEST_F(StoreBoards, ABoardThatIsNotThereFailsItsQueuedDownload) {
  // The board is never created, so the download waits in the queue until the search for the name
  // fails.
  std::optional<StoreEvent> e = Download("steam_download_scores", {"Nowhere", 1, 10});
  ASSERT_TRUE(e);
  EXPECT_EQ(-1, e->Real("status"));
  // A failed download carries the number 0 where a good one carries texts. Real would answer
  // -12345 for a text, so these lines check the kind as well.
  EXPECT_EQ(0, e->Real("lb_name"));
  EXPECT_EQ(0, e->Real("entries"));
  EXPECT_TRUE(Logged("Failed to find leaderboard \"Nowhere\""));
}

TEST_F(StoreBoards, DetailDataIsCutTo256BytesAndPaddedToWholeWords) {
  const struct {
    int size;
    const char* data;  // base64 of the words kept
  } cases[] = {{5, "AQIDBAUAAAA="}, {300, nullptr}};
  // Five bytes are padded with zeros to 8, which take 12 base64 characters. 300 bytes are cut to
  // 256, where only the length of the text is checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const int buffer = Buffer_Create(c.size, 0, 1);
    IBuffer* b = Buffer_Get(buffer);
    for (int i = 0; i < c.size; ++i) b->data[i] = static_cast<unsigned char>(i + 1);
    // Writing through data does not move used, so the buffer's length is set by hand.
    b->used = c.size;
    CallBuiltin("steam_create_leaderboard", {"Data", 2, 1});
    // The score differs for each size, 12 and then 307, and is forced, so the second pass replaces
    // the first one's entry and its data.
    CallBuiltin("steam_upload_score_buffer_ext", {"Data", 7 + c.size, buffer, TestValue::Bool(true)});
    ASSERT_TRUE(Await("leaderboard_upload"));
    std::optional<StoreEvent> e = Download("steam_download_scores", {"Data", 1, 1});
    ASSERT_TRUE(e);
    const std::string text = e->Text("entries");
    if (c.data) {
      EXPECT_NE(std::string::npos, text.find(std::string("\"data\":\"") + c.data + "\"")) << text;
    } else {
      EXPECT_TRUE(Logged("requested upload of 300 bytes was truncated to max of 256 bytes"));
      // The 8 is the length of the "data":" text just searched for, so the count begins at the
      // first base64 character.
      const std::size_t at = text.find("\"data\":\"") + 8;
      // 256 bytes make 86 groups of three, the last one padded, and 86 times 4 is 344.
      EXPECT_EQ(344u, text.find('"', at) - at);  // 256 bytes as base64
    }
    Buffer_Delete(buffer);
  }
}

// A score with detail data, not forced: the buffer's bytes go with it, and a worse score later
// leaves the best one and its data in place.
TEST_F(StoreBoards, AScoreWithDataKeepsTheBestUnlessForced) {
  const int buffer = Buffer_Create(4, 0, 1);
  IBuffer* b = Buffer_Get(buffer);
  for (int i = 0; i < 4; ++i) b->data[i] = static_cast<unsigned char>(9 - i);
  b->used = 4;
  CallBuiltin("steam_create_leaderboard", {"Data", 2, 1});
  CallBuiltin("steam_upload_score_buffer", {"Data", 20, buffer});
  std::optional<StoreEvent> first = Await("leaderboard_upload");
  ASSERT_TRUE(first);
  EXPECT_EQ(20, first->Real("score"));
  EXPECT_EQ(1, first->Real("updated"));
  // Overwritten before the worse score is sent, so if its data had replaced the first, the
  // download would show zeros instead of 9 8 7 6.
  for (int i = 0; i < 4; ++i) b->data[i] = 0;
  CallBuiltin("steam_upload_score_buffer", {"Data", 10, buffer});
  std::optional<StoreEvent> worse = Await("leaderboard_upload");
  ASSERT_TRUE(worse);
  // 10 is below the 20 already there on a descending board, so neither the score nor its data is
  // taken.
  EXPECT_EQ(0, worse->Real("updated"));
  std::optional<StoreEvent> e = Download("steam_download_scores", {"Data", 1, 1});
  ASSERT_TRUE(e);
  const std::string text = e->Text("entries");
  EXPECT_NE(std::string::npos, text.find("\"score\":20")) << text;
  EXPECT_NE(std::string::npos, text.find("\"data\":\"CQgHBg==\"")) << text;  // 9 8 7 6
  Buffer_Delete(buffer);
}

// A download still waiting for its board when the service ends is told as failed, not left
// waiting for ever.
TEST_F(StoreBoards, ADownloadStillQueuedAtTheEndIsToldAsFailed) {
  // No step runs before the shutdown, so the board has not been looked up and the download is
  // still queued.
  const double id = CallBuiltin("steam_download_scores", {"Pending", 1, 10}).Real();
  Steam_Shutdown();
  // The service is down by now, yet the event still arrives, because Step also runs the
  // asynchronous pass that delivers what the shutdown left there.
  std::optional<StoreEvent> e = Await("leaderboard_download");
  ASSERT_TRUE(e);
  EXPECT_EQ(id, e->Real("id"));
  EXPECT_EQ(-1, e->Real("status"));
}

// A find that meets an input/output failure is asked again and the waiting upload then goes out;
// an upload that fails is told as failed, in its own words for each kind of failure.
TEST_F(StoreBoards, AFindIsRetriedAfterAnIoFailureAndAFailedUploadIsToldByItsKind) {
  store::Knobs knobs;
  knobs.fault = store::Fault::IoFailure;
  // SetUp's start already has its statistics, so the single fault falls on the search for the
  // board and the retry succeeds.
  knobs.faultCount = 1;
  Store_Service()->SetKnobs(knobs);
  CallBuiltin("steam_create_leaderboard", {"Heists", 2, 1});
  CallBuiltin("steam_upload_score", {"Heists", 12});
  // More steps than usual, since the failed search has to be answered and repeated before the
  // upload can go out.
  std::optional<StoreEvent> sent = Await("leaderboard_upload", 8);
  ASSERT_TRUE(sent);
  EXPECT_EQ(1, sent->Real("success"));
  EXPECT_EQ(12, sent->Real("score"));
  EXPECT_EQ(1, CountLogged("IO Error finding leaderboard \"Heists\" - retrying"));
  EXPECT_TRUE(Logged("found leaderboard: Heists"));
  const struct {
    store::Fault fault;
    const char* line;
  } failures[] = {{store::Fault::IoFailure, "IO Error uploading score 13 to \"Heists\""},
                  {store::Fault::Fail, "Failed to upload score 13 to \"Heists\""}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.line);
    knobs.fault = f.fault;
    // Setting the knobs again arms one more fault, as faultCount is still 1. The board is already
    // found, so this time the fault meets the upload itself.
    Store_Service()->SetKnobs(knobs);
    CallBuiltin("steam_upload_score_ext", {"Heists", 13, TestValue::Bool(true)});
    std::optional<StoreEvent> failed = Await("leaderboard_upload");
    ASSERT_TRUE(failed);
    EXPECT_EQ(0, failed->Real("success"));
    EXPECT_EQ(0, failed->Real("updated"));
    EXPECT_TRUE(Logged(f.line));
  }
}

TEST_F(StoreBoards, ALoggedOffUserGetsMinusOne) {
  store::Knobs knobs;
  knobs.loggedOff = true;
  Store_Service()->SetKnobs(knobs);
  // The service is up here and only the user is logged off. Creating a board answers 0, while
  // uploads and downloads give the same -1 as a service that is down.
  EXPECT_EQ(0, CallBuiltin("steam_create_leaderboard", {"Heists", 2, 1}).Real());
  EXPECT_EQ(-1, CallBuiltin("steam_upload_score", {"Heists", 1}).Real());
  EXPECT_EQ(-1, CallBuiltin("steam_download_scores", {"Heists", 1, 2}).Real());
  EXPECT_TRUE(Logged("Download scores failed: must be logged on"));
}

}  // namespace
