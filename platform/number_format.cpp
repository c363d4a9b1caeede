#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kelmo {

namespace {

// Every digit of a whole number, without sign.
std::string WholeDigits(double magnitude) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 0);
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
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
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

  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace kelmo
