#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace kelmo {

namespace {

// Where the library has no floating-point to_chars and from_chars (the browser build's libc++),
// the C library's, whose conversions are exact as well; numbers are always in the "C" format.
std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format format,
                             int precision) {
#if __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, v, format, precision);
#else
  const auto size = static_cast<std::size_t>(last - first);
  const int n = format == std::chars_format::fixed
                    ? std::snprintf(first, size, "%.*f", precision, v)
                    : std::snprintf(first, size, "%.*e", precision, v);
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
#endif
}

// Every digit of a whole number, without sign.
std::string WholeDigits(double magnitude) {
  char buf[400];
  auto [end, ec] = ToChars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace

std::string FormatNumber(double x) {
  if (x == 0) x = 0;  // no "-0"
  std::string out(1, std::signbit(x) ? '-' : ' ');
  const double magnitude = std::fabs(x);
  if (!std::isfinite(magnitude) || magnitude == std::floor(magnitude)) {
    return out + WholeDigits(magnitude) + " ";
  }

  // Seven significant digits d.dddddde±n, then written out without an exponent.
  char buf[64];
  auto [end, ec] = ToChars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
  if (ec != std::errc()) return out + "0 ";
  const std::string text(buf, end);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (exponent >= static_cast<int>(digits.size()) - 1) {
    // Rounding made it whole (2.99999999 -> 3).
    return out + digits + std::string(exponent + 1 - digits.size(), '0') + " ";
  }
  if (exponent >= 0) {
    return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1) + " ";
  }
  return out + "." + std::string(-exponent - 1, '0') + digits + " ";
}

std::optional<double> ParseNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string number;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
    if (line[i] == '-') number += '-';
    ++i;
  }
  bool anyDigit = false;
  auto takeDigits = [&] {
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      number += line[i++];
      anyDigit = true;
    }
  };
  takeDigits();
  if (i < line.size() && line[i] == '.') {
    number += line[i++];
    takeDigits();
  }
  if (!anyDigit) return std::nullopt;

#if __cpp_lib_to_chars >= 201611L
  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
#else
  // from_chars finds a number beyond a double out of range; strtod gives infinity for it.
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size() || std::isinf(value)) return std::nullopt;
  return value;
#endif
}

std::string ShortestText(double x) {
  char buf[64];
#if __cpp_lib_to_chars >= 201611L
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return ec == std::errc() ? std::string(buf, end) : "0";
#else
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  return buf;
#endif
}

std::optional<double> ParseExact(std::string_view s) {
#if __cpp_lib_to_chars >= 201611L
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
#else
  // strtod reads more forms (a '+', spaces, hexadecimal, "inf"): only from_chars's are let in.
  if (s.empty() || s[0] == '+') return std::nullopt;
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return std::nullopt;
  const std::string text(s);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || std::isinf(value)) return std::nullopt;
  return value;
#endif
}

}  // namespace kelmo
