/*
 * Carries out the file operations with POSIX calls. OutputFile keeps the descriptor in handle_,
 * negative when closed, and turns errno into text as soon as a call fails. The free functions
 * return their reason or a plain failure, and StderrSilenced swaps descriptor 2 for as long as it
 * lives.
 */
#include "platform/system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelmo {

namespace {
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }
}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// With kKept an existing file keeps its contents, and writing starts at its beginning. The umask
// may narrow the 0644 given to a new file.
OutputFile::OutputFile(const std::filesystem::path& path, Mode mode) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kEmptied ? O_TRUNC : 0);
  handle_ = ::open(path.c_str(), flags, 0644);
  if (handle_ < 0) Failed();
}

OutputFile::~OutputFile() {
  if (IsOpen()) ::close(Fd(handle_));
}

bool OutputFile::IsOpen() const { return handle_ >= 0; }

// Must run straight after the failed call, before another one changes errno.
void OutputFile::Failed() { error_ = std::strerror(errno); }

std::optional<FileIdentity> OutputFile::Identity() {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0) {
    Failed();
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool OutputFile::IsRegular() {
  struct stat st {};
  return ::fstat(Fd(handle_), &st) == 0 && S_ISREG(st.st_mode);
}

// ftruncate leaves the write offset where it is, so call this before the first write.
bool OutputFile::Empty() {
  if (::ftruncate(Fd(handle_), 0) == 0) return true;
  Failed();
  return false;
}

bool OutputFile::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(Fd(handle_), data.data(), data.size());
    // A signal arrived before anything was written; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) {
        Failed();
      } else {
        error_ = "nothing written";
      }
      return false;
    }
    // After a short write of 300 out of 1000 bytes, the loop goes on with the remaining 700.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::FlushToDisk() {
  if (::fsync(Fd(handle_)) == 0) return true;
  Failed();
  return false;
}

bool OutputFile::Close() {
  const int fd = Fd(handle_);
  // Forgotten before closing, so the destructor does not close the descriptor a second time even
  // when close reports an error.
  handle_ = -1;
  if (::close(fd) == 0) return true;
  Failed();
  return false;
}

bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool durable) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  if (!durable) return true;
  // The rename itself made durable. The new file is in place already, so a failure here
  // changes nothing about the answer.
  const std::filesystem::path dir = to.has_parent_path() ? to.parent_path() : ".";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::string CannotWriteFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  // Only a missing file leads on to the directory check; other errors, such as a path component
  // that is no directory, are the answer themselves.
  if (errno != ENOENT) return std::strerror(errno);
  return CannotWriteIn(path.has_parent_path() ? path.parent_path() : ".");
}

std::string CannotWriteIn(const std::filesystem::path& dir) {
  // Making a file takes both write and search permission on its directory.
  return ::access(dir.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

std::vector<std::filesystem::path> TemporaryBases() {
  std::vector<std::filesystem::path> bases;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) bases.emplace_back(tmp);
  bases.emplace_back("/tmp");
  return bases;
}

std::filesystem::path MakeUniqueDir(const std::filesystem::path& base, std::string_view prefix,
                                    std::string& error) {
  // mkdtemp replaces the six X's in this buffer, so on success it holds the finished name.
  std::string pattern = (base / prefix).string() + "XXXXXX";
  if (::mkdtemp(pattern.data())) return pattern;
  error = std::strerror(errno);
  return {};
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

StderrSilenced::StderrSilenced() {
  // Text already buffered belongs on the real standard error, so it goes out before the switch.
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

StderrSilenced::~StderrSilenced() {
  // Flushed while the descriptor still leads to /dev/null, so that text buffered meanwhile does
  // not appear after the restore.
  std::fflush(stderr);
  if (saved_ >= 0) {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
}

}  // namespace kelmo
