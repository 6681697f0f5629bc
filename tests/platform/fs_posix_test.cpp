#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "support/other_account.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<FsEntry> entries;
  EXPECT_TRUE(Fs_List(folder.c_str(), &entries));
  std::vector<std::string> names;
  for (const FsEntry& e : entries) names.push_back(e.name + (e.isDirectory ? "/" : ""));
  return names;
}

// Every name in a folder, the temporary files of unfinished writes too, sorted.
bool ListEverything(const std::string& folder, std::vector<FsEntry>* entries) {
  entries->clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* d = readdir(dir))
    if (std::string(d->d_name) != "." && std::string(d->d_name) != "..") entries->push_back(FsEntry{d->d_name});
  closedir(dir);
  std::sort(entries->begin(), entries->end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
  return true;
}

TEST(FsPosix, ListingIsSortedByNameAndHidesUnfinishedWrites) {
  TempFolder t("fs_list");
  for (const char* n : {"b.txt", "A.txt", "a.txt", "c"}) ASSERT_TRUE(WriteTestFile(t / n, "x"));
  ASSERT_TRUE(Fs_CreateDirectory((t / "dir").c_str()));
  FsAtomicFile* pending = FsAtomic_Open((t / "z.txt").c_str());
  ASSERT_NE(nullptr, pending);
  EXPECT_EQ((std::vector<std::string>{"A.txt", "a.txt", "b.txt", "c", "dir/"}), Names(t.Path()));
  FsAtomic_Abort(pending);
  EXPECT_EQ(5u, Names(t.Path()).size());
}

TEST(FsPosix, MatchCaseFindsMissingComponentsIgnoringCase) {
  TempFolder t("fs_case");
  ASSERT_TRUE(Fs_CreateDirectories((t / "Logs/Old").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "Logs/Old/Log.txt", "x"));
  ASSERT_TRUE(WriteTestFile(t / "exact.TXT", "x"));
  EXPECT_EQ(t / "Logs/Old/Log.txt", Fs_MatchCase(t.Path(), "logs/OLD/LOG.txt"));
  EXPECT_EQ(t / "Logs/Old/new.txt", Fs_MatchCase(t.Path(), "LOGS/old/new.txt"));  // a new file keeps its name
  EXPECT_EQ(t / "Logs/none/x.txt", Fs_MatchCase(t.Path(), "logs/none/x.txt"));
  EXPECT_EQ(t / "exact.TXT", Fs_MatchCase(t.Path(), "exact.TXT"));
  // Empty components are dropped whether the path is there as given or not.
  EXPECT_EQ(t / "Logs/Old/Log.txt", Fs_MatchCase(t.Path(), "Logs//Old/Log.txt/"));
  EXPECT_EQ(t / "Logs/Old/Log.txt", Fs_MatchCase(t.Path() + "/", "/logs//Old/LOG.txt"));
  EXPECT_EQ(t.Path(), Fs_MatchCase(t.Path() + "/", "//"));
  // Two candidates: the first in name order is taken, so the answer never depends on the folder order.
  ASSERT_TRUE(WriteTestFile(t / "Twin", "1"));
  ASSERT_TRUE(WriteTestFile(t / "tWIN", "2"));
  EXPECT_EQ(t / "Twin", Fs_MatchCase(t.Path(), "twin"));
  // A name there as given is kept, even below a folder found ignoring case and beside a name that
  // comes first in name order.
  ASSERT_TRUE(WriteTestFile(t / "Logs/Old/LOG.txt", "y"));
  EXPECT_EQ(t / "Logs/Old/Log.txt", Fs_MatchCase(t.Path(), "logs/Old/Log.txt"));
  EXPECT_EQ(t / "Logs/Old/LOG.txt", Fs_MatchCase(t.Path(), "logs/Old/log.TXT"));
  EXPECT_EQ(t / "Logs/Old/Log.txt", Fs_MatchCase(t.Path(), "Logs/Old/Log.txt"));
}

// A folder whose names fill more than one read of its entries is searched to its last name.
TEST(FsPosix, MatchCaseSearchesEveryNameOfALargeFolder) {
  TempFolder t("fs_case_many");
  const std::string tail(60, 'n');
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(WriteTestFile(t / ("File" + std::to_string(i) + tail), "x"));
  for (const int i : {0, 150, 299}) {
    std::string asked = "file" + std::to_string(i) + tail;
    std::transform(asked.begin() + 4, asked.end(), asked.begin() + 4, [](char c) { return c == 'n' ? 'N' : c; });
    EXPECT_EQ(t / ("File" + std::to_string(i) + tail), Fs_MatchCase(t.Path(), asked)) << i;
  }
  EXPECT_EQ(t / "file300", Fs_MatchCase(t.Path(), "file300"));
}

TEST(FsPosix, ResolvesWithinRejectsLinksLeadingOut) {
  TempFolder t("fs_links");
  ASSERT_TRUE(Fs_CreateDirectories((t / "root/inner").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((t / "outside").c_str()));
  ASSERT_EQ(0, symlink((t / "outside").c_str(), (t / "root/out").c_str()));
  ASSERT_EQ(0, symlink((t / "root/inner").c_str(), (t / "root/in").c_str()));
  EXPECT_TRUE(Fs_ResolvesWithin(t / "root", t / "root/inner/new.txt"));
  EXPECT_TRUE(Fs_ResolvesWithin(t / "root", t / "root/in/new.txt"));
  EXPECT_FALSE(Fs_ResolvesWithin(t / "root", t / "root/out/new.txt"));
  EXPECT_FALSE(Fs_ResolvesWithin(t / "root", t / "root/out"));
}

// The root itself reached through a link, links inside it, and paths whose tail is missing below a
// link: each judged by where it really leads.
TEST(FsPosix, ResolvesWithinFollowsLinksOfTheRootAndBelowIt) {
  TempFolder t("fs_links2");
  ASSERT_TRUE(Fs_CreateDirectories((t / "real/inner").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((t / "outside").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "real/inner/file.txt", "x"));
  ASSERT_EQ(0, symlink((t / "real").c_str(), (t / "alias").c_str()));
  ASSERT_EQ(0, symlink((t / "outside").c_str(), (t / "real/out").c_str()));
  ASSERT_EQ(0, symlink("inner", (t / "real/rel").c_str()));
  ASSERT_EQ(0, symlink("../outside", (t / "real/up").c_str()));
  ASSERT_EQ(0, symlink((t / "nowhere").c_str(), (t / "real/dangling").c_str()));
  struct Case {
    const char* root;
    const char* path;
    bool within;
  };
  const Case kCases[] = {
      {"alias", "alias/inner/file.txt", true},  {"alias", "real/inner/file.txt", true},
      {"real", "alias/inner/file.txt", true},   {"alias", "alias/rel/file.txt", true},
      {"alias", "alias/rel/a/b/new.txt", true}, {"alias", "alias/out/a/new.txt", false},
      {"alias", "alias/up", false},             {"alias", "alias/up/x", false},
      {"alias", "alias/dangling", true},        {"alias", "outside", false},
      {"alias/", "alias/inner", true},          {"real/inner", "alias/rel", true},
      // Missing right below the root, the root itself, and a root not made yet, below a link.
      {"alias", "alias/new.txt", true},         {"alias", "alias", true},
      {"real/inner", "real/new.txt", false},    {"alias/none", "real/none/x", true},
      {"alias/none", "alias/none", true},       {"real/none", "alias/outside", false},
      // A root that is a link, and a path spelt as below it through a missing folder and "..":
      // judged by where the root really leads, not by the spelling.
      {"real/up", "real/missing/../up/x", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.within, Fs_ResolvesWithin(t / c.root, t / c.path)) << c.root << " " << c.path;
}

// Relative names whose first folder is missing are judged from the working folder as any other
// (they once ended the program): below a root that is there, a root not made yet, or a root that
// is a link, reached by a spelling through a missing folder and "..".
TEST(FsPosix, RelativePathsWhoseFirstFolderIsMissingAreJudgedFromTheWorkingFolder) {
  TempFolder t("fs_relative_missing");
  ASSERT_TRUE(Fs_CreateDirectories((t / "folder").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((t / "real").c_str()));
  ASSERT_EQ(0, symlink((t / "real").c_str(), (t / "alias").c_str()));
  const struct {
    std::string root, path;
    bool within;
  } rows[] = {
      {"folder", "missing.txt", false},
      {"folder", "missing/new.txt", false},
      {t.Path(), "missing.txt", true},
      {t.Path(), "missing/deeper/new.txt", true},
      {"missing", "missing/new.txt", true},
      {t / "folder", "missing/../folder/new.txt", true},
      {t / "alias", "missing/../alias/new.txt", false},
  };
  const std::string before = Fs_CurrentDirectory();
  ASSERT_EQ(0, chdir(t.Path().c_str()));
  std::vector<int> got;
  for (const auto& row : rows) got.push_back(Fs_ResolvesWithin(row.root, row.path) ? 1 : 0);
  ASSERT_EQ(0, chdir(before.c_str()));
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].within ? 1 : 0, got[i]) << rows[i].root << " " << rows[i].path;
}

// A folder beside the guarded one whose name extends it ("folder2" beside "folder") is outside it,
// however it is reached: named, through a link inside the guarded folder, or through a missing
// tail. Judged as the test's own account and, when the test runs as root, as "nobody" against
// folders of root's it may not enter, by relative names from the folder above (whose own folders
// that account may not pass).
TEST(FsPosix, ASiblingWhoseNameExtendsTheGuardedFolderIsOutsideIt) {
  TempFolder t("fs_sibling");
  ASSERT_TRUE(Fs_CreateDirectories((t / "folder/inner").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((t / "folder2/deep").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "folder2/deep/file.txt", "x"));
  ASSERT_EQ(0, symlink("../folder2", (t / "folder/sib").c_str()));
  ASSERT_EQ(0, symlink("../folder2/deep/file.txt", (t / "folder/file.txt").c_str()));
  ASSERT_EQ(0, symlink("inner", (t / "folder/in").c_str()));
  ASSERT_EQ(0, chmod((t / "folder2").c_str(), 0700));  // root's: closed to "nobody"
  struct Case {
    const char* root;
    const char* path;
    bool within;
  };
  static const Case kCases[] = {
      {"folder", "folder2", false},          {"folder", "folder2/deep/file.txt", false},
      {"folder/", "folder2/new.txt", false}, {"folder", "folder/sib", false},
      {"folder", "folder/sib/deep", false},  {"folder", "folder/sib/missing/new.txt", false},
      {"folder", "folder/file.txt", false},  {"folder", "folder/in/new.txt", true},
      {"folder", "folder/inner", true},      {"folder2", "folder/inner", false},
  };
  auto mismatches = [] {
    int wrong = 0;
    for (size_t i = 0; i < std::size(kCases); ++i)
      if (Fs_ResolvesWithin(kCases[i].root, kCases[i].path) != kCases[i].within) wrong |= 1 << i;
    return wrong;
  };
  const std::string before = Fs_CurrentDirectory();
  ASSERT_EQ(0, chdir(t.Path().c_str()));
  const int own = mismatches();
  ASSERT_EQ(0, chdir(before.c_str()));
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(0, own & (1 << i)) << kCases[i].root << " " << kCases[i].path;
  if (OtherAccount_Possible()) {
    ASSERT_EQ(0, chown((t / "folder").c_str(), kOtherAccountId, kOtherAccountId));
    ASSERT_EQ(0, chown((t / "folder/inner").c_str(), kOtherAccountId, kOtherAccountId));
    ASSERT_EQ(0, chmod(t.Path().c_str(), 0711));  // names in it may be looked up, not listed
    // The exit code carries the low bits of the mismatches; any mismatch at all gives at least 1.
    OtherAccountProcess nobody(t.Path(), [&](const std::function<void()>&) {
      const int wrong = mismatches();
      return wrong == 0 ? 0 : (wrong & 0x7F) | 0x80;
    });
    const int wrong = nobody.Wait();
    ASSERT_GE(wrong, 0);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(0, wrong & (1 << i)) << "as nobody: " << kCases[i].root << " " << kCases[i].path;
    EXPECT_EQ(0, wrong) << "as nobody (128: one of the last rows)";
  }
}

TEST(FsPosix, WholeFilesRoundTripAndReplaceAtomically) {
  TempFolder t("fs_whole");
  std::string bytes("a\0b\xff", 4);
  ASSERT_TRUE(Fs_WriteWhole((t / "f.bin").c_str(), bytes.data(), bytes.size()));
  std::vector<unsigned char> read;
  ASSERT_TRUE(Fs_ReadWhole((t / "f.bin").c_str(), &read));
  EXPECT_EQ(bytes, std::string(read.begin(), read.end()));
  ASSERT_TRUE(Fs_WriteWhole((t / "f.bin").c_str(), "new", 3));
  EXPECT_EQ("new", ReadTestFile(t / "f.bin"));
  EXPECT_EQ((std::vector<std::string>{"f.bin"}), Names(t.Path()));  // no temporary left behind
  EXPECT_FALSE(Fs_ReadWhole((t / "missing").c_str(), &read));
  EXPECT_FALSE(Fs_ReadWhole(t.Path().c_str(), &read));  // a folder is not a file
  EXPECT_FALSE(Fs_WriteWhole((t / "no/such/folder/f").c_str(), "x", 1));
}

// Only a regular file is read, whatever stands at its name, and nothing there makes a reader wait:
// a pipe with no writer would hold an ordinary open until one came.
TEST(FsPosix, OnlyRegularFilesReadAndNothingElseBlocks) {
  TempFolder t("fs_kinds");
  ASSERT_TRUE(WriteTestFile(t / "file", "bytes"));
  ASSERT_EQ(0, mkfifo((t / "pipe").c_str(), 0600));
  ASSERT_TRUE(Fs_CreateDirectory((t / "folder").c_str()));
  ASSERT_EQ(0, symlink((t / "file").c_str(), (t / "to_file").c_str()));
  ASSERT_EQ(0, symlink((t / "pipe").c_str(), (t / "to_pipe").c_str()));
  ASSERT_EQ(0, symlink((t / "folder").c_str(), (t / "to_folder").c_str()));
  ASSERT_EQ(0, symlink((t / "nowhere").c_str(), (t / "dangling").c_str()));
  const struct {
    const char* name;
    bool read;
  } cases[] = {{"file", true},  {"to_file", true}, {"pipe", false},  {"to_pipe", false},
               {"folder", false}, {"to_folder", false}, {"dangling", false}, {"missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> read{'x'};
    EXPECT_EQ(c.read, Fs_ReadWhole((t / c.name).c_str(), &read));
    EXPECT_EQ(c.read ? "bytes" : "", std::string(read.begin(), read.end()));
    EXPECT_EQ(c.read, Fs_CanRead((t / c.name).c_str()));
  }
}

// The kind of what is at the name is the kind of what was opened: a pipe swapped in for the file
// between a look and the open cannot hold the reader. A second thread swaps the two while this
// one reads; after each swap to the pipe it opens the pipe's writing end without waiting, which
// succeeds only while a reader has the pipe open, and closes it at once, so a reader caught in
// the open is let go (and reads the pipe's nothing) rather than hanging the test.
TEST(FsPosix, APipeSwappedInForTheFileNeverHoldsTheReader) {
  TempFolder t("fs_swap");
  const std::string path = t / "file";
  const std::string regular = t / "regular", pipe = t / "pipe";
  ASSERT_TRUE(WriteTestFile(regular, "bytes"));
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  ASSERT_EQ(0, link(regular.c_str(), path.c_str()));
  std::atomic<bool> done{false}, finished{false};
  std::thread swapper([&] {
    for (int i = 0; i < 20000; ++i) {
      const bool toPipe = i % 2 == 0;
      std::remove(path.c_str());
      if (link((toPipe ? pipe : regular).c_str(), path.c_str()) != 0) break;
      if (toPipe) {
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
      }
    }
    done = true;
    // A reader that reached the pipe just after the last swap to it is let go too.
    while (!finished) {
      const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int wrong = 0;
  while (!done) {
    std::vector<unsigned char> read;
    // A read answers the file's bytes or nothing; the empty answer of a pipe is never a file's.
    if (Fs_ReadWhole(path.c_str(), &read) && std::string(read.begin(), read.end()) != "bytes") wrong += 1;
  }
  finished = true;
  swapper.join();
  EXPECT_EQ(0, wrong);
}

// Writes "this run" through a stream opened on `file` with standard input closed, so the stream
// takes descriptor 0 as any file would; gives the descriptor it had (-1 when none opened).
int WriteThisRunWithInputClosed(const std::string& file, bool ownersOnly) {
  const int input = dup(0);
  if (input < 0) return -2;
  close(0);
  std::FILE* stream = Fs_OpenStreamForWriting(file.c_str(), ownersOnly);
  const int descriptor = stream ? fileno(stream) : -1;
  if (stream) {
    std::fputs("this run", stream);
    std::fclose(stream);
  }
  dup2(input, 0);
  close(input);
  return descriptor;
}

// The stream a log writes through starts empty, from the file's start, on the first free descriptor
// like any file (0 with standard input closed); no name and an empty one open nothing, and say so.
TEST(FsPosix, AWritingStreamStartsEmptyOnAnyDescriptor) {
  TempFolder t("stream_writing");
  const std::string file = t / "log.txt";
  ASSERT_TRUE(WriteTestFile(file, "an older run's lines"));
  EXPECT_EQ(0, WriteThisRunWithInputClosed(file, false));
  EXPECT_EQ("this run", ReadTestFile(file));
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    errno = 0;
    EXPECT_EQ(nullptr, Fs_OpenStreamForWriting(name, false)) << (name ? "an empty name" : "no name");
    EXPECT_EQ(ENOENT, errno) << (name ? "an empty name" : "no name");
  }
}

// A name that is also a file's elsewhere (a hard link) gets a stream of its own: the file under its
// other name keeps its bytes and its mode, and the name is then a file alone, the owner's only; on
// any descriptor, 0 with standard input closed.
TEST(FsPosix, AWritingStreamLeavesAFileWithAnotherNameAsItWas) {
  TempFolder t("stream_hard_link");
  const std::string elsewhere = t / "notes.txt", file = t / "log.txt";
  ASSERT_TRUE(WriteTestFile(elsewhere, "the player's notes"));
  ASSERT_EQ(0, chmod(elsewhere.c_str(), 0644));
  ASSERT_EQ(0, link(elsewhere.c_str(), file.c_str()));
  EXPECT_EQ(0, WriteThisRunWithInputClosed(file, true));
  EXPECT_EQ("the player's notes", ReadTestFile(elsewhere));
  EXPECT_EQ("this run", ReadTestFile(file));
  struct stat entry {};
  ASSERT_EQ(0, stat(elsewhere.c_str(), &entry));
  EXPECT_EQ(0644u, entry.st_mode & 07777);
  EXPECT_EQ(1u, entry.st_nlink);
  ASSERT_EQ(0, stat(file.c_str(), &entry));
  EXPECT_EQ(0600u, entry.st_mode & 07777);
  EXPECT_EQ(1u, entry.st_nlink);
}

// A file already under the name, known by that name alone, is written where it stands: the same
// file, emptied, its mode the one the player gave it (the owner's alone only when that is asked).
TEST(FsPosix, AWritingStreamWritesAFileOfOneNameWhereItStands) {
  TempFolder t("stream_in_place");
  const std::string file = t / "log.txt";
  ASSERT_EQ(0, chmod(t.Path().c_str(), 0755));
  for (const bool ownersOnly : {false, true}) {
    SCOPED_TRACE(ownersOnly);
    ASSERT_TRUE(WriteTestFile(file, "an older run's lines"));
    ASSERT_EQ(0, chmod(file.c_str(), 0604));
    struct stat before {}, after {};
    ASSERT_EQ(0, stat(file.c_str(), &before));
    EXPECT_GE(WriteThisRunWithInputClosed(file, ownersOnly), 0);
    ASSERT_EQ(0, stat(file.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(ownersOnly ? 0600u : 0604u, after.st_mode & 07777);
    EXPECT_EQ("this run", ReadTestFile(file));
  }
}

TEST(FsPosix, AbortLeavesTheOldFile) {
  TempFolder t("fs_abort");
  ASSERT_TRUE(WriteTestFile(t / "f.txt", "old"));
  FsAtomicFile* f = FsAtomic_Open((t / "f.txt").c_str());
  ASSERT_NE(nullptr, f);
  ASSERT_TRUE(FsAtomic_Write(f, "new content", 11));
  FsAtomic_Abort(f);
  EXPECT_EQ("old", ReadTestFile(t / "f.txt"));
  EXPECT_EQ(1u, Names(t.Path()).size());
}

// A writer killed halfway leaves the old file whole.
TEST(FsPosix, KilledWriterLeavesTheOldFileWhole) {
  TempFolder t("fs_kill");
  const std::string target = t / "save.txt";
  const std::string old(10000, 'A');
  ASSERT_TRUE(Fs_WriteWhole(target.c_str(), old.data(), old.size()));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    FsAtomicFile* f = FsAtomic_Open(target.c_str());
    std::string chunk(4096, 'B');
    for (int i = 0; i < 64 && f; ++i) FsAtomic_Write(f, chunk.data(), chunk.size());
    char c = f ? 'w' : 'x';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();  // killed here, mid-write
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  close(ready[0]);
  EXPECT_EQ('w', c);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(old, ReadTestFile(target));
  // Its full-size temporary file stays behind, hidden, until a sweep removes it.
  std::vector<FsEntry> all;
  ASSERT_TRUE(ListEverything(t.Path(), &all));
  ASSERT_EQ(2u, all.size());
  EXPECT_TRUE(FsAtomic_IsTemporaryName(all[0].name.c_str())) << all[0].name;
  // The file's time and time() come from clocks that may be a tick apart across the turn of a
  // second (the file's then a second ahead): a cutoff two seconds on is past it either way.
  EXPECT_EQ(1, FsAtomic_RemoveStale(t.Path().c_str(), time(nullptr) + 2));
  ASSERT_TRUE(ListEverything(t.Path(), &all));
  ASSERT_EQ(1u, all.size());
  EXPECT_EQ("save.txt", all[0].name);
  EXPECT_EQ(old, ReadTestFile(target));
}

// Sets a file's (or a link's own) modification time, seconds since 1970.
void SetModified(const std::string& path, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW)) << path;
}

TEST(FsPosix, StaleSweepRemovesOnlyOldTemporaryFilesInsideTheFolder) {
  TempFolder t("fs_sweep");
  const time_t now = time(nullptr), old = now - 3600, cutoff = now - 60;
  ASSERT_TRUE(Fs_CreateDirectories((t / "area/a/b").c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((t / "outside").c_str()));
  struct Entry {
    const char* name;
    bool removed;
    time_t modified;
  };
  const Entry entries[] = {
      {"area/.save.dat.dwtmp-Ab12Cd", true, old},
      {"area/a/b/.deep.ini.dwtmp-xyzXYZ", true, old},  // through the folders
      {"area/.fresh.dat.dwtmp-Ab12Cd", false, now},   // written to lately: a writer may be at work
      {"area/save.dat", false, old},                   // not a temporary name
      {"area/save.dat.dwtmp-Ab12Cd", false, old},      // not hidden
      {"area/.save.dat.dwtmp-Ab12C", false, old},      // suffix too short
      {"area/.save.dat.dwtmp-Ab12Cde", false, old},    // suffix too long
      {"outside/.other.dat.dwtmp-Ab12Cd", false, old}, // outside the folder, reached only by a link
      {"area/.edge.dat.dwtmp-Ab12Cd", false, cutoff},  // modified at the cutoff itself: not before it
      {"area/.just.dat.dwtmp-Ab12Cd", true, cutoff - 1},  // a second before it
  };
  for (const Entry& e : entries) {
    ASSERT_TRUE(WriteTestFile(t / e.name, "x"));
    SetModified(t / e.name, e.modified);
  }
  // Links, even with temporary names, are neither followed nor removed.
  ASSERT_EQ(0, symlink((t / "outside").c_str(), (t / "area/a/out").c_str()));
  ASSERT_EQ(0, symlink((t / "outside/.other.dat.dwtmp-Ab12Cd").c_str(), (t / "area/.link.dat.dwtmp-Ab12Cd").c_str()));
  SetModified(t / "area/.link.dat.dwtmp-Ab12Cd", old);
  // A folder with a temporary-looking name is a folder: kept, and swept inside.
  ASSERT_TRUE(Fs_CreateDirectories((t / "area/.dir.dwtmp-Ab12Cd").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "area/.dir.dwtmp-Ab12Cd/.in.dwtmp-Ab12Cd", "x"));
  SetModified(t / "area/.dir.dwtmp-Ab12Cd/.in.dwtmp-Ab12Cd", old);

  EXPECT_EQ(4, FsAtomic_RemoveStale((t / "area").c_str(), cutoff));
  for (const Entry& e : entries) EXPECT_EQ(!e.removed, Fs_Exists((t / e.name).c_str())) << e.name;
  EXPECT_TRUE(Fs_Exists((t / "area/.link.dat.dwtmp-Ab12Cd").c_str()));
  EXPECT_TRUE(Fs_IsDirectory((t / "area/.dir.dwtmp-Ab12Cd").c_str()));
  EXPECT_FALSE(Fs_Exists((t / "area/.dir.dwtmp-Ab12Cd/.in.dwtmp-Ab12Cd").c_str()));
  // A missing folder sweeps nothing.
  EXPECT_EQ(0, FsAtomic_RemoveStale((t / "missing").c_str(), now));
  EXPECT_EQ(0, FsAtomic_RemoveStale(nullptr, now));
}

// Folders are swept 64 deep below the folder asked for (deeper ones are no save area's): a stale
// file in a folder 64 levels down is removed, one 65 levels down is kept.
TEST(FsPosix, StaleSweepReachesSixtyFourFoldersDown) {
  TempFolder t("fs_sweep_deep");
  std::string folder = t / "area";
  std::string at64, at65;
  for (int level = 1; level <= 65; ++level) {
    folder += "/d";
    if (level == 64) at64 = folder + "/.deep.dat.dwtmp-Ab12Cd";
    if (level == 65) at65 = folder + "/.deep.dat.dwtmp-Ab12Cd";
  }
  ASSERT_TRUE(Fs_CreateDirectories(folder.c_str()));
  const time_t old = time(nullptr) - 3600;
  for (const std::string& file : {at64, at65}) {
    ASSERT_TRUE(WriteTestFile(file, "x"));
    SetModified(file, old);
  }
  EXPECT_EQ(1, FsAtomic_RemoveStale((t / "area").c_str(), old + 60));
  EXPECT_FALSE(Fs_Exists(at64.c_str()));
  EXPECT_TRUE(Fs_Exists(at65.c_str()));
}

// A write under way in another copy of the program is not broken by a sweep.
TEST(FsPosix, StaleSweepLeavesAWriteUnderWay) {
  TempFolder t("fs_sweep_live");
  const std::string target = t / "save.txt";
  FsAtomicFile* writing = FsAtomic_Open(target.c_str());
  ASSERT_NE(nullptr, writing);
  ASSERT_TRUE(FsAtomic_Write(writing, "new", 3));
  EXPECT_EQ(0, FsAtomic_RemoveStale(t.Path().c_str(), time(nullptr) - 60));
  EXPECT_TRUE(FsAtomic_Commit(writing));
  EXPECT_EQ("new", ReadTestFile(target));
}

TEST(FsPosix, DeleteTreeRemovesLinksWithoutFollowingThem) {
  TempFolder t("fs_tree");
  ASSERT_TRUE(Fs_CreateDirectories((t / "victim/a/b").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "victim/a/b/f.txt", "x"));
  ASSERT_TRUE(WriteTestFile(t / "victim/ro.txt", "x"));
  chmod((t / "victim/ro.txt").c_str(), 0444);
  ASSERT_TRUE(Fs_CreateDirectories((t / "keep").c_str()));
  ASSERT_TRUE(WriteTestFile(t / "keep/precious.txt", "p"));
  ASSERT_EQ(0, symlink((t / "keep").c_str(), (t / "victim/link").c_str()));
  EXPECT_TRUE(Fs_DeleteTree((t / "victim").c_str()));
  EXPECT_FALSE(Fs_Exists((t / "victim").c_str()));
  EXPECT_EQ("p", ReadTestFile(t / "keep/precious.txt"));
  EXPECT_FALSE(Fs_DeleteTree((t / "keep/precious.txt").c_str()));  // not a folder
  EXPECT_FALSE(Fs_DeleteTree((t / "missing").c_str()));
}

TEST(FsPosix, QueriesAndChanges) {
  TempFolder t("fs_misc");
  ASSERT_TRUE(Fs_CreateDirectories((t / "x/y/z/").c_str()));
  EXPECT_TRUE(Fs_IsDirectory((t / "x/y/z").c_str()));
  EXPECT_TRUE(Fs_CreateDirectories((t / "x/y/z").c_str()));  // already there
  EXPECT_FALSE(Fs_CreateDirectories(""));
  ASSERT_TRUE(WriteTestFile(t / "x/f", "1"));
  EXPECT_TRUE(Fs_IsFile((t / "x/f").c_str()));
  EXPECT_FALSE(Fs_IsFile((t / "x").c_str()));
  EXPECT_TRUE(Fs_CanRead((t / "x/f").c_str()));
  EXPECT_FALSE(Fs_CanRead((t / "x").c_str()));
  EXPECT_FALSE(Fs_DeleteFile((t / "x/y").c_str()));  // never a folder
  EXPECT_TRUE(Fs_Rename((t / "x/f").c_str(), (t / "x/g").c_str()));
  EXPECT_TRUE(Fs_IsFile((t / "x/g").c_str()));
  FsEntry e;
  chmod((t / "x/g").c_str(), 0444);
  ASSERT_TRUE(Fs_Stat((t / "x/g").c_str(), &e));
  EXPECT_TRUE(e.isReadOnly);
  EXPECT_TRUE(Fs_MakeWritable((t / "x/g").c_str()));
  ASSERT_TRUE(Fs_Stat((t / "x/g").c_str(), &e));
  EXPECT_FALSE(e.isReadOnly);
  EXPECT_TRUE(Fs_DeleteFile((t / "x/g").c_str()));
  EXPECT_FALSE(Fs_Exists((t / "x/g").c_str()));
}

// Where the system cannot say which program runs (no /proc, as in a bare container), the program's
// folder is the working folder.
TEST(FsPosix, WithoutTheSystemsListOfProcessesTheProgramFolderIsTheWorkingOne) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A mount table of the child's own, with /proc hidden under an empty folder.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0)
      _exit(77);
    _exit(Fs_ProgramFolder() == Fs_CurrentDirectory() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount table of its own here";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(FsPosix, UserDataFolderFollowsXdgThenHome) {
  std::string savedXdg, savedHome;
  bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg), hadHome = Sys_GetEnv("HOME", &savedHome);
  setenv("XDG_DATA_HOME", "/data/home/", 1);
  EXPECT_EQ("/data/home", Fs_UserDataFolder());
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ("/home/player/.local/share", Fs_UserDataFolder());
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ("/home/player/.local/share", Fs_UserDataFolder());
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (hadHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

// A stream with no descriptor to wait on (none at all, or one held in memory) reads nothing and
// says it failed, with the bytes asked for left as they were.
TEST(FsPosix, AStoppableReadOfAStreamWithoutADescriptorReadsNothing) {
  char text[] = "abcdefgh";
  std::FILE* memory = fmemopen(text, sizeof text - 1, "r");
  ASSERT_NE(nullptr, memory);
  ASSERT_LT(fileno(memory), 0);
  for (std::FILE* stream : {static_cast<std::FILE*>(nullptr), memory}) {
    SCOPED_TRACE(stream ? "in memory" : "none");
    unsigned char bytes[4] = {9, 9, 9, 9};
    FsReadEnd end = FsReadEnd::kWhole;
    EXPECT_EQ(0u, Fs_ReadStoppable(stream, bytes, sizeof bytes, &end));
    EXPECT_EQ(FsReadEnd::kFailed, end);
    EXPECT_EQ(std::vector<unsigned char>(4, 9), std::vector<unsigned char>(bytes, bytes + 4));
  }
  std::fclose(memory);
}

}  // namespace
