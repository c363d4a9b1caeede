/*
 * Checks the file layer on a real disk: names in UTF-8, file identity, output files, moving a file
 * into place, checks made ahead of writing, and unique directories. Each test works in a temporary
 * directory of its own and compares what the functions report with what the standard library finds
 * on disk. Failures are provoked with paths whose parent does not exist, or with a directory where
 * a file is wanted.
 */
#include "platform/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are stored, so a test can look for "\r\n". A file that
// cannot be opened gives the same empty string as an empty one.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(SystemFile, UtfEightNamesAreTheNamesOnDisk) {
  test::TempDir dir;
  // Letters of the Latin-1 range, beyond it, and beyond the 16-bit plane.
  const std::string name =
      "Sp\xC3\xAF"
      "ele \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x90\x8D";
  const fs::path sub = dir.path() / PathFromUtf8(name);
  fs::create_directory(sub);
  Files files(sub);
  TextWriter w;
  w.WriteLine("x");
  ASSERT_TRUE(files.Replace("a.fil", "a.tmp", w));
  ASSERT_EQ(Contents(sub / "a.fil"), "x\r\n");
  // The directory made above is the one entry here, so the first that the iterator yields is the
  // one to compare.
  const fs::directory_entry only = *fs::directory_iterator(dir.path());
  EXPECT_EQ(Utf8Of(only.path().filename()), name);
  EXPECT_EQ(Utf8Of(PathFromUtf8(name)), name);
}

// A hard link gives one file two names, which must compare equal, while a second file differs and
// a missing one has no identity. The file opened by its second name must report the identity found
// by its first.
TEST(SystemFile, IdentityIsTheFileNotTheName) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a", b = dir.path() / "b", link = dir.path() / "a2";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  fs::create_hard_link(a, link);
  ASSERT_TRUE(IdentityOf(a));
  EXPECT_EQ(IdentityOf(a), IdentityOf(link));
  EXPECT_NE(IdentityOf(a), IdentityOf(b));
  EXPECT_FALSE(IdentityOf(dir.path() / "none"));
  OutputFile open(link, OutputFile::Mode::kKept);
  ASSERT_TRUE(open.IsOpen());
  EXPECT_TRUE(open.IsRegular());
  EXPECT_EQ(open.Identity(), IdentityOf(a));
}

// Writing starts at the front in each mode. Over "oldold", a kept file becomes "NEWold" because
// three bytes replace three; emptied, on opening or by Empty, it becomes "NEW".
TEST(SystemFile, OutputFileEmptiesOnlyWhenAsked) {
  test::TempDir dir;
  const fs::path path = dir.path() / "f";
  struct Case {
    OutputFile::Mode mode;
    bool empty;
    const char* after;
  };
  for (const Case& c :
       {Case{OutputFile::Mode::kKept, false, "NEWold"}, Case{OutputFile::Mode::kKept, true, "NEW"},
        Case{OutputFile::Mode::kEmptied, false, "NEW"}}) {
    SCOPED_TRACE(c.after);
    // Puts the old contents back for each case; the temporary stream closes at the end of the
    // statement, before OutputFile opens the path.
    std::ofstream(path, std::ios::binary) << "oldold";
    OutputFile f(path, c.mode);
    ASSERT_TRUE(f.IsOpen()) << f.Error();
    if (c.empty) {
      ASSERT_TRUE(f.Empty()) << f.Error();
    }
    ASSERT_TRUE(f.Write("NEW") && f.FlushToDisk() && f.Close()) << f.Error();
    EXPECT_EQ(Contents(path), c.after);
  }
  OutputFile none(dir.path() / "no" / "f", OutputFile::Mode::kEmptied);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_FALSE(none.Error().empty());
}

// The first move has no source and must fail with the target still reading "old". The second
// replaces the target and leaves nothing under the source name.
TEST(SystemFile, MoveIntoPlaceReplacesWholeOrNotAtAll) {
  test::TempDir dir;
  const fs::path from = dir.path() / "new", to = dir.path() / "old";
  std::ofstream(to) << "old";
  EXPECT_FALSE(MoveIntoPlace(from, to));
  EXPECT_EQ(Contents(to), "old");
  std::ofstream(from) << "new";
  ASSERT_TRUE(MoveIntoPlace(from, to));
  EXPECT_EQ(Contents(to), "new");
  EXPECT_FALSE(fs::exists(from));
}

// An empty string means that writing is possible, anything else is the reason why not. A new name
// in an existing directory passes; a directory given as the file, or a missing parent, does not.
TEST(SystemFile, CannotWriteSaysWhyBeforeTrying) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "d");
  std::ofstream(dir.path() / "f") << "f";
  EXPECT_EQ(CannotWriteFile(dir.path() / "f"), "");
  EXPECT_EQ(CannotWriteFile(dir.path() / "new"), "");
  EXPECT_EQ(CannotWriteIn(dir.path() / "d"), "");
  EXPECT_NE(CannotWriteFile(dir.path() / "d"), "");
  EXPECT_NE(CannotWriteFile(dir.path() / "none" / "new"), "");
  EXPECT_NE(CannotWriteIn(dir.path() / "none"), "");
}

// The same parent and prefix twice must give two directories. On failure the path is empty and the
// reason is in error.
TEST(SystemFile, UniqueDirsAreNewEachTime) {
  test::TempDir dir;
  std::string error;
  const fs::path a = MakeUniqueDir(dir.path(), "t-", error);
  const fs::path b = MakeUniqueDir(dir.path(), "t-", error);
  ASSERT_FALSE(a.empty()) << error;
  ASSERT_FALSE(b.empty()) << error;
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::is_directory(a) && fs::is_directory(b));
  EXPECT_EQ(Utf8Of(a.filename()).rfind("t-", 0), 0u);
  EXPECT_TRUE(MakeUniqueDir(dir.path() / "none", "t-", error).empty());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(TemporaryBases().empty());
}

}  // namespace
}  // namespace kelmo
