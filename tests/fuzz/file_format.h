#pragma once
// A second reading of the two files' format, written apart from store/ and platform/ and
// sharing no code with them, for the fuzz targets to hold the game's readers against.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzformat {

// Lines as the game reads a file: split at LF, one CR before the LF dropped, the last line
// kept when its line end is missing.
std::vector<std::string> Lines(std::string_view text);

// A number line: spaces, an optional sign, digits with at most one point (a digit on either
// side of it), the rest ignored. Nothing when no digit comes.
std::optional<double> Number(std::string_view line);
// A text item: the line without its leading spaces.
std::string Item(std::string_view line);

// A number as the game writes it: sign place, up to 7 significant digits (every digit of a
// whole number), no leading zero before a point, one space.
std::string NumberText(double x);
// The number written and read again.
double AsWritten(double x);

// The longest line the game reads; it writes none longer.
inline constexpr std::size_t kLongestLine = 256;

struct TopTenPlace {
  std::string name;
  double score = 0;
  double level = 0;
  bool operator==(const TopTenPlace&) const = default;
};
using TopTen = std::array<TopTenPlace, 10>;

// Ten places of three lines: name, score, level; a missing line or a number line without a
// number reads as the empty name or 0.
TopTen ReadTopTen(std::string_view text);
std::string WriteTopTen(const TopTen& table);

struct SavedGame {
  std::string description;
  std::array<double, 31> slots{};  // 1..30
  bool operator==(const SavedGame&) const = default;
};

struct SavedGames {
  std::vector<SavedGame> games;  // whole records in order, at most 10
  bool whole = false;            // all of the file understood; only then may it be rewritten
};

// A count line, then as many records of a description line and 30 number lines.
SavedGames ReadSavedGames(std::string_view text);
std::string WriteSavedGames(const std::vector<SavedGame>& games);

}  // namespace fuzzformat
