/*
 * Turns doubles into text and back in two styles: a padded seven-digit form for display and a
 * shortest form that reads back exactly. The macro __cpp_lib_to_chars decides at compile time
 * whether <charconv> does the conversion or the c_library functions, built on snprintf and strtod,
 * stand in. Formatting goes through one ToChars wrapper, so the digit handling after it is the
 * same for both. Reading either yields a value or nothing; no partial result gets out.
 */
#include "platform/number_format.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace kelmo {

namespace {

std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format format,
                             int precision) {
#if __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, v, format, precision);
#else
  return c_library::ToChars(first, last, v, format, precision);
#endif
}

// Every digit of a whole number, without sign.
std::string WholeDigits(double magnitude) {
  // The largest double has 309 digits before the point, so 400 bytes also leave room for the null
  // that snprintf adds.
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
  // Infinities and NaN must leave here too: their text has no exponent for the code below to cut
  // at.
  if (!std::isfinite(magnitude) || magnitude == std::floor(magnitude)) {
    return out + WholeDigits(magnitude) + " ";
  }

  // Seven significant digits d.dddddde±n, then written out without an exponent.
  char buf[64];
  // Precision 6 is one digit before the point and six after: 0.05 becomes "5.000000e-02", which
  // gives the digits "5" and the exponent -2.
  auto [end, ec] = ToChars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
  if (ec != std::errc()) return out + "0 ";
  const std::string text(buf, end);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // Also taken by large numbers with a fraction: 12345678.5 has the digits "1234568" and exponent
  // 7, so one zero is added and it prints as 12345680.
  if (exponent >= static_cast<int>(digits.size()) - 1) {
    // Rounding made it whole (2.99999999 -> 3).
    return out + digits + std::string(exponent + 1 - digits.size(), '0') + " ";
  }
  // The point falls inside the digits: 12.5 has "125" and exponent 1, so two digits go before it.
  if (exponent >= 0) {
    return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1) + " ";
  }
  // A negative exponent of -2 needs one zero after the point, so 0.05 gives ".05".
  return out + "." + std::string(-exponent - 1, '0') + digits + " ";
}

std::optional<double> ParseNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string number;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
    // Only a minus is copied; from_chars and c_library::ParseExact both refuse a leading plus.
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
  // At most one point is taken and no exponent, so "1.2.3" reads as 1.2 and "1e5" as 1.
  if (i < line.size() && line[i] == '.') {
    number += line[i++];
    takeDigits();
  }
  // A lone sign or point stops here, while "5." and ".5" both count as numbers.
  if (!anyDigit) return std::nullopt;

#if __cpp_lib_to_chars >= 201611L
  double value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
#else
  return c_library::ParseExact(number);
#endif
}

std::string ShortestText(double x) {
#if __cpp_lib_to_chars >= 201611L
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return ec == std::errc() ? std::string(buf, end) : "0";
#else
  return c_library::ShortestText(x);
#endif
}

std::optional<double> ParseExact(std::string_view s) {
#if __cpp_lib_to_chars >= 201611L
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Text left over after the number, as in "12x", makes the whole string fail.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
#else
  return c_library::ParseExact(s);
#endif
}

namespace c_library {

std::to_chars_result ToChars(char* first, char* last, double v, std::chars_format format,
                             int precision) {
  const auto size = static_cast<std::size_t>(last - first);
  const int n = format == std::chars_format::fixed
                    ? std::snprintf(first, size, "%.*f", precision, v)
                    : std::snprintf(first, size, "%.*e", precision, v);
  // snprintf returns the length it needed without the null, so n equal to the size already means
  // that the last character was cut off.
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
}

std::string ShortestText(double x) {
  // NaN equals nothing, itself included, so the read-back loop below could not recognise it.
  if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(x) ? "-" : "";
  if (x == 0) return sign + "0";
  // The fewest significant digits that read back as x, then the shorter of the fixed and the
  // scientific form of them, the fixed one on a tie, as to_chars writes them.
  char buf[64];
  // Seventeen significant digits identify any double, so the loop finds a match by precision 16 at
  // the latest; 0.1 already matches at precision 0, as "1e-01".
  for (int precision = 0; precision <= 16; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, std::fabs(x));
    if (std::strtod(buf, nullptr) == std::fabs(x)) break;
  }
  const std::string text = buf;
  const std::size_t e = text.find('e');
  // With precision 0 there is no point to skip: in "1e-01" the e is at index 1.
  std::string digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : "");
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int n = static_cast<int>(digits.size());
  // Appended piece by piece: GCC 12 sees an overlap in the concatenated temporaries that is
  // not there (-Wrestrict).
  std::string scientific(1, digits[0]);
  if (n > 1) scientific.append(".").append(digits, 1);
  scientific.append(exponent < 0 ? "e-" : "e+");
  // The exponent has at least two digits, as in "1e+05".
  if (std::abs(exponent) < 10) scientific.append("0");
  scientific.append(std::to_string(std::abs(exponent)));
  std::string fixed;
  if (exponent < 0)
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  else if (n <= exponent + 1)
    fixed = WholeDigits(std::fabs(x));  // every digit exact, as to_chars writes a whole number
  else
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  // 0.001 ties with "1e-03" at five characters and stays fixed; 0.0001 is longer than "1e-04" and
  // goes scientific.
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<double> ParseExact(std::string_view s) {
  // strtod reads more forms (a '+', spaces, hexadecimal, "inf"): only from_chars's are let in.
  if (s.empty() || s[0] == '+') return std::nullopt;
  // The minus is set aside only for comparing names, so "-inf" passes.
  std::string word(s.substr(s[0] == '-' ? 1 : 0));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool named = word == "inf" || word == "infinity" || word == "nan";
  for (const char c : s)
    if (!named &&
        !((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string text(s);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // reject a good number.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // from_chars finds a number beyond a double, or too small for one, out of range.
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace c_library

}  // namespace kelmo
