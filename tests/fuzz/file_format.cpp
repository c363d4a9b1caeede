#include "tests/fuzz/file_format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzzformat {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A top-ten line longer than kLongestLine is damage, and costs no place: reading goes on
// with the next line, and a name that long keeps what the table shows of it.
constexpr std::size_t kLongestName = 15;

std::string TopTenName(const std::string& line) {
  std::string name = Item(line);
  if (name.size() > kLongestLine) name.resize(kLongestName);
  return name;
}

// The game's lines must not grow past kLongestLine once written again.
bool Fits(double v) { return NumberText(v).size() <= kLongestLine; }

// A slot value the game's record can hold: its whole-number slots are 32-bit, and so must be
// the value as written again.
bool InRange(double v) { return v > -2147483647.0 && v < 2147483647.0; }
bool Holdable(double v) { return InRange(v) && Fits(v) && InRange(AsWritten(v)); }

// A number of the table; one it could not write back reads as 0.
double TableNumber(const std::optional<std::string>& line) {
  const double v = Number(line.value_or("")).value_or(0);
  return Fits(v) ? v : 0;
}

}  // namespace

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters since the last line end
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

std::optional<double> Number(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string text;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) text += line[i++];
  std::size_t digits = 0;
  while (i < line.size() && IsDigit(line[i])) text += line[i++], ++digits;
  if (i < line.size() && line[i] == '.') {
    text += line[i++];
    while (i < line.size() && IsDigit(line[i])) text += line[i++], ++digits;
  }
  if (digits == 0) return std::nullopt;
  // Plain decimal text: strtod reads it whole and rounds it correctly. One beyond the range
  // of a double (only a top-ten line past the longest line can hold one) is no number.
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

std::string Item(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return std::string(line.substr(i));
}

std::string NumberText(double x) {
  std::string sign = x < 0 ? "-" : " ";
  const double m = std::fabs(x);
  char buf[512];
  if (m == std::floor(m)) {
    std::snprintf(buf, sizeof buf, "%.0f", m);
    return sign + buf + " ";
  }
  // d.dddddde+nn: the seven significant digits and where the point goes.
  std::snprintf(buf, sizeof buf, "%.6e", m);
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string body;
  if (exponent < 0) {
    body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      body = digits + std::string(whole - digits.size(), '0');
    } else {
      body = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return sign + body + " ";
}

double AsWritten(double x) { return Number(NumberText(x)).value_or(NAN); }

TopTen ReadTopTen(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  TopTen table;
  std::size_t next = 0;
  auto line = [&]() -> std::optional<std::string> {
    if (next >= lines.size()) return std::nullopt;
    return lines[next++];
  };
  for (TopTenPlace& place : table) {
    place.name = TopTenName(line().value_or(""));
    place.score = TableNumber(line());
    place.level = TableNumber(line());
  }
  return table;
}

std::string WriteTopTen(const TopTen& table) {
  std::string out;
  for (const TopTenPlace& place : table) {
    out += place.name + "\r\n";
    out += NumberText(place.score) + "\r\n";
    out += NumberText(place.level) + "\r\n";
  }
  return out;
}

SavedGames ReadSavedGames(std::string_view text) {
  std::vector<std::string> lines = Lines(text);
  // A line longer than any the game writes is damage; the file is read as if it ended there,
  // and is not whole.
  bool damaged = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kLongestLine) {
      lines.resize(i);
      damaged = true;
      break;
    }
  }
  SavedGames file;
  // No lines at all: a file without games.
  if (lines.empty()) {
    file.whole = !damaged;
    return file;
  }
  const std::optional<double> count = Number(lines[0]);
  if (!count) return file;
  std::size_t next = 1;
  while (static_cast<double>(file.games.size()) + 1 <= *count && file.games.size() < 10) {
    if (next + 31 > lines.size()) return file;
    SavedGame game;
    game.description = lines[next];
    for (int n = 1; n <= 30; ++n) {
      const std::optional<double> v = Number(lines[next + static_cast<std::size_t>(n)]);
      if (!v || !Holdable(*v)) return file;
      game.slots[static_cast<std::size_t>(n)] = *v;
    }
    next += 31;
    file.games.push_back(std::move(game));
  }
  if (*count != std::floor(*count) || *count < 0 || *count > 10) return file;
  for (; next < lines.size(); ++next) {
    if (!lines[next].empty()) return file;
  }
  file.whole = !damaged;
  return file;
}

std::string WriteSavedGames(const std::vector<SavedGame>& games) {
  std::string out = NumberText(static_cast<double>(games.size())) + "\r\n";
  for (const SavedGame& game : games) {
    out += game.description + "\r\n";
    for (int n = 1; n <= 30; ++n)
      out += NumberText(game.slots[static_cast<std::size_t>(n)]) + "\r\n";
  }
  return out;
}

}  // namespace fuzzformat
