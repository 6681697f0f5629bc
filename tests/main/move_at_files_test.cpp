// The start-up move of "@" files in the working folder, kept inside the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "main/platform_process.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(MoveAtFiles, NamesWithAtBecomePathsInsideTheFolder) {
  TempFolder temp("move_at");
  const std::string root = temp.Path();
  Touch(root + "/Logs@Log.txt");
  Touch(root + "/a@b@c.txt");
  Touch(root + "/plain.txt");
  EXPECT_EQ(2, Platform_MoveAtFiles(root));
  EXPECT_TRUE(Fs_IsFile((root + "/Logs/Log.txt").c_str()));
  EXPECT_TRUE(Fs_IsFile((root + "/a/b/c.txt").c_str()));
  EXPECT_TRUE(Fs_IsFile((root + "/plain.txt").c_str()));
  EXPECT_FALSE(Fs_Exists((root + "/Logs@Log.txt").c_str()));
}

TEST(MoveAtFiles, NamesThatWouldLeadOutsideAreLeftAlone) {
  TempFolder temp("move_at");
  TempFolder outside("move_at_outside");
  const std::string root = temp.Path();
  for (const char* name : {"..@escape.txt", "a@..@..@escape.txt", "@lead.txt", "trail@", "x@@y", ".@dot.txt"})
    Touch(root + "/" + name);
  // A folder that is a link out of the working folder is not followed.
  ASSERT_EQ(0, symlink(outside.Path().c_str(), (root + "/out").c_str()));
  Touch(root + "/out@inside.txt");
  // An existing target is not replaced.
  Touch(root + "/keep@me.txt");
  Fs_CreateDirectory((root + "/keep").c_str());
  // Touch writes x, so the different text here shows at the end whether a move overwrote the file.
  std::ofstream(root + "/keep/me.txt") << "old";
  // The 0 covers every name planted above, including the one whose target already exists and the
  // one that would pass through the link.
  EXPECT_EQ(0, Platform_MoveAtFiles(root));
  EXPECT_FALSE(Fs_Exists((outside.Path() + "/inside.txt").c_str()));
  EXPECT_FALSE(Fs_Exists((temp.Path() + "/../escape.txt").c_str()));
  for (const char* name : {"..@escape.txt", "a@..@..@escape.txt", "@lead.txt", "trail@", "x@@y", "out@inside.txt",
                           "keep@me.txt"})
    EXPECT_TRUE(Fs_Exists((root + "/" + name).c_str())) << name;
  std::ifstream kept(root + "/keep/me.txt");
  std::string content;
  kept >> content;
  EXPECT_EQ("old", content);
}

}  // namespace
