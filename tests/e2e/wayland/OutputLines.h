// Counting what a client of the suite said, line by line.
#pragma once

#include <string>

namespace lightstring::e2e {

// How often `line` (with its '\n') stands in `output`.
inline int countLines(const std::string& output, const std::string& line) {
  int count = 0;
  for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
    ++count;
  return count;
}

}  // namespace lightstring::e2e
