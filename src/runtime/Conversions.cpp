// The forms runtime's text and number conversions.
#include "Conversions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "RuntimeError.h"

namespace lightstring {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Checks the numeral's syntax: sign, digits, optional fraction, optional exponent. At least one
// digit before the exponent. Done by hand because strtod also takes "inf", "nan" and hex floats.
bool isNumeral(std::string_view text, bool allowExponent) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

double parseNumeral(std::string_view text, bool allowExponent) {
  const std::string_view numeral = trimmed(text);
  if (!isNumeral(numeral, allowExponent)) throw RuntimeError::typeMismatch();
  const std::string copy(numeral);  // strtod needs a terminated string
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) throw RuntimeError::overflow();
  return value;
}

}  // namespace

void throwOverflow() { throw RuntimeError::overflow(); }

std::int32_t CLng(std::string_view text) {
  const double rounded = std::nearbyint(parseNumeral(text, false));  // ties to even by default
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    throw RuntimeError::overflow();
  }
  return static_cast<std::int32_t>(rounded);
}

double CDbl(std::string_view text) { return parseNumeral(text, true); }

std::string CStr(std::int16_t value) { return std::to_string(value); }

}  // namespace lightstring
