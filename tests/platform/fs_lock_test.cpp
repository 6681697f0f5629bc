// Who may hold the process lock and who may read what the game writes: a lock file whose mode
// forbids writing (or everything) still keeps a second holder out, a lock another account holds
// is told apart from the player's own second copy and never replaced, what is not a plain file
// under the lock's name (a link, a folder, a pipe) is replaced unless it holds files, and written
// files keep their modes or take their folder's. Where the case is about accounts, the player is
// "nobody" and the other account root.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "platform/fs/fs.h"
#include "support/other_account.h"
#include "support/temp_folder.h"

namespace {

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0%03o", static_cast<unsigned>(mode));
  return text;
}

mode_t ModeOf(const std::string& path) {
  struct stat entry {};
  return stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 07777;
}

// The account whose files these are: "nobody" for a test running as root (root opens any file
// whatever its mode, so the mode would not be put to the test), else the test's own.
uid_t PlayerAccount() { return OtherAccount_Possible() ? kOtherAccountId : static_cast<uid_t>(-1); }

// A folder of the player's account holding a lock file of the mode given, made by that account.
std::string PlayersFolderWithLock(const TempFolder& t, mode_t mode) {
  const std::string area = t / "area";
  EXPECT_EQ(0, mkdir(area.c_str(), 0755));
  EXPECT_TRUE(WriteTestFile(area + "/.running.lock", ""));
  EXPECT_EQ(0, chmod((area + "/.running.lock").c_str(), mode));
  if (PlayerAccount() != static_cast<uid_t>(-1)) {
    EXPECT_EQ(0, chown(area.c_str(), kOtherAccountId, kOtherAccountId));
    EXPECT_EQ(0, chown((area + "/.running.lock").c_str(), kOtherAccountId, kOtherAccountId));
  }
  return area;
}

int HoldLockUntilKilled(const std::function<void()>& ready) {
  if (Fs_LockForProcess("./.running.lock") != FsLock::kTaken) return 1;
  ready();
  while (true) pause();
}

class LockFileMode : public testing::TestWithParam<mode_t> {};

// A descriptor open for reading holds the same lock as one open for writing: the mode of the
// lock file never lets a second copy in, and the file comes back as its owner's alone.
TEST_P(LockFileMode, ASecondHolderIsKeptOutWhateverTheMode) {
  TempFolder t("lock_mode");
  const std::string area = PlayersFolderWithLock(t, GetParam());
  OtherAccountProcess first(area, HoldLockUntilKilled, PlayerAccount());
  ASSERT_TRUE(first.WaitReady()) << "the first copy could not take the lock";
  EXPECT_EQ(0600u, ModeOf(area + "/.running.lock"));
  OtherAccountProcess second(
      area, [](const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); },
      PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kHeldByAnother), second.Wait());
}

INSTANTIATE_TEST_SUITE_P(FsLock, LockFileMode, testing::Values(0644, 0444, 0400, 0000, 0666),
                         [](const testing::TestParamInfo<mode_t>& info) { return "Mode" + Octal(info.param); });

// A copy started with standard input closed opens its lock file as descriptor 0, a descriptor like
// any other: it holds the lock, and a second copy is kept out.
TEST(FsLock, ACopyStartedWithoutStandardInputHoldsTheLock) {
  TempFolder t("lock_no_stdin");
  const std::string area = PlayersFolderWithLock(t, 0600);
  OtherAccountProcess first(
      area,
      [](const std::function<void()>& ready) {
        close(0);
        if (Fs_LockForProcess("./.running.lock") != FsLock::kTaken) return 1;
        struct stat held {}, named {};
        if (fstat(0, &held) != 0 || stat(".running.lock", &named) != 0 || held.st_ino != named.st_ino) return 2;
        ready();
        while (true) pause();
      },
      PlayerAccount());
  ASSERT_TRUE(first.WaitReady()) << "the copy without standard input could not take the lock";
  OtherAccountProcess second(
      area, [](const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); },
      PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kHeldByAnother), second.Wait());
}

// A lock file another account left in the player's folder, closed to the player: no copy of the
// player's could hold it, so it is replaced by one of the player's own and the rule holds.
TEST(FsLock, ALockFileOfAnotherAccountClosedToThePlayerIsReplaced) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("lock_foreign_file");
  const std::string area = PlayersFolderWithLock(t, 0600);
  ASSERT_EQ(0, chown((area + "/.running.lock").c_str(), 0, 0));  // root's, closed to the player
  OtherAccountProcess first(area, HoldLockUntilKilled, PlayerAccount());
  ASSERT_TRUE(first.WaitReady()) << "the first copy could not take the lock";
  struct stat entry {};
  ASSERT_EQ(0, stat((area + "/.running.lock").c_str(), &entry));
  EXPECT_EQ(kOtherAccountId, entry.st_uid);
  EXPECT_EQ(0600u, entry.st_mode & 07777);
  OtherAccountProcess second(
      area, [](const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); },
      PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kHeldByAnother), second.Wait());
}

// One the player may read but not write is locked where it stands, by a descriptor for reading:
// it is neither replaced nor changed, and a second copy is still kept out.
TEST(FsLock, ALockFileOfAnotherAccountThePlayerMayReadIsLockedWhereItStands) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("lock_foreign_readable");
  const std::string area = PlayersFolderWithLock(t, 0644);
  const std::string lock = area + "/.running.lock";
  ASSERT_EQ(0, chown(lock.c_str(), 0, 0));  // root's, open to the player for reading only
  struct stat before {};
  ASSERT_EQ(0, stat(lock.c_str(), &before));
  OtherAccountProcess first(area, HoldLockUntilKilled, PlayerAccount());
  ASSERT_TRUE(first.WaitReady()) << "the first copy could not take the lock";
  struct stat entry {};
  ASSERT_EQ(0, stat(lock.c_str(), &entry));
  EXPECT_EQ(before.st_ino, entry.st_ino);
  EXPECT_EQ(0u, entry.st_uid);
  EXPECT_EQ(0644u, entry.st_mode & 07777);
  OtherAccountProcess second(
      area, [](const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); },
      PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kHeldByAnother), second.Wait());
}

// Another account that opened the lock before it was made private (the folder and the file open
// to all, as an older build left them) holds it by a descriptor for reading: the holder is named,
// and told from a second copy of the player's own.
TEST(FsLock, AHolderOfAnotherAccountIsNamed) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("lock_other_account");
  const std::string area = t / "area";
  ASSERT_EQ(0, mkdir(area.c_str(), 0755));
  const std::string lock = area + "/.running.lock";
  ASSERT_TRUE(WriteTestFile(lock, ""));
  ASSERT_EQ(0, chmod(lock.c_str(), 0644));
  OtherAccountProcess other(area, OtherAccount_HoldRunningLock);
  ASSERT_TRUE(other.WaitReady());
  FsLockHolder holder;
  EXPECT_EQ(FsLock::kHeldByAnotherAccount, Fs_LockForProcess(lock.c_str(), &holder));
  EXPECT_EQ(other.Pid(), holder.pid);
  EXPECT_TRUE(holder.otherAccount);
  EXPECT_EQ("nobody", holder.account);
  EXPECT_EQ(0600u, ModeOf(lock));
}

// The lock of a folder held by another copy of the test's own account, in place.
class FsLockHeldByACopy : public testing::Test {
 protected:
  void SetUp() override {
    first_ = std::make_unique<OtherAccountProcess>(t_.Path(), HoldLockUntilKilled, static_cast<uid_t>(-1));
    ASSERT_TRUE(first_->WaitReady());
  }
  TempFolder t_{"lock_held_by_a_copy"};
  const std::string lock_ = t_ / ".running.lock";
  std::unique_ptr<OtherAccountProcess> first_;
};

TEST_F(FsLockHeldByACopy, AHolderOfTheSameAccountIsAnotherCopy) {
  FsLockHolder holder;
  EXPECT_EQ(FsLock::kHeldByAnother, Fs_LockForProcess(lock_.c_str(), &holder));
  EXPECT_EQ(first_->Pid(), holder.pid);
  EXPECT_FALSE(holder.otherAccount);
  EXPECT_EQ(0600u, ModeOf(lock_));
}

// Descriptors this process has open now.
int OpenDescriptors() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* d = readdir(dir)) n += d->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}

// Asking after a lock another copy holds reads the system's lists of locks and processes: a game
// that asks again and again (each start of a host's run) keeps no descriptor of them open.
TEST_F(FsLockHeldByACopy, AskingAfterAHeldLockLeavesNoDescriptorOpen) {
  FsLockHolder holder;
  ASSERT_EQ(FsLock::kHeldByAnother, Fs_LockForProcess(lock_.c_str(), &holder));
  const int before = OpenDescriptors();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FsLock::kHeldByAnother, Fs_LockForProcess(lock_.c_str(), &holder));
  EXPECT_EQ(before, OpenDescriptors());
}

// Makes `path` the player's (no change when the test runs as the player), without following a link.
void GiveToPlayer(const std::string& path) {
  if (PlayerAccount() != static_cast<uid_t>(-1)) {
    EXPECT_EQ(0, lchown(path.c_str(), kOtherAccountId, kOtherAccountId)) << path;
  }
}

// A folder of the player's, holding nothing yet.
std::string PlayersFolder(const TempFolder& t) {
  const std::string area = t / "area";
  EXPECT_EQ(0, mkdir(area.c_str(), 0700));
  GiveToPlayer(area);
  return area;
}

int TakeLock(const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); }

// What may stand under the lock's name that is not a plain file of its own. Opened without following
// links each of the links, folders and pipes failed, and a second copy ran beside the first; a hard
// link was taken as the lock and made private, changing the player's file elsewhere: each is
// replaced by a plain file of the player's, and what a link named is left as it was.
struct NotAFileCase {
  const char* label;
  void (*make)(const std::string& area, const std::string& outside);
};

const NotAFileCase kNotAFile[] = {
    {"LinkToAFileBeside",
     [](const std::string& area, const std::string&) {
       EXPECT_TRUE(WriteTestFile(area + "/target", "kept"));
       GiveToPlayer(area + "/target");
       EXPECT_EQ(0, symlink("target", (area + "/.running.lock").c_str()));
     }},
    {"LinkToAFileElsewhere",
     [](const std::string& area, const std::string& outside) {
       EXPECT_TRUE(WriteTestFile(outside, "kept"));
       EXPECT_EQ(0, symlink(outside.c_str(), (area + "/.running.lock").c_str()));
     }},
    {"HardLinkToAFileElsewhere",
     [](const std::string& area, const std::string& outside) {
       EXPECT_TRUE(WriteTestFile(outside, "kept"));
       EXPECT_EQ(0, chmod(outside.c_str(), 0664));
       GiveToPlayer(outside);
       EXPECT_EQ(0, link(outside.c_str(), (area + "/.running.lock").c_str()));
     }},
    {"DanglingLink",
     [](const std::string& area, const std::string&) {
       EXPECT_EQ(0, symlink("nothing-here", (area + "/.running.lock").c_str()));
     }},
    {"EmptyFolder", [](const std::string& area, const std::string&) { EXPECT_EQ(0, mkdir((area + "/.running.lock").c_str(), 0700)); }},
    {"NamedPipe", [](const std::string& area, const std::string&) { EXPECT_EQ(0, mkfifo((area + "/.running.lock").c_str(), 0600)); }},
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.label; }

class LockNameNotAFile : public testing::TestWithParam<NotAFileCase> {};

TEST_P(LockNameNotAFile, IsReplacedAndASecondCopyIsKeptOut) {
  TempFolder t("lock_not_a_file");
  const std::string area = PlayersFolder(t);
  const std::string outside = t / "outside";
  GetParam().make(area, outside);
  const mode_t outsideMode = ModeOf(outside);
  GiveToPlayer(area + "/.running.lock");
  OtherAccountProcess first(area, HoldLockUntilKilled, PlayerAccount());
  ASSERT_TRUE(first.WaitReady()) << "the first copy could not take the lock";
  struct stat entry {};
  ASSERT_EQ(0, lstat((area + "/.running.lock").c_str(), &entry));
  EXPECT_TRUE(S_ISREG(entry.st_mode));
  EXPECT_EQ(0600u, entry.st_mode & 07777);
  EXPECT_EQ(1u, entry.st_nlink) << "the lock is a file known by another name too";
  if (PlayerAccount() != static_cast<uid_t>(-1)) {
    EXPECT_EQ(kOtherAccountId, entry.st_uid);
  }
  OtherAccountProcess second(area, TakeLock, PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kHeldByAnother), second.Wait());
  // A link's target is not the lock: it keeps its bytes.
  if (Fs_Exists((area + "/target").c_str())) {
    EXPECT_EQ("kept", ReadTestFile(area + "/target"));
  }
  if (Fs_Exists(outside.c_str())) {
    EXPECT_EQ("kept", ReadTestFile(outside));
    EXPECT_EQ(Octal(outsideMode), Octal(ModeOf(outside))) << "the file outside the save folder changed its mode";
  }
}

INSTANTIATE_TEST_SUITE_P(FsLock, LockNameNotAFile, testing::ValuesIn(kNotAFile),
                         [](const testing::TestParamInfo<NotAFileCase>& info) { return std::string(info.param.label); });

// A folder with files in it is the player's: it is kept, and the answer says what stands there.
TEST(FsLock, AFolderWithFilesUnderTheLocksNameIsKept) {
  TempFolder t("lock_full_folder");
  const std::string area = PlayersFolder(t);
  ASSERT_EQ(0, mkdir((area + "/.running.lock").c_str(), 0700));
  ASSERT_TRUE(WriteTestFile(area + "/.running.lock/notes.txt", "mine"));
  GiveToPlayer(area + "/.running.lock");
  GiveToPlayer(area + "/.running.lock/notes.txt");
  OtherAccountProcess player(area, TakeLock, PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kNotAFile), player.Wait());
  EXPECT_EQ("mine", ReadTestFile(area + "/.running.lock/notes.txt"));
}

// A copy of the game running as another account (root, say) holds its own lock file, closed to the
// player, in the player's folder: the player's copy finds it held and names the holder, and the file
// stays as it was, never replaced while held. The same for a folder or a pipe under the name that a
// process of another account holds a lock on.
TEST(FsLock, ALockHeldByAnotherAccountIsNeverReplaced) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  struct Case {
    const char* label;
    mode_t kind;  // S_IFREG, S_IFDIR or S_IFIFO
  };
  for (const Case c : {Case{"file", S_IFREG}, Case{"folder", S_IFDIR}, Case{"pipe", S_IFIFO}}) {
    SCOPED_TRACE(c.label);
    TempFolder t("lock_held_by_root");
    const std::string area = PlayersFolder(t);
    const std::string lock = area + "/.running.lock";
    if (c.kind == S_IFDIR) {
      ASSERT_EQ(0, mkdir(lock.c_str(), 0700));
    }
    if (c.kind == S_IFIFO) {
      ASSERT_EQ(0, mkfifo(lock.c_str(), 0600));
    }
    // Root's copy: the lock file it makes in the player's folder is root's, closed to the player.
    OtherAccountProcess root(
        area,
        [](const std::function<void()>& ready) {
          struct stat entry {};
          if (lstat(".running.lock", &entry) != 0) {
            if (Fs_LockForProcess("./.running.lock") != FsLock::kTaken) return 1;
          } else {
            const int fd = open(".running.lock", (S_ISDIR(entry.st_mode) ? O_RDONLY : O_RDWR) | O_NONBLOCK);
            if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return 2;
          }
          ready();
          while (true) pause();
        },
        static_cast<uid_t>(-1));
    ASSERT_TRUE(root.WaitReady()) << "root's copy could not take its lock";
    struct stat before {};
    ASSERT_EQ(0, lstat(lock.c_str(), &before));
    const long long holder = root.Pid();
    OtherAccountProcess player(
        area,
        [holder](const std::function<void()>&) {
          FsLockHolder named;
          const FsLock result = Fs_LockForProcess("./.running.lock", &named);
          if (result != FsLock::kHeldByAnotherAccount) return 10 + static_cast<int>(result);
          return named.pid == holder && named.otherAccount && named.account == "root" ? 0 : 20;
        },
        PlayerAccount());
    EXPECT_EQ(0, player.Wait()) << "10 + the answer, or 20 for a holder not named";
    struct stat after {};
    ASSERT_EQ(0, lstat(lock.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << "the held lock was replaced";
    EXPECT_EQ(0u, after.st_uid);
  }
}

// The owner keeps what it had; the group and others lose everything.
TEST(FsLock, OwnersOnlyTakesAccessFromTheGroupAndOthers) {
  TempFolder t("owners_only");
  struct Case {
    mode_t before, after;
  };
  for (const Case c : {Case{0755, 0700}, Case{0777, 0700}, Case{0555, 0500}, Case{0700, 0700}}) {
    const std::string folder = t / ("f" + Octal(c.before));
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, chmod(folder.c_str(), c.before));
    EXPECT_TRUE(Fs_MakeOwnersOnly(folder.c_str())) << std::oct << c.before;
    EXPECT_EQ(c.after, ModeOf(folder)) << std::oct << c.before;
    chmod(folder.c_str(), 0700);
  }
  EXPECT_FALSE(Fs_MakeOwnersOnly((t / "missing").c_str()));
  if (OtherAccount_Possible()) {
    const std::string theirs = t / "theirs";
    ASSERT_EQ(0, mkdir(theirs.c_str(), 0755));
    ASSERT_EQ(0, chown(theirs.c_str(), kOtherAccountId, kOtherAccountId));
    EXPECT_FALSE(Fs_MakeOwnersOnly(theirs.c_str()));
    EXPECT_EQ(0755u, ModeOf(theirs));
  }
}

// As the player ("nobody" when the test runs as root): their own save folder, widened, is narrowed and
// its mode before is given; a folder of another account's beside it, as wide, is left as it is.
TEST(FsLock, OwnersOnlyAsThePlayerNarrowsTheirsAndLeavesAnotherAccountsFolder) {
  TempFolder t("owners_only_player");
  const std::string mine = t / "mine", theirs = t / "mine2";
  ASSERT_EQ(0, mkdir(mine.c_str(), 0700));
  ASSERT_EQ(0, chmod(mine.c_str(), 0755));
  GiveToPlayer(mine);
  ASSERT_EQ(0, mkdir(theirs.c_str(), 0700));
  ASSERT_EQ(0, chmod(theirs.c_str(), 0755));
  if (PlayerAccount() != static_cast<uid_t>(-1)) {
    ASSERT_EQ(0, chown(theirs.c_str(), 0, 0));
    ASSERT_EQ(0, chmod(t.Path().c_str(), 0711));
  }
  OtherAccountProcess player(
      t.Path(),
      [](const std::function<void()>&) {
        unsigned before = 1;
        return Fs_MakeOwnersOnly("mine", &before) && before == 0755 ? 0 : 1;
      },
      PlayerAccount());
  EXPECT_EQ(0, player.Wait());
  EXPECT_EQ(0700u, ModeOf(mine));
  if (PlayerAccount() != static_cast<uid_t>(-1)) {
    OtherAccountProcess other(
        t.Path(),
        [](const std::function<void()>&) {
          unsigned before = 1;
          return Fs_MakeOwnersOnly("mine2", &before) ? 1 : 0;
        },
        PlayerAccount());
    EXPECT_EQ(0, other.Wait());
    EXPECT_EQ(0755u, ModeOf(theirs));
  }
}

// A rewritten file keeps its mode, however narrow or wide; a new file or folder takes its folder's,
// within the process's mask.
TEST(FsFileModes, ARewriteKeepsTheModeAndANewFileTakesItsFolders) {
  TempFolder t("file_modes");
  const mode_t mask = umask(022);
  for (const mode_t mode : {0600, 0640, 0444, 0664}) {
    const std::string path = t / ("kept" + Octal(mode));
    ASSERT_TRUE(WriteTestFile(path, "old"));
    ASSERT_EQ(0, chmod(path.c_str(), mode));
    EXPECT_TRUE(Fs_WriteWhole(path.c_str(), "new", 3));
    EXPECT_EQ("new", ReadTestFile(path));
    EXPECT_EQ(mode, ModeOf(path)) << std::oct << mode;
  }
  struct Case {
    mode_t folder, file;
  };
  for (const Case c : {Case{0700, 0600}, Case{0755, 0644}, Case{0750, 0640}, Case{0777, 0644}}) {
    const std::string folder = t / ("in" + Octal(c.folder));
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, chmod(folder.c_str(), c.folder));
    EXPECT_TRUE(Fs_WriteWhole((folder + "/whole").c_str(), "x", 1));
    EXPECT_EQ(c.file, ModeOf(folder + "/whole")) << std::oct << c.folder;
    EXPECT_TRUE(Fs_AppendWhole((folder + "/appended").c_str(), "x", 1));
    EXPECT_EQ(c.file, ModeOf(folder + "/appended")) << std::oct << c.folder;
  }
  // Folders made in a folder of the owner's alone are the owner's alone, and so are their files.
  ASSERT_TRUE(Fs_CreateDirectories((t / "in0700/Galaxy 1/Characters").c_str()));
  EXPECT_EQ(0700u, ModeOf(t / "in0700/Galaxy 1"));
  EXPECT_EQ(0700u, ModeOf(t / "in0700/Galaxy 1/Characters"));
  EXPECT_TRUE(Fs_WriteWhole((t / "in0700/Galaxy 1/Characters/Ada.dat").c_str(), "x", 1));
  EXPECT_EQ(0600u, ModeOf(t / "in0700/Galaxy 1/Characters/Ada.dat"));
  ASSERT_TRUE(Fs_CreateDirectory((t / "in0750/sub").c_str()));
  EXPECT_EQ(0750u, ModeOf(t / "in0750/sub"));
  // One open to all that others may write gives one they may not.
  ASSERT_TRUE(Fs_CreateDirectory((t / "in0777/sub").c_str()));
  EXPECT_EQ(0755u, ModeOf(t / "in0777/sub"));
  umask(077);
  EXPECT_TRUE(Fs_WriteWhole((t / "in0755/masked").c_str(), "x", 1));
  EXPECT_EQ(0600u, ModeOf(t / "in0755/masked"));
  umask(mask);
}

// A second name of a file of the player's elsewhere under the lock's name, in a folder the player
// cannot write: the name cannot be removed, so no lock is taken on that file and it stays as it was.
TEST(FsLock, AHardLinkThatCannotBeRemovedIsNeverTakenAsTheLock) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("lock_fixed_link");
  const std::string area = t / "area";
  ASSERT_EQ(0, mkdir(area.c_str(), 0755));  // root's: the player may read it, not write it
  ASSERT_TRUE(WriteTestFile(area + "/kept", "the player's file\n"));
  ASSERT_EQ(0, chmod((area + "/kept").c_str(), 0644));
  ASSERT_EQ(0, link((area + "/kept").c_str(), (area + "/.running.lock").c_str()));
  OtherAccountProcess player(
      area, [](const std::function<void()>&) { return static_cast<int>(Fs_LockForProcess("./.running.lock")); },
      PlayerAccount());
  EXPECT_EQ(static_cast<int>(FsLock::kUnavailable), player.Wait());
  struct stat entry {};
  ASSERT_EQ(0, stat((area + "/kept").c_str(), &entry));
  EXPECT_EQ(2u, entry.st_nlink);
  EXPECT_EQ(0644u, entry.st_mode & 07777);
}

}  // namespace

namespace {

// Hides the system's list of locks from the calling process (a child): a mount table of its own,
// /proc under an empty folder. False where no mount table of its own can be had.
bool HideTheListOfLocks() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0 && access("/proc/locks", F_OK) != 0;
}

constexpr int kNoMountTable = 77;

struct UnlistedCase {
  const char* label;
  void (*make)(const std::string& area);
};

// What stands under the lock's name and would be removed to make the lock, were it known that no
// process holds a lock on it.
const UnlistedCase kUnlisted[] = {
    {"HardLink",
     [](const std::string& area) {
       EXPECT_TRUE(WriteTestFile(area + "/kept", "the player's file\n"));
       EXPECT_EQ(0, link((area + "/kept").c_str(), (area + "/.running.lock").c_str()));
     }},
    {"EmptyFolder", [](const std::string& area) { EXPECT_EQ(0, mkdir((area + "/.running.lock").c_str(), 0700)); }},
    {"NamedPipe", [](const std::string& area) { EXPECT_EQ(0, mkfifo((area + "/.running.lock").c_str(), 0600)); }},
};

void PrintTo(const UnlistedCase& c, std::ostream* out) { *out << c.label; }

class LockNameWithoutTheListOfLocks : public testing::TestWithParam<UnlistedCase> {};

// Where the list of locks cannot be read, a folder, a pipe or a second name under the lock's name
// may be what another copy holds its lock on: it is kept where it stands and no lock is taken.
TEST_P(LockNameWithoutTheListOfLocks, IsKeptAndNoLockIsTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  TempFolder t("lock_unlisted");
  const std::string area = t / "area";
  ASSERT_EQ(0, mkdir(area.c_str(), 0700));
  GetParam().make(area);
  struct stat before {};
  ASSERT_EQ(0, lstat((area + "/.running.lock").c_str(), &before));
  OtherAccountProcess player(
      area,
      [](const std::function<void()>&) {
        return HideTheListOfLocks() ? static_cast<int>(Fs_LockForProcess("./.running.lock")) : kNoMountTable;
      },
      static_cast<uid_t>(-1));
  const int answer = player.Wait();
  if (answer == kNoMountTable) GTEST_SKIP() << "no mount table of its own here";
  EXPECT_EQ(static_cast<int>(FsLock::kUnavailable), answer);
  struct stat after {};
  ASSERT_EQ(0, lstat((area + "/.running.lock").c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mode, after.st_mode);
}

INSTANTIATE_TEST_SUITE_P(FsLock, LockNameWithoutTheListOfLocks, testing::ValuesIn(kUnlisted),
                         [](const testing::TestParamInfo<UnlistedCase>& info) { return std::string(info.param.label); });

}  // namespace

// The file made in place of another account's lock file closed to the player is the player's alone
// from the moment it exists, whatever the mask lets through: a process of the player's group that
// opened it before it was made private would hold its lock beside the player's copy. The child is
// stopped at each of its system calls and the file looked at there.
TEST(FsLock, AReplacedLockFileIsNeverOpenToTheGroupOrOthers) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder t("lock_replaced_mode");
  const std::string area = PlayersFolderWithLock(t, 0600);
  const std::string lock = area + "/.running.lock";
  ASSERT_EQ(0, chown(lock.c_str(), 0, 0));  // root's, closed to the player
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(area.c_str()) != 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoMountTable);
    raise(SIGSTOP);
    if (setgroups(0, nullptr) != 0 || setgid(kOtherAccountId) != 0 || setuid(kOtherAccountId) != 0) _exit(100);
    umask(002);
    _exit(static_cast<int>(Fs_LockForProcess("./.running.lock")));
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  if (!WIFSTOPPED(status)) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kNoMountTable) << status;
    GTEST_SKIP() << "no tracing here";
  }
  ASSERT_EQ(0, ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  mode_t widest = 0;
  int stops = 0, signal = 0;
  for (;;) {
    ASSERT_EQ(0, ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))));
    ASSERT_EQ(child, waitpid(child, &status, 0));
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    ++stops;
    struct stat entry {};
    if (lstat(lock.c_str(), &entry) == 0 && entry.st_uid == kOtherAccountId) widest |= entry.st_mode & 077;
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(static_cast<int>(FsLock::kTaken), WEXITSTATUS(status));
  EXPECT_GT(stops, 0);
  EXPECT_EQ(Octal(0), Octal(widest)) << "the new lock file was open to the group or others for a while";
  EXPECT_EQ(Octal(0600), Octal(ModeOf(lock)));
}

namespace {

// How a process stands now: its state letter and, when it sleeps in a system call, the call's
// number (-1 otherwise).
struct ProcessStand {
  char state = '?';
  long call = -1;
};

ProcessStand StandOf(pid_t pid) {
  ProcessStand stand;
  const std::string stat = ReadTestFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close != std::string::npos && close + 2 < stat.size()) stand.state = stat[close + 2];
  const std::string call = ReadTestFile("/proc/" + std::to_string(pid) + "/syscall");
  if (!call.empty() && call[0] >= '0' && call[0] <= '9') stand.call = std::stol(call);
  return stand;
}

bool AsleepOpening(pid_t pid) {
  const ProcessStand stand = StandOf(pid);
  return stand.state == 'S' && stand.call == SYS_openat;
}

}  // namespace

// A pipe under the lock's name, with a process of the player's waiting to write into it: with the
// list of locks unreadable the pipe is not opened, so that process is not let through.
TEST(FsLock, WithoutTheListOfLocksAPipeUnderTheNameIsNotOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  TempFolder t("lock_unlisted_pipe");
  const std::string area = t / "area";
  ASSERT_EQ(0, mkdir(area.c_str(), 0700));
  const std::string pipe = area + "/.running.lock";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  int opened[2];
  ASSERT_EQ(0, ::pipe(opened));
  std::fflush(nullptr);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(opened[0]);
    const int fd = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
    (void)!write(opened[1], "o", 1);
    _exit(fd >= 0 ? 0 : 1);
  }
  close(opened[1]);
  // Set-up only: the writer reaches its wait.
  for (int i = 0; i < 5000 && !AsleepOpening(writer); ++i) usleep(1000);
  ASSERT_TRUE(AsleepOpening(writer)) << "the writer never waited in its open";
  OtherAccountProcess player(
      area,
      [](const std::function<void()>&) {
        return HideTheListOfLocks() ? static_cast<int>(Fs_LockForProcess("./.running.lock")) : kNoMountTable;
      },
      static_cast<uid_t>(-1));
  const int answer = player.Wait();
  // A writer let through is running or has said so; one never let through still sleeps in its open.
  bool letThrough = false;
  for (int i = 0; i < 5000; ++i) {
    pollfd said{opened[0], POLLIN, 0};
    if (poll(&said, 1, 0) == 1) {
      letThrough = true;
      break;
    }
    if (AsleepOpening(writer)) break;
    usleep(1000);
  }
  // Lets the writer go and ends it.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int status = 0;
  waitpid(writer, &status, 0);
  if (reader >= 0) close(reader);
  close(opened[0]);
  if (answer == kNoMountTable) GTEST_SKIP() << "no mount table of its own here";
  EXPECT_EQ(static_cast<int>(FsLock::kUnavailable), answer);
  EXPECT_FALSE(letThrough) << "the pipe was opened";
  struct stat after {};
  ASSERT_EQ(0, lstat(pipe.c_str(), &after));
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
}
