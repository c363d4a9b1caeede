/*
 * Checks reading and writing of files in one directory: text goes in through the harness or a
 * TextWriter, and the bytes on disk or the lines from a TextReader are compared. Each test builds
 * its own Harness, so files and the failWhen hook do not carry over. The hook sees file steps and
 * fails one by returning true. Replace is held to all or nothing: the whole new file, or the old
 * one untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Harness;

// An empty line comes back as an optional holding "", so it is kept, and only the end of the text
// stops the loop.
std::vector<std::string> AllLines(TextReader r) {
  std::vector<std::string> out;
  while (auto line = r.ReadLine()) out.push_back(*line);
  return out;
}

TEST(Files, LinesReadBackWhateverTheLineEnds) {
  using Lines = std::vector<std::string>;
  // A single CR before the LF is dropped, so "a\r\r\n" gives "a\r". A line end closes a line and
  // starts none, so "\r\n" gives one empty line, not two.
  const struct {
    const char* name;
    std::string contents;
    Lines lines;
  } cases[] = {
      {"CR LF", "one\r\n two, \"x\"\r\n", {"one", " two, \"x\""}},
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"last line without end", "one\r\ntwo", {"one", "two"}},
      {"empty lines kept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
      {"one lone line end", "\r\n", {""}},
      {"empty file", "", {}},
      {"only one CR taken off", "a\r\r\n", {"a\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.WriteFile("t.dat", c.contents);
    std::optional<TextReader> r = h.platform.files.OpenRead("t.dat");
    ASSERT_TRUE(r);
    EXPECT_EQ(AllLines(*r), c.lines);
  }
}

TEST(Files, AHugeFileIsReadOnlyAsFarAsTheCap) {
  Harness h;
  // Short lines up to just past the cap, then a last line that must not be loaded.
  std::string contents;
  while (contents.size() <= Files::kMostBytesRead) contents += "12345678\r\n";
  contents += "tail";
  h.WriteFile("big.dat", contents);
  std::optional<TextReader> r = h.platform.files.OpenRead("big.dat");
  ASSERT_TRUE(r);
  const std::vector<std::string> lines = AllLines(*r);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "12345678");
  EXPECT_NE(lines.back(), "tail");
  // A line takes ten bytes with its end, and the cap may fall inside one: a cap of 25 would give
  // two whole lines and the piece 12345, and 25 / 10 + 1 = 3.
  EXPECT_LE(lines.size(), Files::kMostBytesRead / 10 + 1);
}

TEST(Files, AFileIsReadToTheByteUpToTheCap) {
  const std::size_t cap = Files::kMostBytesRead;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383},
                                 std::size_t{16384}, std::size_t{16385}, cap - 1, cap, cap + 1}) {
    SCOPED_TRACE(size);
    Harness h;
    h.WriteFile("one.dat", std::string(size, 'x'));
    std::optional<TextReader> r = h.platform.files.OpenRead("one.dat");
    ASSERT_TRUE(r);
    const std::vector<std::string> lines = AllLines(*r);
    // Without a line end the file is one line however long, and zero bytes make no line at all.
    ASSERT_EQ(lines.size(), size ? 1u : 0u);
    if (size) {
      EXPECT_EQ(lines.front().size(), std::min(size, cap));
    }
  }
}

// The kernel's count of the process's resident memory, in KiB; nothing without /proc.
std::optional<long> ResidentKiB() {
  std::ifstream in("/proc/self/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    // stol skips the blanks after the four characters of "Rss:" and stops at the unit behind the
    // number.
    if (line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
  }
  return std::nullopt;
}

TEST(Files, ReadingASmallFileKeepsNoMegabyteResident) {
  Harness h;
  h.WriteFile("small.fil", "0\r\n");
  const std::optional<long> before = ResidentKiB();
  if (!before) GTEST_SKIP() << "no /proc/self/smaps_rollup";
  // Several reads: the allocator serves a second large buffer from its heap, and keeps it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.platform.files.OpenRead("small.fil"));
  // The readers are gone by now, so growth is memory kept behind; 512 KiB leaves room for noise
  // yet is less than one retained megabyte.
  EXPECT_LT(*ResidentKiB() - *before, 512);
}

TEST(Files, ItemsAndNumbersRoundTrip) {
  Harness h;
  Files& f = h.platform.files;
  TextWriter w;
  w.WriteLine("   Ann Lee");
  for (double x : {4.5, 0.5, -12.0, 10000.0, 0.0}) w.WriteNumber(x);
  w.WriteLine("no number");
  w.WriteLine("   7 rest of line");
  ASSERT_TRUE(f.Write("n.dat", w));
  // A number gets a blank or its minus sign in front and a blank behind, and 0.5 loses its leading
  // zero; WriteLine keeps leading blanks and adds only CR LF.
  EXPECT_EQ(h.FileText("n.dat"),
            "   Ann Lee\r\n 4.5 \r\n .5 \r\n-12 \r\n 10000 \r\n 0 \r\nno number\r\n   7 rest of "
            "line\r\n");

  std::optional<TextReader> r = f.OpenRead("n.dat");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ReadItem(), "Ann Lee");
  for (double x : {4.5, 0.5, -12.0, 10000.0, 0.0}) EXPECT_EQ(r->ReadNumber(), x);
  EXPECT_EQ(r->ReadNumber(), std::nullopt);  // consumed all the same
  // The number at the start counts and the rest of the line goes with it, so the end comes next.
  EXPECT_EQ(r->ReadNumber(), 7);
  EXPECT_TRUE(r->AtEnd());
  EXPECT_EQ(r->ReadLine(), std::nullopt);
  EXPECT_EQ(r->ReadNumber(), std::nullopt);
}

TEST(Files, WriteEmptiesAnOldFile) {
  Harness h;
  // The old text is longer than the new, so any bytes left over from it would show.
  h.WriteFile("a.dat", "a much longer old text\r\n");
  TextWriter w;
  w.WriteLine("new");
  ASSERT_TRUE(h.platform.files.Write("a.dat", w));
  EXPECT_EQ(h.FileText("a.dat"), "new\r\n");
}

TEST(Files, ReplaceSwapsInTheWholeNewFile) {
  Harness h;
  Files& f = h.platform.files;
  TextWriter w;
  w.WriteLine("new");
  ASSERT_TRUE(f.Replace("g.fil", "g.tmp", w));  // no old file yet
  EXPECT_EQ(h.FileText("g.fil"), "new\r\n");
  TextWriter w2;
  w2.WriteLine("newer");
  ASSERT_TRUE(f.Replace("g.fil", "g.tmp", w2));
  EXPECT_EQ(h.FileText("g.fil"), "newer\r\n");
  EXPECT_FALSE(h.FileExists("g.tmp"));
}

TEST(Files, ReplaceThatFailsLeavesTheOldFileAndNoTemporary) {
  for (FileOp failing :
       {FileOp::kOpenWrite, FileOp::kWrite, FileOp::kFlush, FileOp::kClose, FileOp::kRename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    Harness h;
    h.WriteFile("g.fil", "old\r\n");
    Files& f = h.platform.files;
    std::vector<FileOp> seen;
    f.failWhen = [&](FileOp op, std::string_view) {
      seen.push_back(op);
      return op == failing;
    };
    TextWriter w;
    w.WriteLine("new");
    EXPECT_FALSE(f.Replace("g.fil", "g.tmp", w));
    // Replace could return false for another reason, so the case counts only if the failing step
    // was reached.
    EXPECT_NE(std::find(seen.begin(), seen.end(), failing), seen.end());
    EXPECT_EQ(h.FileText("g.fil"), "old\r\n");
    EXPECT_FALSE(h.FileExists("g.tmp"));
  }
}

TEST(Files, ReplaceReportsWhatTheSystemRefuses) {
  Harness h;
  TextWriter w;
  w.WriteLine("new");
  {
    SCOPED_TRACE("the temporary cannot be created");
    h.WriteFile("g.fil", "old\r\n");
    // A directory of that name cannot be opened as a file for writing. Replace did not make it, so
    // it must still be there afterwards.
    std::filesystem::create_directory(h.dir.path() / "g.tmp");
    EXPECT_FALSE(h.platform.files.Replace("g.fil", "g.tmp", w));
    EXPECT_EQ(h.FileText("g.fil"), "old\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(h.dir.path() / "g.tmp"));
  }
  {
    SCOPED_TRACE("the rename is refused");
    // A file cannot be renamed over a directory, so this fails only at the last step, when d.tmp
    // is already written and has to be removed.
    std::filesystem::create_directory(h.dir.path() / "d.fil");
    h.WriteFile("d.fil/keep", "k");
    EXPECT_FALSE(h.platform.files.Replace("d.fil", "d.tmp", w));
    EXPECT_EQ(h.FileText("d.fil/keep"), "k");
    EXPECT_FALSE(h.FileExists("d.tmp"));
  }
}

TEST(Files, DeleteRenameExistsAndFailures) {
  Harness h;
  Files& f = h.platform.files;
  EXPECT_FALSE(f.OpenRead("none.dat"));
  EXPECT_FALSE(f.Delete("none.dat"));
  h.WriteFile("a.dat", "x\r\n");
  EXPECT_TRUE(f.Exists("a.dat"));
  ASSERT_TRUE(f.Rename("a.dat", "b.dat"));
  EXPECT_FALSE(f.Exists("a.dat"));
  EXPECT_EQ(h.FileText("b.dat"), "x\r\n");

  f.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kDelete; };
  EXPECT_FALSE(f.Delete("b.dat"));
  EXPECT_TRUE(f.Exists("b.dat"));
  // A failed read makes OpenRead itself give nothing, so the error shows at opening and not later
  // as a short text.
  f.failWhen = [](FileOp op, std::string_view) { return op == FileOp::kRead; };
  EXPECT_FALSE(f.OpenRead("b.dat"));
  f.failWhen = nullptr;
  EXPECT_TRUE(f.Delete("b.dat"));
  EXPECT_FALSE(f.Exists("b.dat"));
}

TEST(Files, NamesCannotReachOutsideTheDirectory) {
  Harness h;
  std::filesystem::create_directories(h.dir.path() / "sub");
  h.WriteFile("sub/in.dat", "x\r\n");
  // Rooted in sub, this one has out.dat as a real file just above its directory, so the refusals
  // below come from the name and not from a missing file.
  Files inner(h.dir.path() / "sub");
  h.WriteFile("out.dat", "y\r\n");
  Files& f = h.platform.files;
  EXPECT_FALSE(f.OpenRead("sub/in.dat"));
  EXPECT_FALSE(inner.OpenRead("../out.dat"));
  EXPECT_FALSE(inner.Exists("../out.dat"));
  EXPECT_FALSE(inner.Delete("../out.dat"));
  EXPECT_FALSE(f.Rename("out.dat", "sub/moved.dat"));
  TextWriter w;
  EXPECT_FALSE(f.Replace("out.dat", "sub/t.tmp", w));
  EXPECT_EQ(h.FileText("out.dat"), "y\r\n");
  // Windows takes a backslash for a separator too, and a colon for a drive or a stream of the
  // file: none is a plain name anywhere, so a name means the same file on every system.
  for (const char* name : {"../w.dat", "..\\w.dat", "c:w.dat", "w.dat:stream"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(inner.Write(name, w));
    // The name is tried as the target and then as the temporary, since Replace creates files under
    // both.
    EXPECT_FALSE(inner.Replace(name, "t.tmp", w));
    EXPECT_FALSE(inner.Replace("t.fil", name, w));
  }
  EXPECT_FALSE(h.FileExists("w.dat"));
  // Nothing was made in the directory either: only in.dat is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir.path() / "sub"), {}), 1);
}

}  // namespace
}  // namespace kelmo
