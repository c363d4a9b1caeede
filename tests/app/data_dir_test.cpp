/*
 * Checks which directory is chosen for the game's data and that it is made when missing: the one
 * named in the options, the user's own from XDG_DATA_HOME or HOME, or else the working directory.
 * Every test works under a fresh temporary root. Environment variables and the working directory
 * belong to the whole process, so the tests put back what they change.
 */
#include "app/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the life of the object.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    // Copied into a string, since the pointer getenv gives may not survive the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied: the name must outlive the object, as the string literals used here do.
  const char* name_;
  // Empty when the variable was unset, which the destructor restores differently from one set to
  // "".
  std::optional<std::string> old_;
};

class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array, because mkdtemp writes the chosen name over the X's.
    char name[] = "/tmp/kelmo_data_dir_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override {
    // Reaches root_ alone, not what lies in it.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(DataDir, WithoutAnOptionItIsTheWorkingDirectoryAndNothingIsMade) {
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(DataDirFor(Options{}), ".");
  EXPECT_TRUE(fs::is_empty(root_));
  // Must come before TearDown, which removes the directory the process would otherwise still be
  // in.
  fs::current_path(before);
}

TEST_F(DataDir, DirIsMadeWithItsParentsWhenMissing) {
  Options o;
  o.dir = root_ / "a" / "b";
  EXPECT_EQ(DataDirFor(o), root_ / "a" / "b");
  EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
  EXPECT_EQ(DataDirFor(o), root_ / "a" / "b") << "a second time, when it is there";
}

TEST_F(DataDir, UserDirFollowsXdgDataHomeElseHome) {
  const std::string home = (root_ / "home").string();
  const std::string xdg = (root_ / "xdg").string();
  const struct {
    const char* what;
    const char* xdg;
    fs::path expected;
  } cases[] = {
      {"XDG_DATA_HOME set", xdg.c_str(), root_ / "xdg" / "kelmo"},
      {"XDG_DATA_HOME unset", nullptr, root_ / "home" / ".local" / "share" / "kelmo"},
      {"XDG_DATA_HOME empty", "", root_ / "home" / ".local" / "share" / "kelmo"},
      // The XDG rules: a relative path is invalid and is ignored.
      {"XDG_DATA_HOME relative", "relative/share", root_ / "home" / ".local" / "share" / "kelmo"},
  };
  const Env homeSet("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends with each round, so the next case starts from the surrounding environment again.
    const Env xdgSet("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(UserDataDir(), c.expected);
    Options o;
    o.userDir = true;
    EXPECT_EQ(DataDirFor(o), c.expected);
    // The last three cases share one path, so only the first of them finds it missing.
    EXPECT_TRUE(fs::is_directory(c.expected)) << "made when missing";
  }
  EXPECT_FALSE(fs::exists("relative")) << "the relative XDG_DATA_HOME was made after all";
}

TEST_F(DataDir, UserDirWithoutHomeOrXdgIsAnError) {
  const Env homeUnset("HOME", nullptr);
  const Env xdgUnset("XDG_DATA_HOME", nullptr);
  EXPECT_THROW(UserDataDir(), DataDirError);
}

// A directory that cannot be made or written is refused with its name.
TEST_F(DataDir, ADirectoryThatCannotBeMadeIsNamed) {
  std::ofstream(root_ / "file") << "a regular file\n";
  const fs::path underFile = root_ / "file" / "kelmo";
  // One path has a regular file as its parent, the other is that file itself.
  for (const fs::path& dir : {underFile, root_ / "file"}) {
    SCOPED_TRACE(dir.string());
    Options o;
    o.dir = dir;
    try {
      DataDirFor(o);
      ADD_FAILURE() << "no DataDirError";
    } catch (const DataDirError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
    }
  }
}

TEST_F(DataDir, AReadOnlyDirectoryIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write in any directory";
  fs::create_directory(root_ / "readonly");
  // Without write permission the directory can be entered but nothing made in it: the first path
  // exists and is refused, the second cannot be created.
  fs::permissions(root_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  for (const fs::path& dir : {root_ / "readonly", root_ / "readonly" / "kelmo"}) {
    SCOPED_TRACE(dir.string());
    try {
      MakeDataDir(dir);
      ADD_FAILURE() << "no DataDirError";
    } catch (const DataDirError& e) {
      EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
    }
  }
  // TearDown restores only root_, so this one is unlocked here.
  fs::permissions(root_ / "readonly", fs::perms::owner_all);
}

}  // namespace
}  // namespace kelmo
