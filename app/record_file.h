#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_file.h"

namespace kelmo {

// What is wrong with recording into `record` where it is one of the game's own files of
// `dataDir` (the saved games, the top ten, or the temporary copy either is written through):
// by name, through a link, or as the same file. Empty when it is none of them.
std::string RecordingOverDataFile(const std::filesystem::path& record,
                                  const std::filesystem::path& dataDir);

// The file of --record. Nothing is done to it until Start, once the game has started: a start
// that fails leaves the file as it was. Until then the lines are held; from then on each is
// written out at once, so that a crash or a kill leaves the recording whole up to its last
// line. A write that fails (a full disk) ends the recording, not the game: the file stays a
// recording cut short there, and the player plays on.
class RecordFile {
 public:
  RecordFile(std::filesystem::path path, std::filesystem::path dataDir);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Why the file could not be made or written, said before anything is done (strerror's
  // words); empty when it looks as if it can. Start may still fail.
  std::string CannotWrite() const;
  // Opens the file, empties it and writes the lines held. Throws std::runtime_error.
  void Start();
  void Write(std::string_view lines);

 private:
  std::filesystem::path path_;
  std::filesystem::path dataDir_;
  std::optional<OutputFile> file_;
  std::string held_;
  bool failed_ = false;
};

}  // namespace kelmo
