// Each system call of the file layer made to fail once, in each whole-file operation, at each of
// its calls of that kind in turn: the operation answers the failure, what stood there stays (the
// old bytes, the old length, the source of a rename, the file a delete was asked for), no temporary
// file is left beside it, and a failed write keeps its error for the caller to tell. Every kind of
// call the layer lets a test fail fails in some operation, so a kind left unwired fails the test.
#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    names.push_back(std::filesystem::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Operation {
  const char* what;
  // Makes what stands before the operation in `folder`.
  std::function<void(const std::string& folder)> before;
  // Runs it; true when it answers success.
  std::function<bool(const std::string& folder)> run;
  // The entries of the folder, and the checks of what must still stand, after a failure (folders
  // made on the way to a deeper one may stay: nothing stood there).
  std::optional<std::vector<std::string>> entriesAfterFailure;
  std::function<void(const std::string& folder)> keeps;
  bool tellsWriteError;
};

const std::string kOld = "the old bytes\n";
const std::string kNew(70000, 'n');  // past one read's chunk, so that a read takes two calls

// The file holds exactly `bytes` (told by length and start, not in whole).
void ExpectHolds(const std::string& path, const std::string& bytes) {
  const std::string now = ReadTestFile(path);
  EXPECT_TRUE(now == bytes) << path << " holds " << now.size() << " bytes starting \"" << now.substr(0, 20) << "\"";
}

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"a whole write over a file", [](const std::string& f) { WriteTestFile(f + "/save.txt", kOld); },
       [](const std::string& f) { return Fs_WriteWhole((f + "/save.txt").c_str(), kNew.data(), kNew.size()); },
       std::vector<std::string>{"save.txt"}, [](const std::string& f) { ExpectHolds(f + "/save.txt", kOld); }, true},
      {"an atomic write in two parts", [](const std::string& f) { WriteTestFile(f + "/save.txt", kOld); },
       [](const std::string& f) {
         FsAtomicFile* file = FsAtomic_Open((f + "/save.txt").c_str());
         if (!file) return false;
         if (!FsAtomic_Write(file, "first ", 6) || !FsAtomic_Write(file, "second", 6)) {
           FsAtomic_Abort(file);
           return false;
         }
         return FsAtomic_Commit(file);
       },
       std::vector<std::string>{"save.txt"}, [](const std::string& f) { ExpectHolds(f + "/save.txt", kOld); }, true},
      {"an append", [](const std::string& f) { WriteTestFile(f + "/log.txt", kOld); },
       [](const std::string& f) { return Fs_AppendWhole((f + "/log.txt").c_str(), kNew.data(), kNew.size()); },
       std::vector<std::string>{"log.txt"}, [](const std::string& f) { ExpectHolds(f + "/log.txt", kOld); }, true},
      {"a whole read", [](const std::string& f) { WriteTestFile(f + "/data.bin", kNew); },
       [](const std::string& f) {
         std::vector<unsigned char> bytes;
         return Fs_ReadWhole((f + "/data.bin").c_str(), &bytes) && bytes.size() == kNew.size();
       },
       std::vector<std::string>{"data.bin"}, [](const std::string& f) { EXPECT_TRUE(kNew == ReadTestFile(f + "/data.bin")); }, false},
      {"a rename", [](const std::string& f) { WriteTestFile(f + "/from.txt", kOld); },
       [](const std::string& f) { return Fs_Rename((f + "/from.txt").c_str(), (f + "/to.txt").c_str()); },
       std::vector<std::string>{"from.txt"}, [](const std::string& f) { ExpectHolds(f + "/from.txt", kOld); }, false},
      {"a delete", [](const std::string& f) { WriteTestFile(f + "/gone.txt", kOld); },
       [](const std::string& f) { return Fs_DeleteFile((f + "/gone.txt").c_str()); },
       std::vector<std::string>{"gone.txt"}, [](const std::string& f) { ExpectHolds(f + "/gone.txt", kOld); }, false},
      {"folders made with their parents", [](const std::string&) {},
       [](const std::string& f) { return Fs_CreateDirectories((f + "/a/b").c_str()); },
       std::nullopt, [](const std::string& f) { EXPECT_FALSE(Fs_IsDirectory((f + "/a/b").c_str())); }, true},
  };
  return ops;
}

class FsCallFaults : public testing::Test {
 protected:
  void TearDown() override { Fs_InjectCallFault(FsCall::kCount, 0, 0); }
};

TEST_F(FsCallFaults, EachCallFailedOnceLeavesWhatStoodAndIsAnswered) {
  std::set<int> firedKinds;
  int folderNumber = 0;
  for (const Operation& op : Operations()) {
    for (int kind = 0; kind < static_cast<int>(FsCall::kCount); ++kind) {
      // The first call of the kind, then the second, ... until the operation makes no more of them.
      for (int nth = 1; nth < 40; ++nth) {
        SCOPED_TRACE(std::string(op.what) + ", call kind " + std::to_string(kind) + " number " + std::to_string(nth));
        TempFolder folder(("fault" + std::to_string(folderNumber++)).c_str());
        op.before(folder.Path());
        Fs_InjectCallFault(static_cast<FsCall>(kind), nth, EIO);
        const bool ok = op.run(folder.Path());
        const bool fired = Fs_CallFaultFired();
        Fs_InjectCallFault(FsCall::kCount, 0, 0);
        if (!fired) {
          EXPECT_TRUE(ok) << "with no call failed";
          break;
        }
        firedKinds.insert(kind);
        EXPECT_FALSE(ok) << "a failed call answered as success";
        if (op.entriesAfterFailure) {
          EXPECT_EQ(*op.entriesAfterFailure, Entries(folder.Path()));
        }
        op.keeps(folder.Path());
        if (op.tellsWriteError) {
          EXPECT_EQ(EIO, Fs_LastWriteError());
        }
      }
    }
  }
  for (int kind = 0; kind < static_cast<int>(FsCall::kCount); ++kind)
    EXPECT_TRUE(firedKinds.count(kind)) << "call kind " << kind << " never failed in any operation";
}

// The armed call is the nth of its kind and no other: the calls before it and after it pass, and
// the one that fails tells its error. Folders are made one call each, so the count is exact.
TEST_F(FsCallFaults, OnlyTheNthCallOfTheArmedKindFails) {
  TempFolder folder("fault-nth");
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE("folder number " + std::to_string(nth) + " armed");
    Fs_InjectCallFault(FsCall::kMakeFolder, nth, EACCES);
    for (int made = 1; made <= 5; ++made) {
      const std::string path = folder.Path() + "/" + std::to_string(nth) + "-" + std::to_string(made);
      EXPECT_EQ(Fs_CreateDirectory(path.c_str()), made != nth) << "folder " << made;
      EXPECT_EQ(Fs_CallFaultFired(), made >= nth) << "folder " << made;
      EXPECT_EQ(Fs_IsDirectory(path.c_str()), made != nth) << "folder " << made;
    }
    Fs_InjectCallFault(FsCall::kCount, 0, 0);
  }
}

}  // namespace
