// The five blink speeds, one per slider position, in the order the handlers test them.
#pragma once

#include <array>
#include <cstdint>

namespace lightstring {

struct Speed {
  std::int32_t position;
  std::int32_t interval;     // milliseconds
  const char* intervalText;  // the interval as Text1 carries it
  const char* name;          // the caption of Label2
};

// Tested from position 5 down to 1.
inline constexpr std::array<Speed, 5> kSpeedTable{{
    {5, 100, "100", "Very Fast"},
    {4, 200, "200", "Fast"},
    {3, 300, "300", "Medium"},
    {2, 400, "400", "Slow"},
    {1, 500, "500", "Very Slow"},
}};

}  // namespace lightstring
