/*
 * Carries out the same file operations with Win32 calls, and with the C runtime for streams and
 * standard error. OutputFile stores its HANDLE as an integer in handle_, with INVALID_HANDLE_VALUE
 * meaning closed. Failures are put into words from GetLastError, which has to be read before
 * another call replaces it; where only the file attributes are checked, the text of a C error
 * number serves instead.
 */
#include "platform/system_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace kelmo {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(::GetLastError()));
}

// Joins the two 32-bit halves of the file number: high 1 and low 5 give 4294967301. The high half
// is widened before the shift, which would otherwise not fit.
FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Another program may read, write, rename or delete the file while the game has it open, as
// on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // No access asked: only the file's information is read. A directory needs the backup flag.
  const HANDLE h = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // The result is kept so that the handle is closed on both outcomes.
  const bool got = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!got) return std::nullopt;
  return IdentityFrom(info);
}

OutputFile::OutputFile(const std::filesystem::path& path, Mode mode) {
  // CREATE_ALWAYS empties an existing file and OPEN_ALWAYS keeps its contents; both make a missing
  // one.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                 mode == Mode::kEmptied ? CREATE_ALWAYS : OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(h);
  if (h == INVALID_HANDLE_VALUE) Failed();
}

OutputFile::~OutputFile() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
}

// INVALID_HANDLE_VALUE is -1, so the header's initial value of handle_ counts as closed too.
bool OutputFile::IsOpen() const { return Handle(handle_) != INVALID_HANDLE_VALUE; }

void OutputFile::Failed() { error_ = LastErrorText(); }

std::optional<FileIdentity> OutputFile::Identity() {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(Handle(handle_), &info)) {
    // A pipe or a console has no such information, and can be none of the game's files.
    Failed();
    return std::nullopt;
  }
  return IdentityFrom(info);
}

bool OutputFile::IsRegular() { return ::GetFileType(Handle(handle_)) == FILE_TYPE_DISK; }

// SetEndOfFile cuts the file at the current position, so the position goes to the start first.
// Later writes begin there as well.
bool OutputFile::Empty() {
  LARGE_INTEGER start{};
  if (::SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) &&
      ::SetEndOfFile(Handle(handle_)))
    return true;
  Failed();
  return false;
}

bool OutputFile::Write(std::string_view data) {
  while (!data.empty()) {
    // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(Handle(handle_), data.data(), chunk, &written, nullptr)) {
      Failed();
      return false;
    }
    // Without this check, a call that succeeds but writes nothing would keep the loop going for
    // ever.
    if (written == 0) {
      error_ = "nothing written";
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

bool OutputFile::FlushToDisk() {
  if (::FlushFileBuffers(Handle(handle_))) return true;
  Failed();
  return false;
}

bool OutputFile::Close() {
  const HANDLE h = Handle(handle_);
  // Marked closed before the call, so the destructor leaves the handle alone even if CloseHandle
  // fails.
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (::CloseHandle(h)) return true;
  Failed();
  return false;
}

// Without the flag that allows copying, a move to another volume fails rather than becoming a copy
// that could be seen half done.
bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool durable) {
  // Write-through: the call returns once the rename is on the disk.
  return ::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0)) != 0;
}

// The rights themselves are the file's access list, which only an attempt tells; what is seen
// here is what is missing, a directory in the way and a file marked read-only.
std::string CannotWriteFile(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Only a missing last component leads on to the directory check. A missing directory further
    // up gives a different error, which is returned as it is.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return LastErrorText();
    return CannotWriteIn(path.has_parent_path() ? path.parent_path() : ".");
  }
  // Tested before the read-only mark, which a directory can carry as well.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::strerror(EISDIR);
  if (attributes & FILE_ATTRIBUTE_READONLY) return std::strerror(EACCES);
  return "";
}

std::string CannotWriteIn(const std::filesystem::path& dir) {
  const DWORD attributes = ::GetFileAttributesW(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrorText();
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? "" : std::strerror(ENOTDIR);
}

std::vector<std::filesystem::path> TemporaryBases() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
  // On success n is the length without the final zero; when the buffer is too small it is the size
  // needed, hence the upper test. Either failure falls back to the current directory.
  if (n == 0 || n > MAX_PATH) return {"."};
  return {std::filesystem::path(std::wstring(buffer, n))};
}

std::filesystem::path MakeUniqueDir(const std::filesystem::path& base, std::string_view prefix,
                                    std::string& error) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // sizeof counts the terminating zero: 37 bytes for 36 characters, so the last index is 35.
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const std::filesystem::path dir = base / PathFromUtf8(name);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    // Only a name already taken is worth another draw; an error such as a missing base would come
    // back each time.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = LastErrorText();
  return {};
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
  // Widens the mode one character at a time, which is enough for the ASCII letters fopen modes
  // consist of.
  const std::wstring wide(mode, mode + std::strlen(mode));
  return ::_wfopen(path.c_str(), wide.c_str());
}

StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = ::_dup(::_fileno(stderr));
  const int null = ::_open("NUL", _O_WRONLY);
  // Done only when the copy and the null device both opened; otherwise standard error stays as it
  // was.
  if (saved_ >= 0 && null >= 0) ::_dup2(null, ::_fileno(stderr));
  if (null >= 0) ::_close(null);
}

StderrSilenced::~StderrSilenced() {
  // Sends what was buffered meanwhile to the null device before the saved descriptor is put back.
  std::fflush(stderr);
  if (saved_ >= 0) {
    ::_dup2(saved_, ::_fileno(stderr));
    ::_close(saved_);
  }
}

}  // namespace kelmo
