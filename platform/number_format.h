#pragma once
#include <charconv>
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

// The same through the C library, whose conversions are exact as well, for where the C++
// library has no floating-point to_chars and from_chars (emscripten's libc++); numbers are
// always in the "C" locale's format. The tests hold them to std::to_chars and std::from_chars.
namespace c_library {
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format format,
                             int precision);
std::string ShortestText(double x);
std::optional<double> ParseExact(std::string_view s);
}  // namespace c_library

}  // namespace kelmo
