#include "app/record_file.h"

#include <iostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/system_file.h"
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

// The data file that is the file `record` (`found` where it is there), or that `record`
// resolves to.
std::optional<fs::path> DataFileAt(const fs::path& record, const std::optional<FileIdentity>& found,
                                   const fs::path& dataDir) {
  const fs::path resolved = Resolved(record);
  for (const char* name : kDataFiles) {
    const fs::path file = dataDir / name;
    const bool same = found && IdentityOf(file) == found;
    if (same || Resolved(file) == resolved) return file;
  }
  return std::nullopt;
}

std::string WritesOver(const fs::path& record, const fs::path& file) {
  return "--record " + Utf8Of(record) + " would write over the game's file " + Utf8Of(file);
}

}  // namespace

std::string RecordingOverDataFile(const fs::path& record, const fs::path& dataDir) {
  const auto file = DataFileAt(record, IdentityOf(record), dataDir);
  return file ? WritesOver(record, *file) : "";
}

RecordFile::RecordFile(fs::path path, fs::path dataDir)
    : path_(std::move(path)), dataDir_(std::move(dataDir)) {}

RecordFile::~RecordFile() = default;

std::string RecordFile::CannotWrite() const { return CannotWriteFile(path_); }

void RecordFile::Start() {
  // Not emptied on opening: the file opened is checked first, in case it became one of the
  // game's own since the command line was.
  OutputFile& file = file_.emplace(path_, OutputFile::Mode::kKept);
  const auto cannot = [this, &file] {
    failed_ = true;
    return std::runtime_error("cannot create the recording " + Utf8Of(path_) + ": " + file.Error());
  };
  if (!file.IsOpen()) throw cannot();
  // A pipe or a console has no identity to compare, and is none of the game's files.
  const bool regular = file.IsRegular();
  std::optional<FileIdentity> identity;
  if (regular && !(identity = file.Identity())) throw cannot();
  if (const auto data = DataFileAt(path_, identity, dataDir_)) {
    failed_ = true;
    throw std::runtime_error(WritesOver(path_, *data));
  }
  // A pipe or a terminal has nothing to empty.
  if (regular && !file.Empty()) throw cannot();
  Write(std::exchange(held_, {}));
}

void RecordFile::Write(std::string_view lines) {
  if (!file_ || !file_->IsOpen()) {
    if (!failed_) held_.append(lines);
    return;
  }
  if (failed_ || lines.empty()) return;
  if (!file_->Write(lines)) {
    std::cerr << "kelmo: cannot write the recording " << Utf8Of(path_) << ": " << file_->Error()
              << "; the game goes on unrecorded\n";
    failed_ = true;
  }
}

}  // namespace kelmo
