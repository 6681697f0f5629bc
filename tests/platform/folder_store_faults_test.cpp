// The folder store when a write or a copy fails: each writer made to fail keeps what stood there
// (the old file whole, the old content, the earlier installed copy), leaves no half-made copy
// beside it, and answers the failure.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/store.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* kFaultUser = "76561198000000001";
constexpr uint64_t kFaultItem = 9007199254740993ull;

class FolderStoreFaults : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Fs_CreateDirectories(User().c_str()));
    ASSERT_TRUE(WriteTestFile(User() + "/user.txt", "name = Ada\n"));
  }
  void TearDown() override { Fs_InjectWriteFault(0); }
  std::string User() const { return root_.Path() + "/users/" + kFaultUser; }
  std::string Item() const { return root_.Path() + "/items/" + std::to_string(kFaultItem); }
  std::string Installed() const { return User() + "/installed/" + std::to_string(kFaultItem); }
  std::unique_ptr<store::Service> Open() {
    std::string error;
    auto s = store::OpenFolderStore(root_.Path(), kFaultUser, 42, [this](const std::string& l) { log_.push_back(l); }, &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  int CountLogged(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log_) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<store::Event> Pump(store::Service* s) {
    std::vector<store::Event> due;
    s->Pump(&due);
    return due;
  }
  // A public item of the user with one content file.
  void PublicItem(const std::string& level) {
    ASSERT_TRUE(Fs_CreateDirectories((Item() + "/content").c_str()));
    ASSERT_TRUE(WriteTestFile(Item() + "/item.txt", std::string("owner = ") + kFaultUser + "\nvisibility = 0\ntitle = Old\n"));
    ASSERT_TRUE(WriteTestFile(Item() + "/content/level.txt", level));
  }
  // An update of the public item to the title "New" and the content of `folder`, not yet submitted.
  uint64_t StartContentUpdate(store::Service* s, const std::string& folder) {
    const uint64_t update = s->StartItemUpdate(42, kFaultItem);
    EXPECT_NE(0u, update);
    EXPECT_TRUE(s->SetItemTitle(update, "New"));
    EXPECT_TRUE(s->SetItemContent(update, folder));
    return update;
  }
  // A failed update's one answer, with the item's content ("level one") and record as they stood
  // and no copy of new content left beside the old.
  void ExpectFailedAndUntouched(const std::vector<store::Event>& due, const std::string& record) {
    ASSERT_EQ(1u, due.size());
    EXPECT_EQ(store::RESULT_FAIL, due[0].result);
    EXPECT_EQ("level one", ReadTestFile(Item() + "/content/level.txt"));
    EXPECT_EQ(record, ReadTestFile(Item() + "/item.txt"));
    EXPECT_FALSE(Fs_Exists((Item() + "/content.new").c_str()));
    EXPECT_FALSE(Fs_Exists((Item() + "/content.old").c_str()));
  }
  bool Installs(store::Service* s) {
    s->SubscribeItem(kFaultItem);
    bool installed = false;
    for (const store::Event& e : Pump(s)) installed = installed || e.kind == store::EventKind::ItemInstalled;
    return installed;
  }

  TempFolder root_{"folder_store_faults"};
  std::vector<std::string> log_;
};

// An install whose copy fails, by a link out of the folder or by a name that is no file to read:
// nothing is installed, the copy made so far is gone, an earlier installed copy stays whole,
// and the failure is told once.
TEST_F(FolderStoreFaults, AnInstallThatCannotCopyKeepsTheEarlierCopyAndLeavesNoHalfCopy) {
  for (const char* way : {"link", "pipe"}) {
    SCOPED_TRACE(way);
    log_.clear();
    Fs_DeleteTree(root_.Path().c_str());
    SetUp();
    PublicItem("the new level");
    ASSERT_TRUE(WriteTestFile(Item() + "/content/a_first.txt", "copied before the fault"));
    ASSERT_TRUE(Fs_CreateDirectories(Installed().c_str()));
    ASSERT_TRUE(WriteTestFile(Installed() + "/level.txt", "the earlier level"));
    TempFolder outside{"faults_outside"};
    if (std::string(way) == "link") {
      ASSERT_TRUE(WriteTestFile(outside / "secret.txt", "secret"));
      ASSERT_EQ(0, symlink((outside / "secret.txt").c_str(), (Item() + "/content/z_secret.txt").c_str()));
    }
    if (std::string(way) == "pipe") {
      ASSERT_EQ(0, mkfifo((Item() + "/content/z_pipe.txt").c_str(), 0600));
    }
    auto s = Open();
    EXPECT_FALSE(Installs(s.get()));
    EXPECT_EQ(1, CountLogged("could not be installed"));
    EXPECT_EQ("the earlier level", ReadTestFile(Installed() + "/level.txt"));
    EXPECT_FALSE(Fs_Exists((Installed() + ".new").c_str()));
  }
}

// With every write refused, each writer of the store answers the failure and leaves the file
// that stood there as it was.
TEST_F(FolderStoreFaults, EveryWriterRefusedLeavesTheOldFileWhole) {
  PublicItem("level one");
  ASSERT_TRUE(WriteTestFile(root_ / "counter.txt", "next = 9007199254741000\n"));
  ASSERT_TRUE(Fs_CreateDirectories((User() + "/cloud").c_str()));
  ASSERT_TRUE(WriteTestFile(User() + "/cloud/a.txt", "old"));
  ASSERT_TRUE(WriteTestFile(User() + "/subscribed.txt", "items = 5\n"));
  auto s = Open();
  Fs_InjectWriteFault(EROFS);

  EXPECT_FALSE(s->FileWrite("a.txt", "new", 3));
  EXPECT_EQ("old", ReadTestFile(User() + "/cloud/a.txt"));

  s->CreateItem(42, 0);
  std::vector<store::Event> due = Pump(s.get());
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(store::RESULT_FAIL, due[0].result);
  EXPECT_EQ(0u, due[0].id);
  EXPECT_EQ("next = 9007199254741000\n", ReadTestFile(root_ / "counter.txt"));
  EXPECT_FALSE(Fs_Exists((root_.Path() + "/items/9007199254741000").c_str()));

  s->SubscribeItem(kFaultItem);
  due = Pump(s.get());
  ASSERT_FALSE(due.empty());
  EXPECT_EQ(store::EventKind::Subscribe, due[0].kind);
  EXPECT_EQ(store::RESULT_FAIL, due[0].result);
  for (const store::Event& e : due) EXPECT_NE(store::EventKind::ItemInstalled, e.kind);
  EXPECT_EQ("items = 5\n", ReadTestFile(User() + "/subscribed.txt"));
  EXPECT_FALSE(Fs_Exists(Installed().c_str()));
}

// An update whose new content cannot be copied answers the failure: the item keeps its old
// content and its old record, and no copy of the new content is left beside the old.
TEST_F(FolderStoreFaults, AnUpdateWhoseContentCannotBeCopiedKeepsTheOldContentAndRecord) {
  PublicItem("level one");
  const std::string record = ReadTestFile(Item() + "/item.txt");
  TempFolder fresh{"faults_new_content"};
  ASSERT_TRUE(WriteTestFile(fresh / "level.txt", "level two"));
  auto s = Open();
  const uint64_t update = StartContentUpdate(s.get(), fresh.Path());
  Fs_InjectWriteFault(ENOSPC);
  s->SubmitItemUpdate(update, "");
  const std::vector<store::Event> due = Pump(s.get());
  Fs_InjectWriteFault(0);
  ExpectFailedAndUntouched(due, record);
}

// An update whose preview cannot be read when it is applied (the file gone since it was named,
// or grown one byte past the copy cap) fails before anything of the item changes: the new
// content is not swapped in, the record stays as it was, no preview is written.
TEST_F(FolderStoreFaults, AnUpdateWhosePreviewCannotBeReadKeepsTheOldContentAndRecord) {
  for (const char* way : {"gone", "too large"}) {
    SCOPED_TRACE(way);
    Fs_DeleteTree(root_.Path().c_str());
    SetUp();
    PublicItem("level one");
    const std::string record = ReadTestFile(Item() + "/item.txt");
    TempFolder fresh{"faults_new_content"};
    ASSERT_TRUE(WriteTestFile(fresh / "level.txt", "level two"));
    TempFolder previews{"faults_previews"};
    const std::string preview = previews / "preview.png";
    ASSERT_TRUE(WriteTestFile(preview, "png"));
    auto s = Open();
    const uint64_t update = StartContentUpdate(s.get(), fresh.Path());
    EXPECT_TRUE(s->SetItemPreview(update, preview));
    if (std::string(way) == "gone") {
      ASSERT_EQ(0, unlink(preview.c_str()));
    } else {
      ASSERT_EQ(0, truncate(preview.c_str(), (64ll << 20) + 1));
    }
    s->SubmitItemUpdate(update, "");
    ExpectFailedAndUntouched(Pump(s.get()), record);
    EXPECT_FALSE(Fs_Exists((Item() + "/preview").c_str()));
  }
}

// A preview that is no file (a path never written, a folder) and content that is no folder (a
// file, a path never made) are refused when named, so the update keeps what it had and succeeds
// with the content named before and no preview.
TEST_F(FolderStoreFaults, APreviewThatIsNoFileAndContentThatIsNoFolderAreRefusedWhenNamed) {
  PublicItem("level one");
  TempFolder fresh{"faults_new_content"};
  ASSERT_TRUE(WriteTestFile(fresh / "level.txt", "level two"));
  auto s = Open();
  const uint64_t update = StartContentUpdate(s.get(), fresh.Path());
  EXPECT_FALSE(s->SetItemPreview(update, fresh / "never.png"));
  EXPECT_FALSE(s->SetItemPreview(update, fresh.Path()));
  EXPECT_FALSE(s->SetItemContent(update, fresh / "level.txt"));
  EXPECT_FALSE(s->SetItemContent(update, fresh / "never"));
  s->SubmitItemUpdate(update, "");
  const std::vector<store::Event> due = Pump(s.get());
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(store::RESULT_OK, due[0].result);
  EXPECT_EQ("level two", ReadTestFile(Item() + "/content/level.txt"));
  EXPECT_FALSE(Fs_Exists((Item() + "/preview").c_str()));
}

// A visibility outside public..private and a tag holding a comma or longer than 255 bytes are
// refused when named; the bounds themselves are taken.
TEST_F(FolderStoreFaults, AVisibilityOutOfRangeAndABadTagAreRefusedAndTheirBoundsTaken) {
  PublicItem("level one");
  auto s = Open();
  const uint64_t update = s->StartItemUpdate(42, kFaultItem);
  ASSERT_NE(0u, update);
  for (int32_t v : {store::VISIBILITY_PUBLIC - 1, store::VISIBILITY_PRIVATE + 1})
    EXPECT_FALSE(s->SetItemVisibility(update, v)) << v;
  for (int32_t v : {store::VISIBILITY_PUBLIC, store::VISIBILITY_PRIVATE}) EXPECT_TRUE(s->SetItemVisibility(update, v)) << v;
  EXPECT_FALSE(s->SetItemTags(update, {"easy", "a,b"}));
  EXPECT_FALSE(s->SetItemTags(update, {std::string(256, 't')}));
  EXPECT_TRUE(s->SetItemTags(update, {std::string(255, 't'), "easy"}));
}

// A new item whose record cannot be written (its name taken by a folder) is answered as a
// failure with no id, though its number was drawn.
TEST_F(FolderStoreFaults, ANewItemWhoseRecordCannotBeWrittenIsAFailureWithNoId) {
  ASSERT_TRUE(WriteTestFile(root_ / "counter.txt", "next = 9007199254741000\n"));
  ASSERT_TRUE(Fs_CreateDirectories((root_.Path() + "/items/9007199254741000/item.txt/taken").c_str()));
  auto s = Open();
  s->CreateItem(42, 0);
  const std::vector<store::Event> due = Pump(s.get());
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(store::RESULT_FAIL, due[0].result);
  EXPECT_EQ(0u, due[0].id);
  EXPECT_TRUE(Fs_IsDirectory((root_.Path() + "/items/9007199254741000/item.txt/taken").c_str()));
  // The next one is made whole under the next number.
  s->CreateItem(42, 0);
  const std::vector<store::Event> next = Pump(s.get());
  ASSERT_EQ(1u, next.size());
  EXPECT_EQ(store::RESULT_OK, next[0].result);
  EXPECT_EQ(9007199254741001ull, next[0].id);
}

// The state of an item whose install failed is subscribed alone, and it gives no install
// information; once installed it is both, with its folder and size.
TEST_F(FolderStoreFaults, AnItemWhoseInstallFailedIsSubscribedButNotInstalled) {
  PublicItem("level");
  ASSERT_EQ(0, mkfifo((Item() + "/content/z_pipe.txt").c_str(), 0600));
  auto s = Open();
  EXPECT_FALSE(Installs(s.get()));
  EXPECT_EQ(store::ITEM_SUBSCRIBED, s->ItemState(kFaultItem));
  uint64_t size = 0;
  std::string folder;
  uint32_t stamp = 0;
  EXPECT_FALSE(s->ItemInstallInfo(kFaultItem, &size, &folder, &stamp));
  ASSERT_EQ(0, unlink((Item() + "/content/z_pipe.txt").c_str()));
  s->UnsubscribeItem(kFaultItem);
  Pump(s.get());
  EXPECT_EQ(0u, s->ItemState(kFaultItem));
  EXPECT_TRUE(Installs(s.get()));
  EXPECT_EQ(5u, s->ItemState(kFaultItem));
  ASSERT_TRUE(s->ItemInstallInfo(kFaultItem, &size, &folder, &stamp));
  EXPECT_EQ(Installed(), folder);
  EXPECT_EQ(5u, size);
}

// An installed item's size counts the files of its folders at every depth, not its top files alone.
TEST_F(FolderStoreFaults, AnInstalledItemsSizeCountsTheFilesInItsFolders) {
  PublicItem("level");
  ASSERT_TRUE(Fs_CreateDirectories((Item() + "/content/maps/deep").c_str()));
  ASSERT_TRUE(WriteTestFile(Item() + "/content/maps/deep/map.txt", "twelve bytes"));
  auto s = Open();
  ASSERT_TRUE(Installs(s.get()));
  uint64_t size = 0;
  std::string folder;
  uint32_t stamp = 0;
  ASSERT_TRUE(s->ItemInstallInfo(kFaultItem, &size, &folder, &stamp));
  EXPECT_EQ("twelve bytes", ReadTestFile(folder + "/maps/deep/map.txt"));
  EXPECT_EQ(5u + 12u, size);
}

// A content file one byte past the 64 MiB a copy takes is not read: the install fails with its
// reason (told by the item's size count and by the copy), and nothing of the item is installed.
TEST_F(FolderStoreFaults, AContentFileOneBytePastTheCapIsNotInstalled) {
  PublicItem("level");
  const std::string large = Item() + "/content/large.bin";
  ASSERT_TRUE(WriteTestFile(large, ""));
  ASSERT_EQ(0, truncate(large.c_str(), (off_t{64} << 20) + 1));  // sparse: no disk taken
  auto s = Open();
  EXPECT_FALSE(Installs(s.get()));
  EXPECT_LE(1, CountLogged("is too large; not read"));
  EXPECT_EQ(1, CountLogged("could not be installed"));
  EXPECT_FALSE(Fs_Exists(Installed().c_str()));
  EXPECT_FALSE(Fs_Exists((Installed() + ".new").c_str()));
}

// Each system call of the file layer failed once, at each of its calls in turn, in the store's
// writers: a cloud file written over, an item made, an item subscribed. What each answers is what
// happened: a failure leaves what stood there as it was and nothing half-made under the store's
// folders, and a success (a side file it could not read need not stop it) has made its change whole.
TEST_F(FolderStoreFaults, EachFileCallFailedOnceInEachWriterAnswersWhatHappened) {
  const std::string newItem = root_.Path() + "/items/9007199254741000";
  struct Writer {
    const char* what;
    // Runs the writer on a store opened on the standing files; true when it answers success.
    std::function<bool(store::Service* s)> run;
    std::function<void()> made, untouched;
  };
  const Writer writers[] = {
      {"a cloud file written over", [](store::Service* s) { return s->FileWrite("a.txt", "new", 3); },
       [this] { EXPECT_EQ("new", ReadTestFile(User() + "/cloud/a.txt")); },
       [this] { EXPECT_EQ("old", ReadTestFile(User() + "/cloud/a.txt")); }},
      {"an item made",
       [this](store::Service* s) {
         s->CreateItem(42, 0);
         const std::vector<store::Event> due = Pump(s);
         return due.size() == 1 && due[0].result == store::RESULT_OK && due[0].id == 9007199254741000ull;
       },
       [&] { EXPECT_NE(std::string::npos, ReadTestFile(newItem + "/item.txt").find(kFaultUser)); },
       [&] { EXPECT_FALSE(Fs_Exists(newItem.c_str())); }},
      {"an item subscribed",
       [this](store::Service* s) {
         s->SubscribeItem(kFaultItem);
         const std::vector<store::Event> due = Pump(s);
         return !due.empty() && due[0].kind == store::EventKind::Subscribe && due[0].result == store::RESULT_OK;
       },
       [this] { EXPECT_NE(std::string::npos, ReadTestFile(User() + "/subscribed.txt").find(std::to_string(kFaultItem))); },
       [this] { EXPECT_EQ("items = 5\n", ReadTestFile(User() + "/subscribed.txt")); }},
  };
  for (const Writer& w : writers) {
    for (int kind = 0; kind < static_cast<int>(FsCall::kCount); ++kind) {
      for (int nth = 1; nth < 40; ++nth) {
        SCOPED_TRACE(std::string(w.what) + ", call kind " + std::to_string(kind) + " number " + std::to_string(nth));
        Fs_DeleteTree(root_.Path().c_str());
        SetUp();
        PublicItem("level one");
        ASSERT_TRUE(WriteTestFile(root_ / "counter.txt", "next = 9007199254741000\n"));
        ASSERT_TRUE(Fs_CreateDirectories((User() + "/cloud").c_str()));
        ASSERT_TRUE(WriteTestFile(User() + "/cloud/a.txt", "old"));
        ASSERT_TRUE(WriteTestFile(User() + "/subscribed.txt", "items = 5\n"));
        auto s = Open();
        Fs_InjectCallFault(static_cast<FsCall>(kind), nth, EIO);
        const bool ok = w.run(s.get());
        const bool fired = Fs_CallFaultFired();
        Fs_InjectCallFault(FsCall::kCount, 0, 0);
        if (ok) {
          w.made();
        } else {
          EXPECT_TRUE(fired) << "failed with no call failed";
          w.untouched();
        }
        // The item's own content is never touched by these writers.
        EXPECT_EQ("level one", ReadTestFile(Item() + "/content/level.txt"));
        if (!fired) break;
      }
    }
  }
}

}  // namespace
