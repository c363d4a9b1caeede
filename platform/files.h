#pragma once
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

// One file operation, as the fault hook sees it.
enum class FileOp { kOpenRead, kRead, kOpenWrite, kWrite, kFlush, kClose, kDelete, kRename };

// The lines of a text file as read: each line without its line end (CR LF, or a lone LF),
// the last line also when its line end is missing.
class TextReader {
 public:
  explicit TextReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // The lines of a file's contents.
  static TextReader Of(std::string_view text);

  // A text line, every character kept; nothing at the end of the file.
  std::optional<std::string> ReadLine();
  // As ReadLine, with leading spaces skipped.
  std::optional<std::string> ReadItem();
  // A number line (see ParseNumber); nothing at the end of the file or when the line holds
  // no number (the line is consumed either way).
  std::optional<double> ReadNumber();
  bool AtEnd() const { return next_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Lines to be written, each ended with CR LF.
class TextWriter {
 public:
  void WriteLine(std::string_view text);
  void WriteNumber(double x);  // the number format of PrintNumber
  const std::string& Contents() const { return contents_; }

 private:
  std::string contents_;
};

// The first `cap` bytes of `in` (all of them when fewer), read a piece at a time: a buffer of
// the cap, zeroed, would make every small file cost the cap in memory. Nothing when reading
// fails.
std::optional<std::string> ReadUpTo(std::istream& in, std::size_t cap);

// Text files in one directory (the working directory of the game). Names are plain file
// names; one with a '/', '\' or ':' (or empty, "." or "..") fails every operation.
class Files {
 public:
  explicit Files(std::filesystem::path dir = ".");

  // Files are read this far at most.
  static constexpr std::size_t kMostBytesRead = 1 << 20;

  // The whole file, or its first kMostBytesRead bytes; nothing when it does not exist or
  // cannot be read.
  std::optional<TextReader> OpenRead(std::string_view name);
  bool Exists(std::string_view name) const;
  // Creates or empties the file and writes `w` into it.
  bool Write(std::string_view name, const TextWriter& w);
  // How long a new file of Replace must last.
  enum class Durable {
    kYes,  // flushed to disk with its name: it outlives the machine going down
    kNo,   // not flushed: the machine going down may lose it or leave it empty
  };
  // Writes `w` completely to `temp`, flushes it to disk and renames it over `name` in one
  // step, so that `name` is at every moment either the old file or the whole new one (for a
  // running system; after the machine goes down only if it was kYes).
  bool Replace(std::string_view name, std::string_view temp, const TextWriter& w,
               Durable durable = Durable::kYes);
  bool Delete(std::string_view name);
  bool Rename(std::string_view from, std::string_view to);

  std::filesystem::path PathOf(std::string_view name) const { return dir_ / name; }

  // Off for a replay's copies, which are made again from the recording whenever wanted:
  // Replace then waits for no disk, its file still whole at every moment for the program.
  void SetDurable(bool durable) { durable_ = durable; }

  // For tests: consulted before every operation with the file it acts on (for a rename the
  // file renamed, for Replace the temporary file until it has been renamed); answering true
  // makes that operation fail as if the system had failed it.
  std::function<bool(FileOp, std::string_view name)> failWhen;

 private:
  bool Fails(FileOp op, std::string_view name) const { return failWhen && failWhen(op, name); }
  std::filesystem::path dir_;
  bool durable_ = true;
};

}  // namespace kelmo
