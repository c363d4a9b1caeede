#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelmo {

// The number format of PrintNumber and of number lines: a sign place (space or "-"), up to 7
// significant digits, no point for whole numbers, no leading zero before the point (".5"),
// then one space. Whole numbers print every digit.
std::string FormatNumber(double x);

// Reads a number line: leading spaces skipped, then the decimal number that follows; the rest
// of the line is ignored. Nothing when no number follows the spaces.
std::optional<double> ParseNumber(std::string_view line);

// The shortest text that reads back as exactly `x` (std::to_chars without a format).
std::string ShortestText(double x);
// The whole of `s` as std::from_chars reads a double (no '+', no spaces); nothing otherwise.
std::optional<double> ParseExact(std::string_view s);

}  // namespace kelmo
