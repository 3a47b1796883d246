// The forms runtime's conversions between texts and numbers, with their run-time errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "RuntimeError.h"

namespace lightstring {

// Text to a 32-bit integer. Accepts surrounding blanks, a sign, decimal digits and an optional
// fraction, which is rounded half to even ("2.5" gives 2, "3.5" gives 4).
// Throws RuntimeError::typeMismatch() for a text that is no number (empty, "abc", "12a"),
// RuntimeError::overflow() for a number outside -2147483648 to 2147483647.
std::int32_t CLng(std::string_view text);

// Text to floating point: the same syntax as CLng plus an exponent ("1e3"); no rounding.
// Throws RuntimeError::typeMismatch() for a text that is no number, overflow() when out of range.
double CDbl(std::string_view text);

// Throws RuntimeError::overflow(); out of line, so that the checks below stay a compare and a
// branch that is never taken.
[[noreturn]] void throwOverflow();

// A 32-bit integer to 16 bits. Throws RuntimeError::overflow() outside -32768 to 32767.
// Inline: the shape builder converts and adds on every pixel it steps over.
inline std::int16_t CInt(std::int32_t value) {
  // One unsigned compare tests both ends of the range.
  if (static_cast<std::uint32_t>(value) + 32768u > 65535u) [[unlikely]]
    throwOverflow();
  return static_cast<std::int16_t>(value);
}

// A 16-bit integer as decimal text: "-32768" to "32767", no blanks.
std::string CStr(std::int16_t value);

// a + b for the 16-bit counters: throws RuntimeError::overflow() when the sum leaves 16 bits.
inline std::int16_t addInteger16(std::int16_t a, std::int16_t b) {
  return CInt(static_cast<std::int32_t>(a) + static_cast<std::int32_t>(b));
}

}  // namespace lightstring
