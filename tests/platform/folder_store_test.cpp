// The store stand-in kept in a shared folder: its files are untrusted, so sizes and numbers are
// bounded, broken records skipped, nothing outside the folder read, and every write atomic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/folder/folder_files.h"
#include "platform/store/store.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kUser = "76561198000000001";

class FolderStore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/users/" + kUser).c_str()));
    ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + kUser + "/user.txt", "name = Ada\n"));
  }
  std::unique_ptr<store::Service> Open() {
    std::string error;
    auto s = store::OpenFolderStore(root_.Path(), kUser, 42, [this](const std::string& l) { log_.push_back(l); }, &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& l : log_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<store::Event> Pump(store::Service* s) {
    std::vector<store::Event> due;
    s->Pump(&due);
    return due;
  }
  void WriteItem(const std::string& id, const std::string& text) {
    ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/items/" + id).c_str()));
    ASSERT_TRUE(WriteTestFile(root_.Path() + "/items/" + id + "/item.txt", text));
  }
  std::vector<uint64_t> Listed(store::Service* s, int32_t type = 0) {
    const uint64_t q = s->CreateQueryAll(type, 0, 0, 42, 1);
    s->SendQuery(q);
    std::vector<uint64_t> ids;
    for (const store::Event& e : Pump(s)) {
      for (uint32_t i = 0; i < e.count; ++i) {
        store::ItemDetails d;
        if (s->QueryResult(q, i, &d)) ids.push_back(d.publishedId);
      }
    }
    return ids;
  }

  TempFolder root_{"folder_store"};
  std::vector<std::string> log_;
};

TEST(FolderFiles, NumbersAreDigitsOnlyAndClampAtTheirBounds) {
  const struct {
    const char* text;
    bool ok;
    uint64_t value;
    bool clamped;
  } cases[] = {{"0", true, 0, false},
               {"9007199254740993", true, 9007199254740993ull, false},
               {"18446744073709551615", true, UINT64_MAX, false},
               {"18446744073709551616", true, UINT64_MAX, true},
               {"99999999999999999999999999", true, UINT64_MAX, true},
               {"", false, 0, false},
               {"-1", false, 0, false},
               {"12a", false, 0, false},
               {" 1", false, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint64_t v = 0;
    bool clamped = false;
    ASSERT_EQ(c.ok, store::ParseU64(c.text, &v, &clamped));
    if (!c.ok) continue;
    EXPECT_EQ(c.value, v);
    EXPECT_EQ(c.clamped, clamped);
  }
  int64_t v = 0;
  bool clamped = false;
  ASSERT_TRUE(store::ParseI64("-99999999999", INT32_MIN, INT32_MAX, &v, &clamped));
  EXPECT_EQ(INT32_MIN, v);
  EXPECT_TRUE(clamped);
  ASSERT_TRUE(store::ParseI64("-5", INT32_MIN, INT32_MAX, &v, &clamped));
  EXPECT_EQ(-5, v);
  EXPECT_FALSE(clamped);
}

TEST(FolderFiles, LinesWithoutAKeyRepeatedKeysAndOverlongValuesAreSkippedWithALine) {
  std::vector<std::string> log;
  store::Fields f;
  store::ParseFields("a = 1\nno key here\na = 2\n = x\nlong = " + std::string(store::kMaxFieldText + 1, 'x') +
                         "\nb = two words\r\nc = cut",
                     "test", &f, [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ("1", f["a"]);
  EXPECT_EQ("two words", f["b"]);
  EXPECT_EQ("cut", f["c"]);
  EXPECT_EQ(0u, f.count("long"));
  EXPECT_EQ(4u, log.size());
}

// A value's line ends become spaces, so a written file reads back as the fields written; a file
// past the size cap is read up to the cap with a line saying so; hex of either case reads back,
// and odd or non-hex text does not.
TEST(FolderFiles, WrittenFieldsReadBackAndTheSizeCapAndHexHold) {
  TempFolder folder("folder_files");
  std::vector<std::string> log;
  const store::LogSink sink = [&](const std::string& l) { log.push_back(l); };
  const std::string path = folder.Path() + "/fields.txt";
  ASSERT_TRUE(store::WriteFields(path, {{"a", "one\ntwo\rthree"}, {"b", "2"}}));
  store::Fields read;
  ASSERT_TRUE(store::ReadFields(path, &read, sink));
  EXPECT_EQ((store::Fields{{"a", "one two three"}, {"b", "2"}}), read);
  EXPECT_TRUE(log.empty());

  const std::string big = folder.Path() + "/big.txt";
  std::string text = "first = 1\n";
  while (text.size() + 63 + 70 <= store::kMaxFieldFile) text += "# " + std::string(60, 'x') + "\n";
  text += "#" + std::string(store::kMaxFieldFile - 5 - text.size() - 2, 'y') + "\n";
  const std::size_t at = text.size();
  text += "cut = yes\n";  // runs past the cap
  text += "after = 2\n";
  ASSERT_LT(at, store::kMaxFieldFile);
  ASSERT_GT(at + 10, store::kMaxFieldFile);
  ASSERT_TRUE(WriteTestFile(big, text));
  ASSERT_TRUE(store::ReadFields(big, &read, sink));
  EXPECT_EQ("1", read["first"]);
  EXPECT_EQ(0u, read.count("after"));
  EXPECT_NE("yes", read.count("cut") ? read["cut"] : "");
  const std::string capped =
      "store: " + big + " is larger than " + std::to_string(store::kMaxFieldFile) + " bytes; the rest is ignored\n";
  EXPECT_EQ(1, std::count(log.begin(), log.end(), capped));
  EXPECT_FALSE(store::ReadFields(folder.Path() + "/absent.txt", &read, sink));
  // Exactly at the cap, the whole file is read and nothing is said.
  const std::string exact = folder.Path() + "/exact.txt";
  std::string whole = text.substr(0, at);
  whole.resize(store::kMaxFieldFile - std::string("last = 3\n").size(), '#');
  whole.back() = '\n';
  whole += "last = 3\n";
  ASSERT_EQ(store::kMaxFieldFile, whole.size());
  ASSERT_TRUE(WriteTestFile(exact, whole));
  log.clear();
  ASSERT_TRUE(store::ReadFields(exact, &read, sink));
  EXPECT_EQ("3", read["last"]);
  EXPECT_EQ(0, std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("is larger than") != std::string::npos; }));

  std::string bytes;
  ASSERT_TRUE(store::FromHex("0aFf9B", &bytes));
  EXPECT_EQ(std::string("\x0a\xff\x9b", 3), bytes);
  for (const char* bad : {"0", "0g", "zz", "abc"}) EXPECT_FALSE(store::FromHex(bad, &bytes)) << bad;
}

TEST(FolderFiles, PlainNamesStayOneComponent) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "line\nbreak"}) EXPECT_FALSE(store::IsPlainName(bad)) << bad;
  for (const char* good : {"a", "save.txt", "..hidden", "a..b"}) EXPECT_TRUE(store::IsPlainName(good)) << good;
}

TEST_F(FolderStore, AFolderWithoutUsersOrAnUnknownUserOpensNothing) {
  std::string error;
  EXPECT_EQ(nullptr, store::OpenFolderStore(root_ / "absent", "", 42, nullptr, &error));
  EXPECT_NE(std::string::npos, error.find("no users folder"));
  EXPECT_EQ(nullptr, store::OpenFolderStore(root_.Path(), "76561198000000009", 42, nullptr, &error));
  EXPECT_EQ(nullptr, store::OpenFolderStore(root_.Path(), "../../etc", 42, nullptr, &error));
}

TEST_F(FolderStore, ItemsWithBrokenRecordsAreSkippedAndHugeNumbersClamped) {
  WriteItem("9007199254740993", "owner = 76561198000000001\nvisibility = 0\ntitle = Good\n");
  WriteItem("9007199254740994", "visibility = 0\ntitle = No owner\n");
  WriteItem("9007199254740995", "owner = 76561198000000001\nvisibility = 99999999999999999999\ntitle = Clamped\n");
  WriteItem("9007199254740996", "owner = 76561198000000001\nvisibility = 0\ntitle = Trunc");  // no line end
  WriteItem("not-a-number", "owner = 76561198000000001\nvisibility = 0\n");
  WriteItem("9007199254740997", "owner = someone\nvisibility = 0\ntitle = Owner not a number\n");
  auto s = Open();
  // The clamped visibility reads as private, which its owner still sees.
  EXPECT_EQ((std::vector<uint64_t>{9007199254740993ull, 9007199254740995ull, 9007199254740996ull}), Listed(s.get()));
  EXPECT_TRUE(Logged("has no owner; skipped"));
  // Only the one figure past its range is told: every owner and every other visibility read as it is.
  std::vector<std::string> told;
  for (const std::string& l : log_)
    if (l.find("out of range") != std::string::npos || l.find("is not a number") != std::string::npos) told.push_back(l);
  // An owner that is no number is told with the 0 it reads as, and its item is skipped for it.
  EXPECT_EQ((std::vector<std::string>{"store: visibility is out of range; clamped\n", "store: owner is not a number; 0 used\n"}),
            told);
  EXPECT_TRUE(Logged("item 9007199254740997 has no owner; skipped"));
}

// A record whose every figure but the owner is no number lists with each figure's fallback, and
// each is told once with the fallback it reads as.
TEST_F(FolderStore, EachFigureOfARecordThatIsNoNumberIsToldWithItsFallback) {
  WriteItem("9007199254740993", "owner = 76561198000000001\napp_id = x\nfile_type = x\nvisibility = x\n"
                                "time_created = x\ntime_updated = x\nfile_handle = x\npreview_handle = x\ntitle = T\n");
  auto s = Open();
  EXPECT_EQ((std::vector<uint64_t>{9007199254740993ull}), Listed(s.get()));
  std::vector<std::string> told;
  for (const std::string& l : log_)
    if (l.find("is not a number") != std::string::npos && std::find(told.begin(), told.end(), l) == told.end())
      told.push_back(l);
  EXPECT_EQ((std::vector<std::string>{"store: app_id is not a number; 0 used\n", "store: file_type is not a number; 0 used\n",
                                      "store: visibility is not a number; 2 used\n",
                                      "store: time_created is not a number; 0 used\n",
                                      "store: time_updated is not a number; 0 used\n",
                                      "store: file_handle is not a number; 0 used\n",
                                      "store: preview_handle is not a number; 0 used\n"}),
            told);
}

// The listing of friends' items holds neither the user's own items nor those of someone who is no
// friend, however visible; every other listing holds every item the user may see.
TEST_F(FolderStore, TheFriendsListingHoldsOnlyTheFriendsItems) {
  const std::string me = kUser, mate = "76561198000000002", stranger = "76561198000000003";
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + me + "/user.txt", "name = Ada\nfriends = " + mate + "\n"));
  for (const std::string& u : {mate, stranger}) {
    ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/users/" + u).c_str()));
    ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + u + "/user.txt", "name = U\nfriends = " + me + "\n"));
  }
  WriteItem("9007199254740993", "owner = " + me + "\nvisibility = 0\ntitle = Mine\n");
  WriteItem("9007199254740994", "owner = " + mate + "\nvisibility = 0\ntitle = A friend's\n");
  WriteItem("9007199254740995", "owner = " + stranger + "\nvisibility = 0\ntitle = A stranger's\n");
  auto s = Open();
  EXPECT_EQ((std::vector<uint64_t>{9007199254740994ull}), Listed(s.get(), 5));
  EXPECT_EQ((std::vector<uint64_t>{9007199254740993ull, 9007199254740994ull, 9007199254740995ull}), Listed(s.get(), 0));
}

TEST_F(FolderStore, ACounterAtItsEndMakesNoItem) {
  ASSERT_TRUE(WriteTestFile(root_ / "counter.txt", "next = 99999999999999999999999\n"));
  auto s = Open();
  s->CreateItem(42, 0);
  const std::vector<store::Event> due = Pump(s.get());
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(store::RESULT_FAIL, due[0].result);
  EXPECT_EQ(0u, due[0].id);
}

TEST_F(FolderStore, ContentReachedThroughALinkOutOfTheFolderIsNotInstalled) {
  WriteItem("9007199254740993", "owner = 76561198000000001\nvisibility = 0\n");
  const std::string content = root_.Path() + "/items/9007199254740993/content";
  ASSERT_TRUE(Fs_CreateDirectories(content.c_str()));
  TempFolder outside{"outside"};
  ASSERT_TRUE(WriteTestFile(outside / "secret.txt", "secret"));
  ASSERT_EQ(0, symlink((outside / "secret.txt").c_str(), (content + "/secret.txt").c_str()));
  auto s = Open();
  s->SubscribeItem(9007199254740993ull);
  bool installed = false;
  for (const store::Event& e : Pump(s.get())) installed = installed || e.kind == store::EventKind::ItemInstalled;
  EXPECT_FALSE(installed);
  EXPECT_TRUE(Logged("could not be installed"));
  EXPECT_FALSE(Fs_Exists((root_.Path() + "/users/" + kUser + "/installed/9007199254740993/secret.txt").c_str()));
}

// An install the process was killed in left its unfinished copy beside the installed folder: the
// next install starts that copy afresh, so nothing of it (a file the item no longer has, or one
// cut short) reaches the installed item, and no copy is left beside it.
TEST_F(FolderStore, AnUnfinishedInstallLeftBehindNeverReachesTheInstalledItem) {
  WriteItem("9007199254740993", "owner = 76561198000000001\nvisibility = 0\n");
  const std::string content = root_.Path() + "/items/9007199254740993/content";
  ASSERT_TRUE(Fs_CreateDirectories(content.c_str()));
  ASSERT_TRUE(WriteTestFile(content + "/level.txt", "the whole level"));
  const std::string installed = root_.Path() + "/users/" + kUser + "/installed/9007199254740993";
  ASSERT_TRUE(Fs_CreateDirectories((installed + ".new").c_str()));
  ASSERT_TRUE(WriteTestFile(installed + ".new/removed.txt", "a file the item no longer has"));
  ASSERT_TRUE(WriteTestFile(installed + ".new/level.txt", "the whole"));
  auto s = Open();
  s->SubscribeItem(9007199254740993ull);
  bool done = false;
  for (const store::Event& e : Pump(s.get())) done = done || e.kind == store::EventKind::ItemInstalled;
  EXPECT_TRUE(done);
  std::vector<FsEntry> entries;
  ASSERT_TRUE(Fs_List(installed.c_str(), &entries));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("level.txt", entries[0].name);
  EXPECT_EQ("the whole level", ReadTestFile(installed + "/level.txt"));
  EXPECT_FALSE(Fs_Exists((installed + ".new").c_str()));
}

TEST_F(FolderStore, WritesLeaveNoTemporaryFilesBehind) {
  auto s = Open();
  ASSERT_TRUE(s->FileWrite("a.txt", "abc", 3));
  s->RequestCurrentStats();
  Pump(s.get());
  s->CreateItem(42, 0);
  Pump(s.get());
  std::function<void(const std::string&)> check = [&](const std::string& folder) {
    std::vector<FsEntry> entries;
    ASSERT_TRUE(Fs_List(folder.c_str(), &entries));
    for (const FsEntry& e : entries) {
      EXPECT_FALSE(FsAtomic_IsTemporaryName(e.name.c_str())) << folder << "/" << e.name;
      if (e.isDirectory) check(folder + "/" + e.name);
    }
  };
  check(root_.Path());
  EXPECT_EQ("next = 9007199254740994\n", ReadTestFile(root_ / "counter.txt"));
}

TEST_F(FolderStore, AFileIsReplacedWholeNeverRewrittenInPlace) {
  // A reader that opened the old file (here: a second name of it) keeps seeing all of it.
  ASSERT_TRUE(WriteTestFile(root_ / "counter.txt", "next = 9007199254741000\n"));
  ASSERT_EQ(0, link((root_ / "counter.txt").c_str(), (root_ / "held.txt").c_str()));
  auto s = Open();
  s->CreateItem(42, 0);
  EXPECT_EQ("next = 9007199254741001\n", ReadTestFile(root_ / "counter.txt"));
  EXPECT_EQ("next = 9007199254741000\n", ReadTestFile(root_ / "held.txt"));
}

TEST_F(FolderStore, AnswersComeAtTheNextPumpNeverBefore) {
  auto s = Open();
  const store::CallId call = s->CreateItem(42, 0);
  EXPECT_NE(0u, call);
  const std::vector<store::Event> due = Pump(s.get());
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(call, due[0].call);
  EXPECT_EQ(9007199254740993ull, due[0].id);
  EXPECT_TRUE(Pump(s.get()).empty());
}

// A script holds the handles it is given as numbers: they count from 1 in one sequence shared by
// queries and item updates, so 0 never names one and no two are alike.
TEST_F(FolderStore, QueryAndUpdateHandlesCountFromOneInOneSequence) {
  auto s = Open();
  EXPECT_EQ(1u, s->CreateQueryAll(0, 0, 0, 42, 1));
  EXPECT_EQ(2u, s->CreateQueryUser(7, 0, 0, 0, 42, 42, 1));
  EXPECT_EQ(3u, s->StartItemUpdate(42, 5));
  EXPECT_EQ(4u, s->CreateQueryAll(0, 0, 0, 42, 1));
}


// A shared file downloads into the place asked with its name told; a handle nobody shared, a share
// whose data is gone, and a place that cannot be written each answer with their failure and
// leave nothing where the file would go.
TEST_F(FolderStore, ADownloadOfAShareFailsForAnUnknownHandleMissingDataOrAnUnwritablePlace) {
  auto s = Open();
  ASSERT_TRUE(s->FileWrite("notes.txt", "hello", 5));
  s->FileShare("notes.txt");
  std::vector<store::Event> shared = Pump(s.get());
  ASSERT_EQ(1u, shared.size());
  ASSERT_EQ(store::RESULT_OK, shared[0].result);
  const uint64_t handle = shared[0].id;
  ASSERT_NE(0u, handle);

  const std::string into = root_.Path() + "/downloaded.txt";
  s->DownloadShared(handle + 1000, into);
  std::vector<store::Event> unknown = Pump(s.get());
  ASSERT_EQ(1u, unknown.size());
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, unknown[0].result);
  EXPECT_FALSE(Fs_Exists(into.c_str()));

  s->DownloadShared(handle, root_.Path() + "/no/such/folder/file.txt");
  std::vector<store::Event> unwritable = Pump(s.get());
  ASSERT_EQ(1u, unwritable.size());
  EXPECT_EQ(store::RESULT_FAIL, unwritable[0].result);
  EXPECT_FALSE(Fs_Exists((root_.Path() + "/no").c_str()));

  s->DownloadShared(handle, into);
  std::vector<store::Event> done = Pump(s.get());
  ASSERT_EQ(1u, done.size());
  EXPECT_EQ(store::RESULT_OK, done[0].result);
  EXPECT_EQ("notes.txt", done[0].text);
  EXPECT_EQ(handle, done[0].id);
  EXPECT_EQ("hello", ReadTestFile(into));

  // The share's data gone: nothing is downloaded, the earlier download stays as it was.
  ASSERT_TRUE(Fs_DeleteFile((root_.Path() + "/shared/" + std::to_string(handle) + "/data").c_str()));
  const std::string again = root_.Path() + "/again.txt";
  s->DownloadShared(handle, again);
  std::vector<store::Event> gone = Pump(s.get());
  ASSERT_EQ(1u, gone.size());
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, gone[0].result);
  EXPECT_FALSE(Fs_Exists(again.c_str()));
  EXPECT_EQ("hello", ReadTestFile(into));
}


// A board's file lies in the shared folder, so its entries are untrusted: an entry whose key is no
// user id, whose score is no number or whose detail is no hex is skipped with a line naming it,
// and the entries the store itself wrote and the sound ones beside them are ranked as before.
TEST_F(FolderStore, ABoardsBrokenEntriesAreSkippedWithALineAndTheRestRanked) {
  auto s = Open();
  s->FindOrCreateLeaderboard("Best", 2, 1);
  std::vector<store::Event> found = Pump(s.get());
  ASSERT_EQ(1u, found.size());
  ASSERT_TRUE(found[0].flag);
  const uint64_t board = found[0].id;
  const int32_t details[] = {7, 8};
  s->UploadScore(board, 2, 50, details, 2);
  ASSERT_EQ(1u, Pump(s.get()).size());
  std::vector<FsEntry> files;
  ASSERT_TRUE(Fs_List((root_.Path() + "/boards").c_str(), &files));
  ASSERT_EQ(1u, files.size());
  const std::string path = root_.Path() + "/boards/" + files[0].name;
  const std::string written = ReadTestFile(path);
  ASSERT_NE(std::string::npos, written.find(std::string("entry.") + kUser + " = 50 "));
  ASSERT_TRUE(WriteTestFile(path, written +
                                      "entry.123 = 40\n"
                                      "entry.76561198000000002 = many\n"
                                      "entry.76561198000000003 = 60 zz\n"
                                      "entry.76561198000000004 = 70\n"));
  s->DownloadEntries(board, 0, 1, 10);
  std::vector<store::Event> got = Pump(s.get());
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(store::RESULT_OK, got[0].result);
  ASSERT_EQ(2u, got[0].entries.size());
  EXPECT_EQ(76561198000000004u, got[0].entries[0].user);
  EXPECT_EQ(70, got[0].entries[0].score);
  EXPECT_EQ(1, got[0].entries[0].rank);
  EXPECT_EQ(std::stoull(kUser), got[0].entries[1].user);
  EXPECT_EQ(50, got[0].entries[1].score);
  EXPECT_EQ(2, got[0].entries[1].rank);
  EXPECT_EQ((std::vector<int32_t>{7, 8}), got[0].entries[1].details);
  for (const char* key : {"entry.123 skipped", "entry.76561198000000002 skipped", "entry.76561198000000003 skipped"})
    EXPECT_TRUE(Logged(std::string("store: board Best: ") + key)) << key;
  EXPECT_FALSE(Logged("entry.76561198000000004 skipped"));
}


// The user's lists are files of the shared folder too: a subscription that is no item id (a word,
// 0, a number past 64 bits) and a friend that is no user id are skipped, each with a line, and
// the sound ones beside them still count.
TEST_F(FolderStore, BrokenSubscriptionsAndFriendsAreSkippedWithALineAndTheRestKept) {
  const std::string mate = "76561198000000002", stranger = "76561198000000003";
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + kUser + "/user.txt",
                            "name = Ada\nfriends = 12345, " + mate + ", nobody\n"));
  ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/users/" + mate).c_str()));
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + mate + "/user.txt", "name = Bo\n"));
  ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/users/" + stranger).c_str()));
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + stranger + "/user.txt", "name = Cy\n"));
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/users/" + kUser + "/subscribed.txt",
                            "items = 17 seven 0 99999999999999999999999 42\n"));
  auto s = Open();
  EXPECT_EQ((std::vector<uint64_t>{17, 42}), s->SubscribedItems());
  for (const char* part : {"seven", "0", "99999999999999999999999"})
    EXPECT_TRUE(Logged(std::string("store: subscribed.txt: ") + part + " is not an item id; skipped")) << part;
  EXPECT_FALSE(Logged("subscribed.txt: 17 "));
  EXPECT_EQ("Bo", s->FriendPersonaName(std::stoull(mate)));
  EXPECT_EQ("[unknown]", s->FriendPersonaName(std::stoull(stranger)));
  for (const char* part : {"12345", "nobody"})
    EXPECT_TRUE(Logged(std::string("store: friends of ") + kUser + ": " + part + " is not a user id; skipped")) << part;
}


// A board's name runs from one character to 128: an empty one or one of 129 finds and makes
// nothing, every length between is made and keeps its scores (a file name cannot hold the hex of
// a long name with the temporary file's marks, so the longest are kept one folder deeper); a
// board nobody made takes no upload and gives no entries.
TEST_F(FolderStore, BoardNamesAtTheirBoundsAndABoardNeverMade) {
  auto s = Open();
  const struct {
    std::string name;
    bool made;
  } rows[] = {{"", false},  {std::string(118, 'a'), true}, {std::string(119, 'b'), true},
               {std::string(128, 'c'), true}, {std::string(129, 'd'), false}, {"x", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name.size());
    s->FindOrCreateLeaderboard(row.name, 1, 1);
    std::vector<store::Event> got = Pump(s.get());
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(row.made, got[0].flag);
    EXPECT_EQ(row.made, got[0].id != 0);
    if (!row.made) continue;
    const uint64_t board = got[0].id;
    EXPECT_EQ(row.name, s->LeaderboardName(board));
    // Made, it is found again and keeps a score.
    const int32_t detail[1] = {3};
    s->UploadScore(board, 2, 77, detail, 1);
    ASSERT_EQ(1u, Pump(s.get()).size());
    s->DownloadEntries(board, 0, 1, 10);
    std::vector<store::Event> entries = Pump(s.get());
    ASSERT_EQ(1u, entries.size());
    ASSERT_EQ(1u, entries[0].entries.size());
    EXPECT_EQ(77, entries[0].entries[0].score);
  }
  // A name whose hex fits a folder entry keeps its file directly in the boards folder.
  std::string hex;
  for (int i = 0; i < 118; ++i) hex += "61";
  EXPECT_TRUE(Fs_IsFile((root_.Path() + "/boards/" + hex + ".txt").c_str()));
  // One a byte longer keeps it a folder deeper: the first 118 bytes' hex the folder, the rest the
  // file, where a board made before is looked for again.
  std::string longer;
  for (int i = 0; i < 118; ++i) longer += "62";
  EXPECT_TRUE(Fs_IsFile((root_.Path() + "/boards/" + longer + "/62.txt").c_str()));
  const int32_t none[1] = {0};
  s->UploadScore(987654321, 2, 5, none, 0);
  std::vector<store::Event> upload = Pump(s.get());
  ASSERT_EQ(1u, upload.size());
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, upload[0].result);
  EXPECT_FALSE(upload[0].flag);
  s->DownloadEntries(987654321, 0, 1, 10);
  std::vector<store::Event> download = Pump(s.get());
  ASSERT_EQ(1u, download.size());
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, download[0].result);
  EXPECT_TRUE(download[0].entries.empty());
}


// Sharing a file never written is "file not found"; sharing one whose share cannot be kept (a
// plain file stands where the shares' folder goes) is a failure, and the file stays as it was.
TEST_F(FolderStore, AShareOfAFileNeverWrittenOrThatCannotBeKeptFails) {
  auto s = Open();
  s->FileShare("never.txt");
  std::vector<store::Event> missing = Pump(s.get());
  ASSERT_EQ(1u, missing.size());
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, missing[0].result);
  EXPECT_EQ(0u, missing[0].id);
  ASSERT_TRUE(s->FileWrite("kept.txt", "abc", 3));
  ASSERT_TRUE(WriteTestFile(root_.Path() + "/shared", "in the way"));
  s->FileShare("kept.txt");
  std::vector<store::Event> refused = Pump(s.get());
  ASSERT_EQ(1u, refused.size());
  EXPECT_EQ(store::RESULT_FAIL, refused[0].result);
  EXPECT_EQ("in the way", ReadTestFile(root_.Path() + "/shared"));
  char back[8] = {};
  EXPECT_EQ(3, s->FileRead("kept.txt", back, sizeof back));
  EXPECT_EQ("abc", std::string(back, 3));
}


// A query's search text is found in an item's title or in its description, and its cloud file
// name filter takes only the item of that file.
TEST_F(FolderStore, ASearchFindsTheTitleOrTheDescriptionAndAFileFilterItsOneFile) {
  const std::string owned = std::string("owner = ") + kUser + "\nvisibility = 0\n";
  WriteItem("11", owned + "title = The pilot\ndescription = flies\nfile_name = a.txt\n");
  WriteItem("12", owned + "title = A crate\ndescription = for a pilot\nfile_name = b.txt\n");
  WriteItem("13", owned + "title = A ship\ndescription = sails\nfile_name = c.txt\n");
  auto s = Open();
  const auto listed = [&](const std::string& search, const std::string& file) {
    const uint64_t q = s->CreateQueryAll(0, 0, 0, 42, 1);
    if (!search.empty()) {
      EXPECT_TRUE(s->SetSearchText(q, search));
    }
    if (!file.empty()) {
      EXPECT_TRUE(s->SetCloudFileNameFilter(q, file));
    }
    s->SendQuery(q);
    std::vector<uint64_t> ids;
    for (const store::Event& e : Pump(s.get())) {
      for (uint32_t i = 0; i < e.count; ++i) {
        store::ItemDetails d;
        if (s->QueryResult(q, i, &d)) ids.push_back(d.publishedId);
      }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  EXPECT_EQ((std::vector<uint64_t>{11, 12, 13}), listed("", ""));
  EXPECT_EQ((std::vector<uint64_t>{11, 12}), listed("pilot", ""));
  EXPECT_EQ((std::vector<uint64_t>{13}), listed("sails", ""));
  EXPECT_EQ((std::vector<uint64_t>{}), listed("nothing like it", ""));
  EXPECT_EQ((std::vector<uint64_t>{12}), listed("", "b.txt"));
  EXPECT_EQ((std::vector<uint64_t>{12}), listed("pilot", "b.txt"));
}


// Every call's answer names the call it answers, its own kind and call id, whether it succeeded
// or not.
TEST_F(FolderStore, EveryAnswerCarriesItsCallsKindAndId) {
  auto s = Open();
  using Call = std::function<store::CallId(store::Service*)>;
  const std::pair<store::EventKind, Call> calls[] = {
      {store::EventKind::CreateItem, [](store::Service* x) { return x->CreateItem(42, 0); }},
      {store::EventKind::Query, [](store::Service* x) { return x->SendQuery(x->CreateQueryAll(0, 0, 0, 42, 1)); }},
      {store::EventKind::ItemDetails, [](store::Service* x) { return x->RequestItemDetails(5, 0); }},
      {store::EventKind::Subscribe, [](store::Service* x) { return x->SubscribeItem(5); }},
      {store::EventKind::Unsubscribe, [](store::Service* x) { return x->UnsubscribeItem(5); }},
      {store::EventKind::Download, [](store::Service* x) { return x->DownloadShared(5, "/nowhere/at/all"); }},
      {store::EventKind::FileShare, [](store::Service* x) { return x->FileShare("never.txt"); }},
      {store::EventKind::PublishFile, [](store::Service* x) { return x->PublishWorkshopFile("never.txt", "", 42, "t", "d"); }},
      {store::EventKind::LeaderboardFind, [](store::Service* x) { return x->FindLeaderboard("Nobody"); }},
      {store::EventKind::LeaderboardUpload, [](store::Service* x) { return x->UploadScore(5, 2, 1, nullptr, 0); }},
      {store::EventKind::LeaderboardDownload, [](store::Service* x) { return x->DownloadEntries(5, 0, 1, 2); }},
  };
  for (const auto& [kind, call] : calls) {
    SCOPED_TRACE(static_cast<int>(kind));
    const store::CallId id = call(s.get());
    ASSERT_NE(0u, id);
    std::vector<store::Event> answers = Pump(s.get());
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(kind, answers[0].kind);
    EXPECT_EQ(id, answers[0].call);
  }
}

// The runner drops a statistics answer about another application, so both answers name this one.
TEST_F(FolderStore, TheStatisticsAnswersNameTheStoresApplication) {
  auto s = Open();
  s->RequestCurrentStats();
  std::vector<store::Event> received = Pump(s.get());
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ(store::EventKind::StatsReceived, received[0].kind);
  EXPECT_EQ(42u, received[0].appId);
  ASSERT_TRUE(s->StoreStats());
  std::vector<store::Event> stored = Pump(s.get());
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(store::EventKind::StatsStored, stored[0].kind);
  EXPECT_EQ(42u, stored[0].appId);
  EXPECT_EQ(store::RESULT_OK, stored[0].result);
}

}  // namespace
