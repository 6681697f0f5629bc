// Every way a whole-file write, an atomic write or an append fails is made to happen once, by the
// system itself rather than by the injected fault: what stood at the name keeps its bytes, no
// temporary file is left beside it, and the system's error number is kept for whoever tells it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "support/file_size_limit.h"
#include "support/other_account.h"
#include "support/temp_folder.h"

namespace {

// Every name in a folder, the writer's temporary files too, sorted.
std::vector<std::string> Everything(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* d = readdir(dir))
      if (std::string(d->d_name) != "." && std::string(d->d_name) != "..") names.push_back(d->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One way of writing a file, as the runner's callers use them.
struct Writer {
  const char* label;
  std::function<bool(const std::string& path, const std::string& bytes)> write;
};

const Writer kWriters[] = {
    {"whole", [](const std::string& p, const std::string& b) { return Fs_WriteWhole(p.c_str(), b.data(), b.size()); }},
    {"atomic in pieces",
     [](const std::string& p, const std::string& b) {
       FsAtomicFile* f = FsAtomic_Open(p.c_str());
       if (!f) return false;
       // A failed piece leaves the writer failed: the later pieces and the commit fail too.
       const std::size_t half = b.size() / 2;
       const bool first = FsAtomic_Write(f, b.data(), half);
       const bool second = FsAtomic_Write(f, b.data() + half, b.size() - half);
       const bool committed = FsAtomic_Commit(f);
       return first && second && committed;
     }},
    {"append", [](const std::string& p, const std::string& b) { return Fs_AppendWhole(p.c_str(), b.data(), b.size()); }},
};

// A way for the write to fail: `arrange` sets the folder up and gives the name written; `error` is the
// error number the system gives; `limit` (when not 0) the file size limit while it writes.
struct Failure {
  const char* label;
  std::function<std::string(const TempFolder&)> arrange;
  int error;
  rlim_t limit;
};

const Failure kFailures[] = {
    // The folder of the name is a plain file: no temporary can be made beside the target.
    {"folder is a file",
     [](const TempFolder& t) {
       EXPECT_TRUE(WriteTestFile(t / "Saves", "the player's notes"));
       return t / "Saves/slot1.sav";
     },
     ENOTDIR, 0},
    // The folder is missing.
    {"folder missing", [](const TempFolder& t) { return t / "Gone/slot1.sav"; }, ENOENT, 0},
    // A folder with entries stands under the name: the rename at the end (or the append's open)
    // fails, and the folder keeps what it holds.
    {"a folder under the name",
     [](const TempFolder& t) {
       EXPECT_TRUE(Fs_CreateDirectories((t / "slot1.sav").c_str()));
       EXPECT_TRUE(WriteTestFile(t / "slot1.sav/kept.txt", "kept"));
       return t / "slot1.sav";
     },
     EISDIR, 0},
    // The bytes do not all fit: the write stops partway.
    {"past the size limit",
     [](const TempFolder& t) {
       EXPECT_TRUE(WriteTestFile(t / "slot1.sav", "old save"));
       return t / "slot1.sav";
     },
     EFBIG, 64},
};

// What the folder holds, with each plain file's bytes, for a look before and after.
std::vector<std::string> Contents(const TempFolder& t) {
  std::vector<std::string> out;
  for (const std::string& name : Everything(t.Path())) {
    out.push_back(name + "=" + ReadTestFile(t / name));
    if (Fs_IsDirectory((t / name).c_str()))
      for (const std::string& inner : Everything(t / name)) out.push_back(name + "/" + inner + "=" + ReadTestFile(t / (name + "/" + inner)));
  }
  return out;
}

class FsWriteFailure : public testing::TestWithParam<std::tuple<Writer, Failure>> {};

TEST_P(FsWriteFailure, LeavesWhatStoodThereAndNoTemporaryAndKeepsTheError) {
  const auto& [writer, failure] = GetParam();
  TempFolder t("fs_write_failure");
  const std::string path = failure.arrange(t);
  const std::vector<std::string> before = Contents(t);
  const std::string bytes(200, 'n');
  bool wrote = true;
  int error = 0;
  {
    std::unique_ptr<FileSizeLimit> limit;
    if (failure.limit) limit = std::make_unique<FileSizeLimit>(failure.limit);
    wrote = writer.write(path, bytes);
    error = Fs_LastWriteError();
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(failure.error, error) << Fs_ErrorText(error);
  EXPECT_EQ(before, Contents(t));
  // The next write that succeeds clears the error kept.
  ASSERT_TRUE(Fs_WriteWhole((t / "other.txt").c_str(), "x", 1));
  EXPECT_EQ(0, Fs_LastWriteError());
}

INSTANTIATE_TEST_SUITE_P(
    FsPosix, FsWriteFailure, testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kFailures)),
    [](const testing::TestParamInfo<std::tuple<Writer, Failure>>& info) {
      std::string name = std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A folder the account may not write: another account's save folder, as the player finds one an
// installer left. Nothing is made there and what stood there keeps its bytes.
TEST(FsPosix, AFolderClosedToTheAccountTakesNoWriteOfAnyKind) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("fs_closed_folder");
  ASSERT_TRUE(WriteTestFile(t / "slot1.sav", "old save"));
  ASSERT_EQ(0, chmod(t.Path().c_str(), 0755));
  ASSERT_EQ(0, chmod((t / "slot1.sav").c_str(), 0644));
  OtherAccountProcess player(t.Path(), [&](const std::function<void()>&) {
    const std::string path = "slot1.sav", bytes(200, 'n');
    int failed = 0;
    for (const Writer& writer : kWriters) {
      failed <<= 2;
      if (!writer.write(path, bytes)) failed |= 1;
      if (Fs_LastWriteError() == EACCES) failed |= 2;
    }
    return failed == 0x3F ? 0 : 1;
  });
  EXPECT_EQ(0, player.Wait()) << "a write succeeded or did not keep EACCES";
  EXPECT_EQ((std::vector<std::string>{"slot1.sav"}), Everything(t.Path()));
  EXPECT_EQ("old save", ReadTestFile(t / "slot1.sav"));
}

// A rename that fails (nothing under the old name, or a folder with entries under the new one)
// leaves both names as they were.
TEST(FsPosix, AFailedRenameLeavesBothNames) {
  TempFolder t("fs_rename_failure");
  ASSERT_TRUE(WriteTestFile(t / "kept.sav", "kept"));
  EXPECT_FALSE(Fs_Rename((t / "missing.sav").c_str(), (t / "kept.sav").c_str()));
  EXPECT_EQ("kept", ReadTestFile(t / "kept.sav"));
  ASSERT_TRUE(Fs_CreateDirectories((t / "Folder").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "Folder/inside.txt", "inside"));
  EXPECT_FALSE(Fs_Rename((t / "kept.sav").c_str(), (t / "Folder").c_str()));
  EXPECT_EQ("kept", ReadTestFile(t / "kept.sav"));
  EXPECT_EQ("inside", ReadTestFile(t / "Folder/inside.txt"));
  EXPECT_EQ((std::vector<std::string>{"Folder", "kept.sav"}), Everything(t.Path()));
}

// Descriptors this process has open now.
int OpenDescriptorCount() {
  return static_cast<int>(Everything("/proc/self/fd").size());
}

// A writing stream refused for what stands under its name (a pipe a reader holds open, so that
// the open itself succeeds) keeps no descriptor of it, and the pipe gets no byte.
TEST(FsPosix, AWritingStreamRefusedForAPipeKeepsNoDescriptor) {
  TempFolder t("fs_stream_pipe");
  const std::string pipe = t / "Main.txt";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int before = OpenDescriptorCount();
  for (bool ownersOnly : {false, true}) {
    errno = 0;
    EXPECT_EQ(nullptr, Fs_OpenStreamForWriting(pipe.c_str(), ownersOnly));
    EXPECT_EQ(EISDIR, errno);
  }
  EXPECT_EQ(before, OpenDescriptorCount());
  char byte = 0;
  EXPECT_GE(0, read(reader, &byte, 1));
  close(reader);
}

// An append onto a pipe a reader holds open (the open succeeds) is refused the same way: no byte
// reaches the pipe and no descriptor of it stays.
TEST(FsPosix, AnAppendRefusedForAPipeKeepsNoDescriptor) {
  TempFolder t("fs_append_pipe");
  const std::string pipe = t / "log.txt";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int before = OpenDescriptorCount();
  EXPECT_FALSE(Fs_AppendWhole(pipe.c_str(), "line\n", 5));
  EXPECT_EQ(before, OpenDescriptorCount());
  char byte = 0;
  EXPECT_GE(0, read(reader, &byte, 1));
  close(reader);
}

}  // namespace
