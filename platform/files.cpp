#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/number_format.h"
#include "platform/system_file.h"

namespace kelmo {

namespace {

// The game's files are plain names in its own directory; nothing may reach outside it. A
// backslash and a colon reach out on Windows (a separator, a drive or a stream of the file),
// so they are refused everywhere and a name means the same file on every system.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> ReadUpTo(std::istream& in, std::size_t cap) {
  std::string text;
  char piece[1 << 14];
  while (in && text.size() < cap) {
    in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, cap - text.size())));
    text.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return text;
}

TextReader TextReader::Of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = text.size();
    std::string line(text.substr(start, end - start));
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = ended ? end + 1 : end;
  }
  return TextReader(std::move(lines));
}

std::optional<std::string> TextReader::ReadLine() {
  if (AtEnd()) return std::nullopt;
  return lines_[next_++];
}

std::optional<std::string> TextReader::ReadItem() {
  std::optional<std::string> line = ReadLine();
  if (line) line->erase(0, std::min(line->find_first_not_of(' '), line->size()));
  return line;
}

std::optional<double> TextReader::ReadNumber() {
  const std::optional<std::string> line = ReadLine();
  if (!line) return std::nullopt;
  return ParseNumber(*line);
}

void TextWriter::WriteLine(std::string_view text) {
  contents_.append(text);
  contents_.append("\r\n");
}

void TextWriter::WriteNumber(double x) { WriteLine(FormatNumber(x)); }

Files::Files(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::optional<TextReader> Files::OpenRead(std::string_view name) {
  if (!PlainName(name) || Fails(FileOp::kOpenRead, name)) return std::nullopt;
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  if (Fails(FileOp::kRead, name)) return std::nullopt;
  // The game's own files are a few kilobytes; a huge one is damage, and only its beginning
  // can matter to a reader, so the rest is not loaded.
  const std::optional<std::string> text = ReadUpTo(in, kMostBytesRead);
  if (!text) return std::nullopt;
  return TextReader::Of(*text);
}

bool Files::Exists(std::string_view name) const {
  std::error_code ec;
  return PlainName(name) && std::filesystem::is_regular_file(PathOf(name), ec);
}

bool Files::Write(std::string_view name, const TextWriter& w) {
  if (!PlainName(name) || Fails(FileOp::kOpenWrite, name)) return false;
  OutputFile file(PathOf(name), OutputFile::Mode::kEmptied);
  if (!file.IsOpen()) return false;
  bool ok = !Fails(FileOp::kWrite, name) && file.Write(w.Contents());
  if (!file.Close()) ok = false;
  if (Fails(FileOp::kClose, name)) ok = false;
  return ok;
}

bool Files::Replace(std::string_view name, std::string_view temp, const TextWriter& w,
                    Durable durable) {
  if (!PlainName(name) || !PlainName(temp) || name == temp) return false;
  if (Fails(FileOp::kOpenWrite, temp)) return false;
  const std::filesystem::path tempPath = PathOf(temp);
  // A replay's copies (durable_ off) and a file that holds nothing yet wait for no disk.
  const bool lasting = durable == Durable::kYes && durable_;
  bool ok = false;
  {
    OutputFile file(tempPath, OutputFile::Mode::kEmptied);
    if (!file.IsOpen()) return false;
    ok = !Fails(FileOp::kWrite, temp) && file.Write(w.Contents());
    // The data must be on disk before the name points at it, or a power loss could leave an
    // empty file under the old name. No test can show it: a killed process loses nothing it
    // has written, only the machine going down does.
    if (durable == Durable::kYes)
      ok = ok && !Fails(FileOp::kFlush, temp) && (!lasting || file.FlushToDisk());
    if (!file.Close() || Fails(FileOp::kClose, temp)) ok = false;
  }
  ok = ok && !Fails(FileOp::kRename, temp) && MoveIntoPlace(tempPath, PathOf(name), lasting);
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(tempPath, ignored);
  }
  return ok;
}

bool Files::Delete(std::string_view name) {
  if (!PlainName(name) || Fails(FileOp::kDelete, name)) return false;
  // A file only: a directory of that name is not the game's to take away.
  std::error_code error;
  return !std::filesystem::is_directory(std::filesystem::symlink_status(PathOf(name), error)) &&
         std::filesystem::remove(PathOf(name), error);
}

bool Files::Rename(std::string_view from, std::string_view to) {
  if (!PlainName(from) || !PlainName(to) || Fails(FileOp::kRename, from)) return false;
  std::error_code error;
  std::filesystem::rename(PathOf(from), PathOf(to), error);
  return !error;
}

}  // namespace kelmo
