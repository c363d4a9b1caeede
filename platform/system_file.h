#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

// The game's strings are UTF-8 on every system; a path is made from one and shown as one
// through these (on Windows a path holds UTF-16, and its narrow forms are the code page's).
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8Of(const std::filesystem::path& path);

// Which file a name leads to, whatever the name: the device (volume) and the file's number
// on it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// A file open for writing; the system's own calls are behind it (system_file_posix.cpp,
// system_file_windows.cpp). Every call that fails leaves its reason in Error().
class OutputFile {
 public:
  enum class Mode { kEmptied, kKept };
  OutputFile(const std::filesystem::path& path, Mode mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const;
  const std::string& Error() const { return error_; }
  std::optional<FileIdentity> Identity();
  // A pipe or a terminal is no regular file, and has nothing to empty.
  bool IsRegular();
  bool Empty();
  // All of `data`, retrying short and interrupted writes.
  bool Write(std::string_view data);
  // The data on the disk, not only in the system's cache.
  bool FlushToDisk();
  bool Close();

 private:
  void Failed();
  std::intptr_t handle_ = -1;
  std::string error_;
};

// Renames `from` over `to` in one step, so that `to` is at every moment the old file or the
// new one, and, when `durable`, makes the rename last through the machine going down.
bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool durable = true);

// Why a file could not be written (or made) at `path`, or files made in the directory `dir`,
// as far as the system tells before trying; empty when it sees nothing against it.
std::string CannotWriteFile(const std::filesystem::path& path);
std::string CannotWriteIn(const std::filesystem::path& dir);

// Where temporary directories are made, the first choice first: $TMPDIR (when set), then /tmp;
// on Windows the system's temporary folder.
std::vector<std::filesystem::path> TemporaryBases();
// Makes a new directory in `base` named `prefix` and six random characters, as mkdtemp does;
// an empty path, the reason in `error`, when it cannot.
std::filesystem::path MakeUniqueDir(const std::filesystem::path& base, std::string_view prefix,
                                    std::string& error);

// A C library stream on `path` (the mode as fopen takes it), or null.
std::FILE* OpenStream(const std::filesystem::path& path, const char* mode);

// While it lives, standard error goes nowhere: a library that finds no device prints lines of
// its own there, and the player needs at most one, ours.
class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kelmo
