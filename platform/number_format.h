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

}  // namespace kelmo
