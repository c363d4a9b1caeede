#include "app/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "store/saved_games.h"
#include "store/top_ten.h"

namespace kelmo {

namespace fs = std::filesystem;

namespace {

// Every file the game writes in its data directory.
constexpr const char* kDataFiles[] = {kSavedGamesFile, kSavedGamesTemp, kTopTenFile, kTopTenTemp};

// Where a file opened or made at `path` would be: a link in its last place followed, as
// open() follows it even to a file not there yet, and the rest made canonical.
fs::path Resolved(fs::path path) {
  std::error_code error;
  for (int links = 0; links < 40 && fs::is_symlink(path, error); ++links) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

// The data file that is the file `record` (as stat or fstat found it, or null where it is not
// there yet), or that `record` resolves to.
std::optional<fs::path> DataFileAt(const fs::path& record, const struct stat* found,
                                   const fs::path& dataDir) {
  const fs::path resolved = Resolved(record);
  for (const char* name : kDataFiles) {
    const fs::path file = dataDir / name;
    struct stat st {};
    const bool same = found && ::stat(file.c_str(), &st) == 0 && st.st_dev == found->st_dev &&
                      st.st_ino == found->st_ino;
    if (same || Resolved(file) == resolved) return file;
  }
  return std::nullopt;
}

std::string WritesOver(const fs::path& record, const fs::path& file) {
  return "--record " + record.string() + " would write over the game's file " + file.string();
}

}  // namespace

std::string RecordingOverDataFile(const fs::path& record, const fs::path& dataDir) {
  struct stat st {};
  const bool found = ::stat(record.c_str(), &st) == 0;
  const auto file = DataFileAt(record, found ? &st : nullptr, dataDir);
  return file ? WritesOver(record, *file) : "";
}

RecordFile::RecordFile(fs::path path, fs::path dataDir)
    : path_(std::move(path)), dataDir_(std::move(dataDir)) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RecordFile::CannotWrite() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    return ::access(path_.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  if (errno != ENOENT) return std::strerror(errno);
  const fs::path parent = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
  return ::access(parent.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

void RecordFile::Start() {
  // Not emptied on opening: the file opened is checked first, in case it became one of the
  // game's own since the command line was.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const auto cannot = [this](int error) {
    failed_ = true;
    return std::runtime_error("cannot create the recording " + path_.string() + ": " +
                              std::strerror(error));
  };
  if (fd_ < 0) throw cannot(errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw cannot(errno);
  if (const auto file = DataFileAt(path_, &st, dataDir_)) {
    failed_ = true;
    throw std::runtime_error(WritesOver(path_, *file));
  }
  // A pipe or a terminal has nothing to empty.
  if (S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) throw cannot(errno);
  Write(std::exchange(held_, {}));
}

void RecordFile::Write(std::string_view lines) {
  if (fd_ < 0) {
    if (!failed_) held_.append(lines);
    return;
  }
  while (!failed_ && !lines.empty()) {
    const ssize_t n = ::write(fd_, lines.data(), lines.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::cerr << "kelmo: cannot write the recording " << path_.string() << ": "
                << (n < 0 ? std::strerror(errno) : "nothing written")
                << "; the game goes on unrecorded\n";
      failed_ = true;
      return;
    }
    lines.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace kelmo
