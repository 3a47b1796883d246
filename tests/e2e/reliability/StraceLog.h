// What a program did to the file system, read from the log of `strace -f -y`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lightstring::e2e {

// One call that creates, changes or removes a file, or opens one for writing.
struct FileWrite {
  std::string call;                // "openat", "mkdir", "rename"...
  std::vector<std::string> paths;  // as resolved against the directory strace shows
  std::string result;              // "3</tmp/x>", "-1 EEXIST (File exists)", "" when unfinished
  std::string line;                // the whole line, for a report
};

class StraceLog {
 public:
  // The calls in `log` that open a file for writing (O_WRONLY, O_RDWR, O_CREAT or O_TRUNC, or
  // creat), make, remove, rename or link a name, or change a file's size, mode, owner or times,
  // whether they succeeded or not; except a directory made that was there already (EEXIST), and
  // those whose every path lies under /dev, /proc or /sys or is a socket. A relative path is
  // resolved against the directory that strace -y prints for the call's directory descriptor
  // (AT_FDCWD</dir> or 5</dir>), else against `workingDirectory`. A call that strace splits in
  // two, because another thread's call came between its start and its return, is read whole,
  // with its result; one that never returned counts as writing.
  static std::vector<FileWrite> fileWrites(std::string_view log,
                                           const std::string& workingDirectory);
};

}  // namespace lightstring::e2e
